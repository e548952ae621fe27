// The sales screen's control-panel exit and shop-settings buttons on the
// private MariaDB: "Fechar Sistema" asks once and hands the exit to the
// screen's tick; "Configuração" opens the shop settings for an ADMIN or
// GERENTE, and for anyone else after such a supervisor's password.
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "sales/venda.h"
#include "settings/estabelecimento.h"
#include "tests/support/dialogdriver.h"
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

class TestPainelVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void exitAskedOnce();
    void settingsButton_data();
    void settingsButton();

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestPainelVenda::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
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
