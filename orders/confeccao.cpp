#include "orders/confeccao.h"
#include "ui_confeccao.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/shopconnectionwatch.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"
#include "printing/itemtable.h"
#include "sales/cartcolumns.h"
#include "sales/inserirextras.h"
#include "widgets/delegates/numberformatdelegate.h"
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
    EndId = 0, EndRua = 2, EndNumero = 3, EndBloco = 4, EndBairro = 6, EndTaxa = 10, EndRuaCondo = 13, EndTaxaCondo = 15
};

constexpr int kMaxBusca = 100;

bool precoMedio()
{
    return (config & 2) != 0;
}

QString valor2(Money v)
{
    return v.toPlain();
}

Confeccao::EscolheCliente &escolheCliente()
{
    static Confeccao::EscolheCliente fn;
    return fn;
}

} // namespace

void Confeccao::setEscolheCliente(EscolheCliente escolhe)
{
    escolheCliente() = std::move(escolhe);
}

Confeccao::Confeccao(QWidget *parent) : QDialog(parent), ui(new Ui::Confeccao)
{
    ui->setupUi(this);
    ConnectionIndicator::attach(this);
    setWindowFlags(Qt::WindowFlags());
    // On a short screen the left column scrolls; it is never narrower than
    // its controls.
    ui->scrollArea_left->setMinimumWidth(ui->scrollAreaWidgetContents_left->minimumSizeHint().width()
                                         + ui->scrollArea_left->verticalScrollBar()->sizeHint().width());

    for (QSqlQueryModel **m : {&modalmenu, &modalcardapio, &modalcart, &modalsubmenu, &modaladicionais,
                               &modalcliente, &modalendereco})
        *m = new QSqlQueryModel(this);

    ui->comboBox_atendimento->addItem(QStringLiteral("Balcão"));
    ui->comboBox_atendimento->addItem(QStringLiteral("Telefone"));
    ui->comboBox_atendimento->setCurrentIndex(0);
    modo_atendimento = 1;
    if (!escolheCliente()) {
        // No customer screen in this build: no telephone attendance.
        if (auto *itens = qobject_cast<QStandardItemModel *>(ui->comboBox_atendimento->model()))
            itens->item(1)->setEnabled(false);
        ui->pushButton_alterarcadastro->setEnabled(false);
    }

    QueryUtility::LerItemMenu(conn, modalmenu, 1);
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

    const int row = comboBox_menu->currentIndex();
    if (row >= 0 && row < modalmenu->rowCount())
        return modalmenu->data(modalmenu->index(row, 2)).toInt();
    return 0;
}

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

