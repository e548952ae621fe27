// Instalments: one (mode 2) or several (mode 6) instalments of a credit sale
// paid, the credit sale itself (mode 5), and the instalment plan entered
// with the down payment, the number of instalments and the first due date.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta_p.h"
#include "checkout/gravacaoincerta.h"
#include "checkout/parcelas.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "widgets/calendario.h"

#include <QSqlQueryModel>

using namespace FechamentoContaDetail;

// Locks the whole plan (number, down payment, due date) with "com entrada" checked, for modes that
// pay something already owed. setChecked does not emit clicked, so the slot that recomputes
// amounts does not run here and the callers' fields keep their values. The spin box is only
// disabled; its number is left as it was.
void FechamentoConta::standardInstalmentBlock()
{
    ui->spinBox_parcelas->setEnabled(false);
    ui->pushButton_entrada->setEnabled(false);
    ui->radioButton_comEntrada->setEnabled(false);
    ui->radioButton_semEntrada->setEnabled(false);
    ui->label_calcParcelas->setEnabled(false);
    ui->pushButton_dataParcela->setEnabled(false);
    ui->radioButton_comEntrada->setChecked(true);
}

// Shared by modes 2 and 6. atraso must be worked out before this call, because it is written to
// the caption here and not refreshed afterwards.
void FechamentoConta::instalmentLabels()
{
    ui->label_titulo->setText(QStringLiteral("Pagamento Parcela - Pedido:"));
    ui->label_pessoas->setText(QStringLiteral("Parcela"));
    ui->lineEdit_cpf->setEnabled(false);
    ui->label_parcelas->hide();
    ui->label_numparcelas->hide();
    ui->pushButton_desconto->setText(QStringLiteral("Multa %"));
    ui->label_numatraso->setText(QString::number(atraso));
    ui->label_strdesc->setText(QStringLiteral("Multa/Atraso (%)"));
}

// Calls the radio buttons' slots directly, so everything they reset is reset again: with a down
// payment, an amount typed by hand is replaced by an equal instalment; without one, the discount
// goes back to zero.
void FechamentoConta::reaplicarEntrada(const QString &titulo, const QString &aviso)
{
    if (ui->radioButton_comEntrada->isChecked())
        on_radioButton_comEntrada_clicked();
    else if (ui->radioButton_semEntrada->isChecked())
        on_radioButton_semEntrada_clicked();
    else
        Utility::information(this, titulo, aviso);
}

// Loads one row of the instalment list into the fields fecharParcela writes from: column 3 is the
// order, 5 the amount, 6 the instalment's id, and 0 the time its lateness is counted from.
// num_pessoas carries column 1, shown under the caption "Parcela" instead of a head count.
void FechamentoConta::abrirParcela(int indice, QSqlQueryModel *mesas)
{
    id_mesa = 0;
    num_pessoas = mesas->index(indice, 1).data().toInt();
    id_pedido = mesas->index(indice, 3).data().toInt();
    id_carne = mesas->index(indice, 6).data().toInt();
    standardInstalmentBlock();
    horario = mesas->index(indice, 0).data().toLongLong();
    ui->pushButton_voucher->setEnabled(false);
    atraso = diasAtraso(horario);
    // The discount button is the fine button in this mode, so it opens only for a late instalment.
    ui->pushButton_desconto->setEnabled(atraso > 0);
    num_mesa = 1;
    total = cell(mesas, indice, 5);
    taxadesconto = 0;
    ui->label_nummesa->setText(QString::number(id_pedido));
    instalmentLabels();
}

