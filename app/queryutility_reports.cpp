#include "app/queryutility.h"

#include "app/globals.h"
#include "app/money.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

qint64 QueryUtility::lerUltimoItem()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select horaitem, id_controleitens from relatorio_itens "
                                 "order by id_controleitens desc limit 1"));
    if (!exec(query)) {
        // Not 0: the batch consumption would take that for "nothing counted
        // yet" and deduct every past sale from stock again.
        qDebug() << "lerUltimoItem" << query.lastError().text();
        return -1;
    }
    if (!query.next())
        return 0;
    return query.value(0).toLongLong();
}

namespace {
const char *const kRelatorioItens =
    "select count(relatorio_itens.id_preco), item.item_nome, tipo.tipo, tamanho.tamanho, "
    "sum(relatorio_itens.qtde) as soma_qtde, sum(relatorio_itens.preco) as soma, preco.preco, "
    "relatorio_itens.id_preco from relatorio_itens "
    "inner join preco on relatorio_itens.id_preco=preco.id_preco "
    "inner join item on preco.id_item=item.id_item "
    "inner join tipo on item.id_tipo=tipo.id_tipo "
    "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
    "where relatorio_itens.horaitem>=:horaini and relatorio_itens.horaitem<=:horafim "
    "group by relatorio_itens.id_preco order by soma desc";

const char *const kRelatorioIngredientes =
    "select item.item_nome, sum(relatorio_ingredientes.qtde_item), consumivel.embalagem, tamanho.tamanho, "
    "sum(relatorio_ingredientes.preco), preco.preco from relatorio_ingredientes "
    "inner join consumivel on relatorio_ingredientes.id_consumivel=consumivel.id_consumivel "
    "inner join preco on consumivel.id_precoitem=preco.id_preco "
    "inner join item on preco.id_item=item.id_item "
    "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
    "where relatorio_ingredientes.hora>=:horaini and relatorio_ingredientes.hora<=:horafim "
    "group by item.item_nome";

bool execPeriodo(QSqlQuery &query, const char *sql, int horaini, int horafim, const char *nome)
{
    query.prepare(QLatin1String(sql));
    query.bindValue(QStringLiteral(":horaini"), horaini);
    query.bindValue(QStringLiteral(":horafim"), horafim);
    if (!QueryUtility::exec(query)) {
        qDebug() << nome << query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

bool QueryUtility::RelatorioItens(Login *, int horaini, int horafim, QSqlQueryModel *itens)
{
    QSqlQuery query;
    return execPeriodo(query, kRelatorioItens, horaini, horafim, "RelatorioItens") && fillModel(itens, query);
}

bool QueryUtility::RelatorioItens(const QSqlDatabase &db, int horaini, int horafim, QVector<QVariantList> *linhas)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execPeriodo(query, kRelatorioItens, horaini, horafim, "RelatorioItens"))
        return false;
    QueryUtility::lerLinhas(query, linhas);
    return true;
}

bool QueryUtility::RelatorioIngredientes(Login *, int horaini, int horafim, QSqlQueryModel *ingredientes)
{
    QSqlQuery query;
    return execPeriodo(query, kRelatorioIngredientes, horaini, horafim, "RelatorioIngredientes")
        && fillModel(ingredientes, query);
}

bool QueryUtility::RelatorioIngredientes(const QSqlDatabase &db, int horaini, int horafim,
                                         QVector<QVariantList> *linhas)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execPeriodo(query, kRelatorioIngredientes, horaini, horafim, "RelatorioIngredientes"))
        return false;
    QueryUtility::lerLinhas(query, linhas);
    return true;
}

bool QueryUtility::RelatorioRetirada(Login *, int horaini, int horafim, QSqlQueryModel *retirada)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT retirada.data, descricao, valor, nome FROM retirada INNER JOIN usuario on "
        "retirada.id_user=usuario.id_usuario WHERE retirada.data>=:horaini and retirada.data<=:horafim"));
    query.bindValue(QStringLiteral(":horaini"), horaini);
    query.bindValue(QStringLiteral(":horafim"), horafim);
    if (!exec(query)) {
        qDebug() << "RelatorioRetirada" << query.lastError().text();
        return false;
    }
    return fillModel(retirada, query);
}

