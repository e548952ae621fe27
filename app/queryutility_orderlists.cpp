#include "app/advancedfilter.h"
#include "app/clock.h"
#include "app/globals.h"
#include "app/limiteslinha.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Where the neighbourhood name of an address comes from: the older postcode
// database keeps it in log_bairro, the newer one in the address itself
// (config tag 63, empty or "CEPORG" for the older one).
struct Neighbourhood {
    QString column;
    QString join;
};

// Nothing when the setting could not be read: the list is then not read
// either (its neighbourhoods would come from the wrong tables).
std::optional<Neighbourhood> neighbourhood()
{
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::BaseCep);
    if (!lida.lida)
        return std::nullopt;
    const QString &base = lida.valor;
    if (base.isEmpty() || base == QLatin1String("CEPORG"))
        return Neighbourhood{QStringLiteral("log_bairro.bai_no"),
                             QStringLiteral(" left join log_bairro on endereco.bai_nu_sequencial="
                                            "log_bairro.bai_nu_sequencial")};
    return Neighbourhood{QStringLiteral("endereco.bairro"), QString()};
}

// Positions 0 to 22 of the order header layout.
QString headerColumns(const QString &bairro)
{
    return QStringLiteral(
               "select pedido.id_pedido, pedido.status, pedido.user_entrada, pedido.user_caixa, pedido.user_entrega, "
               "pedido.total, pedido.entrega, pedido.horario_entrega, pedido.horario, pedido.limite, cliente.nome, "
               "%1, pedido.troco, pedido.desconto, pedido.pagamento, pedido.embalagem, pedido.id_caixa, "
               "pedido.id_endereco, pedido.nickname, pedido.cpf, pedido.correlationid, pedido.obsfinal, "
               "pedido.id_cliente")
        .arg(bairro);
}

QString headerJoins(const Neighbourhood &n, const QString &hint = QString())
{
    return QStringLiteral(" from pedido") + hint + QStringLiteral(" left join endereco on pedido.id_endereco=endereco.id_endereco") + n.join
        + QStringLiteral(" left join cliente on endereco.id_cliente=cliente.id_cliente");
}

// The pattern of a "contains" search, bound as one value.
QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// A status that shares a bit with the mask is at least the mask's lowest
// bit (or negative). Said so, the server reads the orders of a mask that
// leaves out the closed statuses (finished, cancelled: the low bits) by the
// index on (status, horario), and never the thousands of closed orders of
// the period: the online window's 30 days hold them for the few it shows.
QString statusFrom(int mask)
{
    const qint64 lowest = qint64(mask) & -qint64(mask);
    if (mask <= 0 || lowest <= 1)
        return QString();
    return QStringLiteral(" and (pedido.status >= %1 or pedido.status < 0)").arg(lowest);
}

// The conditions the order list and its totals share, up to the search
// text: the period, the status bits, the staff, the kind of order and the
// payment mode.
QString orderFilter(bool delivery, int status)
{
    QString sql = QStringLiteral(" where pedido.horario >= :inicio and pedido.horario <= :fim"
                                 " and (pedido.status & :status)")
        + statusFrom(status)
        + QStringLiteral(" and coalesce(pedido.user_entrega,'') like :entrega"
                         " and coalesce(pedido.user_caixa,'') like :caixa");
    sql += delivery ? QStringLiteral(" and (pedido.id_endereco > 0 or correlationid!='' or pedido.status=1)")
                    : QStringLiteral(" and pedido.id_endereco >= 0");
    return sql + QStringLiteral(" and (pedido.pagamento & :pagto or pedido.pagamento=0)"
                                " and coalesce(pedido.user_entrada,'') like :entrada");
}

template <typename Query>
void bindOrderFilter(Query &query, int status, const QString &entrada, const QString &caixa,
                     const QString &entrega, const QString &procura, int pagto, qint64 timestamp, qint64 time_final)
{
    query.bindValue(QStringLiteral(":inicio"), timestamp);
    query.bindValue(QStringLiteral(":fim"), time_final);
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":entrega"), contains(entrega));
    query.bindValue(QStringLiteral(":caixa"), contains(caixa));
    query.bindValue(QStringLiteral(":pagto"), pagto);
    query.bindValue(QStringLiteral(":entrada"), contains(entrada));
    query.bindValue(QStringLiteral(":procura"), contains(procura));
}

