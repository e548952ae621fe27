// The report screens on a fixture month of sales (March 2026): the sales
// analysis with its filters, daily and weekday tables, ABC curve, never-sold
// and twelve-month lists, averages, withdrawals and table changes, with
// their CSV files and Telegram texts; the consumption reports and the
// card-brand totals; and the buttons that open them.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/readsnapshot.h"
#include "app/shopconnection.h"
#include "common/diasemana.h"
#include "common/formatters.h"
#include "platform/telegram/telegrambot.h"
#include "reports/analisevendas.h"
#include "reports/curvaabc.h"
#include "reports/gestaobandeiras.h"
#include "reports/graficocurvaabc.h"
#include "reports/relatoriocsv.h"
#include "reports/relatorios.h"
#include "sales/venda.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/calendario.h"
#include "widgets/password.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

using TestHelpers::activate;
using TestHelpers::child;
using TestHelpers::label;
using TestHelpers::scalar;

namespace {
// The token is part of the request path, so kSendPath is built from the same value the tests give
// to Telegram::Bot and to TokenTelegram. Changing one without the other would make
// requestsTo(kSendPath) count nothing.
const QString kBotToken = QStringLiteral("123456:AAbb-cc_DD");
const QString kSendPath = QStringLiteral("/bot") + kBotToken + QStringLiteral("/sendMessage");
const QString kChat = QStringLiteral("4242");
// Today for the whole program: initTestCase sets the clock to noon of this day. It is the last day
// of the fixture month, so a screen opened without choosing a period shows order 6 (25,00) and no
// other order of the fixture. 31 March 2026 is a Tuesday, which the weekday figures depend on.
const QDate kHoje(2026, 3, 31);

// Seconds since the epoch for a local time in 2026. The expected period bounds are built from
// local QDateTime values too, so fixture and screens agree on where a day begins, whatever time
// zone the machine is in. t(3, 31, 23, 59, 59) is the last second of March.
qint64 t(int mes, int dia, int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, mes, dia), QTime(h, m, s)).toSecsSinceEpoch();
}

// Answers the next date pickers, one after another, with the given days; an
// invalid day closes its picker without a choice.
void escolheDatas(QList<QDate> dias)
{
    // Ends the chain: once the list is used up no further handler is armed.
    if (dias.isEmpty())
        return;
    const QDate dia = dias.takeFirst();
    // The lambda keeps its own copy of the day and of the days left, since the list passed in is
    // gone by the time a picker opens.
    whenModal<Calendario>([dia, dias](Calendario *c) {
        if (dia.isValid())
            c->SetObjData(dia);
        // The next handler is armed before this picker closes. Closing returns control to the
        // screen, which may open its second picker at once; armed afterwards, the handler would
        // come too late and the modal picker would hold the test.
        escolheDatas(dias);
        c->close();
    });
}

void escolheData(const QDate &dia)
{
    escolheDatas({dia});
}

// The start button picks the start and then the end of the period.
void periodo(AnaliseVendas &a, const QDate &de, const QDate &ate)
{
    // Both answers are queued before the click, because click() runs the button's slot directly
    // and comes back only when the slot is done. A period of one day needs the same day twice, as
    // in periodo(a, kHoje, kHoje).
    escolheDatas({de, ate});
    child<QPushButton>(&a, "pushButton_dataInicial")->click();
}

void clicaAba(AnaliseVendas &a, int indice)
{
    // Imitates a user's press on a tab header. setCurrentIndex alone does not emit tabBarClicked,
    // and the signal alone does not change the page, so both are needed. Pressing the tab already
    // shown still emits the signal, while setCurrentIndex then does nothing;
    // faturamentoTabRunsTheReportOnce counts on that.
    auto *tabs = child<QTabWidget>(&a, "tabWidget");
    // The header press reaches the refresh before the tab changes.
    emit tabs->tabBarClicked(indice);
    tabs->setCurrentIndex(indice);
}

// One string for each row, cells joined with "|", from the first colunas columns. A cell without
// an item gives an empty text, so a missing cell shows up in the comparison instead of crashing
// it. Hidden columns are read like the others: the daily table's booklet column is compared
// although it is hidden.
QStringList linhasTabela(const QTableWidget *w, int colunas)
{
    QStringList out;
    for (int r = 0; r < w->rowCount(); ++r) {
        QStringList cel;
        for (int c = 0; c < colunas; ++c)
            cel << (w->item(r, c) ? w->item(r, c)->text() : QString());
        out << cel.join(QLatin1Char('|'));
    }
    return out;
}

QString lerArquivo(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker text and not an empty string, because an empty
    // file is a valid result: consumptionListsAndCsv expects one for a period that ends before it
    // starts. Text mode turns the platform's line ends into "\n", so the expected texts can use
    // that alone.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<sem arquivo>");
    return QString::fromUtf8(f.readAll());
}

// a / b to the nearest whole number, halves away from zero (b above 0).
qint64 arredonda(qint64 a, qint64 b)
{
    // Integer arithmetic only, so no binary fraction decides a half. For 5 / 2 it computes (10 +
    // 2) / 4 = 3, and for 7 / 3 it computes (14 + 3) / 6 = 2. The sign is put back afterwards, so
    // -5 / 2 gives -3.
    const qint64 q = (2 * std::llabs(a) + b) / (2 * b);
    return a < 0 ? -q : q;
}

// The items sold worked out here from the order lines, line by line in
// centavos: a line is its price times its quantity (Money::times); a split
// Menu item (its Menu lines of one order, time and fraction) is charged its
// dearest flavour (or the average, to the centavo) times the quantity, and
// that is shared among its lines in the order they were written, with
// Money::split (or, with the average, by the running sums of the prices).
// A cancelled order, or one iFood cancelled, sold nothing.
// The report's own statement must give these rows to the cent.
QStringList itensEmCentavos(qint64 ini, qint64 fim, const QString &tipo, bool media)
{
    QSqlQuery q;
    // Reads the plain lines without grouping or sums, so that the arithmetic below stays
    // independent of the statement under test. The order by id_pedidodetalhe matters: the shares
    // of a split item depend on the order in which its flavours were written. A null fraction is
    // read as 1, a whole item.
    q.prepare(QStringLiteral(
        "select d.id_pedidodetalhe, d.id_pedido, d.hora, d.qtde, d.preco, coalesce(d.fracao, 1), menu.tipomenu, "
        "preco.id_preco, item.item_nome, tipo.tipo, tamanho.tamanho, pedido.status from pedido "
        "inner join pedido_detalhe d on d.id_pedido=pedido.id_pedido "
        "inner join cardapio on d.id_cardapio=cardapio.id_cardapio inner join menu on cardapio.id_menu=menu.id_menu "
        "inner join preco on cardapio.id_preco=preco.id_preco inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where pedido.horario>=:ini and pedido.horario<=:fim order by d.id_pedidodetalhe"));
    q.bindValue(QStringLiteral(":ini"), ini);
    q.bindValue(QStringLiteral(":fim"), fim);
    // One order line with what is needed to group it. hora and fracao tell which lines of an order
    // belong to one split item; tipomenu is the bit mask of its menu group. nome already holds
    // item, type and size joined with "|", which gives the first three fields of the result.
    struct L {
        int id, pedido;
        qint64 hora;
        double qtde;
        Money preco;
        int fracao, tipomenu, idPreco;
        QString nome;
    };
    QVector<L> linhas;
    QStringList out;
    if (!q.exec()) {
        // A failed read is returned as a single row holding the error text. The comparison in the
        // test then fails and prints that text, where an empty list would hide the reason.
        out << q.lastError().text();
        return out;
    }
    while (q.next()) {
        // Two tests are needed: the iFood cancellation that the fixtures write as 32384 does not
        // contain the bit 32 of an ordinary cancelled order, so the mask alone would let it
        // through as sold.
        const int status = q.value(11).toInt();
        if ((status & Status::Cancelado) || status == Status::CancIfood)
            continue;
        linhas << L{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toDouble(),
                    Money::fromVariant(q.value(4)), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                    q.value(8).toString() + QLatin1Char('|') + q.value(9).toString() + QLatin1Char('|')
                        + q.value(10).toString()};
    }
    // Without a type only groups with bit 1 count, which leaves out add-ons (2) and ingredients
    // (8). With a type the mask 255 lets in the groups of the fixture whatever their bit, which is
    // why the stuffed crust turns up under "PIZZ" and not in the unfiltered list.
    const int mask = tipo.isEmpty() ? 1 : 255;
    QMap<int, QPair<double, Money>> porPreco;
    QMap<int, QString> nomes;
    // Each line is valued first and filtered by group and type afterwards. A split pizza may have
    // flavours of different types (the calabresa of PIZZAS beside the sweet pastel of type 3), and
    // the price charged depends on them all, so filtering first would change the shares of the
    // lines that remain.
    for (const L &l : qAsConst(linhas)) {
        const int fr = qMax(1, l.fracao);
        Money valor;
        if (fr > 1 && (l.tipomenu & 1)) {
            // Collects the flavours sold together with this line, itself included. The fraction is
            // part of the key because a whole pizza may be added in the same second as a split
            // one: order 20 of the test has a whole mussarela (fraction 1) beside three thirds at
            // the same hora, and it must not join them.
            QVector<L> item;
            for (const L &o : qAsConst(linhas))
                if (o.pedido == l.pedido && o.hora == l.hora && o.fracao == l.fracao && (o.tipomenu & 1))
                    item << o;
            // Position of this line among its flavours, which decides its share. The loop ends
            // because the line itself passed the same conditions and is in item.
            int k = 0;
            while (item.at(k).id != l.id)
                ++k;
            Money maior, soma;
            for (const L &o : qAsConst(item)) {
                maior = qMax(maior, o.preco);
                soma += o.preco;
            }
            // The price for the whole split item, rounded once before it is shared out. For
            // flavours of 50, 40 and 10 the dearest gives 50,00 and the average 33,33. The
            // quantity multiplies that price and not the single shares, so the shares add up to
            // what was charged.
            const Money cobrado = (media ? soma.dividedBy(item.size()) : maior).times(l.qtde);
            if (!media) {
                // The split works on whole centavos and the remainder goes to the end: 50,00 among
                // three flavours gives 16,66, 16,66 and 16,68. Asking for element k on each line
                // yields the complete set once the loop has visited all the flavours.
                valor = cobrado.split(item.size()).at(k);
            } else if (soma.isPositive()) {
                // Under the average, a line gets the difference between two rounded running sums,
                // so rounding cannot lose a centavo. With 33,33 charged for 50, 40 and 10: 3333 x
                // 5000 / 10000 rounds to 1667, 3333 x 9000 / 10000 to 3000, and the end is 3333;
                // the shares are 16,67, 13,33 and 3,33. If the flavours sum to zero the value
                // stays zero, which also avoids a division by zero.
                qint64 antes = 0;
                for (int j = 0; j < k; ++j)
                    antes += item.at(j).preco.cents();
                valor = Money::fromCents(arredonda(cobrado.cents() * (antes + l.preco.cents()), soma.cents())
                                         - arredonda(cobrado.cents() * antes, soma.cents()));
            }
        } else {
            // A whole item, or a split one outside the Menu groups, stands alone: no other line
            // influences it. A split add-on at 8,00 with fraction 2 counts as 4,00.
            valor = l.preco.times(l.qtde / fr);
        }
        if (!(l.tipomenu & mask) || !l.nome.section(QLatin1Char('|'), 1, 1).contains(tipo, Qt::CaseInsensitive))
            continue;
        // Grouped by price row, not by item name, so the large and the small calabresa stay apart.
        // Quantities are fractions of an item: a half adds 0.5, a third adds 0.333...
        porPreco[l.idPreco].first += l.qtde / fr;
        porPreco[l.idPreco].second += valor;
        nomes[l.idPreco] = l.nome;
    }
    // The quantity is rounded to three decimals for display, but the unit price is value divided
    // by the unrounded quantity. For the fixture's large mussarela, 65,00 over 1.5 gives 43.33.
    // Rows come out in price row order, not by value, so the caller sorts before comparing.
    for (auto it = porPreco.cbegin(); it != porPreco.cend(); ++it) {
        const double qtde = it.value().first;
        const Money valor = it.value().second;
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(nomes.value(it.key()), QVariant(qRound64(qtde * 1000) / 1000.0).toString(),
                        Money::fromDouble(valor.toDouble() / qtde).toPlain(), valor.toPlain());
    }
    return out;
}

// Brings the rows of the report's model into the six-field layout of itensEmCentavos: item, type,
// size, quantity, unit price, value. Money goes through fromVariant and toPlain so that both sides
// are compared as centavos with two decimals and not as the driver's own number text.
QStringList linhasItens(const QSqlQueryModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(m.index(r, 0).data().toString(), m.index(r, 1).data().toString(),
                        m.index(r, 2).data().toString(), DbNumber::text(m.index(r, 3).data()),
                        Money::fromVariant(m.index(r, 4).data()).toPlain(),
                        Money::fromVariant(m.index(r, 5).data()).toPlain());
    return out;
}

QProgressDialog *janelaProgresso()
{
    // Looks through the top-level windows, because the tests hold no pointer to a dialog the
    // report creates for itself. Hidden dialogs are skipped: a QProgressDialog can exist for a
    // while before it appears, or linger after it was closed. Returns null when none is visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<QProgressDialog *>(w))
            if (p->isVisible())
                return p;
    return nullptr;
}

// The longest time between two turns of the screen's event loop.
class IntervalosLaco
{
public:
    IntervalosLaco()
    {
        // A 20 ms timer fires as long as the event loop turns. restart() returns the milliseconds
        // since the previous tick and starts counting anew, so the largest value is the longest
        // stall. If a statement blocked the interface thread for 3 s, the next tick would record
        // about 3000. A stall is counted when the tick after it is delivered.
        m_volta.start();
        QObject::connect(&m_batida, &QTimer::timeout, [this] { m_maior = qMax(m_maior, m_volta.restart()); });
        m_batida.start(20);
    }
    qint64 maior() const { return m_maior; }

private:
    QTimer m_batida;
    QElapsedTimer m_volta;
    qint64 m_maior = 0;
};

// A table held by another workstation's connection (LOCK TABLES ... WRITE)
// until soltar() or the end: statements that read it wait on the server.
class TabelaTravada
{
public:
    explicit TabelaTravada(const QString &tabela)
    {
        // The clone takes the settings of the default connection but is a session of its own for
        // the server, and it has to be: a table lock does not hold back the session that owns it.
        // The connection name is fixed, so no two of these objects may live at the same time.
        m_db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), m_nome);
        QSqlQuery q(m_db);
        // False when the connection cannot be opened or the lock is refused. The tests check
        // travada() first, since without the lock nothing would wait and the timings would say
        // nothing.
        m_travada = m_db.open() && q.exec(QStringLiteral("lock tables %1 write").arg(tabela));
    }
    ~TabelaTravada()
    {
        // The order matters. The lock goes first, then the connection is closed, then the member
        // is replaced by an empty handle; Qt wants no handle left on a connection when
        // removeDatabase is called, otherwise it warns and the queries on it stop working.
        soltar();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    bool travada() const { return m_travada; }
    // Lets go after ms of the event loop (never after the lock is gone).
    void soltarEm(int ms)
    {
        // The release depends on the event loop of the thread under test. It happens while the
        // screen waits for its report, which itself shows that the wait keeps processing events.
        // The timer is a member, so it ends with the object and cannot call soltar() on a
        // destroyed one.
        m_prazo.setSingleShot(true);
        QObject::connect(&m_prazo, &QTimer::timeout, [this] { soltar(); });
        m_prazo.start(ms);
    }
    void soltar()
    {
        // May be called twice, by the timer and then by the destructor; the second call does
        // nothing. The flag is cleared only when the unlock succeeded, so after a failed unlock
        // the destructor tries again, and closing the session releases the lock on the server in
        // any case.
        if (!m_travada)
            return;
        QSqlQuery q(m_db);
        m_travada = !q.exec(QStringLiteral("unlock tables"));
    }

private:
    const QString m_nome = QStringLiteral("trava_relatorio");
    QSqlDatabase m_db;
    bool m_travada = false;
    QTimer m_prazo;
};

void escolheDiaRelatorios(Relatorios &r, const QDate &dia)
{
    // setSelectedDate changes the calendar without emitting clicked(), so the slot that a mouse
    // click would reach is invoked by name. Both steps are needed: the calendar must show the day
    // and the screen must be told of it.
    child<QCalendarWidget>(&r, "calendarWidget_inicio")->setSelectedDate(dia);
    QMetaObject::invokeMethod(&r, "on_calendarWidget_inicio_clicked", Q_ARG(QDate, dia));
}

// The same row format as linhasTabela, for models behind a QTableView. It takes the display data
// of the first colunas columns, hidden ones included.
QStringList linhasModelo(const QAbstractItemModel *m, int colunas)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cel;
        for (int c = 0; c < colunas; ++c)
            cel << m->index(r, c).data().toString();
        out << cel.join(QLatin1Char('|'));
    }
    return out;
}

QString dia(int mes, int d)
{
    // The day as the daily table and its files write it, with the weekday abbreviated in Brazilian
    // Portuguese. The locale is explicit, so the expected text does not depend on the language of
    // the machine.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate(2026, mes, d), QStringLiteral("dd/MM ddd"));
}
} // namespace

// The screens are driven as a user would: a test prepares rows through m_db, builds the screen,
// chooses dates and presses buttons through the helpers above, then reads labels and tables by
// object name. Messages are caught by MessageRecorder, Telegram requests arrive at m_server and
// files are written under m_dir. Qt Test calls init and cleanup around each test and each data
// row, so no test may rely on rows left by another.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // sales analysis frame and order list
    void openingFillsCombosAndPeriod();
    void orderListFilters_data();
    void orderListFilters();
    void allOrderTotalsAndRevenue();
    void orderListSumsEveryRow();
    void orderListShowsEveryOrderItCounts_data();
    void orderListShowsEveryOrderItCounts();
    void orderListIsBoundedButSumsCountEveryOrder();
    void startAfterEndWarnsAndFindsNothing();
    void endButtonTakesTheWholeLastDay();
    void faturamentoTabRunsTheReportOnce();
    void refreshTotalsMatchTheOrders();
    void cancelledOrdersAreNoSale_data();
    void cancelledOrdersAreNoSale();
    void pastYearIsOneRefresh();
    void partsAgreeWhileSalesAreWritten();
    void otherConnectionJoinsOnlyTheSameRows();
    // daily totals and revenue text
    void dailyAndWeekdayTables();
    void dailyCsv();
    void dailyTelegramText();
    void revenueTextWithWithdrawalsInPieces();
    void sendsWithoutChatOrBotSendNothing();
    // items sold and ABC curve
    void abcClasses_data();
    void abcClasses();
    void itemsPerPriceRowWithFlavourShares();
    void itemsSoldMatchTheLineByLineSums_data();
    void itemsSoldMatchTheLineByLineSums();
    void itemsTabShowsClassesAndChart();
    void longPeriodItemsAreItsHalvesJoined();
    void longPeriodPartsAddUpToTheWhole();
    void itemsWithoutAConnectionOfTheirOwn();
    void refreshOutlastsTheScreensLink();
    void refreshNotDoneKeepsWhatItShowed_data();
    void refreshNotDoneKeepsWhatItShowed();
    void itemsCsvNameIsSafeAndEmptyListHasItsHeading();
    void itemsTelegramInPieces();
    // never sold, twelve months
    void neverSoldAndTwelveMonths();
    // averages, withdrawals, table changes
    void averagesAndWithdrawals();
    void tableChangesByUser();
    // consumption reports
    void consumptionListsAndCsv();
    void consumptionItemsTelegram();
    void consumptionEmptyListSaysSo();
    void consumptionReadOutlastsTheScreensLink();
    void consumptionReadNotDoneKeepsTheListsShown_data();
    void consumptionReadNotDoneKeepsTheListsShown();
    void consumptionFirstReadFailedIsNoEmptyReport();
    void dailyFlagAndStockHost();
    // card brands
    void cardBrandTotals();
    void cardBrandTotalsReadApart_data();
    void cardBrandTotalsReadApart();
    // the buttons that open the screens
    void salesScreenButtonAsksForAnAdmin();
    void safeFileNamePart_data();
    void safeFileNamePart();

