// Texts longer than their column: the shop's session is strict, so the
// server refuses them whole instead of cutting them, and the screen that
// wrote one says which field, in the words the staff know it by, and how
// long it may be. A text of the column's length is kept whole.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "catalogue/produto.h"
#include "settings/userinfo.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using TestHelpers::child;
using TestHelpers::click;
using TestHelpers::scalar;

using Screen = std::function<void(const QString &typed)>;
// The macro lets a std::function sit in a QVariant, which is how addColumn<Screen>() and QFETCH
// carry the screen to open from the data table to the test. It has to stand at global scope, ahead
// of the first use of Screen as a column.
Q_DECLARE_METATYPE(Screen)

namespace {
const QString kHost = QStringLiteral("caixa01");

// The description gets a short valid text, so only the name can be over the limit when the save is
// refused.
void itemName(const QString &typed)
{
    Produto d;
    d.SetValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_nomeitem")->setText(typed);
    child<QLineEdit>(&d, "lineEdit_descricaoitem")->setText(QStringLiteral("Queijo"));
    click(&d, "pushButton_novoitem");
}

void category(const QString &typed)
{
    Produto d;
    d.SetValues(nullptr);
    child<QLineEdit>(&d, "lineEdit_tipo")->setText(typed);
    click(&d, "pushButton_inserirtipo");
}

// Login, password and role are filled in with valid values so that the name alone decides the
// outcome. The role is picked by its data value, which leaves the test independent of the label
// shown in the combo box.
void userName(const QString &typed)
{
    Userinfo d;
    d.SetValues(nullptr, nullptr);
    child<QLineEdit>(&d, "lineEdit_user")->setText(QStringLiteral("novo"));
    child<QLineEdit>(&d, "lineEdit_nome")->setText(typed);
    child<QLineEdit>(&d, "lineEdit_pass")->setText(QStringLiteral("segredo"));
    auto *roles = child<QComboBox>(&d, "comboBox_funcao");
    roles->setCurrentIndex(roles->findData(int(Role::Operador)));
    click(&d, "pushButton_save");
}

} // namespace

class TestCamposLongos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void textLongerThanItsColumn_data();
    void textLongerThanItsColumn();

private:
    QTemporaryDir m_dir;
    TestDatabase m_db;
};

// GESTAO_INI has to be in place before InstallSettings is first written, so that the settings
// belong to the temporary directory. The directory itself is checked first because its path goes
// into that variable.
void TestCamposLongos::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    hostname = kHost;
}

// Runs before each data row. With the tables emptied, the counts of 0 and 1 in the test speak of
// that row's text alone.
void TestCamposLongos::init()
{
    QVERIFY(m_db.clear({QStringLiteral("tipo"), QStringLiteral("item"), QStringLiteral("usuario")}));
    QVERIFY(m_db.exec(QStringLiteral("insert into tipo (id_tipo, tipo) values (1, 'Pizza')")));
    user_id = 1;
    user_logado = QStringLiteral("admin");
    user_tipo = Role::Admin;
    users = false;
}

void TestCamposLongos::textLongerThanItsColumn_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("said");      // empty: kept, nothing said
    QTest::addColumn<QString>("written");   // how many rows hold the text whole
    QTest::newRow("item name") << Screen(itemName) << 300
                               << "O campo \"Nome do item\" aceita no máximo 150 caracteres"
                               << "select count(*) from item where item_nome=:t";
    // The boundary case: exactly 150 characters must be stored, while the row above sends twice
    // that and must be refused.
    QTest::newRow("item name of the column's length") << Screen(itemName) << 150 << QString()
                                                       << "select count(*) from item where item_nome=:t";
    QTest::newRow("category") << Screen(category) << 300 << "O campo \"Tipo\" aceita no máximo 100 caracteres"
                              << "select count(*) from tipo where tipo=:t";
    QTest::newRow("user's name") << Screen(userName) << 300 << "O campo \"Nome\" aceita no máximo 100 caracteres"
                                 << "select count(*) from usuario where nome=:t";
}

void TestCamposLongos::textLongerThanItsColumn()
{
    QFETCH(Screen, screen);
    QFETCH(int, length);
    QFETCH(QString, said);
    QFETCH(QString, written);
    // Accented letters count as one character each, as the column counts them.
    QString typed;
    // Each pass adds one QChar, so the loop ends at exactly the wanted length. The pattern is ã,
    // a, a, repeated: 150 characters hold 50 accented ones and take 200 bytes in UTF-8, so a limit
    // counted in bytes would fail the row that must be kept.
    for (int i = 0; typed.size() < length; ++i)
        typed += i % 3 == 0 ? QStringLiteral("ã") : QStringLiteral("a");
    MessageRecorder messages;
    screen(typed);
    QSqlQuery q;
    QVERIFY(q.prepare(written));
    q.bindValue(QStringLiteral(":t"), typed);
    QVERIFY(QueryUtility::exec(q) && q.next());
    if (said.isEmpty()) {
        // Exactly one row equal to the whole text proves that it was neither cut nor stored twice.
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY2(!messages.sawText(QStringLiteral("aceita no máximo")), qPrintable(messages.texts().join('|')));
        return;
    }
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY2(messages.sawText(said), qPrintable(messages.texts().join('|')));
    // Nor is a cut copy of it kept.
    QSqlQuery cut;
    // Turns the exact match into a prefix match on the first 40 characters. A copy cut to 100 or
    // 150 characters would still begin with them and be counted, though the equality query above
    // would miss it.
    QVERIFY(cut.prepare(QString(written).replace(QStringLiteral("=:t"), QStringLiteral(" like :t"))));
    cut.bindValue(QStringLiteral(":t"), typed.left(40) + QLatin1Char('%'));
    QVERIFY(QueryUtility::exec(cut) && cut.next());
    QCOMPARE(cut.value(0).toInt(), 0);
}

QTEST_MAIN(TestCamposLongos)
#include "tst_camposlongos.moc"
