/*
 * Collects a customer, an instalment value and a first due date from the form, then writes one
 * pedido row and its numbered instalments in a single transaction. The inputs sit in id_cliente,
 * valorparcela and timestamp, filled by separate handlers, and on_pushButton_ok_clicked refuses to
 * go on while one is missing. After the commit the open list is read again and the booklet text is
 * printed. That list, held in the model carne, also drives the other two actions: a double click
 * reprints a sale, and a click remembers its number in numvenda for the deletion.
 */
#include "customers/cadastrocliente.h"
#include "ui_cadastrocliente.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "customers/cliente.h"
#include "printing/impressao.h"
#include "widgets/delegates/colordeadlinedelegate.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/inputkeypad.h"
#include "widgets/screenhelpers.h"

#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVector>
#include <algorithm>

namespace {
const QString kTitulo = QStringLiteral("Cadastro de conta antiga");

// Columns of the open instalment list (QueryUtility::LerCarnebyId).
enum CarneCol { CarneVencimento = 0, CarneParcela, CarneNome, CarneVenda, CarneHorario, CarneValor, CarneId,
                CarneFone, CarneCelular };
// Columns of one order's instalments (QueryUtility::LerParcelamento).
enum ParcCol { ParcNumero = 0, ParcValor, ParcData, ParcPago, ParcNome, ParcTotal };

// Formats seconds since the epoch in local time, the same zone in which on_calendarWidget_clicked
// and gravarConta build their midnights; reading them as UTC could shift a due date by a day.
QString dataTexto(qint64 secs, const QString &formato)
{
    return QDateTime::fromSecsSinceEpoch(secs).toString(formato);
}
} // namespace

CadastroCliente::CadastroCliente(QWidget *parent)
    : QDialog(parent), ui(new Ui::CadastroCliente)
{
    // setupUi also connects the on_<widget>_<signal> slots by name, so renaming a widget or a slot
    // alone cuts the connection without a compile error.
    ui->setupUi(this);
    // With at least one instalment the loop in gravarConta has a row to write; a count of 0 would
    // record an order with a total of 0 and no instalments.
    ui->spinBox_numparcelas->setMinimum(1);
    carne = new QSqlQueryModel(this);
    ui->tableView_cliente->verticalHeader()->hide();
    // Qt looks for a column's delegate before the general one, so the two date columns and the
    // value column are drawn by the delegates set below and this one draws the rest.
    ui->tableView_cliente->setItemDelegate(new ColorDeadLineDelegate(this));
    ui->tableView_cliente->setItemDelegateForColumn(CarneVencimento, new DateFormatDelegate(this));
    ui->tableView_cliente->setItemDelegateForColumn(CarneHorario, new DateFormatDelegate(this));
    ui->tableView_cliente->setItemDelegateForColumn(CarneValor, new NumberFormatDelegate(this));
}

CadastroCliente::~CadastroCliente()
{
    delete ui;
}

// Call it before the dialog is used: conn is null until then, and both the customer search and the
// permission check before a deletion pass it on.
void CadastroCliente::SetValues(Login *conexao)
{
    conn = conexao;
}

// ---------------------------------------------------------------- the customer

void CadastroCliente::on_pushButton_procurar_clicked()
{
    Cliente dialog(conn);
    dialog.setModal(true);
    dialog.exec();
    // The id is replaced even when the search ends with nobody chosen: 0 then drops the customer
    // selected before, and recording is refused until another is picked.
    id_cliente = dialog.LerIDCliente();
    if (id_cliente != 0) {
        id_endereco = dialog.LerIDEndereco();
        nomecliente = dialog.LerNomeCliente();
        celularcliente = dialog.LerCelularCliente();
        fonecliente = dialog.LerFoneCliente();
        ruacliente = dialog.LerRuaCliente();
        numcliente = dialog.LerNumCliente();
        bairrocliente = dialog.LerBairroCliente();
        ui->label_nome->setText(nomecliente);
        ui->label_celular->setText(celularcliente);
        ui->label_fone->setText(fonecliente);
        ui->label_endereco->setText(ruacliente);
        ui->label_numero->setText(numcliente);
        ui->label_bairro->setText(bairrocliente);
    } else {
        id_endereco = 0;
        for (QLabel *l : {ui->label_nome, ui->label_celular, ui->label_fone, ui->label_endereco, ui->label_numero,
                          ui->label_bairro})
            l->clear();
    }
    AtualizarDados();
}