// The cart layout; LerItemCartbyHora takes positions 0 to 13 and the discount.
const char *const cartHead =
    "select cart.id_cart, cart.id_cardapio, menu.tipomenu, cart.hora, cart.qde, item.item_nome, tipo.tipo, "
    "tamanho.tamanho, cart.obs, cart.preco, preco.id_preco, preco.id, item.item_descricao, cart.vendafrac";
const char *const cartJoins =
    " from cart"
    " inner join cardapio on cart.id_cardapio=cardapio.id_cardapio"
    " inner join menu on cardapio.id_menu=menu.id_menu"
    " inner join preco on cardapio.id_preco=preco.id_preco"
    " inner join item on preco.id_item=item.id_item"
    " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
    " inner join tipo on item.id_tipo=tipo.id_tipo";

} // namespace

bool QueryUtility::LerPedidobyNum(int id, QSqlQueryModel *mdl)
{
    const std::optional<Neighbourhood> lido = neighbourhood();
    if (!lido) {
        qWarning() << "LerPedidobyNum: a base de CEP não foi lida";
        return false;
    }
    const Neighbourhood &n = *lido;
    QSqlQuery query;
    query.prepare(headerColumns(n.column) + headerJoins(n) + QStringLiteral(" where pedido.id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!exec(query) || !mdl) {
        qDebug() << "LerPedidobyNum " << query.lastError().text();
        return false;
    }
    mdl->clear();
    return fillModel(mdl, query);
}

std::optional<QString> QueryUtility::LerPedidos(int status, const QString &entrada, const QString &caixa, const QString &entrega,
                                 const QString &procura, int pagto, qint64 timestamp, qint64 time_final,
                                 QSqlQueryModel *mdl, bool delivery)
{
    const std::optional<Neighbourhood> lido = neighbourhood();
    if (!lido) {
        qWarning() << "optional<QString> QueryUtility: a base de CEP não foi lida";
        return std::nullopt;
    }
    const Neighbourhood &n = *lido;
    // The user columns may be NULL (orders written by older builds and by the
    // channels): an empty filter must still list those orders.
    QString sql = QStringLiteral(
                      "select pedido.id_pedido, pedido.status, pedido.user_entrada, pedido.user_caixa, "
                      "pedido.user_entrega, format(pedido.total,2) as valor, format(pedido.entrega,2) as entrega, "
                      "pedido.horario_entrega, pedido.horario, pedido.limite, cliente.nome, %1 as bairro, "
                      "pedido.troco, format(pedido.desconto,2) as desconto, pedido.pagamento, pedido.embalagem, "
                      "pedido.id_caixa, pedido.id_endereco, pedido.nickname, pedido.cpf, pedido.correlationid, "
                      "pedido.obsfinal, pedido.id_cliente, pedido.id_mesa, mesa.num_pessoas, "
                      "format(pedido.voucher,2) as voucher, pedido.target, format(pedido.ifoodvalor,2) as ifoodvalor, "
                      "format(pedido.merchantvalor,2) as merchantvalor, pedido.oldstatus, "
                      "format(pedido.servico,2) as servico, pedido.dadosUser, %2 as cupom")
                      .arg(n.column, sqlSituacaoCupom(QStringLiteral("pedido.id_pedido")))
        // The newest orders first, 500 at most: walking the primary key
        // backwards looks cheap for that, but when few orders of the period
        // match it reads the whole history. The period's orders, by the
        // index on (horario, status), are what there is to sort.
        + headerJoins(n, QStringLiteral(" ignore index for order by (PRIMARY)"))
        + QStringLiteral(" left join mesa on pedido.id_mesa=mesa.id_mesa") + orderFilter(delivery, status);
    sql += QStringLiteral(" and (cast(pedido.id_pedido as char) like :procura or %1"
                          " or %2 or %3)"
                          " order by pedido.id_pedido desc limit 500")
               .arg(Utility::textLike(n.column, QStringLiteral(":procura")),
                    Utility::textLike(QStringLiteral("cliente.nome"), QStringLiteral(":procura")),
                    Utility::textLike(QStringLiteral("pedido.obsfinal"), QStringLiteral(":procura")));

    qDebug() << "LerPedidos" << procura << timestamp << time_final;
    qDebug() << "LerPedidos" << status << timestamp << time_final << pagto << "entrada:" << entrada
             << "caixa:" << caixa << "entrega:" << entrega << "procura:" << procura;
    SqlStatement query;
    query.prepare(sql);
    bindOrderFilter(query, status, entrada, caixa, entrega, procura, pagto, timestamp, time_final);
    // A list that could not be read keeps what it showed, and the caller
    // tells the operator that it is not the list of now.
    if (!exec(query)) {
        qDebug() << "LerPedidos error:" << query.lastError().text();
        return std::nullopt;
    }
    if (mdl) {
        mdl->clear();
        fillModel(mdl, query);
    }
    const QDateTime now = Clock::now();
    return QStringLiteral("%1:%2").arg(now.toString(QStringLiteral("hh")), now.toString(QStringLiteral("mm")));
}

bool QueryUtility::SomaPedidos(int status, const QString &entrada, const QString &caixa, const QString &entrega,
                               const QString &procura, int pagto, qint64 timestamp, qint64 time_final, bool delivery,
                               Money *valor, Money *taxas, Money *descontos)
{
    // The filter of LerPedidos, word for word, so that the totals are those
    // of the list the operator sees, however many orders it holds. Each
    // amount is taken to the centavo before it is added, as the list shows it.
    const std::optional<Neighbourhood> lido = neighbourhood();
    if (!lido) {
        qWarning() << "SomaPedidos: a base de CEP não foi lida";
        return false;
    }
    const Neighbourhood &n = *lido;
    QString sql = QStringLiteral(
                      "select coalesce(sum(cast(pedido.total as decimal(14,2))),0),"
                      " coalesce(sum(cast(pedido.entrega as decimal(14,2))),0),"
                      " coalesce(sum(cast(pedido.desconto as decimal(14,2))),0)")
        + headerJoins(n) + orderFilter(delivery, status);
    sql += QStringLiteral(" and (cast(pedido.id_pedido as char) like :procura or %1 like :procura"
                          " or cliente.nome like :procura or pedido.obsfinal like :procura)")
               .arg(n.column);
    QSqlQuery query;
    query.prepare(sql);
    bindOrderFilter(query, status, entrada, caixa, entrega, procura, pagto, timestamp, time_final);
    if (!exec(query) || !query.next()) {
        qWarning() << "SomaPedidos" << query.lastError().text();
        return false;
    }
    if (valor)
        *valor = Money::fromVariant(query.value(0));
    if (taxas)
        *taxas = Money::fromVariant(query.value(1));
    if (descontos)
        *descontos = Money::fromVariant(query.value(2));
    return true;
}

bool QueryUtility::SomaDiarios(int status, const QString &entrada, const QString &caixa, const QString &entrega,
                               const QString &procura, int pagto, qint64 timestamp, qint64 time_final,
                               TotaisDiario *totais)
{
    // LerPedidos' filter and search, word for word, so that the totals are
    // those of the list the day book shows; each amount is taken to the
    // centavo before it is added, as the list shows it.
    const std::optional<Neighbourhood> lido = neighbourhood();
    if (!lido) {
        qWarning() << "SomaDiarios: a base de CEP não foi lida";
        return false;
    }
    const Neighbourhood &n = *lido;
    const QString centavos = QStringLiteral("cast(pedido.%1 as decimal(14,2))");
    const QString semMesa = QStringLiteral("coalesce(pedido.id_mesa,0)=0");
    QString sql = QStringLiteral("select coalesce(sum(%1),0), coalesce(sum(%2),0), coalesce(sum(%3),0),"
                                 " coalesce(sum(%4),0),"
                                 " coalesce(sum(case when %5 then %1 end),0), coalesce(sum(case when %5 then 1 end),0),"
                                 " coalesce(sum(case when not %5 then %1 end),0),"
                                 " coalesce(sum(case when not %5 then coalesce(mesa.num_pessoas,0) end),0)")
                      .arg(centavos.arg(QStringLiteral("total")), centavos.arg(QStringLiteral("entrega")),
                           centavos.arg(QStringLiteral("desconto")), centavos.arg(QStringLiteral("servico")), semMesa)
        + headerJoins(n) + QStringLiteral(" left join mesa on pedido.id_mesa=mesa.id_mesa") + orderFilter(false, status);
    sql += QStringLiteral(" and pedido.status<>%4 and (cast(pedido.id_pedido as char) like :procura or %1"
                          " or %2 or %3)")
               .arg(Utility::textLike(n.column, QStringLiteral(":procura")),
                    Utility::textLike(QStringLiteral("cliente.nome"), QStringLiteral(":procura")),
                    Utility::textLike(QStringLiteral("pedido.obsfinal"), QStringLiteral(":procura")))
               .arg(int(Status::Cancelado));
    SqlStatement query;
    query.prepare(sql);
    bindOrderFilter(query, status, entrada, caixa, entrega, procura, pagto, timestamp, time_final);
    if (!exec(query) || !query.next()) {
        qWarning() << "SomaDiarios" << query.lastError().text();
        return false;
    }
    totais->valor = Money::fromVariant(query.value(0));
    totais->entrega = Money::fromVariant(query.value(1));
    totais->desconto = Money::fromVariant(query.value(2));
    totais->servico = Money::fromVariant(query.value(3));
    totais->valorSemMesa = Money::fromVariant(query.value(4));
    totais->pedidosSemMesa = query.value(5).toInt();
    totais->valorMesa = Money::fromVariant(query.value(6));
    totais->pessoasMesa = query.value(7).toInt();
    return true;
}

bool QueryUtility::lerPedidosbyCliente(int id, int hora, QSqlQueryModel *model)
{
    const std::optional<Neighbourhood> lido = neighbourhood();
    if (!lido) {
        qWarning() << "lerPedidosbyCliente: a base de CEP não foi lida";
        return false;
    }
    const Neighbourhood &n = *lido;
    QSqlQuery query;
    query.prepare(headerColumns(n.column)
                  + QStringLiteral(", pedido.id_mesa, mesa.num_pessoas, pedido.voucher, pedido.target, "
                                   "pedido.ifoodvalor, pedido.merchantvalor")
                  + headerJoins(n) + QStringLiteral(" left join mesa on pedido.id_mesa=mesa.id_mesa")
                  + QStringLiteral(" where pedido.id_cliente=:id and pedido.horario >= :hora"
                                   " order by pedido.id_pedido desc limit 500"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":hora"), hora);
    const bool ok = exec(query);
    qDebug() << "lerPedidosbyCliente error:" << query.lastError().text();
    if (!model)
        return false;
    model->clear();
    fillModel(model, query);
    return ok;
}

bool QueryUtility::LerFilaPedidos(int status, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QStringLiteral("select id_pedido, limite, nickname, id_endereco from pedido where status=:status "
                                 "order by nickname asc, id_pedido asc"));
    query.bindValue(QStringLiteral(":status"), status);
    // A queue that could not be read keeps what it showed.
    const bool ok = exec(query);
    if (!ok)
        qDebug() << "LerFilaPedidos " << query.lastError().text();
    else
        fillModel(model, query);
    return ok;
}

