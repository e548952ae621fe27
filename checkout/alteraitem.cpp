#include "checkout/alteraitem.h"
#include "ui_alteraitem.h"

#include "app/globals.h"

#include <QSqlQueryModel>

#include <cmath>

namespace {
// Quantities in thousandths: a weighed line is stored to the gram.
qint64 milesimos(double quantidade)
{
    return std::isfinite(quantidade) ? qint64(std::llround(quantidade * 1000.0)) : 0;
}
} // namespace

AlteraItem::AlteraItem(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AlteraItem)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->spinBox_qtde->setMinimum(0);
    ui->spinBox_qtde->setDecimals(0);
    if (!isFoodShop())
        ui->lineEdit_obs->setEnabled(false);
}

AlteraItem::~AlteraItem()
{
    delete ui;
}

bool AlteraItem::mesmaQuantidade(double qtdeA, double qtdeB)
{
    return milesimos(qtdeA) == milesimos(qtdeB);
}

void AlteraItem::SetValues(Login *c, int row, QSqlQueryModel *lines)
{
    conn = c;
    linha_tabela = row;
    tabela = lines;
    mostrarLinha();
}

double AlteraItem::quantidadeGuardada() const
{
    const bool valida = tabela && linha_tabela >= 0 && linha_tabela < tabela->rowCount();
    // The column is a float: 0.35 arrives as 0.3499999940; the gram is what
    // was stored.
    if (!valida)
        return 0.0;
    const double qtde = tabela->index(linha_tabela, 3).data().toDouble();
    return double(milesimos(qtde)) / 1000.0;
}

QString AlteraItem::obsGuardada() const
{
    const bool valida = tabela && linha_tabela >= 0 && linha_tabela < tabela->rowCount();
    return valida ? tabela->index(linha_tabela, 7).data().toString() : QString();
}

void AlteraItem::mostrarLinha()
{
    const bool valida = tabela && linha_tabela >= 0 && linha_tabela < tabela->rowCount();
    const double quantidade = quantidadeGuardada();
    // A whole quantity is edited in units; a weighed one keeps its grams.
    ui->spinBox_qtde->setDecimals(milesimos(quantidade) % 1000 != 0 ? 3 : 0);
    // A stored quantity above the usual bound must still come back unchanged.
    ui->spinBox_qtde->setMaximum(qMax(99.0, std::ceil(quantidade)));
    ui->label_item->setText(valida ? tabela->index(linha_tabela, 4).data().toString() : QString());
    ui->spinBox_qtde->setValue(quantidade);
    ui->lineEdit_obs->setText(obsGuardada());
}

double AlteraItem::ReadQuantity() const
{
    return double(milesimos(ui->spinBox_qtde->value())) / 1000.0;
}

QString AlteraItem::ReadObs() const
{
    return ui->lineEdit_obs->text();
}

bool AlteraItem::alterado() const
{
    return !mesmaQuantidade(ReadQuantity(), quantidadeGuardada()) || ReadObs() != obsGuardada();
}

void AlteraItem::on_pushButton_ok_clicked()
{
    close();
}

void AlteraItem::on_pushButton_cancelar_clicked()
{
    mostrarLinha();
    close();
}
