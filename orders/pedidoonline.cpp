/*
 * A dialog in which the cashier accepts or cancels the orders that came in through the IFOOD and
 * MOXARO channels. ShowData fills the list, and a click on a row copies that order into members
 * such as id_incoming, statusIncoming and CorrelationID; the accept and reject handlers work from
 * these copies, not from the row. An id_incoming of 0 means that nothing is chosen. Accepting
 * takes the path of the order's channel, then coupon and print jobs, and ends in fimConfirmacao.
 * Cancelling goes through gravaCancelamento, which deals with the coupon before the status is
 * written.
 */
#include "orders/pedidoonline.h"
#include "ui_pedidoonline.h"

#include "app/clock.h"
#include "app/copiasloja.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "common/docnumbers.h"
#include "fiscal/cancelamentopedido.h"
#include "online/ifoodclient.h"
#include "online/ifoodrequests.h"
#include "online/neworders.h"
#include "online/pedidorecusado.h"
#include "online/statusfeedback.h"
#include "platform/amqp/brokermessage.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "printing/utilities.h"
#include "widgets/delegates/embalagemcolumdelegate.h"
#include "widgets/delegates/formathourcolumn.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"
#include "widgets/delegates/scheduledelegate.h"
#include "widgets/delegates/statusformatdelegate.h"
#include "widgets/password.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");

// How far back the online-orders list reaches.
constexpr int kDiasLista = 30;

const QString kIfood = QStringLiteral("IFOOD");
const QString kServico = QStringLiteral("MOXARO");
const QString kConfirmar = QStringLiteral("Confirmar Pedido");
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!!!");
// The number under which the printer of this screen is both saved (GravarImpressora) and read back
// (PrinterButton); the two calls must agree on it.
constexpr int kBotaoOnline = 10;
// This and kMotivoCliente must stay equal to codes in kMotivos. Without a match, "Outro" would
// fill in its own label as the reason, and the search for the customer's reason would find no
// entry.
constexpr int kMotivoOutro = 801;
constexpr int kMotivoCliente = 817;

// Print-job kinds of an accept.
constexpr int kJobPedido = 0;
constexpr int kJobCozinha = 32768;
constexpr int kJobComanda = 32768 + 4;

// Queue columns (QueryUtility::LerPedidos).
enum Col {
    // These are positions in the query's result, not names: a column inserted or moved there
    // shifts what is read here, without any error.
    ColId = 0, ColStatus = 1, ColEntrada = 2, ColTotal = 5, ColEntrega = 6, ColHorario = 8, ColLimite = 9,
    ColPagamento = 14, ColEmbalagem = 15, ColCpf = 19, ColCorrelation = 20, ColObsfinal = 21, ColVoucher = 25,
    ColTarget = 26, ColIfood = 27, ColLoja = 28, ColOldStatus = 29, ColDadosUser = 31, ColCupom = 32
};

struct Motivo {
    const char *texto;
    int codigo;
};
// The first entry is a prompt, not a reason: its code 0 and its index 0 both count as "nothing
// chosen" in the handlers. Two entries share the text "Restaurante sem motoboy" (504 and 805), so
// a reason is told apart by its code and not by its text.
const Motivo kMotivos[] = {
    {"Selecione o motivo do cancelamento!", 0},
    {"Pedido em duplicidade", 502},
    {"Item indisponível", 503},
    {"Restaurante sem motoboy", 504},
    {"Cardápio desatualizado", 505},
    {"Pedido fora da área de entrega", 506},
    {"Trote", 507},
    {"Fora do horário do delivery", 508},
    {"Dificuldades do restaurante", 509},
    {"Área de risco", 511},
    {"Restaurante abrirá mais tarde", 512},
    {"Restaurante fechou mais cedo", 513},
    {"Outro (descrição obrigatória)", 801},
    {"Menu não disponível", 803},
    {"Restaurante sem motoboy", 805},
    {"Cliente final solicitou o cancelamento do pedido", 817},
};

// One function for the whole program, handed out by reference so that setEmissorCupom can replace
// it. Until then it is empty, and calling an empty std::function throws; cupomEImpressao therefore
// tests it first.
PedidoOnline::EmissorCupom &emissorCupom()
{
    static PedidoOnline::EmissorCupom fn;
    return fn;
}

QString portalIfood()
{
    return InstallSettings::value(QStringLiteral("ifood/portalUrl"), QStringLiteral("https://portal.ifood.com.br"))
        .toString();
}

QString siteServico()
{
    return InstallSettings::value(QStringLiteral("moxaro/merchantSite"), QStringLiteral("https://www.moxaro.com.br"))
        .toString();
}

// The setting is text: " 1 " counts as in use, while "0", a blank or anything that is not a number
// counts as not in use.
bool cozinhaEmUso()
{
    return cozinha.trimmed().toInt() != 0;
}

// The money columns of the list are text with grouped thousands.
Money dinheiro(const QVariant &v)
{
    // "1,234.50" becomes "1234.50" before it is parsed. Text that does not parse gives a default
    // Money instead of an error.
    return Money::fromPlain(v.toString().remove(QLatin1Char(','))).value_or(Money());
}

// The table that a service order names, if the shop has it: its number
// (defmesa.numero), else 0.
int mesaCadastrada(const QString &nome)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select numero from defmesa where nummesa=:nome"));
    query.bindValue(QStringLiteral(":nome"), nome);
    // A failed query gives 0 as well, so aceitaServico does not merge an order into a table that
    // it could not look up.
    if (QueryUtility::exec(query) && query.next())
        return query.value(0).toInt();
    return 0;
}

} // namespace

// Has to be set before an order is accepted: while no function is set, cupomEImpressao skips the
// coupon without a message and goes on to the printing.
void PedidoOnline::setEmissorCupom(EmissorCupom emissor)
{
    emissorCupom() = std::move(emissor);
}

