/*
 * Sends the service's lookups for distance, geocode and shop id, and reads distance-matrix answers
 * for the delivery fee. The three requests first check with mayAsk that no transaction is open,
 * then build a path from encoded segments and return the JSON reply. The readers take such a
 * document as an argument and touch neither network nor shared state, so a caller can apply
 * several of them to one answer.
 */
#include "online/distancia.h"

#include "app/transaction.h"
#include "common/urlencode.h"
#include "online/serviceapi.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

namespace {
// An address as one path segment: apostrophes travel as blanks.
QString addressSegment(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    return Utility::urlEncode(text);
}

// A request may wait up to the service's time-out in a local event loop; an
// open transaction would hold its locks all that time.
bool mayAsk(const char *what)
{
    if (!Transaction::active())
        return true;
    qWarning() << what << "não consultado: transação aberta";
    return false;
}
} // namespace

QJsonDocument Utility::lerDistancia(const QString &key, const QString &origem, const QString &destino)
{
    // The key is tested first, so a shop without one gets an empty document and no warning in the
    // log.
    if (key.isEmpty() || !mayAsk("lerDistancia"))
        return QJsonDocument();
    // One arg() call with all three texts fills the markers in a single pass. Chained calls would
    // search the inserted text again, and an encoded comma, "%2C", would be taken for marker %2.
    return apiNetworkGet(QStringLiteral("/api/merchants/getdistance/%1/%2/%3")
                             .arg(addressSegment(origem), addressSegment(destino), urlEncode(key)));
}

QJsonDocument Utility::lerGeoCode(const QString &key, const QString &origem)
{
    if (key.isEmpty() || !mayAsk("lerGeoCode"))
        return QJsonDocument();
    return apiNetworkGet(
        QStringLiteral("/api/merchants/getgeocode/%1/%2").arg(addressSegment(origem), urlEncode(key)));
}

QJsonDocument Utility::lerAPIMerchantID(const QString &user, const QString &password)
{
    if (!mayAsk("lerAPIMerchantID"))
        return QJsonDocument();
    return apiNetworkGet(QStringLiteral("/api/merchants/getid/%1/%2").arg(urlEncode(user), urlEncode(password)));
}

float Utility::distanciaGoogleMaps(const QJsonDocument &answer)
{
    if (!answer.isObject())
        return -1;
    const QJsonArray rows = answer.object().value(QStringLiteral("rows")).toArray();
    if (rows.isEmpty())
        return -1;
    // ZERO_RESULTS, NOT_FOUND and the like carry no distance; reading them as
    // 0 km would give an unroutable address the minimum fee.
    float km = -1;
    // Just the first row is read, which belongs to the first origin.
    const QJsonArray elements = rows.first().toObject().value(QStringLiteral("elements")).toArray();
    for (const QJsonValue &e : elements) {
        const QJsonObject element = e.toObject();
        if (element.value(QStringLiteral("status")).toString() != QLatin1String("OK"))
            continue;
        const QJsonValue value = element.value(QStringLiteral("distance")).toObject().value(QStringLiteral("value"));
        bool ok = false;
        // The value may be a number or a text; the C locale reads "12345.5" the same way on every
        // workstation. A missing value gives an empty text, which fails to convert and skips the
        // element.
        const double metres = value.isDouble() ? value.toDouble() : QLocale::c().toDouble(value.toString(), &ok);
        if (!value.isDouble() && !ok)
            continue;
        if (metres < 0)
            continue;
        // No break here, so a later usable element replaces an earlier one: 3000 and then 12500
        // metres give 12.5 km.
        km = float(metres / 1000.0);
    }
    return km;
}

QString Utility::destinoDistanceMatrix(const QJsonDocument &answer)
{
    // An empty document yields an empty object and so an empty list, which ends in "NOK" without a
    // separate test.
    const QJsonArray destinos = answer.object().value(QStringLiteral("destination_addresses")).toArray();
    if (destinos.isEmpty())
        return QStringLiteral("NOK");
    return destinos.last().toString();
}

QString Utility::errorMsg(const QJsonDocument &answer)
{
    const QJsonObject object = answer.object();
    if (object.value(QStringLiteral("status")).toString() != QLatin1String("REQUEST_DENIED"))
        return QString();
    return object.value(QStringLiteral("error_message")).toString();
}
