// The printing pipeline end to end: the command builders byte by byte, the
// port classes and the device checks, queueing a job, the spooler pass
// writing it to a pseudo-terminal, a device file and a TCP listener, the
// spooler tick in server mode and the LAN text server.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "printing/jobkinds.h"
#include "printing/jobrenderers.h"
#include "printing/lantoken.h"
#include "printing/printerbutton.h"
#include "printing/printerports.h"
#include "printing/printerrouting.h"
#include "printing/printqueue.h"
#include "printing/printwakeup.h"
#include "printing/prtutil.h"
#include "printing/serialportwriter.h"
#include "shell/myserver.h"
#include "shell/mythread.h"
#include "shell/principal.h"
#include "shell/printspooler.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/printserverport.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QFile>
#include <QMutexLocker>
#include <QSerialPort>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace {
// This is the workstation the tests play; init() puts it in hostname before each row. The literal
// "caixa01" inside printer strings and in one SQL insert has to stay equal to it, or those jobs
// would name another station.
const QString kHost = QStringLiteral("caixa01");
const QString kOther = QStringLiteral("cozinha02");

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Registers a printer and returns its id, or 0 when the insert fails. The path column holds the
// device and, optionally, a sector mask after a colon: "/dev/usb/lp0:6" is the device /dev/usb/lp0
// with mask 6. The printer_name column gets the upper-case form of nome, which is the text the
// combo box test later expects.
int addPrinter(const QString &nome, const QString &host, const QString &path, int fabricante)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) "
                             "values (:n, :p, :h, :path, :f)"));
    q.bindValue(QStringLiteral(":n"), nome);
    q.bindValue(QStringLiteral(":p"), nome.toUpper());
    q.bindValue(QStringLiteral(":h"), host);
    q.bindValue(QStringLiteral(":path"), path);
    q.bindValue(QStringLiteral(":f"), fabricante);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

// Registers a print server for a workstation. The port is bound as text. QVERIFY leaves just this
// helper on failure: the row is marked failed, but the calling test still runs on.
void addServer(const QString &host, const QString &ip, int porta)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into servidores (hostname, ip, porta) values (:h, :ip, :p)"));
    q.bindValue(QStringLiteral(":h"), host);
    q.bindValue(QStringLiteral(":ip"), ip);
    q.bindValue(QStringLiteral(":p"), QString::number(porta));
    QVERIFY(q.exec());
}

// Counts the jobs waiting for any printer of any workstation. A query that fails gives -1, so it
// cannot pass for the empty queue that many tests expect as 0.
int queued()
{
    QSqlQuery q(QStringLiteral("select count(*) from fila_impressao"));
    return q.next() ? q.value(0).toInt() : -1;
}

// A port on 127.0.0.1 that nothing listens on right now.
quint16 freePort()
{
    // Listening on port 0 lets the system choose a free port. The number is read while the probe
    // still listens, because serverPort() is documented to give 0 otherwise.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Stand-in renderers: each copy names what it was asked for.
QByteArray ticketStandIn(const RenderRequest &r)
{
    // Appends to what was rendered before, so the result shows both which sectors were asked for
    // and in what order: sector 2 followed by sector 4 gives "S2;S4;".
    return r.soFar + "S" + QByteArray::number(r.sector) + ";";
}
// Shows the printer model the renderer was given, "R6;" for model 6. Unlike ticketStandIn it
// leaves soFar out, so a repeated "R6;" in the output comes from repeated calls and not from text
// carried over.
QByteArray receiptStandIn(const RenderRequest &r)
{
    return "R" + QByteArray::number(r.fabricante) + ";";
}

// The master side of a pseudo-terminal; the printer opens the slave.
struct Pty {
    // The value -1 means no terminal is open, and the destructor relies on it. When open() fails
    // half way the descriptor stays here and is still closed at the end.
    int master = -1;
    QString slave;
    // Opens the master and finds the slave's path, which a test then registers as a serial
    // printer. grantpt() and unlockpt() have to succeed before the slave can be opened by anyone.
    // The master is made non-blocking because readAll() polls it, and a blocking read would hang a
    // test whose printer received nothing.
    bool open()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        // ptsname() may return a static buffer that the next call overwrites, so the name is
        // copied at once. The test with two serial printers has two of these objects open
        // together.
        slave = QString::fromLocal8Bit(::ptsname(master));
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        return true;
    }
    // Collects what the printer side received. It makes up to 50 reads and sleeps 10 ms after each
    // one that finds nothing, so a silent terminal gives an empty array after about half a second.
    QByteArray readAll()
    {
        QByteArray out;
        char buf[256];
        for (int tries = 0; tries < 50; ++tries) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                out.append(buf, int(n));
                continue;
            }
            // An empty read after some data ends the collection. This is sound because the callers
            // read once the spooler pass has returned, not while it is still writing.
            if (!out.isEmpty())
                break;
            QTest::qWait(10);
        }
        return out;
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
};

// What the print passes that ran sent to a network printer, and over how
// many connections: a pass makes its connections before it returns and
// closes them once its jobs are written, so the printer has it all once
// every connection was taken and closed by its sender.
struct Received {
    QByteArray bytes;
    // Becomes -1 when the connections did not all close in time, so a comparison with an expected
    // 0 or 1 fails instead of judging partial data.
    int connections = 0;
};
// Takes the connections that nobody has taken from this server yet. A second call on the same
// printer therefore reports just what came after the first, and gives 0 connections at once if
// nothing did. Call it after run() has returned: with no connection made yet, the condition is
// already true and the wait ends immediately. The sockets belong to the QTcpServer, so they are
// not deleted here.
Received receivedBy(QTcpServer &printer)
{
    Received r;
    QList<QTcpSocket *> peers;
    const bool all = QTest::qWaitFor(
        [&] {
            // The empty body is intended: each successful call moves one connection from the
            // system's backlog to the server's pending list, which the next loop then empties.
            while (printer.waitForNewConnection(0)) {
            }
            while (QTcpSocket *s = printer.nextPendingConnection())
                peers << s;
            // Starts as true, so an empty peer list counts as finished. One peer that is still
            // connected is enough to keep the wait going.
            bool closed = true;
            for (QTcpSocket *peer : qAsConst(peers)) {
                // Reading goes on in every round, since bytes may arrive over several turns of the
                // event loop that qWaitFor() runs between two checks.
                r.bytes += peer->readAll();
                closed = closed && peer->state() == QAbstractSocket::UnconnectedState;
            }
            return closed;
        },
        15000);
    // Takes what is still buffered when the wait ends, including after a timeout, so a failing
    // comparison shows the bytes that did arrive.
    for (QTcpSocket *peer : qAsConst(peers))
        r.bytes += peer->readAll();
    r.connections = all ? peers.size() : -1;
    return r;
}
} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, then init(),
// the test and cleanup() for every data row. A slot ending in _data fills the table for the slot
// of the same name. The tests share one database, one temporary folder and the program's global
// variables, so a row is independent of the one before it just as far as init() and cleanup() put
// that state back. A test that changes anything else has to restore it itself.
class TestPrintPipeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // A job that could not be queued.
    void jobNotQueuedIsAFailure_data();
    void jobNotQueuedIsAFailure();

    // Builders.
    void builders_data();
    void builders();
    void prtLine_data();
    void prtLine();
    void barCode_data();
    void barCode();
    void qrCode_data();
    void qrCode();

    // Ports and routing helpers.
    void portClass_data();
    void portClass();
    void deviceChecks_data();
    void deviceChecks();
    void serialWriterRefusesClosedPort();
    void drawerAndErrorName();

    // Queue.
    void enqueue_data();
    void enqueue();
    void wakeUpWithoutServer();
    void wakeUpWithTheServerUnread();
    void wakeUpWithThePrinterUnread();
    void wakeUpFromAnyRole();
    void unansweredWakeUpIsReportedAndSentAgain_data();
    void unansweredWakeUpIsReportedAndSentAgain();

    // Spooler pass.
    void passToPseudoTerminal();
    void passToDeviceFile();
    void passRefusesOrdinaryFiles_data();
    void passRefusesOrdinaryFiles();
    void passToNetworkPrinter();
    void offlineThenBackPrintsOnce();
    void wholeQueueInOnePass();
    void emptyJobsOpenNoConnection();
    void unreachablePrinterHoldsOnlyItsJobs();
    void orderTicketsBySector();
    void voucherAndNothingKindsLeaveQueue();
    void systemPrinterMissingKeepsJob();
    void deviceFilesHeldAfterFailure();
    void otherWorkstationsJobsNotRead();
    void printersOfOneNameByWorkstation();

    // LAN server and the server-mode tick.
    void protocol_data();
    void protocol();
    void peers();
    void serverModeTick();
    void serverModeWakeUpPrintsWholeQueue();
    void tickByMode_data();
    void tickByMode();
    void twoSerialPrinters();

private:
    // Returns the spooler made by init(). Tests that call run() several times need this same
    // object, because its error counter carries over from one pass to the next.
    PrintSpooler *spooler() { return m_spooler; }
    TestDatabase m_db;
    // Holds the ini file, the connection file and a dev folder that stands in for /dev. The folder
    // and its contents are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Owned by this class: made anew in init() and deleted in cleanup(), so failure counters do
    // not leak from one row into another.
    PrintSpooler *m_spooler = nullptr;
};

void TestPrintPipeline::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the GESTAO_INI variable into the temporary folder before the database is opened, so
    // the settings the tests write stay out of any real installation.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    // Relative names now resolve inside the temporary folder. passRefusesOrdinaryFiles() depends
    // on it: a printer called "USB001" would create its file here, where the test looks for it.
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
    // Makes the folder only, not lp0 itself. A missing lp0 plays a printer that is switched off,
    // and tests that want it on create the file.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dev/usb")));
}

// Runs before every data row and puts tables and globals back to one known state: a cashier on
// caixa01, spooler mode 0, no errors and an empty queue.
void TestPrintPipeline::init()
{
    // Tables that few tests touch are not cleared here: lugar_prt is emptied by the test that
    // routes buttons, and the orders used by protocol() are deleted there by id.
    QVERIFY(m_db.clear({QStringLiteral("impressoras"), QStringLiteral("fila_impressao"), QStringLiteral("servidores"),
                        QStringLiteral("auditoria"), QStringLiteral("config")}));
    // Some tests take on the other workstation's name by assigning this global and do not set it
    // back, so it is restored here.
    hostname = kHost;
    user_id = 1;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hasPrinter = true;
    tipoloja = 0;
    modoSpooler = 0;
    errorcode = 0;
    errorClient = false;
    printerNameError.clear();
    // The line width for HTML output. prtLine() changes it from row to row, down to 0 and -5, and
    // other tests need the full width.
    prtSysNcol = 255;
    {
        // The LAN server's thread also writes these two, so they are touched under the mutex here
        // as everywhere else in the tests.
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = false;
        listaEntrega.clear();
    }
    // The wake-up object is shared by the whole process. Without this, a wake-up left unanswered
    // by one test could still be resent, or be counted, during the next.
    PrintWakeUp::instance()->forget();
    // Makes a printer path such as "/dev/usb/lp0" lead to dev/usb/lp0 in the temporary folder, so
    // tests can create, read and remove the device as a plain file.
    PrinterDevice::setDeviceRootForTests(QDir(m_dir.path()).filePath(QStringLiteral("dev")));
    // Each row starts with the USB printer switched off, whatever the row before it left behind.
    QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0")));
    m_spooler = new PrintSpooler(nullptr, nullptr);
}

