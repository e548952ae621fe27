// Keeps the payment modes and the card brands that every payment screen
// offers, and adds card brands in bulk from a CSV file of iFood codes.
#pragma once

#include <QDialog>
#include <QString>

class Login;
class QModelIndex;
class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class ModoPag;
}

class ModoPag : public QDialog
{
    Q_OBJECT

public:
    explicit ModoPag(Login *conn, QWidget *parent = nullptr);
    ~ModoPag() override;

    // The most rows modo_pag may hold: the main dialog keeps the active
    // modes in arrays of this size.
    static constexpr int kMaxModos = 16;

    void ShowModosPag();
    void ShowBandeiras();
    void MostrarCSV();
    // Drops from csv the rows whose first cell is the code of a brand in
    // bandeiras.
    bool analisaCSV(QSqlQueryModel *bandeiras, QStandardItemModel *csv);
    // Inserts the rows of csv as active brands placed after posicao, all or
    // none. *incerto: the commit's answer was lost.
    [[nodiscard]] bool gravarCSV(int posicao, QStandardItemModel *csv, bool *incerto = nullptr);

private slots:
    void on_listView_modopagativo_clicked(const QModelIndex &index);
    void on_pushButton_novo_clicked();
    void on_pushButton_novo_2_clicked();
    void on_pushButton_inativar_clicked();
    void on_pushButton_ativar_clicked();
    void on_tableView_flag_en_clicked(const QModelIndex &index);
    void on_tableView_flag_dis_clicked(const QModelIndex &index);
    void on_pushButton_taxa_clicked();
    void on_pushButton_flagok_clicked();
    void on_pushButton_flagclean_clicked();
    void on_pushButton_apagarbandeira_clicked();
    void on_pushButton_disflag_clicked();
    void on_pushButton_enflag_clicked();
    void on_pushButton_lerCSV_clicked();
    void on_pushButton_importarDados_clicked();

private:
    void fillTagIfood();
    [[nodiscard]] bool setStatusModos(const QList<int> &ids, int ativo);
    // Rows in modo_pag, active and inactive; -1 when it cannot be counted.
    static int countModos();

    Ui::ModoPag *ui;
    Login *conn = nullptr; // not owned
    int id_modopag = 0;
    int id_bandeira = 0;
    int id_bandeirain = 0;
    // The code stored on the loaded brand, kept when it is not in the iFood
    // list (an imported one) so that saving does not lose it.
    QString codigoCarregado;
    QSqlQueryModel *modos_ativos = nullptr;
    QSqlQueryModel *modos_inativos = nullptr;
    QSqlQueryModel *flag_ativas = nullptr;
    QSqlQueryModel *flag_inativas = nullptr;
    QStandardItemModel *modelcsv = nullptr;
    double taxaadm = 0;
};
