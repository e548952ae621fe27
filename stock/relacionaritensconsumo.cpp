/*
 * Links sellable entries to the quantity records of their ingredients and works out what one unit
 * costs. Three query models hold the catalogue, the ingredient list and the recipe of the entry
 * last clicked; clicks copy ids from their rows into members, and the buttons act on those ids or
 * on the selected rows. After a write the stored data is read again instead of patching the
 * tables, and lerReceita rebuilds the recipe table with its total and margin. SetValues comes
 * first, as it hands over the Login and fills the lists. From then on two timers poll the filter
 * boxes.
 */
#include "stock/relacionaritensconsumo.h"
#include "ui_relacionaritensconsumo.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "stock/tabelas.h"
#include "widgets/inputkeypad.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QPair>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStringList>

#include <cmath>

namespace {
// With kTicksParados at 4, a search starts 5 ticks of 100 ms, about half a second, after a change
// of the text was noticed.
constexpr int kSearchMs = 100;
// A filter is applied from the fifth tick without a change of its text.
constexpr int kTicksParados = 4;
// The displays' own width; an amount that needs more digits widens its display.
constexpr int kDigitosVisor = 5;
const QString kTitulo = QStringLiteral("Ingrediente");

QString numero(const QVariant &qtde)
{
    return qtde.isNull() ? QString() : QString::number(qtde.toDouble(), 'g', 6);
}
} // namespace

// Models and proxies are children of the dialog, so Qt frees them with it and the destructor
// deletes only ui.
RelacionarItensConsumo::RelacionarItensConsumo(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RelacionarItensConsumo)
    , produtos(new QSqlQueryModel(this))
    , sortProdutos(new QSortFilterProxyModel(this))
    , listaingredientes(new QSqlQueryModel(this))
    , sortListaIngredientes(new QSortFilterProxyModel(this))
    , ingredientes(new QSqlQueryModel(this))
    , sortIngredientes(new QSortFilterProxyModel(this))
    , categoria(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // The data of the chosen entry goes to LerProdutos as the category: empty text for this first
    // one, the category's name for those added below.
    ui->comboBox_cat_produto->addItem(QStringLiteral("Tipo"), QString());
    if (!QueryUtility::LerCategoria(categoria))
        qWarning() << "relacionaritensconsumo: LerCategoria falhou";
    TelasEstoque::lerTudo(categoria);
    for (int r = 0; r < categoria->rowCount(); ++r) {
        const QString nome = categoria->index(r, 0).data().toString();
        ui->comboBox_cat_produto->addItem(nome, nome);
    }
    for (QLCDNumber *lcd : {ui->lcdNumber_custo, ui->lcdNumber_venda, ui->lcdNumber_lucro})
        lcd->display(0);
    connect(&spooler, &QTimer::timeout, this, &RelacionarItensConsumo::SearchItem);
    connect(&spooleringred, &QTimer::timeout, this, &RelacionarItensConsumo::SearchIngrediente);
    // The remembered filter texts start empty, so while a box is empty its ticks run no search;
    // the first lists come from SetValues.
    spooler.start(kSearchMs);
    spooleringred.start(kSearchMs);
}

RelacionarItensConsumo::~RelacionarItensConsumo()
{
    delete ui;
}

void RelacionarItensConsumo::SetValues(Login *c)
{
    conn = c;
    lerProdutos(QString());
    // Headings follow the read, since QSqlQueryModel accepts a heading only for a column its
    // current result has.
    const QStringList captions = {QString(), QStringLiteral("ID"), QStringLiteral("Item"), QStringLiteral("Categoria"),
                                  QStringLiteral("Tamanho"), QString(), QStringLiteral("Preço\nVenda")};
    TelasEstoque::mostrarProdutos(produtos, sortProdutos, ui->tableView_produtos, captions);

    lerListaIngredientes();
    const QStringList linhas = {QString(), QString(), QString(), QStringLiteral("Ingrediente"),
                                QStringLiteral("Quant/prod"), QStringLiteral("Embalagem"), QStringLiteral("Unid.")};
    // Columns 0 to 2 are hidden below and need no heading. They stay in the model, where a click
    // reads the ingredient's id from column 0 and the quantity record's id from column 2.
    for (int col = 3; col < linhas.size(); ++col)
        listaingredientes->setHeaderData(col, Qt::Horizontal, linhas.at(col));
    TelasEstoque::mostrar(listaingredientes, sortListaIngredientes, ui->tableView_ingredientes);
    for (int col : {0, 1, 2})
        ui->tableView_ingredientes->hideColumn(col);
    ui->tableView_ingredientes->resizeColumnsToContents();
}

