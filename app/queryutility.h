// Data access: one static method per SQL statement family, all on the default
// connection. Failures are return values; nothing here talks to the user.
// Each statement family lives in its own queryutility_<family>.cpp and has its
// own section below.
#pragma once

#include "configtags.h"

#include <QDateTime>
#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Login;
class QSqlQuery;

class QueryUtility
{
public:
    QueryUtility() = delete;

    // ===== generic operations (queryutility.cpp) ==========================
    // The table and column must be one of the pairs the program deletes by;
    // any other pair is refused.
    static bool DeleteIdTable(int id, const QString &table, const QString &idname);
    static bool DeleteListIdTable(Login *conn, const QList<QVariant> *id, const QString &indice, const QString &tabela);
    // Runs a statement built by the program itself; "%1 - OK!" or the error text
    // (empty for a "Duplicate ..." error).
    static QString ExecQuery(const QString &str);
    // Applies migration numero once per database: recorded when it took effect
    // or its change was already there; true when recorded now.
    static bool AtualizarBD(int numero, const QString &str);
    // Hands the result of a finished statement to a caller's model.
    static bool fillModel(QSqlQueryModel *model, QSqlQuery &query);


    // ===== config tags (queryutility_config.cpp) ==========================
    static int LerConfig(int tag, QString *valor);
    static bool GravarConfig(int tag, const QString &valor);
    static int LerTabDefault(const QString &host);
    static bool GravarTabDefault(int tab, const QString &host);


    // ===== users, nicknames, Telegram, audit (queryutility_users.cpp) =====
    // Audit trail: a row (and a line in the audit folder's file) while
    // auditing is on; flag forces a row that is removed at once (keep-alive).
    static void gravaAuditoria(const QString &descricao, bool flag);

    // Users. Password digests never leave the database: the column that
    // holds them in a select list reads as empty text, and passwords are
    // checked one user at a time by LerUsuarioSenha.
    static int LerUsers(int index, QSqlQueryModel *model, int ativo);
    // True when senha is the password of the active user index. A digest in
    // the older unsalted form is replaced by the current form on success.
    static bool LerUsuarioSenha(int index, const QString &senha);
    static bool LerColaboradores(int tipo, QSqlQueryModel *model);
    static bool LerUsuarios(QSqlQueryModel *model, int ativo);
    static bool LerUsersByStatus(int status, int ativo, QSqlQueryModel *model);
    // Stores the salted digest of senha as the password of user id; false
    // (and nothing written) while the column is too narrow for it.
    static bool AtualizaSenhaUsuario(int id, const QString &senha);

    // Workstation nicknames.
    static QString LerApelido(const QString &hostname);
    static bool GravarApelido(const QString &apelido, const QString &hostname);

    // Telegram.
    static QString ReadTokenTelegram();
    static void LerGerenteTelegram(QSqlQueryModel *gerente);
    static int checkTelegram(qint64 id);


    // Courier and cashier payments.
    static bool LerEntregador(int id, QSqlQueryModel *model);
    static bool gravaUserPagto(int id, int idUser);


    // ===== customers, addresses, streets, postcodes (queryutility_customers.cpp)


    // ===== orders and order lines (queryutility_orders.cpp) ===============


    // ===== order lists, cart, order inserts (queryutility_orderlists.cpp) =


    // ===== online-ordering service records (queryutility_moxaro.cpp) ======


    // ===== tables and tabs (queryutility_tables.cpp) ======================


    // ===== catalogue, menu and prices (queryutility_catalogue.cpp) ========


    // ===== catalogue lookups, iFood ids (queryutility_lookups.cpp) ========


    // ===== promotions, happy hour, holidays (queryutility_promotions.cpp) =


    // ===== payment modes, brands, payments, register (queryutility_payments.cpp)


    // ===== instalment plans (queryutility_instalments.cpp) ================


    // ===== withdrawals, advances, vouchers, blocks, coupons (queryutility_vouchers.cpp)


    // ===== stock, consumables, recipes (queryutility_stock.cpp) ===========


    // ===== sales reports (queryutility_reports.cpp) =======================


    // ===== SAT tables (queryutility_sat.cpp) ==============================


    // ===== printers, print queue, servers (queryutility_printing.cpp) =====
    // The print-server port of hostname; 0 when it has none.
    static int isServer(const QString &hostname);


    // ===== other families ==================================================

    // ----- the shop record (queryutility_shop.cpp) -------------------------
    // Columns by position: 0 nome, 1 endereco, 2 numero, 3 bairro, 4 cidade,
    // 5 estado, 6 cep, 7 fone, 8 inscrest, 9 cnpj, 10 site (scrambled Telegram
    // token), 11 facebook (scrambled maps key), 12 id_loja, 13 config,
    // 14 hora_abertura, 15 inscrmunicipal, 16 qte_mesas, 17 imprimecupom,
    // 18 numvias, 19 taxaextra_condo, 20 taxa_servico, 21 coord, 22 valcouvert,
    // 23 ligacouvert.
    static bool LerLoja(Login *conn, QSqlQueryModel *model);

};
