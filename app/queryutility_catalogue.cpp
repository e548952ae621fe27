#include "app/advancedfilter.h"
#include "app/clock.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/schemaupgrade.h"
#include "app/sqlstatement.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// Characters kept of each fragment (busca_item.fragmento, busca_preco.fragmento).
constexpr int kFragmentLength = 20;

// Characters of a menu search that count: far more than any name, code or
// barcode holds.
constexpr int kMaxMenuSearchLength = 100;

// The text up to its kMaxSearchWords-th word (apostrophes count as blanks,
// as for the words), and never longer than kMaxMenuSearchLength: every word
// costs the statement a pattern, and the whole text one more per column.
QString limitarBusca(const QString &texto)
{
    const QString t = texto.left(kMaxMenuSearchLength);
    auto separa = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\''); };
    int palavras = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (separa(t.at(i)) || (i > 0 && !separa(t.at(i - 1))))
            continue;
        if (++palavras > Utility::kMaxSearchWords) {
            QString cortado = t.left(i);
            while (cortado.endsWith(QLatin1Char(' ')))
                cortado.chop(1);
            return cortado;
        }
    }
    return t;
}

// Today's bit of a weekday mask: Monday is bit 0, Sunday bit 6.
int todayBit()
{
    return 1 << (Clock::today().dayOfWeek() - 1);
}

// Rows of a menu entry with its price row, product, category, group and size.
const char kEntryJoins[] = " inner join preco on cardapio.id_preco=preco.id_preco"
                          " inner join item on preco.id_item=item.id_item"
                          " inner join tipo on item.id_tipo=tipo.id_tipo"
                          " inner join menu on cardapio.id_menu=menu.id_menu"
                          " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho";
QString menuJoins()
{
    return QStringLiteral(" from cardapio") + QLatin1String(kEntryJoins);
}
// Groups of up to this many entries are read whole in the order shown.
int menuGroupWalkLimit = 8000;
int groupWalkLimit()
{
    return menuGroupWalkLimit;
}

// How many entries a menu group has, up to cap + 1; kept a minute, since it
// only chooses the road of the search, never what it shows.
int groupEntries(int idmenu, int cap)
{
    struct Known {
        int entries = 0;
        QDateTime read;
    };
    static QHash<int, Known> known;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto it = known.constFind(idmenu);
    if (it != known.cend() && it->read.secsTo(now) < 60)
        return it->entries;
    SqlStatement query;
    query.prepare(QStringLiteral("select count(*) from (select 1 from cardapio where id_menu=:id limit :cap) grupo"));
    query.bindValue(QStringLiteral(":id"), idmenu);
    query.bindValue(QStringLiteral(":cap"), cap + 1);
    const int entries = QueryUtility::exec(query) && query.next() ? query.value(0).toInt() : cap + 1;
    known.insert(idmenu, Known{entries, now});
    return entries;
}

// How many items and prices the catalogue has; kept a minute, as the
// group's size above.
struct CatalogueSize {
    int items = 0;
    int prices = 0;
};
CatalogueSize catalogueSize()
{
    static CatalogueSize known;
    static QDateTime read;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (read.isValid() && read.secsTo(now) < 60)
        return known;
    QSqlQuery query;
    if (QueryUtility::exec(query, QStringLiteral("select (select count(*) from item), (select count(*) from preco)")) && query.next()) {
        known = CatalogueSize{query.value(0).toInt(), query.value(1).toInt()};
        read = now;
    }
    return known;
}

} // namespace

bool QueryUtility::LerItemMenu(Login *, QSqlQueryModel *modal, int status)
{
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select itemmenu, id_menu, opcoes from menu where tipomenu & :status order by tipomenu asc, sequencia asc"));
    query.bindValue(QStringLiteral(":status"), status);
    const bool ok = exec(query);
    fillModel(modal, query);
    return ok;
}

