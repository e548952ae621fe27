// The finishing key (F7) of the sales window and the writing of the sale.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/commitsettler.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/shopconnectiondeadline.h"
#include "checkout/fechamentoconta.h"
#include "customers/cliente.h"
#include "finance/aberturacaixa.h"
#include "finance/caixa.h"
#include "fiscal/emitirnotafiscal.h"
#include "printing/impressao.h"
#include "printing/utilities.h"
#include "sales/gravadorvenda.h"
#include "sales/venda.h"
#include "widgets/password.h"
#include "widgets/screenhelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {
// How long the server may take to answer before a sale is begun.
constexpr int kServidorResponde = 3000;

QString semConexao()
{
    return QCoreApplication::translate("Venda", "O banco de dados não respondeu: a venda não foi gravada e o "
                                                "carrinho foi mantido.\nTente de novo quando a conexão voltar.");
}

// The sale whose commit lost its answer, while it is not known whether the
// server kept it: a child of the window, found by this name.
const char *const kVendaIncerta = "vendaIncerta";

QString tituloIncerta()
{
    return QCoreApplication::translate("Venda", "Venda sem confirmação do banco de dados");
}

QString vendaIncerta()
{
    return QCoreApplication::translate(
        "Venda", "O banco de dados não confirmou se a venda foi gravada.\nO carrinho foi mantido e não será vendido de "
                 "novo enquanto isso não se souber: o programa continua perguntando ao banco de dados e avisa "
                 "assim que souber.");
}

QString aindaIncerta()
{
    return QCoreApplication::translate(
        "Venda", "Ainda não se sabe se a venda anterior foi gravada: o banco de dados não responde.\nO carrinho "
                 "continua guardado e não pode ser vendido de novo até se saber; o programa avisa assim que souber.");
}

QString gravadaDepois(int idPedido)
{
    return QCoreApplication::translate("Venda", "O banco de dados demorou a confirmar, mas a venda foi gravada: "
                                                "pedido %1.")
        .arg(idPedido);
}

QString naoGravadaDepois()
{
    return QCoreApplication::translate("Venda", "O banco de dados confirmou: a venda não foi gravada.\nO carrinho "
                                                "continua como estava; envie a venda de novo.");
}
} // namespace

void Venda::on_pushButton_caixa_clicked(bool checked)
{
    if (!checked && !QueryUtility::checkCaixaAberto(user_id) && user_tipo != Role::Admin
        && !Utility::confirm_btn(tr("Abertura de novo caixa"), tr("Confirma abertura de Caixa?"), this))
        return;
    // A cashier without an open shift opens one with the float typed now;
    // closing the keypad leaves the register closed.
    if (user_tipo == Role::Caixa && !QueryUtility::checkCaixaAberto(user_id)
        && AberturaCaixa::abrirTurno(user_id, this) != AberturaCaixa::Turno::Aberto)
        return;
    Caixa caixa(conn);
    caixa.SetTelegram(telegrambot);
    caixa.setModal(true);
    caixa.exec();
}

void Venda::on_pushButton_aprovaCaixa_clicked()
{
    int idAdmin = 0;
    QString nomeAdmin;
    QString telegramAdmin;
    if ((user_tipo & (Role::Admin | Role::Gerente)) == 0) {
        PassWord senha(conn, Role::Admin | Role::Gerente);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, tr("Admin"), tr("Senha Incorreta"));
            return;
        }
        idAdmin = senha.IDUsuarioPermitido();
        nomeAdmin = senha.NomeUsuarioPermitido();
        telegramAdmin = senha.TelegramID();
    }
    if (abreAprovacaoCaixa)
        abreAprovacaoCaixa(conn, telegrambot, idAdmin, nomeAdmin, telegramAdmin);
    Utility::RestoreUser();
}

void Venda::on_pushButton_analisevendas_clicked()
{
    if (!Utility::allowedUser({Role::Admin}, conn, this))
        return;
    if (abreAnaliseVendas)
        abreAnaliseVendas(conn, telegrambot);
}

