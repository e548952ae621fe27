/*
 * Counts and sums the orders of each customer within a period and shows them in a table. SetValues
 * sets the period and the button texts; a click on a date or order button then changes the state
 * and calls listarClientes, which has lerRanking run the query and puts its model on the table.
 * The period and ordemValor are the state that all these steps share.
 */
#include "customers/ranking.h"
#include "ui_ranking.h"

#include "app/clock.h"
#include "app/queryutility.h"
#include "widgets/calendario.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Each order's total is taken to the centavo before it is summed, so that
// the column's float noise neither shows in the sum nor decides the order.
const char kRanking[] =
    "SELECT count(pedido.id_cliente) as Pedidos, cliente.Nome as Cliente,"
    " format(sum(cast(pedido.total as decimal(12,2))),2) as 'Total (R$)' FROM `pedido`"
    " INNER join cliente on pedido.id_cliente=cliente.id_cliente"
    " WHERE pedido.id_cliente>0 and (horario>=:inicio and horario<=:final) GROUP BY pedido.id_cliente ";
const char kPorQuantidade[] = "order by count(pedido.id_cliente) desc";
const char kPorValor[] = "order by sum(cast(pedido.total as decimal(12,2))) desc";

// The buttons show the day alone, though the bounds also hold a time.
const QString kFormatoBotao = QStringLiteral("dd/MM/yy");
} // namespace

Ranking::Ranking(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Ranking)
{
    ui->setupUi(this);
    ordemValor = false;
    // A narrower column wraps its text onto more lines, so the row heights must follow.
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionResized, ui->tableView,
            &QTableView::resizeRowsToContents);
}

Ranking::~Ranking()
{
    delete ui;
}

void Ranking::SetValues()
{
    dataInicio = Clock::now();
    dataFinal = dataInicio;
    // Either this method or lerRanking may run first, so both create the model if it is missing.
    if (!ranking)
        ranking = new QSqlQueryModel(this);
    mostrarPeriodo();
}

void Ranking::mostrarPeriodo()
{
    ui->pushButton_inicio->setText(dataInicio.toString(kFormatoBotao));
    ui->pushButton_final->setText(dataFinal.toString(kFormatoBotao));
}

void Ranking::lerRanking(QDateTime inicio, QDateTime final)
{
    qDebug() << "lerRanking " << inicio.toSecsSinceEpoch() << final.toSecsSinceEpoch();
    if (!ranking)
        ranking = new QSqlQueryModel(this);
    QSqlQuery query;
    // kRanking ends with a space, so the order clause can be appended directly.
    query.prepare(QString::fromUtf8(kRanking) + QLatin1String(ordemValor ? kPorValor : kPorQuantidade));
    query.bindValue(QStringLiteral(":inicio"), inicio.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":final"), final.toSecsSinceEpoch());
    if (!QueryUtility::exec(query)) {
        qWarning() << "lerRanking" << query.lastError().text();
        // Rows of the former period must not stand under the new dates.
        ranking->clear();
        return;
    }
    ranking->setQuery(query);
}

int Ranking::listarClientes()
{
    lerRanking(dataInicio, dataFinal);
    // Set after lerRanking, which may have just created the model.
    ui->tableView->setModel(ranking);
    ui->tableView->resizeColumnsToContents();
    return 0;
}

void Ranking::on_pushButton_inicio_clicked()
{
    Calendario calendario;
    calendario.SetObjData(dataInicio.date());
    calendario.setModal(false);
    // exec() waits until the calendar is closed, so the day is read afterwards.
    calendario.exec();
    // Closed without a click, the calendar still holds the day it opened on.
    dataInicio = QDateTime(calendario.LerObjData(), QTime(0, 0));
    if (dataFinal < dataInicio)
        dataFinal = dataInicio;
    mostrarPeriodo();
    listarClientes();
}

void Ranking::on_pushButton_final_clicked()
{
    Calendario calendario;
    calendario.SetObjData(dataFinal.date());
    calendario.setModal(false);
    calendario.exec();
    // The query includes its upper bound, so the last second of the day takes in that day's
    // orders; midnight would leave them out.
    dataFinal = QDateTime(calendario.LerObjData(), QTime(23, 59, 59));
    if (dataFinal < dataInicio)
        dataInicio = dataFinal;
    mostrarPeriodo();
    listarClientes();
}

void Ranking::on_radioButton_valor_clicked()
{
    ordemValor = false;
    listarClientes();
}

void Ranking::on_radioButton_quant_clicked()
{
    ordemValor = true;
    listarClientes();
}
