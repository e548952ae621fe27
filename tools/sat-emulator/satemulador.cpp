// A SAT device behind the standard SAT API, for development and the tests.
//
// It exports the seven functions the program calls, takes the same arguments
// and answers with the same '|'-separated texts a device gives: a sale it
// accepts comes back completed (key, numbers, totals, change) as a CF-e in
// Base64, and a cancellation of the last sale as its CFeCanc. It keeps the
// last accepted sale in memory, as the device keeps it, so that only that one
// can be cancelled (and only within its time limit), and the answers of the
// sessions it processed among its last 100 commands, so that
// ConsultarNumeroSessao hands them out again; an older session is forgotten,
// and asked about it answers "11003", as for one never processed. Each
// item's value is computed by its own rule (indRegra "A" rounds, "T"
// truncates, anything else is refused), and a contribution's value base that
// is not that value refuses the coupon, as the device does.
//
// What it answers is chosen through the environment, read at every call:
//   SAT_EMULADOR_RESPOSTA  empty: answer as the device would; a number (6004,
//                          07002 ...): refuse with that code (06098, busy,
//                          leaves the session unprocessed); "ocupado": the
//                          same as 06098; "nulo": return
//                          no answer at all; "curta": accept, but leave the
//                          answer's time stamp and later fields out;
//                          "perdida": accept the sale, then return no
//                          answer; "vazia": accept, then answer an empty
//                          text; "ilegivel": accept, then answer garbage;
//                          "processando": accept, then answer 06098
//   SAT_EMULADOR_ESPERA_MS sleep that long before answering a sale or a
//                          cancellation (after processing it)
//   SAT_EMULADOR_ESPERA_CONSULTA_MS  the same for ConsultarNumeroSessao
//   SAT_EMULADOR_CONSULTA  how ConsultarNumeroSessao answers: empty, from
//                          the sessions remembered; a number: that code;
//                          "ocupado": 06098 (busy), every time; "nulo": no
//                          answer
//   SAT_EMULADOR_EMITIDOS  a file that gets one line per coupon the device
//                          accepted: "venda|<Id>|<session>" or
//                          "cancelamento|<Id>|<session>"
//   SAT_EMULADOR_CANCELAMENTO  a number: refuse cancellations with that code
//                          (the sales themselves are answered as above);
//                          "perdida": cancel, then return no answer
//   SAT_EMULADOR_PRAZO_S   how long after a sale it may still be cancelled,
//                          in seconds (default 1800, the device's 30
//                          minutes); past it a cancellation is refused with
//                          07010, or with SAT_EMULADOR_PRAZO_CODIGO
//   SAT_EMULADOR_PRAZO_CODIGO  the code of that refusal (07007, 07002 ...:
//                          devices tell it with different codes)
//   SAT_EMULADOR_MEMORIA   how many of its last commands' sessions it
//                          remembers (default 100)
//   SAT_EMULADOR_ESTADO    a file that keeps the device's memory (its last
//                          sale, its coupon count, the sessions it
//                          remembers) from one program run to the next, as
//                          a device keeps it while the program restarts
//   SAT_EMULADOR_CODIGO    the device's activation code (default 12345678)
//   SAT_EMULADOR_ID        the Id the device gives an accepted coupon, in place
//                          of the key it computes
//   SAT_EMULADOR_RELOGIO   the device's clock, "yyyyMMddhhmmss" (local time):
//                          the emission time of its coupons; the machine's
//                          clock when unset
//   SAT_EMULADOR_LOG       a file that gets one line per call:
//                          function|session|activation code|Base64 of the
//                          document|key argument
//   SAT_EMULADOR_SOBREPOSTAS  a file that gets one line per call that came
//                          while another was inside the device:
//                          "function|while=<the other's function>" (the
//                          device takes one command at a time: the call
//                          waits for the other before it runs)
#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QThread>

#include <mutex>

#if defined(_WIN32) && !defined(_WIN64)
#define SAT_CALL __stdcall
#else
#define SAT_CALL
#endif

#if defined(_WIN32)
#define SAT_EXPORT extern "C" __declspec(dllexport)
#else
#define SAT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

const char *const kSerie = "900004019";

// What the device remembers between calls.
struct Estado {
    int numeroCFe = 0;
    QString ultimaChave;    // Id of the last accepted sale, empty when none
    QDomDocument ultimaVenda;
    QDateTime ultimaEmissao; // when that sale was accepted
    QByteArray resposta; // the answer handed out last; the caller copies it
    QHash<int, QString> sessoes; // the answer of every session processed and remembered
    QList<int> historico;        // the sessions of the last commands, oldest first
};

