// One print pass of a workstation: reads the jobs of its printers, renders
// each for its printer's model and writes it to the system spooler, a serial
// port, a device file or a network printer. Every pass handles the whole
// queue, each job once: a job is deleted as soon as its bytes went out, a
// failed job stays queued for a later pass, and a job that renders nothing
// leaves the queue without opening its printer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlQueryModel>
#include <QString>

class Login;
class QSerialPort;
class QTcpSocket;
class QWidget;

class PrintSpooler : public QObject
{
    Q_OBJECT

public:
    PrintSpooler(Login *conn, QWidget *dialog, QObject *parent = nullptr);
    ~PrintSpooler() override;

    // One pass over this workstation's jobs; reports through errorcode and
    // printerNameError. A pass asked for while one is running does nothing.
    void run();
    bool isRunning() const { return m_running; }
    // Whether the last pass left jobs it did not try, because the pass had
    // spent its wait for network printers on others: the next pass should
    // come without a new wake-up.
    bool leftJobsUntried() const { return m_untried; }

    // Failed writes hold device-file printers for the next two clean passes.
    int cntprintererror = 0;

    // The network printers of a pass are connected to at once and share
    // this wait, so that the screen waits once however many there are.
    static constexpr int kNetworkWaitMs = 3000;
    static constexpr int kSerialWaitMs = 5000;

private:
    enum class Outcome { Written, Failed, Held, Skipped };

    bool render(int row, QByteArray *out);
    Outcome output(const QString &device, const QString &name, const QByteArray &buffer);
    Outcome toSystemPrinter(const QString &name, const QByteArray &buffer);
    Outcome toSerial(const QString &device, const QByteArray &buffer);
    Outcome toDeviceFile(const QString &device, const QByteArray &buffer);
    Outcome toNetwork(const QString &device, const QByteArray &buffer);
    QTcpSocket *networkPrinter(const QString &device);
    void closeNetworkPrinters();
    void failed();
    void closeSerialPorts();

    Login *m_conn = nullptr;
    QWidget *m_dialog = nullptr;
    QSqlQueryModel filaimpressao;
    // One port per serial device, so two serial printers never share one.
    QHash<QString, QSerialPort *> m_serialPorts;
    // One connection per network printer, opened for the pass and closed
    // at its end.
    QHash<QString, QTcpSocket *> m_network;
    // Network printers of this pass that did not answer: their other jobs
    // wait for a later pass without being rendered.
    QSet<QString> m_unreachable;
    qint64 m_networkWaitLeft = 0;
    bool m_untried = false;
    bool m_running = false;
};
