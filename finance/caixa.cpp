#include "finance/caixa.h"
#include "ui_caixa.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "finance/aberturacaixa.h"
#include "finance/detalhesdiario.h"
#include "finance/retirada.h"
#include "platform/telegram/telegrambot.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtMath>

#include <cmath>

namespace {
// Orders still in the shop's hands: ENTRADA, COZINHA, PRONTO, SAIU PARA
// ENTREGA and AGENDAMENTO.
constexpr int kPedidosAbertos = Status::Entrada | Status::Cozinha | Status::Pronto | Status::SaiuEntrega
                                | Status::Agendamento;

QString dinheiro(double valor)
{
    // The sums are kept in float: a balance that is settled can miss zero by
    // less than a cent and must read 0.00, not -0.00.
    const double centavos = std::round(valor * 100);
    return QString::number(centavos == 0 ? 0.0 : centavos / 100, 'f', 2);
}
} // namespace

Caixa::Caixa(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Caixa)
    , conn(conexao)
    , totalcaixa(new QSqlQueryModel(this))
    , totalentrega(new QSqlQueryModel(this))
    , fechacaixa(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // Screens that this build does not have yet: the courier payment and
    // the waiter payout.
    ui->pushButton_pagtoentregador->setEnabled(false);
    ui->pushButton_pagtogarcom->setEnabled(false);

    const bool caixa = user_tipo == Role::Caixa;
    if (!caixa) {
        Utility::information(this, tr("Aviso"),
                             tr("você está logado como ADMIN/GERENTE e não poderá abrir/fechar caixa!"));
        for (QWidget *w : {static_cast<QWidget *>(ui->pushButton_totalcartao),
                           static_cast<QWidget *>(ui->pushButton_totaldinheiro),
                           static_cast<QWidget *>(ui->pushButton_troco),
                           static_cast<QWidget *>(ui->pushButton_retirada),
                           static_cast<QWidget *>(ui->pushButton_pagtogarcom)})
            w->setEnabled(false);
    }

    horario_abertura = int(lerAbertura3(user_id));
    id_fechacaixa = QueryUtility::LerFechamentoCaixa2(user_id, fechacaixa);
    abertura_caixa = QueryUtility::LerAberturaCaixa(user_id);

    if (id_fechacaixa != 0) {
        scartao = dinheiro(fechacaixa->index(0, 4).data().toDouble());
        sdinheiro = dinheiro(fechacaixa->index(0, 6).data().toDouble());
    } else if (caixa) {
        if (QueryUtility::GravaFechamentoCaixa(0, user_id, abertura_caixa, 0, 0, 0, 0, horario_abertura))
            id_fechacaixa = QueryUtility::LerFechamentoCaixa2(user_id, fechacaixa);
        if (id_fechacaixa == 0)
            Utility::critical(this, tr("Caixa"), tr("Erro na gravação de dados!"));
    }

    valorsangria = QueryUtility::TotalRetirada(user_id, horario_abertura, 3);
    valorpagto = QueryUtility::TotalPagto(user_id, horario_abertura);
    vouchers = QueryUtility::LerVouchers(user_id, horario_abertura);

    LerValorEntrega(user_id, totalentrega, horario_abertura);
    QueryUtility::LerFormaPagto(user_id, totalcaixa, horario_abertura);

    MostraCaixa();

    if (LerPedidosAbertos(user_id, horario_abertura))
        Utility::information(this, tr("Pedidos abertos"), tr("Existem pedidos não finalizados!"));

    ui->label_inicio->setText(
        tr("Vendas desde %1hs")
            .arg(QDateTime::fromSecsSinceEpoch(horario_abertura).toString(QStringLiteral("dd/MM/yy hh:mm"))));

    if (tipoloja == 1) {
        ui->label_pagtodinheiro->hide();
        ui->label_pagamentos->hide();
        ui->pushButton_pagtoentregador->hide();
    }
}

Caixa::~Caixa()
{
    delete ui;
}

void Caixa::SetTelegram(Telegram::Bot *bot)
{
    telegrambot = bot;
}

