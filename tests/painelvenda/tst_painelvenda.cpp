// The sales screen's control-panel exit and shop-settings buttons on the
// private MariaDB: "Fechar Sistema" asks once and the screen's tick ends the
// program five seconds after its notice; "Configuração" opens the shop
// settings for an ADMIN or GERENTE, and for anyone else after such a
// supervisor's password.
#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "sales/venda.h"
#include "settings/estabelecimento.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TestHelpers::child;

namespace {
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0, 7));

// Runs the application's loop, in which the screen's own timer runs its
// tick; true when something in it ended the loop before a guard did.
bool programaTerminou()
{
    bool guarda = false;
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(&relogio, &QTimer::timeout, [&guarda] {
        guarda = true;
        QCoreApplication::quit();
    });
    relogio.start(1000);
    QCoreApplication::exec();
    return !guarda;
}
} // namespace

class TestPainelVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exitAskedOnce();
    void exitEndsTheProgramThroughTheTick();
    void settingsButton_data();
    void settingsButton();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
    FakeHttpServer m_server;
};

void TestPainelVenda::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    // Where the online-ordering service would be asked.
    QVERIFY(m_server.listen());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentPutBase"), m_server.baseUrl());
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_server.baseUrl() + QStringLiteral("/prj"));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo, email, password) values"
                             " (1, 'admin', 'ADMINISTRADOR', 1, 1, '9001', :p), (7, 'caixa', 'JOANA CAIXA', 4, 1,"
                             " '7007', '')"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("a1")));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestPainelVenda::init()
{
    user_id = 1;
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    TelegramID = QStringLiteral("9001");
    Clock::set(kNow);
    Moxaro_ID = 0;
    m_server.clearRequests();
}

void TestPainelVenda::exitAskedOnce()
{
    MessageRecorder messages;
    Venda v(nullptr);
    // What the start-up said of this test shop.
    messages.clear();
    auto *botao = child<QPushButton>(&v, "pushButton_fechar");
    QVERIFY(botao->isEnabled());
    QCOMPARE(botao->text(), QStringLiteral("Fechar Sistema"));
    QCOMPARE(v.estadoFechamento(), 0);

    // "Não": nothing changes, and the button asks again.
    messages.answerNao();
    botao->click();
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Fechar Sistema")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma sair do sistema?")});
    QCOMPARE(v.estadoFechamento(), 0);

    messages.clear();
    messages.answerSim();
    botao->click();
    QCOMPARE(messages.count(), 1);
    QCOMPARE(v.estadoFechamento(), 1);
    // Confirmed once: a second press neither asks nor starts another exit.
    messages.clear();
    botao->click();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(v.estadoFechamento(), 1);
}

void TestPainelVenda::exitEndsTheProgramThroughTheTick()
{
    // A shop with no id at the online-ordering service: nothing is sent.
    MessageRecorder messages;
    Venda v(nullptr);
    messages.clear();
    QVERIFY2(!programaTerminou(), "the program ended with no exit asked");
    messages.answerSim();
    child<QPushButton>(&v, "pushButton_fechar")->click();
    QCOMPARE(v.estadoFechamento(), 1);
    // The next tick shows the notice and starts the five seconds.
    QVERIFY2(!programaTerminou(), "the program ended at once");
    QCOMPARE(v.estadoFechamento(), 2);
    QCOMPARE(messages.titles(), (QStringList{QStringLiteral("Fechar Sistema"), QStringLiteral("Fechando Sistema")}));
    QCOMPARE(messages.texts().value(1), QStringLiteral("Fechando Moxaro. Aguarde..."));
    Clock::set(kNow.addSecs(4));
    QVERIFY2(!programaTerminou(), "the program ended before its time");
    Clock::set(kNow.addSecs(5));
    QVERIFY2(programaTerminou(), "the program did not end");
    QVERIFY(m_server.requests().isEmpty());
}

void TestPainelVenda::settingsButton_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("senha"); // null: not asked; empty: prompt cancelled
    QTest::addColumn<bool>("abre");
    QTest::addColumn<QString>("telegram"); // the login's chat id afterwards
    QTest::newRow("ADMIN") << int(Role::Admin) << QString() << true << QStringLiteral("7007");
    QTest::newRow("GERENTE") << int(Role::Gerente) << QString() << true << QStringLiteral("7007");
    QTest::newRow("CAIXA, prompt cancelled") << int(Role::Caixa) << QStringLiteral("") << false
                                             << QStringLiteral("7007");
    QTest::newRow("CAIXA, wrong password") << int(Role::Caixa) << QStringLiteral("x") << false
                                           << QStringLiteral("7007");
    QTest::newRow("CAIXA, the administrator's password") << int(Role::Caixa) << QStringLiteral("a1") << true
                                                         << QStringLiteral("9001");
}

void TestPainelVenda::settingsButton()
{
    QFETCH(int, tipo);
    QFETCH(QString, senha);
    QFETCH(bool, abre);
    QFETCH(QString, telegram);
    user_tipo = tipo;
    TelegramID = QStringLiteral("7007");
    MessageRecorder messages;
    Venda v(nullptr);
    messages.clear();
    auto *botao = child<QPushButton>(&v, "pushButton_config");
    QVERIFY(botao->isEnabled());
    QCOMPARE(botao->text(), QStringLiteral("Configuração"));
    auto perguntou = std::make_shared<bool>(false);
    if (!senha.isNull()) {
        whenModal<PassWord>([senha, perguntou](PassWord *p) {
            *perguntou = true;
            if (senha.isEmpty()) {
                p->reject();
                return;
            }
            auto *combo = child<QComboBox>(p, "comboBox_user");
            combo->setCurrentIndex(combo->findText(QStringLiteral("admin")));
            child<QLineEdit>(p, "lineEdit_pass")->setText(senha);
            child<QPushButton>(p, "pushButton_ok")->click();
        });
    }
    auto aberta = std::make_shared<bool>(false);
    auto solta = std::make_shared<bool>(false);
    if (abre) {
        // Queued after the password prompt has gone.
        QTimer::singleShot(0, [aberta, solta]() {
            whenModal<Estabelecimento>([aberta, solta](Estabelecimento *d) {
                *aberta = true;
                *solta = d->parentWidget() == nullptr;
                d->reject();
            });
        });
    }
    botao->click();
    QCOMPARE(*perguntou, !senha.isNull());
    QCOMPARE(*aberta, abre);
    if (abre)
        QVERIFY(*solta);
    QCOMPARE(messages.sawText(QStringLiteral("Senha Incorreta")), !abre);
    QCOMPARE(TelegramID, telegram);
}

QTEST_MAIN(TestPainelVenda)
#include "tst_painelvenda.moc"
