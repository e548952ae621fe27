// One print pass of a workstation: reads the jobs of its printers, renders
// each for its printer's model and writes it to the system spooler, a serial
// port, a device file or a network printer. A job is deleted only once its
// bytes went out; a failed job stays queued for a later pass.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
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

    // Failed writes hold device-file printers for the next two clean passes.
    int cntprintererror = 0;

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
    void failed();
    void closeSerialPorts();

    Login *m_conn = nullptr;
    QWidget *m_dialog = nullptr;
    QSqlQueryModel filaimpressao;
    // One port per serial device, so two serial printers never share one.
    QHash<QString, QSerialPort *> m_serialPorts;
    QTcpSocket *socket = nullptr;
    QDateTime prtTimer;
    bool flagNetPrt = true;
    bool m_running = false;
};
