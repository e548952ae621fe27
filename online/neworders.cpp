#include "online/neworders.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/limiteslinha.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "online/conferepedido.h"
#include "online/pedidorecusado.h"
#include "online/serviceapi.h"
#include "online/statusfeedback.h"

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

// The lines of one order, written together once its header and payment
// are in.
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
};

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
// One element of a batch as the service sent it: "pedido", "usuario" and
// "itens".
struct WebElement {
    QJsonObject elemento;
    QJsonObject pedido() const { return elemento.value(QStringLiteral("pedido")).toObject(); }
    QJsonObject usuario() const { return elemento.value(QStringLiteral("usuario")).toObject(); }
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
// A line of a web order as checked at the door.
struct WebLine {
    QString code;
    int qty = 0;
    qint64 time = 0;
    qint64 tipo = 0;
    QString info;
    Money price; // the price of now: the happy-hour one inside its window
    int entry = 0;
};

// One order of a batch: the consecutive elements that carry its id.
struct WebOrder {
    QString id;
    QVector<WebElement> elementos;
};

// The items' total as the lines make it. The service writes each line with
// the price of its product; a product of several flavours (lines of "tipo"
// 0 with one "time") is priced by the flavours as the shop prices it, by the
// dearest or by their average, unless each flavour line carries its own
// share. The order's "valor" must agree with one of these readings.
void conferirValorDosItens(ConferePedido &c, Money valor, const QVector<WebLine> &lines)
{
    Money plano, maior, media;
    int gruposSabores = 0;
    for (int i = 0; i < lines.size();) {
        int j = i;
        while (j < lines.size() && lines.at(j).time == lines.at(i).time)
            ++j;
        Money extras, somaSabores, maiorSabor, sabores;
        int n = 0;
        int qtySabor = 0;
        for (int k = i; k < j; ++k) {
            const WebLine &l = lines.at(k);
            const Money linha = l.price * l.qty;
            plano += linha;
            if (l.tipo != 0) {
                extras += linha;
                continue;
            }
            sabores += linha;
            somaSabores += l.price;
            if (n == 0 || l.price > maiorSabor)
                maiorSabor = l.price;
            if (n == 0)
                qtySabor = l.qty;
            ++n;
        }
        if (n >= 2) {
            ++gruposSabores;
            maior += maiorSabor * qtySabor + extras;
            media += somaSabores.dividedBy(n) * qtySabor + extras;
        } else {
            maior += sabores + extras;
            media += sabores + extras;
        }
        i = j;
    }
    // A centavo, and one more for each average taken to the centavo.
    const qint64 tolerancia = 1 + gruposSabores;
    for (const Money &leitura : {plano, maior, media})
        if ((valor - leitura).abs().cents() <= tolerancia)
            return;
    c.confere(QStringLiteral("\"valor\""), valor, QStringLiteral("a soma dos itens"), plano, tolerancia);
}

// Stores a batch of web orders as the service sent them, each order in a
// transaction of its own (joined to the caller's when one is open): an order
// refused at the door, or whose code is not in the menu, is not stored and
// keeps no row; the others go in whole. An order whose items could not be
// looked up is neither: it is left out and the batch answers 0, so that it
// is taken again. Both insert forms come here: they differ only in how an
// element is laid out and in the address text they build.
int storeWebOrders(Login *conn, const QVector<WebElement> &list, AddressForm form, int *naLoja)
{
    if (naLoja)
        *naLoja = 0;
    if (list.isEmpty())
        return 1;

    // Consecutive elements of one id are one order; an element without an
    // id is no order.
    QVector<WebOrder> orders;
    for (const WebElement &element : list) {
        const QString idText = text(element.pedido(), QStringLiteral("id")).trimmed();
        if (idText.toLongLong() == 0)
            continue;
        if (orders.isEmpty() || orders.last().id != idText)
            orders.append({idText, {}});
        orders.last().elementos.append(element);
    }

    int stored = 0;
    int present = 0;
    bool writeFailed = false;
    qint64 prevTime = 0;
    int prevFracao = 1;

    for (const WebOrder &order : qAsConst(orders)) {
        const int idService = order.id.toInt();
        const QJsonObject pedido = order.elementos.first().pedido();
        const QJsonObject usuario = order.elementos.first().usuario();
        // The customer record holds names and addresses: traced by size only.
        qDebug() << "0" << usuario.size() << "3" << order.elementos.size() << "dadosUserDoc";

        // Stored before, or unknown whether it was: not stored again.
        const int known = QueryUtility::CheckPedidoMoxaro(idService);
        if (known != 0) {
            if (known > 0)
                ++present;
            continue;
        }

        QJsonArray bruto;
        for (const WebElement &e : order.elementos)
            bruto.append(e.elemento);
        auto refuse = [&](const QString &motivo) {
            bool novo = true;
            if (!PedidoRecusado::registrar(PedidoRecusado::kServico, order.id, motivo, QJsonDocument(bruto), &novo))
                novo = true; // not kept: the flag is all the operator gets
            // An order the service lists again is told once.
            if (novo)
                markFailed(idService);
        };

        // The door: every value of the order and of its lines.
        ConferePedido c;
        QVector<WebLine> lines;
        for (const WebElement &e : order.elementos) {
            const QJsonArray itens = c.itens(e.elemento, QStringLiteral("itens"));
            for (const QJsonValue &v : itens) {
                const QJsonObject item = v.toObject();
                WebLine l;
                l.code = text(item, QStringLiteral("id"));
                const QString nome = QStringLiteral("item %1 (%2)").arg(lines.size() + 1).arg(l.code);
                l.qty = c.quantidade(item, QStringLiteral("qty"), nome + QStringLiteral(" \"qty\""));
                const Money preco = c.preco(item, QStringLiteral("preco"), nome + QStringLiteral(" \"preco\""));
                const Money promo = c.valor(item, QStringLiteral("promohh"), nome + QStringLiteral(" \"promohh\""),
                                            ConferePedido::Ausente::Zero, LimitesLinha::kPrecoMaximoCentavos);
                l.price = Utility::checaPrecoHH(preco, promo, integer(item, QStringLiteral("starthh")),
                                                integer(item, QStringLiteral("endhh")),
                                                int(integer(item, QStringLiteral("diasemanahh"))));
                l.time = integer(item, QStringLiteral("time"));
                l.tipo = integer(item, QStringLiteral("tipo"));
                l.info = text(item, QStringLiteral("info"));
                lines.append(l);
            }
        }
        const ConferePedido::Ausente zero = ConferePedido::Ausente::Zero;
        const Money valor = c.valor(pedido, QStringLiteral("valor"), QStringLiteral("\"valor\""),
                                    ConferePedido::Ausente::Recusa);
        const Money desconto = c.valor(pedido, QStringLiteral("desconto"), QStringLiteral("\"desconto\""), zero);
        const Money taxa = c.valor(pedido, QStringLiteral("taxa_entrega"), QStringLiteral("\"taxa_entrega\""), zero);
        // The change is typed by the customer: nothing typed is no change.
        const QJsonValue trocoTxt = pedido.value(QStringLiteral("troco_txt"));
        const Money troco = trocoTxt.isString() && trocoTxt.toString().trimmed().isEmpty()
            ? Money()
            : c.valor(pedido, QStringLiteral("troco_txt"), QStringLiteral("\"troco_txt\""), zero);
        if (c.ok())
            conferirValorDosItens(c, valor, lines);
        if (c.ok() && (valor - desconto + taxa).isNegative())
            c.recusa(QStringLiteral("\"desconto\" (%1) é maior que o valor com a entrega (%2).")
                         .arg(desconto.toReais(), (valor + taxa).toReais()));
        if (!c.ok()) {
            refuse(c.motivo());
            continue;
        }

        // Every line's code must be in the menu before anything is written.
        // A menu that could not be read says nothing of the codes: the order
        // is neither refused nor stored, and the batch is taken again.
        bool inMenu = true;
        bool menuLido = true;
        for (WebLine &l : lines) {
            int tipo = 0;
            const std::optional<int> entry = QueryUtility::LerItembyId(l.code, &tipo);
            if (!entry) {
                menuLido = false;
                break;
            }
            l.entry = *entry;
            if (l.entry == 0) {
                refuse(QStringLiteral("O item \"%1\" não está no cardápio da loja.").arg(l.code));
                inMenu = false;
                break;
            }
        }
        if (!menuLido) {
            qWarning() << "inserirMoxaroOrderApiV2: cardápio não lido; o pedido fica para a próxima leitura"
                       << idService;
            writeFailed = true;
            continue;
        }
        if (!inMenu)
            continue;

        const int modo = integer(pedido, QStringLiteral("modo_pag")) == 1 ? 1 : 2;
        const QString endereco = form == AddressForm::Flat ? flatAddress(usuario) : addressV2(pedido, usuario);

        const qint64 keptTime = prevTime;
        const int keptFracao = prevFracao;
        Transaction transaction;
        bool written = transaction.ok();
        const int idPedido = !written ? 0 : QueryUtility::InsertPedido(
            QStringLiteral("MOXARO"), QString(), QString(), QString(), 0, desconto, taxa,
            valor, integer(pedido, QStringLiteral("data")), integer(pedido, QStringLiteral("data_limite")),
            Status::Integracao, modo, troco, 0, QString(), QString(), 0, Money(), user_id, 0, 0, 1, endereco, 0,
            QStringLiteral("Moxaro"),
            text(usuario, QStringLiteral("cpf")), order.id, QJsonDocument(usuario));
        if (written && idPedido == 0) {
            markFailed(idService);
            written = false;
        }
        if (written && integer(usuario, QStringLiteral("mesa")) == 0) {
            const QVariantList bandeira{QueryUtility::LerBandeirabyCodigo(text(pedido, QStringLiteral("codcartao")))};
            written = QueryUtility::GravaFormaPagto(conn, idPedido, 1, {(valor - desconto + taxa).toSql()},
                                                    {troco.toSql()}, {modo}, bandeira, {user_id}, {Clock::epoch()});
        }
        if (written) {
            // The flavour count is shared by the lines of one product group
            // ("time"), counted in the element that carries them.
            Lines rows;
            int first = 0;
            for (const WebElement &e : order.elementos) {
                const QJsonArray itens = e.elemento.value(QStringLiteral("itens")).toArray();
                for (int i = 0; i < itens.size(); ++i) {
                    const WebLine &l = lines.at(first + i);
                    int fracao = prevFracao;
                    if (l.time != prevTime) {
                        fracao = 0;
                        for (const QJsonValue &other : itens) {
                            const QJsonObject o = other.toObject();
                            if (integer(o, QStringLiteral("tipo")) == 0 && integer(o, QStringLiteral("time")) == l.time)
                                ++fracao;
                        }
                        if (fracao == 0)
                            fracao = 1;
                    }
                    prevTime = l.time;
                    prevFracao = fracao;
                    rows.add(idPedido, l.entry, l.time, l.qty, l.info, l.price, fracao);
                }
                first += itens.size();
            }
            written = QueryUtility::InsertDetalhe(rows.pedido, rows.cardapio, rows.hora, rows.qtde, rows.obs,
                                                  rows.preco, rows.fracao, rows.comanda, rows.usuario)
                && transaction.commit();
        }
        if (!written) {
            // Rolled back with its guard; the next fetch tries it again.
            transaction.rollback();
            prevTime = keptTime;
            prevFracao = keptFracao;
            writeFailed = true;
            continue;
        }
        ++stored;
        ++present;
        // Refused at an earlier fetch (a code the menu lacked then): it is in now.
        if (!PedidoRecusado::esquecer(PedidoRecusado::kServico, order.id))
            qWarning() << "inserirMoxaroOrderApiV2: recusa anterior não apagada" << idService;
    }

    if (naLoja)
        *naLoja = present;
    return stored > 0 && !writeFailed ? 1 : 0;
}
} // namespace

