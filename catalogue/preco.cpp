/*
 * Maintains the price list: one price row for an item in one size, with its code, validity and
 * fraction flag. Two filtered tables feed one form. Clicking an item prepares a new price and
 * clicking a price loads it for editing; id_preco, 0 for new, tells the save which it is. A CSV
 * file is read into modelcsv, checked as a whole, and only then may be imported, in one
 * transaction with its new categories and sizes. The exports write the price rows currently
 * loaded. SetValues must run first, because it creates the models; SetMoxaro supplies the id
 * handed to the price-import dialog.
 */
#include "catalogue/preco.h"
#include "ui_preco.h"

#include "app/advancedfilter.h"
#include "app/filechooser.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "catalogue/arquivopreco.h"
#include "catalogue/catalogo.h"
#include "catalogue/importarpreco.h"
#include "common/csvreader.h"
#include "common/textutils.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTextStream>

namespace {
// The order is that of the file's fields, and the import reads them by position: 0 is the code, 5
// the price, 11 the promotional price. Moving a heading means moving those indexes too.
const QStringList kCsvHeaders = {
    QStringLiteral("ID"), QStringLiteral("Item"), QStringLiteral("Descrição"), QStringLiteral("Tipo"),
    QStringLiteral("Tamanho"), QStringLiteral("Preço (R$)"), QStringLiteral("Validade"), QStringLiteral("Fracionado"),
    QStringLiteral("Quantidade"), QStringLiteral("Quant. Min"), QStringLiteral("Quant. Ótima"),
    QStringLiteral("Promoção (R$)")};
// Must equal the number of headings above.
constexpr int kCsvFields = 12;


// Text of a cell, or an empty string where the model has no item, so callers need not test for
// null.
QString campo(const QStandardItemModel *model, int row, int column)
{
    const QStandardItem *item = model->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

Preco::Preco(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Preco)
{
    ui->setupUi(this);
    // With the flags cleared the dialog is a plain widget, shown inside its parent when it has
    // one.
    setWindowFlags(Qt::WindowFlags());
    connect(&spooler, &QTimer::timeout, this, &Preco::SearchItem);
    // The timer starts before SetValues has created the models, which is why SearchItem tests
    // modalitem first.
    spooler.start(1000);
}

Preco::~Preco()
{
    delete ui;
}

// Builds the chain from query model to sorting proxy to view for both tables, then fills them. The
// models are created before the first read because the Atualizar functions write straight into
// them.
void Preco::SetValues(Login *c)
{
    conn = c;
    modalitem = new QSqlQueryModel(this);
    modaltipo = new QSqlQueryModel(this);
    modaltamanho = new QSqlQueryModel(this);
    modelpreco2 = new QSqlQueryModel(this);
    sortItem = new QSortFilterProxyModel(this);
    sortPreco = new QSortFilterProxyModel(this);
    sortItem->setDynamicSortFilter(true);
    sortPreco->setDynamicSortFilter(true);
    sortItem->setSourceModel(modalitem);
    sortPreco->setSourceModel(modelpreco2);
    ui->tableView_itens->setModel(sortItem);
    ui->tableView_precos->setModel(sortPreco);
    ui->tableView_itens->setSortingEnabled(true);
    ui->tableView_precos->setSortingEnabled(true);
    ui->tableView_precos->setWordWrap(true);
    AtualizarItens();
    AtualizarTipoTamanho();
    AtualizarPrecos();
    ui->pushButton_importar->setEnabled(false);
    // These three belong to the CSV import: the file's rows, and the category and size names it
    // would add.
    modelcsv = new QStandardItemModel(this);
    tipos = new QStandardItemModel(this);
    tamanho = new QStandardItemModel(this);
    ui->tableView->setModel(modelcsv);
    ui->listView_tipos->setModel(tipos);
    ui->listView_tamanho->setModel(tamanho);
}

// ---- lists --------------------------------------------------------------

void Preco::leritens()
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtraritem, QStringLiteral("item.item_nome"));
    const Utility::WordFilter descricao = Utility::AdvancedFilter(filtraritem, QStringLiteral("item.item_descricao"));
    QSqlQuery query;
    // The filter conditions go into the SQL text before prepare; the words they look for are bound
    // afterwards by each filter's bind.
    query.prepare(QStringLiteral("select item.id_item, item.item_nome, item.item_descricao, tipo.tipo from item "
                                 "inner join tipo on item.id_tipo = tipo.id_tipo where (%1 or %2) and tipo.tipo like :tipo")
                      .arg(nome.condition, descricao.condition));
    nome.bind(query);
    descricao.bind(query);
    // Only %1 is replaced, so the outer percent signs stay as wildcards: "Pizza" gives "%Pizza%",
    // and an empty category gives "%%", which matches every name.
    query.bindValue(QStringLiteral(":tipo"), QStringLiteral("%%1%").arg(filtrartipoitens));
    if (!QueryUtility::exec(query))
        qDebug() << "Preco::leritens" << query.lastError().text();
    // After a failed read the model receives the inactive query and shows no rows.
    modalitem->setQuery(query);
}

