/*
 * Runs the dialog that pairs local price entries, read by SQL, with the groups and items of the
 * online service, read as JSON through Utility. SetValues has to run before the dialog is used: it
 * creates the models the slots work on, and filling the combos there already fires some of those
 * slots. A click on a group sets idMenu and clickMenu and loads its items through lerItens2,
 * filtered by tipoOnline and tamOnline. A double click on an item sets maskRef and infoRef, which
 * the upload sends along with the selected local entries. waitApi keeps the three writing slots
 * (new type, upload, delete) from starting while one of them is still running.
 */
#include "online/mxcardapio.h"
#include "ui_mxcardapio.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "online/onlinemenu.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/weekdaydelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the local entry list.
enum ColLocal { cIdCardapio = 0, cCodigo, cNome, cDescricao, cTipo, cTamanho, cPreco, cIdMenu, cIdPreco, cIdItem,
                // These values are positions in the select list of lerCardapio, from id_cardapio
                // at 0 to diasemana at 10. A column added or moved in that query has to be added
                // or moved here too, or the upload reads the wrong fields.
                cDiaSemana };
// Columns of the online item list.
enum ColItens { iIdPrecoItem = 0, iDiaSemana, iMaskCardapio, iCodigo, iNome, iTamanho, iTipo, iIdTamanho,
                // The order is that of headerItens in the constructor; the hidden columns are
                // still read by position, such as iIdPrecoItem for deletion and iMaskCardapio for
                // the reference.
                iIdTipo };
// Columns of the group lists.
enum ColGrupo { gIdMenu = 0, gMenu, gMascara, gMaxSel, gMinSel, gOpcional };

// Yellow marks a pending state (no reference item chosen, or a request run in progress), green a
// chosen reference.
const QString kAmarelo = QStringLiteral("QLabel{ background-color: yellow }");
const QString kVerde = QStringLiteral("QLabel{ background-color: green }");
const QString kTransparente = QStringLiteral("QLabel{ background-color: transparent }");
const QString kSemReferencia = QStringLiteral("Selecione item para referência de complementos!!!!");
const QString kAguarde = QStringLiteral("Favor aguardar término da operação anterior");

void esconder(QTableView *view, std::initializer_list<int> colunas)
{
    // Columns are shown again first, so that the result depends on this call's list alone and not
    // on what an earlier call hid. The view needs a model by now, since the column count comes
    // from it.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        view->setColumnHidden(c, false);
    for (int c : colunas)
        view->setColumnHidden(c, true);
}

// The id a combo of the service's types or sizes holds for an exact name;
// 0 when it has none.
int idOnline(const QComboBox *combo, const QString &nome)
{
    // The match is by whole name and case, so "Pizza" does not find "pizza". The first entry of
    // both combos is a caption with data 0, so landing on it also counts as not found.
    const int i = combo->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return i < 0 ? 0 : combo->itemData(i).toInt();
}
} // namespace

MxCardapio::MxCardapio(QWidget *parent) : QDialog(parent), ui(new Ui::MxCardapio)
{
    // setupUi also connects the on_<widget>_<signal> slots by object name. Renaming a widget or a
    // slot alone breaks the connection without a compile error.
    ui->setupUi(this);
    // Empty flags take away the dialog's own window type: with a parent it is shown as a plain
    // widget inside that parent instead of as a separate window.
    setWindowFlags(Qt::WindowFlags());
    ui->label_referencia->setText(kSemReferencia);
    ui->label_referencia->setStyleSheet(kAmarelo);
    ui->label_contador->setText(QString());
    ui->label_contador->setStyleSheet(kTransparente);

    // Each pair is a column title and the field of the service's row shown under it. The order has
    // to stay that of ColGrupo, because escolherGrupo reads the id and the name by position.
    headerMenu = {{QStringLiteral("idMenu"), QStringLiteral("id_menu")},
                  {QStringLiteral("Menu"), QStringLiteral("item_menu")},
                  {QStringLiteral("mascara"), QStringLiteral("mascara")},
                  {QStringLiteral("Max Sel"), QStringLiteral("max_sel")},
                  {QStringLiteral("Min Sel"), QStringLiteral("min_sel")},
                  {QStringLiteral("Opcional"), QStringLiteral("opcional")}};
    headerCompl = headerMenu;
    headerItens = {{QStringLiteral("id_precoitem"), QStringLiteral("id_precoitem")},
                   {QStringLiteral("Dia Semana"), QStringLiteral("dia_semana")},
                   {QStringLiteral("mask_cardapio"), QStringLiteral("mask_cardapio")},
                   {QStringLiteral("ID"), QStringLiteral("id")},
                   {QStringLiteral("Item"), QStringLiteral("nome_item")},
                   {QStringLiteral("Tamanho"), QStringLiteral("nome")},
                   {QStringLiteral("Tipo"), QStringLiteral("tipocardapio")},
                   {QStringLiteral("id_tamanho"), QStringLiteral("id_tamanho")},
                   {QStringLiteral("id_tipocardapio"), QStringLiteral("id_tipocardapio")}};
}

