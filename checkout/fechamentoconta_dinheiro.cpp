// Cash: the amount handed over, and the drawer it opens.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta_p.h"
#include "printing/jobkinds.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace FechamentoContaDetail;

void FechamentoConta::escolheDinheiro(qint64 agora)
{
    ui->pushButton_desconto->setEnabled(true);
    if (modo_tela != 2 && idVoucher == 0)
        ui->pushButton_voucher->setEnabled(true);
    keypad(&pagamento, this);
    // Enter on an empty keypad means the customer pays the exact amount:
    // a cash payment of 0,00 is never recorded for a bill with a total.
    if (!pagamento.isPositive())
        pagamento = valorDevido();
    nformapagto = 1;
    nome_bandeira = QStringLiteral("Dinheiro");
    setSinglePayment(valor_parcela, pagamento, Pagto::Dinheiro, 0, agora);
    ui->label_modopagto->setText(QStringLiteral("Dinheiro"));
    modopagto = Pagto::Dinheiro;
}

bool FechamentoConta::queueDrawerPulse(int idPedido)
{
    bool dinheiro = false;
    for (int i = 0; i < formapagto_modo.size(); ++i)
        dinheiro = dinheiro
            || ((formapagto_modo.at(i).toInt() & Pagto::Dinheiro) != 0
                && Money::fromVariant(formapagto_valor.value(i)).isPositive());
    if (!dinheiro)
        return true;
    // The drawer hangs on the printer marked "Gaveta": this workstation's
    // (the bill's printer when it is one of them), whatever printer the bill
    // goes to; else the bill's printer when the drawer hangs on it.
    QSqlQueryModel conta;
    const int idConta = QueryUtility::LeImpressora(conn, printer_fecharconta, &conta);
    int id = QueryUtility::gavetaDaEstacao(hostname, idConta);
    if (id == 0 && idConta != 0 && conta.record(0).value(QStringLiteral("gaveta")).toInt() != 0)
        id = idConta;
    if (id == 0)
        return true;
    return QueryUtility::GravaFilaImpressao(conn, id, idPedido, QString(), JobKind::Gaveta, 0, 0) != 0;
}