// One command at a time, as the device takes them.
std::mutex &porta()
{
    static std::mutex m;
    return m;
}

QString ambiente(const char *nome);

// The device's memory outlives the program that talks to it: with
// SAT_EMULADOR_ESTADO naming a file, it is read at the first command and
// written after each one.
QString arquivoEstado()
{
    return ambiente("SAT_EMULADOR_ESTADO");
}

void lerEstado(Estado &e)
{
    QFile f(arquivoEstado());
    if (arquivoEstado().isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&f);
    QString venda;
    in >> e.numeroCFe >> e.ultimaChave >> venda >> e.ultimaEmissao >> e.sessoes >> e.historico;
    if (!venda.isEmpty())
        e.ultimaVenda.setContent(venda);
}

Estado &estado()
{
    static Estado e;
    static bool lido = false;
    if (!lido) {
        lido = true;
        lerEstado(e);
    }
    return e;
}

// Written when a command ends, whichever way it answers.
struct Guardar {
    Guardar() = default;
    Guardar(const Guardar &) = delete;
    Guardar &operator=(const Guardar &) = delete;
    ~Guardar()
    {
        if (arquivoEstado().isEmpty())
            return;
        QFile f(arquivoEstado());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        const Estado &e = estado();
        QDataStream out(&f);
        out << e.numeroCFe << e.ultimaChave << e.ultimaVenda.toString(-1) << e.ultimaEmissao << e.sessoes
            << e.historico;
    }
};

QString ambiente(const char *nome)
{
    return QString::fromUtf8(qgetenv(nome));
}

// A command with that session reached the device: it joins the last ones,
// and the answer of a session that falls out of them is forgotten.
void lembrar(int sessao)
{
    bool ok = false;
    int memoria = ambiente("SAT_EMULADOR_MEMORIA").toInt(&ok);
    if (!ok || memoria <= 0)
        memoria = 100;
    Estado &e = estado();
    e.historico.removeAll(sessao);
    e.historico.append(sessao);
    while (e.historico.size() > memoria)
        e.sessoes.remove(e.historico.takeFirst());
}

void registrar(const char *funcao, int sessao, const char *codigo, const char *dados, const char *chave)
{
    const QString caminho = ambiente("SAT_EMULADOR_LOG");
    if (caminho.isEmpty())
        return;
    QFile log(caminho);
    if (!log.open(QIODevice::Append))
        return;
    QByteArray linha = QByteArray(funcao) + '|' + QByteArray::number(sessao) + '|' + QByteArray(codigo ? codigo : "")
        + '|' + QByteArray(dados ? dados : "").toBase64() + '|' + QByteArray(chave ? chave : "") + '\n';
    log.write(linha);
}

// The calls inside the device now, those waiting for it included.
std::mutex &dentroGuarda()
{
    static std::mutex m;
    return m;
}

QList<QByteArray> &dentro()
{
    static QList<QByteArray> d;
    return d;
}

// A call from its entry to its answer; one that comes while another is
// inside is written to SAT_EMULADOR_SOBREPOSTAS.
class Entrada
{
public:
    explicit Entrada(const char *funcao) : m_funcao(funcao)
    {
        std::lock_guard<std::mutex> trava(dentroGuarda());
        if (!dentro().isEmpty()) {
            const QString caminho = ambiente("SAT_EMULADOR_SOBREPOSTAS");
            QFile f(caminho);
            if (!caminho.isEmpty() && f.open(QIODevice::Append))
                f.write(m_funcao + "|while=" + dentro().join(',') + '\n');
        }
        dentro().append(m_funcao);
    }
    ~Entrada()
    {
        std::lock_guard<std::mutex> trava(dentroGuarda());
        dentro().removeOne(m_funcao);
    }
    Entrada(const Entrada &) = delete;
    Entrada &operator=(const Entrada &) = delete;

private:
    QByteArray m_funcao;
};

void emitido(const char *tipo, const QString &id, int sessao)
{
    const QString caminho = ambiente("SAT_EMULADOR_EMITIDOS");
    if (caminho.isEmpty())
        return;
    QFile f(caminho);
    if (f.open(QIODevice::Append))
        f.write(QByteArray(tipo) + '|' + id.toUtf8() + '|' + QByteArray::number(sessao) + '\n');
}

void esperar(const char *variavel = "SAT_EMULADOR_ESPERA_MS")
{
    bool ok = false;
    const int ms = ambiente(variavel).toInt(&ok);
    if (ok && ms > 0)
        QThread::msleep(ulong(ms));
}

const char *responder(const QString &texto)
{
    estado().resposta = texto.toUtf8();
    return estado().resposta.constData();
}

