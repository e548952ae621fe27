// The sales window: one maximised dialog that holds the counter, telephone,
// table, consignment and credit sale (tab 0) and the follow-up tabs. The
// order-entry operations live here: the menu search, the roads into the
// working cart, the cart with its total and the promotions that depend on
// the clock.
#pragma once

#include "app/money.h"
#include "app/openingcache.h"
#include "app/openingdeadline.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QModelIndexList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <memory>

class FechamentoConta;
class Login;
class QAbstractItemModel;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;
class QSystemTrayIcon;
class QTableView;
class QPrinter;
class QTableWidget;

class InserirExtras;

namespace Telegram {
class Bot;
}

namespace Ui {
class Venda;
}

class Venda : public QDialog
{
    Q_OBJECT

public:
    explicit Venda(Login *conexao, QWidget *parent = nullptr);
    ~Venda() override;

    void SetTelegram(Telegram::Bot *bot);

    // Finishing a sale (venda_finalizar.cpp).
    int FinalizarVenda(int modo, QString printer, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                       QLabel *label_valorentrega, Money pagamento, QLabel *label_valor,
                       QSqlQueryModel *adicionais, int idMesa, int numMesa, int numPessoas, int nFormaPagto,
                       QVariantList valor, QVariantList troco, QVariantList modoPagto, QVariantList bandeira,
                       bool embalagem, QLineEdit *lineEdit_obsfinal, QString cpf, QVariantList idCaixa,
                       QVariantList data, Money entrada, Money voucher, bool contaAberto, Money promocao,
                       QString printer2, Money descontoEntrega, bool retirarBalcao, QDateTime *vencimento);
    void LimparValores(int modo, QLabel *label_valor, QLabel *label_total, QLabel *label_valorentrega,
                       QLineEdit *lineEdit_obsfinal);
    void SetMoxaro(int *id);
    // The online-order list lives above the sales screen, so its owner hands
    // the screen the way to open it (the order id asks it to cancel one, 0 none).
    using AbreListaOnline = std::function<void(Login *conn, int idCancel)>;
    void setAbreListaOnline(AbreListaOnline abre) { abreListaOnline = std::move(abre); }
    // So is the cash-closing review: it is opened with the supervisor who
    // authorised (0 and empty texts when an ADMIN or GERENTE is logged in).
    using AbreAprovacaoCaixa = std::function<void(Login *conn, Telegram::Bot *bot, int idAdmin,
                                                  const QString &userAdmin, const QString &idTelegram)>;
    void setAbreAprovacaoCaixa(AbreAprovacaoCaixa abre) { abreAprovacaoCaixa = std::move(abre); }
    // And so is the sales analysis.
    using AbreAnaliseVendas = std::function<void(Login *conn, Telegram::Bot *bot)>;
    void setAbreAnaliseVendas(AbreAnaliseVendas abre) { abreAnaliseVendas = std::move(abre); }
    // So is the order dialog of the delivery list (true when it changed the
    // order) and the cashier's settlement of the selected orders.
    using AbrePedido = std::function<bool(Login *conn, const QModelIndex &indice, QSqlQueryModel *lista,
                                          const QString &prtPedido, const QString &prtComanda, Telegram::Bot *bot)>;
    void setAbrePedido(AbrePedido abre) { abrePedido = std::move(abre); }
    using AbreAcerto = std::function<void(Login *conn, int idUser, int idPedido, QVariantList *pedidos,
                                          QDateTime *inicio, QDateTime *final)>;
    void setAbreAcerto(AbreAcerto abre) { abreAcerto = std::move(abre); }
    // What the owner does once this screen changed who works the workstation
    // or its printers ("Trocar Usuário", the printer registry): the print
    // pass follows them.
    void setAoMudarEstacao(std::function<void()> aviso) { aoMudarEstacao = std::move(aviso); }

    // Empties the follow-up result lists that hold rows.
    // Empties the order lists of the tabs, but manter.
    void limpar_modal(QSqlQueryModel *manter = nullptr);

