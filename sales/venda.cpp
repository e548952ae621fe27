/*
 * Drives the sale screen: it searches the menu, gathers the chosen entries, puts them into the
 * stored cart and shows the totals. A pick travels from the menu model through InserirItens, which
 * leads it to the weight keypad, the typed-price dialog or the flavour dialog. After a change the
 * cart is read back before anything is drawn: ReadCart fills modalcart, calculatotal sums it into
 * total, and AtualizaTotal derives the labels from total, so that order has to be kept.
 * listSabores and listIdSabores hold an unfinished choice between clicks and are filled and
 * emptied together. Free delivery is checked again with each new total, while checaPromocao
 * recomputes the saving stored in an order.
 */
#include "sales/venda.h"
#include "ui_venda.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"
#include "catalogue/ligarcardapio.h"
#include "common/formatters.h"
#include "sales/cartcolumns.h"
#include "sales/carttable.h"
#include "sales/inserirextras.h"
#include "sales/precovariavel.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSystemTrayIcon>

namespace {

// Columns of the menu model (QueryUtility::LeCardapio).
enum MenuColumn {
    // Positions in the model's column order, not names: a column put in or taken out before one of
    // these in the menu query shifts what is read here without any error.
    MenuIdCardapio = 0, MenuNome = 2, MenuDescricao = 3, MenuPreco = 5, MenuVendaFrac = 11, MenuVariavel = 12
};


// Passed as the last argument of the LeCardapio calls, so that every way of filling the menu list
// asks for it under the same bound.
constexpr int kMaxBusca = 50;
// Ticks the search text must stay unchanged before SearchItem queries; the tick that first sees a
// new text counts as zero.
constexpr int kTicksParado = 5;
// Stands in the choice label while nothing is picked; the places that empty the flavour lists put
// it back, so label and lists agree.
const QString kEscolhas = QStringLiteral("[escolha(s)]");


} // namespace

Venda::Venda(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Venda)
    , conn(conexao)
{
    // The whole start-up sequence lives in venda_startup.cpp.
    iniciar();
}

// The sound checkbox is read while ui still exists, so ui goes last. The flavour dialog is not
// deleted here: its unique_ptr member releases it after this body and before QObject deletes the
// remaining children, so it is freed once although this window is its parent.
Venda::~Venda()
{
    QueryUtility::gravaAuditoria(QStringLiteral("Fechando Venda"), false);
    // The test sound belongs to the box: it does not ring on once the box
    // that started it is gone.
    if (ui->checkBox_som->isChecked())
        ifood_testalarm = false;
    delete cliente;
    delete ui;
}

