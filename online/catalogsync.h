// Catalogue changes pushed to the online-ordering service: one synchronous
// request per change, true when the service reports it applied it.
#pragma once

#include <QString>

namespace Utility {

// The online price of one shop code.
bool updatePriceMX(int idPizzaria, const QString &id, float preco);
// Price and promotion price of one shop code.
bool updatePricePromoMX(int idPizzaria, const QString &id, float preco, float promo);

} // namespace Utility