MxCardapio::~MxCardapio()
{
    // This frees the struct of widget pointers; the widgets, models and delegates are children of
    // the dialog and go with it.
    delete ui;
}

int MxCardapio::semanaOnline(int mascara)
{
    // Sunday moves from the top bit to bit 0 and the other days move up by one. Monday and Sunday,
    // 1 + 64 = 65, lose the 64, shift from 1 to 2 and gain bit 0, giving 3; Sunday alone gives 1
    // and the full week, 127, stays 127.
    if (mascara & 64)
        return ((mascara & ~64) << 1) | 1;
    // Without Sunday a shift is enough: Monday to Friday, 31, becomes 62.
    return mascara << 1;
}

void MxCardapio::SetValues(Login *conexao)
{
    conn = conexao;

    // The model, the proxy and the view are joined before the combos are filled, because the first
    // entry added to an empty comboBox_tipolocal makes it current and fires the slot that calls
    // lerCardapio on them.
    cardapio = new QSqlQueryModel(this);
    // The view shows this proxy, so its row numbers are sorted positions and not rows of cardapio;
    // they go through mapToSource before the model is read.
    sortCardapio = new QSortFilterProxyModel(this);
    sortCardapio->setDynamicSortFilter(true);
    sortCardapio->setSourceModel(cardapio);
    ui->tableView_cardapio->setModel(sortCardapio);
    ui->tableView_cardapio->setSortingEnabled(true);
    ui->tableView_cardapio->sortByColumn(cNome, Qt::AscendingOrder);
    // Long descriptions are cut rather than pushing the price out of sight.
    ui->tableView_cardapio->horizontalHeader()->setMaximumSectionSize(200);
    // The view does not take ownership of a delegate, hence the dialog as parent.
    ui->tableView_cardapio->setItemDelegateForColumn(cPreco, new NumberFormatDelegate(this));
    ui->tableView_cardapio->setItemDelegateForColumn(cDiaSemana, new WeekDayDelegate(this));

    tipo = new QSqlQueryModel(this);
    tamanho = new QSqlQueryModel(this);
    ui->comboBox_tipolocal->addItem(QStringLiteral("Tipos"), 0);
    const bool tiposLidos = QueryUtility::LerTipos(tipo);
    // Both lookup lists hold the name in column 0 and the id in column 1. The name becomes the
    // combo text, which is also what lerCardapio filters by.
    if (tiposLidos)
        for (int r = 0; r < tipo->rowCount(); ++r)
            ui->comboBox_tipolocal->addItem(tipo->index(r, 0).data().toString(), tipo->index(r, 1).data());
    ui->comboBox_tamlocal->addItem(QStringLiteral("Tamanho"), 0);
    const bool tamanhosLidos = QueryUtility::LerTamanho(tamanho);
    for (int r = 0; r < tamanho->rowCount(); ++r)
        ui->comboBox_tamlocal->addItem(tamanho->index(r, 0).data().toString(), tamanho->index(r, 1).data());
    if (!tiposLidos || !tamanhosLidos)
        Utility::critical(this, QStringLiteral("Cardápio"),
                          QStringLiteral("Erro na leitura do cardápio: as listas podem estar incompletas."));

    // The item model has to be on its view before the online combos are filled below, since their
    // first entry fires a slot that calls lerItens2 with it. idMenu is still 0 then, so no item
    // request goes out.
    itens = new QJsonTableModel(headerItens, this);
    ui->tableView_mxitens->setModel(itens);
    esconder(ui->tableView_mxitens, {iIdPrecoItem, iDiaSemana, iMaskCardapio, iIdTamanho, iIdTipo});

    menu = new QJsonTableModel(headerMenu, this);
    // The two group lists are read here once; later actions reload the items and, after a new
    // type, the type combo, but not the groups.
    menu->setJson(Utility::lerMXMenu(Moxaro_ID));
    ui->tableView_menu->setModel(menu);
    esconder(ui->tableView_menu, {gIdMenu, gMascara, gOpcional});

    complemento = new QJsonTableModel(headerCompl, this);
    complemento->setJson(Utility::lerMXComplemento(Moxaro_ID));
    ui->tableView_opcionais->setModel(complemento);
    esconder(ui->tableView_opcionais, {gIdMenu, gMascara, gOpcional});
    // The group's name takes the room; the counts only what they need.
    for (QTableView *grupos : {ui->tableView_menu, ui->tableView_opcionais}) {
        grupos->horizontalHeader()->setStretchLastSection(false);
        grupos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // This has to follow the call for the whole header, which would otherwise set the name
        // column back to ResizeToContents.
        grupos->horizontalHeader()->setSectionResizeMode(gMenu, QHeaderView::Stretch);
    }

    lendoTipoOnline(Moxaro_ID, ui->comboBox_tipoonline);
    lendoTamanhoOnline(Moxaro_ID, ui->comboBox_tamanhoonline);
}

