#include "online/serviceapi.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "app/simplecrypt.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {
constexpr int kDefaultTimeoutMs = 10000;
const QString kPasswordKey = QStringLiteral("moxaro/apiPassword");
// The password every installation shipped with, kept scrambled with the
// program's own key so that it does not sit readable in the program file.
constexpr char kShippedPassword[] = "AwJLjhVDJkg8XdLSluSF85ykdCEV";
int g_timeoutMs = kDefaultTimeoutMs;

const char *traceTag(ServiceApi::Method method)
{
    switch (method) {
    case ServiceApi::Method::Get:
        return "apiNetworkGet ";
    case ServiceApi::Method::Put:
        return "apiNetworkPut ";
    case ServiceApi::Method::Post:
        return "apiNetworkPost ";
    }
    return "";
}

struct Outcome {
    QJsonDocument doc;
    QString errorText;
};

// Qt's error texts quote the URL, user information included, and the path
// may carry a secret of its own.
QString withoutCredentials(QString text, const QUrl &url, const QString &path)
{
    text.replace(url.toString(), url.adjusted(QUrl::RemoveUserInfo).toString());
    text.replace(path, ServiceApi::tracePath(path));
    const QString password = url.password(QUrl::FullyEncoded);
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    if (!url.password().isEmpty())
        text.replace(url.password(), QStringLiteral("***"));
    return text;
}

// Sends one request and waits for it at most timeoutMs(). The manager, the
// reply, the timer and the loop live only inside this call. With
// readErrorBody the body of an error reply is parsed too (the older PUT).
Outcome send(ServiceApi::Method method, const QString &path, const QJsonObject *body, bool readErrorBody)
{
    Outcome out;
    const QUrl url = ServiceApi::requestUrl(method, path);
    if (!url.isValid() || url.host().isEmpty()) {
        // No service host known on this station: nothing to ask.
        qDebug() << "saiu > error " << ServiceApi::tracePath(path) << "sem servidor";
        return out;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Sent with the first request: the service may refuse without asking.
    request.setRawHeader("Authorization",
                         "Basic " + (url.userName() + QLatin1Char(':') + url.password()).toUtf8().toBase64());
    request.setRawHeader("X-API-KEY", apikey.toLocal8Bit());

    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply;
    switch (method) {
    case ServiceApi::Method::Get:
        reply.reset(manager.get(request));
        break;
    case ServiceApi::Method::Put:
        reply.reset(manager.put(request, QJsonDocument(*body).toJson(QJsonDocument::Indented)));
        break;
    case ServiceApi::Method::Post:
        reply.reset(manager.post(request, QJsonDocument(*body).toJson(QJsonDocument::Indented)));
        break;
    }

    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection finished =
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(ServiceApi::timeoutMs());
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished() && !timer.isActive()) {
        qDebug() << "timeout " << ServiceApi::tracePath(path) << reply->error();
        QObject::disconnect(finished);
        reply->abort();
        out.errorText = QStringLiteral("timeout");
        return out;
    }
    timer.stop();
    out.errorText = withoutCredentials(reply->errorString(), url, path);
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "saiu > error " << ServiceApi::tracePath(path) << reply->error();
        if (readErrorBody)
            out.doc = QJsonDocument::fromJson(reply->readAll());
        return out;
    }
    out.doc = QJsonDocument::fromJson(reply->readAll()); // not JSON: an empty document
    qDebug() << "saiu > OK " << ServiceApi::tracePath(path) << reply->error();
    // Replies carry customers' names, telephones and addresses: only their
    // shape and the service's own status and message are traced.
    qDebug() << traceTag(method) << (out.doc.isArray() ? "array" : "object")
             << (out.doc.isArray() ? out.doc.array().size() : out.doc.object().size()) << out.errorText;
    const QJsonObject answer = out.doc.object();
    qDebug() << "object " << answer.value(QStringLiteral("status")) << answer.value(QStringLiteral("message"));
    return out;
}
} // namespace