PedidoOnline::PedidoOnline(QWidget *parent) : QDialog(parent), ui(new Ui::PedidoOnline)
{
    ui->setupUi(this);
    // This drops the dialog's own window flags. Without a parent, as abrirLista creates it, the
    // widget still opens as a window of its own; with a parent it would become a child inside that
    // parent.
    setWindowFlags(Qt::WindowFlags());

    Online = new QSqlQueryModel(this);
    OnlineDetalhe = new QSqlQueryModel(this);
    impressoras = new QSqlQueryModel(this);
    cancelamento = new QSqlQueryModel(this);
    ui->pushButton_rejeitar->setEnabled(false);

    for (const Motivo &m : kMotivos)
        ui->comboBox_motivoCancel->addItem(QString::fromUtf8(m.texto), m.codigo);
    ui->comboBox_motivoCancel->setCurrentIndex(0);

    // Both models must exist before ShowData runs below, because it empties modeldetalhe and fills
    // recusados through lerRecusados.
    modeldetalhe = new QStandardItemModel(0, 5, this);
    recusados = new QStandardItemModel(0, 4, this);
    ui->tableView_recusados->setModel(recusados);
    ShowData(Online);

    if (database_servername.isEmpty()) {
        ui->label_configMx->setText(QStringLiteral("Moxaro: DESLIGADO"));
        ui->label_configMx->setStyleSheet(QStringLiteral("QLabel{ background-color: red }"));
    } else {
        ui->label_configMx->setText(QStringLiteral("Moxaro: LIGADO"));
        ui->label_configMx->setStyleSheet(QStringLiteral("QLabel{ background-color: green }"));
    }

    // The text depends on the availability alone, the colour on ifoodStatus too. An available shop
    // with ifoodStatus false shows its status message on red. For an ifoodVersao other than "4"
    // the colour is left as the form has it.
    const bool disponivel = ifood_disponivel == QLatin1String("AVAILABLE");
    if (ifoodVersao == QLatin1String("4"))
        ui->label_configIfood->setStyleSheet(ifoodStatus && disponivel
                                                 ? QStringLiteral("QLabel{ background-color: green }")
                                                 : QStringLiteral("QLabel{ background-color: red }"));
    ui->label_configIfood->setText(disponivel ? QStringLiteral("ifood:%1").arg(ifoodStatusMsg)
                                              : QStringLiteral("IFOOD Desligado"));

    if (!QueryUtility::ImpressorasCadastradas(nullptr, impressoras))
        Utility::critical(this, QStringLiteral("Pedido Online"), kErroImpressoras);
    // Starts as false, so the route counts as unread unless PrinterButton reports otherwise. The
    // impressoras model is filled first because PrinterButton works from it.
    bool rotaLida = false;
    printer_online = Utility::PrinterButton(kBotaoOnline, impressoras, ui->comboBox_prtonline, &rotaLida);
    if (!rotaLida)
        Utility::critical(this, QStringLiteral("Pedido Online"),
                          Utility::impressorasNaoLidas(QStringLiteral("os pedidos online não serão impressos.")));
    ui->comboBox_prtonline->setEnabled((user_tipo & (Role::Admin | Role::Gerente)) != 0);

    // An exact comparison, unlike the bit test above: a user who holds another role bit besides
    // Caixa can open the list but not accept. on_tableView_incoming_clicked applies the same rule
    // again after each choice.
    if (user_tipo == Role::Caixa) {
        mostrarErroIntegracao();
        Utility::avisarPedidosRecusados();
    } else {
        ui->pushButton->setEnabled(false);
        Utility::critical(this, QStringLiteral("Enviar Dados"), QStringLiteral("Somente Caixa pode receber pedido online!"));
    }
}

// Online is a child object of the dialog, and QObject deletes its children only after this body
// has run, so its rows can still be counted here. The warning counts scheduled orders too,
// although on_pushButton_fechar_clicked lets the dialog close with them.
PedidoOnline::~PedidoOnline()
{
    if (Online->rowCount() > 0)
        Utility::critical(this, QStringLiteral("Confirmar/Cancelar"),
                          QStringLiteral("Existem pedidos a serem Confirmados ou Cancelados"));
    delete ui;
}

// To be called after the constructor and before the dialog is shown: conn goes on to the coupon,
// the printing, the cancelling and the password dialog. An idCancel other than 0 stops a click on
// a cancelled order from choosing the customer's reason by itself.
void PedidoOnline::SetValue(Login *conexao, int idCancel)
{
    conn = conexao;
    idCancelbyPDV = idCancel;
}

