// A fresh shop database on the private MariaDB for one test program: created
// from db/ and upgraded by the program's own upgrade, registered as the
// default connection the program uses.
//
// The fixtures (exec, scalar, clear, query) run on a link of their own to the
// same database, which waits long for the server and is opened again when it
// was lost: on a loaded machine a seed that takes longer than the screens'
// 5 s neither fails nor leaves the later cases on a dead link, and the
// program's link is left to the code under test. What must be read on the
// program's own session (its connection id, its session variables) goes
// through programScalar.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class TestDatabase
{
public:
    // name: the database is gt_<name>; default: the test program's folder name.
    explicit TestDatabase(const QString &name = QString());
    ~TestDatabase();

    // Creates the database (dropping a leftover one), loads the schema and
    // runs the upgrade. False when the server is unreachable.
    //
    // The upgrade gives a new shop the rows it cannot start without (its
    // shop record, the cash payment mode, the states). Fixture tests build
    // their payment modes and postcode rows themselves, so by default they
    // start without those; the tests of a new shop's road keep the database
    // as a shop receives it.
    enum class Rows { Fixture, AsShipped };
    bool open(Rows rows = Rows::Fixture);
    QString databaseName() const { return m_name; }
    QString lastError() const { return m_error; }

    // Connection values, as a connection file would hold them.
    static QString host();
    static int port();
    static QString user();
    static QString password();

    // Empties the listed tables (a clean slate between tests).
    bool clear(const QStringList &tables);
    // Runs statements separated by ";" at line ends; false at the first failure.
    bool exec(const QString &sql);
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString &sql);
    // The same on the program's own link (the default connection), for what
    // belongs to its session.
    QVariant programScalar(const QString &sql);
    // The fixtures' link, open (opened again if it was lost); for fixture
    // statements that bind values: QSqlQuery q(m_db.link()).
    static QSqlDatabase link();
    static constexpr const char *kLinkName = "gestao-teste-fixture";
    // Writes a config.conf for this database in the given folder.
    bool writeConnectionFile(const QString &dir) const;

    // Runs a file of statements (on the fixtures' link).
    static bool execFile(const QString &path, QString *error = nullptr);
    static bool execScript(const QString &sql, QString *error = nullptr);

private:
    QString m_name;
    QString m_error;
};
