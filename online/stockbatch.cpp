#include "online/stockbatch.h"

#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVector>

namespace {
struct RelItens {
    qint64 hora;
    int idItem;
    float precoItem;
    float qtdeItem;
};
using RelIngred = RelItens; // idItem holds the id_consumivel

// What one stock row gives up in this batch.
struct Estoque {
    int idEstoque;
    float consumo;
};

void consume(QVector<Estoque> &stock, int id, float amount)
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
    if (query.exec())
        return true;
    qDebug() << "atualizaItens" << what << query.lastError().text();
    return false;
}
} // namespace

void Utility::atualizaItens(Login *)
{
    const qint64 marker = QueryUtility::lerUltimoItem();
    if (marker < 0)
        return; // without the marker every past sale would be taken again
    QSqlQueryModel lines;
    if (!QueryUtility::lerUltimosDetalhes(marker, &lines) || lines.rowCount() == 0)
        return;
    const qint64 batchTime = lines.index(0, 2).data().toLongLong();

    QVector<RelItens> itens;
    QVector<RelIngred> ingredientes;
    QVector<Estoque> stock;
    for (int row = 0; row < lines.rowCount(); ++row) {
        auto col = [&](int c) { return lines.index(row, c).data(); };
        const int idCardapio = col(1).toInt();
        int fracao = col(3).toInt();
        if (fracao <= 0)
            fracao = 1; // a line without a flavour count consumes itself whole
        const float q = col(4).toFloat() / float(fracao);

        QSqlQueryModel entry;
        if (QueryUtility::lerEstoque(idCardapio, &entry)) {
            for (int i = 0; i < entry.rowCount(); ++i) {
                const int idEstoque = entry.index(i, 0).data().toInt();
                if (idEstoque > 0)
                    consume(stock, idEstoque, q);
            }
        }
        itens.append({batchTime, col(5).toInt(), col(6).toFloat() * q, q});

        QSqlQueryModel recipe;
        if (QueryUtility::lerIngred(idCardapio, &recipe)) {
            for (int i = 0; i < recipe.rowCount(); ++i) {
                const int idEstoque = recipe.index(i, 0).data().toInt();
                if (idEstoque <= 0)
                    continue;
                const float r = recipe.index(i, 3).data().toFloat() * q;
                consume(stock, idEstoque, r);
                ingredientes.append({batchTime, recipe.index(i, 1).data().toInt(),
                                     r * recipe.index(i, 5).data().toFloat(), r});
            }
        }
    }

    Transaction transaction(shopDb());
    if (!transaction.ok())
        return;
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
        item.bindValue(QStringLiteral(":preco"), r.precoItem);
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
        ingred.bindValue(QStringLiteral(":preco"), r.precoItem);
        ingred.bindValue(QStringLiteral(":qde"), r.qtdeItem);
        if (!run(ingred, "relatorio_ingredientes"))
            return;
    }
    transaction.commit();
}
