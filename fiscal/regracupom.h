// Which orders are sales that take a fiscal coupon. A cancelled order, a
// return, an online order the shop has not accepted yet, or one whose
// cancellation iFood asked for or made, is not a sale the shop made: its
// coupon would declare to the treasury a sale that did not happen. The
// emission (every road to the device) and the screens that offer it ask
// here, of the order as the database has it now.
#pragma once

#include <QString>

class RegraCupom
{
public:
    // Why an order in that status takes no coupon, in the operator's words
    // ("o pedido 12 está cancelado"); empty when it takes one.
    static QString motivoStatus(int pedido, int status);

    enum class Situacao {
        Emite,    // a sale: its coupon may be asked for
        NaoEmite, // no sale, or no order any more: motivo says which
        NaoLido,  // the order could not be read: nothing is asked of the device
    };
    // The order's status read now; motivo gets why it takes no coupon (or
    // why that is not known).
    static Situacao verificar(int pedido, QString *motivo);
};
