/*
 * Brings the shop's database tables up to date and tells the user what failed. apply() has
 * LongRead::run() supply a connection, publishes it in t_upgrade and calls applyOn(), which runs
 * the unnumbered statements of the first builds and then the numbered migrations missing from the
 * atualizacao table. Statements reach that connection through connection(), so helpers need no
 * parameter for it. The unnumbered statements are repeated at every upgrade, so an error saying
 * that the change exists counts as success. A Report gathers failures along the way and
 * showSummary() shows them at the end.
 */
#include "app/schemaupgrade.h"

#include "app/longread.h"
#include "app/messagebox.h"
#include "app/shopconnection.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <climits>

namespace {

const QString kTitle = QStringLiteral("Atualização de tabelas");

// The upgrade's own connection, in the thread that runs it.
thread_local const QSqlDatabase *t_upgrade = nullptr;

// A failed query also gives false; applyOn() then tries the MODIFY, and a real problem shows up
// there as a failure.
bool isAutoIncrement(const QString &table, const QString &column)
{
    QSqlQuery q(SchemaUpgrade::connection());
    q.prepare(QStringLiteral("select extra from information_schema.columns where table_schema=database() "
                             "and table_name=:t and column_name=:c"));
    q.bindValue(QStringLiteral(":t"), table);
    q.bindValue(QStringLiteral(":c"), column);
    return q.exec() && q.next() && q.value(0).toString().contains(QLatin1String("auto_increment"));
}

// Both ends are included and the list's own order is kept: range(4, 5) gives 4 and 5, and range(6,
// INT_MAX) takes in migrations added later without a change here.
QVector<SchemaUpgrade::Migration> range(int from, int to)
{
    QVector<SchemaUpgrade::Migration> out;
    for (const SchemaUpgrade::Migration &m : SchemaUpgrade::migrations())
        if (m.numero >= from && m.numero <= to)
            out << m;
    return out;
}

// Statements whose failure is expected once their change exists.
void runDirect(const QString &sql, SchemaUpgrade::Report &report)
{
    QString error;
    if (SchemaUpgrade::run(sql, &error) == SchemaUpgrade::Outcome::Failed)
        report.failures << QStringLiteral("%1\n%2").arg(sql.trimmed(), error);
}

// Statements of the first builds whose "Duplicate ..." error says that the
// column is already there.
void runExec(const QString &sql, SchemaUpgrade::Report &report)
{
    QSqlQuery query(SchemaUpgrade::connection());
    if (query.exec(sql))
        return;
    const QString error = query.lastError().text();
    // The error text begins with the server's message, so "Duplicate column name 'minsel'" yields
    // "Duplicate" as its first word. Here the wording decides, not the error code as in
    // isAlreadyThere().
    if (error.split(QLatin1Char(' ')).value(0) != QLatin1String("Duplicate"))
        report.failures << QStringLiteral("%1\n%2").arg(sql.trimmed(), error);
}

void showSummary(QWidget *parent, const SchemaUpgrade::Report &report)
{
    if (report.failures.isEmpty())
        return;
    const int shownMax = 15;
    QStringList lines;
    lines << QStringLiteral("%1 atualização(ões) do banco de dados falharam e serão tentadas de novo no próximo início:")
                 .arg(report.failures.size());
    // With 18 failures the window lists 15 and ends with "... e mais 3.", which keeps it to a
    // readable height.
    for (int i = 0; i < report.failures.size() && i < shownMax; ++i)
        lines << QString() << report.failures.at(i);
    if (report.failures.size() > shownMax)
        lines << QString() << QStringLiteral("... e mais %1.").arg(report.failures.size() - shownMax);
    if (!report.appliedNow.isEmpty())
        lines << QString() << QStringLiteral("%1 atualização(ões) aplicadas com sucesso.").arg(report.appliedNow.size());
    Utility::information(parent, kTitle, lines.join(QLatin1Char('\n')));
}

} // namespace

