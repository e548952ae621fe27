// The frame of the sales-analysis screen: how it is opened and built, its
// period and its five filters.
#include "reports/analisevendas.h"
#include "ui_analisevendas.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "common/helpers.h"
#include "platform/jsonmodel/qjsontablemodel.h"

#include <QDebug>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <limits>

namespace {
// The order-status masks of the status filter: every bit, the delivered
// ones (all but cancelled, integration, cancel request and the unnamed 2048
// and 16384), and the cancelled ones.
constexpr int kTodosStatus = 32767;
// 32767 less 16384, 8192, 2048, 128 and 32 leaves 5983.
constexpr int kEntregues = 5983;
constexpr int kCancelados = 32;
// Sets the eight lowest bits, which include the fixed modes 16, 32 and 128 added to the combo
// below.
constexpr int kTodosPagamentos = 255;
} // namespace

// Prepares everything the first report depends on before running it: the period, the models, the
// combos and the filter members copied from them. A failed read is only logged, so the screen
// still opens with the entries it could fill.
AnaliseVendas::AnaliseVendas(Login *, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AnaliseVendas)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // The notice stays up while the constructor reads, and the last statement closes it. An early
    // return added in between would have to close it too.
    QWidget *aviso = Utility::showNotice(nullptr, QStringLiteral("Abrindo tela de Análise de Vendas ...."),
                                         QStringLiteral("Lendo arquivos, por favor aguarde..."));

    // The period starts as the whole of today, from 00:00:00 to 23:59:59, and must be set before
    // the period buttons are refreshed.
    inicio = QDateTime(Clock::today(), QTime(0, 0, 0));
    final = QDateTime(Clock::today(), QTime(23, 59, 59));
    atualizaBotoesPeriodo();

    modalpedido = new QStandardItemModel(this);
    modalcolab = new QSqlQueryModel(this);
    modos_ativos = new QSqlQueryModel(this);
    faturamento = new QStandardItemModel(this);
    cartao = new QStandardItemModel(this);
    vendas = new QStandardItemModel(this);
    geral = new QSqlQueryModel(this);
    retiradas = new QStandardItemModel(this);
    naoVendidosMdl = new QStandardItemModel(this);
    alteracoes = new QStandardItemModel(this);
    // QSqlQuery is no QObject and has no parent to delete it, unlike the models around it; the
    // destructor does so.
    querycolab = new QSqlQuery(shopDb());
    sortNaoVendidos = new QSortFilterProxyModel(this);
    sortAno = new QSortFilterProxyModel(this);
    diaSemanaMdl = new QJsonTableModel({{QStringLiteral("Dia"), QStringLiteral("dia")},
                                       {QStringLiteral("Total (R$)"), QStringLiteral("total")},
                                       {QStringLiteral("Média (R$)"), QStringLiteral("media")},
                                       {QStringLiteral("Dias"), QStringLiteral("dias")}},
                                      this);
    int quantidadeComandas = 0;
    // Only how the analysis names tables and tabs: a numbering that could
    // not be read shows every table as a table.
    if (!Utility::LerInfoComandas(&comanda, &quantidadeComandas))
        qWarning() << "AnaliseVendas: numeração das comandas não lida";
    // A shop without tabs saves its numbering as "0:0": every table is then
    // a table, not a tab numbered from 0.
    if (quantidadeComandas <= 0)
        comanda = std::numeric_limits<int>::max();

    // Payment modes: all, each active mode, several, and the shop's own last one.
    ui->comboBox_pagamento->addItem(QStringLiteral("Formas de Pagamento"), kTodosPagamentos);
    if (!QueryUtility::LerModosPagamento(1, modos_ativos))
        qWarning() << "AnaliseVendas: LerModosPagamento falhou";
    // Column 0 gives the text shown and column 2 the code kept as the entry's data, which becomes
    // the filter value.
    for (int r = 0; r < modos_ativos->rowCount(); ++r)
        ui->comboBox_pagamento->addItem(modos_ativos->index(r, 0).data().toString(),
                                        modos_ativos->index(r, 2).data().toInt());
    ui->comboBox_pagamento->addItem(QStringLiteral("Vários "), 16);
    if (isFoodShop())
        ui->comboBox_pagamento->addItem(QStringLiteral("Pgto Online "), 32);
    else
        ui->comboBox_pagamento->addItem(QStringLiteral("Carnê "), 128);

    ui->comboBox_status->addItem(QStringLiteral("Status"), kTodosStatus);
    ui->comboBox_status->addItem(QStringLiteral("Entregues"), kEntregues);
    ui->comboBox_status->addItem(QStringLiteral("Cancelados"), kCancelados);
    status = ui->comboBox_status->currentData().toInt();

    // Users, active or not: cashiers, couriers, and who enters orders.
    lercolab();
    // The heading entries carry an empty string as data. The filters read the data and not the
    // text, so a heading yields an empty filter and not its own caption.
    ui->comboBox_entrega->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_entrega->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_entrada->addItem(QStringLiteral("Entrada"), QString());
    ui->comboBox_caixa->addItem(QStringLiteral("Caixa"), QString());
    ui->comboBox_mesas->addItem(QStringLiteral("Caixa"), QString());
    // All users must be loaded before the loop below, since rowCount() counts only the rows
    // fetched so far.
    while (modalcolab->canFetchMore())
        modalcolab->fetchMore();
    // The statement selects every column, so positions are looked up by name. indexOf gives -1 for
    // a missing column, and the loop then adds no user at all.
    const int colUser = modalcolab->record().indexOf(QStringLiteral("username"));
    const int colTipo = modalcolab->record().indexOf(QStringLiteral("tipo"));
    for (int r = 0; colUser >= 0 && colTipo >= 0 && r < modalcolab->rowCount(); ++r) {
        const QString nome = modalcolab->index(r, colUser).data().toString();
        const int tipo = modalcolab->index(r, colTipo).data().toInt();
        // One user may land in several combos: a cashier goes into the cashier, order-entry and
        // tables lists, a courier only into the delivery list.
        if (tipo == Role::Caixa)
            ui->comboBox_caixa->addItem(nome, nome);
        if (tipo == Role::Entregador)
            ui->comboBox_entrega->addItem(nome, nome);
        if (tipo == Role::Operador || tipo == Role::Caixa || tipo == Role::Garcom) {
            ui->comboBox_entrada->addItem(nome, nome);
            ui->comboBox_mesas->addItem(nome, nome);
        }
    }
    // The data differs from the caption in case: the filter value is "IFOOD".
    if (isFoodShop())
        ui->comboBox_entrada->addItem(QStringLiteral("iFood"), QStringLiteral("IFOOD"));

    if (!QueryUtility::LerTipos(geral))
        qWarning() << "AnaliseVendas: LerTipos falhou";
    ui->comboBox_tipo->addItem(QStringLiteral("Tipos"), QString());
    for (int r = 0; r < geral->rowCount(); ++r) {
        const QString tipo = geral->index(r, 0).data().toString();
        ui->comboBox_tipo->addItem(tipo, tipo);
    }

    // Filling a combo from code does not emit activated, so the slots below have not run and the
    // filter members are set by hand for the first report.
    entrega = ui->comboBox_entrega->currentData().toString();
    cozinha = ui->comboBox_entrada->currentData().toString();
    caixa = ui->comboBox_caixa->currentData().toString();
    pagamento = ui->comboBox_pagamento->currentData().toInt();

    ui->tabWidget->setCurrentIndex(0);
    RelatorioDiario();

    // Without a bot token the three buttons that send to Telegram are hidden. The token is tested
    // rather than telegrambot, which is still null during construction.
    if (TokenTelegram.isEmpty()) {
        ui->pushButton_diariotelegram->hide();
        ui->pushButton_senditens->hide();
        ui->pushButton_sendfaturamento->hide();
    }
    // setChecked does not emit clicked, so this only presets the button and does not run its
    // clicked slot.
    ui->radioButton_menosVendidos->setChecked(true);
    Utility::closeNotice(aviso);
}

