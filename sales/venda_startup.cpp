// The start-up of the sales window, in its fixed order: later steps read
// what earlier ones set (the models, the printer routing, the filled
// combos, the attendance mode and the running search timer).
#include "ui_venda.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/copiasloja.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/openingdeadline.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/sqlstatement.h"
#include "checkout/mesa.h"
#include "printing/printerbutton.h"
#include "printing/printerrouting.h"
#include "sales/venda.h"
#include "widgets/databasesortproxy.h"
#include "widgets/delegates/colordeadlinedelegate.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/connectionindicator.h"


#include <QCalendarWidget>
#include <QDebug>
#include <QIcon>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QAbstractItemView>
#include <QEvent>
#include <QPalette>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>

namespace {
// Tab numbering "first:count"; one that could not be read keeps the
// numbering already known (a table is not taken for a tab on a failed read).
void lerComandas()
{
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::Comandas);
    if (!lida.lida) {
        qWarning() << "venda_startup: numeração das comandas não lida; fica" << Base_comanda << Qtde_comandas;
        return;
    }
    if (lida.valor.isEmpty())
        return;
    const QStringList partes = lida.valor.split(QLatin1Char(':'));
    Base_comanda = partes.value(0).toInt();
    Qtde_comandas = partes.value(1).toInt();
}

bool cozinhaEmUso()
{
    bool ok = false;
    const int v = cozinha.trimmed().toInt(&ok);
    return ok && v != 0;
}

// Item views draw their whole viewport again when their window is activated
// or deactivated, for the selection's inactive colours. Every item through
// the flavours dialog deactivates and activates the sales screen: its menu
// list and cart were drawn whole twice per item. Where the palette draws
// both states alike there is nothing to draw again, and the event stops at
// the viewport.
class MesmaCorInativa : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) && o->isWidgetType()) {
            const QPalette &p = static_cast<QWidget *>(o)->palette();
            if (p.isEqual(QPalette::Active, QPalette::Inactive))
                return true;
        }
        return QObject::eventFilter(o, e);
    }
};

QString estilo(const char *classe, const char *cor)
{
    return QStringLiteral("%1{ background-color: %2 }").arg(QLatin1String(classe), QLatin1String(cor));
}
} // namespace

