// The holiday tab of the promotions dialog: days of the year ("dd/MM", the
// same for every year) on which happy hours do not run. The shop's own list
// is the one that counts at the counter, so it is written first; the
// online-ordering service, when the shop has an id there, is told afterwards
// and a refusal there is reported on its own.
#include "ui_promocao.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "catalogue/promocao.h"
#include "online/catalogsync.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kFormatoDia = QStringLiteral("dd/MM");
} // namespace

bool Promocao::addFeriado(const QString &data, const QString &descricao)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into feriado (data, descricao) values (:data, :descricao)"));
    query.bindValue(QStringLiteral(":data"), data);
    query.bindValue(QStringLiteral(":descricao"), descricao);
    if (!QueryUtility::exec(query)) {
        qDebug() << "addFeriado" << query.lastError().text();
        return false;
    }
    OpeningCache::forget(OpeningCache::Kind::Holidays);
    return true;
}

bool Promocao::lerFeriados(QSqlQueryModel *model)
{
    model->clear();
    // Calendar order: month first, then day.
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select idFeriado, data, descricao from feriado"
                                   " order by substr(data, 4, 2), substr(data, 1, 2), idFeriado"))) {
        qDebug() << "lerFeriados" << query.lastError().text();
        return false;
    }
    QueryUtility::fillModel(model, query);
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Data"));
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Descrição"));
    return true;
}

bool Promocao::apagarFeriado(int id)
{
    if (id == 0)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from feriado where idFeriado=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "apagarFeriado" << query.lastError().text();
        return false;
    }
    OpeningCache::forget(OpeningCache::Kind::Holidays);
    return true;
}

int Promocao::contarFeriados(const QString &data)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from feriado where data=:data"));
    query.bindValue(QStringLiteral(":data"), data);
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "contarFeriados" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

void Promocao::showFeriado()
{
    lerFeriados(feriado);
    sortFeriado->setDynamicSortFilter(true);
    sortFeriado->setSourceModel(feriado);
    QTableView *view = ui->tableView_feriado;
    const bool primeiraVez = view->model() != sortFeriado;
    view->setModel(sortFeriado);
    view->setSortingEnabled(true);
    // Calendar order until the user sorts by a header.
    if (primeiraVez) {
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        view->verticalHeader()->hide();
    }
    view->resizeColumnsToContents();
    view->setColumnHidden(0, true);
}

void Promocao::on_calendarWidget_feriado_clicked(const QDate &)
{
    ui->label_data->setText(ui->calendarWidget_feriado->selectedDate().toString(kFormatoDia));
}

void Promocao::on_pushButton_inserir_clicked()
{
    const QString descricao = ui->lineEdit_descricao->text().trimmed();
    if (descricao.isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Preencher descrição do feriado!!!"));
        return;
    }
    const QString dia = ui->calendarWidget_feriado->selectedDate().toString(kFormatoDia);
    const int existentes = contarFeriados(dia);
    if (existentes != 0) {
        Utility::critical(this, QStringLiteral("Erro"),
                          existentes > 0 ? QStringLiteral("A data %1 já está cadastrada como feriado!").arg(dia)
                                         : QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    if (!addFeriado(dia, descricao)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    ui->lineEdit_descricao->clear();
    showFeriado();
    if (temServico() && !Utility::addHoliday(Moxaro_ID, dia, descricao))
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na atualização do site online!"));
}

void Promocao::on_tableView_feriado_doubleClicked(const QModelIndex &index)
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar data"), QStringLiteral("Confirma apagar data de feriado?"), this))
        return;
    const int row = sortFeriado->mapToSource(index).row();
    const int id = feriado->index(row, 0).data().toInt();
    const QString dia = feriado->index(row, 1).data().toString();
    if (!apagarFeriado(id)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro para apagar data!!!"));
        return;
    }
    showFeriado();
    // The service keeps each day once: it is told only when no row of the
    // day is left here (lists kept before duplicates were refused may hold
    // the same day twice).
    if (temServico() && contarFeriados(dia) == 0 && !Utility::delHoliday(Moxaro_ID, dia))
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro para apagar data no Moxaro!!!"));
}
