// The instalment tabs of a garment shop. "Crediário": unpaid instalments by
// customer, order or due-date window, their totals, the payment of one or
// several through the payment dialog, the shop-wide totals and the reprint
// of a booklet sheet. "Clientes": one line per customer with instalments.
// "Pagamento": the instalments paid on a day or by text, the day's cash and
// card figures and the reprint of their receipts.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "customers/analisecredito.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "sales/venda.h"
#include "widgets/delegates/colordeadlinedelegate.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QSet>
#include <QSqlQueryModel>

namespace {
// Columns of the instalment list (QueryUtility::LerCarne and its siblings).
enum ParcelaColumn { ParcData = 0, ParcPedido = 3, ParcValor = 5, ParcId = 6, ParcModo = 9 };

// The calendar search uses this one value both for the query and for the interval label, so the
// window announced on screen is the window asked for.
constexpr int kJanelaDias = 180;
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Midnight at the start of today, in local time, as epoch seconds. Due dates are compared with
// this rather than with the current time, so an instalment due today does not turn overdue as the
// day goes on.
qint64 hojeZeroHora()
{
    return QDateTime(Clock::today(), QTime(0, 0)).toSecsSinceEpoch();
}

// Formats epoch seconds as a local calendar day. A value that does not convert to a number becomes
// 0 and yields the day of the epoch's start, not an empty text.
QString dataDe(const QVariant &epoch)
{
    return QDateTime::fromSecsSinceEpoch(epoch.toLongLong()).toString(kFormatoData);
}

// Deselects the cells outside the column of the first selected one and
// answers the remaining cells, in selection order.
QModelIndexList celulasDeUmaColuna(QTableView *view)
{
    // The list of selected cells is a copy, so deselecting inside the loop does not disturb it. A
    // view that was never given a model has no selection model, which counts as nothing selected.
    QItemSelectionModel *selecao = view->selectionModel();
    QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty())
        return celulas;
    // The first selected cell decides the column, and with one column left each row can appear
    // only once. With (2,5), (2,3) and (4,5) selected in that order, column 5 stays, (2,3) is
    // deselected and the cells of rows 2 and 4 are returned.
    const int coluna = celulas.first().column();
    QModelIndexList ficam;
    for (const QModelIndex &c : qAsConst(celulas)) {
        if (c.column() == coluna)
            ficam << c;
        else
            selecao->select(c, QItemSelectionModel::Deselect);
    }
    return ficam;
}
} // namespace

// ---------------------------------------------------------------- Crediário

void Venda::on_pushButton_carneprocura_clicked()
{
    if (!QueryUtility::LerCarne(ui->lineEdit_carneprocura->text(), carne, 0))
        qWarning() << "Venda: parcelas não lidas";
    AtualizaCarne();
    // The interval shown is taken from the first and last rows, so it depends on the rows arriving
    // in order of due date. An empty list passes 0 for both ends instead of reading a row that
    // does not exist.
    const int n = carne->rowCount();
    ui->label_crediariointervalo->setText(QStringLiteral("%1 à %2").arg(
        dataDe(n > 0 ? carne->index(0, ParcData).data() : QVariant(0)),
        dataDe(n > 0 ? carne->index(n - 1, ParcData).data() : QVariant(0))));
}

void Venda::on_calendarWidget_crediario_clicked(const QDate &date)
{
    ui->lineEdit_carneprocura->clear();
    if (!QueryUtility::LerCarneUntilDate(date, carne, 0, kJanelaDias))
        qWarning() << "Venda: parcelas da janela não lidas";
    ui->label_crediariointervalo->setText(
        QStringLiteral("%1 à %2").arg(date.toString(kFormatoData), date.addDays(kJanelaDias).toString(kFormatoData)));
    AtualizaCarne();
}

