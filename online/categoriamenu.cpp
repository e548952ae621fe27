/*
 * Runs a dialog that walks down the iFood catalogue: a click on a category loads its items, a
 * click on an item loads its option groups, and a click on a group shows the options that came
 * with it. Each reading keeps the raw JSON and gives a table model its rows; sorting proxies sit
 * between four of the five models and their views. The slots leave the current choice in members,
 * the store's code apart from the iFood id, and later slots depend on them. Two edit flags decide
 * whether a form's button creates or changes.
 */
#include "online/categoriamenu.h"
#include "ui_categoriamenu.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "online/ifoodcatalogue.h"
#include "online/ifoodclient.h"
#include "online/ifoodedititem.h"
#include "platform/jsonmodel/qjsontablemodel.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QHeaderView>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

// The position in a header list is the column number that the slots pass to celula, so a column
// inserted in the middle shifts those after it. Here 1 is the store's code and 3 the iFood id.
const QJsonTableModel::Header kCategorias = {{QStringLiteral("Ordem"), QStringLiteral("order")},
                                             {QStringLiteral("Cod PDV"), QStringLiteral("externalCode")},
                                             {QStringLiteral("Categoria"), QStringLiteral("name")},
                                             {QStringLiteral("ID"), QStringLiteral("id")},
                                             {QStringLiteral("Disponível"), QStringLiteral("availability")}};
// Two columns share the title "ID": column 1 is the store's code, column 5 the iFood id by which
// the item is found again in listSkus. Column 6 is filled by comPreco.
const QJsonTableModel::Header kItens = {{QStringLiteral("Ordem"), QStringLiteral("sequence")},
                                        {QStringLiteral("ID"), QStringLiteral("externalCode")},
                                        {QStringLiteral("Nome"), QStringLiteral("name")},
                                        {QStringLiteral("Descrição"), QStringLiteral("description")},
                                        {QStringLiteral("Disponível"), QStringLiteral("availability")},
                                        {QStringLiteral("ID"), QStringLiteral("id")},
                                        {QStringLiteral("Preço"), QStringLiteral("preco")}};
// The iFood id is column 5 and finds the group in optionGroups; the code in column 1 is what the
// calls that change or link a group take.
const QJsonTableModel::Header kAdicionais = {{QStringLiteral("Ordem"), QStringLiteral("sequence")},
                                             {QStringLiteral("Cod.PDV"), QStringLiteral("externalCode")},
                                             {QStringLiteral("Nome."), QStringLiteral("name")},
                                             {QStringLiteral("Min."), QStringLiteral("minQuantity")},
                                             {QStringLiteral("Max."), QStringLiteral("maxQuantity")},
                                             {QStringLiteral("ID"), QStringLiteral("id")},
                                             {QStringLiteral("Code"), QStringLiteral("code")}};
// Same column order as kItens, so the id is column 5 and the price column 6 here too.
const QJsonTableModel::Header kComplementos = {{QStringLiteral("Ordem"), QStringLiteral("sequence")},
                                               {QStringLiteral("Cod. PDV"), QStringLiteral("externalCode")},
                                               {QStringLiteral("Nome"), QStringLiteral("name")},
                                               {QStringLiteral("Descrição"), QStringLiteral("description")},
                                               {QStringLiteral("Disponibilidade"), QStringLiteral("availability")},
                                               {QStringLiteral("ID"), QStringLiteral("id")},
                                               {QStringLiteral("Preço"), QStringLiteral("preco")}};
const QJsonTableModel::Header kDisponibilidade = {{QStringLiteral("Dia"), QStringLiteral("dayOfWeek")},
                                                  {QStringLiteral("Início Turno"), QStringLiteral("beginHour")},
                                                  {QStringLiteral("Final Turno"), QStringLiteral("endHour")}};

