#include "printing/printqueue.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "common/helpers.h"

#include <QDebug>
#include <QSqlQueryModel>
#include <QTcpSocket>

namespace {
constexpr int kPreviousWakeUpMs = 500;

// A wake-up still on its way to another server gets a moment to leave
// before the socket is reused for the next one.
void finishPrevious(QTcpSocket *socket)
{
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        return;
    if (socket->state() != QAbstractSocket::ConnectedState)
        socket->waitForConnected(kPreviousWakeUpMs);
    if (socket->bytesToWrite() > 0)
        socket->waitForBytesWritten(kPreviousWakeUpMs);
    socket->abort();
}
} // namespace

void Utility::ImprimePedido(Login *conn, int pedido, QString prt, int relatorio, int mesa, qint64 comanda)
{
    QSqlQueryModel printer;
    // The whole string: its host part picks between printers of one name.
    const int id = QueryUtility::LeImpressora(conn, prt, &printer);
    if (id == 0)
        return;
    // The table keeps seconds since the epoch in 32 bits.
    if (!QueryUtility::GravaFilaImpressao(conn, id, pedido, QString(), relatorio, mesa, int(comanda)))
        qWarning() << "ImprimePedido: job not queued" << pedido << relatorio;
}

bool Utility::spoolerPedido(QString prt)
{
    if (modoSpooler != 3)
        return false;
    const int id = QueryUtility::LeImpressoraV2(prt);
    if (id == 0)
        return false;
    const QString message = QStringLiteral("%1:%2").arg(hostname, QStringLiteral("print"));
    // The server of the workstation that owns the printer, whatever host the
    // printer string was made on.
    int porta = 0;
    const QString ip = QueryUtility::ipServer(id, prt, &porta);
    if (ip.isEmpty() || porta == 0) {
        errorClient = true;
    } else {
        finishPrevious(gSocket);
        errorClient = Utility::sendMsg(gSocket, ip, porta, message);
    }
    return true;
}
