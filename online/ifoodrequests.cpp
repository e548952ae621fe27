#include "ifoodrequests.h"

#include "globals.h"
#include "installsettings.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
QUrl baseFrom(const QString &key, const QString &fallback)
{
    QUrl url(InstallSettings::value(key, fallback).toString().trimmed());
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        url = QUrl(fallback);
    return url;
}

QString joinPath(const QUrl &base, const QString &path)
{
    QString b = base.toString();
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + path;
}

// The order id goes into the path: keep it to one encoded segment.
QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
} // namespace

namespace IFoodApi {
QUrl merchantBase()
{
    return baseFrom(QStringLiteral("ifood/merchantBaseUrl"), QStringLiteral("https://merchant-api.ifood.com.br"));
}

QUrl posBase()
{
    return baseFrom(QStringLiteral("ifood/posBaseUrl"), QStringLiteral("https://pos-api.ifood.com.br"));
}

bool isMerchantApi()
{
    return ifoodVersao.trimmed().toInt() == 4;
}
} // namespace IFoodApi

namespace Utility {

int networkPost(const QString &strUrl, const QString &token, const QJsonDocument &json)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(strUrl)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "bearer " + token.toUtf8());
    const QByteArray body = json.isEmpty() ? QByteArray() : json.toJson(QJsonDocument::Compact);
    QNetworkReply *reply = manager.post(request, body);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(qMax(100, InstallSettings::value(QStringLiteral("ifood/timeoutMs"), 15000).toInt()));
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished())
        reply->abort();

    int code = reply->error();
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (code == QNetworkReply::NoError && http >= 400)
        code = QNetworkReply::UnknownContentError;
    qDebug() << "networkPost " << code << QJsonDocument::fromJson(reply->readAll()).toJson(QJsonDocument::Compact)
             << reply->errorString();
    reply->deleteLater();
    return code;
}

bool iFood_CancellationRequestedV4(int code, const QString &reason, const QString &correlationId,
                                   const QString &token)
{
    if (token.isEmpty())
        return false;
    qDebug() << "iFood_CancellationRequestedV4" << correlationId;
    const QJsonObject body{{QStringLiteral("cancellationCode"), QString::number(code)},
                           {QStringLiteral("reason"), reason}};
    const QString url = joinPath(IFoodApi::merchantBase(),
                                 QStringLiteral("/order/v1.0/orders/%1/requestCancellation").arg(segment(correlationId)));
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
    const QString url =
        joinPath(IFoodApi::posBase(),
                 QStringLiteral("/v3.0/orders/%1/statuses/cancellationRequested").arg(segment(correlationId)));
    const bool ok = networkPost(url, token, QJsonDocument(body)) == 0;
    qDebug() << "iFood_CancellationRequestedV3" << (ok ? "ok" : "nok");
    return ok;
}

bool cancellationRequested(int code, const QString &reason, const QString &correlationId, const QString &token)
{
    if (IFoodApi::isMerchantApi())
        return iFood_CancellationRequestedV4(code, reason, correlationId, token);
    return iFood_CancellationRequestedV3(code, reason, correlationId, token);
}

bool iFood_Delivery2(const QString &correlationId)
{
    const QString url = joinPath(IFoodApi::posBase(),
                                 QStringLiteral("/v1.0/orders/%1/statuses/delivery").arg(segment(correlationId)));
    const bool ok = networkPost(url, iFood_token, QJsonDocument()) == 0;
    qDebug() << "iFood_Delivery2" << (ok ? "ok" : "nok");
    return ok;
}

bool delivery(const QString &correlationId, const QString &token)
{
    Q_UNUSED(token) // the POS API call always goes with the program-wide token
    if (!IFoodApi::isMerchantApi())
        iFood_Delivery2(correlationId);
    return true;
}

} // namespace Utility
