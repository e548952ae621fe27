/*
 * Runs the dialog that puts price rows into menu groups: the table cardapio links an id_menu to an
 * id_preco, and each link is one line of the group list. A click on that list copies the line into
 * the form and into members such as id_preco, id_tipo and diaSemana, which stand for the current
 * entry from then on. Filters work the same way: a slot or the timer stores the new value in a
 * member, then FiltrarCardapio or FiltrarPreco queries again. Inserts and deletes go through
 * gravarEmLote and are followed by a fresh read, so the list shows what the database holds.
 */
#include "catalogue/cardapio.h"
#include "ui_cardapio.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "catalogue/cardapio_colunas.h"
#include "catalogue/menu.h"
#include "catalogue/preco.h"
#include "catalogue/produto.h"
#include "catalogue/promocao.h"
#include "catalogue/submenu.h"
#include "common/diasemana.h"
#include "online/mxcardapio.h"
#include "printing/configprt.h"
#include "settings/configmesas.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/weekdaydelegate.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

// Order matters here: the queries, models and proxies have to exist before the first Filtrar call
// that uses them, and modalmenu has to be filled before the first group is picked near the end.
Cardapio::Cardapio(Login *conexao, QWidget *parent) : QDialog(parent), ui(new Ui::Cardapio)
{
    // setupUi also connects the slots named on_<widget>_<signal> by their names, so renaming a
    // widget or its slot drops the connection without a compile error.
    ui->setupUi(this);
    conn = conexao;
    setWindowFlags(Qt::WindowFlags());
    const QSqlDatabase db = shopDb();

    modalmenu = new QSqlQueryModel(this);
    lerMenu(modalmenu);
    // The combo shows column 0, the group name; the id stays in column 2 of the same model, where
    // on_comboBox_menu_activated looks it up.
    ui->comboBox_menu->setModel(modalmenu);
    ui->comboBox_menu->setModelColumn(0);

    querypreco = new QSqlQuery(db);
    modalpreco2 = new QSqlQueryModel(this);
    querycardapio = new QSqlQuery(db);
    modalcardapio2 = new QSqlQueryModel(this);
    sortPreco = new QSortFilterProxyModel(this);
    sortCardapio = new QSortFilterProxyModel(this);
    FiltrarCardapio();

    modaltipo = new QSqlQueryModel(this);
    querytipo = new QSqlQuery(db);
    modaltamanho = new QSqlQueryModel(this);
    querytamanho = new QSqlQuery(db);

    atualizarTipoTam(ui->comboBox_tipoitem_preco, ui->comboBox_tipoitem_itens, ui->comboBox_tipo,
                     ui->comboBox_tamanho, ui->comboBox_tamanhoitem_itens, ui->comboBox_tamanhoitem_preco);
    FiltrarPreco();

    // Outside a food shop the shelf life, fraction and weekday fields are locked, and the window
    // title speaks of a catalogue.
    if (!isFoodShop()) {
        ui->lineEdit_validade->setEnabled(false);
        ui->checkBox_fracionado->setEnabled(false);
        setWindowTitle(QStringLiteral("Montar Catálogo"));
        for (QCheckBox *box : {ui->checkBox_dom, ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua,
                               ui->checkBox_qui, ui->checkBox_sex, ui->checkBox_sab})
            box->setEnabled(false);
    }
    ui->pushButton_cadastrarproduto->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_apagarpreco->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));

    // The combo emits activated only when the user picks an entry, so the slot is called by hand
    // to set id_menu and list the first group.
    on_comboBox_menu_activated(0);
    on_pushButton_limpar_clicked();
    ui->pushButton_novo->setText(QStringLiteral("Novo Item"));

    // Search texts are polled once a second instead of on each key, so quick typing costs one
    // query and not one per letter.
    connect(&spooler, &QTimer::timeout, this, &Cardapio::SearchItem);
    spooler.start(1000);
}

// The timer stops first because SearchItem uses both ui and the queries. The models and proxies
// have this dialog as parent and go with it; QSqlQuery is no QObject, so the queries need their
// own delete.
Cardapio::~Cardapio()
{
    spooler.stop();
    delete querypreco;
    delete querycardapio;
    delete querytipo;
    delete querytamanho;
    delete ui;
}

