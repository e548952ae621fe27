// Catalogue changes pushed to the online-ordering service: one synchronous
// request per change, true when the service reports it applied it. None of
// them touches the local database; the caller makes its local change and
// decides what a refused push means for it.
#pragma once

#include "app/money.h"

#include <QString>
#include <QVariantList>

class QSqlQueryModel;

namespace Utility {

// Amounts travel as text with two decimals and a point ("12.50").
// The online price of one shop code.
bool updatePriceMX(int idPizzaria, const QString &id, Money preco);
// Price and promotion price of one shop code.
bool updatePricePromoMX(int idPizzaria, const QString &id, Money preco, Money promo);
// Sales of one shop code paused (status 0) or resumed (1).
bool updateStatusMXbyID(int idPizzaria, const QString &id, int status);
// The same for parallel lists of shop ids, codes and statuses, one request
// per element; false when any was refused (the others are still sent) or
// when the lists differ in length.
bool updateStatusMX(const QVariantList &idPizzaria, const QVariantList &id, const QVariantList &status);
// The happy hour of one shop code: its price, the validity and daily window
// (epoch seconds, local time) and the weekday mask as stored locally. A
// removed happy hour is sent with start and end 10 and the mask 256.
bool updateHappyHourMX(int idPizzaria, const QString &id, qint64 start, qint64 end, Money preco, int diasemana);
// The happy-hour price of one shop code.
bool updatePriceHHMX(int idPizzaria, const QString &id, Money preco);
// A holiday ("dd/MM") added to or removed from the service.
bool addHoliday(int idPizzaria, const QString &data, const QString &descricao);
bool delHoliday(int idPizzaria, const QString &data);

// Pushes the price that each happy-hour promotion gives right now (the
// happy-hour price inside its window on a day of its mask, outside holidays;
// the normal price otherwise), read into model. Stops at the first refused
// push and answers false; true when every push went through (or there was
// none), false when the promotions or the holidays could not be read.
bool atualHappyHourMX(int idPizzaria, QSqlQueryModel *model);
// The same for one row of the freshly read list; false without a shop id or
// for a row that is not there.
bool atualHappyHourMXbyIndex(int row, int idPizzaria, QSqlQueryModel *model);

} // namespace Utility