// Items and options as the tables show them: each with its price as "preco".
QJsonArray comPreco(const QJsonArray &lista)
{
    QJsonArray out;
    for (const QJsonValue &v : lista) {
        QJsonObject o = v.toObject();
        // {"price": {"value": 12.5}} gains "preco": 12.5. Without a "price" the inner lookup gives
        // undefined, and inserting undefined leaves no key, so that row just has no "preco".
        o.insert(QStringLiteral("preco"), o.value(QStringLiteral("price")).toObject().value(QStringLiteral("value")));
        out.append(o);
    }
    return out;
}

// The text of one cell of a clicked row, taken from the underlying list.
QString celula(const QJsonTableModel *model, const QSortFilterProxyModel *proxy, const QModelIndex &index, int col)
{
    // The index counts rows as sorted on screen, so the first row shown may be the fourth of the
    // list. Only the row is taken from it: col picks the field, whichever cell was clicked.
    const QModelIndex source = proxy->mapToSource(index);
    return model->index(source.row(), col).data().toString();
}

// A number or text of a JSON object as a field shows it.
QString texto(const QJsonValue &v)
{
    // Null, a boolean or a missing key gives an empty text here.
    if (!v.isDouble())
        return v.toString();
    const double numeroJson = v.toDouble();
    // At most six significant digits and no trailing zeros: 3.0 is shown as "3" and 2.5 as "2.5".
    return QString::number(numeroJson, 'g', 6);
}

// Pass sorted as true only for a model that can sort, as the proxies do. The schedule table gets
// its plain model and false, so its rows stay in the order received.
void prepararTabela(QTableView *view, QAbstractItemModel *model, bool sorted)
{
    view->setModel(model);
    view->setSortingEnabled(sorted);
    // In the catalogue's own order until a header is clicked.
    if (sorted)
        view->sortByColumn(0, Qt::AscendingOrder);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be typed into, which leaves the double click to the slots that open the item
    // editor.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QSortFilterProxyModel *proxyDe(QJsonTableModel *model, QObject *parent)
{
    auto *proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(model);
    // Rows brought in by a later setJson take the order chosen in the header, so a reload does not
    // undo the user's sorting.
    proxy->setDynamicSortFilter(true);
    // Numbers sort as numbers, not as their text.
    proxy->setSortRole(Qt::EditRole);
    return proxy;
}

} // namespace

CategoriaMenu::CategoriaMenu(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CategoriaMenu)
{
    // setupUi also connects the slots by name: on_<object>_<signal> must match the widget's object
    // name in the form. Renaming either side still compiles, but the slot is no longer called.
    ui->setupUi(this);
    // Clears the dialog's window type. With a parent, the widget is then shown inside it as a
    // child instead of in a window of its own.
    setWindowFlags(Qt::WindowFlags());

    listaCategorias = new QJsonTableModel(kCategorias, this);
    sortListaCategorias = proxyDe(listaCategorias, this);
    prepararTabela(ui->tableView_ifoodCategorias, sortListaCategorias, true);
    // Goes out to iFood while the dialog is still being built. It fills only listaCategorias, so
    // the models created below need not exist yet; lerItens and lerComplementos could not be
    // called at this point.
    lerCategorias();

    listaItens = new QJsonTableModel(kItens, this);
    listaDisponibilidade = new QJsonTableModel(kDisponibilidade, this);
    listaAdicionais = new QJsonTableModel(kAdicionais, this);
    listComplements = new QJsonTableModel(kComplementos, this);
    sortListaItens = proxyDe(listaItens, this);
    sortListaAdicionais = proxyDe(listaAdicionais, this);
    sortListComplements = proxyDe(listComplements, this);
    prepararTabela(ui->tableView_ifoodItens, sortListaItens, true);
    prepararTabela(ui->tableView_adicionais, sortListaAdicionais, true);
    prepararTabela(ui->tableView_listaAdicionais, sortListComplements, true);
    prepararTabela(ui->tableView_disponibilicade, listaDisponibilidade, false);
    // Column 6 is "preco" in both tables. A view does not take ownership of its delegate, so the
    // view is also passed as the parent that deletes it.
    ui->tableView_ifoodItens->setItemDelegateForColumn(6, new NumberFormatDelegate(ui->tableView_ifoodItens));
    ui->tableView_listaAdicionais->setItemDelegateForColumn(6,
                                                            new NumberFormatDelegate(ui->tableView_listaAdicionais));

    ui->comboBox_turnos->addItem(QStringLiteral("Sempre disponível"), 0);
    for (int turno = 1; turno <= 4; ++turno)
        ui->comboBox_turnos->addItem(QStringLiteral("%1 turno").arg(turno), turno);
    // The second argument is the value sent to iFood and the one findData looks for when a
    // category is shown; the caption can change freely.
    ui->comboBox_disponivelCategoria->addItem(QStringLiteral("Disponível"), QStringLiteral("AVAILABLE"));
    ui->comboBox_disponivelCategoria->addItem(QStringLiteral("Indisponível"), QStringLiteral("UNAVAILABLE"));
    // setChecked does not emit clicked, so on_radioButton_padrao_clicked does not run here.
    // padraoCategoria already starts with the matching value.
    ui->radioButton_padrao->setChecked(true);
    ui->tabWidget->setCurrentIndex(0);
}

