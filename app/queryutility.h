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
    // Stores the salted digest of senha as the password of user id.
    static bool AtualizaSenhaUsuario(int id, const QString &senha);

    // Workstation nicknames.
    static QString LerApelido(const QString &hostname);
    static bool GravarApelido(const QString &apelido, const QString &hostname);

    // Telegram.
    static QString ReadTokenTelegram();
    static void LerGerenteTelegram(QSqlQueryModel *gerente);
    static int checkTelegram(qint64 id);

    // Audit trail; flag forces the write (the database keep-alive).
    static void gravaAuditoria(const QString &descricao, bool flag = false);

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
    // Shop record (queryutility_shop.cpp): the single loja row, columns by
    // position as the shop settings list them.
    static bool LerLoja(Login *conn, QSqlQueryModel *model);

};
