/*
 * Shows an order's lines in a table widget and adds up their total, both from a model in the
 * LerDetalhes column order. Rows with the same Hora form one item, and a new item is noticed only
 * by a change of that value from one row to the next, so the rows of an item must stand together.
 * TipoMenu 1 marks the lines that can be flavours of a split item; other lines are shown and
 * charged on their own.
 */
#include "printing/orderlines.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/money.h"
#include "printing/tickettext.h"
#include "widgets/delegates/hourformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableWidget>

using TicketText::cell;

namespace {
// Positions in the QueryUtility::LerDetalhes layout.
enum Column {
    Codigo = 0, TipoMenu = 1, Hora = 2, Qtde = 3, Nome = 4, Menu = 5, Tamanho = 6, Obs = 7, Fracao = 8,
    // Comanda holds the send time: it filters the rows, fills the time column and is what
    // MontaDetalhe returns.
    Comanda = 9, Preco = 11, Garcom = 17
};
// Must keep the order of the header labels set in MontaDetalhe.
enum TableColumn { TQde = 0, TId = 1, TItem = 2, TTipo = 3, TTamanho = 4, THorario = 5, TUsuario = 6 };

constexpr int kOpcaoMedia = 2; // shop option: a split item costs the average of its flavours

// The table takes ownership of the new item and deletes the one it replaces. The row must have
// been inserted before.
void put(QTableWidget *table, int row, int column, const QVariant &value)
{
    table->setItem(row, column, new QTableWidgetItem(value.toString()));
}
} // namespace

int Utility::MontaDetalhe(int comanda, QSqlQueryModel *modal, QTableWidget *Widget)
{
    // clear() empties cells and headers but keeps the dimensions, so the old rows are dropped
    // separately and the labels set anew.
    Widget->clear();
    Widget->setRowCount(0);
    Widget->setColumnCount(7);
    Widget->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("ID"), QStringLiteral("Item"),
                                       QStringLiteral("Tipo"), QStringLiteral("Tamanho"), QStringLiteral("Horário"),
                                       QStringLiteral("Usuário")});
    TicketText::fetchAll(modal);

    int ultimaHora = 0;
    // Place of the line within its item; only place 1 shows quantity, type, size, time and user.
    // Keys 7, 7, 9 give places 1, 2, 1. linha counts the rows shown, which lag behind the model's
    // rows when comanda filters some out.
    int posicao = 0;
    int linha = 0;
    int horario = 0;
    const int rows = modal ? modal->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        auto value = [modal, row](int column) { return cell(modal, row, column); };
        if (comanda != 0 && value(Comanda).toInt() != comanda)
            continue;
        ++posicao;
        horario = value(Comanda).toInt();
        Widget->insertRow(linha);
        if (value(TipoMenu).toInt() == 1) {
            if (value(Hora).toInt() != ultimaHora) {
                posicao = 1;
                ultimaHora = value(Hora).toInt();
            }
            const int fracao = value(Fracao).toInt();
            // A fraction of 2 shows "1/2" before the flavour; 0 and 1 mean a whole item.
            QString item = fracao < 2 ? value(Nome).toString()
                                      : QStringLiteral("1/%1 %2").arg(QString::number(fracao), value(Nome).toString());
            const QString obs = value(Obs).toString();
            if (!obs.isEmpty())
                item = QStringLiteral("%1\n(%2)").arg(item, obs);
            if (posicao == 1) {
                put(Widget, linha, TQde, DbNumber::text(value(Qtde)));
                put(Widget, linha, TId, value(Codigo));
                put(Widget, linha, TItem, item);
                put(Widget, linha, TTipo, value(Menu));
                put(Widget, linha, TTamanho, value(Tamanho));
                put(Widget, linha, THorario, value(Comanda));
                put(Widget, linha, TUsuario, value(Garcom));
            } else {
                put(Widget, linha, TId, value(Codigo));
                put(Widget, linha, TItem, item);
            }
        } else {
            put(Widget, linha, TQde, DbNumber::text(value(Qtde)));
            put(Widget, linha, TItem, value(Nome));
            put(Widget, linha, TTipo, value(Menu));
        }
        ++linha;
    }

    // The table is refilled at every selection: one delegate is enough.
    if (!qobject_cast<HourFormatDelegate *>(Widget->itemDelegateForColumn(THorario)))
        Widget->setItemDelegateForColumn(THorario, new HourFormatDelegate(Widget));
    Widget->resizeRowsToContents();
    for (int column : {TQde, TId, TTipo, TTamanho, TUsuario})
        Widget->resizeColumnToContents(column);
    Widget->setColumnWidth(TItem, Widget->width() / 3);
    return horario;
}

// Sums in Money, one charge per split item. Two halves at 40 and 50 cost 45 under the average
// option and 50 otherwise.
Money Utility::CalculaTotalPedido(QSqlQueryModel *itens)
{
    TicketText::fetchAll(itens);
    const bool media = config & kOpcaoMedia;
    // Counted in centavos: the average of a split item's flavours is taken to
    // the centavo, and every line adds its exact amount.
    Money total;
    Money precoItem;
    int sabores = 0;
    int hora = 0;
    bool iniciado = false;
    // An item of several flavours is charged when its last flavour is
    // reached; one whose flavour lines are fewer than its number of flavours
    // (a flavour line was deleted) is charged when its group ends, on the
    // flavours it still has, rather than not at all.
    bool pendente = false;
    double qtdePendente = 0;
    // Charges a split item whose flavours ran out early. Under the average option precoItem is
    // then still an undivided sum: 30 and 36 left of three flavours give 66 / 2 = 33.
    auto cobrarPendente = [&]() {
        if (!pendente)
            return;
        const Money preco = media && sabores > 0 ? precoItem.dividedBy(sabores) : precoItem;
        total += preco.times(qtdePendente);
        pendente = false;
    };

    const int rows = itens ? itens->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const int tipo = cell(itens, row, TipoMenu).toInt();
        const int chave = cell(itens, row, Hora).toInt();
        const double qtde = cell(itens, row, Qtde).toDouble();
        const Money p = Money::fromVariant(cell(itens, row, Preco));
        const int fracao = cell(itens, row, Fracao).toInt();

        // The first line always opens a group, also with a group key of 0.
        if (!iniciado || chave != hora) {
            // Must come before the new group overwrites precoItem and sabores, which still
            // describe the item to be charged.
            cobrarPendente();
            iniciado = true;
            hora = chave;
            if (tipo == 1) {
                precoItem = p;
                sabores = 1;
                // A whole item is charged at once; a split one waits until its flavours have been
                // seen.
                if (fracao <= 1) {
                    total += precoItem.times(qtde);
                } else {
                    pendente = true;
                    qtdePendente = qtde;
                }
            } else {
                total += p.times(qtde);
            }
            continue;
        }
        if (tipo == 1) {
            if (fracao > 1) {
                ++sabores;
                if (media) {
                    precoItem += p;
                    if (fracao == sabores)
                        precoItem = precoItem.dividedBy(sabores);
                } else if (p > precoItem) {
                    precoItem = p;
                }
            }
            // The last flavour has arrived: the item is charged once, and clearing pendente keeps
            // the group's end from charging it again.
            if (fracao == sabores) {
                total += precoItem.times(qtde);
                pendente = false;
            } else if (fracao > sabores) {
                pendente = true;
                qtdePendente = qtde;
            }
        } else {
            total += p.times(qtde);
        }
    }
    // The last group has no following row to trigger its charge.
    cobrarPendente();
    return total;
}
