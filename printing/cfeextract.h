// The printed extract of a CF-e SAT fiscal coupon, or of its cancellation,
// read from the CF-e XML file the fiscal-coupon code saved.
#pragma once

#include <QByteArray>
#include <QString>

namespace Utility {
// tipo 1 sale, 2 cancellation; modo the printer model code. A file that
// cannot be read gives the error text instead of an extract.
QByteArray ImprimirCupomFiscal(QString Path, int tipo, int modo, bool html);
}
