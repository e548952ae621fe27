/*
 * Defines the program's shared variables and name tables, and looks up display names in the
 * tables. Names and values sit in separate lists joined only by position, so an entry must be
 * added, moved or removed in both lists of a pair. The variables hold their starting values until
 * other code fills them. All of them are built before main runs, in the order written here, so a
 * static object of another source file must not rely on them while it is being built.
 */
#include "app/globals.h"

const QStringList funcao = {QStringLiteral("ADMIN"), QStringLiteral("GERENTE"), QStringLiteral("CAIXA"),
                            QStringLiteral("OPERADOR"), QStringLiteral("ENTREGADOR"), QStringLiteral("COZINHA"),
                            QStringLiteral("GARÇOM")};
const QStringList modo_pag = {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"), QStringLiteral("CARTÃO"),
                              QStringLiteral("CONSIGNADO"), QStringLiteral("PAGO ONLINE"), QStringLiteral("CARNE"),
                              QStringLiteral("CADERNO"), QStringLiteral("VÁRIOS")};
// The order follows modo_pag, not the size of the bits: CHEQUE comes second with 4 and CARTÃO
// third with 2.
const QList<int> pagto = {1, 4, 2, 8, 32, 128, 64, 16};
const QStringList str_status = {
    QStringLiteral("ENTRADA"), QStringLiteral("COZINHA"), QStringLiteral("PRONTO"),
    QStringLiteral("SAIU PARA ENTREGA"), QStringLiteral("FINALIZADO"), QStringLiteral("CANCELADO"),
    QStringLiteral("CONSIGNADO"), QStringLiteral("CARNE"), QStringLiteral("DEVOLUÇÃO"),
    QStringLiteral("INTEGRAÇÂO"), QStringLiteral("AGENDAMENTO"), QStringLiteral("INTEGR AGEND"),
    QStringLiteral("CANC. REQ."), QStringLiteral("CANC IFOOD")};
// Pairs with str_status, so 128 stands tenth, beside "INTEGRAÇÂO", after 256 and 512.
const QList<int> ind_status = {1, 2, 4, 8, 16, 32, 64, 256, 512, 128, 1024, 4096, 8192, 32384};

QString statusText(int status)
{
    // Looks for an equal value and does not test bits: 128 gives "INTEGRAÇÂO" although the mask
    // 32384 contains that bit, and a combination such as 3 gives an empty text.
    const int i = ind_status.indexOf(status);
    return i < 0 ? QString() : str_status.at(i);
}

QString pagtoText(int bit)
{
    const int i = pagto.indexOf(bit);
    return i < 0 ? QString() : modo_pag.at(i);
}

// Both arrays have a fixed size, so an index must stay below kMaxModosPag.
QString modos_pag[kMaxModosPag];
int indice_pag[kMaxModosPag] = {};

QString user_logado;
QString user_nome;
int user_id = 0;
int user_tipo = 0;
QString TelegramID;
QString user_status;
bool users = false;
QString superuser_logado, superuser_nome, superuser_status, superuser_idtelegram;
int superuser_id = 0, superuser_tipo = 0;
int tipo_funcao = 0;
bool flaguser = true;

QString hostname;
QString nickname;
QString path_images;
int modoSpooler = 0;
int portaServer = 0;
bool serverActive = false;
bool errorServer = false;
bool hasPrinter = false;

QString NomeRestaurante, endRestaurante, foneRestaurante, cnpjRestaurante;
int config = 0;
int Qtde_mesas = 0;
// With no tabs counted, ehComanda is false for every number. With 50 tabs from base 100, it is
// false for 99 and true for 100.
int Qtde_comandas = 0, Base_comanda = 0;
int NumVias = 1;
bool ImprimirCupom = false;
bool LigaCouvert = false;
Money ValorCouvert;
bool ImprimirTamanho = false;
Money taxaextra_condo;
float taxa_servico = 0;
// The starting 0 already reads as a food shop in isFoodShop.
int tipoloja = 0;
QString codbarras;
bool consignacao = false;
QString cozinha;
int limite_entrega = 0, limite_balcao = 0;
QString dir_cupom;
QString satXML = QStringLiteral("0.07");
QString satModo = QStringLiteral("PRODUCAO");
QString hostEstoque;
QString msgTicket;
int prtSysNcol = 255;
bool auditoria = false;
QString logAuditoria;
QDateTime keepAlive;

// Not recursive: code that holds it must not call a function that locks it again, or the thread
// blocks itself.
QMutex sharedStateMutex;
bool flagtoPrint = true;
bool flagentrada = true;
QDateTime printRelatorio;
QList<int> listaEntrega;
QTcpSocket *gSocket = nullptr;
bool errorClient = false;
int errorcode = 0;
QString printerNameError;
AmqpClient *amqp_localclient = nullptr;
QString brokerserver, brokerport, brokervirtualhost, brokeruser, brokerpass;
QString virtualhost, portbroker, userbroker, passbroker;
int moduloAtivo = 0;
bool ifood_testalarm = false;

bool ifood_ativo = false;
QString ifood_clientid, ifood_clientsecret, ifood_username, ifood_password, ifood_merchantid, ifood_hostname,
    ifood_disponivel, ifoodVersao, ifood_authCode, ifood_authCodeVerifier, iFood_token, ifoodID,
    ifood_correlationId, ifoodMerchantID, ifoodStatusMsg;
bool ifoodStatus = false, ifood_alarme = false;
int ifood_expira = 0, ifood_taxa = 0, ifood_round = 0, ifood_error = 0, rxErrorIfood = 0;
QDateTime ifood_horaAlarme, ifoodPooling, ifoodRfTokenValid;
// Starts at the program's start time, unlike the other dates here, which start null and invalid.
QDateTime ifoodTokenValid = QDateTime::currentDateTime();

int Moxaro_ID = 0;
int Moxaro_Status = 0;
bool MoxaroOnline = false, MoxaroAtivo = false, MX_NewOrder = false, localOnly = false;
bool verificaMX = true;
int MX_error = 0, MX_countError = 0, errorMXPedido = 0;
QString moxaroHost;
QString database_servername, database_name, database_username, database_password, database_port, apikey;

int libsat = 0;
int libtanca = 0;
bool satBusy = false;

QString TokenTelegram;
QString TelegramCadastroID;