// Reads the instalments of id_cliente into the shared model carne and sets up the view. It runs
// after a search, a recording and a deletion, so the list follows the database each time.
void CadastroCliente::AtualizarDados()
{
    if (!QueryUtility::LerCarnebyId(id_cliente, carne))
        qWarning() << "CadastroCliente: parcelas não lidas";
    const QList<QPair<int, QString>> titulos = {{CarneVencimento, QStringLiteral("Vencimento")},
                                                {CarneParcela, QStringLiteral("Parcela")},
                                                {CarneNome, QStringLiteral("Nome")},
                                                {CarneVenda, QStringLiteral("Venda")},
                                                {CarneHorario, QStringLiteral("Data da Venda")},
                                                {CarneValor, QStringLiteral("Valor (R$)")}};
    for (const auto &t : titulos)
        carne->setHeaderData(t.first, Qt::Horizontal, t.second);
    ui->tableView_cliente->setModel(carne);
    // The id stays in the model though the view hides it: on_pushButton_apagar_clicked reads it
    // there to know which rows to delete.
    ui->tableView_cliente->hideColumn(CarneId);
    ui->tableView_cliente->resizeColumnsToContents();
}

// ---------------------------------------------------------------- value and date

void CadastroCliente::on_pushButton_alterar_clicked()
{
    Utility::inputKeypad(&valorparcela, this);
    ui->label_valor->setText(valorparcela.toBr());
}