int Utility::inserirMoxaroOrderApiV2(Login *conn, int, QJsonDocument *doc, int *pedidosNaLoja)
{
    QVector<WebElement> list;
    const QJsonArray array = doc ? doc->array() : QJsonArray();
    for (const QJsonValue &element : array)
        list.append({element.toObject()});
    return storeWebOrders(conn, list, AddressForm::V2, pedidosNaLoja);
}

int Utility::inserirMoxaroOrderApi(Login *conn, int, QJsonDocument *doc)
{
    // The flat form: one element per line, each carrying its order's fields.
    // Consecutive lines of one order become one element, as the newer form
    // sends them; an order sent again further down is checked again.
    QVector<WebElement> list;
    const QJsonArray array = doc ? doc->array() : QJsonArray();
    QString current;
    QJsonObject pedido, usuario;
    QJsonArray itens;
    auto flush = [&]() {
        if (!pedido.isEmpty())
            list.append({QJsonObject{{QStringLiteral("pedido"), pedido},
                                     {QStringLiteral("usuario"), usuario},
                                     {QStringLiteral("itens"), itens}}});
    };
    for (const QJsonValue &value : array) {
        const QJsonObject row = value.toObject();
        const QString id = text(row, QStringLiteral("id_pedido")).trimmed();
        if (pedido.isEmpty() || id != current) {
            flush();
            current = id;
            pedido = QJsonObject{{QStringLiteral("id"), id}};
            usuario = QJsonObject();
            itens = QJsonArray();
            for (const char *key : {"data", "data_limite", "valor", "desconto", "taxa_entrega", "troco_txt", "modo_pag",
                                    "codcartao", "info_final"})
                pedido.insert(QLatin1String(key), row.value(QLatin1String(key)));
            for (const char *key : {"nome_user", "fone", "rua", "numero", "bairro", "complemento", "referencia",
                                    "apto_num", "cidade", "cpf"})
                usuario.insert(QLatin1String(key), row.value(QLatin1String(key)));
        }
        QJsonObject item;
        for (const char *key : {"id", "time", "tipo", "qty", "info", "preco"})
            item.insert(QLatin1String(key), row.value(QLatin1String(key)));
        itens.append(item);
    }
    flush();
    return storeWebOrders(conn, list, AddressForm::Flat, nullptr);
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


void Utility::avisarPedidosRecusados()
{
    // Each report waits for the service: a service that does not take one
    // gets the rest at the next opening of the list.
    constexpr int kMaximoPorVez = 10;
    int enviados = 0;
    if (errorMXPedido != 0) {
        const QString id = QString::number(errorMXPedido);
        if (!aproveStatusApi(errorMXPedido, 2))
            return;
        ++enviados;
        errorMXPedido = 0;
        if (!PedidoRecusado::marcarAvisado(PedidoRecusado::kServico, id))
            qWarning() << "avisarPedidosRecusados: aviso não marcado" << id;
    }
    const std::optional<QStringList> ids = PedidoRecusado::naoAvisados(PedidoRecusado::kServico);
    if (!ids) {
        qWarning() << "avisarPedidosRecusados: recusas não lidas";
        return;
    }
    for (const QString &id : *ids) {
        if (enviados >= kMaximoPorVez)
            return;
        bool numero = false;
        const int idServico = id.toInt(&numero);
        if (!numero || idServico == 0)
            continue;
        if (!aproveStatusApi(idServico, 2))
            return;
        ++enviados;
        if (!PedidoRecusado::marcarAvisado(PedidoRecusado::kServico, id))
            qWarning() << "avisarPedidosRecusados: aviso não marcado" << id;
    }
}
