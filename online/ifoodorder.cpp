#include "online/ifoodorder.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/limiteslinha.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "online/conferepedido.h"
#include "online/ifoodclient.h"
#include "online/pedidorecusado.h"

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

// The change the customer hands over: an amount, or nothing (absent, or an
// empty text).
Money changeFor(ConferePedido &c, const QJsonObject &o, const char *key, const QString &nome)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString() && v.toString().trimmed().isEmpty())
        return Money();
    return c.valor(o, QLatin1String(key), nome, ConferePedido::Ausente::Zero);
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
    int qtde = 0;
    QString obs;
    Money preco;
    bool arredondado = false; // iFood's price carried a fraction of a centavo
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

// How a reason names an item and its options.
QString nomeItem(int n, const QJsonObject &item)
{
    return QStringLiteral("item %1 (%2)").arg(n).arg(text(item, "externalCode"));
}

QString nomeOpcao(const QString &item, int n, const QJsonObject &option)
{
    return QStringLiteral("%1, opção %2 (%3)").arg(item).arg(n).arg(text(option, "externalCode"));
}

QString chave(const QString &nome, const char *key)
{
    return QStringLiteral("%1 \"%2\"").arg(nome, QLatin1String(key));
}

// The quantity and price of every item and option, read before any menu
// look-up: a value iFood would never send refuses the order whatever its
// codes are.
void conferirItens(ConferePedido &c, const QJsonArray &items, const ItemKeys &keys)
{
    for (int i = 0; i < items.size() && c.ok(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        const QString nome = nomeItem(i + 1, item);
        c.quantidade(item, QStringLiteral("quantity"), chave(nome, "quantity"));
        c.preco(item, QLatin1String(keys.price), chave(nome, keys.price));
        const QJsonArray options = c.lista(item, QLatin1String(keys.options), chave(nome, keys.options));
        for (int j = 0; j < options.size() && c.ok(); ++j) {
            const QJsonObject option = options.at(j).toObject();
            const QString opcao = nomeOpcao(nome, j + 1, option);
            c.quantidade(option, QStringLiteral("quantity"), chave(opcao, "quantity"));
            c.preco(option, QLatin1String(keys.price), chave(opcao, keys.price));
        }
    }
}

// The lines of one item, whose values conferirItens found good; false when a
// code is not in the menu, or when the menu could not be read (*cardapioLido
// false then: the order is not known to hold an unknown item).
bool itemLines(const QJsonObject &item, const ItemKeys &keys, qint64 *runningKey, int *count, Group *group,
               bool *cardapioLido)
{
    *cardapioLido = true;
    ConferePedido leitor;
    ++*count;
    *runningKey += *count;
    group->key = *runningKey;
    const QString note = Utility::cleanQString(text(item, "observations"));
    const QString code = text(item, "externalCode");
    const QJsonArray options = array(item, keys.options);
    const int itemQty = leitor.quantidade(item, QStringLiteral("quantity"), QString());
    auto price = [&](const QJsonObject &o, Line *line) {
        line->preco = leitor.preco(o, QLatin1String(keys.price), QString(), &line->arredondado);
    };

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
        if (entry != 0) {
            Line line{entry, itemQty, note, Money(), false};
            price(item, &line);
            group->lines << line;
        } else if (options.isEmpty()) {
            return false; // an uncoded item is made of its options
        }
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
            Line line{optEntry, leitor.quantidade(option, QStringLiteral("quantity"), QString()) * itemQty,
                      keys.optionOwnNote ? text(option, "observations") : note, Money(), false};
            price(option, &line);
            group->lines << line;
            ++*count;
            if (optTipo == 1)
                ++group->fracao;
        }
        return true;
    }
    if (!keys.sizeCodes)
        return false;

    // A code of a size: the options are the flavours in that size.
    const std::optional<int> tamanhoLido = QueryUtility::lerTamanhobyId(code);
    if (!tamanhoLido) {
        *cardapioLido = false;
        return false;
    }
    const int tamanho = *tamanhoLido;
    if (tamanho == 0 || options.isEmpty())
        return false;
    for (const QJsonValue &v : options) {
        const QJsonObject option = v.toObject();
        int optTipo = -1;
        const std::optional<int> optLido =
            QueryUtility::lerItembyIdTam(text(option, "externalCode"), tamanho, &optTipo);
        if (!optLido)
            *cardapioLido = false;
        const int optEntry = optLido.value_or(0);
        if (optEntry == 0)
            return false;
        Line line{optEntry, itemQty, QString(), Money(), false};
        price(option, &line);
        group->lines << line;
        if (optTipo == 1)
            ++group->fracao;
    }
    return true;
}

