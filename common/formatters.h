// Formatters of the texts that the order screens, tickets and order texts
// show: tax numbers, telephones and postcodes, and the field reader of the
// colon-separated customer record of online orders; beside them the small
// conversions of payment modes, roundings, numbers and masks.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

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

// The name of the payment mode whose bit is modo; "Vários" for 0, a
// combination of bits or any other value.
QString ModoPagto(int modo);
// A quantity as a screen shows it to a Brazilian: a decimal comma, at most
// three decimals and no trailing zeros ("1", "1,5", "0,25").
QString quantidadeBr(double quantidade);
// A rate (a percentage: a discount, the service fee) as a screen shows it to a
// Brazilian: a decimal comma and exactly casas decimals ("10,00", "2,5" with
// casas 1); no thousands separator.
QString percentualBr(double percentual, int casas = 2);
// A rate as it is typed: "10,00", "10" and "10.00" all read 10; blanks
// around it and a leading sign are allowed. Nothing for an empty field or
// any other text (letters, two separators, an exponent).
std::optional<double> lerPercentual(const QString &texto);
// The amount with exactly two decimals and a point, no thousands separator.
QString strFloat(Money valor);
// A fee rounded up: to the next half real with modo 0 (2,30 gives 2,50,
// 2,50 stays), to the next whole real otherwise (2,10 gives 3,00); whole
// reais stay.
Money arredonda(int modo, Money a);
// var with the bits of bit set when flag is not 0, cleared when it is 0.
int setBit(int flag, int bit, int var);
// str read by format (QDateTime::fromString); invalid when it does not fit.
QDateTime convertStrQDateTime(const QString &str, const QString &format);
// An amount as the database formats sums ("1,234.50"): commas are dropped and
// a point is the decimal separator; 0 when the rest is no number.
Money strtoFloat(QString str);
}