void Venda::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject at once, and with this screen the program went.
    if (event->matches(QKeySequence::Cancel)) {
        // Accepting the event keeps Escape from travelling on to a parent widget; the key then
        // does what the close button does.
        event->accept();
        on_pushButton_fechar_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Venda::SetTelegram(Telegram::Bot *bot)
{
    // Only the pointer is kept and the destructor does not delete it, so the bot has to outlive
    // its use here.
    telegrambot = bot;
    ContasSemanaCelular();
}

void Venda::SetMoxaro(int *id)
{
    // The address is kept, not the number: an id filled in after this call is seen when
    // on_pushButton_ativar_clicked reads through the pointer. A null pointer counts there as id 0.
    moxaro_idpizzaria = id;
}

void Venda::setEntrega(int idEndereco, Money taxa)
{
    // The fee is stored twice on purpose of use: taxa_entrega is what is charged and shown,
    // entregaEndereco is what AtualizaTotal takes off when the delivery is waived. The labels do
    // not change until the next AtualizaTotal.
    id_endereco = idEndereco;
    taxa_entrega = taxa;
    entregaEndereco = taxa;
}

void Venda::limpar_modal(QSqlQueryModel *manter)
{
    // Null models and models without rows are skipped. With no model to keep, all four are
    // emptied; otherwise the one passed in keeps its rows.
    for (QSqlQueryModel *m : {modal_diario, finalizados, consignados, carne})
        if (m && m != manter && m->rowCount() > 0)
            m->clear();
}

// ---------------------------------------------------------------- menu search

void Venda::habilitaBotoesOnline()
{
    // Without localOnly the buttons are set once, on the first call that finds Moxaro_ID filled;
    // until then they stay as they are. With localOnly the id is not waited for and each call sets
    // them again.
    if ((flagAtivar || Moxaro_ID == 0) && !localOnly)
        return;
    flagAtivar = true;
    // "Cardápio" follows "Ativar Itens": both change what the online
    // channels offer.
    bool ativar = true;
    // Three cases. With no online host configured, the two menu buttons work and online service is
    // off. With a host configured that is not this machine, all three are off. On one of the
    // configured hosts the menu buttons work and the online button is left as it was.
    if (ifood_hostname.isEmpty() && moxaroHost.isEmpty()) {
        ui->pushButton_atendonline->setEnabled(false);
    } else if (hostname != ifood_hostname && hostname != moxaroHost) {
        ativar = false;
        ui->pushButton_atendonline->setEnabled(false);
    }
    ui->pushButton_ativar->setEnabled(ativar);
    ui->pushButton_alterarcardapio->setEnabled(ativar);
}

void Venda::on_pushButton_ativar_clicked()
{
    limpar_modal();
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_ativar_clicked"), false);
    const int idPizzaria = moxaro_idpizzaria ? *moxaro_idpizzaria : 0;
    // An id of 0 means that it has not arrived yet, which stops the dialog unless the program runs
    // with localOnly.
    if (idPizzaria == 0 && !localOnly) {
        Utility::critical(this, QStringLiteral("Moxaro"), QStringLiteral("Inicializando. Aguarde 1 minuto..."));
        return;
    }
    {
        // The inner block destroys the dialog before the menu is read again below, with the
        // filters still set on the screen.
        LigarCardapio dialog;
        dialog.SetValues(conn);
        dialog.SetMoxaro(idPizzaria);
        dialog.setModal(true);
        dialog.exec();
    }
    if (!QueryUtility::LeCardapio(ui->comboBox_menu_2->currentData().toInt(), ui->lineEdit_filtrar_2->text(),
                             ui->comboBox_tamanho_2->currentData().toString(),
                             ui->comboBox_tipo_2->currentData().toString(), modalcardapio, 1, kMaxBusca))
        qWarning() << "venda: LeCardapio falhou";
    AtualizaCardapio(modalcardapio, ui->tableView_cardapio_2);
}

void Venda::SearchItem()
{
    // Runs before the connection check, so the status is refreshed even while the search is held
    // back.
    atualizaStatus();
    // While the database cannot be reached the tick reads nothing: the
    // search runs on the first tick after the link is back.
    if (!ShopConnectionWatch::reachable())
        return;
    const QString texto = ui->lineEdit_filtrar_2->text();
    // Waits for the typing to pause. If "piz" becomes "pizz", this tick stores the new text and
    // sets the count to 0; five more ticks with "pizz" bring it to 5 and the query runs. Another
    // key in between starts the count again.
    if (texto != filtraritem) {
        filtraritem = texto;
        ntasks = 0;
        return;
    }
    ++ntasks;
    // The second test keeps an unchanged text from being queried again on every later tick, as the
    // count goes on growing past the limit.
    if (ntasks < kTicksParado || texto == filtraritem_old)
        return;
    // Stored before the query and the cart insert, so a text whose insert is refused is not tried
    // again, with another message, at every tick.
    filtraritem_old = texto;
    LeituraCodigoBarras(ui->lineEdit_filtrar_2);
    if (!QueryUtility::LeCardapio(ui->comboBox_menu_2->currentData().toInt(), texto,
                                 ui->comboBox_tamanho_2->currentData().toString(),
                                 ui->comboBox_tipo_2->currentData().toString(), modalcardapio, 1, kMaxBusca))
        qWarning() << "venda: LeCardapio falhou";
    AtualizaCardapio(modalcardapio, ui->tableView_cardapio_2);
    ui->tableView_cardapio_2->selectRow(0);

    // A garment shop sells a single hit (a barcode read) at once.
    if (tipoloja == 1 && modalcardapio->rowCount() == 1) {
        // Sells one unit at the menu price without asking. The values come from modalcardapio,
        // which the query above has just filled.
        if (!QueryUtility::InsertCart(user_id, modalcardapio->data(modalcardapio->index(0, MenuIdCardapio)).toInt(), 1,
                                      QString(), Money::fromVariant(modalcardapio->data(modalcardapio->index(0, MenuPreco))),
                                      hostname, true)) {
            // The code stays in the search box, to be read again.
            Utility::critical(this, QStringLiteral("Carrinho"), QStringLiteral("Erro na gravação de dados!"));
            return;
        }
        refreshCart();
        // The emptied box starts no search from here: filtraritem_old is emptied too, so the next
        // ticks find an empty text equal to the last one searched and the sold item stays listed.
        ui->lineEdit_filtrar_2->clear();
        // The same code read again is another unit, not an old search.
        filtraritem_old.clear();
    }
}

void Venda::LeituraCodigoBarras(QLineEdit *filtrar)
{
    Q_UNUSED(filtrar)
}

// Fills the menu list from the given controls and returns how many choices the selected menu
// allows. The callers keep that number, because InserirItens compares the gathered flavours with
// it.
int Venda::ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                           QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar, QLabel *label_maxsel)
{
    const QString tipo = comboBox_tipo->currentData().toString();
    const int idmenu = comboBox_menu->count() > 0 ? comboBox_menu->currentData().toInt() : 0;
    if (!QueryUtility::LeCardapio(idmenu, lineEdit_filtrar->text(), comboBox_tamanho->currentData().toString(), tipo,
                                 modalcardapio, 1, kMaxBusca))
        qWarning() << "venda: LeCardapio falhou";
    AtualizaCardapio(modalcardapio, tableView);

    // The combo's row is used directly as a row of modalmenu, so both must stay in the same order.
    // With no row selected, or one beyond the model, the limit stays 0.
    const int row = comboBox_menu->currentIndex();
    int max = 0;
    if (row >= 0 && row < modalmenu->rowCount())
        max = modalmenu->data(modalmenu->index(row, 2)).toInt();
    label_maxsel->setText(QString::number(max));
    // With a limit of 1 the first double-click completes the choice, so there is nothing to gather
    // and the panel is hidden.
    ui->groupBox_itensselec->setVisible(max != 1);
    return max;
}

