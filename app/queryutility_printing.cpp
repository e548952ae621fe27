/*
 * Links buttons, printers and print jobs through SQL tables. A button code plus a workstation
 * leads through lugar_prt to a row of impressoras; RotaImpressora turns that row into a
 * "name:host" string, which findPrinter can resolve back to a printer id. Jobs are queued against
 * that id, listed by the workstation that holds the printer and deleted by their own queue id.
 * While an OpeningCache is current, the printer list and the routes are served from it, and saving
 * a route drops the cached routes. Several lookups keep a failed read apart from an empty answer,
 * through an optional or a flag, and callers should preserve that difference.
 */
#include "app/clock.h"
#include "app/globals.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QComboBox>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// A printer string is "name:host", the host being the workstation the printer
// is attached to: two workstations may each have a printer of one name, and
// the host part tells them apart. A bare name, or a string whose host has no
// printer of that name (as strings made on another workstation once were),
// takes this workstation's printer of that name, else the first registered.
int findPrinter(const QString &printer, QSqlQuery &query, bool *lido = nullptr)
{
    // Only the first colon separates the parts: "bar:PC2" gives name "bar" and host "PC2", and any
    // later colon stays in the host.
    const QString name = printer.section(QLatin1Char(':'), 0, 0);
    const QString host = printer.contains(QLatin1Char(':')) ? printer.section(QLatin1Char(':'), 1) : QString();
    // Each comparison yields 1 or 0, so desc puts a match first. For "bar:PC2" asked on PC1, with
    // "bar" registered as id 1 on PC3, id 3 on PC1 and id 7 on PC2, the order is 7, 3, 1; without
    // the row on PC2 it is 3, 1.
    query.prepare(QStringLiteral("select * from impressoras where nome_sistema=:printer "
                                 "order by hostname=:host desc, hostname=:local desc, id_impressora"));
    query.bindValue(QStringLiteral(":printer"), name);
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":local"), hostname);
    // The outcome is reported apart from the id, because 0 is returned both for a failed read and
    // for a printer that is not there.
    const bool ok = QueryUtility::exec(query);
    if (lido)
        *lido = ok;
    if (!ok || !query.first())
        return 0;
    // An empty name, as in "" or ":PC2", can match a row whose nome_sistema is empty; such a row
    // counts as no printer.
    if (query.value(QStringLiteral("nome_sistema")).toString().isEmpty())
        return 0;
    // The id is taken by position from a "select *", so id_impressora has to stay the first column
    // of the table.
    return query.value(0).toInt();
}
} // namespace

// ---- printers ---------------------------------------------------------------------

int QueryUtility::LeImpressora(Login *, const QString &printer, QSqlQueryModel *model, bool *lido)
{
    QSqlQuery query;
    const int id = findPrinter(printer, query, lido);
    // The model is filled from the same query that gave the id, and only when a printer was found;
    // otherwise it is not touched here.
    if (id)
        fillModel(model, query);
    return id;
}

// An empty optional means the printers could not be read; 0 means they were read and none has this
// name. Test the optional before the number.
std::optional<int> QueryUtility::LeImpressoraV2(const QString &printer)
{
    QSqlQuery query;
    bool lido = false;
    const int id = findPrinter(printer, query, &lido);
    if (!lido)
        return std::nullopt;
    return id;
}

bool QueryUtility::ImpressorasCadastradas(Login *, QSqlQueryModel *impressoras)
{
    // The sales screen and its dialogs show the printers in several boxes:
    // read once while it is open.
    OpeningCache *cache = OpeningCache::current();
    QSqlQuery guardada;
    if (cache && cache->result(QStringLiteral("impressoras"), &guardada)) {
        // A caller may pass no model; with a cached result the answer is still true.
        if (impressoras)
            impressoras->setQuery(guardada);
        return true;
    }
    SqlStatement query;
    query.prepare(QStringLiteral("select * from impressoras"));
    if (!exec(query)) {
        qDebug() << "ImpressorasCadastradas" << query.lastError().text();
        return false;
    }
    // Reached only after a successful read, so a failure is not remembered and the next call asks
    // the database again.
    if (cache)
        cache->putResult(QStringLiteral("impressoras"), OpeningCache::Kind::Printers, query.query());
    return fillModel(impressoras, query);
}

