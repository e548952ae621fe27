/*
 * Builds and reads the colon-separated texts of the broker messages. Receivers parse() a text
 * once, then put the result to the is...For() tests, which compare it with their own shop id or
 * host.
 */
#include "platform/amqp/brokermessage.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// A shop id is a plain positive decimal: no sign, blanks or other digits.
bool shopIdOf(const QString &field, int *id)
{
    // Nine digits at most keep the value within int: 999999999 fits, so toInt() cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(field).hasMatch())
        return false;
    *id = field.toInt();
    return *id > 0;
}
} // namespace

BrokerMessage::Parsed BrokerMessage::parse(const QString &text)
{
    Parsed m;
    const QStringList f = text.split(QLatin1Char(':'));
    // The field count is part of each form: "ping:12" has two fields, while "ping:12:x" matches no
    // branch and stays Other.
    if (f.size() == 2 && (f.at(0) == QLatin1String("ping") || f.at(0) == QLatin1String("pedido_novo"))) {
        if (shopIdOf(f.at(1), &m.shopId))
            m.kind = f.at(0) == QLatin1String("ping") ? Kind::Ping : Kind::PedidoNovo;
    } else if (f.size() == 4 && f.at(0) == QLatin1String("status")) {
        bool ok = false;
        const int st = f.at(3).toInt(&ok);
        if (shopIdOf(f.at(1), &m.shopId) && ok && st >= 1 && st <= 4) {
            m.kind = Kind::Status;
            m.orderId = f.at(2);
            m.status = st;
        }
    } else if (f.size() == 3 && f.at(0) == QLatin1String("print") && !f.at(2).isEmpty()) {
        m.kind = Kind::Print;
        m.printer = f.at(1);
        m.host = f.at(2);
    }
    // A rejected text may have filled some fields already: "status:7:A1:9" stores shop 7 before
    // the 9 fails the range. Resetting keeps such leftovers from callers.
    if (m.kind == Kind::Other)
        m = Parsed();
    return m;
}

QString BrokerMessage::ping(int shopId)
{
    return QStringLiteral("ping:%1").arg(shopId);
}

QString BrokerMessage::pedidoNovo(int shopId)
{
    return QStringLiteral("pedido_novo:%1").arg(shopId);
}

QString BrokerMessage::status(int shopId, const QString &orderId, int st)
{
    return QStringLiteral("status:%1:%2:%3").arg(shopId).arg(orderId).arg(st);
}

QString BrokerMessage::print(const QString &printerSystemName, const QString &printerHost)
{
    // Both values go in with one arg() call, so a "%2" inside the printer name is not taken for a
    // placeholder.
    return QStringLiteral("print:%1:%2").arg(printerSystemName, printerHost);
}

bool BrokerMessage::isPingFor(const Parsed &m, int shopId)
{
    return m.kind == Kind::Ping && shopId != 0 && m.shopId == shopId;
}

bool BrokerMessage::isPedidoNovoFor(const Parsed &m, int shopId)
{
    return m.kind == Kind::PedidoNovo && shopId != 0 && m.shopId == shopId;
}

bool BrokerMessage::isPrintFor(const Parsed &m, const QString &host)
{
    // An empty host matches nothing.
    return m.kind == Kind::Print && !host.isEmpty() && m.host == host;
}
