#include "app/clock.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Today's bit of a weekday mask: Monday is bit 0, Sunday bit 6.
int todayBit()
{
    return 1 << (Clock::today().dayOfWeek() - 1);
}

// The local clock time of an epoch-seconds column.
QTime clockTime(const QVariant &epochSeconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(epochSeconds.toInt())).time();
}
} // namespace

QueryUtility::FeriadoLido QueryUtility::testaFeriado(const QString &data)
{
    // Asked for every line of a sale: the day's answer is kept while the
    // sales screen is open (a failed read is not: the next line asks again).
    FeriadoLido lido;
    OpeningCache *cache = OpeningCache::current();
    const QString chave = QStringLiteral("feriado:") + data;
    QVariant guardado;
    if (cache && cache->value(chave, &guardado)) {
        lido.lido = true;
        lido.feriado = guardado.toBool();
        return lido;
    }
    SqlStatement query;
    query.prepare(QStringLiteral("select idFeriado from feriado where data=:data"));
    query.bindValue(QStringLiteral(":data"), data);
    if (!exec(query)) {
        qDebug() << "testaFeriado" << query.lastError().text();
        return lido;
    }
    lido.lido = true;
    lido.feriado = query.next();
    if (cache)
        cache->putValue(chave, OpeningCache::Kind::Holidays, lido.feriado);
    return lido;
}

std::optional<bool> QueryUtility::lerItemHappyHour(int id, Money *valor)
{
    const QDateTime now = Clock::now();
    const FeriadoLido feriado = testaFeriado(now.date().toString(QStringLiteral("dd/MM")));
    if (feriado.lido && feriado.feriado)
        return false;

    const qint64 nowSecs = now.toSecsSinceEpoch();
    SqlStatement query;
    query.prepare(QStringLiteral(
        "SELECT startDate,EndDate,preco.promocao from promocao inner join preco on promocao.idPreco=preco.id_preco"
        " WHERE idPreco=:id and tipoPromo=2 and (promocao.diaSemana & :semana) and startDate<=:data1"
        " and endDate>=:data2"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":semana"), todayBit());
    query.bindValue(QStringLiteral(":data1"), nowSecs);
    query.bindValue(QStringLiteral(":data2"), nowSecs);
    if (!exec(query)) {
        qDebug() << "lerItemHappyHour" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return false;
    // A happy hour today, unless today is a holiday, which is not known.
    if (!feriado.lido)
        return std::nullopt;
    precoHappyHour(query.value(0), query.value(1), query.value(2), valor);
    return true;
}

void QueryUtility::precoHappyHour(const QVariant &inicio, const QVariant &fim, const QVariant &promocao, Money *valor)
{
    // The daily window is the clock times of the period's ends, laid on today.
    // A window that ends before it starts runs to the end time of the next day,
    // so today's share is from the start time to midnight.
    const QDateTime now = Clock::now();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    const QDate today = now.date();
    const qint64 start = QDateTime(today, clockTime(inicio)).toSecsSinceEpoch();
    qint64 end = QDateTime(today, clockTime(fim)).toSecsSinceEpoch();
    if (end < start)
        end = QDateTime(today.addDays(1), clockTime(fim)).toSecsSinceEpoch();
    if (valor && nowSecs >= start && nowSecs <= end)
        *valor = Money::fromVariant(promocao);
}

bool QueryUtility::lerPromocao(QSqlQueryModel *model)
{
    const qint64 nowSecs = Clock::epoch();
    const int weekday = Clock::today().dayOfWeek();
    qDebug() << "lerPromocao" << nowSecs << weekday;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select idPreco, nitens, preco, startDate, endDate from promocao"
        " where startDate<=:agora1 and endDate>=:agora2 and (diaSemana & :semana) and nItens>0"));
    query.bindValue(QStringLiteral(":agora1"), nowSecs);
    query.bindValue(QStringLiteral(":agora2"), nowSecs);
    query.bindValue(QStringLiteral(":semana"), 1 << (weekday - 1));
    const bool ok = exec(query);
    fillModel(model, query);
    return ok;
}

bool QueryUtility::readHappyHour(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT preco.id, preco.preco, preco.promocao, startDate, endDate, promocao.diaSemana from promocao"
        " LEFT JOIN preco on promocao.idPreco=preco.id_preco where promocao.tipoPromo=2"));
    if (!exec(query)) {
        qDebug() << "readHappyHour" << query.lastError().text();
        if (model)
            model->clear();
        return false;
    }
    return fillModel(model, query);
}
