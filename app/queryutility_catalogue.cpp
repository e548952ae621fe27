#include "queryutility.h"

#include "clock.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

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
    // Every word must occur in the name, in any order. Only the placeholder
    // names are built here; the words themselves are bound.
    QString nomeFiltro = filtro;
    nomeFiltro.replace(QLatin1Char('\''), QLatin1Char(' '));
    const QStringList words = nomeFiltro.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList nameConditions;
    for (int i = 0; i < words.size(); ++i)
        nameConditions << QStringLiteral("item.item_nome like :palavra%1").arg(i);
    const QString nameGroup = nameConditions.isEmpty() ? QStringLiteral("1=1") : nameConditions.join(QStringLiteral(" and "));

    // This runs at each pause of the typing and every pattern starts with a
    // wildcard, so every price row is read. Reading the price rows in their
    // own order and looking the rest up by key costs far less than starting
    // from the few categories (what the optimiser picks on its own); and only
    // the entries shown are widened to the full row after sorting.
    QString sql = QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, preco.preco,"
        " cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, menu.minsel, preco.vendafrac,"
        " preco.variavel, preco.id_preco, menu.itemmenu, preco.diasemana, preco.uuid"
        " from (select straight_join cardapio.id_cardapio as achado, preco.id as codigo,"
        " item.item_nome as nome, tipo.tipo as categoria"
        " from preco inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " inner join cardapio on cardapio.id_preco=preco.id_preco"
        " inner join menu on cardapio.id_menu=menu.id_menu");
    sql += QStringLiteral(" where preco.ativo=:ativo");
    if (idmenu != 0)
        sql += QStringLiteral(" and cardapio.id_menu=:idmenu");
    sql += QStringLiteral(
               " and tamanho.tamanho like :tamanho and (preco.diasemana & :semana) and tipo.tipo like :tipo"
               " and ((%1) or item.item_descricao like :descricao or preco.id like :codigo"
               " or preco.cbarraspreco like :barras)"
               " order by preco.id asc, item.item_nome asc, tipo.tipo asc limit :max) achados"
               " inner join cardapio on cardapio.id_cardapio=achados.achado"
               " inner join preco on cardapio.id_preco=preco.id_preco"
               " inner join item on preco.id_item=item.id_item"
               " inner join tipo on item.id_tipo=tipo.id_tipo"
               " inner join menu on cardapio.id_menu=menu.id_menu"
               " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
               " order by achados.codigo asc, achados.nome asc, achados.categoria asc")
               .arg(nameGroup);

    QSqlQuery query;
    query.prepare(sql);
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
    query.bindValue(QStringLiteral(":max"), qMax(0, max));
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
    query.bindValue(QStringLiteral(":preco"), double(preco));
    query.bindValue(QStringLiteral(":cbarras"), cbarras);
    query.bindValue(QStringLiteral(":id_preco"), id_preco);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}