bool QueryUtility::LerMenu(QSqlQueryModel *modal, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from menu where tipomenu & :modo order by tipomenu asc, sequencia asc"));
    query.bindValue(QStringLiteral(":modo"), modo);
    const bool ok = exec(query);
    fillModel(modal, query);
    qDebug() << "LerMenu" << query.lastError().text();
    return ok;
}

bool QueryUtility::LeSubMenu(int submenu, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select menu.itemmenu, menu.id_menu, menu.tipomenu, menu.opcoes, submenu.max, menu.sequencia, menu.minsel"
        " from submenu inner join menu on submenu.id_menu=menu.id_menu"
        " where submenu.id_cardapio=:submenu order by menu.sequencia"));
    query.bindValue(QStringLiteral(":submenu"), submenu);
    if (!model || !exec(query))
        return false;
    return fillModel(model, query);
}

bool QueryUtility::LerSubitens(Login *, int id, int idmenu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_submenu from submenu where id_cardapio=:id and id_menu=:idmenu"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":idmenu"), idmenu);
    return exec(query) && query.next();
}

void QueryUtility::setMenuGroupWalkLimit(int entries)
{
    menuGroupWalkLimit = qMax(0, entries);
}

bool QueryUtility::LeCardapio(int idmenu, const QString &filtroDigitado, const QString &filtrotam,
                              const QString &filtrotipo, QSqlQueryModel *model, int ativo, int max)
{
    if (!model)
        return false;
    // The search runs at each pause of the typing, and a pasted text can be
    // any size: as the customer search does, it reads a bounded text.
    const QString filtro = limitarBusca(filtroDigitado);
    max = qMax(0, max);
    // Every word must occur in the name, in any order. Only the placeholder
    // names are built here; the words themselves are bound.
    QString nomeFiltro = filtro;
    nomeFiltro.replace(QLatin1Char('\''), QLatin1Char(' '));
    const QStringList words = nomeFiltro.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    // The filters, written over the joined tables or over the search's own
    // copy of the entries (busca_cardapio, one row per entry); `tag` keeps the
    // placeholders of each use apart.
    struct Columns {
        const char *ativo, *menu, *tamanho, *semana, *tipo, *nome, *descricao, *codigo, *barras;
    };
    const Columns tables{"preco.ativo", "cardapio.id_menu", "tamanho.tamanho", "preco.diasemana", "tipo.tipo",
                         "item.item_nome", "item.item_descricao", "preco.id", "preco.cbarraspreco"};
    const Columns copy{"b.ativo", "b.id_menu", "b.tamanho", "b.diasemana", "b.categoria",
                       "b.nome", "b.descricao", "b.codigo", "b.barras"};
    auto where = [&](const Columns &c, const QString &tag) {
        QStringList name;
        for (int i = 0; i < words.size(); ++i)
            name << QStringLiteral("%1 like :%2palavra%3").arg(QLatin1String(c.nome), tag).arg(i);
        QString sql = QStringLiteral(" where %1=:%2ativo").arg(QLatin1String(c.ativo), tag);
        if (idmenu != 0)
            sql += QStringLiteral(" and %1=:%2idmenu").arg(QLatin1String(c.menu), tag);
        sql += QStringLiteral(" and %1 like :%2tamanho and (%3 & :%2semana) and %4 like :%2tipo")
                   .arg(QLatin1String(c.tamanho), tag, QLatin1String(c.semana), QLatin1String(c.tipo));
        sql += QStringLiteral(" and ((%1) or %2 like :%3descricao or %4 like :%3codigo or %5 like :%3barras)")
                   .arg(name.isEmpty() ? QStringLiteral("1=1") : name.join(QStringLiteral(" and ")),
                        QLatin1String(c.descricao), tag, QLatin1String(c.codigo), QLatin1String(c.barras));
        return sql;
    };
    auto bindFilters = [&](SqlStatement &query, const QString &tag) {
        auto bind = [&](const char *name, const QVariant &value) {
            query.bindValue(QLatin1Char(':') + tag + QLatin1String(name), value);
        };
        bind("ativo", ativo);
        if (idmenu != 0)
            bind("idmenu", idmenu);
        bind("tamanho", contains(filtrotam));
        bind("semana", todayBit());
        bind("tipo", contains(filtrotipo));
        for (int i = 0; i < words.size(); ++i)
            query.bindValue(QStringLiteral(":%1palavra%2").arg(tag).arg(i), contains(words.at(i)));
        bind("descricao", contains(filtro));
        bind("codigo", contains(filtro));
        bind("barras", contains(filtro));
    };

    // This runs at each pause of the typing and every pattern starts with a
    // wildcard: read as it stands, every price row would be read and sorted.
    // The entries shown are found on the copy, on one of two roads, and then
    // read whole from the tables with the same patterns and order, so what
    // is shown does not depend on the road:
    // - in the order shown, through an index that holds it, until max
    //   entries match: at once when the text is common, and a group's
    //   entries are few enough to be read whole;
    // - by fragments (busca_item, busca_preco: every word ending of the
    //   names, descriptions, codes and barcodes): an entry shown has each
    //   typed word inside one of its words, so the entries whose item or
    //   price has, for every rare word, a fragment starting with it are all
    //   the candidates there are.
    // Before the copy and the fragments are in place the plain statement
    // answers.
    enum class Road { Everything, Walk, Fragments } road = Road::Everything;
    QStringList starts; // of the words the fragments road looks up

    // Wildcards and the escape character typed in the text keep their
    // meaning in the patterns; a fragment cannot stand for them.
    const bool plainText = !filtro.contains(QLatin1Char('%')) && !filtro.contains(QLatin1Char('_'))
        && !filtro.contains(QLatin1Char('\\'));
    if (max > 0) {
        const bool wholeGroup = idmenu != 0 && groupEntries(idmenu, groupWalkLimit()) <= groupWalkLimit();
        const int looked = plainText && !wholeGroup ? words.size() : 0;
        // Counting stops at the caps, which keeps it short: items and
        // prices with a fragment of each word.
        constexpr int kItemCap = 2000;
        constexpr int kPriceCap = 1500;
        QString sql = QStringLiteral(
                          "select (select count(distinct numero) from atualizacao where numero between %1 and %2)"
                          " + (select count(distinct numero) from atualizacao where numero between %3 and %4)")
                          .arg(SchemaUpgrade::kMenuFragmentsFirst)
                          .arg(SchemaUpgrade::kMenuFragmentsLast)
                          .arg(SchemaUpgrade::kMenuEntriesFirst)
                          .arg(SchemaUpgrade::kMenuEntriesLast);
        for (int i = 0; i < looked; ++i)
            sql += QStringLiteral(", (select count(*) from (select distinct id_item from busca_item where fragmento like :f%1a"
                                  " limit %2) a), (select count(*) from (select distinct id_preco from busca_preco"
                                  " where fragmento like :f%1b limit %3) b)")
                       .arg(i)
                       .arg(kItemCap)
                       .arg(kPriceCap);
        SqlStatement query;
        query.prepare(sql);
        for (int i = 0; i < looked; ++i) {
            const QString start = words.at(i).left(kFragmentLength) + QLatin1Char('%');
            query.bindValue(QStringLiteral(":f%1a").arg(i), start);
            query.bindValue(QStringLiteral(":f%1b").arg(i), start);
        }
        const int expected = (SchemaUpgrade::kMenuFragmentsLast - SchemaUpgrade::kMenuFragmentsFirst + 1)
            + (SchemaUpgrade::kMenuEntriesLast - SchemaUpgrade::kMenuEntriesFirst + 1);
        // Without words to count, only the tables' readiness is asked: once
        // seen while the sales screen is open, it is not asked again there
        // (a group chosen is then one statement).
        OpeningCache *cache = OpeningCache::current();
        const QString pronta = QStringLiteral("cardapio:busca");
        QVariant jaVista;
        const bool sabida = looked == 0 && cache && cache->value(pronta, &jaVista) && jaVista.toBool();
        if (sabida || (exec(query) && query.next() && query.value(0).toInt() == expected)) {
            if (!sabida && cache)
                cache->putValue(pronta, OpeningCache::Kind::Settings, true);
            road = Road::Walk;
            if (looked > 0) {
                // Rare words narrow the search: the candidates are about the
                // items having every one of them (taken as independent) in
                // their sizes, and the prices having every one of them. A
                // common word matches about as often as it is found, so the
                // walk stops soon.
                const CatalogueSize size = catalogueSize();
                const double items = qMax(1, size.items);
                const double pricesPerItem = qMax(1.0, size.prices / items);
                double itemShare = 1;
                int fewestPrices = kPriceCap;
                for (int i = 0; i < looked; ++i) {
                    const int itemsFound = query.value(1 + 2 * i).toInt();
                    const int pricesFound = query.value(2 + 2 * i).toInt();
                    const QString start = words.at(i).left(kFragmentLength) + QLatin1Char('%');
                    if (itemsFound >= kItemCap || pricesFound >= kPriceCap || starts.contains(start))
                        continue;
                    starts << start;
                    itemShare *= itemsFound / items;
                    fewestPrices = qMin(fewestPrices, pricesFound);
                }
                // A walk reads about max entries for each share of them
                // that match; each candidate costs a few entries' reading.
                const double candidates = itemShare * items * pricesPerItem + fewestPrices;
                const double walked = max * qMax(1, size.prices) / qMax(1.0, candidates);
                if (!starts.isEmpty() && candidates * 4 < walked)
                    road = Road::Fragments;
                else
                    starts.clear();
            }
        }
    }

    // The road finds the entries shown, in order; they are read whole from
    // the tables in the same statement.
    QString sql = QStringLiteral(
        "select straight_join cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo,"
        " preco.preco, cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, menu.minsel, preco.vendafrac,"
        " preco.variavel, preco.id_preco, menu.itemmenu, preco.diasemana, preco.uuid");
    if (road == Road::Walk) {
        sql += QStringLiteral(" from (select b.id_cardapio from busca_cardapio b force index (%1)")
                   .arg(idmenu != 0 ? QStringLiteral("busca_cardapio_grupo") : QStringLiteral("busca_cardapio_codigo"))
            + where(copy, QStringLiteral("w"))
            + QStringLiteral(" order by %1b.codigo, b.nome, b.categoria, b.id_cardapio limit :limite) mostradas")
                  .arg(idmenu != 0 ? QStringLiteral("b.id_menu, ") : QString());
    } else if (road == Road::Fragments) {
        // Items having a fragment of every rare word, and prices alike.
        auto having = [&](const char *table, const char *key, const char *tag) {
            QStringList marks;
            for (int i = 0; i < starts.size(); ++i)
                marks << QStringLiteral("select distinct %1 as chave, %2 as palavra from %3 where fragmento like %4")
                             .arg(QLatin1String(key), QString::number(i), QLatin1String(table),
                                  QLatin1Char(':') + QLatin1String(tag) + QString::number(i));
            if (marks.size() == 1)
                return QStringLiteral("select chave from (%1) marcas").arg(marks.first());
            return QStringLiteral("select chave from (%1) marcas group by chave having count(*)=%2")
                .arg(marks.join(QStringLiteral(" union all ")))
                .arg(marks.size());
        };
        sql += QStringLiteral(" from (select id_cardapio from (select b.id_cardapio, b.codigo, b.nome, b.categoria"
                              " from busca_cardapio b")
            + where(copy, QStringLiteral("i"))
            + QStringLiteral(" and b.id_item in (%1) union select b.id_cardapio, b.codigo, b.nome, b.categoria"
                             " from busca_cardapio b")
                  .arg(having("busca_item", "id_item", "gi"))
            + where(copy, QStringLiteral("p"))
            + QStringLiteral(" and b.id_preco in (%1)) achados order by codigo, nome, categoria, id_cardapio"
                             " limit :limite) mostradas")
                  .arg(having("busca_preco", "id_preco", "gp"));
    }
    if (road == Road::Everything)
        sql += menuJoins();
    else
        sql += QStringLiteral(" inner join cardapio on cardapio.id_cardapio=mostradas.id_cardapio")
            + QLatin1String(kEntryJoins);
    // Entries alike in code, name and category (one price in two groups) in
    // the order they were made, on every road.
    sql += where(tables, QString())
        + QStringLiteral(" order by preco.id asc, item.item_nome asc, tipo.tipo asc, cardapio.id_cardapio asc"
                         " limit :max");
    SqlStatement query;
    query.prepare(sql);
    bindFilters(query, QString());
    if (road == Road::Walk) {
        bindFilters(query, QStringLiteral("w"));
    } else if (road == Road::Fragments) {
        bindFilters(query, QStringLiteral("i"));
        bindFilters(query, QStringLiteral("p"));
        for (int i = 0; i < starts.size(); ++i) {
            query.bindValue(QStringLiteral(":gi%1").arg(i), starts.at(i));
            query.bindValue(QStringLiteral(":gp%1").arg(i), starts.at(i));
        }
    }
    if (road != Road::Everything)
        query.bindValue(QStringLiteral(":limite"), max);
    query.bindValue(QStringLiteral(":max"), max);
    if (!exec(query)) {
        qDebug() << "LeCardapio" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LeItemCardapio(int idcardapio, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QString sql = QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, preco.preco,"
        " cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, preco.id_preco");
    sql += menuJoins();
    sql += QStringLiteral(" where cardapio.id_cardapio=:id");
    SqlStatement query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), idcardapio);
    if (!exec(query))
        return false;
    return fillModel(model, query);
}

