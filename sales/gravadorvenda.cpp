#include "sales/gravadorvenda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/limiteslinha.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnectiondeadline.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"
#include "common/helpers.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "sales/cartcolumns.h"

#include <QDebug>
#include <QHash>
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
    qWarning() << "insert pedido" << erro;
    return codigo;
}

namespace {

// Placeholders for rows of columns values: "(?,?,?),(?,?,?)".
QString placeholders(int rows, int columns)
{
    QStringList one;
    for (int c = 0; c < columns; ++c)
        one << QStringLiteral("?");
    const QString row = QLatin1Char('(') + one.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << row;
    return all.join(QLatin1Char(','));
}

// "?,?,?": one placeholder per value of an IN list.
QString lista(int n)
{
    return placeholders(1, n).mid(1).chopped(1);
}

QString printerName(const QString &prt)
{
    return prt.section(QLatin1Char(':'), 0, 0);
}

// A print job of the sale: which printer, what kind, table and round.
struct Job {
    QString printer;
    int tipo = 0;
    int mesa = 0;
    qint64 comanda = 0;
};

bool removeCarrinho(const QList<int> &ids, QString *erro)
{
    // One statement for every row, and its count is the check: a row that
    // another window already sold (or removed) is gone, so the count falls
    // short and this sale must not write it a second time. The delete also
    // holds the rows until commit, so a second writer of the same cart
    // waits here and then finds nothing.
    SqlStatement apaga;
    apaga.prepare(QStringLiteral("delete from cart where id_cart in (%1)").arg(lista(ids.size())));
    for (int id : ids)
        apaga.addBindValue(id);
    if (!QueryUtility::exec(apaga)) {
        *erro = apaga.lastError().text();
        return false;
    }
    return apaga.numRowsAffected() == ids.size();
}

// The drawer opens when cash is taken: not for a table round (nothing is
// paid yet), a card, an account or an online payment.
bool recebeDinheiro(const DadosVenda &d)
{
    for (int i = 0; i < d.pagtoModo.size(); ++i)
        if ((d.pagtoModo.at(i).toInt() & Pagto::Dinheiro) != 0 && Money::fromVariant(d.pagtoValor.value(i)).isPositive())
            return true;
    return false;
}

// Writes the jobs of order idPedido; a printer that is not registered
// prints nothing, as it always did.
bool gravaJobs(const QList<Job> &jobs, int idPedido, QString *erro);

} // namespace

int GravadorVenda::gravar(DadosVenda &d)
{
    m_idPedido = 0;
    m_recusa.clear();
    m_confirmadaDepois = false;
    m_marca = CommitMark();
    m_horario = Clock::epoch();

    int r = confereDados(d);
    if (r != Gravado)
        return r;

    // The cart as this window shows it, read before anything is sent: a
    // connection found lost at the start of the transaction is opened
    // again, and the screens' models of the old one read nothing after that.
    QList<int> idsCart;
    QVector<Linha> itens;
    r = leCarrinho(d, &idsCart, &itens);
    if (r != Gravado)
        return r;

    // A frozen server fails the sale within seconds, the cart kept, rather
    // than after the client's long read time-out.
    ShopStatementDeadline prazo(kPrazoMs, shopDb());
    QueryUtility::gravaAuditoria(QStringLiteral("FinalizarVenda"), false);
    Transaction transaction;
    prazo.follow(shopDb());
    if (!transaction.ok())
        return falha(FalhaGravacao, QStringLiteral("transaction"));

    r = gravaVenda(d, idsCart, itens);
    if (r == Gravado && !transaction.mark(m_idPedido))
        r = falha(FalhaGravacao, QStringLiteral("marca da venda"));
    if (r != Gravado) {
        transaction.rollback();
        return r;
    }

    // A commit the server refused leaves nothing written: said so. One whose
    // answer was lost was asked about (by the sale's mark): recorded, it is
    // a sale like any other; not known yet, it is neither.
    if (!transaction.commit()) {
        const QString erro = shopDb().lastError().text();
        if (transaction.outcome() == CommitOutcome::Unknown) {
            m_marca = transaction.commitMark();
            qWarning() << "FinalizarVenda: a resposta do commit se perdeu; pedido" << m_idPedido
                       << "ainda sem saber se foi gravado" << erro;
            return GravacaoIncerta;
        }
        QueryUtility::gravaAuditoria(QStringLiteral("FinalizarVenda commit:") + erro, false);
        return falha(FalhaGravacao, erro);
    }
    m_confirmadaDepois = transaction.answerLost();
    if (m_confirmadaDepois)
        qWarning() << "FinalizarVenda: a resposta do commit se perdeu; o pedido" << m_idPedido << "está gravado";

    avisaImpressoras(d);
    // The device takes its own time, bounded by its own layer: the sale's
    // deadline no longer runs.
    prazo.suspend();
    emiteCupom(d);
    return Gravado;
}

