/*
 * Prepares a test program to act as a workstation that sells with a SAT device. setUp runs once
 * and ties the process to a temporary folder, a test database and the emulator; deviceReady or
 * cashierDeviceReady and the globals functions then build on that before each test. The remaining
 * functions change no state: they return SQL text for the caller to execute.
 */
#include "tests/support/fiscalstation.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace FiscalStation {

// Stops at the first failure and undoes nothing, so the steps before it stay in force. The caller
// keeps dir alive while tests run, because QTemporaryDir by default removes its folder when
// destroyed.
bool setUp(TestDatabase &db, const QTemporaryDir &dir, SatEmulator &sat, const QString &host,
           const QString &codigo, Folder folder)
{
    QStandardPaths::setTestModeEnabled(true);
    if (!dir.isValid()) {
        qWarning() << "the test folder could not be made" << dir.errorString();
        return false;
    }
    // Set ahead of the steps below, so that settings they look up through this variable come from
    // the test folder.
    qputenv("GESTAO_INI", QFile::encodeName(dir.filePath(QStringLiteral("gestao.ini"))));
    if (!db.open()) {
        qWarning().noquote() << "the test database did not open:" << db.lastError();
        return false;
    }
    if (folder == Folder::CurrentWithConnectionFile && !db.writeConnectionFile(dir.path())) {
        qWarning() << "no config.conf in" << dir.path();
        return false;
    }
    // Both Current values move the whole process into the folder; Apart leaves its current folder
    // alone.
    if (folder != Folder::Apart && !QDir::setCurrent(dir.path())) {
        qWarning() << "cannot work in" << dir.path();
        return false;
    }
    Workstation::setHostName(host);
    hostname = host;
    if (!sat.setUp(dir.path(), codigo)) {
        qWarning() << "the SAT emulator could not be linked into" << dir.path();
        return false;
    }
    return true;
}

bool deviceReady(SatEmulator &sat, int esperaSegundos)
{
    sat.reset();
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), esperaSegundos);
    return sat.load();
}

bool cashierDeviceReady(SatEmulator &sat)
{
    if (!TestHelpers::run(QStringLiteral("update sat_config set ativo=1")))
        return false;
    // The reset comes before the tag is written because it makes the new coupon folder; in the
    // other order the tag would keep the previous one.
    sat.reset();
    if (!QueryUtility::GravarConfig(ConfigTag::DirCupom, dir_cupom)) {
        qWarning() << "the coupon folder's tag was not written";
        return false;
    }
    return sat.load();
}

void satGlobals(const QString &host)
{
    satXML = QStringLiteral("0.08");
    satModo = QStringLiteral("PRODUCAO");
    satBusy = false;
    modoSpooler = 0;
    hostname = host;
}

void cashierGlobals(const QString &host, int usuario, bool imprimirCupom, int copias)
{
    satGlobals(host);
    user_id = usuario;
    user_tipo = Role::Caixa;
    user_logado = user_nome = QStringLiteral("caixa");
    cozinha = QStringLiteral("0");
    NumVias = copias;
    tipoloja = 0;
    config = 0;
    ImprimirCupom = imprimirCupom;
}

QString shopRecord()
{
    return QStringLiteral(
        "delete from loja;\n"
        "insert into loja (nome, cnpj, inscrest, config) values ('Pizzaria', '61099008000141', '111111111111', 0)");
}

QString oneItemMenu()
{
    // Rows come before those that refer to their ids: the price names item 1 and size 1, and the
    // cardapio and sat_item rows name price 1. The ids are fixed, so the tables must not hold them
    // already.
    return QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao, cean) values (1,1,'CALABRESA','','1');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " promocao, promoligado) values (1,1,1,'101',30,1,127,1,0,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values (1,'Pizzas',1,2,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1);\n"
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis,"
        " cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (1,0,0,18,-9999,7,0,0,7,0,0,'21069090','5102')");
}

QString manager()
{
    // The row stores the hash, computed anew on each call, while a test logs in with the plain
    // word.
    return QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, email, ativo, password) values (1,"
                          " 'gerente', 'Gil Gerente', 2, '', 1, '%1')")
        .arg(PasswordHash::hash(QStringLiteral("segredo")));
}

// Expects at least one mode, since the insert needs a row after "values". A mode {3, "Pix", 0, 17}
// gives the row (3,'Pix',3,0,1), its id serving as ordem too.
QString paymentModes(const QList<PaymentMode> &modes)
{
    QStringList linhas;
    QStringList codigos;
    for (const PaymentMode &m : modes) {
        QString nome = m.nome;
        // Doubles each quote so that a name such as D'Oro stays inside its SQL literal.
        nome.replace(QLatin1Char('\''), QStringLiteral("''"));
        linhas << QStringLiteral("(%1,'%2',%1,%3,1)").arg(m.id).arg(nome).arg(m.mascara);
        // The select turns the fiscal code into the id_codmodopag of its row; a code that
        // sat_codmodopag lacks inserts nothing and raises no error.
        if (m.codigoFiscal != 0)
            codigos << QStringLiteral("insert into sat_modpag (id_modopag, id_satcodmodpag) select %1, id_codmodopag"
                                      " from sat_codmodopag where codigo=%2")
                           .arg(m.id)
                           .arg(m.codigoFiscal);
    }
    QStringList out{QStringLiteral("insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values ")
                    + linhas.join(QLatin1Char(','))};
    // The links follow the modes they refer to.
    out << codigos;
    return out.join(QStringLiteral(";\n"));
}

} // namespace FiscalStation
