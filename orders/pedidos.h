// A supervisor's review of the cash shifts that cashiers have signed: the
// figures of the chosen shift (what was counted against what was expected),
// the couriers' fees and change, the approval, and the approved shifts since
// a chosen day with their detail. The dialog also carries the order board,
// one tab per order status, which it builds disabled with empty lists.
#pragma once

#include "app/queryutility.h"
#include "common/money.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class Login;
class QComboBox;
class QModelIndex;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;

namespace Telegram {
class Bot;
}

namespace Ui {
class Pedidos;
}

class Pedidos : public QDialog
{
    Q_OBJECT

public:
    explicit Pedidos(Login *conexao, QWidget *parent = nullptr);
    ~Pedidos() override;

    // Builds the dialog for the sales screen's "Aprovar Caixa" with the
    // supervisor who authorised (0 and empty texts when none was asked) and
    // runs it modally.
    static void abrirAprovacao(Login *conexao, Telegram::Bot *bot, int idAdmin, const QString &userAdmin,
                               const QString &idTelegram);

    // The bot and the approving supervisor; called before the dialog runs.
    void SetTelegram(Telegram::Bot *bot, int idAdmin, const QString &userAdmin, const QString &idTelegram);

    // ---- order board readers and lists ------------------------------------
    // The board's list reader: this build gives its lists no rows.
    void lerpedidos_user(int status, int pagto, QSqlQuery *qry, QSqlQueryModel *mdl);
    void lercolab();
    void ImpressorasCadastradas();
    void CalculaTotal();
    void mostrapedidos(QSqlQueryModel *model, QTableView *view, const QString &title, int status);
    void MontaTabelaPedidos(QSqlQueryModel *model, QTableView *view, const QString &title);
    void MontaTabelaAcerto(QSqlQueryModel *model, QTableView *view, const QString &title);

    // ---- cash-closing review ----------------------------------------------
    // status 0: the signed shifts awaiting approval; otherwise the approved
    // shifts signed after timestamp. True when the statement ran.
    bool FechamentoCaixa(QSqlQueryModel *model, int status, int timestamp);
    // Each courier's delivery fees since the start of the business day.
    bool Entregadores(QSqlQueryModel *model);
    // The change handed to couriers from horaAbertura to fim: to one courier
    // when identregador is not 0, else by the cashier idcaixa.
    bool LerValorEntrega(int identregador, int idcaixa, QSqlQueryModel *model, qint64 horaAbertura,
                         qint64 fim = QueryUtility::kSemFim);
    void LerTransfEntregadores(int id_entregador, int id_caixa, qint64 horaAbertura,
                               qint64 fim = QueryUtility::kSemFim);
    // Discounts of the cashier's orders from horaAbertura to fim.
    Money LerDescontos(int iduser, qint64 horaAbertura, qint64 fim = QueryUtility::kSemFim);
    void LimparValores();

    // The shift whose figures are shown (0 none) and the start its courier
    // change is read from.
    int idFechaCaixa() const { return id_fechacaixa; }
    qint64 horarioAbertura() const { return horario_abertura; }

private slots:
    void on_pushButton_atualizar_clicked();
    void on_tableView_fechamentodecaixa_clicked(const QModelIndex &index);
    void on_tableView_entregadores_clicked(const QModelIndex &index);
    void on_pushButton_assinatura_clicked();
    void on_calendarWidget_clicked(const QDate &date);
    void on_pushButton_atual_prestacao_clicked();
    void on_tableView_caixasemanal_doubleClicked(const QModelIndex &index);

private:
    // Reads and shows the figures of one row of the review list.
    void mostrarTurno(int row);
    // The row selected in the review list, -1 when none.
    int linhaSelecionada() const;
    // The printer combo boxes of the board: "Sem Impressora" and every
    // printer, the one named nome selected.
    void preencheImpressoras(QComboBox *combo, const QString &nome);

    Ui::Pedidos *ui;
    Login *conn = nullptr; // borrowed

    // Board lists by status and the lines of the chosen order in each.
    std::unique_ptr<QSqlQuery> querypedidos, querypreparo, queryentrega, queryfinal, queryacerto, querycancel;
    QSqlQueryModel *modalpedidos = nullptr, *modalpreparo = nullptr, *modalentrega = nullptr,
                   *modalfinal = nullptr, *modalacerto = nullptr, *modalcancel = nullptr;
    std::unique_ptr<QSqlQuery> querydetalhes, querypreparodetalhe, queryentregadetalhe, queryfinaldetalhe,
        queryacertodetalhe, querycanceldetalhe;
    QSqlQueryModel *modaldetalhes = nullptr, *modalpreparodetalhe = nullptr, *modalentregadetalhe = nullptr,
                   *modalfinaldetalhe = nullptr, *modalacertodetalhe = nullptr, *modalcanceldetalhe = nullptr;
    std::unique_ptr<QSqlQuery> querycolab, queryimpressora;
    QSqlQueryModel *modalcolab = nullptr;
    QSqlQueryModel *modalimpressora = nullptr;
    QSqlQueryModel *modos_ativos = nullptr;
    int all_pag = 0;
    int id_pedido = 0, id_preparo = 0, id_entrega = 0, id_final = 0;
    bool flagcozinha = false;
    QString user_cozinha, user_entrega;
    QString printer_entrada, printer_preparo, printer_entrega, printer_final;
    Money total_vendas, total_entregas, total_descontos, total_cancel;

    // Review.
    QSqlQueryModel *fechamento = nullptr;
    QSqlQueryModel *entregadores = nullptr;
    QSqlQueryModel *transf_entregadores = nullptr;
    QSqlQueryModel *caixasemana = nullptr;
    int id_fechacaixa = 0;
    qint64 horario_abertura = 0;
    Money valorpagto, valorsangria, rec_troco, rec_cartao, rec_dinheiro, venda_cartao, venda_dinheiro,
        somaCartaoDinheiro, descontos, vouchers, res_cartao, res_dinheiro, resultado;
    qint64 inicio = 0;
    QString dt_inicio;
    QDate qsemana;
    QString hora_abertura;
    Telegram::Bot *telegrambot = nullptr; // borrowed
    int idAdmin = 0;
    QString userAdmin;
    QString idTelegram;
};
