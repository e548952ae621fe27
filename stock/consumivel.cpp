/*
 * Lets the user turn catalogue entries from one list into ingredient records in a second list, set
 * the package quantity of a record and delete records. Each list is a query model behind a sort
 * proxy, so selections and clicks are mapped back to model rows before an id is read. A timer
 * watches the search field and rereads both lists once typing rests. After a successful write the
 * ingredient list is reread and its columns are set up again. SetValues supplies the connection
 * that later reads and writes pass on.
 */
#include "stock/consumivel.h"
#include "ui_consumivel.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"
#include "stock/tabelas.h"
#include "widgets/inputkeypad.h"

#include <QDebug>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>
#include <QTableView>

namespace {
// At 100 ms a tick, the fifth quiet tick comes about half a second after the last keystroke, so
// the queries do not run for every letter typed.
constexpr int kSearchMs = 100;
// The filter is applied from the fifth tick without a change of the text.
constexpr int kTicksParados = 4;
} // namespace

Consumivel::Consumivel(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Consumivel)
    , itens(new QSqlQueryModel(this))
    , sortItens(new QSortFilterProxyModel(this))
    , consumiveis(new QSqlQueryModel(this))
    , sortConsumiveis(new QSortFilterProxyModel(this))
{
    // setupUi has to come first, because lerConsumiveis takes its filter from the search field.
    // The timer starts last, when both lists are in place.
    ui->setupUi(this);
    if (!QueryUtility::LerItensMenu(conn, itens, QString(), Catalogo::Mascara::Ingredientes))
        qWarning() << "consumivel: LerItensMenu falhou";
    const QStringList captions = {QString(), QStringLiteral("ID"), QStringLiteral("Produto"),
                                  QStringLiteral("Categoria"), QStringLiteral("Tamanho"), QString(),
                                  QStringLiteral("Preço (R$)")};
    TelasEstoque::mostrarProdutos(itens, sortItens, ui->tableView_itens, captions);
    lerConsumiveis();
    AtualizarTela(consumiveis, sortConsumiveis, ui->tableView_consumiveis);
    connect(&spooler, &QTimer::timeout, this, &Consumivel::SearchItem);
    spooler.start(kSearchMs);
}

Consumivel::~Consumivel()
{
    delete ui;
}

void Consumivel::SetValues(Login *c)
{
    conn = c;
}

void Consumivel::lerConsumiveis()
{
    if (!QueryUtility::LerItensConsumiveis(conn, consumiveis, ui->lineEdit_procurar->text()))
        qWarning() << "consumivel: LerItensConsumiveis falhou";
}

// The model must have been read before this runs, because QSqlQueryModel refuses a caption for a
// column it does not have. Hidden columns stay in the model: column 0 holds the id_consumivel that
// delete and update use, column 1 the id that on_pushButton_ok_clicked compares with the
// catalogue.
void Consumivel::AtualizarTela(QSqlQueryModel *model, QSortFilterProxyModel *proxy, QTableView *view)
{
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Ingrediente"));
    model->setHeaderData(4, Qt::Horizontal, QStringLiteral("Quantidade"));
    model->setHeaderData(5, Qt::Horizontal, QStringLiteral("Unidade"));
    TelasEstoque::mostrar(model, proxy, view);
    for (int c : {0, 1, 3})
        view->hideColumn(c);
    for (int c : {2, 4, 5})
        view->resizeColumnToContents(c);
}

void Consumivel::SearchItem()
{
    if (TelasEstoque::buscaParada(ui->lineEdit_procurar->text(), filtraritem, ntasks, filtraritem_old,
                                  kTicksParados)) {
        if (!QueryUtility::LerItensMenu(conn, itens, filtraritem, Catalogo::Mascara::Ingredientes))
            qWarning() << "consumivel: LerItensMenu falhou";
        if (!QueryUtility::LerItensConsumiveis(conn, consumiveis, filtraritem))
            qWarning() << "consumivel: LerItensConsumiveis falhou";
    }
}

void Consumivel::falhaGravacao()
{
    Utility::critical(this, QStringLiteral("Ingredientes"), QStringLiteral("Erro na gravação de dados!"));
}

// count(*) gives one row even when nothing matches, so a missing row is treated as a failed
// lookup. Callers must test for -1 on its own, since as a plain condition it would pass for "yes".
int Consumivel::jaIngrediente(int idPreco)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from consumivel where id_precoitem=:id"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!QueryUtility::exec(query) || !query.next()) {
        qWarning() << "jaIngrediente" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt() > 0 ? 1 : 0;
}

