// The one place where the program reads the time and the workstation's host
// name, so that tests can set both.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Clock {
QDateTime now();
QDate today();
qint64 epoch(); // seconds since the epoch
// Tests: fix the clock at a moment (an invalid value gives the real clock back).
void set(const QDateTime &fixed);
}

namespace Workstation {
QString hostName();
// Tests: pretend to be another workstation (empty gives the real name back).
void setHostName(const QString &name);
}
