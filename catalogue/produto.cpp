/*
 * Runs a dialog that edits three tables: tipo (categories), tamanho (sizes) and item. Each has its
 * own form and a current id, where 0 means the form holds a new row and anything else means it
 * holds the clicked row. A click loads the row and its id, the save button inserts or updates by
 * that id, and after success the model is read again and the form cleared back to 0. SetValues
 * builds the models and has to run before the button and click handlers, which use them unchecked.
 * A one-second timer started by the constructor picks up changes in the item search box.
 */
#include "catalogue/produto.h"
#include "ui_produto.h"

#include "app/advancedfilter.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kRed = QStringLiteral("QPushButton{ background-color: red }");

// How many rows of table point at id through column; -1 when unknown.
int dependentes(const QString &sql, int id)
{
    // The caller passes a whole count query that must carry the :id placeholder; the callers use
    // it to see whether a category or size is still in use before deleting it.
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), id);
    // A failed query must not look like a count of 0, which the callers take as leave to delete.
    // They test for != 0, so -1 blocks the delete just as 3 would.
    if (!QueryUtility::exec(query) || !query.next())
        return -1;
    return query.value(0).toInt();
}
} // namespace

Produto::Produto(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Produto)
{
    ui->setupUi(this);
    // Clearing the flags takes away the window type QDialog sets, so with a parent the form is
    // laid inside it as an ordinary widget rather than opening as a separate window.
    setWindowFlags(Qt::WindowFlags());
    // The search box is polled rather than followed key by key, so a burst of typing costs at most
    // one query per second.
    connect(&spooler, &QTimer::timeout, this, &Produto::SearchItem);
    spooler.start(1000);
    ui->tabWidget->setCurrentIndex(0);
    ui->pushButton_apagartipo->setStyleSheet(kRed);
    ui->pushButton_del_tamanho->setStyleSheet(kRed);
    ui->pushButton_apagaritem->setStyleSheet(kRed);
}

Produto::~Produto()
{
    // Only the ui object is freed by hand: the query models and the sort proxy were created with
    // this dialog as parent, so QObject deletes them.
    delete ui;
}

// The order matters here. Each model has to exist before the function that fills it, the category
// rows must be read before the combo box copies them, and sortItem must be there before
// AtualizarTela attaches it to the table.
void Produto::SetValues(Login *c)
{
    conn = c;
    modaltipo = new QSqlQueryModel(this);
    lertipos();
    ui->listView_tipo->setModel(modaltipo);
    preencherComboTipo();
    modaltamanho = new QSqlQueryModel(this);
    lertamanho();
    AtualizarTamanho();
    modalitem = new QSqlQueryModel(this);
    sortItem = new QSortFilterProxyModel(this);
    AtualizarTela();
}

void Produto::lertipos()
{
    if (!QueryUtility::LerTipos(modaltipo))
        qWarning() << "produto: LerTipos falhou";
}

void Produto::preencherComboTipo()
{
    // The combo box holds a copy of the rows, not the model, so it has to be refilled after each
    // change to the categories. Column 0 is the text shown and column 1 the id, which
    // on_pushButton_novoitem_clicked reads back through currentData.
    ui->comboBox_tipo->clear();
    for (int row = 0; row < modaltipo->rowCount(); ++row)
        ui->comboBox_tipo->addItem(modaltipo->index(row, 0).data().toString(),
                                   modaltipo->index(row, 1).data().toString());
}

void Produto::lertamanho()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_tamanho, codpdv, tamanho from tamanho"));
    if (!QueryUtility::exec(query))
        qWarning() << "produto: leitura falhou" << query.lastError().text();
    modaltamanho->setQuery(query);
    // Titles can be set only on columns the model already has, so this follows setQuery. Column 0
    // is the id, which AtualizarTamanho hides but on_tableView_tamanho_clicked still reads.
    modaltamanho->setHeaderData(1, Qt::Horizontal, QStringLiteral("Código PDV"));
    modaltamanho->setHeaderData(2, Qt::Horizontal, QStringLiteral("Nome"));
}