bool QueryUtility::InsertCart(int iduser, int idcardapio, float qtde, const QString &obs, Money preco,
                              const QString &hostname, bool vendafrac, bool zeroAutorizado)
{
    // Every screen that puts an item alone in the cart comes here: the
    // bounds hold whichever it is.
    const QString recusa = LimitesLinha::recusa(double(qtde), preco,
                                                zeroAutorizado ? LimitesLinha::Preco::ZeroAceito
                                                               : LimitesLinha::Preco::Positivo);
    if (!recusa.isEmpty()) {
        qWarning() << "InsertCart recusado:" << recusa;
        Utility::critical(nullptr, QStringLiteral("Carrinho"), recusa + QStringLiteral("\nO item não foi posto no carrinho."));
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora, preco, hostname, "
        "vendafrac)values (:id_usuario, :id_cliente, :id_endereco, :id_cardapio, :quantidade, :observacao, "
        ":timestamp, :preco, :hostname, :vendafrac)"));
    query.bindValue(QStringLiteral(":id_usuario"), iduser);
    query.bindValue(QStringLiteral(":id_cliente"), 0);
    query.bindValue(QStringLiteral(":id_endereco"), 0);
    query.bindValue(QStringLiteral(":id_cardapio"), idcardapio);
    query.bindValue(QStringLiteral(":quantidade"), qtde);
    query.bindValue(QStringLiteral(":observacao"), obs);
    query.bindValue(QStringLiteral(":timestamp"), Clock::epoch());
    query.bindValue(QStringLiteral(":preco"), preco.toSql());
    query.bindValue(QStringLiteral(":hostname"), hostname);
    query.bindValue(QStringLiteral(":vendafrac"), vendafrac ? 1 : 0);
    if (!exec(query)) {
        qDebug() << "InsertCart " << query.lastError().text();
        return false;
    }
    // A row written alone is an item of its own: its key is its id. Without
    // the key the row still groups by its second, as rows always did.
    QSqlQuery chave;
    chave.prepare(QStringLiteral("update cart set chave_item=id_cart where id_cart=:id"));
    chave.bindValue(QStringLiteral(":id"), query.lastInsertId());
    if (!exec(chave))
        qDebug() << "InsertCart: chave do item não gravada" << chave.lastError().text();
    return true;
}