void Venda::iniciar()
{
    const QDateTime agora = Clock::now();
    // The reads below share one budget of waiting: a server that holds a
    // table keeps the screen from opening for seconds, not minutes.
    prazoAbertura = std::make_unique<OpeningDeadline>();
    m_prazoAberturaMs = prazoAbertura->milliseconds();

    // 1. Form and flags: a plain window with minimise and maximise buttons
    // and no close button.
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    ConnectionIndicator::attach(this);
    auto *mesmaCor = new MesmaCorInativa(this);
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        view->viewport()->installEventFilter(mesmaCor);
    // The cashier lives in this screen: it takes the whole monitor and its
    // layouts grow with it. A window manager keeps it maximised; without one
    // it still covers the free part of the screen below a title bar's room.
    if (const QScreen *tela = screen()) {
        const int tituloJanela = qMax(32, style()->pixelMetric(QStyle::PM_TitleBarHeight));
        setGeometry(tela->availableGeometry().adjusted(0, tituloJanela, 0, 0));
    }

    // 2. Table definitions.
    if (!checaDefMesas())
        avisoAbertura(QStringLiteral("Erro na Definição de Mesas"),
                      QStringLiteral("Por favor, atualize sua definição de mesas antes de iniciar as operações"));
    if (!aberturaSegue(QStringLiteral("a definição das mesas")))
        return;

    // 3.-4.
    ifoodPoolingOld = agora;
    mSystemTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral("images/mx_pq.png")), this);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        mSystemTrayIcon->setVisible(true);

    // 5.-7.
    checarEntregaGratis();
    listSabores.clear();
    listIdSabores.clear();
    QueryUtility::gravaAuditoria(QStringLiteral("Venda"), false);
    ui->label_nomerestaurante->setText(NomeRestaurante);
    if (!aberturaSegue(QStringLiteral("a entrega grátis")))
        return;

    // 8. The online store keeps the state the operator chose: opening the
    // window asks the service for that state again, never for "open" over
    // a store that was switched off.
    ui->pushButton_moxaroonoff->setText(QStringLiteral("Moxaro"));
    ui->pushButton_moxaroonoff->setStyleSheet(MoxaroOnline ? estilo("QPushButton", "green")
                                                           : estilo("QPushButton", "red"));
    Moxaro_Status = MoxaroOnline ? 2 : 1;

    // 9.-10. The payment modes, asked once more when the first read fails.
    modos_ativos = new QSqlQueryModel(this);
    if (!QueryUtility::LerModosPagamento(1, modos_ativos)
        && (prazoAbertura->expired() || !QueryUtility::LerModosPagamento(1, modos_ativos)))
        avisoAbertura(QStringLiteral("Formas de pagamento"),
                      QStringLiteral("Não foi possível ler as formas de pagamento: os filtros de pagamento desta "
                                     "tela ficam sem elas."));
    if (!aberturaSegue(QStringLiteral("as formas de pagamento")))
        return;
    ShowUser(ui->label_userid, ui->label_funcao);
    leconfig();
    AtualizaConfig();
    if (!aberturaSegue(QStringLiteral("os tempos de espera")))
        return;

    // 11. Main menu groups.
    modalmenu = new QSqlQueryModel(this);
    if (!QueryUtility::LerItemMenu(conn, modalmenu, 1))
        avisoAbertura(QStringLiteral("Cardápio"), QStringLiteral("Erro na leitura dos grupos do cardápio!"));
    if (!aberturaSegue(QStringLiteral("os grupos do cardápio")))
        return;
    for (int i = 0; i < modalmenu->rowCount(); ++i)
        ui->comboBox_menu_2->addItem(modalmenu->data(modalmenu->index(i, 0)).toString(),
                                     modalmenu->data(modalmenu->index(i, 1)).toInt());

    // 12. Tab numbering "first:count".
    lerComandas();
    if (!aberturaSegue(QStringLiteral("a numeração das comandas")))
        return;
    // The settings this screen keeps follow a change saved at any
    // workstation (the settings it reads when used are dropped for it).
    if (CopiasLoja *copias = CopiasLoja::atual())
        connect(copias, &CopiasLoja::atualizadas, this, [this] {
            leconfig();
            AtualizaConfig();
            lerComandas();
        });

    // 13. The remaining models, the customer query and its proxy.
    for (QSqlQueryModel **m : {&modalcolab, &geral, &modalimpressora, &loja, &detalhe, &modal_diario, &modalcart,
                               &modalcardapio, &modalsubmenu, &modaladicionais, &modalcliente, &modalendereco,
                               &modalconsignador, &cliente_parcelas, &finalizados, &finaldetalhe, &deliveryDetalhe,
                               &formapagto, &mesas, &consignados, &detalheconsignado, &carne, &carnepago,
                               &ContasAberto, &PedidosAbertos, &abertoDetalhe})
        *m = new QSqlQueryModel(this);
    cliente = new QSqlQuery;
    queryadicionais = std::make_unique<QSqlQuery>();
    sortClientes = new DatabaseSortProxy(this);

    // 14. First menu search.
    max_sel = ProcuraCardapio(ui->tableView_cardapio_2, ui->comboBox_menu_2, ui->comboBox_tipo_2,
                              ui->comboBox_tamanho_2, ui->lineEdit_filtrar_2, ui->label_maxsel_2);
    if (!aberturaSegue(QStringLiteral("o cardápio")))
        return;

    // 15. A sale starts with an empty cart. Only this workstation's rows go:
    // the same user may have a sale in progress on another workstation.
    {
        SqlStatement limpa;
        limpa.prepare(QStringLiteral("delete from cart where id_usuario=:usuario and hostname=:host"));
        limpa.bindValue(QStringLiteral(":usuario"), user_id);
        limpa.bindValue(QStringLiteral(":host"), hostname);
        if (!QueryUtility::exec(limpa)) {
            qWarning() << "Venda: limpar carrinho" << limpa.lastError().text();
            avisoAbertura(QStringLiteral("Carrinho"),
                          QStringLiteral("O carrinho anterior não foi limpo:\n") + QStringLiteral("Erro na gravação de dados!"));
        }
    }
    if (!QueryUtility::ReadCart(hostname, modalcart))
        qWarning() << "venda_startup: ReadCart falhou";
    showcart(ui->tableWidget_carrinho_2);
    modo_atendimento = 1;
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    if (!aberturaSegue(QStringLiteral("o carrinho")))
        return;

    // 16. Printers of every print action on this workstation, asked once
    // more when the first read fails. Unread, nothing of this screen would
    // print: the operator is told, and no sale is recorded until they are
    // read (finishing a sale asks again).
    if (!lerImpressoras() && !prazoAbertura->expired())
        lerImpressoras();
    if (!aberturaSegue(QStringLiteral("as impressoras desta estação")))
        return;

    // 17.-20.
    preencheCombos();
    if (!aberturaSegue(QStringLiteral("os colaboradores, os tipos e os tamanhos")))
        return;

    // 21. Garment shops keep instalment booklets.
    if (tipoloja == 1) {
        ui->tableView_carne->setModel(carne);
        rotular(carne, {{0, "Vencimento"}, {1, "Parcela"}, {2, "Nome"}, {3, "Venda"}, {4, "Data da Venda"},
                        {5, "Valor (R$)"}});
        ui->tableView_carne->setItemDelegateForColumn(0, new DateFormatDelegate(this));
        ui->tableView_carne->setItemDelegateForColumn(4, new DateFormatDelegate(this));
        ui->tableView_carne->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
        for (int c : {6, 9, 10})
            ui->tableView_carne->setColumnHidden(c, true);
        ui->tableView_carne->setItemDelegate(new ColorDeadLineDelegate(this));
        ui->comboBox_pagamento_final->addItem(QStringLiteral("Crediário"), 128);
        ui->checkBox_retirarBalcao->hide();
    }

    // 22. The shop record; consignment only where it is allowed.
    if (!QueryUtility::LerLoja(conn, loja))
        qWarning() << "venda_startup: LerLoja falhou";
    if (!aberturaSegue(QStringLiteral("o cadastro da loja")))
        return;
    ui->tabWidget_2->setTabEnabled(4, false);
    if (consignacao) {
        ui->tabWidget_2->setTabEnabled(4, true);
        ui->comboBox_pagamento_final->addItem(QStringLiteral("Consignação"), 8);
    }

    // 23. Every active payment mode in both payment filters.
    for (int i = 0; i < modos_ativos->rowCount(); ++i) {
        const QString nome = modos_ativos->data(modos_ativos->index(i, 0)).toString();
        const QVariant mascara = modos_ativos->data(modos_ativos->index(i, 2));
        ui->comboBox_pagamento->addItem(nome, mascara);
        ui->comboBox_pagamento_final->addItem(nome, mascara);
    }

    // 24. SAT.
    {
        QSqlQueryModel satConfig;
        id_satconfig = QueryUtility::LerConfigSat(conn, hostname, &satConfig);
        if (id_satconfig < 0) {
            // The device's switch stays off until the screen opens again.
            id_satconfig = 0;
            avisoAbertura(QStringLiteral("SAT Config"), QStringLiteral("Erro na leitura da configuração do SAT!"));
        }
    }
    if (!aberturaSegue(QStringLiteral("a configuração do SAT")))
        return;
    if (libsat != 0) {
        checkSat = QueryUtility::CheckSatItens(detalhe);
        if (!aberturaSegue(QStringLiteral("a classificação fiscal dos itens")))
            return;
        if (checkSat && detalhe->rowCount() > 0) {
            Utility::critical(this, QStringLiteral("SAT Config"),
                              QStringLiteral("Existem itens que não estão com classificação fiscal"));
            ui->label_itensSat->setText(QStringLiteral("S@t: ERRO!"));
            ui->label_itensSat->setStyleSheet(estilo("QLabel", "red"));
        } else if (checkSat) {
            ui->label_itensSat->setText(QStringLiteral("S@t: OK"));
            ui->label_itensSat->setStyleSheet(estilo("QLabel", "green"));
        }
        detalhe->clear();
        // Printers that could not be read were said so already.
        if (!gaveta && m_impressorasLidas)
            Utility::information(this, QStringLiteral("Impressão de Cupom Fiscal"),
                                 QStringLiteral("Esta máquina não imprime Cupom Fiscal"));
        imprimircupom = ImprimirCupom;
        ui->checkBox_imprimircupom->setChecked(imprimircupom);
        ui->pushButton_ligasat->setText(QStringLiteral("S@T"));
        ui->pushButton_ligasat->setStyleSheet(estilo("QPushButton", "green"));
    } else {
        imprimircupom = false;
        ui->checkBox_imprimircupom->setChecked(false);
        ui->checkBox_imprimircupom->setEnabled(false);
        ui->pushButton_ligasat->setText(QStringLiteral("S@T"));
        ui->pushButton_ligasat->setStyleSheet(estilo("QPushButton", "red"));
    }

    // 25.-26. The search tick enables the menu buttons once the shop is on
    // the online service.
    flagAtivar = false;
    ui->pushButton_alterarcardapio->setEnabled(false);
    ui->pushButton_ativar->setEnabled(false);
    connect(&spooler, &QTimer::timeout, this, &Venda::SearchItem);
    spooler.start(100);

    // 27. The coupon files' folder as the start read it stays when it cannot
    // be read now; the iFood check only warns, and is off then.
    const QueryUtility::ConfigLida pastaCupom = QueryUtility::LerConfigLida(ConfigTag::DirCupom);
    if (pastaCupom.lida)
        dir_cupom = pastaCupom.valor;
    else
        qWarning() << "venda_startup: pasta dos cupons não lida; fica" << dir_cupom;
    QueryUtility::LerConfig(ConfigTag::VerificaIfood, &checkIfood);
    if (checkIfood.isEmpty())
        checkIfood = QStringLiteral("0");
    if (!aberturaSegue(QStringLiteral("as configurações da tela")))
        return;

    // 28. Finished orders: managers look further back.
    const QDate hoje = agora.date();
    ui->calendarWidget_final->setMinimumDate(hoje.addDays((user_tipo & (Role::Admin | Role::Gerente)) ? -90 : -30));
    ui->calendarWidget_final->setMaximumDate(hoje.addDays(1));
    inicio = QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch();
    final = QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch();
    qsemana = hoje;

    // 29.-30.
    habilitaImpressoras();
    atendimentoPorLoja();
    if (!aberturaSegue(QStringLiteral("os pedidos e as mesas do dia")))
        return;

    // 31.-32.
    modo_atendimento = ui->comboBox_atendimento->count() > 0 ? ui->comboBox_atendimento->currentData().toInt() : 0;
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    ui->label_msgerror->clear();
    ui->lineEdit_filtrar_2->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_filtrar_2->setFocus();

    // 33.-34.
    avisosIniciais();
    if (!aberturaSegue(QStringLiteral("a configuração de impressão dos itens")))
        return;
    // Said once the screen is sure to open: the server refuses a read of a
    // held table before the budget runs out, and a screen that then does not
    // open has no sales to tell of.
    if (!m_impressorasLidas)
        Utility::critical(this, QStringLiteral("Impressoras"),
                          Utility::impressorasNaoLidas(
                              QStringLiteral("as vendas desta tela não serão impressas. Nenhuma venda será gravada "
                                             "enquanto elas não forem lidas; ao finalizar cada venda, a leitura é "
                                             "tentada de novo.")));
    // The rest reads nothing: the opening's budget ends here.
    m_esperaAberturaMs = prazoAbertura->spentMilliseconds();
    prazoAbertura.reset();

    // 35.-36.
    setWindowState(windowState() | Qt::WindowMaximized);
    ui->tabWidget_2->setCurrentIndex(0);
    if (modoSpooler == 0) {
        ui->label_tcpserver->setText(QStringLiteral("Pooling"));
        ui->label_tcpserver->setStyleSheet(estilo("QLabel", "green"));
    } else if (modoSpooler == 3) {
        // Without a port of its own the server does not listen at all.
        ui->label_tcpserver->setText(portaServer > 0
                                         ? QStringLiteral("Servidor de Impressão: porta %1").arg(portaServer)
                                         : QStringLiteral("Servidor de Impressão: sem porta cadastrada"));
        ui->label_tcpserver->setStyleSheet(serverActive ? estilo("QLabel", "green") : estilo("QLabel", "red"));
    }

    // 37.-38.
    aplicaCores();
    ui->tabWidget_impressoras->setCurrentIndex(0);

    // A tab left without a caption (one this shop or role does not use)
    // would show as an empty slot in the tab bar: it is not shown at all.
    for (int t = 0; t < ui->tabWidget_2->count(); ++t)
        ui->tabWidget_2->setTabVisible(t, !ui->tabWidget_2->tabText(t).isEmpty());
}

