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

private slots:
    void on_pushButton_login_clicked();
    void on_pushButton_database_clicked();
    void on_checkBox_sat_clicked(bool checked);

private:
    void showConnectionState(bool connected);
    void readSatSwitch();

    Ui::Login *ui;
};