// The device's own clock, which dates its coupons.
QDateTime agora()
{
    const QDateTime relogio = QDateTime::fromString(ambiente("SAT_EMULADOR_RELOGIO").trimmed(),
                                                    QStringLiteral("yyyyMMddhhmmss"));
    return relogio.isValid() ? relogio : QDateTime::currentDateTime();
}

QString codigoAtivacao()
{
    const QString c = ambiente("SAT_EMULADOR_CODIGO");
    return c.isEmpty() ? QStringLiteral("12345678") : c;
}

// The scripted refusal code, or an empty text to answer as a device.
QString roteiro()
{
    const QString r = ambiente("SAT_EMULADOR_RESPOSTA").trimmed();
    return r == QLatin1String("ocupado") ? QStringLiteral("06098") : r;
}

QString mensagemCodigo(int codigo)
{
    switch (codigo) {
    case 6001: case 7001: return QStringLiteral("Código de ativação inválido");
    case 6002: return QStringLiteral("SAT ainda não ativado");
    case 6003: return QStringLiteral("SAT não vinculado ao AC");
    case 7003: return QStringLiteral("SAT bloqueado pelo contribuinte");
    case 6004: return QStringLiteral("Vinculação do AC não confere");
    case 7004: return QStringLiteral("SAT bloqueado pela SEFAZ");
    case 6005: return QStringLiteral("Tamanho do CF-e-SAT superior a 1.500KB");
    case 7005: return QStringLiteral("SAT bloqueado por falta de comunicação");
    case 6006: return QStringLiteral("SAT bloqueado pelo contribuinte");
    case 7006: return QStringLiteral("SAT temporariamente bloqueado. Número de tentativas ultrapassado");
    case 6007: return QStringLiteral("SAT bloqueado pela SEFAZ");
    case 7007: return QStringLiteral("Erro de validação do conteúdo");
    case 6008: case 7008: return QStringLiteral("SAT bloqueado por falta de comunicação");
    case 6009: case 7009: return QStringLiteral("SAT bloqueado, código de ativação incorreto");
    case 6010: case 7010: return QStringLiteral("Erro de validação do conteúdo");
    case 6098: case 7098: return QStringLiteral("SAT em processamento. Tente novamente.");
    case 7002: return QStringLiteral("Cupom inválido");
    case 7011: return QStringLiteral("SAT bloqueado por vencimento do certificado digital");
    default: return QStringLiteral("Erro desconhecido");
    }
}

QString recusa(int sessao, int codigo, const QString &detalhe = QString())
{
    QString msg = mensagemCodigo(codigo);
    if (!detalhe.isEmpty())
        msg += QStringLiteral(". ") + detalhe;
    return QStringLiteral("%1|%2|0000|%3||").arg(sessao).arg(codigo, 5, 10, QLatin1Char('0')).arg(msg);
}

QDomElement filho(const QDomElement &pai, const char *nome)
{
    return pai.firstChildElement(QLatin1String(nome));
}

QString textoDe(const QDomElement &pai, const char *nome)
{
    return filho(pai, nome).text();
}

void acrescentar(QDomDocument &doc, QDomElement pai, const QString &nome, const QString &texto)
{
    QDomElement e = doc.createElement(nome);
    e.appendChild(doc.createTextNode(texto));
    pai.appendChild(e);
}

void inserirAntes(QDomDocument &doc, QDomElement pai, const QDomElement &antes, const QString &nome,
                  const QString &texto)
{
    QDomElement e = doc.createElement(nome);
    e.appendChild(doc.createTextNode(texto));
    if (antes.isNull())
        pai.appendChild(e);
    else
        pai.insertBefore(e, antes);
}

// A decimal text of the layout ("12.90", "-0.5", "0.350") in whole units of
// 10^-casas, rounded half away from zero on the next digit. It is read digit
// by digit: through a double, 1.001 x 5.00 came out 5.00 instead of 5.01.
// Anything else reads as zero, as the device ignores an unreadable field.
qint64 emUnidades(const QString &texto, int casas)
{
    const QString t = texto.trimmed();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    const QStringRef corpo = t.midRef(negativo ? 1 : 0);
    const int ponto = corpo.indexOf(QLatin1Char('.'));
    const QStringRef inteiro = ponto < 0 ? corpo : corpo.left(ponto);
    const QStringRef fracao = ponto < 0 ? QStringRef() : corpo.mid(ponto + 1);
    if ((inteiro.isEmpty() && fracao.isEmpty()) || inteiro.size() > 12)
        return 0;
    qint64 unidades = 0;
    for (const QChar c : inteiro) {
        if (!c.isDigit())
            return 0;
        unidades = unidades * 10 + c.digitValue();
    }
    bool arredonda = false;
    for (int i = 0; i < fracao.size(); ++i) {
        if (!fracao.at(i).isDigit())
            return 0;
        if (i == casas)
            arredonda = fracao.at(i).digitValue() >= 5;
    }
    for (int i = 0; i < casas; ++i)
        unidades = unidades * 10 + (i < fracao.size() ? fracao.at(i).digitValue() : 0);
    if (arredonda)
        ++unidades;
    return negativo ? -unidades : unidades;
}