private:
    // seedMonth calls seedCatalogue first, because its order lines refer to the catalogue's menu
    // entries.
    void seedMonth();
    void seedCatalogue();
    TestDatabase m_db;
    // One folder for the whole class: the settings file and the CSV files of the different tests
    // share it. A test that checks that a file does not exist has to use a name that no earlier
    // test writes, or remove the file.
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

void TestReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The environment variable is set before the first InstallSettings call below and before the
    // database is opened, so that the run uses a settings file in the temporary folder.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_server.listen());
    InstallSettings::setValue(QStringLiteral("telegram/baseUrl"), m_server.baseUrl());
    FakeHttpServer::Reply ok;
    // The reply has the shape of a successful sendMessage answer. Without it the bot would get
    // whatever the fake server answers to an unknown path, and the texts that announce a sent
    // report could not be expected.
    ok.body = R"({"ok":true,"result":{"message_id":1}})";
    m_server.setReply(kSendPath, ok);
    // A fixed clock makes "today", the last twelve months and the dates in file names repeatable.
    // Noon leaves room on both sides: an hour earlier is still the same day.
    Clock::set(QDateTime(kHoje, QTime(12, 0)));
    hostname = QStringLiteral("caixa01");
}

void TestReports::init()
{
    // Every test starts from emptied tables and the same seeded month, which is what allows exact
    // totals such as 297,00. A table that a new test fills must be in this list if other tests
    // read it.
    QVERIFY(m_db.clear({"pedido", "pedido_detalhe", "formapagto", "bandeira_cartaocredito", "usuario", "mesa",
                        "retirada", "despesas", "contaspagas", "alteracao", "tipo", "tamanho", "item", "preco",
                        "menu", "cardapio", "relatorio_itens", "relatorio_ingredientes", "consumivel", "config",
                        "modo_pag"}));
    seedMonth();
    // These globals are changed by single tests (a garment shop, no chat, no token, a cashier), so
    // they are put back here before each test and not at the end of the one that changed them,
    // where a failed check would have returned too early. The recorded requests are dropped for
    // the same reason: the counts begin at zero.
    tipoloja = 0;
    TelegramID = kChat;
    TokenTelegram = kBotToken;
    user_tipo = Role::Admin;
    m_server.clearRequests();
}

void TestReports::cleanup()
{
    TelegramID.clear();
    TokenTelegram.clear();
}

void TestReports::seedCatalogue()
{
    // The ids are referred to directly by the tests. Price row 4, the can, hangs on two menu
    // entries, 14 (Bebidas) and 17 (Adicionais), so a join through cardapio can meet it twice.
    // Type 3 has slashes and dots in its name to try the file names. The groups carry the masks 1,
    // 2 and 8, and price row 7 sits in the ingredients group alone.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1, 'PIZZAS'), (2, 'BEBIDAS'), (3, 'Pastéis/../Doces');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'GRANDE'), (2, 'BROTO'), (3, 'LATA'), (4, 'KG');\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Bebidas', 1), "
        "(3, 'Adicionais', 2), (4, 'Ingredientes', 8);\n"
        "insert into item (id_item, id_tipo, item_nome) values (1, 1, 'PIZZA CALABRESA'), (2, 1, 'PIZZA MUSSARELA'), "
        "(3, 2, 'REFRIGERANTE'), (4, 1, 'BORDA CATUPIRY'), (5, 3, 'PASTEL DOCE'), (6, 2, 'QUEIJO');\n"
        "insert into preco (id_preco, id_item, id_tamanho, preco) values (1, 1, 1, 50), (2, 1, 2, 30), "
        "(3, 2, 1, 40), (4, 3, 3, 6), (5, 4, 1, 8), (6, 5, 1, 10), (7, 6, 4, 45);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (11, 1, 1), (12, 1, 2), (13, 1, 3), "
        "(14, 2, 4), (15, 3, 5), (16, 1, 6), (17, 3, 4), (18, 4, 7)")));
}

void TestReports::seedMonth()
{
    seedCatalogue();
    // The users cover the cases of the combos: 'ana' is contained in 'anabela', who is also
    // inactive. Table 120 stands above the saved numbering "100:50" and therefore counts as a tab,
    // while table 5 with its four people counts as a table. CHEQUE is an inactive payment mode
    // that order 9 still uses.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (id_usuario, username, nome, email, tipo, ativo) values "
        "(1, 'ana', 'Ana Caixa', '', 4, 1), (2, 'bruno', 'Bruno Moto', '', 16, 1), (3, 'carla', 'Carla Op', '', 8, 1), "
        "(4, 'davi', 'Davi Garçom', '', 64, 1), (5, 'edu', 'Edu Admin', '', 1, 1), (6, 'anabela', 'Anabela', '', 4, 0);\n"
        "insert into mesa (id_mesa, num_mesa, num_pessoas) values (1, 5, 4), (2, 120, 0);\n"
        "insert into config (tag, valor) values (26, '100:50');\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1), ('CARTÃO', 2, 2, 1), "
        "('CHEQUE', 3, 4, 0);\n"
        "insert into bandeira_cartaocredito (id_bandeira, nomebandeira, taxa) values (1, 'VISA', 3), (2, 'MASTER', 2.5)")));
    struct P {
        int id;
        const char *caixa, *entrada, *entrega;
        double desconto, entregaValor, total;
        int pagamento;
        qint64 horario;
        int status, endereco, mesa;
        double ifood;
    };
    // Orders 1 to 6 and 9 fall in March and sum to 337,00; without the cancelled order 4 they sum
    // to 297,00. Order 6 is at 23:59:30 of the last day. Orders 7 and 8 lie on the first second of
    // April and the last second of February, with totals of 999 and 888 that would be hard to miss
    // if a bound were off by one.
    const QList<P> pedidos = {
        {1, "ana", "carla", "", 10, 0, 100, 1, t(3, 2, 12), 16, 0, 1, 0},
        {2, "ana", "carla", "bruno", 0, 5, 50, 2, t(3, 2, 20), 16, 7, 0, 0},
        {3, "ana", "IFOOD", "bruno", 20, 0, 80, 32, t(3, 3, 13), 16, 8, 0, 15},
        {4, "anabela", "davi", "Balcão", 0, 0, 40, 16, t(3, 9, 19), 32, 0, 0, 0},
        {5, "ana", "davi", "Balcão", 0, 0, 30, 0, t(3, 15, 21), 2, 0, 2, 0},
        {6, "ana", "carla", "", 0, 0, 25, 128, t(3, 31, 23, 59, 30), 16, 0, 0, 0},
        {7, "ana", "carla", "", 0, 0, 999, 1, t(4, 1, 0), 16, 0, 0, 0},
        {8, "ana", "carla", "", 0, 0, 888, 1, t(2, 28, 23, 59, 59), 16, 0, 0, 0},
        {9, "ana", "carla", "", 0, 0, 12, 4, t(3, 2, 15), 16, 0, 0, 0},
    };
    for (const P &p : pedidos)
        QVERIFY(m_db.exec(QStringLiteral(
                              "insert into pedido (id_pedido, user_caixa, user_entrada, user_entrega, desconto, entrega, "
                              "total, pagamento, horario, status, id_endereco, id_mesa, ifoodvalor) values "
                              "(%1, '%2', '%3', '%4', %5, %6, %7, %8, %9, %10, %11, %12, %13)")
                              .arg(p.id)
                              .arg(QLatin1String(p.caixa), QLatin1String(p.entrada), QString::fromUtf8(p.entrega))
                              .arg(p.desconto)
                              .arg(p.entregaValor)
                              .arg(p.total)
                              .arg(p.pagamento)
                              .arg(p.horario)
                              .arg(p.status)
                              .arg(p.endereco)
                              .arg(p.mesa)
                              .arg(p.ifood)));
    // Order 4 is paid in two modes, 20 in cash and 20 by card, and order 5 has no payment at all.
    // The March payments add up to 277,00, including the 40,00 of the cancelled order. Each
    // payment carries its order's time, so the period cuts both tables at the same place.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into formapagto (id_pedido, valor, modopagto, id_bandeira, data) values "
        "(1, 90, 1, 0, %1), (2, 50, 2, 1, %2), (3, 60, 32, 0, %3), (4, 20, 1, 0, %4), (4, 20, 2, 2, %4), "
        "(6, 25, 128, 0, %5), (7, 999, 1, 0, %6), (8, 888, 2, 1, %7), (9, 12, 4, 0, %8)")
                          .arg(t(3, 2, 12))
                          .arg(t(3, 2, 20))
                          .arg(t(3, 3, 13))
                          .arg(t(3, 9, 19))
                          .arg(t(3, 31, 23, 59, 30))
                          .arg(t(4, 1, 0))
                          .arg(t(2, 28, 23, 59, 59))
                          .arg(t(3, 2, 15))));
    // A half-and-half large pizza, two cans and a stuffed crust; a whole
    // large and a small calabresa; a whole mussarela; a sweet pastel; and
    // the cancelled order's small calabresa and can, which were not sold.
    // The stock batch has already taken them into the consumption history.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco, fracao, consumido) values "
        "(1, 11, 1, 50, 2, 1), (1, 13, 1, 40, 2, 1), (1, 14, 2, 6, 1, 1), (1, 15, 1, 8, 1, 1), "
        "(2, 11, 1, 50, 1, 1), (2, 12, 1, 30, 1, 1), (3, 13, 1, 40, 1, 1), (5, 16, 1, 10, 1, 1), "
        "(4, 12, 1, 30, 1, 1), (4, 14, 1, 6, 1, 1), (7, 11, 9, 50, 1, 1)")));
}

// ---- frame and order list -----------------------------------------------------------------

void TestReports::openingFillsCombosAndPeriod()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    // Opening a screen may itself give a message. It is dropped here and in the other tests, so
    // that later checks see just the messages of the action under test.
    messages.clear();
    QCOMPARE(a.periodoInicio(), QDateTime(kHoje, QTime(0, 0, 0)));
    QCOMPARE(a.periodoFinal(), QDateTime(kHoje, QTime(23, 59, 59)));
    QCOMPARE(child<QPushButton>(&a, "pushButton_dataInicial")->text(), QStringLiteral("Data Inicial: 31/03/2026"));
    QCOMPARE(child<QPushButton>(&a, "pushButton_dataFinal")->text(), QStringLiteral("Data Final: 31/03/2026"));
    auto itens = [&](const char *combo) {
        QStringList out;
        auto *box = child<QComboBox>(&a, combo);
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // The cheque is missing because its mode is inactive. The trailing blanks in "Vários " and
    // "Pgto Online " belong to the entries, and the filter tests must select them with the blank.
    QCOMPARE(itens("comboBox_pagamento"), (QStringList{"Formas de Pagamento", "DINHEIRO", "CARTÃO", "Vários ",
                                                       "Pgto Online "}));
    QCOMPARE(itens("comboBox_status"), (QStringList{"Status", "Entregues", "Cancelados"}));
    // A cashier is in three combos, inactive users too.
    QCOMPARE(itens("comboBox_caixa"), (QStringList{"Caixa", "ana", "anabela"}));
    QCOMPARE(itens("comboBox_entrega"), (QStringList{"Entrega", "Balcão", "bruno"}));
    QCOMPARE(itens("comboBox_entrada"), (QStringList{"Entrada", "ana", "carla", "davi", "anabela", "iFood"}));
    QCOMPARE(itens("comboBox_mesas"), (QStringList{"Caixa", "ana", "carla", "davi", "anabela"}));
    QCOMPARE(itens("comboBox_tipo"), (QStringList{"Tipos", "BEBIDAS", "Pastéis/../Doces", "PIZZAS"}));
    QVERIFY(child<QRadioButton>(&a, "radioButton_menosVendidos")->isChecked());
    // Today: only the last order of the month.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("1"));
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("25,00"));

    // Without a bot token the three send buttons of the first tabs go.
    TokenTelegram.clear();
    // A second screen is needed, as the buttons are checked on a screen that was built while the
    // token was empty. isHidden() tells a button that was hidden explicitly from one that merely
    // sits on a tab not shown, which isVisible() could not do.
    AnaliseVendas semBot(nullptr);
    messages.clear();
    semBot.show();
    for (const char *b : {"pushButton_diariotelegram", "pushButton_senditens", "pushButton_sendfaturamento"})
        QVERIFY2(child<QPushButton>(&semBot, b)->isHidden(), b);
    for (const char *b : {"pushButton_vendasCelular", "pushButton_naoVendasCelular"})
        QVERIFY2(!child<QPushButton>(&semBot, b)->isHidden(), b);
}

void TestReports::orderListFilters_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("selecao");
    QTest::addColumn<QString>("percentual");
    // The shares are taken of the 337,00 of all seven orders, the cancelled one included: 297 /
    // 337 = 88,13% and 40 / 337 = 11,87%. The two add up to 100%.
    QTest::newRow("no filter") << QString() << QString() << 7 << QStringLiteral("337,00") << QStringLiteral("100,00%");
    QTest::newRow("delivered only") << "comboBox_status" << "Entregues" << 6 << QStringLiteral("297,00")
                                    << QStringLiteral("88,13%");
    QTest::newRow("cancelled") << "comboBox_status" << "Cancelados" << 1 << QStringLiteral("40,00")
                               << QStringLiteral("11,87%");
    // Several modes, and the unpaid order under every payment filter.
    QTest::newRow("several modes") << "comboBox_pagamento" << "Vários " << 2 << QStringLiteral("70,00")
                                   << QStringLiteral("20,77%");
    // Order 1 (100,00) was paid in cash. Order 5 (30,00) has no payment mode yet and is listed
    // with it, which makes 130 / 337 = 38,58%.
    QTest::newRow("cash") << "comboBox_pagamento" << "DINHEIRO" << 2 << QStringLiteral("130,00")
                          << QStringLiteral("38,58%");
    // "Balcão" stands on orders 4 and 5, 40,00 and 30,00. The cancelled one is in the selection
    // because no status filter is set.
    QTest::newRow("counter") << "comboBox_entrega" << "Balcão" << 2 << QStringLiteral("70,00")
                             << QStringLiteral("20,77%");
    // A name that is part of a longer one lists both.
    QTest::newRow("cashier ana") << "comboBox_caixa" << "ana" << 7 << QStringLiteral("337,00")
                                 << QStringLiteral("100,00%");
    QTest::newRow("iFood") << "comboBox_entrada" << "iFood" << 1 << QStringLiteral("80,00") << QStringLiteral("23,74%");
}

void TestReports::orderListFilters()
{
    QFETCH(QString, combo);
    QFETCH(QString, item);
    QFETCH(int, linhas);
    QFETCH(QString, selecao);
    QFETCH(QString, percentual);
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    // The period is chosen first and the filter afterwards, so each row covers two refreshes: one
    // without and one with the filter. The row without a combo checks the first alone.
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    if (!combo.isEmpty())
        activate(child<QComboBox>(&a, qPrintable(combo)), item);
    QCOMPARE(child<QTableView>(&a, "tableView_diario")->model()->rowCount(), linhas);
    QCOMPARE(label(&a, "label_total_selecao"), selecao);
    QCOMPARE(label(&a, "label_perc_selecao"), percentual);
    // The all-orders row counts the orders sold (the cancelled one on its
    // own) and does not move with the filters; the share is of all orders.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("6"));
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("297,00"));
    QCOMPARE(label(&a, "label_cancelados"), QStringLiteral("1 (R$ 40,00)"));
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::allOrderTotalsAndRevenue()
{
    // Expenses and bills lie on the first and last day of the period and just outside it, so the
    // sums show which days are taken. The service fee of 9 belongs to order 7, of 1 April, and
    // must not reach the 4,50 of order 1.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into itemdespesa (idItem, descricao) values (1, 'gás');\n"
        "insert into despesas (idItem, quant, valor, data, dia) values (1, 1, 60, '', '2026-03-01'), "
        "(1, 1, 40, '', '2026-03-31'), (1, 1, 500, '', '2026-04-01');\n"
        "insert into contaspagas (data, observacao, valor) values ('2026-03-15', 'luz', 50), ('2026-02-28', 'agua', 70);\n"
        // A table's service fee, and one of an order outside the period.
        "update pedido set servico=4.5 where id_pedido=1; update pedido set servico=9 where id_pedido=7")));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(label(&a, "label_totalservico"), QStringLiteral("R$ 4,50"));
    QCOMPARE(label(&a, "label_total_desconto"), QStringLiteral("30,00"));
    QCOMPARE(label(&a, "label_total_entregas"), QStringLiteral("5,00"));
    QCOMPARE(label(&a, "label_totalvendas"), QStringLiteral("R$ 297,00"));
    // This is the money received, not the sales: 90 + 50 + 60 + 20 + 20 + 25 + 12 = 277,00. It
    // differs from the 297,00 above because order 5 is unpaid, discounts are off and the payments
    // of the cancelled order are still in formapagto.
    QCOMPARE(label(&a, "label_totalfaturamento"), QStringLiteral("R$ 277,00"));
    QCOMPARE(label(&a, "label_ifood"), QStringLiteral("R$ 15,00"));
    QCOMPARE(label(&a, "label_pagtoifood"), QStringLiteral("R$ 60,00"));
    QCOMPARE(label(&a, "label_totalifood"), QStringLiteral("R$ 75,00"));
    // Before the "Faturamento" tab was refreshed: no bills or expenses yet.
    QCOMPARE(label(&a, "label_faturamento"), QStringLiteral("R$ 292,00"));

    auto *modos = child<QTableView>(&a, "tableView_faturamento")->model();
    QStringList porModo;
    for (int r = 0; r < modos->rowCount(); ++r)
        porModo << modos->index(r, 0).data().toString() + QLatin1Char('=')
                       + Money::fromVariant(modos->index(r, 1).data()).toPlain();
    // One row for each mode, largest sum first: cash is 90 + 20 and card 50 + 20. The number
    // before the equals sign is the mode's mask as stored.
    QCOMPARE(porModo, (QStringList{"1=110.00", "2=70.00", "32=60.00", "128=25.00", "4=12.00"}));
    auto *cartoes = child<QTableView>(&a, "tableView_faturamentocartao")->model();
    QCOMPARE(cartoes->rowCount(), 2);
    QCOMPARE(cartoes->index(0, 0).data().toString(), QStringLiteral("VISA"));
    // Net of the brand's fee: 50,00 on VISA less 3% is 48,50.
    QCOMPARE(Money::fromVariant(cartoes->index(0, 3).data()).toPlain(), QStringLiteral("48.50"));
    QCOMPARE(cartoes->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Líquido (R$)"));

    clicaAba(a, 3);
    QCOMPARE(label(&a, "label_despesas"), QStringLiteral("R$ 100,00"));
    QCOMPARE(label(&a, "label_contaspagas"), QStringLiteral("R$ 50,00"));
    // Now the tab has read the expenses and the bills: 292,00 - 100,00 - 50,00 = 142,00. The 500
    // of 1 April and the 70 of 28 February are outside.
    QCOMPARE(label(&a, "label_faturamento"), QStringLiteral("R$ 142,00"));
    // The two hours around midnight touch both days, and both are counted whole: 40 of 31 March
    // and 500 of 1 April.
    QCOMPARE(AnaliseVendas::totalDespesas(QDateTime(QDate(2026, 3, 31), QTime(23, 0)),
                                          QDateTime(QDate(2026, 4, 1), QTime(1, 0))).toPlain(),
             QStringLiteral("540.00"));
    // Paid bills of both days whole, whatever the times; a sum that could
    // not be read says so.
    bool lido = false;
    QCOMPARE(AnaliseVendas::totalContasPagas(QDateTime(QDate(2026, 2, 28), QTime(23, 0)),
                                             QDateTime(QDate(2026, 3, 15), QTime(1, 0)), &lido)
                 .toPlain(),
             QStringLiteral("120.00"));
    QVERIFY(lido);
    QCOMPARE(AnaliseVendas::totalContasPagas(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                             QDateTime(QDate(2026, 3, 14), QTime(23, 59)))
                 .toPlain(),
             QStringLiteral("0.00"));
    // Renaming the table makes the read fail at the server without touching the connection. The
    // name is put back before the checks, because a failed QVERIFY returns at once and would leave
    // the table missing for the tests that follow.
    QVERIFY(m_db.exec(QStringLiteral("rename table contaspagas to contaspagas_fora")));
    const Money semLeitura = AnaliseVendas::totalContasPagas(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                             QDateTime(QDate(2026, 3, 31), QTime(23, 59)), &lido);
    QVERIFY(m_db.exec(QStringLiteral("rename table contaspagas_fora to contaspagas")));
    // Zero is also a valid sum, as the call before shows, so the caller can tell a failed read
    // only by the flag. lido was true from the earlier call and has to be set to false by this
    // one.
    QVERIFY(!lido);
    QVERIFY(semLeitura.isZero());
}

