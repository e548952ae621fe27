#include "fiscal/pacotecupons.h"

#include "app/queryutility.h"
#include "common/textutils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>

QString PacoteCupons::nomeSeguro(const QString &texto)
{
    const QString semAcento = Utility::StrSemAcento(texto);
    QString saida;
    for (const QChar c : semAcento) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            saida += c;
    }
    return saida;
}

QString PacoteCupons::parteNomeMensal(const QString &loja)
{
    QString nome = loja;
    nome.replace(QLatin1Char(' '), QLatin1Char('_'));
    nome = nomeSeguro(nome);
    return nome.isEmpty() ? QStringLiteral("loja") : nome;
}

QString PacoteCupons::parteNomeManual(const QString &loja)
{
    QString nome = loja.simplified();
    nome.remove(QLatin1Char(' '));
    nome = nomeSeguro(nome);
    return nome.isEmpty() ? QStringLiteral("loja") : nome;
}

bool PacoteCupons::nomeCupomValido(const QString &nome)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return forma.match(nome).hasMatch() && !nome.contains(QStringLiteral(".."));
}

bool PacoteCupons::copiarCupom(const QString &origem, const QString &destino, const QString &nome)
{
    if (!nomeCupomValido(nome)) {
        qWarning() << "PacoteCupons: nome de cupom recusado" << nome;
        return false;
    }
    const QString arquivo = nome + QStringLiteral(".xml");
    return QFile::copy(QDir(origem).filePath(arquivo), QDir(destino).filePath(arquivo));
}

bool PacoteCupons::compactar(const QString &pasta, const QString &arquivo)
{
    QFile::remove(arquivo);
    if (!JlCompress::compressDir(arquivo, pasta, true)) {
        qWarning() << "PacoteCupons: ZIP não criado" << arquivo;
        return false;
    }
    // A month without coupons gives a ZIP without entries, which the reader
    // below does not open: that one only has to be there.
    if (QDir(pasta).isEmpty())
        return QFileInfo(arquivo).size() > 0;
    QuaZip zip(arquivo);
    if (!zip.open(QuaZip::mdUnzip)) {
        qWarning() << "PacoteCupons: ZIP criado não abre" << arquivo << zip.getZipError();
        return false;
    }
    zip.close();
    return true;
}

QString PacoteCupons::assunto(const QDate &hoje, const QString &loja, const QString &mesCorrigido)
{
    const QString data = hoje.toString(QStringLiteral("dd/MM/yy"));
    if (!mesCorrigido.isEmpty())
        return QStringLiteral("Correção dos Cupons Fiscais de %1 (%2) - %3 ").arg(mesCorrigido, data, loja);
    return QStringLiteral("Envio de Cupons Fiscais (%1) - %2 ").arg(data, loja);
}

QString PacoteCupons::corpo(const QString &mes, const QString &loja, bool correcao)
{
    const QString segue = correcao
        ? QStringLiteral("Segue a correção do arquivo dos cupons fiscais emitidos no mês %1 por %2: ela substitui o "
                         "arquivo desse mês enviado antes.\n")
              .arg(mes, loja)
        : QStringLiteral("Segue o arquivo contendo os cupons fiscais emitidos no mês %1 por %2\n").arg(mes, loja);
    return QStringLiteral("Olá, esta é uma mensagem automática enviada pelo Sistema Moxaro.\n") + segue
        + QStringLiteral("Favor não responder esse email.\n") + QStringLiteral("Att. %1\n\n").arg(loja);
}