CategoriaMenu::~CategoriaMenu()
{
    delete ui;
}

void CategoriaMenu::atualizarToken()
{
    // The global token and its expiry go in, and the token returned replaces the global one.
    // Methods that pass iFood_token on read that global, so this has to run before them, not
    // after.
    iFood_token = Utility::iFood_getToken2(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                           ifood_username, ifood_password, ifood_hostname);
}

void CategoriaMenu::lerCategorias()
{
    atualizarToken();
    // The reply is kept whole because mostrarCategoriaSelecionada later fills the form from it,
    // not from the table.
    categorias = Utility::iFood_categoriesMenu(ifood_merchantid, iFood_token);
    listaCategorias->setJson(categorias);
}

void CategoriaMenu::lerItens(const QString &categoria)
{
    atualizarToken();
    itens = Utility::iFood_categoriesItens(ifood_merchantid, categoria, iFood_token);
    // listSkus keeps the items as received, since detalheItem needs their full "price" object and
    // schedules. The table gets a copy with the flat "preco". A reply without "skus" empties both.
    listSkus = itens.object().value(QStringLiteral("skus")).toArray();
    listaItens->setJson(comPreco(listSkus));
}

void CategoriaMenu::lerComplementos()
{
    // Reads the groups of the item in ifoodItemId, which must be set beforehand, with the token as
    // it stands: unlike lerItens, this does not renew it. The table of options is not touched; it
    // is filled when a group is clicked.
    optionGroups = Utility::iFood_optionGroups(ifood_merchantid, ifoodItemId, iFood_token);
    listaAdicionais->setJson(optionGroups);
}

// Looks up an item or an option by its iFood id in the raw list given, and leaves its price,
// schedules and whole object in members, from where the double click slots pass them to the
// editor.
void CategoriaMenu::detalheItem(const QString &id, const QJsonArray &lista)
{
    // Emptied first, so that an id not found in the list shows an empty schedule and not that of
    // the row looked at before.
    price = QJsonArray();
    schedules = QJsonArray();
    for (const QJsonValue &v : lista) {
        const QJsonObject o = v.toObject();
        // The loop does not stop at a match: should an id occur twice, the last one counts.
        if (o.value(QStringLiteral("id")).toString() != id)
            continue;
        price = o.value(QStringLiteral("price"));
        schedules = o.value(QStringLiteral("schedules")).toArray();
        sku = o;
    }
    listaDisponibilidade->setJson(schedules);
}

