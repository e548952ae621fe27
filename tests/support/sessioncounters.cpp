/*
 * Reads three session counters over the default connection in one statement and sorts the rows,
 * each a name and a value, into a struct.
 */
#include "tests/support/sessioncounters.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

SessionCounters SessionCounters::read()
{
    SessionCounters c;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("show session status where variable_name in"
                               " ('Questions', 'Com_stmt_prepare', 'Com_stmt_reset')")))
        return c;
    while (q.next()) {
        const QString name = q.value(0).toString();
        const qlonglong v = q.value(1).toLongLong();
        // The last branch needs no test: only three names are asked for, so what remains is
        // Com_stmt_reset.
        if (name == QLatin1String("Questions"))
            c.questions = v;
        else if (name == QLatin1String("Com_stmt_prepare"))
            c.prepares = v;
        else
            c.resets = v;
    }
    return c;
}
