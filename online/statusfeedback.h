// What the shop tells the online-ordering service as it happens: each routine
// sends one PUT and is true only when the service answers {"status": true}.
#pragma once

#include <QJsonObject>

namespace Utility {

// The shop's table list: {"idPizzaria": id, "mesas": [{"nummesa", "apelido", "idPizzaria"}, ...]}.
bool updateMesas(const QJsonObject &mesas);

} // namespace Utility