// Reads the items and then sets the headings, which the model accepts only for columns that exist.
void Preco::AtualizarItens()
{
    leritens();
    modalitem->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    modalitem->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição"));
    modalitem->setHeaderData(3, Qt::Horizontal, QStringLiteral("Categoria"));
    ui->tableView_itens->hideColumn(0);
    ui->tableView_itens->resizeColumnsToContents();
}

// Reads the prices with their item, category and size. The Col constants used across this class
// are positions in this select, so a column added or moved here has to be matched there. Inner
// joins leave out a price whose item, category or size is missing.
void Preco::lerprecos()
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtrarpreco, QStringLiteral("item.item_nome"));
    QSqlQuery query;
    // The price comes twice: formatted text for the table, and the plain number as the last
    // column, which the form and the exports use.
    query.prepare(QStringLiteral(
                      "select preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome, "
                      "tipo.tipo, tamanho.tamanho, format(preco.preco,2), item.item_descricao, preco.vendafrac, "
                      "preco.validade, preco.preco_online, format(preco.promocao,2), preco.preco from preco "
                      "inner join item on preco.id_item = item.id_item inner join tipo on item.id_tipo = tipo.id_tipo "
                      "inner join tamanho on preco.id_tamanho = tamanho.id_tamanho "
                      "where (%1 or tamanho.tamanho like :tamanho) and tipo.tipo like :tipo")
                      .arg(nome.condition));
    nome.bind(query);
    // The size is compared with the whole filter text, so typing a size name lists its prices even
    // when no item name matches.
    query.bindValue(QStringLiteral(":tamanho"), QStringLiteral("%%1%").arg(filtrarpreco));
    query.bindValue(QStringLiteral(":tipo"), QStringLiteral("%%1%").arg(filtrartipo));
    if (!QueryUtility::exec(query))
        qDebug() << "Preco::lerprecos" << query.lastError().text();
    modelpreco2->setQuery(query);
}

void Preco::AtualizarPrecos()
{
    lerprecos();
    const QList<QPair<int, QString>> headers = {
        {ColCodigo, QStringLiteral("ID")},          {ColItem, QStringLiteral("Item")},
        {ColTipo, QStringLiteral("Tipo")},          {ColTamanho, QStringLiteral("Tamanho")},
        {ColPrecoTexto, QStringLiteral("Preço (R$)")}, {ColVendaFrac, QStringLiteral("Fracionado")},
        {ColValidade, QStringLiteral("Validade")},  {ColPrecoOnline, QStringLiteral("iFood (R$)")},
        {ColPromocaoTexto, QStringLiteral("Promoção (R$)")}};
    for (const auto &h : headers)
        modelpreco2->setHeaderData(h.first, Qt::Horizontal, h.second);
    // The hidden columns stay in the model, where the form, the delete and the exports read them.
    for (int column : {int(ColIdPreco), int(ColIdItem), int(ColIdTipo), int(ColIdTamanho), int(ColPrecoOnline),
                       int(ColPreco)})
        ui->tableView_precos->hideColumn(column);
    Utility::colunasValor(ui->tableView_precos, {ColPrecoTexto, ColPromocaoTexto});
    ui->tableView_precos->resizeColumnsToContents();
}

// Copying the text into filtraritem also marks it as applied, so SearchItem does not query again
// until it changes.
void Preco::FiltrarItens()
{
    filtraritem = ui->lineEdit_filtraritens->text();
    AtualizarItens();
}

void Preco::FiltrarPrecos()
{
    filtrarpreco = ui->lineEdit_filtrarpreco->text();
    AtualizarPrecos();
}

// Runs every second and queries only when a text differs from the one last applied, so several
// keystrokes within a second cost one read.
void Preco::SearchItem()
{
    if (!modalitem)
        return;
    if (ui->lineEdit_filtraritens->text() != filtraritem)
        FiltrarItens();
    if (ui->lineEdit_filtrarpreco->text() != filtrarpreco)
        FiltrarPrecos();
}