bool Venda::emissaoCupom(int idPedido, Money valor, const QString &printer, const QString &cpf)
{
    // After the sale's commit: the sale is kept whatever the device answers.
    return EmitirNotaFiscal::emitirDireto(conn, idPedido, valor, printer, imprimircupom, cpf, false);
}

void Venda::on_checkBox_imprimircupom_clicked()
{
    imprimircupom = !imprimircupom;
}

void Venda::ligaFechamento(FechamentoConta &fechamento)
{
    fechamento.setEmissorCupomFiscal([this](int idPedido, Money valor, const QString &printer, bool imprimir,
                                            const QString &cpf) {
        return EmitirNotaFiscal::emitirDireto(conn, idPedido, valor, printer, imprimir, cpf, true);
    });
    fechamento.setEscolheCliente([this](int *idCliente, int *idEndereco, QString *resumo) {
        return Cliente::escolherConta(conn, idCliente, idEndereco, resumo);
    });
}

bool Venda::cobrar(int modoDialogo, Money *voucher)
{
    FechamentoConta fechamento(conn);
    ligaFechamento(fechamento);
    QSqlQueryModel linhas;
    fechamento.SetValues(0, &linhas, modoDialogo, valor_total, id_cliente, numcpf, imprimircupom);
    if (!fechamento.executar()) {
        numcpf = fechamento.LerCPF();
        return false;
    }
    num_parcela = fechamento.LerNumParcelas();
    modo_pagto = fechamento.LerModoPagto();
    desconto = fechamento.LerDesconto();
    pagtoentrada = fechamento.LerModoEntrada();
    nomebandeira = fechamento.LerNomeBandeira();
    valor_pagamento = fechamento.LerPagamento();
    numcpf = fechamento.LerCPF();
    id_bandeira = fechamento.LerIDBandeira();
    valor_parcela = fechamento.LerParcela();
    imprimircupom = fechamento.LerImprimeCF();
    valor_entrada = fechamento.LerEntrada();
    *voucher = fechamento.LerVoucher();
    flagContaAberto = fechamento.LerContaAberto();
    dataParcela = fechamento.lerDataParcela();
    idVoucher = fechamento.LerIdVoucher();
    if (flagContaAberto) {
        id_cliente = fechamento.LerIdCliente();
        id_endereco = fechamento.LerIdEndereco();
    }
    if (modo_pagto == 16) {
        nome_bandeira = QStringLiteral("Vários");
        formapagto_valor = fechamento.LerListaValor();
        formapagto_troco = fechamento.LerListaTroco();
        formapagto_modo = fechamento.LerListaModo();
        formapagto_bandeira = fechamento.LerListaBandeira();
        nformapagto = formapagto_valor.size();
        formapagto_data = fechamento.LerListaData();
        formapagto_idcaixa = fechamento.LerListaIDUser();
        formapagto_idmodo = fechamento.LerListaIdModo();
    } else {
        nformapagto = 1;
        const int item = ui->comboBox_atendimento->currentData().toInt();
        formapagto_valor << (item == 4 ? valor_entrada : valor_total - desconto - *voucher).toSql();
        formapagto_troco << valor_pagamento.toSql();
        formapagto_modo << modo_pagto;
        formapagto_bandeira << id_bandeira;
        formapagto_idcaixa << user_id;
        formapagto_data << Clock::epoch();
        formapagto_idmodo << fechamento.LerIdModoPagto();
    }
    return true;
}

