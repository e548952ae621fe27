// The sales-analysis screen: for one period, the orders under five filters
// with their totals, the revenue by payment mode and card brand, the daily
// totals and the weekday table, the items sold with their ABC curve, the
// never-sold items and the twelve-month sellers, the ticket averages, the
// cash withdrawals and the changes made to table orders. Several of them
// go to a CSV file or to the user's Telegram chat.
//
// The screen's own statements live here; the shared readers are in
// QueryUtility. The work is split over several files by tab:
// analisevendas_faturamento.cpp (order list and revenue),
// analisevendas_diario.cpp (daily totals and revenue texts),
// analisevendas_curvaabc.cpp (items sold), analisevendas_vendas.cpp (never
// sold and twelve months) and analisevendas_abas.cpp (tab refresh, averages,
// withdrawals, table changes and the period buttons).
#pragma once

#include "app/money.h"
#include "app/queryutility.h"
#include "reports/parallelreader.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class QJsonTableModel;
class Login;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class AnaliseVendas;
}

class AnaliseVendas : public QDialog
{
    Q_OBJECT

public:
    explicit AnaliseVendas(Login *conn, QWidget *parent = nullptr);
    ~AnaliseVendas() override;

    void SetTelegram(Telegram::Bot *bot);
    // Builds the screen without a parent, hands it the bot and runs it
    // modally: the main dialog and the sales screen open it so.
    static void abrir(Login *conn, Telegram::Bot *bot);

    // Expenses and paid bills dated from the day of inicio to the day of fim,
    // both days whole.
    static Money totalDespesas(const QDateTime &inicio, const QDateTime &fim);
    static Money totalContasPagas(const QDateTime &inicio, const QDateTime &fim);

    // A period of more days than this reads its items sold in two halves.
    static constexpr int kDiasLeituraUnica = 7;
    // The order list of the first tab shows at most this many orders of the
    // period; its sums count them all.
    static constexpr int kLinhasListaPedidos = 1000;

    // Read by the tests.
    QDateTime periodoInicio() const { return inicio; }
    QDateTime periodoFinal() const { return final; }
    int relatoriosExecutados() const { return execucoesRelatorio; }

private slots:
    void RelatorioDiario();
    void on_comboBox_entrega_activated(const QString &arg1);
    void on_comboBox_pagamento_activated(const QString &arg1);
    void on_comboBox_caixa_activated(const QString &arg1);
    void on_comboBox_status_activated(const QString &arg1);
    void on_comboBox_entrada_activated(const QString &arg1);
    void TotalDiario();
    void on_pushButton_diariotelegram_clicked();
    void on_pushButton_senditens_clicked();
    void on_pushButton_csvitens_clicked();
    void on_pushButton_csvdiario_clicked();
    void on_comboBox_tipo_activated(int index);
    void on_tabWidget_tabBarClicked(int index);
    void on_pushButton_sendfaturamento_clicked();
    void mostraRetiradas();
    void alteracoesMesas();
    void naoVendidos();
    void on_radioButton_menosVendidos_clicked();
    void on_radioButton_maisVendidos_clicked();
    void on_pushButton_vendasCelular_clicked();
    void on_pushButton_naoVendasCelular_clicked();
    void on_pushButton_dataInicial_clicked();
    void on_pushButton_dataFinal_clicked();
    void on_comboBox_mesas_activated(const QString &arg1);

private:
    // Named like slots, but the form has no widget of these names: the
    // period is chosen with the two date buttons, and the item lists are
    // refreshed by the code that changes them.
    void on_calendarWidget_inicio_activated(const QDate &date);
    void on_calendarWidget_final_activated(const QDate &date);
    void on_pushButton_atualizaritens_clicked();

    // Order list and its sums (analisevendas_faturamento.cpp).
    void lerpedidos(int inicio, int fim, const QString &caixa, const QString &entrega, const QString &entrada,
                    int pagto, int status);
    // An average ticket: what the orders came to less their discounts, the
    // orders counted and those with a value (the average's divisor).
    struct Media {
        Money soma;
        int pedidos = 0;
        int comValor = 0;
        Money valor() const { return soma.dividedBy(comValor); }
    };
    // The period's sums, in one pass over its orders: of all orders, and of
    // those that pass the filters (the list shows the first
    // kLinhasListaPedidos of them, the sums count them all), and the
    // figures of the ticket averages.
    struct SomasPeriodo {
        Money entregas;
        Money descontos;
        Money totais;
        Money servicos;
        Money ifood;
        int pedidos = 0;
        Money selecao;
        Money descontosSelecao;
        Money entregasSelecao;
        Media media;
        Media mediaFone;
        // Table orders, their value and people (null when there was none);
        // tab and counter orders and their value.
        int mesas = 0;
        Money liquidoMesas;
        QVariant pessoasMesas;
        int comandas = 0;
        Money liquidoComandas;
    };
    void lerSomas(int inicio, int fim, SomasPeriodo *somas);
    void lercolab();
    // label_faturamento: the revenue less the period's bills and expenses.
    void mostraFaturamento();

