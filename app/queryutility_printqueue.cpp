/*
 * Reads and stores the printer routes of buttons, fills models with printers and priced menu
 * items, and works out time-limited promotion prices. SetarImpressora passes a box's choice to
 * GravarImpressora, which changes the lugar_prt row that ProcuraImpressora later reads.
 * lerItemHappyHour asks testaFeriado first and looks for a promotion only if the day is not listed
 * there. Errors do not leave as exceptions or codes of their own: they end in a log line or in the
 * same empty, false or zero result as "nothing found".
 */
#include "queryutility.h"

#include "clock.h"

#include <QComboBox>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

void QueryUtility::ImpressorasCadastradas(Login *, QSqlQueryModel *impressoras)
{
    // Without a model there is nowhere to put the list, so the database is not asked.
    if (!impressoras)
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from impressoras"));
    if (query.exec())
        fillModel(impressoras, query);
    else
        qDebug() << "ImpressorasCadastradas" << query.lastError().text();
}

QString QueryUtility::ProcuraImpressora(int codigo, const QString &host)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select nome_sistema from lugar_prt inner join impressoras on lugar_prt.id_impressora=impressoras.id_impressora "
        "where lugar_prt.cod_botao=:codigo and lugar_prt.hostname=:host"));
    query.bindValue(QStringLiteral(":codigo"), codigo);
    query.bindValue(QStringLiteral(":host"), host);
    // A failed read and a button without a route both give an empty string.
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

int QueryUtility::GravarImpressora(Login *, int local, int impressora, const QString &host)
{
    qDebug() << "GravarImpressora" << local << impressora;
    QSqlQuery query;
    query.prepare(QStringLiteral("select * from lugar_prt where cod_botao=:codigo and hostname=:host"));
    query.bindValue(QStringLiteral(":codigo"), local);
    query.bindValue(QStringLiteral(":host"), host);
    const bool read = query.exec();
    qDebug() << "registros" << (read ? query.size() : -1) << query.lastError().text();
    // Stopping here matters: a failed query has no next row, so the code below would take it for a
    // missing route and insert one.
    if (!read)
        return 0;
    QSqlQuery write;
    if (query.next()) {
        const int id = query.value(0).toInt();
        // For a route that exists, 0 means "no printer" and removes the row; another id replaces
        // the printer in place.
        if (impressora != 0) {
            write.prepare(QStringLiteral("update lugar_prt set id_impressora=:id_impressora where id_lugarprt=:id"));
            write.bindValue(QStringLiteral(":id_impressora"), impressora);
        } else {
            write.prepare(QStringLiteral("delete from lugar_prt where id_lugarprt=:id"));
        }
        write.bindValue(QStringLiteral(":id"), id);
    } else {
        qDebug() << "insert " << impressora << local << host;
        write.prepare(QStringLiteral("insert into lugar_prt (cod_botao, hostname, id_impressora  ) values (:codigo, "
                                     ":hostname, :id_impressora ) "));
        write.bindValue(QStringLiteral(":codigo"), local);
        write.bindValue(QStringLiteral(":hostname"), host);
        write.bindValue(QStringLiteral(":id_impressora"), impressora);
    }
    return write.exec() ? 1 : 0;
}

QString QueryUtility::SetarImpressora(Login *conn, int prt, QComboBox *comboBox, const QString &host)
{
    if (!comboBox)
        return QString();
    const QString data = comboBox->currentData().toString();
    // Empty box data converts to 0, which makes GravarImpressora delete an existing route.
    GravarImpressora(conn, prt, data.toInt(), host);
    return data;
}

bool QueryUtility::LeItemCardapio(int idcardapio, QSqlQueryModel *model)
{
    if (!model)
        return false;
    QSqlQuery query;
    // These are all inner joins, so an item missing its price, type, menu or size yields no row at
    // all.
    query.prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, item.item_descricao, tipo.tipo, preco.preco, "
        "cardapio.id_menu, menu.tipomenu, tamanho.tamanho, menu.opcoes, preco.id_preco from cardapio "
        "inner join preco on cardapio.id_preco=preco.id_preco inner join item on preco.id_item=item.id_item "
        "inner join tipo on item.id_tipo=tipo.id_tipo inner join menu on cardapio.id_menu=menu.id_menu "
        "inner join tamanho on preco.id_tamanho=tamanho.id_tamanho where cardapio.id_cardapio=:id"));
    query.bindValue(QStringLiteral(":id"), idcardapio);
    if (!query.exec()) {
        qDebug() << "LeItemCardapio" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

// data is compared as stored text; lerItemHappyHour passes day and month only, so 25 December is
// looked up as "25/12" in any year. A failed read counts as an ordinary day.
bool QueryUtility::testaFeriado(const QString &data)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select idFeriado from feriado where data=:data"));
    query.bindValue(QStringLiteral(":data"), data);
    return query.exec() && query.next();
}

bool QueryUtility::lerItemHappyHour(int id, float *valor)
{
    // Taken once, so that the date, the weekday and the time window are judged at the same moment.
    const QDateTime now = Clock::now();
    if (testaFeriado(now.toString(QStringLiteral("dd/MM"))))
        return false;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT startDate,EndDate,preco.promocao from promocao inner join preco on promocao.idPreco=preco.id_preco "
        "WHERE idPreco=:id and tipoPromo=2 and (promocao.diaSemana & :semana) and startDate<=:data and endDate>=:data"));
    query.bindValue(QStringLiteral(":id"), id);
    // One bit per weekday, from Monday as 1 to Sunday as 64. On a Wednesday dayOfWeek is 3, giving
    // 1 << 2 = 4, so a diaSemana of 5 covers Monday and Wednesday.
    query.bindValue(QStringLiteral(":semana"), 1 << (now.date().dayOfWeek() - 1));
    query.bindValue(QStringLiteral(":data"), now.toSecsSinceEpoch());
    if (!query.exec() || !query.next())
        return false;
    const QTime from = QDateTime::fromSecsSinceEpoch(qint32(query.value(0).toLongLong())).time();
    const QTime to = QDateTime::fromSecsSinceEpoch(qint32(query.value(1).toLongLong())).time();
    // The stored dates limit the days, and their clock times are moved to today as the daily
    // window. A promotion from 1 March 17:00 to 31 March 19:00 applies on 10 March between 17:00
    // and 19:00, both ends included. Outside the window valor keeps the caller's value.
    const QDateTime start(now.date(), from);
    const QDateTime end(now.date(), to);
    if (valor && now >= start && now <= end)
        *valor = query.value(2).toFloat();
    return true;
}
