/*
 * Shows what each courier has earned since the register opening time and records his payment with
 * a printed receipt. SetValue must run first: it supplies the opening time, the printers and the
 * lists that the slots read. Clicking a courier sums his orders and leaves his id, daily rate and
 * net fees in members, which the payment button then uses. That click checks against the lists
 * already loaded, while GravaEntregador repeats the checks in the database under a row lock before
 * it inserts. Both a new payment and a double click on an old one end in imprimir.
 */
#include "delivery/pagtoentregador.h"
#include "ui_pagtoentregador.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "printing/jobkinds.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");
// Orders that count towards pay: ENTRADA, COZINHA, PRONTO, FINALIZADO,
// CONSIGNADO and CARNE. Orders still out for delivery and cancelled ones
// do not.
constexpr int kContadas = Status::Entrada | Status::Cozinha | Status::Pronto | Status::Finalizado
                          | Status::Consignado | Status::Carne;
// Every payment bit, and orders not paid yet.
constexpr int kPagamentos = 255;

// These enums are positions in the select lists of Entregadores, LerValorEntrega, LerPagamentos
// and lerEntregas. Adding or moving a selected column means changing the matching enum, and the
// literal column numbers used when hiding columns, since nothing checks them at compile time.
// EntDiaria is the unformatted rate: column 3 holds the same amount as text from format(), with
// thousands separators, meant for display only.
enum EntregadorCol { EntId = 0, EntNome = 1, EntUserName = 4, EntDiaria = 5 };
enum TransfCol { TrValor = 1, TrTotal = 2, TrId = 3 };
enum PagtoCol { PgUsuario = 0, PgNome = 2, PgValor = 3, PgCaixa = 4, PgId = 6 };
enum EntregaCol { PedId = 0, PedEntrada = 1, PedEntrega = 2 };

const QString kTitulo = QStringLiteral("Pagamento de entregador");

// The condition shared by the order list and its sums: the courier's
// orders of the period, matched by his id (a name would also match every
// courier whose name holds it).
const char *const kPedidosDoEntregador =
    " from pedido where pedido.id_entrega=:id and pedido.horario>=:inicio and pedido.horario<=:fim"
    " and (pedido.status & :status)<>0 and pedido.id_endereco>=0"
    " and ((pedido.pagamento & :pagto)<>0 or pedido.pagamento=0)";

// Fills every placeholder of kPedidosDoEntregador, so the list and the sums select by the same
// rules. A placeholder added to that text has to be bound here. The period runs from the opening
// time given to the current moment, both ends included.
void bindPedidos(QSqlQuery &query, int id, qint64 inicio)
{
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":fim"), Clock::epoch());
    query.bindValue(QStringLiteral(":status"), kContadas);
    query.bindValue(QStringLiteral(":pagto"), kPagamentos);
}
// The printer string of a row of the printer list: name and workstation.
QString printerString(const QSqlQueryModel *printers, int row)
{
    // Built from column 1 and column 3, not from the label in column 2 that the combo shows. A row
    // with "cupom" and "caixa1" gives "cupom:caixa1", the form compared with the stored route in
    // SetValue.
    return QStringLiteral("%1:%2").arg(printers->index(row, 1).data().toString(),
                                       printers->index(row, 3).data().toString());
}
} // namespace

PagtoEntregador::PagtoEntregador(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PagtoEntregador)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    entregadores = new QSqlQueryModel(this);
    transferencia = new QSqlQueryModel(this);
    pagamento = new QSqlQueryModel(this);
    finalizados = new QSqlQueryModel(this);
    // Stays disabled until a click on a courier passes all the checks in
    // on_tableView_entregador_clicked.
    ui->pushButton_pagamento->setEnabled(false);
    // Only an administrator changes the receipt printer.
    ui->comboBox_impressoras->setEnabled(user_tipo == Role::Admin);

    // The courier's share of the fees decides what he is paid: one that could
    // not be read pays nobody (kRepasseNaoLido) rather than the whole fee.
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::PercEntregador);
    // toInt gives 0 for text that is not a whole number, so a setting that was read but is blank
    // or not numeric ends up as 0 here and takes the next branch. Only a failed read yields
    // kRepasseNaoLido.
    repasseEntregador = lida.lida ? lida.valor.trimmed().toInt() : kRepasseNaoLido;
    // Zero stands for no share configured, and the courier then gets 100% of the fees. The
    // kRepasseNaoLido marker must therefore differ from 0, or a failed read would turn into full
    // pay.
    if (repasseEntregador == 0)
        repasseEntregador = 100;
    ui->label_ifood->setText(QStringLiteral("Taxa iFood: %1%").arg(ifood_taxa));
    ui->label_repasse->setText(repasseEntregador == kRepasseNaoLido
                                   ? QStringLiteral("Repasse Loja: não lido")
                                   : QStringLiteral("Repasse Loja: %1%").arg(repasseEntregador));
}

