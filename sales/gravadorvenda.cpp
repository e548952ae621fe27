#include "sales/gravadorvenda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta.h"
#include "common/helpers.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "sales/cartcolumns.h"

#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtMath>

namespace {


// Order statuses written here.
enum Status { Entrada = 1, Cozinha = 2, Finalizado = 16, Carne = 256 };

QVariant cell(QSqlQueryModel *m, int r, int c)
{
    return m->data(m->index(r, c));
}

bool temEndereco(const DadosVenda &d)
{
    return d.idEndereco != 0;
}

} // namespace

QList<int> GravadorVenda::fracoes(QSqlQueryModel *cart)
{
    QList<int> out;
    if (!cart)
        return out;
    const int rows = cart->rowCount();
    int inicio = -1; // first row of the current item
    int fracao = 1;
    for (int i = 0; i < rows; ++i) {
        const bool principal = cell(cart, i, CartTipoMenu).toInt() == 1;
        if (inicio < 0 || !Cart::mesmoItem(cart, inicio, i)) {
            inicio = i;
            fracao = 1;
            if (principal) // the number of the item's flavours
                Cart::precoSabores(cart, i, false, &fracao);
        } else if (!principal) {
            fracao = 1;
        }
        out << fracao;
    }
    return out;
}

QList<qint64> GravadorVenda::horas(QSqlQueryModel *cart)
{
    // The order lines know an item only by hora: two items put in the cart
    // within one second would print as flavours of one. Each item keeps its
    // own second, moved on past the ones already taken.
    QList<qint64> out;
    if (!cart)
        return out;
    QSet<qint64> usadas;
    qint64 gravada = 0;
    for (int i = 0; i < cart->rowCount(); ++i) {
        if (i == 0 || !Cart::mesmoItem(cart, i - 1, i)) {
            gravada = cell(cart, i, CartHora).toLongLong();
            while (usadas.contains(gravada))
                ++gravada;
            usadas.insert(gravada);
        }
        out << gravada;
    }
    return out;
}

int GravadorVenda::statusNovoPedido(const DadosVenda &d)
{
    if (cozinha.toInt() != 0)
        return Cozinha;
    if (temEndereco(d)) {
        if (d.modo == 4)
            return Carne;
        if (d.modo == 0)
            return Entrada;
        return Finalizado;
    }
    return d.retirarBalcao ? Entrada : Finalizado;
}

int GravadorVenda::falha(int codigo, const QString &erro)
{
    qDebug() << "insert pedido" << erro;
    return codigo;
}