    // The daily text's and CSV's rows (analisevendas_diario.cpp).
    QString textoDiario(const QString &separador, const QString &prefixoTotal) const;

    // Items sold (analisevendas_curvaabc.cpp): the read starts on a
    // connection of its own and runs beside the rest of the refresh; the
    // list is shown once it is in.
    // instante: the bounds of the refresh's snapshot (none for the items
    // alone).
    void iniciarItens(const ReadSnapshot::Bounds &instante);
    void mostrarItens();
    QString textoItensCsv() const;

    // Never sold and twelve months (analisevendas_vendas.cpp).
    bool lerNaoVendidos(QSqlQueryModel *model);
    bool lerVendas(bool maisVendidos, QSqlQueryModel *model);

    // Averages, withdrawals and changes (analisevendas_abas.cpp). The
    // averages come from the period's sums: read again unless somasLidas
    // (the daily report has just read them).
    void retiradasEMedias(bool somasLidas);
    bool lerRetiradas(int inicio, int fim, QSqlQueryModel *model);
    bool lerAlteracoes(const QString &caixa, QDateTime *inicio, QDateTime *fim, QSqlQueryModel *model);
    void atualizaBotoesPeriodo();
    // The day picked in the date picker, preset with atual's day; the end
    // of the period from it.
    static QDate escolherDia(const QDateTime &atual);
    void escolherFinal();

    Ui::AnaliseVendas *ui = nullptr;
    QSqlQueryModel *modalpedido = nullptr;
    QSqlQueryModel *modalcolab = nullptr;
    QSqlQueryModel *modos_ativos = nullptr;
    QSqlQueryModel *faturamento = nullptr;
    QSqlQueryModel *cartao = nullptr;
    QSqlQueryModel *vendas = nullptr;
    QSqlQueryModel *geral = nullptr;
    QSqlQueryModel *diario = nullptr;
    QSqlQueryModel *retiradas = nullptr;
    QSqlQueryModel *naoVendidosMdl = nullptr;
    QSqlQueryModel *alteracoes = nullptr;
    QJsonTableModel *diaSemanaMdl = nullptr;
    QSqlQuery *querypedido = nullptr;
    QSqlQuery *querycolab = nullptr;

    // Filters of the order list.
    QString entrega;
    QString cozinha;
    QString caixa;
    int status = 32767;
    int pagamento = 255;
    int comanda = 9999;

    // All orders of the period, and those that pass the filters.
    SomasPeriodo somasPeriodo;
    Money total_entrega;
    Money total_desconto;
    Money total_vendas;
    Money total_desconto_sel;
    Money total_entrega_sel;
    // Value of the items list.
    Money total;
    // The daily table: cash, card and booklet, and their sum. Its own member:
    // the revenue text's "Total Vendas" is the all-orders sum whichever tab
    // was visited last.
    Money total_cartao;
    Money total_dinheiro;
    Money total_carne;
    Money total_vendas_diario;
    // Revenue by payment mode (the sum of faturamento), iFood-paid discounts,
    // online payments and their sum.
    Money receita;
    Money descIfood;
    Money total_ifood;
    Money pagto_ifood;

    QDateTime inicio;
    QDateTime final;
    QString itensvendidos;
    // The rows of the items sold (LerItensVendidos). A long period is read
    // in two halves, each by a reader of its own, for the period and type
    // they were started with.
    QVector<QVariantList> vendidos;
    ParallelReader leituraItens[2];
    QVector<QueryUtility::ItemVendidoParcial> partesItens[2];
    ReadSnapshot::Bounds itensInstante;
    qint64 itensInicio = 0;
    qint64 itensFim = 0;
    QString itensTipo;
    bool itensPrecoMedio = false;
    Telegram::Bot *telegrambot = nullptr;
    bool flagVendas = false;
    Money total_contaspagas;
    Money total_despesas;

    // Per weekday, Monday first: takings and the number of such days.
    QVector<Money> totalDiaSemana = QVector<Money>(7);
    QVector<int> diasDiaSemana = QVector<int>(7, 0);

    QSortFilterProxyModel *sortNaoVendidos = nullptr;
    QSortFilterProxyModel *sortAno = nullptr;

    // The daily report refreshes the current tab, and the "Faturamento" tab's
    // refresh runs the daily report: these cut the chain after one pass.
    bool dentroRelatorio = false;
    bool dentroFaturamento = false;
    int execucoesRelatorio = 0;
};
