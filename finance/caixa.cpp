/*
 * Runs the cash-up of one cashier's shift: it finds when the shift began, sums the sales, payments
 * and withdrawals since then, and sets them against the amounts counted. The constructor settles
 * horario_abertura and id_fechacaixa, on which the later reads and writes depend. lerSomas reads
 * the sums, MostraCaixa derives and shows the balances, and the update and signature slots read
 * the sums again before they write. aberturaLida guards these writes: while the opening amount has
 * not been read, no shift row is written from here.
 */
#include "finance/caixa.h"
#include "ui_caixa.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"
#include "common/textutils.h"
#include "delivery/pagtoentregador.h"
#include "finance/aberturacaixa.h"
#include "finance/detalhesdiario.h"
#include "finance/pagtogarcom.h"
#include "finance/retirada.h"
#include "platform/telegram/telegrambot.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"
#include "widgets/screenhelpers.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Orders still in the shop's hands: ENTRADA, COZINHA, PRONTO, SAIU PARA
// ENTREGA and AGENDAMENTO.
constexpr int kPedidosAbertos = Status::Entrada | Status::Cozinha | Status::Pronto | Status::SaiuEntrega
                                | Status::Agendamento;

// The name of a role as the user table shows it ("GARÇOM", "GERENTE").
QString nomeFuncao(int tipo)
{
    // A role is a single bit and its name sits at that bit's position: type 4 is 1 << 2 and takes
    // entry 2. A value of 0 or with several bits matches nothing and gets the fallback text.
    for (int i = 0; i < funcao.size(); ++i)
        if (tipo == (1 << i))
            return funcao.at(i);
    return QStringLiteral("usuário sem função");
}

const QString kErroLeitura =
    QStringLiteral("Erro na leitura dos valores do turno! Os valores mostrados podem não ser os de agora.");

