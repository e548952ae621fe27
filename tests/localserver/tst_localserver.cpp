// The workstation's answering server: what it writes reaches the peer as the
// older LAN clients read it, and a missing or closed socket is a failure.
#include "shell/localserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

class TestLocalServer : public QObject
{
    Q_OBJECT

private slots:
    void writesTheMessageToTheSocket();
    void noSocketIsAFailure();
};

void TestLocalServer::writesTheMessageToTheSocket()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    QVERIFY(listener.waitForNewConnection(3000));
    QTcpSocket *accepted = listener.nextPendingConnection();
    QVERIFY(peer.waitForConnected(3000));

    LocalServer server;
    QVERIFY(server.envia(QStringLiteral("caixa01:print"), accepted));
    QCOMPARE(server.socket(), accepted);
    QTRY_COMPARE_WITH_TIMEOUT(peer.bytesAvailable(), qint64(13), 15000);
    QCOMPARE(peer.readAll(), QByteArray("caixa01:print"));
}

void TestLocalServer::noSocketIsAFailure()
{
    LocalServer server;
    QVERIFY(!server.envia(QStringLiteral("x"), nullptr));
    QTcpSocket closed;
    QVERIFY(!server.envia(QStringLiteral("x"), &closed));
}

QTEST_MAIN(TestLocalServer)
#include "tst_localserver.moc"