void Produto::AtualizarTamanho()
{
    ui->tableView_tamanho->setModel(modaltamanho);
    ui->tableView_tamanho->hideColumn(0);
    ui->tableView_tamanho->resizeColumnsToContents();
}

void Produto::leitens(const QString &texto)
{
    // The typed text is tried against the name, the description and the category, and a match in
    // one of them is enough to list the item.
    const Utility::WordFilter nome = Utility::AdvancedFilter(texto, QStringLiteral("item.item_nome"));
    const Utility::WordFilter descricao = Utility::AdvancedFilter(texto, QStringLiteral("item.item_descricao"));
    QSqlQuery query;
    // The inner join also decides what is listed: an item whose id_tipo has no row in tipo does
    // not appear, whatever the search. Both conditions go in through a single arg call, so a
    // percent sign inside the first is not mistaken for a marker of the second.
    query.prepare(QStringLiteral("select item.id_item, item.item_nome, item.item_descricao, tipo.tipo from item "
                                 "inner join tipo on item.id_tipo = tipo.id_tipo where %1 or %2 or tipo.tipo like :tipo")
                      .arg(nome.condition, descricao.condition));
    // Binding comes after prepare, since the placeholders belong to the prepared statement; each
    // filter binds the values for its own condition.
    nome.bind(query);
    descricao.bind(query);
    // Only the inner %1 is replaced, so "piz" becomes "%piz%" and matches anywhere in the category
    // name. An empty search gives "%%", which matches every category name that is not null and so
    // lists the items unfiltered.
    query.bindValue(QStringLiteral(":tipo"), QStringLiteral("%%1%").arg(texto));
    if (!QueryUtility::exec(query))
        qDebug() << "Produto::leitens" << query.lastError().text();
    modalitem->setQuery(query);
}

void Produto::AtualizarTela()
{
    // The search text is read afresh on each call, so a refresh after a save or delete keeps the
    // current filter, and a new item that does not match it stays out of view. Neither id_item nor
    // the item form is touched, so an item being edited stays loaded while the list changes.
    leitens(ui->lineEdit_procurar->text());
    modalitem->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item"));
    modalitem->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição"));
    modalitem->setHeaderData(3, Qt::Horizontal, QStringLiteral("Tipo"));
    sortItem->setDynamicSortFilter(true);
    sortItem->setSourceModel(modalitem);
    ui->tableView_itens->setModel(sortItem);
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_itens->setWordWrap(true);
    ui->tableView_itens->resizeColumnsToContents();
    ui->label_resitem->setText(QStringLiteral("(%1)").arg(modalitem->rowCount()));
}

void Produto::SearchItem()
{
    // The timer may fire before SetValues has created modalitem, hence the null test. Comparing
    // with the last text applied keeps an idle dialog from querying the database at every tick.
    if (!modalitem || ui->lineEdit_procurar->text() == procurar)
        return;
    procurar = ui->lineEdit_procurar->text();
    AtualizarTela();
}

// ---- categories -------------------------------------------------------------

void Produto::on_pushButton_inserirtipo_clicked()
{
    const QString nome = ui->lineEdit_tipo->text();
    if (nome.isEmpty())
        return;
    QSqlQuery query;
    if (id_tipo == 0) {
        query.prepare(QStringLiteral("insert into tipo (tipo) values (:tipo)"));
    } else {
        query.prepare(QStringLiteral("update tipo set tipo=:tipo where id_tipo=:id"));
        // Only the update has an :id placeholder, so it is bound in this branch; :tipo is in both
        // statements and is bound once below.
        query.bindValue(QStringLiteral(":id"), id_tipo);
    }
    query.bindValue(QStringLiteral(":tipo"), nome);
    if (!QueryUtility::exec(query)) {
        // The form keeps what was typed, for another go.
        Utility::critical(this, QStringLiteral("Cadastro de Tipo"), QStringLiteral("Erro ao gravar o tipo!"));
        return;
    }
    // The rows are read again before the form is reset, because the reset also refills the combo
    // box from modaltipo and would otherwise copy the old names.
    lertipos();
    on_pushButton_atualizatipo_clicked();
}

