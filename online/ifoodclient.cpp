/*
 * Makes blocking HTTP calls to the iFood merchant and POS APIs, keeps the access token current,
 * reads stores and products, and sends prices. A request goes out through a local network manager
 * and its reply to IfoodApi::wait, which runs an event loop until the reply or the timeout, so
 * other events of the program are handled meanwhile. getToken comes first: it chooses the API,
 * renews the stored grant when needed and updates the shared globals for expiry, error and store
 * ids. The token it returns is then passed to the other calls. Prices go through jsonText, which
 * writes amounts with two decimals.
 */
#include "online/ifoodclient.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "common/helpers.h"
#include "common/urlencode.h"

#include <QBuffer>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

namespace {

using Result = IfoodApi::Reply;

Result waitFor(QNetworkReply *raw)
{
    return IfoodApi::wait(raw, IfoodApi::timeoutMs());
}

QNetworkRequest baseRequest(const QUrl &url, const QString &token, bool bearer = true)
{
    return IfoodApi::request(url, token, bearer);
}

// Text that is not JSON, such as the empty body after a timeout, gives a null document. Its object
// and array are empty, so callers can look up fields without checking first.
QJsonDocument parse(const QByteArray &body)
{
    return QJsonDocument::fromJson(body);
}

// Body of PUT and PATCH: the JSON text is UTF-8, as its content type says.
QByteArray jsonBody(const QJsonDocument &doc)
{
    return doc.toJson(QJsonDocument::Indented);
}

// An "application/x-www-form-urlencoded" body. Every byte but the unreserved
// ones is escaped, "+" included: a server reads a bare "+" as a blank, which
// would change a secret that holds one. The fields are kept as typed (a
// query object would read a "%41" in a password as an escaped "A").
using Form = QList<QPair<QString, QString>>;

QByteArray formBody(const Form &form)
{
    QStringList pairs;
    for (const auto &field : form)
        pairs << Utility::urlEncode(field.first) + QLatin1Char('=') + Utility::urlEncode(field.second);
    return pairs.join(QLatin1Char('&')).toLatin1();
}

// A token form. It carries the client secret, passwords and tokens, so it
// goes in the body only (a query string ends up in access logs), and
// neither the form nor the reply is traced.
Result postForm(const QUrl &url, const Form &form)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("accept", "application/json");
    QNetworkAccessManager manager;
    return waitFor(manager.post(request, formBody(form)));
}

// Amounts taken out of a document for jsonText: each number under an amount
// key becomes a marker text, replaced by its two-decimal text once written.
QJsonValue markAmounts(const QJsonValue &value, const QStringList &keys, QList<QPair<QString, QString>> *marks,
                       const QString &tag)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(markAmounts(v, keys, marks, tag));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out = value.toObject();
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Only a number is marked. A text or null under an amount key stays as it is, and an
        // object or array under one is searched like the others.
        if (keys.contains(it.key()) && it.value().isDouble()) {
            const QString mark = tag + QString::number(marks->size());
            marks->append({mark, Money::fromVariant(it.value().toVariant()).toPlain()});
            it.value() = mark;
        } else {
            it.value() = markAmounts(it.value(), keys, marks, tag);
        }
    }
    return out;
}

// Nineteen characters are a date, the T and a time in whole seconds (10 + 1 + 8); another length
// is read as having milliseconds. Text that does not fit, the empty one included, gives an invalid
// time, which getToken counts as no time left.
QDateTime parseValidity(const QString &text)
{
    const QString pattern = text.size() == 19 ? QStringLiteral("yyyy-MM-ddThh:mm:ss")
                                              : QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz");
    return QDateTime::fromString(text, pattern);
}

} // namespace

bool IfoodApi::merchantApi()
{
    // toInt gives 0 for text that is not a number, so a blank or unknown setting selects the POS
    // API.
    return ifoodVersao.trimmed().toInt() == 4;
}

QString IfoodApi::merchantBase()
{
    return InstallSettings::value(QStringLiteral("ifood/merchantBase"),
                                  QStringLiteral("https://merchant-api.ifood.com.br"))
        .toString();
}

QString IfoodApi::posBase()
{
    return InstallSettings::value(QStringLiteral("ifood/posBase"), QStringLiteral("https://pos-api.ifood.com.br"))
        .toString();
}