// Prepares a sale that has no order yet, hence the zero ids. Both radio buttons are opened, while
// the number of instalments and the down payment stay locked until one of the radio slots unlocks
// them.
void FechamentoConta::abrirCrediario(Money totalconta, int idcliente)
{
    id_mesa = id_pedido = 0;
    id_cliente = idcliente;
    ui->pushButton_desconto->setEnabled(false);
    ui->spinBox_parcelas->setEnabled(false);
    ui->pushButton_entrada->setEnabled(false);
    ui->radioButton_comEntrada->setEnabled(true);
    ui->radioButton_semEntrada->setEnabled(true);
    ui->pushButton_dataParcela->setEnabled(true);
    // The sale date is the base from which the spin box and radio slots work out the first due
    // date again.
    datavenda = Clock::now();
    // Counts from the value dataParcela already holds, so it must be set before this call; an
    // invalid date stays invalid and leaves the button's text empty.
    dataParcela = dataParcela.addMonths(1);
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
    num_pessoas = 1;
    num_mesa = 0;
    taxadesconto = 0;
    total = valor_total = totalconta;
    modopagto = Pagto::Carne;
    // Without a down payment nothing is received now, so there is no payment mode to choose.
    ui->comboBox_modopagamento->setEnabled(pagtoentrada);
    ui->label_vlentrada->setText(tela(valor_entrada));
    ui->label_lblentrada->show();
    ui->label_vlentrada->show();
    ui->label_titulo->setText(QStringLiteral("Fechamento Pedido:"));
    ui->label_nummesa->clear();
    ui->label_strdesc->setText(QStringLiteral("Desconto (%)"));
    orderLabels();
}

// Adds up the selected instalments and decides whether they may be paid together. Each index
// counts as one instalment, so the list must hold one cell per row: two cells of the same row
// would be added twice. An empty list gives a zero total and no lateness.
void FechamentoConta::SetParcelas(QModelIndexList lista, QSqlQueryModel *mesas, int modo)
{
    id_mesa = 0;
    num_pessoas = lista.size();
    modo_tela = modo;
    listaparcelas = lista;
    glmesas = mesas;
    atraso = 0;
    numparcelas = 1;
    total = Money();
    int atrasadas = 0;
    for (const QModelIndex &idx : lista) {
        const int row = idx.row();
        total += cell(mesas, row, 5);
        // These three fields end up with the last row's values; fecharParcelas therefore reads
        // order and instalment from the list again, row by row.
        id_pedido = mesas->index(row, 3).data().toInt();
        id_carne = mesas->index(row, 6).data().toInt();
        horario = mesas->index(row, 0).data().toLongLong();
        const int dias = diasAtraso(horario);
        if (dias > 0) {
            ++atrasadas;
            // The longest delay of the selection is the one shown.
            atraso = qMax(atraso, dias);
        }
    }
    // One fine rate is applied to every selected instalment, so late and punctual ones cannot be
    // mixed. With 3 selected and 1 late the payment is blocked; with 0 or 3 late it goes on.
    if (atrasadas > 0 && atrasadas < lista.size()) {
        ui->pushButton_desconto->setEnabled(false);
        ui->pushButton_fecharconta->setEnabled(false);
        Utility::critical(this, QStringLiteral("Pagto em Crediário"),
                          QStringLiteral("ERRO!!! %1 de %2 parcela(s) selecionada(s) em atraso!")
                              .arg(atrasadas)
                              .arg(lista.size()));
    } else {
        ui->pushButton_desconto->setEnabled(atrasadas > 0);
        // Only a user whose type is exactly the cashier's may close this payment.
        ui->pushButton_fecharconta->setEnabled(user_tipo == Role::Caixa);
    }
    numparcelas = 1;
    num_mesa = 1;
    taxadesconto = 0;
    ui->label_nummesa->setText(QStringLiteral("Várias parcelas"));
    instalmentLabels();
    ui->label_taxaservico->setText(QStringLiteral("Multa (R$)"));
    ui->label_strvalorparcela->hide();
    ui->label_valorparcela->hide();
    standardInstalmentBlock();
    ui->pushButton_voucher->setEnabled(false);
    pagtoentrada = true;
    AtualizaValores();
}

// In modes 2 and 6 valordesconto holds the fine and is added: 50.00 with 5.00 gives 55.00.
// Elsewhere it is a discount: 50.00 less a 10.00 voucher and 5.00 gives 35.00. A voucher larger
// than the bill gives zero, not a negative instalment.
Money FechamentoConta::baseParcelas() const
{
    const Money base = (modo_tela == 2 || modo_tela == 6) ? valordesconto + total : total - voucher - valordesconto;
    return base.isNegative() ? Money() : base;
}