void Produto::on_pushButton_atualizatipo_clicked()
{
    ui->lineEdit_tipo->clear();
    ui->pushButton_inserirtipo->setText(QStringLiteral("Novo"));
    // Back to 0, so that the next save inserts a new category instead of overwriting the one last
    // clicked.
    id_tipo = 0;
    preencherComboTipo();
}

void Produto::on_listView_tipo_clicked(const QModelIndex &index)
{
    // The id comes from column 1 here, unlike sizes and items, whose queries put it in column 0.
    id_tipo = modaltipo->index(index.row(), 1).data().toInt();
    ui->lineEdit_tipo->setText(modaltipo->index(index.row(), 0).data().toString());
    ui->pushButton_inserirtipo->setText(QStringLiteral("Atualizar"));
}

void Produto::on_pushButton_apagartipo_clicked()
{
    const QString titulo = QStringLiteral("Apagar Tipo");
    if (id_tipo == 0) {
        Utility::critical(this, titulo, QStringLiteral("Favor selecionar um tipo!"));
        return;
    }
    // Items of a deleted category would drop out of every list for good.
    const int itens = dependentes(QStringLiteral("select count(*) from item where id_tipo=:id"), id_tipo);
    // Both a positive count and -1 stop here, with different messages, so beyond this point the
    // category was counted as having no items.
    if (itens != 0) {
        Utility::critical(this, titulo,
                          itens < 0 ? QStringLiteral("Não foi possível verificar os itens deste tipo.")
                                    : QStringLiteral("Este tipo possui %1 item(ns) cadastrado(s).\nApague os itens ou "
                                                     "mude o tipo deles antes de apagar o tipo.")
                                          .arg(itens));
        return;
    }
    if (!Utility::confirm_btn(titulo, QStringLiteral("Você irá apagar todos os itens relacionados a esse tipo!\nEsta "
                                                     "operação NÃO poderá ser desfeita.\n\nConfirma?"),
                              this))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from tipo where id_tipo=:id"));
    query.bindValue(QStringLiteral(":id"), id_tipo);
    if (!QueryUtility::exec(query)) {
        Utility::critical(this, QStringLiteral("error::"), query.lastError().text());
        return;
    }
    lertipos();
    // The item list shows category names through its join, so it is read again along with the
    // categories.
    AtualizarTela();
    on_pushButton_atualizatipo_clicked();
}

// ---- sizes ------------------------------------------------------------------

void Produto::on_pushButton_instamanho_clicked()
{
    const QString nome = ui->lineEdit_desctamanho->text();
    if (nome.isEmpty()) {
        Utility::critical(this, QStringLiteral("Cadastro de Tamanho"), QStringLiteral("Tamanho não pode ser vazio!"));
        return;
    }
    QSqlQuery query;
    // As with categories, id_tamanho chooses between insert and update, and both statements write
    // the name and the code together. An update therefore replaces the stored code with whatever
    // the field holds, even when only the name was changed.
    if (id_tamanho == 0) {
        // The code typed for a new size is kept with it.
        query.prepare(QStringLiteral("insert into tamanho (tamanho, codpdv) values (:tamanho, :codpdv)"));
    } else {
        query.prepare(QStringLiteral("update tamanho set tamanho=:tamanho, codpdv=:codpdv where id_tamanho=:id"));
        query.bindValue(QStringLiteral(":id"), id_tamanho);
    }
    query.bindValue(QStringLiteral(":tamanho"), nome);
    query.bindValue(QStringLiteral(":codpdv"), ui->lineEdit_codpdv->text());
    if (!QueryUtility::exec(query)) {
        Utility::critical(this, QStringLiteral("Cadastro de Tamanho"), QStringLiteral("Erro ao gravar o tamanho!"));
        return;
    }
    lertamanho();
    AtualizarTamanho();
    on_pushButton_tamanho_atualizar_clicked();
}