void Cardapio::SetMoxaro(int shopId)
{
    moxaro_idpizzaria = shopId;
}

QString Cardapio::moeda(Money value) const
{
    return QStringLiteral("R$ ") + value.toPlain();
}

// ---- group list ------------------------------------------------------------

void Cardapio::lerMenu(QSqlQueryModel *model)
{
    // The column order of the select is fixed: 0 is shown in the combo and 2 is read as the group
    // id. A failed read is only logged.
    model->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select itemmenu, tipomenu, id_menu from menu order by itemmenu asc"));
    if (!QueryUtility::exec(query))
        qWarning() << "cardapio: leitura falhou" << query.lastError().text();
    QueryUtility::fillModel(model, query);
}

// Reads the entries of group id_menu that pass the type, size and text filters held in the
// members, so those have to be set before the call.
void Cardapio::lercardapio()
{
    // The column order is a contract with the column constants and with the numbers hidden in
    // MostrarCardapio; a new column belongs at the end. The left join keeps entries without a
    // stock row, and the group by leaves one line per entry when there are several. An entry whose
    // price, item, type or size row is gone drops out through the inner joins.
    querycardapio->prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho, preco.preco,"
        " cardapio.id_menu, cardapio.id_preco, item.item_descricao, item.id_item, preco.vendafrac, preco.validade,"
        " preco.variavel, preco.cbarraspreco, estoque.id_estoque, estoque.quant, preco.preco_online,"
        " preco.promocao, preco.promoligado, preco.diasemana, preco.uuid,"
        " format(preco.preco_moxaro, 2) as `Preço Moxaro`, preco.flag_moxaro as `Online`"
        " from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join estoque on estoque.id_preco=preco.id_preco"
        " where cardapio.id_menu=:id_menu and tipo.tipo like :tipo"
        " and (item.item_nome like :f1 or tamanho.tamanho like :f2 or preco.id like :f3"
        " or preco.cbarraspreco like :f4) and tamanho.tamanho like :tam"
        " group by cardapio.id_cardapio order by preco.id asc"));
    querycardapio->bindValue(QStringLiteral(":id_menu"), id_menu);
    querycardapio->bindValue(QStringLiteral(":tipo"), like(filtrartipoitens));
    // One search text is bound under four names, one for each column it is compared with: name,
    // size, shop code and barcode. A match in one of them is enough, but the type and size filters
    // must hold as well.
    for (const char *p : {":f1", ":f2", ":f3", ":f4"})
        querycardapio->bindValue(QLatin1String(p), like(filtrarcardapio));
    querycardapio->bindValue(QStringLiteral(":tam"), like(filtrartamanhoitens));
    if (!QueryUtility::exec(*querycardapio))
        qWarning() << "cardapio: leitura falhou" << querycardapio->lastError().text();
    QueryUtility::fillModel(modalcardapio2, *querycardapio);
    qDebug() << "lercardapio" << querycardapio->lastError().text();
}