// ---------------------------------------------------------------- the opening's budget

bool Venda::aberturaSegue(const QString &oque)
{
    if (!prazoAbertura || !prazoAbertura->expired())
        return true;
    m_esperaAberturaMs = prazoAbertura->spentMilliseconds();
    m_naoEnviadosAbertura = prazoAbertura->refused();
    prazoAbertura.reset();
    m_abriu = false;
    // Back to the main dialog, which the sales screen's opening hid.
    voltarMenu = true;
    spooler.stop();
    qWarning() << "Venda: abertura interrompida em" << oque << m_esperaAberturaMs << "ms";
    Utility::critical(this, QStringLiteral("Tela de vendas"),
                      QStringLiteral("O banco de dados não respondeu a tempo ao abrir a tela de vendas (%1 s de "
                                     "espera): não foi possível ler %2. A tela de vendas não foi aberta; tente de "
                                     "novo.")
                          .arg((m_prazoAberturaMs + 999) / 1000)
                          .arg(oque));
    return false;
}

void Venda::avisoAbertura(const QString &titulo, const QString &texto)
{
    if (prazoAbertura && prazoAbertura->expired())
        return;
    Utility::critical(this, titulo, texto);
}

int Venda::exec()
{
    if (!m_abriu)
        return QDialog::Rejected;
    return QDialog::exec();
}

