// Queueing print jobs and waking the workstation that prints them. Screens
// never print themselves: they queue a job for a printer named by its printer
// string ("nome_sistema:host", or the bare name), and the printer's own
// workstation prints it on its next spooler pass.
#pragma once

#include <QString>

class Login;

namespace Utility {
// Queues one job of kind relatorio (JobKind) for the printer named by prt.
// Nothing is queued for an empty or unknown name.
void ImprimePedido(Login *conn, int pedido, QString prt, int relatorio, int mesa, qint64 comanda);
// In spooler mode 3 wakes the print server of the workstation that owns the
// printer (PrintWakeUp: sent and answered away from the screen, reported and
// sent again while it goes unanswered); true when a wake-up was attempted.
bool spoolerPedido(QString prt);
}
