#include "app/shopconnection.h"

#include "app/installsettings.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
int seconds(const char *key, int fallback)
{
    const int v = InstallSettings::value(QLatin1String(key), fallback).toInt();
    return v > 0 ? v : fallback;
}
} // namespace

QSqlDatabase shopDb()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

void prepareShopSession(QSqlDatabase &db)
{
    // The shop's statements were written for a server without
    // ONLY_FULL_GROUP_BY and without strict mode: several inserts leave NOT NULL
    // columns to their implicit defaults, which strict mode would turn into a
    // refused sale. Names and notes typed by people may hold any character
    // (emoji included): the session speaks utf8mb4, as the tables store it.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci"));
    q.exec(QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'"));
}

QString shopConnectOptions()
{
    return shopConnectOptions(seconds("database/readTimeout", 30));
}

QString shopConnectOptions(int readTimeoutSeconds)
{
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
        .arg(seconds("database/connectTimeout", 5))
        .arg(readTimeoutSeconds)
        .arg(seconds("database/writeTimeout", 30));
}

bool openShopDb(const QString &host, int port, const QString &user, const QString &password,
                const QString &dbname, QString *error)
{
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    const QString options = shopConnectOptions();
    const bool same = db.isOpen() && db.databaseName() == dbname && db.hostName() == host && db.port() == port
        && db.userName() == user && db.connectOptions() == options;
    if (same)
        return true;
    db.close();
    db.setDatabaseName(dbname);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(options);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        qWarning() << "openShopDb" << db.lastError().text();
        return false;
    }
    prepareShopSession(db);
    return true;
}

bool connectionLost(const QSqlError &error)
{
    // Client error numbers: 2006 gone away, 2013 lost during a statement,
    // 2055 lost at reading; 4031 the server closed an idle session.
    static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                   QStringLiteral("4031")};
    if (codes.contains(error.nativeErrorCode()))
        return true;
    const QString text = error.text().toLower();
    return text.contains(QLatin1String("gone away")) || text.contains(QLatin1String("lost connection"))
        || text.contains(QLatin1String("server closed"));
}

bool reopenShopDb(QSqlDatabase &db)
{
    qWarning() << "reopenShopDb: a conexão com o banco de dados foi perdida; reabrindo";
    const QString name = db.connectionName();
    const QString driver = db.driverName();
    const QString host = db.hostName(), user = db.userName(), password = db.password();
    const QString dbname = db.databaseName(), options = db.connectOptions();
    const int port = db.port();
    // Models and queries that screens still hold refer to the lost
    // connection's driver. Closing it under them would leave their results
    // on a freed handle; removing the connection deletes the driver, and
    // what they read then is nothing rather than a crash. The screens read
    // again on the new connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    db = QSqlDatabase::addDatabase(driver, name);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setDatabaseName(dbname);
    db.setConnectOptions(options);
    if (!db.open()) {
        qWarning() << "reopenShopDb" << db.lastError().text();
        return false;
    }
    prepareShopSession(db);
    return true;
}

bool ensureShopDb(QSqlDatabase db)
{
    if (!db.isValid())
        return false;
    if (!db.isOpen())
        return reopenShopDb(db);
    QSqlQuery ping(db);
    if (ping.exec(QStringLiteral("do 1")))
        return true;
    return connectionLost(ping.lastError()) && reopenShopDb(db);
}