void GravadorVenda::concluir(const DadosVenda &d, int idPedido)
{
    m_idPedido = idPedido;
    avisaImpressoras(d);
    emiteCupom(d);
}

int GravadorVenda::gravaVenda(DadosVenda &d, const QList<int> &idsCart, const QVector<Linha> &itens)
{
    // The cart rows go first: they are what this sale sells, once.
    int r = retiraDoCarrinho(idsCart);
    if (r != Gravado)
        return r;

    // Pick-up at the counter: neither the fee nor its give-away is charged.
    if (d.retirarBalcao) {
        d.taxaEntrega = Money();
        d.descontoEntrega = Money();
    }

    int idPedidoMesa = 0;
    Money totalMesa;
    r = juntaMesa(d, &idPedidoMesa, &totalMesa);
    if (r != Gravado)
        return r;
    r = gravaPedido(d, idPedidoMesa, totalMesa);
    if (r != Gravado)
        return r;
    r = gravaParcelas(d);
    if (r != Gravado)
        return r;
    r = gravaPagamentos(d);
    if (r != Gravado)
        return r;
    r = gravaItens(itens);
    if (r != Gravado)
        return r;
    r = gastaVoucher(d);
    if (r != Gravado)
        return r;
    return gravaImpressoes(d);
}

int GravadorVenda::confereDados(const DadosVenda &d) const
{
    if (d.modo == 0 && d.idEndereco == 0)
        return SemEndereco;
    if (d.modo == 4 && d.numParcela == 1 && d.pagtoEntrada)
        return ParcelaUnicaComEntrada;
    if (d.modoPagto == 0 && d.modo != 2)
        return SemModoPagto;
    return Gravado;
}

int GravadorVenda::leCarrinho(const DadosVenda &d, QList<int> *idsCart, QVector<Linha> *itens)
{
    const int linhas = d.cart ? d.cart->rowCount() : 0;
    if (linhas == 0)
        return falha(FalhaGravacao, QStringLiteral("carrinho vazio"));
    const QList<int> fracao = fracoes(d.cart);
    const QList<qint64> hora = horas(d.cart);
    QSet<int> vistos;
    for (int i = 0; i < linhas; ++i) {
        const int id = cell(d.cart, i, CartId).toInt();
        // A row the window could not read (its model failed): the window
        // must read its cart again.
        if (id <= 0)
            return falha(CarrinhoAlterado, QStringLiteral("carrinho ilegível; ler de novo"));
        if (!vistos.contains(id)) {
            vistos.insert(id);
            *idsCart << id;
        }
        // A line out of bounds (a quantity of nothing or of thousands, a
        // price below nothing or past any menu's) is no sale: nothing is
        // written and the operator is told which line.
        const QString recusa = LimitesLinha::recusa(cell(d.cart, i, CartQde), cell(d.cart, i, CartPreco),
                                                    LimitesLinha::Preco::ZeroAceito);
        if (!recusa.isEmpty()) {
            m_recusa = QStringLiteral("Item %1 do carrinho: %2").arg(i + 1).arg(recusa);
            return falha(LinhaInvalida, m_recusa);
        }
        Linha l;
        l.idCardapio = cell(d.cart, i, CartIdCardapio).toInt();
        l.hora = hora.value(i);
        // Weighed items keep their fraction (grams of a kilogram).
        l.qtde = qRound64(cell(d.cart, i, CartQde).toDouble() * 1000) / 1000.0;
        l.obs = cell(d.cart, i, CartObs).toString();
        l.preco = Money::fromVariant(cell(d.cart, i, CartPreco));
        l.fracao = fracao.value(i, 1);
        *itens << l;
    }
    return Gravado;
}

int GravadorVenda::retiraDoCarrinho(const QList<int> &idsCart)
{
    QString erro;
    if (removeCarrinho(idsCart, &erro))
        return Gravado;
    if (!erro.isEmpty())
        return falha(FalhaGravacao, erro);
    return falha(CarrinhoAlterado, QStringLiteral("carrinho já vendido ou alterado"));
}

