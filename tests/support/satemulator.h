// The SAT emulator (tools/sat-emulator) as the coupon tests drive it: the
// library the program loads by name, linked into a folder of the test; the
// log of every call and the list of the coupons it accepted; and the coupon
// folder the program stores those coupons in. What the emulator answers is
// chosen through its SAT_EMULADOR_* variables (its source says how). The
// small shop the coupon tests sell in is here too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QDomDocument;

class SatEmulator
{
public:
    // Under pasta: the device's activation code, its logs (sat.log, every
    // call; emitidos.log, every coupon accepted; sobrepostas.log, every call
    // that met another inside the device), the library folder
    // pasta/sat with a link to the emulator, and the coupon folder
    // pasta/cupons. False when the link cannot be made.
    bool setUp(const QString &pasta, const QString &codigo);
    QString pastaDoAparelho() const;
    QString logFile() const;
    QString issuedFile() const;
    QString overlapFile() const;

    // Before each test: the device answers as a device does (no scripted
    // answer, wait or refusal), its logs are empty, and the coupon folder is
    // new, empty and the program's (dir_cupom). The device's own memory (its
    // last sale, the sessions it remembers) stays, as a device's does.
    void reset();
    // This installation takes the emulator as its SAT library
    // ("sat/pastaBiblioteca") and loads it; false unless it is loaded as the
    // standard SAT library.
    bool load() const;

    // One line per call: "function|session|activation code|Base64 of the
    // document|key argument".
    QStringList calls() const;
    // The function of each call, in order.
    QStringList functions() const;
    // One line per coupon accepted: "venda|<Id>|<session>" or
    // "cancelamento|<Id>|<session>".
    QStringList issued() const;
    // One line per call that came while another was inside the device:
    // "function|while=<the other's function>".
    QStringList overlaps() const;

    // The lines of a text file, empty ones left out; none when it cannot be
    // read.
    static QStringList fileLines(const QString &path);
    // A folder holding links to the given files of the emulators' build
    // folder (libsat.so, libDarumaFramework.so).
    static bool folderWith(const QString &pasta, const QStringList &arquivos);

    // The file of a stored coupon (by its Id) in the coupon folder.
    static QString arquivoCupom(const QString &id);
    // That coupon's bytes; empty when there is no such file.
    static QByteArray bytesCupom(const QString &id);
    // That coupon as a document; false when it is missing or not XML.
    static bool lerCupom(const QString &id, QDomDocument *cupom);

    // The shop the coupon tests sell in (statements for TestDatabase::exec):
    // a pizzeria whose MUSSARELA (40, code 101) and REFRI (8, code 102) are
    // classified (ICMS CST 00 at 18 %, PIS and COFINS CST 07, NCM 21069090,
    // CFOP 5102), cash with its fiscal code 01, and the printer "caixa1" (id
    // 4) of workstation pdv1, which prints to nowhere.
    static QString lojaDeTeste();
    // That shop's order of a pizza of 40 and two drinks of 8, paid in cash,
    // placed at horario (seconds since the epoch); 0 when it cannot be
    // written.
    static int novoPedido(qint64 horario);
    // Pays order pedido in full, as a sale does, in one payment of the mode
    // of bit mascara: its items at the prices the coupon gives them (the
    // shop's flavour rule, extras by their own quantity), less its discount,
    // with its delivery fee, service fee and cover charge; entregue is what
    // was handed over when more (cash with change). False when it cannot be
    // read or written.
    static bool pagar(int pedido, int mascara, const QString &entregue = QString());
    // The SAT settings of workstation host: the software house's CNPJ, the
    // AC's signature and the device's activation code.
    static bool gravarConfigSat(const QString &host, const QString &codigo,
                                const QString &signAC = QStringLiteral("ASSINATURA-DO-AC"));

private:
    QString m_pasta;
};
