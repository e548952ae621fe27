/*
 * Runs an order-entry screen that takes items from the catalogue into a cart kept in the database.
 * A double-click moves an item into the selection table; when that holds max_sel rows, the extras
 * dialog opens and the cart is read again into modalcart. After a cart change the steps are the
 * same: ReadCart, showcart, calculatotal, AtualizaTotal. Choosing a customer sets taxa_entrega
 * through MostrarEndereco, so the totals are refreshed after that too. A timer repeats the
 * catalogue search when the filter text changes.
 */
#include "orders/confeccao.h"
#include "ui_confeccao.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "catalogue/catalogo.h"
#include "printing/itemtable.h"
#include "sales/cartcolumns.h"
#include "sales/carttable.h"
#include "sales/inserirextras.h"
#include "widgets/screenhelpers.h"
#include "widgets/connectionindicator.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableWidgetItem>

namespace {

// Catalogue columns (QueryUtility::LeCardapio).
enum MenuColumn { MenuIdCardapio = 0, MenuNome = 2, MenuDescricao = 3, MenuTipo = 4, MenuPreco = 5, MenuTamanho = 8, MenuVendaFrac = 11 };


// Address columns (QueryUtility::LerEndereco).
enum EnderecoColumn {
    // MostrarEndereco reads by these positions, so they must follow the column order of the
    // address query.
    EndId = 0, EndRua = 2, EndNumero = 3, EndBloco = 4, EndBairro = 6, EndTaxa = 10, EndRuaCondo = 13, EndTaxaCondo = 15
};

constexpr int kMaxBusca = 100;

// Quantities with three decimals and a point ("1.000").
QString tresCasas(double qde)
{
    // QString::number ignores the locale, so the separator is a point on any system: 0.5 gives
    // "0.500".
    return QString::number(qde, 'f', 3);
}

QString valor2(Money v)
{
    return v.toPlain();
}

// A function-local static is built at first use, so the chooser can be set before a Confeccao
// exists, and the instances share it.
Confeccao::EscolheCliente &escolheCliente()
{
    static Confeccao::EscolheCliente fn;
    return fn;
}

} // namespace

// Must run before the dialog is constructed: the constructor tests for a chooser once and shuts
// off telephone attendance when there is none.
void Confeccao::setEscolheCliente(EscolheCliente escolhe)
{
    escolheCliente() = std::move(escolhe);
}

// The order of the steps matters. The models come first because the reads fill them; the menu
// groups come before ProcuraCardapio, which filters by the group selected in their box; and the
// old cart is deleted before the cart is read, so the table starts without it.
Confeccao::Confeccao(QWidget *parent) : QDialog(parent), ui(new Ui::Confeccao)
{
    ui->setupUi(this);
    ConnectionIndicator::attach(this);
    setWindowFlags(Qt::WindowFlags());
    // On a short screen the left column scrolls; it is never narrower than
    // its controls.
    ui->scrollArea_left->setMinimumWidth(ui->scrollAreaWidgetContents_left->minimumSizeHint().width()
                                         + ui->scrollArea_left->verticalScrollBar()->sizeHint().width());

    // The list holds the addresses of the member pointers, so the loop sets the members
    // themselves. The dialog is their parent and deletes them.
    for (QSqlQueryModel **m : {&modalmenu, &modalcardapio, &modalcart, &modalsubmenu, &modaladicionais,
                               &modalcliente, &modalendereco})
        *m = new QSqlQueryModel(this);

    ui->comboBox_atendimento->addItem(QStringLiteral("Balcão"));
    ui->comboBox_atendimento->addItem(QStringLiteral("Telefone"));
    ui->comboBox_atendimento->setCurrentIndex(0);
    modo_atendimento = 1;
    // QComboBox uses a QStandardItemModel by default, whose items can be disabled one by one.
    if (!escolheCliente()) {
        // No customer screen in this build: no telephone attendance.
        if (auto *itens = qobject_cast<QStandardItemModel *>(ui->comboBox_atendimento->model()))
            itens->item(1)->setEnabled(false);
        ui->pushButton_alterarcadastro->setEnabled(false);
    }

    if (!QueryUtility::LerItemMenu(conn, modalmenu, 1))
        Utility::critical(this, QStringLiteral("Confecção"), QStringLiteral("Erro na leitura dos grupos do cardápio!"));
    // The group id goes in as item data, which the catalogue reads use as a filter. The entries
    // follow the model's row order, which ProcuraCardapio needs for its result.
    for (int i = 0; i < modalmenu->rowCount(); ++i)
        ui->comboBox_menu_2->addItem(modalmenu->data(modalmenu->index(i, 0)).toString(),
                                     modalmenu->data(modalmenu->index(i, 1)).toInt());

    max_sel = ProcuraCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                              ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2);

    // Only what this user left on this workstation: a cart the same user is
    // building at another workstation stays.
    if (!QueryUtility::ApagaCartHost(user_id, hostname))
        Utility::critical(this, QStringLiteral("Carrinho"), QStringLiteral("O carrinho anterior não foi limpo:\nErro na gravação de dados!"));
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
    MontaCart(modalcart, ui->tableWidget_carrinho_2);

    // Controls of the full sales screen that this one does not use.
    for (QWidget *w : {static_cast<QWidget *>(ui->pushButton_finalizarcompra_2),
                       static_cast<QWidget *>(ui->pushButton_caixa), static_cast<QWidget *>(ui->pushButton_inseriritem_2),
                       static_cast<QWidget *>(ui->pushButton_apagar_2),
                       static_cast<QWidget *>(ui->comboBox_impressoras_2)})
        w->setEnabled(false);
    for (int i = 1; i < ui->tabWidget_2->count(); ++i)
        ui->tabWidget_2->setTabEnabled(i, false);

    // Polling once a second spares a query for each key typed. The timer also fires while a modal
    // dialog opened from here runs its event loop.
    connect(&spooler, &QTimer::timeout, this, &Confeccao::SearchItem);
    spooler.start(1000);
}

