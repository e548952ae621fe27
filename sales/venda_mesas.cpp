// Lines of a table's open order: quantity and note edits in one
// transaction, the change log (alteracao), the repair of a stored total that
// no longer matches the lines, and the deletion of a table occupation. Lines
// of a table order have been sent to the kitchen, so removing them needs a
// manager or a supervisor's password.
#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>

namespace {
// Columns of the order-line layout (QueryUtility::LerDetalhes).
enum LineColumn { LinhaTipoMenu = 1, LinhaHora = 2, LinhaQtde = 3, LinhaNome = 4, LinhaPreco = 11, LinhaIdPreco = 16,
                  LinhaUsuario = 17 };

QVariant valor(QSqlQueryModel *m, int r, int c)
{
    return m->data(m->index(r, c));
}

// Both roles named here may authorise. The callers ask before they open a transaction, so none
// stays open while a password dialog waits.
bool supervisorAutoriza(Login *conn, QWidget *parent)
{
    return Utility::allowedUser({Role::Admin, Role::Gerente}, conn, parent);
}

// Rounds to whole thousandths, so quantities can be compared and subtracted as integers:
// 0.3499999940 becomes 349.999994, then 350. NaN and infinity give 0, because llround has no
// defined result for them.
qint64 milesimos(double quantidade)
{
    return std::isfinite(quantidade) ? qint64(std::llround(quantidade * 1000.0)) : 0;
}

// Returns -1 when the count could not be read, which callers must keep apart from 0, an order that
// has no lines.
int linhasDoPedido(int idPedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), idPedido);
    if (!QueryUtility::exec(query) || !query.next())
        return -1;
    return query.value(0).toInt();
}
} // namespace

// False covers a bad row, a refused authorisation and a failed write alike. Only falhaGravacao
// separates them: it is set to true just for a transaction that could not open, write or commit,
// so a caller can stay silent after a refusal.
bool Venda::alteraQtde(int linha, QSqlQueryModel *modeldetalhe, double novaQtde, const QString &novaObs,
                       bool *falhaGravacao)
{
    if (falhaGravacao)
        *falhaGravacao = false;
    if (!modeldetalhe || linha < 0 || linha >= modeldetalhe->rowCount())
        return false;
    // A quantity of zero or less takes the line off an order already sent, hence the
    // authorisation. supervisorJaAutorizou skips a second prompt when it was given earlier.
    if (novaQtde <= 0 && !supervisorJaAutorizou && !supervisorAutoriza(conn, this))
        return false;

    const int tipoMenu = valor(modeldetalhe, linha, LinhaTipoMenu).toInt();
    const qint64 hora = valor(modeldetalhe, linha, LinhaHora).toLongLong();

    Transaction transaction;
    if (!transaction.ok()) {
        if (falhaGravacao)
            *falhaGravacao = true;
        return false;
    }
    bool ok = true;
    // Type 1 lines with the same hora are the flavours of one item, so they all take the new
    // quantity and note. calculaTotal reads the quantity from the first of them only and relies on
    // their being equal.
    if (tipoMenu == 1) {
        for (int r = 0; r < modeldetalhe->rowCount() && ok; ++r)
            if (valor(modeldetalhe, r, LinhaHora).toLongLong() == hora)
                ok = QueryUtility::WriteLineValues(r, modeldetalhe, novaQtde, novaObs);
    } else {
        ok = QueryUtility::WriteLineValues(linha, modeldetalhe, novaQtde, novaObs);
    }
    // A commit that fails takes the same path as a failed write: rollback, then falhaGravacao.
    if (ok && transaction.commit())
        return true;
    transaction.rollback();
    if (falhaGravacao)
        *falhaGravacao = true;
    return false;
}