int GravadorVenda::juntaMesa(DadosVenda &d, int *idPedidoMesa, Money *totalMesa)
{
    // Only a table round joins the table's open order.
    if (d.modo != 2)
        return Gravado;
    if (d.idMesa == 0) {
        d.idMesa = QueryUtility::checkMesa(d.numMesa);
        if (d.idMesa < 0)
            return falha(FalhaGravacao, QStringLiteral("checkMesa %1").arg(d.numMesa));
        if (d.idMesa != 0 && !QueryUtility::updateMesa(d.idMesa, d.numPessoas))
            return falha(FalhaGravacao, QStringLiteral("updateMesa %1").arg(d.idMesa));
    }
    // Without an open occupation every order without a table would match
    // id_mesa 0: the round must not land on an unrelated order.
    if (d.idMesa == 0)
        return falha(MesaNaoEncontrada, QStringLiteral("mesa %1 sem ocupacao aberta").arg(d.numMesa));
    // Unread, the table's order is not "none": a round must not open a
    // second order for the table.
    QSqlQueryModel pedidosMesa;
    if (!Utility::checkPedidoMesa(d.idMesa, &pedidosMesa))
        return falha(FalhaGravacao, QStringLiteral("checkPedidoMesa %1").arg(d.idMesa));
    if (pedidosMesa.rowCount() > 0) {
        *idPedidoMesa = cell(&pedidosMesa, 0, 0).toInt();
        *totalMesa = Money::fromVariant(cell(&pedidosMesa, 0, 1));
        if (cell(&pedidosMesa, 0, 2).toInt() == 0
            && !Utility::updatePedidoMesa(*idPedidoMesa, d.numMesa, Entrada, user_logado))
            return falha(FalhaGravacao, QStringLiteral("updatePedidoMesa"));
    }
    return Gravado;
}

int GravadorVenda::gravaPedido(const DadosVenda &d, int idPedidoMesa, Money totalMesa)
{
    const qint64 T = m_horario;
    SqlStatement pedido;
    if (d.modo == 2 && idPedidoMesa != 0) {
        pedido.prepare(QStringLiteral(
            "update pedido set total=:total, embalagem=:embalagem, obsfinal=:obsfinal where id_pedido=:id"));
        pedido.bindValue(QStringLiteral(":total"), (totalMesa + d.total).toSql());
        pedido.bindValue(QStringLiteral(":embalagem"), d.embalagem ? 1 : 0);
        pedido.bindValue(QStringLiteral(":obsfinal"), d.nomeComanda);
        pedido.bindValue(QStringLiteral(":id"), idPedidoMesa);
        m_idPedido = idPedidoMesa;
    } else if (d.modo == 3 && d.idConsignado != 0) {
        pedido.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:id"));
        pedido.bindValue(QStringLiteral(":total"), (d.totalConsig + d.total).toSql());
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
        pedido.bindValue(QStringLiteral(":desconto"), (d.desconto + d.voucher + d.descontoEntrega).toSql());
        pedido.bindValue(QStringLiteral(":entrega"), d.taxaEntrega.toSql());
        pedido.bindValue(QStringLiteral(":total"), d.total.toSql());
        pedido.bindValue(QStringLiteral(":horario"), T);
        pedido.bindValue(QStringLiteral(":pagamento"), d.modoPagto);
        pedido.bindValue(QStringLiteral(":troco"), d.troco.toSql());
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
        pedido.bindValue(QStringLiteral(":voucher"), d.voucher.toSql());
        pedido.bindValue(QStringLiteral(":merchantvalor"), (d.desconto + d.totalPromocao + d.descontoEntrega).toSql());
    }
    if (!QueryUtility::exec(pedido))
        return falha(FalhaGravacao, pedido.lastError().text());
    if (m_idPedido == 0)
        m_idPedido = pedido.lastInsertId().toInt();
    if (m_idPedido == 0)
        return falha(FalhaGravacao, QStringLiteral("id_pedido"));
    return Gravado;
}

int GravadorVenda::gravaParcelas(const DadosVenda &d)
{
    // Only a credit sale has instalments.
    if (d.modo != 4)
        return Gravado;
    QVariantList idPedido, idCliente, parcela, data, pago, numero, modo;
    QDateTime vencimento = d.dataParcela;
    for (int k = 1; k <= d.numParcela; ++k) {
        const bool entrada = k == 1 && d.pagtoEntrada;
        idPedido << m_idPedido;
        idCliente << d.idCliente;
        parcela << (entrada ? d.valorEntrada : d.valorParcela).toSql();
        if (entrada) {
            data << m_horario;
        } else {
            data << vencimento.toSecsSinceEpoch();
            vencimento = vencimento.addMonths(1);
        }
        pago << (entrada ? 1 : 0);
        numero << k;
        modo << (k == 1 ? d.modoPagto : 0);
    }
    if (!QueryUtility::GravaParcelamento(&idPedido, &idCliente, &parcela, &data, &pago, &numero, &modo))
        return falha(FalhaGravacao, QStringLiteral("parcelamento"));
    return Gravado;
}

