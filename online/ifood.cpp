/*
 * Edits the shop's iFood settings row and hands the saved values to the globals the running
 * program works with. The constructor fills the form from the row, and the save button writes it
 * back and then updates the globals; the two configuration check boxes are stored at once, without
 * that button. Authorisation depends on order: the user code request fills in the verifier, the
 * portal page is opened from the same reply, and the form must be saved before the first token is
 * requested. The store and alarm buttons work on shared program state, which the labels here show.
 */
#include "online/ifood.h"
#include "ui_ifood.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "online/categoriamenu.h"
#include "online/ifood_lojas.h"
#include "online/ifoodclient.h"
#include "online/ifoodstatus.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QUrl>

// When no row is read, id_ifood stays 0, which the save slot takes as the sign to insert instead
// of update.
iFood::iFood(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::iFood)
{
    ui->setupUi(this);
    // Clearing the flags removes the dialog's own window type: with a parent, the form becomes a
    // widget inside it instead of a separate window.
    setWindowFlags(Qt::WindowFlags());
    iFoodData = new QSqlQueryModel(this);
    const QString host = Workstation::hostName();
    ui->label_hostname->setText(host);

    if (QueryUtility::LeriFood(iFoodData)) {
        const QSqlRecord row = iFoodData->record(0);
        auto text = [&row](const char *column) { return row.value(QLatin1String(column)).toString(); };
        id_ifood = row.value(QStringLiteral("id_ifood")).toInt();
        ui->lineEdit_clientid->setText(text("client_id"));
        // The secrets are kept scrambled; rows saved in the clear still read.
        ui->lineEdit_clientsecret->setText(SimpleCrypt::revealStored(text("client_secret")));
        ui->lineEdit_username->setText(text("username"));
        ui->lineEdit_password->setText(SimpleCrypt::revealStored(text("password")));
        ui->lineEdit_merchantid->setText(text("merchant_id"));
        ui->checkBox_ativo->setChecked(row.value(QStringLiteral("ativo")).toInt() != 0);
        ui->lineEdit_conveniencia->setText(text("taxa"));
        // Both authorisation values come from the program's globals and not from the row just
        // read; the save slot writes them to both places.
        ui->lineEdit_authCode->setText(ifood_authCode);
        ui->lineEdit_authCodeVerifier->setText(ifood_authCodeVerifier);
        // setChecked() does not emit clicked(), so the radio button slots do not run here and
        // round_mode has to be set beside each button. Any value other than 0 selects the second
        // mode and is kept as 1.
        if (row.value(QStringLiteral("round_mode")).toInt() != 0) {
            ui->radioButton_50->setChecked(true);
            round_mode = 1;
        } else {
            ui->radioButton_10->setChecked(true);
            round_mode = 0;
        }
        hostSalvo = text("hostname");
        if (hostSalvo != host)
            ui->comboBox_hostname->addItem(hostSalvo);
        ui->label_status->setText(ifood_disponivel);
    }
    // Added even when no row was read, so that this workstation can always be chosen. The
    // comparison above keeps it from being listed twice when it is already the saved host.
    ui->comboBox_hostname->addItem(host);

    // A missing or empty setting counts as off, like "0"; any other text turns the item check on.
    QueryUtility::LerConfig(ConfigTag::VerificaIfood, &temp);
    checarIfood = !(temp.isEmpty() || temp == QLatin1String("0"));
    ui->checkBox_chkitem->setChecked(checarIfood);

    // The API generation the polling speaks: one that could not be read
    // keeps the one the program runs on.
    const QueryUtility::ConfigLida versao = QueryUtility::LerConfigLida(ConfigTag::IfoodVersao);
    if (versao.lida)
        ifoodVersao = versao.valor;
    else
        qWarning() << "iFood: geração da API não lida; fica" << ifoodVersao;
    ui->checkBox_v2021->setChecked(IfoodApi::merchantApi());

    StatusAlarm();
}

iFood::~iFood()
{
    delete ui;
}

