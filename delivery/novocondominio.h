// Finds or creates the condominium of a customer's address and keeps its
// internal streets. A new condominium has its gate on a street where the shop
// delivers; the register (Condominio) edits an existing one behind a
// supervisor password. The customer screen reads back the condominium chosen
// here when the dialog closes.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Login;
class QSqlQueryModel;

namespace Ui {
class NovoCondominio;
}

class NovoCondominio : public QDialog
{
    Q_OBJECT

public:
    explicit NovoCondominio(QWidget *parent = nullptr);
    ~NovoCondominio() override;

    // nomecondo: the name filter of the first condominium list.
    void SetValues(Login *conexao, const QString &nomecondo);
    int ReadIDCondo() const { return id_condo; }
    QString ReadNomeCondo() const { return nomecondominio; }

    // Inserts a condominium when id_condo is 0; the new id, or 0 when the
    // insert failed or an id was given.
    [[nodiscard]] int GravaCondo(int id_condo, const QString &nome, int log_nu, const QString &numrua,
                                 Money valor, Money extra, double perc);
    bool lecidades(const QString &ufe, QSqlQueryModel *model);
    // The streets where the shop delivers that match rua (neighbourhood name,
    // street name or postcode); bairro reaches no condition. Columns:
    // 0 log_tipo_logradouro, 1 log_no, 2 log_nome, 3 bai_no, 4 fee (R$) or
    // distance (km), 5 bai_nu_sequencial, 6 log_nu_sequencial, 7 cep.
    void LerRuasEntrega(const QString &rua, const QString &bairro);
    bool leruas_bairro(const QString &filtro, const QString &bairro, QSqlQueryModel *model);
    bool leruas_rua(const QString &filtro, const QString &bairro, QSqlQueryModel *model);
    // True when the shop does not deliver there: modo is the neighbourhood
    // fee bit, bai_nu the neighbourhood (bit set) or street key (clear).
    bool procura_naoentrega(int modo, int bai_nu);
    // Renames internal street id_ruacondo, or (id 0) adds one to id_condo.
    [[nodiscard]] bool GravaRuaCondominio(int id_ruacondo, int id_condo, const QString &rua);

    void MostrarRuas();
    void MostrarCondominios();
    void MostrarRuasCondominio();
    void SelLinhaEndereco(int linha);
    void SearchData();
    void Task_SearchAddress(QString *procuraendereco, QString *procurabairro);
    void Task_SearchCondo(QString *nome);

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_cancelar_clicked();
    void on_tableView_ruascidade_clicked(const QModelIndex &index);
    void on_listView_condominio_clicked(const QModelIndex &index);
    void on_tableView_ruascondo_clicked(const QModelIndex &index);
    void on_pushButton_editruacondo_clicked();
    void on_pushButton_limparrua_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_editarcondominio_clicked();

private:
    bool taxaPorBairro() const;
    // Chooses row linha of the condominium list.
    void escolheCondominio(int linha);
    void lerRuasCondominio(const QString &filtro, int id);

    Ui::NovoCondominio *ui;
    Login *conn = nullptr; // borrowed
    int id_condo = 0;
    QString nomecondominio;
    int log_nu = 0;
    int bai_nu = 0;
    int id_ruacondo = 0;
    int loc_nu_sequencial = 0;
    QString estado;
    QString ufe;
    QString cidade;
    QString nomerua;
    QString nomecondo;
    QSqlQueryModel *Estados = nullptr;
    QSqlQueryModel *Loja = nullptr;
    QSqlQueryModel *Cidades = nullptr;
    QSqlQueryModel *Ruas = nullptr;
    QSqlQueryModel *condominios = nullptr;
    QSqlQueryModel *RuasCondo = nullptr;
    QTimer spooler;
};