// A counted amount as its button shows it; empty counts as 0.
Money contado(const QString &texto)
{
    // Unreadable text counts as 0 too, without an error. The update slot therefore parses the
    // button texts itself, because it has to refuse such input.
    return Money::fromPlain(texto).value_or(Money());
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


    const bool caixa = user_tipo == Role::Caixa;
    if (!caixa) {
        // Every role but CAIXA lands here (a waiter, an operator, a
        // courier too), so the notice names the role actually logged in.
        Utility::information(this, tr("Aviso"),
                             tr("você está logado como %1 e não poderá abrir/fechar caixa!").arg(nomeFuncao(user_tipo)));
        // The signature button needs no entry here, as its slot tests the role itself.
        for (QWidget *w : {static_cast<QWidget *>(ui->pushButton_totalcartao),
                           static_cast<QWidget *>(ui->pushButton_totaldinheiro),
                           static_cast<QWidget *>(ui->pushButton_troco),
                           static_cast<QWidget *>(ui->pushButton_retirada),
                           static_cast<QWidget *>(ui->pushButton_pagtogarcom)})
            w->setEnabled(false);
    }

    // The start time must be known first: the row opened below is written with it, and the sums
    // are read from it on.
    horario_abertura = int(lerAbertura3(user_id));
    id_fechacaixa = QueryUtility::LerFechamentoCaixa2(user_id, fechacaixa);
    const std::optional<Money> fundo = QueryUtility::LerAberturaCaixa(user_id);
    aberturaLida = fundo.has_value();
    abertura_caixa = fundo.value_or(Money());

    // The shift already has its row, so the counts saved in it, card in column 4 and cash in
    // column 6, are taken up again.
    if (id_fechacaixa != 0) {
        scartao = Money::fromVariant(fechacaixa->index(0, 4).data()).toPlain();
        sdinheiro = Money::fromVariant(fechacaixa->index(0, 6).data()).toPlain();
    } else if (caixa && aberturaLida) {
        // Another station may be opening the same shift: the write waits for
        // it and then adds nothing, and the read below finds its row. A
        // shift is never opened on an opening amount that could not be read.
        if (QueryUtility::GravaFechamentoCaixa(0, user_id, abertura_caixa, Money(), Money(), Money(), Money(),
                                               horario_abertura))
            id_fechacaixa = QueryUtility::LerFechamentoCaixa2(user_id, fechacaixa);
        if (id_fechacaixa == 0)
            Utility::critical(this, tr("Caixa"), tr("Erro na gravação de dados!"));
    }

    // The result is kept rather than acted on at once, so that the screen is filled even after a
    // failed read; the message then warns that the figures may not be current.
    const bool somado = lerSomas();
    MostraCaixa();
    if (!aberturaLida || !somado)
        Utility::critical(this, tr("Caixa"), kErroLeitura);

    // This informs and does not block: neither the update nor the signature tests for open orders.
    if (LerPedidosAbertos(user_id, horario_abertura))
        Utility::information(this, tr("Pedidos abertos"), tr("Existem pedidos não finalizados!"));

    ui->label_inicio->setText(
        tr("Vendas desde %1hs")
            .arg(QDateTime::fromSecsSinceEpoch(horario_abertura).toString(QStringLiteral("dd/MM/yy hh:mm"))));

    // Only the display changes for this shop type; valorpagto is still subtracted in MostraCaixa.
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

// A null bot is accepted: EnviarDiarioTelegram then returns without sending.
void Caixa::SetTelegram(Telegram::Bot *bot)
{
    telegrambot = bot;
}

// Gives the first second of the current shift, judged by the cashier's newest row. Equal times
// mark a shift still open: 1000 and 1000 give 1000. Once signed at 5000 after opening at 1000, the
// next shift starts at 5001, so a sale made in second 5000 is not counted twice. A cashier without
// a row starts now, and a failed read gives 0.
qint64 Caixa::lerAbertura3(int id_usuario)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select horario, hor_abertura from fechamentocaixa where id_usuario=:id"
                                 " order by id_fechacaixa desc limit 1"));
    query.bindValue(QStringLiteral(":id"), id_usuario);
    if (!QueryUtility::exec(query)) {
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

// somarModelos takes the change from column 1 and the total from column 2, so the order of the
// select list matters. The model is filled after the query has succeeded; a failure leaves its
// former rows.
bool Caixa::LerValorEntrega(int id_caixa, QSqlQueryModel *model, int inicio)
{
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select usuario.nome, sum(transferencia.valor) as troco, sum(transferencia.total) as total"
        " from transferencia join usuario on usuario.id_usuario = transferencia.id_entrega"
        " where transferencia.id_caixa=:id and transferencia.horario>=:inicio"
        " group by usuario.nome order by total asc"));
    query.bindValue(QStringLiteral(":id"), id_caixa);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    QueryUtility::fillModel(model, query);
    return true;
}

// Limit 1 makes this a mere test for existence: one order whose status shares a bit with the mask
// is enough. A failed read also returns false and leaves just a log line.
bool Caixa::LerPedidosAbertos(int id_caixa, int inicio)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select id_pedido from pedido where id_caixa=:id and horario>=:inicio"
                                 " and (status & :mask) <> 0 limit 1"));
    query.bindValue(QStringLiteral(":id"), id_caixa);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":mask"), kPedidosAbertos);
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return query.next();
}

// The three amounts are read into locals and taken over after every read has succeeded, so a
// failure leaves the members at their former values. The two models are filled one after the
// other, and the totals are computed from them at the end.
bool Caixa::lerSomas()
{
    const std::optional<Money> sangria = QueryUtility::TotalRetirada(user_id, horario_abertura, 3);
    const std::optional<Money> pagto = QueryUtility::TotalPagto(user_id, horario_abertura);
    const std::optional<Money> vales = QueryUtility::LerVouchers(user_id, horario_abertura);
    if (!sangria || !pagto || !vales) {
        qWarning() << "Caixa: as somas do turno não foram lidas";
        return false;
    }
    // A failed read keeps the rows read before; its error is in the log.
    if (!LerValorEntrega(user_id, totalentrega, horario_abertura)
        || !QueryUtility::LerFormaPagto(user_id, totalcaixa, horario_abertura)) {
        qWarning() << "Caixa: as vendas do turno não foram lidas";
        return false;
    }
    valorsangria = *sangria;
    valorpagto = *pagto;
    vouchers = *vales;
    somarModelos();
    return true;
}

