// Small helpers that the test programs share: finding a dialog's widgets,
// running a statement and reading a value on the test database, typing on the
// on-screen keypad, and making the database refuse a write.
#pragma once

#include "tests/support/dialogdriver.h"
#include "widgets/keypad.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace TestHelpers {

// The named child widget of a dialog; the test stops at once when the form
// has no such widget (a renamed widget is a fault of its own).
template <typename T>
T *child(const QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Runs a statement on the default connection; the server's text goes to the
// test log when it fails.
inline bool run(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning().noquote() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// The first column of the first row, or an invalid value.
inline QVariant scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

inline int count(const QString &sql)
{
    return scalar(sql).toInt();
}

// Every value of the first column.
inline QStringList column(const QString &sql)
{
    QStringList out;
    QSqlQuery q;
    if (q.exec(sql))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// One column of a model, as texts.
inline QStringList modelColumn(const QAbstractItemModel &model, int col)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, col).data().toString();
    return out;
}

// Presses the keys on an open keypad ("12.5": digits and the dot), then Enter
// unless enter is false.
inline void clickKeys(Keypad *pad, const QString &keys, bool enter = true)
{
    for (const QChar k : keys) {
        const QString name = k == QLatin1Char('.') ? QStringLiteral("pushButtonKeyDot")
            : k == QLatin1Char(',')                 ? QStringLiteral("pushButtonKeyComma")
                                                    : QStringLiteral("pushButtonKey%1").arg(k);
        child<QPushButton>(pad, qPrintable(name))->click();
    }
    if (enter)
        child<QPushButton>(pad, "pushButtonKeyEnter")->click();
}

// Types on the next keypad that opens modally.
inline void typeOnKeypad(const QString &keys, bool enter = true)
{
    whenModal<Keypad>([keys, enter](Keypad *pad) {
        clickKeys(pad, keys, enter);
        if (!enter)
            pad->close();
    });
}

// Makes the server refuse writes to a table while the object lives: a
// trigger raises an error on every insert, update or delete whose condition
// holds ("1" for every row, "NEW.valor = 666" for some). The trigger is
// dropped when the object goes.
class RefuseWrites
{
public:
    enum Kind { Insert, Update, Delete };
    RefuseWrites(const QString &table, Kind kind, const QString &condition = QStringLiteral("1"))
        : m_name(QStringLiteral("recusa_%1_%2").arg(table).arg(int(kind)))
    {
        static const char *const events[] = {"INSERT", "UPDATE", "DELETE"};
        run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_name));
        m_ok = run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado pelo teste'; END IF; END")
                       .arg(m_name, QLatin1String(events[kind]), table, condition));
    }
    ~RefuseWrites() { run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_name)); }
    RefuseWrites(const RefuseWrites &) = delete;
    RefuseWrites &operator=(const RefuseWrites &) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_name;
    bool m_ok = false;
};

} // namespace TestHelpers
