/*
 * Shows the price rows of a product code in a table and keeps the values of one row for the
 * caller. SetValues has to run before the dialog is shown: it attaches the model and preloads some
 * fields from the first row. A double-click replaces all fields with those of its row and closes
 * the dialog. escolherPreco runs this whole sequence and copies the getters into an
 * Entrada::EscolhaPreco.
 */
#include "orders/showitens.h"
#include "ui_showitens.h"

#include "widgets/delegates/numberformatdelegate.h"

#include <QSqlQueryModel>

ShowItens::ShowItens(QWidget *parent) : QDialog(parent), ui(new Ui::ShowItens)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

ShowItens::~ShowItens()
{
    delete ui;
}

void ShowItens::SetValues(QSqlQueryModel *model)
{
    preco = model;
    // The model is attached first, as hiding columns works on the columns it brings. The hidden
    // ones hold the ids and the barcode, which are still read by position on a double-click.
    ui->tableView_preco->setModel(preco);
    if (!preco)
        return;
    if (preco->rowCount() > 0)
        id_item = preco->index(0, 3).data().toInt();
    for (int c : {0, 1, 2, 3, 9})
        ui->tableView_preco->hideColumn(c);
    const QList<QPair<int, QString>> headers{{4, QStringLiteral("Código")},    {5, QStringLiteral("Item")},
                                             {6, QStringLiteral("Descrição")}, {7, QStringLiteral("Categoria")},
                                             {8, QStringLiteral("Tamanho")},   {10, QStringLiteral("Preço (R$)")}};
    for (const auto &h : headers)
        preco->setHeaderData(h.first, Qt::Horizontal, h.second);
    // The view does not take ownership of a delegate, so the dialog is its parent and frees it.
    ui->tableView_preco->setItemDelegateForColumn(10, new NumberFormatDelegate(this));
    if (preco->rowCount() > 0) {
        // Values for a close without a double-click; id_preco, id_tamanho and codbarras are not
        // preloaded and stay 0 or empty in a new dialog.
        descricao = preco->index(0, 6).data().toString();
        id_tipo = preco->index(0, 1).data().toInt();
        item_preco = Money::fromVariant(preco->index(0, 10).data());
    }
}

void ShowItens::on_tableView_preco_doubleClicked(const QModelIndex &index)
{
    if (!preco || preco->rowCount() == 0 || !index.isValid())
        return;
    const int r = index.row();
    id_tipo = preco->index(r, 1).data().toInt();
    id_tamanho = preco->index(r, 2).data().toInt();
    id_item = preco->index(r, 3).data().toInt();
    id_preco = preco->index(r, 0).data().toInt();
    descricao = preco->index(r, 6).data().toString();
    codbarras = preco->index(r, 9).data().toString();
    item_preco = Money::fromVariant(preco->index(r, 10).data());
    // Closed, not accepted: callers read the getters whatever the result.
    reject();
}

Entrada::EscolhaPreco ShowItens::escolherPreco(QWidget *, QSqlQueryModel *precos)
{
    ShowItens picker;
    picker.SetValues(precos);
    picker.setModal(true);
    picker.exec();
    Entrada::EscolhaPreco escolha;
    escolha.id_tipo = picker.ReadId_Tipo();
    escolha.id_tamanho = picker.ReadId_Tamanho();
    escolha.id_item = picker.ReadId_Item();
    escolha.id_preco = picker.ReadId_Preco();
    escolha.descricao = picker.ReadDescricao();
    escolha.codbarras = picker.ReadCodBarras();
    escolha.preco = picker.ReadPreco();
    return escolha;
}
