// Queueing print jobs and waking the workstation that prints them. Screens
// never print themselves: they queue a job for a printer named by its printer
// string ("nome_sistema:host", or the bare name), and the printer's own
// workstation prints it on its next spooler pass.
#pragma once

#include <QString>

class Login;

namespace Utility {
// Queues one job of kind relatorio (JobKind) for the printer named by prt.
// Nothing is queued for an empty or unknown name (no printer set for it).
// False when the job could not be queued (the printer or the queue could
// not be written or read): the screen tells the operator, with
// textoImpressaoNaoNaFila, that the paper will not come.
[[nodiscard]] bool ImprimePedido(Login *conn, int pedido, QString prt, int relatorio, int mesa, qint64 comanda);
// What the operator is told when a job of what (its name on paper, like
// "o comprovante") could not be queued.
QString textoImpressaoNaoNaFila(const QString &what);
// The same when the printer itself could not be read: whether it exists, and
// where, is not known, so nothing was queued for it.
QString textoImpressoraNaoLida(const QString &what);
// In spooler mode 3 wakes the print server of the workstation that owns the
// printer (PrintWakeUp: sent and answered away from the screen, reported and
// sent again while it goes unanswered); true when a wake-up was attempted.
bool spoolerPedido(QString prt);
}
