#include "app/queryutility.h"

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
