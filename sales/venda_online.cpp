// The sales screen's way to the online-order list.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/queryutility.h"
#include "sales/venda.h"

void Venda::on_pushButton_atendonline_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_atendonline_clicked"), false);
    on_pushButton_ifood_clicked();
}

void Venda::on_pushButton_ifood_clicked()
{
    if (abreListaOnline)
        abreListaOnline(conn, idCancelbyPDV);
    idCancelbyPDV = 0;
    const QDate hoje = Clock::today();
    inicio = QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch();
    final = QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch();
}
