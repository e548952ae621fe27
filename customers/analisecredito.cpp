/*
 * Runs a dialog of two tabs, each a list of customers above the instalments of the one clicked.
 * Every list has its own query model, filled from the database and then attached to its view; the
 * customer id travels in a column of the list and is what the click handlers pass on. Changing tab
 * reads the list of the tab being opened and clears the models of the other. A double-click asks
 * for confirmation, writes to or deletes from the table judicial, and reads the list again so that
 * it shows what is stored.
 */
#include "customers/analisecredito.h"
#include "ui_analisecredito.h"

#include "app/clock.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace {
const QString kTitulo = QStringLiteral("Cobrança Judicial");
// The customer id in the overdue list and in the judicial list.
constexpr int kAtrasoCliente = 5;
// The position of id_cliente in the select of lerJudicial, after Data, Cliente and Total. The
// delegate set on column 2 of that list depends on the same order, so the three change together.
constexpr int kJudicialCliente = 3;
// The instalment list: shown up to the value, the rest hidden.
enum ParcelaCol { ParcData = 0, ParcNumero, ParcCliente, ParcPedido, ParcHorario, ParcValor, ParcPrimeiraOculta = 6,
                  ParcColunas = 11 };
} // namespace

AnaliseCredito::AnaliseCredito(QWidget *parent)
    : QDialog(parent), ui(new Ui::AnaliseCredito)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The models and the delegates below are children of the dialog and go with it; a view does
    // not take ownership of either, and the destructor deletes only ui.
    atraso = new QSqlQueryModel(this);
    detalhe = new QSqlQueryModel(this);
    judicial = new QSqlQueryModel(this);
    detjud = new QSqlQueryModel(this);

    for (QTableView *v : {ui->tableView_listaclientes, ui->tableView_detalheparcelas, ui->tableView_judicial,
                          ui->tableView_detjudicial})
        v->verticalHeader()->hide();
    ui->tableView_listaclientes->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
    ui->tableView_judicial->setItemDelegateForColumn(2, new NumberFormatDelegate(this));
    for (QTableView *v : {ui->tableView_detalheparcelas, ui->tableView_detjudicial}) {
        v->setItemDelegateForColumn(ParcData, new DateFormatDelegate(this));
        v->setItemDelegateForColumn(ParcHorario, new DateFormatDelegate(this));
        v->setItemDelegateForColumn(ParcValor, new NumberFormatDelegate(this));
    }
    // Read here because tabBarClicked comes from a click on the tab bar, not from opening the
    // dialog or from setCurrentIndex below.
    if (!QueryUtility::listarClientesAtraso(atraso))
        qWarning() << "AnaliseCredito: clientes em atraso não lidos";
    atualizarTela();
    ui->tabWidget->setCurrentIndex(0);
}

AnaliseCredito::~AnaliseCredito()
{
    delete ui;
}

void AnaliseCredito::atualizarTela()
{
    ui->tableView_listaclientes->setModel(atraso);
    // Hidden on each refresh and after the model is attached: clear() in the tab handler leaves
    // the model without columns, and a view can hide only a column it has.
    ui->tableView_listaclientes->hideColumn(kAtrasoCliente);
    ui->tableView_listaclientes->resizeColumnsToContents();
}

void AnaliseCredito::mostrarJudicial()
{
    if (!lerJudicial(judicial))
        qWarning() << "AnaliseCredito: cobrança judicial não lida";
    ui->tableView_judicial->setModel(judicial);
    ui->tableView_judicial->resizeColumnsToContents();
}

void AnaliseCredito::mostrarParcelas(QSqlQueryModel *model, QTableView *view)
{
    const QList<QPair<int, QString>> titulos = {{ParcData, QStringLiteral("Data do\nPagamento")},
                                                {ParcNumero, QStringLiteral("Parcela")},
                                                {ParcCliente, QStringLiteral("Cliente")},
                                                {ParcPedido, QStringLiteral("Pedido")},
                                                {ParcHorario, QStringLiteral("Data da Venda")},
                                                {ParcValor, QStringLiteral("Parcela (R$)")}};
    // The model must hold its query result by now, since setHeaderData refuses a column that does
    // not exist yet.
    for (const auto &t : titulos)
        model->setHeaderData(t.first, Qt::Horizontal, t.second);
    view->setModel(model);
    // Hides columns 6 to 10; ParcColunas is one past the last.
    for (int c = ParcPrimeiraOculta; c < ParcColunas; ++c)
        view->hideColumn(c);
    view->resizeColumnsToContents();
}

void AnaliseCredito::on_tabWidget_tabBarClicked(int index)
{
    // Acts on a click on the current tab as well, which serves as a refresh. The models of the
    // other tab can be emptied because opening that tab reads its list again.
    if (index == 0) {
        if (!QueryUtility::listarClientesAtraso(atraso))
            qWarning() << "AnaliseCredito: clientes em atraso não lidos";
        atualizarTela();
        judicial->clear();
        detjud->clear();
    } else if (index == 1) {
        mostrarJudicial();
        atraso->clear();
        detalhe->clear();
    }
}

