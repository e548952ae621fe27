/*
 * Handles the staff records in usuario, the workstation nicknames, the Telegram lookups, the audit
 * trail and the links between payments and users. Most lists run through runInto, which executes a
 * prepared query and fills the caller's model. The stored password digest is read only by
 * LerUsuarioSenha, which checks a login and has AtualizaSenhaUsuario rewrite an outdated digest.
 * GravarApelido depends on LerApelido to choose between insert and update, and gravaAuditoria
 * writes to the table first and then, if a folder is set, to a text file.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {
// The model is tested first, so with a null model the query is not run at all.
bool runInto(QSqlQueryModel *model, QSqlQuery &query)
{
    if (!model || !QueryUtility::exec(query))
        return false;
    return QueryUtility::fillModel(model, query);
}
} // namespace

// index is a bit mask over tipo and not a position: 3 finds users whose tipo is 1, 2 or 3, since
// each shares a bit with it, and 0 finds nobody. The result is 1 for success even when the list is
// empty, and 0 for a failure.
int QueryUtility::LerUsers(int index, QSqlQueryModel *model, int ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select username, nome, id_usuario, tipo, '' as password, email from usuario "
                                 "where ativo=:ativo and tipo & :tipo order by nome asc "));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    query.bindValue(QStringLiteral(":tipo"), index);
    return runInto(model, query) ? 1 : 0;
}

// index is the id_usuario here. An unknown or inactive user, a failed query and a wrong password
// all give false. An outdated digest can be renewed only at this point, where the plain password
// is at hand.
bool QueryUtility::LerUsuarioSenha(int index, const QString &senha)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select password from usuario where id_usuario=:index and ativo=1"));
    query.bindValue(QStringLiteral(":index"), index);
    if (!exec(query)) {
        qDebug() << "LerUsuarioSenha" << query.lastError().text();
        return false;
    }
    if (!query.next())
        return false;
    const QString stored = query.value(0).toString();
    if (!PasswordHash::verify(senha, stored))
        return false;
    // The password was right: a digest that could not be brought to the
    // current form is tried again at the next login.
    if (PasswordHash::needsRehash(stored) && !AtualizaSenhaUsuario(index, senha))
        qWarning() << "LerUsuarioSenha: senha não regravada no formato atual, usuário" << index;
    return true;
}

// tipo is a mask as in LerUsers, but the list is limited to active users and no sort order is
// requested.
bool QueryUtility::LerColaboradores(int tipo, QSqlQueryModel *model)
{
    // Every column in table order, with the digest left out.
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_usuario, username, nome, fone, email, data, tipo, '' as password, ativo "
                                 "from usuario where tipo & :tipo and ativo=1"));
    query.bindValue(QStringLiteral(":tipo"), tipo);
    return runInto(model, query);
}

// The left join keeps users without a salary row, with NULL in salario and id_salario. A user with
// two salary rows appears twice.
bool QueryUtility::LerUsuarios(QSqlQueryModel *model, int ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select username, '' as password, id_usuario, nome, tipo, salario, id_salario "
                                 "from usuario left join salario on usuario.id_usuario=salario.id_user "
                                 "where ativo=:ativo order by tipo asc, username asc"));
    query.bindValue(QStringLiteral(":ativo"), ativo);
    return runInto(model, query);
}

// Despite its name, status is matched against the bits of tipo; ativo is the one compared for
// equality.
bool QueryUtility::LerUsersByStatus(int status, int ativo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_usuario, username, nome, fone, email from usuario  "
                                 "where tipo & :tipo and ativo=:ativo "));
    query.bindValue(QStringLiteral(":tipo"), status);
    query.bindValue(QStringLiteral(":ativo"), ativo);
    return runInto(model, query);
}

namespace {
// Width of usuario.password. Logins run before the schema upgrade widens the
// old 32-character column, and a longer digest would be cut short there
// (and the user locked out), so the new form is written only where it fits.
int passwordColumnWidth()
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select character_maximum_length from information_schema.columns "
                                   "where table_schema=database() and table_name='usuario' "
                                   "and column_name='password'"))
        || !query.next())
        return 0;
    // A failed lookup gives 0 above and a NULL width becomes 0 here, which is narrower than a
    // digest, so AtualizaSenhaUsuario declines to write when the width is unknown.
    return query.value(0).toInt();
}
} // namespace

// Hashes first because the column is measured against the finished digest. With a 32-character
// column, a digest of 33 or more is refused and the stored one stays valid.
bool QueryUtility::AtualizaSenhaUsuario(int id, const QString &senha)
{
    const QString digest = PasswordHash::hash(senha);
    if (passwordColumnWidth() < digest.size()) {
        qDebug() << "AtualizaSenhaUsuario: password column too narrow for the salted digest";
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update usuario set password=:password where id_usuario=:id"));
    query.bindValue(QStringLiteral(":password"), digest);
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "AtualizaSenhaUsuario" << query.lastError().text();
        return false;
    }
    return true;
}

// nullopt means the query failed, while an empty string means that no nickname was found. If
// several rows share the hostname, the last one read wins.
std::optional<QString> QueryUtility::LerApelido(const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select apelido from nickname where hostname=:hostname "));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << "LerApelido" << query.lastError().text();
        return std::nullopt;
    }
    QString apelido;
    while (query.next())
        apelido = query.value(0).toString();
    return apelido;
}

bool QueryUtility::GravarApelido(const QString &apelido, const QString &hostname)
{
    // Unread, the workstation's row may be there: an insert would give it a
    // second one.
    const std::optional<QString> atual = LerApelido(hostname);
    if (!atual)
        return false;
    // An empty nickname picks the insert and any other the update. Both statements use the same
    // two placeholder names, so the binds below fit either.
    QSqlQuery query;
    if (atual->isEmpty())
        query.prepare(QStringLiteral("insert into nickname (apelido, hostname) values (:apelido, :hostname) "));
    else
        query.prepare(QStringLiteral("update nickname set apelido=:apelido where hostname=:hostname "));
    query.bindValue(QStringLiteral(":apelido"), apelido);
    query.bindValue(QStringLiteral(":hostname"), hostname);
    return exec(query);
}

// The token is kept in the site column of loja in a stored form that SimpleCrypt turns back into
// text. A failed query and an empty table both give a null string.
QString QueryUtility::ReadTokenTelegram()
{
    QSqlQuery query;
    if (!exec(query, QStringLiteral("select site from loja")) || !query.next())
        return QString();
    return SimpleCrypt::revealStored(query.value(0).toString());
}

// The mask 3 takes in users whose tipo has either of the two lowest bits. Their email column
// doubles as the Telegram id, which is how checkTelegram compares it.
bool QueryUtility::LerGerenteTelegram(QSqlQueryModel *gerente)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select username, email from usuario where email!=:email and tipo & :tipo "));
    query.bindValue(QStringLiteral(":email"), QString(""));
    query.bindValue(QStringLiteral(":tipo"), 3);
    return runInto(gerente, query);
}

// Returns the id_usuario, or 0 when nobody matches or the query fails. tipo must equal 1 exactly
// here, so a user with tipo 3 is not found. The id is bound as text to compare it with the text
// column character by character.
int QueryUtility::checkTelegram(qint64 id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_usuario from usuario where email=:id and tipo=1 "));
    query.bindValue(QStringLiteral(":id"), QString::number(id));
    if (!exec(query) || !query.next())
        return 0;
    return query.value(0).toInt();
}

namespace {
// A hostname set in the globals takes precedence over the name of the machine.
QString auditHost()
{
    return hostname.isEmpty() ? Workstation::hostName() : hostname;
}

// The audit file name comes from the host name: keep it to characters that
// cannot leave the audit folder.
QString safeFileStem(const QString &host)
{
    // "PC 01/caixa" becomes "PC_01_caixa", ".." becomes "_.." and an empty name becomes "_". Two
    // hosts that differ only in replaced characters share one file.
    QString stem = host;
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (stem.isEmpty() || stem.startsWith(QLatin1Char('.')))
        stem.prepend(QLatin1Char('_'));
    return stem;
}
} // namespace

// Returns nothing, so a failure shows up only in the debug output or not at all. With flag set,
// the row is inserted even while auditing is off, then deleted again, and no line goes to the
// file.
void QueryUtility::gravaAuditoria(const QString &descricao, bool flag)
{
    if (!auditoria && !flag)
        return;
    const QString host = auditHost();
    const QString hora = Clock::now().toString(QStringLiteral("dd/MM/yy HH:mm"));
    // The audit table holds Latin-1 text of bounded length, and the session
    // is strict: what it cannot hold is made to fit here (a line that names
    // a server error can be long), rather than the line refused.
    const auto cabe = [](const QString &texto, int tamanho) {
        QString out;
        for (const QChar c : texto) {
            // A character beyond the 16-bit range arrives as two halves. Skipping the low half
            // leaves one question mark instead of two, and "Café €5" becomes "Café ?5". The cut
            // comes last, so the limit counts the characters that are really stored.
            if (c.isLowSurrogate())
                continue;
            out += c.unicode() <= 0xFF ? c : QLatin1Char('?');
        }
        return out.left(tamanho);
    };
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into auditoria (hostname, hora, descricao) values (:host, :hora,:descricao)"));
    query.bindValue(QStringLiteral(":host"), cabe(host, 50));
    query.bindValue(QStringLiteral(":hora"), hora);
    query.bindValue(QStringLiteral(":descricao"), cabe(descricao, 255));
    if (!exec(query)) {
        qDebug() << "gravaAuditoria" << query.lastError().text();
        return;
    }
    if (flag) {
        QSqlQuery remove;
        remove.prepare(QStringLiteral("delete from auditoria where id_auditoria=:id"));
        remove.bindValue(QStringLiteral(":id"), query.lastInsertId());
        if (!exec(remove))
            qDebug() << "gravaAuditoria" << remove.lastError().text();
        return;
    }
    // The folder is a shop setting: only an existing absolute folder is used.
    if (logAuditoria.isEmpty())
        return;
    const QFileInfo folder(logAuditoria);
    if (!folder.isAbsolute() || !folder.isDir())
        return;
    QFile file(QDir(logAuditoria).filePath(safeFileStem(host) + QStringLiteral(".log")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The file gets the description whole and in UTF-8, without the limits of the table. Passing
    // the three values in one arg call keeps a "%1" inside the description from being taken for a
    // placeholder.
    out << QStringLiteral("%1 %2 %3\n").arg(hora, host, descricao);
}

// id names the payment record, not the courier. A payment whose user no longer exists is dropped
// by the inner join, which leaves an empty model and still returns true.
bool QueryUtility::LerEntregador(int id, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_entregador, username, nome, id_caixa, user_caixa, horario, valor "
                                 "from pagtoentregador inner join usuario on "
                                 "usuario.id_usuario=pagtoentregador.id_entregador where id_pagtoentregador=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!model || !exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// id is the order and idUser goes into id_caixa, on every formapagto row of that order if it was
// paid in several parts.
bool QueryUtility::gravaUserPagto(int id, int idUser)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update formapagto set id_caixa=:iduser where id_pedido=:idpedido"));
    query.bindValue(QStringLiteral(":iduser"), idUser);
    query.bindValue(QStringLiteral(":idpedido"), id);
    return exec(query);
}
