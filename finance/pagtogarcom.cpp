/*
 * Shares out the service fees of a cashier's shift among the waiters. setValues loads the payments
 * since the opening, calculaTotal reduces them to the net pool totalLiq, and showPagto subtracts
 * the payouts already stored to get restante. Choosing a waiter checks these figures, asks for an
 * amount and calls gravaPagto, which checks again inside a transaction before inserting. The lists
 * on screen serve only for the early checks; the locked reads in gravaPagto decide.
 */
#include "finance/pagtogarcom.h"
#include "ui_pagtogarcom.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "finance/tecladovalor.h"
#include "printing/buttoncodes.h"
#include "printing/jobkinds.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the pool list: the amounts shown, then the same as numbers.
enum { TaxaModo = 1, TaxaTotalTexto = 2, TaxaServicoTexto = 3, TaxaPagtoTexto = 4, TaxaTotal = 5, TaxaServico = 6,
       TaxaPagto = 7 };
// Columns of the payouts list: the amount shown, and as a number.
constexpr int kGarcomValorTexto = 5;
constexpr int kGarcomValor = 6;
// The fee parts are added in ten-thousandths of a centavo and the pool is
// rounded once, so that thirds of a fee still add up to the whole fee.
constexpr qint64 kEscala = 10000;

// a x b / c to the nearest centavo (halves away from zero); 0 for no c.
qint64 proporcao(qint64 a, qint64 b, qint64 c)
{
    // Also covers an order whose total and fee add up to zero, which would otherwise divide by
    // zero.
    if (c <= 0)
        return 0;
    // The product has to fit in 64 bits. A fee of R$100 and a payment of R$1000 give 10^4 x 10^4 x
    // 10^5 = 10^13, against a limit of about 9 x 10^18.
    const qint64 produto = a * b;
    // Integer division cuts toward zero, so half the divisor is added first, and a negative
    // product is negated before and after. With b = 1 and c = 2, a = 5 gives (5 + 1) / 2 = 3 and a
    // = -5 gives -3.
    return produto >= 0 ? (produto + c / 2) / c : -((-produto + c / 2) / c);
}
} // namespace

PagtoGarcom::PagtoGarcom(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PagtoGarcom)
    , pagto(new QSqlQueryModel(this))
    , pagtoTaxa(new QSqlQueryModel(this))
    , garcom(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    lerUserbyTipo(Role::Garcom, garcom);
    // The id 0 marks "no waiter"; on_comboBox_garcom_activated stops on it.
    ui->comboBox_garcom->addItem(tr("Escolha o garçom"), 0);
    for (int row = 0; row < garcom->rowCount(); ++row)
        ui->comboBox_garcom->addItem(garcom->index(row, 0).data().toString(), garcom->index(row, 1).data().toInt());

    // A whole percentage; anything else (absent, "3.5", text) takes nothing off.
    // One that could not be read pays nothing: the waiters' share is not
    // known then.
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::TaxaCartao);
    // Kept apart from the value because an unread fee and a fee of 0% both leave taxaCartao at 0,
    // yet only the first blocks payouts.
    taxaCartaoLida = lida.lida;
    bool ok = false;
    taxaCartao = lida.valor.trimmed().toInt(&ok);
    if (!ok)
        taxaCartao = 0;
    ui->label_taxacartao->setText(taxaCartaoLida ? tr("Taxa adm. de Cartão:%1%").arg(taxaCartao)
                                                 : tr("Taxa adm. de Cartão: não lida"));
}

PagtoGarcom::~PagtoGarcom()
{
    delete ui;
}

void PagtoGarcom::setValues(Login *conexao, int horario)
{
    conn = conexao;
    horaAbertura = QDateTime::fromSecsSinceEpoch(horario);
    ui->label_abertura->setText(tr("Abertura de caixa: %1").arg(horaAbertura.toString(QStringLiteral("dd/MM/yy hh:mm"))));
    // Without a printer route the dialog still works and payouts can be recorded; only the
    // receipts are affected.
    const QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(BotaoPrt::Entregador, hostname);
    printer_entregador = rota.impressora;
    if (!rota.lida)
        Utility::critical(this, tr("Pagar Garçom"),
                          Utility::impressorasNaoLidas(tr("os comprovantes não serão impressos.")));
    // When the query fails the list stays empty, so the pool comes out as zero and no payout
    // passes the remaining-amount check.
    if (!lerTaxaServico(horario, pagtoTaxa))
        qWarning() << "PagtoGarcom: taxas de serviço não lidas";
    // The order matters: calculaTotal needs the payment list just read, and showPagto needs the
    // totalLiq it computes.
    calculaTotal();
    showPagto();
}