void PedidoOnline::mostrarErroIntegracao()
{
    // The code is taken and reset before the message box opens. An error is thus told once, and
    // one that is set while the box waits is kept for the next time.
    const int erro = ifood_error;
    ifood_error = 0;
    QString titulo;
    QString texto;
    switch (erro) {
    case 2:
        titulo = QStringLiteral("Erro INTEGRAÇÃO iFood");
        texto = QStringLiteral("Erro de integração iFood\nFavor verificar pedido com erro em ") + portalIfood()
            + QStringLiteral("\nFavor aprovar o(s) pedido(s) recebidos corretante.");
        break;
    case 3:
        titulo = QStringLiteral("Erro ORDER iFood");
        texto = QStringLiteral("Erro de ordem recebida iFood\nO cardápio do iFood, para esse pedido, está incompatível "
                               "com o PDV\nFavor verificar o pedido cancelado em ")
            + portalIfood()
            + QStringLiteral("\ne corrigir o cardápio no iFood e/ou PDV.\nFavor aprovar o(s) pedido(s) recebidos quer "
                             "foram recebidos corretamente.");
        break;
    case 4:
        titulo = QStringLiteral("Erro ORDER iFood");
        texto = QStringLiteral("Erro de integração Moxaro.\nFavor verificar o pedido com erro em ") + siteServico()
            + QStringLiteral(".\nUma cópia do pedido também foi enviada para o Telegram.\nFavor aprovar o(s) pedido(s) "
                             "restante(s) recebidos corretante.\nNúmero do pedido com erro:")
            + QString::number(errorMXPedido);
        break;
    case 5:
        titulo = QStringLiteral("Erro INTEGRAÇÃO iFood");
        texto = QStringLiteral("Pedido cancelado confirmado pelo Ifood\nFavor verificar pedido cancelado em ")
            + portalIfood() + QStringLiteral("\nFavor aprovar o(s) pedido(s) recebidos corretante.");
        break;
    case 6:
        titulo = QStringLiteral("Erro TOKEN iFood");
        texto = QStringLiteral("Erro na leitura de NOVO Token iFood");
        break;
    case 7:
        titulo = QStringLiteral("Erro TOKEN iFood");
        texto = QStringLiteral("Token iFood em BRANCO");
        break;
    case 8:
        titulo = QStringLiteral("Erro TOKEN iFood");
        texto = QStringLiteral("Erro na gravação de Token iFood");
        break;
    case 9:
        titulo = QStringLiteral("TOKEN iFood");
        texto = QStringLiteral("Refresh Token perdeu validade. Refazer processo para novo acesso iFood!");
        break;
    // A code without a text, 0 among them, shows nothing, yet it has been reset above.
    default:
        return;
    }
    // Only these two errors get the refused orders added. The text comes from the recusados model,
    // so lerRecusados must have run before; in the constructor ShowData has done that.
    if (erro == 2 || erro == 4)
        texto += textoRecusados();
    Utility::critical(this, titulo, texto);
}

void PedidoOnline::lerRecusados()
{
    // clear() drops the column titles together with the rows, so they are set again on each read.
    recusados->clear();
    recusados->setHorizontalHeaderLabels({QStringLiteral("Horário"), QStringLiteral("Canal"),
                                          QStringLiteral("Pedido"), QStringLiteral("Motivo")});
    // Reaches back one day from now. An empty optional means that the read failed, while an empty
    // list means that no order was refused.
    const std::optional<QList<PedidoRecusado::Linha>> linhas =
        PedidoRecusado::recentes(Clock::now().addDays(-1).toSecsSinceEpoch());
    if (!linhas) {
        // Unknown is not "none": the cashier is told the list is missing.
        recusados->appendRow({new QStandardItem(QString()), new QStandardItem(QString()),
                              new QStandardItem(QString()),
                              new QStandardItem(QStringLiteral("Erro na leitura dos pedidos recusados!"))});
    } else {
        for (const PedidoRecusado::Linha &l : *linhas)
            recusados->appendRow(
                {new QStandardItem(QDateTime::fromSecsSinceEpoch(l.horario).toString(QStringLiteral("dd/MM hh:mm"))),
                 new QStandardItem(PedidoRecusado::nomeCanal(l.canal)), new QStandardItem(l.idExterno),
                 new QStandardItem(l.motivo)});
    }
    // The error row added above counts as a row too, so a failed read makes the table visible
    // instead of hiding it.
    const bool algum = recusados->rowCount() > 0;
    ui->label_recusados->setVisible(algum);
    ui->tableView_recusados->setVisible(algum);
    ui->tableView_recusados->resizeColumnsToContents();
}

// Names at most five refused orders, so that the message box keeps a readable size: with 7 rows it
// lists the first five and adds "e mais 2". An empty model gives an empty string, so the caller
// can append the result without a test.
QString PedidoOnline::textoRecusados() const
{
    constexpr int kNoAviso = 5;
    if (recusados->rowCount() == 0)
        return QString();
    QString texto = QStringLiteral("\n\nPedidos recusados na entrada (não gravados):");
    for (int r = 0; r < recusados->rowCount() && r < kNoAviso; ++r)
        texto += QStringLiteral("\n%1 %2: %3")
                     .arg(recusados->item(r, 1)->text(), recusados->item(r, 2)->text(), recusados->item(r, 3)->text());
    if (recusados->rowCount() > kNoAviso)
        texto += QStringLiteral("\n... e mais %1 na lista de pedidos recusados.").arg(recusados->rowCount() - kNoAviso);
    return texto;
}