// ---------------------------------------------------------------- printers

bool Venda::lerImpressoras()
{
    const struct {
        int codigo;
        QComboBox *combo;
        QString *rota;
    } botoes[] = {
        {1, ui->comboBox_impressoras_2, &printer_finalizar},
        {7, ui->comboBox_impressoras_pedidos, &printer_pedidos},
        {6, ui->comboBox_impressora_final, &printer_finalizado},
        {12, ui->comboBox_parcelas, &printer_parcela},
        {16, ui->comboBox_prtconsig, &printer_consig},
        {17, ui->comboBox_prtAberto, &printer_aberto},
        {20, ui->comboBox_impressoras_3, &printer_finalizar2},
        {19, ui->comboBox_impressora_pedidos_2, &printer_pedidos2},
        {21, ui->comboBox_impressora_final2, &printer_finalizado2},
    };
    bool lidas = QueryUtility::ImpressorasCadastradas(conn, modalimpressora);
    // The routes of every button come in one statement; when it fails the
    // others are not asked one by one.
    for (const auto &b : botoes) {
        if (!lidas)
            break;
        *b.rota = Utility::PrinterButton(b.codigo, modalimpressora, b.combo, &lidas);
    }
    m_impressorasLidas = lidas;
    if (lidas) {
        gaveta = Utility::VerificaGaveta(hostname, modalimpressora);
        habilitaImpressoras();
        return true;
    }
    // Nothing is known of where anything prints: the boxes offer no choice
    // (a "Não Imprimir" chosen there would remove the stored route), and
    // every routing string prints nowhere.
    gaveta = false;
    for (const auto &b : botoes) {
        b.combo->clear();
        b.combo->addItem(QStringLiteral("Não Imprimir"), QString());
        b.combo->setEnabled(false);
        *b.rota = QStringLiteral(":%1").arg(hostname);
    }
    return false;
}