// The models need no delete here, being children of the dialog.
AnaliseVendas::~AnaliseVendas()
{
    delete querycolab;
    delete ui;
}

// Only the pointer is kept. The bot is not deleted with the screen, so it must outlive it.
void AnaliseVendas::SetTelegram(Telegram::Bot *bot)
{
    telegrambot = bot;
}

// The first report runs inside the constructor, before the bot is set. exec() blocks until the
// dialog closes, after which the screen is destroyed on return.
void AnaliseVendas::abrir(Login *conn, Telegram::Bot *bot)
{
    AnaliseVendas analise(conn, nullptr);
    analise.SetTelegram(bot);
    analise.setModal(true);
    analise.exec();
}

// Loads the user table into modalcolab. After a failed read the model has no usable columns, which
// the constructor's column check handles.
void AnaliseVendas::lercolab()
{
    querycolab->prepare(QStringLiteral("select * from usuario"));
    if (!QueryUtility::exec(*querycolab))
        qWarning() << "analisevendas: leitura falhou" << querycolab->lastError().text();
    modalcolab->setQuery(*querycolab);
    qDebug() << "lercolab" << querycolab->lastError().text();
}

// Like the other combo slots, this is connected through its name by setupUi, so renaming the
// widget or the slot breaks the link. The member is updated before the report runs, because the
// report works from the members.
void AnaliseVendas::on_comboBox_entrega_activated(const QString &)
{
    entrega = ui->comboBox_entrega->currentData().toString();
    RelatorioDiario();
}

void AnaliseVendas::on_calendarWidget_inicio_activated(const QDate &)
{
}

void AnaliseVendas::on_calendarWidget_final_activated(const QDate &)
{
}

void AnaliseVendas::on_comboBox_pagamento_activated(const QString &)
{
    pagamento = ui->comboBox_pagamento->currentData().toInt();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_caixa_activated(const QString &)
{
    caixa = ui->comboBox_caixa->currentData().toString();
    RelatorioDiario();
}

void AnaliseVendas::on_comboBox_status_activated(const QString &)
{
    status = ui->comboBox_status->currentData().toInt();
    RelatorioDiario();
}

// The order-entry filter is kept in the member cozinha, despite the different name.
void AnaliseVendas::on_comboBox_entrada_activated(const QString &)
{
    cozinha = ui->comboBox_entrada->currentData().toString();
    RelatorioDiario();
}