void TestReports::orderListShowsEveryOrderItCounts_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("selecao");
    // A counter sale and a delivery still on its way, which has no cashier
    // and no courier name yet.
    QTest::newRow("no filter") << QString() << QString() << 2 << QStringLiteral("110,00");
    QTest::newRow("a cashier") << "comboBox_caixa" << "ana" << 1 << QStringLiteral("48,00");
    QTest::newRow("the counter") << "comboBox_entrega" << "Balcão" << 1 << QStringLiteral("48,00");
}

void TestReports::orderListShowsEveryOrderItCounts()
{
    QFETCH(QString, combo);
    QFETCH(QString, item);
    QFETCH(int, linhas);
    QFETCH(QString, selecao);
    // The second order has NULL for both names. In SQL a comparison such as NULL like '%%' is not
    // true, so a filter that is applied even when nothing is chosen would drop this row while the
    // totals still count it. The day in May holds no other orders.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (user_caixa, user_entrada, user_entrega, total, entrega, pagamento, horario, status) "
        "values ('ana', 'carla', 'Balcão', 48, 0, 1, %1, 16), (NULL, 'carla', NULL, 62, 8, 0, %2, 8)")
                          .arg(t(5, 12, 20))
                          .arg(t(5, 12, 21))));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 5, 12), QDate(2026, 5, 12));
    if (!combo.isEmpty())
        activate(child<QComboBox>(&a, qPrintable(combo)), item);
    // The count of the day stays 2 under each filter, while the rows and the selected sum follow
    // it: 48 + 62 = 110,00 without a filter and 48,00 with one.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("2"));
    QCOMPARE(child<QTableView>(&a, "tableView_diario")->model()->rowCount(), linhas);
    QCOMPARE(label(&a, "label_total_selecao"), selecao);
}

void TestReports::orderListSumsEveryRow()
{
    // More orders than a query model hands over in its first batch.
    QStringList valores;
    // 300 orders exceed the 255 rows that QSqlQueryModel fetches at a time. A sum over the rows
    // loaded so far would stop at 255 x 1.10 = 280,50; the right one is 330,00. The orders are a
    // second apart, so they all stay within the day.
    for (int i = 0; i < 300; ++i)
        valores << QStringLiteral("('ana', 'carla', '', 1.10, 1, %1, 16)").arg(t(5, 10, 10) + i);
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (user_caixa, user_entrada, user_entrega, total, pagamento, "
                                     "horario, status) values %1")
                          .arg(valores.join(QLatin1Char(',')))));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 5, 10), QDate(2026, 5, 10));
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("300"));
    QCOMPARE(label(&a, "label_total_selecao"), QStringLiteral("330,00"));
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("330,00"));
    QCOMPARE(label(&a, "label_perc_selecao"), QStringLiteral("100,00%"));
}

void TestReports::orderListIsBoundedButSumsCountEveryOrder()
{
    // More orders in a day than the list shows: 1010 of 1.10 by ana, 40 of
    // 2.35 (discount 0.15, delivery 1.05) by anabela, 5 of them cancelled.
    QStringList valores;
    // The last five indexes, 1045 to 1049, are the cancelled ones. They belong to the second
    // cashier, so the filters by status and by courier cut the same group differently.
    for (int i = 0; i < 1050; ++i) {
        if (i < 1010)
            valores << QStringLiteral("('ana', 'carla', '', 1.10, 0, 0, 1, %1, 16)").arg(t(5, 10, 10) + i);
        else
            valores << QStringLiteral("('anabela', 'carla', 'bruno', 2.35, 0.15, 1.05, 2, %1, %2)")
                           .arg(t(5, 10, 10) + i)
                           .arg(i >= 1045 ? 32 : 16);
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (user_caixa, user_entrada, user_entrega, total, desconto, "
                                     "entrega, pagamento, horario, status) values %1")
                          .arg(valores.join(QLatin1Char(',')))));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 5, 10), QDate(2026, 5, 10));
    // The pointer is kept through the filter changes below, so the screen must refill this model
    // and not replace it with a new one.
    auto *lista = child<QTableView>(&a, "tableView_diario")->model();
    QCOMPARE(lista->rowCount(), AnaliseVendas::kLinhasListaPedidos);
    // The first orders of the day, in time order.
    QCOMPARE(lista->index(0, 7).data().toLongLong(), t(5, 10, 10));
    // The five cancelled are no sale; the list, under every status, lists
    // them.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("1045"));
    // 1010 x 1.10 = 1.111,00 and 35 x 2.35 = 82,25 make 1.193,25. With the five cancelled (11,75)
    // the selection comes to 1.205,00, although the list stops at its limit.
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("1.193,25"));
    QCOMPARE(label(&a, "label_cancelados"), QStringLiteral("5 (R$ 11,75)"));
    QCOMPARE(label(&a, "label_total_selecao"), QStringLiteral("1.205,00"));
    QCOMPARE(label(&a, "label_perc_selecao"), QStringLiteral("100,00%"));
    // Discount and delivery are summed over the 35 orders sold: 35 x 0.15 = 5,25 and 35 x 1.05 =
    // 36,75.
    QCOMPARE(label(&a, "label_total_desconto"), QStringLiteral("5,25"));
    QCOMPARE(label(&a, "label_total_entregas"), QStringLiteral("36,75"));
    // A filter that leaves out most of the list still sums every order it keeps.
    activate(child<QComboBox>(&a, "comboBox_status"), QStringLiteral("Cancelados"));
    QCOMPARE(lista->rowCount(), 5);
    QCOMPARE(label(&a, "label_total_selecao"), QStringLiteral("11,75"));
    // For the selection the same fields count the five cancelled orders: 5 x 0.15 = 0,75 and 5 x
    // 1.05 = 5,25.
    QCOMPARE(label(&a, "label_total_desconto_sel"), QStringLiteral("0,75"));
    QCOMPARE(label(&a, "label_total_entrega_sel"), QStringLiteral("5,25"));
    // Status goes back to its first entry, because the filters apply together; with "Cancelados"
    // still set, the courier filter would find five orders and not forty.
    activate(child<QComboBox>(&a, "comboBox_status"), QStringLiteral("Status"));
    activate(child<QComboBox>(&a, "comboBox_entrega"), QStringLiteral("bruno"));
    QCOMPARE(lista->rowCount(), 40);
    // 40 x 2.35 = 94,00, cancelled ones included, and 94 / 1205 = 7,80%.
    QCOMPARE(label(&a, "label_total_selecao"), QStringLiteral("94,00"));
    QCOMPARE(label(&a, "label_perc_selecao"), QStringLiteral("7,80%"));
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::startAfterEndWarnsAndFindsNothing()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The start button cannot pass the end; the end moves with it.
    escolheDatas({QDate(2026, 4, 2), QDate()});
    child<QPushButton>(&a, "pushButton_dataInicial")->click();
    QCOMPARE(a.periodoFinal(), QDateTime(QDate(2026, 4, 2), QTime(23, 59, 59)));
    // The other direction: an end before the start pulls the start back with it, to midnight. The
    // period is then 2 March alone, with orders 1, 2 and 9. Neither move gives a message.
    escolheData(QDate(2026, 3, 2));
    child<QPushButton>(&a, "pushButton_dataFinal")->click();
    QCOMPARE(a.periodoInicio(), QDateTime(QDate(2026, 3, 2), QTime(0, 0, 0)));
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("3"));
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::endButtonTakesTheWholeLastDay()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 31), QDate(2026, 3, 31));
    QCOMPARE(a.periodoFinal(), QDateTime(kHoje, QTime(23, 59, 59)));
    // The order of 23:59:30 belongs to the day.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("1"));
    QCOMPARE(label(&a, "label_total_selecao"), QStringLiteral("25,00"));
}

void TestReports::faturamentoTabRunsTheReportOnce()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The counter is read again before each step, so each check stands for one action. Pressing a
    // header sends tabBarClicked and then a change of page; a refresh tied to both would count
    // two.
    int antes = a.relatoriosExecutados();
    clicaAba(a, 3); // from tab 0
    QCOMPARE(a.relatoriosExecutados(), antes + 1);
    antes = a.relatoriosExecutados();
    clicaAba(a, 3); // pressed again while shown
    QCOMPARE(a.relatoriosExecutados(), antes + 1);
    antes = a.relatoriosExecutados();
    // The invalid second day leaves the end picker unanswered, and the start alone must still
    // cause one refresh.
    escolheDatas({QDate(2026, 3, 3), QDate()});
    child<QPushButton>(&a, "pushButton_dataInicial")->click(); // a period change while shown
    QCOMPARE(a.relatoriosExecutados(), antes + 1);
    // From the 3rd: four orders, one of them cancelled.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("3"));
    QCOMPARE(label(&a, "label_numpedidos"), QStringLiteral("(3 pedidos)"));
    // The averages on this tab follow the period, whichever tab came before.
    clicaAba(a, 2);
    escolheDatas({QDate(2026, 3, 9), QDate()});
    child<QPushButton>(&a, "pushButton_dataInicial")->click();
    clicaAba(a, 3);
    // From the 9th there are orders 4, 5 and 6, and the cancelled order 4 does not count. The
    // period was changed while tab 2 was shown, so the figure proves that tab 3 did not keep its
    // earlier "(3 pedidos)".
    QCOMPARE(label(&a, "label_numpedidos"), QStringLiteral("(2 pedidos)"));
}

void TestReports::refreshTotalsMatchTheOrders()
{
    // Two days of May beside the March fixture: a table order with a
    // half-and-half pizza and a service fee, a delivery with a three-flavour
    // pizza (its total changed by hand), a ten-centavo counter sale, an iFood
    // order wholly discounted (iFood pays the discount), a tab order at the
    // period's last second (in the sums, not in the ticket averages), a
    // cancelled delivery with a discount and both fees, its payment gone
    // with the cancellation, and an iFood order iFood cancelled, not yet
    // answered at the online list (both in the list, in no sum of what was
    // sold, their items in no item sold).
    struct O {
        int id;
        const char *total, *desconto, *entrega, *servico, *ifood;
        int status, endereco, mesa;
        qint64 horario;
        int pagamento;
        const char *pago;
        int modo, bandeira;
        const char *itens; // what the order's items were charged
    };
    // The sold orders balance among themselves: totals 78,77, less 3,33 discount, plus 5,55
    // delivery and 6,20 service, make 87,19, the sum of their payments. The cancelled ones have
    // payments of zero, so they cannot disturb that sum.
    const QList<O> pedidos = {
        {40, "62.00", "0", "0", "6.20", "0", 16, 0, 1, t(5, 5, 20), 1, "68.20", 1, 0, "62.00"},
        {41, "3.33", "0", "5.55", "0", "0", 16, 7, 0, t(5, 5, 21), 2, "8.88", 2, 1, "50.00"},
        {42, "0.10", "0", "0", "0", "0", 16, 0, 0, t(5, 6, 9), 1, "0.10", 1, 0, "0.10"},
        {43, "3.33", "3.33", "0", "0", "3.33", 16, 8, 0, t(5, 6, 12), 32, "0.00", 32, 0, "33.33"},
        {44, "10.01", "0", "0", "0", "0", 16, 0, 2, t(5, 6, 23, 59, 59), 1, "10.01", 1, 0, "10.01"},
        {45, "20.00", "2.00", "4.00", "2.00", "1.00", 32, 7, 0, t(5, 6, 13), 1, "0", 1, 0, "20.00"},
        {46, "15.00", "0", "0", "0", "0", 32384, 8, 0, t(5, 6, 14), 32, "0", 32, 0, "15.00"},
    };
    for (const O &p : pedidos)
        QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, user_caixa, user_entrada, user_entrega, total, "
                                         "desconto, entrega, servico, ifoodvalor, status, id_endereco, id_mesa, horario, "
                                         "pagamento) values (%1, 'ana', '%2', '', %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                                         "%12);\ninsert into formapagto (id_pedido, valor, modopagto, id_bandeira, data) "
                                         "values (%1, %13, %14, %15, %11)")
                              .arg(p.id)
                              .arg(p.pagamento == 32 ? QStringLiteral("IFOOD") : QStringLiteral("carla"))
                              .arg(QLatin1String(p.total), QLatin1String(p.desconto), QLatin1String(p.entrega),
                                   QLatin1String(p.servico), QLatin1String(p.ifood))
                              .arg(p.status)
                              .arg(p.endereco)
                              .arg(p.mesa)
                              .arg(p.horario)
                              .arg(p.pagamento)
                              .arg(QLatin1String(p.pago))
                              .arg(p.modo)
                              .arg(p.bandeira)));
    // Flavours of one pizza share hora and fracao; the drink beside them has a different hora. The
    // third of a pizza in order 41 brings in the sweet pastel, an item of another type. The lines
    // of orders 45 and 46 would add 35,00 if cancelled orders were counted.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, consumido) values "
        "(40, 11, 500, 1, 50, 2, 1), (40, 13, 500, 1, 40, 2, 1), (40, 14, 501, 2, 6, 1, 1), "
        "(41, 11, 600, 1, 50, 3, 1), (41, 13, 600, 1, 40, 3, 1), (41, 16, 600, 1, 10, 3, 1), "
        "(42, 14, 700, 1, 0.10, 1, 1), (43, 12, 800, 1, 33.33, 1, 1), (44, 14, 900, 1, 10.01, 1, 1), "
        "(45, 12, 850, 1, 16.67, 1, 1), (45, 14, 851, 1, 3.33, 1, 1), (46, 11, 860, 1, 15, 1, 1)")));

    // What the screen must show, summed here from the orders above.
    auto m = [](const char *v) { return *Money::fromPlain(QLatin1String(v)); };
    const qint64 fim = t(5, 6, 23, 59, 59);
    // The cancelled orders are in the list (every status), but in no sum of
    // what was sold nor in the items sold.
    Money totais, selecao, descontos, entregas, servicos, ifood, pago, pagoOnline, itens, cancelados;
    Money liquido, liquidoFone, liquidoMesa, liquidoComanda;
    int vendidos = 0, nCancelados = 0, nMedia = 0, nFone = 0, nMesa = 0, nComanda = 0, pessoasMesa = 0;
    // The rules of the screen written out by hand. The order of the steps matters: selection and
    // payments are added before the cancelled orders are left out, the sales sums after that, and
    // the averages after the test on the last second.
    for (const O &p : pedidos) {
        selecao += m(p.total);
        pago += m(p.pago);
        if (p.modo == 32)
            pagoOnline += m(p.pago);
        if (p.status == 32 || p.status == 32384) {
            cancelados += m(p.total);
            ++nCancelados;
            continue;
        }
        ++vendidos;
        itens += m(p.itens);
        totais += m(p.total);
        descontos += m(p.desconto);
        entregas += m(p.entrega);
        servicos += m(p.servico);
        ifood += m(p.ifood);
        // Order 44 lies exactly on the end of the period. It is in the sales sums above but not in
        // the averages, so nMedia ends at 4 while vendidos is 5.
        if (p.horario >= fim)
            continue;
        // Averages are taken on the total less the discount, without delivery or service. Order
        // 43, discounted to zero, adds nothing to the sum but still counts as an order, which
        // halves the delivery average.
        const Money l = m(p.total) - m(p.desconto);
        liquido += l;
        ++nMedia;
        if (p.endereco > 0) {
            liquidoFone += l;
            ++nFone;
        } else if (p.mesa == 1) { // table 5, four people: below the first tab (100)
            liquidoMesa += l;
            ++nMesa;
            pessoasMesa += 4;
        } else if (p.mesa == 0 || p.mesa == 2) { // a counter sale, or table 120: a tab
            liquidoComanda += l;
            ++nComanda;
        }
    }

    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 5, 5), QDate(2026, 5, 6));
    // Guards the test itself: with no cancelled or no sold order in the list, several of the
    // comparisons below would hold for any screen.
    QVERIFY(nCancelados > 0 && vendidos > 0);
    QCOMPARE(label(&a, "label_qtde_diario"), QString::number(vendidos));
    QCOMPARE(label(&a, "label_total_diario"), totais.toBr());
    QCOMPARE(label(&a, "label_cancelados"), QStringLiteral("%1 (%2)").arg(nCancelados).arg(cancelados.toReais()));
    QCOMPARE(label(&a, "label_total_selecao"), selecao.toBr());
    QCOMPARE(label(&a, "label_total_desconto"), descontos.toBr());
    QCOMPARE(label(&a, "label_total_entregas"), entregas.toBr());
    QCOMPARE(label(&a, "label_totalservico"), servicos.toReais());
    QCOMPARE(label(&a, "label_ifood"), ifood.toReais());
    QCOMPARE(label(&a, "label_totalfaturamento"), pago.toReais());
    QCOMPARE(label(&a, "label_pagtoifood"), pagoOnline.toReais());
    QCOMPARE(label(&a, "label_totalifood"), (pagoOnline + ifood).toReais());
    // 62,00 + 3,33 + 0,10 + 0,00 = 65,43 over four orders, which is 16,36 after rounding.
    QCOMPARE(label(&a, "label_media"), liquido.dividedBy(nMedia).toReais());
    QCOMPARE(label(&a, "label_numpedidos"), QStringLiteral("(%1 pedidos)").arg(nMedia));
    // 3,33 over two orders: 1,665 is 1,67 in centavos (the average of the
    // FLOAT column, 1,66499996, made it 1,66).
    QCOMPARE(label(&a, "label_ticketmediofone"), QStringLiteral("R$ 1,67"));
    QCOMPARE(label(&a, "label_ticketmediofone"), liquidoFone.dividedBy(nFone).toReais());
    QCOMPARE(label(&a, "label_numpedidosfone"), QStringLiteral("(%1 pedidos)").arg(nFone));
    // The table average is for each person and not for each order: 62,00 over four people is
    // 15,50.
    QCOMPARE(label(&a, "label_ticketmediomesa"), liquidoMesa.dividedBy(pessoasMesa).toReais());
    QCOMPARE(label(&a, "label_numpedidosmesa"), QStringLiteral("(%1 ocorrências)").arg(nMesa));
    QCOMPARE(label(&a, "label_numpessoasmesa"), QStringLiteral("(%1 pessoas)").arg(pessoasMesa));
    QCOMPARE(label(&a, "label_ticketmediocomanda"), liquidoComanda.dividedBy(nComanda).toReais());
    QCOMPARE(label(&a, "label_numpedidoscomanda"), QStringLiteral("(%1 ocorrências)").arg(nComanda));
    // The four people of the table plus one for the counter sale.
    QCOMPARE(label(&a, "label_pessoas"), QString::number(pessoasMesa + nComanda));

    // The items sold add up to what the orders' items were charged: the
    // halves and thirds of the pizzas in whole centavos (50,00 in three:
    // 16,66, 16,66 and 16,68 on the last flavour written).
    Money classes;
    for (const char *l : {"label_totalA", "label_totalB", "label_totalC"})
        classes += *Money::fromPlain(label(&a, l));
    QCOMPARE(classes.toPlain(), itens.toPlain());
    QStringList linhas = linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5);
    // Sorted by text, because two rows have the same value (41,66) and their order among
    // themselves is not settled. The large calabresa is 0.5 + 0.333 of a pizza and 25,00 + 16,66;
    // the cans are 2 + 1 + 1 for 12,00 + 0,10 + 10,01.
    std::sort(linhas.begin(), linhas.end());
    QCOMPARE(linhas, (QStringList{"PASTEL DOCE|Pastéis/../Doces|GRANDE|0,333|16,68",
                                  "PIZZA CALABRESA|PIZZAS|BROTO|1|33,33", "PIZZA CALABRESA|PIZZAS|GRANDE|0,833|41,66",
                                  "PIZZA MUSSARELA|PIZZAS|GRANDE|0,833|41,66", "REFRIGERANTE|BEBIDAS|LATA|4|22,11"}));

    // The same figures when the "Faturamento" tab refreshes them.
    clicaAba(a, 3);
    QCOMPARE(label(&a, "label_totalvendas"), totais.toReais());
    QCOMPARE(label(&a, "label_media"), liquido.dividedBy(nMedia).toReais());
    QCOMPARE(label(&a, "label_pessoas"), QString::number(pessoasMesa + nComanda));
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::cancelledOrdersAreNoSale_data()
{
    QTest::addColumn<QString>("status"); // the list's status filter
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("selecao");
    QTest::addColumn<QString>("percentual");
    // 64 + 90 + 28 = 182,00 sold and 45 + 30 = 75,00 cancelled make the 257,00 that the shares
    // refer to.
    QTest::newRow("every status") << QStringLiteral("Status") << 5 << QStringLiteral("257,00")
                                  << QStringLiteral("100,00%");
    QTest::newRow("delivered") << QStringLiteral("Entregues") << 3 << QStringLiteral("182,00")
                               << QStringLiteral("70,82%");
    QTest::newRow("cancelled") << QStringLiteral("Cancelados") << 2 << QStringLiteral("75,00")
                               << QStringLiteral("29,18%");
}

