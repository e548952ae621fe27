// The "Análise Vendas" tab of the sales analysis: the menu entries never
// sold and the best or worst sellers of the last twelve months, read from
// the consumption history, and both lists as Telegram texts.
#include "ui_analisevendas.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "reports/analisevendas.h"
#include "reports/enviotelegram.h"
#include "reports/textorelatorio.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {
constexpr qint64 kUmAno = 365LL * 24 * 3600;

void mostrarLista(QStandardItemModel *model, QSortFilterProxyModel *sort, QTableView *view, QObject *dono)
{
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    view->setModel(sort);
    // Sorting waits for a header click: the list keeps its own order first.
    if (!view->isSortingEnabled())
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    if (!view->itemDelegateForColumn(2))
        view->setItemDelegateForColumn(2, new NumberFormatDelegate(dono));
    view->resizeColumnsToContents();
    view->setWordWrap(true);
}
} // namespace

bool AnaliseVendas::lerNaoVendidos(const QSqlDatabase &db, Linhas *out)
{
    // The consumption history holds what the stock batch has reached; the
    // order lines it has not reached yet (all of them where no workstation
    // runs the batch) are sales too, so an entry sold today is never listed.
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT item.item_nome,menu.itemmenu,preco.preco from cardapio LEFT JOIN relatorio_itens on "
        "relatorio_itens.id_preco=cardapio.id_preco LEFT JOIN preco ON cardapio.id_preco=preco.id_preco left JOIN "
        "item on preco.id_item=item.id_item LEFT JOIN menu on cardapio.id_menu=menu.id_menu where "
        "relatorio_itens.id_preco IS NULL and menu.tipomenu!=8 and not exists (select 1 from pedido_detalhe "
        "inner join cardapio vendido on pedido_detalhe.id_cardapio=vendido.id_cardapio where "
        "pedido_detalhe.consumido=0 and vendido.id_preco=cardapio.id_preco) "
        "ORDER by preco.preco DESC, menu.tipomenu ASC LIMIT 200"));
    if (!executar(query, out)) {
        qWarning() << "lerNaoVendidos" << query.lastError().text();
        return false;
    }
    return true;
}

bool AnaliseVendas::lerVendas(const QSqlDatabase &db, bool maisVendidos, qint64 agora, Linhas *out)
{
    // The quantities are summed per price row before the menu groups are
    // joined: a price row placed in two groups would count each sale twice.
    // The order lines the stock batch has not reached yet count with the
    // history, as in the never-sold list.
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT item.item_nome, min(menu.itemmenu), preco.preco, v.total from "
        "(select id_preco, sum(total) as total from ("
        "select id_preco, SUM(qtde) AS total from relatorio_itens where horaitem>=:data group by id_preco "
        "union all select cardapio.id_preco, sum(pedido_detalhe.qtde) from pedido_detalhe inner join cardapio on "
        "pedido_detalhe.id_cardapio=cardapio.id_cardapio inner join pedido on "
        "pedido_detalhe.id_pedido=pedido.id_pedido where pedido_detalhe.consumido=0 and pedido.horario>=:desde "
        "group by cardapio.id_preco) u group by id_preco) v "
        "INNER JOIN preco ON v.id_preco=preco.id_preco INNER JOIN cardapio on preco.id_preco=cardapio.id_preco "
        "INNER JOIN item on preco.id_item=item.id_item INNER JOIN menu on cardapio.id_menu=menu.id_menu "
        "where preco.preco>0 GROUP by v.id_preco ORDER BY v.total %1,preco.preco desc LIMIT 100")
                      .arg(maisVendidos ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    query.bindValue(QStringLiteral(":data"), agora - kUmAno);
    query.bindValue(QStringLiteral(":desde"), agora - kUmAno);
    if (!executar(query, out)) {
        qWarning() << "lerVendas" << query.lastError().text();
        return false;
    }
    return true;
}

void AnaliseVendas::naoVendidos()
{
    Pedido p = pedidoAtual();
    p.naoVendidos = true;
    p.vendas = true;
    atualizar(p);
}

void AnaliseVendas::mostrarNaoVendidos(const Linhas &linhas)
{
    preencher(naoVendidosMdl, linhas);
    naoVendidosMdl->setHeaderData(0, Qt::Horizontal, QStringLiteral("Item"));
    naoVendidosMdl->setHeaderData(1, Qt::Horizontal, QStringLiteral("Menu"));
    naoVendidosMdl->setHeaderData(2, Qt::Horizontal, QStringLiteral("Preço (R$)"));
    mostrarLista(naoVendidosMdl, sortNaoVendidos, ui->tableView_naoVendidos, this);
}

void AnaliseVendas::mostrarVendas(const Linhas &linhas)
{
    preencher(vendas, linhas);
    const QStringList titulos = {QStringLiteral("Item"), QStringLiteral("Menu"), QStringLiteral("Preço (R$)"),
                                 QStringLiteral("Qtde")};
    for (int c = 0; c < titulos.size(); ++c)
        vendas->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    mostrarLista(vendas, sortAno, ui->tableView_ultimoAno, this);
}

void AnaliseVendas::on_radioButton_menosVendidos_clicked()
{
    lerVendasAno(false);
}

void AnaliseVendas::on_radioButton_maisVendidos_clicked()
{
    lerVendasAno(true);
}

void AnaliseVendas::lerVendasAno(bool maisVendidos)
{
    const bool antes = flagVendas;
    flagVendas = maisVendidos;
    Pedido p = pedidoAtual();
    p.vendas = true;
    if (atualizar(p))
        return;
    // Not read: the choice goes back with the list it shows.
    flagVendas = antes;
    (antes ? ui->radioButton_maisVendidos : ui->radioButton_menosVendidos)->setChecked(true);
}

void AnaliseVendas::on_pushButton_vendasCelular_clicked()
{
    if (vendas->rowCount() == 0)
        return;
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, QStringLiteral("Relatório de Vendas"),
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    EnvioTelegram envio(telegrambot, TelegramID);
    envio.texto(QStringLiteral("Relatório de Vendas (12 meses)\nItem|Nome|Menu|Preço(R$)|Qtde\n"));
    for (int i = 0; i < vendas->rowCount(); ++i)
        envio.linha(i, QStringLiteral("%1;%2;%3;R$%4;%5\n")
                           .arg(QString::number(i + 1).rightJustified(3, QLatin1Char(' ')),
                                vendas->index(i, 0).data().toString(), vendas->index(i, 1).data().toString(),
                                Money::fromVariant(vendas->index(i, 2).data()).toPlain(),
                                vendas->index(i, 3).data().toString()));
    envio.concluir();
}

void AnaliseVendas::on_pushButton_naoVendasCelular_clicked()
{
    if (naoVendidosMdl->rowCount() == 0)
        return;
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, QStringLiteral("Relatório de Faturamento"),
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    EnvioTelegram envio(telegrambot, TelegramID);
    envio.texto(QStringLiteral("Relatório de itens não vendidos\nItem|Nome|Menu|Preço(R$)\n"));
    for (int i = 0; i < naoVendidosMdl->rowCount(); ++i)
        envio.linha(i, QStringLiteral("%1;%2;%3;R$%4\n")
                           .arg(QString::number(i + 1).rightJustified(3, QLatin1Char(' ')),
                                naoVendidosMdl->index(i, 0).data().toString(),
                                naoVendidosMdl->index(i, 1).data().toString(),
                                Money::fromVariant(naoVendidosMdl->index(i, 2).data()).toPlain()));
    envio.concluir();
}