// ---- lists ---------------------------------------------------------------------

void MxCardapio::lendoTipoOnline(int idPizzaria, QComboBox *combo)
{
    // Entries are appended, so a caller that reloads has to clear the combo first. The caption's
    // data 0 stands for no type.
    combo->addItem(QStringLiteral("Tipos"), 0);
    // A reply that is not a JSON array gives an empty one here, and the combo is left with its
    // caption alone.
    const QJsonArray rows = Utility::lerMXTipo(idPizzaria).array();
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        // Going through QVariant accepts the id both as a number and as text: 7 and "7" both give
        // 7, while QJsonValue::toInt would turn the text into 0.
        combo->addItem(row.value(QStringLiteral("tipocardapio")).toString(),
                       row.value(QStringLiteral("id_tipocardapio")).toVariant().toInt());
    }
}

void MxCardapio::lendoTamanhoOnline(int idPizzaria, QComboBox *combo)
{
    // Works as lendoTipoOnline does, with the sizes: caption first with data 0, then name and id
    // per row.
    combo->addItem(QStringLiteral("Tamanho"), 0);
    const QJsonArray rows = Utility::lerMXTamanho(idPizzaria).array();
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        combo->addItem(row.value(QStringLiteral("nome")).toString(),
                       row.value(QStringLiteral("id_tamanho")).toVariant().toInt());
    }
}

