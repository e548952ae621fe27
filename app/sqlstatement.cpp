#include "app/sqlstatement.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The index just past a quoted run that starts at i (the quote itself),
// as the server reads it under the session's rules: in a string a
// backslash escapes the next character when the mode has backslash
// escapes; in a string or a quoted name a doubled quote stands for one.
// -1 when the quote is never closed.
int skipQuoted(const QString &sql, int i, const ShopSessionRules &rules)
{
    const QChar quote = sql.at(i);
    const bool name = quote == QLatin1Char('`') || (quote == QLatin1Char('"') && rules.ansiQuotes);
    const bool backslashes = !name && rules.backslashEscapes;
    for (int j = i + 1; j < sql.size(); ++j) {
        const QChar c = sql.at(j);
        if (backslashes && c == QLatin1Char('\\')) {
            ++j;
        } else if (c == quote) {
            if (j + 1 < sql.size() && sql.at(j + 1) == quote)
                ++j;
            else
                return j + 1;
        }
    }
    return -1;
}

enum : int { kOpenComment = -1, kExecutableComment = -2 };

// The index just past a comment that starts at i, i itself when none starts
// there; kOpenComment when a "/*" is never closed, kExecutableComment for a
// "/*!" or "/*M!" (the server runs what it holds).
int skipComment(const QString &sql, int i)
{
    const QChar c = sql.at(i);
    const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
    const bool dashes = c == QLatin1Char('-') && next == QLatin1Char('-')
        && (i + 2 >= sql.size() || sql.at(i + 2).isSpace() || sql.at(i + 2).unicode() < 32);
    if (dashes || c == QLatin1Char('#')) {
        const int end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const QStringRef after = sql.midRef(i + 2, 2);
        if (after.startsWith(QLatin1Char('!')) || after.compare(QLatin1String("M!"), Qt::CaseInsensitive) == 0)
            return kExecutableComment;
        const int end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? kOpenComment : end + 2;
    }
    return i;
}

using EscapeFunction = unsigned long (*)(void *, char *, const char *, unsigned long);

EscapeFunction escapeFunction()
{
    static const auto found = reinterpret_cast<EscapeFunction>(shopClientFunction("mysql_real_escape_string"));
    return found;
}

QString quotedText(const QString &s)
{
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString placeholderName(const QString &placeholder)
{
    return placeholder.startsWith(QLatin1Char(':')) ? placeholder : QLatin1Char(':') + placeholder;
}

// The rules of the link, or those the program's own session has when the
// link cannot say (it is closed, or lost: the statement fails when sent,
// and is read again before a resend).
ShopSessionRules rulesOf(const QSqlDatabase &db)
{
    ShopSessionRules rules;
    if (!shopSessionRules(db, &rules))
        rules = ShopSessionRules();
    return rules;
}
} // namespace

SqlStatement::SqlStatement(const QSqlDatabase &db)
    : QSqlQuery(db), m_db(db)
{
    // A DECIMAL as its text, whatever link the statement runs on.
    setNumericalPrecisionPolicy(QSql::HighPrecision);
}

void SqlStatement::refuse(const QString &why)
{
    qWarning() << "SqlStatement:" << why << "em" << m_sql.left(200);
    m_error = QSqlError(why, QString(), QSqlError::StatementError);
    m_ownError = true;
}

bool SqlStatement::tokenize(const ShopSessionRules &rules, QString *error)
{
    m_rules = rules;
    m_pieces.clear();
    m_byName.clear();
    m_tail.clear();
    const QString &sql = m_sql;
    int from = 0;
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const int end = skipQuoted(sql, i, rules);
            if (end < 0) {
                *error = QStringLiteral("comando com aspas sem fim");
                break;
            }
            i = end;
            continue;
        }
        const int afterComment = skipComment(sql, i);
        if (afterComment == kOpenComment) {
            *error = QStringLiteral("comando com comentário sem fim");
            break;
        }
        if (afterComment == kExecutableComment) {
            *error = QStringLiteral("comando com comentário executável");
            break;
        }
        if (afterComment > i) {
            i = afterComment;
            continue;
        }
        if (c == QLatin1Char(';')) {
            *error = QStringLiteral("mais de um comando no mesmo texto");
            break;
        }
        if (c == QLatin1Char('?')) {
            m_pieces.append({sql.mid(from, i - from), QString()});
            from = ++i;
            continue;
        }
        // ":name", but not the "::" or ":=" of an expression.
        if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            int end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i, end - i);
            m_byName[name].append(m_pieces.size());
            m_pieces.append({sql.mid(from, i - from), name});
            from = i = end;
            continue;
        }
        ++i;
    }
    if (i < sql.size()) {
        m_pieces.clear();
        m_byName.clear();
        return false;
    }
    m_tail = sql.mid(from);
    return true;
}

bool SqlStatement::prepare(const QString &sql)
{
    m_sql = sql;
    m_values.clear();
    m_bound.clear();
    m_next = 0;
    m_ownError = false;
    QString why;
    if (!tokenize(rulesOf(m_db), &why)) {
        refuse(why);
        return false;
    }
    m_values.resize(m_pieces.size());
    m_bound.fill(false, m_pieces.size());
    return true;
}

void SqlStatement::bindValue(const QString &placeholder, const QVariant &value)
{
    const auto it = m_byName.constFind(placeholderName(placeholder));
    if (it == m_byName.constEnd())
        return;
    for (const int i : *it) {
        m_values[i] = value;
        m_bound[i] = true;
    }
}

void SqlStatement::bindValue(int pos, const QVariant &value)
{
    if (pos < 0 || pos >= m_values.size())
        return;
    m_values[pos] = value;
    m_bound[pos] = true;
}

