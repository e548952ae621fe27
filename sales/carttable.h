// The working cart drawn into a screen's table: one line a cart row, an item
// of several flavours as its flavours' lines ("1/2 CALABRESA", "1/2
// MUSSARELA") with the item's quantity, code, type, size and prices on the
// first, and its add-ons as lines of their own. The sales screen and the
// kitchen's make-order screen draw the same cart by the same rules; each
// screen says which columns it shows, in which order, under which headings.
// The table holds no ids: line i is row i of the cart model.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVector>

class QAbstractItemModel;
class QTableWidget;
class QWidget;

class CartTable
{
public:
    enum class Campo { Qde, Codigo, Item, Tipo, Tamanho, Obs, ValorUnit, ValorItem };
    struct Coluna {
        Campo campo;
        QString titulo;
    };
    struct Colunas {
        QVector<Coluna> colunas;
        // How the screen writes a quantity.
        QString (*quantidade)(double qde) = nullptr;
        // Whether an add-on's line shows its note.
        bool obsDosAdicionais = true;
    };

    // Fills the table from the cart model: headings, one line a row, the
    // amounts in the cart's short plain form under a two-decimal delegate.
    static void desenhar(const QAbstractItemModel *cart, QTableWidget *table, const Colunas &colunas, bool media);

    // The selected cells of the cart table; none, with the box "Nenhum item
    // selecionado" shown, when no cell is selected.
    static QList<QModelIndex> selecionadas(QWidget *parent, QTableWidget *table);
    // Selects every line and asks "Limpar Carrinho" / "Confirma?": on "Não"
    // the selection is cleared again and false returned.
    static bool confirmaLimpar(QWidget *parent, QTableWidget *table);
};
