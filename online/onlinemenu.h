// The shop's menu on the online-ordering service: readers of its menu and
// complement groups, item types, sizes and the items of a group, and the
// writes that create an item from a local entry, delete an item and create
// an item type. One request per call; the readers give the reply as it came
// (an array of rows, or an empty document when the service did not answer).
#pragma once

#include "app/money.h"

#include <QJsonDocument>
#include <QString>

namespace Utility {

// Rows {"id_menu", "item_menu", "mascara", "max_sel", "min_sel", "opcional"}.
QJsonDocument lerMXMenu(int idPizzaria);
QJsonDocument lerMXComplemento(int idPizzaria);
// Rows {"id_tipocardapio", "tipocardapio"}.
QJsonDocument lerMXTipo(int idPizzaria);
// Rows {"id_tamanho", "nome"}.
QJsonDocument lerMXTamanho(int idPizzaria);
// The items of one group; tipo and tamanho are the online type and size ids
// in decimal, or empty for any.
QJsonDocument lerMXMenuItens(int idMenu, const QString &tipo, const QString &tamanho);

// Deletes the online item idPrecoItem.
bool delItem(int idPrecoItem);
// Creates an online item of group menu from the local entry with shop code
// codigo. semana is the service's weekday mask (bit 0 Sunday).
bool insItem(int idPizzaria, const QString &codigo, const QString &nome, const QString &descricao, int tipo,
             int tamanho, Money preco, int menu, int maskCardapio, int semana, int info);
// Creates the online item type tipo.
bool insTipo(int idPizzaria, const QString &tipo);

} // namespace Utility
