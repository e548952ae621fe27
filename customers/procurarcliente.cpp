/*
 * Leads the operator from a search text to one customer and one address, kept in id_cliente and
 * id_endereco. A search fills modalcliente; a click on one of its rows stores the customer, then
 * reads addresses and orders into their own models. The address comes from a double click, or by
 * itself when the customer has just one, and accepting is refused while id_endereco is 0. A newly
 * registered customer goes through the same display steps. The Mostrar methods copy model rows
 * into labels, so the matching read must come before them.
 */
#include "customers/procurarcliente.h"
#include "ui_procurarcliente.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "customers/cliente.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QTableWidgetItem>

namespace {
// Columns of the customer rows (ProcuraCliente and LerDadosCliente).
enum ClienteCol { CliNome = 0, CliFone, CliCelular, CliId };
// Columns of the address rows (QueryUtility::LerEndereco).
enum EnderecoCol { EndId = 0, EndCliente, EndRua, EndNumero, EndBloco, EndApto, EndBairro, EndCep, EndCidade,
                   // EndPrimeiraOculta has the same value as EndEstado: columns 9 to 18 are hidden
                   // in the table, and EndColunas is the end bound, not a column.
                   EndEstado, EndPrimeiraOculta = 9, EndColunas = 19 };
// Columns of the order lines (QueryUtility::LerDetalhes).
enum DetCol { DetCodigo = 0, DetTipoMenu, DetHora, DetQtde, DetNome, DetMenu, DetTamanho, DetObs, DetFracao };
// Columns of the item table on screen. Their order must match the header labels set in the
// constructor and in MontaDetalhe, and their number the column count of 5.
enum DetalheCol { ColQde = 0, ColId, ColItem, ColTipo, ColTamanho };
} // namespace

// With idcliente 0 the dialog opens empty. The models have the dialog as parent and go with it; ui
// has no parent, so the destructor deletes it.
ProcurarCliente::ProcurarCliente(Login *conexao, int idcliente, int idendereco, QWidget *parent)
    : QDialog(parent), ui(new Ui::ProcurarCliente), conn(conexao)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    modalcliente = new QSqlQueryModel(this);
    modalendereco = new QSqlQueryModel(this);
    modalultimospedidos = new QSqlQueryModel(this);
    modaldetalhe = new QSqlQueryModel(this);

    // The keypad's Enter closes with the chosen address.
    auto *enter = new QShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Enter), this);
    // The key runs the button's own slot, so it too is refused while no address is chosen.
    connect(enter, &QShortcut::activated, this, &ProcurarCliente::on_pushButton_cadastrocliente_2_clicked);

    ui->listView_procurarcliente->setModel(modalcliente);
    // The list draws the name column alone; the other columns stay in modalcliente, where the
    // click handler reads the id by row.
    ui->listView_procurarcliente->setModelColumn(CliNome);
    ui->tableView_endereco->setModel(modalendereco);
    ui->tableView_ultimospedidos->setModel(modalultimospedidos);
    // A view does not own its delegates, so the dialog is their parent. Columns 1 and 2 are the
    // value and the date, as headed in AtualizaUltimosPedidos.
    ui->tableView_ultimospedidos->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView_ultimospedidos->setItemDelegateForColumn(2, new DateFormatDelegate(this));
    // The casts give the list one element type; the loop could not deduce it from a QTableWidget
    // pointer beside QTableView pointers.
    for (QTableView *v : {static_cast<QTableView *>(ui->tableView_endereco), ui->tableView_ultimospedidos,
                          static_cast<QTableView *>(ui->tableWidget_detalhe)})
        v->verticalHeader()->hide();
    ui->tableWidget_detalhe->setColumnCount(5);
    ui->tableWidget_detalhe->setHorizontalHeaderLabels(
        {QStringLiteral("Qde"), QStringLiteral("ID"), QStringLiteral("Item"), QStringLiteral("Tipo"),
         QStringLiteral("Tamanho")});

    if (idcliente != 0) {
        // The ids are set before the reads, so a failed read leaves the caller's choice in place.
        id_cliente = idcliente;
        id_endereco = idendereco;
        // Local models are enough here: the labels take copies of the text, and the models end
        // with the block.
        QSqlQueryModel dados;
        const int achou = QueryUtility::LerDadosCliente(id_cliente, &dados);
        // 0 means the customer was read and a negative value that the read failed; a positive
        // value brings no message and leaves the labels as they are.
        if (achou == 0)
            MostrarCliente(id_cliente, &dados);
        else if (achou < 0)
            Utility::critical(this, QStringLiteral("Procura de Cliente"),
                              QStringLiteral("Erro na leitura dos dados do cliente!"));
        AtualizaUltimosPedidos(id_cliente);
        QSqlQueryModel enderecos;
        if (!QueryUtility::LerEndereco(id_cliente, true, &enderecos))
            Utility::critical(this, QStringLiteral("Procura de Cliente"),
                              QStringLiteral("Erro na leitura dos endereços do cliente!"));
        MostrarEndereco(id_endereco, &enderecos);
    }
}

