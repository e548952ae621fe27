/*
 * Lists menu entries beside the add-on groups attached to them, and lets the operator attach a
 * group, change its maximum or detach it. SetValues must run first, as it creates the models and
 * queries used by the other methods. From then on a filter change, from a combo box or from the
 * timer that polls the text fields, is stored in a member, the matching le... method rebuilds the
 * SQL from those members, and the Atualiza... method puts the result behind a sorting proxy in its
 * table. The write slots reuse the read queries and then reload the attachment list.
 */
#include "catalogue/submenu.h"
#include "ui_submenu.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"

#include <QDebug>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Wraps the text for a LIKE "contains" match: "suco" becomes "%suco%". An empty filter becomes
// "%%", which matches any non-null text, so the SQL can keep its conditions when no filter is set.
QString like(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// Shared tail of the from clause in both list queries, which must already name cardapio. The
// leading space keeps it apart from the text before it. As these are inner joins, an entry lacking
// its price, item, type or size row drops out of the lists.
const char kEntryJoins[] = " inner join preco on cardapio.id_preco=preco.id_preco"
                           " inner join item on preco.id_item=item.id_item"
                           " inner join tipo on item.id_tipo=tipo.id_tipo"
                           " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho";
} // namespace

Submenu::Submenu(QWidget *parent) : QDialog(parent), ui(new Ui::Submenu)
{
    ui->setupUi(this);
    // Empty flags take away the dialog's window flag, so with a parent the form sits inside it as
    // a plain widget.
    setWindowFlags(Qt::WindowFlags());
    connect(&spooler, &QTimer::timeout, this, &Submenu::SearchItem);
    // Ticks once a second from construction on. SearchItem uses objects made in SetValues, so that
    // call has to come before filter text can be typed.
    spooler.start(1000);
    ui->tabWidget->setCurrentIndex(0);
}

Submenu::~Submenu()
{
    // The queries are no QObjects and have no parent, so they are deleted by hand; the models and
    // proxies go with the dialog as its children. If SetValues never ran the pointers are null and
    // the deletes do nothing.
    spooler.stop();
    delete querycardapio;
    delete querysubmenu;
    delete querysubmenuitens;
    delete querytipo;
    delete querytamanho;
    delete ui;
}

// Builds the models, loads the lists and fills the filter boxes. The order matters: the group id
// and the proxies have to exist before the first FiltrarCardapio. Each call allocates new objects,
// so it is meant to run once per dialog.
void Submenu::SetValues(Login *conexao)
{
    conn = conexao;
    const QSqlDatabase db = shopDb();

    modalmenu = new QSqlQueryModel(this);
    if (!QueryUtility::LerItemMenu(conn, modalmenu, Catalogo::Grupo::Menu))
        Utility::critical(this, QStringLiteral("SubMenu"), QStringLiteral("Erro na leitura dos grupos do cardápio!"));
    // Filling the combo box does not emit activated, so the first group is taken here by hand.
    // Column 0 holds the name and column 1 the id; with no groups the id stays 0.
    id_menu = modalmenu->rowCount() > 0 ? modalmenu->record(0).value(1).toInt() : 0;
    ui->comboBox_menu->setModel(modalmenu);
    ui->comboBox_menu->setModelColumn(0);

    modalcardapio = new QSqlQueryModel(this);
    querycardapio = new QSqlQuery(db);
    // The proxies come before the first load because AtualizaCardapio and AtualizaSubMenuItens
    // connect them to the tables.
    sortCardapio = new QSortFilterProxyModel(this);
    sortCardapio->setDynamicSortFilter(true);
    sortSubMenuItens = new QSortFilterProxyModel(this);
    sortSubMenuItens->setDynamicSortFilter(true);
    filtrar.clear();
    FiltrarCardapio();

    modelsubmenu = new QSqlQueryModel(this);
    querysubmenu = new QSqlQuery(db);
    lesubmenu();
    ui->listView_submenu->setModel(modelsubmenu);
    ui->listView_submenu->setModelColumn(0);

    modelsubmenuitens = new QSqlQueryModel(this);
    querysubmenuitens = new QSqlQuery(db);
    lesubmenuitens();
    AtualizaSubMenuItens();
    filtrarsubmenuitens.clear();

    modeltipo = new QSqlQueryModel(this);
    querytipo = new QSqlQuery(db);
    lertipo();
    for (QComboBox *box : {ui->comboBox_tipo, ui->comboBox_tipo_menu}) {
        box->clear();
        // The heading entry carries an empty string as its data, so choosing it removes the
        // filter. The real entries carry their own name, which is what the SQL compares.
        box->addItem(QStringLiteral("Tipos"), QString());
        for (int i = 0; i < modeltipo->rowCount(); ++i) {
            const QString nome = modeltipo->record(i).value(0).toString();
            box->addItem(nome, nome);
        }
    }
    modaltamanho = new QSqlQueryModel(this);
    querytamanho = new QSqlQuery(db);
    if (!QueryUtility::LerTamanho(modaltamanho))
        Utility::critical(this, QStringLiteral("SubMenu"), QStringLiteral("Erro na leitura dos tamanhos!"));
    for (QComboBox *box : {ui->comboBox_tamanho, ui->comboBox_tamanho_menu}) {
        box->clear();
        box->addItem(QStringLiteral("Tamanhos"), QString());
        for (int i = 0; i < modaltamanho->rowCount(); ++i) {
            const QString nome = modaltamanho->record(i).value(0).toString();
            box->addItem(nome, nome);
        }
    }
}

