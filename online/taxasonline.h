// The delivery fees the shop's web shop shows: each neighbourhood's fee and
// whether the shop delivers there, pushed to the online-ordering service
// after the local write.
#pragma once

#include "app/money.h"

#include <QString>

namespace Utility {

// True when the shop has a web shop switched on (the service settings'
// "ativo"): only then do fee changes go to it.
bool lojaOnlineConfigurada();

// PUT "/api/apps/updatetaxa" {"valor": "12.50", "idPizzaria": id, "bairro": name};
// true only when the service answers {"status": true}.
bool updateTaxaApi(int idPizzaria, const QString &bairro, const Money &valor);
// PUT "/api/apps/statusbairro" {"status": "ON"/"OFF", "idPizzaria": id, "bairro": name}.
bool statusBairroApi(int idPizzaria, const QString &bairro, const QString &status);

} // namespace Utility
