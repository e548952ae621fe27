/*
 * Fills a table widget with menu entries taken from query rows, and compares two groups of lines
 * inside one query result. Both fillers look each id up in the model, append a row through
 * appendRow and copy the record's fields one column to the right, because column 0 holds the
 * quantity. Amounts live in the cells as text, and the line value is worked out again from the
 * unit-price cell when a quantity is applied. Writing a cell replaces its item and flags, so rows
 * are locked after their cells are filled.
 */
#include "printing/itemtable.h"

#include "app/clock.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/spinboxdelegate.h"

#include <QDebug>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>

namespace {
// Apart from Qtde, each column is the record's field number plus one: field 5 lands in VlUnit and
// field 10 in Obs. The copy loops below depend on this, so a change of order here must go with the
// field order of the queries.
enum Column { Qtde = 0, IdCardapio = 1, Cod = 2, Item = 3, Descricao = 4, Tipo = 5, VlUnit = 6,
              IdMenu = 7, TipoMenu = 8, Tamanho = 9, VlItem = 10, Obs = 11, ColumnCount = 12 };

QString cellText(QTableWidget *table, int row, int col)
{
    // A cell that was never filled has no item at all, and reads as empty text.
    QTableWidgetItem *item = table->item(row, col);
    return item ? item->text() : QString();
}

void setCell(QTableWidget *table, int row, int col, const QString &text)
{
    // The table takes ownership of the new item and deletes the one it replaces, along with any
    // flags set on it.
    table->setItem(row, col, new QTableWidgetItem(text));
}

// A new last row; the first one also sets up the headers and hidden columns.
int appendRow(QTableWidget *table)
{
    if (table->rowCount() > 0) {
        table->insertRow(table->rowCount());
        table->setColumnCount(ColumnCount);
        return table->rowCount() - 1;
    }
    // A table emptied of its lines keeps its columns: set up once.
    const QTableWidgetItem *primeira = table->columnCount() == ColumnCount ? table->horizontalHeaderItem(Qtde) : nullptr;
    // Removing only the rows leaves headers and hidden columns in place, so a table that shows
    // these signs skips the setup.
    if (primeira && primeira->text() == QLatin1String("Qtde") && table->isColumnHidden(IdCardapio)) {
        table->insertRow(0);
        return 0;
    }
    table->clear();
    table->setColumnCount(ColumnCount);
    const QList<QPair<int, QString>> headers = {
        {Qtde, QStringLiteral("Qtde")}, {Cod, QStringLiteral("Cod")},         {Item, QStringLiteral("Item")},
        {Tipo, QStringLiteral("Tipo")}, {Obs, QStringLiteral("Obs")},         {VlUnit, QStringLiteral("Vl Unit")},
        {VlItem, QStringLiteral("Vl Item")}};
    for (const auto &header : headers)
        table->setHorizontalHeaderItem(header.first, new QTableWidgetItem(header.second));
    table->insertRow(0);
    // Hiding acts on columns that exist, so it has to come after setColumnCount.
    for (int col : {IdCardapio, Descricao, IdMenu, TipoMenu, Tamanho})
        table->setColumnHidden(col, true);
    return 0;
}

// The cast gives null both when the column has no delegate and when it has one of another class,
// which is then replaced. A view does not own its delegates, so the table is made their parent and
// deletes them with itself.
template <typename Delegate>
void ensureDelegate(QTableWidget *table, int col)
{
    // The fillers run once per added row; one delegate per column is enough.
    if (!qobject_cast<Delegate *>(table->itemDelegateForColumn(col)))
        table->setItemDelegateForColumn(col, new Delegate(table));
}

void installDelegates(QTableWidget *table)
{
    ensureDelegate<NumberFormatDelegate>(table, VlUnit);
    ensureDelegate<NumberFormatDelegate>(table, VlItem);
    ensureDelegate<SpinBoxDelegate>(table, Qtde);
    table->setWordWrap(true);
}

// The code and unit price are shown, never edited.
void lockRow(QTableWidget *table, int row)
{
    // Setting this single flag drops the enabled and editable ones, which is what blocks editing.
    // A later setCell on either column would bring the default flags back.
    for (int col : {Cod, VlUnit}) {
        if (QTableWidgetItem *item = table->item(row, col))
            item->setFlags(Qt::ItemIsSelectable);
    }
}

QString generalNumber(double quantidade)
{
    // Up to six significant digits with no trailing zeros: 2 gives "2" and 2.5 gives "2.5", so
    // whole quantities show no decimals.
    return QString::number(quantidade, 'g', 6);
}

Money unitPrice(QTableWidget *table, int row)
{
    // The price is read back from the cell text; text that does not parse counts as a default
    // Money.
    return Money::fromPlain(cellText(table, row, VlUnit)).value_or(Money());
}
} // namespace

