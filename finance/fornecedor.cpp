/*
 * Lets the user find customers by part of a name or number and edit the two supplier fields of the
 * one clicked. A search fills modal, a click copies the row into the form and keeps its id in
 * id_cliente, and saving writes to fornecedor under a lock on the customer's row. After a
 * successful save the same search runs again and id_cliente goes back to 0. setValues must come
 * first, because it creates the queries and the model that the other methods dereference.
 */
#include "finance/fornecedor.h"
#include "ui_fornecedor.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Same order as the select list in lerclientes; a column moved there must move here too.
enum { ColId, ColNome, ColFone, ColCelular, ColEmail, ColCnpj, ColInscricao };
}

Fornecedor::Fornecedor(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Fornecedor)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

Fornecedor::~Fornecedor()
{
    delete ui;
}

void Fornecedor::setValues(Login *conexao)
{
    conn = conexao;
    const QSqlDatabase db = shopDb();
    query = std::make_unique<QSqlQuery>(db);
    query_forn = std::make_unique<QSqlQuery>(db);
    // The queries are made anew on each call, but the model is kept, so a view already attached to
    // it stays valid.
    if (!modal)
        modal = new QSqlQueryModel(this);
}

void Fornecedor::lerclientes(const QString &procura)
{
    // The left join keeps customers without a supplier row; their cnpj and insc_est come back null
    // and show as empty text.
    query->prepare(QStringLiteral(
        "select cliente.id_cliente, cliente.nome, cliente.fone, cliente.celular, cliente.email, fornecedor.cnpj,"
        " fornecedor.insc_est from cliente left join fornecedor on fornecedor.id_cliente=cliente.id_cliente"
        " where cliente.nome like :procura or cliente.fone like :procura2 or cliente.celular like :procura3"));
    // Matches anywhere in the field: "silva" becomes "%silva%". An empty search becomes "%%",
    // which every non-null value matches.
    const QString padrao = QStringLiteral("%") + procura + QStringLiteral("%");
    query->bindValue(QStringLiteral(":procura"), padrao);
    query->bindValue(QStringLiteral(":procura2"), padrao);
    query->bindValue(QStringLiteral(":procura3"), padrao);
    if (!QueryUtility::exec(*query)) {
        qDebug() << "lerclientes" << query->lastError().text();
        // Drops the rows of the previous search, so that they are not taken for the result of this
        // one.
        modal->clear();
        return;
    }
    modal->setQuery(*query);
}

void Fornecedor::MostraUsers()
{
    const QStringList titulos = {tr("Nome"), tr("Fone"), tr("Celular"), tr("E-mail"), tr("CNPJ"), tr("Inscr. Est.")};
    // Titles start one column to the right because column 0 holds the id. The model refuses
    // headers for columns it does not have, so the query has to run before this.
    for (int col = 0; col < titulos.size(); ++col)
        modal->setHeaderData(col + 1, Qt::Horizontal, titulos.at(col));
    ui->tableView_clientes->setModel(modal);
    ui->tableView_clientes->hideColumn(ColId);
    ui->tableView_clientes->setColumnWidth(ColNome, width() / 3);
    for (int col : {ColFone, ColCelular, ColEmail})
        ui->tableView_clientes->resizeColumnToContents(col);
}

int Fornecedor::lerfornecedor(int id)
{
    // Should a customer have several rows, the lowest id is picked each time, so repeated saves
    // update the same row.
    query_forn->prepare(QStringLiteral("select id_fornecedor from fornecedor where id_cliente=:id"
                                       " order by id_fornecedor limit 1"));
    query_forn->bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(*query_forn)) {
        qDebug() << "lerfornecedor" << query_forn->lastError().text();
        return 0;
    }
    return query_forn->next() ? query_forn->value(0).toInt() : 0;
}

bool Fornecedor::gravarFornecedor(int id, const QString &cnpj, const QString &inscricao)
{
    if (id == 0)
        return false;
    // One supplier row per customer, also when two workstations save the
    // same customer at once: the customer's row is held while its supplier
    // row is looked up and written.
    Transaction transaction;
    QSqlQuery trava;
    trava.prepare(QStringLiteral("select id_cliente from cliente where id_cliente=:id for update"));
    trava.bindValue(QStringLiteral(":id"), id);
    // No row from next() means the customer no longer exists; nothing is written then.
    if (!transaction.ok() || !QueryUtility::exec(trava) || !trava.next()) {
        qDebug() << "gravarFornecedor" << trava.lastError().text();
        return false;
    }
    // Must stay after the lock: looked up earlier, two workstations could both find no row and
    // both insert one.
    const int existente = lerfornecedor(id);
    QSqlQuery grava;
    if (existente != 0) {
        grava.prepare(QStringLiteral("update fornecedor set cnpj=:cnpj, insc_est=:insc where id_fornecedor=:id"));
        grava.bindValue(QStringLiteral(":id"), existente);
    } else {
        grava.prepare(QStringLiteral("insert into fornecedor (id_cliente, cnpj, insc_est) values (:id, :cnpj, :insc)"));
        grava.bindValue(QStringLiteral(":id"), id);
    }
    grava.bindValue(QStringLiteral(":cnpj"), cnpj);
    grava.bindValue(QStringLiteral(":insc"), inscricao);
    if (!QueryUtility::exec(grava)) {
        qDebug() << "gravarFornecedor" << grava.lastError().text();
        return false;
    }
    // The customer's row stays locked until here, so the next save of the same customer sees the
    // row written above.
    return transaction.commit();
}

void Fornecedor::on_pushButton_procurar_clicked()
{
    lerclientes(ui->lineEdit_procura->text());
    MostraUsers();
}

void Fornecedor::on_tableView_clientes_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Reads from the clicked row whatever cell was hit, hidden id column included.
    const auto campo = [this, &index](int col) { return modal->index(index.row(), col).data(); };
    ui->label_nome->setText(campo(ColNome).toString());
    ui->lineEdit_cnpj->setText(campo(ColCnpj).toString());
    ui->lineEdit_inscr_est->setText(campo(ColInscricao).toString());
    id_cliente = campo(ColId).toInt();
}

void Fornecedor::on_pushButton_clicked()
{
    if (id_cliente == 0) {
        Utility::information(this, tr("Fornecedor"), tr("Selecione um cliente na lista!"));
        return;
    }
    if (!gravarFornecedor(id_cliente, ui->lineEdit_cnpj->text(), ui->lineEdit_inscr_est->text())) {
        // The fields stay as typed for another try.
        Utility::critical(this, tr("Fornecedor"), tr("Erro na gravação de dados!"));
        return;
    }
    // Repeats the search so that the table shows the stored values.
    lerclientes(ui->lineEdit_procura->text());
    MostraUsers();
    ui->lineEdit_cnpj->clear();
    ui->lineEdit_inscr_est->clear();
    ui->label_nome->setText(tr("[nome]"));
    // Another save needs a new click on the list.
    id_cliente = 0;
}
