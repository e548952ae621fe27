// The status part of the sales screen's 100 ms tick: the exit that "Fechar
// Sistema" asks for, the error and online-order labels, the tray balloons,
// the iFood workstation's state, the buttons that wait for the web shop and
// the print server's label. Nothing here stops a sale: a source in error is
// only shown.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "online/statusfeedback.h"
#include "online/ifoodpolling.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
const QString kVermelho = QStringLiteral("QLabel { background-color : red; color : blue; }");
const QString kVerde = QStringLiteral("QLabel { background-color : green; color : black; }");

QString botao(const char *cor)
{
    return QStringLiteral("QPushButton{ background-color: %1 }").arg(QLatin1String(cor));
}
} // namespace

void Venda::pedirFechamento()
{
    if (flagFechar == 0)
        flagFechar = 1;
}

void Venda::tratarFechamento()
{
    if (flagFechar == 1) {
        // The state moves on first: the web shop is told in a local event
        // loop, in which this tick runs again.
        flagFechar = 2;
        horaFechar = QDateTime();
        msgFechar = Utility::showNotice(this, QStringLiteral("Fechando Sistema"),
                                        QStringLiteral("Fechando Moxaro. Aguarde..."));
        // The web shop stops taking orders for a shop that is going away;
        // without an id nothing is sent.
        Utility::atualizaStatusApi(Moxaro_ID, 0);
        horaFechar = Clock::now();
    } else if (flagFechar == 2 && horaFechar.isValid() && horaFechar.msecsTo(Clock::now()) > 4000) {
        QCoreApplication::quit();
    }
}

