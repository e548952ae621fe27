#include "queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

// ---- postcode databases: states and cities ------------------------------------

bool QueryUtility::LerEstados(QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select ufe_no, ufe_sg from log_faixa_uf"))) {
        qDebug() << "LerEstados" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerEstadosV2(QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("select estado, uf from cepbr_estado"))) {
        qDebug() << "LerEstadosV2" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerCidades(const QString &ufe, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select loc_nosub, ufe_sg, loc_nu_sequencial from log_localidade where ufe_sg=:ufe"));
    query.bindValue(QStringLiteral(":ufe"), ufe);
    if (!query.exec()) {
        qDebug() << "LerCidades" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::LerCidadesV2(const QString &ufe, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select cidade, cepbr_cidade.uf, id_cidade from cepbr_cidade WHERE cepbr_cidade.uf=:ufe "));
    query.bindValue(QStringLiteral(":ufe"), ufe);
    if (!query.exec()) {
        qDebug() << "LerCidadesV2" << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}
