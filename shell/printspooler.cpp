#include "shell/printspooler.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "printing/impressao.h"
#include "printing/jobkinds.h"
#include "printing/jobrenderers.h"
#include "printing/printerports.h"
#include "printing/printerrouting.h"
#include "printing/serialportwriter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QSerialPort>
#include <QTcpSocket>

namespace {
// Column positions of QueryUtility::LeFilaImpressao.
enum Column { Pedido = 0, Path = 2, Fabricante = 3, Arquivo = 4, Tipo = 5, NomeSistema = 6, IdFila = 9, Nickname = 10 };

QString deviceOf(const QString &path)
{
    return path.section(QLatin1Char(':'), 0, 0);
}

int maskOf(const QString &path)
{
    if (!path.contains(QLatin1Char(':')))
        return 1;
    return path.section(QLatin1Char(':'), 1, 1).trimmed().toInt();
}
} // namespace

PrintSpooler::PrintSpooler(Login *conn, QWidget *dialog, QObject *parent)
    : QObject(parent)
    , m_conn(conn)
    , m_dialog(dialog)
{
}

PrintSpooler::~PrintSpooler()
{
    closeSerialPorts();
    closeNetworkPrinters();
}

void PrintSpooler::closeSerialPorts()
{
    // Bytes written in the previous pass have had the time between passes to
    // leave.
    for (QSerialPort *port : qAsConst(m_serialPorts))
        if (port->isOpen())
            port->close();
}

void PrintSpooler::closeNetworkPrinters()
{
    // Every byte was handed to the system before its job was deleted: a
    // graceful close still delivers them.
    for (QTcpSocket *socket : qAsConst(m_network)) {
        socket->disconnectFromHost();
        socket->deleteLater();
    }
    m_network.clear();
}

void PrintSpooler::failed()
{
    errorcode |= 1;
    cntprintererror = 2;
}

void PrintSpooler::run()
{
    if (m_running)
        return;
    m_running = true;
    m_untried = false;
    m_unreachable.clear();
    m_networkWaitLeft = kNetworkWaitMs;

    if (!QueryUtility::LeFilaImpressao(m_conn, hostname, &filaimpressao))
        filaimpressao.clear();
    if (filaimpressao.rowCount() > 0)
        QueryUtility::gravaAuditoria(QStringLiteral("mgrPrinters"), false);

    closeSerialPorts();

    for (int row = 0; row < filaimpressao.rowCount(); ++row) {
        auto value = [this, row](int column) { return filaimpressao.index(row, column).data(); };
        const QString path = value(Path).toString();
        const QString device = deviceOf(path);
        const QString name = value(NomeSistema).toString();
        const bool network = !device.isEmpty() && PrinterDevice::portClassOf(device) == PortClass::Rede;
        // A network printer that did not answer in this pass is not waited
        // for again: its other jobs wait for a later pass unrendered (a
        // queue piled up behind a printer would otherwise be rendered whole
        // on every pass).
        if (network && m_unreachable.contains(device))
            continue;
        if (network && !m_network.contains(device) && m_networkWaitLeft <= 0) {
            m_untried = true;
            continue;
        }

        QByteArray buffer;
        if (!render(row, &buffer))
            continue; // no renderer for this kind yet: the job waits for one

        // Nothing to print: the job leaves the queue and the printer is not
        // even opened (an empty connection makes some printers feed paper).
        const Outcome outcome = buffer.isEmpty() ? Outcome::Written : output(device, name, buffer);
        if (outcome == Outcome::Skipped && network)
            m_untried = true;
        // A printed job that stays in the queue would print again on the next
        // pass: stop here until the queue takes writes again.
        if (outcome == Outcome::Written && !QueryUtility::ApagaFilaImpressao(m_conn, value(IdFila).toInt())) {
            qWarning() << "PrintSpooler: trabalho impresso não saiu da fila" << value(IdFila).toInt();
            break;
        }
        if (buffer.isEmpty())
            continue;
        if (!device.isEmpty() || outcome == Outcome::Failed)
            printerNameError = Utility::prtNameError(errorcode, name);
    }

    closeNetworkPrinters();
    if (!(errorcode & 1) && cntprintererror > 0)
        --cntprintererror;
    m_running = false;
}

bool PrintSpooler::render(int row, QByteArray *out)
{
    auto value = [this, row](int column) { return filaimpressao.index(row, column).data(); };
    const int tipo = value(Tipo).toInt();
    const int kind = JobKind::base(tipo);
    const QString path = value(Path).toString();

    out->clear();
    if (JobRenderers::rendersNothing(kind))
        return true;
    const JobRenderers::Renderer renderer = JobRenderers::renderer(kind);
    if (!renderer)
        return false;

    RenderRequest request;
    request.conn = m_conn;
    request.row = row;
    request.jobs = &filaimpressao;
    request.tipo = tipo;
    request.fabricante = value(Fabricante).toInt();
    request.html = deviceOf(path).isEmpty();
    request.arquivo = value(Arquivo).toString();
    request.nickname = value(Nickname).toString();

    if (JobKind::isOrderTicket(kind)) {
        const int mask = maskOf(path);
        if (JobKind::kitchen(tipo)) {
            if (tipoloja != 0)
                return true;
            for (qint64 bit = 2; bit <= mask; bit <<= 1) {
                if (!(mask & bit))
                    continue;
                request.sector = int(bit);
                request.soFar = *out;
                *out = renderer(request);
            }
        } else if (mask & 1) {
            request.sector = 1;
            request.soFar = *out;
            *out = renderer(request);
        }
        return true;
    }
    for (int copy = 0; copy < JobRenderers::copies(kind); ++copy)
        out->append(renderer(request));
    return true;
}