// Starts from zero at each call, because lerSomas and MostraCaixa both run it over the same
// models; without the reset the second run would double the totals.
void Caixa::somarModelos()
{
    total_ticket = Money();
    total_entrega = Money();
    total_cartao = Money();
    total_dinheiro = Money();
    for (int row = 0; row < totalentrega->rowCount(); ++row) {
        // Subtracted, so both totals come out negative: a courier with 20.00 in change and 50.00
        // in total gives total_entrega -20.00 and total_ticket -50.00. MostraCaixa can then simply
        // add them.
        total_entrega -= Money::fromVariant(totalentrega->index(row, 1).data());
        total_ticket -= Money::fromVariant(totalentrega->index(row, 2).data());
    }
    abertura = abertura_caixa;
    for (int row = 0; row < totalcaixa->rowCount(); ++row) {
        // A row with another payment mode stays visible in the table but enters neither total.
        const int modo = totalcaixa->index(row, 1).data().toInt();
        const Money soma = Money::fromVariant(totalcaixa->index(row, 2).data());
        if (modo == Pagto::Dinheiro)
            total_dinheiro += soma;
        else if (modo == Pagto::Cartao)
            total_cartao += soma;
    }
}

// Works from the members and the models without a query, so a slot that has refreshed a single
// amount can call it alone. The sums of the model rows are made again first.
void Caixa::MostraCaixa()
{
    somarModelos();

    totalentrega->setHeaderData(0, Qt::Horizontal, tr("Entregador"));
    totalentrega->setHeaderData(1, Qt::Horizontal, tr("Troco (R$)"));
    totalentrega->setHeaderData(2, Qt::Horizontal, tr("Ticket (R$)"));
    ui->tableView_entrega->setModel(totalentrega);
    // This method runs again after each change; the test keeps it from creating new delegates
    // every time.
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
    const Money subtotal = total_dinheiro + abertura - valorpagto - valorsangria;
    // With an opening of 100.00, cash sales of 500.00, payments of 30.00 and withdrawals of 20.00,
    // subtotal is 550.00. Card sales of 200.00 make parcial 750.00. If 540.00 in cash and 200.00
    // on cards were counted, saldoDinheiro is 10.00, saldoCartao 0.00 and resultado 10.00, the
    // amount missing.
    const Money parcial = total_cartao + subtotal;
    const Money saldoDinheiro = subtotal - contado(sdinheiro);
    const Money saldoCartao = total_cartao - contado(scartao);
    const Money resultado = saldoCartao + saldoDinheiro;

    ui->label_name->setText(user_nome);
    ui->label_abertura->setText(abertura.toBr());
    ui->label_dinheiro->setText(total_dinheiro.toBr());
    ui->label_pagtodinheiro->setText(valorpagto.toBr());
    ui->label_retirada->setText(valorsangria.toBr());
    ui->label_subtotal->setText(subtotal.toBr());
    ui->label_cartao->setText(total_cartao.toBr());
    ui->label_totalparcial->setText(parcial.toBr());
    ui->label_total_entrega->setText(total_entrega.toBr());
    ui->label_total_ticket->setText(total_ticket.toBr());
    ui->label_total_entregadores->setText((total_ticket + total_entrega).toBr());
    // The courier totals are negative, so adding them lowers the balance: 750.00 with -20.00 and
    // -50.00 shows 680.00.
    ui->label_saldo->setText((total_entrega + parcial + total_ticket).toBr());
    ui->label_saldodinheiro->setText(saldoDinheiro.toBr());
    ui->label_saldocartao->setText(saldoCartao.toBr());
    ui->label_resultado->setText(resultado.toBr());
    // Shown for information; vouchers enter none of the balances above.
    ui->label_totalVouchers->setText(vouchers.toBr());
    ui->pushButton_totaldinheiro->setText(contado(sdinheiro).toBr());
    ui->pushButton_totalcartao->setText(contado(scartao).toBr());
}

