#include "app/copiasloja.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlQueryModel>

namespace {
int g_lidas = 0;
CopiasLoja *g_atual = nullptr;

// Columns of QueryUtility::LerLoja.
enum LojaColumn {
    ColNome = 0, ColEndereco = 1, ColNumero = 2, ColFone = 7, ColCnpj = 9, ColConfig = 13, ColQteMesas = 16,
    ColImprimeCupom = 17, ColNumVias = 18, ColTaxaExtraCondo = 19, ColTaxaServico = 20, ColValCouvert = 22,
    ColLigaCouvert = 23
};

// The cover charge as the shop settings store it ("7.50"); anything else is
// no cover charge.
Money valorComPonto(const QString &texto)
{
    static const QRegularExpression plain(QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)$"));
    QString t = texto.trimmed();
    if (!plain.match(t).hasMatch())
        return Money();
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    return Money::fromPlain(t).value_or(Money());
}
} // namespace

bool CopiasLoja::lerRegistro()
{
    // The server's text of a failure goes to the log from the reader.
    QSqlQueryModel loja;
    if (!QueryUtility::LerLoja(nullptr, &loja))
        return false;
    // No row (a shop never saved) is a record of empty texts and zeros.
    auto valor = [&loja](int column) { return loja.index(0, column).data(); };
    NomeRestaurante = valor(ColNome).toString();
    endRestaurante = QStringLiteral("%1,%2").arg(valor(ColEndereco).toString(), valor(ColNumero).toString());
    foneRestaurante = valor(ColFone).toString();
    cnpjRestaurante = valor(ColCnpj).toString();
    config = valor(ColConfig).toInt();
    Qtde_mesas = valor(ColQteMesas).toInt();
    ImprimirCupom = valor(ColImprimeCupom).toInt() != 0;
    NumVias = valor(ColNumVias).toInt();
    taxaextra_condo = Money::fromVariant(valor(ColTaxaExtraCondo));
    taxa_servico = valor(ColTaxaServico).toFloat();
    ValorCouvert = valorComPonto(valor(ColValCouvert).toString());
    LigaCouvert = valor(ColLigaCouvert).toInt() != 0;
    marcar(Registro, true);
    return true;
}

bool CopiasLoja::lerConfiguracoes(bool inicio)
{
    QHash<int, QueryUtility::ConfigLida> tags;
    if (!QueryUtility::LerTodasConfig(&tags))
        return false;
    auto texto = [&tags](int tag) { return tags.value(tag).valor; };
    if (inicio) {
        modoSpooler = texto(ConfigTag::ModoSpooler).toInt();
        tipoloja = texto(ConfigTag::TipoLoja).toInt();
    }
    auditoria = texto(ConfigTag::Auditoria).toInt() != 0;
    logAuditoria = texto(ConfigTag::LogAuditoria);
    ifoodVersao = texto(ConfigTag::IfoodVersao);
    // These three keep the program's own value while the tag is empty.
    if (!texto(ConfigTag::PrtSysNcol).isEmpty())
        prtSysNcol = texto(ConfigTag::PrtSysNcol).toInt();
    if (!texto(ConfigTag::SatLayout).isEmpty())
        satXML = texto(ConfigTag::SatLayout);
    if (!texto(ConfigTag::SatModo).isEmpty())
        satModo = texto(ConfigTag::SatModo);
    msgTicket = texto(ConfigTag::MsgTicket);
    hostEstoque = texto(ConfigTag::HostEstoque);
    dir_cupom = texto(ConfigTag::DirCupom);
    cozinha = texto(ConfigTag::Cozinha);
    codbarras = texto(ConfigTag::CodBarras);
    consignacao = texto(ConfigTag::Consignacao) == QLatin1String("1");
    marcar(Configuracoes, true);
    return true;
}

bool CopiasLoja::lida(Parte parte)
{
    return (g_lidas & parte) != 0;
}

void CopiasLoja::marcar(Parte parte, bool lida)
{
    if (lida)
        g_lidas |= parte;
    else
        g_lidas &= ~parte;
}

QString CopiasLoja::bloqueioVenda()
{
    QStringList faltam;
    if (!lida(Registro))
        faltam << QStringLiteral("os dados da loja (nome, endereço, telefone, vias do recibo, taxas e opções)");
    if (!lida(Configuracoes))
        faltam << QStringLiteral("as configurações da loja (cupom fiscal, impressão, mensagem dos tickets)");
    if (!lida(Sat))
        faltam << QStringLiteral("a configuração do SAT desta estação (se ela emite cupom fiscal)");
    if (faltam.isEmpty())
        return QString();
    return QStringLiteral("Não foi possível ler %1.\nAs vendas ficam bloqueadas até que sejam lidos: o programa "
                          "tenta de novo sozinho a cada %2 segundos.")
        .arg(faltam.join(QStringLiteral("; ")))
        .arg(kIntervaloMs / 1000);
}

CopiasLoja::CopiasLoja(QObject *parent, int intervaloMs)
    : QObject(parent)
{
    if (!g_atual)
        g_atual = this;
    // Taken before the copies are read, so that a change saved in between
    // moves the marker past it and is read at the next look.
    m_versaoLida = QueryUtility::LerVersaoConfig(&m_versao);
    connect(&m_timer, &QTimer::timeout, this, &CopiasLoja::verificar);
    m_timer.start(intervaloMs);
}

CopiasLoja::~CopiasLoja()
{
    m_timer.stop();
    if (g_atual == this)
        g_atual = nullptr;
}

CopiasLoja *CopiasLoja::atual()
{
    return g_atual;
}

void CopiasLoja::verificar()
{
    // A server that does not answer is the connection watch's business:
    // nothing is asked of it until it answers again. A look that runs
    // inside what a screen does for the last one's news waits its turn.
    if (m_verificando || !ShopConnectionWatch::reachable())
        return;
    m_verificando = true;
    const bool bloqueada = !bloqueioVenda().isEmpty();
    bool atualizou = false;
    if (!lida(Registro))
        atualizou = lerRegistro() || atualizou;
    if (!lida(Configuracoes))
        atualizou = lerConfiguracoes(true) || atualizou;
    if (!lida(Sat) && m_lerSat && m_lerSat())
        marcar(Sat, true);

    qint64 versao = 0;
    if (QueryUtility::LerVersaoConfig(&versao) && (!m_versaoLida || versao != m_versao)) {
        // Whatever the screens keep of the settings goes; the copies are
        // read again, and the marker is taken as seen only once they were.
        OpeningCache::forget(OpeningCache::Kind::Settings);
        if (lerRegistro() && lerConfiguracoes(false)) {
            m_versao = versao;
            m_versaoLida = true;
            atualizou = true;
        } else {
            qWarning() << "CopiasLoja: as configurações mudaram e não puderam ser lidas de novo; "
                          "fica a cópia anterior";
        }
    }
    m_verificando = false;
    if (atualizou)
        emit atualizadas();
    if (bloqueada && bloqueioVenda().isEmpty())
        emit liberadas();
}
