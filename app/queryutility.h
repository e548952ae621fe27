// Data access: one static method per SQL statement family, all on the default
// connection. Failures are return values; nothing here talks to the user.
// Each statement family lives in its own queryutility_<family>.cpp and has its
// own section below.
#pragma once

#include "app/configtags.h"
#include "app/money.h"
#include "app/moneyperunit.h"
#include "app/readsnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <limits>
#include <optional>

class Login;
class QComboBox;
class QJsonDocument;
class QSqlDatabase;
class QSqlQuery;
class SqlStatement;
struct TabelasCep;

class QueryUtility
{
public:
    QueryUtility() = delete;

    // The open end of a period: the shift sums run up to now unless the
    // caller gives the moment a signed shift ended.
    static constexpr qint64 kSemFim = std::numeric_limits<qint64>::max();

    // ===== generic operations (queryutility.cpp) ==========================
    // The table and column must be one of the pairs the program deletes by;
    // any other pair is refused.
    [[nodiscard]] static bool DeleteIdTable(int id, const QString &table, const QString &idname);
    [[nodiscard]] static bool DeleteListIdTable(Login *conn, const QList<QVariant> *id, const QString &indice, const QString &tabela);
    // Runs a statement built by the program itself; "%1 - OK!" or the error text
    // (empty for a "Duplicate ..." error).
    static QString ExecQuery(const QString &str);
    // Applies migration numero once per database: recorded when it took effect
    // or its change was already there; true when recorded now.
    [[nodiscard]] static bool AtualizarBD(int numero, const QString &str);
    // Hands the result of a finished statement to a caller's model.
    static bool fillModel(QSqlQueryModel *model, QSqlQuery &query);
    static bool fillModel(QSqlQueryModel *model, SqlStatement &query);
    // Every row of a finished read, each value as the statement gave it (an
    // amount as its decimal text): what a reader in a thread of its own
    // hands to the screen.
    static void lerLinhas(QSqlQuery &query, QVector<QVariantList> *linhas);
    // Runs a prepared query on the shop's connection. Outside a transaction,
    // a link found lost before the statement reached the server (the server
    // restarted) is opened again and the statement prepared and run once
    // more on it, whatever screen runs it; a read is run once more also when
    // the link broke while it ran. A write that may have reached the server
    // is never run twice: it fails, and the link is there for the next one.
    [[nodiscard]] static bool exec(QSqlQuery &query);
    // The same for a statement sent in one round trip; after a reopened
    // link it is simply sent again with its values.
    [[nodiscard]] static bool exec(SqlStatement &query);
    // The same for a fixed text of the program's own (no value in it), sent
    // as it is.
    [[nodiscard]] static bool exec(QSqlQuery &query, const QString &sql);
    // A prepared write for each of its bound lists: a link found lost before
    // it is opened again first; it is never run twice.
    [[nodiscard]] static bool execBatch(QSqlQuery &query);


    // ===== config tags (queryutility_config.cpp) ==========================
    // A tag as read. lida is false when its statement failed: the value is
    // then unknown, neither set nor unset, and the caller stops the step that
    // needs it (or refuses the right it decides) instead of taking a default.
    struct ConfigLida {
        bool lida = false;
        int id = 0; // the tag's row; 0 when it has none
        QString valor;
        bool existe() const { return lida && id != 0; }
    };
    [[nodiscard]] static ConfigLida LerConfigLida(int tag);
    // Every tag at once (the first row of each, by id), from the server.
    [[nodiscard]] static bool LerTodasConfig(QHash<int, ConfigLida> *tags);
    // Only for what a failed read cannot harm (a font size, a caption, a
    // list's layout): the tag's row id and value, 0 and empty text both
    // when it has none and when it could not be read (the failure goes to
    // the log). Anything that decides money, fiscal data, printing or a
    // right reads the tag with LerConfigLida.
    static int LerConfig(int tag, QString *valor);
    // Updates the tag's first row, or inserts one when the server said it
    // has none; false, with nothing written, when that could not be asked
    // (a second row would hide the first from nobody and confuse everyone).
    [[nodiscard]] static bool GravarConfig(int tag, const QString &valor);
    static int LerTabDefault(const QString &host);
    [[nodiscard]] static bool GravarTabDefault(int tab, const QString &host);
    // The shop's settings marker: moves whenever a workstation changes a
    // tag, the shop record or a SAT settings row (the database's triggers
    // move it). False when it could not be read.
    [[nodiscard]] static bool LerVersaoConfig(qint64 *versao);


    // ===== users, nicknames, Telegram, audit (queryutility_users.cpp) =====
    // Audit trail: a row (and a line in the audit folder's file) while
    // auditing is on; flag forces a row that is removed at once (keep-alive).
    static void gravaAuditoria(const QString &descricao, bool flag);

    // Users. Password digests never leave the database: the column that
    // holds them in a select list reads as empty text, and passwords are
    // checked one user at a time by LerUsuarioSenha.
    // 1 with the model set, 0 (the model as it was) when the statement fails.
    [[nodiscard]] static int LerUsers(int index, QSqlQueryModel *model, int ativo);
    // True when senha is the password of the active user index. A digest in
    // the older unsalted form is replaced by the current form on success.
    [[nodiscard]] static bool LerUsuarioSenha(int index, const QString &senha);
    [[nodiscard]] static bool LerColaboradores(int tipo, QSqlQueryModel *model);
    [[nodiscard]] static bool LerUsuarios(QSqlQueryModel *model, int ativo);
    [[nodiscard]] static bool LerUsersByStatus(int status, int ativo, QSqlQueryModel *model);
    // Stores the salted digest of senha as the password of user id; false
    // (and nothing written) while the column is too narrow for it.
    [[nodiscard]] static bool AtualizaSenhaUsuario(int id, const QString &senha);

    // Workstation nicknames: the nickname of hostname (empty when it has
    // none); nothing when the statement failed. GravarApelido writes nothing
    // while the nickname it would replace cannot be read.
    [[nodiscard]] static std::optional<QString> LerApelido(const QString &hostname);
    [[nodiscard]] static bool GravarApelido(const QString &apelido, const QString &hostname);

    // Telegram.
    static QString ReadTokenTelegram();
    [[nodiscard]] static bool LerGerenteTelegram(QSqlQueryModel *gerente);
    static int checkTelegram(qint64 id);


    // Courier and cashier payments.
    [[nodiscard]] static bool LerEntregador(int id, QSqlQueryModel *model);
    [[nodiscard]] static bool gravaUserPagto(int id, int idUser);


    // ===== customers, addresses, streets, postcodes (queryutility_customers.cpp)
    // Customers. LerDadosCliente gives 0 when the customer exists (the model
    // set), 1 when not and -1 when the statement fails (the model as it
    // was); the three counts give -1 when the statement fails.
    [[nodiscard]] static bool LerClientebyNome(Login *conn, const QString &procura, QSqlQueryModel *cliente);
    [[nodiscard]] static bool lerCliente(const QString &procura, QSqlQueryModel *model, int limite);
    [[nodiscard]] static int LerDadosCliente(int id, QSqlQueryModel *cliente);
    // At most 50 customers (nome, fone, celular, id_cliente) whose name or
    // one telephone holds the whole text: 0 with the model set, 1 when none
    // matched, -1 when the statement failed (the model keeps its rows then).
    [[nodiscard]] static int ProcuraCliente(const QString &procura, QSqlQueryModel *cliente);
    // The customer and address of order id: 1 with the model set, 0 when the
    // statement fails.
    [[nodiscard]] static int LerCliente(Login *conn, int id, QSqlQueryModel *cliente);
    static int verificaClienteCadastrado(const QString &rg, const QString &cpf);
    static int verificaRgCadastrado(const QString &rg);
    static int verificaCpfCadastrado(const QString &cpf);