// Works in a fixed order: required fields, confirmation of the host change, database, globals.
// Each early return comes before the globals are touched, so a refused or failed save leaves the
// program running on its former settings.
void iFood::on_pushButton_salvar_clicked()
{
    if (ui->lineEdit_clientid->text().isEmpty() || ui->lineEdit_clientsecret->text().isEmpty()
        || ui->lineEdit_username->text().isEmpty() || ui->lineEdit_password->text().isEmpty()
        || ui->lineEdit_merchantid->text().isEmpty()) {
        Utility::critical(this, QStringLiteral("Formuário iFood"), QStringLiteral("Favor completar formulário!"));
        return;
    }
    const QString host = Workstation::hostName();
    // Asked when the row read at opening names another workstation. A first save has no earlier
    // host and passes without the question.
    if (!hostSalvo.isEmpty() && hostSalvo != host
        && !Utility::confirm_btn(QStringLiteral("Trocar Hostname"),
                                 QStringLiteral("Quer trocar [%1] por [%2]").arg(hostSalvo, host), this))
        return;

    const bool ativo = ui->checkBox_ativo->isChecked();
    const QString clientid = ui->lineEdit_clientid->text().trimmed();
    const QString clientsecret = ui->lineEdit_clientsecret->text().trimmed();
    const QString username = ui->lineEdit_username->text().trimmed();
    const QString password = ui->lineEdit_password->text().trimmed();
    const QString merchantid = ui->lineEdit_merchantid->text().trimmed();
    const QString servidor = ui->comboBox_hostname->currentText().trimmed();
    // The fee is a whole number; an empty field gives 0, as toInt() does for text it cannot
    // convert.
    const int taxa = ui->lineEdit_conveniencia->text().trimmed().toInt();
    const QString authCode = ui->lineEdit_authCode->text().trimmed();
    const QString authCodeVerifier = ui->lineEdit_authCodeVerifier->text().trimmed();

    QSqlQuery query;
    if (id_ifood != 0) {
        // The statement leaves out token and rftoken, so saving the form again keeps the grant
        // already stored in the row.
        query.prepare(QStringLiteral(
            "update ifood set client_id=:client_id, client_secret=:client_secret, username=:username,"
            " password=:password, merchant_id=:merchant_id, hostname=:hostname, ativo=:ativo,"
            " round_mode=:round_mode, taxa=:taxa, authCode=:authCode, authCodeVerifier=:authCodeVerifier"
            " where id_ifood=:id_ifood"));
        query.bindValue(QStringLiteral(":id_ifood"), id_ifood);
    } else {
        // A new row is not yet authorised: blank tokens, default validities.
        query.prepare(QStringLiteral(
            "insert into ifood (client_id, client_secret, username, password, merchant_id, hostname, ativo,"
            " round_mode, taxa, authCode, authCodeVerifier, token, rftoken) values (:client_id, :client_secret,"
            " :username, :password, :merchant_id, :hostname, :ativo, :round_mode, :taxa, :authCode,"
            " :authCodeVerifier, ' ', ' ')"));
    }
    // From here on the binds serve both statements, so a column added to one must be added to the
    // other as well. The key was bound above because the insert has no marker for it.
    query.bindValue(QStringLiteral(":client_id"), clientid);
    // The row receives the encrypted text, which the constructor turns back with revealStored().
    // The same holds for the password below.
    query.bindValue(QStringLiteral(":client_secret"), SimpleCrypt::installation().encryptToString(clientsecret));
    query.bindValue(QStringLiteral(":username"), username);
    query.bindValue(QStringLiteral(":password"), SimpleCrypt::installation().encryptToString(password));
    query.bindValue(QStringLiteral(":merchant_id"), merchantid);
    query.bindValue(QStringLiteral(":hostname"), servidor);
    query.bindValue(QStringLiteral(":ativo"), ativo ? 1 : 0);
    query.bindValue(QStringLiteral(":round_mode"), round_mode);
    query.bindValue(QStringLiteral(":taxa"), taxa);
    query.bindValue(QStringLiteral(":authCode"), authCode);
    query.bindValue(QStringLiteral(":authCodeVerifier"), authCodeVerifier);
    if (!QueryUtility::exec(query)) {
        qWarning() << "iFood: configuração não gravada:" << query.lastError().text();
        Utility::critical(this, QStringLiteral("Formuário iFood"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The next save changes this row instead of adding another one that
    // nothing reads.
    if (id_ifood == 0)
        id_ifood = query.lastInsertId().toInt();

    // The running program takes the settings as they now stand in the table.
    ifood_ativo = ativo;
    // The trimmed text is kept here, and the token slot trims the form's client id before
    // comparing the two. A blank typed at the end therefore does not count as an unsaved change.
    ifood_clientid = clientid;
    // The globals hold the secret and the password in plain form, unlike the row, because the
    // token requests are given them as they are.
    ifood_clientsecret = clientsecret;
    ifood_username = username;
    ifood_password = password;
    ifood_merchantid = merchantid;
    ifood_taxa = taxa;
    ifood_round = round_mode;
    ifood_hostname = servidor;
    ifood_authCode = authCode;
    ifood_authCodeVerifier = authCodeVerifier;
}

// The label is refreshed just when the change is reported as done; otherwise it keeps the last
// known status.
void iFood::mudarStatus(bool open)
{
    if (Utility::mudarStatusLoja(open, this))
        ui->label_status->setText(ifood_disponivel);
}

void iFood::on_pushButton_liga_clicked()
{
    mudarStatus(true);
}

void iFood::on_pushButton_desliga_clicked()
{
    mudarStatus(false);
}

void iFood::on_pushButton_play_clicked()
{
    // The flag belongs to the whole program, and closing the dialog does not reset it. The
    // constructor calls StatusAlarm() so that a test still running shows as ON when the form is
    // opened again.
    ifood_testalarm = true;
    StatusAlarm();
}

void iFood::on_pushButton_stop_clicked()
{
    ifood_testalarm = false;
    StatusAlarm();
}

void iFood::StatusAlarm()
{
    ui->label_statusalarme->setText(ifood_testalarm ? QStringLiteral("Alarme ON") : QStringLiteral("Alarme OFF"));
}

// The choice stays in the dialog until the form is saved; ifood_round, which the program uses,
// changes there.
void iFood::on_radioButton_10_clicked()
{
    round_mode = 0;
}

void iFood::on_radioButton_50_clicked()
{
    round_mode = 1;
}

void iFood::on_pushButton_ifoodCardapio_clicked()
{
    CategoriaMenu cardapio(nullptr);
    cardapio.setModal(true);
    cardapio.exec();
}

void iFood::on_pushButton_lerlojas_clicked()
{
    ifood_lojas lojas(nullptr);
    lojas.setModal(true);
    lojas.exec();
}

// The new generation is stored first and taken over by the program just when that worked, so table
// and program do not drift apart. On failure the box goes back to its former state; setChecked()
// emits no clicked(), so this slot is not entered again.
void iFood::on_checkBox_v2021_clicked(bool checked)
{
    const QString versao = checked ? QStringLiteral("4") : QStringLiteral("3");
    if (!QueryUtility::GravarConfig(ConfigTag::IfoodVersao, versao)) {
        ui->checkBox_v2021->setChecked(!checked);
        Utility::critical(this, QStringLiteral("Formuário iFood"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    ifoodVersao = versao;
}

void iFood::on_checkBox_chkitem_clicked(bool checked)
{
    // Same order as for the API generation: checarIfood follows the box once the setting is
    // stored, and a failed write puts the box back.
    if (!QueryUtility::GravarConfig(ConfigTag::VerificaIfood, checked ? QStringLiteral("1") : QStringLiteral("0"))) {
        ui->checkBox_chkitem->setChecked(!checked);
        Utility::critical(this, QStringLiteral("Formuário iFood"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    checarIfood = checked;
}

void iFood::on_pushButton_userCode_clicked()
{
    const QString clientID = ui->lineEdit_clientid->text();
    if (clientID.isEmpty()) {
        Utility::information(this, QStringLiteral("Client ID"), QStringLiteral("Favor preencher Client ID"));
        return;
    }
    // The whole reply is kept in the member because the portal button later takes its address from
    // it. A failed request replaces an earlier reply too, so an old address is not opened with a
    // new code.
    userCode = Utility::getUserCode(clientID);
    const QJsonObject reply = userCode.object();
    const QString code = reply.value(QStringLiteral("userCode")).toString();
    qDebug() << "userCode recebido iFood: (clientID) (usercode)" << clientID << code;
    ui->label_userCode->setText(code);
    // Without a code there is nothing to confirm on iFood's portal: said,
    // rather than an empty label (no network, a refused client id).
    if (code.isEmpty()) {
        // A key that is absent reads as an empty object or text, so a reply without error.message,
        // or no reply at all, falls through to the general message.
        const QString motivo =
            reply.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
        Utility::critical(this, QStringLiteral("Gerar User Code"),
                          motivo.isEmpty()
                              ? QStringLiteral("O iFood não respondeu com um código de usuário: confira a conexão "
                                               "com a internet e o Client ID e tente de novo.")
                              : QStringLiteral("O iFood recusou o pedido de código de usuário: %1").arg(motivo));
    }
    // The verifier belongs to the user code just received and replaces the one in the field. It is
    // in the form alone until the save slot writes it, which must happen before the token is
    // requested.
    ui->lineEdit_authCodeVerifier->setText(reply.value(QStringLiteral("authorizationCodeVerifier")).toString());
}

void iFood::on_pushButton_userCodeLink_clicked()
{
    // Empty until a user code has been received; the button then does nothing.
    const QString link = userCode.object().value(QStringLiteral("verificationUrlComplete")).toString();
    if (link.isEmpty())
        return;
    // The address comes from a network reply: only iFood's portal is opened.
    const QUrl url(link, QUrl::StrictMode);
    if (!IfoodApi::isPortalUrl(url)) {
        qWarning() << "iFood: endereço do portal recusado:" << url.scheme() << url.host();
        Utility::warning(this, QStringLiteral("Portal iFood"),
                         QStringLiteral("O endereço recebido não é do portal do iFood e não foi aberto."));
        return;
    }
    QDesktopServices::openUrl(url);
}

void iFood::on_pushButton_token_clicked()
{
    // Taken before the request, so that a validity counted from it cannot outlast the token by the
    // time the reply took. With a request at 10:00:00, a reply at 10:00:20 and 3600 seconds, it
    // ends at 11:00:00 and not at 11:00:20.
    QDateTime hora = Clock::now();
    const QString clientID = ui->lineEdit_clientid->text();
    // The authorisation code is good for one request, and the tokens go to
    // the saved row of this client id: both must have been saved first.
    if (ifood_clientid.isEmpty() || clientID.trimmed() != ifood_clientid) {
        Utility::critical(this, QStringLiteral("Token"),
                          QStringLiteral("Salve o formulário antes de requisitar o token!"));
        return;
    }
    const QJsonObject reply = Utility::ifood_newSession(QString(), clientID.trimmed(),
                                                        ui->lineEdit_clientsecret->text().trimmed(),
                                                        QStringLiteral("authorization_code"))
                                  .object();
    const QJsonObject error = reply.value(QStringLiteral("error")).toObject();
    // Just the error object is logged, which keeps the tokens of a good reply out of the log; such
    // a reply prints {}.
    qDebug() << "on_pushButton_token_clicked" << QJsonDocument(error).toJson(QJsonDocument::Compact);
    if (!error.isEmpty()) {
        Utility::critical(this, QStringLiteral("Código Autorização"), error.value(QStringLiteral("message")).toString());
        return;
    }
    const QString access = reply.value(QStringLiteral("accessToken")).toString();
    // An empty or unreadable reply has no error object either and passes the test above. Stopping
    // here keeps a blank token from overwriting a stored one.
    if (access.isEmpty()) {
        Utility::critical(this, QStringLiteral("Código Autorização"),
                          QStringLiteral("O iFood não respondeu com um token de acesso."));
        return;
    }
    // The row is found by client id, which the check at the top has matched with the saved one.
    if (!Utility::updateToken(clientID.trimmed(), reply.value(QStringLiteral("expiresIn")).toInt(), access,
                              reply.value(QStringLiteral("refreshToken")).toString(), &hora)) {
        Utility::critical(this, QStringLiteral("Token"), QStringLiteral("Erro na gravação de dados!!!"));
        return;
    }
    // The running program reads the new grant at its next token request.
    if (IfoodApi::merchantApi())
        iFood_token.clear();
    Utility::information(this, QStringLiteral("Token"), QStringLiteral("Dados Gravados com sucesso!"));
}
