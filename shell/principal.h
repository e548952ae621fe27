// The main menu: a tabbed dialog alive from a successful login until the
// program ends. It owns the connection object every screen receives, loads
// the workstation's start-up settings, runs the schema upgrade and opens the
// screens from its role-gated buttons.
#pragma once

#include "login.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QTimer>

class PrintSpooler;
class QMediaPlayer;
class QSqlQueryModel;
class QSystemTrayIcon;
class QWidget;

namespace Telegram {
class Bot;
}

namespace Ui {
class Principal;
}

class Principal : public QDialog
{
    Q_OBJECT

public:
    explicit Principal(QWidget *parent = nullptr);
    ~Principal() override;

    // Applies the role table to the menu (nothing is allowed while nobody
    // is logged in).
    void Acesso();
    // Asks for a user when nobody is logged in and one is due.
    void NovoUsuario();
    void LerModos();
    int AtualizarBD();

    // Name of the dynamic property that Acesso() sets on every gated control:
    // whether the logged-in role may use it, whether or not its screen is in
    // this build yet.
    static const char *permittedProperty() { return "permitido"; }

public slots:
    void StatusAlarm();
    // Connects and starts the spooler tick on a cashier's workstation.
    void startTasks();
    // One spooler tick: keep-alive, the print pass the spooler mode calls
    // for, the alarm sound and the status labels.
    void spoolerTimeout();
    // One print pass over this workstation's jobs.
    void mgrPrinters();

private slots:
    void on_pushButton_clicked();
    void on_pushButton_produto_clicked();
    void on_pushButton_precoitem_clicked();
    void on_pushButton_percvenda_clicked();
    void on_pushButton_qtdeinsumos_clicked();
    void on_pushButton_venda_clicked();
    void on_pushButton_trocarusuario_clicked();
    void on_pushButton_apelidos_clicked();
    void on_pushButton_configloja_clicked();
    void on_pushButton_defMesas_clicked();
    void on_pushButton_impressoras_clicked();
    void on_pushButton_configprt_clicked();
    void on_checkBox_auditoria_clicked();
    void on_pushButton_logAuditoria_clicked();
    void on_pushButton_msgTicket_clicked();
    void on_pushButton_ifoodplay_clicked();
    void on_pushButton_ifoodstop_clicked();
    void on_pushButton_modopag_clicked();

private:
    void showUser();

    Ui::Principal *ui;
    Login conn;
    // The shop's Telegram bot, built once the token is known; null means none.
    Telegram::Bot *bot = nullptr;
    QSqlQueryModel *model_loja = nullptr;
    // The spooler, online and outgoing-message ticks; their work is connected
    // by the print pass, the online polling and the broker links.
    QTimer spooler;
    QTimer online;
    QTimer sendMessage;
    int hoje = 0;
    // The print pass, with its ports and printer error count.
    PrintSpooler *printSpooler = nullptr;
    QMediaPlayer *player = nullptr;
    QDateTime lastPass;
    QSqlQueryModel *loja = nullptr;
    QString str, ultimodia, temp;
    QDateTime hora, prtTimer, turnoInicio, turnoFinal, initTimer, novoPedido;
    QString mensagemTx;
    Telegram::Bot *telegrambot = nullptr;
    QSystemTrayIcon *mSystemTrayIcon = nullptr;
    QString mx_user, mx_pass;
    int MxStatus = 0;
    int MxStatus_old = -1;
    int minuto = 0;
    int minutoold = 0;
    bool internetError = false;
    int mx_numerrors = 0, numPing = 0, numPingOld = 0;
};
