// What every mode of the payment dialog shares: building it, the opening
// common to all modes, the totals, the payment lists and their writer, the
// closing key that hands over to the mode, and the broker print notice; and
// the order the sales screen finishes (modes 3 and 4), which the sales screen
// writes itself. Every other mode and each payment mode lives beside this
// file in fechamentoconta_*.cpp.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta_p.h"
#include "checkout/printnotice.h"
#include "common/docnumbers.h"
#include "printing/buttoncodes.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlQueryModel>

namespace FechamentoContaDetail {

QString money(Money v)
{
    return v.toPlain();
}

// An amount as the screen shows it ("1.234,50"); printed slips keep money().
QString tela(Money v)
{
    return v.toBr();
}

Money cell(QSqlQueryModel *model, int row, int col)
{
    return Money::fromVariant(model->index(row, col).data());
}

float percentual(QSqlQueryModel *model, int row, int col)
{
    const float pct = model->index(row, col).data().toFloat();
    return pct;
}

// Whole days from a due date (epoch seconds) to now.
int diasAtraso(qint64 vencimento)
{
    const qint64 segundos = Clock::epoch() - vencimento;
    return segundos > 0 ? int(segundos / 86400) : 0;
}

// The text typed on the keypad, empty when it was left without Enter.
// Sub-dialogs are built without a parent: they clear their window flags, and
// a parented one would become a child widget of this dialog.
QString keypadTexto(QWidget *)
{
    Keypad pad;
    pad.SetValues(nullptr);
    pad.setModal(true);
    return pad.exec() == QDialog::Accepted ? pad.readString() : QString();
}

// An amount on the keypad, read from the typed digits to the centavo; left
// without Enter, *valor stays as it was. The keypad shows the amount at
// first, as the digits it would have typed.
void keypad(Money *valor, QWidget *)
{
    Keypad pad;
    pad.SetValues(nullptr);
    pad.initString(valor->isZero() ? QString() : valor->toPlain());
    pad.setModal(true);
    if (pad.exec() == QDialog::Accepted)
        *valor = Money::fromPlain(pad.readString()).value_or(Money());
}
} // namespace FechamentoContaDetail

using namespace FechamentoContaDetail;

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");
} // namespace

