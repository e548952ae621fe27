#include "app/limiteslinha.h"

#include <QRegularExpression>

#include <cmath>

namespace LimitesLinha {

namespace {
QString numero(double quantidade)
{
    return QString::number(quantidade, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString recusaQuantidade(double quantidade)
{
    if (!std::isfinite(quantidade))
        return QStringLiteral("Quantidade inválida: não é um número.");
    // Counted in grams, an integer.
    const qint64 gramas = std::fabs(quantidade) < 1e12 ? std::llround(quantidade * 1000.0) : -1;
    if (gramas <= 0 || gramas > qint64(kQuantidadeMaxima) * 1000)
        return QStringLiteral("Quantidade inválida (%1): a quantidade vai de 0,001 a 10.000.")
            .arg(std::fabs(quantidade) < 1e9 ? numero(quantidade) : QString::number(quantidade, 'g', 6));
    return QString();
}

// A price past any menu's (a billion reais and more), named short by its
// six leading digits ("1e+12", "1.23457e+09"), as printf's %g writes a
// number of that size: the sixth digit rounded half to even.
QString reaisCurto(qint64 centavos)
{
    const qint64 a = centavos < 0 ? -centavos : centavos;
    const QString digitos = QString::number(a / 100) + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    int expoente = digitos.size() - 3;
    qint64 mantissa = digitos.left(6).toLongLong();
    const QString resto = digitos.mid(6);
    const bool acimaDaMetade = resto.at(0) > QLatin1Char('5')
        || (resto.at(0) == QLatin1Char('5') && resto.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
    const bool metade = resto.at(0) == QLatin1Char('5') && !acimaDaMetade;
    if (acimaDaMetade || (metade && mantissa % 2 == 1))
        ++mantissa;
    QString m = QString::number(mantissa);
    if (m.size() > 6) { // 999999.5 rounds up to 1000000
        m.chop(1);
        ++expoente;
    }
    while (m.size() > 1 && m.endsWith(QLatin1Char('0')))
        m.chop(1);
    if (m.size() > 1)
        m.insert(1, QLatin1Char('.'));
    return QStringLiteral("%1%2e+%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString(), m)
        .arg(expoente, 2, 10, QLatin1Char('0'));
}

// The price as the message names it: "R$ 100001,00" (no thousands mark,
// as the operator types it), or short past a billion reais.
QString reais(qint64 centavos)
{
    if (centavos >= 100000000000LL || centavos <= -100000000000LL)
        return reaisCurto(centavos);
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("R$ %1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The price in centavos, as the column keeps it.
QString recusaPreco(Money preco, Preco regra)
{
    const qint64 minimo = regra == Preco::Positivo ? 1 : 0;
    if (preco.cents() < minimo || preco.cents() > kPrecoMaximoCentavos)
        return QStringLiteral("Preço inválido (%1): o preço vai de R$ %2 a R$ 100.000,00.")
            .arg(reais(preco.cents()),
                 regra == Preco::Positivo ? QStringLiteral("0,01") : QStringLiteral("0,00"));
    return QString();
}
} // namespace

QString recusa(double quantidade, Money preco, Preco regra)
{
    const QString q = recusaQuantidade(quantidade);
    if (!q.isEmpty())
        return q;
    return recusaPreco(preco, regra);
}

QString recusa(const QVariant &quantidade, const QVariant &preco, Preco regra)
{
    bool quantidadeLida = false;
    const double quantidadeValor = quantidade.toDouble(&quantidadeLida);
    if (!quantidadeLida)
        return QStringLiteral("Quantidade inválida: não é um número.");
    // Read as the statement binds it, so that what passes here is what is
    // written.
    const std::optional<Money> p = Money::fromNumber(preco);
    if (!p) {
        const QString q = recusaQuantidade(quantidadeValor);
        return q.isEmpty() ? QStringLiteral("Preço inválido: não é um número.") : q;
    }
    return recusa(quantidadeValor, *p, regra);
}

} // namespace LimitesLinha