bool Venda::impressorasProntas()
{
    if (m_impressorasLidas)
        return true;
    {
        // One statement's wait for the whole read, not one per statement.
        OpeningDeadline prazo(shopStatementSeconds() * 1000);
        lerImpressoras();
    }
    if (m_impressorasLidas)
        return true;
    Utility::critical(this, QStringLiteral("Impressoras"),
                      Utility::impressorasNaoLidas(QStringLiteral("a venda não seria impressa. A venda não foi "
                                                                  "gravada e o carrinho foi mantido; tente de novo.")));
    return false;
}

void Venda::preencheCombos()
{
    // 17. Staff.
    lercolab();
    ui->comboBox_filtroentregador->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_filtroentregador->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_filtroentregador_final->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_filtroentregador_final->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_filtroentregador_final->addItem(QStringLiteral("Mesa"), QStringLiteral("Mesa"));
    ui->comboBox_entregador->addItem(QStringLiteral("Entrega"), QString());
    ui->comboBox_entregador->addItem(QStringLiteral("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_caixa->addItem(QStringLiteral("Caixa"), QString());
    ui->comboBox_caixa_final->addItem(QStringLiteral("Caixa"), QString());
    ui->comboBox_entradafinal->addItem(QStringLiteral("Entrada"), QString());
    if (tipoloja == 0)
        ui->comboBox_entradafinal->addItem(QStringLiteral("iFood"), QStringLiteral("IFOOD"));
    for (int i = 0; i < modalcolab->rowCount(); ++i) {
        const int id = modalcolab->data(modalcolab->index(i, 0)).toInt();
        const QString nome = modalcolab->data(modalcolab->index(i, 1)).toString();
        const int tipo = modalcolab->data(modalcolab->index(i, 6)).toInt();
        if (tipo == Role::Entregador) {
            ui->comboBox_filtroentregador->addItem(nome, nome);
            ui->comboBox_filtroentregador_final->addItem(nome, nome);
            ui->comboBox_entregador->addItem(nome, QString::number(id));
        } else if (tipo == Role::Caixa) {
            ui->comboBox_caixa->addItem(nome, nome);
            ui->comboBox_caixa_final->addItem(nome, nome);
            ui->comboBox_entradafinal->addItem(nome, nome);
        } else if (tipo == Role::Operador || tipo == Role::Garcom) {
            ui->comboBox_entradafinal->addItem(nome, nome);
        }
    }

    // 18. Types and sizes: the first entry of each matches every row.
    bool lido = QueryUtility::LerTipos(geral);
    if (!lido)
        qWarning() << "venda_startup: LerTipos falhou";
    ui->comboBox_tipo_2->addItem(QStringLiteral("Tipos"), QString());
    for (int i = 0; i < geral->rowCount(); ++i) {
        const QString tipo = geral->data(geral->index(i, 0)).toString();
        ui->comboBox_tipo_2->addItem(tipo, tipo);
    }
    geral->clear();
    if (!QueryUtility::LerTamanho(geral))
        lido = false;
    ui->comboBox_tamanho_2->addItem(QStringLiteral("Tamanho"), QString());
    for (int i = 0; i < geral->rowCount(); ++i) {
        const QString tamanho = geral->data(geral->index(i, 0)).toString();
        ui->comboBox_tamanho_2->addItem(tamanho, tamanho);
    }
    if (!lido)
        avisoAbertura(QStringLiteral("Cardápio"), QStringLiteral("Erro na leitura dos tipos e tamanhos!"));
    geral->clear();
    for (QComboBox *combo : {ui->comboBox_tipo_2, ui->comboBox_tamanho_2, ui->comboBox_caixa, ui->comboBox_caixa_final})
        combo->setCurrentIndex(0);

    // 19. Status filter.
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Status"), cozinhaEmUso() ? 1036 : 1039);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Entrada"), 1);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Cozinha"), 2);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Pronto"), 4);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Entrega"), 8);
    ui->comboBox_filtrostatus->addItem(QStringLiteral("Agenda"), 1024);

    // 20. Payment filters; the trailing blanks are part of the texts.
    for (QComboBox *combo : {ui->comboBox_pagamento, ui->comboBox_pagamento_final}) {
        combo->addItem(QStringLiteral("Formas de Pagamento"), 255);
        if (tipoloja == 0) {
            combo->addItem(QStringLiteral("Vários "), 16);
            combo->addItem(QStringLiteral("Pgto Online "), 32);
            combo->addItem(QStringLiteral("Aberto "), 64);
        }
    }
}

