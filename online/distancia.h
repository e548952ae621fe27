// Road distances through the online-ordering service. The program does not
// talk to a map service itself: the service answers with a distance-matrix
// document in the map service's own format, and the readers below take what
// the delivery fee needs from it. The same service also tells the shop its
// own id.
#pragma once

#include <QJsonDocument>
#include <QString>

namespace Utility {

// GET "/api/merchants/getdistance/<origem>/<destino>/<key>": apostrophes of
// both addresses become blanks and every segment is percent-encoded, the maps
// key too, so that no text can change the request. Empty on failure, on
// time-out, without a key, and while a database transaction is open (the
// wait must never hold the shop's tables).
QJsonDocument lerDistancia(const QString &key, const QString &origem, const QString &destino);
// GET "/api/merchants/getgeocode/<origem>/<key>", encoded the same way.
QJsonDocument lerGeoCode(const QString &key, const QString &origem);
// GET "/api/merchants/getid/<user>/<password>": the caller passes the service
// user and the MD5 hex digest of its password; both travel percent-encoded.
// The answer holds "id_pizzaria".
QJsonDocument lerAPIMerchantID(const QString &user, const QString &password);

// The distance in km of the last element of the first row whose status is
// "OK" and that carries a distance value in metres; -1 when there is none
// (an empty answer, a refusal, an address the map service could not route).
float distanciaGoogleMaps(const QJsonDocument &answer);
// The last destination address as the map service understood it; "NOK" when
// the answer has none.
QString destinoDistanceMatrix(const QJsonDocument &answer);
// The map service's refusal text ("REQUEST_DENIED"); empty otherwise.
QString errorMsg(const QJsonDocument &answer);

} // namespace Utility