// A day of 64,00 and 28,00 at the counter and 99,00 at a table (9,00 of it
// service fee), beside a 52,50 delivery (7,50 of it the fee) and an iFood
// order with a discount iFood pays, both cancelled (their payments went with
// the cancellation): what was sold is the three orders, the revenue tab adds
// up to what was paid, the averages are of the three, and the cancelled
// orders are a line of their own. The list keeps its status choices.
void TestReports::cancelledOrdersAreNoSale()
{
    QFETCH(QString, status);
    QFETCH(int, linhas);
    QFETCH(QString, selecao);
    QFETCH(QString, percentual);
    // Payments exist for the three sold orders only. The table order's payment of 99 covers its 90
    // and the fee of 9, so the amounts received are 191,00 against sales of 182,00.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, user_caixa, user_entrada, user_entrega, total, desconto, entrega, servico, "
        "ifoodvalor, pagamento, horario, status, id_endereco, id_mesa) values "
        "(50, 'ana', 'carla', 'Balcão', 64, 0, 0, 0, 0, 1, %1, 16, 0, 0), "
        "(51, 'ana', 'davi', '', 90, 0, 0, 9, 0, 2, %2, 16, 0, 1), "
        "(52, 'ana', 'carla', 'Balcão', 28, 0, 0, 0, 0, 1, %3, 16, 0, 0), "
        "(53, 'ana', 'carla', 'bruno', 45, 0, 7.5, 0, 0, 1, %4, 32, 7, 0), "
        "(54, 'ana', 'IFOOD', 'bruno', 30, 3, 0, 0, 3, 32, %5, 32, 8, 0);\n"
        "insert into formapagto (id_pedido, valor, modopagto, id_bandeira, data) values "
        "(50, 64, 1, 0, %1), (51, 99, 2, 1, %2), (52, 28, 1, 0, %3)")
                          .arg(t(5, 20, 12))
                          .arg(t(5, 20, 13))
                          .arg(t(5, 20, 14))
                          .arg(t(5, 20, 19))
                          .arg(t(5, 20, 20))));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 5, 20), QDate(2026, 5, 20));
    activate(child<QComboBox>(&a, "comboBox_status"), status);
    // The second pass presses the "Faturamento" tab, which refreshes on its own path, and then
    // repeats the same checks. A figure that the two paths compute differently would pass once and
    // fail on the second round. The list's filter must survive the tab change too.
    for (int refresh = 0; refresh < 2; ++refresh) {
        // Whether the report or the revenue tab's refresh wrote them.
        if (refresh == 1)
            clicaAba(a, 3);
        QCOMPARE(child<QTableView>(&a, "tableView_diario")->model()->rowCount(), linhas);
        QCOMPARE(label(&a, "label_total_selecao"), selecao);
        QCOMPARE(label(&a, "label_perc_selecao"), percentual);
        QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("3"));
        QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("182,00"));
        QCOMPARE(label(&a, "label_total_desconto"), QStringLiteral("0,00"));
        QCOMPARE(label(&a, "label_total_entregas"), QStringLiteral("0,00"));
        QCOMPARE(label(&a, "label_cancelados"), QStringLiteral("2 (R$ 75,00)"));
        QCOMPARE(label(&a, "label_totalcancelados"), QStringLiteral("2 (R$ 75,00)"));

        QCOMPARE(label(&a, "label_totalvendas"), QStringLiteral("R$ 182,00"));
        QCOMPARE(label(&a, "label_totaldesconto"), QStringLiteral("R$ 0,00"));
        QCOMPARE(label(&a, "label_totalentregas"), QStringLiteral("R$ 0,00"));
        QCOMPARE(label(&a, "label_totalservico"), QStringLiteral("R$ 9,00"));
        QCOMPARE(label(&a, "label_totalfaturamento"), QStringLiteral("R$ 191,00"));
        QCOMPARE(label(&a, "label_ifood"), QStringLiteral("R$ 0,00"));
        QCOMPARE(label(&a, "label_faturamento"), QStringLiteral("R$ 191,00"));
        // The tab's lines add up: sales less discounts plus the fees.
        auto valor = [&a](const char *nome) { return *Money::parse(label(&a, nome)); };
        QCOMPARE((valor("label_totalvendas") - valor("label_totaldesconto") + valor("label_totalentregas")
                  + valor("label_totalservico"))
                     .toBr(),
                 valor("label_totalfaturamento").toBr());

        QCOMPARE(label(&a, "label_ticketmediofone"), QStringLiteral("R$ 0,00"));
        QCOMPARE(label(&a, "label_numpedidosfone"), QStringLiteral("(0 pedidos)"));
        // 90,00 over the four people of the table; the service fee is not in the average. The two
        // counter orders give (64 + 28) / 2 = 46,00, and the three together 182 / 3 = 60,67.
        QCOMPARE(label(&a, "label_ticketmediomesa"), QStringLiteral("R$ 22,50"));
        QCOMPARE(label(&a, "label_numpessoasmesa"), QStringLiteral("(4 pessoas)"));
        QCOMPARE(label(&a, "label_ticketmediocomanda"), QStringLiteral("R$ 46,00"));
        QCOMPARE(label(&a, "label_numpedidoscomanda"), QStringLiteral("(2 ocorrências)"));
        QCOMPARE(label(&a, "label_media"), QStringLiteral("R$ 60,67"));
        QCOMPARE(label(&a, "label_numpedidos"), QStringLiteral("(3 pedidos)"));
        QCOMPARE(label(&a, "label_pessoas"), QStringLiteral("6"));
    }
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::pastYearIsOneRefresh()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    const int antes = a.relatoriosExecutados();
    // The start and then the end, in one press of the start button.
    periodo(a, QDate(2025, 1, 1), QDate(2025, 12, 31));
    QCOMPARE(a.relatoriosExecutados(), antes + 1);
    QCOMPARE(a.periodoInicio(), QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
    QCOMPARE(a.periodoFinal(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(child<QPushButton>(&a, "pushButton_dataFinal")->text(), QStringLiteral("Data Final: 31/12/2025"));
    // The end alone is one refresh too.
    escolheData(QDate(2026, 3, 31));
    child<QPushButton>(&a, "pushButton_dataFinal")->click();
    QCOMPARE(a.relatoriosExecutados(), antes + 2);
    // The start is still 1 January 2025, so order 8 of 28 February joins the six orders sold in
    // March. Order 7, on the first second of April, stays out.
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("7"));
    QVERIFY(messages.texts().isEmpty());
}

// A writer on a connection of its own sells as fast as it can while the
// screen refreshes a period of more than a week (the items read in two
// halves, beside the rest): every sale is a pizza and two cans (62,00), paid
// in cash, so that in each refresh the orders' count and sums, the items
// sold and the revenue must tell the same number of sales.
void TestReports::partsAgreeWhileSalesAreWritten()
{
    // The period runs from 5 to 15 June, so its middle falls on the 10th: one of these days lies
    // in each half. The writer alternates between them, and a half read at a later instant would
    // show sales the other does not have.
    const qint64 dias[2] = {QDateTime(QDate(2026, 6, 7), QTime(12, 0)).toSecsSinceEpoch(),
                            QDateTime(QDate(2026, 6, 15), QTime(12, 0)).toSecsSinceEpoch()};
    // Shared between the writer's thread and the test, hence atomic. The failures are counted and
    // checked at the end, since a failed check inside the thread could not return from the test.
    std::atomic<bool> parar{false};
    std::atomic<int> vendas{0};
    std::atomic<int> falhas{0};
    // The connection is cloned, used and closed inside the thread, because a Qt SQL connection may
    // be used only by the thread that created it. The inner block ends the handle and the query
    // before removeDatabase is called.
    std::unique_ptr<QThread> escritor(QThread::create([&]() {
        const QString nome = QStringLiteral("escritor_relatorio");
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), nome);
            if (!db.open()) {
                ++falhas;
            } else {
                QSqlQuery q(db);
                for (int i = 0; !parar; ++i) {
                    const qint64 h = dias[i % 2];
                    // A sale is one transaction, so a reader sees it whole or not at all.
                    // last_insert_id() still means the order while its two lines are written. For
                    // the payment it would already mean a line, so that statement takes the
                    // highest order id; the writer is the one session adding orders here.
                    const bool ok = db.transaction()
                        && q.exec(QStringLiteral("insert into pedido (user_caixa, total, pagamento, horario, status)"
                                                 " values ('ana', 62, 1, %1, 16)").arg(h))
                        && q.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde,"
                                                 " preco, fracao) values (last_insert_id(), 11, %1, 1, 50, 1),"
                                                 " (last_insert_id(), 14, %1, 2, 6, 1)").arg(h))
                        && q.exec(QStringLiteral("insert into formapagto (id_pedido, valor, modopagto, id_bandeira, data)"
                                                 " select max(id_pedido), 62, 1, 0, %1 from pedido").arg(h))
                        && db.commit();
                    if (ok)
                        ++vendas;
                    else
                        ++falhas;
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
    }));
    // A failed comparison returns at once: the writer stops all the same.
    struct Parada {
        std::atomic<bool> &parar;
        QThread *escritor;
        ~Parada()
        {
            parar = true;
            escritor->wait();
        }
    } parada{parar, escritor.get()};
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    escritor->start();
    // The first sales must be there before the period is chosen, so that the refreshes work on
    // rows and the count n > 0 can be demanded.
    QTRY_VERIFY(vendas > 20);
    periodo(a, QDate(2026, 6, 5), QDate(2026, 6, 15));
    int mudaram = 0;
    int anterior = -1;
    // Choosing the same status again is used to start a refresh. The number of sales is noted
    // before and after it; a difference shows that the writer committed while the report was being
    // read, which is the situation this test is about.
    for (int vez = 0; vez < 12; ++vez) {
        const int antes = vendas;
        activate(child<QComboBox>(&a, "comboBox_status"), QStringLiteral("Status"));
        if (vendas != antes)
            ++mudaram;
        // Never fewer orders than the refresh before (a loaded machine may
        // let two refreshes run between the same two sales).
        const int n = label(&a, "label_qtde_diario").toInt();
        QVERIFY2(n > 0 && n >= anterior, qPrintable(QStringLiteral("%1 depois de %2").arg(n).arg(anterior)));
        anterior = n;
        // The whole screen must fit one n: 62,00 x n for sales and receipts, n pizzas at 50,00 and
        // 2n cans at 6,00. If the items were read one sale later than the orders, the pizza row
        // would show n + 1.
        const Money esperado = Money::fromCents(6200LL * n);
        QCOMPARE(label(&a, "label_total_diario"), esperado.toBr());
        QCOMPARE(label(&a, "label_totalvendas"), esperado.toReais());
        QCOMPARE(label(&a, "label_totalfaturamento"), esperado.toReais());
        QCOMPARE(label(&a, "label_numpedidos"), QStringLiteral("(%1 pedidos)").arg(n));
        QCOMPARE(linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5),
                 (QStringList{QStringLiteral("PIZZA CALABRESA|PIZZAS|GRANDE|%1|%2")
                                  .arg(n)
                                  .arg(Money::fromCents(5000LL * n).toBr()),
                              QStringLiteral("REFRIGERANTE|BEBIDAS|LATA|%1|%2")
                                  .arg(2 * n)
                                  .arg(Money::fromCents(1200LL * n).toBr())}));
    }
    // The writer is stopped before its counters are judged, so falhas cannot change any more. The
    // guard above then finds it already finished, and waiting again returns at once.
    parar = true;
    escritor->wait();
    QCOMPARE(falhas.load(), 0);
    // The sales went on during the refreshes, not only between them.
    QVERIFY2(mudaram >= 6, qPrintable(QString::number(mudaram)));
    QVERIFY(messages.texts().isEmpty());
}

// A connection of its own reads at the screen's instant only when it sees the
// same orders and lines up to the instant's bounds: a sale committed after
// the screen's snapshot with an id below them (written by another
// workstation, begun before) makes it read elsewhere.
void TestReports::otherConnectionJoinsOnlyTheSameRows()
{
    // Ids 20 and 22 leave a gap at 21, which a later insert fills below the highest id. With the
    // nine orders of the fixture there are now eleven.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, total, horario, status) values (20, 1, %1, 16),"
                                     " (22, 1, %1, 16)").arg(t(3, 5, 12))));
    const QString nome = QStringLiteral("outra_conexao");
    {
        QSqlDatabase outra = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), nome);
        QVERIFY(outra.open());
        ReadSnapshot::Bounds b;
        {
            // From here to the end of the block the screen's connection reads at one instant. The
            // bounds record what can be seen at that instant: the highest order id and the number
            // of recent orders. Another connection can check itself against both.
            const ReadSnapshot instante;
            b = instante.bounds();
            QVERIFY(b.valid);
            QCOMPARE(b.lastOrder, 22);
            QCOMPARE(b.recentOrders, 11);
            // Each join is followed by leave, also when the join was refused, so the other
            // connection is out of the snapshot before it writes or joins again.
            QVERIFY(ReadSnapshot::join(outra, b));
            ReadSnapshot::leave(outra);
            // After the instant, beyond its bounds: the same rows up to them.
            QSqlQuery escrita(outra);
            QVERIFY(escrita.exec(QStringLiteral("insert into pedido (id_pedido, total, horario, status) values"
                                                " (23, 1, %1, 16)").arg(t(3, 5, 12))));
            // Order 23 has an id above the bound of 22, so the rows up to the bound are unchanged
            // and the join is accepted although the table has grown.
            QVERIFY(ReadSnapshot::join(outra, b));
            ReadSnapshot::leave(outra);
            // Below them: not the same rows.
            QVERIFY(escrita.exec(QStringLiteral("insert into pedido (id_pedido, total, horario, status) values"
                                                " (21, 1, %1, 16)").arg(t(3, 5, 12))));
            // Order 21 leaves the highest id at 22 but makes the count up to it twelve and not
            // eleven. The id alone would not reveal the difference; the count does.
            QVERIFY(!ReadSnapshot::join(outra, b));
            ReadSnapshot::leave(outra);
            // The screen's own snapshot still counts what it saw.
            QCOMPARE(TestHelpers::programScalar(QStringLiteral("select count(*) from pedido where id_pedido between 20"
                                                               " and 23"))
                         .toInt(),
                     2);
        }
        QCOMPARE(scalar(QStringLiteral("select count(*) from pedido where id_pedido between 20 and 23")).toInt(), 4);
        // A line written below the lines' bound is told apart the same way.
        const qint64 linha = scalar(QStringLiteral("select max(id_pedidodetalhe) from pedido_detalhe")).toLongLong() + 10;
        QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio, qtde,"
                                         " preco) values (%1, 20, 11, 1, 50), (%2, 20, 11, 1, 50)")
                              .arg(linha)
                              .arg(linha + 2)));
        {
            const ReadSnapshot instante;
            b = instante.bounds();
            QCOMPARE(b.lastLine, linha + 2);
            QVERIFY(ReadSnapshot::join(outra, b));
            ReadSnapshot::leave(outra);
            QSqlQuery escrita(outra);
            QVERIFY(escrita.exec(QStringLiteral("insert into pedido_detalhe (id_pedidodetalhe, id_pedido, id_cardapio,"
                                                " qtde, preco) values (%1, 20, 11, 1, 50)").arg(linha + 1)));
            QVERIFY(!ReadSnapshot::join(outra, b));
            ReadSnapshot::leave(outra);
        }
        outra.close();
    }
    // Possible only after the block has ended, since outra and the queries on it are handles on
    // this connection.
    QSqlDatabase::removeDatabase(nome);
}

// ---- daily totals ----------------------------------------------------------------------------

void TestReports::dailyAndWeekdayTables()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The tab is opened twice to show that a second filling replaces the rows and does not append
    // to them, and that the booklet column stays hidden.
    for (int vez = 0; vez < 2; ++vez) {
        clicaAba(a, 1);
        auto *tabela = child<QTableWidget>(&a, "tableWidget_selecao");
        // Days with cash, card or booklet takings, largest total first; the
        // online payment of 03/03 and the cheque count only by weekday.
        QCOMPARE(linhasTabela(tabela, 5),
                 (QStringList{dia(3, 2) + "|90.00|50.00|0.00|140.00", dia(3, 9) + "|20.00|20.00|0.00|40.00",
                              dia(3, 31) + "|0.00|0.00|25.00|25.00"}));
        QVERIFY(tabela->isColumnHidden(3));
    }
    auto *semana = child<QTableView>(&a, "tableView_diaSemana")->model();
    QCOMPARE(semana->rowCount(), 7);
    // Four columns: weekday, sum, mean for each such day, number of such days. The mean divides by
    // the days in the calendar and not by the days with sales.
    auto linha = [&](int r) {
        QStringList c;
        for (int k = 0; k < 4; ++k)
            c << semana->index(r, k).data().toString();
        return c.join(QLatin1Char('|'));
    };
    // 2 March took 90 + 50 + 12 and 9 March 20 + 20, together 192,00. March 2026 begins on a
    // Sunday and has five Mondays, so the mean is 192 / 5 = 38,40. Wednesdays occur four times and
    // still show a sum of zero.
    QCOMPARE(linha(0), QStringLiteral("Segunda-Feira|192.00|38.40|5"));
    QCOMPARE(linha(1), QStringLiteral("Terça-Feira|85.00|17.00|5"));
    QCOMPARE(linha(2), QStringLiteral("Quarta-Feira|0.00|0.00|4"));
    QCOMPARE(linha(6), QStringLiteral("Domingo|0.00|0.00|5"));
    QCOMPARE(semana->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Média (R$)"));

    // One day: a single weekday has a day, the others none and no mean.
    periodo(a, QDate(2026, 3, 2), QDate(2026, 3, 2));
    clicaAba(a, 1);
    QCOMPARE(linha(0), QStringLiteral("Segunda-Feira|152.00|152.00|1"));
    QCOMPARE(linha(1), QStringLiteral("Terça-Feira|0.00|-|0"));
}

