#include "online/ifoodorder.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "online/ifoodclient.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariantList>

namespace {

QString text(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double numeroJson = v.toDouble();
        return QString::number(numeroJson, 'g', 15);
    }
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

// An iFood amount (also accepted as text), to the nearest centavo.
Money amount(const QJsonObject &o, const char *key)
{
    return Money::fromVariant(o.value(QLatin1String(key)).toVariant());
}

double quantity(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    const double quantidade = v.isDouble() ? v.toDouble() : v.toString().trimmed().toDouble();
    return quantidade;
}

// An iFood moment in Unix seconds. Both API generations write ISO 8601 with
// the zone it is in ("Z", "-03:00"), with or without milliseconds; a text
// without a zone is taken as local time. A missing or unreadable text gives
// the fallback, so that the order still shows among today's orders.
qint64 isoSeconds(const QString &isoText, qint64 fallback)
{
    const QDateTime t = QDateTime::fromString(isoText.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) {
        qDebug() << "iFood: horário ilegível, usado o atual" << isoText;
        return fallback;
    }
    return t.toSecsSinceEpoch();
}

// The summary text: a colon inside a value would shift the later fields
// (and field 8, the mode, decides which status goes back to iFood).
QString summary(QStringList fields)
{
    for (QString &field : fields)
        field.replace(QLatin1Char(':'), QLatin1Char('-'));
    return Utility::cleanQString(fields.join(QLatin1Char(':')));
}

struct Line {
    int cardapio = 0;
    QVariant qtde;
    QString obs;
    Money preco;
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

// The lines of one item; false when a code is not in the menu, or when the
// menu could not be read (*cardapioLido false then: the order is not known
// to hold an unknown item).
bool itemLines(const QJsonObject &item, const ItemKeys &keys, qint64 *runningKey, int *count, Group *group,
               bool *cardapioLido)
{
    *cardapioLido = true;
    ++*count;
    *runningKey += *count;
    group->key = *runningKey;
    const QString note = Utility::cleanQString(text(item, "observations"));
    const QString code = text(item, "externalCode");
    const QJsonArray options = array(item, keys.options);
    const double itemQty = quantity(item, "quantity");

    int tipo = -1;
    const std::optional<int> lido = QueryUtility::LerItembyId(code, &tipo);
    if (!lido) {
        *cardapioLido = false;
        return false;
    }
    const int entry = *lido;
    if (entry != 0 || code.isEmpty()) {
        if (tipo == 1)
            ++group->fracao;
        if (entry != 0)
            group->lines << Line{entry, text(item, "quantity"), note, amount(item, keys.price)};
        else if (options.isEmpty())
            return false; // an uncoded item is made of its options
        for (const QJsonValue &v : options) {
            const QJsonObject option = v.toObject();
            int optTipo = -1;
            const std::optional<int> optLido = QueryUtility::LerItembyId(text(option, "externalCode"), &optTipo);
            if (!optLido)
                *cardapioLido = false;
            const int optEntry = optLido.value_or(0);
            if (optEntry == 0)
                return false;
            qDebug() << "achou  adicional tipomenu>" << optTipo;
            group->lines << Line{optEntry, quantity(option, "quantity") * itemQty,
                                 keys.optionOwnNote ? text(option, "observations") : note,
                                 amount(option, keys.price)};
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
        group->lines << Line{optEntry, text(item, "quantity"), QString(), amount(option, keys.price)};
        if (optTipo == 1)
            ++group->fracao;
    }
    return true;
}

// Failed stores, counted per order: one order that keeps failing must not be
// mistaken for three different ones, nor spare the others their retries.
QHash<QString, int> g_failures;
constexpr int kMaxFailingOrders = 500;

bool countFailure(const QString &orderId, const QJsonDocument &order)
{
    if (g_failures.size() >= kMaxFailingOrders && !g_failures.contains(orderId))
        g_failures.clear(); // orders iFood gave up on long ago
    const int failures = ++g_failures[orderId];
    rxErrorIfood = failures;
    qDebug() << "NÃO inseriu no sistema " << orderId << failures;
    if (failures > 2) {
        Utility::saveJson(order);
        g_failures.remove(orderId);
        rxErrorIfood = 0;
    }
    return false;
}

void countSuccess(const QString &orderId)
{
    g_failures.remove(orderId);
    rxErrorIfood = 0;
}

// What both API generations store: the header row, the payment and the
// order lines.
struct StoredOrder {
    QString userEntrega;
    int status = Status::Integracao;
    qint64 horario = 0;
    qint64 limite = 0;
    Money total, entrega, servico, desconto, ifoodShare, shopShare;
    QString target;
    int pagamento = 0;
    Money troco;
    QString cpf;
    QString correlationId;
    QString obsfinal;
    QVariant dadosUser; // null: not written
    Money due;
    int bandeira = 0;
    const char *detailAudit = "insertOrder(flagdetalhe):";
};

// The benefits of an order: discount D, iFood and shop shares, target list.
// Only the shape of the sponsorship values differs between generations.
void readBenefits(const QJsonArray &benefits, bool posApi, StoredOrder *out)
{
    Money vouchers, feeBenefit;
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
            out->ifoodShare += amount(sp, "IFOOD");
            out->shopShare += amount(sp, "MERCHANT");
        } else {
            for (const QJsonValue &s : array(b, "sponsorshipValues")) {
                const QJsonObject sp = s.toObject();
                const QString who = text(sp, "name");
                if (who == QLatin1String("IFOOD"))
                    out->ifoodShare += amount(sp, "value");
                else if (who == QLatin1String("MERCHANT"))
                    out->shopShare += amount(sp, "value");
            }
        }
        if (target == QLatin1String("DELIVERY_FEE"))
            feeBenefit = amount(b, "value");
        else
            vouchers += amount(b, "value");
    }
    out->target = targets.join(QLatin1Char(',')).left(30);
    out->desconto = vouchers + feeBenefit;
}

enum class Outcome { Stored, AlreadyStored, Failed };

// Header, lines and payment in one transaction. The transaction is rolled
// back when this returns without a commit; audit receives what the caller
// must audit once it is (an audit row written before the rollback would go
// with it).
Outcome writeOrder(Login *conn, const StoredOrder &h, const QJsonArray &items, const ItemKeys &keys,
                   const QDateTime &start, QString *audit)
{
    // The lookups and the payment write go through the default connection; the
    // header and lines must share its transaction.
    QSqlDatabase db = shopDb();
    Transaction transaction(db);
    if (!transaction.ok())
        return Outcome::Failed;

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
    header.bindValue(QStringLiteral(":total"), h.total.toSql());
    header.bindValue(QStringLiteral(":entrega"), h.entrega.toSql());
    header.bindValue(QStringLiteral(":servico"), h.servico.toSql());
    header.bindValue(QStringLiteral(":desconto"), h.desconto.toSql());
    header.bindValue(QStringLiteral(":voucher"), h.desconto.toSql());
    header.bindValue(QStringLiteral(":ifoodvalor"), h.ifoodShare.toSql());
    header.bindValue(QStringLiteral(":merchantvalor"), h.shopShare.toSql());
    header.bindValue(QStringLiteral(":target"), h.target);
    header.bindValue(QStringLiteral(":pagamento"), h.pagamento);
    header.bindValue(QStringLiteral(":troco"), h.troco.toSql());
    header.bindValue(QStringLiteral(":cpf"), h.cpf);
    header.bindValue(QStringLiteral(":correlationid"), h.correlationId);
    header.bindValue(QStringLiteral(":obsfinal"), h.obsfinal);
    header.bindValue(QStringLiteral(":dadosUser"), h.dadosUser);
    if (!QueryUtility::exec(header)) {
        qDebug() << "insertOrder pedido" << header.lastError().text();
        return Outcome::Failed;
    }
    const int idPedido = header.lastInsertId().toInt();

    // The iFood order ids have a unique key: a second store of one order (an
    // event seen again, two reads that overlap, a second copy of the program)
    // stops here, inside the transaction, and waits until the first one has
    // committed or rolled back.
    QSqlQuery known(db);
    known.prepare(QStringLiteral("insert into ifood_pedido (correlationid, id_pedido) values (:id, :pedido)"));
    known.bindValue(QStringLiteral(":id"), h.correlationId);
    known.bindValue(QStringLiteral(":pedido"), idPedido);
    if (!QueryUtility::exec(known)) {
        if (known.lastError().nativeErrorCode() == QLatin1String("1062")) {
            qDebug() << "insertOrder: pedido iFood já gravado" << h.correlationId;
            return Outcome::AlreadyStored;
        }
        qDebug() << "insertOrder ifood_pedido" << known.lastError().text();
        return Outcome::Failed;
    }

    qint64 key = start.toSecsSinceEpoch();
    int count = 0;
    QList<Group> groups;
    for (const QJsonValue &v : items) {
        Group group;
        bool cardapioLido = true;
        if (!itemLines(v.toObject(), keys, &key, &count, &group, &cardapioLido)) {
            if (cardapioLido)
                qDebug() << "insertOrder: item fora do cardapio" << h.correlationId;
            else
                qDebug() << "insertOrder: o cardápio não pôde ser lido" << h.correlationId;
            return Outcome::Failed;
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
            q.bindValue(QStringLiteral(":preco"), line.preco.toSql());
            q.bindValue(QStringLiteral(":fracao"), group.fracao);
            q.bindValue(QStringLiteral(":comanda"), group.key);
            if (!QueryUtility::exec(q)) {
                qDebug() << "insertOrder linha" << q.lastError().text();
                *audit = QLatin1String(h.detailAudit) + q.lastError().text();
                return Outcome::Failed;
            }
        }
    }

    // The marketplace's payment is no mode the cashier chose: it is named by
    // its bit.
    QString paymentError;
    if (!QueryUtility::GravaFormaPagto(conn, idPedido, 1, {h.due.toSql()}, {h.troco.toSql()}, {h.pagamento},
                                       {h.bandeira}, {user_id}, {start.toSecsSinceEpoch()}, {}, &paymentError)) {
        *audit = QStringLiteral("GravaFormaPagto ") + paymentError;
        return Outcome::Failed;
    }
    if (!transaction.commit())
        return Outcome::Failed;
    return Outcome::Stored;
}

// Stores the order; the transaction has ended (committed or rolled back)
// before anything is audited or counted.
bool storeOrder(Login *conn, const QString &orderId, const StoredOrder &h, const QJsonArray &items,
                const ItemKeys &keys, const QDateTime &start, const QJsonDocument &order, bool *alreadyStored)
{
    QString audit;
    const Outcome outcome = writeOrder(conn, h, items, keys, start, &audit);
    if (!audit.isEmpty())
        QueryUtility::gravaAuditoria(audit, false);
    if (alreadyStored)
        *alreadyStored = outcome == Outcome::AlreadyStored;
    switch (outcome) {
    case Outcome::Stored:
        countSuccess(orderId);
        return true;
    case Outcome::AlreadyStored:
        // Nothing to do and nothing failed.
        return false;
    case Outcome::Failed:
        break;
    }
    return countFailure(orderId, order);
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
    folder = folder.trimmed();
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isWritable()) {
        // Without a usable audit folder the order is still kept, in the
        // program's own data folder (never the root of the disk).
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        QDir().mkpath(folder);
    }
    const QString stem =
        QStringLiteral("%1/ifoodErro_%2").arg(folder, Clock::now().toString(QStringLiteral("yyMMddhhmm")));
    // Orders given up within the same minute each keep a file of their own.
    constexpr int kMaxSameMinute = 1000;
    for (int n = 1; n <= kMaxSameMinute; ++n) {
        QFile file(n == 1 ? stem + QStringLiteral(".txt") : QStringLiteral("%1_%2.txt").arg(stem).arg(n));
        if (file.exists())
            continue;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text)) {
            if (file.exists())
                continue; // taken meanwhile
            qWarning() << "iFood: arquivo de pedido não gravado" << file.fileName() << file.errorString();
            return false;
        }
        // It holds the customer's name, telephone, document and address.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const bool ok = file.write(document.toJson()) >= 0 && file.flush();
        if (ok)
            qDebug() << "iFood: pedido não gravado salvo em" << file.fileName();
        return ok;
    }
    return false;
}

