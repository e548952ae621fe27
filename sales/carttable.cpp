#include "sales/carttable.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "sales/cartcolumns.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <QVector>

#include <array>

namespace {
// The texts of one line, by field.
class Linha
{
public:
    void set(CartTable::Campo campo, const QString &texto) { m_textos[std::size_t(campo)] = texto; }
    QString at(CartTable::Campo campo) const { return m_textos[std::size_t(campo)]; }

private:
    std::array<QString, std::size_t(CartTable::Campo::ValorItem) + 1> m_textos;
};
} // namespace

namespace {
// What the cart's line i shows, by field.
QVector<Linha> linhasDoCarrinho(const QAbstractItemModel *cart, const CartTable::Colunas &colunas, bool media)
{
    using Campo = CartTable::Campo;
    const int rows = cart->rowCount();
    QVector<Linha> linhas(rows);
    auto value = [cart](int r, int c) { return cart->data(cart->index(r, c)); };
    int ultimo = -1; // first row of the item last priced
    int n = 1;       // flavours of that item
    for (int i = 0; i < rows; ++i) {
        const double qde = value(i, CartQde).toDouble();
        const QString nome = value(i, CartNome).toString();
        Linha &linha = linhas[i];
        if (value(i, CartTipoMenu).toInt() != 1) {
            // An add-on: priced by its own row.
            n = 1;
            const Money preco = Money::fromVariant(value(i, CartPreco));
            linha.set(Campo::Qde, colunas.quantidade(qde));
            linha.set(Campo::Codigo, value(i, CartCodigo).toString());
            linha.set(Campo::Item, nome);
            linha.set(Campo::Tipo, value(i, CartTipo).toString());
            if (colunas.obsDosAdicionais)
                linha.set(Campo::Obs, value(i, CartObs).toString());
            linha.set(Campo::ValorUnit, preco.toShortPlain());
            linha.set(Campo::ValorItem, preco.times(qde).toShortPlain());
        } else {
            const bool primeira = !(ultimo >= 0 && Cart::mesmoItem(cart, ultimo, i));
            Money unitario;
            if (primeira) {
                unitario = Cart::precoSabores(cart, i, media, &n);
                ultimo = i;
            }
            linha.set(Campo::Item, n >= 2 ? QStringLiteral("1/%1 %2").arg(n).arg(nome) : nome);
            linha.set(Campo::Obs, value(i, CartObs).toString());
            // The item's further flavours show their name and note only.
            if (primeira) {
                linha.set(Campo::Qde, colunas.quantidade(qde));
                linha.set(Campo::Codigo, value(i, CartCodigo).toString());
                linha.set(Campo::Tipo, value(i, CartTipo).toString());
                linha.set(Campo::Tamanho, value(i, CartTamanho).toString());
                linha.set(Campo::ValorUnit, unitario.toShortPlain());
                linha.set(Campo::ValorItem, unitario.times(qde).toShortPlain());
            }
        }
    }
    return linhas;
}

// Whether the table already has these columns under these headings.
bool mesmasColunas(const QTableWidget *table, const QStringList &titulos)
{
    if (table->columnCount() != titulos.size())
        return false;
    for (int c = 0; c < titulos.size(); ++c) {
        const QTableWidgetItem *h = table->horizontalHeaderItem(c);
        if (!h || h->text() != titulos.at(c))
            return false;
    }
    return true;
}

// Whether the cells of the lines from `desde` may be wider than their
// column: their text measured with room to spare for the cell's margins, as
// the column's delegate shows it. A column that may be too narrow is fitted
// again exactly; one whose width is already above every new text keeps it,
// which is the width fitting it again would give.
bool podeAlargar(QTableWidget *table, int coluna, int desde)
{
    const QFontMetrics fm(table->font());
    const int largura = table->horizontalHeader()->sectionSize(coluna);
    // Margins, focus frame and grid of a cell, generously.
    constexpr int folga = 24;
    for (int r = desde; r < table->rowCount(); ++r) {
        const QModelIndex i = table->model()->index(r, coluna);
        QString texto = i.data().toString();
        if (auto *d = qobject_cast<QStyledItemDelegate *>(table->itemDelegate(i)))
            texto = d->displayText(i.data(), table->locale());
        if (texto.contains(QLatin1Char('\n')))
            return true;
        if (fm.horizontalAdvance(texto) + folga > largura)
            return true;
    }
    return false;
}
} // namespace

void CartTable::desenhar(const QAbstractItemModel *cart, QTableWidget *table, const Colunas &colunas, bool media)
{
    const QVector<Linha> linhas = linhasDoCarrinho(cart, colunas, media);
    const int rows = linhas.size();
    const int ncolunas = colunas.colunas.size();
    QStringList titulos;
    for (const Coluna &c : colunas.colunas)
        titulos << c.titulo;
    auto texto = [&](int r, int c) { return linhas.at(r).at(colunas.colunas.at(c).campo); };

    // The table as drawn last for this cart keeps the lines that did not
    // change: an item put in the cart adds its lines and measures only them.
    // Anything else draws the lines again in place and fits every column,
    // which is what drawing the table anew gives.
    const bool mesmas = mesmasColunas(table, titulos);
    const int antigas = mesmas ? table->rowCount() : 0;
    bool soNovas = mesmas && antigas > 0 && antigas <= rows;
    if (!mesmas) {
        table->clear();
        table->setColumnCount(ncolunas);
        table->setHorizontalHeaderLabels(titulos);
    } else if (table->selectionModel()) {
        // As a table drawn anew: nothing selected, no current cell.
        table->selectionModel()->clear();
    }
    table->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < ncolunas; ++c) {
            const QString t = texto(i, c);
            QTableWidgetItem *item = i < antigas ? table->item(i, c) : nullptr;
            if (!item) {
                table->setItem(i, c, new QTableWidgetItem(t));
                if (i < antigas)
                    soNovas = false;
            } else if (item->text() != t) {
                item->setText(t);
                soNovas = false;
            }
        }
    }

    for (int c = 0; c < ncolunas; ++c) {
        const Campo campo = colunas.colunas.at(c).campo;
        if ((campo == Campo::ValorUnit || campo == Campo::ValorItem) && !table->itemDelegateForColumn(c))
            table->setItemDelegateForColumn(c, new NumberFormatDelegate(table));
    }
    if (!soNovas) {
        table->resizeColumnsToContents();
        return;
    }
    for (int c = 0; c < ncolunas; ++c)
        if (podeAlargar(table, c, antigas))
            table->resizeColumnToContents(c);
}

QList<QModelIndex> CartTable::selecionadas(QWidget *parent, QTableWidget *table)
{
    const QModelIndexList cells = table->selectionModel() ? table->selectionModel()->selectedIndexes()
                                                          : QModelIndexList();
    if (cells.isEmpty())
        Utility::critical(parent, QObject::tr("Seleção"), QObject::tr("Nenhum item selecionado"));
    return cells;
}

bool CartTable::confirmaLimpar(QWidget *parent, QTableWidget *table)
{
    table->selectAll();
    if (Utility::confirm_btn(QStringLiteral("Limpar Carrinho"), QStringLiteral("Confirma?"), parent))
        return true;
    table->clearSelection();
    return false;
}
