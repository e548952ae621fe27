// No order is cancelled in the shop's books while its fiscal coupon stands:
// every screen that cancels an order (the order detail, the order board, the
// sales screen's order list, the online orders) hands its own cancellation
// to cancelar, which runs it only once the order has no coupon standing at
// the device. A pending call of the order is settled first (asked of the
// device), an emitted coupon is cancelled at the device first, outside any
// transaction, and what the device answers is checked: when it refuses or
// its answer is not known, the order stays as it is and the operator is told
// why. An order marked "VERIFICAR NO SAT" (a session the device forgot) is
// not cancelled, nor is anything sent for it, until the operator has said
// what the device holds.
#pragma once

#include <QString>

#include <functional>

class Login;
class QWidget;

class CancelamentoPedido
{
public:
    // The screen's own cancellation of the order in the books, in its own
    // transaction; true when it was committed. It tells the operator why
    // when it was not.
    using NoBanco = std::function<bool()>;

    // True when the order was cancelled; impressora is the printer string
    // of the cancellation's extract.
    static bool cancelar(QWidget *janela, Login *conexao, int pedido, const QString &impressora,
                         const NoBanco &noBanco);
};
