/*
 * Holds settings, query results and small values in memory, reached through one global pointer
 * that current() hands out on the application's own thread and gives as null elsewhere. Results
 * and values carry their Kind, so drop() can clear one kind from both hashes. Settings sit apart
 * behind a loaded flag, which setSettings() raises and putSetting() depends on.
 */
#include "app/openingcache.h"

#include <QCoreApplication>
#include <QThread>
#include <QVariant>

namespace {
OpeningCache *g_current = nullptr;

bool screensThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace

OpeningCache::OpeningCache()
{
    // A cache made while another is current is never registered, so its destructor leaves
    // g_current pointing at the first.
    if (screensThread() && !g_current)
        g_current = this;
}

OpeningCache::~OpeningCache()
{
    if (g_current == this)
        g_current = nullptr;
}

OpeningCache *OpeningCache::current()
{
    return screensThread() ? g_current : nullptr;
}

void OpeningCache::forget(Kind kind)
{
    if (g_current)
        g_current->drop(kind);
}

void OpeningCache::drop(Kind kind)
{
    // The flag must fall with the rows: left up over an empty hash, it would make every tag look
    // like one without a row.
    if (kind == Kind::Settings) {
        m_settingsLoaded = false;
        m_settings.clear();
    }
    for (auto it = m_results.begin(); it != m_results.end();)
        it = it->kind == kind ? m_results.erase(it) : ++it;
    for (auto it = m_values.begin(); it != m_values.end();)
        it = it->kind == kind ? m_values.erase(it) : ++it;
}

void OpeningCache::setSettings(QHash<int, Setting> settings)
{
    m_settings = std::move(settings);
    m_settingsLoaded = true;
}

bool OpeningCache::setting(int tag, Setting *out) const
{
    auto it = m_settings.constFind(tag);
    if (it == m_settings.constEnd())
        return false;
    *out = it.value();
    return true;
}

void OpeningCache::putSetting(int tag, const Setting &s)
{
    // Before setSettings() a single row is dropped, since the hash counts as the whole set once
    // loaded.
    if (m_settingsLoaded)
        m_settings.insert(tag, s);
}

bool OpeningCache::result(const QString &key, QSqlQuery *out) const
{
    auto it = m_results.constFind(key);
    if (it == m_results.constEnd())
        return false;
    *out = it->query;
    return true;
}

void OpeningCache::putResult(const QString &key, Kind kind, const QSqlQuery &query)
{
    m_results.insert(key, Result{kind, query});
}

bool OpeningCache::value(const QString &key, QVariant *out) const
{
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return false;
    *out = it->v;
    return true;
}

void OpeningCache::putValue(const QString &key, Kind kind, const QVariant &v)
{
    m_values.insert(key, Value{kind, v});
}