qint64 Caixa::lerAbertura3(int id_usuario)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select horario, hor_abertura from fechamentocaixa where id_usuario=:id"
                                 " order by id_fechacaixa desc limit 1"));
    query.bindValue(QStringLiteral(":id"), id_usuario);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return 0;
    }
    if (!query.next())
        return Clock::epoch();
    const qint64 horario = query.value(0).toLongLong();
    if (horario == query.value(1).toLongLong())
        return horario;
    // Signed off: the new shift takes over everything after the sign-off.
    return horario + 1;
}

bool Caixa::LerValorEntrega(int id_caixa, QSqlQueryModel *model, int inicio)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select usuario.nome, sum(transferencia.valor) as troco, sum(transferencia.total) as total"
        " from transferencia join usuario on usuario.id_usuario = transferencia.id_entrega"
        " where transferencia.id_caixa=:id and transferencia.horario>=:inicio"
        " group by usuario.nome order by total asc"));
    query.bindValue(QStringLiteral(":id"), id_caixa);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    QueryUtility::fillModel(model, query);
    return true;
}

bool Caixa::LerPedidosAbertos(int id_caixa, int inicio)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_pedido from pedido where id_caixa=:id and horario>=:inicio"
                                 " and (status & :mask) <> 0 limit 1"));
    query.bindValue(QStringLiteral(":id"), id_caixa);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":mask"), kPedidosAbertos);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return query.next();
}

void Caixa::MostraCaixa()
{
    total_ticket = 0;
    total_entrega = 0;
    total_cartao = 0;
    total_dinheiro = 0;
    for (int row = 0; row < totalentrega->rowCount(); ++row) {
        total_entrega -= totalentrega->index(row, 1).data().toFloat();
        total_ticket -= totalentrega->index(row, 2).data().toFloat();
    }
    abertura = abertura_caixa;
    for (int row = 0; row < totalcaixa->rowCount(); ++row) {
        const int modo = totalcaixa->index(row, 1).data().toInt();
        const float soma = totalcaixa->index(row, 2).data().toFloat();
        if (modo == Pagto::Dinheiro)
            total_dinheiro += soma;
        else if (modo == Pagto::Cartao)
            total_cartao += soma;
    }

    totalentrega->setHeaderData(0, Qt::Horizontal, tr("Entregador"));
    totalentrega->setHeaderData(1, Qt::Horizontal, tr("Troco (R$)"));
    totalentrega->setHeaderData(2, Qt::Horizontal, tr("Ticket (R$)"));
    ui->tableView_entrega->setModel(totalentrega);
    if (!ui->tableView_entrega->itemDelegateForColumn(1)) {
        ui->tableView_entrega->setItemDelegateForColumn(1, new NumberFormatDelegate(ui->tableView_entrega));
        ui->tableView_entrega->setItemDelegateForColumn(2, new NumberFormatDelegate(ui->tableView_entrega));
    }

    totalcaixa->setHeaderData(1, Qt::Horizontal, tr("Vendas"));
    totalcaixa->setHeaderData(2, Qt::Horizontal, tr("Total (R$)"));
    ui->tableView_caixa->setModel(totalcaixa);
    ui->tableView_caixa->hideColumn(0);
    if (!ui->tableView_caixa->itemDelegateForColumn(1)) {
        ui->tableView_caixa->setItemDelegateForColumn(1, new ModoPagtoDelegate(ui->tableView_caixa));
        ui->tableView_caixa->setItemDelegateForColumn(2, new NumberFormatDelegate(ui->tableView_caixa));
    }

    // Balances are what the drawer should hold minus what was counted: a
    // positive one means money is missing.
    const double subtotal = double(total_dinheiro) + abertura - valorpagto - valorsangria;
    const double parcial = double(total_cartao) + subtotal;
    const double saldoDinheiro = subtotal - sdinheiro.toDouble();
    const double saldoCartao = double(total_cartao) - scartao.toDouble();
    const double resultado = saldoCartao + saldoDinheiro;

    ui->label_name->setText(user_nome);
    ui->label_abertura->setText(dinheiro(abertura));
    ui->label_dinheiro->setText(dinheiro(total_dinheiro));
    ui->label_pagtodinheiro->setText(dinheiro(valorpagto));
    ui->label_retirada->setText(dinheiro(valorsangria));
    ui->label_subtotal->setText(dinheiro(subtotal));
    ui->label_cartao->setText(dinheiro(total_cartao));
    ui->label_totalparcial->setText(dinheiro(parcial));
    ui->label_total_entrega->setText(dinheiro(total_entrega));
    ui->label_total_ticket->setText(dinheiro(total_ticket));
    ui->label_total_entregadores->setText(dinheiro(double(total_ticket) + total_entrega));
    ui->label_saldo->setText(dinheiro(double(total_entrega) + parcial + total_ticket));
    ui->label_saldodinheiro->setText(dinheiro(saldoDinheiro));
    ui->label_saldocartao->setText(dinheiro(saldoCartao));
    ui->label_resultado->setText(dinheiro(resultado));
    ui->label_totalVouchers->setText(dinheiro(vouchers));
    ui->pushButton_totaldinheiro->setText(dinheiro(sdinheiro.toDouble()));
    ui->pushButton_totalcartao->setText(dinheiro(scartao.toDouble()));
}

