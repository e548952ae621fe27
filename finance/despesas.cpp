/*
 * Lets the user keep expense items, enter a day's expenses against them and see a report over a
 * date range. Clicks on the lists leave an item or entry id, a quantity and a price in shared
 * members, and the Novo, Ok and delete buttons pass these to the SQL methods; id 0 means insert,
 * any other id an existing row. After a successful write the affected list is reloaded and
 * on_pushButton_clicked empties the selection, so the next write starts fresh. The three lists
 * share one loading path, and the column order of the entry queries must match the Col constants,
 * by which cells are read.
 */
#include "finance/despesas.h"
#include "ui_despesas.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/formatters.h"
#include "finance/tecladovalor.h"
#include "widgets/calendario.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the day list and the report.
enum { ColId, ColData, ColDescricao, ColQtde, ColValor, ColValorNumero };

// Runs a prepared and bound query and hands its result to the model. A failed query empties the
// model, so rows of an earlier day, filter or range never stay on screen as if they answered the
// new request.
bool preencher(QSqlQuery &query, QSqlQueryModel *model, const char *rotulo)
{
    if (!QueryUtility::exec(query)) {
        qDebug() << rotulo << query.lastError().text();
        model->clear();
        return false;
    }
    model->setQuery(query);
    return true;
}
} // namespace

Despesas::Despesas(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Despesas)
    , itens(new QSqlQueryModel(this))
    , despesas(new QSqlQueryModel(this))
    , relatorio(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // One shared bit is enough: user_tipo 2 gives 2 & 7 = 2 and may write, user_tipo 8 gives 0 and
    // may not until setAutorizado raises the flag.
    permitido = (user_tipo & kPapeis) != 0;
    // The dates must be set before the show methods below, which read hoje for the day list and
    // inicio and final for the report.
    hoje = Clock::today();
    inicio = hoje;
    final = hoje;
    ui->calendarWidget_inicio->setSelectedDate(inicio);
    ui->calendarWidget_final->setSelectedDate(final);
    ui->pushButton_data->setText(hoje.toString(QStringLiteral("dd/MM/yy")));
    showItens();
    showDespesas();
    showReport();
    ui->tabWidget->setCurrentIndex(0);
}

Despesas::~Despesas()
{
    delete ui;
}

// The slots ask here right before they write. The writing methods themselves don't ask, so a new
// caller of them has to do it first.
bool Despesas::confereAcesso()
{
    if (permitido)
        return true;
    Utility::critical(this, tr("Despesas"), tr("Acesso não Permitido"));
    return false;
}

// Renames item id, or adds a new item when id is 0. Entries refer to items by idItem, so a rename
// also shows in the lists of older entries.
bool Despesas::cadastrarItem(int id, const QString &texto)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral("update itemdespesa set descricao=:descricao where idItem=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into itemdespesa (descricao) values (:descricao)"));
    }
    query.bindValue(QStringLiteral(":descricao"), texto);
    if (!QueryUtility::exec(query)) {
        qDebug() << "cadastrarItem" << query.lastError().text();
        return false;
    }
    return true;
}

bool Despesas::lerItens(const QString &filtro, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select idItem, descricao as 'Descrição' from itemdespesa where descricao like :filtro"));
    // Matches the text anywhere in the description: "lu" finds "Luz" under a case-insensitive
    // collation. No text at all lists every item that has a description; a typed % or _ acts as a
    // wildcard.
    query.bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    return preencher(query, model, "lerItens");
}

// Lists one day's entries in the order they were recorded. The left join keeps an entry whose item
// no longer exists, with an empty description. The amount comes twice: formatted for the eye, and
// as a plain number in the last column for calculations.
bool Despesas::lerDespesas(QDate *data, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select despesas.idDespesa, despesas.data as Data, itemdespesa.descricao as 'Descrição', despesas.quant as"
        " Qtde, format(despesas.valor, 2) as 'Valor R$', despesas.valor from despesas left join itemdespesa on"
        " itemdespesa.idItem=despesas.idItem where despesas.data like :data order by despesas.idDespesa"));
    query.bindValue(QStringLiteral(":data"), data->toString(QStringLiteral("dd/MM/yy")));
    return preencher(query, model, "lerDespesas");
}

