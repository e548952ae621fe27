// The values of an order that comes from outside (iFood, the web shop),
// checked where they enter. An amount is a JSON number or a decimal text of
// whole centavos, a quantity a whole number of units, each within what its
// column and a shop's menu hold; a value of any other type is refused, never
// read as zero. The first value that fails refuses the whole order, and its
// reason is kept in the operator's words.
#pragma once

#include "app/money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class ConferePedido
{
public:
    // The largest amount of the order's header columns (decimal(12,2)) and
    // of its discount shares (decimal(10,2)).
    static constexpr qint64 kMaximoCabecalho = 999999999999LL;
    static constexpr qint64 kMaximoDesconto = 9999999999LL;

    // What a key that is absent (or null) means.
    enum class Ausente { Recusa, Zero };

    // An amount of the order, never negative. A JSON number is taken to the
    // nearest centavo (the channels send binary numbers, and a flavour's
    // share of a pizza may carry a fraction of a centavo); a text must be an
    // amount of whole centavos ("12.50", "12,50", "1.234,50"). *arredondado
    // says whether a number was rounded.
    Money valor(const QJsonObject &o, const QString &chave, const QString &nome, Ausente ausente,
                qint64 maximoCentavos = kMaximoCabecalho, bool *arredondado = nullptr);
    // A line's unit price: as valor, from R$ 0,00 to the largest price of a
    // line of the shop.
    Money preco(const QJsonObject &o, const QString &chave, const QString &nome, bool *arredondado = nullptr);
    // A line's quantity: a whole number of units, from 1 to the largest
    // quantity of a line of the shop.
    int quantidade(const QJsonObject &o, const QString &chave, const QString &nome);
    // The order's lines: a list of objects, at least one.
    QJsonArray itens(const QJsonObject &o, const QString &chave);
    // A list the order may leave out (none when absent); anything else but
    // a list of objects is refused.
    QJsonArray lista(const QJsonObject &o, const QString &chave, const QString &nome);
    // An object the order must bring.
    QJsonObject objeto(const QJsonObject &o, const QString &chave, const QString &nome);
    // A total that must agree with what it is made of, within tolerancia
    // centavos.
    void confere(const QString &nomeInformado, Money informado, const QString &nomeCalculado, Money calculado,
                 qint64 toleranciaCentavos);
    // Refuses the order (the first reason stays).
    void recusa(const QString &motivo);

    bool ok() const { return m_motivo.isEmpty(); }
    QString motivo() const { return m_motivo; }

    // The value as the channel wrote it, for a reason: "abc" in quotes,
    // numbers and true/false as they are.
    static QString mostra(const QJsonValue &v);

private:
    // The amount in centavos, or a reason.
    bool leValor(const QJsonValue &v, const QString &nome, qint64 *centavos, bool *arredondado);

    QString m_motivo;
};