// Reads the list again, dresses the view and empties the order lines, which belonged to the former
// selection. It does not reset id_incoming: callers that are done with the order do so themselves.
// The error message comes last, when the screen is already in its final state.
void PedidoOnline::ShowData(QSqlQueryModel *model)
{
    // The online orders of the last weeks: the list is read at every open,
    // accept, reject and refresh, and must not walk the whole history.
    const QDateTime agora = Clock::now();
    // The period runs from 30 days ago to one day ahead. The result is used only to tell a read
    // that worked from one that failed.
    const bool lido = QueryUtility::LerPedidos(Status::CancIfood, QString(), QString(), QString(), QString(), 65535,
                                               agora.addDays(-kDiasLista).toSecsSinceEpoch(),
                                               agora.addDays(1).toSecsSinceEpoch(), model, false)
                          .has_value();
    // Orders nobody saw keep their alarm.
    if (lido)
        ifood_alarme = false;

    model->setHeaderData(ColId, Qt::Horizontal, QStringLiteral("Pedido"));
    model->setHeaderData(ColStatus, Qt::Horizontal, QStringLiteral("Status"));
    model->setHeaderData(ColTotal, Qt::Horizontal, QStringLiteral("Total(R$)"));
    model->setHeaderData(ColEntrega, Qt::Horizontal, QStringLiteral("Entrega"));
    model->setHeaderData(ColHorario, Qt::Horizontal, QStringLiteral("Horário"));
    model->setHeaderData(ColLimite, Qt::Horizontal, QStringLiteral("Limite"));
    model->setHeaderData(ColPagamento, Qt::Horizontal, QStringLiteral("Pagto"));
    model->setHeaderData(ColEmbalagem, Qt::Horizontal, QStringLiteral("Embalagem"));
    model->setHeaderData(ColVoucher, Qt::Horizontal, QStringLiteral("Voucher"));
    model->setHeaderData(ColTarget, Qt::Horizontal, QStringLiteral("Destino"));
    model->setHeaderData(ColIfood, Qt::Horizontal, QStringLiteral("iFood"));
    model->setHeaderData(ColLoja, Qt::Horizontal, QStringLiteral("Loja"));
    // An accepted order the channel cancels may hold a coupon not settled yet.
    model->setHeaderData(ColCupom, Qt::Horizontal, QStringLiteral("Cupom\nFiscal"));

    QTableView *view = ui->tableView_incoming;
    // The delegates are created only when the model is first attached. Each belongs to the view,
    // so creating them at every refresh would pile up new ones until the dialog is gone.
    if (view->model() != model) {
        view->setModel(model);
        // The default for the view; the columns given a delegate of their own below use that one
        // instead, since Qt prefers a column's delegate.
        view->setItemDelegate(new ScheduleDelegate(view, ColHorario, ColStatus));
        view->setItemDelegateForColumn(ColId, new NumeroPedidoDelegate(view));
        view->setItemDelegateForColumn(ColStatus, new StatusFormatDelegate(view));
        for (int c : {int(ColTotal), int(ColEntrega), int(ColVoucher), int(ColIfood), int(ColLoja)})
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(view));
        view->setItemDelegateForColumn(ColHorario, new FormatHourColumn(view));
        view->setItemDelegateForColumn(ColLimite, new FormatHourColumn(view));
        view->setItemDelegateForColumn(ColPagamento, new ModoPagtoDelegate(view));
        view->setItemDelegateForColumn(ColEmbalagem, new EmbalagemColumDelegate(view));
    }
    const QList<int> visiveis{ColId,        ColStatus,    ColEntrada, ColTotal,  ColEntrega, ColHorario, ColLimite,
                              ColPagamento, ColEmbalagem, ColVoucher, ColTarget, ColIfood,   ColLoja,
                              ColCupom};
    // Hidden columns stay readable through the model: the click handler takes the document, the
    // CorrelationID, the notes and the old status from them.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, !visiveis.contains(c));
    view->setWordWrap(true);
    view->resizeColumnsToContents();

    OnlineDetalhe->clear();
    modeldetalhe->removeRows(0, modeldetalhe->rowCount());
    lerRecusados();
    if (!lido)
        Utility::critical(this, QStringLiteral("Pedido Online"),
                          QStringLiteral("Erro na leitura dos pedidos! A lista não foi atualizada."));
}

void PedidoOnline::lerCancelamento(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select motivo, codigo from cancelonline"));
    if (!QueryUtility::exec(query))
        qWarning() << "pedidoonline: leitura falhou" << query.lastError().text();
    QueryUtility::fillModel(model, query);
}

void PedidoOnline::montaDetalhe()
{
    // clear() removes the columns as well, so their count and titles have to be set again before
    // the rows are added.
    modeldetalhe->clear();
    modeldetalhe->setColumnCount(5);
    modeldetalhe->setHorizontalHeaderLabels({QStringLiteral("Qtde"), QStringLiteral("Descrição"),
                                             QStringLiteral("Categoria"), QStringLiteral("Tamanho"),
                                             QStringLiteral("Obs.")});
    auto value = [this](int r, int c) { return OnlineDetalhe->data(OnlineDetalhe->index(r, c)); };
    for (int r = 0; r < OnlineDetalhe->rowCount(); ++r) {
        const QString fracao = value(r, 8).toString();
        // A line is shown as a fraction only if column 15 is at least 2, column 1 is 1 and the
        // fraction is not "1". With the fraction "2" the name X then becomes "1/2 X"; otherwise
        // the name stands alone.
        const bool sabor = value(r, 15).toInt() >= 2 && value(r, 1).toInt() == 1 && fracao != QLatin1String("1");
        const QString nome = value(r, 4).toString();
        modeldetalhe->appendRow({new QStandardItem(DbNumber::text(value(r, 3))),
                                 new QStandardItem(sabor ? QStringLiteral("1/%1 %2").arg(fracao, nome) : nome),
                                 new QStandardItem(value(r, 5).toString()), new QStandardItem(value(r, 6).toString()),
                                 new QStandardItem(value(r, 7).toString())});
    }
    ui->tableView_detalhe->setModel(modeldetalhe);
    ui->tableView_detalhe->resizeColumnsToContents();
}

