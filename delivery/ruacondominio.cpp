/*
 * Takes one street name for the condominium given to SetValues and closes once the row is stored.
 * SetValues has to come before the dialog is shown, since the save uses the id kept there. Both
 * buttons end in close(), so the caller learns the outcome from NovaRua() and not from the
 * dialog's result code.
 */
#include "delivery/ruacondominio.h"
#include "ui_ruacondominio.h"

#include "app/messagebox.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

RuaCondominio::RuaCondominio(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RuaCondominio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

RuaCondominio::~RuaCondominio()
{
    delete ui;
}

void RuaCondominio::SetValues(int id, const QString &nomecondo)
{
    idcondo = id;
    ui->label_nomecondo->setText(nomecondo);
}

bool RuaCondominio::GravaRuaCondominio(int id, const QString &rua)
{
    // Only onto a condominium that exists: a street of none is an address
    // nobody can price.
    QSqlQuery query;
    // The id comes from the condominio row itself: an unknown id inserts zero rows without an SQL
    // error, which is why the row count is checked below.
    query.prepare(QStringLiteral("insert into rua_condominio (id_condominio, nomerua) "
                                 "select id_condominio, :rua from condominio where id_condominio=:id"));
    query.bindValue(QStringLiteral(":rua"), rua);
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qWarning() << "RuaCondominio::GravaRuaCondominio" << query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() != 1) {
        qWarning() << "RuaCondominio::GravaRuaCondominio: condomínio inexistente" << id;
        return false;
    }
    return true;
}

void RuaCondominio::on_pushButton_gravar_clicked()
{
    const QString rua = ui->lineEdit_nomerua->text();
    // Trimming serves this test alone; the name is stored as typed, outer spaces included.
    if (rua.trimmed().isEmpty())
        return;
    novarua = GravaRuaCondominio(idcondo, rua);
    if (!novarua) {
        // The name stays for another try.
        Utility::critical(this, QStringLiteral("Cadastrar Rua de Condomínio"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    close();
}

void RuaCondominio::on_pushButton_cancelar_clicked()
{
    close();
}