namespace {

const QString kEmitido = QStringLiteral("EMITIDO");
const QString kCancelado = QStringLiteral("CANCELADO");
const QString kCancelamento = QStringLiteral("CANCELAMENTO");
const QString kSemPedido = QStringLiteral(" SEM PEDIDO");

// A coupon file as the package reads it.
struct Arquivo {
    bool lido = false;
    bool cancelamento = false; // a CFeCanc
    QString chave;             // its Id
    QString chaveCancelada;    // a cancellation's chCanc
    qint64 quando = 0;         // its dEmi/hEmi; the file's time when it has none
    bool temEmissao = false;   // quando is the coupon's own dEmi/hEmi
    bool temTotais = false;
    Money valor, desconto, total;
};

bool chaveDeCupom(const QString &nome)
{
    static const QRegularExpression forma(QStringLiteral("^CFe[0-9]{44}$"));
    return forma.match(nome).hasMatch();
}

Money valorXml(const QDomElement &pai, const char *nome)
{
    return Money::fromVariant(pai.firstChildElement(QLatin1String(nome)).text().trimmed());
}

Arquivo lerArquivo(const QString &caminho)
{
    Arquivo a;
    QFile f(caminho);
    QDomDocument doc;
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return a;
    a.lido = true;
    const QDomElement raiz = doc.documentElement();
    a.cancelamento = raiz.tagName() == QLatin1String("CFeCanc");
    const QDomElement inf = raiz.firstChildElement(QStringLiteral("infCFe"));
    a.chave = inf.attribute(QStringLiteral("Id"));
    a.chaveCancelada = inf.attribute(QStringLiteral("chCanc"));
    const QDomElement ide = inf.firstChildElement(QStringLiteral("ide"));
    const QDateTime emissao = QDateTime::fromString(ide.firstChildElement(QStringLiteral("dEmi")).text().trimmed()
                                                        + ide.firstChildElement(QStringLiteral("hEmi")).text().trimmed(),
                                                    QStringLiteral("yyyyMMddHHmmss"));
    a.temEmissao = emissao.isValid();
    a.quando = emissao.isValid() ? emissao.toSecsSinceEpoch() : QFileInfo(caminho).lastModified().toSecsSinceEpoch();
    const QDomElement total = inf.firstChildElement(QStringLiteral("total"));
    const QDomElement descAcr = total.firstChildElement(QStringLiteral("DescAcrEntr"));
    const QDomElement icms = total.firstChildElement(QStringLiteral("ICMSTot"));
    const auto tem = [](const QDomElement &pai, const char *nome) {
        return !pai.firstChildElement(QLatin1String(nome)).text().trimmed().isEmpty();
    };
    a.desconto = valorXml(descAcr, "vDescSubtot");
    if (tem(total, "vCFe")) {
        a.temTotais = true;
        a.total = valorXml(total, "vCFe");
        a.valor = tem(icms, "vProd") ? valorXml(icms, "vProd") : a.total + a.desconto;
    } else if (tem(icms, "vProd")) {
        // Without its total the coupon's own items tell it: the items, less
        // their own discounts and the subtotal's, plus the surcharges, each
        // once.
        a.temTotais = true;
        a.valor = valorXml(icms, "vProd");
        a.total = a.valor - valorXml(icms, "vDesc") + valorXml(icms, "vOutro") - a.desconto
            + valorXml(descAcr, "vAcresSubtot");
    }
    return a;
}

// The device's time stamp of an answer, as sat_venda.data keeps it.
const QString kFormaCarimbo = QStringLiteral("yyyyMMddHHmmss");

// The file of a coupon an order records; nothing read when its name is not
// a plain one.
Arquivo lerRegistrado(const QString &dirCupom, const QString &nome)
{
    if (!PacoteCupons::nomeCupomValido(nome))
        return Arquivo();
    return lerArquivo(QDir(dirCupom).filePath(nome + QStringLiteral(".xml")));
}

// When a recorded coupon counts: the emission its CF-e names; without its
// file, the time stamp the device gave with it; without that (a coupon the
// operator found at the device and typed by its key), the start of the call
// that asked the device for it, which it answered right after; without
// that, the time it was recorded.
qint64 quandoDoRegistro(const Arquivo &arquivo, const QVariant &data, qint64 chamada, qint64 gravado)
{
    if (arquivo.temEmissao)
        return arquivo.quando;
    const QDateTime carimbo = QDateTime::fromString(data.toString().trimmed(), kFormaCarimbo);
    if (carimbo.isValid())
        return carimbo.toSecsSinceEpoch();
    return chamada > 0 ? chamada : gravado;
}

// The column of that start (of the sale, or of the cancellation), for a
// record of sat_venda v without the device's time stamp (0 when there is
// none); read only for those.
const char kInicioDaChamada[] =
    "case when v.data regexp '^[0-9]{14}$' then 0 else coalesce((select min(t.inicio) from sat_tentativa t "
    "where t.nomearquivo=v.nomearquivo and t.estado=1 and t.inicio>0), 0) end";

// The line of one sale coupon and, when there is one, its cancellation;
// the package brings the files of those that are in the coupon folder
// (vendaNaPasta, cancelamentoNaPasta), so that a file copied there later
// changes what the month holds.
void acrescentar(QVector<PacoteCupons::CupomMes> *cupons, qint64 inicio, qint64 fim, const QString &venda,
                 bool vendaNaPasta, qint64 quandoVenda, const QString &cancelamento, bool cancelamentoNaPasta,
                 qint64 quandoCancelamento, const Money &valor, const Money &desconto, const Money &total,
                 const QString &sufixo)
{
    auto noMes = [inicio, fim](qint64 t) { return t >= inicio && t < fim; };
    const bool cancelada = !cancelamento.isEmpty();
    PacoteCupons::CupomMes c;
    c.valor = valor;
    c.desconto = desconto;
    c.total = total;
    if (noMes(quandoVenda)) {
        c.quando = quandoVenda;
        c.arquivo = venda;
        if (vendaNaPasta)
            c.arquivos << venda;
        if (cancelada && cancelamentoNaPasta && noMes(quandoCancelamento))
            c.arquivos << cancelamento;
        c.situacao = (cancelada ? kCancelado : kEmitido) + sufixo;
        c.valido = !cancelada;
    } else if (cancelada && noMes(quandoCancelamento)) {
        // A coupon of an earlier month cancelled in this one.
        c.quando = quandoCancelamento;
        c.arquivo = cancelamento;
        if (cancelamentoNaPasta)
            c.arquivos << cancelamento;
        c.situacao = kCancelamento + sufixo;
    } else {
        return;
    }
    cupons->append(c);
}

} // namespace

