#include "app/clock.h"
#include "app/queryutility.h"
#include "app/sqlamount.h"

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

// The schema changes that build the menu search's fragments and keep them
// right; the search uses them only when every one is in place.
constexpr int kFirstSearchMigration = 250;
constexpr int kLastSearchMigration = 262;
// Characters kept of each fragment (busca_item.fragmento, busca_preco.fragmento).
constexpr int kFragmentLength = 20;

// Today's bit of a weekday mask: Monday is bit 0, Sunday bit 6.
int todayBit()
{
    return 1 << (Clock::today().dayOfWeek() - 1);
}

// Rows of a menu entry with its price row, product, category, group and size.
const char kMenuJoins[] =
    " from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
    " inner join item on preco.id_item=item.id_item"
    " inner join tipo on item.id_tipo=tipo.id_tipo"
    " inner join menu on cardapio.id_menu=menu.id_menu"
    " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho";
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
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from (select 1 from cardapio where id_menu=:id limit :cap) grupo"));
    query.bindValue(QStringLiteral(":id"), idmenu);
    query.bindValue(QStringLiteral(":cap"), cap + 1);
    const int entries = query.exec() && query.next() ? query.value(0).toInt() : cap + 1;
    known.insert(idmenu, Known{entries, now});
    return entries;
}

} // namespace

void QueryUtility::LerItemMenu(Login *, QSqlQueryModel *modal, int status)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select itemmenu, id_menu, opcoes from menu where tipomenu & :status order by tipomenu asc, sequencia asc"));
    query.bindValue(QStringLiteral(":status"), status);
    query.exec();
    fillModel(modal, query);
}

void QueryUtility::LerMenu(QSqlQueryModel *modal, int modo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from menu where tipomenu & :modo order by tipomenu asc, sequencia asc"));
    query.bindValue(QStringLiteral(":modo"), modo);
    query.exec();
    fillModel(modal, query);
    qDebug() << "LerMenu" << query.lastError().text();
}

bool QueryUtility::LeSubMenu(int submenu, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select menu.itemmenu, menu.id_menu, menu.tipomenu, menu.opcoes, submenu.max, menu.sequencia, menu.minsel"
        " from submenu inner join menu on submenu.id_menu=menu.id_menu"
        " where submenu.id_cardapio=:submenu order by menu.sequencia"));
    query.bindValue(QStringLiteral(":submenu"), submenu);
    if (!model || !query.exec())
        return false;
    return fillModel(model, query);
}

bool QueryUtility::LerSubitens(Login *, int id, int idmenu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_submenu from submenu where id_cardapio=:id and id_menu=:idmenu"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":idmenu"), idmenu);
    return query.exec() && query.next();
}

