#include "cartcolumns.h"

#include <QAbstractItemModel>

float Cart::precoSabores(const QAbstractItemModel *cart, int first, bool media, int *sabores)
{
    auto value = [cart](int r, int c) { return cart->data(cart->index(r, c)); };
    const qint64 hora = value(first, CartHora).toLongLong();
    const qint64 chave = value(first, CartChave).toLongLong();
    int n = 0;
    float soma = 0, maior = 0;
    for (int j = first; j < cart->rowCount() && value(j, CartTipoMenu).toInt() == 1
                        && value(j, CartHora).toLongLong() == hora && value(j, CartChave).toLongLong() == chave;
         ++j) {
        const float p = value(j, CartPreco).toFloat();
        soma += p;
        if (n == 0 || p > maior)
            maior = p;
        ++n;
    }
    if (sabores)
        *sabores = n;
    if (n == 0)
        return 0;
    return media ? soma / n : maior;
}