bool PacoteCupons::cuponsDoMes(const QString &dirCupom, qint64 inicio, qint64 fim, QVector<CupomMes> *cupons,
                               QString *erro)
{
    cupons->clear();
    erro->clear();
    // Coupons in the folder that no order records.
    QSqlQuery todos;
    if (!QueryUtility::exec(todos, QStringLiteral("select nomearquivo from sat_venda"))) {
        *erro = todos.lastError().text();
        qWarning() << "cuponsDoMes" << *erro;
        return false;
    }
    QSet<QString> registrados;
    while (todos.next())
        registrados.insert(todos.value(0).toString());
    QHash<QString, Arquivo> vendas;
    QHash<QString, Arquivo> cancelamentos; // by the key they cancel
    const QStringList nomes = QDir(dirCupom).entryList({QStringLiteral("CFe*.xml")}, QDir::Files, QDir::Name);
    for (const QString &nomeArquivo : nomes) {
        const QString nome = nomeArquivo.left(nomeArquivo.size() - 4);
        if (!chaveDeCupom(nome) || registrados.contains(nome))
            continue;
        Arquivo a = lerArquivo(QDir(dirCupom).filePath(nomeArquivo));
        if (!a.lido) {
            qWarning() << "cuponsDoMes: arquivo de cupom ilegível" << nomeArquivo;
            continue;
        }
        a.chave = nome;
        if (a.cancelamento)
            cancelamentos.insert(a.chaveCancelada, a);
        else
            vendas.insert(nome, a);
    }
    // A coupon counts in the month it was emitted, which its CF-e says
    // (dEmi/hEmi): a coupon settled after the device emitted it (a lost
    // answer asked again) is recorded later, perhaps in the next month. The
    // records that may hold one of the window: those recorded in it (a day
    // earlier for a clock ahead of the device's, a month later for a late
    // settlement), and those whose device time stamp is in it.
    constexpr qint64 kDia = 24 * 3600;
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select v.pedido, v.nomearquivo, v.timestamp, cast(p.total as char), cast(p.desconto as char), v.data, %1 "
        "from sat_venda v left join pedido p on p.id_pedido=v.pedido "
        "where v.pedido in (select s.pedido from sat_venda s where (s.timestamp >= :inicio and s.timestamp < :fim) "
        "or (s.data regexp '^[0-9]{14}$' and s.data >= :dataInicio and s.data < :dataFim)) "
        "order by v.pedido, v.id_satvenda").arg(QLatin1String(kInicioDaChamada)));
    query.bindValue(QStringLiteral(":inicio"), inicio - kDia);
    query.bindValue(QStringLiteral(":fim"), fim + 31 * kDia);
    query.bindValue(QStringLiteral(":dataInicio"), QDateTime::fromSecsSinceEpoch(inicio).toString(kFormaCarimbo));
    query.bindValue(QStringLiteral(":dataFim"), QDateTime::fromSecsSinceEpoch(fim).toString(kFormaCarimbo));
    if (!QueryUtility::exec(query)) {
        *erro = query.lastError().text();
        qWarning() << "cuponsDoMes" << *erro;
        return false;
    }
    struct Registro {
        int pedido;
        QString nome;
        qint64 quando; // emission
        Money total;
        Money desconto;
        Arquivo arquivo;
    };
    QVector<Registro> registros;
    while (query.next()) {
        Registro r{query.value(0).toInt(), query.value(1).toString(), 0, Money::fromVariant(query.value(3)),
                   Money::fromVariant(query.value(4)), lerRegistrado(dirCupom, query.value(1).toString())};
        r.quando =
            quandoDoRegistro(r.arquivo, query.value(5), query.value(6).toLongLong(), query.value(2).toLongLong());
        registros.append(r);
    }
    for (int i = 0; i < registros.size();) {
        const Registro &venda = registros.at(i);
        const bool temCancelamento = i + 1 < registros.size() && registros.at(i + 1).pedido == venda.pedido;
        const Registro *canc = temCancelamento ? &registros.at(i + 1) : nullptr;
        // What the coupon itself says it charged; the order's figures when
        // its file cannot tell: the order's items less its discount, once.
        Money valor = venda.total;
        Money desconto = venda.desconto;
        Money total = venda.total - venda.desconto;
        if (venda.arquivo.temTotais) {
            valor = venda.arquivo.valor;
            desconto = venda.arquivo.desconto;
            total = venda.arquivo.total;
        }
        QString nomeCanc = canc ? canc->nome : QString();
        qint64 quandoCanc = canc ? canc->quando : 0;
        bool cancNaPasta = canc && canc->arquivo.lido;
        if (!canc && cancelamentos.contains(venda.nome)) {
            // Cancelled at the device, the cancellation never recorded.
            const Arquivo a = cancelamentos.take(venda.nome);
            nomeCanc = a.chave;
            quandoCanc = a.quando;
            cancNaPasta = true;
        }
        acrescentar(cupons, inicio, fim, venda.nome, venda.arquivo.lido, venda.quando, nomeCanc, cancNaPasta,
                    quandoCanc, valor, desconto, total, QString());
        i += temCancelamento ? 2 : 1;
    }

    for (auto v = vendas.cbegin(); v != vendas.cend(); ++v) {
        const Arquivo canc = cancelamentos.take(v.key());
        acrescentar(cupons, inicio, fim, v.key(), true, v->quando, canc.chave, canc.lido, canc.quando, v->valor,
                    v->desconto, v->total, kSemPedido);
    }
    // A cancellation whose sale's file is gone, or whose sale is of a month
    // not read here.
    for (auto c = cancelamentos.cbegin(); c != cancelamentos.cend(); ++c)
        acrescentar(cupons, inicio, fim, c.key(), false, 0, c->chave, true, c->quando, c->valor, c->desconto,
                    c->total, kSemPedido);

    std::stable_sort(cupons->begin(), cupons->end(),
                     [](const CupomMes &a, const CupomMes &b) { return a.quando < b.quando; });
    return true;
}

