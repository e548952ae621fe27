/*
 * Resolves product and size codes to database ids and reads the menu tables for the iFood screens.
 * Code lookups return 0 for an empty code or one that is not found, and those returning an
 * optional int keep a failed statement apart as nullopt. List readers fill the caller's model and
 * refuse a null one before running anything. One method also writes: it matches incoming product
 * ids to price entries by code and reports the codes it could not place.
 */
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The menu entry and group kind of the first row of a code lookup that ran.
int firstRow(QSqlQuery &query, int *tipo)
{
    // The query must already have been executed, with the id in column 0 and the kind in column 1.
    if (!query.next()) {
        if (tipo)
            *tipo = -1;
        return 0;
    }
    if (tipo)
        *tipo = query.value(1).toInt();
    return query.value(0).toInt();
}

// The id of the only row of query; 0 for no row, -1 for several.
int onlyRow(QSqlQuery &query)
{
    // The order of the test matters: next is called only after the statement ran.
    if (!QueryUtility::exec(query) || !query.next())
        return 0;
    const int id = query.value(0).toInt();
    return query.next() ? -1 : id;
}
} // namespace

std::optional<int> QueryUtility::LerItembyId(const QString &Id, int *tipo)
{
    // Set before any return, so an empty code or a failed statement also leaves the kind at -1.
    // Passing null for tipo is allowed.
    if (tipo)
        *tipo = -1;
    if (Id.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cardapio.id_cardapio, menu.tipomenu from cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join menu on cardapio.id_menu=menu.id_menu where preco.id=:id limit 1 "));
    query.bindValue(QStringLiteral(":id"), Id);
    if (!exec(query)) {
        qDebug() << "LerItembyId" << query.lastError().text();
        return std::nullopt;
    }
    return firstRow(query, tipo);
}

// Works like LerItembyId but also requires the size, for codes that several sizes share.
std::optional<int> QueryUtility::lerItembyIdTam(const QString &Id, int idTam, int *tipo)
{
    if (tipo)
        *tipo = -1;
    if (Id.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT cardapio.id_cardapio, menu.tipomenu from cardapio"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join menu on cardapio.id_menu=menu.id_menu where preco.id=:id and id_tamanho=:idTam limit 1 "));
    query.bindValue(QStringLiteral(":id"), Id);
    query.bindValue(QStringLiteral(":idTam"), idTam);
    if (!exec(query)) {
        qDebug() << "lerItembyIdTam" << query.lastError().text();
        return std::nullopt;
    }
    return firstRow(query, tipo);
}

std::optional<int> QueryUtility::lerTamanhobyId(const QString &codPdv)
{
    if (codPdv.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_tamanho from tamanho where codpdv=:codpdv"));
    query.bindValue(QStringLiteral(":codpdv"), codPdv);
    if (!exec(query)) {
        qDebug() << "lerTamanhobyId" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return 0;
    const int id = query.value(0).toInt();
    // A code two sizes share names neither.
    return query.next() ? 0 : id;
}

// May fill several rows, since a code can belong to more than one price entry. An entry lacking
// its item, type or size row is dropped by the inner joins.
bool QueryUtility::ReadbyCode(const QString &code, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select preco.id_preco, tipo.id_tipo, tamanho.id_tamanho, preco.id_item, preco.id, item.item_nome,"
        " item.item_descricao, tipo.tipo, tamanho.tamanho, preco.cbarraspreco, preco.preco"
        " from preco inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho where preco.id=:code"));
    query.bindValue(QStringLiteral(":code"), code);
    if (!exec(query))
        return false;
    return fillModel(model, query);
}