FechamentoConta::FechamentoConta(Login *conn, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FechamentoConta)
    , conn(conn)
    , modalimpressora(new QSqlQueryModel(this))
    , modos_ativos(new QSqlQueryModel(this))
{
    dataParcela = Clock::now();
    closeTask.setSingleShot(true);
    closeTask.setInterval(kCloseDelayMs);
    connect(&closeTask, &QTimer::timeout, this, &FechamentoConta::CloseAll);

    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    if (!QueryUtility::ImpressorasCadastradas(conn, modalimpressora))
        Utility::critical(this, QStringLiteral("Fechar Conta"), kErroImpressoras);
    // The bill and the closing slips go to the customer's receipt printer
    // ("Cupom+Comanda" of the sales screen) unless this workstation names
    // another for them.
    bool rotaLida = false;
    printer_fecharconta = Utility::PrinterButton(BotaoPrt::FecharConta, BotaoPrt::Finalizar, modalimpressora,
                                                 ui->comboBox_impressoras, &rotaLida);
    if (!rotaLida)
        Utility::critical(this, QStringLiteral("Fechar Conta"),
                          Utility::impressorasNaoLidas(QStringLiteral("a conta não será impressa.")));

    if (libsat) {
        imprimircupom = ImprimirCupom;
        ui->checkBox_imprimircupom->setChecked(imprimircupom);
    } else {
        ui->checkBox_imprimircupom->setEnabled(false);
    }
    ui->checkBox_couvert->setEnabled(false);

    if (!QueryUtility::LerModosPagamento(1, modos_ativos))
        qWarning() << "fechamentoconta: LerModosPagamento falhou";
    ui->comboBox_modopagamento->addItem(QStringLiteral("Formas de Pagamento"), 0);
    for (int row = 0; row < modos_ativos->rowCount(); ++row) {
        ui->comboBox_modopagamento->addItem(modos_ativos->index(row, 0).data().toString(),
                                            modos_ativos->index(row, 2).data().toInt());
        ui->comboBox_modopagamento->setItemData(ui->comboBox_modopagamento->count() - 1,
                                                modos_ativos->index(row, 1).data().toInt(), kIdModoRole);
    }
    ui->comboBox_modopagamento->addItem(QStringLiteral("Vários "), int(Pagto::Varios));

    if (!(user_tipo & kSupervisorRoles))
        ui->comboBox_impressoras->setEnabled(false);
    if (user_tipo != Role::Caixa)
        ui->pushButton_fecharconta->setEnabled(false);

    ui->label_lblentrada->hide();
    ui->label_vlentrada->hide();
    ui->pushButton_imprimirrecibo->setEnabled(false);
    // The fee as stored now: a change saved in the shop settings, here or
    // at another workstation, reaches this bill without a restart.
    if (const std::optional<double> taxaServico = QueryUtility::LerTaxaServico())
        taxa_servico = float(*taxaServico);
    if (taxa_servico == 0)
        ui->checkBox_taxaServico->hide();

    if (isFoodShop()) {
        for (QWidget *w : {static_cast<QWidget *>(ui->label_atraso), static_cast<QWidget *>(ui->label_numatraso),
                           static_cast<QWidget *>(ui->label_parcelas), static_cast<QWidget *>(ui->label_numparcelas),
                           static_cast<QWidget *>(ui->label_strvalorparcela),
                           static_cast<QWidget *>(ui->label_valorparcela), static_cast<QWidget *>(ui->spinBox_parcelas),
                           static_cast<QWidget *>(ui->pushButton_entrada),
                           static_cast<QWidget *>(ui->label_calcParcelas),
                           static_cast<QWidget *>(ui->radioButton_comEntrada),
                           static_cast<QWidget *>(ui->radioButton_semEntrada),
                           static_cast<QWidget *>(ui->pushButton_dataParcela),
                           static_cast<QWidget *>(ui->label_proxparc)})
            w->hide();
        if (user_tipo == Role::Garcom) {
            ui->pushButton_fecharconta->setEnabled(false);
            ui->comboBox_modopagamento->setEnabled(false);
            ui->pushButton_desconto->setEnabled(false);
        }
    } else {
        ui->spinBox_parcelas->show();
        ui->pushButton_entrada->show();
        ui->label_calcParcelas->show();
        ui->radioButton_comEntrada->show();
        ui->radioButton_semEntrada->show();
        // A limit that could not be read allows no instalments (LerConfig's
        // empty text): a right is not granted on a failed read.
        QueryUtility::LerConfig(ConfigTag::MaxParcelas, &nParcelas);
        ui->spinBox_parcelas->setMaximum(qMax(1, nParcelas.toInt()));
        ui->label_calcParcelas->clear();
        ui->pushButton_aberto->hide();
        ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
    }

    // Whether a typed discount is a percentage or reais decides its amount:
    // one that could not be read gives no discount (kModoDescontoNaoLido).
    const QueryUtility::ConfigLida modo = QueryUtility::LerConfigLida(ConfigTag::DescontoEmValor);
    mododesconto = modo.lida ? modo.valor.toInt() : kModoDescontoNaoLido;
    // An absent setting asks for the supervisor, and so does one that could
    // not be read.
    const QueryUtility::ConfigLida senha = QueryUtility::LerConfigLida(ConfigTag::SenhaDesconto);
    descontosenha = !senha.lida || senha.valor.trimmed().isEmpty() ? 1 : senha.valor.toInt();

    // The F1 key needs the customer file, which is set with setEscolheCliente.
    ui->pushButton_aberto->setEnabled(false);

    ui->pushButton_fecharconta->setFocus();
}

FechamentoConta::~FechamentoConta()
{
    delete ui;
}

bool FechamentoConta::executar()
{
    if (!fechar)
        exec();
    return fechar;
}

void FechamentoConta::setEscolheCliente(EscolheCliente escolhe)
{
    escolheCliente = std::move(escolhe);
    ui->pushButton_aberto->setEnabled(bool(escolheCliente));
}