void CategoriaMenu::on_tableView_ifoodCategorias_clicked(const QModelIndex &index)
{
    editCategoria = true;
    ui->pushButton_novaCategoria->setText(QStringLiteral("Alterar"));
    // Two keys are kept: idCategoria is the store's code, used to link new items, and categoriaSel
    // the iFood id, used to read the items. They are not interchangeable.
    idCategoria = celula(listaCategorias, sortListaCategorias, index, 1);
    categoriaSel = celula(listaCategorias, sortListaCategorias, index, 3);
    // Read before the fields are filled: the reading refreshes the lists.
    const QString ordem = celula(listaCategorias, sortListaCategorias, index, 0);
    const QString nome = celula(listaCategorias, sortListaCategorias, index, 2);
    const QString disponivel = celula(listaCategorias, sortListaCategorias, index, 4);
    lerItens(categoriaSel);
    ui->lineEdit_ordemCategoria->setText(ordem);
    ui->lineEdit_categoria->setText(nome);
    ui->lineEdit_idCategoria->setText(idCategoria);
    // An availability that is neither of the two values gives -1 from findData, which leaves the
    // box with nothing selected.
    ui->comboBox_disponivelCategoria->setCurrentIndex(ui->comboBox_disponivelCategoria->findData(disponivel));
}

void CategoriaMenu::on_tableView_ifoodCategorias_doubleClicked(const QModelIndex &index)
{
    const QString nome = celula(listaCategorias, sortListaCategorias, index, 2);
    idCategoria = celula(listaCategorias, sortListaCategorias, index, 1);
    categoriaSel = celula(listaCategorias, sortListaCategorias, index, 3);
    // The new item is linked to its category by the store's code, so without one the editor is not
    // even opened.
    if (idCategoria.isEmpty()) {
        Utility::information(this, QStringLiteral("Novo item"), QStringLiteral("Categoria com Cód. PDV em branco"));
        return;
    }
    IfoodEditItem editor(nullptr);
    editor.initValue(idCategoria, nome);
    editor.setModal(true);
    // exec returns only when the editor is closed, and what was entered is read from it
    // afterwards.
    editor.exec();
    const QString codigo = editor.readCodPDV();
    // An empty code means there is no new item to link, for instance to be expected when nothing
    // was saved.
    if (!codigo.isEmpty()) {
        const QJsonObject link{{QStringLiteral("externalCode"), codigo},
                               {QStringLiteral("merchantId"), ifood_merchantid},
                               {QStringLiteral("order"), editor.readOrdem()}};
        // The item exists on iFood now; say so when it did not go into the
        // category, so the link can be made again.
        if (!Utility::iFood_linkCategories(idCategoria, QJsonDocument(link), iFood_token))
            Utility::information(this, QStringLiteral("Novo item"),
                                 QStringLiteral("Item criado, mas não foi associado à categoria!"));
    }
    // Read again however the editor ended, so the table shows the catalogue as iFood has it now.
    lerItens(categoriaSel);
    ui->tabWidget->setCurrentIndex(0);
}