void TestReports::dailyCsv()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    clicaAba(a, 1);
    {
        // The block limits the answer to the folder question to this one press, so that the
        // cancelled one further down can give its own.
        FileAnswer pasta(m_dir.path());
        child<QPushButton>(&a, "pushButton_csvdiario")->click();
        QCOMPARE(pasta.requests.size(), 1);
        QCOMPARE(pasta.requests.first().caption, QStringLiteral("Procurando diretório para gravar diarios.csv"));
    }
    // The booklet has no column in this shop, but its 25,00 is in the row total of the 31st and in
    // the period's total: 110 + 70 + 25 = 205,00. Amounts are padded to eight characters.
    QCOMPARE(lerArquivo(m_dir.filePath(QStringLiteral("diarios_0103_3103.csv"))),
             QStringLiteral("Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData;Dinheiro;Cartão;Total\n"
                            "%1;   90.00;   50.00;  140.00\n%2;   20.00;   20.00;   40.00\n%3;    0.00;    0.00;   25.00\n"
                            "\nTotal das vendas no período\nTotal Dinheiro: R$; 110.00\nTotal Cartão: R$; 70.00\n"
                            "Total (Período): R$; 205.00\n")
                 .arg(dia(3, 2), dia(3, 9), dia(3, 31)));
    QCOMPARE(messages.texts().last(), QStringLiteral("Arquivo gravado com sucesso!"));

    // A cancelled folder question writes nothing anywhere.
    messages.clear();
    {
        // An empty path is what the folder question returns when it is cancelled.
        FileAnswer cancelado{QString()};
        child<QPushButton>(&a, "pushButton_csvdiario")->click();
    }
    QVERIFY(messages.texts().isEmpty());

    // A garment shop has the booklet in the file.
    tipoloja = 1;
    AnaliseVendas loja(nullptr);
    messages.clear();
    periodo(loja, QDate(2026, 3, 1), QDate(2026, 3, 31));
    clicaAba(loja, 1);
    FileAnswer pasta(m_dir.path());
    child<QPushButton>(&loja, "pushButton_csvdiario")->click();
    const QString csv = lerArquivo(m_dir.filePath(QStringLiteral("diarios_0103_3103.csv")));
    QVERIFY2(csv.contains(QStringLiteral("Data;Dinheiro;Cartão;Carnê;Total\n")), qPrintable(csv));
    QVERIFY(csv.contains(QStringLiteral(";    0.00;    0.00;   25.00;   25.00\n")));
    QVERIFY(csv.contains(QStringLiteral("Total Carnê: R$; 25.00\n")));
}

void TestReports::dailyTelegramText()
{
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    AnaliseVendas a(nullptr);
    messages.clear();
    // The screen uses the bot it is handed; it does not create one from the token. The bot is
    // declared before the screen, so it outlives it.
    a.SetTelegram(&bot);
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    clicaAba(a, 1);
    child<QPushButton>(&a, "pushButton_diariotelegram")->click();
    // The request goes out through the event loop after the click has returned, so the test waits
    // for it to arrive.
    QTRY_COMPARE(m_server.requestsTo(kSendPath).size(), 1);
    const QJsonObject corpo = QJsonDocument::fromJson(m_server.requestsTo(kSendPath).first().body).object();
    QCOMPARE(corpo.value(QStringLiteral("chat_id")).toVariant().toString(), kChat);
    QCOMPARE(corpo.value(QStringLiteral("text")).toString(),
             QStringLiteral("Resultado de vendas\nPeríodo: 01/03 até 31/03\n\nData|Dinheiro|Cartão|Total\n"
                            "%1 |    90.00 |    50.00 |   140.00\n%2 |    20.00 |    20.00 |    40.00\n"
                            "%3 |     0.00 |     0.00 |    25.00\n"
                            "\nTotal das vendas no período\nTotal Dinheiro: R$ 110.00\nTotal Cartão: R$ 70.00\n"
                            "Total (Período): R$ 205.00\n")
                 .arg(dia(3, 2), dia(3, 9), dia(3, 31)));
    // Exactly one message: the notice of success comes once for the report.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("O relatório foi enviado para o seu celular!")});
}

void TestReports::revenueTextWithWithdrawalsInPieces()
{
    QStringList retiradas;
    // Forty-five withdrawals, a second apart, so their order in time is also their number. The
    // first has a different amount (12,50) so that the beginning of the list can be recognised in
    // the text.
    for (int i = 0; i < 45; ++i)
        retiradas << QStringLiteral("(1, %1, %2, 1, 'troco %3')").arg(i == 0 ? 12.5 : 2).arg(t(3, 5, 10) + i).arg(i);
    QVERIFY(m_db.exec(QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values %1")
                          .arg(retiradas.join(QLatin1Char(',')))));
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    AnaliseVendas a(nullptr);
    messages.clear();
    a.SetTelegram(&bot);
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    child<QPushButton>(&a, "pushButton_sendfaturamento")->click();
    QList<FakeHttpServer::Request> enviados;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &enviados));
    // One message with the figures and two with the withdrawals, since the long list is cut into
    // pieces.
    QCOMPARE(enviados.size(), 3);
    auto textoDe = [&](int i) {
        return QJsonDocument::fromJson(m_server.requestsTo(kSendPath).at(i).body).object().value("text").toString();
    };
    const QString principal = textoDe(0);
    // The figures agree with the labels checked elsewhere, but are written with a point and
    // without a space after R$. The card lines are gross here (VISA 50.00), not net of the fee.
    // Expenses are zero because the fixture has none.
    for (const char *linha : {"Faturamento\nPeríodo: 01/03 até 31/03\n\nTotal Vendas: R$297.00\n",
                              "Total Desconto: R$30.00\nTotal Entregas: R$5.00\nTaxa de Serviço: R$0.00\n"
                              "Sub-Total: R$277.00\nCancelados: 1 (R$40.00)\n",
                              "Descontos iFood: R$15.00\nDespesas: R$0.00\nContas pagas: R$0.00\n"
                              "Total Faturamento: R$292.00\n",
                              "\niFood\nPagamento Online: R$60.00\nDescontos: R$15.00\nTotal: R$75.00\n",
                              "\nPagamentos\nDINHEIRO             R$110.00\nCARTÃO               R$70.00\n"
                              "PAGO ONLINE          R$60.00\nCARNE                R$25.00\nCHEQUE               R$12.00\n",
                              "\nBandeiras\nVISA                 R$50.00\nMASTER               R$20.00\n",
                              "Ticket Médio (fone): R$55.00 (2 pedidos)\n",
                              "Ticket Médio (mesa): R$22.50 (4 pessoas em 1 ocorrências)\n",
                              "Ticket Médio (comanda): R$22.33 (3 ocorrências)\n",
                              "Média Geral: R$44.50 (6 ocorrências)\nTotal Pessoas: 7\n"})
        QVERIFY2(principal.contains(QString::fromUtf8(linha)), qPrintable(principal));
    QVERIFY(!principal.contains(QStringLiteral("Retiradas")));
    const QString primeira =
        QDateTime::fromSecsSinceEpoch(t(3, 5, 10)).toString(QStringLiteral("dd/MM/yy hh:mm"));
    QVERIFY(textoDe(1).startsWith(QStringLiteral("\nRetiradas\n%1            Ana Caixa R$ 12.50 troco 0\n").arg(primeira)));
    // The first piece holds 31 withdrawals and the second the other 14. Counting the word with its
    // blanks counts the rows, and 31 + 14 = 45 shows that none was lost or repeated at the cut.
    QCOMPARE(textoDe(1).count(QStringLiteral(" troco ")), 31);
    QCOMPARE(textoDe(2).count(QStringLiteral(" troco ")), 14);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("O relatório foi enviado para o seu celular!")});
}

void TestReports::sendsWithoutChatOrBotSendNothing()
{
    // A sale in the history an hour ago gives the twelve-month list a row, so the button for it
    // has something to send and its refusal is due to the missing bot.
    QVERIFY(m_db.exec(QStringLiteral("insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (%1, 1, 50, 1)")
                          .arg(Clock::epoch() - 3600)));
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    clicaAba(a, 4);
    // No bot handed over.
    for (const char *b : {"pushButton_diariotelegram", "pushButton_sendfaturamento", "pushButton_senditens",
                          "pushButton_vendasCelular", "pushButton_naoVendasCelular"}) {
        messages.clear();
        child<QPushButton>(&a, b)->click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.messages().first().icon, QMessageBox::Critical);
    }
    // No chat id.
    a.SetTelegram(&bot);
    // Now there is a bot but no one to send to. The texts differ from button to button, so each is
    // listed with its own.
    TelegramID.clear();
    const QList<QPair<const char *, QString>> casos = {
        {"pushButton_diariotelegram", QStringLiteral("Erro no envio do relatório para o seu celular!")},
        {"pushButton_sendfaturamento", QStringLiteral("Usuário não possui TelegramID cadastrado!")},
        {"pushButton_senditens", QStringLiteral("Erro no envio do relatório para o seu celular!")},
    };
    for (const auto &c : casos) {
        messages.clear();
        child<QPushButton>(&a, c.first)->click();
        QCOMPARE(messages.texts(), QStringList{c.second});
    }
    QList<FakeHttpServer::Request> enviados;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &enviados));
    // The messages alone would not show that nothing went out, so the server's side is checked as
    // well, after everything sent earlier has had its chance to arrive.
    QVERIFY(enviados.isEmpty());
}

// ---- items sold and ABC curve -----------------------------------------------------------------

void TestReports::abcClasses_data()
{
    QTest::addColumn<QList<int>>("valores");
    QTest::addColumn<QString>("classes");
    // Shares in percent, since the values add up to 100. 40 and 30 reach 70 and are A; 12 passes
    // 80 and opens B; adding 9 would bring B to 21, above its 15, so C begins there and takes the
    // rest.
    QTest::newRow("40 30 12 9 5 4") << QList<int>{40, 30, 12, 9, 5, 4} << QStringLiteral("AABCCC");
    QTest::newRow("70 12 9 9") << QList<int>{70, 12, 9, 9} << QStringLiteral("ABCC");
    // A row too large for B, and a first row of most of the value, stay A.
    QTest::newRow("30 30 30 5 5") << QList<int>{30, 30, 30, 5, 5} << QStringLiteral("AAABB");
    // 85 alone is A, 10 is B. With the last 5, B would reach 15 exactly, and that row is already
    // C.
    QTest::newRow("85 10 5") << QList<int>{85, 10, 5} << QStringLiteral("ABC");
    // Exactly 80 % is not below 80 %: the row that reaches it ends A.
    QTest::newRow("50 30 20") << QList<int>{50, 30, 20} << QStringLiteral("AAC");
    // After 50 and 20 the 10 brings the sum to 80 exactly. It is small enough for B and goes
    // there, unlike the 30 of the case above it, which is not.
    QTest::newRow("50 20 10 20") << QList<int>{50, 20, 10, 20} << QStringLiteral("AABC");
    QTest::newRow("60 20 10 5 5") << QList<int>{60, 20, 10, 5, 5} << QStringLiteral("AABCC");
    // With a total of zero no share can be computed; both rows must come out as C without a
    // division by zero.
    QTest::newRow("nothing sold at a price") << QList<int>{0, 0} << QStringLiteral("CC");
    QTest::newRow("empty") << QList<int>{} << QString();
}

void TestReports::abcClasses()
{
    QFETCH(QList<int>, valores);
    QFETCH(QString, classes);
    QVector<Money> v;
    for (int x : valores)
        v << Money::fromCents(qint64(x) * 100);
    QString out;
    for (CurvaAbc::Classe c : CurvaAbc::classificar(v))
        out += CurvaAbc::letra(c);
    QCOMPARE(out, classes);
}

void TestReports::itemsPerPriceRowWithFlavourShares()
{
    QSqlQueryModel model;
    // Calls the statement without a screen. The bounds are inclusive, so the last second of the
    // month is given and not the first of April.
    QVERIFY(QueryUtility::LerItensVendidos(t(3, 1, 0), t(3, 31, 23, 59, 59), QString(), &model));
    QStringList linhas;
    for (int r = 0; r < model.rowCount(); ++r)
        linhas << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(model.index(r, 0).data().toString(), model.index(r, 2).data().toString(),
                           DbNumber::text(model.index(r, 3).data()), Money::fromVariant(model.index(r, 4).data()).toPlain(),
                           Money::fromVariant(model.index(r, 5).data()).toPlain());
    // The half-and-half pizza is charged at its dearest flavour: each half
    // carries half of the calabresa's 50, so the items add up to what the
    // order charged. The small one is apart from the large; add-on groups
    // are out without a type.
    QCOMPARE(linhas, (QStringList{"PIZZA CALABRESA|GRANDE|1.5|50.00|75.00", "PIZZA MUSSARELA|GRANDE|1.5|43.33|65.00",
                                  "PIZZA CALABRESA|BROTO|1|30.00|30.00", "REFRIGERANTE|LATA|2|6.00|12.00",
                                  "PASTEL DOCE|GRANDE|1|10.00|10.00"}));
    // A shop that charges the average of the flavours: each half carries its
    // own flavour's half.
    config |= 2;
    QVERIFY(QueryUtility::LerItensVendidos(t(3, 1, 0), t(3, 31, 23, 59, 59), QString(), &model));
    config &= ~2;
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("PIZZA MUSSARELA"));
    // The average of 50 and 40 is 45,00, shared in proportion to the prices: 25,00 and 20,00. The
    // mussarela row becomes 20,00 + 40,00.
    QCOMPARE(Money::fromVariant(model.index(1, 5).data()).toPlain(), QStringLiteral("60.00"));
    // Part of a type's name is enough. With a type the add-on groups come in, so the stuffed crust
    // joins the three pizzas as the last row, at 8,00.
    QVERIFY(QueryUtility::LerItensVendidos(t(3, 1, 0), t(3, 31, 23, 59, 59), QStringLiteral("PIZZ"), &model));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("BORDA CATUPIRY"));
}

void TestReports::itemsSoldMatchTheLineByLineSums_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("media");
    // The four rows cross the two ways of charging a split item with the two ways of choosing
    // groups, since each combination takes another path through the sums.
    QTest::newRow("menu groups, dearest flavour") << QString() << false;
    QTest::newRow("menu groups, average of flavours") << QString() << true;
    QTest::newRow("pizzas, every kind of group") << QStringLiteral("PIZZ") << false;
    QTest::newRow("drinks, every kind of group") << QStringLiteral("BEBIDAS") << true;
}

void TestReports::itemsSoldMatchTheLineByLineSums()
{
    QFETCH(QString, tipo);
    QFETCH(bool, media);
    // Beyond the month's orders: a three-flavour pizza beside a whole one
    // added in the same second, a split small pizza, a split add-on (not a
    // Menu group: no dearest flavour), a line with no fraction, a cancelled
    // order's split pizza and an iFood-cancelled order's lines (neither
    // sold), an order with a service fee, and odd prices.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, user_caixa, total, servico, pagamento, horario, status) values "
        "(20, 'ana', 97.3, 9.73, 1, %1, 16), (21, 'ana', 45, 0, 1, %2, 32), (22, 'ana', 33.9, 0, 1, %3, 16), "
        "(23, 'IFOOD', 80, 0, 32, %3, 32384);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, consumido) values "
        "(20, 11, 100, 1, 50, 3, 1), (20, 13, 100, 1, 40, 3, 1), (20, 16, 100, 1, 10, 3, 1), "
        "(20, 13, 100, 1, 40, 1, 1), (20, 12, 101, 2, 30, 2, 1), (20, 13, 101, 2, 40.9, 2, 1), "
        "(20, 15, 102, 1, 8, 2, 1), (20, 17, 102, 1, 6.35, 2, 1), (20, 14, 103, 3, 5.99, null, 1), "
        "(21, 11, 200, 1, 50, 2, 1), (21, 13, 200, 1, 40, 2, 1), "
        "(22, 12, 300, 1, 33.9, 1, 1), (22, 14, 300, 7, 6.1, 1, 1), "
        "(23, 11, 400, 1, 50, 2, 1), (23, 13, 400, 1, 40, 2, 1), (23, 14, 401, 5, 6, 1, 1)")
                          .arg(t(3, 20, 19))
                          .arg(t(3, 21, 20))
                          .arg(t(3, 22, 21))));
    // The expected rows get the choice as an argument, while the statement takes it from the
    // global. Both are set from the same column of the data.
    if (media)
        config |= 2;
    QSqlQueryModel model;
    QVERIFY(QueryUtility::LerItensVendidos(t(3, 1, 0), t(3, 31, 23, 59, 59), tipo, &model));
    config &= ~2;
    const QStringList esperado = itensEmCentavos(t(3, 1, 0), t(3, 31, 23, 59, 59), tipo, media);
    // Two empty lists would also be equal, so there must be something to compare.
    QVERIFY(!esperado.isEmpty());
    QStringList obtido = linhasItens(model);
    // Rows of equal value may come in either order.
    QStringList a = obtido, b = esperado;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    QCOMPARE(a, b);
    // The sorted comparison above says nothing about the order of the rows, so it is checked here:
    // values may be equal but must not rise, which the ABC curve needs.
    for (int r = 1; r < model.rowCount(); ++r)
        QVERIFY(Money::fromVariant(model.index(r - 1, 5).data()) >= Money::fromVariant(model.index(r, 5).data()));
    // And what the whole list adds up to.
    Money soma;
    for (int r = 0; r < model.rowCount(); ++r)
        soma += Money::fromVariant(model.index(r, 5).data());
    Money somaEsperada;
    // Field 5, counted from zero, is the value: the name alone takes up fields 0 to 2, followed by
    // quantity and unit price.
    for (const QString &linha : esperado)
        somaEsperada += *Money::fromPlain(linha.section(QLatin1Char('|'), 5, 5));
    QCOMPARE(soma.toPlain(), somaEsperada.toPlain());
}

void TestReports::itemsTabShowsClassesAndChart()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    auto *tabela = child<QTableWidget>(&a, "tableWidget_itensvendidos");
    // The shares refer to 192,00: 75 / 192 = 39,06%. The first two rows reach 72,91%. The small
    // calabresa passes 80%, but with 15,63% it is larger than B's 15% and stays in A. The last two
    // are 6,25% and 5,21% and fit in B.
    QCOMPARE(linhasTabela(tabela, 7),
             (QStringList{"PIZZA CALABRESA|PIZZAS|GRANDE|1,5|75,00|39,06|A",
                          "PIZZA MUSSARELA|PIZZAS|GRANDE|1,5|65,00|33,85|A",
                          "PIZZA CALABRESA|PIZZAS|BROTO|1|30,00|15,63|A", "REFRIGERANTE|BEBIDAS|LATA|2|12,00|6,25|B",
                          "PASTEL DOCE|Pastéis/../Doces|GRANDE|1|10,00|5,21|B"}));
    // The class letter is in a hidden column; what the user sees is the colour of the row,
    // compared next with the chart's own colours.
    QVERIFY(tabela->isColumnHidden(6));
    QCOMPARE(tabela->item(0, 0)->background().color(), GraficoCurvaAbc::cor(CurvaAbc::A).lighter(170));
    QCOMPARE(tabela->item(3, 5)->background().color(), GraficoCurvaAbc::cor(CurvaAbc::B).lighter(170));
    QCOMPARE(label(&a, "label_curvaA"), QStringLiteral("80%->3 itens"));
    QCOMPARE(label(&a, "label_curvaB"), QStringLiteral("15%->2 itens"));
    QCOMPARE(label(&a, "label_curvaC"), QStringLiteral("5%->0 itens"));
    // A is 75 + 65 + 30 and B is 12 + 10; together they give the 192,00 again.
    QCOMPARE(label(&a, "label_totalA"), QStringLiteral("R$ 170,00"));
    QCOMPARE(label(&a, "label_totalB"), QStringLiteral("R$ 22,00"));
    auto *grafico = a.findChild<GraficoCurvaAbc *>(QStringLiteral("widget_curvaAbc"));
    QVERIFY(grafico);
    QCOMPARE(grafico->barras(), 5);
    // The last point of the curve must be exactly 100, which ties the chart to the same total as
    // the table.
    QCOMPARE(grafico->acumulado().last(), 100.0);

    // A period without sales empties the list and keeps the class labels.
    periodo(a, QDate(2026, 1, 5), QDate(2026, 1, 6));
    QCOMPARE(tabela->rowCount(), 0);
    QCOMPARE(label(&a, "label_curvaA"), QStringLiteral("80%->3 itens"));
    QCOMPARE(grafico->barras(), 0);
}