    // Addresses and delivery fees; modo true: fees per neighbourhood (entrega),
    // false: per street by distance (entrega_ruas).
    [[nodiscard]] static bool LerEndereco(int id, bool modo, QSqlQueryModel *endereco);
    [[nodiscard]] static bool updateDistancia(int id, double distancia);
    // The delivered row of the street (entrega_ruas) or of the
    // neighbourhood (entrega) that is switched on: its id, 0 when there is
    // none; nothing when the statement failed (not known to be delivered).
    [[nodiscard]] static std::optional<int> RuaAtiva(int id);
    [[nodiscard]] static std::optional<int> BairroAtivo(int id);
    // The neighbourhood's fee; -1,00 (what the column holds for no fee) when
    // it has none or is not found; nothing when the statement failed.
    [[nodiscard]] static std::optional<Money> lerTaxaEntrega(int bai_nu);
    [[nodiscard]] static bool atualizaEntregaRua(int id, double km);
    [[nodiscard]] static bool lerFaixakm(QSqlQueryModel *model);
    // The price of the first band reaching km; -1,00 when none does;
    // nothing when the statement failed.
    [[nodiscard]] static std::optional<Money> lerPrecoFaixakm(double km);

    // Condominiums (older postcode layout).
    [[nodiscard]] static bool LerCondominios(const QString &nomecondo, QSqlQueryModel *condo);
    [[nodiscard]] static bool LerRuasCondominio(const QString &filtro, int id, QSqlQueryModel *ruas);