void FechamentoConta::orderLabels()
{
    ui->label_pessoas->hide();
    ui->label_valorpessoa->hide();
    ui->label_taxaservico->hide();
    ui->label_servico->hide();
    ui->label_atraso->hide();
    ui->label_numatraso->hide();
    ui->label_entrada->show();
    ui->label_parcelas->show();
    ui->label_numparcelas->show();
    ui->label_strvalorparcela->show();
    ui->label_valorparcela->show();
}

void FechamentoConta::SetValues(int indice, QSqlQueryModel *mesas, int modo, Money totalconta, int idcliente,
                                QString cpf, bool PrtCF)
{
    modo_tela = modo;
    numparcelas = 1;
    ui->lineEdit_cpf->setText(cpf.trimmed());
    imprimircupom = PrtCF;
    ui->checkBox_imprimircupom->setChecked(PrtCF);
    ui->pushButton_pagtoParcial->hide();
    ui->pushButton_imprParcial->hide();
    ui->label_antecipado->hide();
    ui->label_valAntecip->hide();

    switch (modo) {
    case 0:
        abrirMesa(indice, mesas);
        break;
    case 1:
        abrirConsignado(indice, mesas);
        break;
    case 2:
        abrirParcela(indice, mesas);
        break;
    case 3:
    case 4:
        abrirPedido(modo, totalconta, idcliente);
        break;
    case 5:
        abrirCrediario(totalconta, idcliente);
        break;
    default:
        break;
    }
    applyWaivers();
    AtualizaValores();
}

void FechamentoConta::abrirPedido(int modo, Money totalconta, int idcliente)
{
    id_mesa = id_pedido = num_mesa = 0;
    taxadesconto = 0;
    id_cliente = idcliente;
    num_pessoas = 1;
    total = entrada = valor_entrada = totalconta;
    if (modo == 3) {
        QSqlQueryModel cupons;
        if (id_cliente != 0 && QueryUtility::lerPrimeiraCompra(id_cliente, &cupons) && cupons.rowCount() > 0) {
            taxadesconto = percentual(&cupons, cupons.rowCount() - 1, 5);
            valordesconto = total.percent(taxadesconto);
            valor_entrada = qMax(Money(), total - valordesconto);
        }
        ui->label_titulo->setText(QStringLiteral("Fechamento Pedido"));
    } else {
        ui->label_titulo->setText(QStringLiteral("Fechamento Pedido:"));
    }
    ui->label_nummesa->clear();
    standardInstalmentBlock();
    pagtoentrada = true;
    numparcelas = 1;
    valor_parcela = valor_entrada;
    ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
    ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
    if (modo == 3) {
        idVoucher = id_cliente ? QueryUtility::lerVoucherbyId(id_cliente, &voucher) : 0;
        if (idVoucher < 0) {
            // The bill goes on without the voucher; the customer keeps it.
            idVoucher = 0;
            voucher = Money();
            Utility::critical(this, QStringLiteral("Voucher"), QStringLiteral("Erro na leitura dos vouchers do cliente!"));
        } else if (idVoucher != 0) {
            ui->pushButton_voucher->setEnabled(false);
            on_radioButton_comEntrada_clicked();
            Utility::information(this, QStringLiteral("Voucher"),
                                 QStringLiteral("Vc tem um voucher de R$ %1").arg(tela(voucher)));
        }
    } else {
        ui->pushButton_desconto->setEnabled(false);
        ui->pushButton_voucher->setEnabled(false);
        ui->comboBox_modopagamento->clear();
        if (consignacao)
            ui->comboBox_modopagamento->addItem(QStringLiteral("Consignação"), int(Pagto::Consignado));
        ui->comboBox_modopagamento->setCurrentIndex(0);
        on_comboBox_modopagamento_activated(0);
    }
    orderLabels();
    ui->pushButton_imprimirrecibo->setEnabled(false);
}

int FechamentoConta::comboData() const
{
    return ui->comboBox_modopagamento->currentData().toInt();
}

void FechamentoConta::comboToFirst()
{
    ui->comboBox_modopagamento->setCurrentIndex(0);
}