void TestPrintPipeline::cleanup()
{
    delete m_spooler;
    m_spooler = nullptr;
    // Last is itself a valid kind, hence the <= in the loop. Going through the whole range spares
    // each test from keeping a list of the kinds it replaced.
    for (int kind = 0; kind <= JobKind::Last; ++kind)
        JobRenderers::setForTests(kind, nullptr);
    // An empty root means the real /dev again.
    PrinterDevice::setDeviceRootForTests(QString());
}

// ---- builders ------------------------------------------------------------------

// Expected bytes for the ESC/POS models (3 to 6) follow the Epson ESC/POS
// command reference: ESC @ initialise, ESC E n emphasis (off when the low bit
// of n is 0, so 02 is off), ESC ! n print mode (30 double height and width,
// 38 the same emphasised), ESC a n justification (30 left, 31 centre, also 00
// and 01), ESC d n feed n lines, GS V 66 n feed and partial cut, ESC i / ESC m
// partial cut, ESC p m t1 t2 drawer pulse (m 00/01/30/31 the drawer pin),
// GS w, GS h, GS H, GS k barcodes and GS ( k QR functions.
void TestPrintPipeline::builders_data()
{
    // The columns are the builder's name, the printer model, the HTML flag and the bytes the
    // builder should add. builders() turns the name into the actual call, so a name added here
    // needs a branch there as well.
    QTest::addColumn<QString>("builder");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QByteArray>("expected");

    // Adds one row and names it after its input, for example "PrtDrawer m3" or "PrtDrawer m3
    // html", so a failure report says which builder and model broke.
    auto row = [](const char *builder, int modo, bool html, const QByteArray &expected) {
        QTest::addRow("%s m%d%s", builder, modo, html ? " html" : "") << QString::fromLatin1(builder) << modo << html
                                                                     << expected;
    };
    // One builder's expectations. The position in bytes is the printer model, 0 to 6, written as
    // hex; an empty string means the builder adds nothing for that model. The html text is the
    // same for all seven models.
    struct Fixed {
        const char *builder;
        const char *bytes[7];
        const char *html;
    };
    // Reading an entry: PrtGuilhotina on model 3 is 0a0d0a0d1b69, two line ends and then ESC i.
    // PrtDrawer on models 3, 5 and 6 is 1b70308c8c1b70318c8c, one pulse for each drawer pin, ten
    // bytes in all; on model 4 it is the three bytes 100401. The spooler tests below use these
    // drawer bytes to recognise a printed job and the model it was built for.
    const Fixed table[] = {
        {"PrtClean", {"1b40", "1b40", "1b40", "1df920311b40", "1b40", "1b40", "1b40"}, ""},
        {"PrtnStartBold", {"", "1b45", "1b45", "1b4501", "1b4501", "1b4501", "1b4501"}, "<strong>"},
        {"PrtnEndBold", {"", "1b46", "1b46", "1b4502", "1b4502", "1b4502", "1b4502"}, "</strong>"},
        {"PrtnExpandOn", {"", "0e", "1b5d31", "1b2130", "1b2138", "1b2130", "1b2130"}, "<font size='4'>"},
        {"PrtnExpandOff", {"", "14", "1b5d30", "1b2102", "1b2102", "1b2102", "1b2102"}, "<font size='3'>"},
        {"PrtStartItalic", {"", "1b3401", "", "", "", "", ""}, "<i>"},
        {"PrtEndItalic", {"", "1b3400", "", "", "", "", ""}, "</i>"},
        {"CenterOn", {"", "1b6a31", "", "1b6131", "1b6101", "1b6131", "1b6131"}, ""},
        {"CenterOff", {"", "1b6a30", "", "1b6130", "1b6100", "1b6130", "1b6130"}, ""},
        {"BlankLine2", {"", "1b660102", "0a0d0a0d", "0a0d0a0d", "1b6402", "0a0d0a0d", "0a0d0a0d"}, "<br><br>"},
        {"BlankLine0", {"", "1b660100", "", "", "1b6400", "", ""}, ""},
        {"PrtGuilhotina", {"", "1b6601011b6d", "11", "0a0d0a0d1b69", "1b64021b6d", "1d5642ff", "1b69"}, ""},
        {"PrtDrawer",
         {"", "1b70", "", "1b70308c8c1b70318c8c", "100401", "1b70308c8c1b70318c8c", "1b70308c8c1b70318c8c"},
         ""},
        {"PrtBeep", {"", "07", "", "1b2841040001640001", "1b420102", "", "1b284104003001030a"}, ""},
    };
    // Each entry becomes fourteen rows: seven models with printer bytes and the same seven with
    // the HTML text. The second half proves that no printer command slips into HTML output,
    // whatever the model.
    for (const Fixed &f : table) {
        for (int modo = 0; modo < 7; ++modo)
            row(f.builder, modo, false, hex(f.bytes[modo]));
        for (int modo = 0; modo < 7; ++modo)
            row(f.builder, modo, true, QByteArray(f.html));
    }
    // Builders without an HTML flag.
    const Fixed noFlag[] = {
        {"fontEliteOn", {"", "1b2110", "", "1b2110", "", "1b2110", "1b2110"}, nullptr},
        {"fontEliteOff", {"", "1b2100", "", "1b2100", "", "1b2100", "1b2100"}, nullptr},
        {"doubleHeightOn", {"", "1b2110", "", "", "", "", ""}, nullptr},
        {"doubleWidthOn", {"", "1b2120", "", "", "", "", ""}, nullptr},
        {"doubleWidthOff", {"", "1b2100", "", "", "", "", ""}, nullptr},
        {"bemaEscPos", {"1df92031", "1df92031", "1df92031", "1df92031", "1df92031", "1df92031", "1df92031"}, nullptr},
    };
    // These builders take no HTML flag, so each entry gives seven rows and its html pointer, which
    // is null, is not read.
    for (const Fixed &f : noFlag)
        for (int modo = 0; modo < 7; ++modo)
            row(f.builder, modo, false, hex(f.bytes[modo]));
    // Codes outside the table: only the reset and the Bematech switch.
    row("PrtClean", 9, false, hex("1b40"));
    row("PrtDrawer", 9, false, QByteArray());
    row("PrtnStartBold", 9, false, QByteArray());
    row("BlankLine2", 0, true, "<br><br>");
    row("bemaEscPos", 9, false, hex("1df92031"));
}

// Calls the builder named by the row on a buffer that already holds "ab" and compares the whole
// result. A builder that replaced the buffer, or put its bytes in front, would fail even where it
// has nothing to add.
void TestPrintPipeline::builders()
{
    QFETCH(QString, builder);
    QFETCH(int, modo);
    QFETCH(bool, html);
    QFETCH(QByteArray, expected);
    using namespace PrtUtil;
    // Every builder appends to what is already in the buffer.
    const QByteArray before("ab");
    // Stays empty until one branch matches. A name without a branch ends in QFAIL, so a misspelt
    // row cannot pass unnoticed. On and Off names share a builder and differ in the last flag,
    // such as 1 and 0 for CenterOn and CenterOff.
    QByteArray got;
    if (builder == QLatin1String("PrtClean")) got = PrtClean(modo, before, html);
    else if (builder == QLatin1String("PrtnStartBold")) got = PrtnStartBold(modo, before, html);
    else if (builder == QLatin1String("PrtnEndBold")) got = PrtnEndBold(modo, before, html);
    else if (builder == QLatin1String("PrtnExpandOn")) got = PrtnExpandOn(modo, before, html);
    else if (builder == QLatin1String("PrtnExpandOff")) got = PrtnExpandOff(modo, before, html);
    else if (builder == QLatin1String("PrtStartItalic")) got = PrtStartItalic(modo, before, html);
    else if (builder == QLatin1String("PrtEndItalic")) got = PrtEndItalic(modo, before, html);
    else if (builder == QLatin1String("CenterOn")) got = PrtCenterLine(modo, before, 1, html);
    else if (builder == QLatin1String("CenterOff")) got = PrtCenterLine(modo, before, 0, html);
    else if (builder == QLatin1String("BlankLine2")) got = PrtnBlankLine(modo, 2, before, html);
    else if (builder == QLatin1String("BlankLine0")) got = PrtnBlankLine(modo, 0, before, html);
    else if (builder == QLatin1String("PrtGuilhotina")) got = PrtGuilhotina(modo, before, html);
    else if (builder == QLatin1String("PrtDrawer")) got = PrtDrawer(modo, before, html);
    else if (builder == QLatin1String("PrtBeep")) got = PrtBeep(modo, before, html);
    else if (builder == QLatin1String("fontEliteOn")) got = fontElite(modo, before, 1);
    else if (builder == QLatin1String("fontEliteOff")) got = fontElite(modo, before, 0);
    else if (builder == QLatin1String("doubleHeightOn")) got = doubleHeight(modo, before, 1);
    else if (builder == QLatin1String("doubleWidthOn")) got = doubleWidth(modo, before, 1);
    else if (builder == QLatin1String("doubleWidthOff")) got = doubleWidth(modo, before, 0);
    else if (builder == QLatin1String("bemaEscPos")) got = bemaEscPos(before);
    else QFAIL("unknown builder");
    // Compared as hex because the bytes are mostly control codes, which a failure message would
    // not show legibly.
    QCOMPARE(got.toHex(), (before + expected).toHex());
}