void Confeccao::SearchItem()
{
    // While the database cannot be reached the tick reads nothing.
    if (!ShopConnectionWatch::reachable())
        return;
    const QString texto = ui->lineEdit_filtrar_2->text();
    if (texto == filtraritem)
        return;
    filtraritem = texto;
    if (!QueryUtility::LeCardapio(ui->comboBox_menu_2->currentData().toInt(), texto,
                                  ui->comboBox_tamanho_2->currentData().toString(),
                                  ui->comboBox_tipo_2->currentData().toString(), modalcardapio, 1, kMaxBusca))
        qDebug() << "Confeccao::SearchItem falhou";
    AtualizaCardapio(modalcardapio, ui->tableView_cardapio_2);
    ui->tableView_cardapio_2->selectRow(0);
}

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
        if (!modalcardapio->data(modalcardapio->index(row, MenuVendaFrac)).toBool()) {
            Utility::information(this, QStringLiteral("Inserir Item"), QStringLiteral("Item com venda fracionada"));
            return;
        }
        const int id = modalcardapio->data(modalcardapio->index(row, MenuIdCardapio)).toInt();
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

    QList<int> escolhidos, qtde;
    QStringList obs;
    for (int r = 0; r < tableWidget_selecao->rowCount(); ++r) {
        escolhidos << (tableWidget_selecao->item(r, 1) ? tableWidget_selecao->item(r, 1)->text().toInt() : 0);
        qtde << 1;
        obs << (tableWidget_selecao->item(r, 11) ? tableWidget_selecao->item(r, 11)->text() : QString());
    }
    {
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
    tableWidget_carrinho->clear();
    const int rows = cart->rowCount();
    tableWidget_carrinho->setRowCount(rows);
    tableWidget_carrinho->setColumnCount(8);
    tableWidget_carrinho->setHorizontalHeaderLabels({QStringLiteral("Qde"), QStringLiteral("Código"),
                                                    QStringLiteral("Item"), QStringLiteral("Tipo"),
                                                    QStringLiteral("Tamanho"), QStringLiteral("Obs."),
                                                    QStringLiteral("Valor Unit."), QStringLiteral("Valor Item")});
    auto value = [cart](int r, int c) { return cart->data(cart->index(r, c)); };
    auto set = [tableWidget_carrinho](int r, int c, const QString &text) {
        tableWidget_carrinho->setItem(r, c, new QTableWidgetItem(text));
    };

    int ultimo = -1; // first row of the item last priced
    int n = 1;
    for (int i = 0; i < rows; ++i) {
        const float qde = value(i, CartQde).toFloat();
        const Money preco = Money::fromVariant(value(i, CartPreco));
        const QString qdeText = QString::number(double(qde), 'f', 3);
        if (value(i, CartTipoMenu).toInt() != 1) {
            set(i, 0, qdeText);
            set(i, 1, value(i, CartCodigo).toString());
            set(i, 2, value(i, CartNome).toString());
            set(i, 3, value(i, CartTipo).toString());
            set(i, 4, QString());
            set(i, 5, QString());
            set(i, 6, preco.toShortPlain());
            set(i, 7, preco.times(qde).toShortPlain());
            continue;
        }
        const bool primeira = !(ultimo >= 0 && Cart::mesmoItem(cart, ultimo, i));
        Money unitario;
        if (primeira) {
            unitario = Cart::precoSabores(cart, i, precoMedio(), &n);
            ultimo = i;
        }
        const QString nome = value(i, CartNome).toString();
        set(i, 2, n >= 2 ? QStringLiteral("1/%1 %2").arg(n).arg(nome) : nome);
        set(i, 5, value(i, CartObs).toString());
        if (primeira) {
            set(i, 0, qdeText);
            set(i, 1, value(i, CartCodigo).toString());
            set(i, 3, value(i, CartTipo).toString());
            set(i, 4, value(i, CartTamanho).toString());
            set(i, 6, unitario.toShortPlain());
            set(i, 7, unitario.times(qde).toShortPlain());
        }
    }
    for (int c : {6, 7})
        if (!tableWidget_carrinho->itemDelegateForColumn(c))
            tableWidget_carrinho->setItemDelegateForColumn(c, new NumberFormatDelegate(tableWidget_carrinho));
    tableWidget_carrinho->resizeColumnsToContents();
}

void Confeccao::calculatotal()
{
    Money soma;
    const int rows = modalcart->rowCount();
    auto value = [this](int r, int c) { return modalcart->data(modalcart->index(r, c)); };
    int ultimo = -1; // first row of the item last priced
    for (int i = 0; i < rows; ++i) {
        if (value(i, CartTipoMenu).toInt() != 1) {
            const double qde = value(i, CartQde).toDouble();
            soma += Money::fromVariant(value(i, CartPreco)).times(qde);
            continue;
        }
        if (ultimo >= 0 && Cart::mesmoItem(modalcart, ultimo, i))
            continue; // a further flavour of the item just priced
        const double qde = value(i, CartQde).toDouble();
        soma += Cart::precoSabores(modalcart, i, precoMedio()).times(qde);
        ultimo = i;
    }
    total = soma;
}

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