// Closing the keypad without Enter returns the old text unchanged. After Enter, an amount that
// does not read becomes zero and a minus sign is dropped, so a new count is not negative.
QString Caixa::contar(const QString &atual)
{
    Keypad keypad;
    keypad.SetValues(contado(atual));
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return atual;
    // The typed text keeps every centavo.
    return keypad.amount().value_or(Money()).abs().toPlain();
}

void Caixa::on_pushButton_totaldinheiro_clicked()
{
    sdinheiro = contar(sdinheiro);
    // The button must show the new count before the update slot runs, because that slot reads the
    // counts from the buttons and overwrites sdinheiro with them. A cancelled keypad also leads to
    // a save, with the old count and the present sales.
    ui->pushButton_totaldinheiro->setText(contado(sdinheiro).toBr());
    on_pushButton_atualizar_clicked();
}

void Caixa::on_pushButton_totalcartao_clicked()
{
    scartao = contar(scartao);
    // The same order as for cash: first the button text, then the update, which saves both counts
    // together.
    ui->pushButton_totalcartao->setText(contado(scartao).toBr());
    on_pushButton_atualizar_clicked();
}

void Caixa::on_pushButton_atualizar_clicked()
{
    // The buttons show the counted amounts as the screen shows money
    // ("1.234,50"); both forms read back to the centavo.
    const std::optional<Money> cartao = Money::fromPlain(ui->pushButton_totalcartao->text());
    const std::optional<Money> dinheiro = Money::fromPlain(ui->pushButton_totaldinheiro->text());
    // One unreadable count stops the save before scartao or sdinheiro changes, so the two stay a
    // pair.
    if (!cartao || !dinheiro) {
        Utility::information(this, tr("Caixa"), tr("Erro na digitação de dados!"));
        return;
    }
    scartao = cartao->toPlain();
    sdinheiro = dinheiro->toPlain();
    // The sales written are those of now, not of when the screen opened.
    if (!aberturaLida || !lerSomas()) {
        Utility::critical(this, tr("Caixa"), kErroLeitura + tr("\nA contagem não foi gravada."));
        return;
    }
    if (!QueryUtility::GravaFechamentoCaixa(id_fechacaixa, user_id, abertura_caixa,
                                            contado(scartao), total_cartao,
                                            contado(sdinheiro), total_dinheiro,
                                            Clock::epoch())) {
        Utility::information(this, tr("Caixa"), tr("Erro na gravação de dados!"));
        return;
    }
    // The save reports just success or failure, so the id and the row are read back. The details
    // slot takes its times and counted amounts from this model.
    id_fechacaixa = QueryUtility::LerFechamentoCaixa(user_id, fechacaixa);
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
    // The signed row and the daily message carry the sales as they stand
    // now, with the counts, written in one unit with the signature.
    if (!aberturaLida || !lerSomas()) {
        Utility::critical(this, tr("Assinatura"), kErroLeitura + tr("\nA assinatura não foi gravada."));
        return;
    }
    bool assinado = false;
    // Without a shift row there is nothing to sign: assinado stays false and the error below is
    // shown.
    if (id_fechacaixa != 0) {
        Transaction transaction;
        // The chain stops at the first step that fails, so commit is reached after both the
        // figures and the signature have been written. A signature without its figures is thus not
        // committed.
        assinado = transaction.ok()
            && QueryUtility::GravaFechamentoCaixa(id_fechacaixa, user_id, abertura_caixa,
                                                  contado(scartao), total_cartao,
                                                  contado(sdinheiro), total_dinheiro,
                                                  Clock::epoch())
            && QueryUtility::AssinaFechamento(id_fechacaixa, user_id, user_logado) && transaction.commit();
    }
    // A sign-off that did not reach the database (or a shift already signed
    // at another station) leaves this one as it was: say so and keep the
    // screen, rather than close as if it were signed.
    if (!assinado) {
        qWarning() << "Caixa: assinatura do turno" << id_fechacaixa << "não gravada";
        Utility::critical(this, tr("Assinatura"), tr("Erro na gravação de dados!"));
        return;
    }
    MostraCaixa();
    // The message comes after the commit, so it reports a shift that is already signed. Trouble in
    // reading or sending it does not undo the signature, and the screen closes all the same.
    if (!TokenTelegram.isEmpty()) {
        QSqlQueryModel diario;
        if (QueryUtility::LerFechamentoPorId(id_fechacaixa, &diario))
            EnviarDiarioTelegram(id_fechacaixa, &diario);
        else
            qWarning() << "Caixa: turno" << id_fechacaixa << "não lido para a mensagem diária";
    }
    close();
}

