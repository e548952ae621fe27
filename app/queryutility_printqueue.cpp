#include "queryutility.h"

#include "clock.h"

#include <QComboBox>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

void QueryUtility::ImpressorasCadastradas(Login *, QSqlQueryModel *impressoras)
{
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
    if (!read)
        return 0;
    QSqlQuery write;
    if (query.next()) {
        const int id = query.value(0).toInt();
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
    GravarImpressora(conn, prt, data.toInt(), host);
    return data;
}
