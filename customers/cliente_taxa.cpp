// The delivery-fee rule of the customer dialog, in centavos.
#include "ui_cliente.h"

#include "app/configtags.h"
#include "app/queryutility.h"
#include "common/helpers.h"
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

std::optional<Money> Cliente::calcTaxaEntrega(Money precoKm, Money minimo, double distancia) const
{
    if (distancia < 0)
        return kSemTaxa;
    const Money v = arredondaTaxa(arredonda, taxaEntregaKm(precoKm, distancia, minimo));
    // A band that covers the distance sets the price by itself; bands that
    // could not be read leave the fee unknown, not the price by km.
    const std::optional<Money> faixa = QueryUtility::lerPrecoFaixakm(distancia);
    if (!faixa)
        return std::nullopt;
    if (faixa->isPositive())
        return *faixa;
    return v;
}

std::optional<Money> Cliente::addTaxaExtra(int bai, Money valor)
{
    if (valor.isNegative())
        return kSemTaxa;
    QSqlQuery query;
    query.prepare(QStringLiteral("select extra from extracondo where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai);
    if (!QueryUtility::exec(query)) {
        qWarning() << "addTaxaExtra" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return valor;
    return valor + Money::fromVariant(query.value(0));
}

std::optional<Money> Cliente::procuraBairro(int bai)
{
    return QueryUtility::lerTaxaEntrega(bai);
}

bool Cliente::lerTaxasKm()
{
    if (taxasKmLidas)
        return true;
    bool lidos[3] = {};
    const QString preco = Utility::lerConfigString(ConfigTag::PrecoKm, &lidos[0]);
    const QString minimo = Utility::lerConfigString(ConfigTag::TaxaKmMinima, &lidos[1]);
    const int passo = Utility::lerConfigInt(ConfigTag::ArredondaTaxaKm, &lidos[2]);
    if (!lidos[0] || !lidos[1] || !lidos[2]) {
        qWarning() << "Cliente: preço por km, mínimo ou arredondamento não lidos";
        return false;
    }
    // Read from the stored text, in its plain machine form: a float keeps
    // only seven digits. A setting the shop never made is 0.
    precoKm = Money::fromPlain(preco).value_or(Money());
    taxaMinima = Money::fromPlain(minimo).value_or(Money());
    arredonda = passo;
    taxasKmLidas = true;
    return true;
}

std::optional<Money> Cliente::taxaPorDistancia(double km, std::optional<int> bai)
{
    if (!lerTaxasKm())
        return std::nullopt;
    const std::optional<Money> taxa = calcTaxaEntrega(precoKm, taxaMinima, km);
    if (!taxa || !bai)
        return taxa;
    return addTaxaExtra(*bai, *taxa);
}

Money Cliente::taxaAtual() const
{
    return taxa_entrega;
}

void Cliente::setTaxaBase(std::optional<Money> base)
{
    m_taxaNaoLida = !base;
    if (!base || base->isNegative())
        taxaBase.reset();
    else
        taxaBase = *base;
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
    if (m_taxaNaoLida) {
        ui->label_taxaentrega->setText(QStringLiteral("não lida"));
        return;
    }
    // Until a fee is found (no address yet, or none for its street) the
    // label shows the form's empty caption, not the -1 that marks it.
    if (!taxaBase) {
        ui->label_taxaentrega->setText(QStringLiteral("[R$]"));
        return;
    }
    ui->label_taxaentrega->setText(taxa_entrega.toReais());
}
