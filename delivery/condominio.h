// The register of condominiums: lists and searches them, loads one into its
// fields, saves its name, gate number and amounts, and deletes it with its
// internal streets. New condominiums and their streets are made in
// NovoCondominio; the register never moves a condominium to another street.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QSqlQueryModel;

namespace Ui {
class Condominio;
}

class Condominio : public QDialog
{
    Q_OBJECT

public:
    explicit Condominio(QWidget *parent = nullptr);
    ~Condominio() override;

    // Lists condominium idcondo alone, or every condominium for 0; loads no
    // row into the fields.
    void SetValues(Login *conexao, int idcondo);
    // The row loaded and not yet saved or deleted, 0 after a save, a delete
    // or list-all, otherwise the id given to SetValues.
    int ReadIDCondo() const { return id_condominio; }
    // The name of the row loaded last, or the last search text.
    QString ReadNomeCondo() const { return nomecondo; }

    // The list: condominium id alone, or (id 0) those whose name holds every
    // word of filtro. Columns: 0 id_condominio, 1 nome_condo, 2 log_nome,
    // 3 numero, 4 bai_no, 5 valor, 6 percentual, 7 extra, 8 log_nu_sequencial.
    bool lecondominio(int id, const QString &filtro);
    // Name and neighbourhood of one street of the postcode tables.
    bool lerlogradouro(int log_nu);
    void MostraCondominio();
    void Clear();

private slots:
    void on_pushButton_procurar_clicked();
    void on_pushButton_mostrartodos_clicked();
    void on_tableView_condominio_clicked(const QModelIndex &index);
    void on_tableView_condominio_activated(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_fechar_clicked();

private:
    // Empties the fields and ends the loaded row (after a save or delete).
    void terminaEdicao();

    Ui::Condominio *ui;
    Login *conn = nullptr; // borrowed
    QSqlQueryModel *modalcondominio = nullptr;
    QSqlQueryModel *modallog = nullptr;
    QString nomecondo;
    int log_nu_sequencial = 0;
    int id_condominio = 0;
    bool flag = false;
    // Nothing is waiting to be saved.
    bool flaggravar = true;
};