void TestReports::longPeriodItemsAreItsHalvesJoined()
{
    // Three months (read in two halves, split in mid-March): the March
    // fixture, nine calabresas on the 1st of April and, in late March, more
    // of the same price rows at odd prices and a split pizza.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, user_caixa, total, pagamento, horario, status) values "
        "(20, 'ana', 97.3, 1, %1, 16), (21, 'ana', 45, 1, %2, 16);\n"
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao, consumido) values "
        "(20, 11, 100, 1, 50, 3, 1), (20, 13, 100, 1, 40, 3, 1), (20, 16, 100, 1, 10, 3, 1), "
        "(20, 14, 103, 3, 5.99, 1, 1), (21, 12, 200, 1, 33.33, 1, 1), (21, 14, 200, 1, 0.1, 1, 1)")
                          .arg(t(3, 25, 19))
                          .arg(t(3, 28, 20))));
    const QDate de(2026, 2, 1), ate(2026, 4, 30);
    // Makes sure that the period is long enough to be read in parts. If the limit were raised
    // above it, the test would otherwise go on passing without testing the joining.
    QVERIFY(de.daysTo(ate) > AnaliseVendas::kDiasLeituraUnica);
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, de, ate);
    QSqlQueryModel model;
    // The reference is the same statement run once over the whole period. The screen reads it in
    // halves, and rows of one price row that occur in both halves must be added into one: the can
    // has 2 before the split and 3 + 1 after it.
    QVERIFY(QueryUtility::LerItensVendidos(QDateTime(de, QTime(0, 0)).toSecsSinceEpoch(),
                                           QDateTime(ate, QTime(23, 59, 59)).toSecsSinceEpoch(), QString(), &model));
    QStringList esperado;
    for (int r = 0; r < model.rowCount(); ++r)
        esperado << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(model.index(r, 0).data().toString(), model.index(r, 1).data().toString(),
                             model.index(r, 2).data().toString(),
                             Utility::quantidadeBr(model.index(r, 3).data().toDouble()),
                             Money::fromVariant(model.index(r, 5).data()).toBr());
    QVERIFY(esperado.size() >= 5);
    // The rows in the statement's order (no two of the fixture's are equal).
    QCOMPARE(linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5), esperado);
    // A check by hand besides the reference: 0.5 + 1 + 9 + 0.333 = 10,833 calabresas, worth 25,00
    // + 50,00 + 450,00 + 16,66 = 541,66.
    QCOMPARE(esperado.first(), QStringLiteral("PIZZA CALABRESA|PIZZAS|GRANDE|10,833|541,66"));
}

// A year is read in four parts side by side (the items and the sums):
// joined, they show what the whole year read at once on the screen's
// connection shows, label by label and item by item. Orders of every kind
// fall in each quarter and on a quarter's last and first second.
void TestReports::longPeriodPartsAddUpToTheWhole()
{
    const QDate de(2025, 6, 1), ate(2026, 5, 31);
    const qint64 ini = QDateTime(de, QTime(0, 0)).toSecsSinceEpoch();
    const qint64 fim = QDateTime(ate, QTime(23, 59, 59)).toSecsSinceEpoch();
    // Confirms that a year is cut into the full number of parts before the data is laid out along
    // the cuts.
    QCOMPARE(AnaliseVendas::partesDaLeitura(ini, fim), AnaliseVendas::kPartesLeitura);
    QStringList pedidos;
    QStringList linhas;
    for (int i = 0; i < 24; ++i) {
        qint64 a = 0, b = 0;
        // The limits come from the program itself, so the orders are placed exactly on the real
        // cuts. The first eight take the first second of a part (even i) or its last one (odd i);
        // the others are spread within their part. An order read by two parts, or by none, changes
        // the sums.
        AnaliseVendas::limitesDaParte(ini, fim, i % 4, 4, &a, &b);
        const qint64 horario = i < 8 ? (i % 2 ? b : a) : a + (b - a) / 24 * i;
        // The remainders of i mix the kinds: tables, tabs and counter orders, deliveries when i %
        // 4 is 1 (they get an address and no table), a cancelled order at every seventh i, and
        // discounts and iFood values at other steps, so that the kinds fall together in many ways.
        const int mesa = i % 3 == 0 ? 1 : (i % 3 == 1 ? 2 : 0);
        pedidos << QStringLiteral("(%1, 'ana', '%2', '', %3.%4, %5, %6, 1.10, 0.5, %7, %8, %9, %10, 1)")
                       .arg(300 + i)
                       .arg(i % 2 ? QStringLiteral("caixa") : QStringLiteral("IFOOD"))
                       .arg(10 + i)
                       .arg(i * 7 % 100, 2, 10, QLatin1Char('0'))
                       .arg(i % 4 ? QStringLiteral("0") : QStringLiteral("1.01"))
                       .arg(i % 5 ? QStringLiteral("0") : QStringLiteral("3.30"))
                       .arg(i % 7 ? 16 : 32)
                       .arg(i % 4 == 1 ? 7 : 0)
                       .arg(i % 4 == 1 ? 0 : mesa)
                       .arg(horario);
        linhas << QStringLiteral("(%1, %2, %3, %4, %5.%6, 1, 1)")
                      .arg(300 + i)
                      .arg(11 + i % 6)
                      .arg(horario)
                      .arg(1 + i % 3)
                      .arg(5 + i)
                      .arg(i * 13 % 100, 2, 10, QLatin1Char('0'));
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, user_caixa, user_entrada, user_entrega, total,"
                                     " desconto, entrega, servico, ifoodvalor, status, id_endereco, id_mesa, horario,"
                                     " pagamento) values ")
                      + pedidos.join(QLatin1Char(','))));
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao,"
                                     " consumido) values ")
                      + linhas.join(QLatin1Char(','))));

    // The whole screen as a list of texts. The labels are sorted, because the order in which
    // findChildren returns them is of no interest. The item rows are added after the sort and keep
    // their order, so a different order of the items counts as a difference.
    auto mostrado = [&](AnaliseVendas &a) {
        QStringList out;
        for (const QLabel *l : a.findChildren<QLabel *>())
            out << l->objectName() + QLatin1Char('=') + l->text();
        out.sort();
        out << linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5);
        return out;
    };
    MessageRecorder messages;
    QStringList emPartes;
    {
        AnaliseVendas a(nullptr);
        messages.clear();
        periodo(a, de, ate);
        emPartes = mostrado(a);
        // Rules out that two empty screens are compared: 20 of the 24 orders are sold, and the
        // fixture's own orders fall into the year too.
        QVERIFY(linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5).size() >= 5);
        QVERIFY(label(&a, "label_qtde_diario").toInt() > 20);
    }
    // Without connections of their own, everything is read whole on the
    // screen's connection.
    QSqlDatabase db = shopDb();
    const int porta = db.port();
    db.setPort(1);
    QStringList inteiro;
    {
        AnaliseVendas a(nullptr);
        messages.clear();
        periodo(a, de, ate);
        inteiro = mostrado(a);
    }
    // The port is put back before the comparison, which returns from the test when it fails.
    db.setPort(porta);
    QCOMPARE(emPartes, inteiro);
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::itemsWithoutAConnectionOfTheirOwn()
{
    // The connection the items are read on is opened from the shop's
    // settings; when it cannot be (here: a port nothing listens on, while
    // the screen's own connection stays open), they are read on the
    // screen's connection.
    QSqlDatabase db = shopDb();
    const int porta = db.port();
    // The port is changed before the screen is built, so its opening refresh also runs without a
    // connection of its own for the items.
    db.setPort(1);
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    db.setPort(porta);
    QCOMPARE(linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5),
             (QStringList{"PIZZA CALABRESA|PIZZAS|GRANDE|1,5|75,00", "PIZZA MUSSARELA|PIZZAS|GRANDE|1,5|65,00",
                          "PIZZA CALABRESA|PIZZAS|BROTO|1|30,00", "REFRIGERANTE|BEBIDAS|LATA|2|12,00",
                          "PASTEL DOCE|Pastéis/../Doces|GRANDE|1|10,00"}));
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("297,00"));
    QVERIFY(messages.texts().isEmpty());
}

// A refresh whose orders are held by another workstation longer than the
// screens' link waits (LOCK TABLES pedido WRITE for 6.5 s): it comes with the
// right figures, at one instant, and the screen's event loop keeps turning.
void TestReports::refreshOutlastsTheScreensLink()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    // Taken after the screen has opened, since its first refresh reads the same table and would
    // have to wait as well.
    TabelaTravada trava(QStringLiteral("pedido"));
    QVERIFY(trava.travada());
    trava.soltarEm(6500);
    bool janelaVista = false;
    QTimer olha;
    // The dialog is visible only while periodo() is running, so a timer looks for it every 50 ms
    // and remembers having seen it. The timer fires inside the event processing of the waiting
    // screen.
    QObject::connect(&olha, &QTimer::timeout, [&] { janelaVista = janelaVista || janelaProgresso(); });
    olha.start(50);
    IntervalosLaco intervalos;
    QElapsedTimer relogio;
    relogio.start();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    const qint64 levou = relogio.elapsed();
    // The lower limit shows that the refresh really had to wait for the lock; 500 ms are left as
    // tolerance. The next check is about the interface: no pause between two ticks may reach one
    // second in all that time.
    QVERIFY2(levou >= 6000, qPrintable(QString::number(levou)));
    QVERIFY2(intervalos.maior() < 1000, qPrintable(QString::number(intervalos.maior())));
    QVERIFY(janelaVista);
    QVERIFY(!janelaProgresso());
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("297,00"));
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("6"));
    QCOMPARE(label(&a, "label_totalfaturamento"), QStringLiteral("R$ 277,00"));
    QCOMPARE(linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5),
             (QStringList{"PIZZA CALABRESA|PIZZAS|GRANDE|1,5|75,00", "PIZZA MUSSARELA|PIZZAS|GRANDE|1,5|65,00",
                          "PIZZA CALABRESA|PIZZAS|BROTO|1|30,00", "REFRIGERANTE|BEBIDAS|LATA|2|12,00",
                          "PASTEL DOCE|Pastéis/../Doces|GRANDE|1|10,00"}));
    // The screens' shared connection must not have been taken for lost during the long wait.
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestReports::refreshNotDoneKeepsWhatItShowed_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    const QString resto =
        QStringLiteral("O relatório de 01/03/26 a 31/03/26 não foi lido; a tela continua com o que mostrava.");
    // Held at the refresh's first statement.
    QTest::newRow("cancelled, orders held") << "pedido" << QStringLiteral("Relatório cancelado. ") + resto
                                            << int(QMessageBox::Information);
    // The rest read, the items' readers on their own connections held.
    QTest::newRow("cancelled, items held") << "tamanho" << QStringLiteral("Relatório cancelado. ") + resto
                                           << int(QMessageBox::Information);
    // The withdrawals' statement refused, after the others were read.
    QTest::newRow("refused") << "retirada" << QStringLiteral("Erro na leitura do banco de dados! ") + resto
                             << int(QMessageBox::Critical);
}

void TestReports::refreshNotDoneKeepsWhatItShowed()
{
    QFETCH(QString, como);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    // The fixture's last day: one order of 25,00.
    periodo(a, kHoje, kHoje);
    activate(child<QComboBox>(&a, "comboBox_status"), QStringLiteral("Entregues"));
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("1"));
    const QStringList antes = {label(&a, "label_total_diario"), label(&a, "label_total_selecao"),
                               label(&a, "label_totalfaturamento"), label(&a, "label_media"),
                               child<QPushButton>(&a, "pushButton_dataInicial")->text(),
                               child<QPushButton>(&a, "pushButton_dataFinal")->text(),
                               child<QComboBox>(&a, "comboBox_status")->currentText()};
    const QStringList itensAntes = linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5);
    const int relatorios = a.relatoriosExecutados();
    messages.clear();

    QElapsedTimer relogio;
    if (como == QLatin1String("retirada")) {
        // A missing table makes one statement fail at once. The name is put back directly after
        // the refresh, before any figure is compared.
        QVERIFY(m_db.exec(QStringLiteral("rename table retirada to retirada_fora")));
        relogio.start();
        periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(m_db.exec(QStringLiteral("rename table retirada_fora to retirada")));
    } else {
        TabelaTravada trava(como);
        QVERIFY(trava.travada());
        // Let go in the end, so that a refresh the cancel does not stop
        // fails the test instead of holding it.
        trava.soltarEm(6000);
        // Pressed after one second, when the dialog should be up. QTimer runs this inside the wait
        // of the refresh, as the test itself is held in periodo(). The button found is the
        // dialog's own cancel button; if there is no dialog, nothing happens and the time check
        // fails.
        QTimer::singleShot(1000, [] {
            if (QProgressDialog *p = janelaProgresso())
                if (auto *botao = p->findChild<QPushButton *>())
                    botao->click();
        });
        relogio.start();
        periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
        // Cancelling stops every statement of the refresh, those of the
        // items' own connections too.
        QVERIFY2(relogio.elapsed() < 4000, qPrintable(QString::number(relogio.elapsed())));
    }
    // The counter goes up for a refresh that was started, also when it was not finished; and it
    // goes up once, so there was no silent second attempt.
    QCOMPARE(a.relatoriosExecutados(), relatorios + 1);
    QCOMPARE(messages.texts(), QStringList{mensagem});
    QCOMPARE(int(messages.messages().first().icon), icone);
    // The period, filters and figures are those shown before.
    QCOMPARE(a.periodoInicio(), QDateTime(kHoje, QTime(0, 0, 0)));
    QCOMPARE(a.periodoFinal(), QDateTime(kHoje, QTime(23, 59, 59)));
    const QStringList depois = {label(&a, "label_total_diario"), label(&a, "label_total_selecao"),
                                label(&a, "label_totalfaturamento"), label(&a, "label_media"),
                                child<QPushButton>(&a, "pushButton_dataInicial")->text(),
                                child<QPushButton>(&a, "pushButton_dataFinal")->text(),
                                child<QComboBox>(&a, "comboBox_status")->currentText()};
    QCOMPARE(depois, antes);
    QCOMPARE(linhasTabela(child<QTableWidget>(&a, "tableWidget_itensvendidos"), 5), itensAntes);
    // Nothing of it is left on the server (this program's database: the
    // other test programs share the server).
    QTRY_COMPARE_WITH_TIMEOUT(m_db.scalar(QStringLiteral("select count(*) from information_schema.processlist where "
                                                         "db=database() and command='Query' and info not like '%processlist%'"))
                                  .toInt(),
                              0, 15000);

    // Asked again, the status filter shown still applies.
    messages.clear();
    // There is no cancelled order on the 31st: the selection falls to 0,00 while the day still
    // counts its one order. That shows a working refresh after the failed one, with the period
    // kept.
    activate(child<QComboBox>(&a, "comboBox_status"), QStringLiteral("Cancelados"));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(label(&a, "label_qtde_diario"), QStringLiteral("1"));
    QCOMPARE(label(&a, "label_total_selecao"), QStringLiteral("0,00"));
    // The period that failed before is read now without trouble, once nothing holds or hides the
    // tables.
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(label(&a, "label_total_diario"), QStringLiteral("297,00"));
    QVERIFY(messages.texts().isEmpty());
}

void TestReports::itemsCsvNameIsSafeAndEmptyListHasItsHeading()
{
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    activate(child<QComboBox>(&a, "comboBox_tipo"), QStringLiteral("Pastéis/../Doces"));
    FileAnswer pasta(m_dir.path());
    child<QPushButton>(&a, "pushButton_csvitens")->click();
    // The type's "/" and ".." never lead the file out of the chosen folder.
    const QString arquivo = m_dir.filePath(QStringLiteral("itensvendidos_PasteisDoces_0103_3103.csv"));
    // The type's name is written in full inside the file; only the file name is reduced. Columns
    // are padded to fixed widths, 50 for the name and 15 for type and size. The single item makes
    // up 100% of the list.
    QCOMPARE(lerArquivo(arquivo),
             QStringLiteral("Relatório de itens vendidos no período\nDe 01/03/26 a 31/03/26\nFaturamento: R$10.00\n\n"
                            "Item;Nome;Tipo;Tamanho;Qtde;Total(R$);%\n"
                            "  1;%1;%2;%3;  1;R$   10.00;100.00%\n")
                 .arg(QStringLiteral("PASTEL DOCE").leftJustified(50), QStringLiteral("Pastéis/../Doces").leftJustified(15),
                      QStringLiteral("GRANDE").leftJustified(15)));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("itensvendidos_Pastéis"))));

    // "Tipos", for a period without sales: two underscores, and the file
    // holds this list's heading, not the report before it.
    activate(child<QComboBox>(&a, "comboBox_tipo"), QStringLiteral("Tipos"));
    periodo(a, QDate(2026, 1, 5), QDate(2026, 1, 6));
    child<QPushButton>(&a, "pushButton_csvitens")->click();
    QCOMPARE(lerArquivo(m_dir.filePath(QStringLiteral("itensvendidos__0501_0601.csv"))),
             QStringLiteral("Relatório de itens vendidos no período\nDe 05/01/26 a 06/01/26\nFaturamento: R$0.00\n\n"
                            "Item;Nome;Tipo;Tamanho;Qtde;Total(R$);%\n"));
    QCOMPARE(messages.texts().last(), QStringLiteral("Arquivo gravado com sucesso!"));

    // A folder that cannot take the file.
    messages.clear();
    // The folder does not exist, which for the user is the same as one that refuses the file: a
    // message, and no notice of success.
    FileAnswer naoExiste(m_dir.filePath(QStringLiteral("nao/existe")));
    child<QPushButton>(&a, "pushButton_csvitens")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Você não tem permissão de escrita nessa pasta!")});
}

void TestReports::itemsTelegramInPieces()
{
    // 61 sold entries: the heading with 31 rows, then 30.
    QStringList itens, precos, cardapio, linhas;
    // One id serves for the item, its price row and its menu entry. The prices fall from 100 to
    // 40, so the order of the list is settled and BEBIDA 100 comes first. The sum is 61 x 70 =
    // 4.270,00.
    for (int i = 0; i < 61; ++i) {
        itens << QStringLiteral("(%1, 2, 'BEBIDA %1')").arg(100 + i);
        precos << QStringLiteral("(%1, %1, 3, 5)").arg(100 + i);
        cardapio << QStringLiteral("(%1, 2, %1)").arg(100 + i);
        linhas << QStringLiteral("(10, %1, 1, %2, 1)").arg(100 + i).arg(100 - i);
    }
    QVERIFY(m_db.exec(QStringLiteral("insert into item (id_item, id_tipo, item_nome) values %1;\n"
                                     "insert into preco (id_preco, id_item, id_tamanho, preco) values %2;\n"
                                     "insert into cardapio (id_cardapio, id_menu, id_preco) values %3;\n"
                                     "insert into pedido (id_pedido, horario, status, total) values (10, %4, 16, 1);\n"
                                     "insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco, fracao) values %5")
                          .arg(itens.join(','), precos.join(','), cardapio.join(','))
                          .arg(t(1, 10, 12))
                          .arg(linhas.join(','))));
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    AnaliseVendas a(nullptr);
    messages.clear();
    a.SetTelegram(&bot);
    periodo(a, QDate(2026, 1, 10), QDate(2026, 1, 10));
    child<QPushButton>(&a, "pushButton_senditens")->click();
    QList<FakeHttpServer::Request> enviados;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &enviados));
    QCOMPARE(enviados.size(), 2);
    auto textoDe = [&](int i) {
        return QJsonDocument::fromJson(m_server.requestsTo(kSendPath).at(i).body).object().value("text").toString();
    };
    // The number is followed by the class letter. 100 / 4270 = 2,34% for the first row, and 40 /
    // 4270 = 0,94% for the last, which is class C.
    QVERIFY(textoDe(0).startsWith(QStringLiteral("Relatório de itens vendidos no período\nDe 10/01/26 a 10/01/26\n"
                                                 "Faturamento: R$4270.00\n\nItem|Nome|Tam|Qtde|Total(R$)|%|ABC\n"
                                                 "  1A;BEBIDA 100;BEBIDAS;LATA;1;R$100.00;2.34%\n")));
    QCOMPARE(textoDe(0).count(QStringLiteral(";BEBIDAS;")), 31);
    QCOMPARE(textoDe(1).count(QStringLiteral(";BEBIDAS;")), 30);
    QVERIFY(textoDe(1).endsWith(QStringLiteral(" 61C;BEBIDA 160;BEBIDAS;LATA;1;R$40.00;0.94%\n")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("O relatório foi enviado para o seu celular!")});
}