// Keeps the chosen day as local midnight in seconds, which on_pushButton_ok_clicked and
// gravarConta turn back into the same date. A timestamp of 0 stands for no day chosen yet.
void CadastroCliente::on_calendarWidget_clicked(const QDate &date)
{
    const QString texto = date.toString(QStringLiteral("dd/MM/yyyy"));
    timestamp = QDateTime(QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")), QTime(0, 0)).toSecsSinceEpoch();
    ui->label_data->setText(QStringLiteral("Data: %1").arg(texto));
}

// With a first date of 31/01/2025, i = 1 gives 28/02/2025 and i = 2 gives 31/03/2025; adding a
// month to the previous result would stay on the 28th. The confirmation text and the stored rows
// both come from here, so they agree.
QDate CadastroCliente::vencimento(const QDate &primeiro, int i)
{
    // Always from the first due date, so that a plan starting on the 31st
    // comes back to the 31st after a shorter month.
    return primeiro.addMonths(i);
}

// ---------------------------------------------------------------- recording

void CadastroCliente::on_pushButton_ok_clicked()
{
    if (id_cliente == 0) {
        Utility::critical(this, QStringLiteral("Cadastro não encontrado"), QStringLiteral("Favor Selecionar Cadastro"));
        return;
    }
    if (timestamp == 0) {
        Utility::critical(this, QStringLiteral("Data não selecionada"),
                          QStringLiteral("Favor Selecionar Data de vencimento"));
        return;
    }
    // A debt is a positive amount.
    if (!valorparcela.isPositive()) {
        Utility::critical(this, QStringLiteral("Valor da Parcela"), QStringLiteral("Favor digitar valor da parcela"));
        return;
    }
    const int n = ui->spinBox_numparcelas->value();
    const QDate primeiro = QDateTime::fromSecsSinceEpoch(timestamp).date();
    QString texto = QStringLiteral("Valor da parcela: R$%1\n\n").arg(valorparcela.toPlain());
    texto += QStringLiteral("Parcelas restantes: %1\n\n").arg(n);
    for (int i = 0; i < n; ++i)
        texto += QStringLiteral("Vencimento Parcela %1: %2\n")
                     .arg(i + 1)
                     .arg(vencimento(primeiro, i).toString(QStringLiteral("dd/MM/yyyy")));
    // Declining is no error: nothing was meant to be written.
    if (!Utility::confirm_btn(QStringLiteral("Confirma Parcelas"), texto, this))
        return;
    int idPedido = 0;
    if (!gravarConta(&idPedido)) {
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The account is committed by now: trouble with the list or the printer no longer changes what
    // was stored.
    AtualizarDados();
    Utility::information(this, kTitulo, QStringLiteral("Sucesso na gravação de dados!"));
    imprimirCarne(idPedido, true);
}

// Writes the order first, because each instalment row needs its new id, then the instalments, then
// commits. A step that fails returns before the commit succeeds and leaves *idPedido as the caller
// set it.
bool CadastroCliente::gravarConta(int *idPedido)
{
    const int n = ui->spinBox_numparcelas->value();
    const QDate primeiro = QDateTime::fromSecsSinceEpoch(timestamp).date();
    Transaction transacao;
    if (!transacao.ok())
        return false;
    // The order carries the whole debt: three instalments of 150.00 give a total of 450.00.
    const int id = InserirConta(valorparcela * n, id_cliente, id_endereco);
    if (id == 0)
        return false;
    // Parallel lists: position i of each one belongs to instalment i + 1, so every pass of the
    // loop has to append to all seven or the values slip to another row.
    QVariantList pedidos, clientes, valores, datas, pagos, numeros, modos;
    for (int i = 0; i < n; ++i) {
        pedidos << id;
        clientes << id_cliente;
        valores << valorparcela.toPlain();
        datas << QDateTime(vencimento(primeiro, i), QTime(0, 0)).toSecsSinceEpoch();
        // 0 marks the instalment as open: folha_carne leaves out the others, and the deletion
        // takes only rows with pago=0.
        pagos << 0;
        numeros << i + 1;
        modos << 0;
    }
    if (!QueryUtility::GravaParcelamento(&pedidos, &clientes, &valores, &datas, &pagos, &numeros, &modos))
        return false;
    if (!transacao.commit())
        return false;
    *idPedido = id;
    return true;
}

int CadastroCliente::InserirConta(Money total, int idCliente, int idEndereco)
{
    // Read once, so that horario and limite hold the same second.
    const qint64 agora = Clock::epoch();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, user_admin, cpf, id_endereco, id_cliente,"
        " desconto, entrega, troco, embalagem, servico, id_caixa, id_entrega, id_admin, id_mesa, total, horario,"
        " limite, pagamento, status, obsfinal, user_entrada, id_entrada, nickname) values ('', '', '', '', '',"
        " :id_endereco, :id_cliente, 0, 0, 0, 0, 0, 0, 0, 0, 0, :total, :horario, :limite, :pagamento, :status,"
        " :obsfinal, :user_entrada, :id_entrada, :nickname)"));
    query.bindValue(QStringLiteral(":id_endereco"), idEndereco);
    query.bindValue(QStringLiteral(":id_cliente"), idCliente);
    query.bindValue(QStringLiteral(":total"), total.toSql());
    query.bindValue(QStringLiteral(":horario"), agora);
    query.bindValue(QStringLiteral(":limite"), agora);
    query.bindValue(QStringLiteral(":pagamento"), int(Pagto::Dinheiro));
    query.bindValue(QStringLiteral(":status"), int(Status::Entrada));
    query.bindValue(QStringLiteral(":obsfinal"), QStringLiteral("Conta antiga"));
    query.bindValue(QStringLiteral(":user_entrada"), user_logado);
    query.bindValue(QStringLiteral(":id_entrada"), user_id);
    query.bindValue(QStringLiteral(":nickname"), nickname);
    if (!QueryUtility::exec(query)) {
        qWarning() << "CadastroCliente::InserirConta" << query.lastError().text();
        return 0;
    }
    // A driver that returns no id gives an invalid QVariant, which converts to 0, the value
    // gravarConta treats as a failure.
    return query.lastInsertId().toInt();
}

// ---------------------------------------------------------------- the booklet

QString CadastroCliente::folha_carne(int idPedido, bool numeroCompleto)
{
    QSqlQueryModel parcelas;
    if (!QueryUtility::LerParcelamento(idPedido, &parcelas))
        qWarning() << "CadastroCliente: parcelamento não lido";
    // Row numbers are collected and sorted instead of the rows themselves, as the query model is
    // read-only; the loop further down then visits the model in instalment order.
    QVector<int> linhas;
    // Highest instalment number found, printed after the slash: with 1 and 2 of 5 already paid,
    // the slips read 3/5, 4/5 and 5/5.
    int ultima = 0;
    for (int r = 0; r < parcelas.rowCount(); ++r) {
        linhas << r;
        // Paid instalments count for the plan's length as well.
        ultima = std::max(ultima, parcelas.index(r, ParcNumero).data().toInt());
    }
    std::stable_sort(linhas.begin(), linhas.end(), [&parcelas](int a, int b) {
        return parcelas.index(a, ParcNumero).data().toInt() < parcelas.index(b, ParcNumero).data().toInt();
    });
    // In a reprint order 1234567 appears as 34567; a number of five digits or fewer stays whole.
    const QString pedido = numeroCompleto ? QString::number(idPedido) : QString::number(idPedido).right(5);
    QString texto = QStringLiteral("%1\n\n").arg(NomeRestaurante);
    for (int r : linhas) {
        auto v = [&parcelas, r](int c) { return parcelas.index(r, c).data(); };
        if (v(ParcPago).toInt() != 0)
            continue;
        texto += QStringLiteral("Cliente: %1\n").arg(v(ParcNome).toString());
        // The first arg() fills %1 and %2 together and the next two take %3 and %4, so their order
        // matters. Valor is the whole order's total; the single instalment's value follows below.
        texto += QStringLiteral("Pedido: %1   Valor: R$%2    Parcela: %3/%4\n\n")
                     .arg(pedido, Money::fromVariant(v(ParcTotal)).toPlain())
                     .arg(v(ParcNumero).toInt())
                     .arg(ultima);
        texto += QStringLiteral("Vencimento: %1\n\n").arg(dataTexto(v(ParcData).toLongLong(), QStringLiteral("dd/MM/yy")));
        texto += QStringLiteral("Valor/Parcela: R$ %1\n\n").arg(Money::fromVariant(v(ParcValor)).toPlain());
        texto += QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    }
    return texto;
}