// Every line within what a line of the shop may hold, and their sum the
// items' total iFood sent (within a centavo, and half a centavo more for
// each unit of a price iFood gave past the centavo).
void conferirLinhas(ConferePedido &c, const QList<Group> &groups, const QString &nomeTotal, Money total)
{
    Money soma;
    qint64 tolerancia = 1;
    int n = 0;
    for (const Group &group : groups) {
        for (const Line &line : group.lines) {
            ++n;
            const QString recusa =
                LimitesLinha::recusa(QVariant(line.qtde), line.preco.toSql(), LimitesLinha::Preco::ZeroAceito);
            if (!recusa.isEmpty()) {
                c.recusa(QStringLiteral("Linha %1: %2").arg(n).arg(recusa));
                return;
            }
            soma += line.preco * line.qtde;
            if (line.arredondado)
                tolerancia += (line.qtde + 1) / 2;
        }
    }
    c.confere(nomeTotal, total, QStringLiteral("a soma dos itens"), soma, tolerancia);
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
void readBenefits(ConferePedido &c, const QJsonArray &benefits, bool posApi, StoredOrder *out)
{
    const qint64 maximo = ConferePedido::kMaximoDesconto;
    const ConferePedido::Ausente zero = ConferePedido::Ausente::Zero;
    Money vouchers, feeBenefit;
    QStringList targets;
    for (int i = 0; i < benefits.size() && c.ok(); ++i) {
        const QJsonObject b = benefits.at(i).toObject();
        const QString nome = QStringLiteral("desconto %1").arg(i + 1);
        QString target = text(b, "target");
        if (target == QLatin1String("PROGRESSIVE_DISCOUNT_ITEM"))
            target = QStringLiteral("PDITEM");
        else if (target == QLatin1String("ITEM"))
            target += (posApi ? QStringLiteral(" (%1)") : QStringLiteral("(%1)")).arg(text(b, "targetId"));
        targets << target;
        if (posApi) {
            const QJsonObject sp = object(b, "sponsorshipValues");
            out->ifoodShare += c.valor(sp, QStringLiteral("IFOOD"), chave(nome, "IFOOD"), zero, maximo);
            out->shopShare += c.valor(sp, QStringLiteral("MERCHANT"), chave(nome, "MERCHANT"), zero, maximo);
        } else {
            for (const QJsonValue &v : c.lista(b, QStringLiteral("sponsorshipValues"), chave(nome, "sponsorshipValues"))) {
                const QJsonObject sp = v.toObject();
                const QString who = text(sp, "name");
                const Money share = c.valor(sp, QStringLiteral("value"), chave(nome + QLatin1Char(' ') + who, "value"),
                                            ConferePedido::Ausente::Recusa, maximo);
                if (who == QLatin1String("IFOOD"))
                    out->ifoodShare += share;
                else if (who == QLatin1String("MERCHANT"))
                    out->shopShare += share;
            }
        }
        const Money value = c.valor(b, QStringLiteral("value"), chave(nome, "value"), ConferePedido::Ausente::Recusa,
                                    maximo);
        if (target == QLatin1String("DELIVERY_FEE"))
            feeBenefit = value;
        else
            vouchers += value;
    }
    out->target = targets.join(QLatin1Char(',')).left(30);
    out->desconto = vouchers + feeBenefit;
    // The discount and its shares are kept in columns of ten digits.
    for (const Money &m : {out->desconto, out->ifoodShare, out->shopShare})
        if (c.ok() && m.cents() > maximo)
            c.recusa(QStringLiteral("Descontos de %1: acima do limite (%2).")
                         .arg(m.toReais(), Money::fromCents(maximo).toReais()));
}

enum class Outcome { Stored, AlreadyStored, Failed };

// Header, lines and payment in one transaction. The transaction is rolled
// back when this returns without a commit; audit receives what the caller
// must audit once it is (an audit row written before the rollback would go
// with it).
Outcome writeOrder(Login *conn, const StoredOrder &h, const QList<Group> &groups, const QDateTime &start,
                   QString *audit)
{
    // The payment write goes through the default connection; the header and
    // lines must share its transaction.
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

// The order's lines, every code looked up in the menu; false when one is
// not there, or when the menu could not be read (*cardapioLido false).
bool buildGroups(const QJsonArray &items, const ItemKeys &keys, const QDateTime &start, QList<Group> *groups,
                 bool *cardapioLido)
{
    qint64 key = start.toSecsSinceEpoch();
    int count = 0;
    *cardapioLido = true;
    for (const QJsonValue &v : items) {
        Group group;
        if (!itemLines(v.toObject(), keys, &key, &count, &group, cardapioLido))
            return false;
        *groups << group;
    }
    return true;
}

// An order refused at the door: not stored, not counted as a failure to be
// tried again (iFood sends the same values every time), kept for the
// operator with its reason.
bool refuse(const QString &orderId, const QJsonDocument &order, const QString &motivo, QString *motivoRecusa)
{
    qDebug() << "insertOrder: pedido recusado" << orderId << motivo;
    if (!PedidoRecusado::registrar(PedidoRecusado::kIfood, orderId, motivo, order))
        qWarning() << "insertOrder: recusa não gravada" << orderId;
    if (motivoRecusa)
        *motivoRecusa = motivo;
    return false;
}

// Stores the order: its values were checked, its lines looked up, and the
// total agrees with them; the transaction has ended (committed or rolled
// back) before anything is audited or counted.
bool storeOrder(Login *conn, const QString &orderId, const StoredOrder &h, const QList<Group> &groups,
                const QDateTime &start, const QJsonDocument &order, bool *alreadyStored)
{
    QString audit;
    const Outcome outcome = writeOrder(conn, h, groups, start, &audit);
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

bool Utility::insertOrder(Login *conn, const QString &orderId, const QJsonDocument &order, bool *alreadyStored,
                          QString *motivoRecusa)
{
    if (alreadyStored)
        *alreadyStored = false;
    if (motivoRecusa)
        motivoRecusa->clear();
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

    // The door: every amount, quantity and price as iFood sends it, and the
    // totals as iFood makes them.
    ConferePedido c;
    const ConferePedido::Ausente zero = ConferePedido::Ausente::Zero;
    StoredOrder h;
    readBenefits(c, c.lista(o, QStringLiteral("benefits"), QStringLiteral("\"benefits\"")), false, &h);

    const QJsonObject total = c.objeto(o, QStringLiteral("total"), QStringLiteral("\"total\""));
    const Money subTotal =
        c.valor(total, QStringLiteral("subTotal"), QStringLiteral("\"subTotal\""), ConferePedido::Ausente::Recusa);
    const Money deliveryFee = c.valor(total, QStringLiteral("deliveryFee"), QStringLiteral("\"deliveryFee\""), zero);
    const Money additionalFees =
        c.valor(total, QStringLiteral("additionalFees"), QStringLiteral("\"additionalFees\""), zero);
    // What the customer pays: the extra fees too (they are the header's
    // service amount, which the order's value includes).
    const Money due = subTotal + deliveryFee + additionalFees - h.desconto;
    if (c.ok() && due.isNegative())
        c.recusa(QStringLiteral("Os descontos (%1) passam do pedido com a entrega e as taxas (%2).")
                     .arg(h.desconto.toReais(), (subTotal + deliveryFee + additionalFees).toReais()));
    // iFood's own sum of the order, when it sends it.
    if (c.ok() && total.contains(QLatin1String("orderAmount")))
        c.confere(QStringLiteral("\"orderAmount\""),
                  c.valor(total, QStringLiteral("orderAmount"), QStringLiteral("\"orderAmount\""), zero),
                  QStringLiteral("itens, entrega e taxas menos os descontos"), due, 1);

    int pagamento = 0;
    QString payText = QStringLiteral("DINHEIRO");
    Money troco;
    QString brand;
    const QJsonObject payments = object(o, "payments");
    for (const QJsonValue &v : c.lista(payments, QStringLiteral("methods"), QStringLiteral("\"payments.methods\""))) {
        const QJsonObject m = v.toObject();
        const QJsonObject cash = object(m, "cash");
        const QString change = text(cash, "changeFor");
        brand = text(object(m, "card"), "brand");
        troco = changeFor(c, cash, "changeFor", QStringLiteral("\"changeFor\""));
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
    const QString idRecusa = orderId.isEmpty() ? h.correlationId : orderId;
    const QJsonArray items = c.itens(o, QStringLiteral("items"));
    conferirItens(c, items, kMerchantItems);
    if (!c.ok())
        return refuse(idRecusa, order, c.motivo(), motivoRecusa);
    QList<Group> groups;
    bool cardapioLido = true;
    if (!buildGroups(items, kMerchantItems, start, &groups, &cardapioLido)) {
        if (cardapioLido)
            qDebug() << "insertOrder: item fora do cardapio" << h.correlationId;
        else
            qDebug() << "insertOrder: o cardápio não pôde ser lido" << h.correlationId;
        return countFailure(orderId, order);
    }
    conferirLinhas(c, groups, QStringLiteral("\"subTotal\""), subTotal);
    if (!c.ok())
        return refuse(idRecusa, order, c.motivo(), motivoRecusa);
    h.bandeira = QueryUtility::lerBandeirabyBrand(brand);
    return storeOrder(conn, orderId, h, groups, start, order, alreadyStored);
}

bool Utility::iFood_Orders2v3(Login *conn, const QString &orderId, const QString &token, bool *alreadyStored,
                              QString *motivoRecusa)
{
    if (alreadyStored)
        *alreadyStored = false;
    if (motivoRecusa)
        motivoRecusa->clear();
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

    // The door, as for the merchant API: here the order's price holds the
    // delivery fee.
    ConferePedido c;
    readBenefits(c, c.lista(o, QStringLiteral("benefits"), QStringLiteral("\"benefits\"")), true, &h);

    const Money totalPrice =
        c.valor(o, QStringLiteral("totalPrice"), QStringLiteral("\"totalPrice\""), ConferePedido::Ausente::Recusa);
    h.entrega = c.valor(o, QStringLiteral("deliveryFee"), QStringLiteral("\"deliveryFee\""),
                        ConferePedido::Ausente::Zero);
    h.total = totalPrice - h.entrega;
    h.due = totalPrice - h.desconto;
    if (c.ok() && h.total.isNegative())
        c.recusa(QStringLiteral("A entrega (%1) passa do preço do pedido (%2).")
                     .arg(h.entrega.toReais(), totalPrice.toReais()));
    if (c.ok() && h.due.isNegative())
        c.recusa(QStringLiteral("Os descontos (%1) passam do preço do pedido (%2).")
                     .arg(h.desconto.toReais(), totalPrice.toReais()));

    QString cardCode;
    for (const QJsonValue &v : c.lista(o, QStringLiteral("payments"), QStringLiteral("\"payments\""))) {
        const QJsonObject p = v.toObject();
        cardCode = text(p, "code");
        h.pagamento = Pagto::Dinheiro;
        if (cardCode != QLatin1String("DIN"))
            h.pagamento = Pagto::Cartao;
        if (p.value(QLatin1String("prepaid")).toBool())
            h.pagamento = Pagto::PagoOnline;
        h.troco = changeFor(c, p, "changeFor", QStringLiteral("\"changeFor\""));
    }
    h.bandeira = cardCode.isEmpty() ? 0 : QueryUtility::LerBandeirabyCodigo(cardCode);

    const QJsonObject address = object(o, "deliveryAddress");
    h.obsfinal = summary({nome, text(customer, "phone"), text(address, "streetName"), text(address, "streetNumber"),
                          text(address, "neighborhood"), text(address, "complement"), text(address, "reference"),
                          text(address, "city"), modo, text(object(o, "localizer"), "id"), text(method, "id"),
                          text(method, "deliveredBy"), text(address, "postalCode"), QString()});
    h.correlationId = orderId;
    h.detailAudit = "iFood_Orders2(flagdetalhe):";
    const QJsonArray items = c.itens(o, QStringLiteral("items"));
    conferirItens(c, items, kPosItems);
    if (!c.ok())
        return refuse(orderId, order, c.motivo(), motivoRecusa);
    QList<Group> groups;
    bool cardapioLido = true;
    if (!buildGroups(items, kPosItems, start, &groups, &cardapioLido)) {
        if (cardapioLido)
            qDebug() << "iFood_Orders2v3: item fora do cardapio" << orderId;
        else
            qDebug() << "iFood_Orders2v3: o cardápio não pôde ser lido" << orderId;
        return countFailure(orderId, order);
    }
    conferirLinhas(c, groups, QStringLiteral("\"totalPrice\" menos a entrega"), h.total);
    if (!c.ok())
        return refuse(orderId, order, c.motivo(), motivoRecusa);
    return storeOrder(conn, orderId, h, groups, start, order, alreadyStored);
}
