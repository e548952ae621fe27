/*
 * Shows one order of a list in a modal dialog and runs the operator's actions on it. abrir fills
 * the dialog through setValues and returns atualizarDados, the flag raised by actions that changed
 * something. Two sources meet here: the caller's list row, read by valor and dinheiro for display
 * and first checks, and the database, read again under a row lock before payments are replaced or
 * the order is cancelled. Password and payment dialogs run before those transactions open. A
 * cancellation passes podeCancelar, then CancelamentoPedido, which is given cancelarNoBanco to
 * call, and ends with notices to the managers and the sales channel.
 */
#include "orders/showorder.h"
#include "ui_showorder.h"

#include "app/clock.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/devolucao.h"
#include "checkout/dividirpagamento.h"
#include "common/helpers.h"
#include "fiscal/cancelamentopedido.h"
#include "fiscal/regracupom.h"
#include "fiscal/verificacaosat.h"
#include "online/ifoodclient.h"
#include "online/ifoodrequests.h"
#include "online/statusfeedback.h"
#include "orders/orderrights.h"
#include "platform/telegram/telegrambot.h"
#include "printing/orderdescription.h"
#include "printing/printqueue.h"
#include "printing/utilities.h"
#include "widgets/password.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Columns of the LerPedidos layout.
const QHash<QByteArray, int> kColunas = {
    {"id_pedido", 0}, {"status", 1},    {"user_entrega", 4}, {"total", 5},       {"entrega", 6},
    {"horario", 8},   {"desconto", 13}, {"id_caixa", 16},    {"nickname", 18},   {"cpf", 19},
    {"correlationid", 20}, {"obsfinal", 21}, {"id_cliente", 22}, {"voucher", 25}, {"servico", 30},
    {"dadosUser", 31}};

// Columns of LerDetalhes.
enum { DtTipoMenu = 1, DtQtde = 3, DtNome = 4, DtMenu = 5, DtTamanho = 6, DtObs = 7, DtFracao = 8, DtPreco = 11,
       DtOpcoes = 15 };

// Job kinds of the print queue.
constexpr int kJobPedido = 0;
constexpr int kJobComanda = 0x8000;

// Origin channels as orders record them.
const QString kOrigemServico = QStringLiteral("Moxaro");

// One handler shared by all ShowOrder dialogs. It is returned by reference so that setCupomFiscal
// can assign through it, and being a local static it exists from the first call on, empty until
// something is installed.
ShowOrder::AbrirCupomFiscal &abrirCupom()
{
    static ShowOrder::AbrirCupomFiscal fn;
    return fn;
}

QString mapsHost()
{
    const QString host = InstallSettings::value(QStringLiteral("maps/host"), QStringLiteral("www.google.com"))
                             .toString()
                             .trimmed();
    // A setting that is present but blank also falls back: a stored value of two spaces trims to
    // nothing and would otherwise give a link without a host.
    return host.isEmpty() ? QStringLiteral("www.google.com") : host;
}
} // namespace

// An already open dialog does not notice the change by itself: its button follows the handler the
// next time mostrarCupom runs.
void ShowOrder::setCupomFiscal(AbrirCupomFiscal abrir)
{
    abrirCupom() = std::move(abrir);
}

ShowOrder::ShowOrder(QWidget *parent) : QDialog(parent), ui(new Ui::ShowOrder)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The three models are children of the dialog and go with it. The order list is different: it
    // stays the caller's, and dados merely points at it.
    detalhe = new QSqlQueryModel(this);
    cliente = new QSqlQueryModel(this);
    modalloja = new QSqlQueryModel(this);
    if (!QueryUtility::LerLoja(nullptr, modalloja))
        qWarning() << "showorder: LerLoja falhou";
    ui->pushButton_cupomFiscal->setEnabled(bool(abrirCupom()));
}

ShowOrder::~ShowOrder()
{
    delete ui;
}

// Reads a cell of the selected list row by column name. Without a list or a valid row the result
// is an invalid QVariant, which callers see as 0 or empty text. The name must be a key of
// kColunas: an unknown one would give column 0, the order id, without any error.
QVariant ShowOrder::valor(const char *coluna) const
{
    if (!dados || !index.isValid())
        return QVariant();
    return dados->index(index.row(), kColunas.value(coluna)).data();
}