void MxCardapio::lerCardapio(const QString &tipoNome, const QString &tamanhoNome, const QString &filtro,
                             QSqlQueryModel *model, QTableView *view)
{
    // Without an explicit connection the query runs on Qt's default database connection.
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, tamanho.tamanho,"
        " preco.preco, cardapio.id_menu, cardapio.id_preco, item.id_item, preco.diasemana from cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where tipo.tipo=:tipo and tamanho.tamanho=:filtrar3 and (item.item_nome like :filtrar2"
        " or preco.id like :filtrar4)"));
    // The filter matches anywhere in the item name or in preco.id, and an empty one becomes "%%",
    // which matches any text. A % or _ typed by the user works as a wildcard. Type and size are
    // compared as whole names, so both have to be chosen before rows appear.
    const QString like = QLatin1Char('%') + filtro + QLatin1Char('%');
    query.bindValue(QStringLiteral(":tipo"), tipoNome);
    query.bindValue(QStringLiteral(":filtrar3"), tamanhoNome);
    query.bindValue(QStringLiteral(":filtrar2"), like);
    query.bindValue(QStringLiteral(":filtrar4"), like);
    if (!QueryUtility::exec(query))
        qDebug() << "MxCardapio::lerCardapio" << query.lastError().text();
    QueryUtility::fillModel(model, query);
    const QList<QPair<int, QString>> titulos = {
        {cCodigo, QStringLiteral("Código")},      {cNome, QStringLiteral("Item")},
        {cDescricao, QStringLiteral("Descrição")}, {cTipo, QStringLiteral("Categoria")},
        {cTamanho, QStringLiteral("Tamanho")},     {cPreco, QStringLiteral("Preço\n(R$)")},
        {cDiaSemana, QStringLiteral("Dia da Semana")}};
    // The titles are set after the fill because QSqlQueryModel refuses a title for a column it
    // does not have yet.
    for (const auto &t : titulos)
        model->setHeaderData(t.first, Qt::Horizontal, t.second);
    esconder(view, {cIdCardapio, cIdMenu, cIdPreco, cIdItem});
    view->resizeColumnsToContents();
}

void MxCardapio::lerItens2(int grupo, QJsonTableModel *model, const QString &tipoId, const QString &tamanhoId,
                           QTableView *view)
{
    // Group 0 is the state before the first click on a group. The filters are ids in text form,
    // and an empty string means no filter.
    if (grupo == 0) {
        // No group chosen yet: nothing to ask the service.
        model->setJson(QJsonArray());
    } else {
        model->setJson(Utility::lerMXMenuItens(grupo, tipoId, tamanhoId));
    }
    esconder(view, {iIdPrecoItem, iDiaSemana, iMaskCardapio, iIdTamanho, iIdTipo});
    view->resizeColumnsToContents();
}

bool MxCardapio::gravarItemApi(int idPizzaria, const QString &codigo, const QString &nome, const QString &descricao,
                               int tipoId, int tamanhoId, Money preco, int grupo, int mascaraComplementos,
                               int semana, int info)
{
    // The semana passed here is already in the service's bit order; the upload converts it with
    // semanaOnline while collecting the entries.
    return Utility::insItem(idPizzaria, codigo, nome, descricao, tipoId, tamanhoId, preco, grupo,
                            mascaraComplementos, semana, info);
}

bool MxCardapio::apagarItensApi(int idPrecoItem)
{
    return Utility::delItem(idPrecoItem);
}

QList<int> MxCardapio::linhasSelecionadas(QTableView *view)
{
    // The selection model lists cells, so a row with several selected cells turns up several times
    // and vistas keeps the first. The numbers are view rows: for tableView_cardapio they still
    // need mapping through the proxy, for tableView_mxitens they are the model's rows.
    QList<int> linhas;
    QSet<int> vistas;
    if (!view->selectionModel())
        return linhas;
    for (const QModelIndex &cell : view->selectionModel()->selectedIndexes()) {
        if (vistas.contains(cell.row()))
            continue;
        vistas.insert(cell.row());
        linhas << cell.row();
    }
    return linhas;
}

void MxCardapio::mostrarProgresso(const QString &texto)
{
    // An empty text ends the display: it clears the label and takes the yellow away.
    ui->label_contador->setText(texto);
    ui->label_contador->setStyleSheet(texto.isEmpty() ? kTransparente : kAmarelo);
}

// ---- groups and filters -----------------------------------------------------------

void MxCardapio::voltarFiltrosOnline()
{
    // Back to "any type, any size" without a request per combo.
    for (QComboBox *combo : {ui->comboBox_tipoonline, ui->comboBox_tamanhoonline}) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(0);
    }
    // The blocked signals would have emptied these two through the combo slots, so it is done by
    // hand. Otherwise the next read would still filter by the old type or size while the combos
    // show none.
    tipoOnline.clear();
    tamOnline.clear();
}