// False means either that the host has no printer or that the read failed; the caller cannot tell
// which.
bool QueryUtility::computerHasPrinter(const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_impressora FROM impressoras where hostname=:hostname limit 1 "));
    query.bindValue(QStringLiteral(":hostname"), host);
    return exec(query) && query.next();
}

// ---- print queue -------------------------------------------------------------------

int QueryUtility::GravaFilaImpressao(Login *, int idprt, int pedido, const QString &path, int relatorio, int mesa,
                                     int comanda)
{
    // 0 is what the printer lookups return for "not found", so such an id can be passed straight
    // in and no job is queued.
    if (idprt == 0)
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda ) "
                                 "values (:id_prt, :pedido, :path, :rel, :mesa, :comanda)"));
    query.bindValue(QStringLiteral(":id_prt"), idprt);
    query.bindValue(QStringLiteral(":pedido"), pedido);
    query.bindValue(QStringLiteral(":path"), path);
    query.bindValue(QStringLiteral(":rel"), relatorio);
    query.bindValue(QStringLiteral(":mesa"), mesa);
    query.bindValue(QStringLiteral(":comanda"), comanda);
    if (!exec(query)) {
        qDebug() << "GravaFilaImpressao" << query.lastError().text();
        return 0;
    }
    // In broker mode the broker's notice starts the next pass instead.
    if (modoSpooler != 2)
        printRelatorio = Clock::now();
    return 1;
}

int QueryUtility::LeFilaImpressao(Login *, const QString &host, QSqlQueryModel *model)
{
    QSqlQuery query;
    // The inner join leaves out jobs whose printer is no longer registered, while the left join
    // keeps jobs without a matching order, with id_endereco and nickname null. Column 9,
    // id_filaimpressao, is the value ApagaFilaImpressao needs.
    query.prepare(QStringLiteral(
        "select fila_impressao.pedido, pedido.id_endereco, impressoras.path, impressoras.fabricante, "
        "fila_impressao.arquivo, fila_impressao.tipo, impressoras.nome_sistema, fila_impressao.nummesa, "
        "fila_impressao.comanda, fila_impressao.id_filaimpressao, pedido.nickname from fila_impressao "
        "inner join impressoras on fila_impressao.id_prt=impressoras.id_impressora "
        "left join pedido on fila_impressao.pedido=pedido.id_pedido where impressoras.hostname=:host"));
    query.bindValue(QStringLiteral(":host"), host);
    if (!exec(query)) {
        qDebug() << " não leu fila " << query.lastError().text();
        return 0;
    }
    fillModel(model, query);
    // An empty queue also returns 1; 0 is kept for a read that failed.
    return 1;
}

// Despite its name, pedido is compared with id_filaimpressao. Pass the id of the queue row, not
// the order number, or another job may be deleted.
bool QueryUtility::ApagaFilaImpressao(Login *, int pedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from fila_impressao where id_filaimpressao=:pedido"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    return exec(query);
}

// ---- button routing ------------------------------------------------------------------

std::optional<QString> QueryUtility::ProcuraImpressora(int codigo, const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select nome_sistema from lugar_prt inner join impressoras on lugar_prt.id_impressora=impressoras.id_impressora "
        "where lugar_prt.cod_botao=:codigo and lugar_prt.hostname=:host"));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    query.bindValue(QStringLiteral(":host"), host);
    if (!exec(query)) {
        qDebug() << "ProcuraImpressora" << query.lastError().text();
        return std::nullopt;
    }
    // An empty string means the button has no route here, while a failed read has already returned
    // an empty optional. The name comes without its host, so findPrinter would prefer this
    // workstation's printer of that name.
    return query.next() ? query.value(0).toString() : QString();
}