QString Caixa::contar(const QString &atual)
{
    float valor = atual.toFloat();
    Keypad keypad;
    keypad.SetValues(&valor);
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return atual;
    return dinheiro(qAbs(valor));
}

void Caixa::on_pushButton_totaldinheiro_clicked()
{
    sdinheiro = contar(sdinheiro);
    ui->pushButton_totaldinheiro->setText(dinheiro(sdinheiro.toDouble()));
    on_pushButton_atualizar_clicked();
}

void Caixa::on_pushButton_totalcartao_clicked()
{
    scartao = contar(scartao);
    ui->pushButton_totalcartao->setText(dinheiro(scartao.toDouble()));
    on_pushButton_atualizar_clicked();
}

void Caixa::on_pushButton_atualizar_clicked()
{
    bool ok = false;
    scartao = Utility::isNumber(&ok, ui->pushButton_totalcartao->text());
    if (ok)
        sdinheiro = Utility::isNumber(&ok, ui->pushButton_totaldinheiro->text());
    if (!ok) {
        Utility::information(this, tr("Caixa"), tr("Erro na digitação de dados!"));
        return;
    }
    if (!QueryUtility::GravaFechamentoCaixa(id_fechacaixa, user_id, abertura_caixa, scartao.toFloat(), total_cartao,
                                            sdinheiro.toFloat(), total_dinheiro, Clock::epoch())) {
        Utility::information(this, tr("Caixa"), tr("Erro na gravação de dados!"));
        return;
    }
    id_fechacaixa = QueryUtility::LerFechamentoCaixa(user_id, fechacaixa);
    valorsangria = QueryUtility::TotalRetirada(user_id, horario_abertura, 3);
    MostraCaixa();
}

void Caixa::on_pushButton_assinaCaixa_clicked()
{
    if (user_tipo != Role::Caixa) {
        Utility::critical(this, tr("Assinatura"), tr("Somente o Caixa pode assinar"));
        return;
    }
    if (!Utility::confirm_btn(tr("Assinatura"), tr("Confirma a assinatura pelo Caixa?"), this))
        return;
    // A sign-off that did not reach the database leaves the shift open: say
    // so and keep the screen, rather than close as if it were signed.
    if (id_fechacaixa == 0 || !QueryUtility::AssinaFechamento(id_fechacaixa, user_id, user_logado)) {
        Utility::critical(this, tr("Assinatura"), tr("Erro na gravação de dados!"));
        return;
    }
    if (!TokenTelegram.isEmpty()) {
        QSqlQueryModel diario;
        if (QueryUtility::LerFechamentoPorId(id_fechacaixa, &diario))
            EnviarDiarioTelegram(id_fechacaixa, &diario);
    }
    close();
}

void Caixa::on_pushButton_troco_clicked()
{
    if ((user_tipo & (Role::Admin | Role::Gerente)) == 0) {
        PassWord senha(conn, Role::Admin | Role::Gerente);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, tr("Atualizar Troco"), tr("Acesso não Permitido"));
            return;
        }
    }
    AberturaCaixa dialogo(conn);
    dialogo.setModal(true);
    dialogo.exec();
    abertura_caixa = QueryUtility::LerAberturaCaixa(user_id);
    MostraCaixa();
}