void RelacionarItensConsumo::lerProdutos(const QString &filtro)
{
    // The category is taken from the box at each call, so both filters go into the read whichever
    // of them set it off.
    if (!QueryUtility::LerProdutos(conn, produtos, filtro, ui->comboBox_cat_produto->currentData().toString(), QString()))
        qWarning() << "relacionaritensconsumo: LerProdutos falhou";
}

void RelacionarItensConsumo::lerListaIngredientes()
{
    if (!QueryUtility::Ingredientes(conn, listaingredientes, ui->lineEdit_ingredientesfiltro->text()))
        qWarning() << "relacionaritensconsumo: Ingredientes falhou";
}

// Reading the model alone would leave the old lines on screen, because the view shows a separate
// table built from it. Doing both together keeps row r of the table equal to row r of
// ingredientes, which a click on a recipe line relies on.
void RelacionarItensConsumo::lerReceita()
{
    if (!QueryUtility::LerIDIngredientes(conn, id_ingrediente, ingredientes))
        qWarning() << "relacionaritensconsumo: LerIDIngredientes falhou";
    AtualizarTabelaIngredientes(sortIngredientes, ui->tableView_ingredientes_2);
}

void RelacionarItensConsumo::AtualizarTelaItens()
{
    lerListaIngredientes();
    ui->tableView_ingredientes->resizeColumnsToContents();
    lerReceita();
}

// For example, 30 taken from a package of 1000 priced at 12,00 is a share of 0.03, so the portion
// costs 0,36.
std::optional<Money> RelacionarItensConsumo::custoPorcao(double quant, Money precoEmbalagem, double embalagem)
{
    if (embalagem == 0)
        return std::nullopt;
    // The share of the package a portion takes, applied to its price.
    const double fracao = quant / embalagem;
    // A tiny package quantity can still overflow the division; a share that is infinite or not a
    // number must not reach the price.
    if (!std::isfinite(fracao))
        return std::nullopt;
    return precoEmbalagem.times(fracao);
}

void RelacionarItensConsumo::mostrarNoVisor(QLCDNumber *visor, Money valor)
{
    // Given as a number, the display rounded it to its five digits (119,99
    // showed as 120, 1.234,56 as 1235) and kept the last figure when an
    // amount did not fit at all.
    const QString texto = valor.toShortPlain();
    // Set before the text, which must find enough digits. A text of 7 characters widens the
    // display to 7, and a later one of 3 brings it back to 5.
    visor->setDigitCount(qMax(kDigitosVisor, int(texto.size())));
    visor->display(texto);
}

// Builds a fresh table from ingredientes: column 4 is the name, 5 the amount per product, 6 the
// package quantity, 7 the unit and 8 the package price. All rows are fetched first, since a partly
// read recipe would give too low a total.
void RelacionarItensConsumo::AtualizarTabelaIngredientes(QSortFilterProxyModel *proxy, QTableView *view)
{
    TelasEstoque::lerTudo(ingredientes);
    auto *tabela = new QStandardItemModel(ingredientes->rowCount(), 5, this);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Ingrediente"), QStringLiteral("Quant/prod"),
                                       QStringLiteral("Embalagem"), QStringLiteral("Unidade"),
                                       QStringLiteral("Custo/porção")});
    // Each line is counted in centavos as shown, so the total is the sum of
    // the cells; a line whose package quantity is still 0 has no cost yet and
    // stays out of the total and the margin.
    Money total;
    for (int r = 0; r < ingredientes->rowCount(); ++r) {
        auto cell = [&](int column) { return ingredientes->index(r, column).data(); };
        tabela->setItem(r, 0, new QStandardItem(cell(4).toString()));
        tabela->setItem(r, 1, new QStandardItem(numero(cell(5))));
        tabela->setItem(r, 2, new QStandardItem(numero(cell(6))));
        tabela->setItem(r, 3, new QStandardItem(cell(7).toString()));
        const double qtdePorProduto = cell(5).toDouble();
        const double qtdeEmbalagem = cell(6).toDouble();
        const std::optional<Money> custo = custoPorcao(qtdePorProduto, Money::fromVariant(cell(8)), qtdeEmbalagem);
        // The dash keeps an unknown cost apart from a cost of 0,00. Lines of 0,36, a dash and 1,50
        // add up to 1,86.
        tabela->setItem(r, 4, new QStandardItem(custo ? custo->toPlain() : QStringLiteral("—")));
        if (custo)
            total += *custo;
    }
    TelasEstoque::mostrar(tabela, proxy, view);
    view->resizeColumnsToContents();
    // The proxy already points to the new table, so the old one can go. Without this, each rebuild
    // would leave another table under the dialog until it closes.
    if (tabelaIngredientes)
        tabelaIngredientes->deleteLater();
    tabelaIngredientes = tabela;

    // The price was copied when the entry was clicked; reading the recipe again does not renew it.
    const Money venda = precoitem;
    mostrarNoVisor(ui->lcdNumber_custo, total);
    mostrarNoVisor(ui->lcdNumber_venda, venda);
    // The markup in percent, worked out in centavos.
    const double percentualLucro = total.isPositive() ? venda.percentOf(total) - 100.0 : 0.0;
    // A price of 10,00 over a cost of 4,00 is 250 percent of it and shows as 150. Without a
    // positive total it shows 0, as there is nothing to divide by.
    ui->lcdNumber_lucro->display(percentualLucro);
}

