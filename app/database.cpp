/*
 * Shows the connection settings in a form and writes them back. The constructor fills the fields
 * once from ConnectionFile; edits then stay in the widgets until the save button copies them into
 * a new ConnectionFile and writes it. setupUi connects the two slots by their on_object_signal
 * names, so renaming a button in the form cuts its slot off.
 */
#include "app/database.h"
#include "ui_database.h"

#include "app/connectionfile.h"

#include <QDebug>
#include <QNetworkInterface>

DataBase::DataBase(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DataBase)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ConnectionFile file;
    if (file.read()) {
        ui->lineEdit_dbhostname->setText(file.host);
        ui->lineEdit_port->setText(file.port);
        ui->lineEdit_username->setText(file.user);
        ui->lineEdit_password->setText(file.password);
        ui->lineEdit_dbname->setText(file.dbname);
        ui->checkBox_servidor->setChecked(file.servidor);
    } else {
        // Without a readable file these fields start empty, while the host, the database name and
        // the check box stay as setupUi left them.
        ui->lineEdit_port->clear();
        ui->lineEdit_username->clear();
        ui->lineEdit_password->clear();
    }
}

DataBase::~DataBase()
{
    delete ui;
}

QString DataBase::getIpAddress()
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && address != loopback)
                return address.toString();
        }
    }
    return loopback.toString();
}

void DataBase::on_pushButton_gravar_clicked()
{
    ConnectionFile file;
    file.host = ui->lineEdit_dbhostname->text();
    file.port = ui->lineEdit_port->text();
    file.user = ui->lineEdit_username->text();
    file.password = ui->lineEdit_password->text();
    file.dbname = ui->lineEdit_dbname->text();
    file.servidor = ui->checkBox_servidor->isChecked();
    // A failed write leaves the dialog open with what was typed, so the user can try again.
    if (!file.write()) {
        qDebug() << " Could not open file for writing";
        return;
    }
    close();
}

void DataBase::on_pushButton_ip_clicked()
{
    ui->lineEdit_dbhostname->setText(getIpAddress());
}
