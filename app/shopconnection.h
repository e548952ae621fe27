// The shop's database connection: the one default connection that every
// screen and every data function runs on.
#pragma once

#include <QSqlDatabase>

// The default connection as it stands (it is not opened here): the connection
// the login window opened from "config.conf".
QSqlDatabase shopDb();

// Session settings every connection to the shop database needs.
void prepareShopSession(QSqlDatabase &db);
