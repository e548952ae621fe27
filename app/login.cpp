/*
 * Opens the login window and the program's default database link. The constructor calls connOpen,
 * which loads the connection file through lerconf, then opens or re-uses the default QSqlDatabase
 * connection, and its result goes to showConnectionState to colour the labels and word the
 * messages. The values read from the file stay in members that the later steps share, so the
 * connection has to be tried before the labels that depend on them are filled.
 */
#include "login.h"
#include "ui_login.h"

#include "connectionfile.h"
#include "database.h"
#include "globals.h"
#include "messagebox.h"
#include "queryutility.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kGreen = QStringLiteral("QLabel{ background-color: green }");
const QString kRed = QStringLiteral("QLabel{ background-color: red }");
const QString kYellow = QStringLiteral("QLabel{ background-color: yellow }");
}

Login::Login(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::Login)
{
    ui->setupUi(this);
    // Relative to the working directory, not the program's folder: started from elsewhere, the
    // seal is not found and the label is left as the form made it.
    path_images = QStringLiteral("%1/images/").arg(QDir::currentPath());
    const QPixmap seal(QStringLiteral("%1%2").arg(path_images, QStringLiteral("selo_moxaro.png")));
    if (!seal.isNull())
        ui->label_pic->setPixmap(seal.scaled(ui->label_pic->size(), Qt::KeepAspectRatio));

    ui->label_ip->setText(QStringLiteral("IP: ") + DataBase::getIpAddress());
    ui->label_versao->setText(QStringLiteral("220705"));

    // This goes first because connOpen fills servidor and database_nome from the file; the next
    // line and the failure text below read them.
    showConnectionState(connOpen());
    ui->label_iperror->setText(servidor ? QStringLiteral("SERVIDOR") : QStringLiteral("CLIENTE"));
    // Logging in is opened by the main dialog, which is not part of this build yet.
    ui->pushButton_login->setEnabled(false);
}

Login::~Login()
{
    delete ui;
}

// On success this also reads the spooler mode from the database, so it may only be told true once
// the link is open. On failure it blocks in a message box until the operator answers.
void Login::showConnectionState(bool connected)
{
    if (connected) {
        ui->label_iperror->setStyleSheet(kGreen);
        ui->label_ip->setStyleSheet(kGreen);
        ui->label_db->setText(QStringLiteral("DataBase Conectado..."));
        ui->label_db->setStyleSheet(kGreen);
        QString valor;
        QueryUtility::LerConfig(ConfigTag::ModoSpooler, &valor);
        // Text that is empty or no number gives 0.
        modoSpooler = valor.toInt();
        ui->label_tcpserver->clear();
        return;
    }
    ui->label_iperror->setStyleSheet(kRed);
    ui->label_ip->setStyleSheet(kRed);
    // The host counts as this machine when it equals the machine's own address or is "localhost"
    // in any case. Then the likely cause is a stopped server; otherwise the text points to the
    // registered address.
    const bool local = database_nome == DataBase::getIpAddress()
        || database_nome.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    ui->label_db->setText(local ? QStringLiteral("Verifique se servidor está ON")
                                : QStringLiteral("IP cadastrado diferente do IP atual"));
    ui->label_db->setStyleSheet(kRed);
    ui->pushButton_login->setEnabled(false);
    Utility::critical(this, QStringLiteral("Banco de Dados"),
                      QStringLiteral("O Banco de Dados ainda não está operacional.\nAguarde alguns instantes e tente "
                                     "novamente.\n\nVerifique se o XAMPP já está ativado.\n\nSe o problema persistir, "
                                     "contate admin."));
}

// When the file cannot be read the members keep the values they had, and connOpen goes on with
// those.
void Login::lerconf()
{
    ConnectionFile file;
    if (!file.read())
        return;
    database_nome = file.host;
    database_port = file.port;
    database_user = file.user;
    database_senha = file.password;
    database_dbname = file.dbname;
    servidor = file.servidor;
}

bool Login::connOpen()
{
    lerconf();
    // Screens that are open keep their queries on the registered connection, so
    // a further connection object re-uses it instead of replacing it.
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    // The false asks Qt for the registered connection without opening it, so the comparison below
    // sees its state as it is.
    mydb = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    // An open link is kept only while database, host, port and user all match the file. If the
    // file moves from port 3306 to 3307, for instance, the link is closed and opened again.
    const bool same = mydb.isOpen() && mydb.databaseName() == database_dbname && mydb.hostName() == database_nome
        && mydb.port() == database_port.toInt() && mydb.userName() == database_user;
    if (!same) {
        // New values take effect only at the next open, so the old link is closed before they are
        // set.
        mydb.close();
        mydb.setDatabaseName(database_dbname);
        mydb.setHostName(database_nome);
        mydb.setPort(database_port.toInt());
        mydb.setUserName(database_user);
        mydb.setPassword(database_senha);
        mydb.open();
        // The session mode belongs to one server session and is lost with it, so it is set after
        // each new open; a re-used link already has it.
        if (mydb.isOpen())
            prepareSession(mydb);
    }
    // An empty database name counts as failure even when the server accepted the link; there is
    // then no driver error to show and the box has no text.
    if (!mydb.isOpen() || database_dbname.isEmpty()) {
        Utility::information(this, QStringLiteral("Erro para conexão de DataBase"),
                             mydb.isOpen() ? QString() : mydb.lastError().text());
        return false;
    }
    qDebug() << "Conectado...";
    return true;
}

void Login::prepareSession(QSqlDatabase &db)
{
    // The shop's statements were written for a server without
    // ONLY_FULL_GROUP_BY and without strict mode: several inserts leave NOT NULL
    // columns to their implicit defaults, which strict mode would turn into a
    // refused sale.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'"));
}

void Login::connClose()
{
    mydb.close();
    // The member has to let go of the connection before removeDatabase, or Qt warns that it is
    // still in use.
    mydb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

void Login::on_pushButton_database_clicked()
{
    DataBase dialog;
    dialog.setModal(true);
    dialog.exec();
}