void Venda::AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView)
{
    // The size beside the name: "Calabresa Grande 45,00" and "Calabresa
    // Broto 30,00" are two entries the operator tells apart.
    constexpr int colunaTamanho = 8, colunaTipo = 4;
    // These are model column numbers. Moving a header section below changes only the place on the
    // screen, so the MenuColumn positions remain valid.
    Catalogo::mostrarCardapio(modal, tableView, {1, 2, colunaTipo, 5, colunaTamanho});
    QHeaderView *cabecalho = tableView->horizontalHeader();
    // Moves the size only while it stands to the right of the type. Without the test, a second
    // call on the same header would move it again and undo the order.
    if (cabecalho->visualIndex(colunaTamanho) > cabecalho->visualIndex(colunaTipo))
        cabecalho->moveSection(cabecalho->visualIndex(colunaTamanho), cabecalho->visualIndex(colunaTipo));
    tableView->resizeColumnToContents(1);
    // The name takes what the code, size, type and price leave: with the
    // size beside it a fixed 250 pixels pushed the price out of the panel.
    cabecalho->setSectionResizeMode(2, QHeaderView::Stretch);
    tableView->resizeColumnToContents(colunaTamanho);
    tableView->resizeColumnToContents(5);
}

void Venda::on_comboBox_menu_2_activated(const QString &)
{
    // The filters are reset before ProcuraCardapio reads them. Setting an index from code does not
    // emit activated, so the size and type slots do not run a query each on the way.
    ui->comboBox_tamanho_2->setCurrentIndex(0);
    ui->comboBox_tipo_2->setCurrentIndex(0);
    ui->label_sabores_2->setText(kEscolhas);
    listSabores.clear();
    listIdSabores.clear();
    ui->lineEdit_filtrar_2->clear();
    // The new limit belongs to the menu just chosen; the flavours picked under the former menu
    // were dropped above, so they are not counted against it.
    max_sel = ProcuraCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                              ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2, ui->label_maxsel_2);
}

void Venda::on_comboBox_tamanho_2_activated(const QString &)
{
    // Reads the menu with the current text and all three combos. Flavours already picked stay, so
    // a choice can go on across sizes and types.
    if (!QueryUtility::LeCardapio(ui->comboBox_menu_2->currentData().toInt(), ui->lineEdit_filtrar_2->text(),
                                 ui->comboBox_tamanho_2->currentData().toString(),
                                 ui->comboBox_tipo_2->currentData().toString(), modalcardapio, 1, kMaxBusca))
        qWarning() << "venda: LeCardapio falhou";
    AtualizaCardapio(modalcardapio, ui->tableView_cardapio_2);
}

void Venda::on_comboBox_tipo_2_activated(const QString &arg1)
{
    // One query takes both filters from their combos, so the type needs nothing of its own.
    on_comboBox_tamanho_2_activated(arg1);
}

void Venda::on_pushButton_inserir_2_clicked()
{
    // Shows the name and description of an entry; nothing goes into the cart. A view without a
    // model has no selection model, hence the null test.
    const QModelIndexList cells = ui->tableView_cardapio_2->selectionModel()
                                      ? ui->tableView_cardapio_2->selectionModel()->selectedIndexes()
                                      : QModelIndexList();
    if (cells.isEmpty())
        return;
    const int row = cells.last().row();
    Utility::information(this, QStringLiteral("Informações do item"),
                         QStringLiteral("%1\n%2")
                             .arg(modalcardapio->data(modalcardapio->index(row, MenuNome)).toString(),
                                  modalcardapio->data(modalcardapio->index(row, MenuDescricao)).toString()));
}

