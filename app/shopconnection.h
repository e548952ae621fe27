// The shop's database connection: the one default connection that every
// screen and every data function runs on, and the one place that opens it,
// notices that it was lost and opens it again.
#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The default connection as it stands (it is not opened here).
QSqlDatabase shopDb();

// Session settings every connection to the shop database needs.
void prepareShopSession(QSqlDatabase &db);

// Opens the default connection on those values with the time-outs of the
// settings, and prepares its session. An open connection to the same place
// is kept as it is: screens that are open keep their queries on it. False
// with the server's text in *error when it cannot be opened.
bool openShopDb(const QString &host, int port, const QString &user, const QString &password,
                const QString &dbname, QString *error = nullptr);

// Whether an error says that the connection itself is gone (the server went
// away or restarted, the link broke, a read or write timed out), rather than
// that a statement was refused.
bool connectionLost(const QSqlError &error);

// Opens db again on its own values and prepares its session. Only between
// units of work: a transaction that was open on the lost connection is gone
// with it, and nothing is written in its place.
bool reopenShopDb(QSqlDatabase &db);

// Between units of work: a connection that is closed, or that no longer
// answers, is opened again. True when the connection is open afterwards.
bool ensureShopDb(QSqlDatabase db = shopDb());

// Time-outs of the connection, in seconds, from the installation's settings
// "database/connectTimeout" (5), "database/readTimeout" (30) and
// "database/writeTimeout" (30): a frozen or vanished server fails the sale
// with the usual message instead of freezing the screen.
QString shopConnectOptions();
// The same with a read time-out of its own, for a statement known to take
// longer than a sale's (a search table rebuilt at the upgrade).
QString shopConnectOptions(int readTimeoutSeconds);