int GravadorVenda::gravaPagamentos(const DadosVenda &d)
{
    // Nothing is paid yet on a table round, a consignment, an account or a
    // credit sale without a down payment.
    const bool semPagamento = d.modo == 2 || d.modo == 3 || d.contaAberto || (d.modo == 4 && !d.pagtoEntrada);
    if (semPagamento)
        return Gravado;
    QVariantList valor, troco;
    for (const QVariant &v : qAsConst(d.pagtoValor))
        valor << Money::fromVariant(v).toSql();
    for (const QVariant &v : qAsConst(d.pagtoTroco))
        troco << Money::fromVariant(v).toSql();
    if (!QueryUtility::GravaFormaPagto(m_conn, m_idPedido, valor.size(), valor, troco, d.pagtoModo, d.pagtoBandeira,
                                       d.pagtoIdCaixa, d.pagtoData, d.pagtoIdModo))
        return falha(FalhaGravacao, QStringLiteral("formapagto"));
    return Gravado;
}

int GravadorVenda::gravaItens(const QVector<Linha> &itens)
{
    // One statement for a batch of rows, in cart order.
    constexpr int kLote = 200;
    const int linhas = itens.size();
    for (int inicio = 0; inicio < linhas; inicio += kLote) {
        const int n = qMin(kLote, linhas - inicio);
        SqlStatement linha;
        linha.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, "
                                     "fracao, comanda, id_usuario) values ")
                      + placeholders(n, 9));
        for (int i = inicio; i < inicio + n; ++i) {
            const Linha &l = itens.at(i);
            linha.addBindValue(m_idPedido);
            linha.addBindValue(l.idCardapio);
            linha.addBindValue(l.hora);
            linha.addBindValue(l.qtde);
            linha.addBindValue(l.obs);
            linha.addBindValue(l.preco.toSql());
            linha.addBindValue(l.fracao);
            linha.addBindValue(m_horario);
            linha.addBindValue(user_id);
        }
        if (!QueryUtility::exec(linha)) {
            const QString erro = linha.lastError().text();
            QueryUtility::gravaAuditoria(QStringLiteral("Erro na gravacao de pedido_detalhe:") + erro, false);
            return falha(FalhaGravacao, erro);
        }
    }
    return Gravado;
}

int GravadorVenda::gastaVoucher(const DadosVenda &d)
{
    // The voucher the payment dialog applied is spent with the sale, so a
    // failed sale leaves it unspent, and a voucher already spent elsewhere
    // fails the sale instead of being counted twice.
    if (d.idVoucher == 0 || !d.voucher.isPositive())
        return Gravado;
    if (!QueryUtility::fechaVoucher(d.idVoucher))
        return falha(FalhaGravacao, QStringLiteral("voucher %1").arg(d.idVoucher));
    return Gravado;
}

int GravadorVenda::gravaImpressoes(DadosVenda &d)
{
    const qint64 T = m_horario;
    // The print jobs, gathered first so that the printers are read once and
    // the jobs written in one statement, in the order they print.
    QList<Job> jobs;
    if (d.gaveta && d.modo != 2 && recebeDinheiro(d))
        jobs << Job{d.printer1, JobKind::Gaveta, 0, T};

    // The quantity promotions of a table are priced on its whole order.
    if (d.modo == 2 && d.promocaoMesa)
        d.promocaoMesa(m_idPedido);

    // Tickets: the customer copy on pass 0 and the kitchen copies on every
    // later pass. A table round always reaches the kitchen, also with a
    // single copy per sale.
    const int vias = d.modo == 2 ? qMax(NumVias, 2) : NumVias;
    for (int via = 0; via < vias; ++via) {
        if (d.modo != 2) {
            if (via == 0) {
                jobs << Job{d.printer1, JobKind::Pedido, 0, 0};
            } else {
                jobs << Job{d.printer1, JobKind::PedidoCozinha, 0, 0};
                jobs << Job{d.printer2, JobKind::PedidoCozinha, 0, 0};
            }
        } else if (via > 0) {
            jobs << Job{d.printer1, JobKind::ComandaCozinha, d.numMesa, T};
            jobs << Job{d.printer2, JobKind::ComandaCozinha, d.numMesa, T};
        }
    }
    QString erro;
    if (!gravaJobs(jobs, m_idPedido, &erro))
        return falha(FalhaGravacao, erro);
    return Gravado;
}