namespace {
// a / b to the nearest whole number, halves away from zero, in integer
// arithmetic (b above 0): what Money::times and Money::dividedBy do.
QString divisaoArredondada(const QString &a, const QString &b)
{
    return QStringLiteral("(sign(%1) * ((2 * abs(%1) + (%2)) div (2 * (%2))))").arg(a, b);
}

// The items sold in a period, for LerItensVendidos and its reader of values.
// parcial: the sums per price row as they are, for a part of the period
// (LerItensVendidosParcial); otherwise the report's rows.
bool execItensVendidos(QSqlQuery &query, qint64 ini, qint64 fim, const QString &tipo, bool precoMedio,
                       bool parcial = false, const ReadSnapshot::Bounds &ate = ReadSnapshot::Bounds())
{
    // At a snapshot's instant: the orders and lines it saw, by their ids
    // (numbers the server gave, written as numbers).
    const QString ateLinha = ate.valid ? QStringLiteral(" and %2.id_pedidodetalhe <= %1").arg(ate.lastLine) : QString();
    const QString atePedido =
        ate.valid ? QStringLiteral(" and pedido.id_pedido <= %1").arg(ate.lastOrder) + ateLinha.arg(QStringLiteral("d"))
                  : QString();
    // Without a category only the Menu groups count; with one, every kind.
    const int mask = tipo.isEmpty() ? 1 : 255;
    // One row per price row (an item's sizes are apart, each at its own
    // prices), counted in centavos as the sale charged them: a line is its
    // price times its quantity to the centavo (Money::times). A flavour line
    // is a share of one item: it counts qtde/fracao of the item. A split
    // item (the flavour lines of a Menu group in one order, added at the
    // same time and split alike) is charged the dearest of its flavours, or
    // their average to the centavo when the shop charges the average (shop
    // option 2). What it was charged is shared among its flavour lines in
    // whole centavos, in the order the lines were written: in equal shares
    // as Money::split does (the centavos left over on the last line), or,
    // with the average, after each flavour's own price (each line takes the
    // centavos between the rounded running sums before and after it). The
    // shares add up to what the item was charged, and the items of the
    // report to what the orders charged. The unit price is what the lines
    // were sold for on average (value = quantity x price).
    // A year holds hundreds of thousands of lines: they are summed per menu
    // entry straight from the order lines, and the catalogue is joined to
    // those sums alone (a few thousand rows, summed again per price row).
    // Only a flavour line of a split Menu item needs the other flavours of
    // its item; they are looked up for those few lines.
    // A cancelled order sold nothing: its lines are left out, as the sales
    // analysis leaves it out of the revenue (the same condition), so that
    // the items add up to what was sold. The status is in the orders' index
    // by time, which still serves the period alone.
    const QString centavos = QStringLiteral("cast(round(d.preco * 100) as signed)");
    const QString micro = QStringLiteral("cast(round(d.qtde * 1000000) as signed)");
    const QString fracao = QStringLiteral("greatest(coalesce(d.fracao, 1), 1)");
    const QString linha =
        divisaoArredondada(centavos + QStringLiteral(" * ") + micro, QStringLiteral("1000000 * ") + fracao);
    // Within the split item: its flavours' prices in centavos, its charge,
    // and the weights that share it (one per line, or each line's price).
    const QString outroCentavos = QStringLiteral("cast(round(o.preco * 100) as signed)");
    const QString unitario = precoMedio
        ? divisaoArredondada(QStringLiteral("sum(%1)").arg(outroCentavos), QStringLiteral("count(*)"))
        : QStringLiteral("max(%1)").arg(outroCentavos);
    const QString cobrado =
        divisaoArredondada(QStringLiteral("(%1) * %2").arg(unitario, micro), QStringLiteral("1000000"));
    const QString pesoOutro = precoMedio ? outroCentavos : QStringLiteral("1");
    const QString pesoTotal = QStringLiteral("sum(%1)").arg(pesoOutro);
    const QString pesoAntes =
        QStringLiteral("sum(case when o.id_pedidodetalhe < d.id_pedidodetalhe then %1 else 0 end)").arg(pesoOutro);
    const QString cotaIgual =
        QStringLiteral("case when %1 = count(*) - 1 then (%2) - (count(*) - 1) * ((%2) div count(*)) "
                       "else (%2) div count(*) end")
            .arg(pesoAntes, cobrado);
    const QString cotaPeso =
        divisaoArredondada(QStringLiteral("(%1) * (%2 + %3)").arg(cobrado, pesoAntes, centavos), pesoTotal)
        + QStringLiteral(" - ") + divisaoArredondada(QStringLiteral("(%1) * %2").arg(cobrado, pesoAntes), pesoTotal);
    const QString parte = QStringLiteral("coalesce((select %1 from pedido_detalhe o "
                                         "inner join cardapio c2 on o.id_cardapio=c2.id_cardapio "
                                         "inner join menu m2 on c2.id_menu=m2.id_menu "
                                         "where o.id_pedido=d.id_pedido and o.hora=d.hora and o.fracao=d.fracao "
                                         "and (m2.tipomenu & 1)%3 having %2 > 0), 0)")
                              .arg(precoMedio ? cotaPeso : cotaIgual, pesoTotal,
                                   ate.valid ? ateLinha.arg(QStringLiteral("o")) : QString());
    query.prepare(QStringLiteral(
        "select %4 from "
        "(select d.id_cardapio, sum(d.qtde / %1) as qtde, "
        "sum(case when d.fracao > 1 and exists (select 1 from cardapio c1 "
        "inner join menu m1 on c1.id_menu=m1.id_menu where c1.id_cardapio=d.id_cardapio and (m1.tipomenu & 1)) "
        "then %2 else %3 end) as valor "
        "from pedido inner join pedido_detalhe d on d.id_pedido=pedido.id_pedido "
        "where pedido.horario>=:ini and pedido.horario<=:fim "
        "and %7%6 group by d.id_cardapio) l "
        "inner join cardapio on l.id_cardapio=cardapio.id_cardapio "
        "inner join menu on cardapio.id_menu=menu.id_menu "
        "inner join preco on cardapio.id_preco=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "where (menu.tipomenu & :mask) and tipo.tipo like :tipo "
        "group by cardapio.id_preco%5")
                      .arg(fracao, parte, linha,
                           parcial ? QStringLiteral("cardapio.id_preco, item.item_nome, tipo.tipo, tamanho.tamanho, "
                                                    "sum(l.qtde), sum(l.valor)")
                                   : QStringLiteral("item.item_nome, tipo.tipo, tamanho.tamanho, "
                                                    "round(sum(l.qtde), 3) as soma, "
                                                    "round(sum(l.valor) / 100 / nullif(sum(l.qtde), 0), 2) as preco, "
                                                    "cast(sum(l.valor) / 100 as decimal(15, 2)) as result"),
                           parcial ? QString()
                                   : QStringLiteral(" order by result desc limit %1")
                                         .arg(QueryUtility::kLimiteItensVendidos),
                           atePedido, QLatin1String(QueryUtility::kPedidoVendido)));
    query.bindValue(QStringLiteral(":mask"), mask);
    query.bindValue(QStringLiteral(":ini"), ini);
    query.bindValue(QStringLiteral(":fim"), fim);
    query.bindValue(QStringLiteral(":tipo"), QStringLiteral("%") + tipo + QStringLiteral("%"));
    const bool ok = QueryUtility::exec(query);
    qDebug() << "LerItensVendidos" << query.lastError().text() << ini << fim << tipo;
    return ok;
}
} // namespace