// ---- never sold and twelve months --------------------------------------------------------------

void TestReports::neverSoldAndTwelveMonths()
{
    const qint64 agora = Clock::epoch();
    // Price row 1 is sold yesterday and 200 days ago (2 + 1 = 3), the can yesterday, the small
    // calabresa 396 days ago and the ingredient yesterday. Times are counted back from the fixed
    // clock, so the limits of the twelve months do not move.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (%1, 1, 50, 2), (%2, 1, 50, 1), "
        "(%1, 4, 6, 5), (%3, 2, 30, 1), (%1, 7, 0, 3)")
                          .arg(agora - 86400)
                          .arg(agora - 200 * 86400)
                          .arg(agora - 396 * 86400)));
    QVERIFY(m_db.exec(QStringLiteral("update preco set preco=0 where id_preco=7")));
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    AnaliseVendas a(nullptr);
    messages.clear();
    a.SetTelegram(&bot);
    clicaAba(a, 4);
    auto colunas = [](QAbstractItemModel *m, int n) {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < n; ++k)
                c << DbNumber::text(m->index(r, k).data());
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    // Sold 13 months ago is sold; ingredient groups never count.
    QCOMPARE(colunas(child<QTableView>(&a, "tableView_naoVendidos")->model(), 3),
             (QStringList{"PIZZA MUSSARELA|Pizzas|40", "PASTEL DOCE|Pizzas|10", "BORDA CATUPIRY|Adicionais|8"}));
    {
        // Sold today, not yet taken by the stock batch (or in a shop where no
        // workstation runs it): sold all the same, in both lists.
        QVERIFY(m_db.exec(QStringLiteral("insert into pedido (id_pedido, total, horario, status) values (50, 20, %1, 16);"
                                         "insert into pedido_detalhe (id_pedido, id_cardapio, qtde, preco, fracao) "
                                         "values (50, 16, 2, 10, 1)")
                              .arg(agora - 3600)));
        AnaliseVendas hoje(nullptr);
        messages.clear();
        clicaAba(hoje, 4);
        QCOMPARE(colunas(child<QTableView>(&hoje, "tableView_naoVendidos")->model(), 3),
                 (QStringList{"PIZZA MUSSARELA|Pizzas|40", "BORDA CATUPIRY|Adicionais|8"}));
        QCOMPARE(colunas(child<QTableView>(&hoje, "tableView_ultimoAno")->model(), 4),
                 (QStringList{"PASTEL DOCE|Pizzas|10|2", "PIZZA CALABRESA|Pizzas|50|3", "REFRIGERANTE|Adicionais|6|5"}));
        // Removed again so that the first screen, whose lists were read before, and a later read
        // rest on the same data.
        QVERIFY(m_db.exec(QStringLiteral("delete from pedido_detalhe where id_pedido=50; delete from pedido where id_pedido=50")));
    }
    // The can sits in two groups and still counts its 5 once; the old sale
    // and the free entry are out.
    QCOMPARE(colunas(child<QTableView>(&a, "tableView_ultimoAno")->model(), 4),
             (QStringList{"PIZZA CALABRESA|Pizzas|50|3", "REFRIGERANTE|Adicionais|6|5"}));
    child<QRadioButton>(&a, "radioButton_maisVendidos")->click();
    // The same two rows the other way round: the button changes the order and not the choice of
    // rows.
    QCOMPARE(colunas(child<QTableView>(&a, "tableView_ultimoAno")->model(), 4),
             (QStringList{"REFRIGERANTE|Adicionais|6|5", "PIZZA CALABRESA|Pizzas|50|3"}));

    child<QPushButton>(&a, "pushButton_vendasCelular")->click();
    child<QPushButton>(&a, "pushButton_naoVendasCelular")->click();
    // Two presses, two messages, awaited together. The texts are then taken in the order in which
    // they arrived.
    QTRY_COMPARE(m_server.requestsTo(kSendPath).size(), 2);
    auto textoDe = [&](int i) {
        return QJsonDocument::fromJson(m_server.requestsTo(kSendPath).at(i).body).object().value("text").toString();
    };
    QCOMPARE(textoDe(0), QStringLiteral("Relatório de Vendas (12 meses)\nItem|Nome|Menu|Preço(R$)|Qtde\n"
                                        "  1;REFRIGERANTE;Adicionais;R$6.00;5\n  2;PIZZA CALABRESA;Pizzas;R$50.00;3\n"));
    QCOMPARE(textoDe(1), QStringLiteral("Relatório de itens não vendidos\nItem|Nome|Menu|Preço(R$)\n"
                                        "  1;PIZZA MUSSARELA;Pizzas;R$40.00\n  2;PASTEL DOCE;Pizzas;R$10.00\n"
                                        "  3;BORDA CATUPIRY;Adicionais;R$8.00\n"));
    QVERIFY(messages.texts().isEmpty());

    // Another tab's header empties both lists.
    clicaAba(a, 2);
    QCOMPARE(child<QTableView>(&a, "tableView_ultimoAno")->model()->rowCount(), 0);
    QCOMPARE(child<QTableView>(&a, "tableView_naoVendidos")->model()->rowCount(), 0);
}

// ---- averages, withdrawals, table changes -----------------------------------------------------

void TestReports::averagesAndWithdrawals()
{
    // One withdrawal on the last second of the period and one on the first second after it; just
    // the first may be listed.
    QVERIFY(m_db.exec(QStringLiteral("insert into retirada (id_user, valor, data, modo, descricao) values "
                                     "(1, 30, %1, 1, 'troco'), (2, 5, %2, 1, 'fora')")
                          .arg(t(3, 31, 23, 59, 59))
                          .arg(t(4, 1, 0))));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Totals less discounts: the deliveries are 50 and 80 - 20, so 110 / 2 = 55,00. Table 5 has
    // 100 - 10 for four people, 22,50 each.
    QCOMPARE(label(&a, "label_ticketmediofone"), QStringLiteral("R$ 55,00"));
    QCOMPARE(label(&a, "label_numpedidosfone"), QStringLiteral("(2 pedidos)"));
    QCOMPARE(label(&a, "label_ticketmediomesa"), QStringLiteral("R$ 22,50"));
    QCOMPARE(label(&a, "label_numpedidosmesa"), QStringLiteral("(1 ocorrências)"));
    QCOMPARE(label(&a, "label_numpessoasmesa"), QStringLiteral("(4 pessoas)"));
    // Counter orders without a table count as tabs, one person each; the
    // cancelled counter order (40,00) is no sale.
    QCOMPARE(label(&a, "label_ticketmediocomanda"), QStringLiteral("R$ 22,33"));
    QCOMPARE(label(&a, "label_numpedidoscomanda"), QStringLiteral("(3 ocorrências)"));
    QCOMPARE(label(&a, "label_media"), QStringLiteral("R$ 44,50"));
    QCOMPARE(label(&a, "label_numpedidos"), QStringLiteral("(6 pedidos)"));
    QCOMPARE(label(&a, "label_pessoas"), QStringLiteral("7"));
    auto *retiradas = child<QTableView>(&a, "tableView_retiradas")->model();
    QCOMPARE(retiradas->rowCount(), 1);
    QCOMPARE(retiradas->index(0, 1).data().toString(), QStringLiteral("Ana Caixa"));
    QCOMPARE(retiradas->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Descrição"));

    // A shop without tabs saves its numbering as "0:0": its tables stay
    // tables (table 120 with it: 90 and 30 for four people).
    QVERIFY(m_db.exec(QStringLiteral("update config set valor='0:0' where tag=26")));
    // A new screen is built after the setting was changed. With "0:0" order 5 moves from the tabs
    // to the tables: (90 + 30) / 4 = 30,00 in two occurrences. Table 120 has no people recorded,
    // so the divisor stays four.
    AnaliseVendas semComandas(nullptr);
    messages.clear();
    periodo(semComandas, QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(label(&semComandas, "label_ticketmediomesa"), QStringLiteral("R$ 30,00"));
    QCOMPARE(label(&semComandas, "label_numpedidosmesa"), QStringLiteral("(2 ocorrências)"));

    // A period without orders.
    periodo(a, QDate(2026, 1, 5), QDate(2026, 1, 6));
    QCOMPARE(label(&a, "label_media"), QStringLiteral("R$ 0,00"));
    QCOMPARE(label(&a, "label_numpessoasmesa"), QStringLiteral("( pessoas)"));
    QCOMPARE(label(&a, "label_pessoas"), QStringLiteral("0"));
}

void TestReports::tableChangesByUser()
{
    // Three changes in March by different cashiers and one on 1 April. Here the time is a date
    // text and not seconds, so the period has to be compared in another form than for the orders.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into alteracao (userCaixa, userEntrada, quantOrg, quantFinal, saldo, idPreco, item, precoUnit, valorAlt, "
        "dataHora) values ('ana', 'davi', 2, 1, -1, 1, 'PIZZA CALABRESA', 50, -50, '2026-03-10 20:00:00'), "
        "('anabela', 'davi', 1, 3, 2, 4, 'REFRIGERANTE', 6, 12, '2026-03-11 21:00:00'), "
        "('carla', 'davi', 1, 0, -1, 4, 'REFRIGERANTE', 6, -6, '2026-03-12 21:00:00'), "
        "('ana', 'davi', 1, 0, -1, 4, 'REFRIGERANTE', 6, -6, '2026-04-01 10:00:00')")));
    MessageRecorder messages;
    AnaliseVendas a(nullptr);
    messages.clear();
    periodo(a, QDate(2026, 3, 1), QDate(2026, 3, 31));
    clicaAba(a, 5);
    auto *lista = child<QTableView>(&a, "tableView_alteracoes")->model();
    QCOMPARE(lista->rowCount(), 3);
    QCOMPARE(lista->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Preço (R$)"));
    activate(child<QComboBox>(&a, "comboBox_mesas"), QStringLiteral("ana"));
    // "ana" also lists "anabela".
    QCOMPARE(lista->rowCount(), 2);
    // The first row is the change of 10 March: one pizza less at 50,00.
    QCOMPARE(lista->index(0, 8).data().toString(), QStringLiteral("-50.00"));
}

// ---- consumption reports ----------------------------------------------------------------------

void TestReports::consumptionListsAndCsv()
{
    // Price row 1 is sold twice on the 31st, at 9 and at 20 hours, as one whole and one half; the
    // can once on that day and once the day before. The ingredient refers to price row 7, cheese
    // by the kilo.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (%1, 1, 50, 1), (%2, 1, 25, 0.5), "
        "(%2, 4, 12, 2), (%3, 4, 6, 1);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 7, 5);\n"
        "insert into relatorio_ingredientes (hora, id_consumivel, preco, qtde_item) values (%1, 1, 4.5, 0.5)")
                          .arg(t(3, 31, 9))
                          .arg(t(3, 31, 20))
                          .arg(t(3, 30, 20))));
    MessageRecorder messages;
    Relatorios r(nullptr);
    messages.clear();
    r.SetValues(nullptr);
    QCOMPARE(label(&r, "label_inicio"), QStringLiteral("31/03/26 00:00:00"));
    QCOMPARE(label(&r, "label_fim"), QStringLiteral("31/03/26 23:59:59"));
    auto *itens = child<QTableView>(&r, "tableView_itensmenu")->model();
    QCOMPARE(itens->rowCount(), 2);
    QCOMPARE(itens->index(0, 1).data().toString(), QStringLiteral("PIZZA CALABRESA"));
    // The first column counts the history rows, not the quantity: two rows with 1.5 sold in all.
    QCOMPARE(itens->index(0, 0).data().toInt(), 2);
    QCOMPARE(itens->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Total\nVendido (R$)"));
    QVERIFY(child<QTableView>(&r, "tableView_itensmenu")->isColumnHidden(7));
    QCOMPARE(child<QTableView>(&r, "tableView_ingredientes")->model()->rowCount(), 1);

    FileAnswer pasta(m_dir.path());
    child<QPushButton>(&r, "pushButton_csvmenu")->click();
    // The unit price is the total divided by the quantity: 75.00 / 1.5 = 50.00 and 12.00 / 2 =
    // 6.00. The replace at the end turns the number of the second row into 2.
    QCOMPARE(lerArquivo(m_dir.filePath(QStringLiteral("consumoitemmenu_3103_3103.csv"))),
             QStringLiteral("Relatório de itens vendidos no período\nDe 31/03/26 a 31/03/26\n"
                            "Item;Ocorrências;Nome;Tipo;Tamanho;Vendidos;Total(R$);Preço Unit.(R$)\n"
                            "1;2;PIZZA CALABRESA;PIZZAS;GRANDE;1.5;75.00;50.00\n1;1;REFRIGERANTE;BEBIDAS;LATA;2;12.00;6.00\n")
                 .replace(QStringLiteral("\n1;1;"), QStringLiteral("\n2;1;")));
    child<QPushButton>(&r, "pushButton_csvingred")->click();
    QCOMPARE(lerArquivo(m_dir.filePath(QStringLiteral("consumoingredientes_3103_3103.csv"))),
             QStringLiteral("Relatório de Ingredientes consumidos no período\nDe 31/03/26 a 31/03/26\n"
                            "Item;Nome;Quant;Embalagem;Unidade;Total(R$);Custo Embalagem(R$)\n"
                            "1;QUEIJO;0.50;5;KG;4.50;45.00\n"));

    // An end before the start: two empty lists, and an empty file.
    child<QCalendarWidget>(&r, "calendarWidget_inicio")->setSelectedDate(QDate(2026, 4, 2));
    QMetaObject::invokeMethod(&r, "on_calendarWidget_inicio_clicked", Q_ARG(QDate, QDate(2026, 4, 2)));
    QCOMPARE(itens->rowCount(), 0);
    child<QPushButton>(&r, "pushButton_csvmenu")->click();
    QCOMPARE(lerArquivo(m_dir.filePath(QStringLiteral("consumoitemmenu_0204_3103.csv"))), QString());
}

void TestReports::consumptionItemsTelegram()
{
    QStringList linhas;
    // Sixty-two history rows but two price rows, 31 each: the text must show the grouped rows and
    // not the single sales. 31 x 12.5 = 387.50, 31 x 12 = 372.00 and 31 x 7 = 217.
    for (int i = 0; i < 62; ++i) // one row per price row: two
        linhas << QStringLiteral("(%1, %2, %3, 7)").arg(t(3, 31, 10) + i).arg(i < 31 ? 1 : 4).arg(i < 31 ? 12.5 : 12);
    QVERIFY(m_db.exec(QStringLiteral("insert into relatorio_itens (horaitem, id_preco, preco, qtde) values %1")
                          .arg(linhas.join(','))));
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    Relatorios r(nullptr);
    messages.clear();
    r.SetValues(nullptr);
    r.SetTelegram(&bot);
    child<QPushButton>(&r, "pushButton_celularmenu")->click();
    QTRY_COMPARE(m_server.requestsTo(kSendPath).size(), 1);
    const QString texto =
        QJsonDocument::fromJson(m_server.requestsTo(kSendPath).first().body).object().value("text").toString();
    // Count 31 as 31, quantity 217 and a total of 387.50 padded with zeros.
    QCOMPARE(texto, QStringLiteral("Relatório de itens vendidos no período\nDe 31/03/26 a 31/03/26\n"
                                   "Item|Ocorrências|Vendidos|Total(R$)|Preço Unit.(R$)|Nome|Tipo|Tamanho\n"
                                   "01|31|217|0387.50|50.00|PIZZA CALABRESA|PIZZAS|GRANDE\n"
                                   "02|31|217|0372.00|06.00|REFRIGERANTE|BEBIDAS|LATA\n"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("O relatório foi enviado para o seu celular!")});

    // The ingredients text goes through the routine of the web-shop reports.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 7, 5);\n"
        "insert into relatorio_ingredientes (hora, id_consumivel, preco, qtde_item) values (%1, 1, 4.5, 0.5)")
                          .arg(t(3, 31, 9))));
    // The ingredients were added after the screen had read its period. Choosing the same day again
    // makes it read them; without that the list would still be empty and nothing would be sent.
    r.findChild<QCalendarWidget *>(QStringLiteral("calendarWidget_final"))->setSelectedDate(kHoje);
    QMetaObject::invokeMethod(&r, "on_calendarWidget_final_clicked", Q_ARG(QDate, kHoje));
    messages.clear();
    child<QPushButton>(&r, "pushButton_celularingred")->click();
    QTRY_COMPARE(m_server.requestsTo(kSendPath).size(), 2);
    QVERIFY(QJsonDocument::fromJson(m_server.requestsTo(kSendPath).at(1).body)
                .object()
                .value("text")
                .toString()
                .endsWith(QStringLiteral("Gasto total dos insumos consumidos: R$4.50")));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("O relatório foi enviado para o seu celular!")});
}

void TestReports::consumptionEmptyListSaysSo()
{
    MessageRecorder messages;
    Telegram::Bot bot(kBotToken);
    Relatorios r(nullptr);
    messages.clear();
    r.SetValues(nullptr);
    r.SetTelegram(&bot);
    // Both lists were read and are empty, which is an ordinary result: an information box with a
    // text for each list, and no request to the server.
    child<QPushButton>(&r, "pushButton_celularmenu")->click();
    child<QPushButton>(&r, "pushButton_celularingred")->click();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Não há itens vendidos no período para enviar!"),
                                            QStringLiteral("Não há ingredientes consumidos no período para enviar!")}));
    QCOMPARE(messages.messages().first().icon, QMessageBox::Information);
    // Without a chat id: the critical box.
    TelegramID.clear();
    // The list is still empty, but the missing chat id is reported first.
    messages.clear();
    child<QPushButton>(&r, "pushButton_celularmenu")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Erro no envio do relatório para o seu celular!")});
    QCOMPARE(messages.messages().first().icon, QMessageBox::Critical);
    QList<FakeHttpServer::Request> enviados;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &enviados));
    QVERIFY(enviados.isEmpty());

    // With an empty bot token the two send buttons go.
    TokenTelegram.clear();
    Relatorios semBot(nullptr);
    messages.clear();
    QVERIFY(child<QPushButton>(&semBot, "pushButton_celularmenu")->isHidden());
    QVERIFY(child<QPushButton>(&semBot, "pushButton_celularingred")->isHidden());
}

