#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Every setting at once, the first row of each tag by id, as a tag's own
// statement reads it.
bool loadSettings(OpeningCache *cache)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select tag, id_config, valor from config order by id_config"));
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerConfig" << query.lastError().text();
        return false;
    }
    QHash<int, OpeningCache::Setting> settings;
    while (query.next()) {
        const int tag = query.value(0).toInt();
        if (!settings.contains(tag))
            settings.insert(tag, OpeningCache::Setting{query.value(1).toInt(), query.value(2).toString()});
    }
    cache->setSettings(std::move(settings));
    return true;
}
} // namespace

QueryUtility::ConfigLida QueryUtility::LerConfigLida(int tag)
{
    ConfigLida lida;
    if (OpeningCache *cache = OpeningCache::current()) {
        if (cache->settingsLoaded() || loadSettings(cache)) {
            OpeningCache::Setting s;
            lida.lida = true;
            if (cache->setting(tag, &s)) {
                lida.id = s.id;
                lida.valor = s.valor;
            }
            return lida;
        }
    }
    SqlStatement query;
    query.prepare(QStringLiteral("select id_config, valor from config where tag=:tag"));
    query.bindValue(QStringLiteral(":tag"), tag);
    if (!exec(query)) {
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

int QueryUtility::LerConfig(int tag, QString *valor)
{
    const ConfigLida lida = LerConfigLida(tag);
    if (valor)
        *valor = lida.valor;
    return lida.id;
}

bool QueryUtility::GravarConfig(int tag, const QString &valor)
{
    QString atual;
    const int id = LerConfig(tag, &atual);
    SqlStatement query;
    if (id) {
        query.prepare(QStringLiteral("update config set valor=:valor where id_config=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into config (tag, valor) values (:tag, :valor)"));
        query.bindValue(QStringLiteral(":tag"), tag);
    }
    query.bindValue(QStringLiteral(":valor"), valor);
    if (!exec(query))
        return false;
    if (OpeningCache *cache = OpeningCache::current())
        cache->putSetting(tag, OpeningCache::Setting{id ? id : query.lastInsertId().toInt(), valor});
    return true;
}

namespace {
// The id of host's tag-23 row (the last when there are several) and its mode.
int findTabDefault(const QString &host, int *tab)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_config, valor from config where tag=:tag"));
    query.bindValue(QStringLiteral(":tag"), int(ConfigTag::TabDefault));
    int id = 0;
    if (!QueryUtility::exec(query))
        return 0;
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
