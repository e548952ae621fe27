/*
 * Shows the catalogue entries next to the stock rows and moves entries in and out of stock control
 * by inserting or deleting those rows. Both lists are read with the same text, category and size
 * filters. Reading and displaying are separate steps: a read fills the model, then AtualizarTela
 * sets captions, hidden columns and widths, so it follows each reread. Inserting checks the
 * selection against the table itself before it writes, and both writes run in a transaction.
 */
#include "stock/definirestoque.h"
#include "ui_definirestoque.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "stock/tabelas.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

namespace {
// Passed with every read of the stock list. Code that must know whether an entry has a stock row
// asks LerComEstoque, not the list.
constexpr int kLimiteEstoque = 200;
const QString kTitulo = QStringLiteral("Estoque");
} // namespace

DefinirEstoque::DefinirEstoque(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DefinirEstoque)
    , itens(new QSqlQueryModel(this))
    , sortItens(new QSortFilterProxyModel(this))
    , estoque(new QSqlQueryModel(this))
    , sortEstoque(new QSortFilterProxyModel(this))
    , tipos(new QSqlQueryModel(this))
    , tamanhos(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // Clears the dialog flag that QDialog sets, so with a parent this shows as a widget inside it
    // instead of a window of its own. Changing flags hides a widget, which does not matter before
    // the first show.
    setWindowFlags(Qt::WindowFlags());
    if (!QueryUtility::LerProdutos(conn, itens, QString(), QString(), QString()))
        qWarning() << "definirestoque: LerProdutos falhou";
    lerEstoque();
    AtualizarTela();
}

DefinirEstoque::~DefinirEstoque()
{
    delete ui;
}

void DefinirEstoque::SetValues(Login *c)
{
    conn = c;
    // Collects the result of both reads, so that two failures give one message. The combo boxes
    // are filled even after a failure.
    bool lido = QueryUtility::LerTipos(tipos);
    if (!lido)
        qWarning() << "definirestoque: LerTipos falhou";
    TelasEstoque::preencher(ui->comboBox_tipo, QStringLiteral("Categoria"), tipos, 0);
    if (!QueryUtility::LerTamanho(tamanhos))
        lido = false;
    TelasEstoque::preencher(ui->comboBox_tamanho, QStringLiteral("Tamanho"), tamanhos, 0);
    if (!lido)
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura das categorias e tamanhos!"));
}

// The filters come from the widgets at the time of the call. In the constructor the combo boxes
// have not been filled by SetValues yet, so their currentData gives empty strings.
void DefinirEstoque::lerEstoque()
{
    if (!QueryUtility::LerEstoque(conn, estoque, ui->lineEdit_filtro->text(), ui->comboBox_tipo->currentData().toString(),
                                  ui->comboBox_tamanho->currentData().toString(), kLimiteEstoque))
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura do estoque!"));
}