void FechamentoConta::clearPayments()
{
    formapagto_valor.clear();
    formapagto_troco.clear();
    formapagto_modo.clear();
    formapagto_bandeira.clear();
    formapagto_idcaixa.clear();
    formapagto_data.clear();
    formapagto_idmodo.clear();
}

int FechamentoConta::idModoDoBit(int bit) const
{
    return bit != 0 && bit == bitModoEscolhido ? idModoEscolhido : 0;
}

void FechamentoConta::setSinglePayment(Money valor, Money troco, int modo, int bandeira, qint64 data)
{
    clearPayments();
    formapagto_valor << valor.toSql();
    formapagto_troco << troco.toSql();
    formapagto_modo << modo;
    formapagto_bandeira << bandeira;
    formapagto_idcaixa << user_id;
    formapagto_data << data;
    formapagto_idmodo << idModoDoBit(modo);
}

void FechamentoConta::showEntradaCaption()
{
    ui->label_entrada->setText(pagtoentrada ? QStringLiteral("Com Entrada") : QStringLiteral("Sem Entrada"));
}

Money FechamentoConta::valorDevido() const
{
    switch (modo_tela) {
    case 1:
        return valor_entrada;
    case 3:
    case 4:
    case 5:
        return isFoodShop() ? valor_parcela : valor_entrada;
    default:
        return valor_total;
    }
}

void FechamentoConta::AtualizaValores()
{
    ui->label_voucher->setText(tela(voucher));
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    const bool comEntrada = ui->radioButton_comEntrada->isChecked();
    if (comEntrada && numparcelas < 2)
        ui->label_calcParcelas->clear();
    else if (comEntrada)
        ui->label_calcParcelas->setText(QStringLiteral("+ %1 * %2").arg(numparcelas - 1).arg(tela(valor_parcela)));
    else
        ui->label_calcParcelas->setText(QStringLiteral("%1 * %2").arg(numparcelas).arg(tela(valor_parcela)));

    const int escolhido = comboData();
    Money troco;
    switch (modo_tela) {
    case 0: {
        Money conta = total - pagtoAntecipado - valordesconto;
        // A voucher larger than the rest of the bill is not applied at all.
        if (conta >= voucher)
            conta -= voucher;
        valor_total = couvert + servico + conta - isencaoServico;
        // What is left is split among those who have not paid yet.
        const int restantes = pagtosParciais > 0 ? qMax(1, num_pessoas - pagtosParciais) : num_pessoas;
        const int pessoas = qMax(1, restantes);
        ui->label_valorpessoa->setText(tela(valor_total.split(pessoas).value(0)));
        ui->label_pessoas->setText(restantes <= 1 ? QStringLiteral("%1 pessoa").arg(restantes)
                                                  : QStringLiteral("%1 pessoas").arg(restantes));
        if (escolhido == Pagto::Cartao)
            pagamento = valor_total;
        troco = pagamento - valor_total;
        valor_entrada = valor_total;
        if (modopagto != Pagto::Varios)
            setSinglePayment(valor_total, Money(), modopagto, id_bandeira, Clock::epoch());
        break;
    }
    case 1:
        if (modopagto == Pagto::Carne) {
            valor_total = total;
            valor_entrada = entrada;
        } else {
            valor_total = total - valordesconto - voucher;
            if (escolhido == Pagto::Consignado)
                numparcelas = 1;
        }
        if (modopagto == Pagto::Cartao)
            pagamento = valor_entrada;
        if (escolhido == Pagto::Carne)
            pagamento = valor_parcela;
        troco = pagamento - valor_entrada;
        showEntradaCaption();
        if (escolhido != Pagto::Varios)
            setSinglePayment(valor_entrada, Money(), modopagto, id_bandeira,
                             datavenda.isValid() ? datavenda.toSecsSinceEpoch() : 0);
        break;
    case 2:
        servico = total.percent(taxadesconto);
        valor_total = servico + total;
        numparcelas = 1;
        valor_parcela = valor_entrada = valor_total;
        ui->label_pessoas->setText(QStringLiteral("Parcela"));
        ui->label_valorpessoa->setText(QString::number(num_pessoas));
        ui->label_taxaservico->setText(QStringLiteral("Multa (R$)"));
        troco = pagamento - valor_total;
        break;
    case 6:
        ui->label_pessoas->setText(QStringLiteral("Parcela(s)"));
        ui->label_valorpessoa->setText(QString::number(listaparcelas.size()));
        servico = total.percent(taxadesconto);
        valor_total = valor_entrada = servico + total;
        troco = pagamento - valor_total;
        ui->label_entrada->setText(QStringLiteral("Com Entrada"));
        break;
    case 7: {
        const Money conta = total >= voucher ? total - voucher : Money();
        servico = total.percent(taxadesconto);
        valor_total = valor_entrada = valor_parcela = conta - servico;
        troco = pagamento - valor_total;
        break;
    }
    case 3:
    case 4:
    case 5:
        if (escolhido != Pagto::Dinheiro)
            pagamento = valor_entrada;
        valor_total = pagamento;
        ui->label_valorpessoa->setText(QString::number(num_pessoas));
        troco = isFoodShop() ? pagamento - valor_parcela : pagamento - valor_entrada;
        showEntradaCaption();
        break;
    default:
        break;
    }

    if (troco.isNegative()) {
        troco = Money();
        if (pagamento.isPositive())
            Utility::information(this, QStringLiteral("Pagamento com dinheiro"),
                                 QStringLiteral("O valor digitado é inferior ao valor da conta!"));
    }
    ui->label_taxadesconto->setText(QString::number(double(taxadesconto), 'g', 6) + QStringLiteral("%"));
    ui->label_desconto->setText(tela(valordesconto));
    ui->label_valor->setText(tela(total));
    ui->label_servico->setText(tela(servico));
    // A sale's "Total" is what it costs: in the sales screen's modes the
    // amount kept in valor_total follows the cash handed over, which the
    // payment and change labels already show.
    const bool venda = modo_tela == 3 || modo_tela == 4 || modo_tela == 5;
    ui->label_total->setText(tela(venda ? valorDevido() : valor_total));
    ui->label_pagamento->setText(tela(pagamento));
    ui->label_troco->setText(tela(troco));
    ui->label_valorparcela->setText(tela(valor_parcela));
    ui->label_numparcelas->setText(QString::number(numparcelas));
    if (numparcelas > 1 || !pagtoentrada)
        ui->pushButton_desconto->setEnabled(false);
    if (valor_entrada.isPositive()) {
        ui->label_lblentrada->show();
        ui->label_vlentrada->show();
    }
    ui->label_vlentrada->setText(tela(valor_entrada));
}