// Reads the entries of the group id_menu that pass the type, size and text filters. The column
// order is relied on elsewhere: 0 is the entry id used when attaching, and 0 and 4 are hidden in
// AtualizaCardapio.
void Submenu::lecardapio()
{
    querycardapio->prepare(
        QStringLiteral("select cardapio.id_cardapio, item.item_nome, item.item_descricao, tipo.tipo, item.id_item,"
                       " tamanho.tamanho from cardapio") +
        QLatin1String(kEntryJoins) +
        QStringLiteral(" where cardapio.id_menu=:id_menu and tipo.tipo like :tipo and tamanho.tamanho like :tam"
                       " and (item.item_nome like :filtro or item.item_descricao like :filtro2)"));
    querycardapio->bindValue(QStringLiteral(":id_menu"), id_menu);
    querycardapio->bindValue(QStringLiteral(":tipo"), like(filtrotipo));
    querycardapio->bindValue(QStringLiteral(":tam"), like(tamanhotipo));
    // The same text is bound under two names, one for the item's name and one for its description;
    // a match in either is enough.
    querycardapio->bindValue(QStringLiteral(":filtro"), like(filtrar));
    querycardapio->bindValue(QStringLiteral(":filtro2"), like(filtrar));
    if (!QueryUtility::exec(*querycardapio))
        qWarning() << "submenu: leitura falhou" << querycardapio->lastError().text();
    QueryUtility::fillModel(modalcardapio, *querycardapio);
}

void Submenu::lesubmenu()
{
    // A bit test: a group is listed when its tipomenu shares at least one bit with the mask. With
    // a mask of 6, for instance, a tipomenu of 2 gives 2 and is listed, while 1 gives 0 and is
    // not. Column 1 supplies the group id and column 2 the starting maximum for new attachments.
    querysubmenu->prepare(QStringLiteral("select itemmenu, id_menu, opcoes from menu where tipomenu & :submenu"));
    querysubmenu->bindValue(QStringLiteral(":submenu"), int(Catalogo::Mascara::Anexaveis));
    querysubmenu->exec();
    QueryUtility::fillModel(modelsubmenu, *querysubmenu);
}

void Submenu::lertipo()
{
    querytipo->prepare(QStringLiteral("select tipo from tipo"));
    if (!QueryUtility::exec(*querytipo))
        qWarning() << "submenu: leitura falhou" << querytipo->lastError().text();
    QueryUtility::fillModel(modeltipo, *querytipo);
}