// Turns "1,234.50" into "1234.50" before parsing; text that does not parse becomes a default Money
// instead of an error.
Money ShowOrder::dinheiro(const char *coluna) const
{
    // The list formats money with grouped thousands (1,234.50).
    return Money::fromPlain(valor(coluna).toString().remove(QLatin1Char(','))).value_or(Money());
}

// Must run before the dialog is shown, because the slots work on what is stored here. The index is
// a plain QModelIndex, which Qt does not update, so the list has to keep its rows while the dialog
// is in use.
void ShowOrder::setValues(Login *conexao, const QModelIndex &indice, QSqlQueryModel *lista, const QString &prtPedido,
                          const QString &prtComandaArg, Telegram::Bot *bot)
{
    conn = conexao;
    index = indice;
    dados = lista;
    prtCupom = prtPedido;
    prtComanda = prtComandaArg;
    telegramBot = bot;
    // Needs index and dados set above, since valor reads through both. From here on idPedido
    // identifies the order in every query, whatever the list shows.
    idPedido = valor("id_pedido").toInt();
    // The result is kept and reported after showItens, so the operator sees the order's header
    // data behind the error box.
    const bool lido = QueryUtility::LerDetalhes(idPedido, detalhe);
    // An id_cliente of 0 means no customer is read; the model then stays empty, and linkMapa
    // passes it on that way.
    if (valor("id_cliente").toInt() != 0)
        if (!QueryUtility::LerClientePedido(conn, idPedido, cliente))
            qWarning() << "showorder: LerClientePedido falhou";
    showItens();
    if (!lido)
        Utility::critical(this, QStringLiteral("Pedido"), QStringLiteral("Erro na leitura dos itens do pedido!"));
}

// Copies the detail query into a display model, because the description and price shown are
// computed from several columns, and then fills the labels and the text from the list row.
void ShowOrder::showItens()
{
    if (!dados || dados->rowCount() == 0)
        return;
    auto *linhas = new QStandardItemModel(0, 6, this);
    linhas->setHorizontalHeaderLabels({QStringLiteral("Qtde"), QStringLiteral("Descrição"),
                                       QStringLiteral("Categoria"), QStringLiteral("Tamanho"), QStringLiteral("Obs."),
                                       QStringLiteral("Preço (R$)")});
    for (int r = 0; r < detalhe->rowCount(); ++r) {
        auto cell = [this, r](int c) { return detalhe->index(r, c).data(); };
        const QString fracao = cell(DtFracao).toString();
        QString nome = cell(DtNome).toString();
        // A part of a divided item gets its share in front of the name: with more than one option,
        // menu type 1 and fraction "2", "Calabresa" is shown as "1/2 Calabresa". A fraction of "1"
        // is a whole item and keeps its plain name.
        if (cell(DtOpcoes).toInt() > 1 && cell(DtTipoMenu).toInt() == 1 && fracao != QLatin1String("1"))
            nome = QStringLiteral("1/%1 %2").arg(fracao, nome);
        const double qtde = cell(DtQtde).toDouble();
        // The column holds the price of one unit and the line shows the product: 12.50 with a
        // quantity of 2 gives 25.00.
        const Money preco = Money::fromVariant(cell(DtPreco)).times(qtde);
        linhas->appendRow({new QStandardItem(DbNumber::text(cell(DtQtde))), new QStandardItem(nome),
                           new QStandardItem(cell(DtMenu).toString()), new QStandardItem(cell(DtTamanho).toString()),
                           new QStandardItem(cell(DtObs).toString()),
                           new QStandardItem(preco.toPlain())});
    }
    ui->tableView_detalhe->setModel(linhas);
    // The number shown comes from NumeroPedido; the queries keep using idPedido itself.
    ui->label_pedido->setText(QStringLiteral("Pedido: ") + QString::number(Utility::NumeroPedido(idPedido)));
    // horario is in seconds since the epoch and is shown in the computer's local time.
    ui->label_data->setText(
        QDateTime::fromSecsSinceEpoch(valor("horario").toLongLong()).toString(QStringLiteral("dd/MM/yy hh:mm")));
    mostrarCupom();
    ui->textBrowser_dados->setText(Utility::MontaStrPedido2(conn, idPedido, valor("user_entrega").toString(),
                                                            valor("nickname").toString(),
                                                            valor("obsfinal").toString(),
                                                            valor("horario").toLongLong()));
}

