/*
 * Shows card totals per brand for the days picked on two calendars. A click on either one turns
 * its day into a timestamp and calls AtualizaTela, which reads the rows through LongRead and fills
 * the model behind the sorted table. Two pairs of timestamps carry the state: the period asked for
 * and the period shown. They agree again after each refresh, either because the new period was
 * accepted or because the old one was put back.
 */
#include "reports/gestaobandeiras.h"
#include "ui_gestaobandeiras.h"

#include "app/clock.h"
#include "app/longread.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/linhaslidas.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

GestaoBandeiras::GestaoBandeiras(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::GestaoBandeiras)
    , cartoes(new QStandardItemModel(0, 2, this))
    , sortCartoes(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    // Empty flags mean a plain widget in Qt: with a parent, the dialog sits inside it instead of
    // opening as a window of its own.
    setWindowFlags(Qt::WindowFlags());
    const QDate hoje = Clock::today();
    ui->calendarWidget_inicio->setSelectedDate(hoje);
    ui->calendarWidget_final->setSelectedDate(hoje);
    timestamp_ini = QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch();
    timestamp_fim = QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch();
    // Nothing is read here, so the table starts empty; today is still noted as shown, which gives
    // a first reading that fails a period to go back to.
    iniMostrado = timestamp_ini;
    fimMostrado = timestamp_fim;
    cartoes->setHorizontalHeaderLabels({QStringLiteral("Bandeira"), QStringLiteral("Total (R$)")});
    sortCartoes->setDynamicSortFilter(true);
    sortCartoes->setSourceModel(cartoes);
    ui->tableView->setModel(sortCartoes);
    // Sorting waits for a header click: the list keeps its own order first.
    ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the indicated column, so the indicator has to be at -1
    // before this.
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
    // The end is the day's last second, so the same day on both calendars covers 00:00:00 to
    // 23:59:59 and not an empty span.
    timestamp_fim = QDateTime(dia, QTime(23, 59, 59)).toSecsSinceEpoch();
    AtualizaTela();
}

void GestaoBandeiras::AtualizaTela()
{
    QVector<QVariantList> linhas;
    // A reversed period skips the reading and its progress window; linhas stays empty and the
    // table is cleared below.
    if (timestamp_fim >= timestamp_ini) {
        const qint64 ini = timestamp_ini;
        const qint64 fim = timestamp_fim;
        const LongRead::Outcome lido =
            LongRead::run(this, windowTitle(), QStringLiteral("Lendo os cartões do período..."),
                          [ini, fim, &linhas](const QSqlDatabase &db) {
                              return QueryUtility::LerCartoesCredito(db, ini, fim, &linhas);
                          });
        if (lido != LongRead::Outcome::Done) {
            const QString resto =
                QStringLiteral("Os totais de %1 a %2 não foram lidos; a tela continua com os de %3 a %4.")
                    .arg(QDateTime::fromSecsSinceEpoch(ini).toString(QStringLiteral("dd/MM/yy")),
                         QDateTime::fromSecsSinceEpoch(fim).toString(QStringLiteral("dd/MM/yy")),
                         QDateTime::fromSecsSinceEpoch(iniMostrado).toString(QStringLiteral("dd/MM/yy")),
                         QDateTime::fromSecsSinceEpoch(fimMostrado).toString(QStringLiteral("dd/MM/yy")));
            timestamp_ini = iniMostrado;
            timestamp_fim = fimMostrado;
            // Setting the date from code does not emit clicked, so this does not start another
            // reading.
            ui->calendarWidget_inicio->setSelectedDate(QDateTime::fromSecsSinceEpoch(iniMostrado).date());
            ui->calendarWidget_final->setSelectedDate(QDateTime::fromSecsSinceEpoch(fimMostrado).date());
            if (lido == LongRead::Outcome::Cancelled)
                Utility::information(this, windowTitle(), QStringLiteral("Relatório cancelado. ") + resto);
            else if (lido == LongRead::Outcome::NoConnection)
                Utility::critical(this, windowTitle(), QStringLiteral("Sem conexão com o banco de dados! ") + resto);
            else
                Utility::critical(this, windowTitle(), QStringLiteral("Erro na leitura do banco de dados! ") + resto);
            return;
        }
    }
    // An end before the start finds nothing.
    iniMostrado = timestamp_ini;
    // Reached only when the rows belong to the new period, so a later cancel returns to this one.
    fimMostrado = timestamp_fim;
    LinhasLidas::preencher(cartoes, linhas, 2);
    ui->tableView->resizeColumnsToContents();
}