void Venda::on_pushButton_apagar_2_clicked()
{
    ui->label_sabores_2->setText(kEscolhas);
    // Both lists are emptied together because they are paired by position: the name at one index
    // belongs to the id at the same index.
    listSabores.clear();
    listIdSabores.clear();
}

// ---------------------------------------------------------------- into the cart

void Venda::on_tableView_cardapio_2_doubleClicked(const QModelIndex &)
{
    limpar_modal();
    // The 0 makes InserirItens take the current selection as a new pick. The focus then returns to
    // the search box for the next entry.
    InserirItens(modo_atendimento, 0, max_sel, &maxseladc, ui->tableView_cardapio_2, ui->tableWidget_carrinho_2,
                 ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    ui->lineEdit_filtrar_2->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_filtrar_2->setFocus();
}

void Venda::on_pushButton_inseriritem_2_clicked()
{
    // The 1 means "finish with what is gathered": the table selection is not added, and the
    // flavour dialog opens even with fewer flavours than the limit.
    InserirItens(modo_atendimento, 1, max_sel, &maxseladc, ui->tableView_cardapio_2, ui->tableWidget_carrinho_2,
                 ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
}

// Takes one pick towards the cart. With a limit of 2, the first double-click only stores its
// flavour and updates the label; the second reaches the limit and opens the flavour dialog. With
// sabor 1 a single stored flavour is enough. Entries sold by weight or with a typed price leave by
// their own branch and do not wait for the limit.
void Venda::InserirItens(int tela, int sabor, int max, int *maxadc, QTableView *tableView,
                         QTableWidget *tableWidget_carrinho, QLabel *label_total, QLabel *label_valorentrega,
                         QLabel *label_valor)
{
    Q_UNUSED(maxadc)
    auto refresh = [&]() {
        // Used after each way into the cart. The order matters: calculatotal sums what ReadCart
        // has just loaded, and AtualizaTotal works from that sum.
        if (!QueryUtility::ReadCart(hostname, modalcart))
            qWarning() << "venda: ReadCart falhou";
        showcart(tableWidget_carrinho);
        calculatotal();
        AtualizaTotal(tela, label_total, label_valorentrega, label_valor);
    };

    bool pesado = false;
    int idPesado = 0;
    Money precoPesado;
    bool variavel = false;
    int idVariavel = 0;

    if (sabor != 1 && tableView->selectionModel()) {
        const QAbstractItemModel *menu = tableView->model();
        const QModelIndexList cells = tableView->selectionModel()->selectedIndexes();
        for (const QModelIndex &cell : cells) {
            const int row = cell.row();
            const int id = menu->data(menu->index(row, MenuIdCardapio)).toInt();
            // A false value here sends the entry to the weight keypad. The loop ends before its id
            // is added to the lists, so flavours gathered earlier are left untouched.
            if (!menu->data(menu->index(row, MenuVendaFrac)).toBool()) {
                pesado = true;
                idPesado = id;
                precoPesado = Money::fromVariant(menu->data(menu->index(row, MenuPreco)));
                break;
            }
            // The id still goes into the lists below; the typed-price branch empties them once its
            // dialog has closed.
            if (menu->data(menu->index(row, MenuVariavel)).toBool()) {
                idVariavel = id;
                variavel = true;
            }
            listIdSabores << id;
            listSabores << menu->data(menu->index(row, MenuNome)).toString();
        }
    }

    // Tested before the typed price, so an entry sold by weight found in the selection decides the
    // branch.
    if (pesado) {
        // Grams on the keypad; the cart keeps kilograms.
        double gramas = 0;
        Keypad keypad;
        // The keypad writes through this pointer. The value starts at 0, so closing the keypad
        // without typing a weight adds nothing.
        keypad.SetValues(&gramas);
        keypad.setModal(true);
        keypad.exec();
        if (gramas > 0) {
            // 350 typed on the keypad becomes a quantity of 0.35, passed on with the price from
            // the menu.
            if (!QueryUtility::InsertCart(user_id, idPesado, float(gramas) / 1000.0f, QString(), precoPesado, hostname, false))
                Utility::critical(this, QStringLiteral("Carrinho"), QStringLiteral("Erro na gravação de dados!"));
            // Runs after a refused insert too, so the table shows what is really stored.
            refresh();
        }
        return;
    }

    if (variavel) {
        PrecoVariavel dialog;
        dialog.SetValues(idVariavel);
        dialog.setModal(true);
        // The dialog writes the cart row itself on OK, with its own quantity, price and note; here
        // the cart is only read again. Closing it without OK takes the same path, and the re-read
        // then finds no new row.
        dialog.exec();
        refresh();
        listSabores.clear();
        listIdSabores.clear();
        // The choice is gone, so its label must not keep showing it.
        ui->label_sabores_2->setText(kEscolhas);
        return;
    }

    qDebug() << "sabores " << listSabores << listIdSabores;
    // Reached when the button is pressed before any flavour was picked, or when the selection is
    // empty.
    if (listIdSabores.isEmpty()) {
        Utility::information(this, QStringLiteral("Erro de seleção"), QStringLiteral("Favor selecionar pelo menos um sabor"));
        return;
    }

    // One quantity and one empty note for each flavour, in the same order as listIdSabores, since
    // the flavour dialog receives them as parallel lists.
    QList<int> qtde;
    QStringList obs;
    QString texto;
    for (const QString &nome : qAsConst(listSabores)) {
        qtde << 1;
        obs << QString();
        // The text is rebuilt whole on each pick because the fraction changes for all of them: one
        // flavour reads "1/1", and a second turns both into "1/2".
        texto += QStringLiteral("1/%1 %2\n").arg(listSabores.size()).arg(nome);
    }
    ui->label_sabores_2->setText(texto);

    // The list is not empty here, so a limit of 0 is never matched and only the button can finish
    // such a choice. The lists are emptied however the dialog was closed.
    if (listSabores.size() == max || sabor == 1) {
        runFlavourDialog(tela, listIdSabores, qtde, obs);
        refresh();
        ui->label_sabores_2->setText(kEscolhas);
        listSabores.clear();
        listIdSabores.clear();
    }
}

// Builds the flavour dialog on first use and keeps it for the life of this screen. On later uses
// it is reset before being handed out, so callers set their values after this call. The member
// keeps ownership; the reference must not be deleted.
InserirExtras &Venda::dialogoDeSabores()
{
    if (!dialogoSabores) {
        dialogoSabores = std::make_unique<InserirExtras>(conn, this);
        dialogoSabores->setModal(true);
    } else {
        dialogoSabores->reiniciar();
    }
    return *dialogoSabores;
}

void Venda::runFlavourDialog(int tela, const QList<int> &ids, const QList<int> &qtde, const QStringList &obs)
{
    // Its add-on groups' limit lives here for as long as the dialog runs.
    int maxExtras = 0;
    InserirExtras &dialog = dialogoDeSabores();
    dialog.SetModo(tela, id_cliente, id_endereco);
    // The dialog receives the address of a local variable. exec blocks until it closes, and the
    // final reset also runs before that variable goes out of scope.
    dialog.SetValues(&maxExtras, ids, qtde, obs, modalsubmenu, modaladicionais, 0);
    dialog.exec();
    dialog.reiniciar();
}

// The same sequence as the refresh step in InserirItens, bound to this screen's own widgets, for
// callers that have no widgets to pass, such as the barcode sale.
void Venda::refreshCart()
{
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "venda: ReadCart falhou";
    showcart(ui->tableWidget_carrinho_2);
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
}

// ---------------------------------------------------------------- the cart

void Venda::showcart(QTableWidget *tableWidget_carrinho)
{
    MontaCart(modalcart, tableWidget_carrinho);
}

void Venda::calculatotal()
{
    // Sums the model, not the text of the table, so number formatting cannot change the total.
    // MontaCart hands the same precoMedio setting to the drawing, which keeps lines and total
    // under one pricing rule.
    total = Cart::total(modalcart, Cart::precoMedio());
}

void Venda::MontaCart(QSqlQueryModel *cart, QTableWidget *tableWidget_carrinho)
{
    // Static, so the column list is built on the first call and shared by later ones; it must not
    // depend on the state of one window.
    static const CartTable::Colunas colunas{
        {{CartTable::Campo::Qde, QStringLiteral("Qde")},
         {CartTable::Campo::Codigo, QStringLiteral("Cód.")},
         {CartTable::Campo::Item, QStringLiteral("Item")},
         {CartTable::Campo::ValorUnit, QStringLiteral("Valor\nUnit.")},
         {CartTable::Campo::ValorItem, QStringLiteral("Valor\nItem")},
         {CartTable::Campo::Tamanho, QStringLiteral("Tamanho")},
         {CartTable::Campo::Tipo, QStringLiteral("Tipo")},
         {CartTable::Campo::Obs, QStringLiteral("Obs.")}},
        &Utility::quantidadeBr, true};
    CartTable::desenhar(cart, tableWidget_carrinho, colunas, Cart::precoMedio());
    // Recomputed with every drawing, so the promotion difference follows lines being added or
    // removed.
    totalPromocao = Cart::diferencaPromocao(cart);
}

// Turns total into the amount due. With 50,00 of goods, a fee of 8,00 and a discount of 5,00 the
// result is 53,00; if the delivery is waived, desconto_compra becomes 8,00 and the result is
// 45,00. Calling it again does not add up, because each value is derived afresh.
void Venda::AtualizaTotal(int tela, QLabel *label_total, QLabel *label_valorentrega, QLabel *label_valor)
{
    Q_UNUSED(tela)
    // The window may have opened or closed since the screen was built.
    checarEntregaGratis();
    // The fee is waived by a promotion whose minimum the goods reach, or by pickup at the counter,
    // which has no minimum. The comparison uses the goods alone, without fee or discount.
    if ((entregaGratis && total >= minEntrGratis) || ui->checkBox_retirarBalcao->isChecked())
        desconto_compra = entregaEndereco;
    else
        desconto_compra = Money();
    const Money x = total + taxa_entrega - desconto_compra;
    // A discount as large as the sum or larger gives zero, never a negative amount due.
    valor_total = x > desconto ? x - desconto : Money();
    label_valor->setText(total.toBr());
    label_total->setText(valor_total.toBr());
    ui->label_desconto->setText(desconto_compra.toBr());
    label_valorentrega->setText(taxa_entrega.toBr());
    // Keeps the first part of the split. qMax makes a count of zero or less a single instalment,
    // so the split never gets fewer than one part.
    valor_parcela = valor_total.split(qMax(1, num_parcela)).value(0);
    // Without a delivery address there is no pickup to choose, so the box is cleared and locked.
    // setChecked does not emit clicked, so the slot below is not entered again from here.
    if (id_endereco == 0) {
        ui->checkBox_retirarBalcao->setChecked(false);
        ui->checkBox_retirarBalcao->setEnabled(false);
    } else {
        ui->checkBox_retirarBalcao->setEnabled(true);
    }
}

void Venda::on_checkBox_retirarBalcao_clicked()
{
    // Only the waiver changes, so the cart is neither read nor summed again.
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
}

void Venda::on_tableView_cart_activated(const QModelIndex &index)
{
    horaitem = modalcart->data(modalcart->index(index.row(), CartHora)).toInt();
}

void Venda::on_tableWidget_cart_clicked(const QModelIndex &index)
{
    // Remembers the line by its CartHora value. The clicked row is looked up in modalcart, so the
    // table's rows must stand in the model's order.
    horaitem = modalcart->data(modalcart->index(index.row(), CartHora)).toInt();
}

void Venda::on_tableWidget_cart_activated(const QModelIndex &)
{
}

void Venda::ApagarItemSelecao(int *max, QTableWidget *tableWidget)
{
    const QModelIndexList cells = tableWidget->selectionModel() ? tableWidget->selectionModel()->selectedIndexes()
                                                                : QModelIndexList();
    if (cells.isEmpty()) {
        Utility::critical(this, QStringLiteral("Apagar item"), QStringLiteral("Nenhum item selecionado"));
    } else {
        // A selected row can supply several cells; each row is noted once, or removing it again
        // would take away its neighbour.
        QList<int> linhas;
        for (const QModelIndex &cell : cells)
            if (!linhas.contains(cell.row()))
                linhas << cell.row();
        // Highest row first, because a removal shifts the rows below it up: with rows 1 and 3
        // selected, removing 1 first would turn row 3 into row 2.
        std::sort(linhas.begin(), linhas.end(), std::greater<int>());
        for (int r : linhas)
            tableWidget->removeRow(r);
        // A 1 in column 7 marks a principal line. If none is left, the remaining lines have
        // nothing to belong to and the table is emptied.
        bool principal = false;
        for (int r = 0; r < tableWidget->rowCount(); ++r)
            if (tableWidget->item(r, 7) && tableWidget->item(r, 7)->text().toInt() == 1)
                principal = true;
        if (!principal)
            tableWidget->setRowCount(0);
    }
    // Runs even when nothing was selected: the counter returns to zero and the add-on list is
    // loaded again from its query.
    if (max)
        *max = 0;
    if (modaladicionais && queryadicionais)
        modaladicionais->setQuery(*queryadicionais);
}

void Venda::limparselecoes(QTableWidget *tableWidget)
{
    // clear also drops the headers, but leaves the row and column counts, which are therefore set
    // to zero separately.
    tableWidget->clear();
    tableWidget->setRowCount(0);
    tableWidget->setColumnCount(0);
}

void Venda::on_listView_menuadicionais_activated(const QModelIndex &)
{
}

void Venda::on_pushButton_fecharmesa_clicked()
{
}

void Venda::ContasSemanaCelular()
{
}

// ---------------------------------------------------------------- removing lines

void Venda::on_pushButton_apagaritemcarrinho_2_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_apagaritemcarrinho_2_clicked"), false);
    ApagaItemCarrinho(modo_atendimento, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_valorentrega_2,
                      ui->label_valor_2);
}

void Venda::on_pushButton_limparcarrinho_2_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_limparcarrinho_2_clicked"), false);
    LimpaCarrinho(modo_atendimento, ui->tableWidget_carrinho_2, ui->label_total_2, ui->label_valorentrega_2,
                  ui->label_valor_2);
}

