/*
 * Gives the value set by hand while there is one and the system's otherwise; today() and epoch()
 * go through now(), so one set() moves them all.
 */
#include "app/clock.h"

#include <QHostInfo>

namespace {
QDateTime g_fixed;
QString g_host;
}

QDateTime Clock::now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate Clock::today() { return now().date(); }
qint64 Clock::epoch() { return now().toSecsSinceEpoch(); }
void Clock::set(const QDateTime &fixed) { g_fixed = fixed; }

QString Workstation::hostName() { return g_host.isEmpty() ? QHostInfo::localHostName() : g_host; }
void Workstation::setHostName(const QString &name) { g_host = name; }