void MxCardapio::escolherGrupo(int tipoClique, QJsonTableModel *grupos, const QModelIndex &index, QTableView *outra)
{
    if (!index.isValid())
        return;
    // The upload uses clickMenu to know in which of the two lists to check the selection; clearing
    // the other list below leaves just one group marked.
    clickMenu = tipoClique;
    idMenu = grupos->index(index.row(), gIdMenu).data().toInt();
    outra->clearSelection();
    // The filters are reset before the read, so the new group is loaded once and unfiltered. The
    // reference item is not touched and stays valid across groups.
    voltarFiltrosOnline();
    lerItens2(idMenu, itens, tipoOnline, tamOnline, ui->tableView_mxitens);
    ui->label_Item->setText(grupos->index(index.row(), gMenu).data().toString());
}

void MxCardapio::on_tableView_menu_clicked(const QModelIndex &index)
{
    escolherGrupo(1, menu, index, ui->tableView_opcionais);
}

void MxCardapio::on_tableView_opcionais_clicked(const QModelIndex &index)
{
    escolherGrupo(2, complemento, index, ui->tableView_menu);
}

void MxCardapio::on_tableView_mxitens_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    auto col = [&](int c) { return itens->index(index.row(), c).data(); };
    // The three-argument arg fills the places in one pass, so a "%2" inside an item name is not
    // taken for a placeholder.
    ui->label_referencia->setText(QStringLiteral("%1 (%2-%3)")
                                      .arg(col(iNome).toString(), col(iTamanho).toString(), col(iTipo).toString()));
    ui->label_referencia->setStyleSheet(kVerde);
    // A missing or non-numeric mask converts to 0, which counts as a chosen reference without
    // complements and not as the -1 of none chosen.
    maskRef = col(iMaskCardapio).toInt();
    // The service's item rows may carry the reference's info value.
    infoRef = itens->getJsonObject(index).value(QStringLiteral("info_cardapio")).toVariant().toInt();
}

void MxCardapio::on_comboBox_tipoonline_currentIndexChanged(int index)
{
    // Index 0 is the caption and -1 an emptied combo; both mean no filter.
    tipoOnline = index <= 0 ? QString() : ui->comboBox_tipoonline->itemData(index).toString();
    lerItens2(idMenu, itens, tipoOnline, tamOnline, ui->tableView_mxitens);
}

void MxCardapio::on_comboBox_tamanhoonline_currentIndexChanged(int index)
{
    // This slot runs for changes by the user and by code alike, while the activated slot below,
    // which drops the reference, runs for a choice by hand only.
    tamOnline = index <= 0 ? QString() : Utility::StrSemAcento(ui->comboBox_tamanhoonline->itemData(index).toString());
    lerItens2(idMenu, itens, tipoOnline, tamOnline, ui->tableView_mxitens);
}

void MxCardapio::referenciaPendente(int mascara)
{
    // The label asks for a reference again, but whether the upload asks too depends on mascara: a
    // negative value brings up the question, while the 0 passed by the size combo goes through
    // without one.
    ui->label_referencia->setText(kSemReferencia);
    ui->label_referencia->setStyleSheet(kAmarelo);
    maskRef = mascara;
    infoRef = 0;
}

void MxCardapio::on_comboBox_tamanhoonline_activated(const QString &)
{
    // A size chosen by hand: the items go up without complements unless a
    // reference item is chosen again.
    referenciaPendente(0);
}

void MxCardapio::on_comboBox_tipolocal_currentIndexChanged(const QString &text)
{
    // This also runs while SetValues fills the combo. tamLocal is still empty at that point, so
    // the query compares the size with an empty name.
    tipoLocal = text;
    lerCardapio(tipoLocal, tamLocal, ui->lineEdit_filtro->text(), cardapio, ui->tableView_cardapio);
}