void Venda::ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                              QLabel *label_valorentrega, QLabel *label_valor)
{
    // An empty answer ends the action before anything is deleted or read.
    const QModelIndexList cells = CartTable::selecionadas(this, tableWidget_carrinho);
    if (cells.isEmpty())
        return;
    cart_apagaitem(cells);
    // Read again whether or not the deletion worked, so that after a failure the lines still
    // stored remain on the screen.
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "venda: ReadCart falhou";
    showcart(tableWidget_carrinho);
    calculatotal();
    AtualizaTotal(tela, label_total, label_valorentrega, label_valor);
}

void Venda::LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                          QLabel *label_valorentrega, QLabel *label_valor)
{
    // Emptying has no deletion of its own: once confirmed, ApagaItemCarrinho removes the lines
    // selected in the table at that moment, through the same steps as a single removal.
    if (CartTable::confirmaLimpar(this, tableWidget_carrinho))
        ApagaItemCarrinho(tela, tableWidget_carrinho, label_total, label_valorentrega, label_valor);
}

void Venda::cart_apagaitem(QList<QModelIndex> indexes)
{
    // Recorded after the rollback, so that the failure stays on record.
    const QString erro = Cart::apagar(modalcart, indexes);
    // An empty text means success. A failure goes to the audit record only; the caller gets no
    // result and shows the cart as read again.
    if (!erro.isEmpty())
        QueryUtility::gravaAuditoria(QStringLiteral("cart_apagaitem:") + erro, false);
}