Confeccao::~Confeccao()
{
    delete ui;
}

// ---------------------------------------------------------------- catalogue

int Confeccao::ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                               QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar)
{
    // The filters are read before the boxes are rebuilt, as clear() drops their current data. An
    // empty box gives an empty text or group 0.
    const QString tipo = comboBox_tipo->count() > 0 ? comboBox_tipo->currentData().toString() : QString();
    const int idmenu = comboBox_menu->count() > 0 ? comboBox_menu->currentData().toInt() : 0;
    const QString tamanho = comboBox_tamanho->count() > 0 ? comboBox_tamanho->currentData().toString() : QString();
    if (!QueryUtility::LeCardapio(idmenu, lineEdit_filtrar->text(), tamanho, tipo, modalcardapio, 1, kMaxBusca))
        qDebug() << "Confeccao::ProcuraCardapio falhou";

    comboBox_tipo->clear();
    comboBox_tipo->addItem(QStringLiteral("Tipos"), QString());
    ProcessaCardapio(comboBox_tipo, modalcardapio, MenuTipo);
    comboBox_tipo->setCurrentIndex(0);
    comboBox_tamanho->clear();
    comboBox_tamanho->addItem(QStringLiteral("Tamanho"), QString());
    ProcessaCardapio(comboBox_tamanho, modalcardapio, MenuTamanho);
    comboBox_tamanho->setCurrentIndex(0);
    AtualizaCardapio(modalcardapio, tableView);

    // The box index serves as the row in modalmenu. Column 2 of that row becomes max_sel in the
    // constructor, the number of selected items that opens the extras dialog; without a valid row
    // the result is 0.
    const int row = comboBox_menu->currentIndex();
    if (row >= 0 && row < modalmenu->rowCount())
        return modalmenu->data(modalmenu->index(row, 2)).toInt();
    return 0;
}

// Adds each distinct value once, in the order of first appearance: rows P, M, P, G give the
// entries P, M, G. The value is also the item data, so it can go straight back as a filter.
void Confeccao::ProcessaCardapio(QComboBox *combo, QSqlQueryModel *model, int coluna)
{
    QStringList vistos;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString v = model->data(model->index(r, coluna)).toString();
        if (vistos.contains(v))
            continue;
        vistos << v;
        combo->addItem(v, v);
    }
}

void Confeccao::AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView)
{
    Catalogo::mostrarCardapio(modal, tableView, {1, 2, 5, 8});
    tableView->resizeColumnsToContents();
}

