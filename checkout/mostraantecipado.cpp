/*
 * Fills a dialog with the payments of one order, read by order id, and with the table number, the
 * amount paid, the total and their difference. SetValue does all the loading, so the dialog has
 * nothing to show until it has been called.
 */
#include "checkout/mostraantecipado.h"
#include "ui_mostraantecipado.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QSqlQueryModel>

MostraAntecipado::MostraAntecipado(QWidget *parent) : QDialog(parent), ui(new Ui::MostraAntecipado)
{
    ui->setupUi(this);
    modelParcial = new QSqlQueryModel(this);
    setWindowFlags(Qt::WindowFlags());
}

MostraAntecipado::~MostraAntecipado()
{
    delete ui;
}

void MostraAntecipado::SetValue(int idpedido, int mesa, Money antecipado, Money total)
{
    // A failed read is reported but does not stop the method: the labels come from the caller's
    // amounts, not from the list.
    if (!QueryUtility::lerFormaPagtobyId(idpedido, modelParcial))
        Utility::critical(this, QStringLiteral("Pagamento antecipado"), QStringLiteral("Erro na leitura dos pagamentos da mesa!"));
    // Headers and delegates go by position, so the query must keep date, value and payment mode in
    // columns 0, 1 and 2.
    modelParcial->setHeaderData(0, Qt::Horizontal, QStringLiteral("Data"));
    modelParcial->setHeaderData(1, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modelParcial->setHeaderData(2, Qt::Horizontal, QStringLiteral("Modo Pagto"));
    ui->label_mesa->setText(QStringLiteral("Mesa ") + QString::number(mesa));
    ui->label_antecipado->setText(antecipado.toReais());
    ui->label_total->setText(total.toReais());
    ui->label_restante->setText((total - antecipado).toReais());
    ui->tableView_pagtoParcial->setModel(modelParcial);
    ui->tableView_pagtoParcial->resizeColumnsToContents();
    // The view does not own its delegates, hence the dialog as parent.
    ui->tableView_pagtoParcial->setItemDelegateForColumn(0, new DateFormatDelegate(this));
    ui->tableView_pagtoParcial->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView_pagtoParcial->setItemDelegateForColumn(2, new ModoPagtoDelegate(this));
    // Measured again because the delegates change the text that the first pass measured.
    ui->tableView_pagtoParcial->resizeColumnsToContents();
}