// Amounts are whole centavos here, as the device counts them.
qint64 centavos(const QString &texto)
{
    return emUnidades(texto, 2);
}

// A line's amount: the quantity (to the millionth) times the unit price in
// centavos, to the centavo by the item's rule (indRegra): "A" rounds half
// away from zero, "T" truncates.
qint64 valorDaLinha(const QString &quantidade, qint64 precoCentavos, bool trunca)
{
    const __int128 produto = static_cast<__int128>(emUnidades(quantidade, 6)) * precoCentavos;
    const __int128 resto = produto % 1000000;
    __int128 linha = produto / 1000000;
    if (!trunca && 2 * (resto < 0 ? -resto : resto) >= 1000000)
        linha += produto < 0 ? -1 : 1;
    return qint64(linha);
}

// The contributions' value base, where the item gives one, is the item's
// value as the device computes it: a base that is not refuses the coupon.
bool basesDoItem(const QDomElement &imposto, qint64 vProd, QString *grupo)
{
    for (const char *nome : {"PIS", "PISST", "COFINS", "COFINSST"}) {
        const QDomElement c = imposto.firstChildElement(QLatin1String(nome));
        QList<QDomElement> grupos;
        if (QByteArray(nome).endsWith("ST"))
            grupos << c;
        else
            for (QDomElement g = c.firstChildElement(); !g.isNull(); g = g.nextSiblingElement())
                grupos << g;
        for (const QDomElement &g : qAsConst(grupos)) {
            const QDomElement vBC = g.firstChildElement(QStringLiteral("vBC"));
            if (!vBC.isNull() && centavos(vBC.text()) != vProd) {
                *grupo = g.tagName();
                return false;
            }
        }
    }
    return true;
}

QString valor(qint64 c)
{
    // The sign in front also when less than a real is negative ("-0.50").
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(c) / 100)
        .arg(qAbs(c) % 100, 2, 10, QLatin1Char('0'));
}

// The 44-digit access key of a coupon with its modulo-11 check digit.
QString chaveAcesso(const QString &cnpjEmitente, int numero, const QDateTime &quando)
{
    QString base = QStringLiteral("35") + quando.toString(QStringLiteral("yyMM"))
        + cnpjEmitente.rightJustified(14, QLatin1Char('0')).right(14) + QStringLiteral("59") + QLatin1String(kSerie)
        + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg((numero * 7919) % 1000000, 6, 10, QLatin1Char('0'));
    int soma = 0;
    int peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return base + QString::number(resto < 2 ? 0 : 11 - resto);
}

// One tax container must hold exactly one group, as the layout requires.
bool umGrupo(const QDomElement &imposto, const char *nome)
{
    const QDomElement e = filho(imposto, nome);
    int grupos = 0;
    for (QDomElement g = e.firstChildElement(); !g.isNull(); g = g.nextSiblingElement())
        ++grupos;
    return grupos == 1;
}