// The expected column holds just what PrtLine() adds: the test itself supplies the "X" that is
// already in the buffer. The ncol column is the value given to prtSysNcol.
void TestPrintPipeline::prtLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::addColumn<int>("ncol");
    QTest::addColumn<QByteArray>("expected");
    // Empty text adds nothing at all, not even a line end; a blank line has to be asked for with a
    // line break in the text.
    QTest::newRow("empty") << QString() << false << 255 << QByteArray();
    QTest::newRow("empty html") << QString() << true << 255 << QByteArray();
    QTest::newRow("accents, LF then CR") << QStringLiteral("Açaí Pão") << false << 255 << QByteArray("Acai Pao\x0a\x0d");
    QTest::newRow("html short") << QStringLiteral("Total") << true << 255 << QByteArray("Total<br>");
    // Six characters at width 3 are exactly two lines. A third, empty line after an exact multiple
    // would be wrong; the next row shows that a seventh character does start one.
    QTest::newRow("html exact multiple") << QStringLiteral("abcdef") << true << 3 << QByteArray("abc<br>def<br>");
    QTest::newRow("html broken") << QStringLiteral("abcdefg") << true << 3 << QByteArray("abc<br>def<br>g<br>");
    // 510 is twice 255, so the expected result is two full lines. The same text shows further down
    // that a width of -5 is read as 255.
    const QString long510 = QString(510, QLatin1Char('x'));
    QTest::newRow("html 510 at 255") << long510 << true << 255
                                     << (QByteArray(255, 'x') + "<br>" + QByteArray(255, 'x') + "<br>");
    // A width of 0 must not divide by zero: it reads as the full width.
    QTest::newRow("html width 0") << QStringLiteral("abc") << true << 0 << QByteArray("abc<br>");
    // A negative width must not reach the loop that cuts the text; it is treated like 0 and gives
    // lines of 255.
    QTest::newRow("html width -5") << long510 << true << -5
                                   << (QByteArray(255, 'x') + "<br>" + QByteArray(255, 'x') + "<br>");
    // Customers' names reach tickets: markup is printed as text.
    QTest::newRow("html escaped") << QStringLiteral("<b>Zé & Cia</b>") << true << 255
                                  << QByteArray("&lt;b&gt;Ze &amp; Cia&lt;/b&gt;<br>");
    // Width counts the characters the customer sees. "a&b&c" at width 2 is cut into "a&", "b&" and
    // "c" and escaped afterwards; escaping first would count the five characters of "&amp;" and
    // cut through the middle of it.
    QTest::newRow("escape after breaking") << QStringLiteral("a&b&c") << true << 2
                                           << QByteArray("a&amp;<br>b&amp;<br>c<br>");
    QTest::newRow("no escape on printers") << QStringLiteral("a<b") << false << 255 << QByteArray("a<b\x0a\x0d");
    // Text from outside keeps no command: control bytes go, a line break in
    // it ends a line as the builder does, a tab is a blank.
    QTest::newRow("control bytes removed") << QStringLiteral("a\x1b@b\x1dV\x01" "c\x10\x04\x01" "d\x7f\u0085\u009b")
                                           << false << 255 << QByteArray("a@bVcd\x0a\x0d");
    // Zero-width joiner, right-to-left override, byte order mark and isolate are invisible but
    // could reorder or disturb the line, so they vanish without leaving a blank.
    QTest::newRow("format characters removed") << QStringLiteral("a\u200db\u202ec\ufeffd\u2066e") << false << 255
                                               << QByteArray("abcde\x0a\x0d");
    QTest::newRow("tab") << QStringLiteral("a\tb") << false << 255 << QByteArray("a b\x0a\x0d");
    // Five different endings give five lines: LF, CR LF, CR and U+2028 each end one, and CR LF
    // counts once. The final LF after "e" ends that line and does not add an empty sixth.
    QTest::newRow("line breaks") << QStringLiteral("a\nb\r\nc\rd\u2028e\n") << false << 255
                                 << QByteArray("a\x0a\x0d" "b\x0a\x0d" "c\x0a\x0d" "d\x0a\x0d" "e\x0a\x0d");
    QTest::newRow("blank line above") << QStringLiteral("\nTotal") << false << 255 << QByteArray("\x0a\x0dTotal\x0a\x0d");
    // Once the control bytes are gone nothing is left, so the result is that of empty text: no
    // line end is sent. The emoji row after it behaves the same way.
    QTest::newRow("only controls") << QStringLiteral("\x1b\x1d\x07") << false << 255 << QByteArray();
    QTest::newRow("only an emoji") << QStringLiteral("\U0001F355") << false << 255 << QByteArray();
    // Printers get ASCII with readable stand-ins, never UTF-8.
    QTest::newRow("stand-ins") << QStringLiteral("Ñandú über ½ º ª “x” ‘y’ – — € … ß ø \U0001F355!") << false << 255
                               << QByteArray("Nandu uber 1/2 o a \"x\" 'y' - - EUR ... ss o !\x0a\x0d");
    // Here the accents are separate combining characters, a followed by U+0303 and e followed by
    // U+0301. They must give the same letters as the ready-made accented forms.
    QTest::newRow("decomposed accents") << QStringLiteral("Pa\u0303o e\u0301") << false << 255
                                        << QByteArray("Pao e\x0a\x0d");
    // One visible emoji made of several code points: a hand, a skin tone, a joiner, a sign and a
    // variation selector. All of them have to go, or stray question marks would be printed between
    // "ok" and the full stop.
    QTest::newRow("emoji with modifiers") << QStringLiteral("ok\U0001F44D\U0001F3FD\u200d\u2642\ufe0f.") << false
                                          << 255 << QByteArray("ok.\x0a\x0d");
    // Letters with no ASCII form become one question mark each, six and two here, so the reader
    // sees that text was there. Emoji differ: they are dropped without a mark.
    QTest::newRow("other scripts") << QStringLiteral("Привет 東京") << false << 255 << QByteArray("?????? ??\x0a\x0d");
    // A system printer prints the characters themselves, without controls.
    QTest::newRow("html controls and breaks") << QStringLiteral("a\x1b<b\nc") << true << 255
                                              << QByteArray("a&lt;b<br>c<br>");
    // Ñ and ½ stay as they are in HTML, while ú still becomes u, just as é became e in the
    // escaping row.
    QTest::newRow("html keeps letters") << QStringLiteral("Ñandú ½") << true << 255 << QStringLiteral("Ñandu ½<br>").toUtf8();
    // The emoji takes two UTF-16 units. At width 2 a plain cut would fall between them, after "a"
    // and the first half; instead the line ends early and the emoji gets a line of its own.
    QTest::newRow("html never splits a character")
        << QStringLiteral("a\U0001F355b") << true << 2 << QStringLiteral("a<br>\U0001F355<br>b<br>").toUtf8();
}

void TestPrintPipeline::prtLine()
{
    QFETCH(QString, text);
    QFETCH(bool, html);
    QFETCH(int, ncol);
    QFETCH(QByteArray, expected);
    // PrtLine() takes the width from this global and not from an argument. init() sets it back to
    // 255 for the next row.
    prtSysNcol = ncol;
    // The model is fixed at 3, since the rows vary the text and the HTML flag and not the printer.
    // The leading "X" proves that earlier output is kept.
    QCOMPARE(PrtUtil::PrtLine(text, 3, QByteArray("X"), html), QByteArray("X") + expected);
}

// The expected bytes show how each model frames the same 44-digit key: line feed or blank line,
// centring, barcode settings, a length byte, the data and centring off.
void TestPrintPipeline::barCode_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray key("35170108723218000186599000040190000241114346");
    // The length bytes written out in the rows depend on this size: 2c is 44, the whole key.
    QVERIFY(key.size() == 44);
    // This model gets no length byte: a 00 marks the end of the key instead, which is why a NUL
    // inside the data would cut the code short.
    QTest::newRow("daruma") << 1 << (hex("1b6601011b6a31") + hex("1b6205000001") + key + hex("00") + hex("1b6a30"));
    QTest::newRow("diebold") << 2 << (hex("0a0d") + hex("1b7c33500101") + hex("2c") + key);
    QTest::newRow("bematech CODE128 all 44") << 3 << (hex("0a0d1b6131") + hex("1d77021d68641d6b49") + hex("2c") + key
                                                      + hex("1b6130"));
    // The length is 2e, 46: the 44 digits plus the two characters "{B" that choose the code set,
    // because they are part of the data sent.
    QTest::newRow("tanca code set B") << 4 << (hex("1b64011b6101") + hex("1d77021d68641d6b49") + hex("2e") + "{B"
                                               + key + hex("1b6100"));
    // Just the first 30 digits fit in this code, and the length byte 1e is 30 to match.
    QTest::newRow("epson 58 CODE93 30") << 5 << (hex("0a0d1b6131") + hex("1d68501d77011d48021d6b48") + hex("1e")
                                                 + key.left(30) + hex("1b6130"));
    // Twenty digits plus the two characters "{A" make 22, the length byte 16.
    QTest::newRow("tm-t20 code set A 20") << 6 << (hex("0a0d1b6131") + hex("1d77021d68641d48021d6b49") + hex("16")
                                                   + "{A" + key.left(20) + hex("1b6130"));
    QTest::newRow("sistema") << 0 << QByteArray();
}

void TestPrintPipeline::barCode()
{
    QFETCH(int, modo);
    QFETCH(QByteArray, expected);
    // The key arrives with the prefix "CFe" in front, as the calling code holds it. The expected
    // bytes contain digits only, so the builder has to remove the prefix.
    const QString text = QStringLiteral("CFe35170108723218000186599000040190000241114346");
    QCOMPARE(PrtUtil::PrtBarCode(text, modo, QByteArray()).toHex(), expected.toHex());
    // A NUL ends the Daruma code and the rest would run as commands: a key
    // that holds one, or other bytes a code cannot take, prints as the key.
    QString damaged = text;
    // The insertions run one after the other, so positions shift: the NUL goes in at 20 and ends
    // at 22 once two control characters are put in at 10, and a non-ASCII letter follows at 30.
    // All four land inside the digits, and the result must equal that of the undamaged key.
    damaged.insert(20, QChar(0)).insert(10, QStringLiteral("\x1b\x1d")).insert(30, QChar(0x00e7));
    QCOMPARE(PrtUtil::PrtBarCode(damaged, modo, QByteArray()).toHex(), expected.toHex());
}

void TestPrintPipeline::qrCode_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // Eleven and twelve characters lie on either side of a change in module size: models 3 and 6
    // use size 05 up to 11 characters here and 02 from 12, while model 4 still uses 05 at 12.
    const QString t11 = QStringLiteral("ABCDEFGHIJK");
    const QString t12 = QStringLiteral("ABCDEFGHIJKL");
    // Builds the expected GS ( k sequence: model, module size, error correction, store the data,
    // print. Size and correction are the parts that differ between printers. The data must be
    // stored before the final command, since that one prints whatever the printer holds.
    auto escpos = [](const char *size, const char *correction, const QString &t) {
        // The length field also counts the three bytes 31 50 30 that stand before the text, and is
        // sent low byte first. Eleven characters give 14, sent as 0e 00; 300 characters give 303,
        // which is 012f in hex and sent as 2f 01.
        const int len = t.size() + 3;
        return hex("1d286b040031413200") + hex("1d286b03003143") + hex(size) + hex("1d286b03003145") + hex(correction)
            + hex("1d286b") + QByteArray(1, char(len & 0xff)) + QByteArray(1, char(len >> 8)) + hex("315030")
            + t.toLatin1() + hex("1d286b0300315130");
    };
    QTest::newRow("bematech 11") << 3 << t11 << (hex("0a0d1b6131") + escpos("05", "30", t11) + hex("1b6130"));
    QTest::newRow("bematech 12") << 3 << t12 << (hex("0a0d1b6131") + escpos("02", "30", t12) + hex("1b6130"));
    QTest::newRow("tanca 12") << 4 << t12 << (hex("1b64011b6101") + escpos("05", "33", t12) + hex("1b6100"));
    QTest::newRow("tm-t20 11") << 6 << t11 << (hex("0a0d1b6131") + escpos("05", "31", t11) + hex("1b6130"));
    QTest::newRow("tm-t20 12") << 6 << t12 << (hex("0a0d1b6131") + escpos("02", "31", t12) + hex("1b6130"));
    // Long enough to make the high length byte non-zero, which the short texts never do.
    const QString longText(300, QLatin1Char('q'));
    QTest::newRow("two-byte length") << 6 << longText
                                     << (hex("0a0d1b6131") + escpos("02", "31", longText) + hex("1b6130"));
    // This model has a length of its own kind: 0d00 is 13, the 11 characters plus the two bytes 04
    // 4d in front of them, low byte first.
    QTest::newRow("daruma") << 1 << t11 << (hex("1b6601011b6a31") + hex("1b81") + hex("0d00") + hex("044d")
                                            + t11.toLatin1() + hex("1b6a30"));
    // No code is drawn on this model: the expected bytes are just the line feed and centring
    // switched on and off again, with none of the text.
    QTest::newRow("epson 58 nothing") << 5 << t11 << hex("0a0d1b61311b6130");
    QTest::newRow("sistema") << 0 << t11 << QByteArray();
    // The data is plain ASCII: anything else is left out of the command,
    // and the length sent is that of what is sent.
    QTest::newRow("control and non-ASCII left out") << 6 << QStringLiteral("ABC\x1b\x07" "DE\u00d1" "FGH\x00" "IJK")
                                                    << (hex("0a0d1b6131") + escpos("05", "31", t11) + hex("1b6130"));
}

