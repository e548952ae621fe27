// The sales screen's online channels: the way to the online-order list, the
// switches that open and close the store on iFood and on the web shop, and
// the once-per-screen check of iFood's catalogue against the price rows.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "online/ifoodclient.h"
#include "online/ifoodstatus.h"
#include "sales/venda.h"

namespace {
QString botao(const char *cor)
{
    return QStringLiteral("QPushButton{ background-color: %1 }").arg(QLatin1String(cor));
}
} // namespace

void Venda::on_pushButton_atendonline_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_atendonline_clicked"), false);
    on_pushButton_ifood_clicked();
}

void Venda::on_pushButton_delivonline_clicked()
{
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

void Venda::on_pushButton_ifoodonoff_clicked()
{
    ui->pushButton_ifoodonoff->setText(QStringLiteral("iFood"));
    if (!ifood_ativo) {
        ui->pushButton_ifoodonoff->setStyleSheet(botao("red"));
        ui->pushButton_ifoodonoff->setEnabled(false);
        return;
    }
    // The button shows the state iFood took: a change iFood did not confirm
    // leaves the shop, its order polling and the button as they were.
    Utility::mudarStatusLoja(ifood_disponivel != QLatin1String("AVAILABLE"), this);
    ui->pushButton_ifoodonoff->setStyleSheet(ifood_disponivel == QLatin1String("AVAILABLE") ? botao("green")
                                                                                            : botao("red"));
}

void Venda::on_pushButton_moxaroonoff_clicked()
{
    if (!MoxaroAtivo)
        return;
    // The main dialog's online tick tells the web shop.
    if (MoxaroOnline) {
        Moxaro_Status = 1;
        MoxaroOnline = false;
    } else {
        Moxaro_Status = 2;
        MoxaroOnline = true;
    }
    ui->pushButton_moxaroonoff->setText(QStringLiteral("Moxaro"));
    ui->pushButton_moxaroonoff->setStyleSheet(MoxaroOnline ? botao("green") : botao("red"));
}

void Venda::checarItensIfood(bool *check)
{
    if (!check || !*check || !ifood_ativo || checkIfood == QLatin1String("0") || ifoodVersao != QLatin1String("4"))
        return;
    // Once per screen, also when iFood's catalogue cannot be read.
    *check = false;
    QStringList codigos, nomes, ids;
    Utility::getProductsList(&codigos, &nomes, &ids);
    Utility::critical(this, QStringLiteral("Itens no iFood sem código PDV"), Utility::missingExtCode(nomes, codigos));
    Utility::critical(this, QStringLiteral("Itens iFood não encontrados local"),
                      QueryUtility::atualUUID(nomes, codigos, ids));
}
