// Cash: the amount handed over, and the drawer it opens.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta_p.h"
#include "printing/jobkinds.h"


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
    // The drawer hangs on one printer of this workstation, the one marked
    // "Gaveta": the bill's printer when it is that one, whatever printer
    // the bill goes to otherwise.
    const int id = QueryUtility::gavetaDaEstacao(hostname, QueryUtility::LeImpressoraV2(printer_fecharconta));
    if (id == 0)
        return true;
    return QueryUtility::GravaFilaImpressao(conn, id, idPedido, QString(), JobKind::Gaveta, 0, 0) != 0;
}