// The period's statement kept by the server longer than the screens' link
// waits (a table held by another workstation for 6.5 s): the lists come with
// the right figures and the screen's event loop keeps turning meanwhile.
void TestReports::consumptionReadOutlastsTheScreensLink()
{
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (%1, 1, 50, 1), (%1, 1, 25, 0.5), "
        "(%2, 4, 12, 2), (%2, 4, 6, 1)")
                          .arg(t(3, 30, 9))
                          .arg(t(3, 31, 20))));
    MessageRecorder messages;
    Relatorios r(nullptr);
    auto *itens = child<QTableView>(&r, "tableView_itensmenu")->model();
    // Read before the lock is taken: on the 31st there are the two sales of cans, 12 + 6 = 18.00
    // for three.
    QCOMPARE(linhasModelo(itens, 7), QStringList{"2|REFRIGERANTE|BEBIDAS|LATA|3|18.00|6.00"});
    messages.clear();

    // Held after the opening read, so the next read is the one that has to wait. The pattern is
    // that of refreshOutlastsTheScreensLink: a timer looks for the dialog and IntervalosLaco
    // measures the pauses.
    TabelaTravada trava(QStringLiteral("relatorio_itens"));
    QVERIFY(trava.travada());
    trava.soltarEm(6500);
    bool janelaVista = false;
    QTimer olha;
    QObject::connect(&olha, &QTimer::timeout, [&] { janelaVista = janelaVista || janelaProgresso(); });
    olha.start(50);
    IntervalosLaco intervalos;
    QElapsedTimer relogio;
    relogio.start();
    escolheDiaRelatorios(r, QDate(2026, 3, 30));
    const qint64 levou = relogio.elapsed();
    QVERIFY2(levou >= 6000, qPrintable(QString::number(levou)));
    QVERIFY2(intervalos.maior() < 1000, qPrintable(QString::number(intervalos.maior())));
    QVERIFY(janelaVista);
    QVERIFY(!janelaProgresso());
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(label(&r, "label_inicio"), QStringLiteral("30/03/26 00:00:00"));
    // The sales of the 30th are added in front, 50 + 25 for 1.5 pizzas, and the cans are
    // unchanged.
    QCOMPARE(linhasModelo(itens, 7), (QStringList{"2|PIZZA CALABRESA|PIZZAS|GRANDE|1.5|75.00|50.00",
                                                  "2|REFRIGERANTE|BEBIDAS|LATA|3|18.00|6.00"}));
    // The screens' link was not the one that waited.
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestReports::consumptionReadNotDoneKeepsTheListsShown_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    const QString resto = QStringLiteral("O relatório de 30/03/26 a 31/03/26 não foi lido. "
                                         "A tela continua com o relatório de 31/03/26 a 31/03/26.");
    // Three ways for a read to fail: stopped by the user, no connection to be had, a statement
    // refused. The first is information, the other two are errors, and each message names the
    // period that stays on the screen.
    QTest::newRow("cancelled") << "cancelar"
                               << QStringLiteral("Relatório cancelado. A tela continua com o relatório de 31/03/26 a "
                                                 "31/03/26.")
                               << int(QMessageBox::Information);
    QTest::newRow("no connection") << "porta" << QStringLiteral("Sem conexão com o banco de dados! ") + resto
                                   << int(QMessageBox::Critical);
    // The items are read, the ingredients' statement is refused: nothing of
    // the new period is shown.
    QTest::newRow("refused") << "tabela" << QStringLiteral("Erro na leitura do banco de dados! ") + resto
                             << int(QMessageBox::Critical);
}

void TestReports::consumptionReadNotDoneKeepsTheListsShown()
{
    QFETCH(QString, como);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    // Each list has rows on both days, so a list that moved to the new period by mistake would
    // differ from the one noted before.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into relatorio_itens (horaitem, id_preco, preco, qtde) values (%1, 1, 50, 1), (%2, 4, 12, 2);\n"
        "insert into consumivel (id_consumivel, id_precoitem, embalagem) values (1, 7, 5);\n"
        "insert into relatorio_ingredientes (hora, id_consumivel, preco, qtde_item) values (%1, 1, 9, 1), "
        "(%2, 1, 4.5, 0.5)")
                          .arg(t(3, 30, 9))
                          .arg(t(3, 31, 20))));
    MessageRecorder messages;
    Relatorios r(nullptr);
    messages.clear();
    auto *itens = child<QTableView>(&r, "tableView_itensmenu")->model();
    auto *ingredientes = child<QTableView>(&r, "tableView_ingredientes")->model();
    const QStringList itensAntes{"1|REFRIGERANTE|BEBIDAS|LATA|2|12.00|6.00"};
    const QStringList ingredientesAntes{"QUEIJO|0.5|5|KG|4.50|45.00"};
    QCOMPARE(linhasModelo(itens, 7), itensAntes);
    QCOMPARE(linhasModelo(ingredientes, 6), ingredientesAntes);

    QElapsedTimer relogio;
    relogio.start();
    if (como == QLatin1String("cancelar")) {
        // The lock ends by itself after 6 s, and the limit below is 5 s, so that a refresh which
        // merely waited for the release does not pass as cancelled.
        TabelaTravada trava(QStringLiteral("relatorio_itens"));
        QVERIFY(trava.travada());
        trava.soltarEm(6000);
        QTimer::singleShot(1000, [] {
            if (QProgressDialog *p = janelaProgresso())
                if (auto *botao = p->findChild<QPushButton *>())
                    botao->click();
        });
        escolheDiaRelatorios(r, QDate(2026, 3, 30));
        QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
    } else if (como == QLatin1String("porta")) {
        QSqlDatabase db = shopDb();
        const int porta = db.port();
        // Only connections opened from now on are affected; the session of the screens stays open.
        // The port is restored right after the read.
        db.setPort(1);
        escolheDiaRelatorios(r, QDate(2026, 3, 30));
        db.setPort(porta);
    } else {
        // The items' table is intact, so the first of the two lists can be read. The screen must
        // hold it back until the second is there as well.
        QVERIFY(m_db.exec(QStringLiteral("rename table relatorio_ingredientes to relatorio_ingredientes_fora")));
        escolheDiaRelatorios(r, QDate(2026, 3, 30));
        QVERIFY(m_db.exec(QStringLiteral("rename table relatorio_ingredientes_fora to relatorio_ingredientes")));
    }
    QCOMPARE(messages.texts(), QStringList{mensagem});
    QCOMPARE(int(messages.messages().first().icon), icone);
    // The period and lists shown are those read before, also in what the
    // screen writes.
    QCOMPARE(linhasModelo(itens, 7), itensAntes);
    QCOMPARE(linhasModelo(ingredientes, 6), ingredientesAntes);
    QCOMPARE(label(&r, "label_inicio"), QStringLiteral("31/03/26 00:00:00"));
    // The calendar has to go back too. Otherwise it would show the 30th above lists of the 31st.
    QCOMPARE(child<QCalendarWidget>(&r, "calendarWidget_inicio")->selectedDate(), kHoje);
    FileAnswer pasta(m_dir.path());
    messages.clear();
    child<QPushButton>(&r, "pushButton_csvingred")->click();
    // The file is the second witness: its name, its heading and its row come from the period kept
    // by the screen and not from the calendar chosen last.
    QCOMPARE(lerArquivo(m_dir.filePath(QStringLiteral("consumoingredientes_3103_3103.csv"))),
             QStringLiteral("Relatório de Ingredientes consumidos no período\nDe 31/03/26 a 31/03/26\n"
                            "Item;Nome;Quant;Embalagem;Unidade;Total(R$);Custo Embalagem(R$)\n"
                            "1;QUEIJO;0.50;5;KG;4.50;45.00\n"));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("consumoingredientes_3003_3103.csv"))));

    // Once the server answers again, the same choice reads the new period.
    messages.clear();
    escolheDiaRelatorios(r, QDate(2026, 3, 30));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(label(&r, "label_inicio"), QStringLiteral("30/03/26 00:00:00"));
    // Both days together: 1 + 0.5 = 1.5 kg and 9 + 4.50 = 13.50. The same choice that failed now
    // succeeds, so no trace of the failure is left in the screen.
    QCOMPARE(linhasModelo(ingredientes, 6), QStringList{"QUEIJO|1.5|5|KG|13.50|45.00"});
    // The folder is shared by the tests of this class, so the file is removed after use.
    QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("consumoingredientes_3103_3103.csv"))));
}

// Opened while no connection of the reports can be had: the screen says the
// report was not read, and writes and sends nothing as if it were empty.
void TestReports::consumptionFirstReadFailedIsNoEmptyReport()
{
    QVERIFY(m_db.exec(QStringLiteral("insert into relatorio_itens (horaitem, id_preco, preco, qtde) values "
                                     "(%1, 4, 12, 2)").arg(t(3, 31, 20))));
    MessageRecorder messages;
    QSqlDatabase db = shopDb();
    const int porta = db.port();
    // The port is wrong only while the screen is being built, which is when it reads for the first
    // time. There is no earlier report to keep, so the message has no second half about what the
    // screen continues to show.
    db.setPort(1);
    Relatorios r(nullptr);
    db.setPort(porta);
    // After the opening notice.
    QCOMPARE(messages.texts().last(), QStringLiteral("Sem conexão com o banco de dados! O relatório de 31/03/26 "
                                                     "a 31/03/26 não foi lido."));
    QCOMPARE(messages.messages().last().icon, QMessageBox::Critical);
    QCOMPARE(child<QTableView>(&r, "tableView_itensmenu")->model()->rowCount(), 0);
    Telegram::Bot bot(kBotToken);
    r.SetTelegram(&bot);
    FileAnswer pasta(m_dir.path());
    // The folder may hold files of earlier tests, so the listing is compared before and after
    // instead of being expected empty.
    const QStringList antes = QDir(m_dir.path()).entryList(QDir::Files);
    const QString naoLido = QStringLiteral("O relatório do período não foi lido: escolha o período de novo.");
    // An unread list has no rows, just like an empty one. The four buttons must tell the two apart
    // and give this text, not the "Não há itens" of an empty period.
    for (const char *botao : {"pushButton_csvmenu", "pushButton_csvingred", "pushButton_celularmenu",
                              "pushButton_celularingred"}) {
        messages.clear();
        child<QPushButton>(&r, botao)->click();
        QCOMPARE(messages.texts(), QStringList{naoLido});
    }
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), antes);
    QList<FakeHttpServer::Request> enviados;
    QVERIFY(TestHelpers::botSentBeforeMarker(m_server, bot, kSendPath, &enviados));
    QVERIFY(enviados.isEmpty());
    // The next choice reads it.
    messages.clear();
    escolheDiaRelatorios(r, kHoje);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(linhasModelo(child<QTableView>(&r, "tableView_itensmenu")->model(), 7),
             QStringList{"1|REFRIGERANTE|BEBIDAS|LATA|2|12.00|6.00"});
}

void TestReports::dailyFlagAndStockHost()
{
    // The settings are written before the screen is built, because it takes the state of the check
    // box and of the host list from them when it opens.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RelatorioDiario, QStringLiteral("1")));
    hostEstoque = QStringLiteral("cozinha02");
    MessageRecorder messages;
    Relatorios r(nullptr);
    messages.clear();
    auto *diario = child<QCheckBox>(&r, "checkBox_diario");
    QVERIFY(diario->isChecked());
    diario->click();
    QString valor;
    QueryUtility::LerConfig(ConfigTag::RelatorioDiario, &valor);
    QCOMPARE(valor, QStringLiteral("0"));
    QVERIFY(!diario->isChecked());

    auto *host = child<QComboBox>(&r, "comboBox_host");
    // The three entries are the stored host, this workstation and "Desativado".
    QCOMPARE(host->count(), 3);
    QCOMPARE(host->currentText(), QStringLiteral("cozinha02"));
    // The answer is prepared before the choice, as changing the host asks for confirmation. Global
    // and stored setting must both follow.
    messages.answerSim();
    activate(host, QStringLiteral("caixa01"));
    QCOMPARE(hostEstoque, QStringLiteral("caixa01"));
    QueryUtility::LerConfig(ConfigTag::HostEstoque, &valor);
    QCOMPARE(valor, QStringLiteral("caixa01"));
    // Refused: back to the host just confirmed.
    messages.answerNao();
    activate(host, QStringLiteral("Desativado"));
    QCOMPARE(host->currentText(), QStringLiteral("caixa01"));
    QCOMPARE(hostEstoque, QStringLiteral("caixa01"));
    QCOMPARE(messages.titles().last(), QStringLiteral("Alterar Host"));
    // This global is not reset by init, so the test clears it itself.
    hostEstoque.clear();
}

// ---- card brands --------------------------------------------------------------------------------

void TestReports::cardBrandTotals()
{
    GestaoBandeiras g(nullptr);
    auto *tabela = child<QTableView>(&g, "tableView");
    // On the 31st there is one order, paid by booklet, so there are no cards to total when the
    // screen opens.
    QCOMPARE(tabela->model()->rowCount(), 0);
    auto *de = child<QCalendarWidget>(&g, "calendarWidget_inicio");
    auto *ate = child<QCalendarWidget>(&g, "calendarWidget_final");
    de->setSelectedDate(QDate(2026, 3, 1));
    QMetaObject::invokeMethod(&g, "on_calendarWidget_inicio_clicked", Q_ARG(QDate, QDate(2026, 3, 1)));
    // Choosing the start leaves the end at the last second of today.
    QCOMPARE(g.fim(), t(3, 31, 23, 59, 59));
    // Cards of the cancelled order count; the period is on the orders' time.
    QStringList linhas;
    for (int r = 0; r < tabela->model()->rowCount(); ++r)
        linhas << tabela->model()->index(r, 0).data().toString() + QLatin1Char('=')
                      + Money::fromVariant(tabela->model()->index(r, 1).data()).toPlain();
    linhas.sort();
    // VISA has the 50 of order 2; the 888 of order 8 also went on VISA but belong to February.
    // MASTER has the 20 of the cancelled order 4.
    QCOMPARE(linhas, (QStringList{"MASTER=20.00", "VISA=50.00"}));
    QCOMPARE(tabela->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Total (R$)"));
    // An end before the start gives an empty table.
    ate->setSelectedDate(QDate(2026, 2, 27));
    QMetaObject::invokeMethod(&g, "on_calendarWidget_final_clicked", Q_ARG(QDate, QDate(2026, 2, 27)));
    QCOMPARE(tabela->model()->rowCount(), 0);
}

void TestReports::cardBrandTotalsReadApart_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("mensagem");
    // The period named as kept begins on the 9th, because the test reads that one first.
    const QString resto = QStringLiteral("Os totais de 01/03/26 a 31/03/26 não foram lidos; a tela continua com os "
                                         "de 09/03/26 a 31/03/26.");
    // The payments held by another workstation past the screens' link wait.
    QTest::newRow("held") << "travar" << QString();
    QTest::newRow("cancelled") << "cancelar" << QStringLiteral("Relatório cancelado. ") + resto;
    QTest::newRow("no connection") << "porta" << QStringLiteral("Sem conexão com o banco de dados! ") + resto;
}

void TestReports::cardBrandTotalsReadApart()
{
    QFETCH(QString, como);
    QFETCH(QString, mensagem);
    MessageRecorder messages;
    GestaoBandeiras g(nullptr);
    auto *tabela = child<QTableView>(&g, "tableView");
    auto *de = child<QCalendarWidget>(&g, "calendarWidget_inicio");
    // Sorted, since the order of the brands is not what is tested here.
    auto totais = [tabela] {
        QStringList linhas;
        for (int r = 0; r < tabela->model()->rowCount(); ++r)
            linhas << tabela->model()->index(r, 0).data().toString() + QLatin1Char('=')
                          + Money::fromVariant(tabela->model()->index(r, 1).data()).toPlain();
        linhas.sort();
        return linhas;
    };
    auto escolhe = [&](const QDate &dia) {
        de->setSelectedDate(dia);
        QMetaObject::invokeMethod(&g, "on_calendarWidget_inicio_clicked", Q_ARG(QDate, dia));
    };
    // From the 9th: the MASTER card of order 4 only.
    escolhe(QDate(2026, 3, 9));
    QCOMPARE(totais(), QStringList{"MASTER=20.00"});
    messages.clear();

    QElapsedTimer relogio;
    relogio.start();
    IntervalosLaco intervalos;
    if (como == QLatin1String("porta")) {
        QSqlDatabase db = shopDb();
        const int porta = db.port();
        // Here there is no lock and no waiting; the failure must come quickly and the time is not
        // checked apart from the pauses of the event loop.
        db.setPort(1);
        escolhe(QDate(2026, 3, 1));
        db.setPort(porta);
    } else {
        TabelaTravada trava(QStringLiteral("formapagto"));
        QVERIFY(trava.travada());
        trava.soltarEm(6500);
        if (como == QLatin1String("cancelar"))
            QTimer::singleShot(1000, [] {
                if (QProgressDialog *p = janelaProgresso())
                    if (auto *botao = p->findChild<QPushButton *>())
                        botao->click();
            });
        escolhe(QDate(2026, 3, 1));
        // A held read must take at least 6 s, or it did not wait for the lock. A cancelled one has
        // no lower limit, but it must end within 4 s, well before the lock is released at 6.5 s.
        QVERIFY2(relogio.elapsed() >= (como == QLatin1String("travar") ? 6000 : 0),
                 qPrintable(QString::number(relogio.elapsed())));
        QVERIFY2(relogio.elapsed() < (como == QLatin1String("travar") ? 10000 : 4000),
                 qPrintable(QString::number(relogio.elapsed())));
    }
    QVERIFY2(intervalos.maior() < 1000, qPrintable(QString::number(intervalos.maior())));
    // An empty message in the data means that the read is expected to succeed after the wait: new
    // totals and a new start. Otherwise totals, start and calendar must all be those of the 9th.
    if (mensagem.isEmpty()) {
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(totais(), (QStringList{"MASTER=20.00", "VISA=50.00"}));
        QCOMPARE(g.inicio(), t(3, 1, 0));
    } else {
        QCOMPARE(messages.texts(), QStringList{mensagem});
        QCOMPARE(totais(), QStringList{"MASTER=20.00"});
        QCOMPARE(g.inicio(), t(3, 9, 0));
        QCOMPARE(de->selectedDate(), QDate(2026, 3, 9));
    }
}

// ---- opening ----------------------------------------------------------------------------------

void TestReports::salesScreenButtonAsksForAnAdmin()
{
    MessageRecorder messages;
    // Held by shared pointer, as the callback is stored in the screen and keeps its own copy; the
    // count can be read whichever of the two ends first.
    auto abertas = std::make_shared<int>(0);
    {
        // A cashier may press the button, which is enabled, but then has to give an
        // administrator's password. Rejecting the dialog must leave the count at zero.
        user_tipo = Role::Caixa;
        Venda v(nullptr);
        v.setAbreAnaliseVendas([abertas](Login *, Telegram::Bot *) { ++*abertas; });
        auto *botao = child<QPushButton>(&v, "pushButton_analisevendas");
        QVERIFY(botao->isEnabled());
        whenModal<PassWord>([](PassWord *d) { d->reject(); });
        botao->click();
        QCOMPARE(*abertas, 0);
        QVERIFY(messages.sawText(QStringLiteral("Senha Incorreta")));
        // With the role changed the same button opens the report directly. No password dialog is
        // answered here, so one that appeared would hold the test.
        user_tipo = Role::Admin;
        botao->click();
        QCOMPARE(*abertas, 1);
    }
    // The screen itself, as the two callers open it.
    whenModal<AnaliseVendas>([](AnaliseVendas *a) {
        QCOMPARE(a->windowTitle(), QStringLiteral("Análise de Vendas"));
        a->close();
    });
    AnaliseVendas::abrir(nullptr, nullptr);
}

void TestReports::safeFileNamePart_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("parte");
    QTest::newRow("plain") << QStringLiteral("PIZZAS") << QStringLiteral("PIZZAS");
    QTest::newRow("accents") << QStringLiteral("Pastéis") << QStringLiteral("Pasteis");
    // The separators and dots are dropped and the rest is joined, so what remains cannot name
    // another folder. Accents are reduced to their base letter, not dropped: "é" becomes "e".
    QTest::newRow("folders") << QStringLiteral("../../etc/x") << QStringLiteral("etcx");
    QTest::newRow("blanks and dots") << QStringLiteral("Bebidas 1.5 L") << QStringLiteral("Bebidas15L");
    // An empty type stays empty; that is where the two underscores in a row in the items file's
    // name come from.
    QTest::newRow("empty") << QString() << QString();
}

void TestReports::safeFileNamePart()
{
    QFETCH(QString, tipo);
    QFETCH(QString, parte);
    QCOMPARE(RelatorioCsv::parteNome(tipo), parte);
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file and has Q_OBJECT, so the moc output must be included here, after the declaration.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