// Combines the recorded coupon situation with the rule on whether the order is a sale at all, and
// derives label, button and tooltip from both. The click handler calls it before and after its
// work, so it must be repeatable and read the database afresh each time.
void ShowOrder::mostrarCupom()
{
    // A coupon the device has not settled yet is said first: the order may
    // hold a coupon that is not recorded, or a cancellation not confirmed.
    QString situacao;
    if (!QueryUtility::SituacaoCupomSAT(idPedido, &situacao))
        qWarning() << "showorder: situação do cupom fiscal não lida" << idPedido;
    // An exact text comparison, and the switch for F3: while it holds, the click opens
    // VerificacaoSat instead of the coupon dialog.
    verificarNoSat = situacao == QLatin1String("VERIFICAR NO SAT");
    // An order that is no sale gets no coupon: with none recorded there is
    // nothing for F3 to show either.
    QString motivo;
    const bool semVenda = RegraCupom::verificar(idPedido, &motivo) == RegraCupom::Situacao::NaoEmite;
    // Coupons are counted just for an order that is no sale; -1 stands for "not counted". The
    // button is blocked by a count of exactly 0, so a non-sale with 1 recorded coupon can still
    // open it, while a non-sale with 0 cannot.
    const int cupons = semVenda ? QueryUtility::ContarVendaSAT(idPedido) : -1;
    QString texto;
    if (!situacao.isEmpty())
        texto = QStringLiteral("Cupom fiscal: %1").arg(situacao);
    else if (semVenda)
        texto = QStringLiteral("Sem cupom fiscal: %1.").arg(motivo);
    ui->label_cupom->setText(texto);
    ui->label_cupom->setVisible(!texto.isEmpty());
    // The forgotten session is settled here, without the coupon dialog.
    const bool habilitar = verificarNoSat || (bool(abrirCupom()) && !(semVenda && cupons == 0));
    ui->pushButton_cupomFiscal->setEnabled(habilitar);
    ui->pushButton_cupomFiscal->setToolTip(
        verificarNoSat ? QStringLiteral("Diga o que o SAT tem desta venda")
                       : (semVenda ? QStringLiteral("Sem cupom fiscal: %1.").arg(motivo) : QString()));
}

// The amount to be paid, which the payment split starts from: a total of 1,200.00 plus delivery
// 10.00 and service 0.00, less discount 50.00 and voucher 20.00, gives 1,140.00. Cells that do not
// parse enter the sum as a default Money.
Money ShowOrder::valorPedido(int row, QSqlQueryModel *model) const
{
    // The list groups thousands with a comma (1,234.50).
    auto num = [model, row](const char *c) {
        return Money::fromPlain(model->index(row, kColunas.value(c)).data().toString().remove(QLatin1Char(',')))
            .value_or(Money());
    };
    return num("total") + num("entrega") + num("servico") - num("desconto") - num("voucher");
}

// The row and model serve the scheduled-order check; the ticket queued is that of idPedido. The
// queue entry is written first and the spooler woken after it, so there is something to print when
// the wake-up arrives.
bool ShowOrder::imprimirPedido(const QString &prt, int row, QSqlQueryModel *model, int tipo)
{
    if (model->index(row, kColunas.value("status")).data().toInt() == Status::Agendamento) {
        Utility::information(this, QStringLiteral("Imprimir Pedido"),
                             QStringLiteral("Pedidos Agendados não podem ser impressos antes do horário de preparo!"));
        return false;
    }
    // The queue stores a printer id, not the printer string, so the string has to be resolved
    // before anything is written.
    const std::optional<int> idPrt = QueryUtility::LeImpressoraV2(prt);
    if (!idPrt) {
        Utility::critical(this, QStringLiteral("Impressão"), Utility::textoImpressoraNaoLida(QStringLiteral("o pedido")));
        return false;
    }
    if (!QueryUtility::GravaFilaImpressao(conn, *idPrt, idPedido, QString(), tipo, 0, 0)) {
        Utility::critical(this, QStringLiteral("Impressão"), QStringLiteral("O pedido não entrou na fila de impressão:\nErro na gravação de dados!"));
        return false;
    }
    // The print queue's own wake-up: it lets the previous exchange on the
    // shared socket finish before the next one, so that the two tickets of
    // one click reach the print server as two messages, not one merged text.
    Utility::spoolerPedido(prt);
    return true;
}

