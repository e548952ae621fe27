#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/dividirpagamento.h"
#include "checkout/escolhebandeira.h"
#include "checkout/mostraantecipado.h"
#include "checkout/parcelas.h"
#include "checkout/printnotice.h"
#include "common/docnumbers.h"
#include "fiscal/emitirnotafiscal.h"
#include "printing/buttoncodes.h"
#include "printing/impressao.h"
#include "printing/jobkinds.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/calendario.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtMath>

namespace {
constexpr int kCloseDelayMs = 500;
constexpr int kSupervisorRoles = Role::Admin | Role::Gerente;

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

float rate(QSqlQueryModel *model, int row, int col)
{
    return model->index(row, col).data().toFloat();
}

// Whole days from a due date (epoch seconds) to now.
int diasAtraso(qint64 vencimento)
{
    const qint64 segundos = Clock::epoch() - vencimento;
    return segundos > 0 ? int(segundos / 86400) : 0;
}

// Runs the keypad on *valor; left without Enter, *valor stays as it was.
// Sub-dialogs are built without a parent: they clear their window flags, and
// a parented one would become a child widget of this dialog.
void keypad(float *valor, QWidget *)
{
    Keypad pad;
    pad.SetValues(valor);
    pad.setModal(true);
    pad.exec();
}

// An amount on the keypad, read from the typed digits to the centavo.
void keypad(Money *valor, QWidget *)
{
    float preset = valor->toFloat();
    Keypad pad;
    pad.SetValues(&preset);
    pad.setModal(true);
    if (pad.exec() == QDialog::Accepted)
        *valor = Money::parse(pad.readString()).value_or(Money());
}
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

    QueryUtility::ImpressorasCadastradas(conn, modalimpressora);
    printer_fecharconta = Utility::PrinterButton(BotaoPrt::FecharConta, modalimpressora, ui->comboBox_impressoras);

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
    for (int row = 0; row < modos_ativos->rowCount(); ++row)
        ui->comboBox_modopagamento->addItem(modos_ativos->index(row, 0).data().toString(),
                                            modos_ativos->index(row, 2).data().toInt());
    ui->comboBox_modopagamento->addItem(QStringLiteral("Vários "), int(Pagto::Varios));

    if (!(user_tipo & kSupervisorRoles))
        ui->comboBox_impressoras->setEnabled(false);
    if (user_tipo != Role::Caixa)
        ui->pushButton_fecharconta->setEnabled(false);

    ui->label_lblentrada->hide();
    ui->label_vlentrada->hide();
    ui->pushButton_imprimirrecibo->setEnabled(false);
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
        QueryUtility::LerConfig(ConfigTag::MaxParcelas, &nParcelas);
        ui->spinBox_parcelas->setMaximum(qMax(1, nParcelas.toInt()));
        ui->label_calcParcelas->clear();
        ui->pushButton_aberto->hide();
        ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
    }

    QueryUtility::LerConfig(ConfigTag::DescontoEmValor, &valorcfg);
    mododesconto = valorcfg.toInt();
    QueryUtility::LerConfig(ConfigTag::SenhaDesconto, &valorcfg);
    descontosenha = valorcfg.trimmed().isEmpty() ? 1 : valorcfg.toInt();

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

// ---------------------------------------------------------------- setters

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