int QueryUtility::checkIDbyTam(const QString &id, int idTam)
{
    if (id.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco from preco where id=:id and id_tamanho=:idTam"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":idTam"), idTam);
    // onlyRow gives -1 when several entries share the code and size, and qMax turns that into 0,
    // so a positive result names exactly one entry.
    const int found = qMax(0, onlyRow(query));
    qDebug() << found;
    return found;
}

// Returns 0 for a free or empty code, the id_preco of its only entry, or one of two constants for
// a shared code and a failed read. Callers must test for those constants before using the result
// as an id.
int QueryUtility::checkID(const QString &id)
{
    if (id.isEmpty())
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_preco from preco where id=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    // A code already shared by several entries is in use all the same: the
    // editors ask before creating a code, so it must not read as free; nor
    // must a code whose entries could not be read.
    if (!exec(query)) {
        qDebug() << "checkID" << query.lastError().text();
        return CodeUnread;
    }
    if (!query.next())
        return 0;
    const int found = query.value(0).toInt();
    return query.next() ? CodeInUseSeveral : found;
}

bool QueryUtility::LeriFood(QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    if (!exec(query, QStringLiteral("select * from ifood")))
        return false;
    fillModel(model, query);
    // Success here means there is at least one row to show, so an empty table gives false even
    // though the statement ran.
    return model->rowCount() > 0;
}

bool QueryUtility::lerMenuIfood(QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    if (!exec(query, QStringLiteral("SELECT menu.itemmenu, menu.id_menu from menu order by menu.tipomenu asc")))
        return false;
    return fillModel(model, query);
}

bool QueryUtility::lerItensIfood(int submenu, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    // The left joins keep a menu entry whose price or item is missing, with NULL in those columns.
    query.prepare(QStringLiteral(
        "select item.item_nome, item.item_descricao, preco.id, cardapio.id_menu, preco.preco"
        " from cardapio left join preco on cardapio.id_preco=preco.id_preco"
        " left join item on preco.id_item=item.id_item"
        " where cardapio.id_menu=:submenu order by item.item_nome asc"));
    query.bindValue(QStringLiteral(":submenu"), submenu);
    if (!exec(query))
        return false;
    return fillModel(model, query);
}

// Gives price entries their product id, with nome, codigo and id read as parallel lists. The
// returned text names the codes found in no entry, and is empty when there are none.
QString QueryUtility::atualUUID(const QStringList &nome, const QStringList &codigo, const QStringList &id)
{
    QString result;
    QSqlQuery precos;
    if (!exec(precos, QStringLiteral("select id_preco, id, uuid from preco")))
        qDebug() << "atualUUID" << precos.lastError().text();
    struct Row {
        int idPreco;
        QString code;
        QString uuid;
    };
    // The table is read once into memory, so each code is compared here without another select.
    QList<Row> rows;
    while (precos.next())
        rows.append({precos.value(0).toInt(), precos.value(1).toString(), precos.value(2).toString()});

    for (int i = 0; i < nome.size(); ++i) {
        // value gives an empty string past the end of the list, so a name without a code is
        // skipped.
        const QString code = codigo.value(i);
        if (code.isEmpty())
            continue;
        bool matched = false;
        for (Row &row : rows) {
            if (row.code != code)
                continue;
            // Marked before the uuid test, so a code whose entries already have a product id is
            // not reported as missing.
            matched = true;
            // Only entries without a product id yet take the new one.
            if (row.uuid != QLatin1String("-"))
                continue;
            QSqlQuery update;
            update.prepare(QStringLiteral("update preco set uuid=:id where id_preco=:idPreco "));
            update.bindValue(QStringLiteral(":id"), id.value(i));
            update.bindValue(QStringLiteral(":idPreco"), row.idPreco);
            // The copy in memory follows the table, so if the same code comes again in the lists,
            // the first id written stays.
            if (exec(update))
                row.uuid = id.value(i);
        }
        if (matched)
            continue;
        if (result.isEmpty()) {
            // The first missing code opens the message and later ones follow after a comma, as in
            // "Erro: 12-Suco, 15-Pizza".
            result = QStringLiteral("Erro: %1-%2").arg(code, nome.at(i));
        } else {
            // The length is tested before appending, so the last entry added may carry the text
            // past 199 characters.
            if (result.size() <= 199)
                result += QStringLiteral(", %1-%2").arg(code, nome.at(i));
            if (result.size() > 50)
                result += QLatin1Char('\n');
        }
    }
    return result;
}

// The ids are returned as text. The list is empty when no store is active and also when the
// statement fails.
QStringList QueryUtility::lerLojasAtivas()
{
    QStringList ids;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id from ifood_lojas where ativa=1"));
    if (exec(query))
        while (query.next())
            ids << query.value(0).toString();
    return ids;
}
