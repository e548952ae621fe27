/*
 * Shows the shop's tables from defmesa, adds rows for tables that lack one, edits a table's name
 * and alias and uploads the whole list. The constructor reads the rows into configMesas, calls
 * criarMesas when their count differs from Qtde_mesas, and shows them through the sorting proxy
 * sortMesas. A click in the view puts the row's key in idMesa, which the ok button uses for its
 * UPDATE before rereading the list and clearing the form. The code finds values by column
 * position, so the select's order (key, number, name, alias) must stay as it is.
 */
#include "settings/configmesas.h"
#include "ui_configmesas.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "online/statusfeedback.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

ConfigMesas::ConfigMesas(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ConfigMesas)
    , configMesas(new QSqlQueryModel(this))
    , sortMesas(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    sortMesas->setDynamicSortFilter(true);
    idMesa = 0;
    if (!lerConfigMesas(configMesas))
        qWarning() << "ConfigMesas: nomes das mesas não lidos";
    // A surplus is left alone: with 12 rows for 10 tables criarMesas returns at once and no row is
    // deleted.
    if (configMesas->rowCount() != Qtde_mesas) {
        if (!criarMesas(Qtde_mesas, configMesas))
            Utility::critical(this, QStringLiteral("Mesas"), QStringLiteral("Nem todas as mesas foram criadas:\n") + QStringLiteral("Erro na gravação de dados!"));
        if (!lerConfigMesas(configMesas))
            qWarning() << "ConfigMesas: nomes das mesas não lidos";
    }
    mostrarMesas();
}

ConfigMesas::~ConfigMesas()
{
    delete ui;
}

bool ConfigMesas::lerConfigMesas(QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select idDefMesa, numero as Número, nummesa as Nome, apelido as Apelido "
                                   "from defmesa order by numero asc"))) {
        qDebug() << "lerConfigMesas" << query.lastError().text();
        return false;
    }
    // Reached only after a successful read, so a failed one leaves the model with the rows it had.
    model->setQuery(query);
    // The model may load a large result in batches, and rowCount() counts only the rows loaded.
    // Without this loop criarMesas and the upload could work on part of the list.
    while (model->canFetchMore())
        model->fetchMore();
    return true;
}

bool ConfigMesas::criarMesas(int nMesas, QSqlQueryModel *model)
{
    const int n = model->rowCount();
    if (n >= nMesas)
        return true;
    // Numbers already taken. With nMesas 5 and rows 1, 2 and 4, the loop below inserts 3 and 5.
    QSet<int> usados;
    for (int row = 0; row < n; ++row)
        usados.insert(model->index(row, 1).data().toInt());
    // Every table up to the shop's count gets a row, gaps included, so that no
    // table in use is left without a name.
    QSqlQuery query;
    // One placeholder fills three columns, so a new table 7 has number, name and alias 7 until
    // someone edits it.
    query.prepare(QStringLiteral(
        "INSERT INTO `defmesa`(`numero`, `nummesa`, `apelido`) VALUES (:nummesa,:nummesa,:nummesa)"));
    for (int numero = 1; numero <= nMesas; ++numero) {
        if (usados.contains(numero))
            continue;
        query.bindValue(QStringLiteral(":nummesa"), numero);
        // The first refusal ends the loop. No transaction is opened here, so the rows inserted
        // before it are not undone by this method.
        if (!QueryUtility::exec(query)) {
            qWarning() << "criarMesas" << numero << query.lastError().text();
            return false;
        }
    }
    return true;
}

void ConfigMesas::mostrarMesas()
{
    sortMesas->setSourceModel(configMesas);
    ui->tableView_mesas->setModel(sortMesas);
    ui->tableView_mesas->setSortingEnabled(true);
    // The key is hidden only from the operator; the model still has it for the click handler.
    // Hiding comes after setModel because the view has no columns before that.
    ui->tableView_mesas->hideColumn(0);
}

bool ConfigMesas::updateMesa(int id, const QString &nome, const QString &apelido)
{
    QSqlQuery query;
    // The table's number is not among the columns changed: it orders the list, and only the name
    // and alias are the operator's to edit.
    query.prepare(QStringLiteral("UPDATE `defmesa` SET `nummesa`=:nome,`apelido`=:apelido WHERE idDefMesa=:id"));
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":apelido"), apelido);
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "updateMesa" << query.lastError().text();
        return false;
    }
    return true;
}

void ConfigMesas::on_tableView_mesas_clicked(const QModelIndex &index)
{
    // The clicked index belongs to the proxy. Once the view is sorted by another column, its row 0
    // can be a different table from row 0 of configMesas, so the row is mapped back before
    // anything is read.
    const int row = sortMesas->mapToSource(index).row();
    if (row < 0)
        return;
    idMesa = configMesas->index(row, 0).data().toInt();
    ui->lineEdit_nome->setText(configMesas->index(row, 2).data().toString());
    ui->lineEdit_apelido->setText(configMesas->index(row, 3).data().toString());
    ui->label_mesa->setText(QStringLiteral("Mesa: %1").arg(configMesas->index(row, 1).data().toInt()));
}

void ConfigMesas::on_pushButton_ok_clicked()
{
    if (!updateMesa(idMesa, ui->lineEdit_nome->text(), ui->lineEdit_apelido->text())) {
        // The form keeps what was typed, for another go.
        Utility::critical(this, QStringLiteral("Mesas"), QStringLiteral("Erro ao gravar a mesa!"));
        return;
    }
    if (!lerConfigMesas(configMesas))
        qWarning() << "ConfigMesas: nomes das mesas não lidos";
    mostrarMesas();
    on_pushButton_limpar_clicked();
}

void ConfigMesas::on_pushButton_limpar_clicked()
{
    // 0 means that no table is chosen.
    idMesa = 0;
    ui->lineEdit_nome->clear();
    ui->lineEdit_apelido->clear();
    ui->label_mesa->setText(QStringLiteral("Selecione a mesa na tabela abaixo"));
}

void ConfigMesas::on_pushButton_online_clicked()
{
    const QString titulo = QStringLiteral("Atualizar Online");
    // With this id at 0 nothing is sent. Otherwise the same id goes into the payload's top level
    // and into each table's entry.
    if (Moxaro_ID == 0) {
        Utility::information(this, titulo, QStringLiteral("Moxaro não inicializado"));
        return;
    }
    // The model holds the rows in number order, whatever the view's sorting.
    QJsonArray mesas;
    for (int row = 0; row < configMesas->rowCount(); ++row) {
        QJsonObject mesa;
        mesa.insert(QStringLiteral("nummesa"), configMesas->index(row, 2).data().toString());
        mesa.insert(QStringLiteral("apelido"), configMesas->index(row, 3).data().toString());
        mesa.insert(QStringLiteral("idPizzaria"), Moxaro_ID);
        mesas.append(mesa);
    }
    QJsonObject obj;
    obj.insert(QStringLiteral("idPizzaria"), Moxaro_ID);
    obj.insert(QStringLiteral("mesas"), mesas);
    qDebug() << "obj" << obj;

    // The request waits in a local event loop; a second click meanwhile must
    // not start a second upload.
    ui->pushButton_online->setEnabled(false);
    const bool ok = Utility::updateMesas(obj);
    ui->pushButton_online->setEnabled(true);
    if (ok)
        Utility::information(this, titulo, QStringLiteral("Mesas em Moxaro atualizado!"));
    else
        Utility::critical(this, titulo, QStringLiteral("Erro na atualização em Moxaro!"));
}
