// The coupon dialog, the emission through the standard SAT library, the
// stored coupon file and the print job of its extract.
#include "fiscal/emitirnotafiscal.h"
#include "ui_emitirnotafiscal.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
#include "common/docnumbers.h"
#include "common/tagutils.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/regracupom.h"
#include "fiscal/satchamada.h"
#include "fiscal/satkit.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satocupado.h"
#include "printing/printqueue.h"
#include "printing/utilities.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString kTituloCupom = QStringLiteral("Cupom Fiscal");
const QString kErroLeituraCupons = QStringLiteral("Erro na leitura dos cupons do pedido!");

// QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write leaves
// an older file at caminho as it was. True means the whole content is in place.
bool gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        qWarning() << "EmitirSat Open the file for writing failed" << caminho << arquivo.errorString();
        return false;
    }
    // A short write skips commit() through the short circuit, and the QSaveFile destructor then
    // discards the temporary file, so half a coupon does not appear under the coupon's name.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        qWarning() << "EmitirSat Open the file for writing failed" << caminho << arquivo.errorString();
        return false;
    }
    return true;
}

// A coupon the coupon folder would not take is kept here, so that it can be
// copied there by hand.
QString guardarRecuperacao(const QString &nome, const QByteArray &conteudo)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty return means that no copy was kept. Callers test for it to choose between naming
    // the copy's path and saying that none could be stored.
    if (base.isEmpty())
        return QString();
    QDir pasta(base);
    // mkpath also creates a missing base folder and succeeds when the folder is already there, so
    // the first and later copies take the same road.
    if (!pasta.mkpath(QStringLiteral("cupons-pendentes")))
        return QString();
    const QString caminho = QDir(pasta.filePath(QStringLiteral("cupons-pendentes"))).filePath(nome);
    return gravarArquivo(caminho, conteudo) ? caminho : QString();
}

// Counts all tries, the first included: vez runs 0, 1, 2, and the connection is checked again
// before the second and third.
constexpr int kTentativasRegistro = 3;

} // namespace

// Builds the dialog with its controls disabled. SetValues must follow, as it loads the order and
// enables what the coupon's state allows.
EmitirNotaFiscal::EmitirNotaFiscal(Login *conexao, QWidget *parent)
    : QDialog(parent), ui(new Ui::EmitirNotaFiscal), conn(conexao)
{
    ui->setupUi(this);
    // Clears the window type and hints that QDialog sets. Without a parent the widget still opens
    // as a window of its own, which is how the static helpers at the end of the file create it.
    setWindowFlags(Qt::WindowFlags());
    modelpedido = new QSqlQueryModel(this);
    dadospedido = new QSqlQueryModel(this);
    loja = new QSqlQueryModel(this);
    ConfigSat = new QSqlQueryModel(this);
    mdpedido = new QSqlQueryModel(this);
    printer = new QSqlQueryModel(this);
    // Read once for the life of the dialog; codigoAtivacao() later takes its value from this
    // model. A failed read is reported, but the dialog is still built.
    if (QueryUtility::LerConfigSat(conn, hostname, ConfigSat) < 0)
        Utility::critical(this, kTituloCupom, QStringLiteral("Erro na leitura da configuração do SAT!"));
    ui->lineEdit_cpf->setEnabled(false);
    ui->pushButton->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    ui->pushButton_imprimir->setEnabled(false);
}

EmitirNotaFiscal::~EmitirNotaFiscal()
{
    emissao = false;
    // Only the form object needs deleting. The six models were created with the dialog as parent,
    // so Qt deletes them with it.
    delete ui;
}

