#include "online/neworders.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "online/serviceapi.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>

namespace {
// The service sends numbers sometimes as JSON numbers and sometimes as
// strings: every value is read as text first.
QString text(const QJsonObject &obj, const QString &key)
{
    const QJsonValue v = obj.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double numeroJson = v.toDouble();
        const qint64 inteiro = qint64(numeroJson);
        if (numeroJson == inteiro)
            return QString::number(inteiro);
        return QString::number(numeroJson, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

qint64 integer(const QJsonObject &obj, const QString &key)
{
    return text(obj, key).trimmed().toLongLong();
}

// An amount as the service writes it: a JSON number, or its text with a
// point or a comma ("33.33", "33,33"); read to the centavo from its text,
// never through a float. Anything unreadable counts as zero, as before.
Money amount(const QJsonObject &obj, const QString &key)
{
    return Money::parse(text(obj, key)).value_or(Money());
}

// The lines of the batch, written together once every order is in.
struct Lines {
    QVariantList pedido, cardapio, hora, qtde, obs, preco, fracao, comanda, usuario;

    void add(int idPedido, int idCardapio, qint64 time, qint64 qty, const QString &info, Money price, int flavours)
    {
        pedido << idPedido;
        cardapio << idCardapio;
        hora << time;
        qtde << qty;
        obs << info;
        preco << price.toSql();
        fracao << flavours;
        comanda << Clock::epoch();
        usuario << user_id;
    }

    // Drops the lines of one order (a continuation of it failed).
    void dropOrder(int idPedido)
    {
        for (int i = pedido.size() - 1; i >= 0; --i) {
            if (pedido.at(i).toInt() != idPedido)
                continue;
            for (QVariantList *l : {&pedido, &cardapio, &hora, &qtde, &obs, &preco, &fracao, &comanda, &usuario})
                l->removeAt(i);
        }
    }
};

// Menu entries of every line, or an empty list when a code has none (*ok
// false) or the menu could not be read (*lido false as well: whether the
// codes are known is then unknown).
QList<int> menuEntries(const QJsonArray &itens, bool *ok, bool *lido)
{
    QList<int> entries;
    *ok = true;
    *lido = true;
    for (const QJsonValue &v : itens) {
        int tipo = 0;
        const std::optional<int> id = QueryUtility::LerItembyId(text(v.toObject(), QStringLiteral("id")), &tipo);
        if (!id)
            *lido = false;
        if (id.value_or(0) == 0) {
            *ok = false;
            return {};
        }
        entries << *id;
    }
    return entries;
}

// A field of the colon-separated address text: a colon inside a value would
// shift every later field (the note that goes back with each status, the
// printed address), so it becomes a point.
QString campo(const QJsonObject &obj, const QString &key)
{
    return text(obj, key).replace(QLatin1Char(':'), QLatin1Char('.'));
}

void markFailed(int idService)
{
    ifood_error = 4;
    errorMXPedido = idService;
    qDebug() << "inserirMoxaroOrderApiV2: pedido nao importado" << idService;
}

// One order of a batch: its header, its customer and its lines.
struct WebElement {
    QJsonObject pedido;
    QJsonObject usuario;
    QJsonArray itens;
};

enum class AddressForm { V2, Flat };

// The thirteen fields of the newer form, and the customer's note as a
// fourteenth when there is one.
QString addressV2(const QJsonObject &pedido, const QJsonObject &usuario)
{
    QString endereco = QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:::::%9")
                           .arg(campo(usuario, QStringLiteral("nome_user")), campo(usuario, QStringLiteral("fone")),
                                campo(usuario, QStringLiteral("rua")), campo(usuario, QStringLiteral("numero")),
                                campo(usuario, QStringLiteral("bairro")), campo(usuario, QStringLiteral("complemento")),
                                campo(usuario, QStringLiteral("referencia")), campo(usuario, QStringLiteral("cidade")),
                                campo(usuario, QStringLiteral("cep")));
    const QString nota = campo(pedido, QStringLiteral("info_final"));
    if (!nota.isEmpty())
        endereco = QStringLiteral("%1:%2").arg(endereco, nota);
    return endereco;
}

// The address text of the older form ("%1:...:%8:::"): the apartment number goes before the
// reference, and "0" means no apartment and no complement.
QString flatAddress(const QJsonObject &row)
{
    QString complemento = campo(row, QStringLiteral("complemento"));
    if (complemento.trimmed() == QLatin1String("0"))
        complemento.clear();
    const QString apto = campo(row, QStringLiteral("apto_num"));
    QString referencia = campo(row, QStringLiteral("referencia"));
    if (apto.trimmed() != QLatin1String("0") && !apto.trimmed().isEmpty())
        referencia = apto + QLatin1Char(' ') + referencia;
    return QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:::")
        .arg(campo(row, QStringLiteral("nome_user")), campo(row, QStringLiteral("fone")), campo(row, QStringLiteral("rua")),
             campo(row, QStringLiteral("numero")), campo(row, QStringLiteral("bairro")), complemento, referencia,
             campo(row, QStringLiteral("cidade")));
}
} // namespace

QJsonDocument Utility::checkOpenOrder(int idMoxaro)
{
    const QJsonDocument doc = apiNetworkGet(QStringLiteral("/api/orders/checkopen/") + QString::number(idMoxaro));
    qDebug() << "checkOpenOrder" << doc;
    return doc;
}

bool Utility::checkNewOrder(int idMoxaro)
{
    const QJsonDocument doc = checkOpenOrder(idMoxaro);
    if (!doc.isObject())
        return false;
    const QJsonValue v = doc.object().value(QStringLiteral("neworders"));
    return v.isBool() ? v.toBool() : v.toVariant().toInt() != 0;
}

QJsonDocument Utility::lerAPIMX_NewOrderV3(int idMoxaro)
{
    return apiNetworkGet(QStringLiteral("/api/orders/openordersv7/") + QString::number(idMoxaro));
}

Money Utility::checaPrecoHH(Money preco, Money promohh, qint64 start, qint64 end, int diasemana)
{
    const QDateTime now = Clock::now();
    const int todayBit = 1 << (now.date().dayOfWeek() - 1);
    if (!(diasemana & todayBit))
        return preco;
    if (start == 0 || end == 0 || diasemana == 0)
        return preco;
    const QDateTime from = QDateTime::fromSecsSinceEpoch(start);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(end);
    if (now.date() < from.date() || now.date() > to.date())
        return preco;
    if (now.time() < from.time() || now.time() > to.time())
        return preco;
    return promohh;
}

namespace {
// Stores a batch of web orders, element by element, as the service sent them.
// Both insert forms come here: they differ only in how an element is laid out
// and in the address text they build.
int storeWebOrders(Login *conn, const QVector<WebElement> &list, AddressForm form)
{
    if (list.isEmpty())
        return 1;

    static const QString kSemId = QStringLiteral("0");
    QString lastStored = kSemId; // last id found already stored
    QString current;             // id text of the order in hand
    int currentPedido = 0;       // its local id; 0 when it was skipped or failed
    int currentService = 0;
    int stored = 0;
    qint64 prevTime = 0;
    int prevFracao = 1;
    Lines lines;

    // Collects the lines of one element; the flavour count is shared by the
    // lines of one product group ("time").
    auto collect = [&](const QJsonArray &itens, const QList<int> &entries) {
        for (int i = 0; i < itens.size(); ++i) {
            const QJsonObject item = itens.at(i).toObject();
            const qint64 time = integer(item, QStringLiteral("time"));
            int fracao = prevFracao;
            if (time != prevTime) {
                fracao = 0;
                for (const QJsonValue &other : itens) {
                    const QJsonObject o = other.toObject();
                    if (integer(o, QStringLiteral("tipo")) == 0 && integer(o, QStringLiteral("time")) == time)
                        ++fracao;
                }
                if (fracao == 0)
                    fracao = 1;
            }
            prevTime = time;
            prevFracao = fracao;
            const Money price = Utility::checaPrecoHH(
                amount(item, QStringLiteral("preco")), amount(item, QStringLiteral("promohh")),
                integer(item, QStringLiteral("starthh")), integer(item, QStringLiteral("endhh")),
                int(integer(item, QStringLiteral("diasemanahh"))));
            lines.add(currentPedido, entries.at(i), time, integer(item, QStringLiteral("qty")),
                      text(item, QStringLiteral("info")), price, fracao);
        }
    };

    for (const WebElement &element : list) {
        const QJsonObject &pedido = element.pedido;
        const QJsonObject &usuario = element.usuario;
        const QJsonArray &itens = element.itens;
        // The customer record holds names and addresses: traced by size only.
        qDebug() << "0" << usuario.size() << "3" << itens.size() << "dadosUserDoc";

        QString idText = text(pedido, QStringLiteral("id")).trimmed();
        if (idText.toLongLong() == 0)
            idText = kSemId;
        if (idText == lastStored)
            continue;

        if (idText == current) {
            // The same order continued in a further element: only its lines.
            if (currentPedido == 0)
                continue;
            bool ok = false;
            bool lido = false;
            const QList<int> entries = menuEntries(itens, &ok, &lido);
            // Unread is no unknown item: the batch fails and is taken again.
            if (!lido)
                return 0;
            if (!ok) {
                // The order is taken back whole; if it cannot be, the batch
                // fails and its transaction is rolled back.
                if (!QueryUtility::DeleteIdTable(currentPedido, QStringLiteral("formapagto"), QStringLiteral("id_pedido"))
                    || !QueryUtility::DeleteIdTable(currentPedido, QStringLiteral("pedido"), QStringLiteral("id_pedido")))
                    return 0;
                lines.dropOrder(currentPedido);
                --stored;
                currentPedido = 0;
                markFailed(currentService);
                continue;
            }
            collect(itens, entries);
            continue;
        }

        current = idText;
        currentPedido = 0;
        currentService = idText.toInt();
        if (QueryUtility::CheckPedidoMoxaro(currentService) != 0) {
            lastStored = idText;
            continue;
        }

        bool ok = false;
        bool lido = false;
        const QList<int> entries = menuEntries(itens, &ok, &lido);
        if (!lido)
            return 0;
        if (!ok) {
            markFailed(currentService);
            continue;
        }

        const int modo = integer(pedido, QStringLiteral("modo_pag")) == 1 ? 1 : 2;
        const Money valor = amount(pedido, QStringLiteral("valor"));
        const Money desconto = amount(pedido, QStringLiteral("desconto"));
        const Money taxa = amount(pedido, QStringLiteral("taxa_entrega"));
        const Money troco = amount(pedido, QStringLiteral("troco_txt"));
        const QString endereco = form == AddressForm::Flat ? flatAddress(usuario) : addressV2(pedido, usuario);

        const int idPedido = QueryUtility::InsertPedido(
            QStringLiteral("MOXARO"), QString(), QString(), QString(), 0, desconto, taxa,
            valor, integer(pedido, QStringLiteral("data")), integer(pedido, QStringLiteral("data_limite")),
            Status::Integracao, modo, troco, 0, QString(), QString(), 0, Money(), user_id, 0, 0, 1, endereco, 0,
            QStringLiteral("Moxaro"),
            text(usuario, QStringLiteral("cpf")), idText, QJsonDocument(usuario));
        if (idPedido == 0) {
            markFailed(currentService);
            continue;
        }

        if (integer(usuario, QStringLiteral("mesa")) == 0) {
            const QVariantList bandeira{QueryUtility::LerBandeirabyCodigo(text(pedido, QStringLiteral("codcartao")))};
            if (!QueryUtility::GravaFormaPagto(conn, idPedido, 1, {(valor - desconto + taxa).toSql()}, {troco.toSql()}, {modo}, bandeira,
                                               {user_id}, {Clock::epoch()}))
                return 0;
        }

        currentPedido = idPedido;
        ++stored;
        collect(itens, entries);
    }

    if (stored <= 0)
        return 0;
    return QueryUtility::InsertDetalhe(lines.pedido, lines.cardapio, lines.hora, lines.qtde, lines.obs, lines.preco,
                                       lines.fracao, lines.comanda, lines.usuario);
}
} // namespace

int Utility::inserirMoxaroOrderApiV2(Login *conn, int, QJsonDocument *doc)
{
    QVector<WebElement> list;
    const QJsonArray array = doc ? doc->array() : QJsonArray();
    for (const QJsonValue &element : array) {
        const QJsonObject obj = element.toObject();
        list.append({obj.value(QStringLiteral("pedido")).toObject(), obj.value(QStringLiteral("usuario")).toObject(),
                     obj.value(QStringLiteral("itens")).toArray()});
    }
    return storeWebOrders(conn, list, AddressForm::V2);
}

int Utility::inserirMoxaroOrderApi(Login *conn, int, QJsonDocument *doc)
{
    // The flat form: one element per line, each carrying its order's fields.
    // Consecutive lines of one order become one element, as the newer form
    // sends them; an order sent again further down is checked again.
    QVector<WebElement> list;
    const QJsonArray array = doc ? doc->array() : QJsonArray();
    QString current;
    for (const QJsonValue &value : array) {
        const QJsonObject row = value.toObject();
        const QString id = text(row, QStringLiteral("id_pedido")).trimmed();
        if (list.isEmpty() || id != current) {
            current = id;
            WebElement e;
            e.pedido.insert(QStringLiteral("id"), id);
            for (const char *key : {"data", "data_limite", "valor", "desconto", "taxa_entrega", "troco_txt", "modo_pag",
                                    "codcartao", "info_final"})
                e.pedido.insert(QLatin1String(key), row.value(QLatin1String(key)));
            for (const char *key : {"nome_user", "fone", "rua", "numero", "bairro", "complemento", "referencia",
                                    "apto_num", "cidade", "cpf"})
                e.usuario.insert(QLatin1String(key), row.value(QLatin1String(key)));
            list.append(e);
        }
        QJsonObject item;
        for (const char *key : {"id", "time", "tipo", "qty", "info", "preco"})
            item.insert(QLatin1String(key), row.value(QLatin1String(key)));
        list.last().itens.append(item);
    }
    return storeWebOrders(conn, list, AddressForm::Flat);
}

QJsonDocument Utility::lerAPIMX_NewOrder(int idMoxaro)
{
    return apiNetworkGet(QStringLiteral("/api/orders/openorders/") + QString::number(idMoxaro));
}

QJsonDocument Utility::lerAPIMX_NewOrderV2(int idMoxaro)
{
    return apiNetworkGet(QStringLiteral("/api/orders/openordersV2/") + QString::number(idMoxaro));
}

QString Utility::LerMXApi_Cliente(int idPedido, int numero, QString *cpf)
{
    const QJsonDocument doc = apiNetworkGet(QStringLiteral("/api/orders/userorder/%1/%2").arg(idPedido).arg(numero));
    const QJsonArray rows = doc.array();
    // The reply names a customer: traced by size only.
    qDebug() << "LerMXApi_Cliente " << rows.size();
    if (rows.isEmpty())
        return QString();
    const QJsonObject last = rows.last().toObject();
    if (cpf)
        *cpf = text(last, QStringLiteral("cpf"));
    return flatAddress(last);
}

