// The street and neighbourhood editor: keeps the street database (log_
// tables) of one city by hand. It lists the city's streets and
// neighbourhoods under a search field, adds or renames neighbourhoods with
// their postcode range, adds or updates streets, widens the neighbourhood's
// range with each street saved, and gives a new street its delivery row in
// the shop's fee mode: the neighbourhood's fee (fees per neighbourhood) or
// the street's distance in km (fees by distance).
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Login;
class QSqlQueryModel;

namespace Ui {
class InserirRuas;
}

class InserirRuas : public QDialog
{
    Q_OBJECT

public:
    explicit InserirRuas(QWidget *parent = nullptr);
    ~InserirRuas() override;

    // Keeps the connection object and opens on the shop's state and city.
    void SetValues(Login *conexao);

    // ---- statements ----
    void lertiposlogr(QSqlQueryModel *model);
    // The city's neighbourhoods holding every word of the text, by name.
    void lerbairros(int loc_nu, const QString &filtro, QSqlQueryModel *model);
    // The street list: 0 type, 1 name, 2 neighbourhood, 3 CEP, 4 street key,
    // 5 neighbourhood key, 6 the street's distance in km (empty without a
    // delivery row); at most 50 rows.
    bool lerruas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model);
    // modo 0 inserts, any other value renames.
    [[nodiscard]] bool GravaBairro(int modo, int bai_nu, int loc_nu, const QString &Bairro, const QString &ufe);
    // modo 0 inserts, any other value updates name, CEP and type.
    [[nodiscard]] bool GravaRua(int modo, int log_nu, const QString &ufe, int loc_nu, const QString &rua, int bai_nu,
                                const QString &cep, const QString &tipo);
    // The largest key plus 1 (1 for an empty table); 0 when the table cannot
    // be read.
    int LeCodigoBairro();
    int LeCodigoRua();
    void LeCepMinMaxBairro(int bai_nu, int *min, int *max);
    // The first range row of the neighbourhood (0 and 0 without one); false
    // when the statement fails.
    [[nodiscard]] bool LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax);
    [[nodiscard]] bool GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax);
    // The street's delivery row with its distance in km (-1: not measured).
    [[nodiscard]] bool GravaEntregaRua(int log_nu, double km);
    // 1 when the neighbourhood has an entrega row, 0 when not, -1 when the
    // lookup fails.
    int LerBairroEntrega(int bairro);
    [[nodiscard]] bool GravaEntregaBairro(int loc_nu, int bai_nu, const QString &valor);

private slots:
    void on_pushButton_cancelar_clicked();
    void on_pushButton_clicked();
    void on_comboBox_estado_activated(const QString &estado);
    void on_comboBox_cidade_activated(int row);
    void spoolerTimeout();
    void on_tableView_ruas_clicked(const QModelIndex &index);
    void on_pushButton_limpar_clicked();
    void on_pushButton_bairro_clicked();
    void on_tableView_bairro_clicked(const QModelIndex &index);

private:
    bool modoBairro() const;
    // Writes the new street's delivery row (value: the fee text in
    // neighbourhood mode, the km text in distance mode); false when the write
    // is refused.
    [[nodiscard]] bool GravarTaxaEntrega(const QString &entrega);
    // Widens the neighbourhood's range to the street's CEP.
    [[nodiscard]] bool atualizarFaixa(int bairro, const QString &cepRua);
    // The neighbourhood a registered street begins in; 0 when unknown.
    int bairroDaRua(int log_nu_seq);
    void mostrarRuas();
    void mostrarBairros();
    void mostrarIds();
    void ajustarCampoTaxa();

    Ui::InserirRuas *ui;
    QTimer spooler;
    int loc_nu = 0;
    int bai_nu = 0;
    int log_nu = 0;
    QSqlQueryModel *model_bairros = nullptr;
    QSqlQueryModel *model_estados = nullptr;
    QSqlQueryModel *combocidades = nullptr;
    QSqlQueryModel *combotipolog = nullptr;
    QSqlQueryModel *table_ruas = nullptr;
    QSqlQueryModel *loja = nullptr;
    QString str_estado;
    QString str_filtro;
    Login *conn = nullptr;
    // Non-zero when the selected neighbourhood has an entrega row.
    int bairronovo = 0;
    // 1 when the last street save inserted, 0 when it updated.
    int ruanova = 0;
};