// Loads the order into the dialog and sets the controls from two facts: a call to the device still
// unsettled, and the number of coupon rows. A sale and its cancellation are one row each, so
// parity gives the state: 0 rows is not emitted, 1 emitted, 2 cancelled, 3 emitted again. With
// direto the emission runs before this method returns.
void EmitirNotaFiscal::SetValues(int pedido, Money valor, QString botao, bool imprimir, QString cpf, bool direto,
                                 bool comandoPrt)
{
    numpedido = pedido;
    botaoprt = botao;
    imprimircupom = imprimir;
    cmdPrt = comandoPrt;
    direto_ = direto;
    ui->label_pedido->setText(QStringLiteral("Pedido:%1   Valor:R$%2")
                                  .arg(Utility::NumeroPedido(pedido))
                                  .arg(valor.toPlain()));
    ui->lineEdit_cpf->setText(cpf.trimmed());

    mdpedido->clear();
    const int lidos = QueryUtility::LerVendaSAT(conn, pedido, mdpedido, 0);
    // A failed read (negative) also gives 0 here, so the test on lidos must come before contagem
    // is used, or an unread order would look like one without a coupon.
    contagem = lidos > 0 ? mdpedido->rowCount() : 0;
    if (lidos < 0) {
        // Unread is not "not emitted": nothing is offered on it. Emitting
        // reads the coupons again anyway.
        ui->label_status->setText(QStringLiteral("Status do Cupom: NÃO LIDO!"));
        Utility::critical(this, kTituloCupom, kErroLeituraCupons);
        if (direto)
            on_pushButton_clicked();
        return;
    }
    // A call to the device not settled yet says so first.
    QString situacao;
    if (!QueryUtility::SituacaoCupomSAT(pedido, &situacao))
        qWarning() << "SetValues: situação do cupom do pedido não lida" << pedido;
    // This test comes first because an odd count with an unsettled call means a coupon is in
    // force, where cancelling is what can be offered. With 1 row and a pending state this branch
    // is taken; with 2 rows and a pending state other than a cancellation, the next one offers
    // emission.
    if (situacao == QLatin1String("CANCELAMENTO PENDENTE") || (contagem % 2 == 1 && !situacao.isEmpty())) {
        // Cancelling again first asks the device about the pending call.
        ui->label_status->setText(QStringLiteral("Status do Cupom: %1!").arg(situacao));
        ui->pushButton_cancelar->setEnabled(true);
        ui->pushButton_imprimir->setEnabled(true);
    } else if (!situacao.isEmpty()) {
        // Emitting again first asks the device about the pending call (or,
        // for a session the device forgot, the operator whether it holds a
        // coupon of the sale).
        ui->label_status->setText(QStringLiteral("Status do Cupom: %1!").arg(situacao));
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
        // With no coupon row there is no extract, and ImprimirCupomFiscal would return without
        // printing.
        ui->pushButton_imprimir->setEnabled(contagem > 0);
    } else if (contagem == 0) {
        ui->label_status->setText(QStringLiteral("Status do Cupom: NÃO EMITIDO!"));
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
    } else if (contagem % 2 == 0) {
        ui->label_status->setText(QStringLiteral("Status do Cupom: CANCELADO!"));
        // After a cancellation the last row is the cancellation's own, so printing gives its
        // extract while a new emission is offered beside it.
        ui->pushButton_imprimir->setEnabled(true);
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
    } else {
        ui->pushButton_cancelar->setEnabled(true);
        ui->pushButton_imprimir->setEnabled(true);
        ui->label_status->setText(QStringLiteral("Status do Cupom: EMITIDO!"));
    }
    // Nothing is offered to emit for an order whose sessions the device
    // forgot (the order detail settles those) or that is no sale.
    const QString semEmissao = QStringLiteral("Resolva o cupom pelo botão \"F3 Cupom Fiscal\" do detalhe do pedido.");
    // Must stay after the branches above: it takes back the emission that the pending-state branch
    // has just enabled.
    if (situacao == QLatin1String("VERIFICAR NO SAT")) {
        ui->lineEdit_cpf->setEnabled(false);
        ui->pushButton->setEnabled(false);
        ui->pushButton->setToolTip(semEmissao);
    }
    QString motivo;
    // Only a definite NaoEmite disables the button. A rule that could not be read leaves it as it
    // is, because on_pushButton_clicked checks again and refuses anything other than Emite.
    if (RegraCupom::verificar(pedido, &motivo) == RegraCupom::Situacao::NaoEmite) {
        ui->lineEdit_cpf->setEnabled(false);
        ui->pushButton->setEnabled(false);
        const QString texto = QStringLiteral("Sem cupom fiscal: %1.").arg(motivo);
        ui->pushButton->setToolTip(texto);
        ui->label_status->setText(ui->label_status->text() + QLatin1Char('\n') + texto);
    }
    // setChecked does not emit clicked(), so on_checkBox_imprimir_clicked does not run and
    // imprimircupom keeps the value stored above, in step with the box.
    ui->checkBox_imprimir->setChecked(imprimir);
    // Comes last because the click handler uses what was set above: the order, the printer, the
    // print choice and the document typed in the CPF field.
    if (direto)
        on_pushButton_clicked();
}

