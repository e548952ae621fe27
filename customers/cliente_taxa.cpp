// The delivery-fee rule of the customer dialog. Amounts are worked out in
// centavos; the float interface is what the screens hand around.
#include "ui_cliente.h"

#include "app/queryutility.h"
#include "customers/cliente.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Raised to the shop's step: mode 0 to the next half real (a value on a
// half stays), any other mode to the next whole real; whole values stay.
Money arredondaTaxa(int modo, Money v)
{
    const qint64 c = v.cents();
    const qint64 resto = c % 100;
    if (resto == 0 || c < 0)
        return v;
    if (modo == 0) {
        if (resto == 50)
            return v;
        return Money::fromCents(c - resto + (resto < 50 ? 50 : 100));
    }
    return Money::fromCents(c - resto + 100);
}
} // namespace

float Cliente::taxaEntregaKm(float taxaKm, float km, float min)
{
    Money v = Money::fromFloat(taxaKm).times(double(km));
    const Money minimo = Money::fromFloat(min);
    if (minimo > v)
        v = minimo;
    return v.toFloat();
}

float Cliente::calcTaxaEntrega(float taxa, float minimo, float distancia) const
{
    if (distancia < 0)
        return -1;
    const Money v = arredondaTaxa(arredonda, Money::fromFloat(taxaEntregaKm(taxa, distancia, minimo)));
    // A band that covers the distance sets the price by itself.
    const Money faixa = Money::fromFloat(QueryUtility::lerPrecoFaixakm(distancia));
    if (faixa.isPositive())
        return faixa.toFloat();
    return v.toFloat();
}

float Cliente::addTaxaExtra(int bai, float valor)
{
    if (Money::fromFloat(valor).isNegative())
        return -1;
    QSqlQuery query;
    query.prepare(QStringLiteral("select extra from extracondo where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai);
    if (!query.exec()) {
        qWarning() << "addTaxaExtra" << query.lastError().text();
        return valor;
    }
    if (!query.next())
        return valor;
    return (Money::fromFloat(valor) + Money::fromVariant(query.value(0))).toFloat();
}

float Cliente::procuraBairro(int bai)
{
    return QueryUtility::lerTaxaEntrega(bai);
}

float Cliente::taxaAtual() const
{
    return taxa_entrega;
}

void Cliente::setTaxaBase(float base)
{
    const Money m = Money::fromFloat(base);
    if (m.isNegative())
        taxaBase.reset();
    else
        taxaBase = m;
    // The surcharge counts once, on a fee that was found.
    taxa_entrega = taxaBase ? (*taxaBase + taxa_extra).toFloat() : -1.0f;
}

void Cliente::setTaxaExtra(float extra)
{
    taxa_extra = Money::fromFloat(extra);
    taxa_entrega = taxaBase ? (*taxaBase + taxa_extra).toFloat() : -1.0f;
}

void Cliente::mostraTaxa()
{
    // Until a fee is found (no address yet, or none for its street) the
    // label shows the form's empty caption, not the -1 that marks it.
    if (!taxaBase) {
        ui->label_taxaentrega->setText(QStringLiteral("[R$]"));
        return;
    }
    ui->label_taxaentrega->setText(Money::fromFloat(taxa_entrega).toReais());
}