// The count is raised to at least 1, so a plan not chosen yet (numparcelas 0) gives the whole
// amount. For 100.00 in 3 the result is 33.33.
Money FechamentoConta::calcParcela()
{
    // Whole centavos per instalment; the last one written carries the rest.
    return baseParcelas().split(qMax(1, numparcelas)).value(0);
}

// Lets the operator set up the plan in a modal window and copies its answers into the fields. A
// credit plan needs someone to owe it, so without a customer the combo goes back to its first
// entry.
void FechamentoConta::escolheCarne()
{
    if (id_cliente != 0) {
        Parcelas plano;
        plano.SetValue(modos_ativos, valor_total, 0);
        plano.setModal(true);
        plano.exec();
        if (!plano.LerStatus()) {
            ui->pushButton_fecharconta->setEnabled(false);
            closeTask.start();
        }
        numparcelas = plano.LerNumParcelas();
        pagtoentrada = plano.LerEntradaPagto() != 0;
        valor_parcela = plano.LerParcela();
        // The mode kept is cash, although the caption below says "Crediário".
        modopagto = Pagto::Dinheiro;
        showEntradaCaption();
        ui->label_modopagto->setText(QStringLiteral("Crediário"));
        ui->label_parcelas->show();
        ui->label_numparcelas->show();
        ui->label_parcelas->setText(QStringLiteral("Parcelas"));
        ui->label_numparcelas->setText(QString::number(numparcelas));
        ui->label_atraso->hide();
        ui->label_numatraso->hide();
    } else {
        Utility::critical(this, QStringLiteral("Pagto em Crediário"), QStringLiteral("Favor Selecionar Cadastro!"));
        comboToFirst();
    }
}

// Recomputes the plan for a new count, which includes the down payment when there is one. It also
// runs when code changes the spin box, for instance when raising the minimum moves its value.
void FechamentoConta::on_spinBox_parcelas_valueChanged(int arg1)
{
    numparcelas = arg1;
    taxadesconto = 0;
    // Cleared before calcParcela, which would otherwise subtract the old discount from the new
    // instalments.
    valordesconto = Money();
    ui->pushButton_dataParcela->setEnabled(true);
    const bool comEntrada = ui->radioButton_comEntrada->isChecked();
    if (arg1 > 1) {
        ui->pushButton_desconto->setEnabled(false);
        if (comEntrada) {
            ui->pushButton_entrada->setEnabled(true);
            // addMonths keeps to the end of a shorter month: a sale on 31/01 falls due on the last
            // day of February.
            dataParcela = datavenda.addMonths(1);
            ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
        }
    } else if (comEntrada) {
        // A single payment with "com entrada" is paid in full today, so a discount is possible
        // again, except in the credit sale, and the due date becomes the sale date.
        if (modo_tela != 5)
            ui->pushButton_desconto->setEnabled(true);
        ui->pushButton_dataParcela->setEnabled(false);
        dataParcela = datavenda;
        ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
        ui->pushButton_entrada->setEnabled(false);
    }
    valor_parcela = calcParcela();
    // The down payment is the first instalment, so it starts equal to the others; without one it
    // is zero.
    valor_entrada = comEntrada ? valor_parcela : Money();
    AtualizaValores();
}

