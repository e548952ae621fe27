#include "online/moxaro.h"
#include "ui_moxaro.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"

#include <QDebug>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

namespace {
const QString kTitulo = QStringLiteral("Moxaro");
const QString kGuardada = QStringLiteral("guardada (deixe vazio para manter)");
const QString kGuardado = QStringLiteral("guardado (deixe vazio para manter)");
// Fields of the credential bundle.
constexpr int kCamposBundle = 10;
constexpr int kCampoApiKey = 9;

// The columns are NOT NULL: an empty text is bound as empty, not as null.
QString texto(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

Moxaro::Moxaro(QWidget *parent) : QDialog(parent), ui(new Ui::Moxaro)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // The bundle is shown, never edited here: it comes whole in the token.
    for (QLineEdit *box : {ui->lineEdit_servername, ui->lineEdit_serverdb, ui->lineEdit_serveruser,
                           ui->lineEdit_serverport, ui->lineEdit_brokeruser, ui->lineEdit_brokerport,
                           ui->lineEdit_brokervirtualhost, ui->lineEdit_apikey})
        box->setReadOnly(true);
}

Moxaro::~Moxaro()
{
    delete ui;
}

void Moxaro::SetValues(Login *conexao)
{
    conn = conexao;
    if (!model)
        model = new QSqlQueryModel(this);
    ui->comboBox_hostname->clear();
    ui->comboBox_hostname->addItem(QStringLiteral("Escolha Host..."), QString());

    if (!QueryUtility::LerMoxaro(model)) {
        // A configuration that could not be read is not "none": saving now
        // would write a second one.
        ui->pushButton_gravar->setEnabled(false);
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura da configuração!"));
        return;
    }
    if (model->rowCount() == 0) {
        ui->comboBox_hostname->addItem(hostname, hostname);
        return;
    }
    auto field = [&](int column) { return model->index(0, column).data(); };
    id_moxaro = field(0).toInt();
    ui->lineEdit_username->setText(field(1).toString());
    // A row written before the password was scrambled reads as it is.
    senhaGuardada = SimpleCrypt::revealStored(field(2).toString());
    tokenGuardado = field(3).toString();
    ui->checkBox_ativo->setChecked(field(4).toInt() != 0);
    const QString host = field(5).toString();
    ui->comboBox_hostname->addItem(host, host);
    ui->comboBox_hostname->setCurrentIndex(1);
    if (host != hostname)
        ui->comboBox_hostname->addItem(hostname, hostname);

    const QStringList bundle =
        SimpleCrypt::installation().decryptToString(tokenGuardado).split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (bundle.size() == kCamposBundle) {
        ui->lineEdit_servername->setText(bundle.at(0));
        ui->lineEdit_serverdb->setText(bundle.at(1));
        ui->lineEdit_serveruser->setText(bundle.at(2));
        ui->lineEdit_serverport->setText(bundle.at(4));
        ui->lineEdit_brokeruser->setText(bundle.at(5));
        ui->lineEdit_brokerport->setText(bundle.at(7));
        ui->lineEdit_brokervirtualhost->setText(bundle.at(8));
        // The key is a secret: the box only says that there is one.
        ui->lineEdit_apikey->setPlaceholderText(bundle.at(kCampoApiKey).isEmpty() ? QString()
                                                                                   : QStringLiteral("guardada"));
    }
    mostrarGuardados();
}

void Moxaro::mostrarGuardados()
{
    ui->lineEdit_password->setPlaceholderText(senhaGuardada.isEmpty() ? QStringLiteral("PassWord") : kGuardada);
    ui->lineEdit_token->setPlaceholderText(tokenGuardado.isEmpty() ? QStringLiteral("Token") : kGuardado);
}

bool Moxaro::GravarMoxaro(int id, const QString &user, const QString &pass, const QString &token, bool ativo,
                          const QString &host)
{
    QSqlQuery query;
    if (id == -1) {
        query.prepare(QStringLiteral("insert into moxaro (mx_user, mx_pass, token, ativo, hostname) "
                                     "value (:user, :pass, :token, :ativo, :hostname)"));
    } else {
        query.prepare(QStringLiteral("update moxaro set mx_user=:user, mx_pass=:pass, token=:token, ativo=:ativo, "
                                     "hostname=:hostname where id_moxaro=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    query.bindValue(QStringLiteral(":user"), texto(user));
    query.bindValue(QStringLiteral(":pass"), pass.isEmpty() ? texto(QString()) : SimpleCrypt::installation().encryptToString(pass));
    query.bindValue(QStringLiteral(":token"), texto(token));
    query.bindValue(QStringLiteral(":ativo"), ativo ? 1 : 0);
    query.bindValue(QStringLiteral(":hostname"), texto(host));
    if (!QueryUtility::exec(query)) {
        qDebug() << "GravarMoxaro" << query.lastError().text();
        return false;
    }
    // An update that found no row (deleted meanwhile elsewhere) stored nothing.
    if (id != -1 && query.numRowsAffected() == 0) {
        QSqlQuery existe;
        existe.prepare(QStringLiteral("select 1 from moxaro where id_moxaro=:id"));
        existe.bindValue(QStringLiteral(":id"), id);
        if (!QueryUtility::exec(existe) || !existe.next()) {
            qDebug() << "GravarMoxaro: configuração" << id << "não existe mais";
            return false;
        }
    }
    return true;
}

bool Moxaro::apagarMoxaro(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from moxaro where  id_moxaro=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "apagarMoxaro" << query.lastError().text();
        return false;
    }
    return true;
}

void Moxaro::on_pushButton_gravar_clicked()
{
    const QString senhaDigitada = ui->lineEdit_password->text();
    const QString tokenDigitado = ui->lineEdit_token->text().trimmed();
    const QString senha = senhaDigitada.isEmpty() ? senhaGuardada : senhaDigitada;
    const QString token = tokenDigitado.isEmpty() ? tokenGuardado : tokenDigitado;
    const QString host = ui->comboBox_hostname->currentData().toString();
    if (!GravarMoxaro(id_moxaro, ui->lineEdit_username->text(), senha, token, ui->checkBox_ativo->isChecked(), host)) {
        // The form keeps what was typed, for another go.
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The link to the web shop starts at the next opening of the program,
    // but the workstation it names is known now: the sales screen's online
    // orders button follows it at its next opening, without a restart.
    moxaroHost = host;
    Utility::information(this, kTitulo, QStringLiteral("Favor reiniciar programa para ativar modificações!"));
    close();
}

void Moxaro::limparFormulario()
{
    ui->checkBox_ativo->setChecked(false);
    for (QLineEdit *box : {ui->lineEdit_servername, ui->lineEdit_serverdb, ui->lineEdit_serveruser,
                           ui->lineEdit_serverport, ui->lineEdit_brokeruser, ui->lineEdit_brokerport,
                           ui->lineEdit_brokervirtualhost, ui->lineEdit_apikey, ui->lineEdit_username,
                           ui->lineEdit_password, ui->lineEdit_token})
        box->clear();
    ui->lineEdit_apikey->setPlaceholderText(QStringLiteral("API KEY"));
    ui->comboBox_hostname->setCurrentIndex(0);
    senhaGuardada.clear();
    tokenGuardado.clear();
    mostrarGuardados();
}

void Moxaro::on_pushButton_apagar_clicked()
{
    if (id_moxaro < 1) {
        Utility::information(this, QStringLiteral("Dados"), QStringLiteral("Configuração não encontrada"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar configuração"), QStringLiteral("Confirma apagar config?"), this))
        return;
    if (!apagarMoxaro(id_moxaro)) {
        Utility::critical(this, QStringLiteral("Apagar configuração"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Nothing is stored any more: a Gravar now makes a new row.
    id_moxaro = -1;
    limparFormulario();
}