// Reloads the category and size boxes and the two models behind them. The import relies on these
// models to tell new names from known ones.
void Preco::AtualizarTipoTamanho()
{
    if (!QueryUtility::LerTipos(modaltipo))
        qWarning() << "preco: LerTipos falhou";
    for (QComboBox *box : {ui->comboBox_tipoitem_itens, ui->comboBox_tipoitem_preco}) {
        box->clear();
        // The first entry carries an empty string as data, which the filters turn into "any
        // category".
        box->addItem(QStringLiteral("Tipo"), QString());
        for (int row = 0; row < modaltipo->rowCount(); ++row) {
            const QString nome = modaltipo->index(row, 0).data().toString();
            box->addItem(nome, nome);
        }
    }
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select id_tamanho, tamanho from tamanho")))
        qWarning() << "preco: leitura falhou" << query.lastError().text();
    modaltamanho->setQuery(query);
    ui->comboBox_tamanhoitem->clear();
    for (int row = 0; row < modaltamanho->rowCount(); ++row)
        ui->comboBox_tamanhoitem->addItem(modaltamanho->index(row, 1).data().toString(),
                                          modaltamanho->index(row, 0).data());
    ui->comboBox_tamanhoitem->setCurrentIndex(ui->comboBox_tamanhoitem->count() ? 0 : -1);
    // With no size in the box currentData() is invalid and id_tamanho becomes 0.
    id_tamanho = ui->comboBox_tamanhoitem->currentData().toInt();
}

void Preco::on_comboBox_tamanhoitem_currentIndexChanged(int)
{
    id_tamanho = ui->comboBox_tamanhoitem->currentData().toInt();
}

void Preco::on_comboBox_tipoitem_itens_activated(int index)
{
    filtrartipoitens = ui->comboBox_tipoitem_itens->itemData(index).toString();
    AtualizarItens();
}

void Preco::on_comboBox_tipoitem_preco_activated(int index)
{
    filtrartipo = ui->comboBox_tipoitem_preco->itemData(index).toString();
    AtualizarPrecos();
}

// ---- editing --------------------------------------------------------------

void Preco::on_tableView_itens_clicked(const QModelIndex &index)
{
    // The view's row follows the sorting, so it is mapped to the source before the model is read.
    // If the list is sorted and view row 0 is source row 7, the item of row 7 is the right one.
    const int row = sortItem->mapToSource(index).row();
    id_item = modalitem->index(row, 0).data().toInt();
    ui->tableView_precos->clearSelection();
    ui->label_nomeitem->setText(modalitem->index(row, 1).data().toString());
    ui->label_item->setText(modalitem->index(row, 2).data().toString());
    ui->lineEdit_id->clear();
    ui->lineEdit_preco->clear();
    // Forgets a price that was loaded, so that the save inserts instead of updating it.
    id_preco = 0;
    tamanhoCarregado = 0;
    sku.clear();
}

