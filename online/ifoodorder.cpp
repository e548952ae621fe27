#include "online/ifoodorder.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "online/ifoodclient.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <cmath>

namespace {

QString text(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

QString text(const QJsonObject &o, const char *key)
{
    return text(o.value(QLatin1String(key)));
}

QJsonObject object(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toObject();
}

QJsonArray array(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toArray();
}

// iFood money values; also accepted as text.
float number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return float(v.toDouble());
    return v.toString().trimmed().toFloat();
}

// iFood gives UTC times; the shop keeps local time three hours behind.
qint64 shopTime(const QString &isoText)
{
    const QDateTime t = QDateTime::fromString(isoText.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!t.isValid())
        return 0;
    return t.addSecs(-10800).toSecsSinceEpoch();
}

struct Line {
    int cardapio = 0;
    QVariant qtde;
    QString obs;
    float preco = 0;
};

struct Group {
    qint64 key = 0;
    QList<Line> lines;
    int fracao = 0;
};

// Where the two API generations keep the parts of an order line.
struct ItemKeys {
    const char *price;
    const char *options;
    bool sizeCodes;       // a size's code may stand for the item (merchant API)
    bool optionOwnNote;   // an option row carries its own note (POS API)
};

const ItemKeys kMerchantItems{"unitPrice", "options", true, false};
const ItemKeys kPosItems{"price", "subItems", false, true};

// The lines of one item; false when a code is not in the menu.
bool itemLines(const QJsonObject &item, const ItemKeys &keys, qint64 *runningKey, int *count, Group *group)
{
    ++*count;
    *runningKey += *count;
    group->key = *runningKey;
    const QString note = Utility::cleanQString(text(item, "observations"));
    const QString code = text(item, "externalCode");
    const QJsonArray options = array(item, keys.options);
    const float itemQty = number(item, "quantity");

    int tipo = -1;
    const int entry = QueryUtility::LerItembyId(code, &tipo);
    if (entry != 0 || code.isEmpty()) {
        if (tipo == 1)
            ++group->fracao;
        if (entry != 0)
            group->lines << Line{entry, text(item, "quantity"), note, number(item, keys.price)};
        else if (options.isEmpty())
            return false; // an uncoded item is made of its options
        for (const QJsonValue &v : options) {
            const QJsonObject option = v.toObject();
            int optTipo = -1;
            const int optEntry = QueryUtility::LerItembyId(text(option, "externalCode"), &optTipo);
            if (optEntry == 0)
                return false;
            qDebug() << "achou  adicional tipomenu>" << optTipo;
            group->lines << Line{optEntry, double(number(option, "quantity") * itemQty),
                                 keys.optionOwnNote ? text(option, "observations") : note,
                                 number(option, keys.price)};
            ++*count;
            if (optTipo == 1)
                ++group->fracao;
        }
        return true;
    }
    if (!keys.sizeCodes)
        return false;

    // A code of a size: the options are the flavours in that size.
    const int tamanho = QueryUtility::lerTamanhobyId(code);
    if (tamanho == 0 || options.isEmpty())
        return false;
    for (const QJsonValue &v : options) {
        const QJsonObject option = v.toObject();
        int optTipo = -1;
        const int optEntry = QueryUtility::lerItembyIdTam(text(option, "externalCode"), tamanho, &optTipo);
        if (optEntry == 0)
            return false;
        const float price = float(std::round(double(number(option, keys.price)) * 100.0) / 100.0);
        group->lines << Line{optEntry, text(item, "quantity"), QString(), price};
        if (optTipo == 1)
            ++group->fracao;
    }
    return true;
}

bool fail(const QJsonDocument &order)
{
    ++rxErrorIfood;
    qDebug() << "NÃO inseriu no sistema " << rxErrorIfood;
    if (rxErrorIfood > 2) {
        Utility::saveJson(order);
        rxErrorIfood = 0;
    }
    return false;
}

// What both API generations store: the header row, the payment and the
// order lines.
struct StoredOrder {
    QString userEntrega;
    int status = Status::Integracao;
    qint64 horario = 0;
    qint64 limite = 0;
    float total = 0, entrega = 0, servico = 0, desconto = 0, ifoodShare = 0, shopShare = 0;
    QString target;
    int pagamento = 0;
    float troco = 0;
    QString cpf;
    QString correlationId;
    QString obsfinal;
    QVariant dadosUser; // null: not written
    float due = 0;
    int bandeira = 0;
    const char *detailAudit = "insertOrder(flagdetalhe):";
};

// The benefits of an order: discount D, iFood and shop shares, target list.
// Only the shape of the sponsorship values differs between generations.
void readBenefits(const QJsonArray &benefits, bool posApi, StoredOrder *out)
{
    float vouchers = 0, feeBenefit = 0;
    QStringList targets;
    for (const QJsonValue &v : benefits) {
        const QJsonObject b = v.toObject();
        QString target = text(b, "target");
        if (target == QLatin1String("PROGRESSIVE_DISCOUNT_ITEM"))
            target = QStringLiteral("PDITEM");
        else if (target == QLatin1String("ITEM"))
            target += (posApi ? QStringLiteral(" (%1)") : QStringLiteral("(%1)")).arg(text(b, "targetId"));
        targets << target;
        if (posApi) {
            const QJsonObject sp = object(b, "sponsorshipValues");
            out->ifoodShare += number(sp, "IFOOD");
            out->shopShare += number(sp, "MERCHANT");
        } else {
            for (const QJsonValue &s : array(b, "sponsorshipValues")) {
                const QJsonObject sp = s.toObject();
                const QString who = text(sp, "name");
                if (who == QLatin1String("IFOOD"))
                    out->ifoodShare += number(sp, "value");
                else if (who == QLatin1String("MERCHANT"))
                    out->shopShare += number(sp, "value");
            }
        }
        if (target == QLatin1String("DELIVERY_FEE"))
            feeBenefit = number(b, "value");
        else
            vouchers += number(b, "value");
    }
    out->target = targets.join(QLatin1Char(',')).left(30);
    out->desconto = vouchers + feeBenefit;
}

// Header, lines and payment in one transaction; true only after the commit.
bool writeOrder(Login *conn, const StoredOrder &h, const QJsonArray &items, const ItemKeys &keys,
                const QDateTime &start, const QJsonDocument &order)
{
    // The lookups and the payment write go through the default connection; the
    // header and lines must share its transaction.
    QSqlDatabase db = shopDb();
    Transaction transaction(db);
    if (!transaction.ok())
        return fail(order);

    QSqlQuery header(db);
    header.prepare(QStringLiteral(
        "insert into pedido (user_entrada, nickname, id_entrada, user_entrega, user_caixa, user_cozinha,"
        " user_admin, id_endereco, id_cliente, id_mesa, id_caixa, id_entrega, id_admin, embalagem, status,"
        " horario, limite, total, entrega, servico, desconto, voucher, ifoodvalor, merchantvalor, target,"
        " pagamento, troco, cpf, correlationid, obsfinal, dadosUser) values ('IFOOD', 'iFood', :id_entrada,"
        " :user_entrega, '', '', '', 0, 0, 0, 0, 0, 0, 1, :status, :horario, :limite, :total, :entrega,"
        " :servico, :desconto, :voucher, :ifoodvalor, :merchantvalor, :target, :pagamento, :troco, :cpf,"
        " :correlationid, :obsfinal, :dadosUser)"));
    header.bindValue(QStringLiteral(":id_entrada"), user_id);
    header.bindValue(QStringLiteral(":user_entrega"), h.userEntrega);
    header.bindValue(QStringLiteral(":status"), h.status);
    header.bindValue(QStringLiteral(":horario"), h.horario);
    header.bindValue(QStringLiteral(":limite"), h.limite);
    header.bindValue(QStringLiteral(":total"), h.total);
    header.bindValue(QStringLiteral(":entrega"), h.entrega);
    header.bindValue(QStringLiteral(":servico"), h.servico);
    header.bindValue(QStringLiteral(":desconto"), h.desconto);
    header.bindValue(QStringLiteral(":voucher"), h.desconto);
    header.bindValue(QStringLiteral(":ifoodvalor"), h.ifoodShare);
    header.bindValue(QStringLiteral(":merchantvalor"), h.shopShare);
    header.bindValue(QStringLiteral(":target"), h.target);
    header.bindValue(QStringLiteral(":pagamento"), h.pagamento);
    header.bindValue(QStringLiteral(":troco"), h.troco);
    header.bindValue(QStringLiteral(":cpf"), h.cpf);
    header.bindValue(QStringLiteral(":correlationid"), h.correlationId);
    header.bindValue(QStringLiteral(":obsfinal"), h.obsfinal);
    header.bindValue(QStringLiteral(":dadosUser"), h.dadosUser);
    if (!header.exec()) {
        qDebug() << "insertOrder pedido" << header.lastError().text();
        return fail(order);
    }
    const int idPedido = header.lastInsertId().toInt();

    qint64 key = start.toSecsSinceEpoch();
    int count = 0;
    QList<Group> groups;
    for (const QJsonValue &v : items) {
        Group group;
        if (!itemLines(v.toObject(), keys, &key, &count, &group)) {
            qDebug() << "insertOrder: item fora do cardapio" << h.correlationId;
            return fail(order);
        }
        groups << group;
    }
    for (const Group &group : qAsConst(groups)) {
        for (const Line &line : group.lines) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda)"
                " values (:id_pedido, :id_cardapio, :hora, :qtde, :obs, :preco, :fracao, :comanda)"));
            q.bindValue(QStringLiteral(":id_pedido"), idPedido);
            q.bindValue(QStringLiteral(":id_cardapio"), line.cardapio);
            q.bindValue(QStringLiteral(":hora"), group.key);
            q.bindValue(QStringLiteral(":qtde"), line.qtde);
            q.bindValue(QStringLiteral(":obs"), line.obs);
            q.bindValue(QStringLiteral(":preco"), line.preco);
            q.bindValue(QStringLiteral(":fracao"), group.fracao);
            q.bindValue(QStringLiteral(":comanda"), group.key);
            if (!q.exec()) {
                qDebug() << "insertOrder linha" << q.lastError().text();
                QueryUtility::gravaAuditoria(QLatin1String(h.detailAudit) + q.lastError().text(), false);
                return fail(order);
            }
        }
    }

    if (!QueryUtility::GravaFormaPagto(conn, idPedido, 1, {h.due}, {h.troco}, {h.pagamento}, {h.bandeira},
                                       {user_id}, {start.toSecsSinceEpoch()}))
        return fail(order);
    if (!transaction.commit())
        return fail(order);
    rxErrorIfood = 0;
    return true;
}

} // namespace