// ---------------------------------------------------------------- promotions

void Venda::checarEntregaGratis()
{
    // The promotion as last read stays while it cannot be read again: a
    // failed read neither ends a free delivery nor starts one.
    const QueryUtility::ConfigLida inicioLido = QueryUtility::LerConfigLida(ConfigTag::FreteGratisInicio);
    const QueryUtility::ConfigLida fimLido = QueryUtility::LerConfigLida(ConfigTag::FreteGratisFim);
    const QueryUtility::ConfigLida minimoLido = QueryUtility::LerConfigLida(ConfigTag::FreteGratisMinimo);
    const QueryUtility::ConfigLida diasLido = QueryUtility::LerConfigLida(ConfigTag::FreteGratisDias);
    if (!inicioLido.lida || !fimLido.lida || !minimoLido.lida || !diasLido.lida) {
        qWarning() << "checarEntregaGratis: promoção não lida; fica" << entregaGratis;
        return;
    }
    // All four settings were read, so the old answer no longer counts. From here a missing start,
    // end or minimum leaves free delivery off.
    entregaGratis = false;
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm");
    const QString inicioText = inicioLido.valor;
    if (inicioText.isEmpty())
        return;
    const QDateTime start = QDateTime::fromString(inicioText, formato);
    const QString fimText = fimLido.valor;
    if (fimText.isEmpty())
        return;
    const QDateTime end = QDateTime::fromString(fimText, formato);
    const QString minimo = minimoLido.valor;
    if (minimo.isEmpty())
        return;
    // A minimum that cannot be read as an amount counts as zero.
    minEntrGratis = Money::fromPlain(minimo).value_or(Money());
    const int dias = diasLido.valor.toInt();

    const QDateTime agora = Clock::now();
    // One bit for each weekday, Monday first: Monday is 1, Saturday 32 and Sunday 64, so a setting
    // of 96 means weekends.
    const int bit = 1 << (agora.date().dayOfWeek() - 1);
    // Dates and times are compared separately: 01/03 18:00 to 31/03 22:00 means 18:00 to 22:00 on
    // each chosen day, not one unbroken span, so 15:00 on 10/03 is outside. The end time must
    // therefore not be earlier than the start time. Both ends are included, and a date that does
    // not match the format fails isValid.
    if (start.isValid() && end.isValid() && agora.date() >= start.date() && agora.date() <= end.date()
        && agora.time() >= start.time() && agora.time() <= end.time() && (dias & bit) != 0)
        entregaGratis = true;
    qDebug() << "entregaGratis" << entregaGratis << bit;
}

