// When the accountant's coupon package of a month goes out.
//
// The main dialog starts executar a moment after it opens, on every start: on
// a workstation with SAT settings it sends the oldest month not yet sent, up
// to the previous month, so that a month is sent also when no workstation
// ran on its first days, and again at the next start when its e-mail failed.
// A month counts as sent only once the mail server accepted its e-mail; while
// one workstation sends it, the others leave it alone. A workstation without
// what the e-mail needs (send folder, accountant's address, mail account) is
// told so once a month, and sends nothing.
//
// A month goes only once nothing of it is pending at the device: while a call
// to the SAT of any workstation whose outcome is unknown may still change the
// month (a sale's coupon, or a cancellation, whose answer was lost), the
// month waits. This workstation's calls are settled first by its settling
// round (LiquidacaoSat); the operator is told once which orders hold the
// month, and the month is tried again after each round, at the next start
// and from the sales screen's button. A pending call whose reading failed
// holds the month as well.
//
// What went to the accountant is recorded with the month (a digest of the
// package's coupon list, and the last coupon record read for it). A coupon
// record written later for an order of a month already sent (a late answer,
// an order the operator checked at the device) makes the month be read
// again, and when its package is no longer the one sent, the month goes
// again as a correction.
//
// The sales screen's button sends the previous month on request (enviarAgora),
// and a month it sends counts as sent as well.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Login;
class LiquidacaoSat;

class EnvioMensalCupons
{
public:
    // The first day of the month due on hoje, given the months already sent
    // ("yyyy-MM"): the first month from the oldest one sent (or from the
    // previous month, when none was) up to the previous month that is not
    // among them; invalid when none is due.
    static QDate mesDevido(const QDate &hoje, const QStringList &enviados);

    // A call to a SAT whose outcome is not known yet.
    struct Pendente {
        int pedido = 0;
        int tipo = 0; // 0 sale, 1 cancellation
        QString hostname;
    };
    // The pending calls of every workstation that may change the package of
    // the window [inicio, fim): a sale whose coupon is not known yet counts
    // in the months around its call's time (kMargemPendente), and a
    // cancellation in those and in the month of the coupon it cancels (every
    // month, when that coupon's emission is not known). False when they
    // could not be read.
    static bool pendentesDoMes(const QString &dirCupom, qint64 inicio, qint64 fim, QList<Pendente> *pendentes);

    // The start-up run. liquidacao is this workstation's settling round: a
    // month held by its pending calls is settled through it, and tried again
    // each time a round ends.
    static void executar(Login *conn, LiquidacaoSat *liquidacao = nullptr);
    // The previous month's package, asked for by the operator; true when the
    // package was built and its e-mail started. A month sent before that
    // changed since goes as its correction.
    static bool enviarAgora(Login *conn, const QDateTime &agora);

    // A hold of a month older than this is taken over by the next start.
    static constexpr qint64 kValidadeReserva = 3600;
    // How far from the month a pending call's time may be and still change
    // it: the device dates the coupon by its own clock, which may differ
    // from the workstation's, and a sale sent at 23:59:50 may be emitted the
    // next day. A call of the last day of a month or of the first day of the
    // next holds both months until it is settled.
    static constexpr qint64 kMargemPendente = 24 * 3600;
    // Coupon records read again below the last one a check saw: a record
    // whose transaction committed after a later one's.
    static constexpr qint64 kFolgaRegistros = 100;
};