void Confeccao::ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                                  QLabel *label_desconto, QLabel *label_valorentrega, QLabel *label_troco,
                                  QLabel *label_valor, QLabel *label_nomebandeira)
{
    QItemSelectionModel *sel = tableWidget_carrinho->selectionModel();
    const QModelIndexList cells = sel ? sel->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        Utility::critical(this, QStringLiteral("Seleção"), QStringLiteral("Nenhum item selecionado"));
        return;
    }
    cart_apagaitem(cells);
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
    showcart(tableWidget_carrinho);
    calculatotal();
    AtualizaTotal(tela, label_total, label_desconto, label_valorentrega, label_troco, label_valor, label_nomebandeira);
}

void Confeccao::LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                              QLabel *label_desconto, QLabel *label_valorentrega, QLabel *label_troco,
                              QLabel *label_valor, QLabel *label_nomebandeira)
{
    tableWidget_carrinho->selectAll();
    if (!Utility::confirm_btn(QStringLiteral("Limpar Carrinho"), QStringLiteral("Confirma?"), this)) {
        tableWidget_carrinho->clearSelection();
        return;
    }
    ApagaItemCarrinho(tela, tableWidget_carrinho, label_total, label_desconto, label_valorentrega, label_troco,
                      label_valor, label_nomebandeira);
}

void Confeccao::cart_apagaitem(QList<QModelIndex> indexes)
{
    QList<QVariant> ids;
    int anterior = -1;
    for (const QModelIndex &index : qAsConst(indexes)) {
        if (index.row() == anterior)
            continue;
        anterior = index.row();
        const QVariant id = modalcart->data(modalcart->index(index.row(), CartId));
        if (!ids.contains(id))
            ids << id;
    }

    Transaction tr(shopDb());
    if (!QueryUtility::DeleteListIdTable(conn, &ids, QStringLiteral("id_cart"), QStringLiteral("cart"))) {
        qDebug() << "erro " << "cart_apagaitem";
        tr.rollback();
        if (!QueryUtility::ReadCart(hostname, modalcart))
            qWarning() << "confeccao: ReadCart falhou";
        return;
    }

    // Add-ons left without the main rows of their item go too; an item that
    // keeps one of its flavours keeps its add-ons.
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
    QList<QVariant> orfaos;
    const int rows = modalcart->rowCount();
    for (int i = 0; i < rows;) {
        int fim = i + 1;
        while (fim < rows && Cart::mesmoItem(modalcart, i, fim))
            ++fim;
        if (modalcart->data(modalcart->index(i, CartTipoMenu)).toInt() != 1)
            for (int j = i; j < fim; ++j)
                orfaos << modalcart->data(modalcart->index(j, CartId));
        i = fim;
    }
    if (QueryUtility::DeleteListIdTable(conn, &orfaos, QStringLiteral("id_cart"), QStringLiteral("cart")))
        tr.commit();
    else
        tr.rollback();
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "confeccao: ReadCart falhou";
}

// ---------------------------------------------------------------- customer

void Confeccao::modoBalcao()
{
    modo_atendimento = 1;
    ui->pushButton_alterarcadastro->setEnabled(false);
    ui->comboBox_modopagamento_2->setEnabled(true);
    ui->pushButton_desconto_2->setEnabled(true);
    ui->checkBox_imprimircupom->setEnabled(true);
    id_cliente = 0;
    id_endereco = 0;
    taxa_entrega = Money();
    MostrarCliente(0, modalcliente);
    MostrarEndereco(0, modalendereco);
    ui->label_nomecliente_3->setText(QStringLiteral("Balcão"));
    ui->comboBox_atendimento->setCurrentIndex(0);
}

void Confeccao::mostraClienteEscolhido()
{
    QueryUtility::LerDadosCliente(id_cliente, modalcliente);
    MostrarCliente(id_cliente, modalcliente);
    QueryUtility::LerEndereco(id_cliente, (config & 4) != 0, modalendereco);
    MostrarEndereco(id_endereco, modalendereco);
}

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
            taxa_entrega += value(r, EndRuaCondo).toInt() != 0 ? Money::fromVariant(value(r, EndTaxaCondo)) : taxaextra_condo;
            ui->label_condominiocliente->setText(bloco);
        }
        return;
    }
}
