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
// sold and twelve months), analisevendas_abas.cpp (tab refresh, averages,
// withdrawals, table changes and the period buttons) and
// analisevendas_leitura.cpp (how a refresh reads its parts).
//
// A refresh reads what it shows on a connection of its own, in one
// snapshot (a year of a big shop keeps the server longer than the screens'
// link waits), with a progress window that can cancel it; the screen shows
// it once read. Cancelled or failed, the screen keeps what it showed.
#pragma once

#include "app/money.h"
#include "app/queryutility.h"
#include "app/readsnapshot.h"
#include "reports/parallelreader.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>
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
class QStandardItemModel;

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

    // Expenses and paid bills dated from the day of inicio to the day of
    // fim, both days whole, on the screens' connection. A sum that could not
    // be read is 0 and sets lido, when given, to false.
    static Money totalDespesas(const QDateTime &inicio, const QDateTime &fim, bool *lido = nullptr);
    static Money totalContasPagas(const QDateTime &inicio, const QDateTime &fim, bool *lido = nullptr);

    // A period of more days than this reads its items sold and its sums in
    // parts side by side: two halves, or four quarters past a season.
    static constexpr int kDiasLeituraUnica = 7;
    static constexpr int kDiasDuasPartes = 92;
    static constexpr int kPartesLeitura = 4;
    // How many parts the period [inicio, fim] is read in, and the bounds of
    // part i of n (the last one ends at fim).
    static int partesDaLeitura(qint64 inicio, qint64 fim);
    static void limitesDaParte(qint64 inicio, qint64 fim, int i, int n, qint64 *ini, qint64 *fimParte);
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

    // The filters of the order list and of its sums.
    struct Filtros {
        QString caixa;
        QString entrega;
        QString entrada;
        int pagamento = 255;
        int status = 32767;
        int comanda = 9999;
    };
    // A statement's rows, each value as it gave it, and its column names.
    struct Linhas {
        QStringList colunas;
        QVector<QVariantList> linhas;
    };
    // An average ticket: what the orders came to less their discounts, the
    // orders counted and those with a value (the average's divisor).
    struct Media {
        Money soma;
        int pedidos = 0;
        int comValor = 0;
        Money valor() const { return soma.dividedBy(comValor); }
    };
    // The period's sums, in one pass over its orders: of the orders sold
    // (every order but the cancelled ones), of those that pass the filters
    // (the list shows the first kLinhasListaPedidos of them, the sums count
    // them all; the status filter may let cancelled orders in), the figures
    // of the ticket averages (orders sold) and the cancelled orders.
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
        int cancelados = 0;
        Money totalCancelados;
    };
    // What a refresh reads: its period, filters and parts, copied from the
    // screen before the reading starts.
    struct Pedido {
        qint64 inicio = 0;
        qint64 fim = 0;
        Filtros filtros;
        bool somas = false;
        bool faturamento = false; // revenue by mode and brand, and the order list
        bool itens = false;
        bool retiradas = false;
        bool contas = false; // paid bills and expenses of the period's days
        bool diario = false;
        bool naoVendidos = false;
        bool vendas = false; // the twelve months' sellers
        bool alteracoes = false;
        // The lists of the never-sold, twelve-month and changes tabs are
        // emptied when another tab is refreshed.
        bool limparListas = false;
        QDate diaInicio;
        QDate diaFim;
        QList<QDate> dias;
        QString tipoItens;
        bool precoMedio = false;
        bool maisVendidos = false;
        qint64 agora = 0;
        QString caixaAlteracoes;
        bool algumaParte() const
        {
            return somas || faturamento || itens || retiradas || contas || diario || naoVendidos || vendas
                || alteracoes;
        }
    };
    // What it read.
    struct Leitura {
        SomasPeriodo somas;
        Linhas faturamento;
        Linhas cartao;
        Linhas pedidos;
        QVector<QVariantList> itens;
        Linhas retiradas;
        Money contasPagas;
        Money despesas;
        QVector<QList<QPair<int, Money>>> porDia;
        Linhas naoVendidos;
        Linhas vendas;
        Linhas alteracoes;
    };
    // The screen's period and filters, with no part.
    Pedido pedidoAtual() const;
    // The parts the refresh of tab index reads.
    void partesDaAba(int index, Pedido *p) const;
    static constexpr int kAbaFaturamento = 3;
    // Reads p on a connection of its own with the progress window (on the
    // screen's connection when none can be opened); false, having said so,
    // when it was cancelled or failed.
    bool ler(const Pedido &p, Leitura *l);
    // Reads the parts of p on db in one snapshot: on a connection of its
    // own (own) or on the screen's. No widget is touched: it runs in the
    // long read's thread.
    static bool lerPartes(const QSqlDatabase &db, bool own, const Pedido &p, Leitura *l);
    // Shows what was read of the parts of p.
    void mostrar(const Pedido &p, const Leitura &l);
    // Reads, and shows when read; false when not read.
    bool atualizar(const Pedido &p);
    // What the screen showed after its last refresh, for a refresh that was
    // not read to put back.
    struct Mostrado {
        bool valido = false;
        QDateTime inicio;
        QDateTime final;
        int entrega = 0;
        int entrada = 0;
        int caixa = 0;
        int status = 0;
        int pagamento = 0;
    };
    void guardarMostrado();
    void voltarMostrado();
    static bool executar(QSqlQuery &query, Linhas *out);
    static void preencher(QStandardItemModel *model, const Linhas &linhas);

    // Order list and its sums (analisevendas_faturamento.cpp).
    static bool lerPedidos(const QSqlDatabase &db, qint64 inicio, qint64 fim, const Filtros &f, Linhas *out);
    static bool lerSomas(const QSqlDatabase &db, qint64 inicio, qint64 fim, const Filtros &f, SomasPeriodo *somas);
    // The sums of the orders of [parteIni, parteFim] only, inside the period
    // that ends at fim (the averages count the orders before its last
    // second), and no further than the snapshot instante when it is valid:
    // two parts of a period add up, in whole centavos, to its sums.
    static bool lerSomasParte(const QSqlDatabase &db, qint64 parteIni, qint64 parteFim, qint64 fim, const Filtros &f,
                              const ReadSnapshot::Bounds &instante, SomasPeriodo *somas);
    static void somarParte(SomasPeriodo *total, const SomasPeriodo &parte);
    struct LeitoresSomas {
        SomasPeriodo partes[kPartesLeitura];
        ParallelReader leitores[kPartesLeitura];
        int n = 0;
    };
    static void iniciarSomas(const Pedido &p, const ReadSnapshot::Bounds &instante, LeitoresSomas *r);
    static bool juntarSomas(const QSqlDatabase &db, const Pedido &p, const ReadSnapshot::Bounds &instante,
                            LeitoresSomas *r, SomasPeriodo *somas);
    void mostrarRelatorio(const Leitura &l);
    void lercolab();
    // label_faturamento: the revenue less the period's bills and expenses.
    void mostraFaturamento();

    // The daily text's and CSV's rows (analisevendas_diario.cpp).
    QString textoDiario(const QString &separador, const QString &prefixoTotal) const;

    // The daily table (analisevendas_diario.cpp): each day's takings per
    // payment mode, one statement for the days of the period.
    static QList<QDate> diasDoPeriodo(const QDateTime &inicio, const QDateTime &fim);
    static bool lerDiario(const QSqlDatabase &db, const QList<QDate> &dias, QVector<QList<QPair<int, Money>>> *porDia);
    void mostrarDiario(const QList<QDate> &dias, const QVector<QList<QPair<int, Money>>> &porDia);
    // Expenses and paid bills dated from inicio to fim, both days whole;
    // false when the sum could not be read.
    static bool lerDespesas(const QSqlDatabase &db, const QDate &inicio, const QDate &fim, Money *soma);
    static bool lerContasPagas(const QSqlDatabase &db, const QDate &inicio, const QDate &fim, Money *soma);

    // Items sold (analisevendas_curvaabc.cpp): read on connections of their
    // own beside the rest of the refresh, at its instant (instante; none
    // for the items alone), or on db when none can read at it.
    struct LeitoresItens {
        // Before the readers: they write here until they are waited for.
        QVector<QueryUtility::ItemVendidoParcial> partes[kPartesLeitura];
        ParallelReader leitores[kPartesLeitura];
    };
    static void iniciarItens(const Pedido &p, const ReadSnapshot::Bounds &instante, LeitoresItens *r);
    static bool juntarItens(const QSqlDatabase &db, const Pedido &p, const ReadSnapshot::Bounds &instante,
                            LeitoresItens *r, QVector<QVariantList> *itens);
    void mostrarItens(const QVector<QVariantList> &itens);
    QString textoItensCsv() const;

    // Never sold and twelve months (analisevendas_vendas.cpp).
    static bool lerNaoVendidos(const QSqlDatabase &db, Linhas *out);
    static bool lerVendas(const QSqlDatabase &db, bool maisVendidos, qint64 agora, Linhas *out);
    void mostrarNaoVendidos(const Linhas &linhas);
    void mostrarVendas(const Linhas &linhas);
    void lerVendasAno(bool maisVendidos);

    // Averages, withdrawals and changes (analisevendas_abas.cpp).
    void mostrarMedias();
    static bool lerRetiradas(const QSqlDatabase &db, qint64 inicio, qint64 fim, Linhas *out);
    static bool lerAlteracoes(const QSqlDatabase &db, const QString &caixa, const QDate &inicio, const QDate &fim,
                              Linhas *out);
    void mostrarAlteracoes(const Linhas &linhas);
    void atualizaBotoesPeriodo();
    // The day picked in the date picker, preset with atual's day; the end
    // of the period from it.
    static QDate escolherDia(const QDateTime &atual);
    void escolherFinal();

    Ui::AnaliseVendas *ui = nullptr;
    QStandardItemModel *modalpedido = nullptr;
    QSqlQueryModel *modalcolab = nullptr;
    QSqlQueryModel *modos_ativos = nullptr;
    QStandardItemModel *faturamento = nullptr;
    QStandardItemModel *cartao = nullptr;
    QStandardItemModel *vendas = nullptr;
    QSqlQueryModel *geral = nullptr;
    QStandardItemModel *retiradas = nullptr;
    QStandardItemModel *naoVendidosMdl = nullptr;
    QStandardItemModel *alteracoes = nullptr;
    QJsonTableModel *diaSemanaMdl = nullptr;
    QSqlQuery *querycolab = nullptr;
    Mostrado mostrado;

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
    // The rows of the items sold (LerItensVendidos), and the type they
    // were read for (the index in comboBox_tipo).
    QVector<QVariantList> vendidos;
    int tipoMostrado = 0;
    Telegram::Bot *telegrambot = nullptr;
    bool flagVendas = false;
    Money total_contaspagas;
    Money total_despesas;

    // Per weekday, Monday first: takings and the number of such days.
    QVector<Money> totalDiaSemana = QVector<Money>(7);
    QVector<int> diasDiaSemana = QVector<int>(7, 0);

    QSortFilterProxyModel *sortNaoVendidos = nullptr;
    QSortFilterProxyModel *sortAno = nullptr;

    // The "Faturamento" tab's refresh is the daily report with that tab's
    // parts.
    bool dentroFaturamento = false;
    int execucoesRelatorio = 0;
    int mesasMostrado = 0;
};