// Recomputes the promotion saving of one order: its lines are summed at normal price and at
// promotion price, and the difference is stored. Having no promotions is not a failure: the lines
// are then not read, both sums stay zero and a saving of zero replaces the former one.
void Venda::checaPromocao(int idPedido)
{
    const QTime agora = Clock::now().time();
    QSqlQueryModel promocoes;
    const bool lido = QueryUtility::lerPromocao(&promocoes);
    QSqlQueryModel itens;
    if (lido && promocoes.rowCount() > 0)
        lerItensMesa(idPedido, &itens);
    if (!lido || itens.lastError().isValid()) {
        // Without the promotions or the lines the saving is unknown, not
        // zero: the stored one stays. Inside the sale writer's unit the sale
        // is not written either, which the writer reports.
        qWarning() << "checaPromocao: promoções ou itens não lidos" << idPedido;
        if (Transaction::active()) {
            Transaction unidade;
            unidade.rollback();
        } else {
            Utility::critical(this, QStringLiteral("Promoção"),
                              QStringLiteral("Erro na leitura das promoções: o desconto da mesa não foi recalculado."));
        }
        return;
    }

    Money normal, promocional;
    for (int i = 0; i < itens.rowCount(); ++i) {
        // Both sums use this same rounded quantity, so an item without a promotion adds equally to
        // each and cancels out in the difference.
        const int qtde = qRound(itens.data(itens.index(i, 1)).toFloat());
        const Money p = Money::fromVariant(itens.data(itens.index(i, 2)));
        const int idPreco = itens.data(itens.index(i, 0)).toInt();
        normal += p * qtde;
        bool aplicada = false;
        // The first promotion that fits ends the search, so two promotions on the same price never
        // add up; their order in the model decides.
        for (int k = 0; k < promocoes.rowCount() && !aplicada; ++k) {
            const int nitens = promocoes.data(promocoes.index(k, 1)).toInt();
            // Only the time of day of the stored instant is used, in local time; its date plays no
            // part in the comparison.
            const QTime de = QDateTime::fromSecsSinceEpoch(promocoes.data(promocoes.index(k, 3)).toLongLong()).time();
            const QTime ate = QDateTime::fromSecsSinceEpoch(promocoes.data(promocoes.index(k, 4)).toLongLong()).time();
            if (promocoes.data(promocoes.index(k, 0)).toInt() != idPreco || qtde < nitens || agora < de || agora > ate)
                continue;
            const Money precoPromo = Money::fromVariant(promocoes.data(promocoes.index(k, 2)));
            // Units before the required number cost the normal price, and that unit and the
            // following ones the promotion price. With 3 required, 5 ordered, 10,00 normal and
            // 6,00 promotional: 2 x 10,00 + 3 x 6,00 = 38,00 instead of 50,00, a saving of 12,00.
            // With exactly 3, one unit is reduced.
            promocional += p * (nitens - 1) + precoPromo * (qtde - nitens + 1);
            aplicada = true;
        }
        if (!aplicada)
            promocional += p * qtde;
    }
    // The saving is recomputed from the whole order every time, so a line
    // change or a closed window takes an earlier saving back. The sale writer
    // runs this inside its transaction: a refused saving spoils the whole
    // sale, which the writer then reports.
    Transaction unidade;
    if (!unidade.ok() || !gravaDescontoPromo(idPedido, normal - promocional)) {
        unidade.rollback();
        return;
    }
    if (!unidade.commit())
        qWarning() << "checaPromocao: desconto de promoção não gravado" << idPedido;
}

