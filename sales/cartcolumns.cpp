#include "sales/cartcolumns.h"
#include "app/money.h"


#include <QAbstractItemModel>

bool Cart::mesmoItem(const QAbstractItemModel *cart, int a, int b)
{
    auto value = [cart](int r, int c) { return cart->data(cart->index(r, c)); };
    return value(a, CartHora).toLongLong() == value(b, CartHora).toLongLong()
        && value(a, CartChave).toLongLong() == value(b, CartChave).toLongLong();
}

Money Cart::precoSabores(const QAbstractItemModel *cart, int first, bool media, int *sabores)
{
    auto value = [cart](int r, int c) { return cart->data(cart->index(r, c)); };
    int n = 0;
    Money soma, maior;
    for (int j = first; j < cart->rowCount() && value(j, CartTipoMenu).toInt() == 1 && mesmoItem(cart, first, j);
         ++j) {
        const Money p = Money::fromVariant(value(j, CartPreco));
        soma += p;
        if (n == 0 || p > maior)
            maior = p;
        ++n;
    }
    if (sabores)
        *sabores = n;
    if (n == 0)
        return Money();
    // The average of the flavours is taken to the centavo, as the ticket shows it.
    return media ? soma.dividedBy(n) : maior;
}