void Caixa::on_pushButton_troco_clicked()
{
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, tr("Atualizar Troco"),
                                     tr("Acesso não Permitido")))
        return;
    AberturaCaixa dialogo(conn);
    dialogo.setModal(true);
    dialogo.exec();
    // The dialog can change any cashier's opening amount, so this user's is read again whatever
    // was done there. A successful read also sets aberturaLida, which lets the update and the
    // signature write again if the constructor could not read the amount. After a failed read the
    // former amount and flag stay.
    if (const std::optional<Money> fundo = QueryUtility::LerAberturaCaixa(user_id)) {
        abertura_caixa = *fundo;
        aberturaLida = true;
    } else
        Utility::critical(this, tr("Caixa"), kErroLeitura);
    MostraCaixa();
}

void Caixa::on_pushButton_retirada_clicked()
{
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, tr("Trocar Usuário"),
                                     tr("Senha Incorreta")))
        return;
    Retirada dialogo;
    dialogo.SetValues(conn, horario_abertura, user_id);
    dialogo.setModal(true);
    dialogo.exec();
    // Just this sum is read again; the sales stay as lerSomas last found them until the next
    // update. On failure the former sum remains on the screen.
    if (const std::optional<Money> sangria = QueryUtility::TotalRetirada(user_id, horario_abertura, 3))
        valorsangria = *sangria;
    else
        Utility::critical(this, tr("Caixa"), kErroLeitura);
    MostraCaixa();
}

void Caixa::on_pushButton_pagtogarcom_clicked()
{
    PagtoGarcom dialogo;
    dialogo.setValues(conn, horario_abertura);
    dialogo.setModal(true);
    dialogo.exec();
    // The same read follows the courier payments, since valorpagto holds one sum for both kinds of
    // payment.
    if (const std::optional<Money> pagto = QueryUtility::TotalPagto(user_id, horario_abertura))
        valorpagto = *pagto;
    else
        Utility::critical(this, tr("Caixa"), kErroLeitura);
    MostraCaixa();
}

void Caixa::on_pushButton_pagtoentregador_clicked()
{
    // A new dialog for each click, as SetValue is meant to be called once per dialog.
    PagtoEntregador dialogo(nullptr);
    dialogo.SetValue(conn, horario_abertura);
    dialogo.setModal(true);
    dialogo.exec();
    // Every courier paid there was paid out of this drawer.
    if (const std::optional<Money> pagto = QueryUtility::TotalPagto(user_id, horario_abertura))
        valorpagto = *pagto;
    else
        Utility::critical(this, tr("Caixa"), kErroLeitura);
    MostraCaixa();
}

