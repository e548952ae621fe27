// Button codes of the printer choices (lugar_prt.cod_botao): each code is one
// print button of one screen, routed per workstation.
#pragma once

namespace BotaoPrt {
enum : int {
    Finalizar = 1,          // sales screen: finishing a sale
    PedidosEntrada = 2,     // order board stages
    PedidosPreparo = 3,
    PedidosEntrega = 4,
    PedidosFinal = 5,
    Finalizado = 6,         // sales screen: finished-orders list, order printer
    Pedidos = 7,            // sales screen: order search list, order printer
    FecharConta = 8,        // payment dialog
    Entregador = 9,         // courier and waiter payment receipts
    Online = 10,            // accepted online orders
    Celular = 11,           // "Impressão pelo Celular"
    Parcela = 12,           // instalment vouchers
    Vale = 13,              // staff advances
    Mesa = 14,              // table bill
    Comanda = 15,           // kitchen copies of a table round
    Consignado = 16,        // consignment list reprints
    Aberto = 17,            // open-accounts list reprints
    Comanda2 = 18,          // table round, second printer
    Pedidos2 = 19,          // order search list, kitchen printer
    Finalizar2 = 20,        // finishing a sale: second kitchen printer
    Finalizado2 = 21,       // finished-orders list, kitchen printer
    Celular2 = 22,
    Admin = 23              // cash-closing report, "Relatórios Adm"
};
constexpr int All[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
}
