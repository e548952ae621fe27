#include "sales/carttable.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "sales/cartcolumns.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>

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

void CartTable::desenhar(const QAbstractItemModel *cart, QTableWidget *table, const Colunas &colunas, bool media)
{
    table->clear();
    const int rows = cart->rowCount();
    table->setRowCount(rows);
    table->setColumnCount(colunas.colunas.size());
    QStringList titulos;
    for (const Coluna &c : colunas.colunas)
        titulos << c.titulo;
    table->setHorizontalHeaderLabels(titulos);

    auto value = [cart](int r, int c) { return cart->data(cart->index(r, c)); };
    int ultimo = -1; // first row of the item last priced
    int n = 1;       // flavours of that item
    for (int i = 0; i < rows; ++i) {
        const double qde = value(i, CartQde).toDouble();
        const QString nome = value(i, CartNome).toString();
        Linha linha;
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
        for (int c = 0; c < colunas.colunas.size(); ++c)
            table->setItem(i, c, new QTableWidgetItem(linha.at(colunas.colunas.at(c).campo)));
    }

    for (int c = 0; c < colunas.colunas.size(); ++c) {
        const Campo campo = colunas.colunas.at(c).campo;
        if ((campo == Campo::ValorUnit || campo == Campo::ValorItem) && !table->itemDelegateForColumn(c))
            table->setItemDelegateForColumn(c, new NumberFormatDelegate(table));
    }
    table->resizeColumnsToContents();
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
