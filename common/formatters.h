// Formatters of the texts that the order screens, tickets and order texts
// show: tax numbers, telephones and postcodes, and the field reader of the
// colon-separated customer record of online orders.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Utility {
// A CPF of 11 characters (modo not 0) or a CNPJ of 14 characters (modo 0)
// with its separators; any other length comes back unchanged.
QString formatCnpjCpf(QString str, int modo);
// str without the printable ASCII characters other than the digits.
QString returnNumbers(QString str);
// A Brazilian telephone layout chosen by the number of digits.
QString formatPhoneNumber(QString phone);
// cep with "-" before its sixth character (padded with blanks to five first).
QString formatCEP(QString cep);
// Element i of lista; empty when i is past its end.
QString getfromList(int i, QStringList lista);
// Whether the moment *hora has come (now, by the program clock, is at or
// after it); false without a moment.
bool execEvent(QDateTime *hora);
}