// Runs the checks from cheapest to most binding (device busy, order rule, coupons already stored,
// customer document), then closes the dialog and emits. Each refusal returns before the device is
// called. SetValues also calls it directly when direto is set.
void EmitirNotaFiscal::on_pushButton_clicked()
{
    // 0 means no valid document yet; the checks below set 2 for a CPF and 1 for a CNPJ.
    cnpj_cpf = 0;
    if (satBusy) {
        Utility::critical(this, QStringLiteral("SAT"), QStringLiteral("SAT Ocupado!"));
        return;
    }
    // A coupon declares a sale: an order that is no sale (cancelled, a
    // return, not accepted yet) gets none, on whichever road it is asked.
    QString motivo;
    const RegraCupom::Situacao regra = RegraCupom::verificar(numpedido, &motivo);
    // NaoLido is refused as well as NaoEmite, since a rule that could not be read does not show
    // that the order is a sale. Its message adds where to try again.
    if (regra != RegraCupom::Situacao::Emite) {
        Utility::critical(this, kTituloCupom,
                          regra == RegraCupom::Situacao::NaoLido
                              ? QStringLiteral("O cupom fiscal não foi emitido: %1. Emita-o pelo detalhe do pedido.")
                                    .arg(motivo)
                              : QStringLiteral("O cupom fiscal não foi emitido: %1.").arg(motivo));
        return;
    }
    // The order's coupon state as it is now, not as the dialog read it: a
    // second coupon for one sale would be a second sale to the treasury.
    const int cupons = QueryUtility::ContarVendaSAT(numpedido);
    if (cupons < 0) {
        Utility::critical(this, kTituloCupom, kErroLeituraCupons);
        return;
    }
    // An odd count is a coupon in force. With 0 or 2 rows the order has none, or a cancelled one,
    // and the emission goes on.
    if (cupons % 2 == 1) {
        Utility::information(this, kTituloCupom, QStringLiteral("O cupom fiscal deste pedido já foi emitido!"));
        // The order has its coupon: the screen that drives the emission goes on.
        emissao = direto_;
        return;
    }

    const QString documento = ui->lineEdit_cpf->text();
    if (Utility::ChecarCPF(documento)) {
        cnpj_cpf = 2;
    } else if (Utility::ChecarCNPJ(documento)) {
        cnpj_cpf = 1;
    } else {
        Utility::critical(this, QStringLiteral("CPF"), QStringLiteral("Erro na digitação!"));
        return;
    }
    str_cpfcnpj = documento;
    // Set before the device is called: it says that the checks passed and the emission began. The
    // result of the call is kept in ok, and this method does not change emissao after a failure.
    emissao = true;
    // Closing hides the dialog but does not end this method. In the static helpers the object is a
    // local of the caller, so it still exists as the parent of the message boxes that follow.
    close();

    bool ok = false;
    {
        // The inner block limits the life of this object to the emission, so it is destroyed
        // before the failure message opens and waits for the operator.
        SatOcupado ocupado;
        ok = EmitirCupomFiscal(numpedido, botaoprt, imprimircupom);
    }
    // A pending coupon was explained on its own; anything else that left the
    // order without its coupon says so, and what to do.
    if (!ok && !pendente && !avisado)
        Utility::information(this, kTituloCupom,
                             QStringLiteral("Erro na emissão de Cupom Fiscal!!!\nVenda gravada sem cupom fiscal "
                                            "(pedido %1). Resolva o problema indicado e emita o cupom pelo "
                                            "detalhe do pedido.")
                                 .arg(numpedido));
}

// Makes the busy and document checks of on_pushButton_clicked without an order or a dialog. It
// does not look at the order rule or at stored coupons, so true does not promise that the emission
// will be accepted.
bool EmitirNotaFiscal::podeEmitir(QWidget *janela, const QString &cpf)
{
    if (satBusy) {
        Utility::critical(janela, QStringLiteral("SAT"), QStringLiteral("SAT Ocupado!"));
        return false;
    }
    if (!Utility::ChecarCPF(cpf) && !Utility::ChecarCNPJ(cpf)) {
        Utility::critical(janela, QStringLiteral("CPF"), QStringLiteral("Erro na digitação!"));
        return false;
    }
    return true;
}

// Chooses the road by libsat: 2 is the standard library, with the extract queued here; any other
// value goes to EmitirCompletoDFW, where botao and imprimir are not used. The result speaks of the
// coupon alone: a print that fails after EmitirSat succeeded still returns true.
bool EmitirNotaFiscal::EmitirCupomFiscal(int pedido, QString botao, bool imprimir)
{
    if (libsat == 2) {
        if (!EmitirSat(pedido))
            return false;
        // A coupon kept only in the recovery folder has no extract to print.
        if (imprimir && arquivoGravado)
            ImprimirCupomFiscal(pedido, botao);
        return true;
    }
    return EmitirCompletoDFW(pedido);
}

QString EmitirNotaFiscal::codigoAtivacao() const
{
    // The activation code is kept in a stored form in ConfigSat and must be revealed before
    // SatKit::escolher weighs it against the kit's own.
    const QString configurado = SimpleCrypt::revealStored(ConfigSat->index(0, 5).data().toString());
    return SatKit::escolher(configurado, SatKit::codigoAtivacao());
}

