// The delivery-fee rule of the customer dialog, in centavos.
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

Money Cliente::taxaEntregaKm(Money precoKm, double km, Money minimo)
{
    Money v = precoKm.times(km);
    if (minimo > v)
        v = minimo;
    return v;
}

Money Cliente::calcTaxaEntrega(Money precoKm, Money minimo, double distancia) const
{
    if (distancia < 0 || !taxaKmLida)
        return kSemTaxa;
    const Money v = arredondaTaxa(arredonda, taxaEntregaKm(precoKm, distancia, minimo));
    // A band that covers the distance sets the price by itself.
    const Money faixa = QueryUtility::lerPrecoFaixakm(distancia);
    if (faixa.isPositive())
        return faixa;
    return v;
}

Money Cliente::addTaxaExtra(int bai, Money valor)
{
    if (valor.isNegative())
        return kSemTaxa;
    QSqlQuery query;
    query.prepare(QStringLiteral("select extra from extracondo where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai);
    if (!QueryUtility::exec(query)) {
        qWarning() << "addTaxaExtra" << query.lastError().text();
        return valor;
    }
    if (!query.next())
        return valor;
    return valor + Money::fromVariant(query.value(0));
}

Money Cliente::procuraBairro(int bai)
{
    return QueryUtility::lerTaxaEntrega(bai);
}

Money Cliente::taxaAtual() const
{
    return taxa_entrega;
}

void Cliente::setTaxaBase(Money base)
{
    if (base.isNegative())
        taxaBase.reset();
    else
        taxaBase = base;
    // The surcharge counts once, on a fee that was found.
    taxa_entrega = taxaBase ? *taxaBase + taxa_extra : kSemTaxa;
}

void Cliente::setTaxaExtra(Money extra)
{
    taxa_extra = extra;
    taxa_entrega = taxaBase ? *taxaBase + taxa_extra : kSemTaxa;
}

void Cliente::mostraTaxa()
{
    // Until a fee is found (no address yet, or none for its street) the
    // label shows the form's empty caption, not the -1 that marks it.
    if (!taxaBase) {
        ui->label_taxaentrega->setText(QStringLiteral("[R$]"));
        return;
    }
    ui->label_taxaentrega->setText(taxa_entrega.toReais());
}
