// The table or tab bill (mode 0): its opening, the waivers of the service
// fee and cover, the partial payments (F2, F3), the bill print (F12) and the
// closing of the table.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/taxaservico.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta_p.h"
#include "checkout/gravacaoincerta.h"
#include "checkout/mostraantecipado.h"
#include "fiscal/emitirnotafiscal.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"

#include <QDebug>
#include <QSqlQueryModel>

using namespace FechamentoContaDetail;

void FechamentoConta::applyWaivers()
{
    if (id_mesa == 0)
        return;
    if (QueryUtility::mesaServico(id_mesa)) {
        ui->checkBox_taxaServico->setChecked(true);
        ui->checkBox_taxaServico->setEnabled(false);
        isencaoServico = servico;
        flagIsencaoServico = 1;
    }
    if (QueryUtility::lerCouvertMesa(id_mesa)) {
        ui->checkBox_couvert->setChecked(true);
        ui->checkBox_couvert->setEnabled(false);
        flagIsencaoCouvert = 1;
        couvert = Money();
    }
}

void FechamentoConta::abrirMesa(int indice, QSqlQueryModel *mesas)
{
    id_mesa = mesas->index(indice, 0).data().toInt();
    num_mesa = mesas->index(indice, 1).data().toInt();
    num_pessoas = mesas->index(indice, 3).data().toInt();
    id_pedido = mesas->index(indice, 4).data().toInt();
    total = cell(mesas, indice, 5);
    servico = valorTaxaServico(total, taxa_servico);
    if (LigaCouvert) {
        ui->checkBox_couvert->setEnabled(true);
        couvert = ValorCouvert * num_pessoas;
        ui->label_couvert->setText(tela(couvert));
    } else {
        couvert = Money();
    }
    ui->pushButton_pagtoParcial->show();
    ui->pushButton_imprParcial->show();
    ui->label_antecipado->show();
    ui->label_valAntecip->show();
    const std::optional<Money> antecipado = QueryUtility::lerPagtoAntecip(id_pedido);
    pagtoAntecipado = antecipado.value_or(Money());
    pagtosParciais = pagtoAntecipado.isPositive() ? QueryUtility::contarPagtosAntecip(id_pedido) : 0;
    antecipadoLido = antecipado && pagtosParciais >= 0;
    if (!antecipadoLido) {
        pagtosParciais = 0;
        Utility::critical(this, QStringLiteral("Fechar Conta"), kErroAntecipado);
    }
    ui->label_valAntecip->setText(antecipadoLido ? tela(pagtoAntecipado) : QString());
    standardInstalmentBlock();
    numparcelas = 1;
    pagtoentrada = true;
    voucher = cell(mesas, indice, 9);
    taxadesconto = 0;
    // The order's discount column holds the discount plus the voucher.
    valordesconto = cell(mesas, indice, 6) - voucher;
    ui->lineEdit_cpf->setText(mesas->index(indice, 7).data().toString().trimmed());
    ui->label_nummesa->setText(QString::number(num_mesa));
    ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
    ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
    ui->label_entrada->setText(QStringLiteral("Pagamento"));
    ui->pushButton_imprimirrecibo->setEnabled(true);
}

void FechamentoConta::on_pushButton_pagtoParcial_clicked()
{
    if (!isFoodShop()) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Válido somente para Alimentação"));
        return;
    }
    if (comboData() == 0 && pagtoentrada) {
        Utility::critical(this, QStringLiteral("Pagamento Parcial"),
                          QStringLiteral("Favor Selecionar modo de pagamento!"));
        return;
    }
    if (modo_tela != 0) {
        Utility::critical(this, QStringLiteral("Pagamento Parcial"), QStringLiteral("Válido somente para mesas!"));
        return;
    }
    Money valor;
    keypad(&valor, this);
    valor = valor.abs();
    if (!valor.isPositive())
        return;
    if (valor >= total - pagtoAntecipado) {
        Utility::critical(this, QStringLiteral("Pagamento Parcial"),
                          QStringLiteral("Valor superior ou igual ao restante!"));
        return;
    }
    setSinglePayment(valor, Money(), modopagto, id_bandeira, Clock::epoch());
    bool ok;
    bool incerto = false;
    {
        // Marked: a commit whose answer is lost is asked about before the
        // payment is said recorded or not.
        Transaction t;
        ok = t.ok() && writePayments(id_pedido) && queueDrawerPulse(id_pedido) && t.mark(id_pedido) && t.commit();
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    if (incerto) {
        // It may be recorded: this dialog does not take it a second time.
        ui->pushButton_pagtoParcial->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Pagamento Parcial"),
                                QStringLiteral("o pagamento parcial foi gravado"),
                                QStringLiteral("os pagamentos da mesa antes de lançá-lo"));
        return;
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Pagamento Parcial"),
                          QStringLiteral("Erro na gravação do pagamento parcial!"));
        return;
    }
    closeTask.start();
}

void FechamentoConta::on_pushButton_imprParcial_clicked()
{
    if (modo_tela != 0 || !pagtoAntecipado.isPositive())
        return;
    MostraAntecipado parciais;
    parciais.SetValue(id_pedido, num_mesa, pagtoAntecipado, total);
    parciais.setModal(true);
    parciais.exec();
}