bool QueryUtility::LeCardapio(int idmenu, const QString &filtro, const QString &filtrotam,
                              const QString &filtrotipo, QSqlQueryModel *model, int ativo, int max)
{
    if (!model)
        return false;
    max = qMax(0, max);
    // Every word must occur in the name, in any order. Only the placeholder
    // names are built here; the words themselves are bound.
    QString nomeFiltro = filtro;
    nomeFiltro.replace(QLatin1Char('\''), QLatin1Char(' '));
    const QStringList words = nomeFiltro.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList nameConditions;
    for (int i = 0; i < words.size(); ++i)
        nameConditions << QStringLiteral("item.item_nome like :palavra%1").arg(i);
    const QString nameGroup = nameConditions.isEmpty() ? QStringLiteral("1=1") : nameConditions.join(QStringLiteral(" and "));

    QString where = QStringLiteral(" where preco.ativo=:ativo");
    if (idmenu != 0)
        where += QStringLiteral(" and cardapio.id_menu=:idmenu");
    where += QStringLiteral(" and tamanho.tamanho like :tamanho and (preco.diasemana & :semana) and tipo.tipo like :tipo"
                            " and ((%1) or item.item_descricao like :descricao or preco.id like :codigo"
                            " or preco.cbarraspreco like :barras)")
                 .arg(nameGroup);
    auto bindFilters = [&](QSqlQuery &query) {
        query.bindValue(QStringLiteral(":ativo"), ativo);
        if (idmenu != 0)
            query.bindValue(QStringLiteral(":idmenu"), idmenu);
        query.bindValue(QStringLiteral(":tamanho"), contains(filtrotam));
        query.bindValue(QStringLiteral(":semana"), todayBit());
        query.bindValue(QStringLiteral(":tipo"), contains(filtrotipo));
        for (int i = 0; i < words.size(); ++i)
            query.bindValue(QStringLiteral(":palavra%1").arg(i), contains(words.at(i)));
        query.bindValue(QStringLiteral(":descricao"), contains(filtro));
        query.bindValue(QStringLiteral(":codigo"), contains(filtro));
        query.bindValue(QStringLiteral(":barras"), contains(filtro));
    };

    // This runs at each pause of the typing and every pattern starts with a
    // wildcard: read as it stands, every price row would be read and sorted.
    // Two roads keep it short; both end in the same statement with the same
    // patterns, so what is shown does not depend on the road:
    // - fragments (busca_item, busca_preco: every word ending of the names,
    //   descriptions, codes and barcodes): a row shown has each typed word
    //   inside one of its words, so the prices that have, for every word, a
    //   fragment starting with it are all the candidates there are;
    // - when every word is common, the prices are walked in code order (the
    //   first key of the order shown) until max rows are found; only those
    //   prices and the others sharing the last code found are read again.
    enum class Road { Everything, Fragments, UpToCode, Entries } road = Road::Everything;
    QStringList starts; // of the words the fragments road looks up
    QVariant lastCode;
    QVariantList entries;

    // Wildcards and the escape character typed in the text keep their
    // meaning in the patterns; a fragment cannot stand for them.
    const bool plainText = !filtro.contains(QLatin1Char('%')) && !filtro.contains(QLatin1Char('_'))
        && !filtro.contains(QLatin1Char('\\'));
    if (max > 0) {
        // A word found in fewer prices than rare narrows the search by
        // itself; a common word matches about as often as it is found, so
        // for one word alone the walk stops soon. Several words together
        // rarely match, so each word found in fewer than common prices takes
        // part. Counting stops at the cap, which keeps it short.
        const int rare = 600;
        const int common = 2500;
        const int cap = words.size() > 1 ? common : rare;
        QString sql = QStringLiteral(
            "select (select count(distinct numero) from atualizacao where numero between %1 and %2)")
                          .arg(kFirstSearchMigration)
                          .arg(kLastSearchMigration);
        const int looked = plainText ? words.size() : 0;
        for (int i = 0; i < looked; ++i)
            sql += QStringLiteral(", (select count(*) from (select 1 from busca_item f inner join preco p"
                                  " on p.id_item=f.id_item where f.fragmento like :f%1a limit %2) a)"
                                  " + (select count(*) from (select 1 from busca_preco where fragmento like :f%1b"
                                  " limit %2) b)")
                       .arg(i)
                       .arg(cap);
        QSqlQuery query;
        query.prepare(sql);
        for (int i = 0; i < looked; ++i) {
            const QString start = words.at(i).left(kFragmentLength) + QLatin1Char('%');
            query.bindValue(QStringLiteral(":f%1a").arg(i), start);
            query.bindValue(QStringLiteral(":f%1b").arg(i), start);
        }
        if (query.exec() && query.next()
            && query.value(0).toInt() == kLastSearchMigration - kFirstSearchMigration + 1) {
            for (int i = 0; i < looked; ++i) {
                const QString start = words.at(i).left(kFragmentLength) + QLatin1Char('%');
                if (query.value(i + 1).toInt() < cap && !starts.contains(start))
                    starts << start;
            }
            road = starts.isEmpty() ? Road::UpToCode : Road::Fragments;
        }
    }
    if (road == Road::UpToCode) {
        // The size joined by its key: a join buffer would make the walk read
        // every price before the limit applies.
        const QString joins = QStringLiteral(
            " inner join item on preco.id_item=item.id_item"
            " inner join tipo on item.id_tipo=tipo.id_tipo"
            " inner join tamanho force index (PRIMARY) on preco.id_tamanho=tamanho.id_tamanho"
            " inner join cardapio on cardapio.id_preco=preco.id_preco"
            " inner join menu on cardapio.id_menu=menu.id_menu");
        // With a group selected, a small group's entries are read and sorted
        // at once. A large group's walk may still find few of its entries:
        // it goes over the first prices in code order only, and when they
        // hold fewer than max rows the group's own entries are read and
        // sorted instead. max rows among the first prices are the first max rows
        // there are (the others sharing the last code are read again below).
        constexpr int kPassos = 2000;
        QStringList roads;
        if (idmenu != 0 && groupEntries(idmenu, kPassos) > kPassos) {
            roads << QStringLiteral("select straight_join preco.id, preco.id_preco from (select id_preco from preco"
                                    " force index (idx_preco_codigo) order by id asc limit %1) primeiros"
                                    " inner join preco on preco.id_preco=primeiros.id_preco")
                         .arg(kPassos)
                    + joins;
        }
        if (idmenu != 0) {
            roads << QStringLiteral("select straight_join preco.id, preco.id_preco from cardapio force index (id_menu)"
                                    " inner join preco on cardapio.id_preco=preco.id_preco"
                                    " inner join item on preco.id_item=item.id_item"
                                    " inner join tipo on item.id_tipo=tipo.id_tipo"
                                    " inner join tamanho force index (PRIMARY) on preco.id_tamanho=tamanho.id_tamanho"
                                    " inner join menu on cardapio.id_menu=menu.id_menu");
        } else {
            roads << QStringLiteral("select straight_join preco.id, preco.id_preco from preco force index (idx_preco_codigo)")
                    + joins;
        }
        int found = 0;
        for (const QString &walk : qAsConst(roads)) {
            QSqlQuery query;
            query.prepare(walk + where + QStringLiteral(" order by preco.id asc limit :max"));
            bindFilters(query);
            query.bindValue(QStringLiteral(":max"), max);
            if (!query.exec()) {
                qDebug() << "LeCardapio" << query.lastError().text();
                return false;
            }
            found = 0;
            entries.clear();
            while (query.next()) {
                ++found;
                lastCode = query.value(0);
                if (!entries.contains(query.value(1)))
                    entries << query.value(1);
            }
            if (found >= max)
                break;
        }
        // Fewer than max: the prices of every row there is.
        if (found < max)
            road = Road::Entries;
    }

    QString from = QStringLiteral(" from preco");
    if (road == Road::Fragments) {
        QStringList marks;
        for (int i = 0; i < starts.size(); ++i)
            marks << QStringLiteral("select p.id_preco as candidato, %1 as palavra from busca_item f"
                                    " inner join preco p on p.id_item=f.id_item where f.fragmento like :g%1a"
                                    " union select id_preco, %1 from busca_preco where fragmento like :g%1b")
                         .arg(i);
        from = QStringLiteral(" from (select candidato from (%1) marcas group by candidato having count(*)=%2) candidatos"
                              " inner join preco on preco.id_preco=candidatos.candidato")
                   .arg(marks.join(QStringLiteral(" union ")))
                   .arg(starts.size());
    }
    QString restriction;
    if (road == Road::UpToCode || road == Road::Entries) {
        QStringList marks;
        for (int i = 0; i < entries.size(); ++i)
            marks << QStringLiteral(":achado%1").arg(i);
        if (marks.isEmpty()) {
            restriction = QStringLiteral(" and 1=0");
        } else {
            // Rows sharing the last code found may still come before the
            // last one found by name: all of them are read again.
            from = QStringLiteral(" from (select id_preco as candidato from preco where id_preco in (%1)%2) candidatos"
                                  " inner join preco on preco.id_preco=candidatos.candidato")
                       .arg(marks.join(QLatin1Char(',')),
                            road == Road::UpToCode ? QStringLiteral(" union select id_preco from preco where id <=> :ultimo")
                                                   : QString());
        }
    }

    // Only the entries shown are widened to the full row after sorting.
    QString sql = QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, preco.preco,"
        " cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, menu.minsel, preco.vendafrac,"
        " preco.variavel, preco.id_preco, menu.itemmenu, preco.diasemana, preco.uuid"
        " from (select straight_join cardapio.id_cardapio as achado, preco.id as codigo,"
        " item.item_nome as nome, tipo.tipo as categoria")
        + from
        + QStringLiteral(" inner join item on preco.id_item=item.id_item"
                         " inner join tipo on item.id_tipo=tipo.id_tipo"
                         " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
                         " inner join cardapio on cardapio.id_preco=preco.id_preco"
                         " inner join menu on cardapio.id_menu=menu.id_menu")
        + where + restriction
        + QStringLiteral(" order by preco.id asc, item.item_nome asc, tipo.tipo asc limit :max) achados"
                         " inner join cardapio on cardapio.id_cardapio=achados.achado"
                         " inner join preco on cardapio.id_preco=preco.id_preco"
                         " inner join item on preco.id_item=item.id_item"
                         " inner join tipo on item.id_tipo=tipo.id_tipo"
                         " inner join menu on cardapio.id_menu=menu.id_menu"
                         " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
                         " order by achados.codigo asc, achados.nome asc, achados.categoria asc");

    QSqlQuery query;
    query.prepare(sql);
    bindFilters(query);
    if (road == Road::Fragments) {
        for (int i = 0; i < starts.size(); ++i) {
            query.bindValue(QStringLiteral(":g%1a").arg(i), starts.at(i));
            query.bindValue(QStringLiteral(":g%1b").arg(i), starts.at(i));
        }
    } else if (!entries.isEmpty()) {
        for (int i = 0; i < entries.size(); ++i)
            query.bindValue(QStringLiteral(":achado%1").arg(i), entries.at(i));
        if (road == Road::UpToCode)
            query.bindValue(QStringLiteral(":ultimo"), lastCode);
    }
    query.bindValue(QStringLiteral(":max"), max);
    if (!query.exec()) {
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
    sql += QLatin1String(kMenuJoins);
    sql += QStringLiteral(" where cardapio.id_cardapio=:id");
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), idcardapio);
    if (!query.exec())
        return false;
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
    if (!query.exec()) {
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
    if (!query.exec())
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
    if (!query.exec())
        return false;
    return fillModel(produtos, query);
}