bool QueryUtility::LeItensCardapio(const QList<int> &ids, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QStringList lista;
    for (int id : ids)
        lista << QString::number(id);
    if (lista.isEmpty())
        lista << QStringLiteral("0");
    const qint64 nowSecs = Clock::epoch();
    // The entries with the happy hour of their price row in force today (its
    // window is told by precoHappyHour) and how many add-on groups each has:
    // one statement for every flavour of an item, the holiday known
    // beforehand.
    SqlStatement query;
    query.prepare(QStringLiteral(
                      "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo,"
                      " preco.preco, cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, preco.id_preco,"
                      " hh.startDate, hh.EndDate, hh.promocao,"
                      " (select count(*) from submenu where submenu.id_cardapio=cardapio.id_cardapio) as grupos")
                  + menuJoins()
                  + QStringLiteral(" left join (select promocao.idPreco, promocao.startDate, promocao.EndDate,"
                                   " preco.promocao from promocao inner join preco on promocao.idPreco=preco.id_preco"
                                   " where tipoPromo=2 and (promocao.diaSemana & :semana) and startDate<=:data1"
                                   " and endDate>=:data2) hh on hh.idPreco=preco.id_preco"
                                   " where cardapio.id_cardapio in (%1)")
                        .arg(lista.join(QLatin1Char(','))));
    query.bindValue(QStringLiteral(":semana"), 1 << (Clock::today().dayOfWeek() - 1));
    query.bindValue(QStringLiteral(":data1"), nowSecs);
    query.bindValue(QStringLiteral(":data2"), nowSecs);
    if (!exec(query)) {
        qDebug() << "LeItensCardapio" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::SearchbyID(int codigo, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, "
                                 "preco.preco from preco"
                                 " inner join cardapio on cardapio.id_preco=preco.id_preco"
                                 " inner join item on item.id_item=preco.id_item"
                                 " inner join tipo on tipo.id_tipo=item.id_tipo"
                                 " where preco.id=:codigo limit 1"));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    if (!exec(query)) {
        qDebug() << "SearchbyID" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerItensMenu(Login *, QSqlQueryModel *produtos, const QString &filtro, int tipomenu)
{
    if (!produtos)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id_preco, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho, item.id_item, preco.preco"
        " from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join menu on cardapio.id_menu=menu.id_menu"
        " where (menu.tipomenu & :tipomenu) and item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":tipomenu"), tipomenu);
    query.bindValue(QStringLiteral(":filtro"), contains(filtro));
    if (!exec(query))
        return false;
    return fillModel(produtos, query);
}

bool QueryUtility::LerProdutos(Login *, QSqlQueryModel *produtos, const QString &filtro, const QString &categoria,
                               const QString &tam)
{
    qDebug() << "LerProdutos" << filtro << categoria << tam;
    if (!produtos)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id_preco, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho, item.id_item, preco.preco"
        " from preco inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " where tipo.tipo like :categoria and tamanho.tamanho like :tam and item.item_nome like :filtro"));
    query.bindValue(QStringLiteral(":categoria"), contains(categoria));
    query.bindValue(QStringLiteral(":tam"), contains(tam));
    query.bindValue(QStringLiteral(":filtro"), contains(filtro));
    if (!exec(query))
        return false;
    return fillModel(produtos, query);
}

bool QueryUtility::LerTipos(QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    if (!exec(query, QStringLiteral("select tipo, id_tipo from tipo order by tipo asc"))) {
        qDebug() << "tipo " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerCategoria(QSqlQueryModel *model)
{
    QSqlQuery query;
    const bool ok = exec(query, QStringLiteral("select tipo, id_tipo from tipo"));
    fillModel(model, query);
    return ok && model;
}

bool QueryUtility::LerTamanho(QSqlQueryModel *modal)
{
    QSqlQuery query;
    const bool ok = exec(query, QStringLiteral("select tamanho, id_tamanho from tamanho"));
    fillModel(modal, query);
    return ok;
}

bool QueryUtility::LerUnidades(Login *, QSqlQueryModel *unidades)
{
    if (!unidades)
        return false;
    QSqlQuery query;
    if (!exec(query, QStringLiteral("SELECT * from est_tam"))) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(unidades, query);
}

bool QueryUtility::GravarUnidades(Login *, int id, const QString &nome, float qde, int unid, const QString &strunid)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral("update est_tam set nome_unidade=:nome, qtde_pac=:qtde, unidade=:unid,"
                                     " unidstr=:unidstr where id_esttam=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into est_tam (nome_unidade, qtde_pac, unidade, unidstr)"
                                     " values (:nome, :qtde, :unid, :unidstr)"));
    }
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":qtde"), double(qde));
    query.bindValue(QStringLiteral(":unid"), unid);
    query.bindValue(QStringLiteral(":unidstr"), strunid);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::LerPercVenda(QSqlQueryModel *model)
{
    QSqlQuery query;
    const bool ok = exec(query, QStringLiteral("select * from perc_venda"));
    fillModel(model, query);
    qDebug() << query.lastError().text();
    return ok && model;
}

Money QueryUtility::LerPrecobyID(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select preco from preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query))
        return Money::fromCents(-100);
    if (!query.next())
        return Money();
    return Money::fromVariant(query.value(0));
}

bool QueryUtility::AtualPreco(int id_preco, Money preco, const QString &cbarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set preco=:preco, cbarraspreco=:cbarras where id_preco=:id_preco "));
    query.bindValue(QStringLiteral(":preco"), preco.toSql());
    query.bindValue(QStringLiteral(":cbarras"), cbarras);
    query.bindValue(QStringLiteral(":id_preco"), id_preco);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}