void TestPrintPipeline::qrCode()
{
    QFETCH(int, modo);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(PrtUtil::PrtQRCode(text, modo, QByteArray()).toHex(), expected.toHex());
}

// ---- ports ------------------------------------------------------------------------

void TestPrintPipeline::portClass_data()
{
    QTest::addColumn<QString>("device");
    // The classes as these rows show them: 0 is a serial port, 1 a USB or parallel device, 2 a
    // network address and -1 a name that fits none of them.
    QTest::addColumn<int>("expected");
    QTest::newRow("COM3") << "COM3" << 0;
    QTest::newRow("COM alone") << "COM" << -1;
    // Anything after "COM" is enough for the serial class, digit or not, while "COM" alone is not.
    // The class is a first sorting; PrinterDevice::problem() decides whether the device may be
    // opened.
    QTest::newRow("COMPUTADOR") << "COMPUTADOR" << 0;
    QTest::newRow("ttyS0") << "/dev/ttyS0" << 0;
    QTest::newRow("ttyUSB0") << "/dev/ttyUSB0" << 0;
    QTest::newRow("usb lp0") << "/dev/usb/lp0" << 1;
    // The class hangs on the usb part of the path: /dev/usb/lp0 is class 1, but /dev/lp0 counts as
    // serial.
    QTest::newRow("lp0") << "/dev/lp0" << 0;
    QTest::newRow("USB001") << "USB001" << 1;
    QTest::newRow("lpt1") << "lpt1" << 1;
    QTest::newRow("network") << "192.168.0.20/9100" << 2;
    // An address without a port is still classed as network here, and is then refused by the
    // device check, which has the same address as a row.
    QTest::newRow("address only") << "192.168.0.20" << 2;
    QTest::newRow("lp/0") << "lp/0" << 0;
    QTest::newRow("text") << "impressora" << -1;
}

void TestPrintPipeline::portClass()
{
    QFETCH(QString, device);
    QFETCH(int, expected);
    QCOMPARE(Utility::checkUSBPrinter(device), expected);
    // These two checks do not depend on the row and simply run with each one. They show that "com"
    // is found in lower case and in the middle of a name, but needs something after it.
    QCOMPARE(Utility::checkSerial(QStringLiteral("xcom1")), true);
    QCOMPARE(Utility::checkSerial(QStringLiteral("COM")), false);
}

void TestPrintPipeline::deviceChecks_data()
{
    QTest::addColumn<QString>("device");
    // The class is given by the row and not worked out from the name, so problem() is tested on
    // its own, including pairs where path and class do not belong together.
    QTest::addColumn<int>("portClass");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("com name") << "COM3" << 0 << true;
    QTest::newRow("tty") << "/dev/tty" << 0 << true;
    QTest::newRow("serial path not a device") << "/etc/hostname" << 0 << false;
    // The path begins with /dev/ but climbs out again, so looking at the beginning alone would let
    // it through. The "usb dotdot" row does the same for the USB class.
    QTest::newRow("serial up and out") << "/dev/../etc/passwd" << 0 << false;
    QTest::newRow("usb device file") << "/dev/usb/lp0" << 1 << true;
    QTest::newRow("usb dotdot") << "/x/usb/../../home/u/f" << 1 << false;
    QTest::newRow("windows name") << "USB001" << 1 << false;
    QTest::newRow("network") << "192.168.0.20/9100" << 2 << true;
    // A network printer needs an address and a port of at least 1. The rows after this one show
    // that port 0 and a dotted name that is no IP address are refused too.
    QTest::newRow("network no port") << "192.168.0.20" << 2 << false;
    QTest::newRow("network port 0") << "10.0.0.1/0" << 2 << false;
    QTest::newRow("network name") << "a.b.c.d/9100" << 2 << false;
    QTest::newRow("unknown") << "impressora" << -1 << false;
}

void TestPrintPipeline::deviceChecks()
{
    QFETCH(QString, device);
    QFETCH(int, portClass);
    QFETCH(bool, accepted);
    // problem() returns a text that says what is wrong, and an empty one when the device is
    // accepted.
    QCOMPARE(PrinterDevice::problem(device, portClass).isEmpty(), accepted);
}

void TestPrintPipeline::serialWriterRefusesClosedPort()
{
    // The port is never opened, so the writer has to notice that itself. If it reported success, a
    // job would be deleted from the queue without having been printed.
    QSerialPort port;
    SerialPortWriter writer(&port);
    QCOMPARE(writer.readerror(), 0);
    writer.write(QByteArray("abc"));
    QCOMPARE(writer.readerror(), int(SerialPortWriter::Refused));
    // Checked apart from the error code, because nothing was sent although a write was asked for.
    QVERIFY(!writer.allWritten());
}

void TestPrintPipeline::drawerAndErrorName()
{
    QStandardItemModel rows(2, 4);
    rows.setData(rows.index(0, 3), kOther);
    rows.setData(rows.index(1, 3), kHost);
    // A model with no query has no rows, so this covers a workstation that has no printers
    // registered at all.
    QSqlQueryModel empty;
    QVERIFY(!Utility::VerificaGaveta(kHost, &empty));
    // VerificaGaveta reads any list laid out like the printer list.
    QSqlQuery(QStringLiteral("insert into impressoras (nome_sistema, hostname, path) values ('g', 'caixa01', '')"));
    // Fills the model with the program's own query, so that the column VerificaGaveta() looks at
    // comes from the real printer list and not from a layout made up in the test.
    QSqlQueryModel printers;
    QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &printers));
    QVERIFY(Utility::VerificaGaveta(kHost, &printers));
    QVERIFY(!Utility::VerificaGaveta(kOther, &printers));
    // The first argument is the error flag: the printer's name is shown while it is 1, and the
    // text is empty when it is 0.
    QCOMPARE(Utility::prtNameError(1, QStringLiteral("termica")), QStringLiteral("termica"));
    QCOMPARE(Utility::prtNameError(0, QStringLiteral("termica")), QString());
}

// ---- queue ------------------------------------------------------------------------

void TestPrintPipeline::enqueue_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("queued");
    // The part after the colon names a workstation that has no such printer, and the job must
    // still reach the printer that exists under that name. The next row gives no workstation at
    // all and ends at the same printer.
    QTest::newRow("printer string") << "termica:outra" << true;
    QTest::newRow("bare name") << "termica" << true;
    // An empty name before the colon is a button with no printer assigned. As with the unknown and
    // empty rows, nothing is queued, yet ImprimePedido() still returns true because nothing went
    // wrong.
    QTest::newRow("nothing routed") << ":caixa01" << false;
    QTest::newRow("unknown") << "nenhuma:caixa01" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPrintPipeline::enqueue()
{
    QFETCH(QString, printer);
    QFETCH(bool, queued);
    const int id = addPrinter(QStringLiteral("termica"), kOther, QStringLiteral("/dev/usb/lp0:1"), 6);
    modoSpooler = 0;
    // A fixed time makes the printRelatorio checks exact. With the real clock, the moment of
    // queueing would differ from the one compared.
    const QDateTime moment(QDate(2026, 3, 4), QTime(12, 0));
    Clock::set(moment);
    // Set a day back so that both outcomes can be seen: a queued job moves it to the present
    // moment, and a request that queued nothing leaves it alone.
    printRelatorio = moment.addDays(-1);
    QVERIFY(Utility::ImprimePedido(nullptr, 77, printer, JobKind::ComandaCozinha, 5, moment.toSecsSinceEpoch()));
    // An invalid date puts the real clock back. It is done before the comparisons because a
    // failing one leaves the function.
    Clock::set(QDateTime());
    QSqlQuery q(QStringLiteral("select id_prt, pedido, arquivo, tipo, nummesa, comanda from fila_impressao"));
    QCOMPARE(q.next(), queued);
    if (!queued) {
        QCOMPARE(printRelatorio, moment.addDays(-1));
        return;
    }
    // The job goes to the printer by its id, whichever host made the string.
    QCOMPARE(q.value(0).toInt(), id);
    QCOMPARE(q.value(1).toInt(), 77);
    QCOMPARE(q.value(2).toString(), QString());
    // The number 32772, which is 32768 + 4, is written out instead of JobKind::ComandaCozinha. The
    // value is stored in the table, so a change of the constant has to show up here.
    QCOMPARE(q.value(3).toInt(), 32772);
    QCOMPARE(q.value(4).toInt(), 5);
    QCOMPARE(q.value(5).toLongLong(), moment.toSecsSinceEpoch());
    QCOMPARE(printRelatorio, moment);
}

void TestPrintPipeline::wakeUpWithoutServer()
{
    MessageRecorder messages;
    // The spy has to exist before the first request, since a signal sent earlier would not be
    // recorded.
    QSignalSpy failed(PrintWakeUp::instance(), &PrintWakeUp::failed);
    addPrinter(QStringLiteral("termica"), kOther, QStringLiteral("/dev/usb/lp0:1"), 6);
    // In mode 1 nobody is woken: the call returns false and the error sign stays down, even though
    // the printer exists. The same printer string returns true once the mode is 3.
    modoSpooler = 1;
    QVERIFY(!Utility::spoolerPedido(QStringLiteral("termica:caixa01")));
    QVERIFY(!errorClient);
    modoSpooler = 3;
    // A string without a printer name gives nothing to wake, and that is no error: no report is
    // made.
    QVERIFY(!Utility::spoolerPedido(QStringLiteral(":caixa01")));
    QVERIFY(failed.isEmpty());
    // The result is true although no server can be reached: the printer is known and a wake-up was
    // due. Failure is told through errorClient and the failed signal, not through the return
    // value.
    QVERIFY(Utility::spoolerPedido(QStringLiteral("termica:caixa01")));
    QVERIFY(errorClient);
    // The operator is told what is missing.
    QCOMPARE(failed.size(), 1);
    // With no server address to show, the report carries the printer's name. Once an address is
    // known, it carries address and port instead.
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("termica"));
    QCOMPARE(failed.at(0).at(1).toString(),
             QStringLiteral("nenhum servidor de impressão cadastrado para a estação da impressora"));
}