namespace {
// Every button's route of host at once: code -> [printer id, name, host]
// of its first route, as the route's own statement reads it.
bool routesOf(const QString &host, QVariantHash *rotas)
{
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select lugar_prt.cod_botao, impressoras.id_impressora, nome_sistema, impressoras.hostname from lugar_prt"
        " inner join impressoras on lugar_prt.id_impressora=impressoras.id_impressora"
        " where lugar_prt.hostname=:host order by lugar_prt.id_lugarprt"));
    query.bindValue(QStringLiteral(":host"), host);
    if (!QueryUtility::exec(query))
        return false;
    while (query.next()) {
        const QString codigo = query.value(0).toString();
        // The rows come ordered by id_lugarprt and insert would replace an existing entry, so this
        // check is what keeps the first route. With rows (12, printer 3) and then (12, printer 5),
        // button 12 stays on printer 3.
        if (!rotas->contains(codigo))
            rotas->insert(codigo, QVariantList{query.value(1), query.value(2), query.value(3)});
    }
    return true;
}
} // namespace

// lida tells whether the routes could be read; id and impressora are filled only when a named
// printer was found. A button without a route thus comes back with lida true and no printer, which
// differs from a failed read.
QueryUtility::RotaLida QueryUtility::RotaImpressora(int codigo, const QString &host)
{
    RotaLida rota;
    // Both the cached and the direct path end here, so they build the same "name:host" form that
    // findPrinter splits.
    auto deLinha = [&rota](const QVariant &id, const QVariant &nome, const QVariant &estacao) {
        rota.lida = true;
        if (nome.toString().isEmpty())
            return;
        rota.id = id.toInt();
        // The two-argument arg fills both places in one pass, so a "%2" inside a printer name is
        // not replaced by the host.
        rota.impressora = QStringLiteral("%1:%2").arg(nome.toString(), estacao.toString());
    };
    // The sales screen reads a route for each of its printer boxes, and its
    // dialogs theirs again: the workstation's routes are read once while it
    // is open. Routes that could not be read are not asked once more route
    // by route: that only doubled the wait on a server that held the table.
    if (OpeningCache *cache = OpeningCache::current()) {
        // The host is part of the key, so routes of different workstations are not mixed.
        const QString chave = QStringLiteral("rotas:") + host;
        QVariant guardadas;
        if (!cache->value(chave, &guardadas)) {
            QVariantHash rotas;
            if (!routesOf(host, &rotas))
                return rota;
            guardadas = rotas;
            cache->putValue(chave, OpeningCache::Kind::Routes, guardadas);
        }
        // The key is the code as text, as routesOf stored it. An unknown code gives an empty list,
        // which the size check below turns into "read, but no route".
        const QVariantList linha = guardadas.toHash().value(QString::number(codigo)).toList();
        rota.lida = true;
        if (linha.size() == 3)
            deLinha(linha.at(0), linha.at(1), linha.at(2));
        return rota;
    }
    // With no cache open, only this button's route is read.
    SqlStatement query;
    query.prepare(QStringLiteral(
        "select impressoras.id_impressora, nome_sistema, impressoras.hostname from lugar_prt inner join impressoras "
        "on lugar_prt.id_impressora=impressoras.id_impressora "
        "where lugar_prt.cod_botao=:codigo and lugar_prt.hostname=:host"));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    query.bindValue(QStringLiteral(":host"), host);
    if (!exec(query)) {
        qDebug() << "RotaImpressora" << codigo << query.lastError().text();
        return rota;
    }
    rota.lida = true;
    if (query.next())
        deLinha(query.value(0), query.value(1), query.value(2));
    return rota;
}

