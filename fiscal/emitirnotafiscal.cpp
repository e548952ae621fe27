// The coupon dialog, the emission through the standard SAT library, the
// stored coupon file and the print job of its extract.
#include "fiscal/emitirnotafiscal.h"
#include "ui_emitirnotafiscal.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "common/docnumbers.h"
#include "common/tagutils.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/satkit.h"
#include "fiscal/satlibrary.h"
#include "fiscal/satocupado.h"
#include "printing/printqueue.h"
#include "printing/utilities.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQueryModel>
#include <QStandardPaths>

namespace {

const QString kTituloCupom = QStringLiteral("Cupom Fiscal");

bool gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        qWarning() << "EmitirSat Open the file for writing failed" << caminho << arquivo.errorString();
        return false;
    }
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
    if (base.isEmpty())
        return QString();
    QDir pasta(base);
    if (!pasta.mkpath(QStringLiteral("cupons-pendentes")))
        return QString();
    const QString caminho = QDir(pasta.filePath(QStringLiteral("cupons-pendentes"))).filePath(nome);
    return gravarArquivo(caminho, conteudo) ? caminho : QString();
}

} // namespace

EmitirNotaFiscal::EmitirNotaFiscal(Login *conexao, QWidget *parent)
    : QDialog(parent), ui(new Ui::EmitirNotaFiscal), conn(conexao)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    modelpedido = new QSqlQueryModel(this);
    dadospedido = new QSqlQueryModel(this);
    loja = new QSqlQueryModel(this);
    ConfigSat = new QSqlQueryModel(this);
    mdpedido = new QSqlQueryModel(this);
    printer = new QSqlQueryModel(this);
    QueryUtility::LerConfigSat(conn, hostname, ConfigSat);
    ui->lineEdit_cpf->setEnabled(false);
    ui->pushButton->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    ui->pushButton_imprimir->setEnabled(false);
}

EmitirNotaFiscal::~EmitirNotaFiscal()
{
    emissao = false;
    delete ui;
}

void EmitirNotaFiscal::SetValues(int pedido, float valor, QString botao, bool imprimir, QString cpf, bool direto,
                                 bool comandoPrt)
{
    numpedido = pedido;
    botaoprt = botao;
    imprimircupom = imprimir;
    cmdPrt = comandoPrt;
    direto_ = direto;
    ui->label_pedido->setText(QStringLiteral("Pedido:%1   Valor:R$%2")
                                  .arg(Utility::NumeroPedido(pedido))
                                  .arg(Money::fromFloat(valor).toPlain()));
    ui->lineEdit_cpf->setText(cpf.trimmed());

    mdpedido->clear();
    contagem = QueryUtility::LerVendaSAT(conn, pedido, mdpedido, 0) ? mdpedido->rowCount() : 0;
    if (contagem == 0) {
        ui->label_status->setText(QStringLiteral("Status do Cupom: NÃO EMITIDO!"));
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
    } else if (contagem % 2 == 0) {
        ui->label_status->setText(QStringLiteral("Status do Cupom: CANCELADO!"));
        ui->pushButton_imprimir->setEnabled(true);
        ui->lineEdit_cpf->setEnabled(true);
        ui->pushButton->setEnabled(true);
    } else {
        ui->pushButton_cancelar->setEnabled(true);
        ui->pushButton_imprimir->setEnabled(true);
        ui->label_status->setText(QStringLiteral("Status do Cupom: EMITIDO!"));
    }
    ui->checkBox_imprimir->setChecked(imprimir);
    if (direto)
        on_pushButton_clicked();
}

void EmitirNotaFiscal::on_pushButton_clicked()
{
    cnpj_cpf = 0;
    if (satBusy) {
        Utility::critical(this, QStringLiteral("SAT"), QStringLiteral("SAT Ocupado!"));
        return;
    }
    // The order's coupon state as it is now, not as the dialog read it: a
    // second coupon for one sale would be a second sale to the treasury.
    const int cupons = QueryUtility::ContarVendaSAT(numpedido);
    if (cupons < 0) {
        Utility::critical(this, kTituloCupom, QStringLiteral("Erro na leitura dos cupons do pedido!"));
        return;
    }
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
    emissao = true;
    close();

    bool ok = false;
    {
        SatOcupado ocupado;
        ok = EmitirCupomFiscal(numpedido, botaoprt, imprimircupom);
    }
    if (!ok)
        Utility::information(this, kTituloCupom, QStringLiteral("Erro na emissão de Cupom Fiscal!!!"));
}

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
    const QString configurado = SimpleCrypt::revealStored(ConfigSat->index(0, 5).data().toString());
    return SatKit::escolher(configurado, SatKit::codigoAtivacao());
}