ProcurarCliente::~ProcurarCliente()
{
    delete ui;
}

// ---------------------------------------------------------------- search

void ProcurarCliente::on_pushButton_procurarcliente_clicked()
{
    // A search alone chooses nothing: both ids keep their values until a row of the list is
    // clicked. The result is negative on a failed read, 0 when rows were found and positive when
    // none matched.
    const int achou = QueryUtility::ProcuraCliente(ui->lineEdit_procurarcliente->text(), modalcliente);
    if (achou < 0) {
        Utility::critical(this, QStringLiteral("Procura de Cliente"), QStringLiteral("Erro na leitura dos clientes!"));
        return;
    }
    if (achou != 0) {
        Utility::information(this, QStringLiteral("Procura de Cliente"), QStringLiteral("Cliente não cadastrado!"));
        return;
    }
    ui->listView_procurarcliente->setModel(modalcliente);
    ui->listView_procurarcliente->setModelColumn(CliNome);
}

void ProcurarCliente::on_listView_procurarcliente_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The clicked index points at the name column, so the id is fetched from the same row of the
    // model.
    const int id = modalcliente->index(index.row(), CliId).data().toInt();
    // A second click on the current customer must not drop the address already chosen.
    if (id == id_cliente)
        return;
    id_cliente = id;
    MostrarCliente(id_cliente, modalcliente);
    // MostrarEndereco leaves the labels alone when it finds no row, so the former customer's
    // street would stay on screen for a customer with two addresses.
    ui->label_ruacliente->setText(QStringLiteral("[rua]"));
    ui->label_bairrocliente->setText(QStringLiteral("[bairro]"));
    id_endereco = 0;
    lerEnderecos(id_cliente);
    AtualizaUltimosPedidos(id_cliente);
    // A lone address needs no double click. With several, id_endereco stays 0 until the operator
    // picks one.
    if (modalendereco->rowCount() == 1)
        SelecionaEndereco(0);
}

// Refills modalendereco for the customer and prepares the table; choosing an address is left to
// the caller.
void ProcurarCliente::lerEnderecos(int id)
{
    // Only addresses in a neighbourhood the shop delivers to can be chosen.
    const bool lido = QueryUtility::LerEndereco(id, true, modalendereco);
    const QList<QPair<int, QString>> titulos = {{EndRua, QStringLiteral("Rua")}, {EndNumero, QStringLiteral("Número")},
                                                {EndBloco, QStringLiteral("Bloco")}, {EndApto, QStringLiteral("Apto")},
                                                {EndBairro, QStringLiteral("Bairro")}, {EndCep, QStringLiteral("CEP")},
                                                {EndCidade, QStringLiteral("Cidade")}};
    // A QSqlQueryModel refuses headings for columns it does not have, so they are set after the
    // read.
    for (const auto &t : titulos)
        modalendereco->setHeaderData(t.first, Qt::Horizontal, t.second);
    QTableView *v = ui->tableView_endereco;
    v->setModel(modalendereco);
    v->hideColumn(EndId);
    v->hideColumn(EndCliente);
    for (int c = EndPrimeiraOculta; c < EndColunas; ++c)
        v->hideColumn(c);
    v->resizeColumnsToContents();
    if (!lido)
        Utility::critical(this, QStringLiteral("Procura de Cliente"),
                          QStringLiteral("Erro na leitura dos endereços do cliente!"));
}

// Looks the id up row by row and copies the first match into the labels; without a match they keep
// their text. The model is a parameter because the constructor passes a local one. It must have
// the ClienteCol column order.
void ProcurarCliente::MostrarCliente(int id, QSqlQueryModel *modal)
{
    for (int r = 0; r < modal->rowCount(); ++r) {
        if (modal->index(r, CliId).data().toInt() != id)
            continue;
        ui->label_nomecliente->setText(modal->index(r, CliNome).data().toString());
        ui->label_fonecliente->setText(modal->index(r, CliFone).data().toString());
        ui->label_celularcliente->setText(modal->index(r, CliCelular).data().toString());
        return;
    }
}