// The print server of the printer's workstation could not be read: unread is
// no address, nobody is woken, the job waits, and the operator is told what
// it is (not that no server is registered).
void TestPrintPipeline::wakeUpWithTheServerUnread()
{
    MessageRecorder messages;
    QSignalSpy failed(PrintWakeUp::instance(), &PrintWakeUp::failed);
    addPrinter(QStringLiteral("termica"), kOther, QStringLiteral("/dev/usb/lp0:1"), 6);
    // The server is registered, so the error expected below can come only from the table being
    // unreadable and not from a missing row.
    addServer(kOther, QStringLiteral("127.0.0.1"), 9);
    modoSpooler = 3;
    TestHelpers::HideTable recusada(QStringLiteral("servidores"));
    QVERIFY(recusada.ok());
    QVERIFY(Utility::spoolerPedido(QStringLiteral("termica:caixa01")));
    QVERIFY(errorClient);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("termica"));
    QCOMPARE(failed.at(0).at(1).toString(),
             QStringLiteral("o servidor de impressão da estação da impressora não pôde ser lido"));
    // Nothing was sent, so there is no wake-up outstanding that would be sent again.
    QVERIFY(!PrintWakeUp::instance()->unanswered());
}

// The printer itself could not be read: its workstation is not known, so
// nobody is woken, and the operator is told (it was taken for a printer that
// does not exist, unsaid).
void TestPrintPipeline::wakeUpWithThePrinterUnread()
{
    MessageRecorder messages;
    QSignalSpy failed(PrintWakeUp::instance(), &PrintWakeUp::failed);
    addPrinter(QStringLiteral("termica"), kOther, QStringLiteral("/dev/usb/lp0:1"), 6);
    addServer(kOther, QStringLiteral("127.0.0.1"), 9);
    modoSpooler = 3;
    errorClient = false;
    TestHelpers::HideTable recusada(QStringLiteral("impressoras"));
    QVERIFY(recusada.ok());
    // Returns false here, unlike the case where just the server was unread, because the printer
    // itself could not be found. The error sign and the report still have to appear.
    QVERIFY(!Utility::spoolerPedido(QStringLiteral("termica:caixa01")));
    QVERIFY(errorClient);
    QCOMPARE(failed.size(), 1);
    // The name comes from the printer string, as the printer table cannot be read at this point.
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("termica"));
    QCOMPARE(failed.at(0).at(1).toString(),
             QStringLiteral("o servidor de impressão da estação da impressora não pôde ser lido"));
    QVERIFY(!PrintWakeUp::instance()->unanswered());
}

// A wake-up no longer hangs on the main dialog's socket of a cashier: a
// waiter's workstation, where none was made, wakes the print server too.
void TestPrintPipeline::wakeUpFromAnyRole()
{
    MessageRecorder messages;
    user_tipo = Role::Garcom;
    // Kept so that it can be put back at the end of the test. Setting the global to null shows
    // that the wake-up needs no socket made by the main dialog.
    QTcpSocket *antes = gSocket;
    gSocket = nullptr;
    modoSpooler = 3;
    addPrinter(QStringLiteral("termica"), kOther, QStringLiteral("/dev/usb/lp0:1"), 6);
    MyServer server;
    // The server starts first because its port, chosen at run time, has to go into the servidores
    // table. Only then can the list of allowed peers be read again with that row in it.
    QVERIFY(TestHelpers::startOnFreePort(server));
    addServer(kOther, QStringLiteral("127.0.0.1"), server.serverPort());
    MyServer::refreshAllowedPeers(); // as its timer does, a minute at most later
    QVERIFY(Utility::spoolerPedido(QStringLiteral("termica:caixa01")));
    // The sign goes up as soon as the wake-up is sent and comes down when the server answers, so
    // right after the call it is still up.
    QVERIFY(errorClient);
    // The server runs in this same process, so the flag it sets for its own workstation can be
    // read here. It is written on another thread and therefore read under the mutex.
    QTRY_VERIFY_WITH_TIMEOUT([] { QMutexLocker lock(&sharedStateMutex); return flagtoPrint; }(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!errorClient, 10000);
    QVERIFY(!PrintWakeUp::instance()->unanswered());
    gSocket = antes;
}

void TestPrintPipeline::unansweredWakeUpIsReportedAndSentAgain_data()
{
    // What stands at the print server's address until it comes back: nothing
    // (the connection is refused), a program that takes the connection and
    // never answers, or one that refuses the wake-up.
    QTest::addColumn<int>("standIn");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << 0 << QStringLiteral("Connection refused");
    // The 0.4 s in the text is the answer limit of 400 ms that the test sets; changing one means
    // changing the other.
    QTest::newRow("no answer") << 1 << QStringLiteral("sem resposta em 0.4 s");
    QTest::newRow("answer recusado") << 2 << QStringLiteral("o servidor recusou o aviso desta estação");
}

// A wake-up that goes unanswered keeps the print server's error sign up, is
// reported once, and is sent again until the server answers: then the sign
// comes down and the server runs its pass, without a new sale.
void TestPrintPipeline::unansweredWakeUpIsReportedAndSentAgain()
{
    QFETCH(int, standIn);
    QFETCH(QString, reason);
    const bool silent = standIn != 0;
    MessageRecorder messages;
    // Short limits keep the test quick: a try is given up after 400 ms and the next follows 200 ms
    // later. Both settings are removed again at the end.
    InstallSettings::setValue(QStringLiteral("lanserver/wakeUpAnswerMs"), 400);
    InstallSettings::setValue(QStringLiteral("lanserver/wakeUpRetryMs"), 200);
    modoSpooler = 3;
    addPrinter(QStringLiteral("termica"), kOther, QStringLiteral("/dev/usb/lp0:1"), 6);
    const quint16 port = freePort();
    addServer(kOther, QStringLiteral("127.0.0.1"), port);
    // Made on the heap so that it can be destroyed in mid-test, which frees the port for the real
    // server.
    auto mute = std::make_unique<QTcpServer>();
    QList<QTcpSocket *> held;
    if (silent) {
        QVERIFY(mute->listen(QHostAddress::LocalHost, port));
        QObject::connect(mute.get(), &QTcpServer::newConnection, [&] {
            while (QTcpSocket *s = mute->nextPendingConnection()) {
                held << s;
                if (standIn == 2)
                    QObject::connect(s, &QTcpSocket::readyRead, [s] { s->write(s->readAll() + ":recusado"); });
            }
        });
    }
    QSignalSpy failed(PrintWakeUp::instance(), &PrintWakeUp::failed);
    QSignalSpy answered(PrintWakeUp::instance(), &PrintWakeUp::answered);
    QSignalSpy tries(PrintWakeUp::instance(), &PrintWakeUp::tryEnded);
    QVERIFY(Utility::spoolerPedido(QStringLiteral("termica:caixa01")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    // Here the address is known, so the report names the server and port and not the printer.
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("127.0.0.1:%1").arg(port));
    QCOMPARE(failed.at(0).at(1).toString(), reason);
    // Asked again and again, told once; the sign stays up meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(tries.size() >= 3, 15000);
    for (const QList<QVariant> &t : qAsConst(tries))
        QVERIFY(!t.at(1).toBool());
    // Several tries have failed by now, but the operator was told a single time.
    QCOMPARE(failed.size(), 1);
    QVERIFY(errorClient);
    QVERIFY(answered.isEmpty());
    QVERIFY(![] { QMutexLocker lock(&sharedStateMutex); return flagtoPrint; }());
    if (silent)
        QVERIFY(held.size() >= 2);

    // The print server is back on its address.
    qDeleteAll(held);
    mute.reset();
    // The global tells startServer1() which port to use; it is set back to 0 at the end of the
    // test.
    portaServer = port;
    MyServer server;
    // The silent program's connections are still closing on that port: the
    // kernel may refuse it for a moment, as a restarted server meets it.
    serverActive = false;
    // Starts the server again on each check until it reports itself active. The test of
    // serverActive comes first, so a server that already runs is not started a second time.
    QTRY_VERIFY_WITH_TIMEOUT(serverActive || (server.startServer1(), serverActive), 5000);
    QTRY_VERIFY_WITH_TIMEOUT([] { QMutexLocker lock(&sharedStateMutex); return flagtoPrint; }(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!errorClient, 10000);
    QVERIFY(answered.size() >= 1);
    // The recovery adds no further failure report, although tries went on failing until the server
    // was up.
    QCOMPARE(failed.size(), 1);
    InstallSettings::setValue(QStringLiteral("lanserver/wakeUpAnswerMs"), QVariant());
    InstallSettings::setValue(QStringLiteral("lanserver/wakeUpRetryMs"), QVariant());
    portaServer = 0;
}

// ---- spooler pass -----------------------------------------------------------------

void TestPrintPipeline::passToPseudoTerminal()
{
    // A pseudo-terminal behaves like a real serial line for the code that opens it, so the whole
    // path from queue to port runs without hardware.
    Pty pty;
    QVERIFY(pty.open());
    addPrinter(QStringLiteral("serial"), kHost, pty.slave + QStringLiteral(":1"), 6);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("serial:caixa01"), JobKind::Gaveta, 0, 0));
    QCOMPARE(queued(), 1);
    // run() is called directly instead of starting a thread, so the pass is over when the call
    // returns and its results can be checked at once. The other spooler tests do the same.
    spooler()->run();
    // Bit 0 of errorcode is the printing error. The other bits are masked out because they are not
    // this test's concern.
    QCOMPARE(errorcode & 1, 0);
    QCOMPARE(queued(), 0);
    QCOMPARE(pty.readAll().toHex(), hex("1b70308c8c1b70318c8c").toHex());
    QCOMPARE(printerNameError, QString());
}

void TestPrintPipeline::passToDeviceFile()
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    // Model 4 is used, so the drawer job is the three bytes 100401 and cannot be mistaken for the
    // ten bytes of model 6.
    addPrinter(QStringLiteral("usb"), kHost, QStringLiteral("/dev/usb/lp0:1"), 4);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("usb"), JobKind::Gaveta, 0, 0));

    // Printer switched off: the device is not there, and it is not created.
    spooler()->run();
    // The failed job stays queued, and the missing device must not be created as an ordinary file,
    // which would swallow the ticket while looking like success.
    QCOMPARE(queued(), 1);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(errorcode & 1, 1);
    QCOMPARE(printerNameError, QStringLiteral("usb"));

    // Back on: device files wait for two clean passes after a failure.
    QFile device(file);
    // Opening for writing creates the empty file, which stands for the printer being switched on
    // again.
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    // The failed pass left the hold at two. These two passes count it down and write nothing, and
    // the third one prints.
    spooler()->run();
    spooler()->run();
    QCOMPARE(queued(), 1);
    QCOMPARE(QFileInfo(file).size(), 0);
    spooler()->run();
    QCOMPARE(queued(), 0);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll().toHex(), hex("100401").toHex());
    QCOMPARE(printerNameError, QString());
}

void TestPrintPipeline::passRefusesOrdinaryFiles_data()
{
    QTest::addColumn<QString>("device");
    // Each row is a device name that leads to, or would create, a file that is no printer.
    // "VICTIM_ABS" is a marker that the test replaces with the full path of its own file.
    QTest::newRow("dotdot out of /dev") << "/dev/usb/../../victim";
    QTest::newRow("serial class path") << "VICTIM_ABS";
    QTest::newRow("relative windows name") << "USB001";
    QTest::newRow("unknown") << "impressora";
}

