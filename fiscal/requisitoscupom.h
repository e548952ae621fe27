// What a fiscal coupon needs of the shop's and this workstation's settings,
// in one place. The SAT settings screen lists every one still missing as it
// opens and after each change, so that a new shop sets the SAT up in one
// pass; both coupon roads (the standard library's sale document and the
// Daruma framework's steps) refuse a coupon naming all that its identities
// lack, before anything reaches the device. What belongs to one order (its
// items' classification, its payments' codes) is still checked with the
// order, by the builders' own rules; the screen asks the same rules of the
// whole menu and of every payment mode.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlQueryModel;

namespace RequisitosCupom {

// One thing the coupon needs, in the operator's words, with where it is
// set: the emission names it after "falta", the screen lists it.
enum class Requisito {
    CnpjSoftwareHouse,
    AssinaturaAC,
    CodigoAtivacao,
    RateioIssqn,
    CnpjLoja,
    IeLoja,
};
QString nome(Requisito r);

// The identities a coupon's document is built from, as read for it: the
// workstation's SAT row and the shop record (row 0 of QueryUtility::
// LerConfigSat and of QueryUtility::LerLoja), the road and the layout.
struct Identidades {
    int libsat = 2;               // 1 the Daruma framework, 2 the standard library
    bool layout007 = false;
    QString cnpjSoftwareHouse;    // as stored in the workstation's row
    QString signAC;
    QString codigoAtivacao;       // revealed
    QString indRatISSQN;
    QString cnpjLoja;             // as typed in the shop record
    QString ieLoja;
};
Identidades identidades(QSqlQueryModel *configSat, QSqlQueryModel *loja, int libsat, bool layout007);

// What the coupon would lack of them on its road, in the mode the program
// is in (the development kit stands in for the workstation's identities
// outside production, and for the shop's in layout 0.07); empty when
// nothing.
QList<Requisito> faltas(const Identidades &i);
// "falta o CNPJ da loja (…) e a assinatura do AC (…)"; empty when nothing.
QString textoFaltas(const QList<Requisito> &faltas);

// "a", "a e b", "a, b e c".
QString lista(const QStringList &partes);

// Everything still missing for a coupon on this workstation: the SAT's
// switch and library, its identities and the shop's, the shop's tax regime
// where an item needs it, the coupon folder, the menu's items without a
// classification the coupon can carry, the payment modes without a fiscal
// code. configSat is the workstation's row as the screen read it (null when
// it could not be read); naoLido names what could not be read, which is
// never taken as present nor as missing.
struct Verificacao {
    QStringList faltas;
    QStringList naoLido;
    bool completa() const { return faltas.isEmpty() && naoLido.isEmpty(); }
    // The lines the screen shows.
    QString texto() const;
};
Verificacao verificar(QSqlQueryModel *configSat);

} // namespace RequisitosCupom
