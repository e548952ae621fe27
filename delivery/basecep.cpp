#include "delivery/basecep.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

int BaseCep::proximoCodigoBairro()
{
    QSqlQuery query;
    if (QueryUtility::exec(query, QStringLiteral("select coalesce(max(bai_nu_sequencial), 0) + 1 from log_bairro")) && query.next())
        return query.value(0).toInt();
    qDebug() << "LeCodigoBairro" << query.lastError().text();
    return 0;
}

int BaseCep::proximoCodigoRua()
{
    QSqlQuery query;
    if (QueryUtility::exec(query, QStringLiteral("select coalesce(max(log_nu_sequencial), 0) + 1 from log_logradouro")) && query.next())
        return query.value(0).toInt();
    qDebug() << "LeCodigoRua" << query.lastError().text();
    return 0;
}

bool BaseCep::lerFaixaBairro(int bai_nu, int *cepmin, int *cepmax)
{
    *cepmin = 0;
    *cepmax = 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("select bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, "
                                 "fcb_suf_fim from log_faixa_bairro where bai_nu_sequencial=:bai_nu limit 1"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LeCepFaixaBairro" << query.lastError().text();
        return false;
    }
    if (query.next()) {
        *cepmin = query.value(2).toInt() * 1000 + query.value(3).toInt();
        *cepmax = query.value(4).toInt() * 1000 + query.value(5).toInt();
    }
    return true;
}

bool BaseCep::gravarFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax)
{
    QSqlQuery query;
    query.prepare(modo == 0 ? QStringLiteral("insert into log_faixa_bairro (bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, "
                                             "fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) values (:bai_nu, 1, :rad_ini, "
                                             ":suf_ini, :rad_fim, :suf_fim)")
                            : QStringLiteral("update log_faixa_bairro set fcb_rad_ini=:rad_ini, fcb_suf_ini=:suf_ini, "
                                             "fcb_rad_fim=:rad_fim, fcb_suf_fim=:suf_fim where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    bindFaixa(query, cepmin, cepmax);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "GravaFaixaBairro" << query.lastError().text();
    return false;
}

void BaseCep::bindFaixa(QSqlQuery &query, int cepmin, int cepmax)
{
    query.bindValue(QStringLiteral(":rad_ini"), cepmin / 1000);
    query.bindValue(QStringLiteral(":suf_ini"), cepmin % 1000);
    query.bindValue(QStringLiteral(":rad_fim"), cepmax / 1000);
    query.bindValue(QStringLiteral(":suf_fim"), cepmax % 1000);
}