void TestPrintPipeline::passRefusesOrdinaryFiles()
{
    QFETCH(QString, device);
    // The real /dev: nothing in the temporary folder stands in for it here.
    PrinterDevice::setDeviceRootForTests(QString());
    const QString victim = QDir(m_dir.path()).filePath(QStringLiteral("victim"));
    // A file with known content: if the spooler opened it for writing, the content would be lost
    // or changed.
    QFile f(victim);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    if (device == QLatin1String("VICTIM_ABS"))
        device = victim;
    addPrinter(QStringLiteral("x"), kHost, device + QStringLiteral(":1"), 6);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("x"), JobKind::Gaveta, 0, 0));
    // Has to come before the pass. Besides keeping the warning out of the log, it makes the test
    // fail if the warning is not given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Impressora x: ")));
    spooler()->run();
    // A refused device counts as a printer error and not as a finished job, so the ticket waits
    // until the path is corrected.
    QCOMPARE(queued(), 1);
    QCOMPARE(errorcode & 1, 1);
    QCOMPARE(printerNameError, QStringLiteral("x"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
    // The relative name would have been created in the current folder, which initTestCase() set to
    // the temporary one.
    QVERIFY(!QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("USB001"))));
}

void TestPrintPipeline::passToNetworkPrinter()
{
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
    addPrinter(QStringLiteral("rede"), kHost, QStringLiteral("127.0.0.1/%1:1").arg(printer.serverPort()), 3);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("rede:caixa01"), JobKind::Gaveta, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(errorcode & 1, 0);
    QTRY_VERIFY(printer.hasPendingConnections());
    QTcpSocket *peer = printer.nextPendingConnection();
    QByteArray got;
    // The bytes may come in several pieces, so each check adds what has arrived until the ten
    // bytes of the drawer job are there.
    QTRY_VERIFY((got += peer->readAll()).size() >= 10);
    QCOMPARE(got.toHex(), hex("1b70308c8c1b70318c8c").toHex());
}

void TestPrintPipeline::offlineThenBackPrintsOnce()
{
    // Nothing listens on this port during the first pass. The same number is used afterwards to
    // bring the printer back at its registered address.
    const quint16 port = freePort();
    addPrinter(QStringLiteral("rede"), kHost, QStringLiteral("127.0.0.1/%1").arg(port), 5);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("rede"), JobKind::Gaveta, 0, 0));

    spooler()->run();
    QCOMPARE(queued(), 1);
    QCOMPARE(errorcode & 1, 1);
    // A failure sets the hold for device files to two passes. A network printer is not held: the
    // very next pass prints the job.
    QCOMPARE(spooler()->cntprintererror, 2);
    QCOMPARE(printerNameError, QStringLiteral("rede"));

    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, port));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(errorcode & 1, 0);
    // Two passes over an empty queue. A job that was not deleted after printing would open a
    // second connection and double the bytes.
    spooler()->run();
    spooler()->run();

    const Received got = receivedBy(printer);
    QCOMPARE(got.connections, 1);
    QVERIFY(!printer.hasPendingConnections());
    QCOMPARE(got.bytes.toHex(), hex("1b70308c8c1b70318c8c").toHex());
}

void TestPrintPipeline::wholeQueueInOnePass()
{
    // A sale queues several jobs at once; one pass prints them all, each
    // once, over one connection per printer.
    QTcpServer balcao, cozinha;
    QVERIFY(balcao.listen(QHostAddress::LocalHost, 0));
    QVERIFY(cozinha.listen(QHostAddress::LocalHost, 0));
    addPrinter(QStringLiteral("balcao"), kHost, QStringLiteral("127.0.0.1/%1").arg(balcao.serverPort()), 6);
    addPrinter(QStringLiteral("cozinha"), kHost, QStringLiteral("127.0.0.1/%1").arg(cozinha.serverPort()), 4);
    for (int pedido = 1; pedido <= 3; ++pedido)
        QVERIFY(Utility::ImprimePedido(nullptr, pedido, QStringLiteral("balcao:caixa01"), JobKind::Gaveta, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 4, QStringLiteral("cozinha:caixa01"), JobKind::Gaveta, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(errorcode & 1, 0);
    // False means the pass went through the whole queue and left no job for a following pass.
    QVERIFY(!spooler()->leftJobsUntried());

    const Received first = receivedBy(balcao);
    // Three jobs of ten bytes each, one after the other on a single connection. The kitchen
    // printer is model 4, so a job sent to the wrong printer would show in the bytes.
    QCOMPARE(first.bytes.toHex(), hex("1b70308c8c1b70318c8c").repeated(3).toHex());
    QCOMPARE(first.connections, 1);
    const Received second = receivedBy(cozinha);
    QCOMPARE(second.bytes.toHex(), hex("100401").toHex());

    // Nothing is left to print twice.
    spooler()->run();
    // receivedBy() counts new connections only, so 0 proves that the second pass did not contact
    // the printer again.
    QCOMPARE(receivedBy(balcao).connections, 0);
    QVERIFY(!balcao.hasPendingConnections());
}

void TestPrintPipeline::jobNotQueuedIsAFailure_data()
{
    // The table renamed away for the job, as a lost link or a damaged
    // database would fail its statement; none: a printer name nobody set.
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("impressora");
    // This column is the value ImprimePedido() should return, not whether a row was added. An
    // unknown printer returns true and queues nothing; an unreadable table returns false.
    QTest::addColumn<bool>("enfileirado");
    QTest::newRow("queued") << QString() << QStringLiteral("balcao:caixa01") << true;
    QTest::newRow("no printer of that name") << QString() << QStringLiteral("nenhuma") << true;
    QTest::newRow("printers not read") << QStringLiteral("impressoras") << QStringLiteral("balcao:caixa01") << false;
    QTest::newRow("queue not written") << QStringLiteral("fila_impressao") << QStringLiteral("balcao:caixa01") << false;
}

// A job the queue did not take is a failure the screen can tell the
// operator about, not a ticket that silently never comes out.
void TestPrintPipeline::jobNotQueuedIsAFailure()
{
    QFETCH(QString, tabela);
    QFETCH(QString, impressora);
    QFETCH(bool, enfileirado);
    addPrinter(QStringLiteral("balcao"), kHost, QStringLiteral("/dev/usb/lp0:1"), 6);
    if (!tabela.isEmpty())
        QVERIFY(m_db.exec(QStringLiteral("rename table %1 to %1_fora").arg(tabela)));
    // The result is kept in a variable so that the table gets its name back before any comparison
    // can end the test. Later rows, and queued() itself, need the table in place.
    const bool ok = Utility::ImprimePedido(nullptr, 7, impressora, JobKind::Pedido, 0, 0);
    if (!tabela.isEmpty())
        QVERIFY(m_db.exec(QStringLiteral("rename table %1_fora to %1").arg(tabela)));
    QCOMPARE(ok, enfileirado);
    // One job is expected only when the call succeeded and the printer exists.
    QCOMPARE(queued(), enfileirado && impressora != QLatin1String("nenhuma") ? 1 : 0);
}

void TestPrintPipeline::emptyJobsOpenNoConnection()
{
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
    // A customer-ticket printer: kitchen copies render nothing on it.
    addPrinter(QStringLiteral("balcao"), kHost, QStringLiteral("127.0.0.1/%1:1").arg(printer.serverPort()), 6);
    JobRenderers::setForTests(JobKind::Pedido, ticketStandIn);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("balcao:caixa01"), JobKind::PedidoCozinha, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("balcao:caixa01"), JobKind::Nada, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("balcao:caixa01"), 11, 0, 0));
    spooler()->run();
    // Jobs that render nothing are removed like printed ones; otherwise they would stay in the
    // queue for good.
    QCOMPARE(queued(), 0);
    QCOMPARE(errorcode & 1, 0);
    // The pass has already ended, so a connection would be in the backlog by now and a short wait
    // is enough.
    QVERIFY(!printer.waitForNewConnection(300));

    // A job with something to print still reaches it.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("balcao:caixa01"), JobKind::Pedido, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QVERIFY(printer.waitForNewConnection(3000));
    QTcpSocket *peer = printer.nextPendingConnection();
    QByteArray got;
    QTRY_COMPARE((got += peer->readAll()), QByteArray("S1;"));
}

void TestPrintPipeline::unreachablePrinterHoldsOnlyItsJobs()
{
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
    // The port has no listener, so both jobs of this printer fail. They are queued ahead of the
    // reachable printer's job to show that they do not block it.
    addPrinter(QStringLiteral("desligada"), kHost, QStringLiteral("127.0.0.1/%1").arg(freePort()), 6);
    addPrinter(QStringLiteral("ligada"), kHost, QStringLiteral("127.0.0.1/%1").arg(printer.serverPort()), 4);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("desligada"), JobKind::Gaveta, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 2, QStringLiteral("desligada"), JobKind::Gaveta, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 3, QStringLiteral("ligada"), JobKind::Gaveta, 0, 0));
    QElapsedTimer clock;
    clock.start();
    spooler()->run();
    // Leaves room for one network wait plus a second for the rest. Two jobs for the same dead
    // printer must not cost a wait each.
    QVERIFY(clock.elapsed() < PrintSpooler::kNetworkWaitMs + 1000);
    // The two jobs of the unreachable printer remain, and the third one is gone because it was
    // printed.
    QCOMPARE(queued(), 2);
    QVERIFY(printer.waitForNewConnection(3000));
    QTcpSocket *peer = printer.nextPendingConnection();
    QByteArray got;
    QTRY_COMPARE((got += peer->readAll()).toHex(), hex("100401").toHex());
}

void TestPrintPipeline::orderTicketsBySector()
{
    JobRenderers::setForTests(JobKind::Pedido, ticketStandIn);
    JobRenderers::setForTests(JobKind::Comanda, ticketStandIn);
    JobRenderers::setForTests(JobKind::Comprovante, receiptStandIn);
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    QFile device(file);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    // Returns what was written since the last call and empties the file, so every comparison sees
    // the output of its own pass.
    auto printed = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        f.close();
        QFile::resize(file, 0);
        return all;
    };
    // Mask 6 is 2 + 4, so this printer serves sectors 2 and 4 and not sector 1, which prints
    // customer tickets.
    const int id = addPrinter(QStringLiteral("cozinha"), kHost, QStringLiteral("/dev/usb/lp0:6"), 6);

    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("cozinha"), JobKind::PedidoCozinha, 0, 0));
    spooler()->run();
    // The renderer is called once per sector in the mask, lowest first, and each call receives the
    // text so far.
    QCOMPARE(printed(), QByteArray("S2;S4;"));

    // Customer ticket on a kitchen printer: nothing, and the job is gone.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("cozinha"), JobKind::Pedido, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(printed(), QByteArray());

    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("cozinha"), JobKind::ComandaCozinha, 3, 1000));
    // Kind 32774 is given as a number and reaches the receipt renderer, which shows the model:
    // "R6;" appears once for each of the two sectors. Together with the job before it the file
    // holds "S2;S4;R6;R6;", in queue order.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("cozinha"), 32774, 0, 0));
    spooler()->run();
    QCOMPARE(printed(), QByteArray("S2;S4;R6;R6;"));

    // A clothing shop prints no kitchen copies.
    tipoloja = 1;
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("cozinha"), JobKind::PedidoCozinha, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(printed(), QByteArray());

    // Without a mask the printer prints customer tickets.
    QSqlQuery update;
    // Takes the mask away while keeping the device. The pass must read the path anew, and a path
    // without a mask counts as sector 1.
    update.prepare(QStringLiteral("update impressoras set path='/dev/usb/lp0' where id_impressora=:id"));
    update.bindValue(QStringLiteral(":id"), id);
    QVERIFY(update.exec());
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("cozinha"), JobKind::Pedido, 0, 0));
    spooler()->run();
    QCOMPARE(printed(), QByteArray("S1;"));
}