void Produto::on_pushButton_tamanho_atualizar_clicked()
{
    ui->lineEdit_desctamanho->clear();
    ui->lineEdit_codpdv->clear();
    ui->pushButton_instamanho->setText(QStringLiteral("Novo"));
    id_tamanho = 0;
}

void Produto::on_tableView_tamanho_clicked(const QModelIndex &index)
{
    id_tamanho = modaltamanho->index(index.row(), 0).data().toInt();
    ui->lineEdit_codpdv->setText(modaltamanho->index(index.row(), 1).data().toString());
    ui->lineEdit_desctamanho->setText(modaltamanho->index(index.row(), 2).data().toString());
    ui->pushButton_instamanho->setText(QStringLiteral("Atualizar"));
}

void Produto::on_pushButton_del_tamanho_clicked()
{
    const QString titulo = QStringLiteral("Apagar Tamanho");
    if (id_tamanho == 0) {
        Utility::critical(this, titulo, QStringLiteral("Favor selecionar um tamanho!"));
        return;
    }
    const int precos = dependentes(QStringLiteral("select count(*) from preco where id_tamanho=:id"), id_tamanho);
    // Price rows refer to a size by id_tamanho, so a size in use is refused; a count that could
    // not be read is refused too.
    if (precos != 0) {
        Utility::critical(this, titulo,
                          precos < 0 ? QStringLiteral("Não foi possível verificar os preços deste tamanho.")
                                     : QStringLiteral("Este tamanho possui %1 preço(s) cadastrado(s).\nApague os "
                                                      "preços deste tamanho antes de apagá-lo.")
                                           .arg(precos));
        return;
    }
    if (!Utility::confirm_btn(titulo, QStringLiteral("Você irá apagar todos os itens relacionados a esse tamanho!\nEsta "
                                                     "operação NÃO poderá ser desfeita.\n\nConfirma?"),
                              this))
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from tamanho where id_tamanho=:id"));
    query.bindValue(QStringLiteral(":id"), id_tamanho);
    if (!QueryUtility::exec(query)) {
        Utility::critical(this, QStringLiteral("error::"), query.lastError().text());
        return;
    }
    lertamanho();
    AtualizarTamanho();
    on_pushButton_tamanho_atualizar_clicked();
}

// ---- items ------------------------------------------------------------------

void Produto::on_pushButton_novoitem_clicked()
{
    // The index is -1 when there are no categories, and also when on_tableView_itens_clicked could
    // not find the item's category in the combo box. Saving then would write an id of 0, since
    // empty data converts to 0.
    if (ui->comboBox_tipo->currentIndex() < 0) {
        Utility::critical(this, QStringLiteral("Cadastrar Item"), QStringLiteral("Favor selecionar um tipo!"));
        return;
    }
    const int tipo = ui->comboBox_tipo->currentData().toInt();
    const QString nome = ui->lineEdit_nomeitem->text();
    // A blank description falls back to the name: "Calabresa" saved without one gets "Calabresa"
    // in both columns.
    const QString descricao = ui->lineEdit_descricaoitem->text().isEmpty() ? nome : ui->lineEdit_descricaoitem->text();
    QSqlQuery query;
    if (id_item == 0) {
        query.prepare(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values "
                                     "(:tipo, :nome, :descricao, '')"));
    } else {
        // The column cean is left out of the update, so editing an item here keeps the value it
        // already has.
        query.prepare(QStringLiteral("update item set id_tipo=:tipo, item_nome=:nome, item_descricao=:descricao "
                                     "where id_item=:id"));
        query.bindValue(QStringLiteral(":id"), id_item);
    }
    query.bindValue(QStringLiteral(":tipo"), tipo);
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":descricao"), descricao);
    if (!QueryUtility::exec(query)) {
        Utility::critical(this, QStringLiteral("Cadastrar Item"), QStringLiteral("Erro ao gravar o item!"));
        return;
    }
    AtualizarTela();
    on_pushButton_atualizaritem_clicked();
}