// Reads the catalogue when the filter text differs from the last one searched. The connection test
// comes before the text is stored, so text typed while the database is away is searched on the
// first tick after it returns. A change in the group, type or size box alone starts no search
// here; it takes effect with the next text.
void Confeccao::SearchItem()
{
    // While the database cannot be reached the tick reads nothing.
    if (!ShopConnectionWatch::reachable())
        return;
    const QString texto = ui->lineEdit_filtrar_2->text();
    if (texto == filtraritem)
        return;
    // Stored before the read, so a failing search is logged once per text and not repeated every
    // second.
    filtraritem = texto;
    if (!QueryUtility::LeCardapio(ui->comboBox_menu_2->currentData().toInt(), texto,
                                  ui->comboBox_tamanho_2->currentData().toString(),
                                  ui->comboBox_tipo_2->currentData().toString(), modalcardapio, 1, kMaxBusca))
        qDebug() << "Confeccao::SearchItem falhou";
    AtualizaCardapio(modalcardapio, ui->tableView_cardapio_2);
    ui->tableView_cardapio_2->selectRow(0);
}

// Shows the name and description for the last selected cell and puts nothing into the cart;
// without a selection both are empty. The view's row is used as a row of modalcardapio, so the
// view must show that model in its own order.
void Confeccao::on_pushButton_inserir_2_clicked()
{
    QItemSelectionModel *sel = ui->tableView_cardapio_2->selectionModel();
    const QModelIndexList cells = sel ? sel->selectedIndexes() : QModelIndexList();
    QString nome, descricao;
    if (!cells.isEmpty()) {
        const int row = cells.last().row();
        nome = modalcardapio->data(modalcardapio->index(row, MenuNome)).toString();
        descricao = modalcardapio->data(modalcardapio->index(row, MenuDescricao)).toString();
    }
    Utility::information(this, QStringLiteral("Informações do item"), QStringLiteral("%1\n%2").arg(nome, descricao));
}

// ---------------------------------------------------------------- into the cart

void Confeccao::on_tableView_cardapio_2_doubleClicked(const QModelIndex &)
{
    InserirItens(modo_atendimento, 0, max_sel, ui->tableView_cardapio_2, ui->tableWidget_selecao_2,
                 ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2, ui->label_valorentrega_2,
                 ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
}

// Moves the highlighted items into the selection table and opens the extras dialog once it holds
// exactly max rows. With max 2, the first double-click adds a row and returns; a second item fills
// the selection and opens the dialog. The selection is then emptied whatever the dialog's result,
// and the cart is read again from the database to show what came of it.
void Confeccao::InserirItens(int tela, int sabor, int max, QTableView *tableView, QTableWidget *tableWidget_selecao,
                             QTableWidget *tableWidget_carrinho, QLabel *label_total, QLabel *label_desconto,
                             QLabel *label_valorentrega, QLabel *label_troco, QLabel *label_valor,
                             QLabel *label_nomebandeira)
{
    Q_UNUSED(sabor)
    // A note still in its cell editor goes with the selection.
    Utility::commitOpenEditors(this);
    QItemSelectionModel *sel = tableView->selectionModel();
    const QModelIndexList cells = sel ? sel->selectedIndexes() : QModelIndexList();
    QList<int> ids;
    for (const QModelIndex &cell : cells) {
        const int row = cell.row();
        // A false value is what refuses the item. The return comes before InsertListTableWidget,
        // so one such item keeps the whole highlighted group out.
        if (!modalcardapio->data(modalcardapio->index(row, MenuVendaFrac)).toBool()) {
            Utility::information(this, QStringLiteral("Inserir Item"), QStringLiteral("Item com venda fracionada"));
            return;
        }
        const int id = modalcardapio->data(modalcardapio->index(row, MenuIdCardapio)).toInt();
        // Column 1 of the selection table holds the catalogue id; an item already there is not
        // added by another double-click.
        bool naSelecao = false;
        for (int r = 0; r < tableWidget_selecao->rowCount(); ++r)
            if (tableWidget_selecao->item(r, 1) && tableWidget_selecao->item(r, 1)->text().toInt() == id)
                naSelecao = true;
        if (!naSelecao)
            ids << id;
    }
    if (!Utility::InsertListTableWidget(conn, ids, modalcardapio, tableWidget_selecao))
        Utility::information(this, QStringLiteral("Seleção"), QStringLiteral("Máximo de seleção"));

    if (tableWidget_selecao->rowCount() != max)
        return;

    // The three lists run in parallel, one entry per row with quantity 1. A missing cell gives id
    // 0 or an empty note instead of being skipped, so the indexes stay aligned.
    QList<int> escolhidos, qtde;
    QStringList obs;
    for (int r = 0; r < tableWidget_selecao->rowCount(); ++r) {
        escolhidos << (tableWidget_selecao->item(r, 1) ? tableWidget_selecao->item(r, 1)->text().toInt() : 0);
        qtde << 1;
        obs << (tableWidget_selecao->item(r, 11) ? tableWidget_selecao->item(r, 11)->text() : QString());
    }
    {
        // Declared ahead of the dialog, which gets its address, so it outlives the dialog.
        int limite = 0;
        InserirExtras dialog(conn, this);
        dialog.setModal(true);
        dialog.SetModo(tela, id_cliente, id_endereco);
        dialog.SetValues(&limite, escolhidos, qtde, obs, modalsubmenu, modaladicionais, 0);
        dialog.exec();
    }
    tableWidget_selecao->clearContents();
    tableWidget_selecao->setRowCount(0);
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
    showcart(tableWidget_carrinho);
    calculatotal();
    AtualizaTotal(tela, label_total, label_desconto, label_valorentrega, label_troco, label_valor, label_nomebandeira);
}

// Edits a line through the extras dialog, which finds it by its CartHora value. The table row is
// used as a row of modalcart, so the table must show that model line for line. A false
// CartVendaFrac refuses the edit.
void Confeccao::on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= modalcart->rowCount())
        return;
    if (!modalcart->data(modalcart->index(row, CartVendaFrac)).toBool()) {
        Utility::information(this, QStringLiteral("Editar item"),
                             QStringLiteral("Item com venda fracionada não permite edição"));
        return;
    }
    {
        int limite = 0;
        InserirExtras dialog(conn, this);
        dialog.setModal(true);
        dialog.SetModo(modo_atendimento, id_cliente, id_endereco);
        dialog.ChangeValues(modalcart->data(modalcart->index(row, CartHora)).toInt(), &limite, modalsubmenu,
                            modaladicionais);
        dialog.exec();
    }
    ui->tableWidget_carrinho_2->clear();
    ui->tableWidget_carrinho_2->setRowCount(0);
    atualizaCarrinho();
}