bool QueryUtility::LerTipos(QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select tipo, id_tipo from tipo order by tipo asc"))) {
        qDebug() << "tipo " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerCategoria(QSqlQueryModel *model)
{
    QSqlQuery query;
    const bool ok = query.exec(QStringLiteral("select tipo, id_tipo from tipo"));
    fillModel(model, query);
    return ok && model;
}

void QueryUtility::LerTamanho(QSqlQueryModel *modal)
{
    QSqlQuery query;
    query.exec(QStringLiteral("select tamanho, id_tamanho from tamanho"));
    fillModel(modal, query);
}

bool QueryUtility::LerUnidades(Login *, QSqlQueryModel *unidades)
{
    if (!unidades)
        return false;
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT * from est_tam"))) {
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
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::LerPercVenda(QSqlQueryModel *model)
{
    QSqlQuery query;
    const bool ok = query.exec(QStringLiteral("select * from perc_venda"));
    fillModel(model, query);
    qDebug() << query.lastError().text();
    return ok && model;
}

float QueryUtility::LerPrecobyID(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select preco from preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec())
        return -1;
    if (!query.next())
        return 0;
    return query.value(0).toFloat();
}

bool QueryUtility::AtualPreco(int id_preco, float preco, const QString &cbarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set preco=:preco, cbarraspreco=:cbarras where id_preco=:id_preco "));
    query.bindValue(QStringLiteral(":preco"), sqlAmount(preco));
    query.bindValue(QStringLiteral(":cbarras"), cbarras);
    query.bindValue(QStringLiteral(":id_preco"), id_preco);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}