void ShowOrder::on_pushButton_prtPedido_clicked()
{
    if (prtCupom.isEmpty()) {
        Utility::information(this, QStringLiteral("Imprimir"), QStringLiteral("Favor Selecionar Impressora!"));
        return;
    }
    if (!dados || !index.isValid())
        return;
    (void)imprimirPedido(prtCupom, index.row(), dados, kJobPedido);
}

// Both printer strings must be filled in, even for a shop that uses one printer. The second ticket
// is tried only after the first was queued, so one failure does not bring up two error boxes.
void ShowOrder::on_pushButton_prtComanda_clicked()
{
    if (prtComanda.isEmpty() || prtCupom.isEmpty()) {
        Utility::information(this, QStringLiteral("Imprimir"), QStringLiteral("Favor Selecionar Impressora!"));
        return;
    }
    if (!dados || !index.isValid())
        return;
    // "Não Imprimir" in the second box (no printer before the colon) is a
    // shop with one printer: the kitchen copy goes to the first one only,
    // as a sale's does, and the missing second printer is no failure.
    if (imprimirPedido(prtCupom, index.row(), dados, kJobComanda)
        && !prtComanda.section(QLatin1Char(':'), 0, 0).isEmpty())
        (void)imprimirPedido(prtComanda, index.row(), dados, kJobComanda);
}

// The refresh comes before the choice because it may change both verificarNoSat and the button: an
// order that became a non-sale since the dialog opened goes no further.
void ShowOrder::on_pushButton_cupomFiscal_clicked()
{
    if (!dados || dados->rowCount() == 0)
        return;
    // As the database has it now, not as the dialog opened.
    mostrarCupom();
    if (verificarNoSat) {
        if (VerificacaoSat::abrir(conn, idPedido, this))
            atualizarDados = true;
    } else if (abrirCupom() && ui->pushButton_cupomFiscal->isEnabled()) {
        // The first pair of parentheses fetches the handler, the second calls it. It receives the
        // list's total column, without the delivery, service, discount and voucher that
        // valorPedido works in.
        abrirCupom()(conn, idPedido, dinheiro("total"), prtCupom, valor("cpf").toString());
    }
    // The dialog just closed may have changed the coupon's situation, so label and button are read
    // once more.
    mostrarCupom();
}

// Removes every payment row of the order. It is called inside the transaction of the payment
// change, so that the old rows do not disappear without the new ones being stored.
bool ShowOrder::ApagaFormaPagto(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from formapagto where id_pedido=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    return QueryUtility::exec(query);
}

// Replaces the order's payments in three stages: authorisation, the split entered by the operator,
// and one transaction that swaps old for new. Both dialogs close before the transaction starts, so
// the order row is not locked while somebody is typing.
void ShowOrder::on_pushButton_alterarPagto_clicked()
{
    if (!dados || dados->rowCount() == 0 || !index.isValid())
        return;
    const QString titulo = QStringLiteral("Alteração de modo de pagamento");

    // Who may replace payments: a cashier, a manager or an administrator as
    // the database has them now, or one of them authorising.
    constexpr int kPermitidos = Role::Admin | Role::Gerente | Role::Caixa;
    // Names the logged-in user unless somebody else authorises below; the audit entry carries
    // whichever name is here at the end.
    QString autorizador = user_logado;
    // Roles are bits, so a single test covers the three permitted ones: any common bit lets the
    // user through without a password.
    if (!(OrderRights::papelAtual(user_id) & kPermitidos)) {
        PassWord senha(conn, kPermitidos, nullptr);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, titulo, QStringLiteral("Senha Incorreta"));
            return;
        }
        autorizador = senha.LoginUsuarioPermitido();
    }

    const Money valorTotal = valorPedido(index.row(), dados);
    DividirPagamento dividir(nullptr);
    dividir.SetValues(valorTotal);
    dividir.setModal(true);
    dividir.exec();
    // No payment lines means nothing to store, and leaving here keeps the existing payments
    // untouched.
    if (dividir.RowCount() == 0)
        return;

    bool ok = false;
    bool cancelado = false;
    {
        Transaction tr(shopDb());
        // A cancelled order has no payments to replace: read its status now,
        // not as the list showed it.
        QSqlQuery st;
        st.prepare(QStringLiteral("select status from pedido where id_pedido=:id for update"));
        st.bindValue(QStringLiteral(":id"), idPedido);
        const bool existe = QueryUtility::exec(st) && st.next();
        cancelado = existe && st.value(0).toInt() == Status::Cancelado;
        // Each step runs only if the one before it succeeded: old payments out, new ones in, then
        // the payment modes on the order itself. The commit sits behind the whole chain, so a
        // failing step never reaches it.
        if (existe && !cancelado && ApagaFormaPagto(idPedido)
            && QueryUtility::GravaFormaPagto(conn, idPedido, dividir.RowCount(), dividir.LerValor(),
                                             dividir.LerTroco(), dividir.LerModo(), dividir.LerBandeiras(),
                                             dividir.LerIDCaixa(), dividir.LerData(), dividir.LerIdModo())
            && QueryUtility::AtualizaPedidoFormaPagto(idPedido, dividir.LerModosPagto())) {
            QueryUtility::gravaAuditoria(
                QStringLiteral("ShowOrder pagamento alterado pedido %1 por %2").arg(idPedido).arg(autorizador), false);
            ok = tr.commit();
        }
    }
    // Shown after the block has ended tr, so no transaction waits for the operator to close a box.
    // An order that was not found leaves both flags false and gets the general write error.
    if (cancelado)
        Utility::critical(this, titulo, QStringLiteral("Pedido cancelado não pode ter o pagamento alterado!"));
    else if (ok) {
        Utility::information(this, titulo, QStringLiteral("Modo de pagamento alterado!"));
        atualizarDados = true;
    } else
        Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
}