QString Utility::cleanQString(const QString &input)
{
    QString out;
    out.reserve(input.size());
    for (const QChar c : input)
        if (c.unicode() < 256)
            out.append(c);
    return out;
}

bool Utility::saveJson(const QJsonDocument &document)
{
    QString folder;
    QueryUtility::LerConfig(ConfigTag::LogAuditoria, &folder);
    const QString name =
        QStringLiteral("%1/ifoodErro_%2.txt").arg(folder, Clock::now().toString(QStringLiteral("yyMMddhhmm")));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const bool ok = file.write(document.toJson()) >= 0 && file.flush();
    return ok;
}

bool Utility::insertOrder(Login *conn, const QString &orderId, const QJsonDocument &order)
{
    const QDateTime start = Clock::now();
    if (order.isEmpty() || !order.isObject())
        return fail(order);
    const QJsonObject o = order.object();
    // The order carries the customer's name, address and telephone: only its
    // id goes to the trace.
    qDebug() << "inicio parse " << orderId;

    const QString orderType = text(o, "orderType");
    QString modo = orderType;
    if (modo.isEmpty() || modo == QLatin1String("DEFAULT"))
        modo = QStringLiteral("DELIVERY");
    QString mesa;
    if (modo == QLatin1String("INDOOR")) {
        const QJsonObject indoor = object(o, "indoor");
        mesa = text(indoor, "mode") == QLatin1String("TABLE") ? text(indoor, "observations") : text(indoor, "table");
    }

    const QJsonObject schedule = object(o, "schedule");
    const bool scheduled = !schedule.isEmpty();
    qint64 horario = 0;
    qint64 limite = 0;
    if (!scheduled) {
        horario = shopTime(text(o, "preparationStartDateTime"));
        limite = horario + 60 * qint64(orderType == QLatin1String("DELIVERY") ? limite_entrega : limite_balcao);
    } else {
        horario = shopTime(text(schedule, "deliveryDateTimeStart"));
        limite = horario + 60 * qint64(limite_entrega);
    }

    const QJsonObject customer = object(o, "customer");
    const QJsonObject phone = object(customer, "phone");
    const QString nome = QStringLiteral("%1 Pedido iFOOD %2").arg(text(customer, "name"), text(o, "displayId"));
    const QString fone = text(phone, "number");
    const QString localizer = text(phone, "localizer");
    const QString cpf = text(customer, "documentNumber");

    const QJsonObject delivery = object(o, "delivery");
    const QJsonObject address = object(delivery, "deliveryAddress");
    const QJsonObject coordinates = object(address, "coordinates");

    StoredOrder h;
    readBenefits(array(o, "benefits"), false, &h);
    const float desconto = h.desconto;

    const QJsonObject total = object(o, "total");
    const float subTotal = number(total, "subTotal");
    const float deliveryFee = number(total, "deliveryFee");
    const float additionalFees = number(total, "additionalFees");
    const float due = subTotal + deliveryFee - desconto;

    int pagamento = 0;
    QString payText = QStringLiteral("DINHEIRO");
    float troco = 0;
    QString brand;
    for (const QJsonValue &v : array(object(o, "payments"), "methods")) {
        const QJsonObject m = v.toObject();
        const QString change = text(object(m, "cash"), "changeFor");
        brand = text(object(m, "card"), "brand");
        troco = change.trimmed().toFloat();
        pagamento = Pagto::Dinheiro;
        const QString method = text(m, "method");
        if (method != QLatin1String("CASH")) {
            pagamento = Pagto::Cartao;
            payText = QStringLiteral("CARTÃO %1 %2")
                          .arg(brand, method == QLatin1String("DEBIT") ? QStringLiteral("DÉBITO")
                                                                       : QStringLiteral("CRÉDITO"));
        } else {
            payText += QStringLiteral(" Troco p/ R$%1,00 (R$%2)").arg(change, QString::number(troco - due, 'f', 2));
        }
        if (m.value(QLatin1String("prepaid")).toBool()) {
            pagamento = Pagto::PagoOnline;
            payText = QStringLiteral("PAGO ONLINE");
        }
    }

    const QString street = text(address, "streetName"), number_ = text(address, "streetNumber"),
                  bairro = text(address, "neighborhood"), complemento = text(address, "complement"),
                  referencia = text(address, "reference"), cidade = text(address, "city"),
                  cep = text(address, "postalCode");
    const QStringList fields{nome,       fone,   street, number_, bairro,
                             complemento, referencia, cidade, modo, localizer,
                             QString(),  text(delivery, "deliveredBy"), cep, QString()};
    const QString obsfinal = Utility::cleanQString(fields.join(QLatin1Char(':')));

    const QJsonObject dadosUser{
        {QStringLiteral("nome_user"), nome},
        {QStringLiteral("fone"), fone},
        {QStringLiteral("cpf"), cpf},
        {QStringLiteral("rua"), street},
        {QStringLiteral("numero"), number_},
        {QStringLiteral("bairro"), bairro},
        {QStringLiteral("complemento"), complemento},
        {QStringLiteral("referencia"), referencia},
        {QStringLiteral("cidade"), cidade},
        {QStringLiteral("cep"), cep},
        {QStringLiteral("coord"),
         QStringLiteral("%1,%2").arg(text(coordinates, "latitude"), text(coordinates, "longitude"))},
        {QStringLiteral("mesa"), mesa},
        {QStringLiteral("modo"), modo},
        {QStringLiteral("localizer"), localizer},
        {QStringLiteral("modoPagto"), payText},
        {QStringLiteral("apto_num"), QString()},
        {QStringLiteral("nome_endereco"), QString()},
    };

    h.userEntrega = orderType == QLatin1String("TAKEOUT") ? QStringLiteral("Balcão") : QString();
    h.status = scheduled ? Status::IntegrAgend : Status::Integracao;
    h.horario = horario;
    h.limite = limite;
    h.total = subTotal;
    h.entrega = deliveryFee;
    h.servico = additionalFees;
    h.pagamento = pagamento;
    h.troco = troco;
    h.cpf = cpf;
    h.correlationId = text(o, "id");
    h.obsfinal = obsfinal;
    h.dadosUser = QString::fromUtf8(QJsonDocument(dadosUser).toJson(QJsonDocument::Compact));
    h.due = due;
    h.bandeira = QueryUtility::lerBandeirabyBrand(brand);
    return writeOrder(conn, h, array(o, "items"), kMerchantItems, start, order);
}

