/*
 * Reads amounts, quantities, lists and objects out of an order's JSON and refuses the order at the
 * first value that breaks a rule. recusa keeps the reason; once ok() is false the readers return
 * zero or an empty value without looking further, so a caller can read many fields in a row and
 * ask for the result at the end. Numbers are judged as whole thousandths, not as floating point.
 */
#include "online/conferepedido.h"

#include "app/decimaltext.h"
#include "app/limiteslinha.h"

#include <optional>

namespace {

// Read to the thousandth: enough to tell a fraction of a centavo, and no
// 15-digit amount can overflow.
constexpr int kCasas = 3;

// A key that is missing and a key set to null are treated alike.
bool ausente(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// The value's digits in thousandths, from a JSON number or a decimal text.
// *numero says which of the two it was.
std::optional<qint64> milesimos(const QJsonValue &v, bool *numero)
{
    *numero = v.isDouble();
    if (v.isDouble()) {
        const double numeroJson = v.toDouble();
        // Printed in plain notation, without an exponent, and with one decimal more than is kept:
        // 12.345 is passed on as "12.3450", and 0.30000000000000004 as "0.3000".
        return DecimalText::parsePlain(QString::number(numeroJson, 'f', kCasas + 1), kCasas);
    }
    if (v.isString())
        return DecimalText::parsePlain(v.toString(), kCasas);
    return std::nullopt;
}

QString reais(qint64 centavos)
{
    return Money::fromCents(centavos).toReais();
}

} // namespace

QString ConferePedido::mostra(const QJsonValue &v)
{
    if (v.isString()) {
        // A reason names the value, not a page of it.
        QString t = v.toString();
        if (t.size() > 40)
            t = t.left(40) + QStringLiteral("…");
        return QStringLiteral("\"%1\"").arg(t);
    }
    if (v.isDouble()) {
        const double numeroJson = v.toDouble();
        // Fifteen digits hide the binary tail of a double: 0.1 is shown as "0.1".
        return QString::number(numeroJson, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isArray())
        return QStringLiteral("uma lista");
    if (v.isObject())
        return QStringLiteral("um objeto");
    return QStringLiteral("null");
}

void ConferePedido::recusa(const QString &motivo)
{
    // The first reason stays; a later one may be a mere consequence of it.
    if (m_motivo.isEmpty())
        m_motivo = motivo;
}

bool ConferePedido::leValor(const QJsonValue &v, const QString &nome, qint64 *centavos, bool *arredondado)
{
    bool numero = false;
    const std::optional<qint64> m = milesimos(v, &numero);
    if (!m) {
        // A finite number that does not fit 15 digits is too large; any other
        // value is no amount at all.
        recusa(numero ? QStringLiteral("%1 = %2: acima do limite.").arg(nome, mostra(v))
                      : QStringLiteral("%1 = %2: não é um valor em reais.").arg(nome, mostra(v)));
        return false;
    }
    const qint64 resto = *m % 10;
    // Only a text is refused for a fraction of a centavo. The text "10.005" ends here, while the
    // number 10.005 goes on to be rounded and flagged.
    if (resto != 0 && !numero) {
        recusa(QStringLiteral("%1 = %2: fração de centavo.").arg(nome, mostra(v)));
        return false;
    }
    // Halves away from zero, as Money rounds.
    *centavos = *m >= 0 ? (*m + 5) / 10 : -((-*m + 5) / 10);
    if (arredondado)
        *arredondado = resto != 0;
    if (*centavos < 0) {
        recusa(QStringLiteral("%1 = %2: valor negativo.").arg(nome, mostra(v)));
        return false;
    }
    return true;
}

Money ConferePedido::valor(const QJsonObject &o, const QString &chave, const QString &nome, Ausente falta,
                           qint64 maximoCentavos, bool *arredondado)
{
    if (arredondado)
        *arredondado = false;
    if (!ok())
        return Money();
    const QJsonValue v = o.value(chave);
    // A missing amount is refused only under Ausente::Recusa; otherwise it counts as zero and the
    // order goes on.
    if (ausente(v)) {
        if (falta == Ausente::Recusa)
            recusa(QStringLiteral("%1 não veio no pedido.").arg(nome));
        return Money();
    }
    qint64 centavos = 0;
    if (!leValor(v, nome, &centavos, arredondado))
        return Money();
    // Compared after rounding, and an amount equal to the limit still passes.
    if (centavos > maximoCentavos) {
        recusa(QStringLiteral("%1 = %2: acima do limite (%3).").arg(nome, mostra(v), reais(maximoCentavos)));
        return Money();
    }
    return Money::fromCents(centavos);
}

Money ConferePedido::preco(const QJsonObject &o, const QString &chave, const QString &nome, bool *arredondado)
{
    return valor(o, chave, nome, Ausente::Recusa, LimitesLinha::kPrecoMaximoCentavos, arredondado);
}

int ConferePedido::quantidade(const QJsonObject &o, const QString &chave, const QString &nome)
{
    if (!ok())
        return 0;
    const QJsonValue v = o.value(chave);
    if (ausente(v)) {
        recusa(QStringLiteral("%1 não veio no pedido.").arg(nome));
        return 0;
    }
    bool numero = false;
    const std::optional<qint64> m = milesimos(v, &numero);
    const qint64 maximo = qint64(LimitesLinha::kQuantidadeMaxima);
    // In thousandths, 2 and "2.0" are 2000 and pass as 2; 1.5 is 1500 and leaves 500, so it is
    // refused, as is 0. The !m test must stay first, since the others read *m.
    if (!m || *m % 1000 != 0 || *m < 1000 || *m > maximo * 1000) {
        // The limit in this text is written out by hand and has to be changed together with
        // kQuantidadeMaxima.
        recusa(QStringLiteral("%1 = %2: a quantidade deve ser um número inteiro de 1 a %3.")
                   .arg(nome, mostra(v), QStringLiteral("10.000")));
        return 0;
    }
    return int(*m / 1000);
}

QJsonArray ConferePedido::lista(const QJsonObject &o, const QString &chave, const QString &nome)
{
    if (!ok())
        return QJsonArray();
    const QJsonValue v = o.value(chave);
    // A missing list is an empty one, not a reason to refuse; itens is stricter.
    if (ausente(v))
        return QJsonArray();
    if (!v.isArray()) {
        recusa(QStringLiteral("%1 = %2: não é uma lista.").arg(nome, mostra(v)));
        return QJsonArray();
    }
    const QJsonArray a = v.toArray();
    for (int i = 0; i < a.size(); ++i) {
        if (!a.at(i).isObject()) {
            // One element of another type refuses the whole list, so callers can use toObject on
            // each. The position is counted from 1.
            recusa(QStringLiteral("%1: o elemento %2 (%3) não é um objeto.").arg(nome).arg(i + 1).arg(mostra(a.at(i))));
            return QJsonArray();
        }
    }
    return a;
}

QJsonArray ConferePedido::itens(const QJsonObject &o, const QString &chave)
{
    const QString nome = QStringLiteral("\"%1\"").arg(chave);
    if (!ok())
        return QJsonArray();
    // Checked before calling lista, which would return a missing list as empty and so lose the
    // difference between the two messages.
    if (ausente(o.value(chave))) {
        recusa(QStringLiteral("O pedido não tem itens (%1 não veio).").arg(nome));
        return QJsonArray();
    }
    const QJsonArray a = lista(o, chave, nome);
    if (ok() && a.isEmpty())
        recusa(QStringLiteral("O pedido não tem itens (%1 vazio).").arg(nome));
    return a;
}

QJsonObject ConferePedido::objeto(const QJsonObject &o, const QString &chave, const QString &nome)
{
    if (!ok())
        return QJsonObject();
    const QJsonValue v = o.value(chave);
    // Unlike in lista, a missing object is refused.
    if (ausente(v)) {
        recusa(QStringLiteral("%1 não veio no pedido.").arg(nome));
        return QJsonObject();
    }
    if (!v.isObject()) {
        recusa(QStringLiteral("%1 = %2: não é um objeto.").arg(nome, mostra(v)));
        return QJsonObject();
    }
    return v.toObject();
}

void ConferePedido::confere(const QString &nomeInformado, Money informado, const QString &nomeCalculado,
                            Money calculado, qint64 toleranciaCentavos)
{
    if (!ok())
        return;
    // The difference counts in both directions and the tolerance is included: with 1, 10.00 agrees
    // with 10.01 but not with 10.02.
    if ((informado - calculado).abs().cents() > toleranciaCentavos)
        recusa(QStringLiteral("%1 (%2) não confere com %3 (%4).")
                   .arg(nomeInformado, informado.toReais(), nomeCalculado, calculado.toReais()));
}