// ---------------------------------------------------------------- address

void ProcurarCliente::on_tableView_endereco_doubleClicked(const QModelIndex &index)
{
    if (index.isValid())
        SelecionaEndereco(index.row());
}

// Makes the address in the given row the chosen one. A row outside the model gives 0, which counts
// as no address, so callers may pass row 0 for an empty list.
void ProcurarCliente::SelecionaEndereco(int linha)
{
    id_endereco = linha >= 0 && linha < modalendereco->rowCount() ? modalendereco->index(linha, EndId).data().toInt()
                                                                  : 0;
    MostrarEndereco(id_endereco, modalendereco);
}

// Shows the address with this id and leaves the labels unchanged when the model has no such row.
// The model must have the EnderecoCol column order.
void ProcurarCliente::MostrarEndereco(int id, QSqlQueryModel *modal)
{
    for (int r = 0; r < modal->rowCount(); ++r) {
        if (modal->index(r, EndId).data().toInt() != id)
            continue;
        // The arg call with two strings fills both places in one pass, so a percent sign in the
        // street name is not taken for a placeholder. Street "Rua A" and number 12 give "Rua A,
        // 12".
        ui->label_ruacliente->setText(QStringLiteral("%1, %2").arg(modal->index(r, EndRua).data().toString(),
                                                                   modal->index(r, EndNumero).data().toString()));
        ui->label_bairrocliente->setText(modal->index(r, EndBairro).data().toString());
        return;
    }
}

// ---------------------------------------------------------------- orders

void ProcurarCliente::AtualizaUltimosPedidos(int id)
{
    const bool lido = QueryUtility::LerUltimosPedidos(id, modalultimospedidos);
    // The list holds the newest orders; the sum counts them all. Orders that
    // could not be read have no total: no "0,00" for them.
    Money soma;
    // The sum is not read at all when the list failed.
    const bool somado = lido && QueryUtility::LerSomaPedidosCliente(id, &soma);
    // The empty text also removes the total of the customer shown before.
    ui->label_totalpedidos->setText(somado ? soma.toReais() : QString());
    modalultimospedidos->setHeaderData(0, Qt::Horizontal, QStringLiteral("Pedido"));
    modalultimospedidos->setHeaderData(1, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modalultimospedidos->setHeaderData(2, Qt::Horizontal, QStringLiteral("Data"));
    ui->tableView_ultimospedidos->setModel(modalultimospedidos);
    if (!lido)
        Utility::critical(this, QStringLiteral("Procura de Cliente"),
                          QStringLiteral("Erro na leitura dos pedidos do cliente!"));
}

void ProcurarCliente::on_tableView_ultimospedidos_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Column 0 holds the order number, whichever cell of the row was clicked. The table is rebuilt
    // before the message, so it already shows what modaldetalhe now holds when the box opens.
    const bool lido = QueryUtility::LerDetalhes(modalultimospedidos->index(index.row(), 0).data().toInt(), modaldetalhe);
    MontaDetalhe(ui->tableWidget_detalhe, modaldetalhe);
    if (!lido)
        Utility::critical(this, QStringLiteral("Procura de Cliente"), QStringLiteral("Erro na leitura dos itens do pedido!"));
}