// Makes the clicked order the current one: copies its columns into the members, shows its lines
// and sets the buttons by its status. Later steps rely on these copies, which outlive a reload of
// the list.
void PedidoOnline::on_tableView_incoming_clicked(const QModelIndex &index)
{
    if (Online->rowCount() == 0) {
        Utility::information(this, kConfirmar, QStringLiteral("Favor selecionar um pedido para confirmação."));
        return;
    }
    QItemSelectionModel *sel = ui->tableView_incoming->selectionModel();
    // This counts selected cells, not rows. A view set to select whole rows would exceed the limit
    // with a single order.
    if (sel && sel->selectedIndexes().size() >= 2) {
        Utility::information(this, kConfirmar, QStringLiteral("Favor selecionar SOMENTE UM pedido para confirmação."));
        return;
    }
    ifood_alarme = false;

    const int row = index.row();
    auto value = [this, row](int c) { return Online->data(Online->index(row, c)); };
    id_incoming = value(ColId).toInt();
    // Besides choosing the buttons, this is the status that a cancel expects to find in the
    // database; if it has changed there since, the conditional update does nothing.
    statusIncoming = value(ColStatus).toInt();
    user_entrada = value(ColEntrada).toString();
    total_pedido = dinheiro(value(ColTotal));
    horarioIncoming = value(ColHorario).toLongLong();
    cpf = value(ColCpf).toString();
    CorrelationID = value(ColCorrelation).toString();
    obsfinal = value(ColObsfinal).toString();
    oldStatus = value(ColOldStatus).toInt();
    dadosUser = value(ColDadosUser).toString();

    const bool lido = QueryUtility::LerDetalhes(id_incoming, OnlineDetalhe);
    montaDetalhe();
    if (!lido)
        Utility::critical(this, QStringLiteral("Pedido Online"), QStringLiteral("Erro na leitura dos itens do pedido!"));

    switch (statusIncoming) {
    case Status::Integracao:
        ui->pushButton->setEnabled(true);
        ui->comboBox_motivoCancel->setEnabled(true);
        ui->pushButton_rejeitar->setEnabled(true);
        break;
    // A scheduled order that is new can be accepted, but the list of reasons is closed for it.
    case Status::IntegrAgend:
        ui->pushButton->setEnabled(true);
        ui->comboBox_motivoCancel->setEnabled(false);
        break;
    // Can be accepted once its time has come. Before that the button is left as the previous click
    // set it, which is why on_pushButton_clicked checks the time again.
    case Status::Agendamento:
        if (horarioIncoming >= Clock::epoch())
            ui->pushButton->setEnabled(true);
        break;
    // The channel has cancelled the order or asks for it, so there is nothing to accept.
    case Status::CancReq:
    case Status::CancIfood:
        ui->pushButton->setEnabled(false);
        if (idCancelbyPDV == 0) {
            const int i = ui->comboBox_motivoCancel->findData(kMotivoCliente);
            ui->comboBox_motivoCancel->setCurrentIndex(i);
            // Called by hand because setCurrentIndex does not emit activated; without the call the
            // reason text would stay empty and the reject button would not be enabled.
            on_comboBox_motivoCancel_activated(i);
        }
        break;
    default:
        ui->pushButton->setEnabled(true);
        break;
    }
    // Comes after the switch so that it overrules it: whatever the status, a user who is not
    // exactly Caixa cannot accept.
    if (user_tipo != Role::Caixa)
        ui->pushButton->setEnabled(false);
}

// The 14th field of the notes, split at the colons. value() gives an empty string when there are
// fewer, so short or empty notes are no error.
QString PedidoOnline::notaFinal() const
{
    return obsfinal.split(QLatin1Char(':')).value(13);
}

// The order of the tests matters: the cancelled state outranks the rest, and a kitchen in use
// outranks the schedule. A new scheduled order therefore becomes Cozinha when the kitchen is in
// use and Agendamento only when it is not.
int PedidoOnline::statusAceito() const
{
    // An order that iFood itself cancelled never goes to the kitchen.
    if (statusIncoming == Status::CancIfood)
        return Status::Cancelado;
    if (cozinhaEmUso())
        return Status::Cozinha;
    if (statusIncoming == Status::IntegrAgend)
        return Status::Agendamento;
    return Status::Entrada;
}

void PedidoOnline::on_pushButton_clicked()
{
    if (id_incoming == 0) {
        Utility::information(this, kConfirmar, QStringLiteral("Favor selecionar um pedido para confirmação."));
        return;
    }
    // Compared with the clock at the moment of the click, so an order chosen too early can be
    // accepted later without choosing it again.
    if (statusIncoming == Status::Agendamento && horarioIncoming > Clock::epoch()) {
        Utility::information(this, QStringLiteral("Pedido Agendado"), QStringLiteral("Pedido Agendado. Favor Aguardar horário."));
        return;
    }
    if (user_entrada == kIfood)
        aceitaIfood();
    else if (user_entrada == kServico)
        aceitaServico();
    // Runs whether or not the accept succeeded, and also for an order of neither channel. After a
    // failure the choice is therefore gone and the cashier has to click the row again.
    fimConfirmacao();
}

// Asks whether this station's SAT settings have been read, without which it is not known whether a
// coupon is due. The callers ask before they contact the channel or write, so a false leaves the
// order pending.
bool PedidoOnline::satLido()
{
    if (CopiasLoja::lida(CopiasLoja::Sat))
        return true;
    Utility::critical(this, kConfirmar,
                      QStringLiteral("Não foi possível ler a configuração do SAT desta estação (se ela emite cupom "
                                     "fiscal): o pedido %1 não foi confirmado, para não ficar sem o seu cupom.\n"
                                     "O programa tenta ler de novo sozinho a cada %2 segundos; confirme o pedido "
                                     "depois.")
                          .arg(Utility::NumeroPedido(id_incoming))
                          .arg(CopiasLoja::kIntervaloMs / 1000));
    return false;
}

bool PedidoOnline::aceitaIfood()
{
    // Accepted into the kitchen or the counter, the order takes its coupon.
    const int aceito = statusAceito();
    // Only these two results lead to cupomEImpressao. An order that becomes Cancelado or
    // Agendamento takes no coupon now and need not wait for the settings.
    if ((aceito == Status::Entrada || aceito == Status::Cozinha) && !satLido())
        return false;
    iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                    ifood_password, ifood_hostname);
    // iFood is asked before the transaction opens: no database work waits
    // on the network, and nothing is written unless iFood confirmed.
    if (!Utility::getConfirmation(CorrelationID, iFood_token)) {
        // The order stays pending here, so the cashier can try again.
        Utility::critical(this, kConfirmar,
                          QStringLiteral("O iFood não confirmou o pedido %1.\nO pedido continua pendente: "
                                         "verifique a conexão com o iFood e tente novamente.")
                              .arg(id_incoming));
        return false;
    }
    const int status = statusAceito();
    // Kept as a function because it runs in two ways: directly for a normal accept, or handed to
    // CancelamentoPedido::cancelar for an order that iFood cancelled. The chain stops at the first
    // write that fails, so the commit is reached only after both have worked.
    const auto grava = [&] {
        Transaction tr(shopDb());
        if (QueryUtility::GravaStatusPedido(id_incoming, status, user_id)
            && QueryUtility::gravaUserPagto(id_incoming, user_id) && tr.commit())
            return true;
        tr.rollback();
        Utility::critical(this, kConfirmar, kErroGravacao);
        return false;
    };
    // An order iFood cancelled is taken in as cancelled: a coupon it may
    // hold is cancelled at the device first.
    if (!(status == Status::Cancelado ? CancelamentoPedido::cancelar(this, conn, id_incoming, printer_online, grava)
                                      : grava()))
        return false;
    // The number is held across the reload because cupomEImpressao reads the order from
    // id_incoming, not from a parameter.
    const int id = id_incoming;
    ShowData(Online);
    id_incoming = id;
    // A scheduled or cancelled order gets neither coupon nor tickets here.
    if (status == Status::Entrada || status == Status::Cozinha)
        cupomEImpressao(false, 0, 0, 0);
    return true;
}

