/*
 * Lists the shop's iFood stores, refreshes the list from iFood and switches a store on or off by
 * double click. A refresh gets a token, asks for the merchants, checks the whole reply and merges
 * it into the table in one transaction before the view is loaded again. The view shows what the
 * table holds: each change is written there first and then read back through the shared model. The
 * hidden key column ties a shown row to its record.
 */
#include "online/ifood_lojas.h"
#include "ui_ifood_lojas.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "online/ifoodclient.h"

#include <QDebug>
#include <QHash>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the list.
enum { ColNome, ColEmpresa, ColId, ColLoja, ColChave };

const QString kTitulo = QStringLiteral("Lojas iFood");
// Must stay equal to the text the select in lerLojas() gives for ativa=1, because alteraLoja()
// recognises an active store by it.
const QString kAtiva = QStringLiteral("ATIVA");

// A merchant's text; one the reply leaves out is empty, as the columns
// take no NULL.
QString texto(const QJsonObject &loja, const QString &chave)
{
    const QString valor = loja.value(chave).toString();
    return valor.isNull() ? QStringLiteral("") : valor;
}

bool executa(QSqlQuery &query, const char *rotulo)
{
    if (QueryUtility::exec(query))
        return true;
    qWarning() << rotulo << query.lastError().text();
    return false;
}
} // namespace

ifood_lojas::ifood_lojas(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ifood_lojas)
{
    ui->setupUi(this);
    modelo = new QSqlQueryModel(this);
    lerLojas(modelo);
    ui->tableView->setModel(modelo);
    // Hidden after the model is set, since the view has no columns before that. The key stays
    // readable through the model.
    ui->tableView->hideColumn(ColChave);
    ui->tableView->resizeColumnsToContents();
    // Row heights follow the column widths, as a wrapped name needs more lines in a narrower
    // column.
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionResized, ui->tableView,
            &QTableView::resizeRowsToContents);
}

ifood_lojas::~ifood_lojas()
{
    delete ui;
}

void ifood_lojas::lerLojas(QSqlQueryModel *lojas)
{
    // Cleared before the query, so a failed read shows an empty list and not an outdated one.
    lojas->clear();
    QSqlQuery query;
    // The column order must match the enum above: Nome is 0 and id_ifoodlojas is 4, the value of
    // ColChave.
    query.prepare(QStringLiteral("select name as Nome, corporateName as Empresa, id as ID, case    when ativa=0 then"
                                 " 'INATIVA'   when ativa=1 then 'ATIVA'end as 'Loja',id_ifoodlojas from ifood_lojas"));
    if (executa(query, "lerLojas"))
        lojas->setQuery(query);
}

void ifood_lojas::mostrarLojas()
{
    lerLojas(modelo);
    // Clearing the model drops its columns and the view forgets which one was hidden, so this is
    // repeated after each load.
    ui->tableView->hideColumn(ColChave);
}

// One element without a text id refuses the whole reply, since gravarLista() deletes the stores it
// does not find there. An empty array passes and leaves no stores in the table.
bool ifood_lojas::listaValida(const QJsonDocument &lojas)
{
    if (!lojas.isArray())
        return false;
    for (const QJsonValue &loja : lojas.array()) {
        const QJsonValue id = loja.toObject().value(QStringLiteral("id"));
        if (!id.isString() || id.toString().isEmpty())
            return false;
    }
    return true;
}

void ifood_lojas::on_pushButton_lerlojas_clicked()
{
    // The token and its expiry are shared with the rest of the program, so a renewed one is stored
    // back in the globals.
    iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                    ifood_password, ifood_hostname);
    int erro = 0;
    const QJsonDocument lojas = Utility::getMerchants(iFood_token, &erro);
    // No answer, a refusal or a reply that is no merchant list would empty
    // the table and lose every store's switch: the stored list stays.
    if (erro != 0 || !listaValida(lojas)) {
        qWarning() << "ifood_lojas: lista de lojas não lida, erro" << erro;
        Utility::warning(this, kTitulo,
                         QStringLiteral("Não foi possível ler as lojas do iFood.\nA lista de lojas foi mantida."));
        return;
    }
    if (!gravarLojas(QJsonDocument(lojas.array())))
        return;
    mostrarLojas();
}

