// Percent-encoding of the texts put into web addresses (map links and the
// distance requests of the online-ordering service).
#pragma once

#include <QString>

namespace Utility {
// The UTF-8 bytes of text with every byte but letters, digits, "-", ".", "_"
// and "~" written as "%" and two upper-case hexadecimal digits.
QString urlEncode(QString text);
}