// The old quantity is read from the model, so the model must still hold it when this is called. It
// opens no transaction of its own.
bool Venda::gravaAlteracao(double quant, QSqlQueryModel *model, int linha)
{
    if (!model || linha < 0 || linha >= model->rowCount())
        return false;
    // Quantities to the gram: a weighed line's float reads 0.3499999940.
    const double quantOrg = milesimos(valor(model, linha, LinhaQtde).toDouble()) / 1000.0;
    const Money precoUnit = Money::fromVariant(valor(model, linha, LinhaPreco));
    // Subtracting in thousandths leaves no float residue. Going from 0.350 to 0.500 gives (500 -
    // 350) / 1000 = 0.150, which at a unit price of 20.00 logs 3.00. A reduction gives negative
    // figures.
    const double saldoQtde = (milesimos(quant) - milesimos(quantOrg)) / 1000.0;
    const Money valorAlt = precoUnit.times(saldoQtde);

    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into alteracao (userCaixa, userEntrada, quantOrg, quantFinal, saldo, idPreco, item, precoUnit,"
        " valorAlt, dataHora) values (:userCaixa, :userEntrada, :quantOrg, :quantFinal, :saldo, :idPreco, :item,"
        " :precoUnit, :valorAlt, :dataHora)"));
    query.bindValue(QStringLiteral(":userCaixa"), user_logado);
    query.bindValue(QStringLiteral(":userEntrada"), valor(model, linha, LinhaUsuario).toString());
    // Sent as text with three decimals, so the statement carries 0.350 and not the nearest binary
    // fraction.
    query.bindValue(QStringLiteral(":quantOrg"), QString::number(quantOrg, 'f', 3));
    query.bindValue(QStringLiteral(":quantFinal"), QString::number(milesimos(quant) / 1000.0, 'f', 3));
    query.bindValue(QStringLiteral(":saldo"), QString::number(saldoQtde, 'f', 3));
    query.bindValue(QStringLiteral(":idPreco"), valor(model, linha, LinhaIdPreco).toInt());
    query.bindValue(QStringLiteral(":item"), valor(model, linha, LinhaNome).toString());
    query.bindValue(QStringLiteral(":precoUnit"), precoUnit.toSql());
    query.bindValue(QStringLiteral(":valorAlt"), valorAlt.toSql());
    query.bindValue(QStringLiteral(":dataHora"),
                    Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (!QueryUtility::exec(query)) {
        qDebug() << "gravaAlteracao " << query.lastError().text();
        return false;
    }
    return true;
}

// True means the stored total differed and was rewritten. False means either that it already
// matched or that the update failed, and falhou tells which. The lines must be loaded beforehand:
// a null or empty model sums to zero, and that zero would be stored over a different total.
bool Venda::calculaTotal(Money total, int idPedido, QSqlQueryModel *detalhes, bool *falhou)
{
    if (falhou)
        *falhou = false;
    // This bit of config chooses how an item of several flavours is priced: by the average when
    // set, by the dearest flavour otherwise.
    const bool media = (config & 2) != 0;
    Money calculado;
    const int rows = detalhes ? detalhes->rowCount() : 0;
    for (int i = 0; i < rows;) {
        if (valor(detalhes, i, LinhaTipoMenu).toInt() != 1) {
            const double qtde = valor(detalhes, i, LinhaQtde).toDouble();
            calculado += Money::fromVariant(valor(detalhes, i, LinhaPreco)).times(qtde);
            ++i;
            continue;
        }
        // A run of main lines with one hora is one item of several flavours.
        const qint64 hora = valor(detalhes, i, LinhaHora).toLongLong();
        // Only neighbouring rows join a run, so the model must keep the flavours of an item
        // together. The first row always matches itself, so n is at least 1 when the average
        // divides by it.
        Money soma, maior;
        int n = 0, j = i;
        for (; j < rows && valor(detalhes, j, LinhaTipoMenu).toInt() == 1
               && valor(detalhes, j, LinhaHora).toLongLong() == hora;
             ++j) {
            const Money p = Money::fromVariant(valor(detalhes, j, LinhaPreco));
            soma += p;
            if (n == 0 || p > maior)
                maior = p;
            ++n;
        }
        const double qtde = valor(detalhes, i, LinhaQtde).toDouble();
        // The quantity counts once for the whole run. Flavours at 30.00 and 40.00 with quantity 2
        // add 80.00 by the dearest, or 70.00 by the average.
        calculado += (media ? soma.dividedBy(n) : maior).times(qtde);
        i = j;
    }
    if (total == calculado)
        return false;
    if (atualizaPedidoTotal(idPedido, calculado))
        return true;
    if (falhou)
        *falhou = true;
    Utility::critical(this, QStringLiteral("Fechar Mesas"),
                      QStringLiteral("Erro ao atualizar o total do pedido!\nO pagamento não pode ser aberto."));
    return false;
}

