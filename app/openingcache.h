// What does not change while the cashier sells: the shop's settings, its
// printers and the printer routed to each button of this workstation, the
// payment modes and whether today is a holiday. The sales screen asked the
// server for them again at every line and every dialog (the printer routes
// alone nine times on opening), each a round trip over the shop's link.
//
// While an OpeningCache lives (the sales screen keeps one for as long as it
// is open), QueryUtility reads each of them from the server once and then
// answers from memory, on the screens' thread; the program's own writes of
// them (settings, printers and routes, payment modes, holidays) update or
// forget what it holds. The settings a change made at another workstation
// touched are forgotten at the next look at the shop's settings marker
// (CopiasLoja), so the next sale reads them again; the other kinds are seen
// at the next opening. Readings on other threads go to the server as always.
#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>

class OpeningCache
{
public:
    // The first one made becomes the current one; one made while another
    // is current (a screen opened from the sales screen) shares it.
    OpeningCache();
    ~OpeningCache();
    OpeningCache(const OpeningCache &) = delete;
    OpeningCache &operator=(const OpeningCache &) = delete;

    // The cache in effect for the calling thread, or null.
    static OpeningCache *current();
    // Forgets what every current cache holds of a kind of row, after the
    // program changed it.
    enum class Kind { Settings, Printers, Routes, PaymentModes, Holidays };
    static void forget(Kind kind);

    // Settings: the first row of each tag (by id), as LerConfig reads it.
    struct Setting {
        int id = 0;
        QString valor;
    };
    bool settingsLoaded() const { return m_settingsLoaded; }
    void setSettings(QHash<int, Setting> settings);
    // False when the tag has no row.
    bool setting(int tag, Setting *out) const;
    void putSetting(int tag, const Setting &s);

    // A statement's result kept for the models that show it (a kept query is
    // shared: every model reads its own rows from it). key names the
    // statement and its values.
    bool result(const QString &key, QSqlQuery *out) const;
    void putResult(const QString &key, Kind kind, const QSqlQuery &query);

    // Small values by key (a route, a holiday).
    bool value(const QString &key, QVariant *out) const;
    void putValue(const QString &key, Kind kind, const QVariant &v);

private:
    void drop(Kind kind);

    bool m_settingsLoaded = false;
    QHash<int, Setting> m_settings;
    struct Result {
        Kind kind;
        QSqlQuery query;
    };
    QHash<QString, Result> m_results;
    struct Value {
        Kind kind;
        QVariant v;
    };
    QHash<QString, Value> m_values;
};
