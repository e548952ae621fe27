#include "common/urlencode.h"

#include <QByteArray>

QString Utility::urlEncode(QString text)
{
    if (text.isEmpty())
        return QString();
    // QByteArray::toPercentEncoding keeps exactly the unreserved characters
    // and writes upper-case digits.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}