bool PedidoOnline::aceitaServico()
{
    // Text that is not valid JSON gives an empty object. The table is then empty and the order is
    // handled as one without a table.
    const QJsonObject usuario = QJsonDocument::fromJson(dadosUser.toUtf8()).object();
    // Going through QVariant accepts the table both as a number and as text: 12 and "12" both give
    // "12".
    const QString mesa = usuario.value(QStringLiteral("mesa")).toVariant().toString().trimmed();
    // An empty value, "0" or text that is not a whole number, such as "A5", means that no table is
    // meant.
    const bool pedidoMesa = !mesa.isEmpty() && mesa.toInt() != 0;

    if (pedidoMesa) {
        // The table comes from the remote customer: it must be one of the
        // shop's tables, and the cashier sees which one before the merge.
        if (mesaCadastrada(mesa) == 0) {
            Utility::critical(this, kConfirmar,
                              QStringLiteral("A mesa \"%1\" informada no pedido não existe.\nO pedido não foi "
                                             "confirmado; confira com o cliente ou cancele o pedido.")
                                  .arg(mesa));
            return false;
        }
        if (!Utility::confirm_btn(kConfirmar, QStringLiteral("Pedido para a mesa %1.\nConfirma lançar na mesa %1?").arg(mesa),
                                  this))
            return false;
    } else if (!satLido()) {
        return false;
    }

    // Opened only after the questions to the cashier, so that no transaction stays open while a
    // dialog waits for an answer.
    Transaction tr(shopDb());
    bool ok = false;
    int idPedidoMesa = 0;
    qint64 comanda = 0;
    if (pedidoMesa) {
        // The lines move into the table's bill. The two output values identify that bill and are
        // needed below, as the tickets are printed for it and not for the online order.
        ok = QueryUtility::mergeMesaV2(id_incoming, mesa, total_pedido, &idPedidoMesa, &comanda);
    } else {
        ok = QueryUtility::GravaStatusPedido(id_incoming, cozinhaEmUso() ? Status::Cozinha : Status::Entrada, user_id)
            && QueryUtility::gravaUserPagto(id_incoming, user_id);
    }
    if (!ok) {
        tr.rollback();
        Utility::critical(this, kConfirmar, kErroGravacao);
        return false;
    }
    // The service hears "accepted" only once the acceptance is stored here:
    // a failed save must not leave it believing in an order we do not have.
    if (!tr.commit()) {
        Utility::critical(this, kConfirmar, kErroGravacao);
        return false;
    }
    // The result is only remembered here and told at the end: the order is already stored, so
    // coupon and tickets must not wait for a message box or depend on the service.
    const bool avisado = Utility::orderStatusApi(CorrelationID.toInt(), 1, notaFinal());
    const int id = id_incoming;
    ShowData(Online);
    id_incoming = id;
    cupomEImpressao(pedidoMesa, idPedidoMesa, mesa.toInt(), comanda);
    // A second notice, stored as a broker message, and only when Moxaro_ID is set. If storing it
    // fails the cashier is told, but the accept stands.
    if (Moxaro_ID != 0 && !QueryUtility::GravarMensagemBroker(BrokerMessage::status(Moxaro_ID, CorrelationID, 1)))
        Utility::critical(this, kConfirmar, QStringLiteral("O aviso da confirmação ao site não foi guardado."));
    if (!avisado)
        Utility::critical(this, kConfirmar, QStringLiteral("Erro na atualização de Moxaro!!!"));
    return true;
}

// Issues the coupon and queues the tickets of an order that is already accepted. Nothing here
// undoes the accept: each failure is reported and the next step still runs. It needs id_incoming,
// total_pedido and cpf of that order, so it must run before fimConfirmacao resets the choice.
void PedidoOnline::cupomEImpressao(bool mesa, int idPedidoMesa, int numMesa, qint64 comanda)
{
    // A table order's lines now belong to the table's bill: its coupon comes
    // when that bill is closed, not for the online order that is gone.
    if (!mesa && libsat != 0 && emissorCupom()) {
        // The consumer's document was typed on the site or the marketplace:
        // one that fails its check holds back neither the coupon nor the
        // kitchen, and the cashier is told the coupon went without it.
        QString documento = cpf.trimmed();
        if (!Utility::ChecarCPF(documento) && !Utility::ChecarCNPJ(documento)) {
            Utility::information(this, kConfirmar,
                                 QStringLiteral("O CPF/CNPJ \"%1\" do pedido %2 não é válido: o cupom fiscal será "
                                                "emitido sem o documento do consumidor.")
                                     .arg(documento)
                                     .arg(Utility::NumeroPedido(id_incoming)));
            documento.clear();
        }
        // The result only decides the message. The tickets below are queued even without a coupon,
        // so that the kitchen gets the order.
        if (!emissorCupom()(conn, id_incoming, total_pedido, printer_online, documento))
            Utility::critical(this, kConfirmar,
                              QStringLiteral("O cupom fiscal do pedido %1 não foi emitido. O pedido foi confirmado e "
                                             "os seus tickets vão para a impressora; emita o cupom pelo detalhe do "
                                             "pedido.")
                                  .arg(Utility::NumeroPedido(id_incoming)));
    }
    bool naFila = true;
    // Without a table, copy 1 is the kitchen ticket and the others are order tickets: NumVias 3
    // gives order, kitchen, order. With a table the first pass prints nothing, so NumVias 3 gives
    // two table tickets and NumVias 1 gives none.
    for (int i = 0; i < NumVias; ++i) {
        if (!mesa)
            naFila = Utility::ImprimePedido(conn, id_incoming, printer_online, i == 1 ? kJobCozinha : kJobPedido, 0, 0)
                && naFila;
        else if (i > 0)
            naFila = Utility::ImprimePedido(conn, idPedidoMesa, printer_online, kJobComanda, numMesa, comanda) && naFila;
    }
    if (!naFila)
        Utility::critical(this, kConfirmar,
                          QStringLiteral("O pedido %1 foi confirmado.\n").arg(Utility::NumeroPedido(id_incoming))
                              + Utility::textoImpressaoNaoNaFila(QStringLiteral("uma das suas vias")));
}