bool QueryUtility::LerItensVendidos(qint64 ini, qint64 fim, const QString &tipo, QSqlQueryModel *itens)
{
    QSqlQuery query;
    const bool ok = execItensVendidos(query, ini, fim, tipo, (config & 2) != 0);
    if (itens) {
        itens->setQuery(query);
        // Every row, not the first batch: the callers walk them all.
        while (itens->canFetchMore())
            itens->fetchMore();
    }
    return ok;
}

bool QueryUtility::LerItensVendidosParcial(const QSqlDatabase &db, qint64 ini, qint64 fim, const QString &tipo,
                                           bool precoMedio, QVector<ItemVendidoParcial> *partes,
                                           const ReadSnapshot::Bounds &ate)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execItensVendidos(query, ini, fim, tipo, precoMedio, true, ate))
        return false;
    partes->clear();
    while (query.next()) {
        const double qtde = query.value(4).toDouble();
        partes->append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), qtde,
                        // whole centavos, as a decimal
                        Money::fromVariant(query.value(5)).dividedBy(100).cents()});
    }
    return true;
}

QVector<QVariantList> QueryUtility::juntarItensVendidos(const QVector<QVector<ItemVendidoParcial>> &partes)
{
    QHash<int, ItemVendidoParcial> porPreco;
    for (const QVector<ItemVendidoParcial> &parte : partes) {
        for (const ItemVendidoParcial &p : parte) {
            auto it = porPreco.find(p.idPreco);
            if (it == porPreco.end()) {
                porPreco.insert(p.idPreco, p);
            } else {
                it->qtde += p.qtde;
                it->centavos += p.centavos;
            }
        }
    }
    QVector<ItemVendidoParcial> itens;
    itens.reserve(porPreco.size());
    for (const ItemVendidoParcial &p : qAsConst(porPreco))
        itens << p;
    // Largest value first, as the statement orders them; equal values by
    // their price row, so that the list does not change between refreshes.
    std::sort(itens.begin(), itens.end(), [](const ItemVendidoParcial &a, const ItemVendidoParcial &b) {
        return a.centavos != b.centavos ? a.centavos > b.centavos : a.idPreco < b.idPreco;
    });
    QVector<QVariantList> linhas;
    for (int i = 0; i < itens.size() && i < kLimiteItensVendidos; ++i) {
        const ItemVendidoParcial &p = itens.at(i);
        const Money valor = Money::fromCents(p.centavos);
        // The quantity to the thousandth and the unit price to the centavo,
        // as the statement rounds them (none for a quantity of nothing).
        linhas << QVariantList{p.item,
                               p.tipo,
                               p.tamanho,
                               qRound64(p.qtde * 1000) / 1000.0,
                               p.qtde != 0 ? QVariant(valor.dividedByRate(p.qtde).toPlain()) : QVariant(),
                               valor.toPlain()};
    }
    return linhas;
}