// Stores one button's printer for a host: an existing route is updated, or deleted when impressora
// is 0, and a button without a route gets a new row. Returns 1 when the write succeeded, otherwise
// 0.
int QueryUtility::GravarImpressora(Login *, int local, int impressora, const QString &host)
{
    qDebug() << "GravarImpressora" << local << impressora;
    QSqlQuery find;
    find.prepare(QStringLiteral("select * from lugar_prt where cod_botao=:codigo and hostname=:host"));
    find.bindValue(QStringLiteral(":codigo"), local);
    find.bindValue(QStringLiteral(":host"), host);
    if (!exec(find)) {
        qDebug() << "registros" << 0 << find.lastError().text();
        return 0;
    }
    qDebug() << "registros" << find.size() << find.lastError().text();

    QSqlQuery write;
    if (find.next()) {
        // Read by position, so id_lugarprt has to stay the first column of lugar_prt.
        const int id = find.value(0).toInt();
        if (impressora != 0) {
            write.prepare(QStringLiteral("update lugar_prt set id_impressora=:id_impressora where id_lugarprt=:id"));
            write.bindValue(QStringLiteral(":id_impressora"), impressora);
        } else {
            write.prepare(QStringLiteral("delete from lugar_prt where id_lugarprt=:id"));
        }
        // Update and delete both name :id, so it is bound once after the choice between them.
        write.bindValue(QStringLiteral(":id"), id);
    } else {
        qDebug() << "insert " << impressora << local << host;
        write.prepare(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora  ) "
                                     "values (:codigo, :hostname, :id_impressora ) "));
        write.bindValue(QStringLiteral(":codigo"), local);
        write.bindValue(QStringLiteral(":hostname"), host);
        write.bindValue(QStringLiteral(":id_impressora"), impressora);
    }
    // RotaImpressora caches routes under this kind; if they were kept, it would go on returning
    // the printer chosen before.
    OpeningCache::forget(OpeningCache::Kind::Routes);
    return exec(write) ? 1 : 0;
}

QString QueryUtility::SetarImpressora(Login *conn, int prt, QComboBox *comboBox, const QString &host)
{
    if (!comboBox)
        return QString();
    // "Não Imprimir" carries empty data, which routes the button to printer 0.
    const QVariant data = comboBox->currentData();
    // A failed write shows only in this warning: the returned text is the box's choice, whether or
    // not it was stored.
    if (!GravarImpressora(conn, prt, data.toInt(), host))
        qWarning() << "SetarImpressora: rota não gravada" << prt << host;
    return data.toString();
}

// Picks a printer of the host whose gaveta is not 0, the preferred one first, then the lowest id.
// If 4 and 9 qualify, preferido 9 gives 9 and preferido 5 gives 4. No match and a failed read both
// give 0.
int QueryUtility::gavetaDaEstacao(const QString &host, int preferido)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select id_impressora from impressoras where hostname=:host and gaveta<>0"
                                 " order by id_impressora=:preferido desc, id_impressora limit 1"));
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":preferido"), preferido);
    if (!exec(query)) {
        qDebug() << "gavetaDaEstacao" << query.lastError().text();
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

// ---- print servers --------------------------------------------------------------------

std::optional<int> QueryUtility::isServer(const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT porta FROM servidores where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << "isServer" << query.lastError().text();
        return std::nullopt;
    }
    // A host without a row gives 0, and so does a porta that is not a number; " 8080 " gives 8080.
    // Only a failed read leaves the optional empty.
    return query.next() ? query.value(0).toString().trimmed().toInt() : 0;
}

std::optional<QString> QueryUtility::ipServer(int id, const QString &, int *porta)
{
    // Cleared first, so the caller gets a defined port on every return path.
    if (porta)
        *porta = 0;
    QSqlQuery query;
    // The left join keeps a printer whose host has no row in servidores; its ip and porta are then
    // null and come out as empty text and 0. An unknown printer id gives the same result.
    query.prepare(QStringLiteral("SELECT ip,porta FROM `impressoras` left join servidores on "
                                 "impressoras.hostname=servidores.hostname WHERE id_impressora=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query)) {
        qDebug() << "ipServer" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return QString();
    if (porta)
        *porta = query.value(1).toString().trimmed().toInt();
    return query.value(0).toString();
}
