#include "app/limiteslinha.h"

#include <cmath>

namespace LimitesLinha {

namespace {
QString numero(double v, int casas)
{
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString recusaQuantidade(double quantidade)
{
    if (!std::isfinite(quantidade))
        return QStringLiteral("Quantidade inválida: não é um número.");
    // Counted in grams, an integer.
    const qint64 gramas = std::fabs(quantidade) < 1e12 ? std::llround(quantidade * 1000.0) : -1;
    if (gramas <= 0 || gramas > qint64(kQuantidadeMaxima) * 1000)
        return QStringLiteral("Quantidade inválida (%1): a quantidade vai de 0,001 a 10.000.")
            .arg(std::fabs(quantidade) < 1e9 ? numero(quantidade, 3) : QString::number(quantidade, 'g', 6));
    return QString();
}

// The price in centavos, as the column keeps it; reais only names it in
// the message.
QString recusaPreco(qint64 centavos, double reais, Preco regra)
{
    const qint64 minimo = regra == Preco::Positivo ? 1 : 0;
    if (centavos < minimo || centavos > kPrecoMaximoCentavos)
        return QStringLiteral("Preço inválido (%1): o preço vai de R$ %2 a R$ 100.000,00.")
            .arg(std::fabs(reais) < 1e9 ? QStringLiteral("R$ ") + numero(reais, 2) : QString::number(reais, 'g', 6),
                 regra == Preco::Positivo ? QStringLiteral("0,01") : QStringLiteral("0,00"));
    return QString();
}
} // namespace

QString recusa(double quantidade, Money preco, Preco regra)
{
    const QString q = recusaQuantidade(quantidade);
    if (!q.isEmpty())
        return q;
    return recusaPreco(preco.cents(), double(preco.cents()) / 100.0, regra);
}

QString recusa(double quantidade, double preco, Preco regra)
{
    const QString q = recusaQuantidade(quantidade);
    if (!q.isEmpty())
        return q;
    if (!std::isfinite(preco))
        return QStringLiteral("Preço inválido: não é um número.");
    const qint64 centavos = std::fabs(preco) < 1e15 ? Money::fromDouble(preco).cents()
                                                    : (preco < 0 ? -1 : kPrecoMaximoCentavos + 1);
    return recusaPreco(centavos, preco, regra);
}

QString recusa(const QVariant &quantidade, const QVariant &preco, Preco regra)
{
    bool okQ = false;
    bool okP = false;
    const double q = quantidade.toDouble(&okQ);
    const double p = preco.toDouble(&okP);
    if (!okQ)
        return QStringLiteral("Quantidade inválida: não é um número.");
    if (!okP)
        return QStringLiteral("Preço inválido: não é um número.");
    return recusa(q, p, regra);
}

} // namespace LimitesLinha
