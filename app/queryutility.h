// Data access: one static method per SQL statement family, all on the default
// connection. Failures are return values; nothing here talks to the user.
// Each statement family lives in its own queryutility_<family>.cpp and has its
// own section below.
#pragma once

#include "app/configtags.h"

#include <QDateTime>
#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Login;
class QComboBox;
class QJsonDocument;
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
    // Customers. LerDadosCliente gives 0 when the customer exists (the model
    // set) and 1 when not; the three counts give -1 when the statement fails.
    static bool LerClientebyNome(Login *conn, const QString &procura, QSqlQueryModel *cliente);
    static void lerCliente(const QString &procura, QSqlQueryModel *model, int limite);
    static int LerDadosCliente(int id, QSqlQueryModel *cliente);
    static int LerCliente(Login *conn, int id, QSqlQueryModel *cliente);
    static int verificaClienteCadastrado(const QString &rg, const QString &cpf);
    static int verificaRgCadastrado(const QString &rg);
    static int verificaCpfCadastrado(const QString &cpf);

    // Addresses and delivery fees; modo true: fees per neighbourhood (entrega),
    // false: per street by distance (entrega_ruas).
    static void LerEndereco(int id, bool modo, QSqlQueryModel *endereco);
    static bool updateDistancia(int id, float distancia);
    static int RuaAtiva(int id);
    static int BairroAtivo(int id);
    static float lerTaxaEntrega(int bai_nu);
    static bool atualizaEntregaRua(int id, float km);
    static void lerFaixakm(QSqlQueryModel *model);
    static float lerPrecoFaixakm(float km);

    // Condominiums (older postcode layout).
    static void LerCondominios(const QString &nomecondo, QSqlQueryModel *condo);
    static void LerRuasCondominio(const QString &filtro, int id, QSqlQueryModel *ruas);

    // Postcode databases: the log_ tables, and the cepbr_ ones (names ending
    // in V2); callers choose with Utility::checkNewBDCep.
    static bool LerEstados(QSqlQueryModel *model);
    static bool LerEstadosV2(QSqlQueryModel *model);
    static bool LerCidades(const QString &ufe, QSqlQueryModel *model);
    static bool LerCidadesV2(const QString &ufe, QSqlQueryModel *model);
    static void leCidadesbyUf(const QString &ufe, QSqlQueryModel *model);
    static void leCidadesbyUfV2(const QString &ufe, QSqlQueryModel *model);
    static void leCidades2(QSqlQueryModel *model);
    static void leCidades2V2(QSqlQueryModel *model);
    static void leCidades2V2Rua(QSqlQueryModel *model);
    static bool LerBairros(const QString &filtro, int loc_nu, QSqlQueryModel *model, int limite);
    static bool LerBairrosV2(const QString &filtro, int loc_nu, QSqlQueryModel *model, int limite);
    static bool lerRuas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model);
    static bool lerRuasV2(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model);
    static void lerRuasBairro(const QString &rua, const QString &bairro, int loc_nu_sequencial, QSqlQueryModel *modalruas);
    static bool lerCep(int cep);


    // ===== orders and order lines (queryutility_orders.cpp) ===============
    // Readers of one order. The bool readers fill the model only when their
    // statement ran; the void ones always hand it the executed query.
    static bool LerItensPedido(Login *conn, int pedido, QSqlQueryModel *model, int relat);
    static bool LerItensComanda(Login *conn, int pedido, int comanda, QSqlQueryModel *model, int relat);
    static bool LerPedido(Login *conn, int pedido, QSqlQueryModel *model);
    static bool LerClientePedido(Login *conn, int id, QSqlQueryModel *cliente);
    static void LerDetalhes(int idpedido, QSqlQueryModel *mdl);
    static void LerDetalhesComanda(int idpedido, int horariocomanda, QSqlQueryModel *mdl);
    static bool lerUltimosDetalhes(qint64 hora, QSqlQueryModel *model);
    // A customer's orders and sums.
    static void LerConsignados(int idcliente, QSqlQueryModel *pedidos);
    static float LerVouchers(int iduser, qint64 horaAbertura);
    static float lerDescIFOOD(qint64 ini, qint64 fim);
    // Lines: model has the LerDetalhes layout; qty 0 deletes.
    static bool WriteValues(int linha, QSqlQueryModel *model, int qty, const QString &obs);
    static bool WriteLineValues(int linha, QSqlQueryModel *model, int qty, const QString &obs);
    // The order header.
    static bool GravaCPFPedido(int id_pedido, const QString &cpf);
    static bool AtualizaPedido(int id_pedido, float desconto, float servico, float total, int modopag, int status,
                               int idcaixa, const QString &caixa, float voucher, float couvert);
    static bool AtualizaPedidobyCliente(int id_pedido, float desconto, float servico, float total, int modopag,
                                        int status, int idcaixa, const QString &caixa, float voucher, int id_cliente,
                                        int id_endereco);
    static bool AtualizaPedidoFormaPagto(int idpedido, int modo);
    static bool AtualizarModoPagto(int idPedido, int idCaixa, const QString &userCaixa, int modoPagto);
    // Status. The two lists are parallel; false when the batch failed.
    static bool AtualizarStatusPedido(QVariantList *status, QVariantList *id);
    static bool GravaStatusPedido(int id, int status, int idUser);
    // Cancellation from an online channel by its order id; true only when an
    // order was changed.
    static bool CancelbyCorrelation(const QString &tag, int newStatus);
    // Moves one order from the status a screen showed to a new one, in one
    // statement, so an order changed elsewhere meanwhile (cancelled, finished)
    // is left alone. Rows changed (0 when the order no longer had that
    // status), -1 when the statement failed.
    static int AtualizarStatusPedidoSe(int id, int statusAtual, int novoStatus);
    // The lines of every order in a status, in the LerDetalhes layout, ordered
    // as the queue (nickname, id) and inside one order as LerDetalhes.
    static void LerDetalhesFila(int status, QSqlQueryModel *mdl);


    // ===== order lists, cart, order inserts (queryutility_orderlists.cpp) =
    static bool LerPedidobyNum(int id, QSqlQueryModel *mdl);
    // Returns the time of the refresh as "hh:mm"; mdl is filled in every case.
    static QString LerPedidos(int status, const QString &entrada, const QString &caixa, const QString &entrega,
                              const QString &procura, int pagto, qint64 timestamp, qint64 time_final,
                              QSqlQueryModel *mdl, bool delivery);
    static bool lerPedidosbyCliente(int id, int hora, QSqlQueryModel *model);
    static bool LerFilaPedidos(int status, QSqlQueryModel *model);
    // The working cart of the logged-in user on one workstation.
    static bool InsertCart(int iduser, int idcardapio, float qtde, const QString &obs, float preco,
                           const QString &hostname, bool vendafrac);
    static bool ReadCart(const QString &hostname, QSqlQueryModel *model);
    // The cart of one user on one workstation only: a sale the same user is
    // building at another workstation stays.
    static bool ApagaCartHost(int iduser, const QString &hostname);
    static bool LerItemCartbyHora(int iduser, int hora, QSqlQueryModel *modal);
    // Orders of the online-ordering service; the caller holds the transaction.
    // InsertPedido returns the new id_pedido, 0 on failure.
    static int InsertPedido(const QString &user_entrada, const QString &user_caixa, const QString &user_cozinha,
                            const QString &user_entrega, int id_endereco, float desconto, float entrega, float total,
                            qint64 horario, qint64 limite, int status, int pagamento, float troco, int id_cliente,
                            const QString &horario_entrega, const QString &user_admin, int id_mesa, float servico,
                            int id_entrada, int id_caixa, int id_entrega, int embalagem, const QString &obsfinal,
                            int ad_admin, const QString &nickname, const QString &cpf, const QString &correationid,
                            const QJsonDocument &dadosUser);
    // 1 when every line was inserted, 0 at the first failure.
    static int InsertDetalhe(const QVariantList &id_pedido, const QVariantList &id_cardapio, const QVariantList &hora,
                             const QVariantList &qtde, const QVariantList &obs, const QVariantList &preco,
                             const QVariantList &fracao, const QVariantList &comanda, const QVariantList &id_usuario);


    // ===== online-ordering service records (queryutility_moxaro.cpp) ======
    static void LerMoxaro(QSqlQueryModel *model);
    // How many service orders with this id are stored (any age); -1 when the
    // statement failed, which the import must not take as "stored".
    static int CheckPedidoMoxaro(int idpedido);


    // ===== tables and tabs (queryutility_tables.cpp) ======================
    static bool lerMesasLivres(Login *conn, QSqlQueryModel *abertas);
    static bool LerMesasAbertas(Login *conn, QSqlQueryModel *abertas, int Status);
    // A free occupation of numMesa with its empty order, both or neither.
    static bool criarMesa(Login *conn, int numMesa);
    static bool FechaMesa(Login *conn, int idmesa);
    static int checkMesa(int num);
    static int checkPedidoMesa(int idMesa);
    static bool updateMesa(int id, int numPessoas);
    static bool mesaBlock(int id, int status, int flagServico, int couvert);
    static bool mesaServico(int id);
    // The occupation's cover-charge exemption flag (1 = no cover charged).
    static bool lerCouvertMesa(int id_mesa);
    static bool incluiServico(int id);
    // Moves order id (an online order for table nomeMesa) into the table's
    // order; the caller holds the transaction.
    static bool mergeMesaV2(int id, const QString &nomeMesa, float total, int *idPedido, qint64 *comanda);


    // ===== catalogue, menu and prices (queryutility_catalogue.cpp) ========
    // Menu groups whose kind shares a bit with status; the failed query goes to
    // the model as well (no rows).
    static void LerItemMenu(Login *conn, QSqlQueryModel *modal, int status);
    static void LerMenu(QSqlQueryModel *modal, int modo);
    static bool LeSubMenu(int submenu, QSqlQueryModel *model);
    static bool LerSubitens(Login *conn, int id, int idmenu);
    // The menu search: every word of filtro in the name, or the whole text in
    // the description, code or barcode; only entries on sale today.
    static bool LeCardapio(int idmenu, const QString &filtro, const QString &filtrotam, const QString &filtrotipo,
                           QSqlQueryModel *model, int ativo, int max);
    static bool LeItemCardapio(int idcardapio, QSqlQueryModel *model);
    static bool LerItensMenu(Login *conn, QSqlQueryModel *produtos, const QString &filtro, int tipomenu);
    static bool LerProdutos(Login *conn, QSqlQueryModel *produtos, const QString &filtro, const QString &categoria,
                            const QString &tam);
    static bool LerTipos(QSqlQueryModel *model);
    static bool LerCategoria(QSqlQueryModel *model);
    static void LerTamanho(QSqlQueryModel *modal);
    static bool LerUnidades(Login *conn, QSqlQueryModel *unidades);
    static bool GravarUnidades(Login *conn, int id, const QString &nome, float qde, int unid, const QString &strunid);
    static bool LerPercVenda(QSqlQueryModel *model);
    // 0 when the entry does not exist, -1 when the statement failed.
    static float LerPrecobyID(int id);
    static bool AtualPreco(int id_preco, float preco, const QString &cbarras);


    // ===== catalogue lookups, iFood ids (queryutility_lookups.cpp) ========
    // The menu entry of a shop code (first one found) and its group kind in
    // *tipo; 0 and -1 when there is none.
    static int LerItembyId(const QString &Id, int *tipo);
    static int lerItembyIdTam(const QString &Id, int idTam, int *tipo);
    static int lerTamanhobyId(const QString &codPdv);
    static bool ReadbyCode(const QString &code, QSqlQueryModel *model);
    static int checkIDbyTam(const QString &id, int idTam);
    // The entry carrying the code: its id when exactly one does, 0 when none
    // does (or for an empty code), CodeInUseSeveral when several do.
    static constexpr int CodeInUseSeveral = -1;
    static int checkID(const QString &id);
    static bool LeriFood(QSqlQueryModel *model);
    static bool lerMenuIfood(QSqlQueryModel *model);
    static bool lerItensIfood(int submenu, QSqlQueryModel *model);
    // Stores the iFood product ids by shop code; lists the products that match
    // no entry (empty when all matched).
    static QString atualUUID(const QStringList &nome, const QStringList &codigo, const QStringList &id);
    // The merchant ids of the active iFood stores.
    static QStringList lerLojasAtivas();


    // ===== promotions, happy hour, holidays (queryutility_promotions.cpp) =
    // data is "dd/MM".
    static bool testaFeriado(const QString &data);
    // Writes the happy-hour price to *valor when it applies now; true when a
    // happy hour is in force today, whether or not its window holds now.
    static bool lerItemHappyHour(int id, float *valor);
    static void lerPromocao(QSqlQueryModel *model);


    // ===== payment modes, brands, payments, register (queryutility_payments.cpp)
    static bool LerModosPagamento(int modo, QSqlQueryModel *model);
    static bool LerBandeiras(int modo, QSqlQueryModel *model);
    static bool GravaBandeira(int id, const QString &nome, int posicao, const QString &codigo, float taxaadm);
    static bool GravaStatusBandeira(int id, int status);
    // The brand named brand (compared whole, case ignored); 0 when none.
    static int lerBandeirabyBrand(const QString &brand);
    static int LerBandeirabyCodigo(const QString &codigo);
    // One formapagto row per element of valor; the lists are parallel.
    static bool GravaFormaPagto(Login *conn, int id, int num, const QVariantList &valor, const QVariantList &troco,
                                const QVariantList &modo, const QVariantList &bandeira, const QVariantList &id_caixa,
                                const QVariantList &data);
    static bool LerFormasPagtoPedido(int id, QSqlQueryModel *model);
    static void lerFormaPagtobyId(int id, QSqlQueryModel *model);
    static float lerPagtoAntecip(int idPedido);
    // Per payment mode: the cashier's opening amount, the mode, the sum taken
    // since inicio.
    static void LerFormaPagto(int iduser, QSqlQueryModel *totmdl, int inicio);
    static bool LerFormaPagtoByData(const QDate &data, QSqlQueryModel *model, int intervalo);
    static bool LerCartoesCredito(int inicio, int final, QSqlQueryModel *model);
    static float LerAberturaCaixa(int iduser);
    static bool checkCaixaAberto(int id);
    static int LerFechamentoCaixa2(int iduser, QSqlQueryModel *caixa);
    static int LerFechamentoCaixa(int iduser, QSqlQueryModel *caixa);
    static bool GravaFechamentoCaixa(int idfechacaixa, int idusuario, float abertura, float cartao, float vendacartao,
                                     float dinheiro, float vendadinheiro, qint64 timestamp);
    // The cashier's sign-off of a shift: signer, sign-off time, approval reset.
    static bool AssinaFechamento(int idfecha, int iduser, const QString &user);
    // One shift row with its cashier's name: nome, horario, total_cartao,
    // venda_cartao, total_dinheiro, venda_dinheiro, user_gerente, hor_abertura.
    static bool LerFechamentoPorId(int id, QSqlQueryModel *model);
    // Every ADMIN user (active or not): nome, username, email (the chat id).
    static bool LerAdmins(QSqlQueryModel *model);
    static bool lerCaixa(int id, QSqlQueryModel *model);
    static bool lerDetalhes(int user, int id, QSqlQueryModel *model, qint64 abertura, qint64 fechamento);
    static void LerFaturamento(qint64 ini, qint64 fim, QSqlQueryModel *mdl);
    static void LerFaturamentoByCartao(qint64 ini, qint64 fim, QSqlQueryModel *mdl);


    // ===== instalment plans (queryutility_instalments.cpp) ================
    // One parcelamento row per element of idpedido; the lists are parallel
    // (iduser holds the customers).
    static bool GravaParcelamento(QVariantList *idpedido, QVariantList *iduser, QVariantList *parcela,
                                  QVariantList *data, QVariantList *pago, QVariantList *numero, QVariantList *modo);
    static bool GravaStatusPagtoCarne(int id, int status, float valor, int modopagto, int user_id);
    static bool LerParcelamento(int id, QSqlQueryModel *model);
    static bool LerPagtoParcela(int id, QSqlQueryModel *model);
    static bool LerCarnebyCliente(const QString &nome, QSqlQueryModel *model, int pago);
    // Instalments whose data lies in the days data .. data + intervalo.
    static bool LerCarnebyData(const QDate &data, QSqlQueryModel *model, int pago, int intervalo);
    static bool LerCarneUntilDate(const QDate &data, QSqlQueryModel *model, int pago, int intervalo);
    static bool LerCarne(const QString &str, QSqlQueryModel *model, int pago);
    static bool lerTotalCarne(const QString &str, QSqlQueryModel *model);
    static bool LerCarnebyId(int id_cliente, QSqlQueryModel *model);
    static bool listarClientesAtraso(QSqlQueryModel *model);
    static bool ListarClientesParcelamento(QSqlQueryModel *model);
    static float LeSomaParcelasbyID(int id, int status);
    static float LeSomaParcelasAtrasobyID(int id);
    static float LerSomaParcelasAtraso();
    static float LerSomaParcelasAberto();
    static float LerSomaParcelas(int idcliente);


    // ===== withdrawals, advances, vouchers, blocks, coupons (queryutility_vouchers.cpp)
    // Withdrawals and cashier payments; modo is a mask of withdrawal kinds.
    static bool LerRetirada(int id_user, int data, QSqlQueryModel *model, int modo);
    static bool InserirRetirada(int id_user, const QString &obs, float valor, int modo);
    static bool ApagarRetirada(int id_retirada);
    static float TotalRetirada(int id_user, int data, int modo);
    static float TotalPagto(int id_user, int data);

    // Staff advances and salaries; data is the first moment of the month.
    static bool LerValeUsuario(int id_vale, QSqlQueryModel *model);
    static bool LerAdiantamentoUsuarios(int id_user, QSqlQueryModel *model, int data);

    // Vouchers and blocked customers.
    static int lerVoucherbyId(int id, float *voucher);
    static bool lerBloqueadobyId(int id);
    static bool LerVoucherbyNome(Login *conn, const QString &procura, QSqlQueryModel *voucher);
    static bool LerBloqueadobyNome(Login *conn, const QString &procura, QSqlQueryModel *cliente);

    // Discount coupons.
    static bool lerCupom(const QString &tag, QSqlQueryModel *model);
    static bool lerPrimeiraCompra(int idCliente, QSqlQueryModel *model);


    // ===== stock, consumables, recipes (queryutility_stock.cpp) ===========
    // Consumables.
    static bool LerItensConsumiveis(Login *conn, QSqlQueryModel *consumiveis, const QString &filtro);
    static bool GravarConsumivel(Login *conn, const QVariantList &id, const QVariantList &qtde);
    static bool AtualizarConsumivel(Login *conn, int id, float qtde);

    // Recipes.
    static bool LerIDIngredientes(Login *conn, int id_preco, QSqlQueryModel *ingredientes);
    static bool Ingredientes(Login *conn, QSqlQueryModel *ingredientes, const QString &filtro);
    static bool lerIngred(int id, QSqlQueryModel *model);

    // Stock. AtualEstoque adds quant to the stock of the entry id (an
    // id_preco) in one statement and reports whether it was stored.
    static void LerEstoque(Login *conn, QSqlQueryModel *modal, const QString &filtro, const QString &tp,
                           const QString &tam, int limit);
    static bool GravarEstoque(Login *conn, const QVariantList &idpreco, const QVariantList &qmin,
                              const QVariantList &qopt, const QVariantList &quant);
    static bool AtualizarItemEstoque(Login *conn, int id, float min, float opt, float quant);
    static bool AtualEstoque(int id, float quant);
    static bool lerEstoque(int id, QSqlQueryModel *model);
    // Stock rows of one item type below their programmed quantity:
    // 0 item_nome, 1 quant, 2 qopt.
    static bool LerEstoqueAbaixoProgramado(int idTipo, QSqlQueryModel *model);

    // Goods receipt. GravarEntrada gives empty text on success, else the error;
    // quantities keep four decimals, and chave is the access key of the
    // supplier's document (empty when it has none).
    [[nodiscard]] static QString GravarEntrada(int id, qint64 data, const QString &numnf, const QString &cean,
                                               const QString &descr, float valor, double qtde, const QString &ncm,
                                               const QString &cfop, const QString &csosn, const QString &orig,
                                               const QString &cstpis, const QString &ppis, const QString &vpis,
                                               const QString &cstcofins, const QString &pcofins,
                                               const QString &vcofins, const QString &chave = QString());
    static bool LerEntrada(const QString &filtro, QSqlQueryModel *model);
    [[nodiscard]] static bool GravaStatusEntrada(int id, const QString &nome, double ins, int status);


    // ===== sales reports (queryutility_reports.cpp) =======================
    // The horaitem of the last counted sale; 0 when nothing was counted yet and
    // -1 when the statement failed (the batch consumption then skips its run).
    static qint64 lerUltimoItem();
    static bool RelatorioItens(Login *conn, int horaini, int horafim, QSqlQueryModel *itens);
    static bool RelatorioIngredientes(Login *conn, int horaini, int horafim, QSqlQueryModel *ingredientes);
    static bool RelatorioRetirada(Login *conn, int horaini, int horafim, QSqlQueryModel *retirada);
    static void LerItensVendidos(qint64 ini, qint64 fim, const QString &tipo, QSqlQueryModel *itens);


    // ===== SAT tables (queryutility_sat.cpp) ==============================
    // Settings per workstation; the activation code is stored scrambled.
    static bool GravarConfigSat(Login *conn, int idsat, int regtribissqn, const QString &indratissqn,
                                const QString &cnpj, const QString &signac, const QString &codigo,
                                const QString &hostname);
    static int LerConfigSat(Login *conn, const QString &hostname, QSqlQueryModel *model);
    static bool AtivarSAT(int idsat, int modo);
    static bool LerStatusSAT(const QString &hostname);
    static bool temSat(const QString &hostname);

    // Tax classification of sellable entries.
    static bool LerSatItens(Login *conn, QSqlQueryModel *model, const QString &filtro, const QString &nome);
    static bool GravarSatItem(Login *conn, int idsat, int id_preco, const QString &cean, const QString &ncm,
                              const QString &cfop, const QString &vitem12741, int cst_icms, int csosn_icms,
                              int origem, float aliqicms, int cst_pis, float ppis, float aliqpis, int cst_cofins,
                              float pcofins, float aliqcofins);
    static bool GravarSatItensBatch(Login *conn, QVariantList *listid_preco, QVariantList *listorigem,
                                    QVariantList *listcsticms, QVariantList *listpercicms, QVariantList *liscsosn,
                                    QVariantList *listcstpis, QVariantList *listpercpis, QVariantList *listvaliqpis,
                                    QVariantList *listcstcofins, QVariantList *listperccofins,
                                    QVariantList *listvaliqcofins, QVariantList *listcean, QVariantList *listncm,
                                    QVariantList *listcfop, QVariantList *listvitem12741, QVariantList *listtribfed,
                                    QVariantList *listtribest, QVariantList *listtribmun);
    static bool ApagarSatItens(Login *conn, QVariantList *lista);
    static bool LerDadosFiscais(Login *conn, int id_preco, QSqlQueryModel *model);
    static bool CheckSatItens(QSqlQueryModel *model);

    // Payment codes and card accreditors.
    static bool LerSatModosPagamento(Login *conn, QSqlQueryModel *model);
    static bool LerSatCodigosPagamento(Login *conn, QSqlQueryModel *model);
    static bool GravarSatCodigoPagamento(Login *conn, int idmodopag, int id_satcod, int id_codigo);
    static bool LerSATModosPagamento(Login *conn, QSqlQueryModel *model);
    static bool LerSatCredenciadoras(Login *conn, QSqlQueryModel *model);
    static bool LerSatCartoes(Login *conn, QSqlQueryModel *model);
    static bool GravarSatCartao(Login *conn, int idmodopag, int id_satcartoes, int id_codigo);

    // Coupons of orders: status 0 marks the order's standing rows cancelled.
    static int GravarVendaSAT(Login *conn, int pedido, const QString &nomearq, const QString &datahora, int status);
    static int LerVendaSAT(Login *conn, int pedido, QSqlQueryModel *model, int status);


    // ===== printers, print queue, servers (queryutility_printing.cpp) =====
    // Printers; a printer string is "name:host".
    static int LeImpressora(Login *conn, const QString &printer, QSqlQueryModel *model);
    static int LeImpressoraV2(const QString &printer);
    static void ImpressorasCadastradas(Login *conn, QSqlQueryModel *impressoras);
    static bool computerHasPrinter(const QString &host);

    // Print queue. LeFilaImpressao hands the printers' device paths on as
    // stored; the spooler checks them before it opens one.
    static int GravaFilaImpressao(Login *conn, int idprt, int pedido, const QString &path, int relatorio, int mesa,
                                  int comanda);
    static int LeFilaImpressao(Login *conn, const QString &host, QSqlQueryModel *model);
    static bool ApagaFilaImpressao(Login *conn, int pedido);

    // Button routing per workstation; printer 0 means none.
    static QString ProcuraImpressora(int codigo, const QString &host);
    static int GravarImpressora(Login *conn, int local, int impressora, const QString &host);
    static QString SetarImpressora(Login *conn, int prt, QComboBox *comboBox, const QString &host);

    // Print servers of workstations.
    static int isServer(const QString &hostname);
    static QString ipServer(int id, const QString &prt, int *porta);


    // ===== ticket renderers and order texts (queryutility_renderers.cpp) ==
    // The money fields of one order as stored with it: 0 desconto, 1 entrega,
    // 2 servico, 3 total, 4 id_endereco, 5 mesa.num_mesa, 6 obsfinal,
    // 7 dadosUser; no row when the order does not exist.
    static bool LerTotaisPedido(int id, QSqlQueryModel *model);
    // The cover-charge exemption flag of the table of order id; false when
    // the order has no table.
    static bool isencaoCouvert(int id);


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

// The two statements on a table's order that the sale writer runs inside its
// own transaction when a round is sent to a table (queryutility_tables.cpp).
namespace Utility {
// id_pedido, total and status of the orders of one table occupation; the
// model is left as it was when the statement fails.
void checkPedidoMesa(int idMesa, QSqlQueryModel *model);
// Turns the table's order into an entered one: status, the user who entered
// it, "Mesa <n>" as its courier text and now as its times.
[[nodiscard]] bool updatePedidoMesa(int idPedido, int numMesa, int status, const QString &user);
} // namespace Utility