void PagtoGarcom::calculaTotal()
{
    qint64 soma = 0;
    for (int row = 0; row < pagtoTaxa->rowCount(); ++row) {
        // Example with an order of R$100, a fee of R$10 and a card payment of R$55 at a 3% card
        // fee: 1000 x 10000 x 5500 / 11000 = 5,000,000, then x 97 / 100 = 4,850,000, which is 485
        // centavos or R$4,85 for the pool.
        const qint64 total = Money::fromVariant(pagtoTaxa->index(row, TaxaTotal).data()).cents();
        const qint64 servico = Money::fromVariant(pagtoTaxa->index(row, TaxaServico).data()).cents();
        const qint64 pago = Money::fromVariant(pagtoTaxa->index(row, TaxaPagto).data()).cents();
        // The payment's share of what the customer owed, applied to the fee.
        qint64 parte = proporcao(servico * kEscala, pago, total + servico);
        // Compares with the literal produced by the case expression in lerTaxaServico; the two
        // texts must stay identical, or cash would lose the card fee as well.
        if (pagtoTaxa->index(row, TaxaModo).data().toString() != QLatin1String("DINHEIRO"))
            parte = proporcao(parte, 100 - taxaCartao, 100);
        soma += parte;
    }
    // The only rounding to whole centavos. Without a known card fee the pool is held at zero.
    totalLiq = taxaCartaoLida ? Money::fromCents(proporcao(soma, 1, kEscala)) : Money();
}

// Rereads the payouts and recomputes restante, so it runs again after each payout attempt that
// reached gravaPagto. totalLiq is used as calculaTotal left it.
void PagtoGarcom::showPagto()
{
    if (!lerGarcom(int(horaAbertura.toSecsSinceEpoch()), pagto))
        qWarning() << "PagtoGarcom: pagamentos não lidos";
    const QStringList titulos = {QString(), tr("UserName"), tr("Nome"), tr("Caixa"), tr("Horário"), tr("Valor (R$)")};
    for (int col = 0; col < titulos.size(); ++col)
        pagto->setHeaderData(col, Qt::Horizontal, titulos.at(col));
    ui->tableView_garcom->setModel(pagto);
    ui->tableView_garcom->hideColumn(0);
    ui->tableView_garcom->hideColumn(1);
    ui->tableView_garcom->hideColumn(kGarcomValor);
    Utility::colunasValor(ui->tableView_garcom, {kGarcomValorTexto});
    ui->tableView_garcom->resizeColumnsToContents();

    // Adds the plain numeric column; the visible one is text made by format() with thousands
    // separators.
    Money pago;
    for (int row = 0; row < pagto->rowCount(); ++row)
        pago += Money::fromVariant(pagto->index(row, kGarcomValor).data());
    // Can be negative, for instance when payouts exist but the card fee could not be read and the
    // pool is zero. Callers therefore test isPositive, not just zero.
    restante = totalLiq - pago;
    ui->label_restante->setText(tr("Restante a pagar: %1").arg(restante.toReais()));

    const QStringList taxas = {tr("Pedido"), tr("Modo"), tr("Total (R$)"), tr("Serviços (R$)"), tr("Pagto (R$)")};
    for (int col = 0; col < taxas.size(); ++col)
        pagtoTaxa->setHeaderData(col, Qt::Horizontal, taxas.at(col));
    ui->tableView_pagto->setModel(pagtoTaxa);
    // Hidden but still needed: calculaTotal reads its numbers from these columns.
    for (int col : {TaxaTotal, TaxaServico, TaxaPagto})
        ui->tableView_pagto->hideColumn(col);
    Utility::colunasValor(ui->tableView_pagto, {TaxaTotalTexto, TaxaServicoTexto, TaxaPagtoTexto});
    ui->tableView_pagto->resizeColumnsToContents();
    ui->label_totalPagto->setText(tr("Total Taxa (líquido): %1").arg(totalLiq.toReais()));
}

