// The workstation the coupon tests sell at: its folder, database, host name
// and SAT emulator set up once per program, the device made ready and the
// program's globals of such a workstation set again before each test, and
// the seeds most of those tests share (the shop's record, a menu of one
// classified pizza, payment modes with their fiscal codes, the manager). What a test gives a value of its own (the host,
// the activation code, the cashier, the copies) is passed in.
#pragma once

#include <QList>
#include <QString>

class QTemporaryDir;
class SatEmulator;
class TestDatabase;

namespace FiscalStation {

// What the test folder is besides the home of gestao.ini and of the device.
enum class Folder {
    Apart,                     // only that
    Current,                   // also the current folder
    CurrentWithConnectionFile, // also the current folder, with a config.conf for the test database
};

// Qt's test mode, gestao.ini in the folder dir, the test database opened,
// the folder as asked, the workstation's host name (and the program's copy
// of it) host, and the SAT emulator set up in dir with the activation code
// codigo. False, with the reason in the test log, when any of it fails.
bool setUp(TestDatabase &db, const QTemporaryDir &dir, SatEmulator &sat, const QString &host,
           const QString &codigo, Folder folder = Folder::Apart);

// Before each test: the emulator answers as a device does, with empty logs
// and a new coupon folder (SatEmulator::reset), the program waits up to
// esperaSegundos for it, and it is loaded as this installation's SAT
// library. False when it does not load.
bool deviceReady(SatEmulator &sat, int esperaSegundos);

// The same at a cashier's station, with the program's own wait: the
// workstation's SAT switched on, and the new coupon folder written to its
// tag too, where the main dialog and the sales screen read it.
bool cashierDeviceReady(SatEmulator &sat);

// The globals of a workstation that emits coupons: layout 0.08 in
// production, the device free, print jobs straight to the ports, and the
// program's copy of the host name.
void satGlobals(const QString &host);

// The same, at a cashier's station of a food shop: the cashier usuario
// ("caixa", of the cashier's role) logged in, no kitchen printing, copies
// of each ticket, no shop options (config 0), and whether the sale asks to
// print its coupon.
void cashierGlobals(const QString &host, int usuario, bool imprimirCupom, int copias = 1);

// The shop's record (statements for TestDatabase::exec): the new
// database's own gives way to a pizzeria's, CNPJ 61099008000141.
QString shopRecord();

// A menu (statements for TestDatabase::exec) of one classified item:
// CALABRESA, size Grande, code 101, at 30, in the menu "Pizzas" (id_cardapio
// 1), ICMS CST 00 at 18 %, PIS and COFINS CST 07, NCM 21069090, CFOP 5102.
QString oneItemMenu();

// The manager who answers for what the device holds (statements for
// TestDatabase::exec): user 1, gerente (Gil Gerente), password "segredo".
QString manager();

// A payment mode and the fiscal code the coupon declares it by (0: none).
struct PaymentMode {
    int id;
    QString nome;
    int mascara;
    int codigoFiscal;
};
// Those modes, active, in the order of their ids (statements for
// TestDatabase::exec).
QString paymentModes(const QList<PaymentMode> &modes);

} // namespace FiscalStation