// Tells a change that is already in place from a real failure, for additions that find their
// object and for drops that find it gone (1091). A code added here makes run() and runLong() pass
// over that error in every migration, which is then recorded as done.
bool SchemaUpgrade::isAlreadyThere(const QSqlError &error)
{
    static const QSet<QString> codes = {
        QStringLiteral("1050"), // table exists
        QStringLiteral("1060"), // duplicate column
        QStringLiteral("1061"), // duplicate key name
        QStringLiteral("1068"), // multiple primary key
        QStringLiteral("1091"), // can't drop: column or key does not exist
        QStringLiteral("1022"), // duplicate key (a constraint name already used)
        QStringLiteral("1826"), // duplicate foreign key constraint name
        QStringLiteral("1304"), // procedure already exists
        QStringLiteral("1359"), // trigger already exists
    };
    if (codes.contains(error.nativeErrorCode()))
        return true;
    // MariaDB refuses a foreign key whose name is taken with "Can't create
    // table ... (errno: 121 "Duplicate key on write or update")".
    return error.nativeErrorCode() == QLatin1String("1005")
        && error.databaseText().contains(QLatin1String("errno: 121"));
}

// t_upgrade is set only while applyOn() runs and only in that thread; a call from elsewhere gets
// the screen's connection.
QSqlDatabase SchemaUpgrade::connection()
{
    return t_upgrade ? *t_upgrade : shopDb();
}

// The error text is filled for AlreadyThere as well as for Failed, so callers must go by the
// outcome and not by whether the text is empty.
SchemaUpgrade::Outcome SchemaUpgrade::run(const QString &sql, QString *error)
{
    QSqlQuery query(connection());
    if (query.exec(sql))
        return Outcome::Applied;
    if (error)
        *error = query.lastError().text().trimmed();
    return isAlreadyThere(query.lastError()) ? Outcome::AlreadyThere : Outcome::Failed;
}

SchemaUpgrade::Outcome SchemaUpgrade::runLong(const QString &sql, QString *error)
{
    // The upgrade's own connection already waits that long.
    if (t_upgrade)
        return run(sql, error);
    const QString name = QStringLiteral("gestao-atualizacao-longa");
    // Stays Failed when the connection cannot be opened or its session cannot be prepared, since
    // the statement has not run then.
    Outcome outcome = Outcome::Failed;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(shopDb(), name);
        // Connection options take effect when the connection opens, so the longer timeout has to
        // be set before open().
        db.setConnectOptions(shopConnectOptions(kLongReadTimeoutSeconds));
        if (!db.open()) {
            if (error)
                *error = db.lastError().text().trimmed();
        } else if (!prepareShopSession(db)) {
            if (error)
                *error = QStringLiteral("a sessão da conexão não ficou como o programa precisa");
        } else {
            QSqlQuery query(db);
            if (query.exec(sql)) {
                outcome = Outcome::Applied;
            } else {
                if (error)
                    *error = query.lastError().text().trimmed();
                outcome = isAlreadyThere(query.lastError()) ? Outcome::AlreadyThere : Outcome::Failed;
            }
            db.close();
        }
    }
    // Qt requires that no QSqlDatabase or QSqlQuery still uses a connection when it is removed;
    // the inner block exists to destroy db and query first.
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

bool SchemaUpgrade::record(int numero, QString *error)
{
    // Only numero is given: the table's key must be auto-increment, which applyOn() sees to before
    // the first record is written.
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("insert into atualizacao (numero) values (:numero)"));
    query.bindValue(QStringLiteral(":numero"), numero);
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text().trimmed();
    return false;
}

bool SchemaUpgrade::readApplied(QSet<int> *applied, QString *error)
{
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("select numero from atualizacao"))) {
        if (error)
            *error = query.lastError().text().trimmed();
        return false;
    }
    while (query.next())
        applied->insert(query.value(0).toInt());
    return true;
}

