/*
 * Lists the entries of one menu group, narrowed by search text, type and size, and writes a
 * printer-sector mask into the items behind them. The filters live in members: a box slot or the
 * one-second timer changes one, then FiltrarCardapio runs lercardapio, which binds the members
 * into the query, and MostrarCardapio, which sets up the view. Both write buttons go through
 * gravarMascara and then read the list again. setupUi binds the on_ slots by object name, so a
 * widget renamed in the form loses its slot.
 */
#include "printing/configprt.h"
#include "ui_configprt.h"

#include "app/messagebox.h"
#include "app/openingdeadline.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "widgets/delegates/prtnamedelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimer>

// The models must exist before the readers fill them, and lermenu must run before lercardapio
// because it sets the id_menu the entries are read for. A failed read does not stop the opening.
ConfigPrt::ConfigPrt(QWidget *parent) : QDialog(parent), ui(new Ui::ConfigPrt)
{
    ui->setupUi(this);
    modalmenu = new QSqlQueryModel(this);
    modalcardapio = new QSqlQueryModel(this);
    modaltipo = new QSqlQueryModel(this);
    modaltamanho = new QSqlQueryModel(this);
    // Column 17 is item.cean, the stored mask. The view does not own its delegate, so the dialog
    // is made the parent.
    ui->tableView_menu->setItemDelegateForColumn(17, new PrtNameDelegate(this));
    ui->tableView_menu->setSelectionMode(QAbstractItemView::ExtendedSelection);

    {
        // The opening's reads share one bounded wait.
        OpeningDeadline prazo;
        const bool menu = lermenu();
        const bool itens = lercardapio();
        MostrarCardapio();
        const bool tipos = lertipo();
        const bool tamanhos = lertamanho();
        if (!menu || !itens || !tipos || !tamanhos)
            Utility::critical(this, QStringLiteral("Cardápio"),
                              QStringLiteral("Não foi possível ler os grupos, os itens, os tipos ou os tamanhos do "
                                             "cardápio: as listas desta tela estão incompletas. Abra-a de novo."));
    }

    // The search field is polled instead of followed key by key, so a quickly typed word costs a
    // query or two, not one a letter.
    spooler = new QTimer(this);
    spooler->setInterval(1000);
    connect(spooler, &QTimer::timeout, this, &ConfigPrt::SearchItem);
    spooler->start();
}

ConfigPrt::~ConfigPrt()
{
    delete ui;
}

// Also sets id_menu to the first group's id, the third selected column, so that lercardapio opens
// on the group the box shows. With no groups it is 0.
bool ConfigPrt::lermenu()
{
    QSqlQuery querymenu;
    if (!QueryUtility::exec(querymenu, QStringLiteral("select itemmenu, tipomenu, id_menu from menu"))) {
        qDebug() << "ConfigPrt menu" << querymenu.lastError().text();
        return false;
    }
    modalmenu->setQuery(querymenu);
    ui->comboBox_menu->setModel(modalmenu);
    ui->comboBox_menu->setModelColumn(0);
    id_menu = modalmenu->rowCount() > 0 ? modalmenu->record(0).value(2).toInt() : 0;
    return true;
}

// The first entry has an empty string as its data, so picking it lifts the type filter. The slot
// reads this data and not the shown text, or "Tipo" itself would be searched for. lertamanho works
// the same way.
bool ConfigPrt::lertipo()
{
    ui->comboBox_tipo->clear();
    ui->comboBox_tipo->addItem(QStringLiteral("Tipo"), QString());
    QSqlQuery querytipo;
    if (!QueryUtility::exec(querytipo, QStringLiteral("select tipo, id_tipo from tipo"))) {
        qDebug() << "ConfigPrt tipo" << querytipo.lastError().text();
        return false;
    }
    modaltipo->setQuery(querytipo);
    for (int row = 0; row < modaltipo->rowCount(); ++row) {
        const QString name = modaltipo->record(row).value(0).toString();
        ui->comboBox_tipo->addItem(name, name);
    }
    return true;
}