int Utility::NumSelItem(int hora, QSqlQueryModel *pedido)
{
    int count = 0;
    for (int row = 0; pedido && row < pedido->rowCount(); ++row) {
        if (pedido->record(row).value(2).toInt() == hora)
            ++count;
    }
    return count;
}

// Groups of different size are unequal at once. Otherwise every pair of equal lines is counted,
// and the count must reach the group size: two groups of two distinct lines need 2 matches.
bool Utility::ComparaItens(int hora, int hora2, QSqlQueryModel *pedido)
{
    const int lines = NumSelItem(hora, pedido);
    if (lines != NumSelItem(hora2, pedido))
        return false;
    int matches = 0;
    const int rows = pedido->rowCount();
    for (int i = 0; i < rows; ++i) {
        const QSqlRecord a = pedido->record(i);
        if (a.value(2).toInt() != hora)
            continue;
        // The search starts below row i, so a pair counts when the hora line stands above the
        // hora2 line in the model.
        for (int j = i + 1; j < rows; ++j) {
            const QSqlRecord b = pedido->record(j);
            if (b.value(2).toInt() != hora2)
                continue;
            if (a.value(9).toInt() == b.value(9).toInt() && a.value(7).toString() == b.value(7).toString()
                && a.value(10).toString() == b.value(10).toString())
                ++matches;
        }
    }
    return matches == lines;
}

bool Utility::InsertItemTableWidget(QList<int> indexList, QList<int> indexQtde, QStringList listObs,
                                    QTableWidget *tableWidget)
{
    if (!tableWidget)
        return false;
    QSqlQueryModel entradas;
    // A failed read returns before the table is touched.
    if (!QueryUtility::LeItensCardapio(indexList, &entradas))
        return false;
    return InsertItemTableWidget(indexList, indexQtde, listObs, &entradas, tableWidget);
}