void Venda::atualizaStatus()
{
    // 1. A requested exit; the rest of the tick goes on meanwhile.
    tratarFechamento();

    // 2.
    const QDateTime agora = Clock::now();
    const int minutoAtual = agora.time().minute();
    const QString impressora = QStringLiteral("%1: %2").arg(printerNameError, QStringLiteral("Impressora Desligada!!!"));

    // 3. Once per screen, when iFood is in use.
    checarItensIfood(&checarIfood);

    // 4. Print, web shop and iFood errors.
    if ((errorcode & 1) != 0 || MX_error != 0 || ifood_error != 0) {
        QString texto = MX_error != 0 ? QStringLiteral("ERRO MOXARO!!!") : impressora;
        if (ifood_error != 0)
            texto = ifood_error == 4 ? QStringLiteral("ERRO MOXARO!!!") : QStringLiteral("ERRO IFOOD!!!");
        ui->label_msgerror->setText(texto);
        ui->label_msgerror->setStyleSheet(kVermelho);
    } else {
        ui->label_msgerror->setStyleSheet(kVerde);
        ui->label_msgerror->clear();
    }

    // 5. An online order waiting for approval.
    if (ifood_alarme) {
        ui->label_msgonline->setStyleSheet(QStringLiteral("QLabel { background-color : yellow; color : black; }"));
        ui->label_msgonline->setText(QStringLiteral("PEDIDO ONLINE!!!"));
        Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("Pedido Online"),
                             QStringLiteral("Chegou pedido online que requer aprovação!"), 20);
        ui->pushButton_atendonline->setStyleSheet(botao("yellow"));
    } else {
        ui->pushButton_atendonline->setStyleSheet(botao("green"));
        if (errorcode != 0)
            Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("Impressora"), impressora, 20);
        ui->label_msgonline->setStyleSheet(QStringLiteral("QLabel { background-color : white; color : black; }"));
        ui->label_msgonline->clear();
    }

    // 6. The workstation that serves iFood.
    if (hostname == ifood_hostname) {
        const bool aberto = ifood_disponivel == QLatin1String("AVAILABLE");
        if (!ifood_ativo) {
            ui->pushButton_atendonline->setStyleSheet(botao("green"));
        } else if (!aberto) {
            ui->label_ifoodpooling->clear();
        } else if (ifoodVersao.toInt() == 4) {
            if (!ifoodStatus || ifood_error != 0) {
                ui->pushButton_atendonline->setStyleSheet(botao("red"));
                Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("IFOOD"),
                                     QStringLiteral("O IFOOD encontra-se fechado para pedidos ou apresenta erro."), 30);
            } else {
                ui->label_ifoodpooling->setText(QStringLiteral("iFood: %1").arg(ifoodStatusMsg));
            }
        }
        if (ifood_ativo && aberto && Utility::ifoodSemLojaAtiva()) {
            // Nothing is polled, and no internet trouble is the reason.
            ui->label_ifoodpooling->setText(QStringLiteral("iFood: nenhuma loja ativa"));
            if (ifoodPoolingOld.secsTo(agora) > 70) {
                ifoodPoolingOld = agora;
                Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("IFOOD"),
                                     QStringLiteral("Nenhuma loja iFood está ativa: nenhum pedido do iFood será "
                                                    "recebido.\nAbra iFood > Ler Lojas e ative a loja com um "
                                                    "duplo clique."),
                                     20);
            }
        } else if (ifood_ativo && aberto) {
            if (ifoodPooling.isValid() && ifoodPooling > ifoodPoolingOld)
                ifoodPoolingOld = ifoodPooling;
            // No poll at all since the screen opened counts from its opening.
            const QDateTime ultimo = ifoodPooling.isValid() ? ifoodPooling : ifoodPoolingOld;
            if (ultimo.secsTo(agora) > 70)
                Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("Erro Inesperado"),
                                     QStringLiteral("O Sistema sofreu um erro inesperado, provavelmente devido à\n"
                                                    "falhas de internet. Por favor, reinicie o programa e, persistindo\n"
                                                    "o problema, contacte admin."),
                                     20);
        }
    }

    // 7. The buttons that wait for the web shop's id.
    habilitaBotoesOnline();

    // 8. Once a minute, the web shop switch.
    if (minuto != -1 && minutoAtual != minuto) {
        if (Moxaro_ID != 0) {
            ui->pushButton_moxaroonoff->setEnabled(true);
            ui->pushButton_moxaroonoff->setText(QStringLiteral("Moxaro"));
            ui->pushButton_moxaroonoff->setStyleSheet(MoxaroOnline ? botao("green") : botao("red"));
        } else {
            ui->pushButton_moxaroonoff->setEnabled(false);
            ui->pushButton_moxaroonoff->setStyleSheet(QStringLiteral("QPushButton{ background-color: grey; color:black }"));
        }
    }

    // 9. The LAN print server.
    if (errorClient) {
        Utility::sysTrayIcon(mSystemTrayIcon, QStringLiteral("Servidor de Impressão"),
                             QStringLiteral("Erro no servidor de Impressão!!!"), 20);
        ui->label_errotcpserver->setText(QStringLiteral("Erro no Servidor de Impressão!!!"));
        ui->label_errotcpserver->setStyleSheet(kVermelho);
    } else {
        ui->label_errotcpserver->setText(QStringLiteral("Servidor de Impressão Ok"));
        ui->label_errotcpserver->setStyleSheet(kVerde);
    }

    // Printing troubles beside the tabs, where the cashier sells.
    QStringList avisos;
    if ((errorcode & 1) != 0)
        avisos << impressora;
    if (errorClient)
        avisos << QStringLiteral("Erro no Servidor de Impressão!!!");
    avisoImpressao(avisos.join(QStringLiteral("  ")));

    // 10.
    minuto = minutoAtual;
}

void Venda::avisoImpressao(const QString &texto)
{
    auto *aviso = qobject_cast<QLabel *>(ui->tabWidget_2->cornerWidget(Qt::TopRightCorner));
    if (!aviso) {
        if (texto.isEmpty())
            return;
        aviso = new QLabel(ui->tabWidget_2);
        aviso->setObjectName(QStringLiteral("label_avisoimpressao"));
        aviso->setStyleSheet(QStringLiteral("QLabel { background-color : red; color : white; font-weight : bold;"
                                            " padding : 2px 8px; }"));
        ui->tabWidget_2->setCornerWidget(aviso, Qt::TopRightCorner);
    }
    aviso->setText(texto);
    aviso->setVisible(!texto.isEmpty());
}