// Writes an entry and returns whether it is stored. With a nonzero id the item stays as it was,
// since the update has no idItem and iditem is ignored; quantity, date and amount are replaced.
bool Despesas::inserirDespesa(int id, int iditem, Money quantidade, QDate *data, Money valor)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral("update despesas set quant=:quant, data=:data, valor=:valor, dia=:dia"
                                     " where idDespesa=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into despesas (idItem, quant, data, valor, dia) values (:item, :quant,"
                                     " :data, :valor, :dia)"));
        query.bindValue(QStringLiteral(":item"), iditem);
    }
    query.bindValue(QStringLiteral(":quant"), quantidade.toSql());
    // The date is stored in two forms that must stay in step: 5 March 2024 goes to data as
    // "05/03/24", which lerDespesas matches, and to dia as "2024-03-05", which lerIntervalo
    // compares and sorts by.
    query.bindValue(QStringLiteral(":data"), data->toString(QStringLiteral("dd/MM/yy")));
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    query.bindValue(QStringLiteral(":dia"), data->toString(QStringLiteral("yyyy-MM-dd")));
    if (!QueryUtility::exec(query)) {
        qDebug() << "inserirDespesa" << query.lastError().text();
        return false;
    }
    // An insert that ran is done. For an update, MySQL by default counts only rows whose values
    // changed, so zero needs the lookup below before it can be called a failure.
    if (id == 0 || query.numRowsAffected() > 0)
        return true;
    // Nothing changed: the same values again, or an entry deleted meanwhile
    // that is not there to be changed.
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select idDespesa from despesas where idDespesa=:id"));
    existe.bindValue(QStringLiteral(":id"), id);
    return QueryUtility::exec(existe) && existe.next();
}

// Deleting an id that is already gone also returns true: the statement ran and the entry is not
// there.
bool Despesas::apagarDespesa(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from despesas where idDespesa=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "apagarDespesa" << query.lastError().text();
        return false;
    }
    return true;
}

// Both ends of the range are included, and a range whose start is after its end gives no rows.
// Both statements return the same column order, so the Col constants fit either. Grouped, entries
// of one item with quantities 2 and 3 and amounts 10.00 and 15.50 become one row with 5 and 25.50.
bool Despesas::lerIntervalo(QDate *de, QDate *ate, QSqlQueryModel *model, int agrupado)
{
    QSqlQuery query;
    if (agrupado == 0) {
        query.prepare(QStringLiteral(
            "select despesas.idDespesa, despesas.data as Data, itemdespesa.descricao as 'Descrição', despesas.quant"
            " as Qtde, format(despesas.valor, 2) as 'Valor R$', despesas.valor from despesas left join itemdespesa"
            " on itemdespesa.idItem=despesas.idItem where despesas.dia>=:inicio and despesas.dia<=:final"
            " order by despesas.dia, despesas.idDespesa"));
    } else {
        // One row per item (two items of the same name stay apart), in the
        // order of their first entry in the range.
        query.prepare(QStringLiteral(
            "select min(despesas.idDespesa), min(despesas.data) as Data, itemdespesa.descricao as 'Descrição',"
            " sum(despesas.quant) as Qtde, format(sum(despesas.valor), 2) as 'Valor R$', sum(despesas.valor)"
            " from despesas left join itemdespesa on itemdespesa.idItem=despesas.idItem"
            " where despesas.dia>=:inicio and despesas.dia<=:final group by despesas.idItem, itemdespesa.descricao"
            " order by min(despesas.dia), despesas.idItem"));
    }
    query.bindValue(QStringLiteral(":inicio"), de->toString(QStringLiteral("yyyy-MM-dd")));
    query.bindValue(QStringLiteral(":final"), ate->toString(QStringLiteral("yyyy-MM-dd")));
    return preencher(query, model, "lerIntervalo");
}

// Adds the unformatted amounts, as the text column carries thousands separators. The amount
// already covers the whole entry, so the quantity is not multiplied in. Entry rows and grouped
// rows of the same range give the same total; no rows give zero.
Money Despesas::somaDespesas(QSqlQueryModel *model) const
{
    Money soma;
    for (int row = 0; row < model->rowCount(); ++row)
        soma += Money::fromVariant(model->index(row, ColValorNumero).data());
    return soma;
}

