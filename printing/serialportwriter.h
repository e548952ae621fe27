// Writes one job's bytes to a serial port and records how the write went.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTextStream>
#include <QTimer>

class SerialPortWriter : public QObject
{
    Q_OBJECT

public:
    // Error codes of readerror().
    enum : int { Ok = 0, TimedOut = 1, WriteError = 2, Refused = 3, Partial = 4 };

    explicit SerialPortWriter(QSerialPort *serialPort, QObject *parent = nullptr);
    ~SerialPortWriter() override;

    void write(const QByteArray &writeData);
    int readerror() const { return m_error; }
    // True once every byte of the last write was confirmed by the port.
    bool allWritten() const { return m_confirmed; }
    static constexpr int kTimeoutMs = 5000;

private slots:
    void handleBytesWritten(qint64 bytes);
    void handleTimeout();
    void handleError(QSerialPort::SerialPortError serialPortError);

private:
    QSerialPort *m_serialPort = nullptr;
    QByteArray m_writeData;
    QTextStream m_standardOutput;
    qint64 m_bytesWritten = 0;
    QTimer m_timer;
    int m_error = 0;
    bool m_confirmed = false;
};