// Turns the first instalment into a down payment and works out all amounts again. It may be called
// from code as well as by a click, which is why the button is checked here if needed.
void FechamentoConta::on_radioButton_comEntrada_clicked()
{
    if (!ui->radioButton_comEntrada->isChecked())
        ui->radioButton_comEntrada->setChecked(true);
    if (modo_tela == 5) {
        // The down payment counts as an instalment, so a credit sale needs a second one to leave
        // anything owing. Raising the minimum can itself change the value and run the spin box
        // slot; numparcelas is then corrected for the case where the box did not move.
        ui->spinBox_parcelas->setMinimum(2);
        if (numparcelas == 1)
            numparcelas = 2;
    } else if (numparcelas == 1) {
        ui->pushButton_desconto->setEnabled(true);
    }
    // Modes 2 and 6 pay instalments that already exist, so their plan stays locked.
    if (modo_tela == 1 || modo_tela == 4 || modo_tela == 5 || modo_tela == 7) {
        ui->comboBox_modopagamento->setEnabled(true);
        ui->spinBox_parcelas->setEnabled(true);
        ui->pushButton_entrada->setEnabled(true);
    }
    valor_entrada = calcParcela();
    valor_parcela = valor_entrada;
    pagtoentrada = true;
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    AtualizaValores();
    // Must come after the block above, which enables the down-payment button regardless of the
    // count: a single payment has no separate down payment and no later due date.
    if (ui->spinBox_parcelas->value() == 1) {
        ui->pushButton_dataParcela->setEnabled(false);
        ui->pushButton_entrada->setEnabled(false);
        dataParcela = datavenda;
    } else {
        ui->pushButton_dataParcela->setEnabled(true);
        dataParcela = datavenda.addMonths(1);
    }
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
}

// Every instalment falls due later: the down payment is zero, the amount is split over all
// numparcelas, and the first date is a month after the sale. A count of 1 is allowed here, since
// that one payment is still on credit.
void FechamentoConta::on_radioButton_semEntrada_clicked()
{
    if (!ui->radioButton_semEntrada->isChecked())
        ui->radioButton_semEntrada->setChecked(true);
    ui->spinBox_parcelas->setMinimum(1);
    taxadesconto = 0;
    valordesconto = Money();
    if (modo_tela != 3) {
        ui->comboBox_modopagamento->setEnabled(true);
        ui->spinBox_parcelas->setEnabled(true);
        ui->pushButton_entrada->setEnabled(false);
    }
    valor_entrada = Money();
    valor_parcela = calcParcela();
    pagtoentrada = false;
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    AtualizaValores();
    dataParcela = datavenda.addMonths(1);
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_dataParcela->setEnabled(true);
}

// Takes a typed down payment and spreads the rest over the other instalments.
void FechamentoConta::on_pushButton_entrada_clicked()
{
    keypad(&valor_entrada, this);
    valor_entrada = valor_entrada.abs();
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    // Keeps the split below from dividing by zero when there is only one payment.
    if (numparcelas < 2)
        valor_parcela = total - voucher - valordesconto;
    else
        valor_parcela = (total - valor_entrada - voucher - valordesconto).split(numparcelas - 1).value(0);
    AtualizaValores();
}

// Offers dates up to 15 days either side of the current due date: from 20/03, that is 05/03 to
// 04/04. An invalid answer keeps the date as it was, and a valid one is stored at midnight.
void FechamentoConta::on_pushButton_dataParcela_clicked()
{
    Calendario calendario;
    const QDate atual = dataParcela.date();
    calendario.SetObjData(atual);
    calendario.setRange(atual.addDays(-15), atual.addDays(15));
    calendario.setModal(true);
    calendario.exec();
    const QDate escolhida = calendario.LerObjData();
    if (escolhida.isValid())
        dataParcela = QDateTime(escolhida, QTime(0, 0));
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
}

