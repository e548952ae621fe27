// Check digits of the Brazilian taxpayer numbers: CPF (people) and CNPJ
// (companies, numeric or the alphanumeric form in force since July 2026).
#pragma once

#include <QString>

namespace Utility {
// Blanks, dots, dashes and slashes are ignored; a number shorter than its
// length is taken as having lost its leading zeros. Any other character, a
// longer text or a number of one repeated character is refused. An empty text
// counts as valid (the number is optional wherever it is asked).
bool ChecarCPF(QString cpf);
// As ChecarCPF; the first twelve characters may also be capital letters.
bool ChecarCNPJ(QString cnpj);
// A state registration as the fiscal coupon takes it: 2 to 14 digits, the
// same punctuation ignored; an empty text counts as valid.
bool ChecarInscricaoEstadual(const QString &ie);
}
