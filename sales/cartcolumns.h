// The working cart as QueryUtility::ReadCart returns it, and its rules,
// shared by every screen that builds a cart (the sales screen and the
// kitchen's make-order screen): the price of an item of several flavours,
// the cart's total, the promotion difference, and the removal of lines with
// the add-ons they leave behind.
#pragma once

#include "app/money.h"

#include <QList>
#include <QModelIndex>
#include <QString>

class QAbstractItemModel;
class QSqlQueryModel;

enum CartColumn {
    CartId = 0, CartIdCardapio = 1, CartTipoMenu = 2, CartHora = 3, CartQde = 4, CartNome = 5, CartTipo = 6,
    CartTamanho = 7, CartObs = 8, CartPreco = 9, CartCodigo = 11, CartVendaFrac = 13, CartPromocao = 14,
    CartPromoLigado = 15, CartChave = 16
};

namespace Cart {
// The shop option "Média" of "Multiplas Seleções": several flavours cost
// their average; otherwise the highest.
bool precoMedio();
// Rows a and b belong to one item: the same group time and item key.
bool mesmoItem(const QAbstractItemModel *cart, int a, int b);
// The unit price of the item whose flavour rows start at row first: the
// average of its flavours' prices, or the highest when media is false. The
// flavours are the main-group rows that follow with the same group time and
// item key; *sabores gets their number.
Money precoSabores(const QAbstractItemModel *cart, int first, bool media, int *sabores = nullptr);
// The cart's total: each item's flavours priced together by precoSabores,
// times the quantity of its first row, and every other row (an add-on) by
// its own quantity and price.
Money total(const QAbstractItemModel *cart, bool media);
// What the entries on promotion take off their normal price: the normal
// price less the row's price, once a row whatever its quantity.
Money diferencaPromocao(const QAbstractItemModel *cart);
// Deletes the cart rows under the given cells (each row once), then every
// run of rows of one item whose first row is not a main row (the add-ons of
// an item whose flavours all went), all in one transaction: none of them
// when one delete fails. The model is read again afterwards, whatever the
// outcome. Empty on success (and for no cells), else the database's text.
[[nodiscard]] QString apagar(QSqlQueryModel *cart, const QList<QModelIndex> &cells);
}