// Settles what earlier calls left open, then builds the XML and sends the sale. Besides the result
// it leaves flags for the callers: pendente and avisado tell on_pushButton_clicked that the
// operator already knows the reason, and arquivoGravado tells EmitirCupomFiscal whether there is a
// file to print.
bool EmitirNotaFiscal::EmitirSat(int pedido)
{
    // Reset on each run, so that a flag from an earlier emission cannot silence the failure
    // message or start a print of this one.
    arquivoGravado = false;
    pendente = false;
    pedidoAusente = false;
    avisado = false;
    // The device is never called inside a transaction: the sale is committed
    // first, so that a refused commit cannot leave a coupon without its sale.
    if (Transaction::active()) {
        qWarning() << "EmitirSat: chamada dentro de uma transação, pedido" << pedido;
        Utility::critical(this, kTituloCupom,
                          QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: a venda ainda não estava "
                                         "gravada.")
                              .arg(pedido));
        avisado = true;
        return false;
    }
    // A session of the order the device forgot: only the operator can say
    // whether the device holds a coupon of the sale, from the order detail.
    if (verificacaoPendente(pedido, false)) {
        pendente = true;
        avisado = true;
        return false;
    }
    // What the device did with the workstation's other pending calls is
    // known before anything new reaches it, then the order's own.
    LiquidarPendentesEstacao(pedido);
    // The outcome of the order's earlier call decides whether a new one may be made. Sending while
    // that outcome is unknown could give one sale two coupons.
    switch (resolverPendentes(pedido)) {
    // The earlier call did produce the coupon and it is now recorded, so the emission has
    // succeeded without a new sale being sent.
    case Desfecho::Registrado:
        return true;
    // In these four cases it is not settled that the order is free of a coupon, so nothing new is
    // sent.
    case Desfecho::Pendente:
    case Desfecho::SemRegistro:
    case Desfecho::Verificar:
    case Desfecho::Ocupado:
        pendente = true;
        return false;
    case Desfecho::SemVenda:
        avisado = true;
        return false;
    // The device issued no coupon on the earlier call, so a new sale may go out.
    case Desfecho::Recusado:
    case Desfecho::NaoProcessado:
        break;
    }
    if (pedidoAusente)
        return false;

    // The layout version picks the builder: exactly "0.07" uses MontarXML, and any other value, an
    // empty one included, uses MontarXML_008.
    const QString xml = satXML == QLatin1String("0.07") ? MontarXML(1, pedido) : MontarXML_008(1, pedido);
    // Building failed before the sale was sent, so there is no new call to settle later.
    if (xml.isEmpty())
        return false;
    const Desfecho d = enviarVenda(pedido, xml, 1);
    // These outcomes leave the coupon open, and on_pushButton_clicked then omits its general
    // message. Recusado and NaoProcessado leave pendente false, so that message appears unless
    // avisado was set.
    pendente = d == Desfecho::Pendente || d == Desfecho::SemRegistro || d == Desfecho::Ocupado
        || d == Desfecho::Verificar;
    return d == Desfecho::Registrado;
}

