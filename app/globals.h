// Program-wide state shared by every screen: the fixed name tables, the login
// state, the workstation's identity and the copies of shop and channel settings
// that the main dialog loads once. Defined once in globals.cpp.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

class QTcpSocket;
class AmqpClient;

// Role bits of a user (entry i of funcao names bit 1<<i).
namespace Role {
enum : int { Admin = 1, Gerente = 2, Caixa = 4, Operador = 8, Entregador = 16, Cozinha = 32, Garcom = 64 };
// The roles that may work the sales screen (couriers and the kitchen may not).
constexpr int Vendas = Admin | Gerente | Caixa | Operador | Garcom;
}

// Order status values.
namespace Status {
enum : int {
    Entrada = 1, Cozinha = 2, Pronto = 4, SaiuEntrega = 8, Finalizado = 16, Cancelado = 32,
    Consignado = 64, Integracao = 128, Carne = 256, Devolucao = 512, Agendamento = 1024,
    IntegrAgend = 4096, CancReq = 8192,
    // Not a single status: the mask that selects the queue of online orders.
    CancIfood = 32384
};
}

// Payment-mode bits; 0 means not yet paid.
namespace Pagto {
enum : int { Dinheiro = 1, Cartao = 2, Cheque = 4, Consignado = 8, Varios = 16, PagoOnline = 32, Caderno = 64, Carne = 128 };
}

// ---- fixed name tables ----------------------------------------------------
extern const QStringList funcao;      // 7 role names
extern const QStringList modo_pag;    // 8 payment-mode names
extern const QList<int> pagto;        // their bits
extern const QStringList str_status;  // 14 status names
extern const QList<int> ind_status;   // their values

// Display text of a status value or a payment bit; empty when none matches.
QString statusText(int status);
QString pagtoText(int bit);

// Payment modes switched on in the shop database (filled by the main dialog).
constexpr int kMaxModosPag = 16;
extern QString modos_pag[kMaxModosPag];
extern int indice_pag[kMaxModosPag];

// ---- login state ----------------------------------------------------------
extern QString user_logado;
extern QString user_nome;
extern int user_id;
extern int user_tipo;
extern QString TelegramID;
extern QString user_status;
extern bool users;
extern QString superuser_logado, superuser_nome, superuser_status, superuser_idtelegram;
extern int superuser_id, superuser_tipo;
extern int tipo_funcao;
extern bool flaguser;

// ---- workstation ----------------------------------------------------------
extern QString hostname;
extern QString nickname;
extern QString path_images;
extern int modoSpooler;
extern int portaServer;
extern bool serverActive;
extern bool errorServer;
extern bool hasPrinter;

// ---- copies of the shop record and options ---------------------------------
extern QString NomeRestaurante, endRestaurante, foneRestaurante, cnpjRestaurante;
extern int config;
extern int Qtde_mesas;
extern int Qtde_comandas, Base_comanda;
// Whether a table occupation's number names a tab (comanda) rather than a
// table: the shop has tabs and the number is at or above the first one. A
// shop without tabs has only tables, whatever its tab base holds (0 in a new
// shop, below every table number).
inline bool ehComanda(int numero) { return Qtde_comandas > 0 && numero >= Base_comanda; }
extern int NumVias;
extern bool ImprimirCupom;
extern bool LigaCouvert;
extern Money ValorCouvert; // per person
extern bool ImprimirTamanho;
extern Money taxaextra_condo;
extern float taxa_servico; // a percentage of the bill
extern int tipoloja;
// The one reading of tipoloja: 0 is a food shop, any other value a retail
// (clothing) shop.
inline bool isFoodShop() { return tipoloja == 0; }
extern QString codbarras;
extern bool consignacao;
extern QString cozinha;
extern int limite_entrega, limite_balcao;
extern QString dir_cupom;
extern QString satXML;
extern QString satModo;
extern QString hostEstoque;
extern QString msgTicket;
extern int prtSysNcol;
extern bool auditoria;
extern QString logAuditoria;
extern QDateTime keepAlive;

// ---- background services --------------------------------------------------
// flagtoPrint and listaEntrega are shared with the LAN server threads: take
// sharedStateMutex for every access.
extern QMutex sharedStateMutex;
extern bool flagtoPrint;
extern bool flagentrada;
extern QDateTime printRelatorio;
extern QList<int> listaEntrega;
// The statuses for the service's broker wait in the shop database
// (QueryUtility::GravarMensagemBroker), so that a restart loses none.
extern QTcpSocket *gSocket;
extern bool errorClient;
extern int errorcode;
extern QString printerNameError;
extern AmqpClient *amqp_localclient;
extern QString brokerserver, brokerport, brokervirtualhost, brokeruser, brokerpass;
extern QString virtualhost, portbroker, userbroker, passbroker;
extern int moduloAtivo;
extern bool ifood_testalarm;

// ---- iFood ----------------------------------------------------------------
extern bool ifood_ativo;
extern QString ifood_clientid, ifood_clientsecret, ifood_username, ifood_password, ifood_merchantid,
    ifood_hostname, ifood_disponivel, ifoodVersao, ifood_authCode, ifood_authCodeVerifier, iFood_token,
    ifoodID, ifood_correlationId, ifoodMerchantID, ifoodStatusMsg;
extern bool ifoodStatus, ifood_alarme;
extern int ifood_expira, ifood_taxa, ifood_round, ifood_error, rxErrorIfood;
extern QDateTime ifood_horaAlarme, ifoodPooling, ifoodRfTokenValid, ifoodTokenValid;

// ---- online-ordering service -------------------------------------------------
extern int Moxaro_ID;
extern int Moxaro_Status;
extern bool MoxaroOnline, MoxaroAtivo, MX_NewOrder, localOnly;
extern bool verificaMX;
extern int MX_error, MX_countError, errorMXPedido;
extern QString moxaroHost;
extern QString database_servername, database_name, database_username, database_password, database_port, apikey;

// ---- fiscal device ----------------------------------------------------------
extern int libsat;
extern int libtanca;
extern bool satBusy;

// ---- Telegram -----------------------------------------------------------------
extern QString TokenTelegram;
// The chat id of the last "/cadastro" message the main dialog took; empty
// until one comes.
extern QString TelegramCadastroID;