    // ---- follow-up tabs (venda_diarios.cpp, venda_consignacao.cpp,
    // venda_crediario.cpp, venda_abertos.cpp) --------------------------------
    // The day book of the period inicio..final with its totals; no widget of
    // its own: the filters, the calendar and the tab bar call it.
    void on_pushButton_atualfinalizados_clicked();
    // Consignment: the customer card and the consigned orders of a customer
    // (0: of all customers).
    void MostrarConsignador(int idCliente, int idEndereco, QSqlQueryModel *clientes, QSqlQueryModel *enderecos);
    void AtualizaConsignados(int idCliente);
    // Instalments: the open list's totals, the customers with instalments
    // and the paid list's totals.
    void AtualizaCarne();
    void AtualizarCliente();
    void AtualizaPagto();
    // Orders on account: every account, or those whose customer name holds
    // the text.
    void contasAberto();
    void mostraContasAberto(const QString &nome);

    // Menu search.
    int ProcuraCardapio(QTableView *tableView, QComboBox *comboBox_menu, QComboBox *comboBox_tipo,
                        QComboBox *comboBox_tamanho, QLineEdit *lineEdit_filtrar, QLabel *label_maxsel);
    void AtualizaCardapio(QSqlQueryModel *modal, QTableView *tableView);
    // Garment shops read barcodes through the search text itself.
    void LeituraCodigoBarras(QLineEdit *filtrar);

    // Roads into the cart.
    void InserirItens(int tela, int sabor, int max, int *maxadc, QTableView *tableView,
                      QTableWidget *tableWidget_carrinho, QLabel *label_total, QLabel *label_valorentrega,
                      QLabel *label_valor);

    // The working cart and the amounts due.
    void showcart(QTableWidget *tableWidget_carrinho);
    void MontaCart(QSqlQueryModel *cart, QTableWidget *tableWidget_carrinho);
    void calculatotal();
    void AtualizaTotal(int tela, QLabel *label_total, QLabel *label_valorentrega, QLabel *label_valor);