void Consumivel::on_pushButton_ok_clicked()
{
    // The search below goes by rowCount, and a QSqlQueryModel may count only the rows fetched so
    // far.
    TelasEstoque::lerTudo(consumiveis);
    QVariantList ids, embalagens;
    int anterior = -1;
    for (int row : TelasEstoque::linhasSelecionadas(ui->tableView_itens, sortItens)) {
        const int id = itens->index(row, 0).data().toInt();
        bool listado = ids.contains(id);
        for (int r = 0; r < consumiveis->rowCount() && !listado; ++r)
            listado = consumiveis->index(r, 1).data().toInt() == id;
        // An id that the table already knew is not in ids, so this spares a second lookup when the
        // same id follows directly. With 7, 7, 9 selected and 7 already recorded, the table is
        // asked once for 7 and once for 9.
        const bool repetido = id == anterior;
        anterior = id;
        if (listado || repetido)
            continue;
        // Another workstation may have added it meanwhile, or the list may
        // show only part of the ingredients.
        const int existe = jaIngrediente(id);
        // No transaction is open yet, so leaving here drops the whole selection with nothing
        // written.
        if (existe < 0) {
            falhaGravacao();
            return;
        }
        if (existe > 0)
            continue;
        ids << id;
        // Goes position by position with ids. A new record starts with quantity 0 and gets its
        // real one by a double click.
        embalagens << 0;
    }
    if (ids.isEmpty())
        return;
    Transaction transaction;
    // The commit is tried only when the write succeeded, and a failure of either ends in the
    // rollback.
    if (!QueryUtility::GravarConsumivel(conn, ids, embalagens) || !transaction.commit()) {
        transaction.rollback();
        falhaGravacao();
        return;
    }
    lerConsumiveis();
    AtualizarTela(consumiveis, sortConsumiveis, ui->tableView_consumiveis);
}

void Consumivel::on_pushButton_apagar_clicked()
{
    if (consumiveis->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar Ingredientes"), QStringLiteral("Confirma apagar?"), this))
        return;
    // The selection is read after the answer, so the row numbers and the ids come from the same
    // state of the list.
    QVariantList ids;
    for (int row : TelasEstoque::linhasSelecionadas(ui->tableView_consumiveis, sortConsumiveis))
        ids << consumiveis->index(row, 0).data();
    if (ids.isEmpty())
        return;
    Transaction transaction;
    if (!QueryUtility::DeleteListIdTable(conn, &ids, QStringLiteral("id_consumivel"), QStringLiteral("consumivel"))
        || !transaction.commit()) {
        transaction.rollback();
        falhaGravacao();
        return;
    }
    lerConsumiveis();
    AtualizarTela(consumiveis, sortConsumiveis, ui->tableView_consumiveis);
}

void Consumivel::on_tableView_consumiveis_doubleClicked(const QModelIndex &index)
{
    if (consumiveis->rowCount() == 0)
        return;
    linha = TelasEstoque::linhaModelo(sortConsumiveis, index);
    if (linha < 0)
        return;
    // Quantity and id are both taken before the keypad opens. The update then goes by the record's
    // id and not by a row number, which a reread in SearchItem could shift.
    double embalagem = consumiveis->index(linha, 4).data().toDouble();
    id_consumivel = consumiveis->index(linha, 0).data().toInt();
    if (!Utility::inputKeypad(&embalagem, this))
        return;
    if (!QueryUtility::AtualizarConsumivel(conn, id_consumivel, embalagem)) {
        falhaGravacao();
        return;
    }
    lerConsumiveis();
    AtualizarTela(consumiveis, sortConsumiveis, ui->tableView_consumiveis);
    id_consumivel = 0;
}

void Consumivel::on_tableView_ingredientes_clicked(const QModelIndex &index)
{
    on_tableView_consumiveis_clicked(index);
}

void Consumivel::on_pushButton_ingred_ok_clicked()
{
}

void Consumivel::on_tableView_consumiveis_clicked(const QModelIndex &index)
{
    linha = TelasEstoque::linhaModelo(sortConsumiveis, index);
    // A click that maps to no model row leaves the id remembered before.
    if (linha >= 0)
        id_consumivel = consumiveis->index(linha, 0).data().toInt();
}