// Gets the connection alone, not the selected order, and leaves atualizarDados as it was.
void ShowOrder::on_pushButton_5_clicked()
{
    Devolucao devolucao(nullptr);
    devolucao.SetValues(conn);
    devolucao.setModal(true);
    devolucao.exec();
}

QUrl ShowOrder::linkMapa() const
{
    auto loja = [this](int c) { return modalloja->index(0, c).data().toString(); };
    // Column 21 of the shop's record takes precedence as the starting point; if it is blank,
    // columns 1 to 5 are joined with spaces.
    QString origem = loja(21).trimmed();
    if (origem.isEmpty())
        origem = QStringLiteral("%1 %2 %3 %4 %5").arg(loja(1), loja(2), loja(3), loja(4), loja(5));
    const QString destino = Utility::montaEndDestino(valor("dadosUser").toString(), cliente);
    // Customer text from the channels ends up in the path: each part is one
    // encoded segment, scheme and host stay fixed.
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(mapsHost());
    // StrictMode takes the text as already encoded, so "A/B 10" stays the single segment
    // "A%2FB%2010". Both parts go into one arg call on purpose: with two chained calls, the second
    // would take a "%20" left by the first for a place marker.
    url.setPath(QStringLiteral("/maps/dir/%1/%2")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(origem)),
                         QString::fromLatin1(QUrl::toPercentEncoding(destino))),
                QUrl::StrictMode);
    return url;
}

void ShowOrder::on_pushButton_mapa_clicked()
{
    QDesktopServices::openUrl(linkMapa());
}

// ---- cancellation ------------------------------------------------------------

void ShowOrder::on_pushButton_cancelar_clicked()
{
    // Order of the cancellation: confirmation, authorisation, a quick look at the list's status,
    // the cancellation itself, and the channel's notice last, so that no channel hears of a
    // cancellation that did not happen.
    if (!dados || !index.isValid())
        return;
    if (!Utility::confirm_btn(QStringLiteral("Cancelar Pedidos"), QStringLiteral("Cancelar Pedidos.\nConfirma?"), this))
        return;

    // Administrators and managers cancel on their own (as the database has
    // their role now); anyone else needs one of them to authorise. The one who
    // authorised is recorded either way.
    QString suNome = user_nome;
    int suId = user_id;
    if (!(OrderRights::papelAtual(user_id) & (Role::Admin | Role::Gerente))) {
        PassWord senha(conn, Role::Admin | Role::Gerente, nullptr);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, QStringLiteral("Cancelamento de pedido"), QStringLiteral("Senha Incorreta"));
            return;
        }
        suNome = senha.NomeUsuarioPermitido();
        suId = senha.IDUsuarioPermitido();
    }

    const QString correlationid = valor("correlationid").toString();
    // The list may be out of date, so this merely spares an obvious case; podeCancelar and
    // cancelarNoBanco ask the database.
    if (valor("status").toInt() == Status::Cancelado) {
        Utility::critical(this, QStringLiteral("Cancelar Pedido"), QStringLiteral("Pedido já está cancelado!"));
        return;
    }
    if (!CancelarPedido(suId, suNome))
        return;
    if (!correlationid.isEmpty())
        avisarCanal(correlationid, valor("nickname").toString());
    Utility::information(this, QStringLiteral("Cancelar Pedido"), QStringLiteral("Pedido cancelado!"));
    atualizarDados = true;
}