void Venda::on_pushButton_finalizarcompra_2_clicked()
{
    // A sale sent before whose recording is not known yet: nothing more is
    // sold from this window until it is. Asked again now; a known answer is
    // said (and acted on) by the sale's own handler.
    if (auto *pendente = findChild<CommitSettler *>(QLatin1String(kVendaIncerta))) {
        if (pendente->askNow() == CommitOutcome::Unknown)
            Utility::critical(this, tituloIncerta(), aindaIncerta());
        return;
    }
    // An empty cart has nothing to send: said before the register or a
    // payment window for nothing is opened.
    if (ui->tableWidget_carrinho_2->rowCount() == 0) {
        Utility::information(this, tr("Carrinho de compras"), tr("Carrinho de compras vazio!"));
        return;
    }

    // 0. A server that does not answer within seconds fails the sale here,
    // before any dialog, rather than at the client's long read time-out.
    if (!checkShopDb(kServidorResponde)) {
        Utility::critical(this, tr("Sem conexão com o banco de dados"), semConexao());
        return;
    }
    // The sale's paper: printers not read at the opening are asked for
    // again; while they cannot be read, the sale waits with its cart.
    if (!impressorasProntas())
        return;

    // 1. The cashier's register. Only a cashier keeps one: a waiter or an
    // operator is not sent to a register dialog that would only tell them
    // they cannot open it. A cashier whose register is still closed after
    // the dialog would record payments outside any register, which no
    // closing of the day ever counts, so the sale waits.
    bool caixaAberto = true;
    if (user_tipo == Role::Caixa) {
        {
            // The server answered a moment ago; a freeze since then still
            // fails the sale within seconds, not at the long read time-out.
            ShopStatementDeadline prazo(kServidorResponde, shopDb());
            caixaAberto = QueryUtility::checkCaixaAberto(user_id);
        }
        if (!caixaAberto && shopLinkState() != ShopLink::Up) {
            Utility::critical(this, tr("Sem conexão com o banco de dados"), semConexao());
            return;
        }
    }
    if (!caixaAberto) {
        Utility::information(this, tr("Abertura de Caixa"), tr("Abertura de caixa para novos pedidos!"));
        on_pushButton_caixa_clicked(true);
        if (!QueryUtility::checkCaixaAberto(user_id)) {
            Utility::critical(this, tr("Abertura de Caixa"), tr("Caixa fechado! Abra o caixa para enviar pedidos."));
            return;
        }
    }

    // 2. Who may send which kind of sale.
    const bool caixa = user_tipo == Role::Caixa;
    const bool garcom = user_tipo == Role::Garcom;
    if (tipoloja == 1) {
        if (!caixa && user_tipo != Role::Gerente) {
            Utility::critical(this, tr("Enviar Dados"), tr("Somente Caixa pode enviar dados para venda!"));
            return;
        }
    } else if (modo_atendimento == 1 || modo_atendimento == 2) {
        if (modo_atendimento == 2 && nummesa == 0) {
            Utility::critical(this, tr("Enviar Dados"), tr("Favor escolher uma mesa!"));
            return;
        }
        if (!caixa && !garcom) {
            Utility::critical(this, tr("Enviar Dados"), tr("Somente Caixa e Garçom pode enviar dados!"));
            return;
        }
    } else if (modo_atendimento == 0 && !caixa && id_endereco == 0) {
        Utility::critical(this, tr("Enviar Dados"), tr("Somente Caixa pode enviar dados para atendimento BALCÃO!"));
        return;
    }

    // 3. A fresh payment.
    for (QVariantList *l : {&formapagto_valor, &formapagto_troco, &formapagto_modo, &formapagto_bandeira,
                            &formapagto_idcaixa, &formapagto_data, &formapagto_idmodo})
        l->clear();
    modo_pagto = 1;
    desconto = Money();
    num_parcela = 1;
    pagtoentrada = false;
    nomebandeira.clear();
    id_bandeira = 0;
    idVoucher = 0;
    valor_parcela = valor_pagamento = valor_entrada = Money();
    Money voucher;

    // 4. The payment dialog, for every sale but a table round.
    if (modo_atendimento != 2) {
        const int item = ui->comboBox_atendimento->currentData().toInt();
        const int modoDialogo = item == 3 ? 4 : item == 4 ? 5 : 3;
        if (!cobrar(modoDialogo, &voucher))
            return;
    }

    // 5. Nothing to send.
    if (ui->tableWidget_carrinho_2->rowCount() == 0) {
        Utility::information(this, tr("Carrinho de compras"), tr("Carrinho de compras vazio!"));
        return;
    }

    // 6. Three attempts at most; none while the server cannot be reached
    // (each would wait out the connection time-out again). The coupon is
    // asked for only once a sale is committed, so a refused attempt never
    // left one at the device.
    int resultado = GravadorVenda::FalhaGravacao;
    for (int tentativa = 0; tentativa < 3 && resultado == GravadorVenda::FalhaGravacao
         && (tentativa == 0 || shopLinkState() == ShopLink::Up);
         ++tentativa) {
        resultado = FinalizarVenda(
            modo_atendimento, printer_finalizar, ui->tableWidget_carrinho_2, ui->label_total_2,
            ui->label_valorentrega_2, valor_pagamento, ui->label_valor_2, modaladicionais, id_mesa, nummesa,
            numpessoas, nformapagto, formapagto_valor, formapagto_troco, formapagto_modo, formapagto_bandeira,
            ui->checkBox_viagem->isChecked(), ui->lineEdit_obsfinal, numcpf, formapagto_idcaixa, formapagto_data,
            valor_entrada, voucher, flagContaAberto, totalPromocao, printer_finalizar2, desconto_compra,
            ui->checkBox_retirarBalcao->isChecked(), &dataParcela);
    }

    switch (resultado) {
    case GravadorVenda::Gravado:
        prontoParaProximo();
        break;
    case GravadorVenda::SemEndereco:
        Utility::critical(this, tr("Endereço"), tr("Favor Selecionar um endereço!"));
        break;
    case GravadorVenda::SemModoPagto:
        Utility::critical(this, tr("Modo de pagamento"), tr("Selecione modo de pagamento!"));
        break;
    case GravadorVenda::FalhaGravacao:
        // Known not to be recorded (a commit whose answer was lost was asked
        // about first, and one not known yet is GravacaoIncerta). A link
        // lost on the way (a frozen or restarted server) is said as such:
        // nothing was sold and the operator may sell again.
        if (shopLinkState() != ShopLink::Up)
            Utility::critical(this, tr("Sem conexão com o banco de dados"), semConexao());
        else
            Utility::critical(this, tr("Falha ao gerar pedido"), tr("Falha ao gravar pedido!!!"));
        break;
    case GravadorVenda::ParcelaUnicaComEntrada:
        Utility::critical(this, tr("Erro no parcelamento"), tr("Favor selecionar número de parcelas"));
        break;
    case GravadorVenda::MesaNaoEncontrada:
        Utility::critical(this, tr("Enviar Dados"), tr("Mesa %1 não está aberta! Escolha a mesa novamente.").arg(nummesa));
        break;
    case GravadorVenda::CarrinhoAlterado:
        // Another window sold or changed this cart, or the connection was
        // opened again under it: show what the cart holds now.
        if (!QueryUtility::ReadCart(hostname, modalcart))
            qWarning() << "FinalizarVenda: o carrinho não pôde ser lido de novo";
        showcart(ui->tableWidget_carrinho_2);
        calculatotal();
        AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
        Utility::critical(this, tr("Carrinho de compras"),
                          tr("Este carrinho já foi vendido ou alterado em outra janela, ou a conexão com o "
                             "banco de dados foi refeita.\nNada foi gravado; o carrinho foi recarregado."));
        break;
    default:
        break;
    }
}

