// Small helpers that the test programs share: finding and driving a dialog's
// widgets, running a statement and reading a value on the test database,
// typing on the on-screen keypad, answering the supervisor password prompt,
// the fake HTTP server's usual replies, catching the log, and making the
// database refuse a write.
#pragma once

#include "app/dbnumber.h"
#include "app/queryutility.h"
#include "platform/telegram/telegrambot.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/testdatabase.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QByteArray>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPair>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtGlobal>
#include <QtTest>

#include <time.h>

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

inline void click(const QObject *parent, const char *button)
{
    child<QPushButton>(parent, button)->click();
}

inline void setText(const QObject *parent, const char *edit, const QString &text)
{
    child<QLineEdit>(parent, edit)->setText(text);
}

inline QString editText(const QObject *parent, const char *edit)
{
    return child<QLineEdit>(parent, edit)->text();
}

// What a label of the dialog shows.
inline QString label(const QObject *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

// Chooses the entry that reads text as the operator does: both forms of the
// activated signal go out, since the screens listen to either.
inline void activate(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, i));
    QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(QString, text));
}

// Every entry's text, in order.
inline QStringList comboTexts(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Chooses the entry that holds data, as the operator does.
inline void chooseData(QComboBox *combo, const QVariant &data)
{
    const int i = combo->findData(data);
    QVERIFY2(i >= 0, qPrintable(data.toString()));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// A value read from a column as text; a number column's value as its
// shortest text ("40" for the "40.00" of a DECIMAL column), as it read when
// it came as a double.
inline QString sqlText(const QVariant &value, const QSqlField &field)
{
    return field.type() == QVariant::Double ? DbNumber::text(value) : value.toString();
}

// A cell as text: a query model's as sqlText reads it.
inline QString cellText(const QModelIndex &index)
{
    const auto *query = qobject_cast<const QSqlQueryModel *>(index.model());
    return query ? sqlText(index.data(), query->record().field(index.column())) : index.data().toString();
}

// The cell in column col of the first row whose column col reads text, or an
// invalid index.
inline QModelIndex rowWith(const QAbstractItemView *view, int col, const QString &text)
{
    const QAbstractItemModel *model = view->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        if (cellText(model->index(row, col)) == text)
            return model->index(row, col);
    return QModelIndex();
}

// Selects the cells in column col of the rows that read one of texts there,
// and nothing else.
inline void selectRows(QAbstractItemView *view, int col, const QStringList &texts)
{
    view->clearSelection();
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (texts.contains(model->index(row, col).data().toString()))
            view->selectionModel()->select(model->index(row, col), QItemSelectionModel::Select);
}

// Selects, and nothing else, the given cells: each pair names a row by what
// its column keyCol reads (the first such row) and a column.
inline void selectCells(QAbstractItemView *view, int keyCol, const QList<QPair<QString, int>> &cells)
{
    view->selectionModel()->clearSelection();
    for (const auto &c : cells) {
        const QModelIndex key = rowWith(view, keyCol, c.first);
        QVERIFY2(key.isValid(), qPrintable(c.first));
        view->selectionModel()->select(key.sibling(key.row(), c.second), QItemSelectionModel::Select);
    }
}

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A file's bytes, or none when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The link the helpers below run on: the fixtures' own (TestDatabase), which
// waits long and is opened again when lost; the default connection before a
// test database was opened.
inline QSqlDatabase fixtureLink()
{
    const QSqlDatabase link = TestDatabase::link();
    return link.isValid() ? link : QSqlDatabase::database();
}

// Runs a statement on the fixtures' link; the server's text goes to the
// test log when it fails.
inline bool run(const QString &sql)
{
    QSqlQuery q(fixtureLink());
    if (!q.exec(sql)) {
        qWarning().noquote() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Runs an insert and gives the new row's id (0 when it fails).
inline int insert(const QString &sql)
{
    QSqlQuery q(fixtureLink());
    if (!q.exec(sql))
        qWarning().noquote() << sql << q.lastError().text();
    return q.lastInsertId().toInt();
}

// The first column of the first row, or an invalid value.
inline QVariant scalar(const QString &sql)
{
    QSqlQuery q(fixtureLink());
    if (!q.exec(sql)) {
        qWarning().noquote() << sql << q.lastError().text();
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

// The same on the program's own link, for what belongs to its session (its
// connection id, its session variables).
inline QVariant programScalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql)) {
        qWarning().noquote() << sql << q.lastError().text();
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

inline int count(const QString &sql)
{
    return scalar(sql).toInt();
}

// Every value of the first column.
inline QStringList column(const QString &sql)
{
    QStringList out;
    QSqlQuery q(fixtureLink());
    if (!q.exec(sql))
        qWarning().noquote() << sql << q.lastError().text();
    while (q.next())
        out << sqlText(q.value(0), q.record().field(0));
    return out;
}

// One column of a model, as texts (cellText).
inline QStringList modelColumn(const QAbstractItemModel &model, int col)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << cellText(model.index(r, col));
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

// The same after clearing what the keypad was preset with.
inline void typeFresh(const QString &keys, bool enter = true)
{
    whenModal<Keypad>([keys, enter](Keypad *pad) {
        child<QPushButton>(pad, "pushButtonKeyAC")->click();
        clickKeys(pad, keys, enter);
        if (!enter)
            pad->close();
    });
}

// Clicks the day on the next calendar that opens modally, and confirms it
// when a click does not close the calendar by itself.
inline void clickDay(const QDate &day)
{
    whenModal<Calendario>([day](Calendario *c) {
        auto *cal = child<QCalendarWidget>(c, "calendarWidget");
        cal->setSelectedDate(day);
        emit cal->clicked(day);
        if (c->isVisible())
            c->accept();
    });
}

// Answers an open supervisor password prompt: chooses the user by name, types
// the password and presses OK; with no user it presses Cancel.
inline void answerPassWord(PassWord *prompt, const QString &user, const QString &password)
{
    if (user.isEmpty()) {
        child<QPushButton>(prompt, "pushButton_cancelar")->click();
        return;
    }
    auto *users = child<QComboBox>(prompt, "comboBox_user");
    users->setCurrentIndex(users->findText(user));
    child<QLineEdit>(prompt, "lineEdit_pass")->setText(password);
    child<QPushButton>(prompt, "pushButton_ok")->click();
}

// The same for the next prompt that opens modally.
inline void answerPassWord(const QString &user, const QString &password)
{
    whenModal<PassWord>([user, password](PassWord *prompt) { answerPassWord(prompt, user, password); });
}

// The fake HTTP server's usual replies: a JSON body, no answer at all, and
// bytes that are not HTTP.
inline FakeHttpServer::Reply json(const QByteArray &body, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

inline FakeHttpServer::Reply silent()
{
    FakeHttpServer::Reply r;
    r.silent = true;
    return r;
}

inline FakeHttpServer::Reply garbage()
{
    FakeHttpServer::Reply r;
    r.garbage = true;
    return r;
}

// Time spent working by the calling thread: what a piece of work costs,
// whatever else the machine is doing meanwhile (a wall clock counts every
// moment the thread waited for a processor too).
class ThreadCpuTimer
{
public:
    ThreadCpuTimer() { start(); }
    void start() { m_start = now(); }
    qint64 elapsedMs() const { return (now() - m_start) / 1000000; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start = 0;
};

// The texts a bot sent (its requests to sendPath) for what it was given up
// to now: a marker text goes after them, and the bot sends its texts one at
// a time, in order, so once the marker was answered every text queued
// before it has gone out. A check that nothing was sent waits so for what
// would have been sent. False when the marker did not go out.
inline bool botSentBeforeMarker(const FakeHttpServer &server, Telegram::Bot &bot, const QString &sendPath,
                                QList<FakeHttpServer::Request> *sent)
{
    // A chat no test gives its reports.
    constexpr qint64 kMarkerChat = 7700000000077LL;
    QSignalSpy answered(&bot, &Telegram::Bot::messageSent);
    if (!bot.sendMessage(kMarkerChat, QStringLiteral("marca")))
        return false;
    const bool marked = QTest::qWaitFor(
        [&answered] {
            for (const QList<QVariant> &args : answered)
                if (args.at(0).toLongLong() == kMarkerChat)
                    return true;
            return false;
        },
        15000);
    *sent = server.requestsTo(sendPath);
    if (!marked || sent->isEmpty()
        || QJsonDocument::fromJson(sent->last().body).object().value(QStringLiteral("chat_id")).toString()
            != QString::number(kMarkerChat))
        return false;
    sent->removeLast();
    return true;
}

// The fields of a form body as the server reads them: "+" is no blank here,
// only "%20" is.
inline QMap<QString, QString> formFields(const QByteArray &body)
{
    QMap<QString, QString> out;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        if (eq >= 0)
            out.insert(QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return out;
}

// Keeps every message the program logs, in place of the test log, from its
// construction until stop() or its end; one at a time.
class TraceRecorder
{
public:
    TraceRecorder()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&TraceRecorder::record);
    }
    ~TraceRecorder() { stop(); }
    TraceRecorder(const TraceRecorder &) = delete;
    TraceRecorder &operator=(const TraceRecorder &) = delete;

    void stop()
    {
        if (s_lines != &m_lines)
            return;
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_lines)
            *s_lines << message;
    }

    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Makes the server refuse writes to a table while the object lives: a
// trigger raises an error on every insert, update or delete whose condition
// holds ("1" for every row, "NEW.valor = 666" for some), with the message
// given (for a test that reads where the server's text went). The trigger is
// dropped when the object goes, or earlier by drop().
class RefuseWrites
{
public:
    enum Kind { Insert, Update, Delete };
    RefuseWrites(const QString &table, Kind kind, const QString &condition = QStringLiteral("1"),
                 const QString &message = QStringLiteral("recusado pelo teste"))
        : m_name(QStringLiteral("recusa_%1_%2").arg(table).arg(int(kind)))
    {
        static const char *const events[] = {"INSERT", "UPDATE", "DELETE"};
        run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_name));
        QString quoted = message;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        m_ok = run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%5'; END IF; END")
                       .arg(m_name, QLatin1String(events[kind]), table, condition, quoted));
    }
    ~RefuseWrites() { drop(); }
    RefuseWrites(const RefuseWrites &) = delete;
    RefuseWrites &operator=(const RefuseWrites &) = delete;
    bool ok() const { return m_ok; }
    // Lets writes through again before the object goes.
    void drop()
    {
        if (!m_dropped)
            run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_name));
        m_dropped = true;
    }

private:
    QString m_name;
    bool m_ok = false;
    bool m_dropped = false;
};

// A holiday lookup's answer in words: "feriado", "dia comum", or "não lido"
// when the holidays could not be read.
inline QString feriado(const QString &dia)
{
    const QueryUtility::FeriadoLido f = QueryUtility::testaFeriado(dia);
    if (!f.lido)
        return QStringLiteral("não lido");
    return f.feriado ? QStringLiteral("feriado") : QStringLiteral("dia comum");
}

// Makes every statement that reads a table fail while the object lives: the
// table is renamed away and given its name back when the object goes.
class HideTable
{
public:
    explicit HideTable(const QString &table)
        : m_table(table)
        , m_ok(run(QStringLiteral("RENAME TABLE %1 TO %1_escondida").arg(table)))
    {
    }
    ~HideTable()
    {
        if (m_ok)
            run(QStringLiteral("RENAME TABLE %1_escondida TO %1").arg(m_table));
    }
    HideTable(const HideTable &) = delete;
    HideTable &operator=(const HideTable &) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_table;
    bool m_ok = false;
};

// A table held by another workstation (LOCK TABLES ... WRITE on a connection
// of its own) while the object lives, or until release(): the screens'
// statements that read it wait on the server.
class LockTable
{
public:
    explicit LockTable(const QString &table)
    {
        m_db = QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), m_name);
        QSqlQuery q(m_db);
        m_locked = m_db.open() && q.exec(QStringLiteral("LOCK TABLES %1 WRITE").arg(table));
    }
    ~LockTable()
    {
        release();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    LockTable(const LockTable &) = delete;
    LockTable &operator=(const LockTable &) = delete;
    bool locked() const { return m_locked; }
    void release()
    {
        if (!m_locked)
            return;
        QSqlQuery q(m_db);
        m_locked = !q.exec(QStringLiteral("UNLOCK TABLES"));
    }

private:
    const QString m_name = QStringLiteral("outra_estacao_trava");
    QSqlDatabase m_db;
    bool m_locked = false;
};

