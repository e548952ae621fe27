// The program-wide copies of the shop's settings (app/globals.h): the shop
// record (name, address, telephone, receipt copies, fees, option bits), the
// config tags the screens take from memory, and whether this workstation's
// SAT settings were read.
//
// A copy is only ever taken from a read that worked. What could not be read
// at the start holds the sales (bloqueioVenda) until a later look reads it:
// a workstation never sells on the empty values of a failed read. Once read,
// the copies follow the shop's settings marker (QueryUtility::
// LerVersaoConfig), which any workstation's save moves: each look that finds
// it moved reads the copies again, drops the settings an open sales screen
// keeps (OpeningCache) and tells the screens that keep their own.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class CopiasLoja : public QObject
{
    Q_OBJECT

public:
    enum Parte { Registro = 1, Configuracoes = 2, Sat = 4 };

    // The shop record into its copies; false, with the copies as they were,
    // when it could not be read.
    static bool lerRegistro();
    // The config tags kept in copies, in one statement. inicio: also those
    // the main dialog builds itself on at the start (the spooler mode, the
    // shop type), which a later change reaches at the next start.
    static bool lerConfiguracoes(bool inicio);

    // Whether the part was read in this run (a first read that worked).
    static bool lida(Parte parte);
    static void marcar(Parte parte, bool lida);
    // Empty while the sales may go on; otherwise what could not be read and
    // that the sales wait for it.
    static QString bloqueioVenda();

    // The look at the marker, every intervaloMs while it lives; the first
    // one made is the current one.
    explicit CopiasLoja(QObject *parent = nullptr, int intervaloMs = kIntervaloMs);
    ~CopiasLoja() override;
    static CopiasLoja *atual();
    static constexpr int kIntervaloMs = 20000;

    // How this workstation's SAT settings are read (and its library loaded
    // when SAT is on) by a look after a start that could not: true once
    // read.
    void setLeituraSat(std::function<bool()> ler) { m_lerSat = std::move(ler); }

    // One look now: the parts still unread, then the marker.
    void verificar();

signals:
    // The copies were read again: screens that keep copies of their own
    // read them again.
    void atualizadas();
    // Everything the sales wait for was read, after a start that could not.
    void liberadas();

private:
    QTimer m_timer;
    qint64 m_versao = 0;
    bool m_versaoLida = false;
    bool m_verificando = false;
    std::function<bool()> m_lerSat;
};
