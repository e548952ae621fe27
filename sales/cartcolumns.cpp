/*
 * Prices the working cart and removes lines from it, reading the rows straight from the model by
 * column number. Rows of one item are found by comparing neighbours, so pricing and removal both
 * rely on an item's rows standing together. The total prices each group of flavours once through
 * the same function that gives an item's unit price. Removal works on the database in one
 * transaction and reads the model again to see which add-ons are left alone.
 */
#include "sales/cartcolumns.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "app/transaction.h"

#include <QAbstractItemModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariant>

namespace {
QVariant value(const QAbstractItemModel *cart, int r, int c)
{
    return cart->data(cart->index(r, c));
}
} // namespace

// Tests a single bit, so other bits set in config make no difference: 6 gives true, 5 gives false.
bool Cart::precoMedio()
{
    return (config & 2) != 0;
}

// Both columns must match: hora counts seconds, so two items put in the cart within one second
// share it and only the key tells them apart.
bool Cart::mesmoItem(const QAbstractItemModel *cart, int a, int b)
{
    return value(cart, a, CartHora).toLongLong() == value(cart, b, CartHora).toLongLong()
        && value(cart, a, CartChave).toLongLong() == value(cart, b, CartChave).toLongLong();
}

// Flavours at 30.00 and 40.00 give 35.00 with media and 40.00 without. The scan stops at the first
// add-on or row of another item.
Money Cart::precoSabores(const QAbstractItemModel *cart, int first, bool media, int *sabores)
{
    int n = 0;
    Money soma, maior;
    for (int j = first;
         j < cart->rowCount() && value(cart, j, CartTipoMenu).toInt() == 1 && mesmoItem(cart, first, j); ++j) {
        const Money p = Money::fromVariant(value(cart, j, CartPreco));
        soma += p;
        if (n == 0 || p > maior)
            maior = p;
        ++n;
    }
    if (sabores)
        *sabores = n;
    // Reached when first is past the end or is not a main row; it also guards the division, and
    // *sabores is already 0.
    if (n == 0)
        return Money();
    // The average of the flavours is taken to the centavo, as the ticket shows it.
    return media ? soma.dividedBy(n) : maior;
}

// Two flavours at 30.00 and 40.00 with quantity 2 on the first row, plus one add-on at 5.00, total
// 75.00 by average and 85.00 by highest.
Money Cart::total(const QAbstractItemModel *cart, bool media)
{
    Money soma;
    int ultimo = -1; // first row of the item last priced
    for (int i = 0; i < cart->rowCount(); ++i) {
        const double qde = value(cart, i, CartQde).toDouble();
        if (value(cart, i, CartTipoMenu).toInt() != 1) {
            soma += Money::fromVariant(value(cart, i, CartPreco)).times(qde);
            continue;
        }
        if (ultimo >= 0 && mesmoItem(cart, ultimo, i))
            continue; // a further flavour of the item just priced
        soma += precoSabores(cart, i, media).times(qde);
        ultimo = i;
    }
    return soma;
}

// A row with normal price 40.00 sold at 32.00 adds 8.00, even with quantity 3.
Money Cart::diferencaPromocao(const QAbstractItemModel *cart)
{
    Money diferenca;
    for (int i = 0; i < cart->rowCount(); ++i)
        if (value(cart, i, CartPromoLigado).toBool())
            diferenca += Money::fromVariant(value(cart, i, CartPromocao)) - Money::fromVariant(value(cart, i, CartPreco));
    return diferenca;
}

QString Cart::apagar(QSqlQueryModel *cart, const QList<QModelIndex> &cells)
{
    // The ids are taken before anything is deleted, since ReadCart refills the model and the
    // cells' row numbers may then mean other lines.
    QList<QVariant> ids;
    for (const QModelIndex &cell : cells) {
        const QVariant id = value(cart, cell.row(), CartId);
        if (!ids.contains(id))
            ids << id;
    }
    QString erro;
    auto apaga = [&erro](const QVariant &id) {
        QSqlQuery query;
        query.prepare(QStringLiteral("delete from cart where id_cart=:id"));
        query.bindValue(QStringLiteral(":id"), id);
        if (QueryUtility::exec(query))
            return true;
        erro = query.lastError().text();
        // A failure without a text must still read as one.
        if (erro.trimmed().isEmpty())
            erro = QStringLiteral("erro");
        return false;
    };

    if (!ids.isEmpty()) {
        Transaction transaction;
        bool ok = transaction.ok();
        if (!ok)
            erro = QStringLiteral("sem transação");
        for (const QVariant &id : qAsConst(ids))
            if (ok && !apaga(id))
                ok = false;
        // Add-ons whose item went with the removed lines go too; an item
        // that keeps one of its flavours keeps its add-ons. Without the cart
        // as it now stands they cannot be told, so nothing is removed.
        if (ok && !QueryUtility::ReadCart(hostname, cart)) {
            ok = false;
            erro = QStringLiteral("o carrinho não foi lido");
        }
        // Zero rows after a failure skips the add-on pass. The deletes below do not touch the
        // model, so row numbers hold throughout the loop.
        const int rows = ok ? cart->rowCount() : 0;
        for (int i = 0; i < rows && ok;) {
            int fim = i + 1;
            while (fim < rows && mesmoItem(cart, i, fim))
                ++fim;
            // The run's first row decides: flavour, flavour, add-on stays whole, but once both
            // flavours are deleted the run starts with the add-on and goes.
            if (value(cart, i, CartTipoMenu).toInt() != 1)
                for (int j = i; j < fim && ok; ++j)
                    ok = apaga(value(cart, j, CartId));
            i = fim;
        }
        if (ok && !transaction.commit()) {
            ok = false;
            erro = QStringLiteral("a remoção não foi gravada");
        }
        if (!ok)
            transaction.rollback();
    }
    // Also needed after a rollback, when the model may still show the cart without the restored
    // rows. A failure here is only logged, as erro reports the removal itself.
    if (!QueryUtility::ReadCart(hostname, cart))
        qWarning("Cart::apagar: ReadCart falhou");
    return erro;
}