void Despesas::showItens()
{
    lerItens(filtrar, itens);
    ui->tableView_itens->setModel(itens);
    // The id is hidden from view only; the click slots still read it from column 0 of the model.
    ui->tableView_itens->hideColumn(0);
}

void Despesas::showDespesas()
{
    lerDespesas(&hoje, despesas);
    ui->tableView_despesas->setModel(despesas);
    ui->tableView_despesas->hideColumn(ColId);
    ui->tableView_despesas->hideColumn(ColValorNumero);
    ui->tableView_despesas->resizeColumnsToContents();
}

void Despesas::showReport()
{
    lerIntervalo(&inicio, &final, relatorio, modo);
    // The total is taken from the rows just loaded, so it has to come after lerIntervalo.
    ui->label_despesa->setText(tr("Despesas: ") + somaDespesas(relatorio).toReais());
    ui->tableView_relatorio->setModel(relatorio);
    ui->tableView_relatorio->hideColumn(ColId);
    ui->tableView_relatorio->hideColumn(ColValorNumero);
    // A grouped row can stand for several days, so its date is not shown. Setting the flag both
    // ways brings the column back when the report returns to single entries.
    ui->tableView_relatorio->setColumnHidden(ColData, modo != 0);
    ui->tableView_relatorio->resizeColumnsToContents();
}

void Despesas::on_tableView_itens_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Choosing an item turns the Novo button into a rename of it: the slot passes this idItem on
    // to cadastrarItem.
    idItem = itens->index(index.row(), 0).data().toInt();
    ui->lineEdit_novo->setText(itens->index(index.row(), 1).data().toString());
    ui->pushButton_novo->setText(tr("Atualizar"));
}

void Despesas::on_pushButton_novo_clicked()
{
    if (ui->lineEdit_novo->text().isEmpty()) {
        Utility::critical(this, tr("Cadastrar"), tr("Item com Descrição vazia"));
        return;
    }
    if (!confereAcesso())
        return;
    if (!cadastrarItem(idItem, ui->lineEdit_novo->text())) {
        // The typed text stays for another try.
        Utility::critical(this, tr("Cadastrar"), tr("Erro na gravação de dados!"));
        return;
    }
    ui->lineEdit_novo->clear();
    showItens();
    // Forgets the item just written; otherwise the next Novo would rename it instead of adding
    // another.
    on_pushButton_clicked();
}

void Despesas::on_pushButton_filtrar_clicked()
{
    filtrar = ui->lineEdit_filtrar->text();
    showItens();
}

// Asks for the quantity, starting from the current one. No value from the keypad leaves quant
// alone, and a typed sign is dropped: -3 becomes 3.
void Despesas::digitarQuantidade()
{
    if (const auto digitado = Utility::lerValorTeclado(quant))
        quant = digitado->abs();
    const double qtde = quant.toDouble();
    // The quantity becomes part of descricao itself, so callers set descricao from the clicked row
    // first, or the quantities would pile up in the label. Both texts go into one arg call, so a
    // "%2" within a description is not taken for a placeholder.
    descricao = tr("%1 qtde: %2").arg(descricao, Utility::quantidadeBr(qtde));
    ui->label_item->setText(descricao);
}

void Despesas::on_tableView_itens_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A new entry for this item: whatever entry was clicked before is not
    // the one written.
    idDespesa = 0;
    idItem = itens->index(index.row(), 0).data().toInt();
    descricao = itens->index(index.row(), 1).data().toString();
    ui->label_item->setText(descricao);
    digitarQuantidade();
}

void Despesas::on_pushButton_preco_clicked()
{
    if (const auto digitado = Utility::lerValorTeclado(preco))
        preco = digitado->abs();
    ui->pushButton_preco->setText(preco.toReais());
}

void Despesas::on_pushButton_ok_clicked()
{
    if (!preco.isPositive()) {
        Utility::critical(this, tr("Erro"), tr("Digite o valor da despesa!!!"));
        return;
    }
    if (!quant.isPositive())
        return;
    // Changing an existing entry needs no item, because the update leaves idItem alone; only a new
    // entry must have one.
    if (idDespesa == 0 && idItem == 0) {
        Utility::critical(this, tr("Erro"), tr("Escolha o item da despesa!"));
        return;
    }
    if (!confereAcesso())
        return;
    // On failure the form keeps its values for another try; on success it is cleared, so a second
    // Ok does not write the entry again.
    if (!inserirDespesa(idDespesa, idItem, quant, &hoje, preco)) {
        Utility::critical(this, tr("Erro"), tr("Erro na gravação de dados!"));
        showDespesas();
        return;
    }
    showDespesas();
    on_pushButton_clicked();
}

