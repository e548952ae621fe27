/*
 * Lists named percentage bands and lets one be added or changed in a small form. The two static
 * functions hold the database work and need no dialog: one fills a model the caller owns, the
 * other inserts or updates. The dialog uses them on its own model, and id_faixa carries the
 * clicked band from the table to the save button.
 */
#include "catalogue/percvenda.h"
#include "ui_percvenda.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

PercVenda::PercVenda(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PercVenda)
    , faixas(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    if (!LerFaixas(faixas))
        qWarning() << "PercVenda: faixas não lidas";
    // A query model accepts headings only for columns it already has, so they are set after the
    // read.
    faixas->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    faixas->setHeaderData(2, Qt::Horizontal, QStringLiteral("%"));
    ui->tableView_faixas->setModel(faixas);
    ui->tableView_faixas->hideColumn(0);
}

PercVenda::~PercVenda()
{
    delete ui;
}

// Lists the bands from the lowest percentage up. On failure the model is left untouched and false
// is returned.
bool PercVenda::LerFaixas(QSqlQueryModel *modal)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_percvenda, nomefaixa, percentual from perc_venda order by percentual asc"));
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    modal->setQuery(query);
    return true;
}

// An id of 0 inserts a new band, another id updates that one.
bool PercVenda::GravarFaixa(int id, const QString &nome, float perc)
{
    QSqlQuery query;
    if (id) {
        query.prepare(QStringLiteral("update perc_venda set nomefaixa=:nome, percentual=:perc where id_percvenda=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into perc_venda (nomefaixa, percentual) values (:nome, :perc)"));
    }
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":perc"), perc);
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

// The view shows faixas without a sorting proxy, so the view's row is the model's row.
void PercVenda::on_tableView_faixas_clicked(const QModelIndex &index)
{
    id_faixa = faixas->index(index.row(), 0).data().toInt();
    ui->lineEdit_faixa->setText(faixas->index(index.row(), 1).data().toString());
    const double percentual = faixas->index(index.row(), 2).data().toDouble();
    Utility::mostrarPercentual(ui->lineEdit_perc, percentual);
    ui->pushButton_ok->setText(QStringLiteral("Atualizar"));
}

void PercVenda::on_pushButton_ok_clicked()
{
    const QString titulo = QStringLiteral("Faixa de %");
    const QString nome = ui->lineEdit_faixa->text();
    if (nome.isEmpty()) {
        Utility::information(this, titulo, QStringLiteral("Favor digitar um nome para essa faixa!"));
        return;
    }
    const std::optional<double> perc = Utility::lerPercentual(ui->lineEdit_perc);
    // Tests whether a number was read, not its value, so a 0 that was read is accepted.
    if (!perc) {
        Utility::information(this, titulo, QStringLiteral("Favor digitar um valor para essa faixa!"));
        return;
    }
    // A failed write also keeps id_faixa, so trying again still updates the same band.
    if (!GravarFaixa(id_faixa, nome, float(*perc))) {
        // The form keeps what was typed, for another go.
        Utility::critical(this, titulo, QStringLiteral("Erro ao gravar a faixa!"));
        return;
    }
    // Back to adding: without this the next save would overwrite the band just edited.
    id_faixa = 0;
    ui->lineEdit_faixa->clear();
    ui->lineEdit_perc->clear();
    ui->pushButton_ok->setText(QStringLiteral("Ok"));
    if (!LerFaixas(faixas))
        qWarning() << "PercVenda: faixas não lidas";
}
