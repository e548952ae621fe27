// Cheque: one payment of the amount due.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/globals.h"

// Records the cheque as a single payment of valor_total, with brand id 0 and the caller's agora as
// its time.
void FechamentoConta::escolheCheque(qint64 agora)
{
    nformapagto = 1;
    nome_bandeira = QStringLiteral("Cheque");
    setSinglePayment(valor_total, Money(), Pagto::Cheque, 0, agora);
    ui->label_modopagto->setText(QStringLiteral("Cheque"));
    modopagto = Pagto::Cheque;
}