// Pays the instalment loaded by abrirParcela. Its status, the payment rows and the receipt go into
// one transaction; on failure the dialog stays open with its fields unchanged.
void FechamentoConta::fecharParcela()
{
    // Read once, so the payment and its receipt carry the same time.
    const qint64 agora = Clock::epoch();
    bool ok;
    bool incerto = false;
    {
        // Marked: a commit whose answer is lost is asked about before the
        // instalment is said paid or not.
        Transaction t;
        ok = t.ok() && QueryUtility::GravaStatusPagtoCarne(id_carne, 1, valor_total, modopagto, user_id);
        if (ok) {
            // With several payments the lists are already filled, one entry each; a single payment
            // is put into them here so that writePayments handles both cases alike.
            if (modopagto != Pagto::Varios) {
                setSinglePayment(valor_total, pagamento, modopagto, id_bandeira, agora);
                nformapagto = 1;
            }
            ok = writePayments(id_pedido);
        }
        if (ok) {
            // The instalments' paper is written with them, or nothing is.
            ok = Utility::ImprimePedido(conn, id_pedido, printer_fecharconta, JobKind::Parcela, id_carne, agora)
                && t.mark(id_pedido) && t.commit();
        }
        // Asked while the transaction still exists, since its state is needed to tell a failed
        // commit from one with no answer.
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    // The transaction is over before any box is shown.
    if (incerto) {
        // It may be paid: this dialog does not take the payment twice.
        ui->pushButton_fecharconta->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Pagto de Carnê"),
                                QStringLiteral("o pagamento da parcela foi gravado"),
                                QStringLiteral("a parcela na lista do crediário antes de pagá-la"));
        return;
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Pagto de Carnê"), QStringLiteral("Erro no pagamento de Carnê"));
        return;
    }
    enviaPrintAmqp(printer_fecharconta);
    Utility::information(this, QStringLiteral("Pagto de Carnê"),
                      QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    closeTask.start();
}

// Pays all selected instalments in one transaction, even when they belong to different orders.
void FechamentoConta::fecharParcelas()
{
    const qint64 agora = Clock::epoch();
    // Each order gets the payment of its own instalments.
    QList<int> pedidos;
    // Runs parallel to pedidos: the same position is the same order. Instalments of 40.00 and
    // 60.00 from order 7 and 50.00 from order 9 give 7, 9 and 100.00, 50.00.
    QList<Money> pesos;
    for (const QModelIndex &idx : listaparcelas) {
        const int row = idx.row();
        const int pedido = glmesas->index(row, 3).data().toInt();
        // The fine rate is added to 100, so a rate of 10 turns 40.00 into 44.00 and 0 changes
        // nothing. The writing loop below uses the same formula; the two must stay equal, or the
        // instalments and their orders' shares would disagree.
        const Money valor = cell(glmesas, row, 5).percent(100 + taxadesconto);
        // Searches the whole list, so an order's instalments need not be next to each other in the
        // selection.
        const int at = pedidos.indexOf(pedido);
        if (at < 0) {
            pedidos << pedido;
            pesos << valor;
        } else {
            pesos[at] += valor;
        }
    }
    bool ok;
    bool incerto = false;
    {
        // Marked (with the first order): a commit whose answer is lost is
        // asked about before the instalments are said paid or not.
        Transaction t;
        ok = t.ok();
        for (const QModelIndex &idx : listaparcelas) {
            // The first failure ends the loop, and the later steps, commit included, are then
            // skipped.
            if (!ok)
                break;
            const int row = idx.row();
            const int pedido = glmesas->index(row, 3).data().toInt();
            const int parcela = glmesas->index(row, 6).data().toInt();
            const Money valor = cell(glmesas, row, 5).percent(100 + taxadesconto);
            ok = QueryUtility::GravaStatusPagtoCarne(parcela, 1, valor, modopagto, user_id);
            // Each receipt is written with its payment, or nothing is.
            ok = ok && Utility::ImprimePedido(conn, pedido, printer_fecharconta, JobKind::Parcela, parcela, agora);
        }
        if (ok) {
            if (modopagto != Pagto::Varios) {
                setSinglePayment(valor_total, pagamento, modopagto, id_bandeira, agora);
                nformapagto = 1;
            }
            ok = writePaymentsPerOrder(pedidos, pesos);
        }
        // value(0) gives 0 for an empty list, where direct indexing would be out of range.
        ok = ok && t.mark(pedidos.value(0)) && t.commit();
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    if (incerto) {
        // They may be paid: this dialog does not take the payment twice, nor
        // closes as if it knew.
        ui->pushButton_fecharconta->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Pagto de Carnê"),
                                QStringLiteral("o pagamento das parcelas foi gravado"),
                                QStringLiteral("as parcelas na lista do crediário antes de pagá-las"));
        return;
    }
    if (ok)
        Utility::information(this, QStringLiteral("Pagto de Carnê"),
                          QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    else
        Utility::critical(this, QStringLiteral("Pagto de Carnê"), QStringLiteral("Erro no pagamento de Carnê"));
    enviaPrintAmqp(printer_fecharconta);
    closeTask.start();
}