bool ConfigPrt::lertamanho()
{
    ui->comboBox_tamanho->clear();
    ui->comboBox_tamanho->addItem(QStringLiteral("Tamanho"), QString());
    QSqlQuery querytamanho;
    if (!QueryUtility::exec(querytamanho, QStringLiteral("select tamanho, id_tamanho from tamanho"))) {
        qDebug() << "ConfigPrt tamanho" << querytamanho.lastError().text();
        return false;
    }
    modaltamanho->setQuery(querytamanho);
    for (int row = 0; row < modaltamanho->rowCount(); ++row) {
        const QString name = modaltamanho->record(row).value(0).toString();
        ui->comboBox_tamanho->addItem(name, name);
    }
    return true;
}

bool ConfigPrt::lercardapio()
{
    QSqlQuery querycardapio;
    querycardapio.prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho, preco.preco, "
        "cardapio.id_menu, cardapio.id_preco, item.item_descricao, item.id_item, preco.vendafrac, preco.validade, "
        "preco.variavel, preco.cbarraspreco, estoque.id_estoque, estoque.quant, preco.preco_online, item.cean "
        "from cardapio inner join preco on cardapio.id_preco=preco.id_preco "
        "inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho "
        "left join estoque on estoque.id_preco=preco.id_preco "
        "where cardapio.id_menu=:id_menu and preco.ativo=1 and tipo.tipo like :tipo "
        "and (item.item_nome like :busca1 or tamanho.tamanho like :busca2 or preco.id like :busca3 "
        "or preco.cbarraspreco like :busca4) and tamanho.tamanho like :tamanho "
        "order by preco.id"));
    // An empty filter gives %%, which matches any non-null text, so one statement serves with and
    // without filters. Typing 350 gives %350% and finds entries with 350 in the name, size, code
    // or bar code.
    const QString busca = QLatin1Char('%') + filtrarcardapio + QLatin1Char('%');
    querycardapio.bindValue(QStringLiteral(":id_menu"), id_menu);
    querycardapio.bindValue(QStringLiteral(":tipo"), QLatin1Char('%') + filtrartipoitens + QLatin1Char('%'));
    querycardapio.bindValue(QStringLiteral(":busca1"), busca);
    querycardapio.bindValue(QStringLiteral(":busca2"), busca);
    querycardapio.bindValue(QStringLiteral(":busca3"), busca);
    querycardapio.bindValue(QStringLiteral(":busca4"), busca);
    querycardapio.bindValue(QStringLiteral(":tamanho"), QLatin1Char('%') + filtrartamanhoitens + QLatin1Char('%'));
    if (!QueryUtility::exec(querycardapio)) {
        qDebug() << "ConfigPrt cardapio" << querycardapio.lastError().text();
        return false;
    }
    modalcardapio->setQuery(querycardapio);
    return true;
}