// Picks the channel by the order's nickname column: the ordering service gets its own notices, and
// any other origin with a correlation id is treated as iFood. The order is already cancelled at
// this point, and a failed notice does not undo it.
void ShowOrder::avisarCanal(const QString &correlationid, const QString &origem)
{
    if (origem == kOrigemServico) {
        // Orders of the online-ordering service are cancelled there, not at iFood.
        Utility::orderStatusApi(correlationid.toInt(), 4, QStringLiteral("Dificuldades do restaurante"));
        // With Moxaro_ID 7 and correlation id 123 the stored message reads "status:7:123:2".
        if (Moxaro_ID != 0
            && !QueryUtility::GravarMensagemBroker(
                QStringLiteral("status:%1:%2:%3").arg(Moxaro_ID).arg(correlationid).arg(2)))
            Utility::critical(this, QStringLiteral("Cancelar Pedido"),
                              QStringLiteral("O aviso do cancelamento ao site não foi guardado."));
        return;
    }
    // The token and its expiry are shared globals: the current token goes in and the one to use
    // comes back, replacing it for later calls.
    iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                    ifood_password, ifood_hostname);
    if (iFood_token.isEmpty())
        return;
    if (!Utility::cancellationRequested(509, QStringLiteral("Dificuldades do restaurante"), correlationid,
                                        iFood_token))
        Utility::information(this, QStringLiteral("Cancelar Pedido"),
                             QStringLiteral("Erro ao Cancelar no iFood\nAcessar o Portal iFood e fazer o cancelamento"));
}

// Ties the fiscal and the database side together. CancelamentoPedido receives the database step as
// a callback, so it decides when that step runs relative to the coupon. The callback fills aviso
// by reference, and the text is sent to managers only after success.
bool ShowOrder::CancelarPedido(int suId, const QString &suNome)
{
    // Who may cancel it is settled before the fiscal coupon is touched: a
    // coupon is never cancelled for an order that then stays.
    if (!podeCancelar())
        return false;
    QString aviso;
    const bool ok = CancelamentoPedido::cancelar(this, conn, idPedido, prtCupom,
                                                 [&] { return cancelarNoBanco(suId, suNome, &aviso); });
    if (!ok)
        return false;

    QSqlQueryModel gerentes;
    if (!QueryUtility::LerUsersByStatus(Role::Admin | Role::Gerente, 1, &gerentes))
        qWarning() << "showorder: LerUsersByStatus falhou";
    for (int r = 0; r < gerentes.rowCount(); ++r) {
        const QString chat = gerentes.index(r, 4).data().toString();
        // Managers without a chat id are skipped, and without a bot nobody is notified; neither
        // affects the result.
        if (!chat.isEmpty() && telegramBot)
            telegramBot->sendMessage(chat, aviso);
    }
    atualizarDados = true;
    return true;
}

// A first check without a lock, done before the coupon is touched. Things may change between it
// and the transaction, which is why cancelarNoBanco applies the same rules again on the locked
// row.
bool ShowOrder::podeCancelar()
{
    QSqlQuery atual;
    atual.prepare(QStringLiteral("select id_caixa, status from pedido where id_pedido=:id"));
    atual.bindValue(QStringLiteral(":id"), idPedido);
    if (!QueryUtility::exec(atual) || !atual.next()) {
        Utility::information(this, QStringLiteral("Cancelar"), QStringLiteral("Erro na gravação de dados!"));
        return false;
    }
    if (atual.value(1).toInt() == Status::Cancelado) {
        Utility::critical(this, QStringLiteral("Cancelar Pedido"), QStringLiteral("Pedido já está cancelado!"));
        return false;
    }
    const int idCaixa = atual.value(0).toInt();
    // The test is on the logged-in user, not on the supervisor who authorised: for user 7, orders
    // with id_caixa 7 or 0 pass and one with 9 is refused.
    if (idCaixa != user_id && idCaixa != 0) {
        Utility::information(this, QStringLiteral("Cancelar"),
                             QStringLiteral("Você não tem permissão para cancelar esse pedido!"));
        return false;
    }
    return true;
}

