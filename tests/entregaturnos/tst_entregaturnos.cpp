// The reduced-fee shifts of the delivery-area dialog on the private MariaDB:
// what the tab shows from the stored setting, the shift windows at their
// edges, the modes kept per weekday and shift, a refused save, and the
// reduced-fee answer that is traced on saving and never reaches an order's fee.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "delivery/entrega.h"
#include "online/taxareduzida.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

using TestHelpers::child;
using TestHelpers::scalar;

namespace {
// These are parts of the button names and also give the order of the stored modes, Monday first.
// Reordering them would make every mode string below mean other days.
const QStringList kDias{"seg", "ter", "qua", "qui", "sex", "sab", "dom"};

// Reads the table directly and not through the dialog, so it shows what was really saved. A tag
// without a row gives an empty string.
QString tag(int t)
{
    return scalar(QStringLiteral("select valor from config where tag=%1").arg(t)).toString();
}

// Builds the object name from day, fee and shift: Monday reduced in shift 1 is radioButton_segRed,
// and Monday normal in shift 2 is radioButton_segNormal_2.
QRadioButton *botao(Entrega *d, const QString &dia, bool reduzida, int turno)
{
    const QString nome = QStringLiteral("radioButton_%1%2%3")
                             .arg(dia, reduzida ? QStringLiteral("Red") : QStringLiteral("Normal"),
                                  turno == 2 ? QStringLiteral("_2") : QString());
    return child<QRadioButton>(d, qPrintable(nome));
}

// The modes as the buttons show them, in the order of the stored setting.
QString modosNaTela(Entrega *d)
{
    // Gives 14 parts, two for each day with shift 1 first, so Thursday's shift 2 is the eighth. 2
    // stands for reduced and 1 for normal, and a dash shows a pair with neither button on, which
    // no expected string contains.
    QStringList out;
    for (const QString &dia : kDias)
        for (int turno : {1, 2})
            out << (botao(d, dia, true, turno)->isChecked() ? QStringLiteral("2")
                        : botao(d, dia, false, turno)->isChecked() ? QStringLiteral("1")
                                                                   : QStringLiteral("-"));
    return out.join(QLatin1Char(':'));
}

// True only when all 14 buttons of shift 2 are enabled. A mixture also returns false, so the
// warning is what tells a half-switched screen from one that is properly off.
bool turno2Ligado(Entrega *d)
{
    bool todos = true, nenhum = true;
    for (const QString &dia : kDias)
        for (bool red : {false, true}) {
            const bool on = botao(d, dia, red, 2)->isEnabled();
            todos = todos && on;
            nenhum = nenhum && !on;
        }
    if (!todos && !nenhum)
        qWarning("shift-2 buttons half enabled");
    return todos;
}

QStringList horasNaTela(Entrega *d)
{
    QStringList out;
    for (const char *nome : {"timeEdit_startTurno1", "timeEdit_endTurno1", "timeEdit_startTurno2", "timeEdit_endTurno2"})
        out << child<QTimeEdit>(d, nome)->time().toString(QStringLiteral("hh:mm"));
    return out;
}

// Sets the four fields one after the other, so the dialog passes through mixed states: going from
// 18:00-23:00 to 00:00-00:00 it sees 00:00-23:00 for a moment. The text must have four parts, as
// each is read by index.
void definirHoras(Entrega *d, const QString &horas)
{
    const QStringList p = horas.split(QLatin1Char('-'));
    const char *nomes[] = {"timeEdit_startTurno1", "timeEdit_endTurno1", "timeEdit_startTurno2", "timeEdit_endTurno2"};
    for (int i = 0; i < 4; ++i)
        child<QTimeEdit>(d, nomes[i])->setTime(QTime::fromString(p.at(i), QStringLiteral("hh:mm")));
}
} // namespace

// Every test starts from emptied setting, fee and customer tables and stores what it needs, so the
// tests do not depend on each other. Only the state, city and neighbourhood rows from initTestCase
// are shared.
class TestEntregaTurnos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noSettingOpensWithDefaults();
    void storedSettingShown();
    void incompleteSettingTakesDefaults();
    void shiftEdges_data();
    void shiftEdges();
    void shiftTwoSwitchesWithItsTimes();
    void modesFollowClicksOnly();
    void shiftTwoOffKeepsItsModes();
    void refusedSaveWritesNothing();
    void reducedFeeTracedAndNeverPriced();

