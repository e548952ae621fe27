/*
 * Reads from the shop database whether a web shop is active, and sends one neighbourhood's fee or
 * delivery status to the online-ordering service as a JSON PUT, whose reply statusOf reduces to a
 * bool.
 */
#include "online/taxasonline.h"

#include "app/queryutility.h"
#include "online/serviceapi.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Only a boolean true counts: a missing status or a failed request does not.
bool statusOf(const QJsonDocument &doc)
{
    // An empty document or a JSON array yields an empty object here, so the value is undefined and
    // isBool() turns it down.
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}
} // namespace

bool Utility::lojaOnlineConfigurada()
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select count(*) from moxaro where ativo<>0")) || !query.next()) {
        // Unknown: try the web shop, whose failure is then reported.
        qWarning() << "lojaOnlineConfigurada" << query.lastError().text();
        return true;
    }
    return query.value(0).toInt() > 0;
}

bool Utility::updateTaxaApi(int idPizzaria, const QString &bairro, const Money &valor)
{
    QJsonObject body;
    // The amount travels as text, so 12.50 keeps its final zero, which a JSON number would lose.
    body.insert(QStringLiteral("valor"), valor.toPlain());
    body.insert(QStringLiteral("idPizzaria"), idPizzaria);
    body.insert(QStringLiteral("bairro"), bairro);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/apps/updatetaxa")));
}

bool Utility::statusBairroApi(int idPizzaria, const QString &bairro, const QString &status)
{
    QJsonObject body;
    body.insert(QStringLiteral("status"), status);
    body.insert(QStringLiteral("idPizzaria"), idPizzaria);
    body.insert(QStringLiteral("bairro"), bairro);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/apps/statusbairro")));
}