bool QueryUtility::ReadCart(const QString &hostname, QSqlQueryModel *model)
{
    SqlStatement query;
    query.prepare(QLatin1String(cartHead) + QStringLiteral(", preco.promocao, preco.promoligado, cart.chave_item")
                  + QLatin1String(cartJoins)
                  + QStringLiteral(" where cart.id_usuario=:iduser and cart.hostname=:hostname"
                                   " order by cart.id_cart asc"));
    query.bindValue(QStringLiteral(":iduser"), user_id);
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return fillModel(model, query);
}

bool QueryUtility::ApagaCartHost(int iduser, const QString &hostname)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from cart where id_usuario=:iduser and hostname=:hostname"));
    query.bindValue(QStringLiteral(":iduser"), iduser);
    query.bindValue(QStringLiteral(":hostname"), hostname);
    if (!exec(query)) {
        qDebug() << "ApagaCartHost " << query.lastError().text();
        return false;
    }
    return true;
}

bool QueryUtility::LerItemCartbyHora(int iduser, int hora, QSqlQueryModel *modal, int chave)
{
    QSqlQuery query;
    query.prepare(QLatin1String(cartHead) + QStringLiteral(", cart.desconto") + QLatin1String(cartJoins)
                  + QStringLiteral(" where cart.id_usuario=:iduser and cart.hora=:hora")
                  + (chave >= 0 ? QStringLiteral(" and coalesce(cart.chave_item,0)=:chave") : QString())
                  + QStringLiteral(" order by cart.id_cart asc"));
    query.bindValue(QStringLiteral(":iduser"), iduser);
    query.bindValue(QStringLiteral(":hora"), hora);
    if (chave >= 0)
        query.bindValue(QStringLiteral(":chave"), chave);
    const bool ok = exec(query);
    fillModel(modal, query);
    return ok;
}