// Here -1 stands for no choice, unlike 0, which linking and duplicating answer with a message.
// Forgetting the ids after a record is added or deleted keeps the next button from acting on an
// old choice. The chosen entry and its price stay.
void RelacionarItensConsumo::LimparInput()
{
    id_quantingr = -1;
    id_consumivel = -1;
    id_relconsumivel = 0;
    ingredienteEscolhido = false;
}

void RelacionarItensConsumo::falhaGravacao()
{
    Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
}

// ---- choices --------------------------------------------------------------------------

void RelacionarItensConsumo::on_tableView_produtos_clicked(const QModelIndex &index)
{
    // In a sorted table view row 0 may be model row 7, so ids are read only from the mapped row.
    const int row = TelasEstoque::linhaModelo(sortProdutos, index);
    if (row < 0)
        return;
    id_ingrediente = produtos->index(row, 0).data().toInt();
    precoitem = Money::fromVariant(produtos->index(row, 6).data());
    // These ids belong to the recipe shown before; kept, they would let a delete hit a line of the
    // previous entry. As linking refuses a record id of 0, a record has to be clicked after the
    // entry.
    id_quantingr = 0;
    id_relconsumivel = 0;
    ui->label_ingrediente_2->setText(QStringLiteral("[ingrediente]"));
    lerReceita();
}

void RelacionarItensConsumo::escolherLinhaIngrediente(const QModelIndex &index)
{
    const int row = TelasEstoque::linhaModelo(sortListaIngredientes, index);
    if (row < 0)
        return;
    // An ingredient without a quantity record has no id here, which toInt turns into 0; a double
    // click then inserts a record instead of updating one.
    id_quantingr = listaingredientes->index(row, 2).data().toInt();
    id_consumivel = listaingredientes->index(row, 0).data().toInt();
    ingredienteEscolhido = true;
}

void RelacionarItensConsumo::on_tableView_ingredientes_clicked(const QModelIndex &index)
{
    if (listaingredientes->rowCount() == 0)
        return;
    escolherLinhaIngrediente(index);
}

void RelacionarItensConsumo::on_tableView_ingredientes_2_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The view shows the table built by AtualizarTabelaIngredientes, not ingredientes itself.
    // Since that table has one row per recipe line in the same order, the mapped row serves for
    // both; the range check covers a model that has become shorter.
    const int row = sortIngredientes->mapToSource(index).row();
    if (row < 0 || row >= ingredientes->rowCount())
        return;
    id_quantingr = ingredientes->index(row, 3).data().toInt();
    id_relconsumivel = ingredientes->index(row, 0).data().toInt();
    ingredienteEscolhido = false;
    ui->label_ingrediente_2->setText(ingredientes->index(row, 4).data().toString());
}

// ---- linking ----------------------------------------------------------------------------

bool RelacionarItensConsumo::VerificaIngrediente(int idPreco, int idQuantingr, QSqlQueryModel *receita)
{
    // A line not fetched yet would pass for a missing one.
    TelasEstoque::lerTudo(receita);
    for (int r = 0; r < receita->rowCount(); ++r)
        if (receita->index(r, 9).data().toInt() == idPreco && receita->index(r, 3).data().toInt() == idQuantingr)
            return false;
    return true;
}