void CategoriaMenu::on_pushButton_novaCategoria_clicked()
{
    const QString codigo = ui->lineEdit_idCategoria->text();
    // checkID gives 0 for a code that is free. An empty field skips the query and is turned down
    // below together with the codes in use.
    const int emUso = codigo.isEmpty() ? 0 : QueryUtility::checkID(codigo);
    // Has to be tested before emUso != 0: otherwise a failed reading would be reported as a code
    // that already exists.
    if (emUso == QueryUtility::CodeUnread) {
        Utility::critical(this, QStringLiteral("Entrega"), QStringLiteral("Erro na leitura dos códigos! Nada foi gravado."));
        return;
    }
    if (codigo.isEmpty() || emUso != 0) {
        Utility::information(this, QStringLiteral("Entrega"), QStringLiteral("ID em branco ou já existente!"));
        return;
    }
    if (ui->lineEdit_categoria->text().isEmpty()) {
        Utility::information(this, QStringLiteral("Entrega"), QStringLiteral("Nome da categoria em branco"));
        return;
    }
    const QJsonObject body{{QStringLiteral("merchantId"), ifood_merchantid},
                           {QStringLiteral("name"), ui->lineEdit_categoria->text()},
                           {QStringLiteral("order"), ui->lineEdit_ordemCategoria->text()},
                           {QStringLiteral("template"), padraoCategoria},
                           {QStringLiteral("externalCode"), codigo},
                           {QStringLiteral("availability"), ui->comboBox_disponivelCategoria->currentData().toString()}};
    atualizarToken();
    // The same body serves both branches; editCategoria, set by a click on a category and cleared
    // by on_pushButton_limpar_clicked, picks the call.
    if (editCategoria) {
        if (!Utility::iFood_editCategories(QJsonDocument(body), iFood_token)) {
            Utility::information(this, QStringLiteral("Nova Categoria"), QStringLiteral("Erro na gravação de categoria!"));
            // Leaves the form and the edit mode as they are, so the user can try again without
            // typing everything anew.
            return;
        }
        lerCategorias();
        Utility::information(this, QStringLiteral("Edição de Categoria"),
                             QStringLiteral("Categoria alterada com sucesso!"));
    } else {
        if (!Utility::iFood_addCategories(QJsonDocument(body), iFood_token)) {
            Utility::information(this, QStringLiteral("Nova Categoria"),
                                 QStringLiteral("Erro na criação de nova categoria!"));
            return;
        }
        lerCategorias();
        Utility::information(this, QStringLiteral("Nova Categoria"), QStringLiteral("Categoria criada com sucesso!"));
    }
    // Reached only after a successful save. It also leaves the edit mode, so the next press
    // creates a category.
    on_pushButton_limpar_clicked();
    ui->tabWidget->setCurrentIndex(0);
}

// Ends the editing of a category as well as emptying the fields. categoriaSel and idCategoria
// stay, so the items listed still belong to the category chosen.
void CategoriaMenu::on_pushButton_limpar_clicked()
{
    editCategoria = false;
    ui->pushButton_novaCategoria->setText(QStringLiteral("Nova"));
    ui->lineEdit_idCategoria->clear();
    ui->lineEdit_ordemCategoria->clear();
    ui->lineEdit_categoria->clear();
}

void CategoriaMenu::on_radioButton_padrao_clicked()
{
    padraoCategoria = QStringLiteral("PADRAO");
}

void CategoriaMenu::on_tableView_ifoodItens_clicked(const QModelIndex &index)
{
    // As with categories there are two keys: id, the iFood one, finds the item in listSkus and
    // reads its groups; idItem, the store's code, is what a new group is attached to.
    const QString id = celula(listaItens, sortListaItens, index, 5);
    detalheItem(id, listSkus);
    idItem = celula(listaItens, sortListaItens, index, 1);
    ui->label_idItem->setText(idItem);
    ui->label_nomeItem->setText(celula(listaItens, sortListaItens, index, 2));
    ui->label_descricaoItem->setText(celula(listaItens, sortListaItens, index, 3));
    atualizarToken();
    // Must precede lerComplementos, which takes the item from this member and would otherwise read
    // the groups of the previous one.
    ifoodItemId = id;
    lerComplementos();
    ui->radioButton_defQtd->setChecked(true);
}

// Fills the category form again after an item was edited, from the last reply of lerCategorias. If
// categoriaSel is not in it, only the code field is written.
void CategoriaMenu::mostrarCategoriaSelecionada()
{
    for (const QJsonValue &v : categorias.array()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("id")).toString() != categoriaSel)
            continue;
        ui->lineEdit_ordemCategoria->setText(texto(o.value(QStringLiteral("order"))));
        ui->lineEdit_categoria->setText(texto(o.value(QStringLiteral("name"))));
        ui->comboBox_disponivelCategoria->setCurrentIndex(
            ui->comboBox_disponivelCategoria->findData(o.value(QStringLiteral("availability")).toString()));
    }
    ui->lineEdit_idCategoria->setText(idCategoria);
}

