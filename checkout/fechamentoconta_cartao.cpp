// Card: the brand of a single card payment.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/globals.h"
#include "checkout/escolhebandeira.h"

// Lets the operator pick a brand in a modal dialog, then records one card payment of valor_parcela
// under that brand, stamped with the caller's agora.
void FechamentoConta::escolheCartao(qint64 agora)
{
    ui->pushButton_desconto->setEnabled(true);
    if (modo_tela != 2 && idVoucher == 0)
        ui->pushButton_voucher->setEnabled(true);
    EscolheBandeira bandeira;
    bandeira.setModal(true);
    bandeira.exec();
    id_bandeira = bandeira.LerIDBandeira();
    nome_bandeira = bandeira.LerNomeBandeira();
    nformapagto = 1;
    pagamento = valor_total;
    if (id_bandeira == 0)
        comboToFirst();
    // The second amount stays zero; the cash path passes the sum handed over there.
    setSinglePayment(valor_parcela, Money(), Pagto::Cartao, id_bandeira, agora);
    ui->label_modopagto->setText(QStringLiteral("Cartão"));
    modopagto = Pagto::Cartao;
}
