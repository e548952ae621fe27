/*
 * Keeps a queue of messages in the table mensagem_broker. Rows are stored, read back in id order,
 * then deleted or kept with one more attempt counted and the last error. Reading marks nothing, so
 * a row comes back until it is deleted.
 */
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The column holds 255 characters: a longer message would be cut unseen.
constexpr int kMaxMensagem = 255;
}

bool QueryUtility::GravarMensagemBroker(const QString &mensagem)
{
    // Refused without a warning, before any statement runs: 255 passes, 256 does not.
    if (mensagem.isEmpty() || mensagem.size() > kMaxMensagem)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into mensagem_broker (mensagem) values (:m)"));
    query.bindValue(QStringLiteral(":m"), mensagem);
    if (!exec(query)) {
        qWarning() << "GravarMensagemBroker:" << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::LerMensagensBroker(int limite, QList<MensagemBroker> *mensagens)
{
    if (!mensagens)
        return false;
    // Cleared before the query, so a failed read leaves an empty list, not old rows.
    mensagens->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select id, mensagem, tentativas from mensagem_broker order by id limit :n"));
    // A limit of 0 or -5 still reads one row.
    query.bindValue(QStringLiteral(":n"), qMax(1, limite));
    if (!exec(query)) {
        qWarning() << "LerMensagensBroker:" << query.lastError().text();
        return false;
    }
    while (query.next()) {
        MensagemBroker m;
        m.id = query.value(0).toLongLong();
        m.mensagem = query.value(1).toString();
        m.tentativas = query.value(2).toInt();
        mensagens->append(m);
    }
    return true;
}

// True means the statement ran, even if no row had this id.
bool QueryUtility::ApagarMensagemBroker(qint64 id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from mensagem_broker where id=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qWarning() << "ApagarMensagemBroker:" << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::FalhaMensagemBroker(qint64 id, const QString &erro)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update mensagem_broker set tentativas=tentativas+1, ultimo_erro=:e where id=:id"));
    // Cut, not refused, so a long error still counts the attempt.
    query.bindValue(QStringLiteral(":e"), erro.left(255));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qWarning() << "FalhaMensagemBroker:" << query.lastError().text();
        return false;
    }
    return true;
}