// Loads the clicked price into the form and remembers the code and size it had, against which the
// save tells what changed.
void Preco::on_tableView_precos_clicked(const QModelIndex &index)
{
    const int row = sortPreco->mapToSource(index).row();
    auto cell = [this, row](int column) { return modelpreco2->index(row, column).data(); };
    ui->lineEdit_id->setText(cell(ColCodigo).toString());
    ui->label_nomeitem->setText(cell(ColItem).toString());
    ui->label_item->setText(cell(ColDescricao).toString());
    // The stored number, shown as it is typed, so that saving it again works.
    Utility::mostrarValor(ui->lineEdit_preco, Money::fromVariant(cell(ColPreco)));
    // The box is the reverse of the column: a stored 0 shows as ticked, and the save writes 0 for
    // ticked.
    ui->checkBox_vendafrac->setChecked(cell(ColVendaFrac).toInt() == 0);
    ui->lineEdit_validade->setText(cell(ColValidade).toString());
    // Selecting the entry sets id_tamanho through the index-changed handler. A size name that is
    // not in the box gives -1, which the save refuses.
    ui->comboBox_tamanhoitem->setCurrentIndex(
        ui->comboBox_tamanhoitem->findText(cell(ColTamanho).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    id_preco = cell(ColIdPreco).toInt();
    tamanhoCarregado = cell(ColIdTamanho).toInt();
    sku = cell(ColCodigo).toString();
    ui->tableView_itens->clearSelection();
}

// Inserts or updates one price. The checks come first and each leaves the form as typed; the
// fields are emptied only after the write has worked.
void Preco::on_pushButton_inserir_clicked()
{
    const QString titulo = QStringLiteral("Inserir Preço");
    // Typed the Brazilian way ("1.500" is one thousand five hundred); a
    // negative price, a fraction of a centavo or one past what any sale
    // takes is refused with its reason rather than rounded or clamped.
    QString motivo;
    const std::optional<Money> preco = Utility::lerValor(ui->lineEdit_preco, Money(), kPrecoMaximo, &motivo);
    const bool valido = preco.has_value();
    const QString codigo = ui->lineEdit_id->text();
    const int vendafrac = ui->checkBox_vendafrac->isChecked() ? 0 : 1;
    // Text that is not a whole number, an empty field included, is stored as 0.
    const int validade = ui->lineEdit_validade->text().toInt();

    if (codigo.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("ID não pode ser em branco"));
        return;
    }
    // A size that is not in the box would store the row under size 0.
    if (id_preco && ui->comboBox_tamanhoitem->currentIndex() < 0) {
        Utility::critical(this, titulo, QStringLiteral("Favor selecionar um tamanho"));
        return;
    }
    // Code and size together must belong to one price. The lookup is skipped when neither changed;
    // moving code 10 from size 2 to size 3 does look up 10 with size 3.
    const bool mudouTamanho = id_preco && id_tamanho != tamanhoCarregado;
    if (codigo != sku || mudouTamanho) {
        const int existente = QueryUtility::checkIDbyTam(codigo, id_tamanho);
        // Finding the row being edited is no conflict. For a new price id_preco is 0, so whatever
        // row is found refuses the save.
        if (existente > 0 && existente != id_preco) {
            Utility::critical(this, titulo, QStringLiteral("Item com esse ID e tamanho já existente"));
            return;
        }
    }
    // An empty price is no price: it would be stored as 0.
    if (!valido) {
        Utility::critical(this, titulo, QStringLiteral("Valor inválido\n") + motivo);
        return;
    }
    // Only an insert needs an item; an edited price keeps the one it has.
    if (!id_preco && !id_item) {
        Utility::critical(this, titulo, QStringLiteral("Favor selecionar um item"));
        return;
    }
    if (!id_preco && id_tamanho == 0)
        return;

    QSqlQuery query;
    if (id_preco) {
        // The item, the active flag and the cost are not in the update, so an edit leaves them
        // alone.
        query.prepare(QStringLiteral("update preco set id_tamanho=:tamanho, preco=:preco, id=:id, vendafrac=:vendafrac, "
                                     "validade=:validade where id_preco=:id_preco"));
        query.bindValue(QStringLiteral(":id_preco"), id_preco);
    } else {
        // A new price starts active and with cost 0.
        query.prepare(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, custo) "
                                     "values (:id_item, :tamanho, :id, :preco, 1, :vendafrac, :validade, 0)"));
        query.bindValue(QStringLiteral(":id_item"), id_item);
    }
    query.bindValue(QStringLiteral(":tamanho"), id_tamanho);
    // preco holds a value here, since an unreadable one has already returned.
    query.bindValue(QStringLiteral(":preco"), preco->toSql());
    query.bindValue(QStringLiteral(":id"), codigo);
    query.bindValue(QStringLiteral(":vendafrac"), vendafrac);
    query.bindValue(QStringLiteral(":validade"), validade);
    if (!QueryUtility::exec(query)) {
        Utility::critical(this, titulo, query.lastError().text());
        return;
    }
    ui->lineEdit_id->clear();
    ui->lineEdit_preco->clear();
    ui->lineEdit_validade->clear();
    ui->label_item->setText(QStringLiteral("[ Selecione um item ]"));
    ui->checkBox_vendafrac->setChecked(false);
    AtualizarPrecos();
    id_preco = 0;
    tamanhoCarregado = 0;
    // With id_preco at 0 and sku empty, the next save is a new price and its code is looked up
    // again.
    sku.clear();
}

void Preco::on_pushButton_apagar_clicked()
{
    const Utility::MessageRequest pergunta{QMessageBox::Information, QStringLiteral("Apagar Item com Preço!"),
                                           QStringLiteral("Confirma?"), QMessageBox::Yes | QMessageBox::No, {}};
    if (Utility::showMessage(this, pergunta) == QMessageBox::No)
        return;
    // The deletes share one transaction, so a failure on the third price also brings back the
    // first two.
    Transaction transaction(shopDb());
    bool ok = false;
    QString erro;
    for (const QModelIndex &cell : ui->tableView_precos->selectionModel()->selectedIndexes()) {
        // The selection is in view order and is mapped back to the source row. Several cells of
        // one row repeat the same id, and the repeated delete then finds nothing to remove.
        const int id = modelpreco2->index(sortPreco->mapToSource(cell).row(), ColIdPreco).data().toInt();
        QSqlQuery query;
        query.prepare(QStringLiteral("delete from preco where id_preco=:id"));
        query.bindValue(QStringLiteral(":id"), id);
        ok = QueryUtility::exec(query);
        if (!ok) {
            erro = query.lastError().text();
            QueryUtility::gravaAuditoria(QStringLiteral("Preco::on_pushButton_apagar_clicked:") + erro, false);
            // The error text is taken before leaving the loop because the query ends with this
            // block.
            break;
        }
    }
    if (!ok) {
        transaction.rollback();
        Utility::critical(this, QStringLiteral("error::"), erro);
        return;
    }
    transaction.commit();
    AtualizarPrecos();
    // The form may have held one of the deleted prices, so it is emptied and the next save cannot
    // aim an update at a missing row.
    id_preco = 0;
    tamanhoCarregado = 0;
    sku.clear();
    ui->lineEdit_id->clear();
    ui->lineEdit_preco->clear();
    ui->comboBox_tipoitem_itens->setCurrentIndex(0);
    ui->comboBox_tamanhoitem->setCurrentIndex(ui->comboBox_tamanhoitem->count() ? 0 : -1);
    Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Preço apagado com sucesso!"));
}