// ---- settings ---------------------------------------------------------------

QString ServiceApi::authUser()
{
    return InstallSettings::value(QStringLiteral("moxaro/apiUser"), QStringLiteral("admin")).toString();
}

QString ServiceApi::authPassword()
{
    const QString stored = InstallSettings::value(kPasswordKey).toString();
    if (stored.isEmpty())
        return SimpleCrypt(SimpleCrypt::defaultKey()).decryptToString(QString::fromLatin1(kShippedPassword));
    const QString plain = SimpleCrypt::revealStored(stored);
    if (plain == stored)
        setAuthPassword(plain); // typed into the file in the clear: kept scrambled from now on
    return plain;
}

void ServiceApi::setAuthPassword(const QString &password)
{
    InstallSettings::setValue(kPasswordKey,
                              password.isEmpty() ? QString() : SimpleCrypt::installation().encryptToString(password));
}

QString ServiceApi::publicHost()
{
    return InstallSettings::value(QStringLiteral("moxaro/publicHost")).toString().trimmed();
}

QString ServiceApi::merchantSite()
{
    return InstallSettings::value(QStringLiteral("moxaro/merchantSite"), QStringLiteral("https://www.moxaro.com.br"))
        .toString();
}

QString ServiceApi::developmentBase()
{
    return InstallSettings::value(QStringLiteral("moxaro/developmentBase"), QStringLiteral("http://localhost/prj"))
        .toString()
        .trimmed();
}

QString ServiceApi::developmentPutBase()
{
    return InstallSettings::value(QStringLiteral("moxaro/developmentPutBase"), QStringLiteral("http://localhost/prj"))
        .toString()
        .trimmed();
}

int ServiceApi::timeoutMs()
{
    return g_timeoutMs;
}

void ServiceApi::setTimeoutMs(int ms)
{
    g_timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs;
}

QUrl ServiceApi::requestUrl(Method method, const QString &path)
{
    QString base;
    if (database_servername == QLatin1String("localhost")) {
        base = method == Method::Put ? developmentPutBase() : developmentBase();
    } else {
        QString server = database_servername;
        if (method == Method::Get && server.isEmpty())
            server = publicHost();
        base = QStringLiteral("https://") + server;
    }
    QUrl url(base + path, QUrl::TolerantMode);
    url.setUserName(authUser(), QUrl::DecodedMode);
    url.setPassword(authPassword(), QUrl::DecodedMode);
    return url;
}

QString ServiceApi::tracePath(const QString &path)
{
    // The shop-id request carries the password hash as its last segment, the
    // distance and geocode requests the maps key.
    static const QStringList secretTail = {QStringLiteral("/api/merchants/getid/"),
                                           QStringLiteral("/api/merchants/getdistance/"),
                                           QStringLiteral("/api/merchants/getgeocode/")};
    for (const QString &prefix : secretTail) {
        if (!path.startsWith(prefix))
            continue;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        return slash >= prefix.size() - 1 ? path.left(slash + 1) + QStringLiteral("***") : path;
    }
    return path;
}

// ---- requests ---------------------------------------------------------------

QJsonDocument Utility::apiNetworkGet(const QString &path)
{
    return send(ServiceApi::Method::Get, path, nullptr, false).doc;
}

QJsonDocument Utility::apiNetworkPut(const QJsonObject &obj, const QString &path)
{
    return send(ServiceApi::Method::Put, path, &obj, false).doc;
}

QJsonDocument Utility::apiNetworkPost(const QJsonObject &obj, const QString &path)
{
    return send(ServiceApi::Method::Post, path, &obj, false).doc;
}

QJsonDocument Utility::apiNetworkPut_org(const QJsonObject &obj, const QString &path)
{
    const Outcome out = send(ServiceApi::Method::Put, path, &obj, true);
    qDebug() << "networkPut " << out.doc.object().value(QStringLiteral("status")) << out.errorText;
    return out.doc;
}
