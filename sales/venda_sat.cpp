// The control panel's fiscal buttons: "Configurar SAT", for administrators
// and managers or with a supervisor's password, and the accountant's package
// of the previous month.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/enviomensalcupons.h"
#include "fiscal/satconfig.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

#include <QSqlQueryModel>

void Venda::on_pushButton_sat_clicked()
{
    if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, nullptr))
        return;
    {
        // The block destroys the dialog before the check below starts.
        SatConfig dialog(conn, nullptr);
        dialog.SetTelegram(telegrambot);
        dialog.setModal(true);
        dialog.exec();
    }
    // With libsat at 0 the items are not checked and the label keeps its last state.
    if (libsat == 0)
        return;
    // The classification may have changed on the dialog: check it again.
    if (QueryUtility::CheckSatItens(detalhe)) {
        // The rows left in detalhe are the items without a fiscal classification, so none means
        // OK. When the check itself returns false, neither colour is set and the label stays as it
        // was.
        if (detalhe->rowCount() > 0) {
            Utility::critical(this, QStringLiteral("SAT Config"),
                              QStringLiteral("Existem itens que não estão com classificação fiscal"));
            ui->label_itensSat->setStyleSheet(QStringLiteral("QLabel{ background-color: red }"));
            ui->label_itensSat->setText(QStringLiteral("S@t: ERRO!"));
        } else {
            ui->label_itensSat->setStyleSheet(QStringLiteral("QLabel{ background-color: green }"));
            ui->label_itensSat->setText(QStringLiteral("S@t: OK!"));
        }
    }
    // detalhe belongs to the window, so the check's rows are removed before other code uses it.
    detalhe->clear();
}

void Venda::on_pushButton_enviocupons_clicked()
{
    // Asked first, so a workstation without SAT never sees the confirmation.
    if (!QueryUtility::temSat(hostname)) {
        Utility::information(this, QStringLiteral("SAT"), QStringLiteral("Essa máquina não tem SAT!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Enviar Cupons Fiscais"),
                              QStringLiteral("Confirma envio de Cupons Fiscais\n(Mês Anterior) para o seu contador?"),
                              this))
        return;
    // This passes the current moment, not a month.
    EnvioMensalCupons::enviarAgora(conn, Clock::now());
}