void FechamentoConta::CloseAll()
{
    close();
}

void FechamentoConta::on_comboBox_modopagamento_activated(int)
{
    if (!ui->lineEdit_cupom->text().isEmpty()) {
        ui->lineEdit_cupom->clear();
        on_pushButton_cupom_clicked();
    }
    ComboMdPagto();
    AtualizaValores();
}

void FechamentoConta::ComboMdPagto()
{
    const int bit = comboData();
    // The mode itself, not only its bit: a credit and a debit card share
    // the card bit, and the receipt and the coupon name the one chosen.
    idModoEscolhido = ui->comboBox_modopagamento->currentData(kIdModoRole).toInt();
    bitModoEscolhido = bit;
    pagamento = Money();
    const qint64 agora = Clock::epoch();
    switch (bit) {
    case Pagto::Dinheiro:
        escolheDinheiro(agora);
        break;
    case Pagto::Cartao:
        escolheCartao(agora);
        break;
    case Pagto::Cheque:
        escolheCheque(agora);
        break;
    case Pagto::Consignado:
        escolheConsignado();
        break;
    case Pagto::Varios:
        escolheVarios();
        break;
    case Pagto::Carne:
        escolheCarne();
        break;
    default:
        break;
    }
}

bool FechamentoConta::supervisorAllows()
{
    PassWord senha(conn, kSupervisorRoles);
    senha.setModal(true);
    senha.exec();
    return senha.UsuarioPermitido();
}

