/*
 * Scans printer rows for a workstation, and filters a name by error code.
 */
#include "printing/printerrouting.h"

#include <QSqlQueryModel>

bool Utility::VerificaGaveta(QString hostname, QSqlQueryModel *model)
{
    if (!model)
        return false;
    // The match is case-sensitive; an empty hostname matches a NULL column 3.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 3).data().toString() == hostname)
            return true;
    return false;
}

QString Utility::prtNameError(int error, QString nome)
{
    // Negative codes count as errors too.
    return error != 0 ? nome : QString();
}