// Pairs each selected entry with each selected quantity record: two entries and three records give
// up to six links. Pairs already stored are left out, the rest is collected first and then written
// in one batch inside a transaction.
bool RelacionarItensConsumo::GravarRelIngredientes(const QModelIndexList &produtosSelecionados,
                                                   QSqlQueryModel *listaProdutos, QSortFilterProxyModel *proxyProdutos,
                                                   const QModelIndexList &ingredientesSelecionados,
                                                   QSqlQueryModel *linhasIngredientes,
                                                   QSortFilterProxyModel *proxyLinhas, QSqlQueryModel *receita)
{
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select count(*) from relacaoconsumiveis where id_preco=:preco and id_quantingr=:quant"));
    QVariantList precos, quants;
    QSet<QPair<int, int>> fila;
    for (const QModelIndex &produto : produtosSelecionados) {
        const int entrada = listaProdutos->index(proxyProdutos->mapToSource(produto).row(), 0).data().toInt();
        for (const QModelIndex &linha : ingredientesSelecionados) {
            const int registro =
                linhasIngredientes->index(proxyLinhas->mapToSource(linha).row(), 2).data().toInt();
            // The selection lists cells, not rows, so an entry with three selected cells comes up
            // three times; fila lets its pair through once. An id of 0 means there is no stored
            // row to link.
            if (entrada == 0 || registro == 0 || fila.contains({entrada, registro})
                || !VerificaIngrediente(entrada, registro, receita))
                continue;
            // The loaded lines are those of the entry last clicked: the
            // stored recipe of every other selected entry is asked for too.
            existe.bindValue(QStringLiteral(":preco"), entrada);
            existe.bindValue(QStringLiteral(":quant"), registro);
            // A failed check must not pass for "not linked yet", so it ends the whole operation;
            // at this point nothing has been written.
            if (!QueryUtility::exec(existe) || !existe.next()) {
                qWarning() << "GravarRelIngredientes" << existe.lastError().text();
                return false;
            }
            if (existe.value(0).toInt() > 0)
                continue;
            fila.insert({entrada, registro});
            precos << entrada;
            quants << registro;
        }
    }
    // Nothing new to link counts as success, and no transaction is opened for it.
    if (precos.isEmpty())
        return true;
    Transaction transaction;
    QSqlQuery insert;
    insert.prepare(QStringLiteral("insert into relacaoconsumiveis (id_preco, id_quantingr) values (:preco, :quant)"));
    // execBatch joins the two lists by position, so entry n of precos belongs to entry n of
    // quants; they may only grow together.
    insert.bindValue(QStringLiteral(":preco"), precos);
    insert.bindValue(QStringLiteral(":quant"), quants);
    if (!insert.execBatch()) {
        qWarning() << "GravarRelIngredientes" << insert.lastError().text();
        return false;
    }
    return transaction.commit();
}

void RelacionarItensConsumo::on_pushButton_relacionar_clicked()
{
    if (produtos->rowCount() == 0 || listaingredientes->rowCount() == 0)
        return;
    if (id_quantingr == 0) {
        Utility::information(this, kTitulo, QStringLiteral("Quantidade utilizada não encontrada!"));
        return;
    }
    Utility::TableColumn(ui->tableView_produtos);
    Utility::TableColumn(ui->tableView_ingredientes);
    const bool ok = GravarRelIngredientes(ui->tableView_produtos->selectionModel()->selectedIndexes(), produtos,
                                          sortProdutos, ui->tableView_ingredientes->selectionModel()->selectedIndexes(),
                                          listaingredientes, sortListaIngredientes, ingredientes);
    // Read even after a failure, so that the table shows what is stored and not what was intended.
    lerReceita();
    if (!ok)
        falhaGravacao();
}

// ---- amounts and quantity records -------------------------------------------------------

bool RelacionarItensConsumo::GravaQuantidadeConsumivel(int idQuantingr, float quant, int idConsumivel)
{
    QSqlQuery query;
    // An id of 0 creates the ingredient's first record. Otherwise the record is changed in place,
    // and with it the amount in every recipe linked to it.
    if (idQuantingr != 0) {
        query.prepare(QStringLiteral("update quant_ingrediente set quant=:quant where id_quantingr=:id"));
        query.bindValue(QStringLiteral(":id"), idQuantingr);
    } else {
        query.prepare(QStringLiteral("insert into quant_ingrediente (id_consumivel, quant) values (:ingrediente, :quant)"));
        query.bindValue(QStringLiteral(":ingrediente"), idConsumivel);
    }
    query.bindValue(QStringLiteral(":quant"), quant);
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "GravaQuantidadeConsumivel" << idQuantingr << quant << idConsumivel << query.lastError().text();
    return false;
}