void CadastroCliente::imprimirCarne(int idPedido, bool numeroCompleto)
{
    Utility::Impressao(folha_carne(idPedido, numeroCompleto), QString(), false, this);
}

// ---------------------------------------------------------------- the list

void CadastroCliente::on_tableView_cliente_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    linha = index.row();
    // This is the sale on_pushButton_apagar_clicked works on; it stays remembered when the list is
    // read again.
    numvenda = carne->index(linha, CarneVenda).data().toInt();
}

void CadastroCliente::on_tableView_cliente_doubleClicked(const QModelIndex &)
{
    if (carne->rowCount() == 0)
        return;
    // A view has no selection model before it is given a model, hence the empty list as the other
    // case.
    const QModelIndexList celulas = ui->tableView_cliente->selectionModel()
        ? ui->tableView_cliente->selectionModel()->selectedIndexes()
        : QModelIndexList();
    // selectedIndexes counts cells, not rows, so two cells of the same row are refused as well as
    // two sales.
    if (celulas.size() != 1) {
        Utility::critical(this, QStringLiteral("Impressão de Carnê"), QStringLiteral("Favor Selecionar um Pedido!"));
        return;
    }
    imprimirCarne(carne->index(celulas.first().row(), CarneVenda).data().toInt(), false);
}

void CadastroCliente::on_pushButton_apagar_clicked()
{
    if (numvenda == 0)
        return;
    // The ids come from the list as shown, gathered before any question is asked. A remembered
    // sale that is no longer listed yields none and ends here quietly.
    QVariantList ids;
    for (int r = 0; r < carne->rowCount(); ++r)
        if (carne->index(r, CarneVenda).data().toInt() == numvenda)
            ids << carne->index(r, CarneId).data();
    if (ids.isEmpty())
        return;
    // Deleting what a customer owes is a manager's decision, as lifting a
    // block is.
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, this))
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar"), QStringLiteral("Confirma apagar venda %1").arg(numvenda), this))
        return;
    bool ok = false;
    {
        // The block ends the transaction object before the audit entry is written and the list is
        // read again.
        Transaction transacao;
        ok = transacao.ok();
        // Only while still open: one paid meanwhile at the cash desk stays.
        QSqlQuery query;
        query.prepare(QStringLiteral("delete from parcelamento where id_parcela=:id and pago=0"));
        // The first deletion that fails stops the loop and prevents the commit. One that matches
        // no row, because the instalment was paid meanwhile, is not a failure. The pedido row is
        // not touched.
        for (int i = 0; ok && i < ids.size(); ++i) {
            query.bindValue(QStringLiteral(":id"), ids.at(i));
            ok = QueryUtility::exec(query);
            if (!ok)
                qWarning() << "CadastroCliente: parcela não apagada" << query.lastError().text();
        }
        ok = ok && transacao.commit();
    }
    if (ok)
        QueryUtility::gravaAuditoria(QStringLiteral("CadastroCliente::on_pushButton_apagar_clicked: venda %1, "
                                                    "%2 parcela(s) em aberto apagada(s) por %3")
                                         .arg(numvenda)
                                         .arg(ids.size())
                                         .arg(user_logado),
                                     false);
    else
        Utility::critical(this, QStringLiteral("Apagar"), QStringLiteral("Erro na gravação de dados!"));
    // Read again after a failure too, so the list shows what is really stored.
    AtualizarDados();
}