void DefinirEstoque::AtualizarTela()
{
    const QStringList captionsItens = {QString(), QStringLiteral("ID"), QStringLiteral("Produto"),
                                       QStringLiteral("Categoria"), QStringLiteral("Tamanho")};
    // Column 0 is skipped because it is hidden below; it carries the id that
    // on_pushButton_inserir_clicked reads.
    for (int c = 1; c < captionsItens.size(); ++c)
        itens->setHeaderData(c, Qt::Horizontal, captionsItens.at(c));
    const QStringList captionsEstoque = {QString(),          QString(),           QStringLiteral("ID"),
                                         QStringLiteral("Produto"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                                         QStringLiteral("Qmin"), QStringLiteral("Qotima"), QStringLiteral("Quant")};
    // Nine captions with the first two skipped cover columns 2 to 8, which are exactly the stock
    // columns left visible below. A column added to the query shifts these numbers and the hidden
    // ones together.
    for (int c = 2; c < captionsEstoque.size(); ++c)
        estoque->setHeaderData(c, Qt::Horizontal, captionsEstoque.at(c));

    TelasEstoque::mostrar(itens, sortItens, ui->tableView_produtos);
    TelasEstoque::mostrar(estoque, sortEstoque, ui->tableView_estoque);
    for (int c : {0, 5, 6})
        ui->tableView_produtos->hideColumn(c);
    for (int c : {0, 1, 9, 10, 11, 12, 13, 14})
        ui->tableView_estoque->hideColumn(c);
    ui->tableView_produtos->setWordWrap(true);
    ui->tableView_estoque->setWordWrap(true);
    // Names are read whole rather than cut short.
    ui->tableView_produtos->resizeColumnsToContents();
    ui->tableView_estoque->resizeColumnsToContents();
}

// The combo boxes and the filter button all end here. Typing alone rereads nothing: the text
// counts from the next button press or combo choice on, or from the next reread of the stock list.
void DefinirEstoque::aplicarFiltros()
{
    if (!QueryUtility::LerProdutos(conn, itens, ui->lineEdit_filtro->text(), ui->comboBox_tipo->currentData().toString(),
                              ui->comboBox_tamanho->currentData().toString()))
        qWarning() << "definirestoque: LerProdutos falhou";
    lerEstoque();
    AtualizarTela();
}

void DefinirEstoque::on_comboBox_tipo_activated(const QString &)
{
    aplicarFiltros();
}

void DefinirEstoque::on_comboBox_tamanho_activated(const QString &)
{
    aplicarFiltros();
}

void DefinirEstoque::on_pushButton_filtro_clicked()
{
    aplicarFiltros();
}

// The result is cleared first, so it is empty after a failure too, and the caller has to look at
// the return value to tell that from "none has a stock row".
bool DefinirEstoque::LerComEstoque(const QList<int> &ids, QSet<int> *comEstoque)
{
    comEstoque->clear();
    // An empty list would give "in ()", which standard SQL does not accept.
    if (ids.isEmpty())
        return true;
    QStringList marcas;
    // One named placeholder per id, so the values are bound and not written into the text: three
    // ids give "in (:p0,:p1,:p2)".
    for (int i = 0; i < ids.size(); ++i)
        marcas << QStringLiteral(":p%1").arg(i);
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco from estoque where id_preco in (%1)").arg(marcas.join(',')));
    for (int i = 0; i < ids.size(); ++i)
        query.bindValue(marcas.at(i), ids.at(i));
    if (!QueryUtility::exec(query)) {
        qWarning() << "LerComEstoque" << query.lastError().text();
        return false;
    }
    while (query.next())
        comEstoque->insert(query.value(0).toInt());
    return true;
}

void DefinirEstoque::on_pushButton_inserir_clicked()
{
    if (itens->rowCount() == 0)
        return;
    Utility::TableColumn(ui->tableView_produtos);
    QList<int> selecionados;
    for (int row : TelasEstoque::linhasSelecionadas(ui->tableView_produtos, sortItens)) {
        const int id = itens->index(row, 0).data().toInt();
        // Keeps each id once, in the order of the selection, so one entry cannot get two new stock
        // rows from a single press.
        if (!selecionados.contains(id))
            selecionados << id;
    }
    if (selecionados.isEmpty())
        return;
    // An entry already controlled is skipped whether or not its stock row is
    // among those the list shows: the rest of the system keeps one row per entry.
    QSet<int> comEstoque;
    // Without a sure answer nothing is inserted, since a guess could give an entry a second stock
    // row.
    if (!LerComEstoque(selecionados, &comEstoque)) {
        Utility::information(this, kTitulo, QStringLiteral("erro na gravação dos itens!"));
        return;
    }
    // Four lists that must stay the same length, one position per entry. With 4, 9 and 12 selected
    // and 9 already stocked, idpreco becomes 4, 12 and each quantity list 0, 0.
    QVariantList idpreco, qmin, qopt, quant;
    for (int id : selecionados) {
        if (comEstoque.contains(id))
            continue;
        idpreco << id;
        qmin << 0;
        qopt << 0;
        quant << 0;
    }
    if (idpreco.isEmpty())
        return;
    Transaction transaction;
    if (!QueryUtility::GravarEstoque(conn, idpreco, qmin, qopt, quant) || !transaction.commit()) {
        transaction.rollback();
        Utility::information(this, kTitulo, QStringLiteral("erro na gravação dos itens!"));
        return;
    }
    // Only the stock list has changed, so the catalogue list is not read again.
    lerEstoque();
    AtualizarTela();
}

void DefinirEstoque::on_pushButton_apagar_clicked()
{
    if (estoque->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar Itens"), QStringLiteral("Confirma apagar?"), this))
        return;
    QVariantList ids;
    // Column 0 of the stock list is the id_estoque that the delete below goes by. It is read
    // through the model because the view hides it.
    for (int row : TelasEstoque::linhasSelecionadas(ui->tableView_estoque, sortEstoque))
        ids << estoque->index(row, 0).data();
    if (ids.isEmpty()) {
        Utility::information(this, kTitulo, QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    // All selected rows go or none does: a failed delete or commit is rolled back and the list
    // stays as shown.
    Transaction transaction;
    if (!QueryUtility::DeleteListIdTable(conn, &ids, QStringLiteral("id_estoque"), QStringLiteral("estoque"))
        || !transaction.commit()) {
        transaction.rollback();
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    lerEstoque();
    AtualizarTela();
}
