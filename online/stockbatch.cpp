#include "online/stockbatch.h"

#include "app/clock.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVector>

namespace {
// A stock workstation that was switched off for a while catches up a bounded
// number of lines per minute rather than freezing its screen for one batch.
constexpr int kMaxLinhas = 1000;

struct RelItens {
    qint64 hora;
    int idItem;
    Money precoItem;
    double qtdeItem;
};
using RelIngred = RelItens; // idItem holds the id_consumivel

// What one stock row gives up in this batch.
struct Estoque {
    int idEstoque;
    double consumo;
};

void consume(QVector<Estoque> &stock, int id, double amount)
{
    for (Estoque &e : stock) {
        if (e.idEstoque == id) {
            e.consumo += amount;
            return;
        }
    }
    stock.append({id, amount});
}

bool run(QSqlQuery &query, const char *what)
{
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "atualizaItens" << what << query.lastError().text();
    return false;
}

// The cost of a recipe quantity, priced as the recipe screen prices a
// portion: the package price shared over the package size. An ingredient
// whose package size is not set yet has no known cost.
Money custoIngrediente(double quantidade, const QVariant &precoEmbalagem, const QVariant &embalagem)
{
    const double tamanho = embalagem.toDouble();
    if (tamanho <= 0)
        return Money();
    return Money::fromVariant(precoEmbalagem).times(quantidade / tamanho);
}
} // namespace

void Utility::atualizaItens(Login *)
{
    QSqlQueryModel lines;
    if (!QueryUtility::lerUltimosDetalhes(kMaxLinhas, &lines) || lines.rowCount() == 0)
        return;

    // The batch time is the newest line time of the batch. Lines of the
    // online-ordering service carry the service's own "time", which may lie
    // anywhere; a time later than now is not taken for it.
    const qint64 agora = Clock::epoch();
    qint64 batchTime = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const qint64 hora = lines.index(row, 2).data().toLongLong();
        if (hora > batchTime && hora <= agora)
            batchTime = hora;
    }
    if (batchTime == 0)
        batchTime = agora;

    QVector<int> detalhes;
    QVector<RelItens> itens;
    QVector<RelIngred> ingredientes;
    QVector<Estoque> stock;
    for (int row = 0; row < lines.rowCount(); ++row) {
        auto col = [&](int c) { return lines.index(row, c).data(); };
        detalhes.append(col(7).toInt());
        const int idCardapio = col(1).toInt();
        int fracao = col(3).toInt();
        if (fracao <= 0)
            fracao = 1; // a line without a flavour count consumes itself whole
        const double q = col(4).toDouble() / double(fracao);

        QSqlQueryModel entry;
        if (QueryUtility::lerEstoque(idCardapio, &entry)) {
            for (int i = 0; i < entry.rowCount(); ++i) {
                const int idEstoque = entry.index(i, 0).data().toInt();
                if (idEstoque > 0)
                    consume(stock, idEstoque, q);
            }
        }
        itens.append({batchTime, col(5).toInt(), Money::fromVariant(col(6)).times(q), q});

        QSqlQueryModel recipe;
        if (QueryUtility::lerIngred(idCardapio, &recipe)) {
            for (int i = 0; i < recipe.rowCount(); ++i) {
                const int idEstoque = recipe.index(i, 0).data().toInt();
                if (idEstoque <= 0)
                    continue;
                const double r = recipe.index(i, 3).data().toDouble() * q;
                consume(stock, idEstoque, r);
                const Money custo = custoIngrediente(r, recipe.index(i, 5).data(), recipe.index(i, 4).data());
                ingredientes.append({batchTime, recipe.index(i, 1).data().toInt(), custo, r});
            }
        }
    }

    Transaction transaction(shopDb());
    if (!transaction.ok())
        return;
    // Each line is marked taken in the same transaction as its consumption;
    // a line that another run took meanwhile makes this batch give way.
    QSqlQuery mark;
    mark.prepare(QStringLiteral("update pedido_detalhe set consumido=1 where id_pedidodetalhe=:id and consumido=0"));
    for (int id : qAsConst(detalhes)) {
        mark.bindValue(QStringLiteral(":id"), id);
        if (!run(mark, "pedido_detalhe"))
            return;
        if (mark.numRowsAffected() != 1) {
            qDebug() << "atualizaItens: linha ja consumida" << id;
            return;
        }
    }
    // Subtracted in the statement, so that a stock change made meanwhile on
    // another workstation is kept.
    QSqlQuery update;
    update.prepare(QStringLiteral("update estoque set quant=quant-:consumo where id_estoque=:id"));
    for (const Estoque &e : qAsConst(stock)) {
        update.bindValue(QStringLiteral(":consumo"), e.consumo);
        update.bindValue(QStringLiteral(":id"), e.idEstoque);
        if (!run(update, "estoque"))
            return;
    }
    QSqlQuery item;
    item.prepare(QStringLiteral(
        "insert into relatorio_itens (horaitem,id_preco,preco,qtde) values(:hora,:idpreco,:preco,:qde)"));
    for (const RelItens &r : qAsConst(itens)) {
        item.bindValue(QStringLiteral(":hora"), r.hora);
        item.bindValue(QStringLiteral(":idpreco"), r.idItem);
        item.bindValue(QStringLiteral(":preco"), r.precoItem.toSql());
        item.bindValue(QStringLiteral(":qde"), r.qtdeItem);
        if (!run(item, "relatorio_itens"))
            return;
    }
    QSqlQuery ingred;
    ingred.prepare(QStringLiteral(
        "insert into relatorio_ingredientes (hora,id_consumivel,preco,qtde_item) values(:hora,:id,:preco,:qde)"));
    for (const RelIngred &r : qAsConst(ingredientes)) {
        ingred.bindValue(QStringLiteral(":hora"), r.hora);
        ingred.bindValue(QStringLiteral(":id"), r.idItem);
        ingred.bindValue(QStringLiteral(":preco"), r.precoItem.toSql());
        ingred.bindValue(QStringLiteral(":qde"), r.qtdeItem);
        if (!run(ingred, "relatorio_ingredientes"))
            return;
    }
    if (!transaction.commit())
        qDebug() << "atualizaItens: commit recusado";
}