// Stores a document the device has accepted: reads its key, writes the file, then writes the
// database record. An idTentativa of 0 means that no attempt row stands behind the call. On return
// *id holds the key read, valid or not, and *caminho is filled only if the file reached the coupon
// folder.
EmitirNotaFiscal::Resultado EmitirNotaFiscal::registrarCupom(int pedido, const QByteArray &cfe,
                                                             const QString &timestamp, const QString &titulo,
                                                             QString *id, QString *caminho, int idTentativa,
                                                             bool cancelamento)
{
    QDomDocument doc;
    id->clear();
    caminho->clear();
    // A document that does not parse leaves *id empty. It then takes the invalid-key road below,
    // which still records the coupon on the order.
    if (doc.setContent(cfe)) {
        QDomElement raiz = doc.documentElement();
        *id = Utility::ReadTagAtribXML(&doc, &raiz, QStringLiteral("infCFe"), QStringLiteral("Id"));
    }

    // A sale that is no longer there cannot keep a coupon: the device takes
    // it back, as it is still its last one.
    if (idTentativa != 0 && !cancelamento && QueryUtility::PedidoExisteSAT(pedido) == 0) {
        // Reached only when the lookup answered exactly 0, for a sale that has an attempt row. Any
        // other answer goes on to the normal record, so a failed lookup does not cancel a good
        // coupon.
        QString erro;
        // The key is checked first because the cancellation names the coupon by it; with a
        // malformed key the device is not called and cancelado is false.
        const bool cancelado = idCupomValido(*id) && CancelarSemPedido(*id, &erro);
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 1))
            qWarning() << "registrarCupom: tentativa não resolvida" << idTentativa;
        // Kept whether or not the cancellation worked. Without a valid key the name is built from
        // the order and the time, so order 1234 gives pedido1234-, the epoch and .xml, and copies
        // from different moments stay apart.
        const QString copia = guardarRecuperacao(
            (idCupomValido(*id) ? *id : QStringLiteral("pedido%1-%2").arg(pedido).arg(Clock::epoch()))
                + QStringLiteral(".xml"),
            cfe);
        QueryUtility::gravaAuditoria(QStringLiteral("Cupom sem pedido %1 %2: ").arg(pedido).arg(*id)
                                         + (cancelado ? QStringLiteral("cancelado no SAT")
                                                      : QStringLiteral("NÃO cancelado no SAT")),
                                     false);
        Utility::critical(this, titulo,
                          cancelado
                              ? QStringLiteral("O pedido %1 não existe mais: o cupom fiscal %2 que o SAT emitiu para "
                                               "ele foi cancelado no SAT.")
                                    .arg(pedido)
                                    .arg(*id)
                              : QStringLiteral("O pedido %1 não existe mais, e o cupom fiscal %2 que o SAT emitiu para "
                                               "ele não pôde ser cancelado:\n%3\nCancele este cupom no SAT. %4")
                                    .arg(pedido)
                                    .arg(*id, erro,
                                         copia.isEmpty() ? QString()
                                                         : QStringLiteral("Uma cópia foi guardada em %1.").arg(copia)));
        return Resultado::SemPedido;
    }

    const bool idValido = idCupomValido(*id);
    bool arquivo = false;
    if (!idValido) {
        qWarning() << "registrarCupom: chave do cupom inválida, pedido" << pedido;
        // The coupon folder names files by key, so a document without a valid one can only go to
        // the recovery folder.
        const QString copia =
            guardarRecuperacao(QStringLiteral("pedido%1-%2.xml").arg(pedido).arg(Clock::epoch()), cfe);
        Utility::critical(this, titulo,
                          QStringLiteral("O SAT aceitou o cupom do pedido %1, mas a chave que devolveu não é "
                                         "válida; o cupom foi registrado no pedido, sem extrato.\n%2")
                              .arg(pedido)
                              .arg(copia.isEmpty() ? QStringLiteral("Não foi possível guardar uma cópia.")
                                                   : QStringLiteral("Uma cópia foi guardada em %1.").arg(copia)));
    } else {
        // The document reaches its file before its record is written.
        const QString destino = caminhoCupom(*id);
        // The key is valid here, so an empty destino means that the coupon folder is not
        // configured; gravarArquivo is then skipped.
        arquivo = !destino.isEmpty() && gravarArquivo(destino, cfe);
        if (arquivo) {
            *caminho = destino;
        } else {
            const QString copia = guardarRecuperacao(*id + QStringLiteral(".xml"), cfe);
            const QString motivo = dir_cupom.trimmed().isEmpty()
                ? QStringLiteral("a pasta dos cupons fiscais não está configurada")
                : QStringLiteral("não foi possível gravar na pasta %1").arg(dir_cupom);
            Utility::critical(this, titulo,
                              QStringLiteral("O cupom fiscal %1 foi emitido, mas %2.\n%3")
                                  .arg(*id, motivo,
                                       copia.isEmpty() ? QStringLiteral("Não foi possível guardar uma cópia.")
                                                       : QStringLiteral("Uma cópia foi guardada em %1.").arg(copia)));
        }
    }

    // The record is retried, and a connection lost meanwhile opened again:
    // an accepted coupon is never dropped.
    bool gravado = false;
    for (int vez = 0; vez < kTentativasRegistro && !gravado; ++vez) {
        // A failed reconnection uses up one try. If the connection drops on the first write, vez 1
        // reopens it and writes again; if it cannot be reopened, vez 2 is the last chance.
        if (vez > 0 && !ensureShopDb())
            continue;
        if (idTentativa == 0)
            gravado = QueryUtility::GravarVendaSAT(conn, pedido, *id, timestamp, 1) != 0;
        else if (cancelamento)
            gravado = QueryUtility::GravarCancelamentoTentativaSAT(idTentativa, pedido, *id, timestamp);
        else
            gravado = QueryUtility::GravarCupomTentativaSAT(idTentativa, pedido, *id, timestamp);
    }
    // The texts differ by what can follow. With an attempt row the program can ask the device
    // again, and the message says so; without one it reports only the loss. arg() fills the lowest
    // placeholder first, so %1 is the key and %2 the order even where %2 comes first in the text.
    if (!gravado) {
        qWarning() << "registrarCupom: sat_venda não gravado, pedido" << pedido;
        Utility::critical(this, titulo,
                          cancelamento
                              ? QStringLiteral("O SAT cancelou o cupom fiscal do pedido %2, mas o cancelamento %1 não "
                                               "foi registrado!\nErro na gravação de dados!\nO programa vai consultar "
                                               "o SAT de novo e registrar o cancelamento; o pedido não foi cancelado.")
                                    .arg(*id)
                                    .arg(pedido)
                          : idTentativa != 0
                              ? QStringLiteral("O cupom fiscal %1 foi emitido, mas não foi registrado no pedido %2!\n"
                                               "Erro na gravação de dados!\nNão emita outro cupom: o programa vai "
                                               "consultar o SAT de novo e registrar este cupom.")
                                    .arg(*id)
                                    .arg(pedido)
                              : QStringLiteral("O cupom fiscal %1 foi emitido, mas não foi registrado no pedido %2!\n"
                                               "Erro na gravação de dados!")
                                    .arg(*id)
                                    .arg(pedido));
        // A missing record outranks the other outcomes: it is returned even if the file was
        // written or the key was invalid.
        return Resultado::SemRegistro;
    }
    // From here on the record exists, so the last three results tell only how the document fared:
    // invalid key, file stored, or file not stored.
    if (!idValido)
        return Resultado::IdInvalido;
    return arquivo ? Resultado::Gravado : Resultado::SemArquivo;
}