void MxCardapio::on_comboBox_tamlocal_activated(const QString &text)
{
    // Being tied to activated, tamLocal changes on a choice by hand only; filling the combo leaves
    // it empty even though the caption is showing.
    tamLocal = text;
    lerCardapio(tipoLocal, tamLocal, ui->lineEdit_filtro->text(), cardapio, ui->tableView_cardapio);
}

void MxCardapio::on_pushButton_filtrar_clicked()
{
    lerCardapio(ui->comboBox_tipolocal->currentText(), tamLocal, ui->lineEdit_filtro->text(), cardapio,
                ui->tableView_cardapio);
}

// ---- writes to the service ------------------------------------------------------------

void MxCardapio::on_comboBox_tipolocal_activated(const QString &text)
{
    // Choosing a type by hand also fires the currentIndexChanged slot, which reloads the local
    // list; this slot deals with the online side alone.
    if (waitApi) {
        Utility::critical(this, QStringLiteral("Subindo itens"), kAguarde);
        return;
    }
    // The caption "Tipos" is in both combos, so going back to it ends here and never offers to
    // create a type of that name.
    if (ui->comboBox_tipoonline->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Novo Tipo"), QStringLiteral("Inserir novo tipo em Moxaro"), this))
        return;
    // Any way out added after this line has to set waitApi back to false, or the three writing
    // slots will refuse to work until the dialog is rebuilt.
    waitApi = true;
    mostrarProgresso(QStringLiteral("Inserindo novo Tipo..."));
    if (Utility::insTipo(Moxaro_ID, text)) {
        {
            // Unblocked, the clear and the first entry added would each fire the type slot and
            // with it a read of the items. The block ends before the single read below.
            const QSignalBlocker block(ui->comboBox_tipoonline);
            ui->comboBox_tipoonline->clear();
            lendoTipoOnline(Moxaro_ID, ui->comboBox_tipoonline);
            ui->comboBox_tipoonline->setCurrentIndex(0);
        }
        // The combo is back on its caption with its signals blocked, so the matching filter is
        // emptied here; the size filter stays as chosen.
        tipoOnline.clear();
        lerItens2(idMenu, itens, tipoOnline, tamOnline, ui->tableView_mxitens);
        Utility::information(this, QStringLiteral("Novo Tipo"), QStringLiteral("Novo Tipo inserido em Moxaro"));
    } else {
        Utility::critical(this, QStringLiteral("Novo Tipo"), QStringLiteral("Erro na inserção do novo tipo em Moxaro!"));
    }
    waitApi = false;
    mostrarProgresso(QString());
}

void MxCardapio::on_pushButton_inserir_clicked()
{
    if (waitApi) {
        Utility::critical(this, QStringLiteral("Subindo itens"), kAguarde);
        return;
    }
    if (clickMenu == 0) {
        Utility::critical(this, QStringLiteral("Selecionar Menu"), QStringLiteral("Favor selecionar Menu ou Complemento"));
        return;
    }
    QTableView *grupos = clickMenu == 1 ? ui->tableView_menu : ui->tableView_opcionais;
    // The count is of cells, not rows: two selected cells of the same group are refused as well.
    if (!grupos->selectionModel() || grupos->selectionModel()->selectedIndexes().size() != 1) {
        Utility::critical(this, QStringLiteral("Selecionar Menu"),
                          QStringLiteral("Favor selecionar somente um item Menu/Complemento"));
        return;
    }
    // maskRef is negative only while no reference item was double-clicked and no online size was
    // picked by hand. A mask of 0 is a valid choice and passes without a question.
    if (maskRef < 0
        && !Utility::confirm_btn(QStringLiteral("Complementos"),
                                 QStringLiteral("Selecione Item Online para referência de Complementos!"), this))
        return;

    // Every entry goes to the group chosen now, whatever is clicked while the
    // service is answering.
    const int grupo = idMenu;
    // Mask and info are copied for the same reason as the group: a double click during the run
    // changes maskRef and infoRef for the next upload, not for this one.
    const int mascara = maskRef;
    const int info = infoRef;
    // The entries are read before the first request: the local list may be
    // sorted or filtered again while the service answers.
    struct Entrada {
        QString codigo, nome, descricao, tipoNome, tamanhoNome;
        Money preco;
        int semana;
    };
    QList<Entrada> entradas;
    for (int linhaVista : linhasSelecionadas(ui->tableView_cardapio)) {
        // The list is sorted, so the first row on screen may be, say, row 12 of cardapio; without
        // the mapping another entry would be uploaded.
        const int row = sortCardapio->mapToSource(sortCardapio->index(linhaVista, 0)).row();
        auto col = [&](int c) { return cardapio->index(row, c).data(); };
        entradas.append({col(cCodigo).toString(), col(cNome).toString(), col(cDescricao).toString(),
                         col(cTipo).toString(), col(cTamanho).toString(), Money::fromVariant(col(cPreco)),
                         semanaOnline(col(cDiaSemana).toInt())});
    }
    const int total = entradas.size();
    waitApi = true;
    int contador = 0;
    QString erro;
    // The run stops at the first failure and what was sent before stays online. If the third of
    // five entries has an unknown size, two are stored, the last label was "Upload 2 de 5", and
    // the fourth and fifth are not tried.
    for (const Entrada &e : qAsConst(entradas)) {
        // Ids are looked up by name because the local ids are not those of the service. Both
        // lookups come before the request, so an entry with an unknown size or type is not sent.
        const int tamanhoId = idOnline(ui->comboBox_tamanhoonline, e.tamanhoNome);
        if (tamanhoId == 0) {
            erro = QStringLiteral("Tamanho não cadastrado no site!");
            break;
        }
        const int tipoId = idOnline(ui->comboBox_tipoonline, e.tipoNome);
        if (tipoId == 0) {
            erro = QStringLiteral("Categoria não Cadastrado no site!");
            break;
        }
        if (!gravarItemApi(Moxaro_ID, e.codigo, e.nome, e.descricao, tipoId, tamanhoId, e.preco, grupo, mascara,
                           e.semana, info)) {
            erro = QStringLiteral("Erro no gravação dos Dados!");
            break;
        }
        ++contador;
        mostrarProgresso(QStringLiteral("Upload %1 de %2").arg(contador).arg(total));
    }
    if (!erro.isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro!"), erro);
    } else {
        lerItens2(grupo, itens, tipoOnline, tamOnline, ui->tableView_mxitens);
        Utility::information(this, QStringLiteral("Atualização"), QStringLiteral("Dados gravados!"));
    }
    waitApi = false;
    mostrarProgresso(QString());
}

void MxCardapio::on_pushButton_apagar_clicked()
{
    if (waitApi) {
        Utility::critical(this, QStringLiteral("Subindo itens"), kAguarde);
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar Itens"), QStringLiteral("Confirma?"), this))
        return;
    waitApi = true;
    // The ids are taken before the first request: the list is not reloaded
    // until the run ends.
    QList<int> ids;
    // The item view sits directly on its model, so the selected rows need no mapping here, and the
    // id can be read although its column is hidden.
    for (int row : linhasSelecionadas(ui->tableView_mxitens))
        ids << itens->index(row, iIdPrecoItem).data().toInt();
    const int total = ids.size();
    int contador = 0;
    bool falhou = false;
    // As in the upload, the first failure ends the run and the deletions already made stand.
    for (int id : qAsConst(ids)) {
        if (!apagarItensApi(id)) {
            falhou = true;
            break;
        }
        ++contador;
        mostrarProgresso(QStringLiteral("Apagando %1 de %2...").arg(contador).arg(total));
    }
    // The list is read again after a failure too, since some of the items may already be gone from
    // the service.
    lerItens2(idMenu, itens, tipoOnline, tamOnline, ui->tableView_mxitens);
    if (falhou)
        Utility::critical(this, QStringLiteral("Apagar"), QStringLiteral("Erro na remoção do Item online"));
    else
        Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Item removido do cardapio online"));
    waitApi = false;
    mostrarProgresso(QString());
}
