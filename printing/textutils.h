// Text routines shared by the printer output and by stored keys (login
// names, street names): printers take plain ASCII, so accents are dropped.
#pragma once

#include <QString>

namespace Utility {
// The text with accented vowels replaced by plain ones of the same case and
// both Ç and ç replaced by a lower-case c; every other character stays.
QString StrSemAcento(QString s);
}