    // Removing cart lines.
    void ApagaItemCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                           QLabel *label_valorentrega, QLabel *label_valor);
    void LimpaCarrinho(int tela, QTableWidget *tableWidget_carrinho, QLabel *label_total,
                       QLabel *label_valorentrega, QLabel *label_valor);
    void cart_apagaitem(QList<QModelIndex> indexes);

    // Free delivery and the quantity promotions of table orders.
    void checarEntregaGratis();
    void checaPromocao(int idPedido);
    void lerItensMesa(int idPedido, QSqlQueryModel *model);
    [[nodiscard]] bool gravaDescontoPromo(int idPedido, Money desconto);

    // Read by the tests and by the sale writer.
    Money totalCarrinho() const { return total; }
    Money valorTotal() const { return valor_total; }
    Money descontoEntrega() const { return desconto_compra; }
    Money totalPromocaoCarrinho() const { return totalPromocao; }
    bool entregaGratisAberta() const { return entregaGratis; }
    int modoAtendimento() const { return modo_atendimento; }
    QSqlQueryModel *cartModel() const { return modalcart; }
    QSqlQueryModel *cardapioModel() const { return modalcardapio; }
    QSqlQueryModel *adicionaisModel() const { return modaladicionais; }
    // The customer's delivery fee as the customer choice sets it.
    void setEntrega(int idEndereco, Money taxa);
    int idCliente() const { return id_cliente; }
    int idEndereco() const { return id_endereco; }
    Money taxaEntrega() const { return taxa_entrega; }
    int idConsignado() const { return id_consignado; }

    // ---- attendance mode and customer card (venda_atendimento.cpp) -------
    // Opens the customer dialog for the mode and takes its confirmed
    // customer, address and fee; without an address, back to the counter.
    void LerFichaCliente(int indice);
    void MostrarCliente(int id, QSqlQueryModel *model);
    void MostrarEndereco(int id, QSqlQueryModel *model);

    // ---- the tick's status line (venda_status.cpp) ------------------------
    // The exit the control panel's "Fechar Sistema" asks for: the next tick
    // shows the closing notice and tells the web shop the shop closed, and
    // the program ends a few seconds later. Ignored while one is under way.
    void pedirFechamento();
    int estadoFechamento() const { return flagFechar; }
    // The window was closed to go back to the main dialog ("Menu Principal"
    // of the close button's question), not to end the program.
    bool voltarAoMenu() const { return voltarMenu; }
    // The once-per-screen check of iFood's catalogue against the price rows.
    void checarItensIfood(bool *check);

    // ---- delivery list, dispatch and order tickets ------------------------
    // (venda_delivery.cpp, venda_despacho.cpp, venda_impressao.cpp)
    // Dispatch of the selected orders with the courier chosen in
    // comboBox_entregador; no widget of its own.
    void on_pushButton_entrega_2_clicked();
    // Queues one order ticket per selected order of the list on the printer.
    void ImprimirPedido(QString impressora, QSqlQueryModel *model, QTableView *tabela, int modo);
    // The online-order list, as "Pedido Online" opens it; neither has a
    // widget of its own.
    void on_pushButton_ifood_clicked();
    void on_pushButton_delivonline_clicked();

    // ---- screen settings, records, account figures and start-up ----------
    // (venda_settings.cpp, venda_records.cpp, venda_mesas.cpp,
    // venda_contas.cpp, venda_fila.cpp, venda_startup.cpp)

    // Waiting times (config tags 1 and 4) and their captions.
    void leconfig();
    void AtualizaConfig();
    [[nodiscard]] bool AtualizaEspera(int idMoxaro, int minutos);
    [[nodiscard]] bool AtualizaTakeOff(int idMoxaro, int minutos);
    void botoesEspera(bool ativo);
    // User labels and the printer choices only managers may change.
    void ShowUser(QLabel *nome, QLabel *funcao);
    void habilitaImpressoras();
    void lercolab();
    // Start-up checks of the table definitions and the printers.
    bool checaDefMesas();
    bool VerificaPrinters();
    bool VerificaPrt(QString *lista);
    void checarMesas();
    void SetarTabDefault(int tab);

    // Dispatch and cancellation records; the caller holds the transaction.
    [[nodiscard]] bool GravarStatusPedido(const QVariantList &l_entrega, const QVariantList &l_status, const QVariantList &l_user,
                            const QVariantList &hora, const QVariantList &valor, const QVariantList &identregador,
                            const QVariantList &idcaixa, const QVariantList &usercaixa, const QVariantList &endereco);
    [[nodiscard]] bool FinalizarPedido(int status, const QVariantList &l_entrega, const QVariantList &l_status,
                         const QVariantList &l_admin, const QVariantList &l_idadmin);
    [[nodiscard]] bool ApagaTransf(int id);
    // Cancels the one order selected in the delivery list (a supervisor's
    // password unless an ADMIN or GERENTE is logged in); true when it was
    // cancelled. An order whose fiscal coupon stands is left to the order
    // dialog, which cancels the coupon too.
    bool CancelarPedido();
    [[nodiscard]] bool LeFormaPagto(int id, QSqlQueryModel *model);
    [[nodiscard]] bool GravaTransf(const QVariantList &list_formapagto, const QVariantList &listentrega,
                     const QVariantList &list_id_caixa, const QVariantList &list_id_pedido,
                     const QVariantList &list_valor, const QVariantList &list_total,
                     const QVariantList &list_horario);
    void AtualizaValores(QSqlQueryModel *model);

    // Lines of a table order and the change log.
    // falhaGravacao, when given, tells a refused write from a refused
    // supervisor.
    [[nodiscard]] bool alteraQtde(int linha, QSqlQueryModel *modeldetalhe, double novaQtde, const QString &novaObs,
                                  bool *falhaGravacao = nullptr);
    [[nodiscard]] bool gravaAlteracao(double quant, QSqlQueryModel *model, int linha);
    // True when the stored total differed and was rewritten. A failed
    // rewrite is reported to the operator and sets *falhou, so the caller
    // does not go on to the payment with a wrong total.
    bool calculaTotal(Money total, int idPedido, QSqlQueryModel *detalhes, bool *falhou = nullptr);
    [[nodiscard]] bool atualizaPedidoTotal(int id, Money valor);
    [[nodiscard]] bool apagarMesa(int num, int idMesa, int idPedido);

    // Customer account and instalment figures; stock of consigned goods.
    void mostraParcelas();
    [[nodiscard]] bool lerContasAberto(const QString &str, QSqlQueryModel *contas);
    [[nodiscard]] bool lerPedidosAberto(int id, QSqlQueryModel *pedidos);
    Money lerultimospedidos(int idcliente);
    void AtualizaUltimosPedidos(int id);
    [[nodiscard]] bool ControlarEstoqueItens(int idpreco, float quant, int modo);

    // The shop-wide print queue.
    [[nodiscard]] bool apagarFilaImpressao();
    // The printer page test: a sample page with no page margins and a 5 mm
    // text margin, on the given printer or the system's default one. Nothing
    // on the form starts it, so it is a plain member function, not a slot.
    void on_pushButton_clicked(QPrinter *printer = nullptr);

    Money totalDesconto() const { return total_desconto; }
    Money totalEntrega() const { return total_entrega; }
    Money totalValor() const { return total_valor; }
    Money totalPedidos() const { return total_pedidos; }
    Money totalParcelas() const { return total_parcelas; }
    Money totalAtraso() const { return total_atraso; }
    Money totalAnterior() const { return total_anterior; }
    bool gavetaNestaMaquina() const { return gaveta; }
    QString printerFinalizar() const { return printer_finalizar; }
    // The opening's reads share one budget of waiting on the server
    // (OpeningDeadline). abriu is false when it ran out: the screen said what
    // it could not read, and exec() returns at once, back to the main
    // dialog. The budget chosen and what the opening waited are kept.
    bool abriu() const { return m_abriu; }
    int prazoAberturaMs() const { return m_prazoAberturaMs; }
    qint64 esperaAberturaMs() const { return m_esperaAberturaMs; }
    int comandosNaoEnviadosAbertura() const { return m_naoEnviadosAbertura; }
    int exec() override;
    // This workstation's printers and the routes of the screen's print
    // actions were read. Until they are, no sale is recorded: finishing one
    // asks for them again, and holds the sale while they cannot be read.
    bool impressorasLidas() const { return m_impressorasLidas; }
    qint64 inicioFinalizados() const { return inicio; }
    qint64 finalFinalizados() const { return final; }

    // Left from an older cart table and an older selection table; the form
    // has none of these widgets, so they are plain methods nothing calls.
    void on_tableView_cart_activated(const QModelIndex &index);
    void on_tableWidget_cart_clicked(const QModelIndex &index);
    void on_tableWidget_cart_activated(const QModelIndex &index);
    void ApagarItemSelecao(int *max, QTableWidget *tableWidget);
    void limparselecoes(QTableWidget *tableWidget);
    void on_listView_menuadicionais_activated(const QModelIndex &index);
    // An older "close table" of the tables tab: the form has no such button
    // (the bill is closed from the table's double-click), and it does nothing.
    void on_pushButton_fecharmesa_clicked();
    // The week's accounts for the bot, when the screen receives it: nothing
    // is sent (the reports go from their own screens).
    void ContasSemanaCelular();

