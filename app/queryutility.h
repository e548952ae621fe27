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
class QComboBox;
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
    // Applies migration numero once per database.
    static bool AtualizarBD(int numero, const QString &str);
    // Hands the result of a finished statement to a caller's model.
    static bool fillModel(QSqlQueryModel *model, QSqlQuery &query);


    // ===== config tags (queryutility_config.cpp) ==========================
    static int LerConfig(int tag, QString *valor);
    static bool GravarConfig(int tag, const QString &valor);
    static int LerTabDefault(const QString &host);
    static bool GravarTabDefault(int tab, const QString &host);


    // ===== users, nicknames, Telegram, audit (queryutility_users.cpp) =====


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


    // ===== other families ==================================================
    // Printer list and button routing (queryutility_printqueue.cpp).
    // Every printer, all columns in table order.
    static void ImpressorasCadastradas(Login *conn, QSqlQueryModel *impressoras);
    // nome_sistema of the printer routed to button codigo on host; empty when none.
    static QString ProcuraImpressora(int codigo, const QString &host);
    // Routes button local on host to printer impressora (0 = none).
    static int GravarImpressora(Login *conn, int local, int impressora, const QString &host);
    // Routes button prt on host to the printer id held as the combo's current data.
    static QString SetarImpressora(Login *conn, int prt, QComboBox *comboBox, const QString &host);
    // Menu entries and happy hour, as the item-table fillers read them
    // (queryutility_printqueue.cpp until the catalogue family holds them).
    // One menu entry: id_cardapio, preco.id, item_nome, item_descricao, tipo,
    // preco, id_menu, tipomenu, tamanho, opcoes, id_preco.
    static bool LeItemCardapio(int idcardapio, QSqlQueryModel *model);
    // A holiday row for the day and month "dd/MM".
    static bool testaFeriado(const QString &data);
    // Writes the happy-hour price of price row id into *valor while its window is on.
    static bool lerItemHappyHour(int id, float *valor);

};