// Keeps the message out of gravarLista(): its transaction object is gone by the time the dialog
// waits for the operator.
bool ifood_lojas::gravarLojas(QJsonDocument lojas)
{
    if (gravarLista(lojas))
        return true;
    Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
    return false;
}

int ifood_lojas::lojasGuardadas()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from ifood_lojas"));
    // -1 tells a failed count from an empty table, which gives 0.
    if (!executa(query, "lojasGuardadas") || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Merges by merchant id. With A and B stored and B, C, C received, B is updated, C is inserted
// once and A is deleted. Each failure returns before commit().
bool ifood_lojas::gravarLista(const QJsonDocument &lojas)
{
    const auto falha = []() { return false; };
    Transaction transaction;
    if (!transaction.ok())
        return falha();
    // The stored stores, held until the new list is in.
    QSqlQuery guardadas;
    // "for update" locks the rows read, so no other workstation changes them between this
    // comparison and the commit.
    guardadas.prepare(QStringLiteral("select id_ifoodlojas, id from ifood_lojas for update"));
    if (!executa(guardadas, "gravarLojas"))
        return falha();
    QHash<int, QString> linhas;
    while (guardadas.next())
        linhas.insert(guardadas.value(0).toInt(), guardadas.value(1).toString());
    const QList<QString> ids = linhas.values();
    const QSet<QString> existentes(ids.begin(), ids.end());

    QSet<QString> listadas;
    for (const QJsonValue &valor : lojas.array()) {
        const QJsonObject loja = valor.toObject();
        const QString id = loja.value(QStringLiteral("id")).toString();
        // existentes is not extended by an insert, so a repeated id would otherwise be inserted a
        // second time.
        if (listadas.contains(id))
            continue;
        listadas.insert(id);
        QSqlQuery grava;
        if (existentes.contains(id)) {
            // ativa is left out on purpose of the merge: a known store keeps its switch, and a new
            // one takes the column's default.
            grava.prepare(QStringLiteral("update ifood_lojas set name=:name, corporateName=:corporateName where"
                                         " id=:id"));
        } else {
            grava.prepare(
                QStringLiteral("insert into ifood_lojas (name,corporateName,id) values(:name, :corporateName, :id)"));
        }
        grava.bindValue(QStringLiteral(":name"), texto(loja, QStringLiteral("name")));
        grava.bindValue(QStringLiteral(":corporateName"), texto(loja, QStringLiteral("corporateName")));
        grava.bindValue(QStringLiteral(":id"), id);
        if (!executa(grava, "gravarLojas"))
            return falha();
    }
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
        if (listadas.contains(it.value()))
            continue;
        QSqlQuery apaga;
        // Deletes by row key, taken from the locked rows, so just records seen at the start are
        // removed.
        apaga.prepare(QStringLiteral("delete from ifood_lojas where id_ifoodlojas=:id"));
        apaga.bindValue(QStringLiteral(":id"), it.key());
        if (!executa(apaga, "gravarLojas"))
            return falha();
    }
    if (!transaction.commit())
        return falha();
    return true;
}

// ativa is the state shown before the change, so "ATIVA" writes 0 and any other text writes 1.
bool ifood_lojas::alteraLoja(int id, QString ativa)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update ifood_lojas set ativa=:ativa where id_ifoodlojas=:id"));
    query.bindValue(QStringLiteral(":ativa"), ativa == kAtiva ? 0 : 1);
    query.bindValue(QStringLiteral(":id"), id);
    if (!executa(query, "alteraLoja")) {
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return false;
    }
    return true;
}

void ifood_lojas::on_tableView_doubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    // Key and state both come from the row as last loaded. The reload follows even after a failed
    // update, so the list shows what the table holds.
    alteraLoja(modelo->index(row, ColChave).data().toInt(), modelo->index(row, ColLoja).data().toString());
    mostrarLojas();
}