void Produto::on_pushButton_atualizaritem_clicked()
{
    ui->lineEdit_nomeitem->clear();
    ui->lineEdit_descricaoitem->clear();
    ui->pushButton_novoitem->setText(QStringLiteral("Novo"));
    id_item = 0;
}

void Produto::on_tableView_itens_clicked(const QModelIndex &index)
{
    // The click gives a row of the sorted view, while modalitem keeps the order of the query. If
    // sorting has brought source row 7 to the top, a click on view row 0 must read row 7, or the
    // form would load another item's id.
    const int row = sortItem->mapToSource(index).row();
    const QString tipo = modalitem->index(row, 3).data().toString();
    // The item query returns the category's name, not its id, so the combo entry is found by exact
    // text. Without a match findText returns -1, which clears the selection and makes a save ask
    // for a category.
    ui->comboBox_tipo->setCurrentIndex(ui->comboBox_tipo->findText(tipo, Qt::MatchExactly | Qt::MatchCaseSensitive));
    id_item = modalitem->index(row, 0).data().toInt();
    ui->lineEdit_nomeitem->setText(modalitem->index(row, 1).data().toString());
    ui->lineEdit_descricaoitem->setText(modalitem->index(row, 2).data().toString());
    ui->pushButton_novoitem->setText(QStringLiteral("Atualizar"));
}

void Produto::on_pushButton_apagaritem_clicked()
{
    if (modalitem->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar Item"),
                              QStringLiteral("Você irá apagar todos os itens relacionados a esse cadastro!\nEsta "
                                             "operação NÃO poderá ser desfeita.\n\nConfirma?"),
                              this))
        return;
    // Opened only after the confirmation, so no transaction is held while the question waits. It
    // covers the whole selection: a failure on the third item also undoes the first two.
    Transaction transaction(shopDb());
    // Starts false so that an empty selection, which never enters the loop, ends in a rollback
    // with nothing deleted.
    bool ok = false;
    const QModelIndexList cells = ui->tableView_itens->selectionModel()->selectedIndexes();
    // The selection is a list of cells, not rows, so an item with several cells selected comes up
    // several times. The repeated deletes find no rows left, which SQL does not treat as an error.
    for (const QModelIndex &cell : cells) {
        const int id = modalitem->index(sortItem->mapToSource(cell).row(), 0).data().toInt();
        QSqlQuery item;
        item.prepare(QStringLiteral("delete from item where id_item=:id"));
        item.bindValue(QStringLiteral(":id"), id);
        ok = QueryUtility::exec(item);
        if (!ok) {
            QueryUtility::gravaAuditoria(QStringLiteral("Produto::on_pushButton_apagaritem_clicked(item):")
                                             + item.lastError().text(),
                                         false);
            break;
        }
        QSqlQuery preco;
        // The item's prices go with it, in the same transaction, so neither delete is kept without
        // the other.
        preco.prepare(QStringLiteral("delete from preco where id_item=:id"));
        preco.bindValue(QStringLiteral(":id"), id);
        ok = QueryUtility::exec(preco);
        if (!ok) {
            QueryUtility::gravaAuditoria(QStringLiteral("Produto::on_pushButton_apagaritem_clicked(preco):")
                                             + preco.lastError().text(),
                                         false);
            break;
        }
    }
    // The loop stops at the first failure, so the last value of ok stands for the whole run.
    if (ok)
        transaction.commit();
    else
        transaction.rollback();
    // The list is read again only now, because the cells collected above point into the rows it
    // replaces. Clearing the form also drops id_item, which may belong to an item just deleted.
    AtualizarTela();
    on_pushButton_atualizaritem_clicked();
}
