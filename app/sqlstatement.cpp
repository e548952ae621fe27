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
// as the server reads it: a backslash escapes the next character and a
// doubled quote stands for one; -1 when the quote is never closed.
int skipQuoted(const QString &sql, int i)
{
    const QChar quote = sql.at(i);
    const bool backslashes = quote != QLatin1Char('`');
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

// The index just past a comment that starts at i, i itself when none starts
// there, -1 when a "/*" is never closed.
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
        const int end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? -1 : end + 2;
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
} // namespace

SqlStatement::SqlStatement(const QSqlDatabase &db)
    : QSqlQuery(db), m_db(db)
{
}

bool SqlStatement::prepare(const QString &sql)
{
    m_sql = sql;
    m_pieces.clear();
    m_tail.clear();
    m_values.clear();
    m_bound.clear();
    m_next = 0;
    m_ownError = false;
    int from = 0;
    int i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const int end = skipQuoted(sql, i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        const int afterComment = skipComment(sql, i);
        if (afterComment < 0) {
            i = -1;
            break;
        }
        if (afterComment > i) {
            i = afterComment;
            continue;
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
            m_pieces.append({sql.mid(from, i - from), sql.mid(i, end - i)});
            from = i = end;
            continue;
        }
        ++i;
    }
    if (i < 0 || i < sql.size()) {
        m_pieces.clear();
        m_error = QSqlError(QStringLiteral("comando com aspas ou comentário sem fim"), QString(),
                            QSqlError::StatementError);
        m_ownError = true;
        return false;
    }
    m_tail = sql.mid(from);
    m_values.resize(m_pieces.size());
    m_bound.fill(false, m_pieces.size());
    return true;
}

void SqlStatement::bindValue(const QString &placeholder, const QVariant &value)
{
    const QString name = placeholder.startsWith(QLatin1Char(':')) ? placeholder : QLatin1Char(':') + placeholder;
    for (int i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces.at(i).name == name) {
            m_values[i] = value;
            m_bound[i] = true;
        }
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
    const QString name = placeholder.startsWith(QLatin1Char(':')) ? placeholder : QLatin1Char(':') + placeholder;
    for (int i = 0; i < m_pieces.size(); ++i)
        if (m_pieces.at(i).name == name)
            return m_values.at(i);
    return QVariant();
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
    case QMetaType::Char:
    case QMetaType::SChar:
        *out = QString::number(value.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        *out = QString::number(value.toULongLong());
        return true;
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
    escaped.truncate(int(n));
    *out = quotedText(QString::fromUtf8(escaped));
    return true;
}

bool SqlStatement::render(QString *text, QString *error) const
{
    QString out;
    out.reserve(m_sql.size() + 16 * m_pieces.size());
    for (int i = 0; i < m_pieces.size(); ++i) {
        const Piece &p = m_pieces.at(i);
        const QString which = p.name.isEmpty() ? QStringLiteral("?%1").arg(i + 1) : p.name;
        if (!m_bound.at(i)) {
            *error = QStringLiteral("sem valor para %1").arg(which);
            return false;
        }
        QString value;
        if (!literal(m_values.at(i), m_db, &value)) {
            *error = QStringLiteral("valor sem forma segura para %1").arg(which);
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
    QString text;
    QString why;
    if (m_sql.isEmpty() || (m_pieces.isEmpty() && m_tail.isEmpty())) {
        why = QStringLiteral("comando vazio ou não preparado");
    } else if (!render(&text, &why)) {
        // why already says which value
    } else {
        m_ownError = false;
        return QSqlQuery::exec(text);
    }
    qWarning() << "SqlStatement:" << why << "em" << m_sql.left(200);
    m_error = QSqlError(why, QString(), QSqlError::StatementError);
    m_ownError = true;
    return false;
}