QString emitirVenda(int sessao, const QByteArray &xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml) || doc.documentElement().tagName() != QLatin1String("CFe"))
        return recusa(sessao, 6010, QStringLiteral("Rejeição: documento fora do leiaute"));
    QDomElement inf = filho(doc.documentElement(), "infCFe");
    const QString versao = inf.attribute(QStringLiteral("versaoDadosEnt"));
    if (versao != QLatin1String("0.07") && versao != QLatin1String("0.08"))
        return recusa(sessao, 6010, QStringLiteral("Rejeição: versão dos dados de entrada"));
    QDomElement ide = filho(inf, "ide");
    QDomElement emitente = filho(inf, "emit");
    if (textoDe(ide, "CNPJ").isEmpty() || textoDe(ide, "signAC").isEmpty() || textoDe(emitente, "CNPJ").isEmpty())
        return recusa(sessao, 6010, QStringLiteral("Rejeição: identificação ausente"));

    qint64 somaProd = 0;
    int itens = 0;
    for (QDomElement det = inf.firstChildElement(QStringLiteral("det")); !det.isNull();
         det = det.nextSiblingElement(QStringLiteral("det"))) {
        ++itens;
        QDomElement prod = filho(det, "prod");
        QDomElement imposto = filho(det, "imposto");
        if (!umGrupo(imposto, "ICMS") || !umGrupo(imposto, "PIS") || !umGrupo(imposto, "COFINS"))
            return recusa(sessao, 6010, QStringLiteral("Rejeição: grupo de imposto do item %1").arg(itens));
        const QString regra = textoDe(prod, "indRegra");
        if (regra != QLatin1String("A") && regra != QLatin1String("T"))
            return recusa(sessao, 6010, QStringLiteral("Rejeição: indRegra do item %1 inválido").arg(itens));
        const qint64 vProd = valorDaLinha(textoDe(prod, "qCom"), centavos(textoDe(prod, "vUnCom")),
                                          regra == QLatin1String("T"));
        QString grupo;
        if (!basesDoItem(imposto, vProd, &grupo))
            return recusa(sessao, 6010, QStringLiteral("Rejeição: vBC do %1 do item %2 difere do valor do item (%3, "
                                                       "indRegra %4)")
                                            .arg(grupo)
                                            .arg(itens)
                                            .arg(valor(vProd), regra));
        somaProd += vProd;
        acrescentar(doc, prod, QStringLiteral("vProd"), valor(vProd));
        acrescentar(doc, prod, QStringLiteral("vItem"), valor(vProd));
    }
    if (itens == 0)
        return recusa(sessao, 6010, QStringLiteral("Rejeição: CF-e sem itens"));

    QDomElement total = filho(inf, "total");
    QDomElement descAcr = filho(total, "DescAcrEntr");
    const qint64 desconto = centavos(textoDe(descAcr, "vDescSubtot"));
    const qint64 acrescimo = centavos(textoDe(descAcr, "vAcresSubtot"));
    const qint64 vCFe = somaProd - desconto + acrescimo;
    qint64 pago = 0;
    QDomElement pgto = filho(inf, "pgto");
    for (QDomElement mp = pgto.firstChildElement(QStringLiteral("MP")); !mp.isNull();
         mp = mp.nextSiblingElement(QStringLiteral("MP")))
        pago += centavos(textoDe(mp, "vMP"));
    if (pago < vCFe)
        return recusa(sessao, 6010, QStringLiteral("Rejeição: pagamento inferior ao total"));

    // Completed as the device completes it.
    const QDateTime agora = ::agora();
    const int numero = ++estado().numeroCFe;
    QString id = ambiente("SAT_EMULADOR_ID");
    if (id.isEmpty())
        id = QStringLiteral("CFe") + chaveAcesso(textoDe(emitente, "CNPJ"), numero, agora);
    inf.setAttribute(QStringLiteral("Id"), id);
    inf.setAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    inf.setAttribute(QStringLiteral("versaoSB"), QStringLiteral("010000"));
    const QDomElement primeiro = ide.firstChildElement();
    inserirAntes(doc, ide, primeiro, QStringLiteral("cUF"), QStringLiteral("35"));
    inserirAntes(doc, ide, primeiro, QStringLiteral("cNF"), id.right(8).left(6));
    inserirAntes(doc, ide, primeiro, QStringLiteral("mod"), QStringLiteral("59"));
    inserirAntes(doc, ide, primeiro, QStringLiteral("nserieSAT"), QLatin1String(kSerie));
    inserirAntes(doc, ide, primeiro, QStringLiteral("nCFe"), QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    inserirAntes(doc, ide, primeiro, QStringLiteral("dEmi"), agora.toString(QStringLiteral("yyyyMMdd")));
    inserirAntes(doc, ide, primeiro, QStringLiteral("hEmi"), agora.toString(QStringLiteral("hhmmss")));
    inserirAntes(doc, ide, primeiro, QStringLiteral("cDV"), id.right(1));
    inserirAntes(doc, ide, primeiro, QStringLiteral("tpAmb"), QStringLiteral("2"));
    acrescentar(doc, ide, QStringLiteral("assinaturaQRCODE"), QStringLiteral("QRCODE-EMULADOR"));
    inserirAntes(doc, emitente, emitente.firstChildElement(), QStringLiteral("xNome"), QStringLiteral("EMPRESA DE TESTE"));
    QDomElement icmsTot = doc.createElement(QStringLiteral("ICMSTot"));
    total.insertBefore(icmsTot, total.firstChildElement());
    acrescentar(doc, icmsTot, QStringLiteral("vICMS"), QStringLiteral("0.00"));
    acrescentar(doc, icmsTot, QStringLiteral("vProd"), valor(somaProd));
    acrescentar(doc, icmsTot, QStringLiteral("vDesc"), QStringLiteral("0.00"));
    acrescentar(doc, icmsTot, QStringLiteral("vOutro"), QStringLiteral("0.00"));
    inserirAntes(doc, total, descAcr.isNull() ? QDomElement() : descAcr, QStringLiteral("vCFe"), valor(vCFe));
    acrescentar(doc, pgto, QStringLiteral("vTroco"), valor(pago - vCFe));

    estado().ultimaChave = id;
    estado().ultimaVenda = doc;
    estado().ultimaEmissao = agora;
    emitido("venda", id, sessao);
    const QString b64 = QString::fromLatin1(doc.toByteArray(-1).toBase64());
    const QString consumidor = textoDe(filho(inf, "dest"), "CPF") + textoDe(filho(inf, "dest"), "CNPJ");
    QStringList campos = {QString::number(sessao), QStringLiteral("06000"), QStringLiteral("0000"),
                          QStringLiteral("Emitido com sucesso + conteúdo notas."), QString(), QString(), b64};
    if (roteiro() != QLatin1String("curta"))
        campos << agora.toString(QStringLiteral("yyyyMMddhhmmss")) << id.mid(3) << valor(vCFe) << consumidor
               << QStringLiteral("QRCODE-EMULADOR");
    return campos.join(QLatin1Char('|'));
}