// Works through the list in order, and a failure does not stop it: if 7 fails and 8 succeeds, 8 is
// recorded and 7 is tried again at the next start. Cancelling takes effect between migrations, so
// a statement under way is finished and recorded first.
void SchemaUpgrade::applyMigrations(const QVector<Migration> &list, QSet<int> &applied, Report &report)
{
    for (const Migration &m : list) {
        if (LongRead::cancelRequested())
            return;
        if (applied.contains(m.numero))
            continue;
        QString error;
        // A migration that its skip function rules out keeps this value: it is recorded as done
        // without being run, and does not enter appliedNow. skip sees the numbers applied so far
        // in this upgrade, including those from earlier lists.
        Outcome outcome = Outcome::AlreadyThere;
        if (!m.skip || !m.skip(report.appliedNow))
            outcome = m.longRunning ? runLong(m.sql, &error) : run(m.sql, &error);
        if (outcome == Outcome::Failed) {
            qDebug() << "AtualizarBD" << m.numero << error;
            report.failures << QStringLiteral("Atualização %1: %2\n%3").arg(m.numero).arg(m.sql, error);
            continue;
        }
        // Noted before the record is written, so that later skip functions know of the change even
        // when recording it fails.
        if (outcome == Outcome::Applied)
            report.appliedNow.insert(m.numero);
        if (!record(m.numero, &error)) {
            // The change is in place; the next start finds it there and
            // records it then.
            report.failures << QStringLiteral("Atualização %1: não foi possível registrar\n%2").arg(m.numero).arg(error);
            continue;
        }
        // Keeps a number that turns up again, in this list or a later one, from running twice.
        applied.insert(m.numero);
        report.recordedNow.insert(m.numero);
    }
}

int SchemaUpgrade::apply(QWidget *parent)
{
    return apply(parent, {});
}