// ---- CSV import -------------------------------------------------------------

void Preco::on_pushButton_csv_clicked()
{
    const QString fileName =
        Utility::openFileName(this, QStringLiteral("Open CSV file"), QDir::currentPath(), QStringLiteral("CSV (*.csv)"));
    if (fileName.isEmpty())
        return;
    lerCsv(fileName);
}

// Loads a file and checks it. The import button is disabled first and is enabled again only at the
// end of ChecarItensCSV, so a refused file cannot be imported.
void Preco::lerCsv(const QString &fileName)
{
    ui->pushButton_importar->setEnabled(false);
    modelcsv->clear();
    Utility::AnalizarCSV(fileName, modelcsv);
    // Counted before the headers are set: twelve headers would widen the model.
    const int colunas = modelcsv->columnCount();
    MostrarCSV();
    ChecarItensCSV(colunas);
}

void Preco::MostrarCSV()
{
    modelcsv->setHorizontalHeaderLabels(kCsvHeaders);
}

// Checks the whole file before anything is written and stops at the first bad line with its
// number. When every line passes, it lists the categories and sizes the database lacks, for the
// user to look over before importing. colunas is the count from the file itself, taken before the
// headings were set.
void Preco::ChecarItensCSV(int colunas)
{
    if (colunas != kCsvFields) {
        Utility::critical(this, QStringLiteral("Leitura de Arquivo CSV"),
                          QStringLiteral("Número de colunas incorreto (12)! %1\nID|Item|Descrição|Tipo|Tamanho|Preço|"
                                         "Validade|Fracionado|Quantidade|Min|Òtima|Promoção")
                              .arg(colunas));
        return;
    }
    for (int row = 0; row < modelcsv->rowCount(); ++row) {
        const QString linha = QString::number(row + 1);
        // A short line (a blank one included) would import empty fields.
        bool completa = true;
        // A line shorter than the widest one has no item in its last cells, which is what this
        // looks for.
        for (int c = 0; c < kCsvFields; ++c)
            completa = completa && modelcsv->item(row, c) != nullptr;
        if (!completa) {
            Utility::critical(this, QStringLiteral("Leitura de Arquivo CSV"),
                              QStringLiteral("Linha %1 incompleta: são necessários 12 campos.").arg(linha));
            return;
        }
        const std::optional<Money> preco = Catalogo::precoDoArquivo(campo(modelcsv, row, 5));
        if (!preco) {
            Utility::critical(this, QStringLiteral("Preço incorreto"), QStringLiteral("Erro de Preço na linha: %1").arg(linha));
            return;
        }
        // What the editor refuses typed is refused from a file too.
        if (preco->isNegative() || *preco > kPrecoMaximo) {
            Utility::critical(this, QStringLiteral("Preço incorreto"),
                              QStringLiteral("Erro de Preço na linha: %1\nO preço vai de R$ 0,00 a %2.")
                                  .arg(linha, kPrecoMaximo.toReais()));
            return;
        }
        const std::optional<Money> promocao = Catalogo::precoDoArquivo(campo(modelcsv, row, 11));
        // The promotional price follows the same limits as the price: from 0 up to and including
        // kPrecoMaximo.
        if (!promocao || promocao->isNegative() || *promocao > kPrecoMaximo) {
            Utility::critical(this, QStringLiteral("Preço Promo incorreto"),
                              QStringLiteral("Erro de Preço Promo na linha: %1").arg(linha));
            return;
        }
    }
    // Names left from a file read earlier would otherwise be inserted with this one.
    tipos->clear();
    tamanho->clear();
    QStringList tiposExistentes, tamanhosExistentes, novosTipos, novosTamanhos;
    for (int row = 0; row < modaltipo->rowCount(); ++row)
        tiposExistentes << modaltipo->index(row, 0).data().toString();
    for (int row = 0; row < modaltamanho->rowCount(); ++row)
        tamanhosExistentes << modaltamanho->index(row, 1).data().toString();
    for (int row = 0; row < modelcsv->rowCount(); ++row) {
        const QString tipo = campo(modelcsv, row, 3);
        const QString tam = campo(modelcsv, row, 4);
        // A new name is listed once however many lines use it. With Pizza known, lines with Pizza,
        // Suco and Suco list only one Suco. The comparison is case-sensitive, so "suco" would be
        // listed as another name.
        if (!tiposExistentes.contains(tipo) && !novosTipos.contains(tipo))
            novosTipos << tipo;
        if (!tamanhosExistentes.contains(tam) && !novosTamanhos.contains(tam))
            novosTamanhos << tam;
    }
    for (const QString &t : novosTipos)
        tipos->appendRow(new QStandardItem(t));
    for (const QString &t : novosTamanhos)
        tamanho->appendRow(new QStandardItem(t));
    ui->pushButton_importar->setEnabled(true);
    Utility::information(this, QStringLiteral("Leitura de Arquivo CSV"),
                         QStringLiteral("Confira os dados e faça a importação dos dados!"));
}