// Starts the spooler once the tickets are queued, drops the choice and closes the dialog when no
// order is left in the list.
void PedidoOnline::fimConfirmacao()
{
    impressora = printer_online;
    Utility::spoolerPedido(printer_online);
    id_incoming = 0;
    if (Online->rowCount() == 0)
        close();
}

// One of the three role bits is enough here, unlike the exact test for accepting. Other users need
// an administrator or a manager to enter a password, and the audit then records who allowed it.
// The entry is written before the cancel itself, so it proves the permission and not the outcome.
bool PedidoOnline::podeCancelar()
{
    if ((user_tipo & (Role::Admin | Role::Gerente | Role::Caixa)) != 0)
        return true;
    PassWord senha(conn, Role::Admin | Role::Gerente);
    senha.setModal(true);
    senha.exec();
    if (!senha.UsuarioPermitido())
        return false;
    QueryUtility::gravaAuditoria(QStringLiteral("PedidoOnline: cancelamento do pedido %1 autorizado por %2")
                                     .arg(id_incoming)
                                     .arg(senha.NomeUsuarioPermitido()),
                                 false);
    return true;
}

bool PedidoOnline::gravaCancelamento(int status, const std::function<bool()> &antes)
{
    // An accepted order may hold its fiscal coupon: it is cancelled at the
    // device first, then the channel is answered (antes), then the books.
    return CancelamentoPedido::cancelar(this, conn, id_incoming, printer_online, [&] {
        // An empty function means that the channel needs no answer before the write. A false from
        // it ends the cancel before the database is touched.
        if (antes && !antes())
            return false;
        return gravaCancelamentoNoBanco(status);
    });
}

bool PedidoOnline::gravaCancelamentoNoBanco(int status)
{
    {
        Transaction tr(shopDb());
        // Only from the state the cashier saw: an order changed meanwhile by
        // another workstation or by the channel is left alone.
        if (QueryUtility::AtualizarStatusPedidoSe(id_incoming, statusIncoming, status) == 1
            && QueryUtility::DeleteIdTable(id_incoming, QStringLiteral("formapagto"), QStringLiteral("id_pedido"))
            && QueryUtility::DeleteIdTable(id_incoming, QStringLiteral("transferencia"), QStringLiteral("id_pedido"))
            && tr.commit()) {
            QueryUtility::gravaAuditoria(QStringLiteral("PedidoOnline: pedido %1 cancelado por %2 (%3)")
                                             .arg(id_incoming)
                                             .arg(user_logado, ui->lineEdit_motivo->text()),
                                         false);
            return true;
        }
    }
    Utility::critical(this, QStringLiteral("Cancelar Pedido"), kErroGravacao);
    return false;
}