// ReadCart refills modalcart, which showcart draws and calculatotal sums into total for
// AtualizaTotal. Summing before the read would show the amount of the old cart.
void Confeccao::atualizaCarrinho()
{
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
    showcart(ui->tableWidget_carrinho_2);
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_desconto_2, ui->label_valorentrega_2,
                  ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
}

// ---------------------------------------------------------------- the cart

void Confeccao::showcart(QTableWidget *tableWidget_carrinho)
{
    MontaCart(modalcart, tableWidget_carrinho);
}

void Confeccao::MontaCart(QSqlQueryModel *cart, QTableWidget *tableWidget_carrinho)
{
    // The prices last, an add-on without its note; the promotion columns are
    // not read here.
    static const CartTable::Colunas colunas{
        {{CartTable::Campo::Qde, QStringLiteral("Qde")},
         {CartTable::Campo::Codigo, QStringLiteral("Código")},
         {CartTable::Campo::Item, QStringLiteral("Item")},
         {CartTable::Campo::Tipo, QStringLiteral("Tipo")},
         {CartTable::Campo::Tamanho, QStringLiteral("Tamanho")},
         {CartTable::Campo::Obs, QStringLiteral("Obs.")},
         {CartTable::Campo::ValorUnit, QStringLiteral("Valor Unit.")},
         {CartTable::Campo::ValorItem, QStringLiteral("Valor Item")}},
        &tresCasas, false};
    // calculatotal passes the same Cart::precoMedio() to Cart::total, so lines and sum follow one
    // pricing rule; change them together.
    CartTable::desenhar(cart, tableWidget_carrinho, colunas, Cart::precoMedio());
}

void Confeccao::calculatotal()
{
    total = Cart::total(modalcart, Cart::precoMedio());
}