int GravadorVenda::gravar(DadosVenda &d)
{
    m_idPedido = 0;
    const qint64 T = Clock::epoch();
    m_horario = T;

    if (d.modo == 0 && d.idEndereco == 0)
        return SemEndereco;
    if (d.modo == 4 && d.numParcela == 1 && d.pagtoEntrada)
        return ParcelaUnicaComEntrada;
    if (d.modoPagto == 0 && d.modo != 2)
        return SemModoPagto;

    QueryUtility::gravaAuditoria(QStringLiteral("FinalizarVenda"), false);
    Transaction transaction;
    if (!transaction.ok())
        return falha(FalhaGravacao, QStringLiteral("transaction"));

    // Pick-up at the counter: neither the fee nor its give-away is charged.
    if (d.retirarBalcao) {
        d.taxaEntrega = 0;
        d.descontoEntrega = 0;
    }

    // A table round joins the table's open order.
    int idPedidoMesa = 0;
    float totalMesa = 0;
    if (d.modo == 2) {
        if (d.idMesa == 0) {
            d.idMesa = QueryUtility::checkMesa(d.numMesa);
            if (d.idMesa != 0 && !QueryUtility::updateMesa(d.idMesa, d.numPessoas)) {
                transaction.rollback();
                return falha(FalhaGravacao, QStringLiteral("updateMesa"));
            }
        }
        // Without an open occupation every order without a table would
        // match id_mesa 0: the round must not land on an unrelated order.
        if (d.idMesa == 0) {
            transaction.rollback();
            return falha(MesaNaoEncontrada, QStringLiteral("mesa %1 sem ocupacao aberta").arg(d.numMesa));
        }
        QSqlQueryModel pedidosMesa;
        Utility::checkPedidoMesa(d.idMesa, &pedidosMesa);
        if (pedidosMesa.rowCount() > 0) {
            idPedidoMesa = cell(&pedidosMesa, 0, 0).toInt();
            totalMesa = cell(&pedidosMesa, 0, 1).toFloat();
            if (cell(&pedidosMesa, 0, 2).toInt() == 0
                && !Utility::updatePedidoMesa(idPedidoMesa, d.numMesa, Entrada, user_logado)) {
                transaction.rollback();
                return falha(FalhaGravacao, QStringLiteral("updatePedidoMesa"));
            }
        }
    }

    QSqlQuery pedido;
    if (d.modo == 2 && idPedidoMesa != 0) {
        pedido.prepare(QStringLiteral(
            "update pedido set total=:total, embalagem=:embalagem, obsfinal=:obsfinal where id_pedido=:id"));
        pedido.bindValue(QStringLiteral(":total"), double(totalMesa) + double(d.total));
        pedido.bindValue(QStringLiteral(":embalagem"), d.embalagem ? 1 : 0);
        pedido.bindValue(QStringLiteral(":obsfinal"), d.nomeComanda);
        pedido.bindValue(QStringLiteral(":id"), idPedidoMesa);
        m_idPedido = idPedidoMesa;
    } else if (d.modo == 3 && d.idConsignado != 0) {
        pedido.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:id"));
        pedido.bindValue(QStringLiteral(":total"), double(d.totalConsig) + double(d.total));
        pedido.bindValue(QStringLiteral(":id"), d.idConsignado);
        m_idPedido = d.idConsignado;
    } else {
        const bool doCaixa = ((user_tipo & Role::Caixa) && !temEndereco(d)) || d.modo == 4 || d.contaAberto;
        QString userEntrega;
        if (d.modo == 0)
            userEntrega = d.retirarBalcao ? QStringLiteral("Balcão") : QString();
        else if (d.modo == 2)
            userEntrega = QStringLiteral("%1 %2").arg(QStringLiteral("Mesa")).arg(d.numMesa);
        else
            userEntrega = QStringLiteral("Balcão");
        const int espera = (temEndereco(d) && !d.retirarBalcao) ? limite_entrega : limite_balcao;

        pedido.prepare(QStringLiteral(
            "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, entrega, total, "
            "horario, pagamento, troco, status, limite, id_cliente, user_admin, id_mesa, servico, id_caixa, "
            "id_entrega, embalagem, obsfinal, id_admin, user_entrada, id_entrada, nickname, cpf, voucher, "
            "merchantvalor) values (:user_caixa, :user_entrega, :user_cozinha, :id_endereco, :desconto, :entrega, "
            ":total, :horario, :pagamento, :troco, :status, :limite, :id_cliente, :user_admin, :id_mesa, 0, "
            ":id_caixa, 0, :embalagem, :obsfinal, 0, :user_entrada, :id_entrada, :nickname, :cpf, :voucher, "
            ":merchantvalor)"));
        pedido.bindValue(QStringLiteral(":user_caixa"), doCaixa ? user_logado : QString(QLatin1String("")));
        pedido.bindValue(QStringLiteral(":user_entrega"), userEntrega);
        pedido.bindValue(QStringLiteral(":user_cozinha"), QStringLiteral(""));
        pedido.bindValue(QStringLiteral(":id_endereco"), d.idEndereco);
        pedido.bindValue(QStringLiteral(":desconto"), double(d.desconto + d.voucher + d.descontoEntrega));
        pedido.bindValue(QStringLiteral(":entrega"), double(d.taxaEntrega));
        pedido.bindValue(QStringLiteral(":total"), double(d.total));
        pedido.bindValue(QStringLiteral(":horario"), T);
        pedido.bindValue(QStringLiteral(":pagamento"), d.modoPagto);
        pedido.bindValue(QStringLiteral(":troco"), double(d.troco));
        pedido.bindValue(QStringLiteral(":status"), statusNovoPedido(d));
        pedido.bindValue(QStringLiteral(":limite"), T + 60 * qint64(espera));
        pedido.bindValue(QStringLiteral(":id_cliente"), d.idCliente);
        pedido.bindValue(QStringLiteral(":user_admin"), QStringLiteral(""));
        pedido.bindValue(QStringLiteral(":id_mesa"), d.idMesa);
        pedido.bindValue(QStringLiteral(":id_caixa"), doCaixa ? user_id : 0);
        pedido.bindValue(QStringLiteral(":embalagem"), d.embalagem ? 1 : 0);
        pedido.bindValue(QStringLiteral(":obsfinal"), d.idMesa != 0 ? d.nomeComanda : d.obsFinal);
        pedido.bindValue(QStringLiteral(":user_entrada"), user_logado);
        pedido.bindValue(QStringLiteral(":id_entrada"), user_id);
        pedido.bindValue(QStringLiteral(":nickname"), nickname);
        pedido.bindValue(QStringLiteral(":cpf"), d.cpf);
        pedido.bindValue(QStringLiteral(":voucher"), double(d.voucher));
        pedido.bindValue(QStringLiteral(":merchantvalor"), double(d.desconto + d.totalPromocao + d.descontoEntrega));
    }
    if (!pedido.exec()) {
        const QString erro = pedido.lastError().text();
        transaction.rollback();
        return falha(FalhaGravacao, erro);
    }
    if (m_idPedido == 0)
        m_idPedido = pedido.lastInsertId().toInt();
    if (m_idPedido == 0) {
        transaction.rollback();
        return falha(FalhaGravacao, QStringLiteral("id_pedido"));
    }

    // Instalments of a credit sale.
    bool parcelasOk = true;
    if (d.modo == 4) {
        QVariantList idPedido, idCliente, parcela, data, pago, numero, modo;
        QDateTime vencimento = d.dataParcela;
        for (int k = 1; k <= d.numParcela; ++k) {
            const bool entrada = k == 1 && d.pagtoEntrada;
            idPedido << m_idPedido;
            idCliente << d.idCliente;
            parcela << double(entrada ? d.valorEntrada : d.valorParcela);
            if (entrada) {
                data << T;
            } else {
                data << vencimento.toSecsSinceEpoch();
                vencimento = vencimento.addMonths(1);
            }
            pago << (entrada ? 1 : 0);
            numero << k;
            modo << (k == 1 ? d.modoPagto : 0);
        }
        parcelasOk = QueryUtility::GravaParcelamento(&idPedido, &idCliente, &parcela, &data, &pago, &numero, &modo);
    }

    // Payment rows.
    bool pagtoOk = true;
    const bool semPagamento = d.modo == 2 || d.modo == 3 || d.contaAberto || (d.modo == 4 && !d.pagtoEntrada);
    if (!semPagamento)
        pagtoOk = QueryUtility::GravaFormaPagto(m_conn, m_idPedido, d.pagtoValor.size(), d.pagtoValor, d.pagtoTroco,
                                                d.pagtoModo, d.pagtoBandeira, d.pagtoIdCaixa, d.pagtoData);

    // One line per cart row.
    bool linhasOk = d.cart && d.cart->rowCount() > 0;
    if (linhasOk) {
        const QList<int> fracao = fracoes(d.cart);
        const QList<qint64> hora = horas(d.cart);
        QSqlQuery linha;
        linha.prepare(QStringLiteral(
            "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda, id_usuario) "
            "values (:id_pedido, :id_cardapio, :hora, :qtde, :obs, :preco, :fracao, :comanda, :id_usuario)"));
        for (int i = 0; i < d.cart->rowCount(); ++i) {
            linha.bindValue(QStringLiteral(":id_pedido"), m_idPedido);
            linha.bindValue(QStringLiteral(":id_cardapio"), cell(d.cart, i, CartIdCardapio).toInt());
            linha.bindValue(QStringLiteral(":hora"), hora.value(i));
            // Weighed items keep their fraction (grams of a kilogram).
            linha.bindValue(QStringLiteral(":qtde"), qRound64(cell(d.cart, i, CartQde).toDouble() * 1000) / 1000.0);
            linha.bindValue(QStringLiteral(":obs"), cell(d.cart, i, CartObs).toString());
            linha.bindValue(QStringLiteral(":preco"), cell(d.cart, i, CartPreco).toDouble());
            linha.bindValue(QStringLiteral(":fracao"), fracao.value(i, 1));
            linha.bindValue(QStringLiteral(":comanda"), T);
            linha.bindValue(QStringLiteral(":id_usuario"), user_id);
            if (!linha.exec()) {
                QueryUtility::gravaAuditoria(
                    QStringLiteral("Erro na gravacao de pedido_detalhe:") + linha.lastError().text(), false);
                linhasOk = false;
                break;
            }
        }
    }
    if (!linhasOk || !parcelasOk || !pagtoOk) {
        transaction.rollback();
        return falha(FalhaGravacao, pedido.lastError().text());
    }

    // The cart rows became order lines.
    for (int i = 0; i < d.cart->rowCount(); ++i) {
        QSqlQuery apaga;
        apaga.prepare(QStringLiteral("delete from cart where id_cart=:id"));
        apaga.bindValue(QStringLiteral(":id"), cell(d.cart, i, CartId).toInt());
        if (!apaga.exec()) {
            QueryUtility::gravaAuditoria(
                QStringLiteral("Erro na gravacao de cart- finalizapedido:") + apaga.lastError().text(), false);
            transaction.rollback();
            return falha(FalhaGravacao, pedido.lastError().text());
        }
    }

    // The voucher the payment dialog applied is spent with the sale, so a
    // failed sale leaves it unspent.
    if (d.idVoucher != 0 && d.voucher > 0 && !FechamentoConta::fechaVoucher(d.idVoucher)) {
        transaction.rollback();
        return falha(FalhaGravacao, QStringLiteral("fechaVoucher"));
    }

    if (d.gaveta)
        Utility::ImprimePedido(m_conn, m_idPedido, d.printer1, JobKind::Gaveta, 0, T);

    // The quantity promotions of a table are priced on its whole order.
    if (d.modo == 2 && d.promocaoMesa)
        d.promocaoMesa(m_idPedido);

    if (d.cupomFiscal && !d.cupomFiscal(m_idPedido))
        return falha(CupomRecusado, QStringLiteral("cupom fiscal recusado"));

    // Tickets: the customer copy on pass 0 and the kitchen copies on every
    // later pass. A table round always reaches the kitchen, also with a
    // single copy per sale.
    const int vias = d.modo == 2 ? qMax(NumVias, 2) : NumVias;
    for (int via = 0; via < vias; ++via) {
        if (d.modo != 2) {
            if (via == 0) {
                Utility::ImprimePedido(m_conn, m_idPedido, d.printer1, JobKind::Pedido, 0, 0);
            } else {
                Utility::ImprimePedido(m_conn, m_idPedido, d.printer1, JobKind::PedidoCozinha, 0, 0);
                Utility::ImprimePedido(m_conn, m_idPedido, d.printer2, JobKind::PedidoCozinha, 0, 0);
            }
        } else if (via > 0) {
            Utility::ImprimePedido(m_conn, m_idPedido, d.printer1, JobKind::ComandaCozinha, d.numMesa, T);
            Utility::ImprimePedido(m_conn, m_idPedido, d.printer2, JobKind::ComandaCozinha, d.numMesa, T);
        }
    }

    // A commit the server refuses leaves nothing written: say so.
    if (!transaction.commit()) {
        const QString erro = QSqlDatabase::database().lastError().text();
        QueryUtility::gravaAuditoria(QStringLiteral("FinalizarVenda commit:") + erro, false);
        return falha(FalhaGravacao, erro);
    }

    // Only now can another workstation's spooler see the jobs.
    Utility::spoolerPedido(d.printer1);
    if (Utility::sameHost(d.printer1, d.printer2))
        Utility::spoolerPedido(d.printer2);
    return Gravado;
}