// Cancels the chosen order or, for a cancel request from iFood, accepts or denies that request.
// Each channel has its own order of steps: iFood must agree before the status is written, while
// the service is told after it is stored. Paths that reach the end reload the list and drop the
// choice; the early returns leave the choice and the reason for another try.
void PedidoOnline::on_pushButton_rejeitar_clicked()
{
    const QString motivo = ui->lineEdit_motivo->text();
    const int codigo = ui->comboBox_motivoCancel->currentData().toInt();
    // Either one is enough: a reason typed by hand with code 0 passes, and so does a chosen code
    // with an empty text.
    if (motivo.isEmpty() && codigo == 0) {
        Utility::information(this, QStringLiteral("Cancelar Pedido"),
                             QStringLiteral("Favor escolher/escrever um motivo para cancelamento"));
        return;
    }
    if (id_incoming == 0) {
        Utility::information(this, kConfirmar, QStringLiteral("Favor selecionar um pedido para cancelamento."));
        return;
    }
    if (!podeCancelar())
        return;
    // An order already cancelled by iFood gets no question, and a cancel request gets its own one
    // further down.
    if (statusIncoming != Status::CancIfood && statusIncoming != Status::CancReq
        && !Utility::confirm_btn(QStringLiteral("Confirmação"), QStringLiteral("Confirma cancelar Pedido"), this))
        return;

    if (user_entrada == kIfood) {
        iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                        ifood_username, ifood_password, ifood_hostname);
        const QString recusa = QStringLiteral("O iFood não aceitou a resposta do pedido %1.\nO pedido não foi "
                                              "alterado: tente novamente ou use o Portal iFood.")
                                   .arg(id_incoming);
        if (iFood_token.isEmpty()) {
            Utility::critical(this, QStringLiteral("Erro TOKEN iFood"),
                              QStringLiteral("Token iFood em BRANCO\nO pedido não foi cancelado."));
        } else if (statusIncoming == Status::Integracao) {
            // iFood hears "cancelled" only once no coupon of the order stands
            // at the device: a refusal there, or an answer not known, leaves
            // iFood untold. A refused write is told by gravaCancelamento.
            bool ifoodRecusou = false;
            const bool cancelado = gravaCancelamento(Status::Cancelado, [&] {
                if (Utility::cancellationRequested(codigo, motivo, CorrelationID, iFood_token))
                    return true;
                ifoodRecusou = true;
                Utility::critical(this, QStringLiteral("Cancelar Pedido"), recusa);
                return false;
            });
            // Failed at the coupon or at the write: return with the order still chosen, so the
            // cashier can try again. If iFood refused instead, the code goes on to reload the list
            // and drop the choice.
            if (!cancelado && !ifoodRecusou)
                return;
        } else if (statusIncoming == Status::CancIfood) {
            // No step for the channel is passed, since the cancellation came from iFood.
            if (!gravaCancelamento(Status::Cancelado))
                return;
        } else if (statusIncoming == Status::CancReq) {
            // The merchant API has no answer to send: only the older one can refuse.
            const bool semResposta = IfoodApi::merchantApi();
            if (Utility::confirm_btn(QStringLiteral("Cancelamento pelo iFood"),
                                     QStringLiteral("Confirma Cancelamento recebido pelo iFood?"), this)) {
                // iFood hears "accepted" only once the coupon no longer stands.
                bool ifoodRecusou = false;
                const bool cancelado = gravaCancelamento(Status::Cancelado, [&] {
                    // The call stands first, so it is made in both cases; semResposta only keeps
                    // its false result from counting as a refusal.
                    if (Utility::cancellationAccepted(CorrelationID, iFood_token) || semResposta)
                        return true;
                    ifoodRecusou = true;
                    Utility::critical(this, QStringLiteral("Cancelar Pedido"), recusa);
                    return false;
                });
                if (!cancelado && !ifoodRecusou)
                    return;
            } else if (Utility::cancellationDenied(CorrelationID, iFood_token) || semResposta) {
                // The cashier denied the request, so the order returns to the status it had before
                // it, but only if it still has the status seen at the click.
                if (QueryUtility::AtualizarStatusPedidoSe(id_incoming, statusIncoming, oldStatus) != 1)
                    Utility::critical(this, QStringLiteral("Cancelar Pedido"), kErroGravacao);
            } else {
                Utility::critical(this, QStringLiteral("Cancelar Pedido"), recusa);
            }
        }
    } else if (user_entrada == kServico) {
        if (gravaCancelamento(Status::Cancelado)) {
            // Sent only after the cancel is stored, like the accept. The reason follows the
            // notaFinal text after a "|". A failed notice is reported but does not bring the order
            // back.
            if (!Utility::orderStatusApi(CorrelationID.toInt(), 4, notaFinal() + QLatin1Char('|') + motivo))
                Utility::critical(this, QStringLiteral("Confirmar/Cancelar"),
                                  QStringLiteral("Erro no cancelamento no Moxaro!!!"));
            if (Moxaro_ID != 0 && !QueryUtility::GravarMensagemBroker(BrokerMessage::status(Moxaro_ID, CorrelationID, 2)))
                Utility::critical(this, QStringLiteral("Confirmar/Cancelar"),
                                  QStringLiteral("O aviso do cancelamento ao site não foi guardado."));
        }
    }

    ShowData(Online);
    id_incoming = 0;
    ui->lineEdit_motivo->clear();
}

void PedidoOnline::on_comboBox_motivoCancel_activated(int index)
{
    // Covers the prompt at index 0 and also -1, which findData gives when a code is not in the
    // list.
    if (index <= 0) {
        ui->pushButton_rejeitar->setEnabled(false);
        ui->lineEdit_motivo->clear();
        return;
    }
    ui->pushButton_rejeitar->setEnabled(true);
    // "Outro" leaves the field empty for the cashier to write in. Any other reason copies its text
    // there, because the field and not the list supplies the text sent to the channel and written
    // to the audit.
    if (ui->comboBox_motivoCancel->itemData(index).toInt() == kMotivoOutro)
        ui->lineEdit_motivo->clear();
    else
        ui->lineEdit_motivo->setText(ui->comboBox_motivoCancel->itemText(index));
}

void PedidoOnline::on_comboBox_prtonline_activated(const QString &)
{
    if (!QueryUtility::GravarImpressora(conn, kBotaoOnline, ui->comboBox_prtonline->currentData().toInt(), hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    // Read back through PrinterButton instead of taken from the box, so that printer_online
    // follows the stored route even when the save above has failed.
    printer_online = Utility::PrinterButton(kBotaoOnline, impressoras, ui->comboBox_prtonline);
}

void PedidoOnline::on_pushButton_atualizar_clicked()
{
    ShowData(Online);
    MX_NewOrder = true;
}

void PedidoOnline::on_pushButton_fechar_clicked()
{
    // Scheduled orders may stay behind, as they wait for their time. Two rows with Agendamento let
    // the dialog close; one row with another status keeps it open.
    bool soAgendados = true;
    for (int r = 0; r < Online->rowCount(); ++r)
        if (Online->data(Online->index(r, ColStatus)).toInt() != Status::Agendamento)
            soAgendados = false;
    if (Online->rowCount() == 0 || soAgendados) {
        ui->pushButton_fechar->setEnabled(false);
        ui->pushButton_fechar->setText(QStringLiteral("Fechando..."));
        close();
        return;
    }
    Utility::critical(this, QStringLiteral("Confirmar/Cancelar"),
                      QStringLiteral("Existem pedidos a serem Confirmados ou Cancelados"));
}

// The list is already read and shown problems are already told by the constructor, before SetValue
// runs. exec() blocks until the dialog closes, so conexao has to stay valid until this call
// returns.
void PedidoOnline::abrirLista(Login *conexao, int idCancel)
{
    PedidoOnline lista;
    lista.SetValue(conexao, idCancel);
    lista.setModal(true);
    lista.exec();
}
