// A MariaDB server of one test program's own, for the tests that stop,
// restart or freeze the server: the shared server of the test run serves
// every other program at the same time and must stay up. It is started as
// the run command starts a shop's server (durable settings, its user granted
// one database), and the connection values of this process point at it.
#pragma once

#include <QString>
#include <QTemporaryDir>

class PrivateServer
{
public:
    // dbName: the one database its user may use.
    explicit PrivateServer(const QString &dbName);
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Starts the server (installing its data folder the first time) on the
    // same port as before, and sets GESTAO_TEST_DB_* of this process so that
    // TestDatabase connects to it. False with the script's output in error().
    bool start();
    bool stop();
    // Freezes and thaws the server process (SIGSTOP/SIGCONT): connections
    // stay open and nothing answers.
    bool pause();
    bool resume();

    int port() const;
    QString password() const;
    QString error() const { return m_error; }

private:
    bool script(const QString &command);
    qint64 pid() const;

    QString m_dbName;
    QTemporaryDir m_dir;
    QString m_error;
};