void Caixa::on_pushButton_retirada_clicked()
{
    if ((user_tipo & (Role::Admin | Role::Gerente)) == 0) {
        PassWord senha(conn, Role::Admin | Role::Gerente);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, tr("Trocar Usuário"), tr("Senha Incorreta"));
            return;
        }
    }
    Retirada dialogo;
    dialogo.SetValues(conn, horario_abertura, user_id);
    dialogo.setModal(true);
    dialogo.exec();
    valorsangria = QueryUtility::TotalRetirada(user_id, horario_abertura, 3);
    MostraCaixa();
}

void Caixa::on_pushButton_detalhes_clicked()
{
    // Columns of the shift row: horario 2, total_cartao 4, total_dinheiro 6,
    // hor_abertura 10.
    const auto campo = [this](int coluna) { return fechacaixa->index(0, coluna).data(); };
    DetalhesDiario detalhes;
    detalhes.SetValue(conn, user_id, id_fechacaixa, campo(10).toLongLong(), campo(2).toLongLong(),
                      campo(6).toFloat(), campo(4).toFloat());
    detalhes.setModal(true);
    detalhes.exec();
}

void Caixa::EnviarDiarioTelegram(int, QSqlQueryModel *diario)
{
    if (!telegrambot || !diario || diario->rowCount() == 0)
        return;
    const auto campo = [diario](int coluna) { return diario->index(0, coluna).data(); };
    const auto valor = [](double v) { return QString::number(v, 'f', 2); };

    double descontos = 0;
    {
        QSqlQuery query;
        query.prepare(QStringLiteral("select sum(desconto) from pedido where id_caixa=:id and horario>=:inicio"));
        query.bindValue(QStringLiteral(":id"), user_id);
        query.bindValue(QStringLiteral(":inicio"), campo(7).toLongLong());
        if (query.exec() && query.next())
            descontos = query.value(0).toDouble();
        else if (query.lastError().isValid())
            qDebug() << query.lastError().text();
    }

    const float totalDinheiro = abertura_caixa + total_dinheiro - valorsangria - valorpagto;
    const float totalCaixa = totalDinheiro + total_cartao;
    const float totalVendas = total_cartao + total_dinheiro;
    QString texto;
    texto += tr("Resultado de vendas: %1\n").arg(campo(0).toString());
    texto += tr("Data: %1\n").arg(
        QDateTime::fromSecsSinceEpoch(campo(1).toLongLong()).toString(QStringLiteral("dd/MM/yy HH:mm")));
    texto += tr("Venda em Cartão: R$%1\n").arg(valor(total_cartao));
    texto += tr("Recebimento em Cartão: R$%1\n\n").arg(valor(campo(2).toDouble()));
    texto += tr("Troco: R$%1\n").arg(valor(abertura_caixa));
    texto += tr("Venda em Dinheiro: R$%1\n").arg(valor(total_dinheiro));
    texto += tr("Retirada em dinheiro: R$%1\n").arg(valor(valorsangria));
    texto += tr("Pagamentos efetuados: R$%1\n").arg(valor(valorpagto));
    texto += tr("Total em Dinheiro: R$%1\n\n").arg(valor(totalDinheiro));
    texto += tr("Total no caixa: R$%1\n\n").arg(valor(totalCaixa));
    texto += tr("Vendas (Cartão Dinheiro)\n");
    texto += tr("Total: R$%1\n\n").arg(valor(totalVendas));
    texto += tr("Descontos: R$%1\n").arg(valor(descontos));
    texto += tr("Vouchers: R$%1\n\n").arg(valor(vouchers));

    QSqlQueryModel admins;
    QueryUtility::LerAdmins(&admins);
    for (int row = 0; row < admins.rowCount(); ++row) {
        // The chat id is kept as text; anything that does not read as a
        // number (an e-mail address, nothing) reads 0 and is skipped.
        const qint64 chat = admins.index(row, 2).data().toString().trimmed().toLongLong();
        if (chat != 0)
            telegrambot->sendMessage(chat, texto);
    }
}