void FechamentoConta::on_checkBox_taxaServico_clicked(bool checked)
{
    isencaoServico = checked ? servico : Money();
    flagIsencaoServico = checked ? 1 : 0;
    AtualizaValores();
}

void FechamentoConta::on_checkBox_couvert_clicked(bool checked)
{
    flagIsencaoCouvert = checked ? 1 : 0;
    // Without the shop's cover switch no cover is charged, as on the ticket.
    couvert = (checked || !LigaCouvert) ? Money() : ValorCouvert * num_pessoas;
    AtualizaValores();
}

void FechamentoConta::fecharMesa()
{
    const int modo = pagtoAntecipado.isPositive() ? int(Pagto::Varios) : comboData();
    // What would refuse the coupon keeps the bill open; the coupon itself is
    // asked for once the closing is committed, so that a refused commit never
    // leaves a coupon at the device for a bill that is still open.
    const bool cupom = libsat && total.isPositive() && emissorCupom;
    if (cupom && !EmitirNotaFiscal::podeEmitir(this, numcpf))
        return;
    bool ok;
    bool incerto = false;
    {
        // Marked: a commit whose answer is lost is asked about before the
        // table is said closed or not (closed, its coupon follows).
        Transaction t;
        ok = t.ok()
            && QueryUtility::AtualizaPedido(id_pedido, valordesconto, servico - isencaoServico,
                                            total, modo,
                                            Status::Finalizado, user_id, user_logado, voucher, couvert)
            && QueryUtility::FechaMesa(conn, id_mesa) && QueryUtility::criarMesa(conn, num_mesa)
            && QueryUtility::mesaBlock(id_mesa, 1, flagIsencaoServico, flagIsencaoCouvert)
            && writePayments(id_pedido) && queueDrawerPulse(id_pedido) && t.mark(id_pedido);
        ok = ok && t.commit();
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    if (incerto) {
        // It may be closed: this dialog does not close it a second time.
        ui->pushButton_fecharconta->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Fechar Conta"), QStringLiteral("a conta foi fechada"),
                                QStringLiteral("a mesa na lista de mesas antes de fechá-la"));
        return;
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The bill is closed whatever the device answers; the emitter tells the
    // operator what became of the coupon.
    if (cupom && !emissorCupom(id_pedido, total, printer_fecharconta, imprimircupom, numcpf))
        qWarning() << "fecharMesa: conta fechada sem cupom fiscal, pedido" << id_pedido;
    fechar = true;
    ui->pushButton_fecharconta->setEnabled(false);
    closeTask.start();
}

void FechamentoConta::on_pushButton_imprimirrecibo_clicked()
{
    if (modo_tela != 0)
        return;
    const QString titulo = QStringLiteral("Imprimir Conta");
    // A bill with nowhere to print says so before the table is marked.
    const std::optional<int> lida = QueryUtility::LeImpressoraV2(printer_fecharconta);
    if (!lida) {
        Utility::critical(this, titulo, Utility::textoImpressoraNaoLida(QStringLiteral("a conta")));
        return;
    }
    const int impressora = *lida;
    if (impressora == 0) {
        Utility::critical(this, titulo,
                          QStringLiteral("A conta não foi impressa: nenhuma impressora escolhida para a conta nesta "
                                         "estação.\nEscolha a impressora do cupom do cliente (\"Cupom+Comanda\" da "
                                         "tela de vendas) ou a impressora da conta nesta tela."));
        return;
    }
    const QString cpf = ui->lineEdit_cpf->text().trimmed();
    if (!cpf.isEmpty()) {
        if (!cpfOk()) {
            Utility::critical(this, QStringLiteral("CPF"), QStringLiteral("Erro na digitação de CPF/CNPJ!"));
            return;
        }
        numcpf = cpf;
        if (!QueryUtility::GravaCPFPedido(id_pedido, numcpf)) {
            Utility::critical(this, QStringLiteral("CPF"), QStringLiteral("Erro na gravação de CPF/CNPJ!"));
            return;
        }
    }
    bool ok;
    bool incerto = false;
    {
        // Marked: a bill whose commit lost its answer is asked about before
        // it is said queued or not.
        Transaction t;
        ok = t.ok()
            && QueryUtility::AtualizaPedido(id_pedido, valordesconto, Money(), total, 0, Status::Entrada, 0,
                                            QString(), voucher, Money())
            && QueryUtility::mesaBlock(id_mesa, 1, flagIsencaoServico, flagIsencaoCouvert)
            && QueryUtility::GravaFilaImpressao(conn, impressora, id_pedido, QString(), JobKind::FechamentoConta,
                                                num_mesa, 0)
                != 0
            && t.mark(id_pedido) && t.commit();
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    if (incerto) {
        // It may be queued: this dialog does not queue it a second time.
        ui->pushButton_imprimirrecibo->setEnabled(false);
        GravacaoIncerta::avisar(this, titulo, QStringLiteral("a conta foi enviada para a impressora"),
                                QStringLiteral("a mesa na lista de mesas antes de imprimi-la"));
        return;
    }
    if (!ok) {
        Utility::critical(this, titulo, QStringLiteral("A conta não foi impressa:\nErro na gravação de dados!"));
        return;
    }
    enviaPrintAmqp(printer_fecharconta);
    wake();
    closeTask.start();
}
