// A supervisor's review of the cash shifts that cashiers have signed: the
// figures of the chosen shift (what was counted against what was expected),
// the couriers' fees and change, the approval, and the approved shifts since
// a chosen day with their detail. The dialog also carries the order board,
// one tab per order status, which it builds disabled with empty lists.
#pragma once

#include "app/money.h"
#include "app/queryutility.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class Login;
class QComboBox;
class QModelIndex;
class QTableWidget;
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
    // False when the printers could not be read.
    bool ImpressorasCadastradas();
    void CalculaTotal();
    void mostrapedidos(QSqlQueryModel *model, QTableView *view, const QString &title, int status);
    void MontaTabelaPedidos(QSqlQueryModel *model, QTableView *view, const QString &title);
    void MontaTabelaAcerto(QSqlQueryModel *model, QTableView *view, const QString &title);

    // ---- order board: order lines, customer, stage tickets ---------------
    // The lines of one order as the board shows them: one row per line, the
    // first main line of a sold item with its quantity, further flavours and
    // extras below it.
    void MontaDetalhe(QTableWidget *table, QSqlQueryModel *lines);
    void LimpaDetalhe(QTableWidget *table);
    // The customer panel of the order in row of list.
    void MostraCliente(int row, QSqlQueryModel *list);
    // The stage ticket: its header (shop, operator, customer, address and
    // money of the order in mdl) and the table of the tab's lines. Every
    // text from the database or a cell goes in escaped.
    QString MontaCabecalhoHtml(int pedido, const QString &operador, QSqlQueryModel *loja, QSqlQueryModel *mdl);
    QString MontaTabelaHtml(int pedido, QTableWidget *Widget);
    void lerloja(QSqlQueryModel *mdl, QSqlQuery *qry);
    void lercliente(int pedido, QSqlQueryModel *mdl, QSqlQuery *qry);
    void lercliente2(int idpedido, QSqlQueryModel *mdl);

    // ---- order board: status steps ----------------------------------------
    // Each step moves an order only from the status the board showed it in;
    // an order changed meanwhile at another station is left as it is.
    // Sets order id's status and the user who did it when it still has
    // statusAtual; true when it was changed.
    [[nodiscard]] bool AtualizaStatusPedido(int id, int status, const QString &usuario, int statusAtual,
                                            int idUsuario = 0);
    // 1 -> 2 with the cook.
    [[nodiscard]] bool enviarCozinha(int id, const QString &cozinheiro);
    // 2 -> 4.
    [[nodiscard]] bool marcarPronto(int id);
    struct Saida {
        int id = 0;
        QString entregador;
        Money entrega;
        QString horario;
    };
    // 4 -> 8 with the courier, the fee and the time it left, all in one
    // transaction: the orders moved, -1 when the batch was refused.
    int sairParaEntrega(const QList<Saida> &pedidos);
    // 8 -> 16, likewise.
    int finalizarPedidos(const QList<int> &pedidos);
    // 16 -> 32: the order's payments, courier change and instalments go
    // with it, and the supervisor who authorised is recorded; its fiscal
    // coupon is cancelled at the device first (the order stays when the
    // device does not cancel it).
    [[nodiscard]] bool cancelarPedido(int id, int idSupervisor, const QString &supervisor);
    // The last cancelarPedido stopped at the order's fiscal coupon, and the
    // operator was told why.
    bool cancelamentoAvisado = false;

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

    // Order board.
    void on_tableView_pedidos_clicked(const QModelIndex &index);
    void on_tableView_preparo_clicked(const QModelIndex &index);
    void on_tableView_entrega_clicked(const QModelIndex &index);
    void on_tableView_final_clicked(const QModelIndex &index);
    void on_tableView_cancelado_clicked(const QModelIndex &index);
    void on_tableView_pedidos_doubleClicked(const QModelIndex &index);
    void on_tableView_preparo_doubleClicked(const QModelIndex &index);
    void on_tableView_entrega_doubleClicked(const QModelIndex &index);
    void on_tableView_final_doubleClicked(const QModelIndex &index);
    void on_tableView_cancelado_doubleClicked(const QModelIndex &index);
    void on_comboBox_cozinha_activated(int index);
    void on_pushButton_marcarcozinha_clicked();
    void on_comboBox_cozinha_2_activated(int index);
    void on_pushButton_marcarcozinha_2_clicked();
    void on_comboBox_entrega_activated(int index);
    void on_pushButton_entrega_clicked();
    void on_pushButton_finalizar_clicked();
    void on_comboBox_pagamento_activated(int index);
    void on_comboBox_final_activated(int index);
    void on_pushButton_cancela_clicked();
    void on_comboBox_imprimir_entrada_activated(int index);
    void on_comboBox_imprimir_preparo_activated(int index);
    void on_comboBox_imprimir_entrega_activated(int index);
    void on_comboBox_imprimir_final_activated(int index);
    void on_pushButton_imprimirentrada_clicked();
    void on_pushButton_imprimirpreparo_clicked();
    void on_pushButton_imprimirentrega_clicked();
    void on_pushButton_imprimirfinal_clicked();

private:
    // Reads and shows the figures of one row of the review list.
    void mostrarTurno(int row);
    // The row selected in the review list, -1 when none.
    int linhaSelecionada() const;
    // The printer combo boxes of the board: "Sem Impressora" and every
    // printer, the one named nome selected.
    void preencheImpressoras(QComboBox *combo, const QString &nome);
    // Board: re-reads and shows the list of one status.
    void relerLista(int status);
    // The order in column 0 of row of model, and its lines into a table.
    void escolherPedido(QSqlQueryModel *lista, const QModelIndex &index, QSqlQueryModel *detalhe,
                        QTableWidget *tabela);
    // Rows of the view's selection, each once, in the order selected.
    QList<int> linhasSelecionadas(QTableView *view) const;
    void rotearImpressora(QComboBox *combo, int codigo, QString *impressora);
    void imprimirEtapa(int pedido, QTableWidget *tabela);
    // Tells that orders had changed at another station, or were refused.
    void avisarMudanca(int pedidos, int movidos);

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