IfoodApi::Reply IfoodApi::wait(QNetworkReply *raw, int timeoutMs)
{
    // Takes ownership: the reply is deleted on both ways out, so callers must not touch raw
    // afterwards. Their network manager is still alive at that point.
    std::unique_ptr<QNetworkReply> reply(raw);
    Reply out;
    // A reply that has already finished will not emit finished again, and the loop would then run
    // until the timeout.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
        if (!reply->isFinished()) {
            qDebug() << "iFood: sem resposta" << reply->url().path();
            // abort emits finished itself, so the loop is disconnected first. The error is set by
            // hand because an aborted reply would report a cancelled operation, not a timeout.
            QObject::disconnect(reply.get(), nullptr, &loop, nullptr);
            reply->abort();
            out.error = QNetworkReply::TimeoutError;
            return out;
        }
    }
    out.finished = true;
    out.error = reply->error();
    out.body = reply->readAll();
    return out;
}

QNetworkRequest IfoodApi::request(const QUrl &url, const QString &token, bool bearer)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (bearer)
        request.setRawHeader("Authorization", QByteArrayLiteral("bearer ") + token.toUtf8());
    return request;
}

QString IfoodApi::pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

int IfoodApi::timeoutMs()
{
    const int ms = InstallSettings::value(QStringLiteral("ifood/timeoutMs"), 30000).toInt();
    return ms > 0 ? ms : 30000;
}