void GravadorVenda::avisaImpressoras(const DadosVenda &d)
{
    // Only now can another workstation's spooler see the jobs.
    Utility::spoolerPedido(d.printer1);
    if (Utility::sameHost(d.printer1, d.printer2))
        Utility::spoolerPedido(d.printer2);
}

void GravadorVenda::emiteCupom(const DadosVenda &d)
{
    // The coupon of a sale that is recorded: a commit refused after the
    // device accepted it would leave a coupon without its sale. The sale
    // stays whatever the device answers; the emitter tells the operator.
    if (d.cupomFiscal && !d.cupomFiscal(m_idPedido))
        qWarning() << "FinalizarVenda: pedido" << m_idPedido << "gravado sem cupom fiscal";
}

namespace {
bool gravaJobs(const QList<Job> &jobs, int idPedido, QString *erro)
{
    if (jobs.isEmpty())
        return true;
    QStringList nomes;
    for (const Job &job : jobs) {
        const QString nome = printerName(job.printer);
        if (!nome.isEmpty() && !nomes.contains(nome))
            nomes << nome;
    }
    // A printer string names the printer's workstation after the colon:
    // printers of one name on two workstations are two printers. A string
    // whose host has no printer of that name takes this workstation's, else
    // the first registered (as QueryUtility::LeImpressora does); with it,
    // whether a cash drawer hangs on it.
    struct Registrada {
        QString nome, host;
        int id = 0;
        bool gaveta = false;
    };
    QList<Registrada> registradas;
    if (!nomes.isEmpty()) {
        SqlStatement impressoras;
        impressoras.prepare(QStringLiteral("select nome_sistema, hostname, id_impressora, gaveta from impressoras "
                                           "where nome_sistema in (%1) order by id_impressora")
                                .arg(lista(nomes.size())));
        for (const QString &nome : qAsConst(nomes))
            impressoras.addBindValue(nome);
        if (!QueryUtility::exec(impressoras)) {
            *erro = impressoras.lastError().text();
            return false;
        }
        while (impressoras.next())
            registradas.append({impressoras.value(0).toString(), impressoras.value(1).toString(),
                                impressoras.value(2).toInt(), impressoras.value(3).toInt() != 0});
    }
    auto escolhida = [&registradas](const QString &printer) -> const Registrada * {
        const QString nome = printerName(printer);
        const QString host = Utility::returnHost(printer);
        const Registrada *melhor = nullptr;
        int pontos = -1;
        for (const Registrada &r : registradas) {
            if (nome.isEmpty() || r.nome.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            const int p = (!host.isEmpty() && r.host.compare(host, Qt::CaseInsensitive) == 0) ? 2
                          : (r.host.compare(hostname, Qt::CaseInsensitive) == 0)              ? 1
                                                                                             : 0;
            if (p > pontos) {
                pontos = p;
                melhor = &r;
            }
        }
        return melhor;
    };
    QList<QPair<const Job *, int>> validos;
    for (const Job &job : jobs) {
        const Registrada *impressora = escolhida(job.printer);
        if (!impressora)
            continue;
        // A drawer pulse goes only to a printer set with a drawer.
        if (job.tipo == JobKind::Gaveta && !impressora->gaveta)
            continue;
        validos.append({&job, impressora->id});
    }
    if (validos.isEmpty())
        return true;
    SqlStatement fila;
    fila.prepare(QStringLiteral("insert into fila_impressao (id_prt, pedido, arquivo, tipo, nummesa, comanda) values ")
                 + placeholders(validos.size(), 6));
    for (const auto &valido : qAsConst(validos)) {
        const Job *job = valido.first;
        fila.addBindValue(valido.second);
        fila.addBindValue(idPedido);
        fila.addBindValue(QString(QLatin1String("")));
        fila.addBindValue(job->tipo);
        fila.addBindValue(job->mesa);
        // The table keeps seconds since the epoch in 32 bits.
        fila.addBindValue(int(job->comanda));
    }
    if (!QueryUtility::exec(fila)) {
        *erro = fila.lastError().text();
        return false;
    }
    // In broker mode the broker's notice starts the next pass instead.
    if (modoSpooler != 2)
        printRelatorio = Clock::now();
    return true;
}
} // namespace
