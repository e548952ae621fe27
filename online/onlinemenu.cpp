/*
 * Builds the paths and JSON bodies of the menu requests and passes them to the apiNetwork calls,
 * keeping no state between them. Readers hand the reply document back unchecked, so judging it is
 * left to the caller. Writes go through writeStatus, which reduces the reply to a bool. Free text
 * bound for a path goes through segment first, while numbers go in as plain decimals.
 */
#include "online/onlinemenu.h"

#include "app/money.h"
#include "online/serviceapi.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace {
// A value placed in a request path as one segment: a "/" or "?" in it cannot
// change what is asked.
QString segment(const QString &value)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "A/1" becomes
    // "A%2F1", and an empty value stays empty.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A write's answer: its "status", with the service's message in the trace.
bool writeStatus(const char *what, const QJsonDocument &reply)
{
    // A reply that is an array or empty gives an empty object here, so it ends as false.
    const QJsonObject obj = reply.object();
    qDebug() << what << obj.value(QStringLiteral("message")).toString();
    const QJsonValue status = obj.value(QStringLiteral("status"));
    // Only a JSON true counts as success; 1 or "true" gives false.
    return status.isBool() && status.toBool();
}
} // namespace

QJsonDocument Utility::lerMXMenu(int idPizzaria)
{
    return apiNetworkGet(QStringLiteral("/api/itens/menu/") + QString::number(idPizzaria));
}

QJsonDocument Utility::lerMXComplemento(int idPizzaria)
{
    return apiNetworkGet(QStringLiteral("/api/itens/complemento/") + QString::number(idPizzaria));
}

QJsonDocument Utility::lerMXTipo(int idPizzaria)
{
    return apiNetworkGet(QStringLiteral("/api/itens/lertipo/") + QString::number(idPizzaria));
}

QJsonDocument Utility::lerMXTamanho(int idPizzaria)
{
    return apiNetworkGet(QStringLiteral("/api/itens/lertamanho/") + QString::number(idPizzaria));
}

QJsonDocument Utility::lerMXMenuItens(int idMenu, const QString &tipo, const QString &tamanho)
{
    // The three values go into one arg call because an encoded segment may itself hold "%2":
    // chained calls would take the "%2F" of a slash for a placeholder.
    return apiNetworkGet(QStringLiteral("/api/itens/leritensmenu/%1/%2/%3")
                             .arg(QString::number(idMenu), segment(tipo), segment(tamanho)));
}

bool Utility::delItem(int idPrecoItem)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), idPrecoItem);
    return writeStatus("delItem", apiNetworkPut(body, QStringLiteral("/api/itens/delitem/%1").arg(idPrecoItem)));
}

bool Utility::insItem(int idPizzaria, const QString &codigo, const QString &nome, const QString &descricao, int tipo,
                      int tamanho, Money preco, int menu, int maskCardapio, int semana, int info)
{
    QJsonObject body;
    body.insert(QStringLiteral("nome"), nome);
    body.insert(QStringLiteral("descricao"), descricao);
    body.insert(QStringLiteral("tipo"), tipo);
    body.insert(QStringLiteral("tamanho"), tamanho);
    body.insert(QStringLiteral("preco"), preco.toPlain());
    body.insert(QStringLiteral("menu"), menu);
    body.insert(QStringLiteral("semana"), semana);
    body.insert(QStringLiteral("mask_cardapio"), maskCardapio);
    body.insert(QStringLiteral("info_cardapio"), QString::number(info));
    // One arg call for both values, as the encoded codigo can contain "%" followed by digits.
    const QString path = QStringLiteral("/api/itens/insitem/%1/%2").arg(QString::number(idPizzaria), segment(codigo));
    return writeStatus("insItem", apiNetworkPost(body, path));
}

bool Utility::insTipo(int idPizzaria, const QString &tipo)
{
    QJsonObject body;
    body.insert(QStringLiteral("tipo"), tipo);
    return writeStatus("insTipo", apiNetworkPost(body, QStringLiteral("/api/itens/instipo/%1").arg(idPizzaria)));
}
