// The cash-drawer test of a workstation and the printer name shown after a
// failed write.
#pragma once

#include <QString>

class QSqlQueryModel;

namespace Utility {
// True when a printer of the list (as QueryUtility::ImpressorasCadastradas
// lays it out: column 3 is the owning workstation) belongs to hostname.
bool VerificaGaveta(QString hostname, QSqlQueryModel *model);
// nome while error is non-zero, else empty.
QString prtNameError(int error, QString nome);
}