QString cancelarVenda(int sessao, const QString &chave, const QByteArray &xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml) || doc.documentElement().tagName() != QLatin1String("CFeCanc"))
        return recusa(sessao, 7010, QStringLiteral("Rejeição: documento fora do leiaute"));
    QDomElement inf = filho(doc.documentElement(), "infCFe");
    if (inf.attribute(QStringLiteral("chCanc")) != chave)
        return recusa(sessao, 7010, QStringLiteral("Rejeição: chave diferente da informada"));
    // Only the last sale can be cancelled; after a restart any well-formed key
    // of this device's kind is taken as the last one.
    const bool formaValida = chave.size() == 47 && chave.startsWith(QLatin1String("CFe"));
    if (!formaValida || (!estado().ultimaChave.isEmpty() && estado().ultimaChave != chave))
        return recusa(sessao, 7002);
    bool prazoLido = false;
    const qint64 prazo = ambiente("SAT_EMULADOR_PRAZO_S").toLongLong(&prazoLido);
    if (estado().ultimaEmissao.isValid()
        && estado().ultimaEmissao.secsTo(::agora()) >= (prazoLido ? prazo : 1800)) {
        bool codigoLido = false;
        const int codigo = ambiente("SAT_EMULADOR_PRAZO_CODIGO").trimmed().toInt(&codigoLido);
        return recusa(sessao, codigoLido && codigo > 0 ? codigo : 7010,
                      QStringLiteral("Rejeição: prazo de cancelamento excedido (30 minutos após a emissão)"));
    }

    const QDateTime agora = ::agora();
    const int numero = ++estado().numeroCFe;
    const QDomElement venda = filho(estado().ultimaVenda.documentElement(), "infCFe");
    const QString cnpjEmit = venda.isNull() ? chave.mid(9, 14) : textoDe(filho(venda, "emit"), "CNPJ");
    const QString id = QStringLiteral("CFe") + chaveAcesso(cnpjEmit, numero, agora);
    inf.setAttribute(QStringLiteral("Id"), id);
    inf.setAttribute(QStringLiteral("versao"), QStringLiteral("0.08"));
    QDomElement ide = filho(inf, "ide");
    const QDomElement primeiro = ide.firstChildElement();
    inserirAntes(doc, ide, primeiro, QStringLiteral("cUF"), QStringLiteral("35"));
    inserirAntes(doc, ide, primeiro, QStringLiteral("mod"), QStringLiteral("59"));
    inserirAntes(doc, ide, primeiro, QStringLiteral("nserieSAT"), QLatin1String(kSerie));
    inserirAntes(doc, ide, primeiro, QStringLiteral("nCFe"), QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')));
    inserirAntes(doc, ide, primeiro, QStringLiteral("dEmi"), agora.toString(QStringLiteral("yyyyMMdd")));
    inserirAntes(doc, ide, primeiro, QStringLiteral("hEmi"), agora.toString(QStringLiteral("hhmmss")));
    // The cancellation repeats the sale's emitter, consumer and total.
    QString vCFe;
    QString consumidor;
    if (!venda.isNull()) {
        for (const char *nome : {"emit", "dest", "total"}) {
            QDomElement velho = filho(inf, nome);
            QDomNode novo = doc.importNode(filho(venda, nome), true);
            inf.replaceChild(novo, velho);
        }
        vCFe = textoDe(filho(venda, "total"), "vCFe");
        consumidor = textoDe(filho(venda, "dest"), "CPF") + textoDe(filho(venda, "dest"), "CNPJ");
    }
    estado().ultimaChave.clear();
    estado().ultimaVenda = QDomDocument();
    estado().ultimaEmissao = QDateTime();
    emitido("cancelamento", id, sessao);
    const QString b64 = QString::fromLatin1(doc.toByteArray(-1).toBase64());
    QStringList campos = {QString::number(sessao), QStringLiteral("07000"), QStringLiteral("0000"),
                          QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado."), QString(),
                          QString(), b64};
    if (roteiro() != QLatin1String("curta"))
        campos << agora.toString(QStringLiteral("yyyyMMddhhmmss")) << id.mid(3) << vCFe << consumidor
               << QStringLiteral("QRCODE-EMULADOR");
    return campos.join(QLatin1Char('|'));
}

