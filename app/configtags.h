// The numbered option tags of the config table.
#pragma once

namespace ConfigTag {
enum : int {
    LimiteEntrega = 1,        // delivery-order time limit, minutes
    DirCupom = 3,             // folder of the fiscal coupon files
    LimiteBalcao = 4,         // counter-order time limit, minutes
    DirContador = 5,          // folder gathered for the accountant
    Cozinha = 6,              // kitchen screen in use "1"/"0"
    CozinhaLinhas = 7,        // kitchen screen: order lines shown
    CozinhaAltura = 8,        // kitchen screen: line height
    CozinhaFonte = 9,         // kitchen screen: font size
    TipoLoja = 10,            // "0" food, "1" clothing
    CodBarras = 11,           // sales by barcode
    IfoodDisponivel = 12,     // "AVAILABLE"/"UNAVAILABLE"
    MaxParcelas = 13,         // maximum number of instalments
    DiaCuponsMes = 20,        // day of the last monthly coupon job
    Consignacao = 21,         // consignment sales allowed
    SenhaDesconto = 22,       // a discount needs a supervisor password
    TabDefault = 23,          // default sales mode, one row per workstation "host:n"
    AdicionalDireita = 24,    // print add-ons right-aligned
    DescontoEmValor = 25,     // "0" percent, "1" amount
    Comandas = 26,            // "first:count"
    EnderecoExpandido = 27,   // print the expanded address
    IdCozinhaTicket = 28,     // print the kitchen's order id
    GerenteContas = 30,       // Telegram chat id for bills-to-pay messages
    RelEstoqueDiario = 31,    // daily Telegram stock report
    RelEstoqueTipo = 32,      // item type of the daily stock report
    RelatorioDiario = 33,     // daily report switch
    EmailContador = 34,       // the accountant's e-mail address
    BrokerHost = 35,          // local AMQP broker
    BrokerVirtualHost = 36,
    BrokerUser = 37,
    BrokerPass = 38,          // scrambled
    BrokerPort = 39,
    ModoSpooler = 40,         // "0" timer, "1" event, "2" broker, "3" server
    Auditoria = 41,
    LogAuditoria = 42,
    SatLayout = 43,           // "0.07"/"0.08"
    SatModo = 44,             // "PRODUCAO"/"DESENVOLVIMENTO"
    TaxaReduzidaHoras = 45,
    TaxaReduzidaDias = 46,
    HostEstoque = 47,
    SenhaCorrigeMesa = 48,    // "SIM"/"NAO"
    SenhaContaAberta = 49,    // "SIM"/"NAO"
    MsgTicket = 50,
    FreteGratisMinimo = 51,
    FreteGratisInicio = 52,
    FreteGratisFim = 53,
    FreteGratisDias = 54,
    PrecoKm = 55,
    ReducaoKm = 56,
    CategoriaComanda = 57,
    CupomComTaxaEntrega = 58,
    PercEntregador = 59,
    TaxaCartao = 60,
    BaseCep = 63,             // "CEPORG" or "CEPNOVO"
    QtdeNaLinha = 64,         // "Linha" or empty
    TaxaKmMinima = 65,
    ArredondaTaxaKm = 66,
    IfoodVersao = 67,
    TextosModoVenda = 68,     // "%1:%2:%3"
    VerificaIfood = 69,
    BeepImpressao = 70,
    PrtSysNcol = 71,
    FonteAdicionais = 72,
    RegimeTributario = 73     // the shop's CRT for the CF-e: "1", "2", "3"; empty when not chosen
};
}