int QueryUtility::InsertPedido(const QString &user_entrada, const QString &user_caixa, const QString &user_cozinha,
                               const QString &user_entrega, int id_endereco, Money desconto, Money entrega,
                               Money total, qint64 horario, qint64 limite, int status, int pagamento, Money troco,
                               int id_cliente, const QString &horario_entrega, const QString &user_admin,
                               int id_mesa, Money servico, int id_entrada, int id_caixa, int id_entrega,
                               int embalagem, const QString &obsfinal, int ad_admin, const QString &nickname,
                               const QString &cpf, const QString &correationid, const QJsonDocument &dadosUser)
{
    Q_UNUSED(horario_entrega)
    Q_UNUSED(servico)
    Q_UNUSED(id_entrega)
    Q_UNUSED(ad_admin)
    // The customer record holds names, telephones and addresses: it goes to
    // the database only, never to the debug output.
    qDebug() << "InsertPedido" << user_entrada << "correlationid" << correationid;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, entrega, total, "
        "horario, pagamento, troco, status, limite, id_cliente, user_admin, id_mesa, servico, id_caixa, "
        "id_entrega, embalagem, obsfinal, id_admin, user_entrada, id_entrada, nickname, cpf, correlationid, "
        "dadosUser) values (:user_caixa, :user_entrega, :user_cozinha, :id_endereco, :desconto, :entrega, "
        ":total, :horario, :pagamento, :troco, :status, :limite, :id_cliente, :user_admin, :id_mesa, :servico, "
        ":id_caixa, :id_entrega, :embalagem, :obsfinal, :id_admin, :user_entrada, :id_entrada, :nickname, :cpf, "
        ":correlationid, :dadosUser)"));
    query.bindValue(QStringLiteral(":user_caixa"), user_caixa);
    query.bindValue(QStringLiteral(":user_entrega"), user_entrega);
    query.bindValue(QStringLiteral(":user_cozinha"), user_cozinha);
    query.bindValue(QStringLiteral(":id_endereco"), id_endereco);
    query.bindValue(QStringLiteral(":desconto"), desconto.toSql());
    query.bindValue(QStringLiteral(":entrega"), entrega.toSql());
    query.bindValue(QStringLiteral(":total"), total.toSql());
    query.bindValue(QStringLiteral(":horario"), horario);
    query.bindValue(QStringLiteral(":pagamento"), pagamento);
    query.bindValue(QStringLiteral(":troco"), troco.toSql());
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":limite"), limite);
    query.bindValue(QStringLiteral(":id_cliente"), id_cliente);
    query.bindValue(QStringLiteral(":user_admin"), user_admin);
    query.bindValue(QStringLiteral(":id_mesa"), id_mesa);
    query.bindValue(QStringLiteral(":servico"), 0);
    query.bindValue(QStringLiteral(":id_caixa"), id_caixa);
    query.bindValue(QStringLiteral(":id_entrega"), 0);
    query.bindValue(QStringLiteral(":embalagem"), embalagem);
    query.bindValue(QStringLiteral(":obsfinal"), obsfinal);
    query.bindValue(QStringLiteral(":id_admin"), 0);
    query.bindValue(QStringLiteral(":user_entrada"), user_entrada);
    query.bindValue(QStringLiteral(":id_entrada"), id_entrada);
    query.bindValue(QStringLiteral(":nickname"), nickname);
    query.bindValue(QStringLiteral(":cpf"), cpf);
    query.bindValue(QStringLiteral(":correlationid"), correationid);
    query.bindValue(QStringLiteral(":dadosUser"), QString::fromUtf8(dadosUser.toJson(QJsonDocument::Indented)));
    if (!exec(query)) {
        qDebug() << "InsertPedido " << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

int QueryUtility::InsertDetalhe(const QVariantList &id_pedido, const QVariantList &id_cardapio,
                                const QVariantList &hora, const QVariantList &qtde, const QVariantList &obs,
                                const QVariantList &preco, const QVariantList &fracao, const QVariantList &comanda,
                                const QVariantList &id_usuario)
{
    const int n = id_pedido.size();
    // A short list would pair a line with another line's values (or read
    // past its end): refuse before writing anything.
    for (const QVariantList *list : {&id_cardapio, &hora, &qtde, &obs, &preco, &fracao, &comanda, &id_usuario}) {
        if (list->size() < n) {
            gravaAuditoria(QStringLiteral("QueryUtility::InsertDetalhe: listas de tamanhos diferentes"), false);
            return 0;
        }
    }
    // Lines of an order taken elsewhere (the online shops): an option of an
    // item may cost nothing, nothing may cost less than that.
    for (int i = 0; i < n; ++i) {
        const QString recusa = LimitesLinha::recusa(qtde.at(i), preco.at(i), LimitesLinha::Preco::ZeroAceito);
        if (!recusa.isEmpty()) {
            gravaAuditoria(QStringLiteral("QueryUtility::InsertDetalhe: linha %1 recusada: %2").arg(i + 1).arg(recusa),
                           false);
            return 0;
        }
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda, id_usuario) "
        "values (:id_pedido, :id_cardapio, :hora, :qtde, :obs, :preco, :fracao, :comanda, :id_usuario  )"));
    for (int i = 0; i < n; ++i) {
        query.bindValue(QStringLiteral(":id_pedido"), id_pedido.at(i));
        query.bindValue(QStringLiteral(":id_cardapio"), id_cardapio.at(i));
        query.bindValue(QStringLiteral(":hora"), hora.at(i));
        query.bindValue(QStringLiteral(":qtde"), qtde.at(i));
        query.bindValue(QStringLiteral(":obs"), obs.at(i));
        query.bindValue(QStringLiteral(":preco"), Money::fromVariant(preco.at(i)).toSql());
        query.bindValue(QStringLiteral(":fracao"), fracao.at(i));
        query.bindValue(QStringLiteral(":comanda"), comanda.at(i));
        query.bindValue(QStringLiteral(":id_usuario"), id_usuario.at(i));
        if (!exec(query)) {
            gravaAuditoria(QStringLiteral("QueryUtility::InsertDetalhe:") + query.lastError().text(), false);
            return 0;
        }
    }
    return 1;
}
