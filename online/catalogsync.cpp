/*
 * Turns catalogue changes into JSON requests to the ordering service and reduces the reply to true
 * or false through statusOf. Single changes build a body and send it at once. The happy-hour
 * functions first ask whether today is a holiday, read the promotions into a list, let precoAgora
 * work out the price for this moment and push it as an ordinary price through updatePriceMX. No
 * state is kept between calls.
 */
#include "online/catalogsync.h"

#include "app/clock.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "online/serviceapi.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlQueryModel>

namespace {
// Just a JSON true counts as success. An empty reply, a missing field, the text "true" or the
// number 1 all give false.
bool statusOf(const QJsonDocument &reply)
{
    const QJsonValue status = reply.object().value(QStringLiteral("status"));
    return status.isBool() && status.toBool();
}

QString withShop(const char *path, int idPizzaria)
{
    return QString::fromLatin1(path).arg(idPizzaria);
}

// The price a happy-hour promotion gives now: row of the readHappyHour list.
Money precoAgora(const QSqlQueryModel &model, int row, bool feriado)
{
    // Columns of the list: 1 normal price, 2 happy-hour price, 3 and 4 the validity's start and
    // end, 5 the weekday mask. Column 0, the shop code, is read by the callers. A change to the
    // readHappyHour query must keep this order.
    auto col = [&](int c) { return model.index(row, c).data(); };
    const Money normal = Money::fromVariant(col(1));
    const Money happy = Money::fromVariant(col(2));
    const qint64 start = col(3).toLongLong();
    const qint64 end = col(4).toLongLong();
    const int mascara = col(5).toInt();

    const QDateTime now = Clock::now();
    const qint64 agora = now.toSecsSinceEpoch();
    // The ends themselves lie outside the validity, so equal start and end, as sent for a removed
    // promotion, leave no moment at which it holds.
    if (feriado || agora <= start || agora >= end)
        return normal;
    // The daily window is the clock times of the validity's ends laid on
    // today; one that ends before it starts runs into the next day.
    const QDate today = now.date();
    const QDateTime inicio(today, QDateTime::fromSecsSinceEpoch(start).time());
    QDateTime fim(today, QDateTime::fromSecsSinceEpoch(end).time());
    if (fim < inicio)
        fim = fim.addDays(1);
    // Monday is bit 0: Monday gives 1, Wednesday 4 and Sunday 64. A mask of 96 means Saturday and
    // Sunday, and 256 matches no day.
    const int hoje = 1 << (today.dayOfWeek() - 1);
    if (now >= inicio && now <= fim && (mascara & hoje))
        return happy;
    return normal;
}

// Holidays are looked up by day and month without the year. The callers check lido first, since a
// failed read is not the same as an ordinary day.
QueryUtility::FeriadoLido hojeFeriado()
{
    return QueryUtility::testaFeriado(Clock::today().toString(QStringLiteral("dd/MM")));
}
} // namespace

bool Utility::updatePriceMX(int idPizzaria, const QString &id, Money preco)
{
    QJsonObject body;
    body.insert(QStringLiteral("preco"), preco.toPlain());
    body.insert(QStringLiteral("id_pizzaria"), idPizzaria);
    body.insert(QStringLiteral("id"), id);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/itens/pricebypdv")));
}

bool Utility::updatePricePromoMX(int idPizzaria, const QString &id, Money preco, Money promo)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("preco"), preco.toPlain());
    body.insert(QStringLiteral("promo"), promo.toPlain());
    return statusOf(apiNetworkPut(body, withShop("/api/itens/pricepromo/%1", idPizzaria)));
}

bool Utility::updateStatusMXbyID(int idPizzaria, const QString &id, int status)
{
    QJsonObject body;
    // Status and shop id travel as text on this path, here and in the list version below;
    // updatePriceMX sends its shop id as a number.
    body.insert(QStringLiteral("ativo"), QString::number(status));
    body.insert(QStringLiteral("id_pizzaria"), QString::number(idPizzaria));
    body.insert(QStringLiteral("id"), id);
    return statusOf(apiNetworkPut(body, QStringLiteral("/api/itens/statusbypdv")));
}