namespace {

// The older API sends local times, "yyyy-MM-ddTHH:mm:ssZ" with both letters
// literal.
qint64 posTime(const QString &textValue)
{
    const QDateTime t = QDateTime::fromString(textValue, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

} // namespace

bool Utility::iFood_Orders2v3(Login *conn, const QString &orderId, const QString &token)
{
    if (token.isEmpty())
        return false;
    const QDateTime start = Clock::now();
    int error = 0;
    const QJsonDocument order = networkGet(
        IfoodApi::posBase() + QStringLiteral("/v3.0/orders/%1").arg(IfoodApi::pathSegment(orderId)),
        token, false, &error);
    // The order carries the customer's name, address and telephone: only its
    // id goes to the trace.
    qDebug() << "iFood_Orders2v3" << orderId << error;
    // An error reply's body is no order.
    if (error != 0 || !order.isObject() || order.object().isEmpty())
        return fail(order);
    const QJsonObject o = order.object();

    const QJsonObject method = object(o, "deliveryMethod");
    QString modo = text(method, "mode");
    if (modo.isEmpty())
        modo = QStringLiteral("DELIVERY");
    const bool scheduled = o.value(QLatin1String("scheduled")).toBool();
    const qint64 now = start.toSecsSinceEpoch();

    StoredOrder h;
    h.status = scheduled ? Status::IntegrAgend : Status::Integracao;
    if (scheduled) {
        h.horario = posTime(text(o, "preparationStartDateTime"));
        h.limite = posTime(text(o, "deliveryDateTime"));
    } else {
        h.horario = now;
        h.limite = now + 60 * qint64(modo == QLatin1String("DELIVERY") ? limite_entrega : limite_balcao);
    }

    const QJsonObject customer = object(o, "customer");
    const QString nome = QStringLiteral("%1 Pedido iFOOD %2").arg(text(customer, "name"), text(o, "shortReference"));
    // A colon would split the summary text.
    const QString fone = text(customer, "phone").replace(QLatin1Char(':'), QLatin1Char('-'));
    h.cpf = text(customer, "taxPayerIdentificationNumber");

    readBenefits(array(o, "benefits"), true, &h);

    const float totalPrice = number(o, "totalPrice");
    h.entrega = number(o, "deliveryFee");
    h.total = totalPrice - h.entrega;
    h.servico = 0;
    h.due = totalPrice - h.desconto;

    QString cardCode;
    for (const QJsonValue &v : array(o, "payments")) {
        const QJsonObject p = v.toObject();
        cardCode = text(p, "code");
        h.pagamento = Pagto::Dinheiro;
        if (cardCode != QLatin1String("DIN"))
            h.pagamento = Pagto::Cartao;
        if (p.value(QLatin1String("prepaid")).toBool())
            h.pagamento = Pagto::PagoOnline;
        h.troco = text(p, "changeFor").trimmed().toFloat();
    }
    h.bandeira = cardCode.isEmpty() ? 0 : QueryUtility::LerBandeirabyCodigo(cardCode);

    const QJsonObject address = object(o, "deliveryAddress");
    const QStringList fields{nome,
                             fone,
                             text(address, "streetName"),
                             text(address, "streetNumber"),
                             text(address, "neighborhood"),
                             text(address, "complement"),
                             text(address, "reference"),
                             text(address, "city"),
                             modo,
                             text(object(o, "localizer"), "id"),
                             text(method, "id"),
                             text(method, "deliveredBy"),
                             text(address, "postalCode"),
                             QString()};
    h.obsfinal = Utility::cleanQString(fields.join(QLatin1Char(':')));
    h.correlationId = orderId;
    h.detailAudit = "iFood_Orders2(flagdetalhe):";
    return writeOrder(conn, h, array(o, "items"), kPosItems, start, order);
}