bool Utility::InsertItemTableWidget(QList<int> indexList, QList<int> indexQtde, QStringList listObs,
                                    QSqlQueryModel *entradas, QTableWidget *tableWidget)
{
    if (!tableWidget || !entradas)
        return false;
    // Happy hours do not run on a holiday. When the holidays could not be
    // read, whether today's happy hours run is not known: an entry whose
    // happy hour holds now takes the lower of its two prices, so that no
    // customer pays more than the menu promised, and the operator is told.
    const QueryUtility::FeriadoLido feriado =
        QueryUtility::testaFeriado(Clock::today().toString(QStringLiteral("dd/MM")));
    QStringList semFeriado;
    bool added = false;
    for (int id : indexList) {
        int linha = -1;
        // The model's row order need not follow indexList, so each entry is found by its id. An id
        // listed twice gets two rows.
        for (int r = 0; r < entradas->rowCount() && linha < 0; ++r)
            if (entradas->record(r).value(0).toInt() == id)
                linha = r;
        if (linha < 0)
            continue;
        const QSqlRecord record = entradas->record(linha);
        const int row = appendRow(tableWidget);
        setCell(tableWidget, row, Qtde, QStringLiteral("1"));
        // Fields 0 to 10 fill columns 1 to 11. The unit price and line value copied here are
        // overwritten below.
        for (int field = 0; field < 11; ++field)
            setCell(tableWidget, row, field + 1, record.value(field).toString());
        Money price = Money::fromVariant(record.value(5));
        // Outside a happy hour the price stays the one of the row.
        if (!feriado.feriado && !record.isNull(11)) {
            // Starting from the normal price lets the comparison below tell whether the happy hour
            // changed anything.
            Money happyHour = price;
            QueryUtility::precoHappyHour(record.value(11), record.value(12), record.value(13), &happyHour);
            if (feriado.lido) {
                price = happyHour;
            } else if (happyHour != price) {
                // With a normal price of 10.00 and a happy-hour price of 8.00 the entry goes in at
                // 8.00; with 12.00 it stays at 10.00. Either way its name goes into the warning,
                // as the price may need correcting.
                price = qMin(price, happyHour);
                semFeriado << record.value(2).toString();
            }
        }
        setCell(tableWidget, row, VlUnit, price.toPlain());
        // Right for the quantity of 1 set above; the loop over indexQtde multiplies it afterwards.
        setCell(tableWidget, row, VlItem, cellText(tableWidget, row, VlUnit));
        installDelegates(tableWidget);
        added = true;
    }
    // Positions count from the table's first row, not from the first row added by this call, so
    // both lists must line up with the whole table. Rows past the end of indexQtde keep quantity
    // 1. A unit price of 12.50 with quantity 3 gives a line value of 37.50.
    for (int r = 0; r < indexQtde.size() && r < tableWidget->rowCount(); ++r) {
        setCell(tableWidget, r, Qtde, QString::number(indexQtde.at(r)));
        setCell(tableWidget, r, VlItem, (unitPrice(tableWidget, r) * indexQtde.at(r)).toShortPlain());
        lockRow(tableWidget, r);
    }
    for (int r = 0; r < listObs.size() && r < tableWidget->rowCount(); ++r)
        setCell(tableWidget, r, Obs, listObs.at(r));
    tableWidget->setWordWrap(true);
    tableWidget->resizeColumnsToContents();
    // One warning covers all affected entries, after the table is complete.
    if (!semFeriado.isEmpty())
        Utility::warning(tableWidget, QStringLiteral("Happy Hour"),
                         QStringLiteral("Não foi possível ler a lista de feriados: não se sabe se hoje é feriado, "
                                        "dia sem Happy Hour.\n%1: entrou com o menor preço, entre o normal e o de "
                                        "Happy Hour. Se hoje for feriado, o preço certo é o normal.")
                             .arg(semFeriado.join(QStringLiteral(", "))));
    return added;
}

bool Utility::InsertListTableWidget(Login *, QList<int> indexList, QSqlQueryModel *model, QTableWidget *tableWidget)
{
    if (!model || !tableWidget)
        return false;
    bool added = false;
    for (int id : indexList) {
        int modelRow = -1;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->record(row).value(0).toInt() == id) {
                modelRow = row;
                break;
            }
        }
        // Callers pass ids the model holds; any other id is skipped.
        if (modelRow < 0)
            continue;
        const QSqlRecord record = model->record(modelRow);
        const QString key = record.value(0).toString();
        int existing = -1;
        // The loop runs to the end, so if several rows hold the id, the last one gets the extra
        // unit.
        for (int row = 0; row < tableWidget->rowCount(); ++row) {
            if (cellText(tableWidget, row, IdCardapio) == key)
                existing = row;
        }
        if (existing >= 0) {
            // Fractions are kept: 1.5 becomes 2.5, and at a unit price of 10.00 the line value
            // becomes 25.00. A quantity that is not a number reads as 0 and so becomes 1.
            const double quantity = cellText(tableWidget, existing, Qtde).toDouble() + 1;
            setCell(tableWidget, existing, Qtde, generalNumber(quantity));
            setCell(tableWidget, existing, VlItem, unitPrice(tableWidget, existing).times(quantity).toShortPlain());
            // The result speaks for the last id found in the model, so a raise after an added row
            // turns it back to false.
            added = false;
            continue;
        }
        const int row = appendRow(tableWidget);
        setCell(tableWidget, row, Qtde, QStringLiteral("1"));
        // One field fewer than in the other filler: the note is not taken from the model but
        // starts empty, and the line value is set from the unit price.
        for (int field = 0; field < 10; ++field)
            setCell(tableWidget, row, field + 1, record.value(field).toString());
        setCell(tableWidget, row, Obs, QString());
        setCell(tableWidget, row, VlItem, unitPrice(tableWidget, row).toShortPlain());
        added = true;
    }
    installDelegates(tableWidget);
    // Rows that were already locked are simply locked again.
    for (int row = 0; row < tableWidget->rowCount(); ++row)
        lockRow(tableWidget, row);
    return added;
}
