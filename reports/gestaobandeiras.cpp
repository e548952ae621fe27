#include "reports/gestaobandeiras.h"
#include "ui_gestaobandeiras.h"

#include "app/clock.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

GestaoBandeiras::GestaoBandeiras(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::GestaoBandeiras)
    , cartoes(new QSqlQueryModel(this))
    , sortCartoes(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    const QDate hoje = Clock::today();
    ui->calendarWidget_inicio->setSelectedDate(hoje);
    ui->calendarWidget_final->setSelectedDate(hoje);
    timestamp_ini = QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch();
    timestamp_fim = QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch();
    sortCartoes->setDynamicSortFilter(true);
    sortCartoes->setSourceModel(cartoes);
    ui->tableView->setModel(sortCartoes);
    // Sorting waits for a header click: the list keeps its own order first.
    ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView->setSortingEnabled(true);
    ui->tableView->setItemDelegateForColumn(1, new NumberFormatDelegate(this));
}

GestaoBandeiras::~GestaoBandeiras()
{
    delete ui;
}

void GestaoBandeiras::on_calendarWidget_inicio_clicked(const QDate &)
{
    const QDate dia = ui->calendarWidget_inicio->selectedDate();
    year_ini = dia.year();
    month_ini = dia.month();
    day_ini = dia.day();
    timestamp_ini = QDateTime(dia, QTime(0, 0, 0)).toSecsSinceEpoch();
    AtualizaTela();
}

void GestaoBandeiras::on_calendarWidget_final_clicked(const QDate &)
{
    const QDate dia = ui->calendarWidget_final->selectedDate();
    year_fim = dia.year();
    month_fim = dia.month();
    day_fim = dia.day();
    timestamp_fim = QDateTime(dia, QTime(23, 59, 59)).toSecsSinceEpoch();
    AtualizaTela();
}

void GestaoBandeiras::AtualizaTela()
{
    if (timestamp_fim < timestamp_ini) {
        cartoes->clear();
        return;
    }
    if (!QueryUtility::LerCartoesCredito(int(timestamp_ini), int(timestamp_fim), cartoes))
        qDebug() << "GestaoBandeiras: LerCartoesCredito falhou";
    cartoes->setHeaderData(0, Qt::Horizontal, QStringLiteral("Bandeira"));
    cartoes->setHeaderData(1, Qt::Horizontal, QStringLiteral("Total (R$)"));
    ui->tableView->resizeColumnsToContents();
}