// Has to follow lercardapio, since the model accepts a heading only for a column it already has.
// Columns 1 to 4, 8 and 17 stay visible; hidden ones can still be read from the model.
void ConfigPrt::MostrarCardapio()
{
    QSqlQueryModel *m = modalcardapio;
    m->setHeaderData(1, Qt::Horizontal, QStringLiteral("Cod."));
    m->setHeaderData(2, Qt::Horizontal, QStringLiteral("Item Menu"));
    m->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tipo"));
    m->setHeaderData(4, Qt::Horizontal, QStringLiteral("Tamanho"));
    m->setHeaderData(5, Qt::Horizontal, QStringLiteral("Preço"));
    m->setHeaderData(8, Qt::Horizontal, QStringLiteral("Descrição"));
    m->setHeaderData(15, Qt::Horizontal, QStringLiteral("Quant"));
    m->setHeaderData(16, Qt::Horizontal, QStringLiteral("Preço\nOnline"));
    m->setHeaderData(17, Qt::Horizontal, QStringLiteral("Impressoras"));
    QTableView *view = ui->tableView_menu;
    view->setModel(m);
    for (int col : {0, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16})
        view->setColumnHidden(col, true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(true);
}

void ConfigPrt::FiltrarCardapio()
{
    const bool lido = lercardapio();
    MostrarCardapio();
    if (!lido)
        Utility::critical(this, QStringLiteral("Cardápio"),
                          QStringLiteral("Erro na leitura do cardápio! A lista não foi atualizada."));
}

void ConfigPrt::SearchItem()
{
    if (ui->lineEdit_filtrar->text() == filtrarcardapio)
        return;
    // Kept before the read, so a search that fails is reported once and not again at each tick.
    filtrarcardapio = ui->lineEdit_filtrar->text();
    FiltrarCardapio();
}

// A new group drops the type and size filters but keeps the search text. setCurrentIndex does not
// fire activated, so the two filter members have to be cleared here before the read.
void ConfigPrt::on_comboBox_menu_activated(int index)
{
    if (index < 0 || index >= modalmenu->rowCount())
        return;
    id_menu = modalmenu->record(index).value(2).toInt();
    ui->comboBox_tipo->setCurrentIndex(0);
    ui->comboBox_tamanho->setCurrentIndex(0);
    filtrartipoitens.clear();
    filtrartamanhoitens.clear();
    FiltrarCardapio();
}

void ConfigPrt::on_comboBox_tipo_activated(int index)
{
    filtrartipoitens = ui->comboBox_tipo->itemData(index).toString();
    FiltrarCardapio();
}

void ConfigPrt::on_comboBox_tamanho_activated(int index)
{
    filtrartamanhoitens = ui->comboBox_tamanho->itemData(index).toString();
    FiltrarCardapio();
}

// One bit a sector: bebidas 8, cozinha 4, chapa 2. The 1 is always added, so the result is odd and
// runs from 1 to 15: bebidas and chapa ticked give 8 + 2 + 1 = 11.
int ConfigPrt::mascara() const
{
    return (ui->checkBox_bebidas->isChecked() ? 8 : 0) + (ui->checkBox_cozinha->isChecked() ? 4 : 0)
           + (ui->checkBox_chapa->isChecked() ? 2 : 0) + 1;
}

// The mask belongs to the item, not to the menu entry: an item listed in three sizes or two groups
// changes in all of them. With all set, ids is ignored and items outside the shown group are
// written too.
bool ConfigPrt::gravarMascara(const QVariantList &ids, bool all)
{
    const QString mask = QString::number(mascara());
    // All or nothing: a refused row must not leave the others half written.
    Transaction transaction;
    QSqlQuery query;
    bool ok = false;
    if (all) {
        query.prepare(QStringLiteral("update item set cean=:data"));
        query.bindValue(QStringLiteral(":data"), mask);
        ok = QueryUtility::exec(query);
    } else {
        // execBatch runs the statement once for each position of the bound lists, so masks needs
        // as many elements as ids: ids 7, 7, 9 with mask 11 make three updates.
        QVariantList masks;
        for (int i = 0; i < ids.size(); ++i)
            masks << mask;
        query.prepare(QStringLiteral("update item set cean=:data where id_item=:id_item "));
        query.bindValue(QStringLiteral(":data"), masks);
        query.bindValue(QStringLiteral(":id_item"), ids);
        ok = query.execBatch();
    }
    if (!ok) {
        qDebug() << "ConfigPrt gravar" << query.lastError().text();
        return false;
    }
    return transaction.commit();
}

void ConfigPrt::on_pushButton_impressora_clicked()
{
    if (modalcardapio->rowCount() == 0)
        return;
    const QModelIndexList cells = ui->tableView_menu->selectionModel()
                                      ? ui->tableView_menu->selectionModel()->selectedIndexes()
                                      : QModelIndexList();
    if (cells.isEmpty()) {
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Selecione itens para configurar impressora"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Alterar itens"), QStringLiteral("Configurar itens selecionados?"), this))
        return;
    // One id for each selected cell, so a row with two selected cells repeats its id, which only
    // repeats the same update. Collected before FiltrarCardapio resets the model and with it the
    // selection.
    QVariantList ids;
    for (const QModelIndex &cell : cells)
        ids << modalcardapio->record(cell.row()).value(9).toInt();
    const bool ok = gravarMascara(ids, false);
    FiltrarCardapio();
    if (ok)
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens gravados com sucesso!"));
    else
        Utility::critical(this, QStringLiteral("Cardápio"), QStringLiteral("Erro ao gravar itens! Nada foi alterado."));
}

void ConfigPrt::on_pushButton_allitens_clicked()
{
    if (modalcardapio->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Alterar itens"),
                              QStringLiteral("ATENÇÃO ATENÇÃO!!!\n\nCONFIGURAR TODOS OS ITENS DO CARDAPIO?"), this))
        return;
    const bool ok = gravarMascara(QVariantList(), true);
    FiltrarCardapio();
    if (ok)
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens gravados com sucesso!"));
    else
        Utility::critical(this, QStringLiteral("Cardápio"), QStringLiteral("Erro ao gravar itens! Nada foi alterado."));
}
