/*
 * Sends one job at a time to a serial port without blocking. write() resets the state and queues
 * the bytes, then the port's signals and a single-shot timer settle the result through the event
 * loop. The caller reads it from readerror() and allWritten().
 */
#include "printing/serialportwriter.h"

#include <cstdio>

// The port is neither owned nor opened here; it must outlive the writer's use of it.
SerialPortWriter::SerialPortWriter(QSerialPort *serialPort, QObject *parent)
    : QObject(parent)
    , m_serialPort(serialPort)
    , m_standardOutput(stdout)
{
    m_timer.setSingleShot(true);
    connect(m_serialPort, &QSerialPort::bytesWritten, this, &SerialPortWriter::handleBytesWritten);
    connect(m_serialPort, &QSerialPort::errorOccurred, this, &SerialPortWriter::handleError);
    connect(&m_timer, &QTimer::timeout, this, &SerialPortWriter::handleTimeout);
}

SerialPortWriter::~SerialPortWriter() = default;

void SerialPortWriter::write(const QByteArray &writeData)
{
    m_writeData = writeData;
    m_error = Ok;
    m_confirmed = false;
    m_bytesWritten = 0;
    // The return value only says how many bytes the port accepted into its buffer. Their actual
    // sending is confirmed later by bytesWritten.
    const qint64 bytesWritten = m_serialPort->write(writeData);
    if (bytesWritten == -1) {
        m_standardOutput << QObject::tr("Failed to write the data to port %1, error: %2")
                                .arg(m_serialPort->portName(), m_serialPort->errorString())
                         << Qt::endl;
        m_error = Refused;
    } else if (bytesWritten != m_writeData.size()) {
        m_standardOutput << QObject::tr("Failed to write all the data to port %1, error: %2")
                                .arg(m_serialPort->portName(), m_serialPort->errorString())
                         << Qt::endl;
        m_error = Partial;
    }
    m_timer.start(kTimeoutMs);
}

void SerialPortWriter::handleBytesWritten(qint64 bytes)
{
    m_bytesWritten += bytes;
    // The port may confirm a job in pieces: 300 bytes reported as 256 and then 44 complete on the
    // second signal.
    if (m_bytesWritten == m_writeData.size()) {
        m_bytesWritten = 0;
        m_timer.stop();
        m_confirmed = true;
        m_standardOutput << QObject::tr("Data successfully sent to port %1").arg(m_serialPort->portName())
                         << Qt::endl;
        m_error = Ok;
    }
}

void SerialPortWriter::handleTimeout()
{
    m_error = TimedOut;
    m_standardOutput << QObject::tr("Operation timed out for port %1, error: %2")
                            .arg(m_serialPort->portName(), m_serialPort->errorString())
                     << Qt::endl;
}

// Port errors other than a write error leave the result unchanged. The unqualified WriteError is
// this class's own code 2, not the port's value.
void SerialPortWriter::handleError(QSerialPort::SerialPortError serialPortError)
{
    if (serialPortError == QSerialPort::WriteError) {
        m_error = WriteError;
        m_standardOutput << QObject::tr("An I/O error occurred while writing the data to port %1, error: %2")
                                .arg(m_serialPort->portName(), m_serialPort->errorString())
                         << Qt::endl;
    }
}