// Cancels in the device a coupon whose order is gone, through the Daruma framework (libsat 1) or
// the standard library (libsat 2). Each false return fills *erro with text for registrarCupom's
// message; on true it stays empty.
bool EmitirNotaFiscal::CancelarSemPedido(const QString &chave, QString *erro)
{
    erro->clear();
    // Reached from the emission that holds the device (satBusy).
    if (libsat == 1) {
        // Read here and captured by value, as the other arguments are, so the call does not depend
        // on this method's locals if the wait ends before the device does.
        const QString documento = documentoConsumidor();
        const SatChamada::Resultado r = SatChamada::executar(
            [documento, chave] { return QString::number(tCFeCancelarParametrizado_SAT_Daruma(documento, chave)); },
            QStringLiteral("Cancelando o cupom fiscal…"), this);
        if (r.fim != SatChamada::Fim::Respondeu) {
            *erro = r.fim == SatChamada::Fim::Esgotou ? QStringLiteral("o SAT não respondeu")
                                                      : QStringLiteral("o SAT ainda está ocupado com a operação anterior");
            return false;
        }
        // The lambda turned the framework's int into text because SatChamada carries a QString.
        // Text that is no number converts to 0, which counts as a failure since only 1 is success.
        const int codigo = r.resposta.toInt();
        if (codigo == 1)
            return true;
        *erro = QStringLiteral("%1 %2").arg(codigo).arg(textoRetornoDaruma(codigo));
        return false;
    }
    if (libsat != 2) {
        *erro = QStringLiteral("SAT não Ativado nesta máquina");
        return false;
    }
    const int sessao = novaSessaoSatContada();
    // Without a stored session number the device is not called.
    if (sessao <= 0) {
        *erro = QStringLiteral("O número de sessão do SAT não pôde ser gravado no banco de dados.");
        return false;
    }
    // The code and the XML are prepared before the call, so that the lambda works on plain strings
    // and does not touch the dialog or its query models.
    const QString codigo = codigoAtivacao();
    const QString xml = MontarXMLCanc(1, chave);
    const SatChamada::Resultado r = SatChamada::executar(
        [sessao, codigo, chave, xml] { return CancelarUltimaVenda(sessao, codigo, chave, xml); },
        QStringLiteral("Cancelando o cupom fiscal…"), this);
    if (r.fim != SatChamada::Fim::Respondeu) {
        *erro = r.fim == SatChamada::Fim::Esgotou
            ? QStringLiteral("o SAT não respondeu em %1 s").arg(SatChamada::esperaMs() / 1000)
            : QStringLiteral("o SAT ainda está ocupado com a operação anterior");
        return false;
    }
    const QString resposta = r.resposta;
    qDebug() << "CancelarUltimaVenda" << campoRespostaSat(resposta, 1);
    // 7000 is the code of an accepted cancellation. For any other, field 1 gives the code to
    // describe and field 3 the device's own text.
    if (codigoRespostaSat(resposta) != 7000) {
        *erro = SatErrorMsg(campoRespostaSat(resposta, 1)) + QLatin1Char('\n') + campoRespostaSat(resposta, 3);
        return false;
    }
    // The cancellation goes to the coupon folder beside its coupon, for the
    // accountant; there is no order to record it on.
    const QByteArray cfe = QByteArray::fromBase64(campoRespostaSat(resposta, 6).toLatin1());
    QDomDocument doc;
    QString id;
    if (doc.setContent(cfe)) {
        QDomElement raiz = doc.documentElement();
        id = Utility::ReadTagAtribXML(&doc, &raiz, QStringLiteral("infCFe"), QStringLiteral("Id"));
    }
    const QString nome = idCupomValido(id) ? id + QStringLiteral(".xml")
                                           : QStringLiteral("cancelamento-%1.xml").arg(Clock::epoch());
    // caminhoCupom would also refuse an invalid key. An empty destino sends the document to the
    // recovery folder, under its key or, without one, under a name made from the time.
    const QString destino = idCupomValido(id) ? caminhoCupom(id) : QString();
    if (destino.isEmpty() || !gravarArquivo(destino, cfe)) {
        const QString copia = guardarRecuperacao(nome, cfe);
        qWarning() << "CancelarSemPedido: cancelamento guardado em" << (copia.isEmpty() ? QStringLiteral("lugar nenhum") : copia);
    }
    // The device has already cancelled the coupon, so failing to store the document does not
    // change the result.
    return true;
}