void Venda::prontoParaProximo()
{
    const int mesaServida = nummesa;
    const QString comandaServida = NomeComanda;
    id_cliente = id_endereco = id_mesa = nummesa = 0;
    NomeComanda.clear();
    ui->lineEdit_filtrar_2->clear();
    ui->checkBox_retirarBalcao->setChecked(false);
    // A waiter goes back to the tables: the chooser opens again, on the
    // table just served, so the next round there is one "Ok" away and
    // another table is one choice away. Everyone else goes to the counter.
    if (user_tipo == Role::Garcom) {
        const int indice =
            ui->comboBox_atendimento->findData(2, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (indice >= 0) {
            nummesa = mesaServida;
            NomeComanda = comandaServida;
            on_comboBox_atendimento_activated(indice);
        }
    } else {
        SetarTabDefault(-1);
    }
    ui->checkBox_viagem->setChecked(false);
    if (libsat != 0) {
        imprimircupom = ImprimirCupom;
        ui->checkBox_imprimircupom->setChecked(imprimircupom);
    } else {
        imprimircupom = false;
        ui->checkBox_imprimircupom->setChecked(false);
        ui->checkBox_imprimircupom->setEnabled(false);
    }
    if (tipoloja == 1)
        ui->checkBox_viagem->setEnabled(false);
    nformapagto = 0;
    numcpf.clear();
}

int Venda::FinalizarVenda(int modo, QString printer, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                          QLabel *label_valorentrega, Money pagamento, QLabel *label_valor,
                          QSqlQueryModel *adicionais, int idMesa, int numMesa, int numPessoas, int nFormaPagto,
                          QVariantList valor, QVariantList troco, QVariantList modoPagto, QVariantList bandeira,
                          bool embalagem, QLineEdit *lineEdit_obsfinal, QString cpf, QVariantList idCaixa,
                          QVariantList data, Money entrada, Money voucher, bool contaAberto, Money promocao,
                          QString printer2, Money descontoEntrega, bool retirarBalcao, QDateTime *vencimento)
{
    Q_UNUSED(nFormaPagto)
    calculatotal();
    AtualizaTotal(modo, label_total, label_valorentrega, label_valor);

    DadosVenda d;
    d.modo = modo;
    d.printer1 = printer;
    d.printer2 = printer2;
    d.cart = modalcart;
    d.idCliente = id_cliente;
    d.idEndereco = id_endereco;
    d.idMesa = idMesa;
    d.numMesa = numMesa;
    d.numPessoas = numPessoas;
    d.nomeComanda = NomeComanda;
    d.idConsignado = id_consignado;
    d.totalConsig = total_consig;
    d.total = total;
    d.taxaEntrega = taxa_entrega;
    d.desconto = desconto;
    d.descontoEntrega = descontoEntrega;
    d.totalPromocao = promocao;
    d.voucher = voucher;
    d.idVoucher = idVoucher;
    d.troco = pagamento;
    d.embalagem = embalagem;
    d.retirarBalcao = retirarBalcao;
    d.obsFinal = lineEdit_obsfinal ? lineEdit_obsfinal->text() : QString();
    d.cpf = cpf;
    d.modoPagto = modo_pagto;
    d.numParcela = num_parcela;
    d.pagtoEntrada = pagtoentrada;
    d.valorParcela = valor_parcela;
    d.valorEntrada = entrada;
    d.dataParcela = vencimento ? *vencimento : QDateTime();
    d.contaAberto = contaAberto;
    d.pagtoValor = valor;
    d.pagtoTroco = troco;
    d.pagtoModo = modoPagto;
    d.pagtoBandeira = bandeira;
    d.pagtoIdCaixa = idCaixa;
    d.pagtoData = data;
    // The modes the payment dialog gave for these payments, when they are
    // the ones being written.
    if (formapagto_idmodo.size() == modoPagto.size())
        d.pagtoIdModo = formapagto_idmodo;
    d.gaveta = gaveta;
    d.promocaoMesa = [this](int idPedido) { checaPromocao(idPedido); };
    if (libsat != 0 && modo != 2 && !contaAberto) {
        // What would refuse the coupon refuses the sale before anything is
        // written; the coupon itself follows the commit.
        if (!EmitirNotaFiscal::podeEmitir(this, cpf))
            return GravadorVenda::CupomRecusado;
        d.cupomFiscal = [this, printer, cpf, valor = d.total](int idPedido) {
            return emissaoCupom(idPedido, valor, printer, cpf);
        };
    }

    GravadorVenda gravador(conn);
    const int resultado = gravador.gravar(d);
    if (resultado == GravadorVenda::LinhaInvalida)
        Utility::critical(this, tr("Carrinho de compras"),
                          gravador.recusa() + tr("\nNada foi gravado; o carrinho continua como está."));
    if (retirarBalcao)
        taxa_entrega = Money();

    // What follows a recorded sale on the screen: the instalment sheet, the
    // cart as it is now (the sold rows gone) and the figures cleared.
    const QPointer<QLineEdit> obsFinal(lineEdit_obsfinal);
    const auto gravada = [this, modo, tableWidget_carrinho, label_total, label_valorentrega, label_valor, adicionais,
                          obsFinal](int idPedido) {
        if (modo == 4)
            imprimirCarne(idPedido);
        if (!QueryUtility::ReadCart(hostname, modalcart))
            qWarning() << "venda_finalizar: ReadCart falhou";
        showcart(tableWidget_carrinho);
        if (adicionais)
            adicionais->clear();
        LimparValores(modo, label_valor, label_total, label_valorentrega, obsFinal);
        CartEmUso = false;
    };

    if (resultado == GravadorVenda::GravacaoIncerta) {
        // Asked again and again, in the background, until the server says;
        // the finishing key asks too. Recorded: what follows a sale follows
        // (the printers, the coupon, the screen), and the operator is told.
        auto *pendente = new CommitSettler(gravador.marca(), this);
        pendente->setObjectName(QLatin1String(kVendaIncerta));
        const DadosVenda dados = d;
        connect(pendente, &CommitSettler::settled, this,
                [this, pendente, dados, gravada](CommitOutcome outcome, int idPedido) {
                    pendente->setObjectName(QString());
                    pendente->deleteLater();
                    if (outcome != CommitOutcome::Committed) {
                        Utility::information(this, tr("Venda não gravada"), naoGravadaDepois());
                        return;
                    }
                    GravadorVenda depois(conn);
                    depois.concluir(dados, idPedido);
                    gravada(idPedido);
                    prontoParaProximo();
                    // Lines put in the cart meanwhile stay, with their total.
                    calculatotal();
                    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
                    Utility::information(this, tr("Venda gravada"), gravadaDepois(idPedido));
                });
        pendente->start();
        Utility::critical(this, tituloIncerta(), vendaIncerta());
        return resultado;
    }
    if (resultado != GravadorVenda::Gravado)
        return resultado;

    gravada(gravador.idPedido());
    if (gravador.confirmadaDepois())
        Utility::information(this, tr("Venda gravada"), gravadaDepois(gravador.idPedido()));
    return GravadorVenda::Gravado;
}

void Venda::imprimirCarne(int idPedido)
{
    QSqlQueryModel parcelas;
    if (!QueryUtility::LerParcelamento(idPedido, &parcelas))
        return;
    QString texto = NomeRestaurante + QStringLiteral("\n\n");
    const int rows = parcelas.rowCount();
    const int ultima = rows > 0 ? parcelas.data(parcelas.index(rows - 1, 0)).toInt() : 0;
    const QString pedido = QString::number(idPedido).right(5);
    for (int i = 0; i < rows; ++i) {
        auto v = [&](int c) { return parcelas.data(parcelas.index(i, c)); };
        if (v(3).toBool())
            continue;
        texto += QStringLiteral("Cliente: %1\n").arg(v(4).toString());
        texto += QStringLiteral("Pedido: %1   Valor: R$%2    Parcela: %3/%4\n\n")
                     .arg(pedido)
                     .arg(Money::fromVariant(v(5)).toPlain())
                     .arg(v(0).toInt())
                     .arg(ultima);
        texto += QStringLiteral("Vencimento: %1\n\n")
                     .arg(QDateTime::fromSecsSinceEpoch(v(2).toLongLong()).toString(QStringLiteral("dd/MM/yy")));
        texto += QStringLiteral("Valor/Parcela: R$ %1\n\n").arg(Money::fromVariant(v(1)).toPlain());
        texto += QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    }
    Utility::Impressao(texto, QString(), false, this);
}

void Venda::LimparValores(int modo, QLabel *label_valor, QLabel *label_total, QLabel *label_valorentrega,
                          QLineEdit *lineEdit_obsfinal)
{
    label_valor->setText(QStringLiteral("0.00"));
    label_total->setText(QStringLiteral("0.00"));
    if (lineEdit_obsfinal)
        lineEdit_obsfinal->clear();
    label_valorentrega->setText(modo == 0 ? QStringLiteral("0.00") : QString());
    taxa_entrega = Money();
    desconto = Money();
    valor_pagamento = Money();
    ui->lineEdit_filtrar_2->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_filtrar_2->setFocus();
}
