// The message guard every test program runs under: a slot named for an
// object its form does not have fails the test that built the form. The
// failing case runs in a child run of this same program, whose result the
// parent reads.
#include "tests/support/messageguard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace {
const char *const kChild = "GESTAO_MESSAGEGUARD_CHILD";

// A form's owner with a slot for a button the form lacks.
class Orphan : public QObject
{
    Q_OBJECT

public slots:
    void on_pushButton_ausente_clicked() {}
};
} // namespace

class TestMessageGuard : public QObject
{
    Q_OBJECT

private slots:
    void guardedMessages_data();
    void guardedMessages();
    void unmatchedSlotFailsTheTest();
    void childBuildsAnOrphan();
};

void TestMessageGuard::guardedMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("unmatched slot")
        << "QMetaObject::connectSlotsByName: No matching signal for on_pushButton_ifood_clicked()" << true;
    QTest::newRow("other warning") << "QSqlQuery::value: not positioned on a valid record" << false;
}

void TestMessageGuard::guardedMessages()
{
    QFETCH(QString, message);
    QFETCH(bool, guarded);
    QCOMPARE(MessageGuard::isGuarded(message.toLocal8Bit().constData()), guarded);
}

void TestMessageGuard::unmatchedSlotFailsTheTest()
{
    if (qEnvironmentVariableIsSet(kChild))
        QSKIP("the child run");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childBuildsAnOrphan")});
    QVERIFY(child.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() != 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("FAIL!  : TestMessageGuard::childBuildsAnOrphan()")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("on_pushButton_ausente_clicked")), qPrintable(out));
}

void TestMessageGuard::childBuildsAnOrphan()
{
    if (!qEnvironmentVariableIsSet(kChild))
        QSKIP("runs only as the child of unmatchedSlotFailsTheTest");
    Orphan orphan;
    QMetaObject::connectSlotsByName(&orphan);
}

QTEST_MAIN(TestMessageGuard)
#include "tst_messageguard.moc"