// Reads, decides and writes on the same locked row, so two stations cannot both cancel the order.
// The flags outlive the block because the message is chosen from them once the transaction is
// over.
bool ShowOrder::cancelarNoBanco(int suId, const QString &suNome, QString *aviso)
{
    bool permitido = false;
    bool ok = false;
    bool jaCancelado = false;
    {
        Transaction tr(shopDb());
        // The order as it is now, locked until the end of the cancellation.
        QSqlQuery atual;
        atual.prepare(QStringLiteral("select id_caixa, status from pedido where id_pedido=:id for update"));
        atual.bindValue(QStringLiteral(":id"), idPedido);
        if (QueryUtility::exec(atual) && atual.next()) {
            const int idCaixa = atual.value(0).toInt();
            jaCancelado = atual.value(1).toInt() == Status::Cancelado;
            permitido = !jaCancelado && (idCaixa == user_id || idCaixa == 0);
        }
        if (permitido) {
            *aviso = QStringLiteral("Pedido Cancelado:%1 Data:%2\n")
                         .arg(idPedido)
                         .arg(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
            // The dependent rows go first and the status last, all before the commit. If any step
            // fails, commit is not reached and ok stays false.
            if (QueryUtility::DeleteIdTable(idPedido, QStringLiteral("formapagto"), QStringLiteral("id_pedido"))
                && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("transferencia"), QStringLiteral("id_pedido"))
                && QueryUtility::DeleteIdTable(idPedido, QStringLiteral("parcelamento"), QStringLiteral("id_pedido"))
                && FinalizarPedido(Status::Cancelado, idPedido, Status::Cancelado, suNome, suId))
                ok = tr.commit();
        }
    }
    if (!ok) {
        if (jaCancelado)
            Utility::critical(this, QStringLiteral("Cancelar Pedido"), QStringLiteral("Pedido já está cancelado!"));
        else
            Utility::information(this, QStringLiteral("Cancelar"),
                                 permitido ? QStringLiteral("Erro na gravação de dados!")
                                           : QStringLiteral("Você não tem permissão para cancelar esse pedido!"));
    }
    return ok;
}

// status selects the statement and l_status is the value stored; l_entrega is bound as the order
// id. Only a cancellation also records who authorised it. It opens no transaction of its own, so
// the caller must commit.
bool ShowOrder::FinalizarPedido(int status, int l_entrega, int l_status, const QString &l_admin, int l_idadmin)
{
    QSqlQuery query;
    if (status == Status::Cancelado) {
        query.prepare(
            QStringLiteral("update pedido set status=:status, user_admin=:admin, id_admin=:idadmin where id_pedido=:id"));
        query.bindValue(QStringLiteral(":admin"), l_admin);
        query.bindValue(QStringLiteral(":idadmin"), l_idadmin);
    } else {
        query.prepare(QStringLiteral("update pedido set status=:status where id_pedido=:id"));
    }
    query.bindValue(QStringLiteral(":status"), l_status);
    query.bindValue(QStringLiteral(":id"), l_entrega);
    if (!QueryUtility::exec(query)) {
        // The database's error text goes to the audit log, as the operator sees just a general
        // message.
        QueryUtility::gravaAuditoria(QStringLiteral("Cancelar Pedido-FinalizarPedido:") + query.lastError().text(),
                                     false);
        return false;
    }
    return true;
}

bool ShowOrder::abrir(Login *conexao, const QModelIndex &indice, QSqlQueryModel *lista, const QString &prtPedido,
                      const QString &prtComanda, Telegram::Bot *bot)
{
    ShowOrder dialog;
    dialog.setValues(conexao, indice, lista, prtPedido, prtComanda, bot);
    dialog.setModal(true);
    dialog.exec();
    // The answer comes from the flag, not from exec's result, so closing the window in any way
    // still reports a change made before.
    return dialog.readAtualizar();
}