bool EmitirNotaFiscal::EmitirSat(int pedido)
{
    arquivoGravado = false;
    const QString xml = satXML == QLatin1String("0.07") ? MontarXML(1, pedido) : MontarXML_008(1, pedido);
    if (xml.isEmpty())
        return false;

    const QString resposta = EnviarDadosVenda_libsat(novaSessaoSat(), codigoAtivacao(), xml);
    const int codigo = codigoRespostaSat(resposta);
    // Only the result code is traced: the answer holds the whole coupon.
    qDebug() << "EnviarDadosVenda" << campoRespostaSat(resposta, 1);
    if (codigo != 6000) {
        Utility::information(this, QStringLiteral("Erro em EnviarDadosVenda"),
                             SatErrorMsg(campoRespostaSat(resposta, 1)) + QLatin1Char('\n')
                                 + campoRespostaSat(resposta, 3));
        return false;
    }

    const QByteArray cfe = QByteArray::fromBase64(campoRespostaSat(resposta, 6).toLatin1());
    QString id;
    QString caminho;
    const Resultado r = registrarCupom(pedido, cfe, campoRespostaSat(resposta, 7), kTituloCupom, &id, &caminho);
    if (r != Resultado::IdInvalido)
        chaveAceita = id;
    arquivoGravado = r == Resultado::Gravado;
    return r == Resultado::Gravado || r == Resultado::SemArquivo;
}

EmitirNotaFiscal::Resultado EmitirNotaFiscal::registrarCupom(int pedido, const QByteArray &cfe,
                                                             const QString &timestamp, const QString &titulo,
                                                             QString *id, QString *caminho)
{
    QDomDocument doc;
    id->clear();
    caminho->clear();
    if (doc.setContent(cfe)) {
        QDomElement raiz = doc.documentElement();
        *id = Utility::ReadTagAtribXML(&doc, &raiz, QStringLiteral("infCFe"), QStringLiteral("Id"));
    }
    if (!idCupomValido(*id)) {
        qWarning() << "registrarCupom: chave do cupom inválida, pedido" << pedido;
        const QString copia =
            guardarRecuperacao(QStringLiteral("pedido%1-%2.xml").arg(pedido).arg(Clock::epoch()), cfe);
        Utility::critical(this, titulo,
                          QStringLiteral("O SAT aceitou o cupom do pedido %1, mas a chave que devolveu não é "
                                         "válida; o cupom não foi registrado.\n%2")
                              .arg(pedido)
                              .arg(copia.isEmpty() ? QStringLiteral("Não foi possível guardar uma cópia.")
                                                   : QStringLiteral("Uma cópia foi guardada em %1.").arg(copia)));
        return Resultado::IdInvalido;
    }

    const QString destino = caminhoCupom(*id);
    const bool arquivo = !destino.isEmpty() && gravarArquivo(destino, cfe);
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

    if (QueryUtility::GravarVendaSAT(conn, pedido, *id, timestamp, 1) == 0) {
        qWarning() << "registrarCupom: sat_venda não gravado, pedido" << pedido;
        Utility::critical(this, titulo,
                          QStringLiteral("O cupom fiscal %1 foi emitido, mas não foi registrado no pedido %2!\n"
                                         "Erro na gravação de dados!")
                              .arg(*id)
                              .arg(pedido));
        return Resultado::SemRegistro;
    }
    return arquivo ? Resultado::Gravado : Resultado::SemArquivo;
}

bool EmitirNotaFiscal::CancelarSemPedido(const QString &chave, QString *erro)
{
    erro->clear();
    if (satBusy) {
        *erro = QStringLiteral("SAT Ocupado!");
        return false;
    }
    SatOcupado ocupado;
    if (libsat == 1) {
        const int codigo = tCFeCancelarParametrizado_SAT_Daruma(documentoConsumidor(), chave);
        if (codigo == 1)
            return true;
        *erro = QStringLiteral("%1 %2").arg(codigo).arg(textoRetornoDaruma(codigo));
        return false;
    }
    if (libsat != 2) {
        *erro = QStringLiteral("SAT não Ativado nesta máquina");
        return false;
    }
    const QString resposta = CancelarUltimaVenda(novaSessaoSat(), codigoAtivacao(), chave, MontarXMLCanc(1, chave));
    qDebug() << "CancelarUltimaVenda" << campoRespostaSat(resposta, 1);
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
    const QString destino = idCupomValido(id) ? caminhoCupom(id) : QString();
    if (destino.isEmpty() || !gravarArquivo(destino, cfe)) {
        const QString copia = guardarRecuperacao(nome, cfe);
        qWarning() << "CancelarSemPedido: cancelamento guardado em" << (copia.isEmpty() ? QStringLiteral("lugar nenhum") : copia);
    }
    return true;
}

