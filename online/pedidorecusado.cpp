/*
 * Keeps refused orders in the table pedido_recusado, found by channel and external id. registrar
 * writes or refreshes a row, the marcar functions set its flags, naoAvisados lists the rows still
 * to be reported and esquecer removes one. For the online service, storeWebOrders records and
 * forgets refusals, while avisarPedidosRecusados reads the unreported ids and marks each once the
 * service took it. A failed query is told apart from an empty result, by false, nullopt or an
 * unset lida.
 */
#include "online/pedidorecusado.h"

#include "app/clock.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The column sizes of the table: a reason and an id from outside are cut to
// them, and a document far larger than any order is kept only in part.
constexpr int kMotivo = 255;
constexpr int kIdExterno = 200;
constexpr int kConteudo = 65535;

// Every query by id has to use this same cut: a row stored under the first 200 characters would
// not be found by the full id. Ids alike in those 200 characters share a row.
QString idCortado(const QString &id)
{
    return id.left(kIdExterno);
}

// True means that the update ran, not that a row matched: an id without a row changes nothing.
bool marcar(const char *coluna, const QString &canal, const QString &idExterno)
{
    // The column comes from this file's own two names, never from a caller.
    QSqlQuery query;
    // SQL placeholders stand for values only, so the column name is put in as text and the rest is
    // bound.
    query.prepare(QStringLiteral("update pedido_recusado set %1=1 where canal=:canal and id_externo=:id")
                      .arg(QLatin1String(coluna)));
    query.bindValue(QStringLiteral(":canal"), canal);
    query.bindValue(QStringLiteral(":id"), idCortado(idExterno));
    if (!QueryUtility::exec(query)) {
        qWarning() << "pedido_recusado: marca não gravada" << coluna << query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

namespace PedidoRecusado {

QString nomeCanal(const QString &canal)
{
    if (canal == kIfood)
        return QStringLiteral("iFood");
    if (canal == kServico)
        return QStringLiteral("Loja online");
    return canal;
}

// lida true with existe false means that there is no such row; without lida the read failed and
// the other fields say nothing.
Situacao situacao(const QString &canal, const QString &idExterno)
{
    Situacao s;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select avisado, cancelado from pedido_recusado where canal=:canal and id_externo=:id"));
    query.bindValue(QStringLiteral(":canal"), canal);
    query.bindValue(QStringLiteral(":id"), idCortado(idExterno));
    if (!QueryUtility::exec(query))
        return s;
    s.lida = true;
    if (query.next()) {
        s.existe = true;
        s.avisado = query.value(0).toInt() != 0;
        s.cancelado = query.value(1).toInt() != 0;
    }
    return s;
}

// *novo tells whether this refusal is news: true for a first refusal, a changed reason or a failed
// look-up, false when the stored reason is the same. It is set even when the write then fails.
bool registrar(const QString &canal, const QString &idExterno, const QString &motivo, const QJsonDocument &conteudo,
               bool *novo)
{
    // Cut before the comparison below: a 300-character reason is stored as 255, and compared whole
    // it would look new each time.
    const QString razao = motivo.left(kMotivo);
    const QString id = idCortado(idExterno);
    if (novo)
        *novo = true;
    // Must run before the insert, which overwrites the stored reason.
    QSqlQuery antes;
    antes.prepare(QStringLiteral("select motivo from pedido_recusado where canal=:canal and id_externo=:id"));
    antes.bindValue(QStringLiteral(":canal"), canal);
    antes.bindValue(QStringLiteral(":id"), id);
    if (QueryUtility::exec(antes) && antes.next() && novo)
        *novo = antes.value(0).toString() != razao;

    const qint64 agora = Clock::epoch();
    QSqlQuery query;
    // A repeat leaves horario and both flags alone: refused at 1000 and again at 1600, the row has
    // horario 1000 and ultimo 1600, and an order already reported stays so even with a new reason.
    query.prepare(QStringLiteral(
        "insert into pedido_recusado (canal, id_externo, motivo, conteudo, horario, ultimo)"
        " values (:canal, :id, :motivo, :conteudo, :horario, :ultimo)"
        " on duplicate key update motivo=values(motivo), conteudo=values(conteudo), ultimo=values(ultimo)"));
    query.bindValue(QStringLiteral(":canal"), canal);
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":motivo"), razao);
    query.bindValue(QStringLiteral(":conteudo"),
                    QString::fromUtf8(conteudo.toJson(QJsonDocument::Compact)).left(kConteudo));
    query.bindValue(QStringLiteral(":horario"), agora);
    query.bindValue(QStringLiteral(":ultimo"), agora);
    if (!QueryUtility::exec(query)) {
        qWarning() << "pedido_recusado: recusa não gravada" << canal << id << query.lastError().text();
        return false;
    }
    qDebug() << "pedido online recusado" << canal << id << razao;
    return true;
}

bool marcarAvisado(const QString &canal, const QString &idExterno)
{
    return marcar("avisado", canal, idExterno);
}

bool marcarCancelado(const QString &canal, const QString &idExterno)
{
    return marcar("cancelado", canal, idExterno);
}

// The flags go with the row, so a later refusal of the same id starts as new. Having no row to
// delete is no failure, which suits storeWebOrders calling this for every order it stores.
bool esquecer(const QString &canal, const QString &idExterno)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from pedido_recusado where canal=:canal and id_externo=:id"));
    query.bindValue(QStringLiteral(":canal"), canal);
    query.bindValue(QStringLiteral(":id"), idCortado(idExterno));
    return QueryUtility::exec(query);
}

// Latest refusal first, desde included; a repeated refusal moves up because ultimo is renewed.
std::optional<QList<Linha>> recentes(qint64 desde)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select ultimo, canal, id_externo, motivo from pedido_recusado"
                                 " where ultimo>=:desde order by ultimo desc, id_recusado desc"));
    query.bindValue(QStringLiteral(":desde"), desde);
    if (!QueryUtility::exec(query))
        return std::nullopt;
    QList<Linha> linhas;
    // The values fill Linha by position, so the select's column order must follow its fields.
    while (query.next())
        linhas.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()});
    return linhas;
}

// Ordered by first refusal, so a repeat does not lose its place when the caller stops partway
// through the list.
std::optional<QStringList> naoAvisados(const QString &canal)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_externo from pedido_recusado where canal=:canal and avisado=0"
                                 " order by horario, id_recusado"));
    query.bindValue(QStringLiteral(":canal"), canal);
    if (!QueryUtility::exec(query))
        return std::nullopt;
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

} // namespace PedidoRecusado