// The scripted outcome common to every call: nullptr for "no answer", an
// answer text for a scripted code, or an empty text to go on. A refusal
// other than "busy" is a session the device processed.
bool roteirizado(int sessao, const char **saida)
{
    const QString r = roteiro();
    if (r == QLatin1String("nulo")) {
        *saida = nullptr;
        return true;
    }
    bool numero = false;
    const int codigo = r.toInt(&numero);
    if (numero) {
        const QString texto = recusa(sessao, codigo);
        if (codigo != 6098 && codigo != 7098)
            estado().sessoes.insert(sessao, texto);
        *saida = responder(texto);
        return true;
    }
    return false;
}

// What reaches the caller of a command the device processed, after the
// scripted wait: the answer, or the scripted loss of it.
const char *entregar(int sessao, const QString &texto, const QString &perda = QString())
{
    estado().sessoes.insert(sessao, texto);
    esperar();
    const QString r = perda.isEmpty() ? roteiro() : perda;
    if (r == QLatin1String("perdida"))
        return nullptr;
    if (r == QLatin1String("vazia"))
        return responder(QString());
    if (r == QLatin1String("ilegivel"))
        return responder(QStringLiteral("\x01\x02 resposta truncada"));
    if (r == QLatin1String("processando"))
        return responder(recusa(sessao, 6098));
    return responder(texto);
}

} // namespace

SAT_EXPORT const char *SAT_CALL EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao,
                                                 const char *dadosVenda)
{
    Entrada entrada("EnviarDadosVenda");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("EnviarDadosVenda", numeroSessao, codigoDeAtivacao, dadosVenda, nullptr);
    lembrar(numeroSessao);
    // A number used again stands for this command only.
    estado().sessoes.remove(numeroSessao);
    const char *saida = nullptr;
    if (roteirizado(numeroSessao, &saida))
        return saida;
    if (QString::fromUtf8(codigoDeAtivacao) != codigoAtivacao())
        return entregar(numeroSessao, recusa(numeroSessao, 6001));
    return entregar(numeroSessao, emitirVenda(numeroSessao, QByteArray(dadosVenda)));
}

SAT_EXPORT const char *SAT_CALL CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao,
                                                    const char *chave, const char *dadosCancelamento)
{
    Entrada entrada("CancelarUltimaVenda");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("CancelarUltimaVenda", numeroSessao, codigoDeAtivacao, dadosCancelamento, chave);
    lembrar(numeroSessao);
    estado().sessoes.remove(numeroSessao);
    const char *saida = nullptr;
    if (roteirizado(numeroSessao, &saida))
        return saida;
    const QString cancelamento = ambiente("SAT_EMULADOR_CANCELAMENTO").trimmed();
    bool numero = false;
    const int recusada = cancelamento.toInt(&numero);
    if (numero)
        return entregar(numeroSessao, recusa(numeroSessao, recusada));
    if (QString::fromUtf8(codigoDeAtivacao) != codigoAtivacao())
        return entregar(numeroSessao, recusa(numeroSessao, 7001));
    return entregar(numeroSessao,
                    cancelarVenda(numeroSessao, QString::fromUtf8(chave), QByteArray(dadosCancelamento)),
                    cancelamento == QLatin1String("perdida") ? cancelamento : QString());
}