protected:
    // Escape asks as "Fechar Sistema" does and, confirmed, closes the same
    // way: closing this screen ends the program.
    void keyPressEvent(QKeyEvent *event) override;
    // The window's close button asks before anything goes: a manager may go
    // back to the main dialog, anyone may leave as "Fechar Sistema" does.
    void closeEvent(QCloseEvent *event) override;

private slots:
    // The cash shift screen; with checked false a cashier without an open
    // shift is asked first (venda_finalizar.cpp).
    void on_pushButton_caixa_clicked(bool checked);
    // "Aprovar Caixa": the cash-closing review, after a supervisor unless an
    // ADMIN or GERENTE is logged in.
    void on_pushButton_aprovaCaixa_clicked();
    // The sales analysis, for an ADMIN or after a supervisor's password.
    void on_pushButton_analisevendas_clicked();
    void on_pushButton_atendonline_clicked();
    void SearchItem();

    void on_comboBox_menu_2_activated(const QString &arg1);
    void on_comboBox_tamanho_2_activated(const QString &arg1);
    void on_comboBox_tipo_2_activated(const QString &arg1);
    void on_pushButton_inserir_2_clicked();
    void on_pushButton_apagar_2_clicked();
    void on_tableView_cardapio_2_doubleClicked(const QModelIndex &index);
    void on_pushButton_inseriritem_2_clicked();
    void on_pushButton_apagaritemcarrinho_2_clicked();
    void on_pushButton_limparcarrinho_2_clicked();
    void on_checkBox_retirarBalcao_clicked();
    void on_checkBox_imprimircupom_clicked();
    void on_pushButton_finalizarcompra_2_clicked();

    // Screen settings, printer choices and the print queue.
    void on_pushButton_entrega_clicked();
    void on_pushButton_entrega_balcao_clicked();
    void on_comboBox_impressoras_2_activated(const QString &arg1);
    void on_comboBox_impressoras_3_activated(const QString &arg1);
    void on_comboBox_impressoras_pedidos_activated(const QString &arg1);
    void on_comboBox_impressora_pedidos_2_activated(const QString &arg1);
    void on_comboBox_impressora_final_activated(const QString &arg1);
    void on_comboBox_impressora_final2_activated(const QString &arg1);
    void on_comboBox_parcelas_activated(int index);
    void on_comboBox_prtconsig_activated(const QString &arg1);
    void on_comboBox_prtAberto_activated(const QString &arg1);
    void on_pushButton_delFilaPrt_clicked();
    void on_pushButton_areaentrega_clicked();
    // The control panel's books (venda_financeiro.cpp): the bills for
    // administrators, the expenses.
    void on_pushButton_contasapagar_clicked();
    void on_pushButton_despesas_clicked();
    // The fiscal settings and the accountant's package (venda_sat.cpp).
    void on_pushButton_sat_clicked();
    void on_pushButton_enviocupons_clicked();
    // "Fechar Sistema" asks for the exit that the tick carries out;
    // "Configuração" opens the shop settings for an ADMIN or GERENTE
    // (venda_painel.cpp).
    void on_pushButton_fechar_clicked();
    void on_pushButton_config_clicked();
    void on_comboBox_atendimento_activated(int index);
    void on_calendarWidget_final_clicked(const QDate &date);
    // "Ativar Itens": pauses and resumes sales of entries, then searches the
    // menu again so that paused entries leave it.
    void on_pushButton_ativar_clicked();

    // The customer card.
    void on_pushButton_alterarcadastro_clicked();
    void on_pushButton_historico_clicked();
    void on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index);

    // The delivery and pick-up list.
    void on_pushButton_buscapedido_clicked();
    void on_comboBox_filtrostatus_activated(const QString &arg1);
    void on_comboBox_filtroentregador_activated(const QString &arg1);
    void on_comboBox_pagamento_activated(const QString &arg1);
    void on_comboBox_caixa_activated(const QString &arg1);
    void on_pushButton_hoje_clicked();
    void on_pushButton_inicio_clicked();
    void on_pushButton_inicio_2_clicked();
    void on_tableView_buscapedido_clicked(const QModelIndex &index);
    void on_tableView_buscapedido_doubleClicked(const QModelIndex &index);
    void on_tableView_buscapedido_activated(const QModelIndex &index);
    void on_pushButton_acertopedido_clicked();
    void on_comboBox_entregador_activated(const QString &arg1);

    // "Imprimir" of the open accounts.
    void on_Imprimir_clicked();

    // The tables tab (venda_tabmesas.cpp).
    void on_pushButton_lermesas_clicked();
    void on_tableView_mesas_clicked(const QModelIndex &index);
    void on_tableView_mesas_doubleClicked(const QModelIndex &index);
    void on_tableWidget_mesadetalhe_clicked(const QModelIndex &index);
    void on_tableWidget_mesadetalhe_doubleClicked(const QModelIndex &index);
    // A cell's double-click changes nothing (the row's double-click acts).
    void on_tableWidget_mesadetalhe_cellDoubleClicked(int row, int column);
    void on_pushButton_comanda_clicked();
    void on_pushButton_mudarmesa_clicked();
    void on_pushButton_moveitem_clicked();
    void on_pushButton_apagarMesa_clicked();
    void on_pushButton_reabrirMesa_clicked();

    // The day book (venda_diarios.cpp).
    void on_comboBox_entradafinal_activated(int index);
    void on_comboBox_caixa_final_activated(int index);
    void on_comboBox_filtroentregador_final_activated(int index);
    void on_comboBox_pagamento_final_activated(int index);
    void on_pushButton_okdiarios_clicked();
    void on_tableView_finalizados_clicked(const QModelIndex &index);
    void on_tableView_finalizados_doubleClicked(const QModelIndex &index);
    void on_pushButton_detalhepedido_clicked();
    void on_pushButton_pagtovisualizar_clicked();

    // Consignment (venda_consignacao.cpp).
    void on_pushButton_procurar_clicked();
    void on_tableView_consignados_clicked(const QModelIndex &index);
    void on_tableView_consignados_doubleClicked(const QModelIndex &index);
    void on_tableView_detalheconsig_doubleClicked(const QModelIndex &index);
    void on_pushButton_delitemconsig_clicked();
    void on_pushButton_prtconsig_clicked();

    // Instalments and their payments (venda_crediario.cpp).
    void on_pushButton_carneprocura_clicked();
    void on_calendarWidget_crediario_clicked(const QDate &date);
    void on_tableView_carne_clicked(const QModelIndex &index);
    void on_tableView_carne_doubleClicked(const QModelIndex &index);
    void on_pushButton_parcelas_clicked();
    void on_pushButton_prtcarne_clicked();
    void on_pushButton_analisecrediario_clicked();
    void on_calendarWidget_pagto_clicked(const QDate &date);
    void on_pushButton_pagto_clicked();
    void on_pushButton_printpagto_clicked();
    void on_tableView_pagto_doubleClicked(const QModelIndex &index);

    // Orders on account (venda_abertos.cpp).
    void on_pushButton_procuraCliente_clicked();
    void on_tableView_cliente_clicked(const QModelIndex &index);
    void on_tableView_pedabertos_clicked(const QModelIndex &index);
    void on_tableView_pedabertos_pressed(const QModelIndex &index);
    void on_pushButton_selTudo_clicked();
    void on_pushButton_selLimpar_clicked();
    void on_pushButton_selPagamento_clicked();
    void on_tableView_pedabertos_doubleClicked(const QModelIndex &index);
    // Enter on an order on account changes nothing.
    void on_tableView_pedabertos_activated(const QModelIndex &index);

    // The tab bar, the SAT switch and the sound test (venda_abas.cpp).
    void on_tabWidget_2_tabBarClicked(int index);
    void on_pushButton_ligasat_clicked();
    void on_checkBox_som_clicked(bool checked);

    // The control panel's admin buttons (venda_painel.cpp).
    void on_pushButton_trocarusuario_clicked();
    void on_pushButton_printFilaPrt_clicked();
    void on_pushButton_usuarios_clicked();
    void on_pushButton_impressoras_clicked();
    void on_pushButton_teste_clicked();
    void on_pushButton_alterarcardapio_clicked();

    // The switches of the online channels.
    void on_pushButton_ifoodonoff_clicked();
    void on_pushButton_moxaroonoff_clicked();