// Reads the attachments through their own set of filters, separate from those of lecardapio. The
// text may match either the item or the attached group. Column 0 identifies the row for update and
// delete, column 5 is the maximum copied into the edit field, and column 6 is hidden in the table.
void Submenu::lesubmenuitens()
{
    querysubmenuitens->prepare(
        QStringLiteral("select submenu.id_submenu, item.item_nome, tipo.tipo, tamanho.tamanho, menu.itemmenu,"
                       " submenu.max, menu.tipomenu from submenu"
                       " inner join menu on submenu.id_menu=menu.id_menu"
                       " inner join cardapio on submenu.id_cardapio=cardapio.id_cardapio") +
        QLatin1String(kEntryJoins) +
        QStringLiteral(" where (item.item_nome like :filtro or menu.itemmenu like :filtro2)"
                       " and tipo.tipo like :tipo and tamanho.tamanho like :tam"));
    querysubmenuitens->bindValue(QStringLiteral(":filtro"), like(filtrarsubmenuitens));
    querysubmenuitens->bindValue(QStringLiteral(":filtro2"), like(filtrarsubmenuitens));
    querysubmenuitens->bindValue(QStringLiteral(":tipo"), like(filtro));
    querysubmenuitens->bindValue(QStringLiteral(":tam"), like(tamanho));
    if (!QueryUtility::exec(*querysubmenuitens))
        qWarning() << "submenu: leitura falhou" << querysubmenuitens->lastError().text();
    qDebug() << querysubmenuitens->lastError().text();
    QueryUtility::fillModel(modelsubmenuitens, *querysubmenuitens);
}

// Fetches the ids of the groups already attached to one entry. The query and model belong to the
// caller, so the insert loop can reuse one pair for the whole selection.
void Submenu::lersubitens(int idcardapio, QSqlQuery *query, QSqlQueryModel *model)
{
    query->prepare(QStringLiteral("select id_menu from submenu where id_cardapio=:id"));
    query->bindValue(QStringLiteral(":id"), idcardapio);
    if (!QueryUtility::exec(*query))
        qWarning() << "submenu: leitura falhou" << query->lastError().text();
    QueryUtility::fillModel(model, *query);
    qDebug() << "lersubitens" << idcardapio << model->rowCount() << query->lastError().text();
}

// Has to follow lecardapio: a query model accepts header texts only for columns it already has.
// The view shows the proxy, so after sorting its row numbers differ from those of modalcardapio
// and must go through mapToSource.
void Submenu::AtualizaCardapio()
{
    modalcardapio->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item Menu"));
    modalcardapio->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição do Item"));
    modalcardapio->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tipo"));
    modalcardapio->setHeaderData(5, Qt::Horizontal, QStringLiteral("Tamanho"));
    sortCardapio->setSourceModel(modalcardapio);
    ui->tableView_itens->setModel(sortCardapio);
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_itens->setWordWrap(true);
    ui->tableView_itens->hideColumn(0);
    ui->tableView_itens->hideColumn(4);
}

// Counterpart of AtualizaCardapio for the attachment table, with the same need to run after the
// read.
void Submenu::AtualizaSubMenuItens()
{
    modelsubmenuitens->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item Menu"));
    modelsubmenuitens->setHeaderData(2, Qt::Horizontal, QStringLiteral("Tipo"));
    modelsubmenuitens->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tamanho"));
    modelsubmenuitens->setHeaderData(4, Qt::Horizontal, QStringLiteral("Sub-Menu"));
    modelsubmenuitens->setHeaderData(5, Qt::Horizontal, QStringLiteral("Max. Sel."));
    sortSubMenuItens->setSourceModel(modelsubmenuitens);
    ui->tableView_submenuitens->setModel(sortSubMenuItens);
    ui->tableView_submenuitens->setSortingEnabled(true);
    ui->tableView_submenuitens->hideColumn(0);
    ui->tableView_submenuitens->hideColumn(6);
    ui->tableView_submenuitens->setWordWrap(true);
}

