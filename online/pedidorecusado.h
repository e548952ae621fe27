// Online orders refused at the door (iFood, the web shop): an order whose
// values are not what the channel sends, or that does not add up, is not
// stored; it is kept here, one row per channel and order id, with the reason
// the operator reads in the online orders list and the document as it came.
// A channel that sends the same order again renews its row.
#pragma once

#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PedidoRecusado {

// The channels, as pedido.user_entrada names them.
inline const QString kIfood = QStringLiteral("IFOOD");
inline const QString kServico = QStringLiteral("MOXARO");

struct Situacao {
    bool lida = false;     // false: the read failed, nothing is known
    bool existe = false;
    bool avisado = false;  // the channel was told the shop did not take it
    bool cancelado = false; // the channel cancelled it on its side
};

struct Linha {
    qint64 horario = 0; // last time it came, Unix seconds
    QString canal;
    QString idExterno;
    QString motivo;
};

// Records the refusal (or renews its reason, document and time); false when
// it could not be written. *novo: the order was not refused before, or for
// another reason.
[[nodiscard]] bool registrar(const QString &canal, const QString &idExterno, const QString &motivo,
                             const QJsonDocument &conteudo, bool *novo = nullptr);
Situacao situacao(const QString &canal, const QString &idExterno);
[[nodiscard]] bool marcarAvisado(const QString &canal, const QString &idExterno);
[[nodiscard]] bool marcarCancelado(const QString &canal, const QString &idExterno);
// The order came in after all (the menu was mended): its refusal goes.
[[nodiscard]] bool esquecer(const QString &canal, const QString &idExterno);
// The refusals that came since desde (Unix seconds), the latest first;
// nothing when the read failed.
std::optional<QList<Linha>> recentes(qint64 desde);
// The orders of a channel refused and not yet reported to it, oldest first.
std::optional<QStringList> naoAvisados(const QString &canal);
// The channel's name for the operator ("iFood", "Loja online").
QString nomeCanal(const QString &canal);

} // namespace PedidoRecusado