private:
    // An empty argument writes nothing, which leaves that setting absent for tests of the
    // defaults.
    void store(const QString &horas, const QString &dias);
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestEntregaTurnos::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the database and the dialogs are used, so that settings are looked for in the
    // temporary directory.
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // One state, one city and one neighbourhood are enough for the dialog to open. The last test
    // ties its fee and address to neighbourhood 10 and city 100.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values (100,'SAO PAULO','São Paulo','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no) values (10,'SP',100,'CENTRO')")));
}

void TestEntregaTurnos::init()
{
    QVERIFY(m_db.clear({QStringLiteral("config"), QStringLiteral("entrega"), QStringLiteral("cliente"),
                        QStringLiteral("endereco")}));
    // Bit 4 of config is the fee by neighbourhood, the same bit the shop screen saves for its
    // neighbourhood radio button. It is set again before each test because it is a global.
    config = 4;
    user_tipo = Role::Admin;
}

// Runs after each test, also after a failed one, so the time fixed in the last test cannot leak
// out of it.
void TestEntregaTurnos::cleanup()
{
    Clock::set(QDateTime());
}

void TestEntregaTurnos::store(const QString &horas, const QString &dias)
{
    if (!horas.isEmpty())
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaHoras, horas));
    if (!dias.isEmpty())
        QVERIFY(QueryUtility::GravarConfig(ConfigTag::TaxaReduzidaDias, dias));
}