private:
    // Names the columns of a list's model; titles in UTF-8.
    struct Cabecalho {
        int coluna;
        const char *titulo;
    };
    static void rotular(QAbstractItemModel *model, std::initializer_list<Cabecalho> cabecalhos);
    // The payment dialog of a sale or a table bill, with this screen's fiscal
    // coupon and its chooser of the customer of an account sale.
    void ligaFechamento(FechamentoConta &fechamento);
    // The tick's part for the buttons that wait for the online-ordering
    // service: once the shop's id there is known (or the shop works without
    // it), "Ativar Itens" follows the workstations of the online channels.
    void habilitaBotoesOnline();
    // The tick's status part: exit, error and alarm labels, tray balloons,
    // the iFood workstation's state and the web shop switch.
    void atualizaStatus();
    void tratarFechamento();
    // A printer or the print server down is shown beside the tabs, on
    // whichever tab the cashier is selling, and not only on the control
    // panel; an empty text hides it.
    void avisoImpressao(const QString &texto);
    // Attendance: the counter fallback, the customer modes and the
    // consignment and instalment check of consignment and credit sales.
    void voltaBalcao();
    void atendimentoCliente(int modo);
    void checaConsignado(int modo);
    void mostraClienteEscolhido();
    QAbstractItemModel *linhasParaLista(QSqlQueryModel *detalhe);
    // Empties the delivery list's line panel.
    void limparLinhasDelivery();
    // The start-up sequence of the window (venda_startup.cpp).
    void iniciar();
    void preencheCombos();
    void atendimentoPorLoja();
    // What the kind of sale and the tabs offer to the role of whoever works
    // the screen: at opening and after a user switch.
    void atendimentoPorPapel();
    void avisosIniciais();
    void aplicaCores();
    // After a step of the opening: false when the opening's budget ran out;
    // the screen then says what it was reading (oque) and does not open.
    bool aberturaSegue(const QString &oque);
    // A box of the opening, left out once its budget ran out (the one
    // message of aberturaSegue says it all).
    void avisoAbertura(const QString &titulo, const QString &texto);
    // The printers and the routes of the nine print actions into their
    // boxes and routing strings; false when they could not be read (the
    // boxes then hold "Não Imprimir" only and are off, nothing prints).
    bool lerImpressoras();
    // Before a sale is recorded: printers not read yet are asked for again;
    // false, the operator told and the cart kept, while they cannot be.
    bool impressorasProntas();
    // One waiting time: keypad, config tag, captions and the web shop.
    void mudaEspera(int tag, int *limite, bool retirada);
    // Stores a printer choice and rebuilds the combo and its routing string.
    void escolheImpressora(int codigo, QComboBox *combo, QString *rota);
    void refreshCart();
    // The tables tab: choosing a table, the table of the selected cell, the
    // row of a table in the list, the chosen table's lines, its total
    // written back after a change, its deletion, the supervisor rule of
    // config tag 48.
    void escolherMesa(int row);
    int mesaSelecionada();
    int linhaDaMesa(int idMesa) const;
    void mostrarLinhasMesa();
    bool gravaTotalMesa(const QString &titulo);
    void apagaMesaEscolhida();
    bool autorizaMesa(const QString &titulo);
    // The day book's list and an order of an instalment list as text.
    void mostrarFinalizados();
    void prepararFinalizados();
    void mostrarPedidoTexto(QSqlQueryModel *lista, QTableView *view, const QString &titulo);
    // Consignment: the lines of an order, an order recomputed after goods
    // came back, the stock of a cart item's lines.
    void mostrarLinhasConsignado(int idPedido);
    [[nodiscard]] bool recalculaConsignado(int idPedido);
    [[nodiscard]] bool devolveEstoqueGrupo(int row, double novaQtde);
    // Orders on account: the net amount of an order and one cell per
    // selected order.
    Money liquidoAberto(int row) const;
    QModelIndexList pedidosAbertosSelecionados() const;
    // Finishing a sale (venda_finalizar.cpp): the payment dialog, the CF-e emission inside the sale's transaction
    // and the instalment sheet.
    bool cobrar(int modoDialogo, Money *voucher);
    bool emissaoCupom(int idPedido, Money valor, const QString &printer, const QString &cpf);
    void imprimirCarne(int idPedido);
    void prontoParaProximo();
    // Runs the flavours and add-ons dialog for the chosen flavours; the
    // dialog writes the cart itself.
    void runFlavourDialog(int tela, const QList<int> &ids, const QList<int> &qtde, const QStringList &obs);
    // The flavours dialog, built once and kept for every item of the screen
    // (building and showing a new one took longer than the item's own
    // statements); as built at each call.
    InserirExtras &dialogoDeSabores();
    std::unique_ptr<InserirExtras> dialogoSabores;
    // Cart rows of one item share hora and the item key (column 16 of the
    // cart model).

    // The settings, printers and routes, payment modes and holiday of the
    // day are read once while the screen is open, not at every line and
    // dialog: made before anything is read.
    OpeningCache abertura;
    std::unique_ptr<OpeningDeadline> prazoAbertura;
    bool m_abriu = true;
    int m_prazoAberturaMs = 0;
    qint64 m_esperaAberturaMs = 0;
    int m_naoEnviadosAbertura = 0;
    bool m_impressorasLidas = false;
    // The day's finished orders are read when their tab is first shown,
    // not at the opening, which never shows them.
    bool m_finalizadosPorLer = false;
    void abaMostrada(int index);
    Ui::Venda *ui = nullptr;
    Login *conn = nullptr;
    Telegram::Bot *telegrambot = nullptr;
    int *moxaro_idpizzaria = nullptr;
    QSystemTrayIcon *mSystemTrayIcon = nullptr;
    QTimer spooler;
    QSortFilterProxyModel *sortClientes = nullptr;
    QSqlQuery *cliente = nullptr;
    // The add-on query of the older selection table, handed to the add-on
    // model again when that table is emptied (ApagarItemSelecao); nothing
    // runs it.
    std::unique_ptr<QSqlQuery> queryadicionais;

    QSqlQueryModel *modos_ativos = nullptr;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQueryModel *modalcolab = nullptr;
    QSqlQueryModel *geral = nullptr;
    QSqlQueryModel *modalimpressora = nullptr;
    QSqlQueryModel *loja = nullptr;
    QSqlQueryModel *detalhe = nullptr;
    QSqlQueryModel *modal_diario = nullptr;
    QSqlQueryModel *modalcart = nullptr;
    QSqlQueryModel *modalcardapio = nullptr;
    QSqlQueryModel *modalsubmenu = nullptr;
    QSqlQueryModel *modaladicionais = nullptr;
    QSqlQueryModel *modalcliente = nullptr;
    QSqlQueryModel *modalendereco = nullptr;
    QSqlQueryModel *modalconsignador = nullptr;
    QSqlQueryModel *cliente_parcelas = nullptr;
    QSqlQueryModel *finalizados = nullptr;
    QSqlQueryModel *finaldetalhe = nullptr;
    QSqlQueryModel *deliveryDetalhe = nullptr;
    QSqlQueryModel *formapagto = nullptr;
    QSqlQueryModel *mesas = nullptr;
    QSqlQueryModel *consignados = nullptr;
    QSqlQueryModel *detalheconsignado = nullptr;
    QSqlQueryModel *carne = nullptr;
    QSqlQueryModel *carnepago = nullptr;
    QSqlQueryModel *ContasAberto = nullptr;
    QSqlQueryModel *PedidosAbertos = nullptr;
    QSqlQueryModel *abertoDetalhe = nullptr;

    QString printer_finalizar, printer_finalizar2, printer_pedidos, printer_pedidos2, printer_finalizado,
        printer_finalizado2, printer_parcela, printer_consig, printer_aberto;
    bool gaveta = false;

    // The sale in progress.
    int modo_atendimento = 1;
    int oldIndice = -1;
    int tabdefault = 0;
    int id_cliente = 0;
    int id_endereco = 0;
    QString numcpf;
    QString CorrelationID;
    int id_mesa = 0, nummesa = 0, numpessoas = 0, horario_comanda = 0, idApagarMesa = 0, id_pedidomesa = 0;
    int indice_mesa = 0;
    QString NomeComanda;
    int max_sel = 0;
    int maxseladc = 0;
    int horaitem = 0;
    QString filtraritem;
    QString filtraritem_old;
    int ntasks = 0;
    QList<int> listIdSabores;
    QStringList listSabores;
    QStringList m_abasDoPapel; // the captions of the tabs a waiter does not see
    Money desconto, total, taxa_entrega, entregaEndereco, valor_pagamento, desconto_compra, totalPromocao, minEntrGratis;
    Money valor_total, valor_entrada, totalSelecao;
    bool flag_entrega = false, CartEmUso = false, entregaGratis = false, imprimircupom = false,
         flagContaAberto = false;
    bool pagtoentrada = false;
    int id_bandeira = 0, nformapagto = 0;
    QVariantList formapagto_valor, formapagto_modo, formapagto_bandeira, formapagto_troco, formapagto_idcaixa,
        formapagto_data;
    // The id of the mode each payment was taken in, beside formapagto_modo.
    QVariantList formapagto_idmodo;
    int id_printpedido = -1;
    int idVoucher = 0; // the customer's voucher the payment dialog applied

    // The follow-up tabs.
    qint64 inicio = 0, final = 0;
    QDateTime deliv_inicio, deliv_final, ifoodPoolingOld, dataParcela;
    QDate qsemana;
    int id_pedidodiario = 0, id_pedidoaberto = 0, id_pedidofinal = 0, linha_pedido = 0;
    Money valor_pedidodiario, desconto_pedidodiario, entrega_pedidodiario, valor_final, finalizados_desconto,
        finalizados_entrega, finalizados_valor, finalizados_pedidos, total_desconto, total_entrega, total_valor,
        total_pedidos;
    int apaga_consignado = 0, indice_consignado = 0, id_consignado = 0;
    Money total_consig;
    int num_parcela = 1, modo_pagto = 0, idClienteFiado = 0;
    Money total_carne, valor_parcela, total_parcelas, total_atraso, atraso_cliente, total_anterior;
    QString nome_bandeira, nomebandeira;
    QString checkIfood;
    bool checarIfood = true;
    int idCancelbyPDV = 0;
    AbreListaOnline abreListaOnline;
    AbreAprovacaoCaixa abreAprovacaoCaixa;
    AbreAnaliseVendas abreAnaliseVendas;
    AbrePedido abrePedido;
    AbreAcerto abreAcerto;
    std::function<void()> aoMudarEstacao;
    // The lines of the order last clicked in the delivery list, the day
    // book and the open accounts.
    QAbstractItemModel *linhasDelivery = nullptr;
    QAbstractItemModel *linhasFinalizados = nullptr;
    QAbstractItemModel *linhasAberto = nullptr;
    // A supervisor authorised the table operation under way: its writes do
    // not ask again.
    bool supervisorJaAutorizou = false;
    int flagFechar = 0;
    bool voltarMenu = false;
    QDateTime horaFechar;
    QWidget *msgFechar = nullptr;
    int minuto = -1;
    bool flagAtivar = false;
    int id_satconfig = 0;
    bool checkSat = false;
};