void Venda::atendimentoPorPapel()
{
    // The tabs a waiter does not use get their captions back when someone
    // else takes the screen over.
    if (m_abasDoPapel.isEmpty())
        for (int t : {1, 2})
            m_abasDoPapel << ui->tabWidget_2->tabText(t);
    const bool garcom = (user_tipo & Role::Garcom) != 0;
    ui->comboBox_atendimento->clear();
    if (!garcom) {
        ui->comboBox_atendimento->addItem(QStringLiteral("Balcão"), 1);
        ui->comboBox_atendimento->setCurrentIndex(0);
    }
    if (tipoloja != 0)
        return;
    if (!garcom)
        ui->comboBox_atendimento->addItem(QStringLiteral("Telefone"), 0);
    if (Qtde_mesas != 0) {
        ui->comboBox_atendimento->addItem(QStringLiteral("Mesa"), 2);
        if (user_tipo == Role::Garcom) {
            const int row = ui->comboBox_atendimento->findData(2);
            ui->comboBox_atendimento->setCurrentIndex(row);
            on_comboBox_atendimento_activated(row);
        }
    }
    const bool soMesas = user_tipo == Role::Garcom;
    for (int i = 0; i < 2; ++i) {
        const int t = i + 1;
        ui->tabWidget_2->setTabEnabled(t, !soMesas);
        ui->tabWidget_2->setTabText(t, soMesas ? QString() : m_abasDoPapel.at(i));
        ui->tabWidget_2->setTabVisible(t, !soMesas);
    }
}