void TestPrintPipeline::voucherAndNothingKindsLeaveQueue()
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    QFile device(file);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    addPrinter(QStringLiteral("usb"), kHost, QStringLiteral("/dev/usb/lp0:1"), 6);
    // The instalment voucher is rendered and written; the "nothing" kinds 5
    // and 11 are written (empty) and deleted as well.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("usb"), JobKind::Nada, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("usb"), 11, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(QFileInfo(file).size(), 0);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("usb"), JobKind::Parcela, 9, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    QCOMPARE(errorcode & 1, 0);
    QVERIFY(QFileInfo(file).size() > 0);
}

void TestPrintPipeline::systemPrinterMissingKeepsJob()
{
    // Model 0 with no device before the colon is a printer looked up by name in the operating
    // system. The name is one that no machine should have.
    addPrinter(QStringLiteral("nao_instalada_xyz"), kHost, QStringLiteral(":1"), 0);
    // A job with something to print: one with nothing would leave the queue.
    JobRenderers::setForTests(JobKind::Comprovante, receiptStandIn);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("nao_instalada_xyz"), JobKind::Comprovante, 0, 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nao_instalada_xyz")));
    spooler()->run();
    // A printer that is not installed is treated like one that is switched off: the job waits and
    // the printer is named in the error.
    QCOMPARE(queued(), 1);
    QCOMPARE(errorcode & 1, 1);
    QCOMPARE(printerNameError, QStringLiteral("nao_instalada_xyz"));
}

void TestPrintPipeline::deviceFilesHeldAfterFailure()
{
    // A failed network write holds the device-file printer of the same
    // workstation until two passes ended clean.
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    QFile device(file);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    addPrinter(QStringLiteral("rede"), kHost, QStringLiteral("127.0.0.1/%1").arg(freePort()), 6);
    addPrinter(QStringLiteral("usb"), kHost, QStringLiteral("/dev/usb/lp0"), 6);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("rede"), JobKind::Gaveta, 0, 0));
    spooler()->run();
    QCOMPARE(spooler()->cntprintererror, 2);
    // Removes the job that failed, so that the following passes end clean and the hold can run
    // out.
    QSqlQuery(QStringLiteral("delete from fila_impressao"));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("usb"), JobKind::Gaveta, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 1);
    // The hold goes from 2 to 1 in this pass and runs out in the next. The USB job has to wait
    // through both, although its own printer never failed.
    QCOMPARE(spooler()->cntprintererror, 1);
    spooler()->run();
    QCOMPARE(queued(), 1);
    spooler()->run();
    QCOMPARE(queued(), 0);
}

void TestPrintPipeline::otherWorkstationsJobsNotRead()
{
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    QFile device(file);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    addPrinter(QStringLiteral("deles"), kOther, QStringLiteral("/dev/usb/lp0"), 6);
    // The string names caixa01, but the printer belongs to the other workstation. The job is
    // stored with the printer's id, so it waits for that workstation's pass.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("deles:caixa01"), JobKind::Gaveta, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 1);
    // The same spooler object now acts for the other workstation, which shows that the host name
    // is read on each pass and not kept from construction.
    hostname = kOther;
    spooler()->run();
    QCOMPARE(queued(), 0);
    // Ten bytes are exactly one drawer job of model 6, so the first pass wrote nothing.
    QCOMPARE(QFileInfo(file).size(), 10);
}

void TestPrintPipeline::printersOfOneNameByWorkstation()
{
    // Two cashiers, each with a kitchen printer called "cozinha" and its
    // sales screen's kitchen button routed to it.
    const QString lp0 = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    const QString lp1 = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp1"));
    for (const QString &file : {lp0, lp1}) {
        QFile device(file);
        QVERIFY(device.open(QIODevice::WriteOnly));
    }
    // The two printers share a name but differ in device and model, so the bytes and the file each
    // show which of them printed.
    const int nossa = addPrinter(QStringLiteral("cozinha"), kHost, QStringLiteral("/dev/usb/lp0"), 6);
    const int deles = addPrinter(QStringLiteral("cozinha"), kOther, QStringLiteral("/dev/usb/lp1"), 4);
    // init() does not clear this table, and routes left by an earlier run could send button 7
    // elsewhere.
    QVERIFY(m_db.clear({QStringLiteral("lugar_prt")}));
    QVERIFY(QueryUtility::GravarImpressora(nullptr, 7, nossa, kHost));
    QVERIFY(QueryUtility::GravarImpressora(nullptr, 7, deles, kOther));
    QSqlQueryModel printers;
    QVERIFY(QueryUtility::ImpressorasCadastradas(nullptr, &printers));

    // Pairs each workstation with the printer, file and bytes it should end up with. Both loops
    // below go through this list.
    const struct {
        QString host;
        int id;
        QString file;
        QByteArray bytes;
    } stations[] = {{kHost, nossa, lp0, hex("1b70308c8c1b70318c8c")}, {kOther, deles, lp1, hex("100401")}};
    for (const auto &station : stations) {
        hostname = station.host;
        QComboBox combo;
        // Button 7 is routed on both workstations, so the printer found depends on the current
        // hostname. The combo box has to select the same printer as the returned string.
        const QString printer = Utility::PrinterButton(7, &printers, &combo);
        QCOMPARE(printer, QStringLiteral("cozinha:%1").arg(station.host));
        QCOMPARE(combo.currentData().toInt(), station.id);
        QCOMPARE(combo.currentText(), QStringLiteral("COZINHA:%1").arg(station.host));
        QVERIFY(Utility::ImprimePedido(nullptr, 1, printer, JobKind::Gaveta, 0, 0));
        // Reads the newest row of the queue, since the first workstation's job is still waiting
        // when the second one queues its own.
        QCOMPARE(m_db.scalar(QStringLiteral("select id_prt from fila_impressao order by id_filaimpressao desc limit 1"))
                     .toInt(),
                 station.id);
        // A bare name means this workstation's printer.
        QCOMPARE(QueryUtility::LeImpressoraV2(QStringLiteral("cozinha")), station.id);
        // A string naming the other workstation finds the other's.
        const auto &other = station.id == nossa ? stations[1] : stations[0];
        // A workstation given in the string takes precedence over the one the program runs on.
        QCOMPARE(QueryUtility::LeImpressoraV2(QStringLiteral("cozinha:%1").arg(other.host)), other.id);
    }
    // Each workstation's pass prints its own job on its own printer.
    for (const auto &station : stations) {
        // A separate loop, run after both jobs are queued: each pass then finds the other
        // station's job in the table and has to leave it there.
        hostname = station.host;
        PrintSpooler pass(nullptr, nullptr);
        pass.run();
        QFile device(station.file);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(device.readAll().toHex(), station.bytes.toHex());
    }
    QCOMPARE(queued(), 0);
}

// ---- LAN server -------------------------------------------------------------------

// The protocol as this program's own messages meet it on the server of
// their workstation: "{s}" stands for the secret of the run after the
// sender's name. Who else may send is tests/lanserver's.
void TestPrintPipeline::protocol_data()
{
    // The columns are the message sent, the full answer, whether the print flag ends up set, and
    // the order ids the server should have noted for delivery.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("print") << "balcao{s}:print" << "balcao{s}:print:ok" << true << QList<int>();
    // An accepted message comes back unchanged with ":ok" added. Orders 12 and 13 exist with
    // states that may leave; protocol() creates them.
    QTest::newRow("entrega") << "host{s}:entrega:12:13" << "host{s}:entrega:12:13:ok" << false << QList<int>{12, 13};
    QTest::newRow("entrega without ids") << "host{s}:entrega" << "host{s}:entrega:ok" << false << QList<int>();
    // A list that holds anything but order ids is refused whole: its ids
    // are not what the sender meant.
    QTest::newRow("entrega not a number") << "host{s}:entrega:x:7" << "host{s}:entrega:recusado" << false << QList<int>();
    QTest::newRow("entrega empty id") << "host{s}:entrega:12::13:" << "host{s}:entrega:recusado" << false
                                      << QList<int>();
    // Order ids start at 1, so the zero and the negative number spoil the list, and the plausible
    // 9 after them is not taken either.
    QTest::newRow("entrega zero and negative") << "host{s}:entrega:0:-4:9" << "host{s}:entrega:recusado" << false
                                               << QList<int>();
    QTest::newRow("entrega NUL") << QStringLiteral("host{s}:entrega:12") + QChar(0) + QStringLiteral(":13")
                                 << "host{s}:entrega:recusado" << false << QList<int>();
    // Blanks and the final line break around an id are tolerated, while the answer repeats the
    // text exactly as it was sent.
    QTest::newRow("entrega spaces and newline") << "host{s}:entrega: 21 :22\n" << "host{s}:entrega: 21 :22\n:ok"
                                                << false << QList<int>{21, 22};
    // Only orders that are ready (or out already) leave.
    QTest::newRow("entrega not ready") << "host{s}:entrega:12:14" << "host{s}:entrega:recusado" << false
                                       << QList<int>();
    QTest::newRow("entrega of no order") << "host{s}:entrega:999" << "host{s}:entrega:recusado" << false
                                         << QList<int>();
    // Text that is no known command is sent back as it came, without ":ok" or ":recusado", and
    // changes nothing.
    QTest::newRow("no colon") << "hello" << "hello" << false << QList<int>();
    QTest::newRow("other command") << "host{s}:delete:all" << "host{s}:delete:all" << false << QList<int>();
    // Two messages that arrive in one read are not split. The text as a whole is no valid command,
    // so neither the print flag nor the list changes.
    QTest::newRow("two in one read") << "a{s}:print b:entrega:5" << "a{s}:print b:entrega:5" << false << QList<int>();
}

void TestPrintPipeline::protocol()
{
    QFETCH(QString, message);
    QFETCH(QString, answer);
    QFETCH(bool, print);
    QFETCH(QList<int>, ids);
    // Deletes and recreates the orders the rows name: states 4 and 8 may be delivered, 2 may not.
    // Order 999 is deliberately not among them.
    QVERIFY(m_db.exec(QStringLiteral("delete from pedido where id_pedido in (12, 13, 14, 21, 22);\n"
                                     "insert into pedido (id_pedido, status) values (12, 4), (13, 8), (14, 2), (21, 4),"
                                     " (22, 4)")));
    MyServer server;
    addServer(kHost, QStringLiteral("127.0.0.1"), 9100);
    QVERIFY(TestHelpers::startOnFreePort(server));
    // The secret belongs to the port the server listens on, so it can be worked out only after the
    // server has started. That is why the rows carry the marker "{s}" and have it replaced here.
    const QString secret = QLatin1Char(LanToken::kSeparator) + QString::fromLatin1(LanToken::forPort(server.serverPort()));
    message.replace(QStringLiteral("{s}"), secret);
    answer.replace(QStringLiteral("{s}"), secret);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_VERIFY(client.state() == QAbstractSocket::ConnectedState);
    client.write(message.toUtf8());
    QByteArray got;
    // The answer may come in pieces, so it is collected until it matches or the wait runs out.
    QTRY_COMPARE(QString::fromUtf8(got += client.readAll()), answer);
    // Held during both comparisons, because the server's thread writes the flag and the list.
    QMutexLocker lock(&sharedStateMutex);
    QCOMPARE(flagtoPrint, print);
    QCOMPARE(listaEntrega, ids);
    // Released before the event loop runs again, so a server thread that needs the mutex is not
    // kept waiting during the disconnect.
    lock.unlock();
    client.disconnectFromHost();
    QTest::qWait(20);
}