void AnaliseCredito::on_tableView_listaclientes_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The view shows atraso directly, with no sorting proxy between, so the row of the view is the
    // row of the model.
    const int id = atraso->index(index.row(), kAtrasoCliente).data().toInt();
    // The flag is false for the overdue tab and true for the judicial one.
    if (!QueryUtility::LerCarneCliente(id, false, detalhe))
        return;
    mostrarParcelas(detalhe, ui->tableView_detalheparcelas);
}

void AnaliseCredito::on_tableView_listaclientes_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Taken before the question and the refresh, as the index refers to the list as it stood when
    // clicked.
    const int id = atraso->index(index.row(), kAtrasoCliente).data().toInt();
    if (!Utility::confirm_btn(kTitulo, QStringLiteral("Confirma Cobrança Judicial?"), this))
        return;
    // Three outcomes: -1 and 0 each have a message, and 1 is silent. The list is read again after
    // all of them.
    const int gravado = inserirJudicial(id);
    if (gravado < 0)
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
    else if (gravado == 0)
        Utility::information(this, kTitulo, QStringLiteral("Cliente já está em Cobrança Judicial!"));
    if (!QueryUtility::listarClientesAtraso(atraso))
        qWarning() << "AnaliseCredito: clientes em atraso não lidos";
    atualizarTela();
}

void AnaliseCredito::on_tableView_judicial_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int id = judicial->index(index.row(), kJudicialCliente).data().toInt();
    if (!QueryUtility::LerCarneCliente(id, true, detjud))
        return;
    mostrarParcelas(detjud, ui->tableView_detjudicial);
}

void AnaliseCredito::on_tableView_clicked(const QModelIndex &)
{
}

void AnaliseCredito::on_tableView_judicial_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int id = judicial->index(index.row(), kJudicialCliente).data().toInt();
    if (!Utility::confirm_btn(kTitulo, QStringLiteral("Confirma apagar cliente da lista de Cobrança Judicial?"), this))
        return;
    if (!apagarJudicial(id))
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
    // Read again even after a failed delete, so the list shows what the table holds. The
    // instalments are cleared because their customer may no longer be listed.
    mostrarJudicial();
    detjud->clear();
}

int AnaliseCredito::inserirJudicial(int idCliente)
{
    // One row per customer: a second would count their instalments twice.
    QSqlQuery query;
    // Test and insert are one statement, so no separate read is needed beforehand; a customer
    // already there yields no row to insert. The id is bound twice, as :id and :outro, to give
    // each placeholder a name of its own.
    query.prepare(QStringLiteral("insert into judicial (idCliente, data) select :id, :data from dual"
                                 " where not exists (select 1 from judicial where idCliente=:outro)"));
    query.bindValue(QStringLiteral(":id"), idCliente);
    query.bindValue(QStringLiteral(":data"), Clock::epoch());
    query.bindValue(QStringLiteral(":outro"), idCliente);
    const bool ok = QueryUtility::exec(query);
    qDebug() << "inserirJudicial" << query.lastError().text();
    if (!ok)
        return -1;
    // The statement also succeeds when it inserts nothing; only the affected row count tells a new
    // record (1) from an existing one (0).
    return query.numRowsAffected() > 0 ? 1 : 0;
}

bool AnaliseCredito::apagarJudicial(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from judicial where idCliente=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    // Deleting no row counts as success: the customer is out of the list either way.
    if (!QueryUtility::exec(query)) {
        qWarning() << "apagarJudicial" << query.lastError().text();
        return false;
    }
    return true;
}

bool AnaliseCredito::lerJudicial(QSqlQueryModel *model)
{
    // Grouped by customer id (namesakes stay apart), each customer's open
    // instalments counted once however many rows the handover left.
    QSqlQuery query;
    // The subquery j folds the rows of a customer into one with the earliest date. Joined
    // directly, two judicial rows would turn open instalments of 50 and 70 into 240 instead of
    // 120. The inner join on pago=0 leaves out a customer with nothing open. Each instalment is
    // rounded before the sum, so that the total equals the sum of the rounded amounts: two of
    // 10.004 give 20.00, where rounding the sum would give 20.01.
    query.prepare(QStringLiteral(
        "select from_unixtime(j.data,'%H:%i %d/%m/%y') as Data, cliente.nome as Cliente,"
        " cast(sum(round(parcelamento.parcela, 2)) as decimal(12,2)) as Total, cliente.id_cliente as id_cliente"
        " from (select idCliente, min(data) as data from judicial group by idCliente) j"
        " inner join cliente on cliente.id_cliente=j.idCliente"
        " inner join parcelamento on parcelamento.id_cliente=j.idCliente and parcelamento.pago=0"
        " group by j.idCliente, j.data, cliente.nome, cliente.id_cliente order by cliente.nome, cliente.id_cliente"));
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        qDebug() << "lerJudicial" << query.lastError().text();
    // Handed over even after a failure, which leaves the model empty rather than showing the
    // earlier rows. A null model gets only the result of the query.
    if (model)
        model->setQuery(query);
    return ok;
}