void SqlStatement::addBindValue(const QVariant &value)
{
    bindValue(m_next++, value);
}

QVariant SqlStatement::boundValue(const QString &placeholder) const
{
    const auto it = m_byName.constFind(placeholderName(placeholder));
    return it == m_byName.constEnd() || it->isEmpty() ? QVariant() : m_values.at(it->constFirst());
}

QVariant SqlStatement::boundValue(int pos) const
{
    return m_values.value(pos);
}

QSqlError SqlStatement::lastError() const
{
    return m_ownError ? m_error : QSqlQuery::lastError();
}

bool SqlStatement::literal(const QVariant &value, const QSqlDatabase &db, QString *out)
{
    // Null as the driver binds it: a null string, byte array or date too.
    if (value.isNull()) {
        *out = QStringLiteral("NULL");
        return true;
    }
    switch (value.userType()) {
    case QMetaType::Bool:
        *out = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        *out = QString::number(value.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        *out = QString::number(value.toULongLong());
        return true;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // A character is text, as the prepared statement wrote it ('a',
        // not 97).
        return literal(value.toString(), db, out);
    case QMetaType::Float: {
        // The float's own shortest text ("0.1"), as the driver sends it,
        // not the digits of its widening to double.
        if (!std::isfinite(value.toFloat()))
            return false;
        *out = value.toString();
        return true;
    }
    case QMetaType::Double: {
        // The shortest text that reads back as the same double.
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;
        *out = QString::number(d, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QByteArray:
        *out = QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
        return true;
    case QMetaType::QDate:
        *out = quotedText(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        return true;
    case QMetaType::QTime:
        *out = quotedText(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
        return true;
    case QMetaType::QDateTime:
        *out = quotedText(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        return true;
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
        return false;
    default:
        break;
    }
    if (!value.canConvert<QString>())
        return false;
    // Escaped by the client library for the link's character set and the
    // server's quoting mode (the text goes to the server as UTF-8).
    void *mysql = shopClientHandle(db);
    const EscapeFunction escape = escapeFunction();
    if (!mysql || !escape)
        return false;
    const QByteArray utf8 = value.toString().toUtf8();
    QByteArray escaped(utf8.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = escape(mysql, escaped.data(), utf8.constData(), static_cast<unsigned long>(utf8.size()));
    if (n == static_cast<unsigned long>(-1))
        return false;
    // Every escaped byte counts: under NO_BACKSLASH_ESCAPES a NUL stays a
    // raw byte inside the literal, and a text read up to the first NUL
    // would end the literal early and let the rest run as SQL.
    *out = quotedText(QString::fromUtf8(escaped.constData(), int(n)));
    return true;
}

bool SqlStatement::render(QString *text, QString *error) const
{
    QString out;
    out.reserve(m_sql.size() + 16 * m_pieces.size());
    for (int i = 0; i < m_pieces.size(); ++i) {
        const Piece &p = m_pieces.at(i);
        const auto which = [&] { return p.name.isEmpty() ? QStringLiteral("?%1").arg(i + 1) : p.name; };
        if (!m_bound.at(i)) {
            *error = QStringLiteral("sem valor para %1").arg(which());
            return false;
        }
        QString value;
        if (!literal(m_values.at(i), m_db, &value)) {
            *error = QStringLiteral("valor sem forma segura para %1").arg(which());
            return false;
        }
        out += p.text;
        out += value;
    }
    out += m_tail;
    *text = out;
    return true;
}

bool SqlStatement::exec()
{
    if (m_sql.isEmpty() || (m_pieces.isEmpty() && m_tail.isEmpty())) {
        refuse(QStringLiteral("comando vazio ou não preparado"));
        return false;
    }
    // The placeholders were read under the rules the link had at prepare;
    // a link opened again since, or a mode changed, may read the text
    // otherwise: it is read again, and must hold the same placeholders.
    ShopSessionRules rules;
    const bool known = shopSessionRules(m_db, &rules);
    if (known && rules != m_rules) {
        const ShopSessionRules beforeRules = m_rules;
        const QVector<Piece> before = m_pieces;
        const QHash<QString, QVector<int>> beforeNames = m_byName;
        const QString beforeTail = m_tail;
        QString why;
        bool same = tokenize(rules, &why) && before.size() == m_pieces.size();
        for (int i = 0; same && i < before.size(); ++i)
            same = before.at(i).name == m_pieces.at(i).name;
        if (!same) {
            // Kept as prepared: the link may come back to that mode.
            m_rules = beforeRules;
            m_pieces = before;
            m_byName = beforeNames;
            m_tail = beforeTail;
            refuse(why.isEmpty() ? QStringLiteral("o modo da conexão lê o comando de outra forma") : why);
            return false;
        }
    }
    QString text;
    QString why;
    if (!render(&text, &why)) {
        refuse(why);
        return false;
    }
    // The server drops a link that sends a statement past its limit; the
    // statement is refused here instead, as any other that failed. What it
    // reads is the statement behind one byte of command, and it takes that
    // only while it stays below max_allowed_packet: a statement of
    // max_allowed_packet - 2 bytes runs, one byte more drops the link. Only
    // a long text is measured in bytes (a character is at most three).
    if (known && rules.maxStatementBytes > 0 && (qint64(text.size()) * 3 + 1 >= rules.maxStatementBytes)
        && qint64(text.toUtf8().size()) + 1 >= rules.maxStatementBytes) {
        refuse(QStringLiteral("comando maior que o servidor aceita (max_allowed_packet de %1 bytes)")
                   .arg(rules.maxStatementBytes));
        return false;
    }
    m_ownError = false;
    return QSqlQuery::exec(text);
}
