#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
bool loadSettings(OpeningCache *cache)
{
    QHash<int, QueryUtility::ConfigLida> tags;
    if (!QueryUtility::LerTodasConfig(&tags))
        return false;
    QHash<int, OpeningCache::Setting> settings;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        settings.insert(it.key(), OpeningCache::Setting{it->id, it->valor});
    cache->setSettings(std::move(settings));
    return true;
}
} // namespace

bool QueryUtility::LerTodasConfig(QHash<int, ConfigLida> *tags)
{
    // The first row of each tag by id, as a tag's own statement reads it.
    SqlStatement query;
    query.prepare(QStringLiteral("select tag, id_config, valor from config order by id_config"));
    if (!exec(query)) {
        qDebug() << "LerConfig" << query.lastError().text();
        return false;
    }
    tags->clear();
    while (query.next()) {
        const int tag = query.value(0).toInt();
        if (!tags->contains(tag))
            tags->insert(tag, ConfigLida{true, query.value(1).toInt(), query.value(2).toString()});
    }
    return true;
}

namespace {
// The tag's first row as the server has it now, whatever a cache holds.
QueryUtility::ConfigLida lerDoServidor(int tag)
{
    QueryUtility::ConfigLida lida;
    SqlStatement query;
    query.prepare(QStringLiteral("select id_config, valor from config where tag=:tag"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerConfig" << tag << query.lastError().text();
        return lida;
    }
    lida.lida = true;
    if (query.next()) {
        lida.id = query.value(0).toInt();
        lida.valor = query.value(1).toString();
    }
    return lida;
}
} // namespace

QueryUtility::ConfigLida QueryUtility::LerConfigLida(int tag)
{
    if (OpeningCache *cache = OpeningCache::current()) {
        if (cache->settingsLoaded() || loadSettings(cache)) {
            ConfigLida lida;
            OpeningCache::Setting s;
            lida.lida = true;
            if (cache->setting(tag, &s)) {
                lida.id = s.id;
                lida.valor = s.valor;
            }
            return lida;
        }
    }
    return lerDoServidor(tag);
}

int QueryUtility::LerConfig(int tag, QString *valor)
{
    const ConfigLida lida = LerConfigLida(tag);
    if (valor)
        *valor = lida.valor;
    return lida.id;
}

bool QueryUtility::GravarConfig(int tag, const QString &valor)
{
    // Asked of the server itself: a row another workstation made since a
    // cache was filled is updated, not doubled.
    const ConfigLida atual = lerDoServidor(tag);
    if (!atual.lida)
        return false;
    SqlStatement query;
    if (atual.id) {
        query.prepare(QStringLiteral("update config set valor=:valor where id_config=:id"));
        query.bindValue(QStringLiteral(":id"), atual.id);
    } else {
        query.prepare(QStringLiteral("insert into config (tag, valor) values (:tag, :valor)"));
        query.bindValue(QStringLiteral(":tag"), tag);
    }
    query.bindValue(QStringLiteral(":valor"), valor);
    if (!exec(query))
        return false;
    if (OpeningCache *cache = OpeningCache::current())
        cache->putSetting(tag, OpeningCache::Setting{atual.id ? atual.id : query.lastInsertId().toInt(), valor});
    return true;
}

bool QueryUtility::LerVersaoConfig(qint64 *versao)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select versao from config_versao where id=1"));
    if (!exec(query)) {
        qDebug() << "LerVersaoConfig" << query.lastError().text();
        return false;
    }
    // No row yet: nothing was changed since the marker came.
    *versao = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

namespace {
// The id of host's tag-23 row (the last when there are several) and its
// mode; 0 when it has none, -1 when the rows could not be read.
int findTabDefault(const QString &host, int *tab)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_config, valor from config where tag=:tag"));
    query.bindValue(QStringLiteral(":tag"), int(ConfigTag::TabDefault));
    int id = 0;
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerTabDefault" << query.lastError().text();
        return -1;
    }
    while (query.next()) {
        const QString valor = query.value(1).toString();
        const int colon = valor.lastIndexOf(QLatin1Char(':'));
        if (colon < 0 || valor.left(colon) != host)
            continue;
        id = query.value(0).toInt();
        if (tab)
            *tab = valor.mid(colon + 1).toInt();
    }
    return id;
}
} // namespace

int QueryUtility::LerTabDefault(const QString &host)
{
    int tab = 1;
    findTabDefault(host, &tab);
    return tab;
}

bool QueryUtility::GravarTabDefault(int tab, const QString &host)
{
    const int id = findTabDefault(host, nullptr);
    if (id < 0)
        return false;
    QSqlQuery query;
    if (id) {
        query.prepare(QStringLiteral("update config set valor=:valor where id_config=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into config (tag, valor) values (:tag,:valor)"));
        query.bindValue(QStringLiteral(":tag"), int(ConfigTag::TabDefault));
    }
    query.bindValue(QStringLiteral(":valor"), QStringLiteral("%1:%2").arg(host).arg(tab));
    // A tag of many rows (one per workstation): the settings are read again.
    OpeningCache::forget(OpeningCache::Kind::Settings);
    return exec(query);
}