    // Postcode databases. Each reader is written once over the layout's
    // names (TabelasCep); a screen passes the layout it chose when it
    // opened. The names without a layout read the log_ tables, those ending
    // in V2 the cepbr_ ones.
    [[nodiscard]] static bool LerEstados(const TabelasCep &tabelas, QSqlQueryModel *model);
    [[nodiscard]] static bool LerEstados(QSqlQueryModel *model);
    [[nodiscard]] static bool LerEstadosV2(QSqlQueryModel *model);
    // Columns: city name, UF, city key.
    [[nodiscard]] static bool LerCidades(const TabelasCep &tabelas, const QString &ufe, QSqlQueryModel *model);
    [[nodiscard]] static bool LerCidades(const QString &ufe, QSqlQueryModel *model);
    [[nodiscard]] static bool LerCidadesV2(const QString &ufe, QSqlQueryModel *model);
    // Columns: city name, city key.
    [[nodiscard]] static bool leCidadesbyUf(const TabelasCep &tabelas, const QString &ufe, QSqlQueryModel *model);
    [[nodiscard]] static bool leCidadesbyUf(const QString &ufe, QSqlQueryModel *model);
    [[nodiscard]] static bool leCidadesbyUfV2(const QString &ufe, QSqlQueryModel *model);
    // The cities with a neighbourhood in the delivery area: name, key.
    [[nodiscard]] static bool leCidades2(const TabelasCep &tabelas, QSqlQueryModel *model);
    [[nodiscard]] static bool leCidades2(QSqlQueryModel *model);
    [[nodiscard]] static bool leCidades2V2(QSqlQueryModel *model);
    [[nodiscard]] static bool leCidades2V2Rua(QSqlQueryModel *model);
    [[nodiscard]] static bool LerBairros(const TabelasCep &tabelas, const QString &filtro, int loc_nu,
                                         QSqlQueryModel *model, int limite);
    [[nodiscard]] static bool LerBairros(const QString &filtro, int loc_nu, QSqlQueryModel *model, int limite);
    [[nodiscard]] static bool LerBairrosV2(const QString &filtro, int loc_nu, QSqlQueryModel *model, int limite);
    // The city's streets whose name, neighbourhood or postcode holds filtro:
    // 0 Tipo, 1 Logradouro, 2 Bairro, 3 Cep, 4 NumLog (the street key),
    // 5 NumBai, 6 city name, 7 UF, 8 city key.
    [[nodiscard]] static bool lerRuas(const TabelasCep &tabelas, const QString &filtro, int loc_nu_seq,
                                      QSqlQueryModel *model);
    [[nodiscard]] static bool lerRuas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model);
    [[nodiscard]] static bool lerRuasV2(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model);
    // A city added by hand to the log_ tables of a state: its new key (the
    // largest plus 1), or the key of the state's city of that name when
    // there is one already; 0 when the write fails.
    [[nodiscard]] static int gravaCidade(const QString &ufe, const QString &nome);
    // The same on the connection given (an import's own, in its transaction).
    [[nodiscard]] static int gravaCidade(const QSqlDatabase &db, const QString &ufe, const QString &nome);
    [[nodiscard]] static bool lerRuasBairro(const QString &rua, const QString &bairro, int loc_nu_sequencial, QSqlQueryModel *modalruas);
    [[nodiscard]] static bool lerCep(int cep);


    // ===== orders and order lines (queryutility_orders.cpp) ===============
    // Readers of one order; false when the statement failed.
    // relat is a print-sector mask: the lines of the items routed to those
    // sectors. kTodasAsLinhas reads every line, whatever its sector: the
    // sector says which tickets print a line, never what was sold.
    static constexpr int kTodasAsLinhas = -1;
    [[nodiscard]] static bool LerItensPedido(Login *conn, int pedido, QSqlQueryModel *model, int relat);
    [[nodiscard]] static bool LerItensComanda(Login *conn, int pedido, int comanda, QSqlQueryModel *model, int relat);
    [[nodiscard]] static bool LerPedido(Login *conn, int pedido, QSqlQueryModel *model);
    [[nodiscard]] static bool LerClientePedido(Login *conn, int id, QSqlQueryModel *cliente);
    [[nodiscard]] static bool LerDetalhes(int idpedido, QSqlQueryModel *mdl);
    [[nodiscard]] static bool LerDetalhesComanda(int idpedido, int horariocomanda, QSqlQueryModel *mdl);
    // The order lines the batch stock consumption has not taken yet, oldest
    // first, at most limite: 0 id_pedido, 1 id_cardapio, 2 hora, 3 fracao,
    // 4 qtde, 5 id_preco, 6 preco, 7 id_pedidodetalhe.
    [[nodiscard]] static bool lerUltimosDetalhes(int limite, QSqlQueryModel *model);
    // A customer's orders and sums.
    [[nodiscard]] static bool LerConsignados(int idcliente, QSqlQueryModel *pedidos);
    // The customer's newest kUltimosPedidosCliente orders, whatever their
    // status, newest first: id_pedido, total, horario. A failed statement
    // leaves the model empty.
    static constexpr int kUltimosPedidosCliente = 100;
    [[nodiscard]] static bool LerUltimosPedidos(int idcliente, QSqlQueryModel *pedidos);
    // The sum of the totals of every order of the customer, whatever its
    // status (0 without orders); false when it could not be read.
    [[nodiscard]] static bool LerSomaPedidosCliente(int idcliente, Money *soma);
    // The vouchers taken by the cashier from horaAbertura to fim; nothing
    // when the statement fails.
    [[nodiscard]] static std::optional<Money> LerVouchers(int iduser, qint64 horaAbertura, qint64 fim = kSemFim);
    static Money lerDescIFOOD(qint64 ini, qint64 fim);
    // Lines: model has the LerDetalhes layout; qty 0 deletes. A weighed
    // line keeps its fraction.
    [[nodiscard]] static bool WriteValues(int linha, QSqlQueryModel *model, double qty, const QString &obs);
    [[nodiscard]] static bool WriteLineValues(int linha, QSqlQueryModel *model, double qty, const QString &obs);
    // The order header.
    [[nodiscard]] static bool GravaCPFPedido(int id_pedido, const QString &cpf);
    [[nodiscard]] static bool AtualizaPedido(int id_pedido, Money desconto, Money servico, Money total, int modopag, int status,
                               int idcaixa, const QString &caixa, Money voucher, Money couvert);
    [[nodiscard]] static bool AtualizaPedidobyCliente(int id_pedido, Money desconto, Money servico, Money total, int modopag,
                                        int status, int idcaixa, const QString &caixa, Money voucher, int id_cliente,
                                        int id_endereco);
    [[nodiscard]] static bool AtualizaPedidoFormaPagto(int idpedido, int modo);
    [[nodiscard]] static bool AtualizarModoPagto(int idPedido, int idCaixa, const QString &userCaixa, int modoPagto);
    // Status. The two lists are parallel; false when the batch failed.
    [[nodiscard]] static bool AtualizarStatusPedido(QVariantList *status, QVariantList *id);
    [[nodiscard]] static bool GravaStatusPedido(int id, int status, int idUser);
    // Cancellation from an online channel by its order id; true only when an
    // order was changed.
    [[nodiscard]] static bool CancelbyCorrelation(const QString &tag, int newStatus);
    // Moves one order from the status a screen showed to a new one, in one
    // statement, so an order changed elsewhere meanwhile (cancelled, finished)
    // is left alone. Rows changed (0 when the order no longer had that
    // status), -1 when the statement failed.
    [[nodiscard]] static int AtualizarStatusPedidoSe(int id, int statusAtual, int novoStatus);
    // The lines of every order in a status, in the LerDetalhes layout, ordered
    // as the queue (nickname, id) and inside one order as LerDetalhes.
    [[nodiscard]] static bool LerDetalhesFila(int status, QSqlQueryModel *mdl);


    // ===== order lists, cart, order inserts (queryutility_orderlists.cpp) =
    [[nodiscard]] static bool LerPedidobyNum(int id, QSqlQueryModel *mdl);
    // The time of the refresh as "hh:mm"; nothing when the statement failed,
    // and mdl then keeps the rows it had.
    [[nodiscard]] static std::optional<QString> LerPedidos(int status, const QString &entrada, const QString &caixa,
                                                         const QString &entrega, const QString &procura, int pagto,
                                                         qint64 timestamp, qint64 time_final, QSqlQueryModel *mdl,
                                                         bool delivery);
    // The sums of total, entrega and desconto over every order LerPedidos
    // would list with the same filters, without its 500-row cap; each
    // amount as exact decimal text ("1234.50"). False when it failed.
    [[nodiscard]] static bool SomaPedidos(int status, const QString &entrada, const QString &caixa,
                                          const QString &entrega, const QString &procura, int pagto,
                                          qint64 timestamp, qint64 time_final, bool delivery, Money *valor,
                                          Money *taxas, Money *descontos);
    // The day book's totals over every order LerPedidos would list with the
    // same filters (no 500-row cap), cancelled orders left out; amounts as
    // exact decimal text. Telephone and counter orders are those without a
    // table; the table guests are summed over the table orders.
    struct TotaisDiario {
        Money valor, entrega, desconto, servico, valorSemMesa, valorMesa;
        int pedidosSemMesa = 0;
        int pessoasMesa = 0;
    };
    [[nodiscard]] static bool SomaDiarios(int status, const QString &entrada, const QString &caixa,
                                          const QString &entrega, const QString &procura, int pagto,
                                          qint64 timestamp, qint64 time_final, TotaisDiario *totais);
    [[nodiscard]] static bool lerPedidosbyCliente(int id, int hora, QSqlQueryModel *model);
    [[nodiscard]] static bool LerFilaPedidos(int status, QSqlQueryModel *model);
    // The working cart of the logged-in user on one workstation. A quantity
    // or price out of bounds (app/limiteslinha.h) is refused with a message
    // box saying why; zeroAutorizado: a price of zero that a supervisor gave.
    [[nodiscard]] static bool InsertCart(int iduser, int idcardapio, float qtde, const QString &obs, Money preco,
                           const QString &hostname, bool vendafrac, bool zeroAutorizado = false);
    [[nodiscard]] static bool ReadCart(const QString &hostname, QSqlQueryModel *model);
    // The cart of one user on one workstation only: a sale the same user is
    // building at another workstation stays.
    [[nodiscard]] static bool ApagaCartHost(int iduser, const QString &hostname);
    // The rows of one cart item: its time key and, when chave is 0 or more,
    // its item key too (items put in the cart within one second share hora).
    [[nodiscard]] static bool LerItemCartbyHora(int iduser, int hora, QSqlQueryModel *modal, int chave = -1);
    // Orders of the online-ordering service; the caller holds the transaction.
    // InsertPedido returns the new id_pedido, 0 on failure.
    [[nodiscard]] static int InsertPedido(const QString &user_entrada, const QString &user_caixa, const QString &user_cozinha,
                            const QString &user_entrega, int id_endereco, Money desconto, Money entrega, Money total,
                            qint64 horario, qint64 limite, int status, int pagamento, Money troco, int id_cliente,
                            const QString &horario_entrega, const QString &user_admin, int id_mesa, Money servico,
                            int id_entrada, int id_caixa, int id_entrega, int embalagem, const QString &obsfinal,
                            int ad_admin, const QString &nickname, const QString &cpf, const QString &correationid,
                            const QJsonDocument &dadosUser);
    // 1 when every line was inserted, 0 at the first failure.
    [[nodiscard]] static int InsertDetalhe(const QVariantList &id_pedido, const QVariantList &id_cardapio, const QVariantList &hora,
                             const QVariantList &qtde, const QVariantList &obs, const QVariantList &preco,
                             const QVariantList &fracao, const QVariantList &comanda, const QVariantList &id_usuario);


    // ===== online-ordering service records (queryutility_moxaro.cpp) ======
    [[nodiscard]] static bool LerMoxaro(QSqlQueryModel *model);
    // The service's own database is not reached from the shop (its web API
    // is): the handle is left closed and the service error flag starts clean.
    static void OpenMoxaro(const QString &host, const QString &database, const QString &port, const QString &user,
                           const QString &password, QSqlDatabase *handle);
    // How many service orders with this id are stored (any age); -1 when the
    // statement failed, which the import must not take as "stored".
    static int CheckPedidoMoxaro(int idpedido);


    // ===== messages for the service's broker (queryutility_broker.cpp) ====
    // A message the broker has not yet handed to a queue, oldest first.
    struct MensagemBroker {
        qint64 id = 0;
        QString mensagem;
        int tentativas = 0;
    };
    // Keeps the message until it is delivered; it survives a restart.
    [[nodiscard]] static bool GravarMensagemBroker(const QString &mensagem);
    // Up to limite pending messages, oldest first (empty when there is none).
    [[nodiscard]] static bool LerMensagensBroker(int limite, QList<MensagemBroker> *mensagens);
    // Delivered: the message leaves the queue.
    [[nodiscard]] static bool ApagarMensagemBroker(qint64 id);
    // One more try that failed, and why.
    [[nodiscard]] static bool FalhaMensagemBroker(qint64 id, const QString &erro);


    // ===== tables and tabs (queryutility_tables.cpp) ======================
    [[nodiscard]] static bool lerMesasLivres(Login *conn, QSqlQueryModel *abertas);
    [[nodiscard]] static bool LerMesasAbertas(Login *conn, QSqlQueryModel *abertas, int Status);
    // A free occupation of numMesa with its empty order, both or neither.
    [[nodiscard]] static bool criarMesa(Login *conn, int numMesa);
    [[nodiscard]] static bool FechaMesa(Login *conn, int idmesa);
    // The open occupation of table num, and the order of an occupation: 0
    // when there is none, -1 when the statement fails.
    [[nodiscard]] static int checkMesa(int num);
    [[nodiscard]] static int checkPedidoMesa(int idMesa);
    [[nodiscard]] static bool updateMesa(int id, int numPessoas);
    [[nodiscard]] static bool mesaBlock(int id, int status, int flagServico, int couvert);
    [[nodiscard]] static bool mesaServico(int id);
    // The occupation's cover-charge exemption flag (1 = no cover charged).
    [[nodiscard]] static bool lerCouvertMesa(int id_mesa);
    [[nodiscard]] static bool incluiServico(int id);
    // Moves order id (an online order for table nomeMesa) into the table's
    // order; the caller holds the transaction.
    [[nodiscard]] static bool mergeMesaV2(int id, const QString &nomeMesa, Money total, int *idPedido, qint64 *comanda);


    // ===== catalogue, menu and prices (queryutility_catalogue.cpp) ========
    // Menu groups whose kind shares a bit with status; the failed query goes to
    // the model as well (no rows).
    [[nodiscard]] static bool LerItemMenu(Login *conn, QSqlQueryModel *modal, int status);
    [[nodiscard]] static bool LerMenu(QSqlQueryModel *modal, int modo);
    [[nodiscard]] static bool LeSubMenu(int submenu, QSqlQueryModel *model);
    [[nodiscard]] static bool LerSubitens(Login *conn, int id, int idmenu);
    // The menu search: every word of filtro in the name, or the whole text in
    // the description, code or barcode; only entries on sale today.
    // The menu search reads a group of up to this many entries whole, in the
    // order shown (8000 unless changed); a larger one, or no group, is
    // narrowed by the typed words first.
    static void setMenuGroupWalkLimit(int entries);
    [[nodiscard]] static bool LeCardapio(int idmenu, const QString &filtro, const QString &filtrotam, const QString &filtrotipo,
                           QSqlQueryModel *model, int ativo, int max);
    [[nodiscard]] static bool LeItemCardapio(int idcardapio, QSqlQueryModel *model);
    // The sellable entry of one shop code: id_cardapio, preco.id, item_nome,
    // item_descricao, tipo and preco, at most one row. The model is left as it
    // was when the statement fails.
    [[nodiscard]] static bool SearchbyID(int codigo, QSqlQueryModel *model);
    [[nodiscard]] static bool LerItensMenu(Login *conn, QSqlQueryModel *produtos, const QString &filtro, int tipomenu);
    [[nodiscard]] static bool LerProdutos(Login *conn, QSqlQueryModel *produtos, const QString &filtro, const QString &categoria,
                            const QString &tam);
    [[nodiscard]] static bool LerTipos(QSqlQueryModel *model);
    [[nodiscard]] static bool LerCategoria(QSqlQueryModel *model);
    [[nodiscard]] static bool LerTamanho(QSqlQueryModel *modal);
    [[nodiscard]] static bool LerUnidades(Login *conn, QSqlQueryModel *unidades);
    [[nodiscard]] static bool GravarUnidades(Login *conn, int id, const QString &nome, float qde, int unid, const QString &strunid);
    [[nodiscard]] static bool LerPercVenda(QSqlQueryModel *model);
    // 0 when the entry does not exist, -1,00 when the statement failed.
    static Money LerPrecobyID(int id);
    [[nodiscard]] static bool AtualPreco(int id_preco, Money preco, const QString &cbarras);


    // ===== catalogue lookups, iFood ids (queryutility_lookups.cpp) ========
    // The menu entry of a shop code (first one found) and its group kind in
    // *tipo; 0 and -1 when there is none; nothing (and -1) when the
    // statement failed: the code is then neither known nor unknown.
    [[nodiscard]] static std::optional<int> LerItembyId(const QString &Id, int *tipo);
    // The same, restricted to the size idTam.
    [[nodiscard]] static std::optional<int> lerItembyIdTam(const QString &Id, int idTam, int *tipo);
    // The size whose shop code is codPdv, when exactly one size has it; 0
    // for an empty code, none or several; nothing when the statement failed.
    [[nodiscard]] static std::optional<int> lerTamanhobyId(const QString &codPdv);
    [[nodiscard]] static bool ReadbyCode(const QString &code, QSqlQueryModel *model);
    static int checkIDbyTam(const QString &id, int idTam);
    // The entry carrying the code: its id when exactly one does, 0 when none
    // does (or for an empty code), CodeInUseSeveral when several do,
    // CodeUnread when the statement fails (not free: not in use is unknown).
    static constexpr int CodeInUseSeveral = -1;
    static constexpr int CodeUnread = -2;
    [[nodiscard]] static int checkID(const QString &id);
    [[nodiscard]] static bool LeriFood(QSqlQueryModel *model);
    [[nodiscard]] static bool lerMenuIfood(QSqlQueryModel *model);
    [[nodiscard]] static bool lerItensIfood(int submenu, QSqlQueryModel *model);
    // Stores the iFood product ids by shop code; lists the products that match
    // no entry (empty when all matched).
    static QString atualUUID(const QStringList &nome, const QStringList &codigo, const QStringList &id);
    // The merchant ids of the active iFood stores.
    static QStringList lerLojasAtivas();


    // ===== promotions, happy hour, holidays (queryutility_promotions.cpp) =
    // Whether the day data ("dd/MM") is one of the shop's holidays. lido is
    // false when the holidays could not be read: whether a happy hour runs
    // today is then not known either.
    struct FeriadoLido {
        bool lido = false;
        bool feriado = false;
    };
    [[nodiscard]] static FeriadoLido testaFeriado(const QString &data);
    // Writes the happy-hour price to *valor when it applies now; true when a
    // happy hour is in force today, whether or not its window holds now;
    // nothing (and *valor as it was) when that is not known: the promotion
    // or, for an entry that has a happy hour today, the holidays could not
    // be read.
    [[nodiscard]] static std::optional<bool> lerItemHappyHour(int id, Money *valor);
    // The happy-hour price of a promotion row (its period's ends and price)
    // into *valor when its daily window holds now; else *valor stays.
    static void precoHappyHour(const QVariant &inicio, const QVariant &fim, const QVariant &promocao, Money *valor);
    // The entries of ids (in any order) in LeItemCardapio's layout, followed
    // by 11 startDate, 12 EndDate, 13 promocao of the happy hour of their
    // price row in force today (null without one; a holiday is not asked)
    // and 14 the number of add-on groups of the entry (LeSubMenu's rows).
    [[nodiscard]] static bool LeItensCardapio(const QList<int> &ids, QSqlQueryModel *model);
    [[nodiscard]] static bool lerPromocao(QSqlQueryModel *model);
    // Every happy-hour promotion: 0 code, 1 price, 2 happy-hour price, 3 start
    // and 4 end (epoch seconds), 5 weekday mask. On failure the model is
    // emptied.
    [[nodiscard]] static bool readHappyHour(QSqlQueryModel *model);


    // ===== payment modes, brands, payments, register (queryutility_payments.cpp)
    [[nodiscard]] static bool LerModosPagamento(int modo, QSqlQueryModel *model);
    [[nodiscard]] static bool LerBandeiras(int modo, QSqlQueryModel *model);
    [[nodiscard]] static bool GravaBandeira(int id, const QString &nome, int posicao, const QString &codigo, float taxaadm);
    [[nodiscard]] static bool GravaStatusBandeira(int id, int status);
    // The brand named brand (compared whole, case ignored); 0 when none.
    static int lerBandeirabyBrand(const QString &brand);
    static int LerBandeirabyCodigo(const QString &codigo);
    // One formapagto row per element of valor; the lists are parallel. idModo
    // holds the id of the payment mode each payment was taken in (modo_pag;
    // several modes may share the bit of modo); an entry that is missing, 0,
    // or names no mode of that bit records none, and the payment is then
    // named by its bit. error, when given, receives the database's text of a
    // refused row (for a caller that must audit it after rolling its
    // transaction back).
    [[nodiscard]] static bool GravaFormaPagto(Login *conn, int id, int num, const QVariantList &valor, const QVariantList &troco,
                                const QVariantList &modo, const QVariantList &bandeira, const QVariantList &id_caixa,
                                const QVariantList &data, const QVariantList &idModo = QVariantList(),
                                QString *error = nullptr);
    [[nodiscard]] static bool LerFormasPagtoPedido(int id, QSqlQueryModel *model);
    [[nodiscard]] static bool lerFormaPagtobyId(int id, QSqlQueryModel *model);
    // What the order was already paid; nothing when the statement fails.
    [[nodiscard]] static std::optional<Money> lerPagtoAntecip(int idPedido);
    // How many payments the order already has (a table's partial payments,
    // one per person who paid); -1 when the statement fails.
    [[nodiscard]] static int contarPagtosAntecip(int idPedido);
    // Per payment mode: the cashier's opening amount, the mode, the sum taken
    // from inicio to fim (both included); false, the model as it was, when
    // the statement fails.
    [[nodiscard]] static bool LerFormaPagto(int iduser, QSqlQueryModel *totmdl, int inicio, qint64 fim = kSemFim);
    [[nodiscard]] static bool LerFormaPagtoByData(const QDate &data, QSqlQueryModel *model, int intervalo);
    [[nodiscard]] static bool LerCartoesCredito(int inicio, int final, QSqlQueryModel *model);
    // The same read on db (a connection of the calling thread).
    [[nodiscard]] static bool LerCartoesCredito(const QSqlDatabase &db, qint64 inicio, qint64 final,
                                                QVector<QVariantList> *linhas);
    // The cashier's opening amount (0 when none is set); nothing when the
    // statement fails.
    [[nodiscard]] static std::optional<Money> LerAberturaCaixa(int iduser);
    [[nodiscard]] static bool checkCaixaAberto(int id);
    static int LerFechamentoCaixa2(int iduser, QSqlQueryModel *caixa);
    static int LerFechamentoCaixa(int iduser, QSqlQueryModel *caixa);
    // Row id 0 opens the cashier's shift: one transaction that waits for any
    // other station opening the same cashier's shift and inserts the row only
    // when the cashier still has no open one (true either way; the caller
    // reads the open row). Any other id rewrites the five amounts of that
    // row. Amounts are stored as their exact decimal text.
    [[nodiscard]] static bool GravaFechamentoCaixa(int idfechacaixa, int idusuario, Money abertura, Money cartao,
                                                   Money vendacartao, Money dinheiro, Money vendadinheiro,
                                                   qint64 timestamp);
    // The cashier's sign-off of an open shift: signer, sign-off time, not yet
    // approved. False when the statement fails or the row is no longer open
    // (signed at another station, or approved): a signed or approved shift
    // is never signed again.
    [[nodiscard]] static bool AssinaFechamento(int idfecha, int iduser, const QString &user);
    // One shift row with its cashier's name: nome, horario, total_cartao,
    // venda_cartao, total_dinheiro, venda_dinheiro, user_gerente, hor_abertura.
    [[nodiscard]] static bool LerFechamentoPorId(int id, QSqlQueryModel *model);
    // Every active ADMIN user: nome, username, email (the chat id).
    [[nodiscard]] static bool LerAdmins(QSqlQueryModel *model);
    [[nodiscard]] static bool lerCaixa(int id, QSqlQueryModel *model);
    [[nodiscard]] static bool lerDetalhes(int user, int id, QSqlQueryModel *model, qint64 abertura, qint64 fechamento);
    [[nodiscard]] static bool LerFaturamento(qint64 ini, qint64 fim, QSqlQueryModel *mdl);
    [[nodiscard]] static bool LerFaturamentoByCartao(qint64 ini, qint64 fim, QSqlQueryModel *mdl);
    // The same two read on db (a connection of the calling thread).
    [[nodiscard]] static bool LerFaturamento(const QSqlDatabase &db, qint64 ini, qint64 fim,
                                             QVector<QVariantList> *linhas);
    [[nodiscard]] static bool LerFaturamentoByCartao(const QSqlDatabase &db, qint64 ini, qint64 fim,
                                                     QVector<QVariantList> *linhas);


    // ===== instalment plans (queryutility_instalments.cpp) ================
    // One parcelamento row per element of idpedido; the lists are parallel
    // (iduser holds the customers).
    [[nodiscard]] static bool GravaParcelamento(QVariantList *idpedido, QVariantList *iduser, QVariantList *parcela,
                                  QVariantList *data, QVariantList *pago, QVariantList *numero, QVariantList *modo);
    [[nodiscard]] static bool GravaStatusPagtoCarne(int id, int status, Money valor, int modopagto, int user_id);
    [[nodiscard]] static bool LerParcelamento(int id, QSqlQueryModel *model);
    [[nodiscard]] static bool LerPagtoParcela(int id, QSqlQueryModel *model);
    [[nodiscard]] static bool LerCarnebyCliente(const QString &nome, QSqlQueryModel *model, int pago);
    // Instalments whose data lies in the days data .. data + intervalo.
    [[nodiscard]] static bool LerCarnebyData(const QDate &data, QSqlQueryModel *model, int pago, int intervalo);
    [[nodiscard]] static bool LerCarneUntilDate(const QDate &data, QSqlQueryModel *model, int pago, int intervalo);
    [[nodiscard]] static bool LerCarne(const QString &str, QSqlQueryModel *model, int pago);
    [[nodiscard]] static bool lerTotalCarne(const QString &str, QSqlQueryModel *model);
    [[nodiscard]] static bool LerCarnebyId(int id_cliente, QSqlQueryModel *model);
    // The instalments of one customer (by id, never by name) in the
    // instalment list layout, by due date, at most 300: the open ones only,
    // or paid and open alike. The model keeps its rows on failure.
    [[nodiscard]] static bool LerCarneCliente(int id_cliente, bool incluirPagas, QSqlQueryModel *model);
    [[nodiscard]] static bool listarClientesAtraso(QSqlQueryModel *model);
    [[nodiscard]] static bool ListarClientesParcelamento(QSqlQueryModel *model);
    // The sums of instalments; nothing when the statement fails.
    [[nodiscard]] static std::optional<Money> LeSomaParcelasbyID(int id, int status);
    [[nodiscard]] static std::optional<Money> LeSomaParcelasAtrasobyID(int id);
    [[nodiscard]] static std::optional<Money> LerSomaParcelasAtraso();
    [[nodiscard]] static std::optional<Money> LerSomaParcelasAberto();
    [[nodiscard]] static std::optional<Money> LerSomaParcelas(int idcliente);


    // ===== withdrawals, advances, vouchers, blocks, coupons (queryutility_vouchers.cpp)
    // Withdrawals and cashier payments; modo is a mask of withdrawal kinds.
    [[nodiscard]] static bool LerRetirada(int id_user, int data, QSqlQueryModel *model, int modo);
    // valor is stored to the centavo, as its exact decimal text.
    [[nodiscard]] static bool InserirRetirada(int id_user, const QString &obs, Money valor, int modo);
    [[nodiscard]] static bool ApagarRetirada(int id_retirada);
    // Sums from data to fim, both included; nothing when the statement fails.
    [[nodiscard]] static std::optional<Money> TotalRetirada(int id_user, int data, int modo, qint64 fim = kSemFim);
    [[nodiscard]] static std::optional<Money> TotalPagto(int id_user, int data, qint64 fim = kSemFim);

    // Staff advances and salaries; data is the first moment of the month.
    [[nodiscard]] static bool LerValeUsuario(int id_vale, QSqlQueryModel *model);
    [[nodiscard]] static bool LerAdiantamentoUsuarios(int id_user, QSqlQueryModel *model, int data);

    // Vouchers and blocked customers.
    // The customer's unspent voucher: its id (0 when none) with its value in
    // *voucher; -1 when the statement fails.
    [[nodiscard]] static int lerVoucherbyId(int id, Money *voucher);
    // Spends an unspent voucher (uso set to now); false when it was already
    // spent or the statement failed.
    [[nodiscard]] static bool fechaVoucher(int idVoucher);
    // 1 when the customer is blocked, 0 when not, -1 when the statement fails.
    [[nodiscard]] static int lerBloqueadobyId(int id);
    [[nodiscard]] static bool LerVoucherbyNome(Login *conn, const QString &procura, QSqlQueryModel *voucher);
    [[nodiscard]] static bool LerBloqueadobyNome(Login *conn, const QString &procura, QSqlQueryModel *cliente);

    // Discount coupons.
    [[nodiscard]] static bool lerCupom(const QString &tag, QSqlQueryModel *model);
    [[nodiscard]] static bool lerPrimeiraCompra(int idCliente, QSqlQueryModel *model);


    // ===== stock, consumables, recipes (queryutility_stock.cpp) ===========
    // Consumables.
    [[nodiscard]] static bool LerItensConsumiveis(Login *conn, QSqlQueryModel *consumiveis, const QString &filtro);
    [[nodiscard]] static bool GravarConsumivel(Login *conn, const QVariantList &id, const QVariantList &qtde);
    [[nodiscard]] static bool AtualizarConsumivel(Login *conn, int id, float qtde);

    // Recipes.
    [[nodiscard]] static bool LerIDIngredientes(Login *conn, int id_preco, QSqlQueryModel *ingredientes);
    [[nodiscard]] static bool Ingredientes(Login *conn, QSqlQueryModel *ingredientes, const QString &filtro);
    [[nodiscard]] static bool lerIngred(int id, QSqlQueryModel *model);

    // Stock. AtualEstoque adds quant to the stock of the entry id (an
    // id_preco) in one statement and reports whether it was stored.
    [[nodiscard]] static bool LerEstoque(Login *conn, QSqlQueryModel *modal, const QString &filtro, const QString &tp,
                           const QString &tam, int limit);
    [[nodiscard]] static bool GravarEstoque(Login *conn, const QVariantList &idpreco, const QVariantList &qmin,
                              const QVariantList &qopt, const QVariantList &quant);
    [[nodiscard]] static bool AtualizarItemEstoque(Login *conn, int id, float min, float opt, float quant);
    [[nodiscard]] static bool AtualEstoque(int id, float quant);
    [[nodiscard]] static bool lerEstoque(int id, QSqlQueryModel *model);
    // Stock rows of one item type below their programmed quantity:
    // 0 item_nome, 1 quant, 2 qopt.
    [[nodiscard]] static bool LerEstoqueAbaixoProgramado(int idTipo, QSqlQueryModel *model);

    // Goods receipt. GravarEntrada gives empty text on success, else the error;
    // the unit cost and the quantities keep four decimals, and chave is the
    // access key of the supplier's document (empty when it has none).
    [[nodiscard]] static QString GravarEntrada(int id, qint64 data, const QString &numnf, const QString &cean,
                                               const QString &descr, MoneyPerUnit custo, double qtde, const QString &ncm,
                                               const QString &cfop, const QString &csosn, const QString &orig,
                                               const QString &cstpis, const QString &ppis, const QString &vpis,
                                               const QString &cstcofins, const QString &pcofins,
                                               const QString &vcofins, const QString &chave = QString());
    [[nodiscard]] static bool LerEntrada(const QString &filtro, QSqlQueryModel *model);
    [[nodiscard]] static bool GravaStatusEntrada(int id, const QString &nome, double qtdeIns, int status);


    // ===== sales reports (queryutility_reports.cpp) =======================
    // The horaitem of the last counted sale; 0 when nothing was counted yet and
    // -1 when the statement failed (the batch consumption then skips its run).
    static qint64 lerUltimoItem();
    [[nodiscard]] static bool RelatorioItens(Login *conn, int horaini, int horafim, QSqlQueryModel *itens);
    [[nodiscard]] static bool RelatorioIngredientes(Login *conn, int horaini, int horafim, QSqlQueryModel *ingredientes);
    // The same two reports read on db (a connection of the calling thread),
    // each row's values as the statement gives them.
    [[nodiscard]] static bool RelatorioItens(const QSqlDatabase &db, int horaini, int horafim,
                                             QVector<QVariantList> *linhas);
    [[nodiscard]] static bool RelatorioIngredientes(const QSqlDatabase &db, int horaini, int horafim,
                                                    QVector<QVariantList> *linhas);
    [[nodiscard]] static bool RelatorioRetirada(Login *conn, int horaini, int horafim, QSqlQueryModel *retirada);
    // The orders that sold something, as a condition on pedido.status: not
    // a cancelled order (the status bit 32), nor one iFood cancelled, which
    // keeps a status of its own (without that bit) until the cashier answers
    // it on the online list, and then becomes a cancelled one. An order not
    // yet accepted, or whose cancellation the customer only asked for, is
    // still open and counts. The items sold and the sales analysis' revenue
    // share it, so that the two add up alike.
    static constexpr const char *kPedidoVendido =
        "((coalesce(pedido.status, 0) & 32) = 0 and coalesce(pedido.status, 0) <> 32384)";
    static constexpr const char *kPedidoCancelado =
        "((coalesce(pedido.status, 0) & 32) <> 0 or coalesce(pedido.status, 0) = 32384)";
    // The items of the orders sold in the period (kPedidoVendido), per price
    // row.
    [[nodiscard]] static bool LerItensVendidos(qint64 ini, qint64 fim, const QString &tipo, QSqlQueryModel *itens);
    // The report's rows: the first kLimiteItensVendidos price rows by value.
    static constexpr int kLimiteItensVendidos = 400;
    // The same rows read in parts: a part of the period, read on db (a
    // connection of the calling thread, so that a screen can read its parts
    // beside each other and beside its other statements), gives its sums per
    // price row as they are (the value in whole centavos); the parts of a
    // period, joined, give the rows LerItensVendidos gives for it.
    // precoMedio: the shop charges a split item the average of its flavours.
    struct ItemVendidoParcial {
        int idPreco = 0;
        QString item;
        QString tipo;
        QString tamanho;
        double qtde = 0;
        qint64 centavos = 0;
    };
    // ate: read at a snapshot's instant, only the orders and lines up to
    // its bounds (none when not valid).
    [[nodiscard]] static bool LerItensVendidosParcial(const QSqlDatabase &db, qint64 ini, qint64 fim,
                                                      const QString &tipo, bool precoMedio,
                                                      QVector<ItemVendidoParcial> *partes,
                                                      const ReadSnapshot::Bounds &ate = ReadSnapshot::Bounds());
    static QVector<QVariantList> juntarItensVendidos(const QVector<QVector<ItemVendidoParcial>> &partes);


    // ===== SAT tables (queryutility_sat.cpp) ==============================
    // Settings per workstation; the activation code is stored scrambled.
    [[nodiscard]] static bool GravarConfigSat(Login *conn, int idsat, int regtribissqn, const QString &indratissqn,
                                const QString &cnpj, const QString &signac, const QString &codigo,
                                const QString &hostname);
    // The workstation's settings row: its id (0 when it has none), -1 when
    // the statement fails (the model as it was).
    [[nodiscard]] static int LerConfigSat(Login *conn, const QString &hostname, QSqlQueryModel *model);
    [[nodiscard]] static bool AtivarSAT(int idsat, int modo);
    [[nodiscard]] static bool LerStatusSAT(const QString &hostname);
    // Whether SAT is switched on for the workstation (false when it has no
    // settings row); nothing when the statement failed.
    [[nodiscard]] static std::optional<bool> LerStatusSATLido(const QString &hostname);
    [[nodiscard]] static bool temSat(const QString &hostname);

    // Tax classification of sellable entries.
    [[nodiscard]] static bool LerSatItens(Login *conn, QSqlQueryModel *model, const QString &filtro, const QString &nome);
    [[nodiscard]] static bool GravarSatItem(Login *conn, int idsat, int id_preco, const QString &cean, const QString &ncm,
                              const QString &cfop, const QString &vitem12741, int cst_icms, int csosn_icms,
                              int origem, float aliqicms, int cst_pis, float percpis, MoneyPerUnit valiqpis,
                              int cst_cofins, float perccofins, MoneyPerUnit valiqcofins);
    [[nodiscard]] static bool GravarSatItensBatch(Login *conn, QVariantList *listid_preco, QVariantList *listorigem,
                                    QVariantList *listcsticms, QVariantList *listpercicms, QVariantList *liscsosn,
                                    QVariantList *listcstpis, QVariantList *listpercpis, QVariantList *listvaliqpis,
                                    QVariantList *listcstcofins, QVariantList *listperccofins,
                                    QVariantList *listvaliqcofins, QVariantList *listcean, QVariantList *listncm,
                                    QVariantList *listcfop, QVariantList *listvitem12741, QVariantList *listtribfed,
                                    QVariantList *listtribest, QVariantList *listtribmun);
    [[nodiscard]] static bool ApagarSatItens(Login *conn, QVariantList *lista);
    [[nodiscard]] static bool LerDadosFiscais(Login *conn, int id_preco, QSqlQueryModel *model);
    // The rows of LerDadosFiscais for every price sold on the order, in one statement (by price, then row).
    [[nodiscard]] static bool LerDadosFiscaisPedido(Login *conn, int pedido, QSqlQueryModel *model);
    [[nodiscard]] static bool CheckSatItens(QSqlQueryModel *model);

    // Payment codes and card accreditors.
    [[nodiscard]] static bool LerSatModosPagamento(Login *conn, QSqlQueryModel *model);
    [[nodiscard]] static bool LerSatCodigosPagamento(Login *conn, QSqlQueryModel *model);
    [[nodiscard]] static bool GravarSatCodigoPagamento(Login *conn, int idmodopag, int id_satcod, int id_codigo);
    [[nodiscard]] static bool LerSATModosPagamento(Login *conn, QSqlQueryModel *model);
    [[nodiscard]] static bool LerSatCredenciadoras(Login *conn, QSqlQueryModel *model);
    [[nodiscard]] static bool LerSatCartoes(Login *conn, QSqlQueryModel *model);
    [[nodiscard]] static bool GravarSatCartao(Login *conn, int idmodopag, int id_satcartoes, int id_codigo);

    // Coupons of orders: status 0 marks the order's standing rows cancelled.
    [[nodiscard]] static int GravarVendaSAT(Login *conn, int pedido, const QString &nomearq, const QString &datahora, int status);
    // The order's coupon rows: 1 with the model set, 0 when it has none, -1
    // when the statement fails (the model as it was).
    [[nodiscard]] static int LerVendaSAT(Login *conn, int pedido, QSqlQueryModel *model, int status);
    // The coupon keys recorded since desde (seconds since the epoch).
    [[nodiscard]] static bool LerNomesCuponsSAT(qint64 desde, QSet<QString> *nomes);
    // The number of coupon rows of the order (odd: emitted, even: none or
    // cancelled); -1 when the statement fails.
    [[nodiscard]] static int ContarVendaSAT(int pedido);
    // 1 when the order is recorded, 0 when it is not, -1 when the statement fails.
    [[nodiscard]] static int PedidoExisteSAT(int pedido);
    // The order's status in *status: 1 when the order is recorded, 0 when it
    // is not, -1 when the statement fails.
    [[nodiscard]] static int StatusPedidoSAT(int pedido, int *status);
    // When the coupon of that key was emitted, by this program's clocks: the
    // start of the call the device answered with it, or else when it was
    // recorded; 0 when neither is known, -1 when the statement fails.
    [[nodiscard]] static qint64 EmissaoCupomSAT(const QString &chave);
    // The workstation's next SAT session number, 1 to 65535 and then 1 again,
    // counted in the database; -1 when it cannot be counted. *ordem gets the
    // number of sessions the workstation has taken so far, this one included
    // (a count that never wraps).
    [[nodiscard]] static int ProximaSessaoSAT(const QString &hostname, qint64 *ordem = nullptr);
    // A call to the device for an order's coupon (tipo 0, a sale) or for the
    // cancellation of its coupon chave (tipo 1), with what is needed to
    // settle it later by itself: the printer of its extract and the
    // document sent.
    struct NovaTentativaSat {
        QString hostname;
        int pedido = 0;
        int tipo = 0;
        QString chave;
        QString impressora;
        bool imprimir = true;
        QString documento;
    };
    // Its session number is taken and the attempt written as pending, in one
    // commit of its own, before the device is called, so that neither rolls
    // back with anything else. The session number, with the attempt's key in
    // *idTentativa and its place in the workstation's count in *ordem; -1
    // (and the device must not be called) when it could not be written or a
    // transaction is open. A call sent again in place of the pending one
    // substitui (which the device never processed) settles it in the same
    // commit; -2 when that one was settled meanwhile (nothing is to be sent).
    [[nodiscard]] static int ReservarSessaoSAT(const NovaTentativaSat &nova, int *idTentativa,
                                               qint64 *ordem = nullptr, int substitui = 0);
    [[nodiscard]] static int ReservarSessaoSAT(const QString &hostname, int pedido, int *idTentativa);
    // A call the device never answered for certain (estado 0), or one whose
    // session the device no longer knows (estado 3).
    struct TentativaSat {
        int id = 0;
        QString hostname;
        int sessao = 0;
        int pedido = 0;
        int tipo = 0;        // 0 sale, 1 cancellation
        qint64 ordem = -1;   // the workstation's session count at the call; -1 unknown
        QString chave;       // the coupon a cancellation cancels
        QString impressora;  // printer string of the extract
        bool imprimir = true;
        QString documento;   // what was sent
        int consultas = 0;   // queries that left it unsettled
        qint64 proxima = 0;  // not asked again before this (seconds since the epoch)
        bool ocupado = false; // the operator was told that the device is still busy
        int estado = 0;
    };
    // The order's pending attempts (estado 0), oldest first.
    [[nodiscard]] static bool LerTentativasSAT(int pedido, QList<TentativaSat> *tentativas);
    // The workstation's pending attempts due by ate (every one for ate < 0),
    // oldest first.
    [[nodiscard]] static bool LerTentativasEstacaoSAT(const QString &hostname, qint64 ate,
                                                      QList<TentativaSat> *tentativas);
    // The number of the order's attempts the operator must check (estado 3);
    // -1 when it cannot be read.
    [[nodiscard]] static int ContarVerificarSAT(int pedido);
    // The attempt is settled: 1 accepted (its coupon recorded), 2 the device
    // refused it or never processed it, 3 the device no longer knows it.
    [[nodiscard]] static bool ResolverTentativaSAT(int idTentativa, int estado);
    // A query left the attempt unsettled: asked again from proxima on.
    [[nodiscard]] static bool AdiarTentativaSAT(int idTentativa, int consultas, qint64 proxima, bool ocupado);
    // The order's attempts the operator must check (estado 3), oldest first.
    [[nodiscard]] static bool LerVerificarSAT(int pedido, QList<TentativaSat> *tentativas);
    // The operator checked that the device holds no coupon of the order's
    // unknown sessions of that kind (0 sale, 1 cancellation): they are
    // settled as never processed. The attempts settled (0: none was left to
    // check), -1 when the statement fails.
    [[nodiscard]] static int ConfirmarVerificacaoSAT(int pedido, int tipo);
    // The operator found at the device (or on the treasury's portal) the
    // coupon of the order's unknown session of that kind: it is recorded as
    // the device's answer would have been (its sat_venda row, for a
    // cancellation the order's coupons marked cancelled), the last such
    // attempt settled as accepted with its key and the others as never
    // processed, in one transaction.
    enum class RegistroVerificado {
        Gravado,
        JaRegistrado,   // a coupon row already carries that key
        NadaAVerificar, // no such attempt is left (settled meanwhile)
        CupomMudou,     // the order gained or lost its coupon meanwhile
        Falhou,         // a statement failed: nothing was written
    };
    [[nodiscard]] static RegistroVerificado RegistrarCupomVerificadoSAT(int pedido, int tipo, const QString &nomearq,
                                                                        const QString &datahora);
    // The coupon the device accepted for an attempt: its sat_venda row and
    // the attempt settled as accepted, in one transaction.
    [[nodiscard]] static bool GravarCupomTentativaSAT(int idTentativa, int pedido, const QString &nomearq,
                                                      const QString &datahora);
    // The cancellation the device accepted for an attempt: its sat_venda row,
    // the order's coupons marked cancelled (status 0) and the attempt
    // settled, in one transaction.
    [[nodiscard]] static bool GravarCancelamentoTentativaSAT(int idTentativa, int pedido, const QString &nomearq,
                                                             const QString &datahora);
    // The workstation whose SAT emitted the coupon of that key, when it was
    // recorded through an attempt; false when the statement fails.
    [[nodiscard]] static bool EstacaoCupomSAT(const QString &chave, QString *hostname);
    // What the order lists say of an order's unsettled coupon: "" (none),
    // "PENDENTE", "CANCELAMENTO PENDENTE", "SAT OCUPADO" or
    // "VERIFICAR NO SAT". An SQL expression over the order id column, and
    // its value for one order (false when the statement fails).
    static QString sqlSituacaoCupom(const QString &colunaPedido);
    [[nodiscard]] static bool SituacaoCupomSAT(int pedido, QString *situacao);

    // The accountant's monthly coupon package, by month ("yyyy-MM"; the
    // months sent and what went with them are read and marked by
    // EnvioMensalCupons). Holds the month for this workstation while it
    // sends it: false when it was sent or another workstation holds it (a
    // hold begun before validoDesde is taken over).
    [[nodiscard]] static bool ReservarEnvioMensal(const QString &mes, const QString &hostname, qint64 agora,
                                                  qint64 validoDesde);
    // Gives back this workstation's hold of a month that was not sent.
    [[nodiscard]] static bool LiberarEnvioMensal(const QString &mes, const QString &hostname);


    // ===== printers, print queue, servers (queryutility_printing.cpp) =====
    // Printers; a printer string is "name:host", host being the workstation
    // the printer is attached to (a bare name stands for this workstation's).
    // The printer's id (0 for an unknown name); *lido, when given, says
    // whether the statement ran at all.
    static int LeImpressora(Login *conn, const QString &printer, QSqlQueryModel *model, bool *lido = nullptr);
    // The same without a model; nothing when the statement failed: whether
    // the printer exists is then not known, and nothing is queued for it.
    [[nodiscard]] static std::optional<int> LeImpressoraV2(const QString &printer);
    // False, the model as it was, when the statement fails.
    [[nodiscard]] static bool ImpressorasCadastradas(Login *conn, QSqlQueryModel *impressoras);
    [[nodiscard]] static bool computerHasPrinter(const QString &host);
    // The printer of host that the cash drawer hangs on (marked "Gaveta"),
    // preferido when it is one of them; 0 when host has none (or the read
    // failed).
    static int gavetaDaEstacao(const QString &host, int preferido);

    // Print queue. LeFilaImpressao hands the printers' device paths on as
    // stored; the spooler checks them before it opens one.
    [[nodiscard]] static int GravaFilaImpressao(Login *conn, int idprt, int pedido, const QString &path, int relatorio, int mesa,
                                  int comanda);
    static int LeFilaImpressao(Login *conn, const QString &host, QSqlQueryModel *model);
    [[nodiscard]] static bool ApagaFilaImpressao(Login *conn, int pedido);

    // Button routing per workstation; printer 0 means none. The system name
    // of the printer routed to the button on host, empty when none is;
    // nothing when the route could not be read.
    [[nodiscard]] static std::optional<QString> ProcuraImpressora(int codigo, const QString &host);
    // The same route as a printer string of the printer's own workstation
    // ("nome_sistema:hostname") with the printer's id; empty and 0 when
    // nothing is routed. lida is false when the route could not be read:
    // whether anything prints there is then unknown, and the caller says
    // that the paper will not come (or holds what needs it).
    struct RotaLida {
        bool lida = false;
        int id = 0;
        QString impressora;
        bool existe() const { return lida && id != 0; }
    };
    [[nodiscard]] static RotaLida RotaImpressora(int codigo, const QString &host);
    [[nodiscard]] static int GravarImpressora(Login *conn, int local, int impressora, const QString &host);
    static QString SetarImpressora(Login *conn, int prt, QComboBox *comboBox, const QString &host);

    // Print servers of workstations. isServer: the port of hostname's print
    // server, 0 when it has none. ipServer: the address of the print server
    // of the printer's workstation with its port in *porta; empty and 0 when
    // there is none. Both give nothing (and port 0) when the statement
    // failed: the workstation is then no server, and nobody is a known one.
    [[nodiscard]] static std::optional<int> isServer(const QString &hostname);
    [[nodiscard]] static std::optional<QString> ipServer(int id, const QString &prt, int *porta);


    // ===== ticket renderers and order texts (queryutility_renderers.cpp) ==
    // The money fields of one order as stored with it: 0 desconto, 1 entrega,
    // 2 servico, 3 total, 4 id_endereco, 5 mesa.num_mesa, 6 obsfinal,
    // 7 dadosUser; no row when the order does not exist.
    [[nodiscard]] static bool LerTotaisPedido(int id, QSqlQueryModel *model);
    // The cover-charge exemption flag of the table of order id; false when
    // the order has no table.
    [[nodiscard]] static bool isencaoCouvert(int id);


    // ===== other families ==================================================

    // ----- the shop record (queryutility_shop.cpp) -------------------------
    // Columns by position: 0 nome, 1 endereco, 2 numero, 3 bairro, 4 cidade,
    // 5 estado, 6 cep, 7 fone, 8 inscrest, 9 cnpj, 10 site (scrambled Telegram
    // token), 11 facebook (scrambled maps key), 12 id_loja, 13 config,
    // 14 hora_abertura, 15 inscrmunicipal, 16 qte_mesas, 17 imprimecupom,
    // 18 numvias, 19 taxaextra_condo, 20 taxa_servico, 21 coord, 22 valcouvert,
    // 23 ligacouvert.
    [[nodiscard]] static bool LerLoja(Login *conn, QSqlQueryModel *model);
    // The service-fee setting as stored now (loja.taxa_servico), so that a
    // fee saved at any workstation reaches the next bill; nothing without a
    // shop row or when the statement fails (the copy read at start stays).
    [[nodiscard]] static std::optional<double> LerTaxaServico();

};

// The two statements on a table's order that the sale writer runs inside its
// own transaction when a round is sent to a table (queryutility_tables.cpp).
namespace Utility {
// id_pedido, total and status of the orders of one table occupation; false,
// the model as it was, when the statement fails.
[[nodiscard]] bool checkPedidoMesa(int idMesa, QSqlQueryModel *model);
// Turns the table's order into an entered one: status, the user who entered
// it, "Mesa <n>" as its courier text and now as its times.
[[nodiscard]] bool updatePedidoMesa(int idPedido, int numMesa, int status, const QString &user);
// The total, packaging flag and closing note of one order.
[[nodiscard]] bool updatePedido(int idPedido, Money total, bool embalagem, const QString &obsfinal);
} // namespace Utility