// The amount to pay is items plus delivery fee less discount, not below zero. Items of 50.00, a
// fee of 5.00 and a discount of 10.00 leave 45.00, and a payment of 50.00 gives 5.00 change; a
// discount of 60.00 makes amount and change zero. total is read, not computed, so calculatotal
// must run first.
void Confeccao::AtualizaTotal(int tela, QLabel *label_total, QLabel *label_desconto, QLabel *label_valorentrega,
                              QLabel *label_troco, QLabel *label_valor, QLabel *label_nomebandeira)
{
    const Money bruto = total + taxa_entrega;
    const Money aPagar = bruto > desconto ? bruto - desconto : Money();
    label_valor->setText(valor2(total));
    label_total->setText(valor2(aPagar));
    label_desconto->setText(valor2(desconto));
    if (tela == 0)
        label_valorentrega->setText(valor2(taxa_entrega));
    valor_troco = (valor_pagamento.isPositive() && bruto > desconto) ? valor_pagamento - aPagar : Money();
    label_troco->setText(valor2(valor_troco));
    label_nomebandeira->setText(nome_bandeira);
}

// ---------------------------------------------------------------- removing lines

void Confeccao::on_pushButton_apagaritemcarrinho_2_clicked()
{
    ApagaItemCarrinho(modo_atendimento, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2,
                      ui->label_valorentrega_2, ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
}

void Confeccao::on_pushButton_limparcarrinho_2_clicked()
{
    LimpaCarrinho(modo_atendimento, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_desconto_2,
                  ui->label_valorentrega_2, ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
}

// Deletes the selected lines and redraws from the database, so a line that could not be deleted is
// still shown. Without a selection nothing changes.
void Confeccao::ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                                  QLabel *label_desconto, QLabel *label_valorentrega, QLabel *label_troco,
                                  QLabel *label_valor, QLabel *label_nomebandeira)
{
    const QModelIndexList cells = CartTable::selecionadas(this, tableWidget_carrinho);
    if (cells.isEmpty())
        return;
    cart_apagaitem(cells);
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
    showcart(tableWidget_carrinho);
    calculatotal();
    AtualizaTotal(tela, label_total, label_desconto, label_valorentrega, label_troco, label_valor, label_nomebandeira);
}

// Clears by the same path as a single removal. ApagaItemCarrinho works on the table's selection,
// so the lines to delete must be selected once confirmaLimpar returns true.
void Confeccao::LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                              QLabel *label_desconto, QLabel *label_valorentrega, QLabel *label_troco,
                              QLabel *label_valor, QLabel *label_nomebandeira)
{
    if (CartTable::confirmaLimpar(this, tableWidget_carrinho))
        ApagaItemCarrinho(tela, tableWidget_carrinho, label_total, label_desconto, label_valorentrega, label_troco,
                          label_valor, label_nomebandeira);
}

// Cart::apagar answers with an error text, empty when there is none. It is logged and the caller
// goes on to read the cart again.
void Confeccao::cart_apagaitem(QList<QModelIndex> indexes)
{
    const QString erro = Cart::apagar(modalcart, indexes);
    if (!erro.isEmpty())
        qDebug() << "erro " << erro;
}

// ---------------------------------------------------------------- customer

void Confeccao::modoBalcao()
{
    // Mode 1 is the counter, with no customer, address or fee. The fee changes here but the total
    // labels do not, so callers run calculatotal and AtualizaTotal afterwards.
    modo_atendimento = 1;
    ui->pushButton_alterarcadastro->setEnabled(false);
    ui->comboBox_modopagamento_2->setEnabled(true);
    ui->pushButton_desconto_2->setEnabled(true);
    ui->checkBox_imprimircupom->setEnabled(true);
    id_cliente = 0;
    id_endereco = 0;
    taxa_entrega = Money();
    // With id 0 both methods reset their labels and return before looking at the model.
    MostrarCliente(0, modalcliente);
    MostrarEndereco(0, modalendereco);
    ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
    // setCurrentIndex does not emit activated(), so the slot that calls this method is not entered
    // again.
    ui->comboBox_atendimento->setCurrentIndex(0);
}

// Expects id_cliente and id_endereco to be set. MostrarEndereco runs even after a failed read,
// because it starts by clearing the labels and the fee; the error message waits until that is
// done.
void Confeccao::mostraClienteEscolhido()
{
    if (QueryUtility::LerDadosCliente(id_cliente, modalcliente) < 0)
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura dos dados do cliente!"));
    MostrarCliente(id_cliente, modalcliente);
    const bool lido = QueryUtility::LerEndereco(id_cliente, (config & 4) != 0, modalendereco);
    MostrarEndereco(id_endereco, modalendereco);
    if (!lido)
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura dos endereços do cliente!"));
}