// Finds a size's id by its exact name, upper and lower case included. It reads the table at each
// call, so it also sees the sizes the running import has just added. 0 means the name was not
// found or the read failed.
int Preco::tamanhoPorNome(const QString &nome) const
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select id_tamanho, tamanho from tamanho")))
        qWarning() << "preco: leitura falhou" << query.lastError().text();
    while (query.next())
        if (query.value(1).toString() == nome)
            return query.value(0).toInt();
    return 0;
}

// Imports the checked file in one transaction. New categories and sizes go in first because the
// rows look up their ids by name; then each line adds what is missing: the item, its price in that
// size, and the stock row of that price. The first failure undoes the whole import.
void Preco::on_pushButton_importar_clicked()
{
    if (modelcsv->rowCount() == 0) {
        ui->pushButton_importar->setEnabled(false);
        return;
    }
    Transaction transaction(shopDb());
    auto insereNomes = [](QStandardItemModel *nomes, const QString &sql) {
        // Nothing to add counts as success; no statement is run.
        if (nomes->rowCount() == 0)
            return true;
        QVariantList lista;
        for (int row = 0; row < nomes->rowCount(); ++row)
            lista << nomes->item(row)->text();
        QSqlQuery query;
        query.prepare(sql);
        // The list fills the single placeholder, and execBatch inserts one row for each name.
        query.addBindValue(lista);
        return query.execBatch();
    };
    if (!insereNomes(tipos, QStringLiteral("insert into tipo (tipo) values (?)"))) {
        transaction.rollback();
        Utility::critical(this, QStringLiteral("Erro na gravação de novos Tipos"),
                          QStringLiteral("Favor verificar a coluna de Tipo do CSV"));
        return;
    }
    if (!insereNomes(tamanho, QStringLiteral("insert into tamanho (tamanho) values (?)"))) {
        transaction.rollback();
        Utility::critical(this, QStringLiteral("Erro na gravação de novos Tamanhos"),
                          QStringLiteral("Favor verificar a coluna de Tamanho do CSV"));
        return;
    }
    // Read inside the transaction, so the boxes already show the added names; if the import fails
    // they are read again after the rollback.
    if (tipos->rowCount() || tamanho->rowCount())
        AtualizarTipoTamanho();

    // Holds the number of the failing line, counted from 1, so that 0 can mean no failure.
    int falhou = 0;
    for (int row = 0; row < modelcsv->rowCount() && !falhou; ++row) {
        const QString tipo = campo(modelcsv, row, 3);
        const int idTamanho = tamanhoPorNome(campo(modelcsv, row, 4));
        QSqlQuery achaItem;
        // An item is recognised by name and category together, so the same name in another
        // category becomes a separate item.
        achaItem.prepare(QStringLiteral("select item.id_item from item inner join tipo on item.id_tipo = tipo.id_tipo "
                                        "where item.item_nome=:nome and tipo.tipo=:tipo limit 1"));
        achaItem.bindValue(QStringLiteral(":nome"), campo(modelcsv, row, 1));
        achaItem.bindValue(QStringLiteral(":tipo"), tipo);
        if (!QueryUtility::exec(achaItem)) {
            falhou = row + 1;
            break;
        }
        int idItem = 0;
        if (achaItem.next()) {
            idItem = achaItem.value(0).toInt();
            QSqlQuery existe;
            existe.prepare(QStringLiteral("select id_preco from preco where id_item=:item and id_tamanho=:tamanho"));
            existe.bindValue(QStringLiteral(":item"), idItem);
            existe.bindValue(QStringLiteral(":tamanho"), idTamanho);
            if (!QueryUtility::exec(existe)) {
                falhou = row + 1;
                break;
            }
            // A line that repeats an item and size from earlier in the file stops here too, as the
            // earlier line has already inserted the price.
            if (existe.next())
                continue; // already priced: the file does not change it
        } else {
            int idTipo = 0;
            // This local query hides the member model of the same name inside the block.
            QSqlQuery tipos;
            if (!QueryUtility::exec(tipos, QStringLiteral("select id_tipo, tipo from tipo")))
                qWarning() << "preco: leitura falhou" << tipos.lastError().text();
            while (tipos.next())
                if (tipos.value(1).toString() == tipo) {
                    idTipo = tipos.value(0).toInt();
                    break;
                }
            QSqlQuery novoItem;
            novoItem.prepare(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean) values "
                                            "(:tipo, :nome, :descricao, '255')"));
            novoItem.bindValue(QStringLiteral(":tipo"), idTipo);
            novoItem.bindValue(QStringLiteral(":nome"), campo(modelcsv, row, 1));
            novoItem.bindValue(QStringLiteral(":descricao"), campo(modelcsv, row, 2));
            if (!QueryUtility::exec(novoItem)) {
                falhou = row + 1;
                break;
            }
            // The new item's id is needed by the price insert below.
            idItem = novoItem.lastInsertId().toInt();
        }
        // ChecarItensCSV has parsed both prices already, but modelcsv keeps only their text, so
        // they are parsed again here.
        const Money preco = Catalogo::precoDoArquivo(campo(modelcsv, row, 5)).value_or(Money());
        const Money promocao = Catalogo::precoDoArquivo(campo(modelcsv, row, 11)).value_or(Money());
        QSqlQuery novoPreco;
        novoPreco.prepare(QStringLiteral("insert into preco (id_item, id_tamanho, id, preco, ativo, validade, vendafrac, "
                                         "promocao) values (:item, :tamanho, :id, :preco, 1, :validade, :vendafrac, :promocao)"));
        novoPreco.bindValue(QStringLiteral(":item"), idItem);
        novoPreco.bindValue(QStringLiteral(":tamanho"), idTamanho);
        novoPreco.bindValue(QStringLiteral(":id"), campo(modelcsv, row, 0));
        novoPreco.bindValue(QStringLiteral(":preco"), preco.toSql());
        novoPreco.bindValue(QStringLiteral(":validade"), campo(modelcsv, row, 6).trimmed().toInt());
        // The number goes in as the file has it; 0 is what the form shows as ticked. An empty or
        // non-numeric field gives 0.
        novoPreco.bindValue(QStringLiteral(":vendafrac"), campo(modelcsv, row, 7).trimmed().toInt());
        novoPreco.bindValue(QStringLiteral(":promocao"), promocao.toSql());
        if (!QueryUtility::exec(novoPreco)) {
            qDebug() << "Preco import" << novoPreco.lastError().text();
            falhou = row + 1;
            break;
        }
        QSqlQuery estoque;
        estoque.prepare(QStringLiteral("insert into estoque (id_preco, quant, qmin, qopt) values (:preco, :quant, :qmin, :qopt)"));
        // Ties the stock row to the price just inserted, so this has to follow that insert.
        estoque.bindValue(QStringLiteral(":preco"), novoPreco.lastInsertId());
        estoque.bindValue(QStringLiteral(":quant"), campo(modelcsv, row, 8));
        estoque.bindValue(QStringLiteral(":qmin"), campo(modelcsv, row, 9));
        estoque.bindValue(QStringLiteral(":qopt"), campo(modelcsv, row, 10));
        if (!QueryUtility::exec(estoque)) {
            qDebug() << "Preco import" << estoque.lastError().text();
            falhou = row + 1;
            break;
        }
    }
    // Disabled whatever the outcome, so the rows are not imported twice; after a failure the file
    // has to be read again.
    ui->pushButton_importar->setEnabled(false);
    if (falhou) {
        // The rollback comes before the refresh, or the boxes would still offer names that are
        // about to disappear.
        transaction.rollback();
        AtualizarTipoTamanho();
        Utility::critical(this, QStringLiteral("Erro na gravação de Dados"), QStringLiteral("Erro linha: %1").arg(falhou));
        return;
    }
    // A refused commit stores nothing either, so the boxes are read again here as well.
    if (!transaction.commit()) {
        AtualizarTipoTamanho();
        Utility::critical(this, QStringLiteral("Erro na gravação de Dados"),
                          QStringLiteral("Não foi possível gravar a importação."));
        return;
    }
    // Both lists are read again with the filter text now typed, since the import adds items as
    // well as prices.
    FiltrarItens();
    FiltrarPrecos();
    modelcsv->clear();
    tipos->clear();
    tamanho->clear();
    Utility::information(this, QStringLiteral("Atualização de Dados"), QStringLiteral("Dados atualizados com sucesso!"));
}