// The text search and the calendar window both fill carne and then come here. This must run after
// the reading, because the totals are added up from the rows the model holds at that moment.
void Venda::AtualizaCarne()
{
    rotular(carne, {{0, "Vencimento"}, {1, "Parcela"}, {2, "Nome"}, {3, "Venda"}, {4, "Data da Venda"},
                    {5, "Valor (R$)"}, {7, "Fone"}, {8, "Celular"}});
    QTableView *view = ui->tableView_carne;
    // Done only when the view does not have this model yet; repeated at each search it would pile
    // up delegates that live as long as the window. A column's own delegate takes precedence over
    // the view's, so ColorDeadLineDelegate draws the columns other than 0, 4 and 5.
    if (view->model() != carne) {
        view->setModel(carne);
        view->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(4, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
        view->setItemDelegate(new ColorDeadLineDelegate(this));
    }
    // Hiding affects only the view: the instalment id in column 6 can still be read through the
    // model.
    for (int c : {6, 9, 10})
        view->setColumnHidden(c, true);

    const qint64 limite = hojeZeroHora();
    Money soma, atraso;
    for (int r = 0; r < carne->rowCount(); ++r) {
        const Money valor = Money::fromVariant(carne->index(r, ParcValor).data());
        soma += valor;
        // Strictly before midnight: an instalment due today counts in the sum but not as overdue.
        // With 100 due yesterday, 100 today and 100 next month, the labels show 300 in all, 100
        // overdue and 200 as the balance.
        if (carne->index(r, ParcData).data().toLongLong() < limite)
            atraso += valor;
    }
    total_carne = soma;
    atraso_cliente = atraso;
    ui->label_totalcarne->setText(soma.toReais());
    ui->label_atraso->setText(atraso.toReais());
    ui->label_saldoparcelas->setText((soma - atraso).toReais());
    view->resizeColumnsToContents();
    view->setWordWrap(true);
}

void Venda::on_tableView_carne_clicked(const QModelIndex &index)
{
    QItemSelectionModel *selecao = ui->tableView_carne->selectionModel();
    if (!selecao || !index.isValid())
        return;
    // The selection stays in the column where it began.
    for (const QModelIndex &c : selecao->selectedIndexes()) {
        // One selected cell in another column is enough to refuse the cell just clicked; the
        // earlier selection is kept and the sum below is made without the new one.
        if (c.column() != index.column()) {
            selecao->select(index, QItemSelectionModel::Deselect);
            break;
        }
    }
    if (carne->rowCount() == 0)
        return;
    Money soma;
    // The amount is read from the value column of each selected row, so the sum is right even when
    // the selection was made on the name or on the date.
    for (const QModelIndex &c : selecao->selectedIndexes())
        soma += Money::fromVariant(carne->index(c.row(), ParcValor).data());
    ui->label_totalselecao->setText(soma.toBr());
}

void Venda::on_tableView_carne_doubleClicked(const QModelIndex &index)
{
    if (carne->rowCount() == 0 || !index.isValid())
        return;
    {
        // The inner block destroys the dialog before the list is read again. The row number handed
        // over refers to carne as it is now, so the model must not be refilled before the dialog
        // is done.
        FechamentoConta fechamento(conn);
        fechamento.SetValues(index.row(), carne, 2, Money(), 0, QString(), false);
        fechamento.executar();
    }
    on_pushButton_carneprocura_clicked();
}

void Venda::on_pushButton_parcelas_clicked()
{
    if (carne->rowCount() == 0)
        return;
    // A selection may still span several columns at this point. Reducing it to one column gives
    // one cell per instalment, so none is added or handed to the dialog twice.
    const QModelIndexList celulas = celulasDeUmaColuna(ui->tableView_carne);
    if (celulas.isEmpty()) {
        Utility::critical(this, QStringLiteral("Pagamento Parcelas"), QStringLiteral("Favor Selecionar Parcelas!"));
        return;
    }
    Money soma;
    for (const QModelIndex &c : celulas)
        soma += Money::fromVariant(carne->index(c.row(), ParcValor).data());
    ui->label_totalselecao->setText(soma.toBr());
    {
        FechamentoConta fechamento(conn);
        // A single instalment takes the same path as the double-click, by its row; only two or
        // more go through SetParcelas, which gets the cells themselves.
        if (celulas.size() == 1)
            fechamento.SetValues(celulas.first().row(), carne, 2, Money(), 0, QString(), false);
        else
            fechamento.SetParcelas(celulas, carne, 6);
        fechamento.executar();
    }
    // The cells in celulas refer to the old contents of carne and must not be used after this
    // reading. The shop-wide totals are read separately, since the search only adds up the rows it
    // lists.
    on_pushButton_carneprocura_clicked();
    mostraParcelas();
}

void Venda::on_pushButton_prtcarne_clicked()
{
    if (carne->rowCount() == 0)
        return;
    const QItemSelectionModel *selecao = ui->tableView_carne->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    // Counts cells, not rows: two cells of the same instalment are refused as well, because the
    // sheet is printed for exactly one order.
    if (celulas.size() != 1) {
        Utility::critical(this, QStringLiteral("Pagamento Parcelas"), QStringLiteral("Favor Selecionar um Pedido!"));
        return;
    }
    imprimirCarne(carne->index(celulas.first().row(), ParcPedido).data().toInt());
}

void Venda::on_pushButton_analisecrediario_clicked()
{
    {
        AnaliseCredito dialog(nullptr);
        dialog.setModal(true);
        dialog.exec();
    }
    // Runs once the modal dialog has closed, so the shop-wide totals take in whatever was changed
    // while it was open.
    mostraParcelas();
}

// ---------------------------------------------------------------- Clientes

void Venda::AtualizarCliente()
{
    if (!QueryUtility::ListarClientesParcelamento(cliente_parcelas))
        qWarning() << "Venda: clientes com parcelas não lidos";
    rotular(cliente_parcelas, {{0, "Data"}, {1, "Valor (R$)"}, {2, "Nome"}, {3, "Celular"}, {4, "Fone"}});
    QTableView *view = ui->tableView_clientes;
    if (view->model() != cliente_parcelas) {
        view->setModel(cliente_parcelas);
        view->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
        view->setItemDelegate(new ColorDeadLineDelegate(this));
    }
    // The widths follow the screen rather than the contents. On a screen 1920 wide, four columns
    // get 192 each and the name gets 960, 1728 in all. Without any screen the window's own width
    // is used.
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const int largura = tela ? tela->availableGeometry().width() : width();
    for (int c : {0, 1, 3, 4})
        view->setColumnWidth(c, largura / 10);
    view->setColumnWidth(2, largura / 2);
}

// ---------------------------------------------------------------- Pagamento

void Venda::on_calendarWidget_pagto_clicked(const QDate &date)
{
    // These models are shared with other lists. Once carne is empty, the payment and booklet
    // handlers stop at their rowCount test until instalments are searched again.
    for (QSqlQueryModel *m : {carne, finalizados, modal_diario})
        m->clear();
    ui->lineEdit_pagto->clear();
    if (!QueryUtility::LerCarnebyData(date, carnepago, 1, 0))
        qWarning() << "Venda: pagamentos do dia não lidos";
    AtualizaPagto();
}

void Venda::on_pushButton_pagto_clicked()
{
    const QString texto = ui->lineEdit_pagto->text();
    // An empty text is refused before the reading, so carnepago and the figures on screen stay as
    // they were.
    if (texto.isEmpty()) {
        Utility::critical(this, QStringLiteral("Pagamento"), QStringLiteral("Favor digitar nome ou número do pedido"));
        return;
    }
    if (!QueryUtility::LerCarnebyCliente(texto, carnepago, 1))
        qWarning() << "Venda: pagamentos não lidos";
    AtualizaPagto();
}

void Venda::AtualizaPagto()
{
    rotular(carnepago, {{0, "Data do\nPagamento"}, {1, "Parcela"}, {2, "Cliente"}, {3, "Pedido"}, {4, "Data da Venda"},
                        {5, "Valor (R$)"}, {7, "Fone"}, {8, "Celular"}, {9, "Pagto"}, {11, "Caixa"}});
    QTableView *view = ui->tableView_pagto;
    if (view->model() != carnepago) {
        view->setModel(carnepago);
        view->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(4, new DateFormatDelegate(this));
        view->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
        view->setItemDelegateForColumn(9, new ModoPagtoDelegate(this));
    }
    for (int c : {6, 10})
        view->setColumnHidden(c, true);
    view->resizeColumnsToContents();
    view->setWordWrap(true);

    // Only cash and card are added, and the total is the sum of these two. Rows with 100 in cash,
    // 50 by card and 30 in another mode give 100, 50 and 150, while the 30 appears only in the
    // list.
    Money dinheiro, cartao;
    for (int r = 0; r < carnepago->rowCount(); ++r) {
        const Money valor = Money::fromVariant(carnepago->index(r, ParcValor).data());
        const int modo = carnepago->index(r, ParcModo).data().toInt();
        if (modo == Pagto::Dinheiro)
            dinheiro += valor;
        else if (modo == Pagto::Cartao)
            cartao += valor;
    }
    ui->label_pagtodinheiro_2->setText(dinheiro.toReais());
    ui->label_pagtocartao_2->setText(cartao.toReais());
    ui->label_pagtototal_2->setText((dinheiro + cartao).toReais());
}

void Venda::on_pushButton_printpagto_clicked()
{
    if (!QueryUtility::checkCaixaAberto(user_id)) {
        Utility::information(this, QStringLiteral("Abertura de Caixa"),
                             QStringLiteral("Abertura de caixa para novos pagamentos!"));
        on_pushButton_caixa_clicked(true);
    }
    if (carnepago->rowCount() == 0)
        return;
    const QItemSelectionModel *selecao = ui->tableView_pagto->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        Utility::critical(this, QStringLiteral("Pagamento Parcelas"), QStringLiteral("Favor Selecionar Parcelas!"));
        return;
    }
    // An empty result means the printer setting could not be read, and nothing is queued. A result
    // of 0 is a successful reading and goes on to the loop, where it queues nothing and raises no
    // error.
    const std::optional<int> lida = QueryUtility::LeImpressoraV2(printer_parcela);
    if (!lida) {
        Utility::critical(this, QStringLiteral("Pagamento Parcelas"),
                          Utility::textoImpressoraNaoLida(QStringLiteral("o comprovante da parcela")));
        return;
    }
    const int idImpressora = *lida;
    // Taken once before the loop, so the receipts of one request carry the same time.
    const qint64 agora = Clock::epoch();
    // One receipt per instalment, however many of its cells are selected.
    QSet<int> linhas;
    // A failed receipt does not stop the ones after it; the operator gets a single message at the
    // end, however many failed.
    bool falhou = false;
    for (const QModelIndex &c : celulas) {
        if (linhas.contains(c.row()))
            continue;
        linhas.insert(c.row());
        // A printer that is not registered here queues nothing.
        if (idImpressora != 0
            && !QueryUtility::GravaFilaImpressao(conn, idImpressora, carnepago->index(c.row(), ParcPedido).data().toInt(),
                                                 QString(), JobKind::Parcela,
                                                 carnepago->index(c.row(), ParcId).data().toInt(), int(agora)))
            falhou = true;
    }
    // Called after the loop, when the receipts are already in the queue, and also when some of
    // them failed, so that the others are not held back.
    Utility::spoolerPedido(printer_parcela);
    if (falhou)
        Utility::critical(this, QStringLiteral("Pagamento Parcelas"), QStringLiteral("Erro na gravação de dados!"));
}

void Venda::on_tableView_pagto_doubleClicked(const QModelIndex &)
{
    // The cell's index is not used: printing goes by the selection, so a double-click with several
    // rows selected prints a receipt for each of them.
    on_pushButton_printpagto_clicked();
}