// Lays out the view again after each read. The table shows the proxy, not the model, so a row
// number taken from the view has to go through mapToSource before it is used on modalcardapio2.
void Cardapio::MostrarCardapio()
{
    const QList<QPair<int, QString>> headers{{cCodigo, QStringLiteral("Cod.")},
                                             {cNome, QStringLiteral("Item Menu")},
                                             {cTipo, QStringLiteral("Tipo")},
                                             {cTamanho, QStringLiteral("Tamanho")},
                                             {cPreco, QStringLiteral("Preço")},
                                             {cDescricao, QStringLiteral("Descrição")},
                                             {cQuant, QStringLiteral("Quant")},
                                             {cPrecoOnline, QStringLiteral("Preço\nOnline")},
                                             {cPromocao, QStringLiteral("Promoção")},
                                             {cPromoLigado, QStringLiteral("Promoção\nLigada")},
                                             {cDiaSemana, QStringLiteral("Dia da Semana")}};
    for (const auto &h : headers)
        modalcardapio2->setHeaderData(h.first, Qt::Horizontal, h.second);
    sortCardapio->setDynamicSortFilter(true);
    sortCardapio->setSourceModel(modalcardapio2);
    QTableView *view = ui->tableView_menu;
    view->setModel(sortCardapio);
    view->setWordWrap(true);
    view->setSortingEnabled(true);
    Utility::colunasValor(view, {cPreco, cPrecoOnline, cPromocao});
    view->resizeColumnsToContents();
    // These are positions in the select of lercardapio, for example 0 for id_cardapio and 20 for
    // uuid. Hidden columns stay in the model, where the click and delete slots still read them.
    for (int col : {0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 20})
        view->hideColumn(col);
    view->setItemDelegateForColumn(cDiaSemana, new WeekDayDelegate(view));
    // Fixed widths come after resizeColumnsToContents, which would otherwise overwrite them.
    view->setColumnWidth(cCodigo, 50);
    view->setColumnWidth(cNome, 200);
    view->setColumnWidth(cTipo, 50);
    view->setColumnWidth(cTamanho, 70);
    view->setColumnWidth(cDescricao, 250);
    view->setColumnWidth(cQuant, 50);
}

void Cardapio::FiltrarCardapio()
{
    lercardapio();
    MostrarCardapio();
}

void Cardapio::lertipo()
{
    modaltipo->clear();
    querytipo->prepare(QStringLiteral("select tipo, id_tipo from tipo order by tipo asc"));
    if (!QueryUtility::exec(*querytipo))
        qWarning() << "cardapio: leitura falhou" << querytipo->lastError().text();
    QueryUtility::fillModel(modaltipo, *querytipo);
}

void Cardapio::lertamanho()
{
    modaltamanho->clear();
    querytamanho->prepare(QStringLiteral("select tamanho, id_tamanho from tamanho"));
    if (!QueryUtility::exec(*querytamanho))
        qWarning() << "cardapio: leitura falhou" << querytamanho->lastError().text();
    QueryUtility::fillModel(modaltamanho, *querytamanho);
}

// Compares each search field with the text last used and queries only on a difference, so an idle
// dialog causes no database traffic. The price list and the group list are checked independently.
void Cardapio::SearchItem()
{
    // The new text is stored before the query runs: the filter reads the member, and the next tick
    // then finds nothing changed.
    if (ui->lineEdit_procurar->text() != filtraritem) {
        filtraritem = ui->lineEdit_procurar->text();
        FiltrarPreco();
    }
    if (ui->lineEdit_filtrar_cardapio->text() != filtrarcardapio) {
        filtrarcardapio = ui->lineEdit_filtrar_cardapio->text();
        FiltrarCardapio();
    }
}

void Cardapio::on_comboBox_menu_activated(int row)
{
    // A row outside the model, such as row 0 of an empty group table, gives id 0, which the insert
    // and delete slots take as no group selected.
    id_menu = (row >= 0 && row < modalmenu->rowCount()) ? modalmenu->record(row).value(2).toInt() : 0;
    // Changing the group resets the type and size filters to their first entry. setCurrentIndex
    // does not emit activated, so both members are copied by hand before the read. The search text
    // stays in force.
    ui->comboBox_tamanhoitem_itens->setCurrentIndex(0);
    ui->comboBox_tipoitem_itens->setCurrentIndex(0);
    filtrartipoitens = ui->comboBox_tipoitem_itens->currentData().toString();
    filtrartamanhoitens = ui->comboBox_tamanhoitem_itens->currentData().toString();
    FiltrarCardapio();
}