// Groups the order's lines by price id, so menu entries that share one count together towards a
// promotion's quantity. checaPromocao reads the columns by position, so the select order must not
// change.
void Venda::lerItensMesa(int idPedido, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id_preco, sum(pedido_detalhe.qtde) as soma, pedido_detalhe.preco, preco.id"
        " from pedido_detalhe"
        " inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " where pedido_detalhe.id_pedido=:id group by preco.id_preco"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!QueryUtility::exec(query))
        qWarning() << "venda: leitura falhou" << query.lastError().text();
    // Runs after a failed query too: checaPromocao looks for the failure in the model's lastError,
    // not in a return value.
    QueryUtility::fillModel(model, query);
}

bool Venda::gravaDescontoPromo(int idPedido, Money desconto)
{
    QSqlQuery query;
    // Replaces the stored value instead of adding to it, so recomputing the same order any number
    // of times does not pile up savings.
    query.prepare(QStringLiteral("update pedido set voucher=:voucher where id_pedido=:id"));
    query.bindValue(QStringLiteral(":voucher"), desconto.toSql());
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!QueryUtility::exec(query)) {
        qWarning() << "gravaDescontoPromo" << query.lastError().text();
        // The caller answers false with a rollback, so the failure must be returned and not only
        // logged.
        return false;
    }
    return true;
}

void Venda::rotular(QAbstractItemModel *model, std::initializer_list<Cabecalho> cabecalhos)
{
    // The titles are UTF-8 text, decoded here so that accents survive. A QSqlQueryModel refuses a
    // header for a column it does not have, so call this after the model has been filled.
    for (const Cabecalho &c : cabecalhos)
        model->setHeaderData(c.coluna, Qt::Horizontal, QString::fromUtf8(c.titulo));
}