void CategoriaMenu::on_tableView_ifoodItens_doubleClicked(const QModelIndex &index)
{
    // The cells are copied before the editor opens, because lerItens replaces the rows and index
    // must not be used after that.
    const QString ordem = celula(listaItens, sortListaItens, index, 0);
    const QString nome = celula(listaItens, sortListaItens, index, 2);
    const QString descricao = celula(listaItens, sortListaItens, index, 3);
    detalheItem(celula(listaItens, sortListaItens, index, 5), listSkus);
    idItem = celula(listaItens, sortListaItens, index, 1);
    IfoodEditItem editor(nullptr);
    editor.editValue(idItem, nome, descricao, ordem, sku, price, schedules, QString());
    editor.setModal(true);
    editor.exec();
    lerItens(categoriaSel);
    mostrarCategoriaSelecionada();
}

void CategoriaMenu::on_tableView_adicionais_clicked(const QModelIndex &index)
{
    // Row and column as sorted on screen, kept so that on_tableView_adicionais_doubleClicked can
    // choose the cell again after reloading the groups.
    linhaAdicional = index.row();
    colunaAdicional = index.column();
    const QString id = celula(listaAdicionais, sortListaAdicionais, index, 5);
    ui->pushButton_Complemento->setText(QStringLiteral("Alterar"));
    editComplemento = true;
    // The code is the key by which iFood_editGroup finds the group, so it is locked while editing.
    // on_pushButton_limparComplemento_clicked opens it again.
    ui->lineEdit_complementoID->setEnabled(false);
    bool achou = false;
    for (const QJsonValue &v : optionGroups.array()) {
        const QJsonObject grupo = v.toObject();
        if (grupo.value(QStringLiteral("id")).toString() != id)
            continue;
        // The options came inside the group's own JSON, so no request is needed. listOptions keeps
        // them raw for detalheItem, as listSkus does for items.
        listOptions = grupo.value(QStringLiteral("options")).toArray();
        listComplements->setJson(comPreco(listOptions));
        achou = true;
    }
    if (!achou)
        return;
    // Kept for the option editor, which is given the code of the group that the option belongs to.
    idCatCompl = celula(listaAdicionais, sortListaAdicionais, index, 1);
    ui->lineEdit_complementoOrdem->setText(celula(listaAdicionais, sortListaAdicionais, index, 0));
    ui->lineEdit_complementoID->setText(idCatCompl);
    ui->lineEdit_complementoNome->setText(celula(listaAdicionais, sortListaAdicionais, index, 2));
    ui->lineEdit_complementoMin->setText(celula(listaAdicionais, sortListaAdicionais, index, 3));
    ui->lineEdit_complementoMax->setText(celula(listaAdicionais, sortListaAdicionais, index, 4));
    ui->label_idAdicional->setText(idCatCompl);
    ui->label_nomeAdicional->setText(celula(listaAdicionais, sortListaAdicionais, index, 2));
}