// One config tag whose read fails while the others read: the table is put
// behind a view whose value of that tag is a subquery of two rows, an error
// only for a statement that reads that tag's row.
class FailConfigTag
{
public:
    explicit FailConfigTag(int tag)
        : m_hidden(QStringLiteral("config"))
    {
        m_ok = m_hidden.ok()
            && run(QStringLiteral("CREATE VIEW config AS SELECT id_config, tag, IF(tag=%1, (SELECT 1 UNION SELECT 2), "
                                  "valor) AS valor FROM config_escondida")
                       .arg(tag));
    }
    ~FailConfigTag()
    {
        run(QStringLiteral("DROP VIEW IF EXISTS config"));
    }
    FailConfigTag(const FailConfigTag &) = delete;
    FailConfigTag &operator=(const FailConfigTag &) = delete;
    bool ok() const { return m_ok; }

private:
    HideTable m_hidden;
    bool m_ok = false;
};

// The messages waiting in the shop database for the service's broker, oldest
// first, and emptying that queue between cases.
inline QStringList brokerOutbox()
{
    QList<QueryUtility::MensagemBroker> pending;
    QStringList out;
    if (!QueryUtility::LerMensagensBroker(1000, &pending))
        out << QStringLiteral("(a fila não pôde ser lida)");
    for (const auto &m : qAsConst(pending))
        out << m.mensagem;
    return out;
}

inline bool clearBrokerOutbox()
{
    QSqlQuery q(fixtureLink());
    return q.exec(QStringLiteral("DELETE FROM mensagem_broker"));
}

} // namespace TestHelpers