// The answer of an earlier session, as the device kept it; "11003" for a
// session it never processed.
SAT_EXPORT const char *SAT_CALL ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao,
                                                      int cNumeroDeSessao)
{
    Entrada entrada("ConsultarNumeroSessao");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("ConsultarNumeroSessao", numeroSessao, codigoDeAtivacao, nullptr,
              QByteArray::number(cNumeroDeSessao).constData());
    // The query is a command of its own, and takes its place among the last.
    lembrar(numeroSessao);
    esperar("SAT_EMULADOR_ESPERA_CONSULTA_MS");
    const QString r = ambiente("SAT_EMULADOR_CONSULTA").trimmed();
    if (r == QLatin1String("nulo"))
        return nullptr;
    if (r == QLatin1String("ocupado"))
        return responder(QStringLiteral("%1|06098|SAT em processamento. Tente novamente.||").arg(numeroSessao));
    bool numero = false;
    const int codigo = r.toInt(&numero);
    if (numero)
        return responder(QStringLiteral("%1|%2|Consulta recusada||").arg(numeroSessao).arg(codigo, 5, 10, QLatin1Char('0')));
    if (QString::fromUtf8(codigoDeAtivacao) != codigoAtivacao())
        return responder(QStringLiteral("%1|11001|Código de ativação inválido||").arg(numeroSessao));
    const auto achada = estado().sessoes.constFind(cNumeroDeSessao);
    if (achada == estado().sessoes.constEnd())
        return responder(QStringLiteral("%1|11003|Sessão não existe||").arg(numeroSessao));
    return responder(achada.value());
}

SAT_EXPORT const char *SAT_CALL ConsultarSAT(int numeroSessao)
{
    Entrada entrada("ConsultarSAT");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("ConsultarSAT", numeroSessao, nullptr, nullptr, nullptr);
    lembrar(numeroSessao);
    const char *saida = nullptr;
    if (roteirizado(numeroSessao, &saida))
        return saida;
    return responder(QStringLiteral("%1|08000|SAT em operação||").arg(numeroSessao));
}

SAT_EXPORT const char *SAT_CALL ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao)
{
    Entrada entrada("ConsultarStatusOperacional");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("ConsultarStatusOperacional", numeroSessao, codigoDeAtivacao, nullptr, nullptr);
    lembrar(numeroSessao);
    const char *saida = nullptr;
    if (roteirizado(numeroSessao, &saida))
        return saida;
    if (QString::fromUtf8(codigoDeAtivacao) != codigoAtivacao())
        return responder(QStringLiteral("%1|10001|Código de ativação inválido||").arg(numeroSessao));
    const QDateTime agora = ::agora();
    return responder(QStringLiteral("%1|10000|Resposta com Sucesso.|||%2|DHCP|127.0.0.1|00:00:00:00:00:00|255.0.0.0|"
                                    "127.0.0.1|127.0.0.1|127.0.0.1|CONECTADO|ALTO|1 GB|100 MB|%3|01.00.00|0.08|%4")
                         .arg(numeroSessao)
                         .arg(QLatin1String(kSerie), agora.toString(QStringLiteral("yyyyMMddhhmmss")))
                         .arg(estado().numeroCFe));
}

SAT_EXPORT const char *SAT_CALL AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao)
{
    Entrada entrada("AtualizarSoftwareSAT");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("AtualizarSoftwareSAT", numeroSessao, codigoDeAtivacao, nullptr, nullptr);
    lembrar(numeroSessao);
    const char *saida = nullptr;
    if (roteirizado(numeroSessao, &saida))
        return saida;
    if (QString::fromUtf8(codigoDeAtivacao) != codigoAtivacao())
        return responder(QStringLiteral("%1|14001|Código de ativação inválido||").arg(numeroSessao));
    return responder(QStringLiteral("%1|14000|Software atualizado com sucesso||").arg(numeroSessao));
}

SAT_EXPORT const char *SAT_CALL ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao)
{
    Entrada entrada("ExtrairLogs");
    std::lock_guard<std::mutex> umPorVez(porta());
    Guardar guardar;
    registrar("ExtrairLogs", numeroSessao, codigoDeAtivacao, nullptr, nullptr);
    lembrar(numeroSessao);
    const char *saida = nullptr;
    if (roteirizado(numeroSessao, &saida))
        return saida;
    if (QString::fromUtf8(codigoDeAtivacao) != codigoAtivacao())
        return responder(QStringLiteral("%1|15001|Código de ativação inválido||").arg(numeroSessao));
    const QByteArray log = QStringLiteral("%1 emulador: %2 CF-e emitidos\n")
                               .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")))
                               .arg(estado().numeroCFe)
                               .toUtf8();
    return responder(QStringLiteral("%1|15000|Transferência completa|||%2")
                         .arg(numeroSessao)
                         .arg(QString::fromLatin1(log.toBase64())));
}