bool Utility::updateStatusMX(const QVariantList &idPizzaria, const QVariantList &id, const QVariantList &status)
{
    // Lists of unequal length are still sent as far as the shortest one reaches, but the result is
    // then false even if the service accepts each request.
    bool ok = idPizzaria.size() == id.size() && idPizzaria.size() == status.size();
    const int n = qMin(idPizzaria.size(), qMin(id.size(), status.size()));
    for (int i = 0; i < n; ++i) {
        QJsonObject body;
        body.insert(QStringLiteral("ativo"), status.at(i).toString());
        body.insert(QStringLiteral("id_pizzaria"), idPizzaria.at(i).toString());
        body.insert(QStringLiteral("id"), id.at(i).toString());
        if (!statusOf(apiNetworkPut(body, QStringLiteral("/api/itens/statusbypdv"))))
            ok = false;
    }
    return ok;
}

bool Utility::updateHappyHourMX(int idPizzaria, const QString &id, qint64 start, qint64 end, Money preco,
                                int diasemana)
{
    QJsonObject body;
    body.insert(QStringLiteral("preco"), preco.toPlain());
    body.insert(QStringLiteral("id"), id);
    // JSON numbers are doubles, which hold epoch seconds exactly.
    body.insert(QStringLiteral("start"), double(start));
    body.insert(QStringLiteral("end"), double(end));
    body.insert(QStringLiteral("diasemana"), diasemana);
    return statusOf(apiNetworkPut(body, withShop("/api/itens/happyhour/%1", idPizzaria)));
}

bool Utility::updatePriceHHMX(int idPizzaria, const QString &id, Money preco)
{
    QJsonObject body;
    body.insert(QStringLiteral("preco"), preco.toPlain());
    body.insert(QStringLiteral("id"), id);
    return statusOf(apiNetworkPut(body, withShop("/api/itens/pricehh/%1", idPizzaria)));
}

bool Utility::addHoliday(int idPizzaria, const QString &data, const QString &descricao)
{
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    body.insert(QStringLiteral("descricao"), descricao);
    return statusOf(apiNetworkPost(body, withShop("/api/itens/feriado/%1", idPizzaria)));
}

bool Utility::delHoliday(int idPizzaria, const QString &data)
{
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    // Same path as addHoliday: the method, PUT here and POST there, is what tells a removal from
    // an addition.
    const QJsonDocument reply = apiNetworkPut(body, withShop("/api/itens/feriado/%1", idPizzaria));
    qDebug() << "delHoliday" << reply.object().value(QStringLiteral("message")).toString();
    return statusOf(reply);
}

bool Utility::atualHappyHourMX(int idPizzaria, QSqlQueryModel *model)
{
    QSqlQueryModel own;
    // A caller's model is refilled and can be shown afterwards; without one a temporary list
    // serves.
    QSqlQueryModel *list = model ? model : &own;
    // Without the holidays the price of today is not known: nothing is sent.
    const QueryUtility::FeriadoLido feriado = hojeFeriado();
    if (!feriado.lido || !QueryUtility::readHappyHour(list))
        return false;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QString codigo = list->index(row, 0).data().toString();
        // Rows pushed before a refusal keep their new price at the service, so false does not mean
        // that nothing changed.
        if (!updatePriceMX(idPizzaria, codigo, precoAgora(*list, row, feriado.feriado)))
            return false;
    }
    return true;
}

bool Utility::atualHappyHourMXbyIndex(int row, int idPizzaria, QSqlQueryModel *model)
{
    if (idPizzaria == 0)
        return false;
    QSqlQueryModel own;
    QSqlQueryModel *list = model ? model : &own;
    const QueryUtility::FeriadoLido feriado = hojeFeriado();
    // The order matters: the list has to be read before rowCount() can judge the row, which counts
    // in the fresh list and not in one read earlier.
    if (!feriado.lido || !QueryUtility::readHappyHour(list) || row < 0 || row >= list->rowCount())
        return false;
    return updatePriceMX(idPizzaria, list->index(row, 0).data().toString(), precoAgora(*list, row, feriado.feriado));
}
