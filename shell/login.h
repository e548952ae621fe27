// The connection object and, at start, the login window. Every dialog gets a
// Login* to reach the one default database connection.
#pragma once

#include <QMainWindow>
#include <QSqlDatabase>

namespace Ui {
class Login;
}

class Login : public QMainWindow
{
    Q_OBJECT

public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

    void lerconf();
    bool connOpen();
    void connClose();

    QSqlDatabase mydb;
    QString database_nome;
    QString database_port;
    QString database_user;
    QString database_senha;
    QString database_dbname;
    bool servidor = false;

    // The login name as users are stored: lower case, no accents, no blanks.
    static QString normalizeUserName(const QString &typed);

    // The program ends when this window is closed or the main dialog it
    // opened returns, and never because some other window was the last one
    // closed: between the login and the main dialog no window is on the
    // screen, and a box answered there (the monthly coupon package, the
    // SAT's start-up round) must not end the program.
    void endProgramOnClose();

signals:
    // The login window was closed by its user.
    void closed();
    // The main dialog a login opened has returned.
    void mainDialogClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_login_clicked();
    void on_pushButton_database_clicked();
    void on_checkBox_sat_clicked(bool checked);

private:
    void showConnectionState(bool connected);
    void readSatSwitch();

    Ui::Login *ui;
};
