// What each tab of the sales analysis recomputes when its header is pressed
// (and at the end of every daily report), the ticket averages and cash
// withdrawals of the "Faturamento" tab, the changes made to table orders,
// and the two period buttons.
#include "ui_analisevendas.h"

#include "app/queryutility.h"
#include "reports/analisevendas.h"
#include "reports/textorelatorio.h"
#include "widgets/calendario.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {
enum Aba { Intervalo, Diarios, CurvaAbc, Faturamento, AnaliseVendasAba, Alteracoes };
} // namespace

void AnaliseVendas::on_tabWidget_tabBarClicked(int index)
{
    if (inicio > final)
        return;
    if (index == Faturamento) {
        // The tab's figures and the report it runs are read together, at
        // one instant.
        QScopedValueRollback<bool> guarda(dentroFaturamento, true);
        RelatorioDiario();
        return;
    }
    Pedido p = pedidoAtual();
    partesDaAba(index, &p);
    if (!p.algumaParte()) {
        // Nothing to read: the other tabs' lists are emptied all the same.
        Leitura nada;
        mostrar(p, nada);
        return;
    }
    atualizar(p);
}

void AnaliseVendas::mostrarMedias()
{
    // The averages are sums of the period's orders, read in the same pass as
    // the daily report's totals.
    const SomasPeriodo &s = somasPeriodo;
    ui->label_ticketmediofone->setText(s.mediaFone.valor().toReais());
    ui->label_numpedidosfone->setText(QStringLiteral("(%1 pedidos)").arg(s.mediaFone.pedidos));
    // The table average is per person.
    const int pessoasMesas = s.pessoasMesas.toInt();
    ui->label_ticketmediomesa->setText(s.liquidoMesas.dividedBy(pessoasMesas).toReais());
    ui->label_numpedidosmesa->setText(QStringLiteral("(%1 ocorrências)").arg(s.mesas));
    // No table order: the sum of people is empty, and so is the count.
    ui->label_numpessoasmesa->setText(
        QStringLiteral("(%1 pessoas)").arg(s.pessoasMesas.isNull() ? QString() : s.pessoasMesas.toString()));
    // Every tab or counter order counts as one person.
    ui->label_ticketmediocomanda->setText(s.liquidoComandas.dividedBy(s.comandas).toReais());
    ui->label_numpedidoscomanda->setText(QStringLiteral("(%1 ocorrências)").arg(s.comandas));
    ui->label_media->setText(s.media.valor().toReais());
    ui->label_numpedidos->setText(QStringLiteral("(%1 pedidos)").arg(s.media.pedidos));
    ui->label_pessoas->setText(QString::number(qint64(pessoasMesas) + s.comandas));
}

bool AnaliseVendas::lerRetiradas(const QSqlDatabase &db, qint64 ini, qint64 fim, Linhas *out)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT retirada.data,usuario.nome,retirada.valor,retirada.descricao from retirada left join usuario on "
        "retirada.id_user=usuario.id_usuario where retirada.data >=:data_ini and retirada.data <=:data_fim "));
    query.bindValue(QStringLiteral(":data_ini"), ini);
    query.bindValue(QStringLiteral(":data_fim"), fim);
    if (!executar(query, out)) {
        qWarning() << "lerRetiradas" << query.lastError().text();
        return false;
    }
    return true;
}

void AnaliseVendas::mostraRetiradas()
{
    retiradas->setHeaderData(0, Qt::Horizontal, QStringLiteral("Data"));
    retiradas->setHeaderData(2, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    retiradas->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    ui->tableView_retiradas->setModel(retiradas);
    if (!ui->tableView_retiradas->itemDelegateForColumn(0)) {
        ui->tableView_retiradas->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        ui->tableView_retiradas->setItemDelegateForColumn(2, new NumberFormatDelegate(this));
    }
    ui->tableView_retiradas->resizeColumnsToContents();
}

bool AnaliseVendas::lerAlteracoes(const QSqlDatabase &db, const QString &filtro, const QDate &ini, const QDate &fim,
                                  Linhas *out)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "SELECT dataHora as Data, userEntrada as Entrada, userCaixa as Caixa, quantOrg as Qtde, quantFinal as Nova, "
        "saldo as Saldo, item as Item, format(precoUnit,2) as 'Preço (R$)', format(valorAlt,2) as 'Total (R$)' from "
        "alteracao where dataHora>:inicio and dataHora<:final and userCaixa like :caixa"));
    // The change log keeps its times in this two-digit-year form.
    query.bindValue(QStringLiteral(":inicio"), ini.toString(QStringLiteral("yy-MM-dd 00:00:00")));
    query.bindValue(QStringLiteral(":final"), fim.toString(QStringLiteral("yy-MM-dd 23:59:59")));
    query.bindValue(QStringLiteral(":caixa"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    if (!executar(query, out)) {
        qWarning() << "lerAlteracoes" << query.lastError().text();
        return false;
    }
    return true;
}

void AnaliseVendas::alteracoesMesas()
{
    Pedido p = pedidoAtual();
    p.alteracoes = true;
    if (atualizar(p))
        mesasMostrado = ui->comboBox_mesas->currentIndex();
    else
        ui->comboBox_mesas->setCurrentIndex(mesasMostrado);
}

void AnaliseVendas::mostrarAlteracoes(const Linhas &linhas)
{
    preencher(alteracoes, linhas);
    ui->tableView_alteracoes->setModel(alteracoes);
    ui->tableView_alteracoes->resizeColumnsToContents();
}

void AnaliseVendas::on_comboBox_mesas_activated(const QString &)
{
    alteracoesMesas();
}

void AnaliseVendas::on_comboBox_tipo_activated(int)
{
    on_pushButton_atualizaritens_clicked();
}

void AnaliseVendas::atualizaBotoesPeriodo()
{
    ui->pushButton_dataInicial->setText(QStringLiteral("Data Inicial: ") + inicio.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_dataFinal->setText(QStringLiteral("Data Final: ") + final.toString(QStringLiteral("dd/MM/yyyy")));
}

QDate AnaliseVendas::escolherDia(const QDateTime &atual)
{
    // The picker clears its window flags: with a parent it would be a child widget.
    Calendario calendario(nullptr);
    calendario.SetValues(atual.toSecsSinceEpoch());
    calendario.setModal(true);
    calendario.exec();
    return calendario.LerQDate();
}

void AnaliseVendas::escolherFinal()
{
    const QDate dia = escolherDia(final);
    // The whole last day, to its last second.
    final = QDateTime(dia, QTime(23, 59, 59));
    if (final < inicio)
        inicio = QDateTime(dia, QTime(0, 0, 0));
    atualizaBotoesPeriodo();
}

void AnaliseVendas::on_pushButton_dataInicial_clicked()
{
    const QDate dia = escolherDia(inicio);
    inicio = QDateTime(dia, QTime(0, 0, 0));
    if (inicio > final)
        final = QDateTime(dia, QTime(23, 59, 59));
    atualizaBotoesPeriodo();
    // A period is chosen whole: the end follows (closed, it keeps the end
    // shown), and the reports run once, for the period chosen, rather than
    // for the start up to the old end and then again (a past year would
    // read two years and then one).
    escolherFinal();
    RelatorioDiario();
}

void AnaliseVendas::on_pushButton_dataFinal_clicked()
{
    escolherFinal();
    RelatorioDiario();
}