// Index and mode run opposite ways: index 0 is the counter, mode 1, and index 1 the telephone,
// mode 0. The chooser writes to local variables, taken over when it returns true with a nonzero
// customer, so a cancelled choice keeps a customer chosen earlier. If there is no address in the
// end, the screen goes back to the counter.
void Confeccao::on_comboBox_atendimento_activated(int index)
{
    ui->checkBox_viagem->setChecked(false);
    ui->checkBox_viagem->setEnabled(true);
    if (index == 1 && escolheCliente()) {
        modo_atendimento = 0;
        ui->pushButton_alterarcadastro->setEnabled(true);
        ui->checkBox_viagem->setChecked(true);
        ui->checkBox_viagem->setEnabled(false);
        int cliente = 0, endereco = 0;
        if (escolheCliente()(conn, QString(), &cliente, &endereco) && cliente != 0) {
            id_cliente = cliente;
            id_endereco = endereco;
        }
        if (id_endereco != 0)
            mostraClienteEscolhido();
        else
            modoBalcao();
    } else {
        modoBalcao();
    }
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_desconto_2, ui->label_valorentrega_2,
                  ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
}

void Confeccao::on_pushButton_alterarcadastro_clicked()
{
    if (!escolheCliente())
        return;
    // The chooser works on copies, so a cancelled choice leaves the current customer in place.
    int cliente = id_cliente, endereco = id_endereco;
    if (escolheCliente()(conn, ui->label_nomecliente_3->text(), &cliente, &endereco) && cliente != 0) {
        id_cliente = cliente;
        id_endereco = endereco;
    }
    if (id_endereco != 0) {
        mostraClienteEscolhido();
        calculatotal();
        AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_desconto_2, ui->label_valorentrega_2,
                      ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
    } else {
        const int modo = modo_atendimento;
        modoBalcao();
        // The attendance mode stays what it was.
        modo_atendimento = modo;
        calculatotal();
        AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_desconto_2, ui->label_valorentrega_2,
                      ui->label_troco_2, ui->label_valor_2, ui->label_nomebandeira);
    }
}

// Looks for the row with this id and reads its fields by column name, so the order of the query's
// columns does not matter here.
void Confeccao::MostrarCliente(int id, QSqlQueryModel *model)
{
    if (id == 0) {
        ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
        ui->label_fonecliente_3->clear();
        ui->label_celularcliente_3->clear();
        ui->label_obscliente->clear();
        return;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        const QSqlRecord rec = model->record(r);
        if (rec.value(QStringLiteral("id_cliente")).toInt() != id)
            continue;
        ui->label_nomecliente_3->setText(rec.value(QStringLiteral("nome")).toString().toUpper());
        ui->label_fonecliente_3->setText(rec.value(QStringLiteral("fone")).toString());
        ui->label_celularcliente_3->setText(rec.value(QStringLiteral("celular")).toString());
        ui->label_obscliente->setText(rec.value(QStringLiteral("obscliente")).toString());
        return;
    }
}

// Sets taxa_entrega besides the labels, so the totals depend on this call. The fee is reset first:
// address 0 or one not in the model costs nothing.
void Confeccao::MostrarEndereco(int id, QSqlQueryModel *model)
{
    taxa_entrega = Money();
    ui->label_ruacliente_3->clear();
    ui->label_bairrocliente_3->clear();
    ui->label_condominiocliente->clear();
    if (id == 0)
        return;
    auto value = [model](int r, int c) { return model->data(model->index(r, c)); };
    for (int r = 0; r < model->rowCount(); ++r) {
        if (value(r, EndId).toInt() != id)
            continue;
        ui->label_ruacliente_3->setText(
            QStringLiteral("%1, %2").arg(value(r, EndRua).toString(), value(r, EndNumero).toString()));
        ui->label_bairrocliente_3->setText(value(r, EndBairro).toString());
        taxa_entrega = Money::fromVariant(value(r, EndTaxa));
        const QString bloco = value(r, EndBloco).toString();
        if (!bloco.trimmed().isEmpty()) {
            // A block name marks a condominium, whose extra comes on top of the address fee: its
            // own when the condominium street is set, otherwise taxaextra_condo. A fee of 5.00
            // with street 12 and a condominium fee of 2.00 makes 7.00.
            taxa_entrega += value(r, EndRuaCondo).toInt() != 0 ? Money::fromVariant(value(r, EndTaxaCondo)) : taxaextra_condo;
            ui->label_condominiocliente->setText(bloco);
        }
        return;
    }
}