// A JSON number is a double and is written as short as possible, 12.5 or 10, so exact decimals
// need a detour. With the key value, 12.5 becomes the text valor-0 in a copy of the document, and
// the written "valor-0", quotes included, is then replaced by 12.50.
QByteArray IfoodApi::jsonText(const QJsonDocument &doc, const QStringList &amountKeys)
{
    if (amountKeys.isEmpty())
        return jsonBody(doc);
    // The marker is one that the document's own texts do not hold, so it
    // never stands for anything but an amount.
    const QByteArray plain = jsonBody(doc);
    QString tag = QStringLiteral("valor-");
    while (plain.contains(tag.toUtf8()))
        tag = QStringLiteral("valor-%1-").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QList<QPair<QString, QString>> marks;
    const QJsonValue root = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const QJsonValue marked = markAmounts(root, amountKeys, &marks, tag);
    QByteArray text = marked.isArray() ? QJsonDocument(marked.toArray()).toJson(QJsonDocument::Indented)
                                       : QJsonDocument(marked.toObject()).toJson(QJsonDocument::Indented);
    // Each mark is replaced with its quotes, so "-1" never matches in "-10".
    for (int i = 0; i < marks.size(); ++i) {
        // The mark is quoted by the JSON writer itself: the array text ["valor-0"] loses its two
        // brackets, which leaves exactly what stands in the document.
        const QByteArray quoted =
            QJsonDocument(QJsonArray{marks.at(i).first}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        text.replace(quoted, marks.at(i).second.toLatin1());
    }
    return text;
}

QString IfoodApi::utcOffset(const QDateTime &local)
{
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so the digits come from the absolute value: -10800 seconds
    // are 180 minutes and give -0300, 19800 seconds give +0530.
    const int minutes = qAbs(offset) / 60;
    return QStringLiteral("%1%2%3")
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool IfoodApi::isPortalUrl(const QUrl &url)
{
    const QString host =
        InstallSettings::value(QStringLiteral("ifood/portalHost"), QStringLiteral("portal.ifood.com.br")).toString();
    // The whole host has to match, so a longer name that merely contains it is refused. User info
    // is refused because a name placed before the @ can look like the host.
    return url.isValid() && url.scheme() == QLatin1String("https") && !host.isEmpty()
        && url.host().compare(host, Qt::CaseInsensitive) == 0 && url.userInfo().isEmpty();
}

QJsonDocument Utility::networkGet(const QString &strUrl, const QString &token, bool jsonHeader, int *error)
{
    QNetworkRequest request = baseRequest(QUrl(strUrl), token);
    if (jsonHeader)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("accept", "application/json");
    QNetworkAccessManager manager;
    const Result r = waitFor(manager.get(request));
    // The body is parsed whatever the outcome, so an error reply in JSON comes back as a document.
    // A caller that must tell the two apart passes error.
    if (error)
        *error = r.error;
    return parse(r.body);
}

int Utility::networkPost(const QString &strUrl, const QString &token, const QJsonDocument &json)
{
    QNetworkRequest request = baseRequest(QUrl(strUrl), token, !token.isEmpty());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkAccessManager manager;
    const QByteArray body = json.isEmpty() ? QByteArray() : json.toJson();
    const Result r = waitFor(manager.post(request, body));
    qDebug() << "networkPost " << r.error << parse(r.body);
    return r.error;
}

int Utility::networkPut(const QString &url, const QString &token, const QJsonDocument &body)
{
    QNetworkRequest request = baseRequest(QUrl(url), token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkAccessManager manager;
    const Result r = waitFor(manager.put(request, jsonBody(body)));
    return r.error;
}

int Utility::networkPatch(const QString &url, const QString &token, const QJsonDocument &body)
{
    return networkPatch(url, token, jsonBody(body));
}

// Takes text that is already written, so the two decimals from jsonText reach the server; a trip
// through QJsonDocument would lose them.
int Utility::networkPatch(const QString &url, const QString &token, const QByteArray &data)
{
    QNetworkRequest request = baseRequest(QUrl(url), token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    qDebug() << "networkPatch url " << url;
    qDebug() << "networkPatch json " << data;
    QNetworkAccessManager manager;
    // The request reads from the buffer while it is sent, so the buffer has to be open before and
    // outlive the wait.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const Result r = waitFor(manager.sendCustomRequest(request, "PATCH", &buffer));
    qDebug() << "networkPatch out " << r.error << parse(r.body);
    return r.error;
}

QJsonDocument Utility::readToken(const QString &clientId)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select token, tk_expire, rftoken, rftk_expire from ifood where client_id=:id"));
    query.bindValue(QStringLiteral(":id"), clientId);
    QJsonObject obj;
    // Exactly one row is accepted. With none or several, the object stays empty, and getToken then
    // sees empty tokens and invalid expiry times.
    if (QueryUtility::exec(query) && query.size() == 1 && query.next()) {
        auto text = [&](int col) {
            const QVariant v = query.value(col);
            return v.type() == QVariant::DateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
        };
        obj.insert(QStringLiteral("token"), text(0));
        obj.insert(QStringLiteral("tkExpiresIn"), text(1));
        obj.insert(QStringLiteral("refreshToken"), text(2));
        obj.insert(QStringLiteral("rfExpiresIn"), text(3));
    }
    return QJsonDocument(obj);
}

// Changes an existing row and does not insert one. hora is the moment both expiry times are
// counted from; it must not be null and is not modified.
bool Utility::updateToken(const QString &clientId, int expiresIn, const QString &accessToken,
                          const QString &refreshToken, QDateTime *hora)
{
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QSqlQuery query;
    query.prepare(QStringLiteral("update ifood set token=:token, tk_expire=:tk, rftoken=:rf, rftk_expire=:rfe"
                                 " where client_id=:id"));
    query.bindValue(QStringLiteral(":token"), accessToken);
    // The token is stored as expiring 600 seconds early, so it is renewed before its real end:
    // 3600 seconds become 3000. getToken uses the same sum for its globals, and the two have to
    // agree.
    query.bindValue(QStringLiteral(":tk"), hora->addSecs(expiresIn - 600).toString(fmt));
    query.bindValue(QStringLiteral(":rf"), refreshToken);
    query.bindValue(QStringLiteral(":rfe"), hora->addDays(7).toString(fmt));
    query.bindValue(QStringLiteral(":id"), clientId);
    return QueryUtility::exec(query);
}

// The authorization code and its verifier come from globals and are sent with a refresh as well. A
// failed request still returns a document, possibly null, so the caller has to look for
// accessToken and error itself.
QJsonDocument Utility::ifood_newSession(const QString &refreshToken, const QString &clientId,
                                        const QString &clientSecret, const QString &grantType)
{
    const Form form{{QStringLiteral("clientId"), clientId},
                    {QStringLiteral("clientSecret"), clientSecret},
                    {QStringLiteral("grantType"), grantType},
                    {QStringLiteral("authorizationCode"), ifood_authCode},
                    {QStringLiteral("authorizationCodeVerifier"), ifood_authCodeVerifier},
                    {QStringLiteral("refreshToken"), refreshToken}};
    const QJsonDocument doc =
        parse(postForm(QUrl(IfoodApi::merchantBase() + QStringLiteral("/authentication/v1.0/oauth/token")), form)
                  .body);
    qDebug() << "oauth/token " << !doc.object().value(QStringLiteral("error")).toObject().isEmpty();
    return doc;
}

QJsonDocument Utility::getUserCode(const QString &clientID)
{
    const Result r = postForm(QUrl(IfoodApi::merchantBase() + QStringLiteral("/authentication/v1.0/oauth/userCode")),
                              Form{{QStringLiteral("clientId"), clientID}});
    // The reply carries the verifier: only the outcome is traced.
    qDebug() << "getUserCode error>" << r.error;
    return parse(r.body);
}

QString Utility::iFood_getToken2(const QString &token, int *expira, const QString &id, const QString &secret,
                                 const QString &user, const QString &password, const QString &host)
{
    // A POS token is given only on the configured workstation and while the integration is active;
    // otherwise the result is empty and expira is left alone.
    if (host != Workstation::hostName() || !ifood_ativo)
        return QString();
    // expira is a countdown by calls, not a clock: each call takes 30 off, which fits a caller
    // that comes about every 30 seconds. From 21599, 719 calls bring it to 29 and the next one
    // asks for a new token.
    if (*expira < 31) {
        // The password grant goes as a form in the body, never in the URL.
        const Form form{{QStringLiteral("client_id"), id},
                        {QStringLiteral("client_secret"), secret},
                        {QStringLiteral("grant_type"), QStringLiteral("password")},
                        {QStringLiteral("username"), user},
                        {QStringLiteral("password"), password}};
        const QString access = parse(postForm(QUrl(IfoodApi::posBase() + QStringLiteral("/oauth/token")), form).body)
                                   .object()
                                   .value(QStringLiteral("access_token"))
                                   .toString();
        // Only a token starts the countdown: after a failed request the next
        // call asks again instead of going without a token for six hours.
        if (!access.isEmpty())
            *expira = 21599;
        qDebug() << "iFood_getToken2: token" << (access.isEmpty() ? "não obtido" : "obtido");
        return access;
    }
    *expira -= 30;
    return token;
}

QString Utility::iFood_getID(const QString &token)
{
    if (token.isEmpty())
        return QString();
    const QJsonDocument doc = getMerchants(token);
    if (doc.isEmpty())
        return QString();
    // Keeps the merchants that are also switched on in this installation, in the order of the
    // reply. An empty result does not tell why: no token, no usable reply or no store switched on.
    const QStringList ativas = QueryUtility::lerLojasAtivas();
    QStringList ids;
    const QJsonArray list = doc.array();
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject m = list.at(i).toObject();
        const QString id = m.value(QStringLiteral("id")).toString();
        qDebug() << "iFood_getID id " << i << id << m.value(QStringLiteral("name")).toString();
        if (ativas.contains(id))
            ids << id;
    }
    return ids.join(QLatin1Char(','));
}

// Gives back the token to use from now on, so the caller has to store it. expira and the last
// three parameters are used only for the POS API.
QString Utility::getToken(QString token, int *expira, const QString &clientid, const QString &clientsecret,
                          const QString &username, const QString &password, const QString &hostname)
{
    if (!IfoodApi::merchantApi())
        return iFood_getToken2(token, expira, clientid, clientsecret, username, password, hostname);

    QJsonObject stored;
    bool read = false;
    // An empty token means that nothing has been loaded yet, so token and expiry times come from
    // the table. Later calls work from the globals.
    if (token.isEmpty()) {
        stored = readToken(clientid).object();
        read = true;
        token = stored.value(QStringLiteral("token")).toString();
        ifoodTokenValid = parseValidity(stored.value(QStringLiteral("tkExpiresIn")).toString());
        ifoodRfTokenValid = parseValidity(stored.value(QStringLiteral("rfExpiresIn")).toString());
        qDebug() << "token expira em " << ifoodTokenValid << "rftoken expira em " << ifoodRfTokenValid;
    }
    const QDateTime now = Clock::now();
    // An unknown expiry counts as -1, so a missing token date leads to a renewal and a missing
    // refresh date rules one out.
    const qint64 tokenLeft = ifoodTokenValid.isValid() ? now.secsTo(ifoodTokenValid) : -1;
    const qint64 refreshLeft = ifoodRfTokenValid.isValid() ? now.secsTo(ifoodRfTokenValid) : -1;
    qDebug() << tokenLeft << "seg de validade para token" << "rftoken valido por " << refreshLeft;

    if (tokenLeft <= 0 && refreshLeft > 0) {
        // The refresh token is not kept in memory, so it is read here unless the block above just
        // did.
        if (!read)
            stored = readToken(clientid).object();
        const QJsonObject reply = ifood_newSession(stored.value(QStringLiteral("refreshToken")).toString(), clientid,
                                                   clientsecret, QStringLiteral("refresh_token"))
                                      .object();
        const QString access = reply.value(QStringLiteral("accessToken")).toString();
        if (reply.value(QStringLiteral("error")).toObject().isEmpty() && !access.isEmpty()) {
            const int expiresIn = reply.value(QStringLiteral("expiresIn")).toInt();
            token = access;
            // The sum matches updateToken. The seven days for the refresh token are fixed here,
            // not taken from the reply.
            ifoodTokenValid = now.addSecs(expiresIn - 600);
            ifoodRfTokenValid = now.addDays(7);
            QDateTime hora = now;
            // A failed save does not stop the new token from being used in this run; ifood_error
            // records that it was not stored.
            if (!updateToken(clientid, expiresIn, access, reply.value(QStringLiteral("refreshToken")).toString(),
                             &hora))
                ifood_error = 8;
        } else {
            // An answer without a token (or no answer) must not replace the
            // stored grant.
            ifood_error = 6;
        }
    } else if (refreshLeft < 0) {
        ifood_error = 9;
    }
    // Comes last and so replaces a 6 or 9 set above when there is no token at all. Nothing in this
    // method resets ifood_error.
    if (token.isEmpty())
        ifood_error = 7;
    // With a token, this asks iFood for the merchants on each call, so a store switched on or off
    // counts from the next one.
    ifoodID = iFood_getID(token);
    return token;
}

QJsonDocument Utility::getMerchants(const QString &token, int *error)
{
    return networkGet(IfoodApi::merchantBase() + QStringLiteral("/merchant/v1.0/merchants"), token, false, error);
}

QJsonDocument Utility::getProducts(const QString &merchantId, int page, const QString &token)
{
    if (!IfoodApi::merchantApi())
        return QJsonDocument();
    return iFood_getProducts(merchantId, QString::number(page), token);
}

QJsonDocument Utility::iFood_getProducts(const QString &merchantId, const QString &page, const QString &token)
{
    QUrl url(IfoodApi::merchantBase() + QStringLiteral("/catalog/v1.0/merchants/%1/products").arg(IfoodApi::pathSegment(merchantId)));
    QUrlQuery q;
    // Up to 100 products are asked for per page, so the bound of 1000 pages in getProductsList
    // allows 100000 for a store.
    q.addQueryItem(QStringLiteral("limit"), QStringLiteral("100"));
    q.addQueryItem(QStringLiteral("page"), page);
    url.setQuery(q);
    QNetworkAccessManager manager;
    const Result r = waitFor(manager.get(baseRequest(url, token)));
    const QJsonDocument doc = parse(r.body);
    qDebug() << "iFood_getProducts" << doc.object().value(QStringLiteral("elements")).toArray().size();
    return doc;
}

// Fills three parallel lists, where one index stands for one product. They are not cleared, and a
// code the caller already put in codes is skipped.
void Utility::getProductsList(QStringList *codes, QStringList *names, QStringList *ids)
{
    iFood_token = getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                           ifood_password, ifood_hostname);
    // An account may hold several stores, each with its own catalogue: read
    // every store this installation serves, not one of them.
    if (ifoodMerchantID.isEmpty())
        ifoodMerchantID = iFood_getID(iFood_token);
    // Without SkipEmptyParts an empty text would give one store with an empty id, and the fallback
    // below would not run.
    QStringList stores = ifoodMerchantID.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (stores.isEmpty()) {
        // No store switched on yet: the whole account.
        for (const QJsonValue &m : getMerchants(iFood_token).array()) {
            const QString id = m.toObject().value(QStringLiteral("id")).toString();
            if (!id.isEmpty() && !stores.contains(id))
                stores << id;
        }
    }
    for (const QString &store : stores) {
        // No page limit is given by iFood; stop at an empty page, and at a
        // bound that no real catalogue reaches so that a server repeating
        // the same page cannot hold the screen forever.
        for (int page = 1; page <= 1000; ++page) {
            const QJsonArray elements =
                Utility::listfromJson(QStringLiteral("elements"), getProducts(store, page, iFood_token));
            if (elements.isEmpty())
                break;
            for (const QJsonValue &v : elements) {
                const QJsonObject p = v.toObject();
                const QString code = p.value(QStringLiteral("externalCode")).toString();
                // The external code is the key across stores and pages: the first product with a
                // code supplies the id and name.
                if (codes->contains(code))
                    continue;
                codes->append(code);
                ids->append(p.value(QStringLiteral("id")).toString());
                names->append(p.value(QStringLiteral("name")).toString());
            }
        }
    }
}

QString Utility::missingExtCode(const QStringList &names, const QStringList &codes)
{
    QString out;
    for (int i = 0; i < names.size(); ++i) {
        // value returns an empty text past the end, so codes may be shorter than names. With the
        // codes 1, empty and empty, the names A, B and C give "B, C".
        if (!codes.value(i).isEmpty())
            continue;
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += names.at(i);
        if (i % 10 == 0)
            out += QLatin1Char('\n');
    }
    return out;
}

bool Utility::batchPrices(const QString &merchantId, const QJsonDocument &prices, const QString &token)
{
    if (token.isEmpty())
        return false;
    const QStringList amounts{QStringLiteral("value"), QStringLiteral("originalValue")};
    return networkPatch(IfoodApi::merchantBase() +
                            QStringLiteral("/catalog/v1.0/merchants/%1/products/price").arg(IfoodApi::pathSegment(merchantId)),
                        token, IfoodApi::jsonText(prices, amounts)) == 0;
}

bool Utility::updatePrices(const QJsonDocument &prices, const QString &token)
{
    if (token.isEmpty())
        return false;
    // All merchants of the account are used, switched on or not. An empty list, after a failed
    // request for example, counts as failure because no price was sent.
    const QJsonArray list = getMerchants(token).array();
    // Every store is sent the prices; one refusal makes the whole change a
    // failure, so that the shop is not told a store took a price it refused.
    bool result = !list.isEmpty();
    // The loop goes on after a refusal, so the remaining stores are still sent their prices.
    for (const QJsonValue &m : list)
        if (!batchPrices(m.toObject().value(QStringLiteral("id")).toString(), prices, token))
            result = false;
    return result;
}

bool Utility::skuPrices(const QString &merchantId, const QString &code, Money price, const QString &token)
{
    // Works through the POS API alone; with the merchant API nothing is sent and the answer is
    // false.
    if (IfoodApi::merchantApi())
        return false;
    return iFood_SkuPrices2(merchantId, code, price, token);
}

bool Utility::iFood_SkuPrices2(const QString &merchantId, const QString &code, Money price, const QString &token)
{
    if (token.isEmpty())
        return false;
    QJsonObject body;
    body.insert(QStringLiteral("merchantIds"), QJsonArray{merchantId});
    body.insert(QStringLiteral("externalCode"), code);
    // Written back as the exact two-decimal text by jsonText.
    body.insert(QStringLiteral("price"), price.toDouble());
    // The price starts five minutes (300 seconds) from now. The offset is taken from start itself,
    // so it is right when the clocks change in between.
    const QDateTime start = Clock::now().addSecs(300);
    body.insert(QStringLiteral("startDate"),
                start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + IfoodApi::utcOffset(start));
    return networkPatch(IfoodApi::posBase() + QStringLiteral("/v1.0/skus/%1/prices").arg(IfoodApi::pathSegment(code)), token,
                        IfoodApi::jsonText(QJsonDocument(body), {QStringLiteral("price")})) == 0;
}
