/*
 * Takes a workstation from start to the main dialog: the constructor reads the connection file,
 * opens the default database connection and shows its state, and a login then matches the typed
 * name and password against usuario. One match, or an empty table, fills the program's user
 * globals, closes the connection, hides the window and runs Principal until it no longer asks to
 * be reopened. connOpen() must come before the queries, which use the default connection without
 * naming it. The two closing signals let endProgramOnClose() end the event loop.
 */
#include "shell/login.h"
#include "ui_login.h"

#include "app/clock.h"
#include "app/connectionfile.h"
#include "app/database.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "common/textutils.h"
#include "shell/principal.h"
#include "widgets/password.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QList>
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
    // setupUi() also connects the on_widget_signal slots by name, so renaming a widget or such a
    // slot breaks the link without a compile error.
    ui->setupUi(this);
    path_images = QStringLiteral("%1/images/").arg(QDir::currentPath());
    const QPixmap seal(QStringLiteral("%1%2").arg(path_images, QStringLiteral("selo_moxaro.png")));
    // Without the shop's image the logo area gives its room to the form.
    if (!seal.isNull())
        ui->label_pic->setPixmap(seal.scaled(ui->label_pic->size(), Qt::KeepAspectRatio));
    else
        ui->label_pic->hide();

    ui->label_ip->setText(QStringLiteral("IP: ") + DataBase::getIpAddress());
    ui->label_versao->setText(QStringLiteral("220705"));

    // connOpen() runs first because lerconf() inside it loads database_nome, which the failure
    // text compares, and servidor, which the last label reads.
    showConnectionState(connOpen());
    readSatSwitch();
    ui->label_iperror->setText(servidor ? QStringLiteral("SERVIDOR") : QStringLiteral("CLIENTE"));
}

Login::~Login()
{
    delete ui;
}

void Login::showConnectionState(bool connected)
{
    if (connected) {
        ui->label_iperror->setStyleSheet(kGreen);
        ui->label_ip->setStyleSheet(kGreen);
        ui->label_db->setText(QStringLiteral("DataBase Conectado..."));
        ui->label_db->setStyleSheet(kGreen);
        QString valor;
        QueryUtility::LerConfig(ConfigTag::ModoSpooler, &valor);
        modoSpooler = valor.toInt();
        ui->label_tcpserver->clear();
        if (modoSpooler == 3) {
            hostname = Workstation::hostName();
            // Unread is no server: this workstation does not serve its
            // printers, and the label says why.
            const std::optional<int> porta = QueryUtility::isServer(hostname);
            // No value and a port of 0 both leave portaServer at 0, with which MyServer does not
            // listen; porta itself keeps the two apart for the label. main() starts that server
            // after this constructor, so the port must be set by then.
            portaServer = porta.value_or(0);
            if (!porta) {
                ui->label_tcpserver->setText(QStringLiteral("Servidor de impressão não pôde ser lido"));
                ui->label_tcpserver->setStyleSheet(kRed);
            } else if (portaServer) {
                ui->label_tcpserver->setText(QStringLiteral("Config TCP Server Ok!"));
                ui->label_tcpserver->setStyleSheet(kGreen);
            } else {
                ui->label_tcpserver->setText(QStringLiteral("Máquina não possui impressora"));
                ui->label_tcpserver->setStyleSheet(kYellow);
            }
        }
        ui->pushButton_login->setEnabled(true);
        return;
    }
    ui->label_iperror->setStyleSheet(kRed);
    ui->label_ip->setStyleSheet(kRed);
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
    QString erro;
    const bool open = openShopDb(database_nome, database_port.toInt(), database_user, database_senha,
                                 database_dbname, &erro);
    mydb = shopDb();
    // A connection opened without a database name counts as failed too; erro has nothing to tell
    // then, so the box gets an empty detail text.
    if (!open || database_dbname.isEmpty()) {
        Utility::information(this, QStringLiteral("Erro para conexão de DataBase"), open ? QString() : erro);
        return false;
    }
    qDebug() << "Conectado...";
    return true;
}

void Login::connClose()
{
    // Qt wants no QSqlDatabase copy left when a connection is removed, so mydb is closed and
    // emptied before removeDatabase(); queries still alive on it would stop working.
    mydb.close();
    mydb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

void Login::readSatSwitch()
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select ativo from sat_config where hostname=:hostname"));
    query.bindValue(QStringLiteral(":hostname"), Workstation::hostName());
    // found is kept apart from ativo: no row, or a failed query, disables the box and leaves its
    // mark alone, while a row with 0 enables it unchecked. With several rows the last one read
    // decides.
    bool found = false;
    bool ativo = false;
    if (QueryUtility::exec(query)) {
        while (query.next()) {
            found = true;
            ativo = query.value(0).toInt() != 0;
        }
    }
    ui->checkBox_sat->setEnabled(found);
    if (found)
        ui->checkBox_sat->setChecked(ativo);
}

void Login::on_checkBox_sat_clicked(bool checked)
{
    // The switch changes how this workstation issues fiscal coupons before
    // anyone has logged in, so a manager must authorise it.
    PassWord authorisation(this, Role::Admin | Role::Gerente, this);
    authorisation.setModal(true);
    authorisation.exec();
    if (!authorisation.UsuarioPermitido()) {
        // The box has already flipped when this slot runs, so !checked is its earlier state;
        // setChecked() does not emit clicked, so the slot is not entered again.
        ui->checkBox_sat->setChecked(!checked);
        Utility::critical(this, QStringLiteral("SAT"), QStringLiteral("Senha Incorreta"));
        return;
    }
    QSqlQuery query;
    // An update is enough, with no insert: readSatSwitch() enables the box only when it found a
    // row for this host.
    query.prepare(QStringLiteral("update sat_config set ativo=:ativo where hostname=:hostname"));
    query.bindValue(QStringLiteral(":ativo"), checked ? 1 : 0);
    query.bindValue(QStringLiteral(":hostname"), Workstation::hostName());
    if (!QueryUtility::exec(query)) {
        qDebug() << "on_checkBox_sat_clicked" << query.lastError().text();
        ui->checkBox_sat->setChecked(!checked);
        Utility::critical(this, QStringLiteral("SAT"),
                          QStringLiteral("Não foi possível gravar o estado do SAT desta estação."));
    }
}