namespace {
void applyOn(const QVector<SchemaUpgrade::Migration> &extra, SchemaUpgrade::Report &report)
{
    using namespace SchemaUpgrade;
    // Tables and columns of the first builds, before migrations were numbered.
    runDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS diariaentregador ( id_diariaentregador int(11) NOT NULL, id_usuario int(11) NOT NULL, diaria float NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1 "), report);
    // On a table that has its key this fails with 1068, which counts as already there.
    runDirect(QStringLiteral("ALTER TABLE diariaentregador ADD PRIMARY KEY (id_diariaentregador), ADD KEY id_usuario (id_usuario) "), report);
    // The constraint needs its fixed name: a repeat then collides with it and is passed over,
    // whereas an unnamed one would be added again at every upgrade.
    runDirect(QStringLiteral("ALTER TABLE diariaentregador ADD CONSTRAINT diariaentregador_ibfk_1 FOREIGN KEY (id_usuario) REFERENCES usuario (id_usuario) ON DELETE CASCADE ON UPDATE CASCADE "), report);
    runDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS `pagtoentregador` ( id_pagtoentregador int(11) NOT NULL, id_entregador int(11) NOT NULL, id_caixa int(11) NOT NULL, user_caixa varchar(50) NOT NULL, horario int(11) NOT NULL, valor float NOT NULL ) ENGINE=InnoDB DEFAULT CHARSET=latin1"), report);
    runDirect(QStringLiteral("ALTER TABLE pagtoentregador ADD PRIMARY KEY (id_pagtoentregador)"), report);
    runDirect(QStringLiteral("alter table pedido add nickname varchar (50)"), report);
    runDirect(QStringLiteral("alter table fechamentocaixa add id_gerente int default 0"), report);
    runDirect(QStringLiteral("ALTER TABLE fechamentocaixa add user_gerente varchar(50) NULL "), report);

    runExec(QStringLiteral("ALTER TABLE cart add hostname varchar(50) default ' '"), report);
    runExec(QStringLiteral("ALTER TABLE sat_config add ativo int default 0"), report);
    runExec(QStringLiteral("ALTER TABLE menu add minsel int default 0"), report);
    runExec(QStringLiteral("ALTER TABLE menu add cozinha int default 0"), report);
    runExec(QStringLiteral("ALTER TABLE preco add vendafrac int default 1"), report);
    runExec(QStringLiteral("ALTER TABLE cart add vendafrac int default 1"), report);
    runExec(QStringLiteral("ALTER TABLE preco add validade int default 0"), report);
    runExec(QStringLiteral("ALTER TABLE impressoras add gaveta int default 0"), report);

    // The record of applied migrations. Created with its auto-increment key so
    // that the very first migrations are recorded too; an older table that
    // lacks it gets it before anything is recorded.
    runExec(QStringLiteral("CREATE TABLE IF NOT EXISTS `atualizacao` ( `id_atualizacao` int(11) NOT NULL AUTO_INCREMENT, `numero` int(11) NOT NULL, PRIMARY KEY (`id_atualizacao`) ) ENGINE=InnoDB DEFAULT CHARSET=utf8"), report);
    runDirect(QStringLiteral("ALTER TABLE `atualizacao` ADD PRIMARY KEY (`id_atualizacao`)"), report);
    // Unlike the statements above, MODIFY would succeed every time, so it is asked for only when
    // needed. It comes after the primary key because the server accepts an auto-increment column
    // only if it is a key.
    if (!isAutoIncrement(QStringLiteral("atualizacao"), QStringLiteral("id_atualizacao")))
        runDirect(QStringLiteral("ALTER TABLE `atualizacao` MODIFY `id_atualizacao` int(11) NOT NULL AUTO_INCREMENT"), report);

    QSet<int> applied;
    QString error;
    if (!readApplied(&applied, &error)) {
        // Without the record nothing can be applied once; the next start tries again.
        report.failures << QStringLiteral("Não foi possível ler as atualizações aplicadas (atualizacao)\n%1").arg(error);
        return;
    }

    // The numbered list runs in three pieces so that the unnumbered statements keep their place:
    // ifood is created between 3 and 4, and the two columns are added between 5 and 6.
    applyMigrations(range(1, 3), applied, report);
    runDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS `ifood` ( `id_ifood` int(11) NOT NULL, `client_id` varchar(50) DEFAULT NULL, `client_secret` varchar(50) DEFAULT NULL, `username` varchar(50) DEFAULT NULL, `password` varchar(50) DEFAULT NULL, `merchant_id` varchar(50) DEFAULT NULL, `hostname` varchar(50) DEFAULT NULL, `ativo` int(11) default 0) ENGINE=InnoDB DEFAULT CHARSET=utf8;"), report);
    runDirect(QStringLiteral("ALTER TABLE `ifood` ADD PRIMARY KEY (`id_ifood`);"), report);
    applyMigrations(range(4, 5), applied, report);
    runExec(QStringLiteral("ALTER TABLE pedido add correlationid varchar(25) default NULL"), report);
    runExec(QStringLiteral("ALTER TABLE bandeira_cartaocredito add codigo varchar(20) default NULL"), report);
    applyMigrations(range(6, INT_MAX), applied, report);
    // The caller's migrations share the same set and table, so their numbers must differ from
    // those of migrations(); a number already applied is passed over.
    applyMigrations(extra, applied, report);
}
} // namespace

int SchemaUpgrade::apply(QWidget *parent, const QVector<Migration> &extra)
{
    Report report;
    const LongRead::Outcome outcome = LongRead::run(
        parent, kTitle, QStringLiteral("Atualizando as tabelas do banco de dados..."), [&](const QSqlDatabase &db) {
            // The pointer is good only for the length of this call, so it is cleared before the
            // function returns and connection() falls back to shopDb().
            t_upgrade = &db;
            applyOn(extra, report);
            t_upgrade = nullptr;
            // Failed statements do not change this result; they are in the report, which is read
            // once LongRead::run() has returned.
            return true;
        });
    if (outcome == LongRead::Outcome::NoConnection)
        report.failures << QStringLiteral("Não foi possível abrir uma conexão com o banco de dados para a atualização.");
    else if (outcome == LongRead::Outcome::Cancelled)
        report.failures << QStringLiteral("A atualização foi cancelada; o que faltou é aplicado no próximo início.");
    showSummary(parent, report);
    // The result is 1 whatever happened; failures reach the user through the summary window only.
    return 1;
}