void Submenu::FiltrarCardapio()
{
    lecardapio();
    AtualizaCardapio();
}

void Submenu::FiltrarSubMenu()
{
    lesubmenuitens();
    AtualizaSubMenuItens();
}

// Compares each text field with the filter last used and reloads only the list whose text differs.
// Several letters typed between two ticks therefore cost one query, and an idle form costs none.
void Submenu::SearchItem()
{
    if (ui->lineEdit_filtrar->text() != filtrar) {
        // Stored before the reload, because lecardapio reads the member and the next tick compares
        // against it.
        filtrar = ui->lineEdit_filtrar->text();
        FiltrarCardapio();
    }
    if (ui->lineEdit_filtrarsubmenuitens->text() != filtrarsubmenuitens) {
        filtrarsubmenuitens = ui->lineEdit_filtrarsubmenuitens->text();
        FiltrarSubMenu();
    }
}

void Submenu::on_comboBox_menu_activated(const QString &nome)
{
    // Turns the chosen name back into its id. If two groups share a name the last one wins; if
    // none matches, the previous id stays.
    for (int i = 0; i < modalmenu->rowCount(); ++i)
        if (modalmenu->record(i).value(0).toString() == nome)
            id_menu = modalmenu->record(i).value(1).toInt();
    FiltrarCardapio();
}

void Submenu::on_comboBox_tipo_menu_activated(const QString &)
{
    // Takes the entry's data and not its caption, so the heading "Tipos" is not used as a filter.
    filtrotipo = ui->comboBox_tipo_menu->currentData().toString();
    FiltrarCardapio();
}

void Submenu::on_comboBox_tamanho_menu_activated(const QString &)
{
    tamanhotipo = ui->comboBox_tamanho_menu->currentData().toString();
    FiltrarCardapio();
}

void Submenu::on_comboBox_tipo_activated(const QString &)
{
    filtro = ui->comboBox_tipo->currentData().toString();
    FiltrarSubMenu();
}

void Submenu::on_comboBox_tamanho_activated(const QString &)
{
    tamanho = ui->comboBox_tamanho->currentData().toString();
    FiltrarSubMenu();
}

// Attaches the first selected group to the selected entries. Pairs that already exist are skipped,
// and the rest are collected in three parallel lists, where one position describes one new row,
// and written in a single batch.
void Submenu::on_pushButton_inserirsubmenu_clicked()
{
    // A view has no selection model until it is given a model, hence the fallback to an empty
    // list.
    const QModelIndexList cells = ui->tableView_itens->selectionModel()
                                      ? ui->tableView_itens->selectionModel()->selectedIndexes()
                                      : QModelIndexList();
    const QModelIndexList grupos = ui->listView_submenu->selectionModel()
                                       ? ui->listView_submenu->selectionModel()->selectedIndexes()
                                       : QModelIndexList();
    QVariantList cardapios, menus, maximos;
    if (!grupos.isEmpty()) {
        // This list shows modelsubmenu without a proxy, so the row is used as it is.
        const QSqlRecord grupo = modelsubmenu->record(grupos.first().row());
        const int idGrupo = grupo.value(1).toInt();
        const int opcoes = grupo.value(2).toInt();
        // The selection holds cells, not rows: three selected cells of one entry arrive as three
        // indexes with the same id, and only the first gets past this set.
        QSet<int> vistos;
        QSqlQuery query(shopDb());
        QSqlQueryModel jaTem;
        for (const QModelIndex &cell : cells) {
            const int row = sortCardapio->mapToSource(cell).row();
            const int idCardapio = modalcardapio->record(row).value(0).toInt();
            if (vistos.contains(idCardapio))
                continue;
            vistos.insert(idCardapio);
            lersubitens(idCardapio, &query, &jaTem);
            bool tem = false;
            for (int i = 0; i < jaTem.rowCount(); ++i)
                tem = tem || jaTem.record(i).value(0).toInt() == idGrupo;
            if (tem)
                continue;
            cardapios << idCardapio;
            menus << idGrupo;
            // The group's own opcoes becomes the maximum of the new attachment; it can be changed
            // afterwards for that entry alone.
            maximos << opcoes;
        }
    }
    bool ok = true;
    if (!cardapios.isEmpty()) {
        // The batch runs row by row: all the attachments go in, or none does.
        Transaction tx(shopDb());
        querysubmenu->prepare(QStringLiteral("insert into submenu (id_cardapio, id_menu, max) values (:c, :m, :x)"));
        querysubmenu->bindValue(QStringLiteral(":c"), cardapios);
        querysubmenu->bindValue(QStringLiteral(":m"), menus);
        querysubmenu->bindValue(QStringLiteral(":x"), maximos);
        // The order of the operands counts: the batch is not run without an open transaction, and
        // nothing is committed after a failed batch.
        ok = tx.ok() && querysubmenu->execBatch() && tx.commit();
    }
    if (!ok) {
        qDebug() << "erro " << querysubmenu->lastError().text();
        return;
    }
    lesubmenuitens();
    AtualizaSubMenuItens();
    Utility::information(this, QStringLiteral("SubMenu"), QStringLiteral("Submenu(s) inserido(s)"));
}

