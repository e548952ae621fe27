// Kinds of print job (fila_impressao.tipo): a base kind in the low 15 bits,
// and bit 15 asking for the kitchen copies of an order ticket.
#pragma once

namespace JobKind {
enum : int {
    Pedido = 0,             // order ticket (customer copy)
    CupomFiscal = 1,        // CF-e extract of a sale
    CancelamentoCupom = 2,  // CF-e extract of a cancellation
    FechamentoConta = 3,    // table bill, "Fechamento de Conta"
    Comanda = 4,            // one round of a table (kitchen copies only)
    Nada = 5,               // renders nothing
    Comprovante = 6,        // payment receipt, two copies
    Gaveta = 7,             // cash-drawer pulse
    Parcela = 8,            // instalment voucher
    Vale = 9,               // staff payment or advance voucher, two copies
    Caixa = 10,             // cash-closing report
    Last = Caixa
};
constexpr int KitchenFlag = 0x8000;
constexpr int PedidoCozinha = Pedido | KitchenFlag;   // 32768
constexpr int ComandaCozinha = Comanda | KitchenFlag; // 32772

constexpr int base(int tipo) { return tipo & ~KitchenFlag; }
constexpr bool kitchen(int tipo) { return (tipo & KitchenFlag) != 0; }
// Order tickets are rendered once per printer sector.
constexpr bool isOrderTicket(int kind) { return kind == Pedido || kind == FechamentoConta || kind == Comanda; }
}