void Caixa::on_pushButton_detalhes_clicked()
{
    // Columns of the shift row: horario 2, total_cartao 4, total_dinheiro 6,
    // hor_abertura 10.
    const auto campo = [this](int coluna) { return fechacaixa->index(0, coluna).data(); };
    qint64 inicio = campo(10).toLongLong();
    qint64 fim = campo(2).toLongLong();
    // Without the row's start (an ADMIN's screen has no row, a row from
    // before the start time was kept holds 0) the open shift still runs from
    // the start this screen shows, up to now.
    if (inicio == 0) {
        // Equal start and end times are what lerAbertura3 takes for an open shift, so the dialog
        // receives the same pair here.
        inicio = horario_abertura;
        fim = horario_abertura;
    }
    DetalhesDiario detalhes;
    // Cash (column 6) goes in before card (column 4), the reverse of GravaFechamentoCaixa. Both
    // are Money, so the compiler would not notice a swap.
    detalhes.SetValue(conn, user_id, id_fechacaixa, inicio, fim, Money::fromVariant(campo(6)),
                      Money::fromVariant(campo(4)));
    detalhes.setModal(true);
    detalhes.exec();
}

// Mixes two sources: name, time, counted card amount and opening time come from diario, while the
// sales, withdrawals and payments are the members last filled by lerSomas, which must have run
// before. The columns of diario are numbered differently from those of fechacaixa: the opening
// time is 7 here and 10 there.
void Caixa::EnviarDiarioTelegram(int, QSqlQueryModel *diario)
{
    if (!telegrambot || !diario || diario->rowCount() == 0)
        return;
    const auto campo = [diario](int coluna) { return diario->index(0, coluna).data(); };
    const auto valor = [](Money v) { return v.toPlain(); };

    Money descontos;
    {
        SqlStatement query;
        query.prepare(QStringLiteral("select sum(desconto) from pedido where id_caixa=:id and horario>=:inicio"));
        query.bindValue(QStringLiteral(":id"), user_id);
        query.bindValue(QStringLiteral(":inicio"), campo(7).toLongLong());
        // A failed read is logged and does not hold the message back; descontos then keeps its
        // initial value.
        if (QueryUtility::exec(query) && query.next())
            descontos = Money::fromVariant(query.value(0));
        else if (query.lastError().isValid())
            qDebug() << query.lastError().text();
    }

    // The same sum as subtotal in MostraCaixa: 100.00 + 500.00 - 20.00 - 30.00 gives 550.00. Card
    // sales of 200.00 bring totalCaixa to 750.00, while totalVendas is 700.00, as it leaves out
    // the opening amount, withdrawals and payments.
    const Money totalDinheiro = abertura_caixa + total_dinheiro - valorsangria - valorpagto;
    const Money totalCaixa = totalDinheiro + total_cartao;
    const Money totalVendas = total_cartao + total_dinheiro;
    QString texto;
    texto += tr("Resultado de vendas: %1\n").arg(campo(0).toString());
    texto += tr("Data: %1\n").arg(
        QDateTime::fromSecsSinceEpoch(campo(1).toLongLong()).toString(QStringLiteral("dd/MM/yy HH:mm")));
    texto += tr("Venda em Cartão: R$%1\n").arg(valor(total_cartao));
    texto += tr("Recebimento em Cartão: R$%1\n\n").arg(valor(Money::fromVariant(campo(2))));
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

    // The text is complete before the recipients are read. If they cannot be read, no message goes
    // out, but the signature stands.
    QSqlQueryModel admins;
    if (!QueryUtility::LerAdmins(&admins)) {
        qWarning() << "Caixa: administradores não lidos; mensagem diária não enviada";
        return;
    }
    for (int row = 0; row < admins.rowCount(); ++row) {
        // The chat id is kept as text; anything that does not read as a
        // number (an e-mail address, nothing) reads 0 and is skipped.
        const qint64 chat = admins.index(row, 2).data().toString().trimmed().toLongLong();
        if (chat != 0)
            telegrambot->sendMessage(chat, texto);
    }
}
