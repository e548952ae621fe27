/*
 * Turns the server's refusal of a column value into a sentence for the operator and keeps it until
 * an error box asks for it. note() filters by error code, finds the column and table in the
 * server's message or the statement, and stores what text() composes with fieldName(); take()
 * hands that out once. Only the last refusal is held, in plain globals without a lock, so note()
 * and take() must run on the same thread.
 */
#include "app/columnrefusal.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Error codes: 1406 a text too long, 1264 a number out of range, 1265 a
// value cut, 1366 a value of the wrong kind.
const QString kTooLong = QStringLiteral("1406");
const QString kOutOfRange = QStringLiteral("1264");
const QString kTruncated = QStringLiteral("1265");
const QString kWrongValue = QStringLiteral("1366");

// A refusal older than this belongs to no box shown now.
constexpr qint64 kFreshMs = 10000;

QString g_pending;
// Started by note() and invalidated by take(), so it is valid only while a refusal waits.
QElapsedTimer g_notedAt;

// The table a write names first: "insert into t", "update t", "replace t".
QString writtenTable(const QString &sql)
{
    // Anchored at the start and blind to case, with "into" and the backticks optional: "INSERT
    // INTO `cliente` (nome)" gives cliente. A statement of another kind gives an empty name, and
    // the text is then made without the table.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:insert\\s+(?:ignore\\s+)?(?:into\\s+)?|replace\\s+(?:into\\s+)?|update\\s+)`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The column the server names: 'c', or `db`.`t`.`c` (the table then comes
// with it).
bool refusedColumn(const QString &text, QString *table, QString *column)
{
    static const QRegularExpression quoted(QStringLiteral("for column '([^']+)'"));
    static const QRegularExpression qualified(QStringLiteral("for column `[^`]*`\\.`([^`]*)`\\.`([^`]*)`"));
    QRegularExpressionMatch m = qualified.match(text);
    if (m.hasMatch()) {
        *table = m.captured(1);
        *column = m.captured(2);
        return true;
    }
    m = quoted.match(text);
    // This form carries no table: *table stays empty, which tells note() to take it from the
    // statement.
    if (m.hasMatch()) {
        *column = m.captured(1);
        return true;
    }
    return false;
}

// Returns 0 when no limit is known: no table, a failed or empty lookup, or a column whose length
// is NULL, as for numbers. text() then picks the sentence without a figure.
int maxLengthOf(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (table.isEmpty())
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select character_maximum_length from information_schema.columns"
                             " where table_schema=database() and table_name=? and column_name=?"));
    q.addBindValue(table);
    q.addBindValue(column);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}
} // namespace