void CategoriaMenu::on_tableView_adicionais_doubleClicked(const QModelIndex &index)
{
    const QString grupo = celula(listaAdicionais, sortListaAdicionais, index, 1);
    const QString nome = celula(listaAdicionais, sortListaAdicionais, index, 2);
    IfoodEditItem editor(nullptr);
    editor.initValue(idCategoria, nome);
    editor.setModal(true);
    editor.exec();
    const QString codigo = editor.readCodPDV();
    if (codigo.isEmpty())
        return;
    const QJsonObject link{{QStringLiteral("externalCode"), codigo},
                           {QStringLiteral("merchantId"), ifood_merchantid},
                           {QStringLiteral("order"), editor.readOrdem()}};
    // Puts the new item into the group named by the first argument. iFood_linkOptionGroup, one
    // letter shorter, is used further down to attach a group to an item.
    if (!Utility::iFood_linkOptionGroups(grupo, QJsonDocument(link), iFood_token))
        Utility::information(this, QStringLiteral("Novo Complemento"),
                             QStringLiteral("Item criado, mas não foi associado ao complemento!"));
    lerComplementos();
    // The group chosen before stays chosen, as a click on its row shows it.
    const QModelIndex again = sortListaAdicionais->index(linhaAdicional, colunaAdicional);
    // Invalid while no group has been clicked (row -1) or when the list is now shorter than the
    // row kept; then nothing is chosen.
    if (again.isValid()) {
        ui->tableView_adicionais->setCurrentIndex(again);
        // Called by hand because setCurrentIndex emits no clicked signal, and without it the
        // options shown would be those from before the new link.
        on_tableView_adicionais_clicked(again);
    }
}

void CategoriaMenu::on_tableView_listaAdicionais_clicked(const QModelIndex &index)
{
    Q_UNUSED(index) // an option is edited by its double click
}

void CategoriaMenu::on_tableView_listaAdicionais_doubleClicked(const QModelIndex &index)
{
    const QString ordem = celula(listComplements, sortListComplements, index, 0);
    const QString codigo = celula(listComplements, sortListComplements, index, 1);
    const QString nome = celula(listComplements, sortListComplements, index, 2);
    const QString descricao = celula(listComplements, sortListComplements, index, 3);
    // Searches listOptions, not listSkus: options live in their group. An option clicked implies
    // that a group was clicked first, which filled this list and idCatCompl.
    detalheItem(celula(listComplements, sortListComplements, index, 5), listOptions);
    IfoodEditItem editor(nullptr);
    editor.editValue(codigo, nome, descricao, ordem, sku, price, schedules, idCatCompl);
    editor.setModal(true);
    editor.exec();
    lerComplementos();
}