void Submenu::on_tableView_submenuitens_clicked(const QModelIndex &index)
{
    const QSqlRecord rec = modelsubmenuitens->record(sortSubMenuItens->mapToSource(index).row());
    // Remembers which attachment the update button writes to. The clicked index belongs to the
    // proxy, so it is mapped before the record is read.
    id_submenu = rec.value(0).toInt();
    ui->lineEdit_max->setText(rec.value(5).toString());
}

void Submenu::on_pushButton_atualizar_clicked()
{
    // The maximum is a count of choices: a text that is no whole number of 0
    // or more is refused rather than left to the database's conversion.
    bool ok = false;
    const int max = ui->lineEdit_max->text().trimmed().toInt(&ok);
    if (!ok || max < 0) {
        Utility::critical(this, QStringLiteral("SubMenu"), QStringLiteral("Digite um número inteiro para Max. Sel."));
        return;
    }
    // Writes to the row last clicked. The shared query is prepared anew here, and lesubmenuitens
    // prepares it again for the reload.
    querysubmenuitens->prepare(QStringLiteral("update submenu set max=:max where id_submenu=:id"));
    querysubmenuitens->bindValue(QStringLiteral(":max"), max);
    querysubmenuitens->bindValue(QStringLiteral(":id"), id_submenu);
    if (!QueryUtility::exec(*querysubmenuitens)) {
        // The typed maximum stays, for another go.
        Utility::critical(this, QStringLiteral("SubMenu"), QStringLiteral("Erro ao gravar o Max. Sel.!"));
        return;
    }
    lesubmenuitens();
    AtualizaSubMenuItens();
    // Only the text is cleared; id_submenu stays, so a further number still goes to the same
    // attachment.
    ui->lineEdit_max->clear();
}

void Submenu::on_pushButton_apagarsubmenuitens_clicked()
{
    QVariantList ids;
    const QModelIndexList cells = ui->tableView_submenuitens->selectionModel()
                                      ? ui->tableView_submenuitens->selectionModel()->selectedIndexes()
                                      : QModelIndexList();
    for (const QModelIndex &cell : cells) {
        const QVariant id = modelsubmenuitens->record(sortSubMenuItens->mapToSource(cell).row()).value(0);
        // One row can be selected through several of its cells; its id is kept once, so the batch
        // runs one delete per attachment.
        if (!ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty()) {
        querysubmenuitens->prepare(QStringLiteral("delete from submenu where id_submenu=:id"));
        querysubmenuitens->bindValue(QStringLiteral(":id"), ids);
        querysubmenuitens->execBatch();
    }
    // The reload also runs with nothing selected, which just refreshes the list.
    lesubmenuitens();
    AtualizaSubMenuItens();
}