QString ColumnRefusal::fieldName(const QString &table, const QString &column)
{
    // Per table where one column name means different fields.
    static const QHash<QString, QString> byTable = {
        {QStringLiteral("usuario.nome"), QStringLiteral("Nome")},
        {QStringLiteral("usuario.username"), QStringLiteral("Usuário")},
        {QStringLiteral("cliente.nome"), QStringLiteral("Nome do cliente")},
        {QStringLiteral("loja.nome"), QStringLiteral("Nome da loja")},
        {QStringLiteral("fornecedor.nome"), QStringLiteral("Nome do fornecedor")},
        {QStringLiteral("tipo.tipo"), QStringLiteral("Tipo")},
        {QStringLiteral("tamanho.tamanho"), QStringLiteral("Tamanho")},
        {QStringLiteral("cart.obs"), QStringLiteral("Observação do item")},
        {QStringLiteral("pedido_detalhe.obs"), QStringLiteral("Observação do item")},
        {QStringLiteral("pedido.obsfinal"), QStringLiteral("Observação do pedido")},
    };
    static const QHash<QString, QString> byColumn = {
        {QStringLiteral("item_nome"), QStringLiteral("Nome do item")},
        {QStringLiteral("item_descricao"), QStringLiteral("Descrição do item")},
        {QStringLiteral("nome"), QStringLiteral("Nome")},
        {QStringLiteral("username"), QStringLiteral("Usuário")},
        {QStringLiteral("email"), QStringLiteral("E-mail")},
        {QStringLiteral("fone"), QStringLiteral("Telefone")},
        {QStringLiteral("celular"), QStringLiteral("Celular")},
        {QStringLiteral("rua"), QStringLiteral("Rua")},
        {QStringLiteral("logradouro"), QStringLiteral("Rua")},
        {QStringLiteral("nomerua"), QStringLiteral("Rua")},
        {QStringLiteral("endereco"), QStringLiteral("Endereço")},
        {QStringLiteral("numero"), QStringLiteral("Número")},
        {QStringLiteral("complemento"), QStringLiteral("Complemento")},
        {QStringLiteral("bloco"), QStringLiteral("Bloco")},
        {QStringLiteral("apto"), QStringLiteral("Apartamento")},
        {QStringLiteral("bairro"), QStringLiteral("Bairro")},
        {QStringLiteral("cidade"), QStringLiteral("Cidade")},
        {QStringLiteral("estado"), QStringLiteral("Estado")},
        {QStringLiteral("cep"), QStringLiteral("CEP")},
        {QStringLiteral("cpf"), QStringLiteral("CPF/CNPJ")},
        {QStringLiteral("cnpj"), QStringLiteral("CNPJ")},
        {QStringLiteral("nome_condo"), QStringLiteral("Nome do condomínio")},
        {QStringLiteral("apelido"), QStringLiteral("Apelido")},
        {QStringLiteral("obs"), QStringLiteral("Observação")},
        {QStringLiteral("obsfinal"), QStringLiteral("Observação")},
        {QStringLiteral("obscliente"), QStringLiteral("Observação do cliente")},
        {QStringLiteral("observacao"), QStringLiteral("Observação")},
        {QStringLiteral("descricao"), QStringLiteral("Descrição")},
        {QStringLiteral("nome_unidade"), QStringLiteral("Unidade")},
        {QStringLiteral("nomebandeira"), QStringLiteral("Bandeira")},
        {QStringLiteral("modo_pagamento"), QStringLiteral("Modo de pagamento")},
        {QStringLiteral("itemmenu"), QStringLiteral("Item do menu")},
    };
    // "cliente.nome" has an entry of its own and gives "Nome do cliente"; "pedido.nome" has none
    // and falls to "nome", plain "Nome". An empty table makes ".nome", which falls through the
    // same way. Lookups are case-sensitive, so keys must be spelled as the server spells the
    // names.
    const QString both = table + QLatin1Char('.') + column;
    if (byTable.contains(both))
        return byTable.value(both);
    // A column with no entry is shown under its database name, so the sentence still names
    // something.
    return byColumn.value(column, column);
}

QString ColumnRefusal::text(const QString &code, const QString &table, const QString &column, int maxLength)
{
    const QString field = fieldName(table, column);
    if (code == kTooLong) {
        // Code 1406 on cliente.nome with maxLength 60 reads: O campo "Nome do cliente" aceita no
        // máximo 60 caracteres.
        if (maxLength > 0)
            return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres: o texto digitado é maior e não "
                                  "foi gravado.")
                .arg(field)
                .arg(maxLength);
        return QStringLiteral("O texto do campo \"%1\" é maior do que o banco de dados aceita e não foi gravado.")
            .arg(field);
    }
    if (code == kOutOfRange)
        return QStringLiteral("O valor do campo \"%1\" está fora do que o banco de dados aceita e não foi gravado.")
            .arg(field);
    // 1265, 1366 and any code not tested above end here.
    return QStringLiteral("O valor do campo \"%1\" não é válido para o banco de dados e não foi gravado.").arg(field);
}

void ColumnRefusal::note(const QSqlError &error, const QString &sql, const QSqlDatabase &db)
{
    const QString code = error.nativeErrorCode();
    // Any other error leaves a refusal already waiting as it was.
    if (code != kTooLong && code != kOutOfRange && code != kTruncated && code != kWrongValue)
        return;
    QString table, column;
    if (!refusedColumn(error.databaseText(), &table, &column))
        return;
    if (table.isEmpty())
        table = writtenTable(sql);
    // Only a text that is too long costs the extra query for the length. A newer refusal replaces
    // one not yet taken, and the timer starts over with it.
    g_pending = text(code, table, column, code == kTooLong ? maxLengthOf(db, table, column) : 0);
    g_notedAt.start();
}

QString ColumnRefusal::take()
{
    QString out;
    // isValid() is asked before elapsed(), which has no defined result on an invalid timer. A
    // refusal 9999 ms old is still given; at 10000 ms it is dropped.
    if (!g_pending.isEmpty() && g_notedAt.isValid() && g_notedAt.elapsed() < kFreshMs)
        out = g_pending;
    // Cleared even when too old to be given, so it cannot turn up in a later box.
    g_pending.clear();
    g_notedAt.invalidate();
    return out;
}