PrintSpooler::Outcome PrintSpooler::output(const QString &device, const QString &name, const QByteArray &buffer)
{
    if (device.isEmpty())
        return toSystemPrinter(name, buffer);

    // /dev/lp0 reads like a serial device but takes no serial settings.
    const int portClass = PrinterDevice::portClassOf(device);
    const QString problem = PrinterDevice::problem(device, portClass);
    if (!problem.isEmpty()) {
        // A stored path that names no printer is never opened; the printer
        // shows as off until its path is corrected.
        qWarning().noquote() << QStringLiteral("Impressora %1: %2").arg(name, problem);
        errorcode |= 1;
        return Outcome::Failed;
    }
    switch (portClass) {
    case PortClass::Serial:
        return toSerial(device, buffer);
    case PortClass::Arquivo:
        return toDeviceFile(device, buffer);
    case PortClass::Rede:
        return toNetwork(device, buffer);
    default:
        return Outcome::Skipped;
    }
}

PrintSpooler::Outcome PrintSpooler::toSystemPrinter(const QString &name, const QByteArray &buffer)
{
    // Printing on a printer the system does not have would lose the job.
    if (QPrinterInfo::printerInfo(name).isNull()) {
        qWarning().noquote() << QStringLiteral("Impressora %1: não instalada no sistema").arg(name);
        errorcode |= 1;
        return Outcome::Failed;
    }
    Utility::Impressao(QString::fromUtf8(buffer), name, true, m_dialog);
    return Outcome::Written;
}

PrintSpooler::Outcome PrintSpooler::toSerial(const QString &device, const QByteArray &buffer)
{
    QSerialPort *&port = m_serialPorts[device];
    if (!port)
        port = new QSerialPort(this);
    if (!port->isOpen()) {
        port->setPortName(device);
        port->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
        port->open(QIODevice::WriteOnly);
    }
    SerialPortWriter writer(port);
    writer.write(buffer);
    // The job is kept until its bytes left for the device, so a port that
    // takes nothing loses no ticket.
    QElapsedTimer waited;
    waited.start();
    while (writer.readerror() == SerialPortWriter::Ok && !writer.allWritten() && port->bytesToWrite() > 0
           && waited.elapsed() < kSerialWaitMs) {
        if (!port->waitForBytesWritten(int(kSerialWaitMs - waited.elapsed())))
            break;
    }
    if (writer.readerror() == SerialPortWriter::Ok && (writer.allWritten() || port->bytesToWrite() == 0)) {
        errorcode &= ~1;
        return Outcome::Written;
    }
    port->close();
    failed();
    return Outcome::Failed;
}

PrintSpooler::Outcome PrintSpooler::toDeviceFile(const QString &device, const QByteArray &buffer)
{
    QFile file;
    QString why;
    if (!PrinterDevice::openDeviceFile(device, &file, &why)) {
        qDebug().noquote() << why;
        failed();
        return Outcome::Failed;
    }
    errorcode &= ~1;
    if (cntprintererror != 0) {
        file.close();
        return Outcome::Held;
    }
    const bool ok = file.write(buffer) == buffer.size() && file.flush();
    file.close();
    if (!ok) {
        failed();
        return Outcome::Failed;
    }
    return Outcome::Written;
}

QTcpSocket *PrintSpooler::networkPrinter(const QString &device)
{
    if (QTcpSocket *socket = m_network.value(device))
        return socket;
    QHostAddress address;
    quint16 port = 0;
    PrinterDevice::parseNetwork(device, &address, &port);
    auto *socket = new QTcpSocket(this);
    socket->connectToHost(address, port, QIODevice::ReadWrite);
    // The pass waits for its network printers once in all, not once each.
    QElapsedTimer waited;
    waited.start();
    const bool connected = socket->waitForConnected(int(qMax<qint64>(m_networkWaitLeft, 1)));
    m_networkWaitLeft -= qMax<qint64>(waited.elapsed(), 1);
    if (!connected) {
        socket->abort();
        socket->deleteLater();
        m_unreachable.insert(device);
        return nullptr;
    }
    m_network.insert(device, socket);
    return socket;
}

PrintSpooler::Outcome PrintSpooler::toNetwork(const QString &device, const QByteArray &buffer)
{
    if (!m_network.contains(device) && m_networkWaitLeft <= 0)
        return Outcome::Skipped;
    QTcpSocket *socket = networkPrinter(device);
    if (!socket) {
        failed();
        return Outcome::Failed;
    }
    errorcode &= ~1;
    socket->write(buffer);
    socket->flush();
    QElapsedTimer waited;
    waited.start();
    while (socket->bytesToWrite() > 0 && waited.elapsed() < kNetworkWaitMs)
        if (!socket->waitForBytesWritten(int(kNetworkWaitMs - waited.elapsed())))
            break;
    if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState) {
        // The printer took part of the job or went away: the job is sent
        // again whole on a new connection by a later pass.
        socket->abort();
        m_network.remove(device);
        socket->deleteLater();
        m_unreachable.insert(device);
        failed();
        return Outcome::Failed;
    }
    return Outcome::Written;
}
