// Consignment: the consignment being settled (mode 1), its instalments and
// the sheet of those still open.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/fechamentoconta_p.h"
#include "checkout/gravacaoincerta.h"
#include "printing/impressao.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"

#include <QDebug>
#include <QSqlQueryModel>

using namespace FechamentoContaDetail;

void FechamentoConta::abrirConsignado(int indice, QSqlQueryModel *mesas)
{
    id_mesa = 0;
    id_pedido = num_mesa = mesas->index(indice, 0).data().toInt();
    id_cliente = mesas->index(indice, 5).data().toInt();
    num_pessoas = 1;
    total = cell(mesas, indice, 3);
    valordesconto = cell(mesas, indice, 4);
    datavenda = QDateTime::fromSecsSinceEpoch(mesas->index(indice, 1).data().toLongLong());
    valor_total = total;
    modopagto = 0;
    valor_parcela = Money();
    ui->label_titulo->setText(QStringLiteral("Fechamento Venda:"));
    ui->label_nummesa->setText(QString::number(id_pedido));
    ui->pushButton_desconto->setText(QStringLiteral("Desconto (%)"));
    ui->label_strdesc->setText(QStringLiteral("Desconto (R$)"));
    ui->label_pessoas->hide();
    ui->label_valorpessoa->hide();
    ui->label_taxaservico->hide();
    ui->label_servico->hide();
    ui->label_entrada->show();
    ui->label_strvalorparcela->show();
    ui->label_valorparcela->show();
    ui->label_parcelas->show();
}

void FechamentoConta::escolheConsignado()
{
    if (id_cliente != 0) {
        modopagto = Pagto::Consignado;
    } else {
        Utility::critical(this, QStringLiteral("Pagto em Crediário"), QStringLiteral("Favor Selecionar Cadastro!"));
        comboToFirst();
    }
}

QString FechamentoConta::folhaParcelas()
{
    QSqlQueryModel parcelas;
    if (!QueryUtility::LerParcelamento(id_pedido, &parcelas))
        qWarning() << "fechamentoconta: LerParcelamento falhou";
    const int ultima = parcelas.rowCount() > 0 ? parcelas.index(parcelas.rowCount() - 1, 0).data().toInt() : 0;
    QString folha;
    bool aberta = false;
    for (int row = 0; row < parcelas.rowCount(); ++row) {
        if (parcelas.index(row, 3).data().toInt() != 0)
            continue;
        aberta = true;
        const QString pedido = QString::number(id_pedido).right(5);
        folha += QStringLiteral("Cliente: %1\n").arg(parcelas.index(row, 4).data().toString());
        folha += QStringLiteral("Pedido: %1   Valor: R$%2    Parcela: %3/%4\n\n")
                     .arg(pedido, money(cell(&parcelas, row, 5)))
                     .arg(parcelas.index(row, 0).data().toInt())
                     .arg(ultima);
        folha += QStringLiteral("Vencimento: %1\n\n")
                     .arg(QDateTime::fromSecsSinceEpoch(parcelas.index(row, 2).data().toLongLong())
                              .toString(QStringLiteral("dd/MM/yy")));
        folha += QStringLiteral("Valor/Parcela: R$ %1\n\n").arg(money(cell(&parcelas, row, 1)));
        folha += QString(75, QLatin1Char('-')) + QStringLiteral("\n\n");
    }
    return aberta ? QStringLiteral("%1\n\n").arg(NomeRestaurante) + folha : QString();
}

void FechamentoConta::fecharConsignado()
{
    const int status = numparcelas > 1 ? int(Status::Carne) : int(Status::Finalizado);
    if (modopagto == 0)
        modopagto = Pagto::Carne;
    const int escolhido = comboData();
    const qint64 agora = Clock::epoch();

    QVariantList pedidos, clientes, valores, datas, pagos, numeros, modos;
    const bool pagoNaHora = escolhido == Pagto::Dinheiro || escolhido == Pagto::Cartao || escolhido == Pagto::Varios;
    // Paid at once (cash, card, several): a down payment is due now and the
    // next instalment on the chosen first date. Otherwise the down payment is
    // dated on the sale and every next one a month later.
    QDateTime vencimento = pagtoentrada ? (pagoNaHora ? Clock::now() : datavenda) : dataParcela;
    QVector<Money> parcelas;
    for (int k = 0; k < numparcelas; ++k)
        parcelas << ((k == 0 && pagtoentrada && pagoNaHora) ? valor_entrada : valor_parcela);
    // Even instalments are whole centavos: the centavos left over by the
    // division go on the last one, so the plan adds up to what is owed.
    if (numparcelas > 1) {
        Money soma;
        for (Money p : parcelas)
            soma += p;
        const Money sobra = baseParcelas() - soma;
        if (sobra.abs() < Money::fromCents(numparcelas))
            parcelas.last() += sobra;
    }
    for (int k = 0; k < numparcelas; ++k) {
        const bool entradaPaga = k == 0 && pagtoentrada;
        pedidos << id_pedido;
        clientes << id_cliente;
        valores << parcelas.at(k).toSql();
        datas << (entradaPaga && pagoNaHora ? agora : vencimento.toSecsSinceEpoch());
        pagos << (entradaPaga ? 1 : 0);
        numeros << k + 1;
        modos << (k == 0 ? modopagto : 0);
        vencimento = (entradaPaga && pagoNaHora) ? dataParcela : vencimento.addMonths(1);
    }
    if (!pagoNaHora)
        qDebug() << "fechamento consignado, modo" << escolhido;

    bool ok;
    bool incerto = false;
    {
        // Marked: a commit whose answer is lost is asked about before the
        // consignment is said settled or not.
        Transaction t;
        ok = t.ok()
            && QueryUtility::AtualizaPedido(id_pedido, valordesconto, servico, valor_total,
                                            modopagto, status, user_id,
                                            user_logado, voucher, Money());
        if (ok && (pagoNaHora || pagtoentrada))
            ok = writePayments(id_pedido);
        if (ok)
            ok = QueryUtility::GravaParcelamento(&pedidos, &clientes, &valores, &datas, &pagos, &numeros, &modos);
        if (ok) {
            // The order's paper is written with it, or nothing is.
            ok = Utility::ImprimePedido(conn, id_pedido, printer_fecharconta, JobKind::Pedido, 0, 0)
                && t.mark(id_pedido) && t.commit();
        }
        incerto = GravacaoIncerta::incerta(ok, t);
    }
    if (incerto) {
        // It may be settled: this dialog does not settle it a second time,
        // nor prints a sheet of instalments it does not know.
        ui->pushButton_fecharconta->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Fechamento Venda"),
                                QStringLiteral("o fechamento da venda foi gravado"),
                                QStringLiteral("a venda na lista da consignação antes de fechá-la"));
        return;
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    const QString folha = folhaParcelas();
    if (!folha.isEmpty())
        Utility::Impressao(folha, QString(), false, this);
    enviaPrintAmqp(printer_fecharconta);
    closeTask.start();
}