void FechamentoConta::reaplicarEntrada(const QString &titulo, const QString &aviso)
{
    if (ui->radioButton_comEntrada->isChecked())
        on_radioButton_comEntrada_clicked();
    else if (ui->radioButton_semEntrada->isChecked())
        on_radioButton_semEntrada_clicked();
    else
        Utility::information(this, titulo, aviso);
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

void FechamentoConta::SetValues(int indice, QSqlQueryModel *mesas, int modo, float totalconta, int idcliente,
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

void FechamentoConta::abrirMesa(int indice, QSqlQueryModel *mesas)
{
    id_mesa = mesas->index(indice, 0).data().toInt();
    num_mesa = mesas->index(indice, 1).data().toInt();
    num_pessoas = mesas->index(indice, 3).data().toInt();
    id_pedido = mesas->index(indice, 4).data().toInt();
    total = cell(mesas, indice, 5);
    servico = taxa_servico > 0 ? Money::fromDouble(total.toDouble() / taxa_servico) : Money();
    if (LigaCouvert) {
        ui->checkBox_couvert->setEnabled(true);
        couvert = Money::fromFloat(ValorCouvert) * num_pessoas;
        ui->label_couvert->setText(tela(couvert));
    } else {
        couvert = Money();
    }
    ui->pushButton_pagtoParcial->show();
    ui->pushButton_imprParcial->show();
    ui->label_antecipado->show();
    ui->label_valAntecip->show();
    pagtoAntecipado = Money::fromFloat(QueryUtility::lerPagtoAntecip(id_pedido));
    ui->label_valAntecip->setText(tela(pagtoAntecipado));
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

void FechamentoConta::abrirConsignado(int indice, QSqlQueryModel *mesas)
{
    id_mesa = 0;
    id_pedido = num_mesa = mesas->index(indice, 0).data().toInt();
    id_cliente = mesas->index(indice, 5).data().toInt();
    num_pessoas = 1;
    total = cell(mesas, indice, 3);
    valordesconto = cell(mesas, indice, 4);
    datavenda = QDateTime::fromSecsSinceEpoch(mesas->index(indice, 1).data().toLongLong());
    valor_total = total;
    modopagto = 0;
    valor_parcela = Money();
    ui->label_titulo->setText(QStringLiteral("Fechamento Venda:"));
    ui->label_nummesa->setText(QString::number(id_pedido));
    ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
    ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
    ui->label_pessoas->hide();
    ui->label_valorpessoa->hide();
    ui->label_taxaservico->hide();
    ui->label_servico->hide();
    ui->label_entrada->show();
    ui->label_strvalorparcela->show();
    ui->label_valorparcela->show();
    ui->label_parcelas->show();
}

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
    ui->pushButton_desconto->setEnabled(atraso > 0);
    num_mesa = 1;
    total = cell(mesas, indice, 5);
    taxadesconto = 0;
    ui->label_nummesa->setText(QString::number(id_pedido));
    instalmentLabels();
}

void FechamentoConta::abrirPedido(int modo, float totalconta, int idcliente)
{
    id_mesa = id_pedido = num_mesa = 0;
    taxadesconto = 0;
    id_cliente = idcliente;
    num_pessoas = 1;
    total = entrada = valor_entrada = Money::fromFloat(totalconta);
    if (modo == 3) {
        QSqlQueryModel cupons;
        if (id_cliente != 0 && QueryUtility::lerPrimeiraCompra(id_cliente, &cupons) && cupons.rowCount() > 0) {
            taxadesconto = rate(&cupons, cupons.rowCount() - 1, 5);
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
        float achado = 0;
        idVoucher = id_cliente ? QueryUtility::lerVoucherbyId(id_cliente, &achado) : 0;
        voucher = Money::fromFloat(achado);
        if (idVoucher != 0) {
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

void FechamentoConta::abrirCrediario(float totalconta, int idcliente)
{
    id_mesa = id_pedido = 0;
    id_cliente = idcliente;
    ui->pushButton_desconto->setEnabled(false);
    ui->spinBox_parcelas->setEnabled(false);
    ui->pushButton_entrada->setEnabled(false);
    ui->radioButton_comEntrada->setEnabled(true);
    ui->radioButton_semEntrada->setEnabled(true);
    ui->pushButton_dataParcela->setEnabled(true);
    datavenda = Clock::now();
    dataParcela = dataParcela.addMonths(1);
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
    num_pessoas = 1;
    num_mesa = 0;
    taxadesconto = 0;
    total = valor_total = Money::fromFloat(totalconta);
    modopagto = Pagto::Carne;
    ui->comboBox_modopagamento->setEnabled(pagtoentrada);
    ui->label_vlentrada->setText(tela(valor_entrada));
    ui->label_lblentrada->show();
    ui->label_vlentrada->show();
    ui->label_titulo->setText(QStringLiteral("Fechamento Pedido:"));
    ui->label_nummesa->clear();
    ui->label_strdesc->setText(QStringLiteral("Desconto (%)"));
    orderLabels();
}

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
        id_pedido = mesas->index(row, 3).data().toInt();
        id_carne = mesas->index(row, 6).data().toInt();
        horario = mesas->index(row, 0).data().toLongLong();
        const int dias = diasAtraso(horario);
        if (dias > 0) {
            ++atrasadas;
            atraso = qMax(atraso, dias);
        }
    }
    if (atrasadas > 0 && atrasadas < lista.size()) {
        ui->pushButton_desconto->setEnabled(false);
        ui->pushButton_fecharconta->setEnabled(false);
        Utility::critical(this, QStringLiteral("Pagto em Crediário"),
                          QStringLiteral("ERRO!!! %1 de %2 parcela(s) selecionada(s) em atraso!")
                              .arg(atrasadas)
                              .arg(lista.size()));
    } else {
        ui->pushButton_desconto->setEnabled(atrasadas > 0);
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

void FechamentoConta::setContasAbertos(QModelIndexList lista, QSqlQueryModel *contas)
{
    id_mesa = id_pedido = id_carne = 0;
    horario = 0;
    atraso = 0;
    num_pessoas = 1;
    modo_tela = 7;
    listaparcelas = lista;
    glmesas = contas;
    total = Money();
    ui->pushButton_pagtoParcial->hide();
    ui->pushButton_imprParcial->hide();
    ui->label_antecipado->hide();
    ui->label_valAntecip->hide();
    ui->checkBox_taxaServico->setEnabled(false);
    int anterior = 0;
    for (const QModelIndex &idx : lista) {
        const int row = idx.row();
        const int pedido = contas->index(row, 0).data().toInt();
        // The order's discount column already holds its voucher.
        if (pedido != anterior)
            total += cell(contas, row, 9) + cell(contas, row, 1) + cell(contas, row, 10) - cell(contas, row, 6)
                - cell(contas, row, 8);
        anterior = pedido;
    }
    num_mesa = 1;
    taxadesconto = 0;
    ui->label_titulo->setText(QStringLiteral("Pagamento Contas em Aberto:"));
    ui->label_nummesa->clear();
    ui->label_pessoas->setText(QStringLiteral("Parcela"));
    ui->lineEdit_cpf->setEnabled(false);
    ui->label_entrada->show();
    ui->label_entrada->setText(QStringLiteral("Pagamento:"));
    ui->label_parcelas->hide();
    ui->label_numparcelas->hide();
    ui->label_strvalorparcela->hide();
    ui->label_valorparcela->hide();
    standardInstalmentBlock();
    ui->pushButton_dataParcela->setEnabled(false);
    pagtoentrada = true;
    ui->pushButton_aberto->hide();
    ui->label_vlentrada->hide();
    ui->label_taxaservico->hide();
    ui->label_servico->hide();
    AtualizaValores();
}

// ---------------------------------------------------------------- totals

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
}

void FechamentoConta::setSinglePayment(Money valor, Money troco, int modo, int bandeira, qint64 data)
{
    clearPayments();
    formapagto_valor << valor.toDouble();
    formapagto_troco << troco.toDouble();
    formapagto_modo << modo;
    formapagto_bandeira << bandeira;
    formapagto_idcaixa << user_id;
    formapagto_data << data;
}

void FechamentoConta::showEntradaCaption()
{
    ui->label_entrada->setText(pagtoentrada ? QStringLiteral("Com Entrada") : QStringLiteral("Sem Entrada"));
}

Money FechamentoConta::baseParcelas() const
{
    const Money base = (modo_tela == 2 || modo_tela == 6) ? valordesconto + total : total - voucher - valordesconto;
    return base.isNegative() ? Money() : base;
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

float FechamentoConta::calcParcela()
{
    // Whole centavos per instalment; the last one written carries the rest.
    return baseParcelas().split(qMax(1, numparcelas)).value(0).toFloat();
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
        const int pessoas = qMax(1, num_pessoas);
        ui->label_valorpessoa->setText(tela(valor_total.split(pessoas).value(0)));
        ui->label_pessoas->setText(num_pessoas <= 1 ? QStringLiteral("%1 pessoa").arg(num_pessoas)
                                                    : QStringLiteral("%1 pessoas").arg(num_pessoas));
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

// ---------------------------------------------------------------- payment entry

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

void FechamentoConta::escolheDinheiro(qint64 agora)
{
    ui->pushButton_desconto->setEnabled(true);
    if (modo_tela != 2 && idVoucher == 0)
        ui->pushButton_voucher->setEnabled(true);
    keypad(&pagamento, this);
    // Enter on an empty keypad means the customer pays the exact amount:
    // a cash payment of 0,00 is never recorded for a bill with a total.
    if (!pagamento.isPositive())
        pagamento = valorDevido();
    nformapagto = 1;
    nome_bandeira = QStringLiteral("Dinheiro");
    setSinglePayment(valor_parcela, pagamento, Pagto::Dinheiro, 0, agora);
    ui->label_modopagto->setText(QStringLiteral("Dinheiro"));
    modopagto = Pagto::Dinheiro;
}

void FechamentoConta::escolheCartao(qint64 agora)
{
    ui->pushButton_desconto->setEnabled(true);
    if (modo_tela != 2 && idVoucher == 0)
        ui->pushButton_voucher->setEnabled(true);
    EscolheBandeira bandeira;
    bandeira.setModal(true);
    bandeira.exec();
    id_bandeira = bandeira.LerIDBandeira();
    nome_bandeira = bandeira.LerNomeBandeira();
    nformapagto = 1;
    pagamento = valor_total;
    if (id_bandeira == 0)
        comboToFirst();
    setSinglePayment(valor_parcela, Money(), Pagto::Cartao, id_bandeira, agora);
    ui->label_modopagto->setText(QStringLiteral("Cartão"));
    modopagto = Pagto::Cartao;
}

void FechamentoConta::escolheCheque(qint64 agora)
{
    nformapagto = 1;
    nome_bandeira = QStringLiteral("Cheque");
    setSinglePayment(valor_total, Money(), Pagto::Cheque, 0, agora);
    ui->label_modopagto->setText(QStringLiteral("Cheque"));
    modopagto = Pagto::Cheque;
}

void FechamentoConta::escolheConsignado()
{
    if (id_cliente != 0) {
        modopagto = Pagto::Consignado;
    } else {
        Utility::critical(this, QStringLiteral("Pagto em Crediário"), QStringLiteral("Favor Selecionar Cadastro!"));
        comboToFirst();
    }
}

void FechamentoConta::escolheVarios()
{
    ui->pushButton_desconto->setEnabled(false);
    if (modo_tela != 2)
        ui->pushButton_voucher->setEnabled(false);
    DividirPagamento dividir;
    dividir.SetValues(isFoodShop() ? valor_total : valor_entrada);
    dividir.setModal(true);
    dividir.exec();
    clearPayments();
    if (dividir.RowCount() > 0) {
        nformapagto = dividir.RowCount();
        nome_bandeira = QStringLiteral("Vários");
        formapagto_valor = dividir.LerValor();
        formapagto_troco = dividir.LerTroco();
        formapagto_modo = dividir.LerModo();
        formapagto_bandeira = dividir.LerBandeiras();
        formapagto_idcaixa = dividir.LerIDCaixa();
        formapagto_data = dividir.LerData();
    } else {
        nformapagto = 0;
        comboToFirst();
        ui->pushButton_desconto->setEnabled(true);
    }
    ui->label_modopagto->setText(QStringLiteral("Vários"));
    modopagto = Pagto::Varios;
}

void FechamentoConta::escolheCarne()
{
    if (id_cliente != 0) {
        Parcelas plano;
        plano.SetValue(modos_ativos, valor_total.toFloat(), 0);
        plano.setModal(true);
        plano.exec();
        if (!plano.LerStatus()) {
            ui->pushButton_fecharconta->setEnabled(false);
            closeTask.start();
        }
        numparcelas = plano.LerNumParcelas();
        pagtoentrada = plano.LerEntradaPagto() != 0;
        valor_parcela = Money::fromFloat(plano.LerParcela());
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

bool FechamentoConta::supervisorAllows()
{
    PassWord senha(conn, kSupervisorRoles);
    senha.setModal(true);
    senha.exec();
    return senha.UsuarioPermitido();
}

void FechamentoConta::on_pushButton_desconto_clicked()
{
    if (!(user_tipo & kSupervisorRoles) && modo_tela != 2 && modo_tela != 6 && descontosenha != 0
        && !supervisorAllows()) {
        Utility::critical(this, QStringLiteral("Conceder Desconto"), QStringLiteral("Senha Incorreta"));
        return;
    }
    taxadesconto = 0;
    keypad(&taxadesconto, this);
    taxadesconto = qAbs(taxadesconto);
    // The rate applies to the bill: in a table bill total already holds the
    // partial payments made.
    valordesconto = mododesconto != 0 ? Money::fromFloat(taxadesconto) : total.percent(taxadesconto);
    ui->label_taxadesconto->setText(QString::number(double(taxadesconto), 'g', 6) + QStringLiteral("%"));
    ui->label_desconto->setText(tela(valordesconto));
    reaplicarEntrada(QStringLiteral("Desconto"), QStringLiteral("Selecione MODO DE ENTRADA para desconto!"));
}

void FechamentoConta::on_pushButton_voucher_clicked()
{
    if (!(user_tipo & kSupervisorRoles) && modo_tela != 2 && modo_tela != 6 && descontosenha != 0
        && !supervisorAllows()) {
        Utility::critical(this, QStringLiteral("Conceder Desconto"), QStringLiteral("Senha Incorreta"));
        return;
    }
    keypad(&voucher, this);
    voucher = voucher.abs();
    reaplicarEntrada(QStringLiteral("Voucher"), QStringLiteral("Selecione MODO DE ENTRADA para soma de Voucher!"));
}

void FechamentoConta::on_pushButton_cupom_clicked()
{
    if (ui->comboBox_modopagamento->currentIndex() == 0 && comboData() == 0) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Escolha forma de pagamento"));
        return;
    }
    voucher = Money();
    QSqlQueryModel cupons;
    if (QueryUtility::lerCupom(ui->lineEdit_cupom->text().toUpper(), &cupons) && cupons.rowCount() > 0) {
        const int last = cupons.rowCount() - 1;
        const int modoPag = cupons.index(last, 2).data().toInt();
        const int tipo = cupons.index(last, 4).data().toInt();
        const Money valor = cell(&cupons, last, 5);
        const float taxa = rate(&cupons, last, 5);
        if (modoPag != comboData()) {
            Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Forma de pagamento para cupom inválida!"));
            return;
        }
        if (tipo == 2) {
            voucher = valor;
        } else if (tipo == 1) {
            taxadesconto = taxa;
            valordesconto = total.percent(taxa);
        }
        if (ui->radioButton_comEntrada->isChecked())
            on_radioButton_comEntrada_clicked();
        if (ui->radioButton_semEntrada->isChecked())
            on_radioButton_semEntrada_clicked();
    }
    AtualizaValores();
}

void FechamentoConta::on_pushButton_aberto_clicked()
{
    if (!escolheCliente)
        return;
    QString cfg;
    QueryUtility::LerConfig(ConfigTag::SenhaContaAberta, &cfg);
    if (cfg == QLatin1String("SIM") && !(user_tipo & kSupervisorRoles) && !supervisorAllows()) {
        Utility::critical(this, QStringLiteral("Conta em Aberto"), QStringLiteral("Senha Incorreta"));
        return;
    }
    int cliente = 0, endereco = 0;
    QString resumo;
    if (!escolheCliente(&cliente, &endereco, &resumo) || cliente == 0)
        return;
    id_cliente = cliente;
    idEndereco = endereco;
    if (!Utility::confirm_btn(QStringLiteral("Conta em aberto"),
                              resumo + QStringLiteral("Valor: R$ %1\n").arg(tela(total)), this))
        return;
    if (id_mesa != 0) {
        bool ok;
        {
            Transaction t;
            ok = t.ok()
                && QueryUtility::AtualizaPedidobyCliente(id_pedido, valordesconto.toFloat(),
                                                         (servico - isencaoServico).toFloat(), total.toFloat(),
                                                         Pagto::Caderno, Status::Finalizado, user_id, user_logado,
                                                         voucher.toFloat(), id_cliente, idEndereco)
                && QueryUtility::FechaMesa(conn, id_mesa) && QueryUtility::criarMesa(conn, num_mesa)
                && QueryUtility::mesaBlock(id_mesa, 1, flagIsencaoServico, flagIsencaoCouvert) && t.commit();
        }
        if (!ok) {
            flagContaAberto = false;
            Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
            return;
        }
    }
    flagContaAberto = true;
    modopagto = Pagto::Caderno;
    fechar = true;
    close();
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
    {
        Transaction t;
        ok = t.ok() && writePayments(id_pedido) && queueDrawerPulse(id_pedido) && t.commit();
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
    parciais.SetValue(id_pedido, num_mesa, pagtoAntecipado.toFloat(), total.toFloat());
    parciais.setModal(true);
    parciais.exec();
}

void FechamentoConta::on_spinBox_parcelas_valueChanged(int arg1)
{
    numparcelas = arg1;
    taxadesconto = 0;
    valordesconto = Money();
    ui->pushButton_dataParcela->setEnabled(true);
    const bool comEntrada = ui->radioButton_comEntrada->isChecked();
    if (arg1 > 1) {
        ui->pushButton_desconto->setEnabled(false);
        if (comEntrada) {
            ui->pushButton_entrada->setEnabled(true);
            dataParcela = datavenda.addMonths(1);
            ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
        }
    } else if (comEntrada) {
        if (modo_tela != 5)
            ui->pushButton_desconto->setEnabled(true);
        ui->pushButton_dataParcela->setEnabled(false);
        dataParcela = datavenda;
        ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
        ui->pushButton_entrada->setEnabled(false);
    }
    valor_parcela = Money::fromFloat(calcParcela());
    valor_entrada = comEntrada ? valor_parcela : Money();
    AtualizaValores();
}

void FechamentoConta::on_radioButton_comEntrada_clicked()
{
    if (!ui->radioButton_comEntrada->isChecked())
        ui->radioButton_comEntrada->setChecked(true);
    if (modo_tela == 5) {
        ui->spinBox_parcelas->setMinimum(2);
        if (numparcelas == 1)
            numparcelas = 2;
    } else if (numparcelas == 1) {
        ui->pushButton_desconto->setEnabled(true);
    }
    if (modo_tela == 1 || modo_tela == 4 || modo_tela == 5 || modo_tela == 7) {
        ui->comboBox_modopagamento->setEnabled(true);
        ui->spinBox_parcelas->setEnabled(true);
        ui->pushButton_entrada->setEnabled(true);
    }
    valor_entrada = Money::fromFloat(calcParcela());
    valor_parcela = valor_entrada;
    pagtoentrada = true;
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    AtualizaValores();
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
    valor_parcela = Money::fromFloat(calcParcela());
    pagtoentrada = false;
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    AtualizaValores();
    dataParcela = datavenda.addMonths(1);
    ui->pushButton_dataParcela->setText(dataParcela.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_dataParcela->setEnabled(true);
}

void FechamentoConta::on_pushButton_entrada_clicked()
{
    keypad(&valor_entrada, this);
    valor_entrada = valor_entrada.abs();
    ui->pushButton_entrada->setText(QStringLiteral("R$ ") + tela(valor_entrada));
    if (numparcelas < 2)
        valor_parcela = total - voucher - valordesconto;
    else
        valor_parcela = (total - valor_entrada - voucher - valordesconto).split(numparcelas - 1).value(0);
    AtualizaValores();
}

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

void FechamentoConta::on_comboBox_impressoras_activated(int)
{
    if (!QueryUtility::GravarImpressora(conn, BotaoPrt::FecharConta, ui->comboBox_impressoras->currentData().toInt(),
                                        hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    printer_fecharconta = Utility::PrinterButton(BotaoPrt::FecharConta, modalimpressora, ui->comboBox_impressoras);
}

void FechamentoConta::on_checkBox_imprimircupom_clicked()
{
    imprimircupom = !imprimircupom;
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
    couvert = (checked || !LigaCouvert) ? Money() : Money::fromFloat(ValorCouvert) * num_pessoas;
    AtualizaValores();
}

QString FechamentoConta::LerCPF()
{
    numcpf = ui->lineEdit_cpf->text();
    return numcpf;
}

// ---------------------------------------------------------------- closing

bool FechamentoConta::cpfOk()
{
    const QString cpf = ui->lineEdit_cpf->text().trimmed();
    return cpf.isEmpty() || Utility::ChecarCPF(cpf) || Utility::ChecarCNPJ(cpf);
}

bool FechamentoConta::writePayments(int idPedido)
{
    return QueryUtility::GravaFormaPagto(conn, idPedido, nformapagto, formapagto_valor, formapagto_troco,
                                         formapagto_modo, formapagto_bandeira, formapagto_idcaixa,
                                         formapagto_data);
}

bool FechamentoConta::queueDrawerPulse(int idPedido)
{
    bool dinheiro = false;
    for (int i = 0; i < formapagto_modo.size(); ++i)
        dinheiro = dinheiro
            || ((formapagto_modo.at(i).toInt() & Pagto::Dinheiro) != 0
                && Money::fromVariant(formapagto_valor.value(i)).isPositive());
    if (!dinheiro)
        return true;
    QSqlQueryModel impressora;
    const int id = QueryUtility::LeImpressora(conn, printer_fecharconta, &impressora);
    if (id == 0 || impressora.record(0).value(QStringLiteral("gaveta")).toInt() == 0)
        return true;
    return QueryUtility::GravaFilaImpressao(conn, id, idPedido, QString(), JobKind::Gaveta, 0, 0) != 0;
}

bool FechamentoConta::writePaymentsPerOrder(const QList<int> &pedidos, const QList<Money> &pesos)
{
    if (pedidos.size() <= 1)
        return writePayments(pedidos.isEmpty() ? id_pedido : pedidos.first());
    // Every entry of the payment lists is shared out over the orders in
    // proportion to what each one owes, so each order carries its own rows
    // and the rows still add up to what was paid.
    qint64 soma = 0;
    for (Money p : pesos)
        soma += qMax(Money(), p).cents();
    const QVariantList valor0 = formapagto_valor, troco0 = formapagto_troco, modo0 = formapagto_modo,
                       bandeira0 = formapagto_bandeira, caixa0 = formapagto_idcaixa, data0 = formapagto_data;
    // Shares are whole centavos and the last order gets what is left, so
    // nothing is lost or gained in the split.
    auto parte = [&](Money amount, int i) {
        const qint64 peso = soma > 0 ? qMax(Money(), pesos.value(i)).cents() : 1;
        const qint64 todo = soma > 0 ? soma : pedidos.size();
        const qint64 num = amount.cents() * peso;
        return Money::fromCents(num >= 0 ? (num + todo / 2) / todo : -((-num + todo / 2) / todo));
    };
    QVector<Money> valorDado(valor0.size()), trocoDado(valor0.size());
    bool ok = true;
    for (int i = 0; ok && i < pedidos.size(); ++i) {
        const bool ultimo = i == pedidos.size() - 1;
        clearPayments();
        for (int j = 0; j < valor0.size(); ++j) {
            const Money v0 = Money::fromVariant(valor0.at(j));
            const Money t0 = Money::fromVariant(troco0.at(j));
            const Money valor = ultimo ? v0 - valorDado.at(j) : parte(v0, i);
            const Money troco = ultimo ? t0 - trocoDado.at(j) : parte(t0, i);
            valorDado[j] += valor;
            trocoDado[j] += troco;
            formapagto_valor << valor.toDouble();
            formapagto_troco << troco.toDouble();
            formapagto_modo << modo0.at(j);
            formapagto_bandeira << bandeira0.at(j);
            formapagto_idcaixa << caixa0.at(j);
            formapagto_data << data0.at(j);
        }
        ok = writePayments(pedidos.at(i));
    }
    formapagto_valor = valor0;
    formapagto_troco = troco0;
    formapagto_modo = modo0;
    formapagto_bandeira = bandeira0;
    formapagto_idcaixa = caixa0;
    formapagto_data = data0;
    return ok;
}

bool FechamentoConta::fechaVoucher(int idVoucher)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update voucher set uso=:uso where idVoucher=:id and uso=''"));
    query.bindValue(QStringLiteral(":uso"), Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")));
    query.bindValue(QStringLiteral(":id"), idVoucher);
    const bool ok = query.exec() && query.numRowsAffected() == 1;
    qDebug() << "fechaVoucher" << query.lastError().text();
    return ok;
}

void FechamentoConta::wake()
{
    Utility::spoolerPedido(printer_fecharconta);
}

void FechamentoConta::on_pushButton_fecharconta_clicked()
{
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
    {
        Transaction t;
        ok = t.ok()
            && QueryUtility::AtualizaPedido(id_pedido, valordesconto.toFloat(), (servico - isencaoServico).toFloat(),
                                            total.toFloat(), modo,
                                            Status::Finalizado, user_id, user_logado, voucher.toFloat(), couvert.toFloat())
            && QueryUtility::FechaMesa(conn, id_mesa) && QueryUtility::criarMesa(conn, num_mesa)
            && QueryUtility::mesaBlock(id_mesa, 1, flagIsencaoServico, flagIsencaoCouvert)
            && writePayments(id_pedido) && queueDrawerPulse(id_pedido);
        ok = ok && t.commit();
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The bill is closed whatever the device answers; the emitter tells the
    // operator what became of the coupon.
    if (cupom && !emissorCupom(id_pedido, total.toFloat(), printer_fecharconta, imprimircupom, numcpf))
        qWarning() << "fecharMesa: conta fechada sem cupom fiscal, pedido" << id_pedido;
    fechar = true;
    ui->pushButton_fecharconta->setEnabled(false);
    closeTask.start();
}

QString FechamentoConta::folhaParcelas()
{
    QSqlQueryModel parcelas;
    if (!QueryUtility::LerParcelamento(id_pedido, &parcelas))
        qWarning() << "fechamentoconta: LerParcelamento falhou";
    const int ultima = parcelas.rowCount() > 0 ? parcelas.index(parcelas.rowCount() - 1, 0).data().toInt() : 0;
    QString folha;
    bool aberta = false;
    for (int row = 0; row < parcelas.rowCount(); ++row) {
        if (parcelas.index(row, 3).data().toInt() != 0)
            continue;
        aberta = true;
        const QString pedido = QString::number(id_pedido).right(5);
        folha += QStringLiteral("Cliente: %1\n").arg(parcelas.index(row, 4).data().toString());
        folha += QStringLiteral("Pedido: %1   Valor: R$%2    Parcela: %3/%4\n\n")
                     .arg(pedido, money(cell(&parcelas, row, 5)))
                     .arg(parcelas.index(row, 0).data().toInt())
                     .arg(ultima);
        folha += QStringLiteral("Vencimento: %1\n\n")
                     .arg(QDateTime::fromSecsSinceEpoch(parcelas.index(row, 2).data().toLongLong())
                              .toString(QStringLiteral("dd/MM/yy")));
        folha += QStringLiteral("Valor/Parcela: R$ %1\n\n").arg(money(cell(&parcelas, row, 1)));
        folha += QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    }
    return aberta ? QStringLiteral("%1\n\n").arg(NomeRestaurante) + folha : QString();
}

void FechamentoConta::fecharConsignado()
{
    const int status = numparcelas > 1 ? int(Status::Carne) : int(Status::Finalizado);
    if (modopagto == 0)
        modopagto = Pagto::Carne;
    const int escolhido = comboData();
    const qint64 agora = Clock::epoch();

    QVariantList pedidos, clientes, valores, datas, pagos, numeros, modos;
    const bool pagoNaHora = escolhido == Pagto::Dinheiro || escolhido == Pagto::Cartao || escolhido == Pagto::Varios;
    // Paid at once (cash, card, several): a down payment is due now and the
    // next instalment on the chosen first date. Otherwise the down payment is
    // dated on the sale and every next one a month later.
    QDateTime vencimento = pagtoentrada ? (pagoNaHora ? Clock::now() : datavenda) : dataParcela;
    QVector<Money> parcelas;
    for (int k = 0; k < numparcelas; ++k)
        parcelas << ((k == 0 && pagtoentrada && pagoNaHora) ? valor_entrada : valor_parcela);
    // Even instalments are whole centavos: the centavos left over by the
    // division go on the last one, so the plan adds up to what is owed.
    if (numparcelas > 1) {
        Money soma;
        for (Money p : parcelas)
            soma += p;
        const Money sobra = baseParcelas() - soma;
        if (sobra.abs() < Money::fromCents(numparcelas))
            parcelas.last() += sobra;
    }
    for (int k = 0; k < numparcelas; ++k) {
        const bool entradaPaga = k == 0 && pagtoentrada;
        pedidos << id_pedido;
        clientes << id_cliente;
        valores << parcelas.at(k).toSql();
        datas << (entradaPaga && pagoNaHora ? agora : vencimento.toSecsSinceEpoch());
        pagos << (entradaPaga ? 1 : 0);
        numeros << k + 1;
        modos << (k == 0 ? modopagto : 0);
        vencimento = (entradaPaga && pagoNaHora) ? dataParcela : vencimento.addMonths(1);
    }
    if (!pagoNaHora)
        qDebug() << "fechamento consignado, modo" << escolhido;

    bool ok;
    {
        Transaction t;
        ok = t.ok()
            && QueryUtility::AtualizaPedido(id_pedido, valordesconto.toFloat(), servico.toFloat(), valor_total.toFloat(),
                                            modopagto, status, user_id,
                                            user_logado, voucher.toFloat(), 0);
        if (ok && (pagoNaHora || pagtoentrada))
            ok = writePayments(id_pedido);
        if (ok)
            ok = QueryUtility::GravaParcelamento(&pedidos, &clientes, &valores, &datas, &pagos, &numeros, &modos);
        if (ok) {
            Utility::ImprimePedido(conn, id_pedido, printer_fecharconta, JobKind::Pedido, 0, 0);
            ok = t.commit();
        }
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    const QString folha = folhaParcelas();
    if (!folha.isEmpty())
        Utility::Impressao(folha, QString(), false, this);
    enviaPrintAmqp(printer_fecharconta);
    closeTask.start();
}

void FechamentoConta::fecharParcela()
{
    const qint64 agora = Clock::epoch();
    bool ok;
    {
        Transaction t;
        ok = t.ok() && QueryUtility::GravaStatusPagtoCarne(id_carne, 1, valor_total.toFloat(), modopagto, user_id);
        if (ok) {
            if (modopagto != Pagto::Varios) {
                setSinglePayment(valor_total, pagamento, modopagto, id_bandeira, agora);
                nformapagto = 1;
            }
            ok = writePayments(id_pedido);
        }
        if (ok) {
            Utility::ImprimePedido(conn, id_pedido, printer_fecharconta, JobKind::Parcela, id_carne, agora);
            ok = t.commit();
        }
    }
    // The transaction is over before any box is shown.
    if (!ok) {
        Utility::critical(this, QStringLiteral("Pagto de Carnê"), QStringLiteral("Erro no pagamento de Carnê"));
        return;
    }
    enviaPrintAmqp(printer_fecharconta);
    Utility::information(this, QStringLiteral("Pagto de Carnê"),
                      QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    closeTask.start();
}

void FechamentoConta::fecharParcelas()
{
    const qint64 agora = Clock::epoch();
    // Each order gets the payment of its own instalments.
    QList<int> pedidos;
    QList<Money> pesos;
    for (const QModelIndex &idx : listaparcelas) {
        const int row = idx.row();
        const int pedido = glmesas->index(row, 3).data().toInt();
        const Money valor = cell(glmesas, row, 5).percent(100 + taxadesconto);
        const int at = pedidos.indexOf(pedido);
        if (at < 0) {
            pedidos << pedido;
            pesos << valor;
        } else {
            pesos[at] += valor;
        }
    }
    bool ok;
    {
        Transaction t;
        ok = t.ok();
        for (const QModelIndex &idx : listaparcelas) {
            if (!ok)
                break;
            const int row = idx.row();
            const int pedido = glmesas->index(row, 3).data().toInt();
            const int parcela = glmesas->index(row, 6).data().toInt();
            const Money valor = cell(glmesas, row, 5).percent(100 + taxadesconto);
            ok = QueryUtility::GravaStatusPagtoCarne(parcela, 1, valor.toFloat(), modopagto, user_id);
            if (ok)
                Utility::ImprimePedido(conn, pedido, printer_fecharconta, JobKind::Parcela, parcela, agora);
        }
        if (ok) {
            if (modopagto != Pagto::Varios) {
                setSinglePayment(valor_total, pagamento, modopagto, id_bandeira, agora);
                nformapagto = 1;
            }
            ok = writePaymentsPerOrder(pedidos, pesos);
        }
        ok = ok && t.commit();
    }
    if (ok)
        Utility::information(this, QStringLiteral("Pagto de Carnê"),
                          QStringLiteral("Pagamento de parcela finalizado com sucesso!"));
    else
        Utility::critical(this, QStringLiteral("Pagto de Carnê"), QStringLiteral("Erro no pagamento de Carnê"));
    enviaPrintAmqp(printer_fecharconta);
    closeTask.start();
}

void FechamentoConta::fecharContas()
{
    // The amount is shared out over the selected orders, each paying its own
    // balance, so that every order carries its own payment row.
    QList<int> pedidos;
    QList<Money> saldos;
    int anterior = 0;
    for (const QModelIndex &idx : listaparcelas) {
        const int row = idx.row();
        const int pedido = glmesas->index(row, 0).data().toInt();
        if (pedido != anterior) {
            pedidos << pedido;
            saldos << cell(glmesas, row, 9) + cell(glmesas, row, 1) + cell(glmesas, row, 10) - cell(glmesas, row, 6)
                    - cell(glmesas, row, 7) - cell(glmesas, row, 8);
        }
        anterior = pedido;
    }
    // What the dialog took off (voucher and discount) is taken off the orders
    // in turn, so the rows add up to the amount paid.
    Money abatimento = total - valor_total;
    QList<Money> valores;
    for (Money saldo : saldos) {
        const Money corte = qBound(Money(), abatimento, qMax(Money(), saldo));
        abatimento -= corte;
        valores << saldo - corte;
    }

    bool ok;
    {
        Transaction t;
        ok = t.ok();
        for (int pedido : pedidos)
            ok = QueryUtility::AtualizarModoPagto(pedido, user_id, user_logado, modopagto) && ok;
        ok = ok && writePaymentsPerOrder(pedidos, valores);
        ok = ok && t.commit();
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Pagto de Conta"), QStringLiteral("Erro no pagamento de Conta"));
        return;
    }
    fechar = true;
    enviaPrintAmqp(printer_fecharconta);
    closeTask.start();
}

// ---------------------------------------------------------------- bill print

void FechamentoConta::on_pushButton_imprimirrecibo_clicked()
{
    if (modo_tela != 0)
        return;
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
    {
        Transaction t;
        ok = t.ok()
            && QueryUtility::AtualizaPedido(id_pedido, valordesconto.toFloat(), 0, total.toFloat(), 0, Status::Entrada, 0,
                                            QString(),
                                            voucher.toFloat(), 0)
            && QueryUtility::mesaBlock(id_mesa, 1, flagIsencaoServico, flagIsencaoCouvert);
        if (ok) {
            Utility::ImprimePedido(conn, id_pedido, printer_fecharconta, JobKind::FechamentoConta, num_mesa, 0);
            ok = t.commit();
        }
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Imprimir Conta"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    enviaPrintAmqp(printer_fecharconta);
    wake();
    closeTask.start();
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