QString EmitirNotaFiscal::SatErrorMsg(QString codigo)
{
    bool numero = false;
    const int c = codigo.trimmed().toInt(&numero, 10);
    QString descricao = QStringLiteral("SAT-Informe Admin");
    if (numero) {
        switch (c) {
        case 6001: case 7001: descricao = QStringLiteral("Código de ativação inválido"); break;
        case 6002: descricao = QStringLiteral("SAT ainda não ativado"); break;
        case 6003: descricao = QStringLiteral("SAT não vinculado ao AC"); break;
        case 6004: case 7004: descricao = QStringLiteral("Vinculação do AC não confere"); break;
        case 6005: descricao = QStringLiteral("Tamanho do CF-e-SAT superior a 1.500KB"); break;
        case 6006: case 7006: descricao = QStringLiteral("SAT bloqueado pelo contribuinte"); break;
        case 6007: case 7007: descricao = QStringLiteral("SAT bloqueado pela SEFAZ"); break;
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

void EmitirNotaFiscal::ImprimirCupomFiscal(int pedido, QString botao)
{
    mdpedido->clear();
    const int cupons = QueryUtility::LerVendaSAT(conn, pedido, mdpedido, 0) ? mdpedido->rowCount() : 0;
    if (cupons == 0)
        return;
    const QString nome = mdpedido->index(cupons - 1, 2).data().toString();
    const QString caminho = caminhoCupom(nome);
    if (caminho.isEmpty()) {
        Utility::critical(this, QStringLiteral("Imprimir Cupom"),
                          dir_cupom.trimmed().isEmpty()
                              ? QStringLiteral("A pasta dos cupons fiscais não está configurada!")
                              : QStringLiteral("O registro do cupom fiscal do pedido %1 não tem uma chave válida!")
                                    .arg(pedido));
        return;
    }
    if (libsat == 1) {
        QByteArray tipo("1");
        trataRetornoSAT(this, iImprimirCFe_SAT_Daruma(caminho, tipo.data()), QStringLiteral("Imprimir Cupom"));
        return;
    }
    if (libsat != 2)
        return;
    if (!QFileInfo::exists(caminho)) {
        Utility::critical(this, QStringLiteral("Imprimir Cupom"),
                          QStringLiteral("Arquivo do cupom fiscal não encontrado:\n%1").arg(caminho));
        return;
    }
    filaExtrato(pedido, caminho, cupons % 2 == 1 ? 1 : 2, botao, cmdPrt);
}

void EmitirNotaFiscal::filaExtrato(int pedido, const QString &caminho, int tipo, const QString &botao, bool acordar)
{
    const int idPrt = QueryUtility::LeImpressora(conn, botao, printer);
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
    close();
}

bool EmitirNotaFiscal::idCupomValido(const QString &id)
{
    static const QRegularExpression forma(QStringLiteral("^CFe[0-9]{44}$"));
    return forma.match(id).hasMatch();
}

QString EmitirNotaFiscal::caminhoCupom(const QString &id)
{
    const QString pasta = dir_cupom.trimmed();
    if (pasta.isEmpty() || !idCupomValido(id))
        return QString();
    return QDir(pasta).filePath(id + QStringLiteral(".xml"));
}

bool EmitirNotaFiscal::emitirDireto(Login *conexao, int pedido, float valor, const QString &printer, bool imprimir,
                                    const QString &cpf, bool comandoPrt)
{
    EmitirNotaFiscal cupom(conexao);
    cupom.SetValues(pedido, valor, printer, imprimir, cpf, true, comandoPrt);
    return cupom.LerStatus();
}

void EmitirNotaFiscal::abrirCupom(Login *conexao, int pedido, float valor, const QString &printer,
                                  const QString &cpf)
{
    EmitirNotaFiscal cupom(conexao);
    cupom.SetValues(pedido, valor, printer, true, cpf, false, true);
    cupom.setModal(true);
    cupom.exec();
}

int EmitirNotaFiscal::cancelarCupom(Login *conexao, int pedido, float valor, const QString &printer,
                                    const QString &cpf)
{
    EmitirNotaFiscal cupom(conexao);
    cupom.SetValues(pedido, valor, printer, true, cpf, false, true);
    return cupom.Cancelar(pedido, printer);
}
