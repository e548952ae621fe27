// "Cadastrar Ruas": extends the street database from the public postcode
// lookup. The operator searches by CEP or by part of a street name, picks a
// result, sees whether its street and neighbourhood are registered and at
// what fee (or distance), and registers a new street: its neighbourhood when
// new, the postcode ranges of neighbourhood and city, the street and the
// delivery row of the shop's fee mode, all in one transaction. A shop
// without internet types the street, its neighbourhood and CEP instead, or
// loads its streets from a CSV file. It always works on the log_ postcode
// tables.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QJsonArray>
#include <QModelIndex>
#include <QString>

class Login;
class QJsonObject;
class QJsonTableModel;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class CadastrarNovaRua;
}

class CadastrarNovaRua : public QDialog
{
    Q_OBJECT

public:
    explicit CadastrarNovaRua(QWidget *parent = nullptr);
    ~CadastrarNovaRua() override;

    // Keeps the connection object, fills the state and city boxes (the city
    // named city, when it is a delivered one) and, when rua is not empty,
    // looks it up at once.
    void SetValues(Login *conexao, const QString &rua, const QString &city);

    // ---- data operations on the street database ----
    // The street's distance in km; -1 without an entrega_ruas row.
    float lerDistanciaRua(int log_nu);
    // tipo itself when it is a known street type word; empty otherwise.
    QString lerTipoLogr(const QString &tipo);
    // The largest key plus 1; 0 when the table cannot be read.
    int LeCodigoBairro();
    int LeCodigoRua();
    // The key of the registered street whose CEP is this number; 0 for none.
    int lerCodigoRuaCep(int cep);
    // Smallest and largest CEP of the city's registered streets (0 and 0 for
    // none); false when the statement fails.
    [[nodiscard]] bool lerFaixaCepLoc(int loc_nu, int *cepmin, int *cepmax);
    [[nodiscard]] bool gravaFaixaLoc(bool insert, int loc_nu, int cepMin, int cepMax);
    // The first range row of the neighbourhood (0 and 0 without one); false
    // when the statement fails.
    [[nodiscard]] bool LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax);
    // modo 0 inserts the neighbourhood's range row, any other value updates
    // its rows.
    [[nodiscard]] bool GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax);
    // The new neighbourhood's key; 0 when the insert fails.
    [[nodiscard]] int gravaBairro(int loc_nu, const QString &Bairro, const QString &bairroAbrev, const QString &ufe);
    // The new street's key; 0 when the insert fails.
    [[nodiscard]] int GravaRua(const QString &log_no, const QString &log_nome, const QString &log_compl,
                               const QString &log_tipo, const QString &ufe, const QString &cep, int loc_nu, int bai_nu);
    // The road distance in km through the online-ordering service; -1 when
    // none was obtained.
    float leDistancia(const QString &api, const QString &org, const QString &dest);
    // The delivery row of a registration: neighbourhood mode (modo non-zero),
    // an entrega row for a new neighbourhood; distance mode, the street's
    // entrega_ruas row with km (measured before the transaction began).
    [[nodiscard]] bool gravaEntrega(int modo, int log_nu, int bai_nu, int loc_nu, const Money &valor, float km,
                                    bool novoBairro);
    // The fee of a registered neighbourhood; false when it has no entrega row
    // or the update fails.
    [[nodiscard]] bool atualizaEntrega(int bai_nu, const Money &valor);
    // The cities the shop delivers to, and the shop's own city.
    void lerCidades2(QSqlQueryModel *model);
    // The key of the neighbourhood's street of that full name; 0 for none.
    int lerCodigoRuaNome(int bai_nu, const QString &log_nome);

    // Why a result may not be registered as it came from the service; empty
    // when its fields fit the street database.
    QString validarResultado(const QJsonObject &resultado) const;

private slots:
    void on_pushButton_consulta_clicked();
    void showRuas();
    void on_tableView_listaRuas_clicked(const QModelIndex &index);
    void on_comboBox_uf_activated(int index);
    void on_comboBox_cidade_activated(int index);
    void on_pushButton_taxa_clicked();
    void on_pushButton_cadastrar_clicked();
    void limparCampos();
    // Without the service: the street, neighbourhood and CEP typed below the
    // list are taken as the chosen result.
    void on_pushButton_usardigitada_clicked();
    // The streets of a CSV file (UF;Cidade;Bairro;Rua;CEP), in one transaction.
    void on_pushButton_importarcsv_clicked();

private:
    bool modoBairro() const;
    QString dadoLoja(int coluna) const;
    // The chosen city's neighbourhoods, offered for a typed street.
    void carregarBairrosDigitados();
    // Asks for a supervisor when the user is no manager; the name of whoever
    // authorised, empty when nobody did.
    QString autorizarTaxa();

    Ui::CadastrarNovaRua *ui;
    QSqlQueryModel *model_estados = nullptr;
    QSqlQueryModel *loja = nullptr;
    Login *conn = nullptr;
    QSqlQueryModel *combocidades = nullptr;
    QJsonArray ruas;
    QJsonTableModel *listaRuas = nullptr;
    QSortFilterProxyModel *sortListaRuas = nullptr;
    QString cidade;
    QString estado;
    QString uf;
    QString cep;
    QString log_no;
    QString log_nome;
    QString bairro;
    QString log_compl;
    int loc_nu_sequencial = 0;
    int bai_nu_seq = 0;
    int log_nu_seq = 0;
    // The fee shown, entered and written (for a registered street in distance
    // mode the button shows the street's distance instead).
    Money taxa;
    // A fee was entered, with authorisation, for the result now chosen: a
    // new neighbourhood needs one.
    bool senhaTaxa = false;
    // Who authorised that fee.
    QString autorizadorTaxa;
    // A lookup is waiting for the service.
    bool consultando = false;
    // The chosen result was typed by the operator, not found by the service.
    bool digitada = false;
};