int PagtoGarcom::lerUserbyTipo(int tipo, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The constructor reads nome as column 0 and id_usuario as column 1.
    query.prepare(QStringLiteral("select nome, id_usuario from usuario where tipo=:tipo and ativo=1 order by nome"));
    query.bindValue(QStringLiteral(":tipo"), tipo);
    if (!QueryUtility::exec(query))
        qDebug() << "lerUserbyTipo" << query.lastError().text();
    else
        QueryUtility::fillModel(model, query);
    return 1;
}

bool PagtoGarcom::lerTaxaServico(int horario, QSqlQueryModel *model)
{
    QSqlQuery query;
    // One row per payment, not per order: an order paid in two parts appears twice, and
    // calculaTotal gives each part its share of the fee. The column order is fixed by the Taxa
    // constants above.
    query.prepare(QStringLiteral(
        "select formapagto.id_pedido, case when formapagto.modopagto=1 then 'DINHEIRO' else 'CARTÃO' end,"
        " format(pedido.total, 2), format(pedido.servico, 2), format(formapagto.valor, 2),"
        " pedido.total, pedido.servico, formapagto.valor"
        " from formapagto inner join pedido on pedido.id_pedido=formapagto.id_pedido"
        " where formapagto.data>=:horario and pedido.servico>0 order by formapagto.data, formapagto.id_formapagto"));
    query.bindValue(QStringLiteral(":horario"), horario);
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerTaxaServico" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool PagtoGarcom::lerGarcom(int horario, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The id comes from the payout itself and the join is a left one, so a payout whose user row
    // is gone still counts in the sum and is still found by conferePagto.
    query.prepare(QStringLiteral(
        "select pagtoentregador.id_entregador, usuario.username, usuario.nome, pagtoentregador.user_caixa,"
        " from_unixtime(pagtoentregador.horario, '%H:%i %d/%m/%y'), format(pagtoentregador.valor, 2),"
        " pagtoentregador.valor from pagtoentregador left join usuario on"
        " usuario.id_usuario=pagtoentregador.id_entregador"
        " where pagtoentregador.garcom=1 and pagtoentregador.horario>=:horario order by pagtoentregador.horario"));
    query.bindValue(QStringLiteral(":horario"), horario);
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerGarcom" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool PagtoGarcom::conferePagto(int id, QSqlQueryModel *model)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toInt() == id)
            return false;
    return true;
}

// Works in a fixed order: lock the waiter, read the shift's payouts under lock, apply both rules,
// insert, commit. recusa is set only when a rule refuses; on a database error it stays untouched,
// and the caller shows a general message instead.
int PagtoGarcom::gravaPagto(int id, Money valor, int idCaixa, const QString &userCaixa, QString *recusa)
{
    if (!valor.isPositive() || id == 0)
        return 0;
    const qint64 abertura = horaAbertura.toSecsSinceEpoch();
    Transaction transaction;
    if (!transaction.ok())
        return 0;
    // Payouts to one waiter wait for each other, at every workstation.
    QSqlQuery trava;
    trava.prepare(QStringLiteral("select id_usuario from usuario where id_usuario=:id for update"));
    trava.bindValue(QStringLiteral(":id"), id);
    // An id without a user row is refused here too.
    if (!QueryUtility::exec(trava) || !trava.next()) {
        qDebug() << "gravaPagto" << trava.lastError().text();
        return 0;
    }
    // What was paid to waiters since the opening, read under lock so that a
    // payout at another workstation waits until this one is stored.
    QSqlQuery pagos;
    // The first column sums the payouts to all waiters, the second counts those to this one, since
    // the comparison yields 1 or 0. With R$30 paid to waiter 7 and R$20 to waiter 9, asking for 7
    // returns 50 and 1. coalesce turns the null sum of an empty shift into 0.
    pagos.prepare(QStringLiteral("select coalesce(sum(valor), 0), coalesce(sum(id_entregador=:id), 0)"
                                 " from pagtoentregador where garcom=1 and horario>=:abertura for update"));
    pagos.bindValue(QStringLiteral(":id"), id);
    pagos.bindValue(QStringLiteral(":abertura"), abertura);
    if (!QueryUtility::exec(pagos) || !pagos.next()) {
        qDebug() << "gravaPagto" << pagos.lastError().text();
        return 0;
    }
    if (pagos.value(1).toInt() > 0) {
        if (recusa)
            *recusa = tr("Pagamento já foi efetuado!!!");
        return 0;
    }
    // An amount that uses up the pool exactly is accepted: with a pool of R$100 and R$60 paid,
    // R$40 passes and R$50 is refused.
    if (Money::fromVariant(pagos.value(0)) + valor > totalLiq) {
        if (recusa)
            *recusa = tr("Valor superior ao restante do dia!!!");
        return 0;
    }
    QSqlQuery insert;
    insert.prepare(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor,"
                                  " garcom) values (:id, :caixa, :user, :horario, :valor, 1)"));
    insert.bindValue(QStringLiteral(":id"), id);
    insert.bindValue(QStringLiteral(":caixa"), idCaixa);
    insert.bindValue(QStringLiteral(":user"), userCaixa);
    // The time of writing, which later reads compare with the shift's opening to find this payout.
    insert.bindValue(QStringLiteral(":horario"), Clock::epoch());
    insert.bindValue(QStringLiteral(":valor"), valor.toSql());
    if (!QueryUtility::exec(insert)) {
        qDebug() << "gravaPagto" << insert.lastError().text();
        return 0;
    }
    const int novo = insert.lastInsertId().toInt();
    // Without a new id there is nothing to hand to the caller for the receipt, so the insert is
    // not committed.
    if (novo == 0 || !transaction.commit())
        return 0;
    return novo;
}

