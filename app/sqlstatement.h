// A statement sent to the server in one round trip. QSqlQuery::prepare on
// the MySQL driver is a server-side prepare, and each exec of it a reset and
// an execute: three round trips for every statement a screen runs, each one
// paying the shop's LAN delay. SqlStatement keeps the same calls (prepare,
// bindValue, exec, then next/value/numRowsAffected/lastInsertId as with
// QSqlQuery) but sends the statement as one text command, each bound value
// written as an SQL literal: strings escaped by the client library for the
// link's character set, byte arrays in hexadecimal, numbers as numbers,
// dates in the server's format, a null value as NULL. No value ever becomes
// part of the statement's text other than as a literal.
//
// Placeholders are ":name" (the same name may appear more than once) or
// "?"; quoted literals, quoted names and comments are skipped as the link's
// session mode has the server read them (a backslash escapes only when the
// mode has backslash escapes; "x" is a name under ANSI_QUOTES), so a ':x'
// inside a string stays text. A placeholder left without a value refuses
// the statement instead of sending NULL in its place. A text that holds
// what the server could read as more than the statement the program wrote
// is refused at prepare: a ";" outside quotes and comments (the program
// sends one statement at a time, and its links take no second one), an
// executable comment ("/*! ... */", which the server runs). A statement
// longer than the server takes (max_allowed_packet) is refused before it is
// sent, as a failed statement, instead of the server dropping the link.
//
// Only exec() and the calls declared here know the values: pass it to
// QueryUtility::exec(SqlStatement &) (which also reopens a lost link), never
// through a QSqlQuery reference to a function that binds or executes it.
#pragma once

#include "app/shopconnection.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

// The query is a private base: a function that takes a QSqlQuery & would
// bind and execute the base, which knows none of the values, so passing a
// statement to one does not compile. Models take the result through query().
class SqlStatement : private QSqlQuery
{
public:
    explicit SqlStatement(const QSqlDatabase &db = shopDb());

    // Reading the result, as with QSqlQuery.
    using QSqlQuery::at;
    using QSqlQuery::first;
    using QSqlQuery::isActive;
    using QSqlQuery::isForwardOnly;
    using QSqlQuery::isNull;
    using QSqlQuery::isSelect;
    using QSqlQuery::isValid;
    using QSqlQuery::last;
    using QSqlQuery::lastInsertId;
    using QSqlQuery::next;
    using QSqlQuery::numRowsAffected;
    using QSqlQuery::previous;
    using QSqlQuery::record;
    using QSqlQuery::seek;
    using QSqlQuery::setForwardOnly;
    using QSqlQuery::size;
    using QSqlQuery::value;
    using QSqlQuery::finish;
    using QSqlQuery::setNumericalPrecisionPolicy;
    using QSqlQuery::driver;
    // The executed result, for a model (QSqlQueryModel::setQuery).
    const QSqlQuery &query() const { return *this; }

    // Reads the placeholders of sql; nothing is sent. False (with the reason
    // in lastError()) when a quote or comment is left open.
    bool prepare(const QString &sql);
    void bindValue(const QString &placeholder, const QVariant &value);
    void bindValue(int pos, const QVariant &value);
    void addBindValue(const QVariant &value);
    QVariant boundValue(const QString &placeholder) const;
    QVariant boundValue(int pos) const;

    // Sends the statement with its values; the values stay bound, so it can
    // be sent again.
    bool exec();

    // The statement as prepared, with its placeholders (never the values:
    // it is what logs and the lost-link check read).
    QString lastQuery() const { return m_sql; }
    QSqlError lastError() const;

    // The text that exec() sends, values in place; false (and *error) when a
    // value has no safe form or a placeholder no value.
    bool render(QString *text, QString *error) const;
    // value as an SQL literal on db's link; false for a value with no
    // literal (a list, a non-finite number) or when the link cannot escape.
    static bool literal(const QVariant &value, const QSqlDatabase &db, QString *out);

private:
    struct Piece {
        QString text;    // what precedes the placeholder
        QString name;    // ":name", or empty for "?"
    };
    // Reads m_sql under rules into the pieces; false with *error.
    bool tokenize(const ShopSessionRules &rules, QString *error);
    void refuse(const QString &why);

    QSqlDatabase m_db;
    QString m_sql;
    ShopSessionRules m_rules; // the rules m_pieces were read with
    QVector<Piece> m_pieces; // one per placeholder
    QHash<QString, QVector<int>> m_byName; // ":name" -> its pieces
    QString m_tail;          // the text after the last placeholder
    QVector<QVariant> m_values;
    QVector<bool> m_bound;
    int m_next = 0;
    QSqlError m_error;
    bool m_ownError = false;
};