// Writes one table row per order line. Flavours of one item share a line time, and only the first
// of them carries quantity, note and size. Two menu lines of time 500 with DetFracao 2 show as
// "1/2 X" with those cells filled, then "1/2 Y" with them empty.
void ProcurarCliente::MontaDetalhe(QTableWidget *Widget, QSqlQueryModel *modal)
{
    // clear() removes the header labels too, so they are set again below.
    Widget->clear();
    Widget->setColumnCount(5);
    Widget->setRowCount(0);
    Widget->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("ID"), QStringLiteral("Item"),
                                       QStringLiteral("Tipo"), QStringLiteral("Tamanho")});
    int item = 0;
    qint64 hora = 0;
    int tabela_linha = 0;
    for (int r = 0; r < modal->rowCount(); ++r) {
        auto v = [modal, r](int c) { return modal->index(r, c).data(); };
        ++item;
        const bool menu = v(DetTipoMenu).toInt() == 1;
        // The menu-item lines of one line time are the flavours of one item.
        if (menu && v(DetHora).toLongLong() != hora) {
            // Restarts the count, so this line is the first of its item. In the example above,
            // item is 1 for the first line and 2 for the second, which has the same time.
            item = 1;
            hora = v(DetHora).toLongLong();
        }
        Widget->insertRow(tabela_linha);
        // The lambda copies the current row number, so it is made anew for each line, after
        // insertRow has created the row. The table takes ownership of the new cells.
        auto put = [Widget, tabela_linha](int col, const QString &texto) {
            Widget->setItem(tabela_linha, col, new QTableWidgetItem(texto));
        };
        put(ColId, v(DetCodigo).toString());
        if (menu) {
            const int sabores = v(DetFracao).toInt();
            const QString nome = v(DetNome).toString();
            // A value below 2 is an undivided item and shows the plain name. The number is put in
            // first, so the name is not scanned for placeholders.
            put(ColItem, sabores < 2 ? nome : QStringLiteral("1/%1 %2").arg(sabores).arg(nome));
            if (item == 1) {
                // The 'g' format drops trailing zeros: 2.0 shows as 2 and 0.5 as 0.5.
                put(ColQde, QString::number(v(DetQtde).toDouble(), 'g', 10));
                const QString obs = v(DetObs).toString();
                put(ColTipo, obs.isEmpty() ? QString() : QStringLiteral("(%1)").arg(obs));
                put(ColTamanho, v(DetTamanho).toString());
            }
        } else {
            put(ColItem, v(DetNome).toString());
            // This column has two uses: the note in brackets for menu items, the DetMenu text for
            // other lines.
            put(ColTipo, v(DetMenu).toString());
        }
        ++tabela_linha;
    }
    Widget->resizeRowsToContents();
    Widget->resizeColumnToContents(ColQde);
    Widget->resizeColumnToContents(ColId);
    // The item column gets a third of the dialog's width, not of the table's: 300 for a dialog 900
    // wide. The others fit their contents.
    Widget->setColumnWidth(ColItem, width() / 3);
    Widget->resizeColumnToContents(ColTipo);
    Widget->resizeColumnToContents(ColTamanho);
}

// ---------------------------------------------------------------- buttons

void ProcurarCliente::on_pushButton_cadastrocliente_clicked()
{
    Cliente dialog(conn);
    dialog.setModal(true);
    dialog.exec();
    // The id alone tells whether there is a customer to show; the result of exec() is not used.
    // With 0 the current choice stays untouched.
    const int id = dialog.LerIDCliente();
    if (id == 0)
        return;
    id_cliente = id;
    // The rows of the customer shown before are not this one's.
    const int achou = QueryUtility::LerDadosCliente(id_cliente, modalcliente);
    if (achou != 0)
        modalcliente->clear();
    if (achou < 0)
        Utility::critical(this, QStringLiteral("Procura de Cliente"), QStringLiteral("Erro na leitura dos dados do cliente!"));
    MostrarCliente(id_cliente, modalcliente);
    AtualizaUltimosPedidos(id_cliente);
    lerEnderecos(id_cliente);
    // Here the first address is taken even if there are several. With none, id_endereco becomes 0.
    SelecionaEndereco(0);
}

void ProcurarCliente::on_pushButton_limparcliente_clicked()
{
    ui->label_nomecliente->setText(QStringLiteral("[nome]"));
    ui->label_fonecliente->setText(QStringLiteral("[fone]"));
    ui->label_celularcliente->setText(QStringLiteral("[celular]"));
    ui->label_ruacliente->setText(QStringLiteral("[rua]"));
    ui->label_bairrocliente->setText(QStringLiteral("[bairro]"));
    // Both ids go back to 0, so the dialog cannot be accepted until an address is chosen again.
    id_endereco = 0;
    id_cliente = 0;
    modalcliente->clear();
    modalendereco->clear();
    // A view has no selection model until it is given a model, hence the test.
    if (ui->listView_procurarcliente->selectionModel())
        ui->listView_procurarcliente->selectionModel()->clear();
    if (ui->tableView_endereco->selectionModel())
        ui->tableView_endereco->selectionModel()->clear();
    // Dropping the rows keeps the column headings, which clear() would remove.
    ui->tableWidget_detalhe->setRowCount(0);
    modalultimospedidos->clear();
    modaldetalhe->clear();
}

void ProcurarCliente::on_pushButton_cadastrocliente_2_clicked()
{
    // 0 is the mark for no address. The dialog stays open, so the operator can still pick one.
    if (id_endereco == 0) {
        Utility::critical(this, QStringLiteral("Seleção"), QStringLiteral("Favor selecionar endereço!"));
        return;
    }
    accept();
}

void ProcurarCliente::on_pushButton_cancelar_clicked()
{
    // A caller reading the ids after "Cancelar" finds no choice.
    id_cliente = 0;
    id_endereco = 0;
    reject();
}
