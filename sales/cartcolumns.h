// The working cart as QueryUtility::ReadCart returns it, and the price rule
// of an item of several flavours, shared by every screen that shows a cart.
#pragma once

#include "app/money.h"

class QAbstractItemModel;

enum CartColumn {
    CartId = 0, CartIdCardapio = 1, CartTipoMenu = 2, CartHora = 3, CartQde = 4, CartNome = 5, CartTipo = 6,
    CartTamanho = 7, CartObs = 8, CartPreco = 9, CartCodigo = 11, CartVendaFrac = 13, CartPromocao = 14,
    CartPromoLigado = 15, CartChave = 16
};

namespace Cart {
// Rows a and b belong to one item: the same group time and item key.
bool mesmoItem(const QAbstractItemModel *cart, int a, int b);
// The unit price of the item whose flavour rows start at row first: the
// average of its flavours' prices, or the highest when media is false. The
// flavours are the main-group rows that follow with the same group time and
// item key; *sabores gets their number.
Money precoSabores(const QAbstractItemModel *cart, int first, bool media, int *sabores = nullptr);
}
