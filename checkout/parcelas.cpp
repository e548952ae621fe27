/*
 * Works out an instalment plan from a total, a count and an optional down payment. The caller
 * gives the total through SetValue and reads the getters after the dialog closes. The radio
 * buttons, the count and the down payment button change the shared state and then call
 * atualizavalores, which derives the amounts, the labels and whether OK is enabled. The count
 * stays locked until a radio button is chosen.
 */
#include "checkout/parcelas.h"
#include "ui_parcelas.h"

#include "app/configtags.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "widgets/keypad.h"

namespace {
// Amounts as the screen shows them ("1.234,50").
QString money(Money v)
{
    return v.toBr();
}
} // namespace

Parcelas::Parcelas(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Parcelas)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->spinBox_parcelas->setValue(1);
    QueryUtility::LerConfig(ConfigTag::MaxParcelas, &parcelas);
    // A missing, unusable or unread setting leaves a single instalment: a
    // right is not granted on a failed read.
    ui->spinBox_parcelas->setMaximum(qMax(1, parcelas.toInt()));
    ui->spinBox_parcelas->setEnabled(false);
    ui->pushButton_ok->setEnabled(false);
    ui->pushButton_entrada->setEnabled(false);
}

Parcelas::~Parcelas()
{
    delete ui;
}

void Parcelas::SetValue(QSqlQueryModel *, Money total, int modo)
{
    valortotal = total;
    consignacao = modo != 0;
    atualizavalores();
}

// Becomes true only when OK passes its checks, and nothing here sets it back. Cancelling merely
// closes, so the other getters count only when this one is true.
bool Parcelas::LerStatus() { return parcelaok; }
// The count includes the down payment: 4 with a down payment means that payment plus 3
// instalments.
int Parcelas::LerNumParcelas() { return parcela; }
int Parcelas::LerEntradaPagto() { return entradapagto ? 1 : 0; }
Money Parcelas::LerParcela() { return valorparcela; }
Money Parcelas::LerEntrada() { return valorentrada; }

void Parcelas::atualizavalores()
{
    QString resumo;
    if (entradapagto && !valorentrada.isZero()) {
        // With fewer than two payments there is no rest to divide, so the down payment becomes the
        // whole total and the instalment zero.
        if (parcela < 2) {
            valorparcela = Money();
            valorentrada = valortotal;
            ui->pushButton_entrada->setEnabled(false);
        } else {
            // The down payment uses up one of the payments: 100,00 in 4 with 40,00 down leaves
            // 60,00 over 3, shown as 40,00+3x20,00.
            valorparcela = (valortotal - valorentrada).split(parcela - 1).value(0);
            ui->pushButton_entrada->setEnabled(true);
        }
        resumo = QStringLiteral("%1+%2x%3").arg(money(valorentrada)).arg(parcela - 1).arg(money(valorparcela));
    } else {
        valorparcela = valortotal.split(qMax(1, parcela)).value(0);
        resumo = QStringLiteral("%1+%2x%3").arg(money(valorentrada)).arg(parcela).arg(money(valorparcela));
    }
    if (entradapagto && flag_vlentrada && parcela > 1)
        valorentrada = valorparcela;

    ui->label_formapagto->setText(resumo);
    ui->label_valortotal->setText(QStringLiteral("R$ %1").arg(money(valortotal)));
    ui->label_valorparcela->setText(QStringLiteral("R$ %1").arg(money(valorparcela)));
    ui->pushButton_entrada->setText(entradapagto ? QStringLiteral("R$ ") + money(valorentrada) : QStringLiteral("-"));
    // habilok holds two bits: 1 for a chosen radio button, 2 for a count changed since then. OK
    // needs both, 1 + 2 = 3.
    ui->pushButton_ok->setEnabled(habilok == 3);
}

void Parcelas::on_spinBox_parcelas_valueChanged(int arg1)
{
    parcela = arg1;
    habilok |= 2;
    flagentrada = true;
    // While no value has been typed, the down payment is an equal share: 100,00 in 4 gives 25,00,
    // and atualizavalores then splits the other 75,00 into 3 of 25,00. It has to be set before
    // that call.
    if (flag_vlentrada && entradapagto)
        valorentrada = valortotal.split(qMax(1, parcela)).value(0);
    atualizavalores();
}

void Parcelas::resetCount()
{
    ui->spinBox_parcelas->setMinimum(1);
    ui->spinBox_parcelas->setValue(1);
    ui->spinBox_parcelas->setEnabled(true);
    // Assigned last because setValue can fire the count slot, which sets bit 2; the plain
    // assignment drops it again.
    habilok = 1;
}

void Parcelas::on_radioButton_comentrada_clicked()
{
    // Both flags are set before resetCount, whose setValue may already run the calculation.
    entradapagto = true;
    flag_vlentrada = true;
    ui->pushButton_entrada->setEnabled(true);
    resetCount();
    atualizavalores();
}

void Parcelas::on_radioButton_sementrada_clicked()
{
    entradapagto = false;
    ui->pushButton_entrada->setEnabled(false);
    valorentrada = Money();
    resetCount();
    atualizavalores();
}

void Parcelas::on_pushButton_entrada_clicked()
{
    Keypad keypad;
    keypad.SetValues(nullptr);
    keypad.initString(valorentrada.isZero() ? QString() : valorentrada.toPlain());
    keypad.setModal(true);
    // Text that is not an amount becomes zero and is caught by the next check. Cancelling the
    // keypad keeps the present value.
    if (keypad.exec() == QDialog::Accepted)
        valorentrada = Money::fromPlain(keypad.readString()).value_or(Money());
    if (valorentrada >= valortotal || valorentrada.isZero()) {
        flagentrada = false;
        valorparcela = Money();
    }
    // From here on the down payment stays as it is when the count changes, until the option with
    // down payment is clicked again.
    flag_vlentrada = false;
    atualizavalores();
}

bool Parcelas::downPaymentValid() const
{
    // A count change marks the down payment valid again without looking at
    // it, so the typed value is checked here once more: it must leave a
    // positive rest for the instalments after it.
    if (!entradapagto || parcela < 2)
        return true;
    return valorentrada.isPositive() && valorentrada < valortotal && valorparcela.isPositive();
}

void Parcelas::on_pushButton_ok_clicked()
{
    if (!flagentrada || !downPaymentValid()) {
        Utility::critical(this, QStringLiteral("Entrada"), QStringLiteral("Corrija valor de entrada!"));
        return;
    }
    // One payment with a down payment is no plan, except in a consignment sale.
    if (ui->spinBox_parcelas->value() == 1 && !consignacao && ui->radioButton_comentrada->isChecked()) {
        Utility::critical(this, QStringLiteral("Parcelamento"), QStringLiteral("Selecione número de parcelas!"));
        return;
    }
    parcelaok = true;
    close();
}

void Parcelas::on_pushButton_cancelar_clicked()
{
    close();
}