void PagtoGarcom::on_comboBox_garcom_activated(int index)
{
    idGarcom = ui->comboBox_garcom->itemData(index).toInt();
    if (idGarcom == 0)
        return;
    if (!taxaCartaoLida) {
        Utility::critical(this, tr("Pagar Garçom"),
                          tr("A taxa de administração do cartão não pôde ser lida: a parte dos garçons não é "
                             "conhecida e nenhum pagamento é feito.\nFeche a tela e abra-a de novo."));
        return;
    }
    // Quick answers from the lists on screen, before the user types an amount; gravaPagto repeats
    // them on stored data.
    if (!conferePagto(idGarcom, pagto)) {
        Utility::information(this, tr("Pagar Garçom"), tr("Pagamento já foi efetuado!!!"));
        return;
    }
    if (!restante.isPositive()) {
        Utility::information(this, tr("Pagar Garçom"), tr("A taxa de serviço do dia já foi paga!!!"));
        return;
    }
    const qint64 agora = Clock::epoch();
    // A keypad closed without Enter and an empty amount both end as zero and are turned away
    // below.
    const Money valor = Utility::lerValorTeclado(Money()).value_or(Money());
    if (!valor.isPositive()) {
        Utility::critical(this, tr("Pagar Garçom"), tr("Valor não pode ser 0!!!"));
        return;
    }
    if (valor > restante) {
        Utility::critical(this, tr("Pagar Garçom"), tr("Valor superior ao restante do dia!!!"));
        return;
    }
    if (!Utility::confirm_btn(tr("Pagamento Garçom"), tr("Confirma pagamento de R$%1").arg(valor.toPlain()), this))
        return;
    QString recusa;
    const int id = gravaPagto(idGarcom, valor, user_id, user_logado, &recusa);
    if (id == 0) {
        // Refused by what another workstation paid meanwhile, or by the
        // database: the list shows what is stored now.
        showPagto();
        Utility::critical(this, tr("Pagar Garçom"), recusa.isEmpty() ? tr("Erro na gravação de dados!") : recusa);
        return;
    }
    // Brings the new payout into the list, so that the next choice sees it and the lower
    // remainder.
    showPagto();
    // The payout is already committed, so a receipt that cannot be queued is reported but does not
    // undo it. The spooler is started only for a queued job.
    if (Utility::ImprimePedido(conn, id, printer_entregador, JobKind::Comprovante, 0, agora))
        Utility::spoolerPedido(printer_entregador);
    else
        Utility::critical(this, tr("Pagar Garçom"), Utility::textoImpressaoNaoNaFila(QStringLiteral("o comprovante")));
    idGarcom = 0;
}