bool Utility::insertOrder(Login *conn, const QString &orderId, const QJsonDocument &order, bool *alreadyStored)
{
    if (alreadyStored)
        *alreadyStored = false;
    const QDateTime start = Clock::now();
    if (order.isEmpty() || !order.isObject())
        return countFailure(orderId, order);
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
    const qint64 now = start.toSecsSinceEpoch();
    qint64 horario = 0;
    qint64 limite = 0;
    if (!scheduled) {
        horario = isoSeconds(text(o, "preparationStartDateTime"), now);
        limite = horario + 60 * qint64(orderType == QLatin1String("DELIVERY") ? limite_entrega : limite_balcao);
    } else {
        horario = isoSeconds(text(schedule, "deliveryDateTimeStart"), now);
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

    const QJsonObject total = object(o, "total");
    const Money subTotal = amount(total, "subTotal");
    const Money deliveryFee = amount(total, "deliveryFee");
    const Money additionalFees = amount(total, "additionalFees");
    // What the customer pays: the extra fees too (they are the header's
    // service amount, which the order's value includes).
    const Money due = subTotal + deliveryFee + additionalFees - h.desconto;

    int pagamento = 0;
    QString payText = QStringLiteral("DINHEIRO");
    Money troco;
    QString brand;
    for (const QJsonValue &v : array(object(o, "payments"), "methods")) {
        const QJsonObject m = v.toObject();
        const QJsonObject cash = object(m, "cash");
        const QString change = text(cash, "changeFor");
        brand = text(object(m, "card"), "brand");
        troco = amount(cash, "changeFor");
        pagamento = Pagto::Dinheiro;
        const QString method = text(m, "method");
        if (method != QLatin1String("CASH")) {
            pagamento = Pagto::Cartao;
            payText = QStringLiteral("CARTÃO %1 %2")
                          .arg(brand, method == QLatin1String("DEBIT") ? QStringLiteral("DÉBITO")
                                                                       : QStringLiteral("CRÉDITO"));
        } else {
            payText += QStringLiteral(" Troco p/ R$%1,00 (R$%2)").arg(change, (troco - due).toPlain());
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
    const QString obsfinal = summary({nome, fone, street, number_, bairro, complemento, referencia, cidade, modo,
                                      localizer, QString(), text(delivery, "deliveredBy"), cep, QString()});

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
    // The order's own id; the event's when the document lacks one.
    h.correlationId = text(o, "id");
    if (h.correlationId.isEmpty())
        h.correlationId = orderId;
    if (h.correlationId.isEmpty())
        return countFailure(orderId, order);
    h.obsfinal = obsfinal;
    h.dadosUser = QString::fromUtf8(QJsonDocument(dadosUser).toJson(QJsonDocument::Compact));
    h.due = due;
    h.bandeira = QueryUtility::lerBandeirabyBrand(brand);
    return storeOrder(conn, orderId, h, array(o, "items"), kMerchantItems, start, order, alreadyStored);
}

bool Utility::iFood_Orders2v3(Login *conn, const QString &orderId, const QString &token, bool *alreadyStored)
{
    if (alreadyStored)
        *alreadyStored = false;
    if (token.isEmpty() || orderId.isEmpty())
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
        return countFailure(orderId, order);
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
        h.horario = isoSeconds(text(o, "preparationStartDateTime"), now);
        h.limite = isoSeconds(text(o, "deliveryDateTime"), h.horario + 60 * qint64(limite_entrega));
    } else {
        h.horario = now;
        h.limite = now + 60 * qint64(modo == QLatin1String("DELIVERY") ? limite_entrega : limite_balcao);
    }

    const QJsonObject customer = object(o, "customer");
    const QString nome = QStringLiteral("%1 Pedido iFOOD %2").arg(text(customer, "name"), text(o, "shortReference"));
    h.cpf = text(customer, "taxPayerIdentificationNumber");

    readBenefits(array(o, "benefits"), true, &h);

    const Money totalPrice = amount(o, "totalPrice");
    h.entrega = amount(o, "deliveryFee");
    h.total = totalPrice - h.entrega;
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
        h.troco = amount(p, "changeFor");
    }
    h.bandeira = cardCode.isEmpty() ? 0 : QueryUtility::LerBandeirabyCodigo(cardCode);

    const QJsonObject address = object(o, "deliveryAddress");
    h.obsfinal = summary({nome, text(customer, "phone"), text(address, "streetName"), text(address, "streetNumber"),
                          text(address, "neighborhood"), text(address, "complement"), text(address, "reference"),
                          text(address, "city"), modo, text(object(o, "localizer"), "id"), text(method, "id"),
                          text(method, "deliveredBy"), text(address, "postalCode"), QString()});
    h.correlationId = orderId;
    h.detailAudit = "iFood_Orders2(flagdetalhe):";
    return storeOrder(conn, orderId, h, array(o, "items"), kPosItems, start, order, alreadyStored);
}