// With no stored setting, shift 1 covers the day and shift 2 has equal times, which means it is
// off. All modes start as the normal fee.
void TestEntregaTurnos::noSettingOpensWithDefaults()
{
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    QVERIFY(child<QTabWidget>(&d, "tabWidget")->isTabEnabled(5));
    QCOMPARE(horasNaTela(&d), (QStringList{"00:00", "23:59", "00:00", "00:00"}));
    QCOMPARE(modosNaTela(&d), QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    QVERIFY(!turno2Ligado(&d));
    // The disabled buttons say it: no box before the screen shows.
    QCOMPARE(boxes.count(), 0);
    // Opening writes nothing.
    QVERIFY(tag(ConfigTag::TaxaReduzidaHoras).isEmpty());
}

void TestEntregaTurnos::storedSettingShown()
{
    // The thirteenth part, Sunday's shift 1, is 0 on purpose, a value the buttons cannot express.
    store(QStringLiteral("11:00-15:00-18:00-23:30"), QStringLiteral("2:1:1:2:1:1:1:1:1:1:2:2:0:1"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    QCOMPARE(horasNaTela(&d), (QStringList{"11:00", "15:00", "18:00", "23:30"}));
    // A mode that is neither 1 nor 2 shows as reduced.
    QCOMPARE(modosNaTela(&d), QStringLiteral("2:1:1:2:1:1:1:1:1:1:2:2:2:1"));
    QVERIFY(turno2Ligado(&d));
    QCOMPARE(boxes.count(), 0);

    // Saved back untouched: the odd mode stays what it was.
    child<QPushButton>(&d, "pushButton_salvar")->click();
    QCOMPARE(tag(ConfigTag::TaxaReduzidaHoras), QStringLiteral("11:00-15:00-18:00-23:30"));
    // The screen shows that 0 as reduced, yet saving writes 0 again. The saved modes come from the
    // stored values changed by clicks and are not read back from the buttons.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaDias), QStringLiteral("2:1:1:2:1:1:1:1:1:1:2:2:0:1"));
    QCOMPARE(boxes.count(), 0);
}

void TestEntregaTurnos::incompleteSettingTakesDefaults()
{
    // Older settings may carry seconds, and a part may be missing.
    store(QStringLiteral("11:00:00-15:00"), QStringLiteral("2:2"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    // The seconds are dropped and the two missing times become 00:00, which turns shift 2 off.
    QCOMPARE(horasNaTela(&d), (QStringList{"11:00", "15:00", "00:00", "00:00"}));
    // Only Monday's two modes were stored. The other twelve are filled with 1, the normal fee.
    QCOMPARE(modosNaTela(&d), QStringLiteral("2:2:1:1:1:1:1:1:1:1:1:1:1:1"));
    QCOMPARE(boxes.count(), 0);
    child<QPushButton>(&d, "pushButton_salvar")->click();
    // That shift 2 is off is told on saving and not on opening. It is a notice and not a refusal,
    // since the values are written all the same.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Turno 2 desabilitado!")});
    // Saving completes the setting, so what was a partial text is now stored with all four times
    // and all fourteen modes.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaHoras), QStringLiteral("11:00-15:00-00:00-00:00"));
    QCOMPARE(tag(ConfigTag::TaxaReduzidaDias), QStringLiteral("2:2:1:1:1:1:1:1:1:1:1:1:1:1"));
}

void TestEntregaTurnos::shiftEdges_data()
{
    // The column names have to match the QFETCH names in shiftEdges, which looks them up by text
    // at run time.
    QTest::addColumn<QString>("horas");
    QTest::addColumn<QString>("titulo"); // of the box shown; empty for none
    QTest::addColumn<QString>("texto");
    // False means the save is refused and the earlier times stay. A box alone does not tell this,
    // as the notice about shift 2 being off comes with a successful save.
    QTest::addColumn<bool>("gravado");
    const QString t1 = QStringLiteral("Erro na definição de Turno 1");
    const QString t2 = QStringLiteral("Erro na definição de Turno 2");
    // The rows share these rules: shift 1 must end after it starts, so equal times are refused and
    // a shift cannot cross midnight. Shift 2 may start no earlier than shift 1 ends. Equal times
    // in shift 2 are no error but switch it off.
    QTest::newRow("shift 1 of no length") << "10:00-10:00-18:00-23:00" << "Turno 1" << t1 << false;
    QTest::newRow("shift 1 across midnight") << "22:00-02:00-00:00-00:00" << "Turno 1" << t1 << false;
    QTest::newRow("shift 1 one minute long") << "10:00-10:01-18:00-23:00" << "" << "" << true;
    // Touching shifts are allowed, 15:00 and 15:00. The next row starts at 14:59, one minute
    // inside shift 1, and is refused.
    QTest::newRow("shift 2 starts as shift 1 ends") << "10:00-15:00-15:00-23:00" << "" << "" << true;
    QTest::newRow("shift 2 one minute into shift 1") << "10:00-15:00-14:59-23:00" << "Turno 2" << t2 << false;
    QTest::newRow("shift 2 reversed") << "10:00-15:00-23:00-18:00" << "Turno 2" << t2 << false;
    QTest::newRow("shift 2 to the last minute") << "10:00-15:00-18:00-23:59" << "" << "" << true;
    QTest::newRow("shift 2 off") << "10:00-15:00-00:00-00:00" << "Turno 2" << "Turno 2 desabilitado!" << true;
    // With shift 2 off its position does not matter: 12:00-12:00 lies inside 10:00-15:00 and is
    // still saved.
    QTest::newRow("shift 2 off inside shift 1") << "10:00-15:00-12:00-12:00" << "Turno 2" << "Turno 2 desabilitado!"
                                                 << true;
    QTest::newRow("the whole day") << "00:00-23:59-00:00-00:00" << "Turno 2" << "Turno 2 desabilitado!" << true;
}

void TestEntregaTurnos::shiftEdges()
{
    QFETCH(QString, horas);
    QFETCH(QString, titulo);
    QFETCH(QString, texto);
    QFETCH(bool, gravado);
    // Differs from the times of every row, so the last check can tell a refused save from one that
    // was written.
    const QString antes = QStringLiteral("11:00-14:00-18:00-22:00");
    store(antes, QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    // The stored times are valid with shift 2 on, so nothing may be shown yet, and a box found
    // after saving comes from the typed times.
    QCOMPARE(boxes.count(), 0);
    definirHoras(&d, horas);
    child<QPushButton>(&d, "pushButton_salvar")->click();
    QCOMPARE(boxes.titles(), titulo.isEmpty() ? QStringList() : QStringList{titulo});
    QCOMPARE(boxes.texts(), texto.isEmpty() ? QStringList() : QStringList{texto});
    // An accepted row has to be stored exactly as typed, also when the notice about shift 2 was
    // shown.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaHoras), gravado ? horas : antes);
}

void TestEntregaTurnos::shiftTwoSwitchesWithItsTimes()
{
    store(QStringLiteral("11:00-15:00-00:00-00:00"), QString());
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    QVERIFY(!turno2Ligado(&d));
    boxes.clear();
    // The end is still 00:00, so 18:00-00:00 is reversed, and yet the buttons are enabled. While
    // typing, only different times count, and the order is checked on saving.
    child<QTimeEdit>(&d, "timeEdit_startTurno2")->setTime(QTime(18, 0));
    QVERIFY(turno2Ligado(&d));
    child<QTimeEdit>(&d, "timeEdit_endTurno2")->setTime(QTime(23, 0));
    QVERIFY(turno2Ligado(&d));
    // Start and end are now both 23:00, so the shift is off again without either being 00:00.
    child<QTimeEdit>(&d, "timeEdit_startTurno2")->setTime(QTime(23, 0));
    QVERIFY(!turno2Ligado(&d));
    // Switching the buttons shows no box. The notice is kept for saving, or it would interrupt
    // every change of the times.
    QCOMPARE(boxes.count(), 0);
}

void TestEntregaTurnos::modesFollowClicksOnly()
{
    store(QStringLiteral("11:00-15:00-18:00-23:30"), QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    botao(&d, QStringLiteral("seg"), true, 1)->click();
    // A pair is exclusive on its own: the others stay as they were.
    QCOMPARE(modosNaTela(&d), QStringLiteral("2:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    // Sunday's shift 2 is turned to reduced and stays so, while Wednesday's goes to reduced and
    // back to normal, so that the last click on a pair counts.
    botao(&d, QStringLiteral("dom"), true, 2)->click();
    botao(&d, QStringLiteral("qua"), true, 2)->click();
    botao(&d, QStringLiteral("qua"), false, 2)->click();
    // Turned on from code, a button sets no mode.
    botao(&d, QStringLiteral("sex"), true, 1)->setChecked(true);
    // The ninth part, Friday's shift 1, shows 2 although nobody clicked it, because setChecked
    // changes the button without emitting clicked.
    QCOMPARE(modosNaTela(&d), QStringLiteral("2:1:1:1:1:1:1:1:2:1:1:1:1:2"));
    child<QPushButton>(&d, "pushButton_salvar")->click();
    // The same ninth part is saved as 1, so the screen and the stored modes differ here on
    // purpose. Only the clicks on Monday and Sunday have reached the setting.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaDias), QStringLiteral("2:1:1:1:1:1:1:1:1:1:1:1:1:2"));
    QCOMPARE(boxes.count(), 0);
}

void TestEntregaTurnos::shiftTwoOffKeepsItsModes()
{
    // Shift 2 is reduced on Monday, Tuesday and Sunday, which gives the test modes that could be
    // lost when the shift is switched off.
    store(QStringLiteral("11:00-15:00-18:00-23:00"), QStringLiteral("1:2:1:2:1:1:1:1:1:1:1:1:1:2"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    definirHoras(&d, QStringLiteral("11:00-15:00-00:00-00:00"));
    child<QPushButton>(&d, "pushButton_salvar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Turno 2 desabilitado!")});
    // The buttons show the normal fee, the stored modes stay.
    QCOMPARE(modosNaTela(&d), QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    QVERIFY(!turno2Ligado(&d));
    QCOMPARE(tag(ConfigTag::TaxaReduzidaHoras), QStringLiteral("11:00-15:00-00:00-00:00"));
    // The three reduced modes are still stored after the shift is turned off, so a shop that drops
    // the shift for a while does not have to mark its days again.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaDias), QStringLiteral("1:2:1:2:1:1:1:1:1:1:1:1:1:2"));
}

void TestEntregaTurnos::refusedSaveWritesNothing()
{
    store(QStringLiteral("11:00-15:00-18:00-23:00"), QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    // Both the times and a mode are changed, so the save has two settings to write and the test
    // can see whether one is kept without the other.
    definirHoras(&d, QStringLiteral("10:00-14:00-18:00-22:00"));
    botao(&d, QStringLiteral("seg"), true, 1)->click();
    {
        // Refuses only updates of config that meet the condition, and only until the block ends,
        // so the first save fails partway and the second one below can succeed.
        TestHelpers::RefuseWrites refuse(QStringLiteral("config"), TestHelpers::RefuseWrites::Update,
                                         QStringLiteral("NEW.tag = 46"));
        // Checks that the refusal is in place before the save is tried.
        QVERIFY(refuse.ok());
        child<QPushButton>(&d, "pushButton_salvar")->click();
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de dados!")});
    // The times were written first and went back with the modes.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaHoras), QStringLiteral("11:00-15:00-18:00-23:00"));
    QCOMPARE(tag(ConfigTag::TaxaReduzidaDias), QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    // What was typed is still there for another try.
    QCOMPARE(horasNaTela(&d), (QStringList{"10:00", "14:00", "18:00", "22:00"}));
    boxes.clear();
    child<QPushButton>(&d, "pushButton_salvar")->click();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(tag(ConfigTag::TaxaReduzidaHoras), QStringLiteral("10:00-14:00-18:00-22:00"));
    // The click on Monday also outlived the refused save: the first mode is now 2 without a second
    // click.
    QCOMPARE(tag(ConfigTag::TaxaReduzidaDias), QStringLiteral("2:1:1:1:1:1:1:1:1:1:1:1:1:1"));
}

void TestEntregaTurnos::reducedFeeTracedAndNeverPriced()
{
    // Monday 12:00, inside a shift marked reduced for Monday.
    Clock::set(QDateTime(QDate(2024, 3, 4), QTime(12, 0)));
    // The normal fee of 8.50 and the reduced one of 3.00 are far apart, so a price taken from the
    // wrong column shows at once. The customer's address points to the same neighbourhood 10 as
    // the fee.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into entrega (id_entrega, bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra, ativo, "
        "valorred) values (1, 10, 100, 8.5, 0, 0, 1, 3.00);\n"
        "insert into cliente (id_cliente, nome) values (9, 'Ana');\n"
        "insert into endereco (id_endereco, id_cliente, rua, bairro, bai_nu_sequencial, log_nu_sequencial) values "
        "(5, 9, 'RUA AUGUSTA', 'CENTRO', 10, 500)")));
    // All modes are stored as normal, so the reduced answer traced below can come only from the
    // click on Monday that is saved in this test.
    store(QStringLiteral("11:00-15:00-18:00-23:00"), QStringLiteral("1:1:1:1:1:1:1:1:1:1:1:1:1:1"));
    MessageRecorder boxes;
    Entrega d;
    d.SetValues(nullptr);
    botao(&d, QStringLiteral("seg"), true, 1)->click();
    // Has to be announced before the click that prints it. Qt Test fails the test if the message
    // does not come, so this line checks the trace as well as silencing it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
        "^Turnos 11:00-15:00-18:00-23:00 2:1:1:1:1:1:1:1:1:1:1:1:1:1 taxaReduzida true$")));
    child<QPushButton>(&d, "pushButton_salvar")->click();
    QCOMPARE(boxes.count(), 0);
    // The shared function gives the same answer as the trace, so the reduced fee does apply at
    // this moment, and the prices checked next are normal in spite of it.
    QVERIFY(Utility::taxaReduzida());

    // The fee an order takes is the normal one all the same.
    QCOMPARE(QueryUtility::lerTaxaEntrega(10).value_or(Money::fromCents(-99999)), Money::fromCents(850));
    QSqlQueryModel endereco;
    // Reads the address through the second way to a fee, by customer number, after the direct
    // lookup by neighbourhood above.
    QVERIFY(QueryUtility::LerEndereco(9, true, &endereco));
    QCOMPARE(endereco.rowCount(), 1);
    // Column 10 of this query is the fee. Its position is fixed here, so a column added before it
    // would break this check.
    QCOMPARE(endereco.index(0, 10).data().toDouble(), 8.5);

    // Outside the shift the trace says so.
    Clock::set(QDateTime(QDate(2024, 3, 4), QTime(16, 0)));
    // Monday 16:00 lies between the two shifts, after 15:00 and before 18:00, so Monday's reduced
    // mode does not apply. The pattern is tied only to the end of the message, as the settings in
    // front of it were checked above.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("taxaReduzida false$")));
    child<QPushButton>(&d, "pushButton_salvar")->click();
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the test class is declared in this .cpp file.
QTEST_MAIN(TestEntregaTurnos)
#include "tst_entregaturnos.moc"
