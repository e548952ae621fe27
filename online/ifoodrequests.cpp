#include "ifoodrequests.h"

#include "globals.h"
#include "ifoodclient.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {
// The order id goes into the path: keep it to one encoded segment.
QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
} // namespace

namespace Utility {

bool iFood_CancellationRequestedV4(int code, const QString &reason, const QString &correlationId,
                                   const QString &token)
{
    if (token.isEmpty())
        return false;
    qDebug() << "iFood_CancellationRequestedV4" << correlationId;
    const QJsonObject body{{QStringLiteral("cancellationCode"), QString::number(code)},
                           {QStringLiteral("reason"), reason}};
    const QString url = IfoodApi::merchantBase()
        + QStringLiteral("/order/v1.0/orders/%1/requestCancellation").arg(segment(correlationId));
    const bool ok = networkPost(url, token, QJsonDocument(body)) == 0;
    qDebug() << "iFood_CancellationRequestedV4" << (ok ? "ok" : "nok");
    return ok;
}

bool iFood_CancellationRequestedV3(int code, const QString &reason, const QString &correlationId,
                                   const QString &token)
{
    if (token.isEmpty())
        return false;
    const QJsonObject body{{QStringLiteral("cancellationCode"), code}, {QStringLiteral("details"), reason}};
    const QString url = IfoodApi::posBase()
        + QStringLiteral("/v3.0/orders/%1/statuses/cancellationRequested").arg(segment(correlationId));
    const bool ok = networkPost(url, token, QJsonDocument(body)) == 0;
    qDebug() << "iFood_CancellationRequestedV3" << (ok ? "ok" : "nok");
    return ok;
}

bool cancellationRequested(int code, const QString &reason, const QString &correlationId, const QString &token)
{
    if (IfoodApi::merchantApi())
        return iFood_CancellationRequestedV4(code, reason, correlationId, token);
    return iFood_CancellationRequestedV3(code, reason, correlationId, token);
}

bool iFood_Delivery2(const QString &correlationId)
{
    const QString url =
        IfoodApi::posBase() + QStringLiteral("/v1.0/orders/%1/statuses/delivery").arg(segment(correlationId));
    const bool ok = networkPost(url, iFood_token, QJsonDocument()) == 0;
    qDebug() << "iFood_Delivery2" << (ok ? "ok" : "nok");
    return ok;
}

bool delivery(const QString &correlationId, const QString &token)
{
    Q_UNUSED(token) // the POS API call always goes with the program-wide token
    if (!IfoodApi::merchantApi())
        iFood_Delivery2(correlationId);
    return true;
}

} // namespace Utility