// Returns the code as received, a hyphen and a description. The number is compared without its
// leading zero: "06010" becomes 6010 and gives "06010-Erro de validação do conteúdo". Text that is
// no number, or a code not listed, keeps the default description.
QString EmitirNotaFiscal::SatErrorMsg(QString codigo)
{
    bool numero = false;
    const int c = codigo.trimmed().toInt(&numero, 10);
    QString descricao = QStringLiteral("SAT-Informe Admin");
    if (numero) {
        switch (c) {
        // The cancellation's codes are numbered apart from the sale's:
        // 07003 to 07007 do not mean what 06003 to 06007 do.
        case 6001: case 7001: descricao = QStringLiteral("Código de ativação inválido"); break;
        case 6002: descricao = QStringLiteral("SAT ainda não ativado"); break;
        case 6003: descricao = QStringLiteral("SAT não vinculado ao AC"); break;
        case 7003: descricao = QStringLiteral("SAT bloqueado pelo contribuinte"); break;
        case 6004: descricao = QStringLiteral("Vinculação do AC não confere"); break;
        case 7004: descricao = QStringLiteral("SAT bloqueado pela SEFAZ"); break;
        case 6005: descricao = QStringLiteral("Tamanho do CF-e-SAT superior a 1.500KB"); break;
        case 7005: descricao = QStringLiteral("SAT bloqueado por falta de comunicação"); break;
        case 6006: descricao = QStringLiteral("SAT bloqueado pelo contribuinte"); break;
        case 7006: descricao = QStringLiteral("SAT temporariamente bloqueado. Número de tentativas ultrapassado"); break;
        case 6007: descricao = QStringLiteral("SAT bloqueado pela SEFAZ"); break;
        case 7007: descricao = QStringLiteral("Erro de validação do conteúdo"); break;
        case 6008: case 7008: descricao = QStringLiteral("SAT bloqueado por falta de comunicação"); break;
        case 6009: case 7009: descricao = QStringLiteral("SAT bloqueado, código de ativação incorreto"); break;
        case 6010: case 7010: descricao = QStringLiteral("Erro de validação do conteúdo"); break;
        case 6098: case 7098: descricao = QStringLiteral("SAT em processamento. Tente novamente"); break;
        case 6099: descricao = QStringLiteral("SAT-Erro desconhecido na emissão"); break;
        case 7002: descricao = QStringLiteral("Cupom inválido"); break;
        case 7011: descricao = QStringLiteral("SAT bloqueado por vencimento do certificado digital"); break;
        case 7099: descricao = QStringLiteral("Erro desconhecido no cancelamento"); break;
        default: break;
        }
    }
    return QStringLiteral("%1-%2").arg(codigo, descricao);
}

// Prints the extract of the order's latest coupon row, read again here because an emission may
// have added one since SetValues. With libsat 1 the framework prints it; with libsat 2 a job goes
// to the print queue; other values print nothing.
void EmitirNotaFiscal::ImprimirCupomFiscal(int pedido, QString botao)
{
    mdpedido->clear();
    const int lidos = QueryUtility::LerVendaSAT(conn, pedido, mdpedido, 0);
    if (lidos < 0) {
        Utility::critical(this, QStringLiteral("Imprimir Cupom"), kErroLeituraCupons);
        return;
    }
    const int cupons = lidos > 0 ? mdpedido->rowCount() : 0;
    if (cupons == 0)
        return;
    // The last row is taken as the current document: with 2 rows it is row 1, the cancellation,
    // and with 3 rows it is row 2, the new sale.
    const QString nome = mdpedido->index(cupons - 1, 2).data().toString();
    const QString caminho = caminhoCupom(nome);
    // Two different causes give an empty path, a blank folder setting or a malformed key, so the
    // folder is tested again to name the right one.
    if (caminho.isEmpty()) {
        Utility::critical(this, QStringLiteral("Imprimir Cupom"),
                          dir_cupom.trimmed().isEmpty()
                              ? QStringLiteral("A pasta dos cupons fiscais não está configurada!")
                              : QStringLiteral("O registro do cupom fiscal do pedido %1 não tem uma chave válida!")
                                    .arg(pedido));
        return;
    }
    if (libsat == 1) {
        // The framework prints through the device's printer: off the
        // screen's thread, with the device calls' wait.
        const SatChamada::Resultado r = SatChamada::executar(
            [caminho] {
                // The library takes a non-const char pointer, so the text needs a writable buffer.
                // It belongs to the lambda and therefore lives as long as the call.
                QByteArray tipo("1");
                return QString::number(iImprimirCFe_SAT_Daruma(caminho, tipo.data()));
            },
            QStringLiteral("Imprimindo o cupom fiscal do pedido %1…").arg(pedido), this);
        if (r.fim == SatChamada::Fim::Respondeu)
            trataRetornoSAT(this, r.resposta.toInt(), QStringLiteral("Imprimir Cupom"));
        else
            Utility::critical(this, QStringLiteral("Imprimir Cupom"),
                              QStringLiteral("O SAT não imprimiu o extrato do cupom fiscal do pedido %1: %2.")
                                  .arg(pedido)
                                  .arg(r.fim == SatChamada::Fim::Ocupado
                                           ? QStringLiteral("ele está ocupado com uma chamada anterior")
                                           : QStringLiteral("ele não respondeu")));
        return;
    }
    if (libsat != 2)
        return;
    // The queue receives the path and not the content, so a missing file is reported now, while
    // the operator can still see which one.
    if (!QFileInfo::exists(caminho)) {
        Utility::critical(this, QStringLiteral("Imprimir Cupom"),
                          QStringLiteral("Arquivo do cupom fiscal não encontrado:\n%1").arg(caminho));
        return;
    }
    // Parity again gives the kind of extract: 1 or 3 rows ask for type 1, the sale, and 2 rows for
    // type 2, the cancellation.
    filaExtrato(pedido, caminho, cupons % 2 == 1 ? 1 : 2, botao, cmdPrt);
}