void Venda::atendimentoPorLoja()
{
    atendimentoPorPapel();

    if (tipoloja == 0) {
        if (Qtde_mesas == 0) {
            ui->tabWidget_2->setTabEnabled(3, false);
            ui->tabWidget_2->setTabText(3, QString());
        }
        for (int t : {5, 6, 7})
            ui->tabWidget_2->setTabEnabled(t, false);
        for (int t : {4, 5, 6, 7})
            ui->tabWidget_2->setTabText(t, QString());
        ui->groupBox_cardapio->setTitle(QStringLiteral("Cardápio"));
        ui->label_sabores->setText(QStringLiteral("Sabores:"));

        const QDate hoje = Clock::now().date();
        deliv_inicio = QDateTime(hoje, QTime(0, 0, 0));
        deliv_final = QDateTime(hoje.addDays(1), QTime(23, 59, 59));
        ui->pushButton_inicio->setText(QStringLiteral("Início: ") + deliv_inicio.toString(QStringLiteral("dd/MM/yyyy")));
        ui->pushButton_inicio_2->setText(QStringLiteral("Final: ") + deliv_final.toString(QStringLiteral("dd/MM/yyyy")));

        if (ifood_ativo) {
            ui->pushButton_ifoodonoff->setText(QStringLiteral("iFood"));
            ui->pushButton_ifoodonoff->setStyleSheet(ifood_disponivel == QLatin1String("AVAILABLE")
                                                         ? estilo("QPushButton", "green")
                                                         : estilo("QPushButton", "red"));
            if (ifood_hostname == hostname) {
                ui->pushButton_ifoodonoff->setEnabled(true);
                // Integration orders waiting since before this window opened.
                // Unread, the waiting orders are left to the main tick's
                // next look, which raises the alarm.
                if (!QueryUtility::LerPedidos(Status::Integracao | Status::IntegrAgend, QString(), QString(),
                                              QString(), QString(), 255, deliv_inicio.toSecsSinceEpoch(),
                                              deliv_final.addDays(1).toSecsSinceEpoch(), modal_diario, false))
                    qWarning() << "Venda: pedidos de integração não lidos";
                else if (modal_diario->rowCount() > 0)
                    ifood_alarme = true;
            } else {
                ui->pushButton_ifoodonoff->setEnabled(false);
                ui->pushButton_ifoodonoff->setStyleSheet(
                    QStringLiteral("QPushButton{ background-color: grey; color:black }"));
            }
        } else {
            ui->pushButton_ifoodonoff->setText(QStringLiteral("iFood"));
            ui->pushButton_ifoodonoff->setStyleSheet(estilo("QPushButton", "red"));
            ui->pushButton_ifoodonoff->hide();
        }
        if (moxaroHost != hostname)
            ui->pushButton_ativar->setEnabled(false);
        ui->groupBox_filtrar->hide();

        // The day's finished orders show only on their own tab: they are
        // read when it is first shown (a fifth of the opening went to them).
        ui->lineEdit_filtrardiarios->clear();
        inicio = QDateTime(hoje, QTime(0, 0, 0)).toSecsSinceEpoch();
        final = QDateTime(hoje, QTime(23, 59, 59)).toSecsSinceEpoch();
        ui->label_inicio->setText(QStringLiteral("Data: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
        m_finalizadosPorLer = true;
        prepararFinalizados();
        connect(ui->tabWidget_2, &QTabWidget::currentChanged, this, &Venda::abaMostrada, Qt::UniqueConnection);
        checarMesas();
        if (ui->comboBox_atendimento->findData(1) >= 0)
            SetarTabDefault(1);
    } else if (tipoloja == 1) {
        ui->groupBox_cardapio->setTitle(QStringLiteral("Catálogo"));
        ui->checkBox_viagem->setEnabled(false);
        ui->checkBox_viagem->hide();
        for (int t : {1, 3}) {
            ui->tabWidget_2->setTabEnabled(t, false);
            ui->tabWidget_2->setTabText(t, QString());
        }
        ui->label_sabores->setText(QStringLiteral("Itens:"));
        for (QWidget *w : {static_cast<QWidget *>(ui->label_entrega_2), static_cast<QWidget *>(ui->label_valorentrega_2),
                           static_cast<QWidget *>(ui->pushButton_entrega),
                           static_cast<QWidget *>(ui->pushButton_entrega_balcao),
                           static_cast<QWidget *>(ui->pushButton_ifoodonoff),
                           static_cast<QWidget *>(ui->pushButton_ativar)})
            w->hide();
        ui->comboBox_atendimento->addItem(QStringLiteral("Crediário"), 4);
        if (consignacao)
            ui->comboBox_atendimento->addItem(QStringLiteral("Consignação"), 3);
        mostraParcelas();
        ui->pushButton_moxaroonoff->hide();
    }
}

void Venda::avisosIniciais()
{
    if (user_tipo != Role::Caixa && user_tipo != Role::Garcom)
        Utility::critical(this, QStringLiteral("Vendas"),
                          tipoloja == 1 ? QStringLiteral("Você não está logado como CAIXA!")
                                        : QStringLiteral("Você não está logado como CAIXA/GARÇOM!"));
    if (isFoodShop() && VerificaPrinters())
        Utility::critical(this, QStringLiteral("Configuração de impressão"),
                          QStringLiteral("Existem impressoras não configuradas corretamente!"));
    QString lista;
    if (VerificaPrt(&lista))
        Utility::critical(this, QStringLiteral("Configuração de impressão"),
                          QStringLiteral("Existem itens não configurados para impressão:\n%1").arg(lista));
}

void Venda::aplicaCores()
{
    const struct {
        QWidget *widget;
        const char *classe;
        const char *cor;
    } cores[] = {
        {ui->pushButton_finalizarcompra_2, "QPushButton", "darkgreen"},
        {ui->pushButton_ativar, "QPushButton", "yellow"},
        {ui->comboBox_atendimento, "QComboBox", "blue"},
        {ui->comboBox_menu_2, "QComboBox", "cyan"},
        {ui->comboBox_entregador, "QComboBox", "green"},
        {ui->pushButton_acertopedido, "QPushButton", "yellow"},
        {ui->pushButton_hoje, "QPushButton", "blue"},
        {ui->pushButton_inicio, "QPushButton", "darkcyan"},
        {ui->pushButton_inicio_2, "QPushButton", "darkcyan"},
        {ui->pushButton_entrega, "QPushButton", "green"},
        {ui->pushButton_entrega_balcao, "QPushButton", "darkgreen"},
        {ui->pushButton_delFilaPrt, "QPushButton", "red"},
        {ui->pushButton_impressoras, "QPushButton", "darkred"},
        {ui->pushButton_enviocupons, "QPushButton", "cyan"},
        {ui->pushButton_sat, "QPushButton", "darkcyan"},
        {ui->pushButton_alterarcardapio, "QPushButton", "yellow"},
        {ui->pushButton_contasapagar, "QPushButton", "darkred"},
        {ui->pushButton_despesas, "QPushButton", "red"},
        {ui->pushButton_printFilaPrt, "QPushButton", "green"},
        {ui->pushButton_teste, "QPushButton", "darkgreen"},
        {ui->pushButton_analisevendas, "QPushButton", "blue"},
        {ui->pushButton_areaentrega, "QPushButton", "darkblue"},
        {ui->pushButton_usuarios, "QPushButton", "magenta"},
        {ui->pushButton_trocarusuario, "QPushButton", "darkmagenta"},
        {ui->pushButton_caixa, "QPushButton", "yellow"},
        {ui->pushButton_aprovaCaixa, "QPushButton", "green"},
        {ui->pushButton_fechar, "QPushButton", "red"},
    };
    for (const auto &c : cores)
        c.widget->setStyleSheet(estilo(c.classe, c.cor));
    ui->pushButton_config->setStyleSheet(QStringLiteral("QPushButton{ background-color: chartreuse}"));
}

// ---------------------------------------------------------------- attendance

void Venda::SetarTabDefault(int)
{
    tabdefault = 1;
    const int row = ui->comboBox_atendimento->findData(1);
    if (row >= 0)
        on_comboBox_atendimento_activated(row);
}

void Venda::on_comboBox_atendimento_activated(int index)
{
    QueryUtility::gravaAuditoria(QStringLiteral("comboBox_atendimento:%1").arg(index), false);
    ui->comboBox_atendimento->setCurrentIndex(index);
    ui->checkBox_viagem->setEnabled(true);
    const int modo = ui->comboBox_atendimento->currentData().toInt();
    id_consignado = 0;
    total_consig = Money();
    ui->pushButton_historico->hide();

    if (modo == 1) {
        modo_atendimento = 1;
        ui->pushButton_alterarcadastro->setEnabled(false);
        if (libsat != 0) {
            imprimircupom = ImprimirCupom;
            ui->checkBox_imprimircupom->setChecked(imprimircupom);
            ui->checkBox_imprimircupom->setEnabled(true);
        } else {
            imprimircupom = false;
            ui->checkBox_imprimircupom->setChecked(false);
            ui->checkBox_imprimircupom->setEnabled(false);
        }
        id_cliente = id_endereco = id_mesa = nummesa = 0;
        taxa_entrega = Money();
        MostrarCliente(0, modalcliente);
        MostrarEndereco(0, modalendereco);
        const int balcao = ui->comboBox_atendimento->findText(QStringLiteral("Balcão"),
                                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (balcao >= 0)
            ui->comboBox_atendimento->setCurrentIndex(balcao);
        if (oldIndice != 1)
            ui->checkBox_viagem->setChecked(false);
    } else if (modo == 2) {
        modo_atendimento = 2;
        ui->pushButton_alterarcadastro->setEnabled(false);
        ui->checkBox_imprimircupom->setEnabled(false);
        {
            // The picker starts on the table or tab chosen before.
            Mesa picker(conn, nummesa, NomeComanda);
            picker.setModal(true);
            picker.exec();
            id_cliente = id_endereco = 0;
            taxa_entrega = Money();
            entregaEndereco = Money();
            id_mesa = picker.LerIdMesa();
            numpessoas = picker.LerNumPessoas();
            nummesa = picker.LerNumMesa();
            NomeComanda = picker.LerNomeComanda();
        }
        MostrarCliente(0, modalcliente);
        MostrarEndereco(0, modalendereco);
        if (!ehComanda(nummesa))
            ui->label_nomecliente_3->setText(QStringLiteral("Mesa %1").arg(nummesa));
        else if (NomeComanda.trimmed().isEmpty())
            ui->label_nomecliente_3->setText(QStringLiteral("Comanda %1").arg(nummesa));
        else
            ui->label_nomecliente_3->setText(QStringLiteral("Comanda %1 (%2)").arg(nummesa).arg(NomeComanda));
        if (nummesa == 0)
            voltaBalcao();
    } else {
        // Telephone, consignment and credit sales read the customer card.
        modo_atendimento = modo;
        atendimentoCliente(modo);
    }

    if (tipoloja == 1)
        ui->checkBox_viagem->setEnabled(false);
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
    oldIndice = modo;
}
