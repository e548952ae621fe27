#include "app/queryutility.h"

#include "app/columnrefusal.h"
#include "app/openingdeadline.h"
#include "app/schemaupgrade.h"
#include "app/shopconnection.h"
#include "app/shopserverping.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QThread>

namespace {
// The pairs of table and id column that the program deletes rows by. Names
// reach the statement only from this list.
bool isDeletablePair(const QString &table, const QString &column)
{
    static const QSet<QString> pairs = {
        QStringLiteral("bloqueados.idBloqueados"), QStringLiteral("mesa.id_mesa"),
        QStringLiteral("pedido.id_pedido"), QStringLiteral("formapagto.id_pedido"),
        QStringLiteral("transferencia.id_pedido"), QStringLiteral("parcelamento.id_pedido"),
        QStringLiteral("parcelamento.id_parcela"), QStringLiteral("cart.id_usuario"), QStringLiteral("cart.id_cart"),
        QStringLiteral("extracondo.bai_nu_sequencial"), QStringLiteral("contasapagar.id_conta"),
        QStringLiteral("modo_pag.id_modopag"), QStringLiteral("bandeira_cartaocredito.id_bandeira"),
        QStringLiteral("pedido_detalhe.id_pedidodetalhe"), QStringLiteral("quant_ingrediente.id_quantingr"),
        QStringLiteral("relacaoconsumiveis.id_relconsumiveis"), QStringLiteral("rua_condominio.id_ruacondo"),
        QStringLiteral("vale.id_vale"), QStringLiteral("voucher.idVoucher"), QStringLiteral("est_tam.id_esttam"),
        QStringLiteral("consumivel.id_consumivel"), QStringLiteral("estoque.id_estoque"),
        QStringLiteral("entrada.id_entrada"),
    };
    return pairs.contains(table + QLatin1Char('.') + column);
}

// Client error 2006: the statement was never sent (the link was already
// gone), so nothing of it ran on the server.
bool neverSent(const QSqlError &error)
{
    return error.nativeErrorCode() == QLatin1String("2006");
}

bool isRead(const QString &sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*\\(?\\s*(select|show|do|describe|explain)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

// The same statement, prepared again on the reopened link with the values
// it had: a statement prepared on the lost link is gone with it.
bool prepareAgain(QSqlQuery &query)
{
    const QString sql = query.lastQuery();
    QVector<QVariant> values;
    int count = query.boundValues().size();
    for (int i = 0; i < 256; ++i) {
        values << query.boundValue(i);
        if (values.constLast().isValid())
            count = qMax(count, i + 1);
    }
    values.resize(count);
    if (sql.isEmpty() || !query.prepare(sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return true;
}

// A statement that failed after waiting this long waited for a server that
// did not answer (the link's time-out, or the deadline of a piece of work
// cut it): it is not run again, so that no statement holds the screen for
// more than one wait.
constexpr qint64 kQuickFailureMs = 1000;

// Runs a statement; when the link turns out lost, outside a transaction,
// it is reopened and the statement run once more if nothing of it can have
// run (a read, or a command never sent) and the link was found lost rather
// than lost while waiting. again() makes the statement ready on the
// reopened link. A statement whose preparation already failed on the lost
// link (sentNothing) goes straight to the reopened one.
// Whether driver is the one of the screens' link: the link this runner
// watches and opens again. A connection of its own (a reader's, in its
// thread) runs its statements as they are.
bool onShopLink(const QSqlDriver *driver)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return driver && driver == shopDb().driver();
}

// Runs the statement once on the screens' link. A link lost after the
// statement waited for its answer is a server that did not answer within
// the link's wait: the next statements fail at once instead of each
// waiting again. Whether a write lost so was applied is not known here; a
// write the server refused (its lock or statement limit passed) was not.
// A link the opening's budget cut (opening expired) was cut before the
// statement's own wait ran out: that says nothing of the server, so it is
// not taken as silent, and the statement is not run again either.
template <typename Statement>
bool execOnce(Statement &query, const OpeningDeadline *opening, bool *lostAfterWaiting = nullptr)
{
    QElapsedTimer waited;
    waited.start();
    if (query.exec())
        return true;
    ColumnRefusal::note(query.lastError(), query.lastQuery(), shopDb());
    const bool lost = connectionLost(query.lastError());
    const bool cutByOpening = lost && opening && opening->expired();
    const bool late = cutByOpening || (lost && waited.elapsed() >= kQuickFailureMs);
    if (late && !cutByOpening) {
        qWarning() << "QueryUtility::exec: o servidor não respondeu a tempo" << query.lastError().text();
        shopServerSilent();
    }
    if (lostAfterWaiting)
        *lostAfterWaiting = late;
    return false;
}

template <typename Statement, typename Again>
bool execReopening(Statement &query, bool sentNothing, Again again)
{
    // A DECIMAL as its text, which Money rounds once.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!onShopLink(query.driver()))
        return query.exec();
    // A screen's opening shares one budget of waiting among its statements:
    // once spent, the rest are not sent.
    OpeningDeadline *opening = OpeningDeadline::current();
    if (opening && !opening->admit(shopDb()))
        return false;
    struct Finish {
        OpeningDeadline *opening;
        ~Finish()
        {
            if (opening)
                opening->finished();
        }
    } finish{opening};
    if (Transaction::active())
        return execOnce(query, opening);
    if (!sentNothing && shopLinkState() == ShopLink::Up) {
        bool late = false;
        if (execOnce(query, opening, &late))
            return true;
        const QSqlError error = query.lastError();
        if (late || !connectionLost(error) || Transaction::active()
            || !(neverSent(error) || isRead(query.lastQuery())))
            return false;
        if (!ShopServerPing::answers()) {
            qWarning() << "QueryUtility::exec: a conexão caiu e o servidor não responde" << error.text();
            return false;
        }
        qWarning() << "QueryUtility::exec: a conexão caiu; repetindo" << error.text();
    }
    // A link the opening's budget cut is not opened again for it.
    if (opening && opening->expired())
        return false;
    if (!ensureShopDb())
        return false;
    if (opening && !opening->admit(shopDb()))
        return false;
    return again() && query.exec();
}
} // namespace

bool QueryUtility::DeleteIdTable(int id, const QString &table, const QString &idname)
{
    if (!isDeletablePair(table, idname)) {
        qDebug() << "DeleteIdTable " << "refused:" << table << idname;
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from %1 where %2=:id").arg(table, idname));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "DeleteIdTable " << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::DeleteListIdTable(Login *, const QList<QVariant> *id, const QString &indice, const QString &tabela)
{
    if (!id || !isDeletablePair(tabela, indice)) {
        qDebug() << "DeleteListIdTable " << "refused:" << tabela << indice;
        return false;
    }
    if (id->isEmpty())
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from %1 where %2=:apagar").arg(tabela, indice));
    query.bindValue(QStringLiteral(":apagar"), QVariantList(*id));
    if (!execBatch(query)) {
        qDebug() << "DeleteListIdTable " << query.lastError().text();
        return false;
    }
    return true;
}

QString QueryUtility::ExecQuery(const QString &str)
{
    QSqlQuery query;
    if (query.prepare(str) && exec(query))
        return QStringLiteral("%1 - OK!").arg(str);
    const QString error = query.lastError().text();
    if (error.split(QLatin1Char(' ')).value(0) == QLatin1String("Duplicate"))
        return QString();
    return error;
}

bool QueryUtility::AtualizarBD(int numero, const QString &str)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select numero from atualizacao where numero=:numero"));
    query.bindValue(QStringLiteral(":numero"), numero);
    if (!exec(query) || query.next())
        return false;
    // Recorded only when it took effect or its change was already there, so
    // that a migration that failed for another reason is tried again.
    QString error;
    if (SchemaUpgrade::run(str, &error) == SchemaUpgrade::Outcome::Failed) {
        qDebug() << "AtualizarBD" << numero << error;
        return false;
    }
    if (!SchemaUpgrade::record(numero, &error)) {
        qDebug() << "AtualizarBD" << numero << error;
        return false;
    }
    return true;
}

bool QueryUtility::exec(QSqlQuery &query)
{
    // A prepare that failed on a lost link sent nothing that ran; the
    // statement prepared there is gone with the link.
    return execReopening(query, connectionLost(query.lastError()), [&query] { return prepareAgain(query); });
}

bool QueryUtility::exec(SqlStatement &query)
{
    // The text command is written anew at each run: nothing to prepare.
    return execReopening(query, false, [] { return true; });
}

namespace {
// A fixed text sent as it is, in the runner's shape.
struct TextStatement {
    QSqlQuery &query;
    const QString &sql;
    bool exec() { return query.exec(sql); }
    QSqlError lastError() const { return query.lastError(); }
    QString lastQuery() const { return sql; }
    const QSqlDriver *driver() const { return query.driver(); }
    void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy) { query.setNumericalPrecisionPolicy(policy); }
};

// A batch of writes: never run again once sent, only after a link found lost.
struct BatchStatement {
    QSqlQuery &query;
    bool exec() { return query.execBatch(); }
    QSqlError lastError() const { return query.lastError(); }
    QString lastQuery() const { return query.lastQuery(); }
    const QSqlDriver *driver() const { return query.driver(); }
    void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy) { query.setNumericalPrecisionPolicy(policy); }
};
} // namespace

bool QueryUtility::exec(QSqlQuery &query, const QString &sql)
{
    TextStatement text{query, sql};
    return execReopening(text, false, [] { return true; });
}

bool QueryUtility::execBatch(QSqlQuery &query)
{
    BatchStatement batch{query};
    return execReopening(batch, connectionLost(query.lastError()), [&query] { return prepareAgain(query); });
}

bool QueryUtility::fillModel(QSqlQueryModel *model, QSqlQuery &query)
{
    if (!model)
        return false;
    model->setQuery(query);
    return true;
}

void QueryUtility::lerLinhas(QSqlQuery &query, QVector<QVariantList> *linhas)
{
    linhas->clear();
    const int colunas = query.record().count();
    while (query.next()) {
        QVariantList linha;
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            linha << query.value(c);
        *linhas << linha;
    }
}

bool QueryUtility::fillModel(QSqlQueryModel *model, SqlStatement &query)
{
    if (!model)
        return false;
    model->setQuery(query.query());
    return true;
}