void Despesas::on_tableView_despesas_clicked(const QModelIndex &index)
{
    if (index.isValid())
        idDespesa = despesas->index(index.row(), ColId).data().toInt();
}

// Loads an entry for correction: Ok will then update it, as idDespesa is set.
void Despesas::on_tableView_despesas_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const auto campo = [this, &index](int col) { return despesas->index(index.row(), col).data(); };
    idDespesa = campo(ColId).toInt();
    descricao = campo(ColDescricao).toString();
    ui->label_item->setText(descricao);
    quant = Money::fromVariant(campo(ColQtde));
    // Takes the plain number, not the formatted text beside it. Quantity and price must be loaded
    // before digitarQuantidade, which offers quant as its starting value.
    preco = Money::fromVariant(campo(ColValorNumero));
    digitarQuantidade();
    ui->pushButton_preco->setText(preco.toReais());
}

// Selection, permission and confirmation are checked in that order, so nobody is asked to confirm
// a deletion that could not go ahead.
void Despesas::on_pushButton_apagar_clicked()
{
    if (idDespesa == 0) {
        Utility::critical(this, tr("Erro"), tr("Selecione uma despesa para apagar!!!"));
        return;
    }
    if (!confereAcesso())
        return;
    if (!Utility::confirm_btn(tr("Apagar"), tr("Confirma apagar despesa?"), this))
        return;
    if (!apagarDespesa(idDespesa)) {
        Utility::critical(this, tr("Erro"), tr("Erro na gravação de dados!"));
        showDespesas();
        return;
    }
    showDespesas();
    on_pushButton_clicked();
}

// Returns the form to no item and no entry chosen, with price and quantity at zero, which Ok
// refuses. The working day, the item filter and the report range stay as they are.
void Despesas::on_pushButton_clicked()
{
    idItem = 0;
    idDespesa = 0;
    ui->lineEdit_novo->clear();
    ui->label_item->clear();
    preco = Money();
    quant = Money();
    descricao.clear();
    ui->pushButton_novo->setText(tr("Novo"));
    ui->pushButton_preco->setText(tr("R$"));
    ui->pushButton_ok->setText(tr("Ok"));
}

void Despesas::on_pushButton_data_clicked()
{
    Calendario calendario;
    // The calendar works in epoch seconds, so the day goes in as local midnight and comes back as
    // the local date.
    calendario.SetValues(QDateTime(hoje, QTime(0, 0)).toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    hoje = QDateTime::fromSecsSinceEpoch(calendario.LerData()).date();
    ui->pushButton_data->setText(hoje.toString(QStringLiteral("dd/MM/yy")));
    // hoje drives the day list and the date written with an entry; the report has its own range
    // and is not reloaded.
    showDespesas();
}

// Keeps inicio no later than final. With a range of 10 to 20 May, a click on 25 May gives the
// message and makes the range 20 to 20 May.
void Despesas::on_calendarWidget_inicio_clicked(const QDate &date)
{
    if (date <= final) {
        inicio = date;
    } else {
        inicio = final;
        Utility::critical(this, tr("Erro"), tr("Data Inválida (maior que final)!!!"));
    }
    showReport();
}

// The mirror case: with a start of 10 May, a click on 5 May sets final to 10 May, so the report
// covers that one day.
void Despesas::on_calendarWidget_final_clicked(const QDate &date)
{
    if (date >= inicio) {
        final = date;
    } else {
        final = inicio;
        Utility::critical(this, tr("Erro"), tr("Data Inválida (menor que inicial)!!!"));
    }
    showReport();
}

void Despesas::on_pushButton_diario_clicked()
{
    modo = modo == 0 ? 1 : 0;
    // The button names the mode now shown, not the one a click would lead to.
    ui->pushButton_diario->setText(modo == 0 ? tr("Diário") : tr("Agrupado"));
    showReport();
}