QString Login::normalizeUserName(const QString &typed)
{
    return Utility::normalizeUserName(typed);
}

namespace {
// readLoginRows() fills this by position, so the member order must match its braces, not the
// select's column order. stored is kept for the needsRehash() check after the match.
struct LoginRow {
    QString username, nome, email, stored;
    int tipo = 0, id = 0;
};

// The active users of that login name whose password matches, or that the
// user table is empty. False when the table could not be read.
bool readLoginRows(const QString &username, const QString &senha, bool *emptyTable, QList<LoginRow> *matched)
{
    // No filter on ativo: a table holding nothing but inactive users is not empty, so it does not
    // lead to the first-run path.
    QSqlQuery first;
    if (!QueryUtility::exec(first, QStringLiteral("select username from usuario limit 1"))) {
        qDebug() << "login" << first.lastError().text();
        return false;
    }
    *emptyTable = !first.next();
    if (*emptyTable)
        return true;
    QSqlQuery check;
    check.prepare(QStringLiteral("select username, tipo, id_usuario, nome, email, password from usuario "
                                 "where username=:username and ativo=1"));
    check.bindValue(QStringLiteral(":username"), username);
    if (!QueryUtility::exec(check)) {
        // Counts as no row: the name is reported as not found.
        qDebug() << "login" << check.lastError().text();
        return true;
    }
    // Goes through every row instead of stopping at a match, so that two users with the same name
    // and password give two entries and the caller can refuse them.
    while (check.next()) {
        const QString stored = check.value(5).toString();
        if (PasswordHash::verify(senha, stored))
            matched->append({check.value(0).toString(), check.value(3).toString(), check.value(4).toString(),
                             stored, check.value(1).toInt(), check.value(2).toInt()});
    }
    return true;
}
} // namespace

void Login::on_pushButton_login_clicked()
{
    const QString username = normalizeUserName(ui->lineEdit_user->text());
    const QString senha = ui->lineEdit_pass->text();

    // Only a read that succeeds and finds no user at all opens the first-run
    // path; a failed read must not let anyone in as administrator.
    bool emptyTable = false;
    QList<LoginRow> matched;
    if (!readLoginRows(username, senha, &emptyTable, &matched)) {
        ui->label_db->setText(QStringLiteral("Erro ao ler os usuários"));
        Utility::critical(this, QStringLiteral("Banco de Dados"),
                          QStringLiteral("Não foi possível ler a tabela de usuários.\nTente novamente."));
        return;
    }

    // Exactly one match logs in. A wrong password gives 0 entries and the same text as an unknown
    // name; 2 entries give the duplicate text.
    if (!emptyTable && matched.size() != 1) {
        ui->label_db->setText(matched.isEmpty() ? QStringLiteral("Usuário não encontrado")
                                                : QStringLiteral("Usuário e senha duplicados"));
        return;
    }

    if (emptyTable) {
        users = true;
        user_logado = QStringLiteral("usuario");
        user_tipo = Role::Admin;
        user_id = 1;
        user_nome = QStringLiteral("nome");
    } else {
        // The typed password is at hand here in plain form, which rewriting an outdated digest
        // needs; the && skips that write when the digest is current.
        const LoginRow &row = matched.first();
        // A digest that could not be brought to the current form is tried
        // again at the next login; the password itself was right.
        if (PasswordHash::needsRehash(row.stored) && !QueryUtility::AtualizaSenhaUsuario(row.id, senha))
            qWarning() << "Login: senha não regravada no formato atual, usuário" << row.id;
        user_logado = row.username;
        user_tipo = row.tipo;
        user_id = row.id;
        user_nome = row.nome;
        TelegramID = row.email;
    }
    ui->lineEdit_pass->clear();

    ui->label_db->setText(QStringLiteral("Usuário e senha corretos"));
    ui->label_sat->setText(QStringLiteral("Carregando biblioteca do S@T..."));
    Utility::closeNotice(Utility::showNotice(this, QStringLiteral("Aguarde carregamento..."),
                                             QStringLiteral("Lendo Biblioteca SAT.")));

    connClose();
    hide();

    // One object serves every round of the loop, so its state survives a reopening and
    // startReceiver() runs once.
    Principal principal;
    principal.startReceiver();
    principal.setModal(true);
    do {
        principal.exec();
    } while (principal.reabrirMenu());
    // quit() merely tells the event loop to end, so this slot still returns and destroys principal
    // before main() leaves app.exec().
    emit mainDialogClosed();
}

void Login::endProgramOnClose()
{
    QApplication::setQuitOnLastWindowClosed(false);
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(this, &Login::closed, qApp, &QCoreApplication::quit, Qt::UniqueConnection);
    connect(this, &Login::mainDialogClosed, qApp, &QCoreApplication::quit, Qt::UniqueConnection);
}

void Login::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // hide() sends no close event, so hiding the window after a login does not emit closed() and
    // end the program; a close that is ignored emits nothing either.
    if (event->isAccepted())
        emit closed();
}

void Login::on_pushButton_database_clicked()
{
    DataBase dialog;
    dialog.setModal(true);
    dialog.exec();
}
