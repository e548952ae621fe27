/*
 * Turns each catalogue operation into one blocking HTTP call on the POS API. The Utility functions
 * build the URL with pos and seg and pass it to read, post, put or sendItem, where an empty token
 * ends the call before a request is made. The first three go through the shared network helpers,
 * while sendItem builds its multipart form and waits for the reply itself. Results differ in
 * sense: post and put return true for success, sendItem returns true for failure.
 */
#include "online/ifoodcatalogue.h"

#include "online/ifoodclient.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace {

QString pos(const QString &path)
{
    return IfoodApi::posBase() + path;
}

// Escapes a value for use as one path segment: a code A/1 becomes A%2F1, so its slash does not
// start a new segment.
QString seg(const QString &value)
{
    return IfoodApi::pathSegment(value);
}

QJsonDocument read(const QString &url, const QString &token, bool jsonHeader = false)
{
    if (token.isEmpty())
        return QJsonDocument();
    return Utility::networkGet(url, token, jsonHeader);
}

bool post(const QString &url, const QJsonDocument &body, const QString &token)
{
    // networkPost would send the request without an Authorization header when the token is empty,
    // so the check has to be here. The helper returns the network error code, where 0 is no error.
    if (token.isEmpty())
        return false;
    return Utility::networkPost(url, token, body) == 0;
}

bool put(const QString &url, const QJsonDocument &body, const QString &token)
{
    if (token.isEmpty())
        return false;
    return Utility::networkPut(url, token, body) == 0;
}

// The multipart item write. Returns the failure flag of the item writes.
bool sendItem(const char *name, const QByteArray &method, const QString &url, const QJsonDocument &item,
              const QString &token, const QString &fileName)
{
    if (token.isEmpty())
        return true;
    // The method decides more than the verb: a POST creates the item without a picture and without
    // traces, whatever fileName holds.
    const bool change = method != "POST";
    const QByteArray json = item.toJson(QJsonDocument::Indented);
    if (change)
        qDebug() << name << "json  " << json;

    // Until it is handed to the reply, the form owns the picture file and the unique_ptr owns the
    // form, so the early return below frees both.
    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart sku;
    sku.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"sku\""));
    sku.setBody(json);
    multiPart->append(sku);
    if (change && !fileName.isEmpty()) {
        // A picture that cannot be read is not sent as an empty one: the
        // change fails and says why.
        auto *file = new QFile(fileName, multiPart.get());
        if (!file->open(QIODevice::ReadOnly)) {
            qWarning() << name << "foto não pôde ser lida:" << fileName << file->errorString();
            return true;
        }
        QHttpPart picture;
        picture.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        picture.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\""));
        // The part reads the file while the request is being sent and does not own it, so the file
        // must stay open until the reply is done.
        picture.setBodyDevice(file);
        multiPart->append(picture);
    }

    // No content type is set here: the network manager writes it for a multipart form, with the
    // boundary that separates the parts.
    QNetworkRequest request = IfoodApi::request(QUrl(url), token);
    QNetworkAccessManager manager;
    QNetworkReply *reply = method == "POST" ? manager.post(request, multiPart.get())
                                            : manager.sendCustomRequest(request, method, multiPart.get());
    // The form (and the file it streams) goes with the reply.
    multiPart.release()->setParent(reply);
    // wait deletes the reply, and the form with it, so the parent has to be set before this call
    // and reply must not be used after it.
    const IfoodApi::Reply r = IfoodApi::wait(reply, IfoodApi::timeoutMs());
    if (change) {
        qDebug() << name << "error " << r.error;
        qDebug() << "response_data" << QJsonDocument::fromJson(r.body).toJson(QJsonDocument::Compact);
        qDebug() << "reply " << (r.finished ? QString::number(r.error) : QStringLiteral("sem resposta"));
    }
    return r.error != QNetworkReply::NoError;
}

} // namespace

namespace Utility {

QJsonDocument iFood_categoriesMenu(const QString &merchantId, const QString &token)
{
    return read(pos(QStringLiteral("/v1.0/merchants/%1/menus/categories").arg(seg(merchantId))), token);
}

QJsonDocument iFood_categoriesItens(const QString &merchantId, const QString &categoryId, const QString &token)
{
    // Both values go in with one arg call. Chained calls would take the %2 of an escaped A%2F1 for
    // the second place marker.
    return read(pos(QStringLiteral("/v1.0/merchants/%1/menus/categories/%2").arg(seg(merchantId), seg(categoryId))),
                token);
}

QJsonDocument iFood_optionGroups(const QString &merchantId, const QString &itemId, const QString &token)
{
    return read(pos(QStringLiteral("/v1.0/merchants/%1/skus/%2/option_groups").arg(seg(merchantId), seg(itemId))),
                token, true);
}

bool iFood_addCategories(const QJsonDocument &category, const QString &token)
{
    return post(pos(QStringLiteral("/v1.0/categories")), category, token);
}

bool iFood_editCategories(const QJsonDocument &category, const QString &token)
{
    return put(pos(QStringLiteral("/v1.0/categories")), category, token);
}

bool iFood_linkCategories(const QString &categoryCode, const QJsonDocument &link, const QString &token)
{
    return post(pos(QStringLiteral("/v1.0/categories/%1/skus:link").arg(seg(categoryCode))), link, token);
}

bool iFood_addComplement(const QJsonDocument &group, const QString &token)
{
    return post(pos(QStringLiteral("/v1.0/option-groups")), group, token);
}

bool iFood_editGroup(const QString &groupCode, const QJsonDocument &group, const QString &token)
{
    return put(pos(QStringLiteral("/v1.0/option-groups/%1").arg(seg(groupCode))), group, token);
}

bool iFood_linkOptionGroup(const QString &itemCode, const QJsonDocument &link, const QString &token)
{
    return post(pos(QStringLiteral("/v1.0/skus/%1/option-groups:link").arg(seg(itemCode))), link, token);
}

bool iFood_linkOptionGroups(const QString &groupCode, const QJsonDocument &link, const QString &token)
{
    return post(pos(QStringLiteral("/v1.0/option-groups/%1/skus:link").arg(seg(groupCode))), link, token);
}

bool iFood_addItem(const QJsonDocument &item, const QString &token)
{
    return sendItem("iFood_addItem", "POST", pos(QStringLiteral("/v1.0/skus")), item, token, QString());
}

bool iFood_editItem(const QString &itemCode, const QJsonDocument &item, const QString &token,
                    const QString &fileName, const QString &category)
{
    Q_UNUSED(category) // an item is addressed by its code alone
    return sendItem("iFood_editItem", "PATCH", pos(QStringLiteral("/v1.0/skus/%1").arg(seg(itemCode))), item, token,
                    fileName);
}

bool iFood_editComplement(const QString &itemCode, const QJsonDocument &item, const QString &token,
                          const QString &fileName, const QString &groupCode)
{
    // The group comes first in the path, although itemCode is the first parameter.
    return sendItem("iFood_editComplement", "PATCH",
                    pos(QStringLiteral("/v1.0/option_groups/%1/skus/%2").arg(seg(groupCode), seg(itemCode))), item,
                    token, fileName);
}

} // namespace Utility