PagtoEntregador::~PagtoEntregador()
{
    delete ui;
}

// Call once after construction and before the dialog is used. The connection is stored first
// because the printer list below needs it, and horaabertura is set before the queries that take it
// as the start of the period.
void PagtoEntregador::SetValue(Login *conexao, qint64 horarioabertura)
{
    conn = conexao;
    impressora = new QSqlQueryModel(this);
    if (!QueryUtility::ImpressorasCadastradas(conn, impressora))
        Utility::critical(this, QStringLiteral("Pagamento de Entregadores"), kErroImpressoras);
    horaabertura = horarioabertura;
    // The number 9 and this workstation's hostname select the stored route.
    // on_comboBox_impressoras_activated saves under the same pair, so a change to one must be made
    // in the other.
    const QueryUtility::RotaLida rota = QueryUtility::RotaImpressora(9, hostname);
    printer_entregador = rota.impressora;
    if (!rota.lida)
        Utility::critical(this, QStringLiteral("Pagamento de Entregadores"),
                          Utility::impressorasNaoLidas(QStringLiteral("os comprovantes não serão impressos.")));

    QComboBox *combo = ui->comboBox_impressoras;
    combo->clear();
    combo->addItem(QStringLiteral("Não Imprimir"), QString());
    // Entry 0 is "Não Imprimir" and remains selected when no printer matches the stored route.
    int atual = 0;
    // Columns of the printer list: 0 id_impressora, 1 nome_sistema,
    // 2 printer_name, 3 hostname. A printer is named with its workstation:
    // two workstations may each have a printer of one name.
    for (int r = 0; r < impressora->rowCount(); ++r) {
        combo->addItem(impressora->index(r, 2).data().toString(), impressora->index(r, 0).data().toString());
        // The list rows follow the fixed first entry, so row r sits at combo index r + 1: a match
        // in row 2 selects index 3.
        if (!printer_entregador.isEmpty() && printerString(impressora, r) == printer_entregador)
            atual = r + 1;
    }
    // Setting the index in code does not emit activated, which Qt sends only for a choice by the
    // user, so opening the dialog does not save the route again.
    combo->setCurrentIndex(atual);

    Entregadores(entregadores, horaabertura);
    ui->tableView_entregador->setModel(entregadores);
    // Hidden columns remain in the model: the click handler still reads the id and the unformatted
    // daily rate from them.
    ui->tableView_entregador->setColumnHidden(EntId, true);
    ui->tableView_entregador->setColumnHidden(EntDiaria, true);
    ui->tableView_entregador->resizeColumnsToContents();

    LerValorEntrega(transferencia, horaabertura);
    transferencia->setHeaderData(0, Qt::Horizontal, QStringLiteral("Usuário"));
    transferencia->setHeaderData(1, Qt::Horizontal, QStringLiteral("Total Entregas\n(R$)"));
    transferencia->setHeaderData(2, Qt::Horizontal, QStringLiteral("Total Ticket\n(R$)"));
    ui->tableView_transf->setModel(transferencia);
    // The delegates are children of the view and are deleted with it, since a view does not take
    // ownership of the delegates it is given.
    for (int col : {1, 2})
        ui->tableView_transf->setItemDelegateForColumn(col, new NumberFormatDelegate(ui->tableView_transf));
    ui->tableView_transf->setColumnHidden(TrId, true);
    ui->tableView_transf->resizeColumnsToContents();

    ui->tableView_pagamento->setItemDelegateForColumn(PgValor, new NumberFormatDelegate(ui->tableView_pagamento));
    ui->tableView_entregas->setItemDelegateForColumn(PedId, new NumeroPedidoDelegate(ui->tableView_entregas));
    ui->tableView_entregas->setItemDelegateForColumn(PedEntrega, new NumberFormatDelegate(ui->tableView_entregas));
    LerPagamentos(pagamento, horaabertura);
    mostrarPagamentos();
}