// Shows the weekday mask in the boxes: bit 0 is Monday and bit 6 is Sunday. A mask of 65, which is
// 1 + 64, ticks Monday and Sunday.
void Cardapio::mostraDias()
{
    const QList<QCheckBox *> boxes{ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                                   ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    // setChecked emits signals, and a slot that rebuilds diaSemana from half-set boxes would spoil
    // the mask during the loop. The loop therefore works on a copy, which is put back at the end.
    const int mask = diaSemana;
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(mask & (1 << i));
    diaSemana = mask;
}

// Loads the clicked entry into the form and the members, and switches the form from adding to
// updating.
void Cardapio::on_tableView_menu_clicked(const QModelIndex &index)
{
    // After sorting, the first line on screen may be row 7 of the model, so the index is mapped
    // back. An invalid index maps to row -1 and leaves the form as it was.
    const int row = sortCardapio->mapToSource(index).row();
    if (row < 0)
        return;
    const QSqlRecord rec = modalcardapio2->record(row);
    ui->pushButton_novo->setFocusPolicy(Qt::StrongFocus);
    ui->pushButton_alterarprecoonline->setEnabled(true);

    // A NULL flag reads as 0, so the entry counts as switched off and its price button is
    // disabled.
    moxaroLigado = rec.value(cFlagMoxaro).toInt() != 0;
    // The list shows this price formatted by the database, with thousands
    // separators.
    valor_precomoxaro = Money::fromPlain(rec.value(cPrecoMoxaro).toString().remove(QLatin1Char(','))).value_or(Money());
    ui->checkBox_moxaro->setChecked(moxaroLigado);
    ui->pushButton_moxaro->setEnabled(moxaroLigado);
    ui->pushButton_moxaro->setText(valor_precomoxaro.toReais());

    sku = rec.value(cCodigo).toString();
    // Has to be set before mostraDias, which takes the mask from this member.
    diaSemana = rec.value(cDiaSemana).toInt();
    uuid = rec.value(cUuid).toString();
    mostraDias();

    ui->lineEdit_nome->setText(rec.value(cNome).toString());
    ui->lineEdit_descr->setText(rec.value(cDescricao).toString());
    ui->lineEdit_id->setText(sku);
    ui->lineEdit_validade->setText(rec.value(cValidade).toString());
    ui->lineEdit_cbarras->setText(rec.value(cCbarras).toString());
    // The box is the inverse of the column: vendafrac 0 ticks it and 1 clears it.
    ui->checkBox_fracionado->setChecked(!rec.value(cVendaFrac).toBool());
    ui->checkBox_precovariavel->setChecked(rec.value(cVariavel).toBool());

    // findText gives -1 when no entry has exactly this text, and index -1 leaves the combo without
    // a selection; id_tipo and id_tamanho become 0 further down in that case.
    ui->comboBox_tipo->setCurrentIndex(
        ui->comboBox_tipo->findText(rec.value(cTipo).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->comboBox_tamanho->setCurrentIndex(
        ui->comboBox_tamanho->findText(rec.value(cTamanho).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));

    valor_preco = Money::fromVariant(rec.value(cPreco));
    valor_precoonline = Money::fromVariant(rec.value(cPrecoOnline));
    valorPromocao = Money::fromVariant(rec.value(cPromocao));
    promoLigado = rec.value(cPromoLigado).toInt() != 0;
    ui->checkBox_promocao->setChecked(promoLigado);
    // The promotion price can be changed only while the promotion is off.
    ui->pushButton_promocao->setEnabled(!promoLigado);
    ui->pushButton_alterarpreco->setText(moeda(valor_preco));
    ui->pushButton_alterarprecoonline->setText(moeda(valor_precoonline));
    ui->pushButton_promocao->setText(moeda(valorPromocao));

    ui->lineEdit_quant->setText(rec.value(cQuant).toString());
    id_item = rec.value(cIdItem).toInt();
    id_preco = rec.value(cIdPreco).toInt();
    id_cardapio = rec.value(cIdCardapio).toInt();
    // Read from the combos because the select returns type and size as names, not ids. This has to
    // follow the two setCurrentIndex calls above.
    id_tipo = ui->comboBox_tipo->currentIndex() >= 0 ? ui->comboBox_tipo->currentData().toInt() : 0;
    id_tamanho = ui->comboBox_tamanho->currentIndex() >= 0 ? ui->comboBox_tamanho->currentData().toInt() : 0;
    // An entry without a stock row has NULL here from the left join, which reads as 0.
    id_estoque = rec.value(cIdEstoque).toInt();

    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
    copiar = false;
    // A shop code can be typed only while the entry has none; an existing one is locked against
    // change.
    if (sku.isEmpty()) {
        ui->lineEdit_id->setEnabled(true);
        ui->lineEdit_id->setFocusPolicy(Qt::StrongFocus);
        ui->lineEdit_id->setFocus();
    } else {
        ui->lineEdit_id->setEnabled(false);
    }
}

// The index is ignored: the first click of a double click has already run
// on_tableView_menu_clicked, so the members hold this row. While waitApi is set the price change
// is refused.
void Cardapio::on_tableView_menu_doubleClicked(const QModelIndex &)
{
    if (waitApi) {
        Utility::critical(this, QStringLiteral("Gravação de Preço"), QStringLiteral("Aguarde. Operação pendente..."));
        return;
    }
    on_pushButton_alterarpreco_clicked(true);
    on_pushButton_limpar_clicked();
}

// Adds the price rows selected in the item list to the current group, skipping those it already
// holds.
void Cardapio::on_pushButton_inserircardapio_clicked()
{
    if (id_menu == 0) {
        Utility::critical(this, QStringLiteral("Montar Cardápio"), QStringLiteral("Favor selecionar um menu!"));
        return;
    }
    QList<int> rows;
    // selectedIndexes returns one index per cell, so a row selected across ten columns comes up
    // ten times; rows keeps it once.
    const QModelIndexList cells = ui->tableView_itens->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : cells) {
        const int row = sortPreco->mapToSource(cell).row();
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    if (rows.isEmpty()) {
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    // A group holds a price row once. The check runs on the whole group, not
    // on the filtered list, which may hide an entry that is already there;
    // different price rows may share a shop code (one per size).
    QSet<int> noGrupo;
    // Uses querycardapio for a read of its own; lercardapio prepares its full select again at the
    // next refresh.
    querycardapio->prepare(QStringLiteral("select id_preco from cardapio where id_menu=:id_menu"));
    querycardapio->bindValue(QStringLiteral(":id_menu"), id_menu);
    if (QueryUtility::exec(*querycardapio))
        while (querycardapio->next())
            noGrupo.insert(querycardapio->value(0).toInt());
    // With 10, 11 and 14 selected and 10 already in the group, fila becomes 11, 14. An id leading
    // twice to the same price row is queued once.
    QList<int> fila;
    for (int row : rows) {
        const int idPreco = modalpreco2->record(row).value(pIdPreco).toInt();
        if (!noGrupo.contains(idPreco) && !fila.contains(idPreco))
            fila << idPreco;
    }
    if (fila.isEmpty()) {
        Utility::information(this, QStringLiteral("Gravação"),
                             QStringLiteral("Os dados selecionados já estavam no Cardápio!"));
        return;
    }
    // All the selected rows join the group, or none does.
    QList<QVariantHash> linhas;
    // Each hash holds the values for one run of the insert: group 3 with fila 11, 14 gives the
    // pairs (3, 11) and (3, 14).
    for (int idPreco : fila)
        linhas << QVariantHash{{QStringLiteral(":id_menu"), id_menu}, {QStringLiteral(":id_preco"), idPreco}};
    const bool ok = gravarEmLote(QStringLiteral("insert into cardapio (id_menu, id_preco) values (:id_menu, :id_preco)"),
                                 linhas, QStringLiteral("Cardapio::on_pushButton_inserircardapio_clicked:"));
    // Read again on success and on failure alike, and before the message, so the list behind it is
    // current.
    FiltrarCardapio();
    if (ok) {
        on_pushButton_limpar_clicked();
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens gravados com sucesso!"));
    } else {
        Utility::critical(this, QStringLiteral("Erro de Gravação"), QStringLiteral("Erro na gravação dos dados!"));
    }
}

// Removes the selected entries from the group. Only rows of cardapio are deleted, by id_cardapio;
// the price rows stay and can be added again.
void Cardapio::on_pushButton_apagar_clicked()
{
    if (id_menu == 0) {
        Utility::critical(this, QStringLiteral("Montar Cardápio"), QStringLiteral("Favor selecionar um menu!"));
        return;
    }
    const QModelIndexList cells = ui->tableView_menu->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar item?"), QStringLiteral("Confirma apagar item?"), this))
        return;
    // As with the insert, several selected cells of one row must yield a single id.
    QList<int> ids;
    for (const QModelIndex &cell : cells) {
        const int row = sortCardapio->mapToSource(cell).row();
        const int id = modalcardapio2->record(row).value(cIdCardapio).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    QList<QVariantHash> linhas;
    for (int id : ids)
        linhas << QVariantHash{{QStringLiteral(":id"), id}};
    const bool ok = gravarEmLote(QStringLiteral("delete from cardapio where id_cardapio=:id"), linhas,
                                 QStringLiteral("Cardapio::on_pushButton_apagar_clicked:"));
    FiltrarCardapio();
    if (ok) {
        on_pushButton_limpar_clicked();
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens apagados!"));
    } else {
        Utility::critical(this, QStringLiteral("Cardápio"), QStringLiteral("Erro para apagar itens!"));
    }
}

// Follows a choice made by the user. Loading an entry sets the combo by code, which does not emit
// activated, so on_tableView_menu_clicked fills id_tipo itself.
void Cardapio::on_comboBox_tipo_activated(const QString &)
{
    id_tipo = ui->comboBox_tipo->currentData().toInt();
}

void Cardapio::on_comboBox_tamanho_activated(const QString &)
{
    id_tamanho = ui->comboBox_tamanho->currentData().toInt();
}

// exec blocks until the product dialog closes. Types and sizes may have changed by then, so the
// combos that offer them are refreshed.
void Cardapio::on_pushButton_cadastrarproduto_clicked()
{
    Produto produto;
    produto.SetValues(conn);
    Utility::critical(this, QStringLiteral("Produtos"),
                      QStringLiteral("Muito cuidado ao CADASTRAR/EDITAR/APAGAR produtos.\nAlterações feitas aqui "
                                     "NÃO podem ser desfeitas!"));
    produto.setModal(true);
    produto.exec();
    atualizarTipoTam(ui->comboBox_tipoitem_preco, ui->comboBox_tipoitem_itens, ui->comboBox_tipo,
                     ui->comboBox_tamanho, ui->comboBox_tamanhoitem_itens, ui->comboBox_tamanhoitem_preco);
}

void Cardapio::on_pushButton_cadastrarpreco_clicked()
{
    Preco preco;
    preco.SetValues(conn);
    preco.SetMoxaro(Moxaro_ID);
    preco.setModal(true);
    preco.exec();
    // Prices may have been added or changed in the dialog, so the price list is read again.
    FiltrarPreco();
}

void Cardapio::on_pushButton_cadastrarmenu_clicked()
{
    Menu menu;
    menu.SetValues(conn);
    menu.setModal(true);
    menu.exec();
    // Groups may have been added, renamed or removed, so the old row may now mean another group.
    // The list is read first, then the selection returns to the first row and its id is looked up
    // by a direct call.
    lerMenu(modalmenu);
    ui->comboBox_menu->setCurrentIndex(0);
    on_comboBox_menu_activated(0);
}

void Cardapio::on_pushButton_complementos_clicked()
{
    Submenu submenu;
    submenu.SetValues(conn);
    submenu.setModal(true);
    submenu.exec();
}

void Cardapio::on_pushButton_configimpressao_clicked()
{
    ConfigPrt config;
    config.setModal(true);
    config.exec();
}

void Cardapio::on_pushButton_defMesas_clicked()
{
    ConfigMesas mesas;
    mesas.setModal(true);
    mesas.exec();
}

void Cardapio::on_pushButton_promocoes_clicked()
{
    Promocao dialog;
    dialog.SetValues(conn);
    dialog.setModal(true);
    dialog.exec();
}

void Cardapio::on_pushButton_mxcardapio_clicked()
{
    // An id of 0 stands for not configured, and the dialog is not opened then.
    if (Moxaro_ID == 0) {
        Utility::information(this, QStringLiteral("Moxaro"), QStringLiteral("Moxaro não está configurado!"));
        return;
    }
    MxCardapio dialog(nullptr);
    dialog.SetValues(conn);
    dialog.setModal(true);
    dialog.exec();
}