void TestPrintPipeline::peers()
{
    const QHostAddress stranger(QStringLiteral("10.1.2.3"));
    QVERIFY(MyServer::peerAllowed(QHostAddress::LocalHost));
    // An IPv4 address written in IPv6 form must count as the same machine, since a socket that
    // serves both protocols reports peers that way.
    QVERIFY(MyServer::peerAllowed(QHostAddress(QStringLiteral("::ffff:127.0.0.1"))));
    QVERIFY(!MyServer::peerAllowed(stranger));
    QVERIFY(!MyServer::peerAllowed(QHostAddress()));
    addServer(QStringLiteral("balcao"), QStringLiteral("10.1.2.3"), 9000);
    // The addresses are kept in memory: a new print server counts once they
    // are read again, and no connection waits on the database.
    QVERIFY(!MyServer::peerAllowed(stranger));
    MyServer::refreshAllowedPeers();
    QVERIFY(MyServer::peerAllowed(stranger));
    QVERIFY(MyServer::peerAllowed(QHostAddress(QStringLiteral("::ffff:10.1.2.3"))));
    QVERIFY(!MyServer::peerAllowed(QHostAddress(QStringLiteral("10.9.0.5"))));
    InstallSettings::setValue(QStringLiteral("lanserver/allowedPeers"), QStringList{QStringLiteral("10.9.0.0/16")});
    MyServer::refreshAllowedPeers();
    QVERIFY(MyServer::peerAllowed(QHostAddress(QStringLiteral("10.9.0.5"))));
    // The allowed list outlives this test, so the setting is emptied and the list read again
    // before other tests run.
    InstallSettings::setValue(QStringLiteral("lanserver/allowedPeers"), QStringList());
    MyServer::refreshAllowedPeers();
}

void TestPrintPipeline::serverModeTick()
{
    MessageRecorder messages;
    // The mode goes into the config table and not into the global, because Principal loads it from
    // there when it is built. The check on modoSpooler further down confirms that it did.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QStringLiteral("3")));
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    QFile device(file);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    addPrinter(QStringLiteral("usb"), kHost, QStringLiteral("/dev/usb/lp0"), 6);

    MyServer server;
    // The server has to run and be registered before Principal is made, so the port in the table
    // is one that answers.
    QVERIFY(TestHelpers::startOnFreePort(server));
    addServer(kHost, QStringLiteral("127.0.0.1"), server.serverPort());
    MyServer::refreshAllowedPeers();

    {
        QMutexLocker lock(&sharedStateMutex);
        flagtoPrint = true; // as at program start
    }
    flagentrada = false; // the first tick would open the sales screen
    Principal p;
    QCOMPARE(modoSpooler, 3);
    QVERIFY(gSocket);

    // The first tick after start runs a pass.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("usb"), JobKind::Gaveta, 0, 0));
    // Called directly instead of waiting for the dialog's timer, so the result of one tick can be
    // checked right after it.
    p.spoolerTimeout();
    QCOMPARE(queued(), 0);

    // Later jobs wait for a wake-up.
    QVERIFY(Utility::ImprimePedido(nullptr, 2, QStringLiteral("usb"), JobKind::Gaveta, 0, 0));
    p.spoolerTimeout();
    // In mode 3 a tick alone does not look at the queue: the first tick used up the flag, and
    // without a wake-up this job stays.
    QCOMPARE(queued(), 1);

    // The queueing side wakes the printer's workstation; its answer clears
    // the error.
    QVERIFY(Utility::spoolerPedido(QStringLiteral("usb:outra")));
    QVERIFY(errorClient);
    QTRY_VERIFY(!errorClient);
    // The dialog's own timer may fire while the test waits, take the flag and print. Either sign
    // is accepted, and the explicit tick after it does no harm if the queue is already empty.
    QTRY_VERIFY(queued() == 0 || [] { QMutexLocker lock(&sharedStateMutex); return flagtoPrint; }());
    p.spoolerTimeout();
    QCOMPARE(queued(), 0);
    // Two drawer jobs of ten bytes each. A larger file would mean that one of them was printed
    // twice.
    QCOMPARE(QFileInfo(file).size(), 20);
    QVERIFY(m_db.scalar(QStringLiteral("select count(*) from auditoria where descricao='keepAlive'")).toInt() == 0);
}

void TestPrintPipeline::serverModeWakeUpPrintsWholeQueue()
{
    MessageRecorder messages;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QStringLiteral("3")));
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
    addPrinter(QStringLiteral("rede"), kHost, QStringLiteral("127.0.0.1/%1").arg(printer.serverPort()), 6);

    MyServer server;
    QVERIFY(TestHelpers::startOnFreePort(server));
    addServer(kHost, QStringLiteral("127.0.0.1"), server.serverPort());
    MyServer::refreshAllowedPeers();
    flagentrada = false; // the first tick would open the sales screen
    Principal p;
    QVERIFY(gSocket);

    // A sale on another workstation: three jobs, then one wake-up.
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("rede:caixa01"), JobKind::Gaveta, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("rede:caixa01"), JobKind::Gaveta, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("rede:caixa01"), JobKind::Gaveta, 0, 0));
    QCOMPARE(queued(), 3);
    // A single wake-up stands for all three jobs, so the pass it starts must not stop after the
    // first one.
    QVERIFY(Utility::spoolerPedido(QStringLiteral("rede:caixa01")));
    // The wake-up crosses a socket and the server's thread: a loaded
    // machine can take more than the default five seconds. The main
    // dialog's own spooler tick may take the flag and print first.
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QMutexLocker lock(&sharedStateMutex);
            return flagtoPrint || queued() == 0;
        }(),
        15000);
    p.spoolerTimeout();
    QCOMPARE(queued(), 0);

    // Only the bytes are kept here. The test adds whatever comes later, so a job printed twice
    // would show in the final comparison.
    QByteArray got = receivedBy(printer).bytes;
    // The ticks after it print nothing again.
    p.spoolerTimeout();
    p.spoolerTimeout();
    const Received later = receivedBy(printer);
    QCOMPARE(later.connections, 0);
    got += later.bytes;
    QCOMPARE(got.toHex(), hex("1b70308c8c1b70318c8c").repeated(3).toHex());
}

void TestPrintPipeline::tickByMode_data()
{
    QTest::addColumn<int>("mode");
    // Whether a job queued elsewhere prints: at start, 10 s later, 70 s
    // later, and once a broker notice set printRelatorio.
    QTest::addColumn<QList<bool>>("prints");
    // Mode 0 prints on every tick. Mode 1 skips the tick at 10 s but prints at 70 s, when enough
    // time has passed since its last pass. Mode 2 ignores the passing of time and waits for
    // printRelatorio.
    QTest::newRow("tempo") << 0 << QList<bool>{true, true, true, true};
    QTest::newRow("evento") << 1 << QList<bool>{true, false, true, true};
    QTest::newRow("broker") << 2 << QList<bool>{true, false, false, true};
}

void TestPrintPipeline::tickByMode()
{
    QFETCH(int, mode);
    QFETCH(QList<bool>, prints);
    MessageRecorder messages;
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QString::number(mode)));
    // Auditing is switched on so that the keep-alive would leave a row if it were audited; with
    // auditing off, the final check would prove nothing.
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Auditoria, QStringLiteral("1")));
    const QString file = QDir(m_dir.path()).filePath(QStringLiteral("dev/usb/lp0"));
    QFile device(file);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    const int id = addPrinter(QStringLiteral("usb"), kHost, QStringLiteral("/dev/usb/lp0"), 6);
    // Jobs queued by another workstation: straight into the table, without
    // touching this workstation's printRelatorio.
    auto queueElsewhere = [id] {
        // Writes the row by hand because ImprimePedido() would move this workstation's
        // printRelatorio, and that is the very signal the test wants to control.
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda) "
                                 "values (:id, 1, '', 7, 0, 0)"));
        q.bindValue(QStringLiteral(":id"), id);
        QVERIFY(q.exec());
    };
    const QDateTime start(QDate(2026, 5, 6), QTime(10, 0));
    // Set before Principal is built, so any time it notes at its start belongs to the same fixed
    // clock as the steps.
    Clock::set(start);
    Principal p;
    QCOMPARE(modoSpooler, mode);
    // Seconds after the start. The last step comes just 5 s after the one before, too soon for
    // mode 1 to print because of the time alone, so there the change of printRelatorio must be the
    // cause.
    const int offsets[] = {0, 10, 70, 75};
    for (int step = 0; step < 4; ++step) {
        Clock::set(start.addSecs(offsets[step]));
        if (step == 3)
            printRelatorio = Clock::now();
        // A job held back in an earlier step is kept and reused. In mode 2 the job queued for the
        // second step waits through the third and prints in the fourth.
        if (queued() == 0)
            queueElsewhere();
        p.spoolerTimeout();
        QVERIFY2((queued() == 0) == prints.at(step), qPrintable(QStringLiteral("step %1").arg(step)));
    }
    // Back to the real clock before the last checks, since the clock is shared by the tests that
    // follow.
    Clock::set(QDateTime());
    // The keep-alive reaches the database but leaves no audit row.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from auditoria where descricao='keepAlive'")).toInt(), 0);
    // Principal took this global from the config table, and init() does not reset it.
    auditoria = false;
}

void TestPrintPipeline::twoSerialPrinters()
{
    Pty first, second;
    QVERIFY(first.open());
    QVERIFY(second.open());
    // The two models open the drawer with different bytes, so a job written to the wrong terminal
    // would be recognised.
    addPrinter(QStringLiteral("s1"), kHost, first.slave, 3);
    addPrinter(QStringLiteral("s2"), kHost, second.slave, 4);
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("s1"), JobKind::Gaveta, 0, 0));
    QVERIFY(Utility::ImprimePedido(nullptr, 1, QStringLiteral("s2"), JobKind::Gaveta, 0, 0));
    spooler()->run();
    QCOMPARE(queued(), 0);
    // Each job reaches its own port.
    QCOMPARE(first.readAll().toHex(), hex("1b70308c8c1b70318c8c").toHex());
    QCOMPARE(second.readAll().toHex(), hex("100401").toHex());
}

// Provides main() with an application object, which the event loop, the sockets, the combo box and
// the main dialog need. The moc file is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestPrintPipeline)
#include "tst_printpipeline.moc"