void Preco::on_pushButton_limpar_clicked()
{
    ui->pushButton_importar->setEnabled(false);
    modelcsv->clear();
}

// ---- exports ----------------------------------------------------------------

bool Preco::exportarPrecoCsv(const QString &pasta)
{
    QFile file(QDir::toNativeSeparators(pasta) + QStringLiteral("/preco.csv"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Utility::information(this, QStringLiteral("Gravar CSV"), QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
        return false;
    }
    // UTF-8, as the re-import reads it.
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The rows come from the source model, so the file holds the prices that pass the current
    // filter, in the order of the query and not in that of the sorted table.
    for (int row = 0; row < modelpreco2->rowCount(); ++row) {
        auto cell = [this, row](int column) { return modelpreco2->index(row, column).data(); };
        // The prices are taken from the numeric columns, not from the formatted text of the table.
        out << ArquivoPreco::linhaPrecoCsv(cell(ColIdPreco).toInt(), cell(ColCodigo).toString(), cell(ColItem).toString(),
                                           cell(ColDescricao).toString(), cell(ColTipo).toString(),
                                           cell(ColTamanho).toString(), Money::fromVariant(cell(ColPreco)),
                                           Money::fromVariant(cell(ColPrecoOnline)));
    }
    out.flush();
    return true;
}

// Writes TXITENS.txt, one line for each loaded price, under the same filter as the CSV export. No
// codec is set here, so the text goes out in the stream's default encoding.
bool Preco::exportarMgv5(const QString &pasta)
{
    QFile file(QDir::toNativeSeparators(pasta) + QStringLiteral("/TXITENS.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Utility::information(this, QStringLiteral("Gravar TXITENS.txt"),
                             QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
        return false;
    }
    QTextStream out(&file);
    for (int row = 0; row < modelpreco2->rowCount(); ++row) {
        auto cell = [this, row](int column) { return modelpreco2->index(row, column).data(); };
        out << ArquivoPreco::linhaMgv5(cell(ColVendaFrac).toInt(), cell(ColCodigo).toString(),
                                       Money::fromVariant(cell(ColPreco)), cell(ColValidade).toInt(),
                                       cell(ColItem).toString());
    }
    out.flush();
    return true;
}

void Preco::on_pushButton_exportarpreco_clicked()
{
    const QString pasta = Utility::existingDirectory(this, QStringLiteral("Procurando diretório para gravar preco.csv"),
                                                            QDir::currentPath());
    // An empty path means the folder dialog was cancelled.
    if (!pasta.isEmpty())
        exportarPrecoCsv(pasta);
}

void Preco::on_pushButton_exportarmgv5_clicked()
{
    const QString pasta = Utility::existingDirectory(
        this, QStringLiteral("Procurando diretório para gravar TXITENS.txt"), QDir::currentPath());
    if (!pasta.isEmpty())
        exportarMgv5(pasta);
}

// Hands the loaded price rows to the import dialog, together with the id from SetMoxaro, and
// reports how many prices it changed.
void Preco::on_pushButton_importarpreco_clicked()
{
    ImportarPreco dialog;
    dialog.SetValues(conn, modelpreco2);
    dialog.SetMoxaro(moxaro_idpizzaria);
    dialog.setModal(true);
    dialog.exec();
    // The model is a snapshot of the query, so changed prices show only after a new read; without
    // changes the read is spared.
    if (dialog.NumAlteracoes() > 0)
        AtualizarPrecos();
    Utility::information(this, QStringLiteral("Atualizar Preços"),
                         QStringLiteral("%1 itens foram atualizados").arg(dialog.NumAlteracoes()));
}

// Opens the MoxaroDB connection from the global settings and keeps the id. Call it before the
// price import is opened, because the dialog receives the id as it is at that moment.
void Preco::SetMoxaro(int idpizzaria)
{
    QueryUtility::OpenMoxaro(database_servername, database_name, database_port, database_username, database_password,
                             &MoxaroDB);
    moxaro_idpizzaria = idpizzaria;
}