bool Venda::atualizaPedidoTotal(int id, Money valorTotal)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update pedido set total=:total where id_pedido=:id"));
    query.bindValue(QStringLiteral(":total"), valorTotal.toSql());
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "atualizaPedidoTotal" << query.lastError().text();
        return false;
    }
    return true;
}

// Deletes the occupation and its order, then opens the same table number again within one
// transaction, so a failure leaves the old occupation in place.
bool Venda::apagarMesa(int num, int idMesa, int idPedido)
{
    const int linhas = linhasDoPedido(idPedido);
    // An unreadable count stops here; taken as an empty order, it would skip the authorisation
    // below.
    if (linhas < 0)
        return false;
    if (linhas > 0 && !supervisorJaAutorizou && !supervisorAutoriza(conn, this))
        return false;

    Transaction transaction;
    if (!transaction.ok())
        return false;
    // The order goes with everything that hangs on it, so no line or
    // payment is left without its order.
    QSqlQuery linhasPedido;
    linhasPedido.prepare(QStringLiteral("delete from pedido_detalhe where id_pedido=:id"));
    linhasPedido.bindValue(QStringLiteral(":id"), idPedido);
    // The chain stops at the first step that fails, and the rollback undoes those before it. Lines
    // and payments go before the order they refer to.
    const bool ok = QueryUtility::DeleteIdTable(idMesa, QStringLiteral("mesa"), QStringLiteral("id_mesa"))
                    && QueryUtility::exec(linhasPedido)
                    && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("formapagto"), QStringLiteral("id_pedido"))
                    && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("pedido"), QStringLiteral("id_pedido"))
                    && QueryUtility::criarMesa(conn, num);
    if (!ok) {
        if (linhasPedido.lastError().isValid())
            qDebug() << "apagarMesa" << linhasPedido.lastError().text();
        transaction.rollback();
        return false;
    }
    return transaction.commit();
}

// Opens each table and tab number that has no occupation yet. A number that fails does not stop
// the rest; the failures are gathered into one message.
void Venda::checarMesas()
{
    // A table whose occupation could not be read is not opened a second time.
    QList<int> falhas;
    const auto abrir = [&](int n) {
        const int aberta = QueryUtility::checkMesa(n);
        if (aberta < 0 || (aberta == 0 && !QueryUtility::criarMesa(conn, n)))
            falhas << n;
    };
    for (int n = 1; n <= Qtde_mesas; ++n)
        abrir(n);
    // Tabs are numbered from Base_comanda, with the end excluded: a base of 100 and 20 tabs cover
    // 100 to 119.
    for (int n = Base_comanda; n < Base_comanda + Qtde_comandas; ++n)
        abrir(n);
    if (!falhas.isEmpty()) {
        QStringList nums;
        for (int n : falhas)
            nums << QString::number(n);
        Utility::critical(this, QStringLiteral("Mesas"),
                          QStringLiteral("Mesas/comandas não abertas: %1\nErro na gravação de dados!").arg(nums.join(QStringLiteral(", "))));
    }
}