void CategoriaMenu::on_pushButton_Complemento_clicked()
{
    // A new group is attached to this item at the end, so one must have been clicked before
    // anything is created.
    if (idItem.isEmpty()) {
        Utility::information(this, QStringLiteral("Novo Complemento"), QStringLiteral("Item não selecionado!"));
        return;
    }
    const QString codigo = ui->lineEdit_complementoID->text();
    const int emUso = codigo.isEmpty() ? 0 : QueryUtility::checkID(codigo);
    if (emUso == QueryUtility::CodeUnread) {
        Utility::critical(this, QStringLiteral("novo Complemento"), QStringLiteral("Erro na leitura dos códigos! Nada foi gravado."));
        return;
    }
    if (codigo.isEmpty() || emUso != 0) {
        Utility::information(this, QStringLiteral("novo Complemento"), QStringLiteral("Cod. PDV inválido!"));
        return;
    }
    const QString nome = ui->lineEdit_complementoNome->text();
    if (nome.isEmpty()) {
        Utility::information(this, QStringLiteral("novo Complemento"), QStringLiteral("Nome em branco!"));
        return;
    }
    // toInt gives 0 for an empty field or a text that is not a whole number, and no message is
    // shown for it.
    const int min = ui->lineEdit_complementoMin->text().toInt();
    const int max = ui->lineEdit_complementoMax->text().toInt();
    const int ordem = ui->lineEdit_complementoOrdem->text().toInt();
    atualizarToken();
    // Without a token none of the calls below is tried; the form keeps its contents.
    if (iFood_token.isEmpty())
        return;
    if (editComplemento) {
        const QJsonObject body{{QStringLiteral("merchantId"), ifood_merchantid},
                               {QStringLiteral("name"), nome},
                               {QStringLiteral("sequence"), ordem},
                               {QStringLiteral("minQuantity"), min},
                               {QStringLiteral("maxQuantity"), max}};
        // The code travels as the argument that names the group and is not part of the body, so it
        // cannot be changed here.
        if (!Utility::iFood_editGroup(codigo, QJsonDocument(body), iFood_token)) {
            Utility::information(this, QStringLiteral("Editar Complemento"), QStringLiteral("Erro ao editar complemento!"));
            return;
        }
        lerComplementos();
        on_pushButton_limparComplemento_clicked();
        // A group being edited is not attached again: the linking below is for new ones only.
        return;
    }
    const QJsonObject body{{QStringLiteral("merchantId"), ifood_merchantid},
                           {QStringLiteral("name"), nome},
                           {QStringLiteral("sequence"), ordem},
                           {QStringLiteral("externalCode"), codigo},
                           {QStringLiteral("minQuantity"), min},
                           {QStringLiteral("maxQuantity"), max}};
    // A failure here is reported but does not end the method, so two messages may follow each
    // other when the linking fails as well.
    if (!Utility::iFood_addComplement(QJsonDocument(body), iFood_token))
        Utility::information(this, QStringLiteral("Novo Complemento"),
                             QStringLiteral("Erro ao criar novo grupo de complementos!"));
    // The group may be on iFood already: it is attached to the item all the
    // same.
    const QJsonObject link{{QStringLiteral("merchantId"), ifood_merchantid},
                           {QStringLiteral("maxQuantity"), 1},
                           {QStringLiteral("minQuantity"), 1},
                           {QStringLiteral("externalCode"), codigo},
                           {QStringLiteral("order"), 0}};
    if (!Utility::iFood_linkOptionGroup(idItem, QJsonDocument(link), iFood_token))
        Utility::information(this, QStringLiteral("Novo Complemento"),
                             QStringLiteral("Erro ao associar complemento ao item!"));
    on_pushButton_limparComplemento_clicked();
    ui->tabWidget->setCurrentIndex(0);
    lerCategorias();
}

// Ends the editing of a group too: opens the code field locked by on_tableView_adicionais_clicked
// and makes the next press create a group.
void CategoriaMenu::on_pushButton_limparComplemento_clicked()
{
    ui->lineEdit_complementoOrdem->clear();
    ui->lineEdit_complementoID->clear();
    ui->lineEdit_complementoMin->clear();
    ui->lineEdit_complementoMax->clear();
    ui->lineEdit_complementoNome->clear();
    ui->lineEdit_complementoID->setEnabled(true);
    ui->pushButton_Complemento->setText(QStringLiteral("Novo"));
    editComplemento = false;
}

// Starts from the same 0 and 1 as on_radioButton_min_clicked, but leaves both fields open for
// other quantities.
void CategoriaMenu::on_radioButton_defQtd_clicked()
{
    ui->lineEdit_complementoMin->setText(QStringLiteral("0"));
    ui->lineEdit_complementoMax->setText(QStringLiteral("1"));
    ui->lineEdit_complementoMin->setEnabled(true);
    ui->lineEdit_complementoMax->setEnabled(true);
}

void CategoriaMenu::on_radioButton_min_clicked()
{
    ui->lineEdit_complementoMin->setText(QStringLiteral("0"));
    ui->lineEdit_complementoMax->setText(QStringLiteral("1"));
    // A disabled field still holds its text, and that is what on_pushButton_Complemento_clicked
    // reads: 0 and 1 are sent.
    ui->lineEdit_complementoMin->setEnabled(false);
    ui->lineEdit_complementoMax->setEnabled(false);
}

void CategoriaMenu::on_radioButton_max_clicked()
{
    ui->lineEdit_complementoMin->setText(QStringLiteral("1"));
    ui->lineEdit_complementoMax->setText(QStringLiteral("0"));
    ui->lineEdit_complementoMin->setEnabled(false);
    ui->lineEdit_complementoMax->setEnabled(false);
}