// The amount starts at 0. A double click on the new line sets it later, and as the record then has
// an id, that is an update.
bool RelacionarItensConsumo::InserirNovaQuant(int idConsumivel)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into quant_ingrediente (id_consumivel, quant) values (:ingrediente, 0)"));
    query.bindValue(QStringLiteral(":ingrediente"), idConsumivel);
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "InserirNovaQuant" << query.lastError().text();
    return false;
}

void RelacionarItensConsumo::on_tableView_ingredientes_doubleClicked(const QModelIndex &index)
{
    if (listaingredientes->rowCount() == 0)
        return;
    const int row = TelasEstoque::linhaModelo(sortListaIngredientes, index);
    if (row < 0)
        return;
    // The ids are copied before the keypad opens, so the write below does not depend on the line
    // still being in the same row.
    escolherLinhaIngrediente(index);
    double quant = listaingredientes->index(row, 4).data().toDouble();
    if (!Utility::inputKeypad(&quant, this))
        return;
    if (!GravaQuantidadeConsumivel(id_quantingr, quant, id_consumivel)) {
        falhaGravacao();
        return;
    }
    lerListaIngredientes();
    // The changed record may be part of the recipe on screen, whose cost then changes too.
    lerReceita();
}

void RelacionarItensConsumo::on_pushButton_duplicar_clicked()
{
    if (listaingredientes->rowCount() == 0)
        return;
    // The new record belongs to the ingredient of the line chosen in the
    // ingredient table; a record chosen in the recipe says nothing of it.
    if (!ingredienteEscolhido || id_consumivel <= 0) {
        Utility::information(this, kTitulo, QStringLiteral("Favor selecionar um ingrediente na lista de ingredientes!"));
        return;
    }
    // A line without a record has nothing to duplicate yet; its first record comes from a double
    // click.
    if (id_quantingr == 0) {
        Utility::information(this, kTitulo, QStringLiteral("Quantidade utilizada não encontrada!"));
        return;
    }
    if (!InserirNovaQuant(id_consumivel)) {
        falhaGravacao();
        return;
    }
    lerListaIngredientes();
    LimparInput();
}

void RelacionarItensConsumo::on_pushButton_apagar_clicked()
{
    if (listaingredientes->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar item"), QStringLiteral("Confirma apagar item?"), this))
        return;
    // Neither 0 nor -1 names a record; in that case the list is only read again and the choice
    // cleared.
    if (id_quantingr > 0
        && !QueryUtility::DeleteIdTable(id_quantingr, QStringLiteral("quant_ingrediente"), QStringLiteral("id_quantingr"))) {
        falhaGravacao();
        return;
    }
    lerListaIngredientes();
    LimparInput();
}

void RelacionarItensConsumo::on_pushButton_apagaringrediente_clicked()
{
    if (ingredientes->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar item"), QStringLiteral("Confirma apagar item?"), this))
        return;
    if (id_relconsumivel == 0)
        return;
    // Removes only the link between entry and record. The quantity record stays, as other recipes
    // may use it.
    if (!QueryUtility::DeleteIdTable(id_relconsumivel, QStringLiteral("relacaoconsumiveis"),
                                     QStringLiteral("id_relconsumiveis"))) {
        falhaGravacao();
        return;
    }
    lerReceita();
}

// ---- searching ----------------------------------------------------------------------------

void RelacionarItensConsumo::SearchItem()
{
    // buscaParada itself keeps filtraritem up to date, so when it returns true this is the text
    // that stood still.
    if (TelasEstoque::buscaParada(ui->lineEdit_produtofiltro->text(), filtraritem, ntasks, filtraritem_old,
                                  kTicksParados))
        lerProdutos(filtraritem);
}

void RelacionarItensConsumo::SearchIngrediente()
{
    if (TelasEstoque::buscaParada(ui->lineEdit_ingredientesfiltro->text(), filtraringred, ntasksingred,
                                  filtraringred_old, kTicksParados)) {
        if (!QueryUtility::Ingredientes(conn, listaingredientes, filtraringred))
            qWarning() << "relacionaritensconsumo: Ingredientes falhou";
    }
}

void RelacionarItensConsumo::on_comboBox_cat_produto_activated(const QString &)
{
    // A category is chosen in one step, so the read does not wait for the ticks. The text comes
    // straight from the box because filtraritem can lag one tick behind it.
    lerProdutos(ui->lineEdit_produtofiltro->text());
}
