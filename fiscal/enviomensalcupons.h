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
// The sales screen's button sends the previous month on request (enviarAgora),
// and a month it sends counts as sent as well.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>

class Login;

class EnvioMensalCupons
{
public:
    // The first day of the month due on hoje, given the months already sent
    // ("yyyy-MM"): the first month from the oldest one sent (or from the
    // previous month, when none was) up to the previous month that is not
    // among them; invalid when none is due.
    static QDate mesDevido(const QDate &hoje, const QStringList &enviados);

    static void executar(Login *conn);
    // The previous month's package, asked for by the operator; true when the
    // package was built and its e-mail started.
    static bool enviarAgora(Login *conn, const QDateTime &agora);

    // A hold of a month older than this is taken over by the next start.
    static constexpr qint64 kValidadeReserva = 3600;
};