QString PacoteCupons::relatorio(const QString &mes, const QString &loja, const QVector<CupomMes> &cupons,
                                bool correcao)
{
    QString texto = QStringLiteral("Relatório de cupons fiscais emitidos em %1-%2").arg(mes, loja);
    if (correcao)
        texto += QStringLiteral(" - CORREÇÃO: substitui o relatório deste mês enviado antes");
    texto += QLatin1Char('\n');
    texto += QStringLiteral("Data;Valor(R$);Desconto(R$);Total(R$);Arquivo XML;Situação\n");
    Money valor, desconto, total;
    int validos = 0;
    for (const CupomMes &c : cupons) {
        texto += QStringLiteral("%1;%2;%3;%4;%5;%6\n")
                     .arg(QDateTime::fromSecsSinceEpoch(c.quando).toString(QStringLiteral("dd/MM/yyyy")),
                          c.valor.toPlain(), c.desconto.toPlain(), c.total.toPlain(), c.arquivo, c.situacao);
        if (c.valido) {
            ++validos;
            valor += c.valor;
            desconto += c.desconto;
            total += c.total;
        }
    }
    // The month's total is that of its valid coupons: a cancelled sale is
    // listed, and counts for nothing.
    texto += QStringLiteral("Total dos cupons válidos (%1);%2;%3;%4;;\n")
                 .arg(validos)
                 .arg(valor.toPlain(), desconto.toPlain(), total.toPlain());
    return texto;
}