void FechamentoConta::on_comboBox_impressoras_activated(int)
{
    if (!QueryUtility::GravarImpressora(conn, BotaoPrt::FecharConta, ui->comboBox_impressoras->currentData().toInt(),
                                        hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    printer_fecharconta = Utility::PrinterButton(BotaoPrt::FecharConta, BotaoPrt::Finalizar, modalimpressora,
                                                 ui->comboBox_impressoras);
}

void FechamentoConta::on_checkBox_imprimircupom_clicked()
{
    imprimircupom = !imprimircupom;
}

QString FechamentoConta::LerCPF()
{
    numcpf = ui->lineEdit_cpf->text();
    return numcpf;
}

bool FechamentoConta::cpfOk()
{
    const QString cpf = ui->lineEdit_cpf->text().trimmed();
    return cpf.isEmpty() || Utility::ChecarCPF(cpf) || Utility::ChecarCNPJ(cpf);
}

bool FechamentoConta::writePayments(int idPedido)
{
    return QueryUtility::GravaFormaPagto(conn, idPedido, nformapagto, formapagto_valor, formapagto_troco,
                                         formapagto_modo, formapagto_bandeira, formapagto_idcaixa,
                                         formapagto_data, formapagto_idmodo);
}

void FechamentoConta::wake()
{
    Utility::spoolerPedido(printer_fecharconta);
}

void FechamentoConta::on_pushButton_fecharconta_clicked()
{
    if (!antecipadoLido) {
        Utility::critical(this, QStringLiteral("Fechar Conta"), kErroAntecipado);
        return;
    }
    if (!ui->radioButton_comEntrada->isChecked() && !ui->radioButton_semEntrada->isChecked()) {
        Utility::critical(this, QStringLiteral("Modo de Pagamento"), QStringLiteral("Favor Selecionar Entrada!"));
        return;
    }
    if (comboData() == 0 && pagtoentrada) {
        Utility::critical(this, QStringLiteral("Modo de Pagamento"),
                          QStringLiteral("Favor Selecionar modo de pagamento!"));
        return;
    }
    if (!cpfOk()) {
        Utility::critical(this, QStringLiteral("CPF"), QStringLiteral("Erro na digitação de CPF/CNPJ!"));
        return;
    }
    numcpf = ui->lineEdit_cpf->text();
    if (modo_tela == 2 && atraso >= 1 && taxadesconto == 0) {
        Utility::information(this, QStringLiteral("Multa"), QStringLiteral("Entre com o valor da multa por atraso"));
        return;
    }
    if (modo_tela == 1 && modopagto == Pagto::Carne && numparcelas == 1 && !pagtoentrada) {
        Utility::information(this, QStringLiteral("Parcelas"), QStringLiteral("Entre com o número de parcelas"));
        return;
    }

    switch (modo_tela) {
    case 0:
        fecharMesa();
        // A closed table bill needs no wake-up: its bill was printed with F12.
        if (fechar)
            return;
        break;
    case 1:
        fecharConsignado();
        break;
    case 2:
        fecharParcela();
        break;
    case 3:
    case 4:
    case 5:
        // The sales screen writes the sale from the getters and spends the
        // voucher (LerIdVoucher) inside that same transaction, so a sale that
        // fails to be written leaves the voucher unspent.
        fechar = true;
        closeTask.start();
        break;
    case 6:
        fecharParcelas();
        break;
    case 7:
        fecharContas();
        break;
    default:
        break;
    }
    wake();
}

void FechamentoConta::enviaPrintAmqp(QString prt)
{
    if (modoSpooler != 2)
        return;
    QSqlQueryModel impressora;
    // The whole printer string: its host part picks between printers of one
    // name on two workstations.
    if (QueryUtility::LeImpressora(conn, prt, &impressora) == 0)
        return;
    // The owner of the printer prints, whichever workstation sent the job.
    const QString nome = impressora.index(0, 1).data().toString();
    const QString dono = impressora.index(0, 3).data().toString();
    sendMessage(QStringLiteral("print:%1").arg(nome + QLatin1Char(':') + dono));
}

void FechamentoConta::sendMessage(const QString &msg)
{
    txMessage = msg;
    // Parented to the application, not to this dialog, which may close before
    // the broker answers; the notice deletes itself when done.
    tx_client = new PrintNotice(QCoreApplication::instance());
    tx_client->send(msg);
}
