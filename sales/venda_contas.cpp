// Money figures about customers: the shop's open and overdue instalments,
// the on-account ("CADERNO") balances and the orders behind them, what a
// customer has bought so far, and the stock of goods that come back from
// consignment.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "sales/venda.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
QString reais(Money valor)
{
    return valor.toReais();
}

// A "contains" pattern for LIKE in which the typed text matches only itself.
QString contem(QString texto)
{
    texto.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    texto.replace(QLatin1Char('%'), QLatin1String("\\%"));
    texto.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + texto + QLatin1Char('%');
}
} // namespace

void Venda::mostraParcelas()
{
    const std::optional<Money> abertas = QueryUtility::LerSomaParcelasAberto();
    const std::optional<Money> atrasadas = QueryUtility::LerSomaParcelasAtraso();
    if (!abertas || !atrasadas) {
        // Sums that could not be read are no R$ 0,00.
        for (QLabel *label : {ui->label_totalparcelas, ui->label_totalparcelasatraso, ui->label_saldototalparcelas})
            label->clear();
        Utility::critical(this, QStringLiteral("Crediário"), QStringLiteral("Erro na leitura dos totais das parcelas!"));
        return;
    }
    total_parcelas = *abertas;
    ui->label_totalparcelas->setText(reais(total_parcelas));
    total_atraso = *atrasadas;
    ui->label_totalparcelasatraso->setText(reais(total_atraso));
    ui->label_saldototalparcelas->setText(reais(total_parcelas - total_atraso));
}

bool Venda::lerContasAberto(const QString &str, QSqlQueryModel *contas)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select cliente.nome, sum(pedido.total), pedido.id_cliente from pedido"
                                 " inner join cliente on pedido.id_cliente=cliente.id_cliente"
                                 " where pedido.pagamento=:pagamento and cliente.nome like :nome"
                                 " group by pedido.id_cliente"));
    query.bindValue(QStringLiteral(":pagamento"), Pagto::Caderno);
    query.bindValue(QStringLiteral(":nome"), contem(str));
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerContasAberto" << query.lastError().text();
        return false;
    }
    contas->clear();
    QueryUtility::fillModel(contas, query);
    return true;
}

bool Venda::lerPedidosAberto(int id, QSqlQueryModel *pedidos)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select pedido.id_pedido, pedido.total, pedido.horario, cliente.fone, cliente.celular, usuario.nome,"
        // Plain decimals, no thousands separator: the payment dialog adds
        // these amounts up as they stand.
        " cast((select sum(formapagto.valor) from formapagto where formapagto.id_pedido=pedido.id_pedido)"
        " as decimal(12,2)) as Parcial,"
        " cast(pedido.voucher as decimal(12,2)) as Voucher, cast(pedido.desconto as decimal(12,2)) as Desconto,"
        " cast(pedido.servico as decimal(12,2)) as `Serviços`, cast(pedido.entrega as decimal(12,2)) as Entrega"
        " from pedido"
        " left join cliente on pedido.id_cliente=cliente.id_cliente"
        " left join usuario on pedido.id_caixa=usuario.id_usuario"
        " where pedido.id_cliente=:id and pedido.pagamento=:pagamento"
        " group by pedido.id_pedido"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":pagamento"), Pagto::Caderno);
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerPedidosAberto" << query.lastError().text();
        return false;
    }
    pedidos->clear();
    QueryUtility::fillModel(pedidos, query);
    return true;
}

Money Venda::lerultimospedidos(int idcliente)
{
    Money soma;
    if (!QueryUtility::LerSomaPedidosCliente(idcliente, &soma))
        return Money();
    return soma;
}

void Venda::AtualizaUltimosPedidos(int id)
{
    // A garment shop sells on instalments: what the customer still owes
    // counts; a food shop shows what the customer has bought so far.
    if (tipoloja == 1) {
        const std::optional<Money> abertas = QueryUtility::LerSomaParcelas(id);
        ui->label_totalpedidos_2->setText(abertas ? QStringLiteral("Parcelas abertas: ") + abertas->toReais()
                                                  : QString());
        if (!abertas)
            Utility::critical(this, QStringLiteral("Crediário"), QStringLiteral("Erro na leitura das parcelas do cliente!"));
        return;
    }
    // The total the database keeps for the customer: one short read,
    // however long the history. Unread, it is not shown as nothing bought.
    Money soma;
    const bool lido = QueryUtility::LerSomaPedidosCliente(id, &soma);
    total_anterior = lido ? soma : Money();
    ui->label_totalpedidos_2->setText(lido ? QStringLiteral("Vendas: ") + soma.toReais()
                                           : QStringLiteral("Vendas: não lidas"));
}

bool Venda::ControlarEstoqueItens(int idpreco, float quant, int modo)
{
    // One statement, so that two workstations changing the same stock at
    // once do not lose either change; stock never goes below 0. A price row
    // without stock control has no row and is left alone.
    const float deltaQuant = modo != 0 ? quant : -quant;
    QSqlQuery query;
    query.prepare(QStringLiteral("update estoque set quant=greatest(quant + :delta, 0) where id_preco=:id"));
    query.bindValue(QStringLiteral(":delta"), deltaQuant);
    query.bindValue(QStringLiteral(":id"), idpreco);
    if (!QueryUtility::exec(query)) {
        qDebug() << "ControlarEstoqueItens" << query.lastError().text();
        return false;
    }
    return true;
}