// Queues the job and then, in spooler mode 3 and if acordar is set, wakes the print server. The
// job is written first so that the server finds it when it wakes.
void EmitirNotaFiscal::filaExtrato(int pedido, const QString &caminho, int tipo, const QString &botao, bool acordar)
{
    const int idPrt = QueryUtility::LeImpressora(conn, botao, printer);
    // An idPrt of 0 means that the printer was not found, and no job is queued. GravaFilaImpressao
    // signals a failed write with 0.
    if (idPrt != 0 && QueryUtility::GravaFilaImpressao(conn, idPrt, pedido, caminho, tipo, 0, 0) == 0)
        Utility::critical(this, QStringLiteral("Imprimir Cupom"), QStringLiteral("Erro na gravação de dados!"));
    if (modoSpooler == 3 && acordar) {
        // A printer that is not known has no print server to wake.
        if (idPrt == 0)
            errorClient = true;
        else
            Utility::spoolerPedido(botao);
    }
}

void EmitirNotaFiscal::on_checkBox_imprimir_clicked()
{
    // Flips the stored choice without reading the box, which stays right because SetValues starts
    // both from the same value.
    imprimircupom = !imprimircupom;
}

void EmitirNotaFiscal::on_pushButton_imprimir_clicked()
{
    ImprimirCupomFiscal(numpedido, botaoprt);
    close();
}

void EmitirNotaFiscal::on_pushButton_cancelar_clicked()
{
    if (Utility::confirm_btn(QStringLiteral("Cancelar cupom Fiscal"),
                             QStringLiteral("Confirma cancelamento de Cupom Fiscal?"), this))
        Cancelar(numpedido, botaoprt);
    // Closes whether the operator confirmed or declined; Cancelar has returned by then.
    close();
}

// A key is the letters CFe followed by exactly 44 digits, 47 characters in all. The stored file is
// named after it, so the check also keeps path separators out of the file name. The expression is
// static and is built once.
bool EmitirNotaFiscal::idCupomValido(const QString &id)
{
    static const QRegularExpression forma(QStringLiteral("^CFe[0-9]{44}$"));
    return forma.match(id).hasMatch();
}

// An empty answer means a blank folder setting or an invalid key. Callers must test for it before
// they write or print.
QString EmitirNotaFiscal::caminhoCupom(const QString &id)
{
    const QString pasta = dir_cupom.trimmed();
    if (pasta.isEmpty() || !idCupomValido(id))
        return QString();
    return QDir(pasta).filePath(id + QStringLiteral(".xml"));
}

// Emits without opening the dialog: SetValues with direto true runs the whole emission before it
// returns, and LerStatus is read after that.
bool EmitirNotaFiscal::emitirDireto(Login *conexao, int pedido, Money valor, const QString &printer, bool imprimir,
                                    const QString &cpf, bool comandoPrt)
{
    EmitirNotaFiscal cupom(conexao);
    cupom.SetValues(pedido, valor, printer, imprimir, cpf, true, comandoPrt);
    return cupom.LerStatus();
}

// Opens the dialog for the operator, with printing ticked and the print server to be woken. exec()
// blocks until it closes, which keeps the local object alive meanwhile.
void EmitirNotaFiscal::abrirCupom(Login *conexao, int pedido, Money valor, const QString &printer,
                                  const QString &cpf)
{
    EmitirNotaFiscal cupom(conexao);
    cupom.SetValues(pedido, valor, printer, true, cpf, false, true);
    cupom.setModal(true);
    cupom.exec();
}

// Calls Cancelar directly, without the question that the dialog's cancel button asks, so a caller
// that wants a confirmation must ask first. SetValues runs before it to load the order, the
// printer and the coupon rows into the object.
int EmitirNotaFiscal::cancelarCupom(Login *conexao, int pedido, Money valor, const QString &printer,
                                    const QString &cpf)
{
    EmitirNotaFiscal cupom(conexao);
    cupom.SetValues(pedido, valor, printer, true, cpf, false, true);
    return cupom.Cancelar(pedido, printer);
}
