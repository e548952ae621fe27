/*
 * Reads the shop's settings from loja, either all its rows into a caller's model or just the
 * service rate as an optional number, with the driver's error text logged when a query fails.
 */
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

bool QueryUtility::LerLoja(Login *, QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!exec(query, QStringLiteral(
            "SELECT nome, endereco, numero, bairro, cidade, estado, cep, fone, inscrest, cnpj, site, facebook, "
            "id_loja, config, hora_abertura, inscrmunicipal, qte_mesas, imprimecupom, numvias, taxaextra_condo, "
            "taxa_servico, coord, valcouvert, ligacouvert FROM loja"))) {
        qDebug() << "ler restaurante " << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

std::optional<double> QueryUtility::LerTaxaServico()
{
    SqlStatement query;
    query.prepare(QStringLiteral("SELECT taxa_servico FROM loja ORDER BY id_loja LIMIT 1"));
    if (!exec(query)) {
        qDebug() << "ler taxa de servico " << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    const double taxaServico = query.value(0).toDouble();
    return taxaServico;
}
