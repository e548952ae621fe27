#include "statusfeedback.h"

#include "serviceapi.h"

#include <QDebug>

namespace {
// Only a boolean true counts; a missing status, a text "true" or an empty
// (failed) document are all failures.
bool statusOf(const QJsonDocument &doc)
{
    if (!doc.isObject())
        return false;
    const QJsonValue status = doc.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}
} // namespace

bool Utility::updateMesas(const QJsonObject &mesas)
{
    qDebug() << "inicio";
    return statusOf(apiNetworkPut(mesas, QStringLiteral("/api/merchants/updatemesas")));
}