bool PagtoEntregador::Entregadores(QSqlQueryModel *model, qint64 hora_abertura)
{
    // One row per courier id: two couriers of the same name stay apart.
    QSqlQuery query;
    // The left join on usuario keeps couriers whose user row is gone; their name and username come
    // back null. The daily rates are reduced to one row per user before joining, because two rates
    // would pair every order twice and double the sum. With rates 30.00 and 40.00 the courier
    // appears once, with 40.00.
    query.prepare(QStringLiteral(
        "select pedido.id_entrega, usuario.nome as `Usuário`, "
        "format(sum(cast(pedido.entrega as decimal(12,2))),2) as Entregas, "
        "format(diaria.diaria,2) as `Diária`, usuario.username as UserName, diaria.diaria "
        "from pedido left join usuario on pedido.id_entrega=usuario.id_usuario "
        "left join (select id_usuario, max(cast(diaria as decimal(12,2))) as diaria from diariaentregador "
        "group by id_usuario) diaria on diaria.id_usuario=usuario.id_usuario "
        "where pedido.id_entrega>0 and pedido.horario>:abertura "
        "group by pedido.id_entrega order by usuario.nome asc"));
    query.bindValue(QStringLiteral(":abertura"), hora_abertura);
    if (!QueryUtility::exec(query)) {
        qWarning() << "PagtoEntregador::Entregadores" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool PagtoEntregador::LerValorEntrega(QSqlQueryModel *model, qint64 hora_abertura)
{
    QSqlQuery query;
    // Grouping by user id gives at most one row per courier, which lets the click handler take
    // both totals from a single matching row. Couriers without transfers since the opening have no
    // row, and that absence means nothing is pending.
    query.prepare(QStringLiteral(
        "select usuario.nome, sum(cast(transferencia.valor as decimal(12,2))) as valor, "
        "sum(cast(transferencia.total as decimal(12,2))) as total, usuario.id_usuario from transferencia "
        "inner join usuario on transferencia.id_entrega=usuario.id_usuario "
        "where transferencia.horario>=:abertura group by usuario.id_usuario order by total asc"));
    query.bindValue(QStringLiteral(":abertura"), hora_abertura);
    if (!QueryUtility::exec(query)) {
        qWarning() << "PagtoEntregador::LerValorEntrega" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool PagtoEntregador::LerPagamentos(QSqlQueryModel *model, qint64 hora_abertura)
{
    QSqlQuery query;
    // The column order is what PagtoCol describes. Columns 0 and 5 carry the same id because of
    // the join condition; the click handler searches column 0 to find out whether a courier was
    // already paid.
    query.prepare(QStringLiteral(
        "select usuario.id_usuario, pagtoentregador.id_caixa, usuario.nome, "
        "cast(pagtoentregador.valor as decimal(12,2)) as valor, pagtoentregador.user_caixa, "
        "pagtoentregador.id_entregador, pagtoentregador.id_pagtoentregador from pagtoentregador "
        "inner join usuario on pagtoentregador.id_entregador=usuario.id_usuario "
        "where pagtoentregador.horario>=:abertura order by usuario.nome asc"));
    query.bindValue(QStringLiteral(":abertura"), hora_abertura);
    if (!QueryUtility::exec(query)) {
        qWarning() << "PagtoEntregador::LerPagamentos" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

// Run after each LerPagamentos, both on opening and after a payment attempt, to set the titles,
// hidden columns and widths for the freshly loaded rows.
void PagtoEntregador::mostrarPagamentos()
{
    pagamento->setHeaderData(PgNome, Qt::Horizontal, QStringLiteral("Usuário"));
    pagamento->setHeaderData(PgValor, Qt::Horizontal, QStringLiteral("Valor(R$)"));
    pagamento->setHeaderData(PgCaixa, Qt::Horizontal, QStringLiteral("Caixa"));
    QTableView *view = ui->tableView_pagamento;
    if (view->model() != pagamento)
        view->setModel(pagamento);
    // The ids are hidden but still needed: column 0 for the already paid check and column 6 for
    // reprinting a receipt.
    for (int col : {0, 1, 5, 6})
        view->setColumnHidden(col, true);
    view->resizeColumnsToContents();
}

// Loads the courier's orders into finalizados and sets m_entregas and m_bruto. The two queries
// share one condition, but the amounts come from the second and not from adding up the rows on
// screen. Returns false when either query fails, and the caller must then not allow a payment.
bool PagtoEntregador::lerEntregas(int id)
{
    // Cleared before any query, so a failed read leaves zeros and an empty list instead of the
    // figures of the courier clicked before.
    finalizados->clear();
    m_bruto = Money();
    m_entregas = 0;

    QSqlQuery lista;
    lista.prepare(QStringLiteral("select pedido.id_pedido, pedido.user_entrada, "
                                 "cast(pedido.entrega as decimal(12,2)) as entrega")
                  + QLatin1String(kPedidosDoEntregador) + QStringLiteral(" order by pedido.id_pedido desc"));
    bindPedidos(lista, id, horaabertura);
    if (!QueryUtility::exec(lista)) {
        qWarning() << "PagtoEntregador: pedidos do entregador" << lista.lastError().text();
        return false;
    }
    QueryUtility::fillModel(finalizados, lista);
    // QSqlQueryModel may load a long result in batches; the loop brings in the remaining rows so
    // the table shows the whole list.
    while (finalizados->canFetchMore())
        finalizados->fetchMore();

    // Summed by the server to the centavo, every order of the period: a
    // busy day is paid in full. iFood orders ("IFOOD", exactly) pay the
    // fee net of the iFood commission.
    QSqlQuery soma;
    // The binary cast makes the comparison case sensitive, so "ifood" counts as an ordinary order.
    // The coalesce calls turn the null that sum gives for no orders into 0, and count(*) still
    // returns a row, so a courier with no matching orders gets zeros and not an error.
    soma.prepare(QStringLiteral(
                     "select count(*), "
                     "coalesce(sum(case when cast(pedido.user_entrada as binary)='IFOOD' then 0 "
                     "else cast(pedido.entrega as decimal(12,2)) end),0), "
                     "coalesce(sum(case when cast(pedido.user_entrada as binary)='IFOOD' "
                     "then cast(pedido.entrega as decimal(12,2)) else 0 end),0)")
                 + QLatin1String(kPedidosDoEntregador));
    bindPedidos(soma, id, horaabertura);
    if (!QueryUtility::exec(soma) || !soma.next()) {
        qWarning() << "PagtoEntregador: soma das entregas" << soma.lastError().text();
        return false;
    }
    m_entregas = soma.value(0).toInt();
    const Money proprias = Money::fromVariant(soma.value(1));
    const Money ifood = Money::fromVariant(soma.value(2));
    // Only the iFood part loses the commission. With 50.00 of own fees, 20.00 of iFood fees and
    // ifood_taxa at 10, the gross is 50.00 + 90% of 20.00 = 68.00.
    m_bruto = proprias + ifood.percent(100 - ifood_taxa);
    return true;
}

// Makes the clicked courier the current one. identregador, diaria and liquido set here are what
// the payment button later records, so each new click must refresh all three before the button can
// be enabled.
void PagtoEntregador::on_tableView_entregador_clicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= entregadores->rowCount())
        return;
    const int row = index.row();
    auto valor = [this, row](int col) { return entregadores->index(row, col).data(); };
    identregador = valor(EntId).toInt();
    // A courier removed from the users keeps his orders but has no row.
    cadastrado = !valor(EntUserName).isNull();
    diaria = Money::fromVariant(valor(EntDiaria));

    // Reset first because a courier without a transfer row skips the assignment in the loop and
    // would otherwise keep the previous courier's amount.
    transf = Money();
    bool pendente = false;
    for (int r = 0; r < transferencia->rowCount(); ++r) {
        if (transferencia->index(r, TrId).data().toInt() != identregador)
            continue;
        transf = Money::fromVariant(transferencia->index(r, TrValor).data())
            + Money::fromVariant(transferencia->index(r, TrTotal).data());
        pendente = true;
    }

    const bool lido = lerEntregas(identregador);
    finalizados->setHeaderData(PedId, Qt::Horizontal, QStringLiteral("Pedido"));
    finalizados->setHeaderData(PedEntrada, Qt::Horizontal, QStringLiteral("Entrada"));
    finalizados->setHeaderData(PedEntrega, Qt::Horizontal, QStringLiteral("Entrega\n(R$)"));
    ui->tableView_entregas->setModel(finalizados);
    ui->tableView_entregas->resizeColumnsToContents();

    // Checked before any amount is computed, because kRepasseNaoLido is a marker and not a
    // percentage. The order list is already filled by now, so the deliveries can still be
    // consulted.
    if (repasseEntregador == kRepasseNaoLido) {
        ui->pushButton_pagamento->setEnabled(false);
        Utility::critical(this, kTitulo,
                          QStringLiteral("A parte do entregador nas taxas de entrega não pôde ser lida: nenhum "
                                         "pagamento pode ser feito.\nFeche a tela e abra-a de novo."));
        return;
    }
    // The courier's share is taken from the gross after the iFood commission: 68.00 with a share
    // of 80 gives 54.40. The daily rate is added later and is not reduced by the share.
    liquido = m_bruto.percent(repasseEntregador);
    ui->label_numentregas->setText(QStringLiteral("Entregas: %1").arg(m_entregas));
    ui->label_totalbruto->setText(QStringLiteral("Total bruto: %1").arg(m_bruto.toReais()));
    ui->label_totalliquido->setText(QStringLiteral("Total líquido: %1").arg(liquido.toReais()));
    ui->label_usuario->setText(valor(EntNome).toString());
    // The balance including what is still pending: net 54.40, transfers 120.00 and a rate of 30.00
    // show -35.60. Without pending transfers the figure is 84.40, the same sum that the payment
    // button records.
    ui->label_valor->setText((liquido - transf + diaria).toReais());

    // Disabled before the checks, so every early return below leaves it off, whatever state the
    // previous courier left it in.
    ui->pushButton_pagamento->setEnabled(false);
    if (pendente) {
        Utility::information(this, kTitulo, QStringLiteral("Pendências em aberto!"));
        return;
    }
    if (!lido) {
        // Without his orders the amount is not known.
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura das entregas!"));
        return;
    }
    if (!cadastrado) {
        Utility::information(this, kTitulo, QStringLiteral("Entregador não cadastrado!"));
        return;
    }
    // A courier with a payment in the loaded list keeps the button off without a message. This
    // list dates from the last LerPagamentos; payments made since then at another register are
    // caught in GravaEntregador.
    for (int r = 0; r < pagamento->rowCount(); ++r)
        if (pagamento->index(r, PgUsuario).data().toInt() == identregador)
            return;
    ui->pushButton_pagamento->setEnabled(true);
}

void PagtoEntregador::on_pushButton_ok_clicked()
{
    close();
}

// Checks and inserts one payment in a single transaction. The order is fixed: lock the courier,
// look for a payment, look for pending transfers, then insert. Each refusal returns before the
// commit. novo must point to a valid int; it is set to 0 at once and receives the payment id only
// when the result is Gravado.
PagtoEntregador::Gravacao PagtoEntregador::GravaEntregador(int id, Money valor, int *novo)
{
    *novo = 0;
    Transaction tx;
    if (!tx.ok())
        return Gravacao::Falhou;
    // The courier's row is locked while his payment is decided, so two
    // cash registers paying him at once take turns, and the second sees
    // the first's payment.
    QSqlQuery trava;
    trava.prepare(QStringLiteral("select id_usuario from usuario where id_usuario=:id for update"));
    trava.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(trava)) {
        qWarning() << "PagtoEntregador: entregador" << trava.lastError().text();
        return Gravacao::Falhou;
    }
    // No row means there is nothing to lock, so the payment is refused instead of going on without
    // the protection of the lock.
    if (!trava.next())
        return Gravacao::NaoCadastrado;

    QSqlQuery pago;
    // A locking read sees the latest committed rows, where a plain select in MySQL could answer
    // from an older snapshot and miss the payment the other register just made. One row is enough
    // to decide, hence the limit.
    pago.prepare(QStringLiteral("select id_pagtoentregador from pagtoentregador where id_entregador=:id "
                                "and horario>=:abertura limit 1 for update"));
    pago.bindValue(QStringLiteral(":id"), id);
    pago.bindValue(QStringLiteral(":abertura"), horaabertura);
    if (!QueryUtility::exec(pago)) {
        qWarning() << "PagtoEntregador: pagamentos do entregador" << pago.lastError().text();
        return Gravacao::Falhou;
    }
    if (pago.next())
        return Gravacao::JaPago;

    // Dispatched since the dialog opened: he now holds money of the shop.
    QSqlQuery pendente;
    pendente.prepare(QStringLiteral("select id_transf from transferencia where id_entrega=:id "
                                    "and horario>=:abertura limit 1 for update"));
    pendente.bindValue(QStringLiteral(":id"), id);
    pendente.bindValue(QStringLiteral(":abertura"), horaabertura);
    if (!QueryUtility::exec(pendente)) {
        qWarning() << "PagtoEntregador: pendências do entregador" << pendente.lastError().text();
        return Gravacao::Falhou;
    }
    if (pendente.next())
        return Gravacao::Pendente;

    QSqlQuery insere;
    insere.prepare(QStringLiteral("insert into pagtoentregador (id_entregador, id_caixa, user_caixa, horario, valor) "
                                  "values (:id, :caixa, :user, :horario, :valor)"));
    insere.bindValue(QStringLiteral(":id"), id);
    insere.bindValue(QStringLiteral(":caixa"), user_id);
    insere.bindValue(QStringLiteral(":user"), user_logado);
    insere.bindValue(QStringLiteral(":horario"), Clock::epoch());
    insere.bindValue(QStringLiteral(":valor"), valor.toSql());
    if (!QueryUtility::exec(insere)) {
        qWarning() << "PagtoEntregador::GravaEntregador" << insere.lastError().text();
        return Gravacao::Falhou;
    }
    // The id is read before the commit and must be nonzero, because the receipt is printed from
    // it. Without an id the commit is not attempted and the result is Falhou.
    const int gravado = insere.lastInsertId().toInt();
    if (gravado == 0 || !tx.commit()) {
        qWarning() << "PagtoEntregador::GravaEntregador: sem confirmação";
        return Gravacao::Falhou;
    }
    *novo = gravado;
    return Gravacao::Gravado;
}

// Works on the courier of the last click; the button is enabled only by that handler. A failed
// write returns early and leaves the button enabled for another try, while every other outcome
// reloads the payments and disables it.
void PagtoEntregador::on_pushButton_pagamento_clicked()
{
    const qint64 agora = Clock::epoch();
    if (!Utility::confirm_btn(QStringLiteral("Pagamento de Entregador?"), QStringLiteral("Confirma pagamento?")))
        return;
    int novo = 0;
    // transf is not part of the amount, because GravaEntregador refuses to record while a transfer
    // of the period exists. With the figures above, 30.00 + 54.40 records 84.40.
    switch (GravaEntregador(identregador, diaria + liquido, &novo)) {
    case Gravacao::Falhou:
        // Nothing was recorded: the cashier may try again.
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    case Gravacao::JaPago:
        Utility::information(this, kTitulo, QStringLiteral("Entregador já foi pago nesse período!"));
        break;
    case Gravacao::Pendente:
        Utility::information(this, kTitulo, QStringLiteral("Pendências em aberto!"));
        break;
    case Gravacao::NaoCadastrado:
        Utility::information(this, kTitulo, QStringLiteral("Entregador não cadastrado!"));
        break;
    case Gravacao::Gravado:
        break;
    }
    LerPagamentos(pagamento, horaabertura);
    mostrarPagamentos();
    ui->pushButton_pagamento->setEnabled(false);
    // novo is nonzero only after a committed payment, so refused attempts print nothing.
    if (novo != 0)
        imprimir(novo, agora);
}

// Takes the id of a recorded payment, not of an order or a courier. The spooler is called only
// once the job was accepted; a printing failure is reported but leaves the payment recorded.
void PagtoEntregador::imprimir(int idPagamento, qint64 quando)
{
    if (!Utility::ImprimePedido(conn, idPagamento, printer_entregador, JobKind::Comprovante, 0, quando)) {
        Utility::critical(this, QStringLiteral("Impressão"), Utility::textoImpressaoNaoNaFila(QStringLiteral("o comprovante")));
        return;
    }
    Utility::spoolerPedido(printer_entregador);
}

void PagtoEntregador::on_comboBox_impressoras_activated(const QString &)
{
    QComboBox *combo = ui->comboBox_impressoras;
    // A failed save is reported but does not stop the handler, so this dialog uses the chosen
    // printer even when the stored route was not changed.
    if (!QueryUtility::GravarImpressora(conn, 9, combo->currentData().toInt(), hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    // The receipts follow the choice, in this dialog and in later ones here.
    printer_entregador.clear();
    // "Não Imprimir" carries an empty id, which matches no row, so printer_entregador stays
    // cleared. For a printer, the id finds the row whose name and workstation form the new string.
    const QString id = combo->currentData().toString();
    for (int r = 0; r < impressora->rowCount(); ++r)
        if (!id.isEmpty() && impressora->index(r, 0).data().toString() == id)
            printer_entregador = printerString(impressora, r);
}

// Prints the receipt of an existing payment again, with the current time instead of the time of
// the payment. Nothing is written to the payments table.
void PagtoEntregador::on_tableView_pagamento_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= pagamento->rowCount())
        return;
    imprimir(pagamento->index(index.row(), PgId).data().toInt(), Clock::epoch());
}