QString PacoteCupons::resumo(const QVector<CupomMes> &cupons)
{
    // Each line as the package holds it, in a fixed order: the same coupons,
    // with the same files, situations and figures, give the same digest.
    QStringList linhas;
    for (const CupomMes &c : cupons) {
        QStringList arquivos = c.arquivos;
        arquivos.sort();
        linhas << QStringList{QString::number(c.quando), c.arquivo, arquivos.join(QLatin1Char(',')),
                              c.valor.toPlain(), c.desconto.toPlain(), c.total.toPlain(), c.situacao,
                              c.valido ? QStringLiteral("1") : QStringLiteral("0")}
                      .join(QLatin1Char('|'));
    }
    linhas.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(linhas.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

PacoteCupons::Emissao PacoteCupons::emissaoDoCupom(const QString &dirCupom, const QString &chave, qint64 *quando)
{
    *quando = 0;
    const Arquivo arquivo = lerRegistrado(dirCupom, chave);
    if (arquivo.temEmissao) {
        *quando = arquivo.quando;
        return Emissao::Conhecida;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("select v.data, v.timestamp, %1 from sat_venda v where v.nomearquivo=:nome "
                                 "order by v.id_satvenda limit 1")
                      .arg(QLatin1String(kInicioDaChamada)));
    query.bindValue(QStringLiteral(":nome"), chave);
    if (!QueryUtility::exec(query)) {
        qWarning() << "emissaoDoCupom" << query.lastError().text();
        return Emissao::Falhou;
    }
    if (!query.next())
        return Emissao::Desconhecida;
    *quando = quandoDoRegistro(arquivo, query.value(0), query.value(2).toLongLong(), query.value(1).toLongLong());
    return Emissao::Conhecida;
}

bool PacoteCupons::emissoesDesde(const QString &dirCupom, qint64 desde, QVector<qint64> *quandos, qint64 *ultimo,
                                 QString *erro)
{
    quandos->clear();
    erro->clear();
    *ultimo = desde;
    QSqlQuery query;
    query.prepare(QStringLiteral("select coalesce(max(id_satvenda), 0) from sat_venda"));
    if (!QueryUtility::exec(query) || !query.next()) {
        *erro = query.lastError().text();
        qWarning() << "emissoesDesde" << *erro;
        return false;
    }
    *ultimo = qMax(desde, query.value(0).toLongLong());
    // Every coupon of the orders that got a record since: a cancellation
    // changes the month of its sale.
    query.prepare(QStringLiteral(
        "select v.nomearquivo, v.data, v.timestamp, %1 from sat_venda v where v.pedido in "
        "(select s.pedido from sat_venda s where s.id_satvenda > :desde and s.id_satvenda <= :ate)")
                      .arg(QLatin1String(kInicioDaChamada)));
    query.bindValue(QStringLiteral(":desde"), desde);
    query.bindValue(QStringLiteral(":ate"), *ultimo);
    if (!QueryUtility::exec(query)) {
        *erro = query.lastError().text();
        qWarning() << "emissoesDesde" << *erro;
        return false;
    }
    while (query.next()) {
        const Arquivo arquivo = lerRegistrado(dirCupom, query.value(0).toString());
        quandos->append(
            quandoDoRegistro(arquivo, query.value(1), query.value(3).toLongLong(), query.value(2).toLongLong()));
    }
    return true;
}

bool PacoteCupons::arquivosChegados(const QString &dirCupom, QVector<qint64> *quandos, QString *erro)
{
    quandos->clear();
    erro->clear();
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select id_satvenda, nomearquivo from sat_venda where "
                                                  "coalesce(data, '') not regexp '^[0-9]{14}$' and "
                                                  "nomearquivo regexp '^CFe[0-9]{44}$'"))) {
        *erro = query.lastError().text();
        qWarning() << "arquivosChegados" << *erro;
        return false;
    }
    QVector<QPair<qint64, Arquivo>> chegados;
    while (query.next()) {
        const Arquivo arquivo = lerRegistrado(dirCupom, query.value(1).toString());
        if (arquivo.temEmissao && arquivo.chave == query.value(1).toString())
            chegados.append(qMakePair(query.value(0).toLongLong(), arquivo));
    }
    for (const auto &c : qAsConst(chegados)) {
        QSqlQuery grava;
        grava.prepare(QStringLiteral("update sat_venda set data=:data where id_satvenda=:id and "
                                     "coalesce(data, '') not regexp '^[0-9]{14}$'"));
        grava.bindValue(QStringLiteral(":data"),
                        QDateTime::fromSecsSinceEpoch(c.second.quando).toString(kFormaCarimbo));
        grava.bindValue(QStringLiteral(":id"), c.first);
        if (!QueryUtility::exec(grava)) {
            *erro = grava.lastError().text();
            qWarning() << "arquivosChegados" << *erro;
            return false;
        }
        quandos->append(c.second.quando);
    }
    return true;
}
