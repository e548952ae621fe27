// On account: a sale left on a customer's account (F1), and the open
// accounts of a customer paid later (mode 7).
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta_p.h"
#include "checkout/gravacaoincerta.h"

#include <QDebug>
#include <QSqlQueryModel>

using namespace FechamentoContaDetail;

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

void FechamentoConta::on_pushButton_aberto_clicked()
{
    if (!escolheCliente)
        return;
    // A setting that could not be read asks for the supervisor: the sale on
    // account is a right, never granted on a failed read.
    const QueryUtility::ConfigLida senha = QueryUtility::LerConfigLida(ConfigTag::SenhaContaAberta);
    if (!senha.lida)
        qWarning() << "Conta em aberto: configuração da senha não lida; a senha do supervisor é pedida";
    const bool pedeSenha = !senha.lida || senha.valor == QLatin1String("SIM");
    if (pedeSenha && !(user_tipo & kSupervisorRoles) && !supervisorAllows()) {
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
        bool incerto = false;
        {
            // Marked: a commit whose answer is lost is asked about before
            // the table is said left on the account or not.
            Transaction t;
            ok = t.ok()
                && QueryUtility::AtualizaPedidobyCliente(id_pedido, valordesconto,
                                                         servico - isencaoServico, total,
                                                         Pagto::Caderno, Status::Finalizado, user_id, user_logado,
                                                         voucher, id_cliente, idEndereco)
                && QueryUtility::FechaMesa(conn, id_mesa) && QueryUtility::criarMesa(conn, num_mesa)
                && QueryUtility::mesaBlock(id_mesa, 1, flagIsencaoServico, flagIsencaoCouvert)
                && t.mark(id_pedido) && t.commit();
            incerto = GravacaoIncerta::incerta(ok, t);
        }
        if (incerto) {
            // It may be on the account: this dialog neither leaves it there
            // nor closes the table a second time.
            flagContaAberto = false;
            ui->pushButton_aberto->setEnabled(false);
            ui->pushButton_fecharconta->setEnabled(false);
            GravacaoIncerta::avisar(this, QStringLiteral("Conta em Aberto"),
                                    QStringLiteral("a conta da mesa foi lançada na conta do cliente"),
                                    QStringLiteral("a mesa na lista de mesas e as contas em aberto do cliente antes "
                                                   "de lançá-la"));
            return;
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
    bool incerto = false;
    {
        // Marked (with the first order): a commit whose answer is lost is
        // asked about before the accounts are said paid or not.
        Transaction t;
        ok = t.ok();
        for (int pedido : pedidos)
            ok = QueryUtility::AtualizarModoPagto(pedido, user_id, user_logado, modopagto) && ok;
        ok = ok && writePaymentsPerOrder(pedidos, valores);
        ok = ok && t.mark(pedidos.value(0)) && t.commit();
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    if (incerto) {
        // They may be paid: this dialog does not take the payment twice.
        ui->pushButton_fecharconta->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Pagto de Conta"),
                                QStringLiteral("o pagamento das contas foi gravado"),
                                QStringLiteral("as contas em aberto do cliente antes de pagá-las"));
        return;
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Pagto de Conta"), QStringLiteral("Erro no pagamento de Conta"));
        return;
    }
    fechar = true;
    enviaPrintAmqp(printer_fecharconta);
    closeTask.start();
}
