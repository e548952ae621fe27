#include "fiscal/cfeelementos.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "common/tagutils.h"
#include "common/textutils.h"

#include <QDebug>
#include <QDomDocument>
#include <QSqlQueryModel>

namespace CfeElementos {

QVariant cel(QSqlQueryModel *m, int row, int col)
{
    return m->index(row, col).data();
}

QString pad(const QString &texto, int largura)
{
    return texto.rightJustified(largura, QLatin1Char('0'));
}

QString pad(int valor, int largura)
{
    return pad(QString::number(valor), largura);
}

QString decimais(double qtdeOuAliquota, int casas)
{
    return QString::number(qtdeOuAliquota, 'f', casas);
}

QString aliquota(double percentual, int casas)
{
    return Utility::NumberFormat(float(percentual), casas);
}

QDomElement tag(QDomDocument &doc, QDomElement &pai, const QString &nome, const QString &texto)
{
    return Utility::InsertTagXML(&doc, &pai, nome, texto, QString(), QString());
}

QDomElement infCFe(QDomDocument &doc, const QString &raiz, const QString &atributo, const QString &valor,
                   bool declaracao)
{
    if (declaracao)
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement r = doc.createElement(raiz);
    doc.appendChild(r);
    return Utility::InsertTagXML(&doc, &r, QStringLiteral("infCFe"), QString(), atributo, valor);
}

void identificacao(QDomDocument &doc, QDomElement &inf, const QString &cnpjSoftwareHouse, const QString &signAC)
{
    QDomElement ide = tag(doc, inf, QStringLiteral("ide"));
    tag(doc, ide, QStringLiteral("CNPJ"), cnpjSoftwareHouse);
    tag(doc, ide, QStringLiteral("signAC"), signAC);
    tag(doc, ide, QStringLiteral("numeroCaixa"), QStringLiteral("001"));
}

void consumidor(QDomDocument &doc, QDomElement &dest, const QString &documento, bool cnpj)
{
    if (documento.isEmpty())
        return;
    if (cnpj)
        tag(doc, dest, QStringLiteral("CNPJ"), pad(documento, 14));
    else
        tag(doc, dest, QStringLiteral("CPF"), pad(documento, 11));
}

qint64 dividir(qint64 a, qint64 b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

Money precoItem(int hora, QSqlQueryModel *linhas)
{
    int fracao = 1;
    double qtde = 0;
    Money soma;
    Money maior;
    Money extras;
    for (int r = 0; r < linhas->rowCount(); ++r) {
        if (cel(linhas, r, LHora).toInt() != hora)
            continue;
        const Money preco = Money::fromVariant(cel(linhas, r, LPreco));
        if (cel(linhas, r, LTipoMenu).toInt() == 1) {
            fracao = cel(linhas, r, LFracao).toInt();
            qtde = cel(linhas, r, LQtde).toDouble();
            soma += preco;
            if (preco > maior)
                maior = preco;
        } else {
            const double qtdeExtra = cel(linhas, r, LQtde).toDouble();
            extras += preco.times(qtdeExtra);
        }
    }
    const Money sabor = (config & 2) != 0 && fracao > 0 ? soma.dividedBy(fracao) : maior;
    return sabor.times(qtde) + extras;
}

Money valorUnitario(const Money &item, double quantidade)
{
    const qint64 decimos = qRound64(quantidade * 10000.0);
    if (decimos <= 0)
        return item;
    return Money::fromCents(dividir(item.cents() * 10000, decimos));
}

Money valorDeclarado(const Money &item, const Money &precoLinha, double quantidade)
{
    return precoLinha.times(quantidade) == item ? precoLinha : valorUnitario(item, quantidade);
}

QDomElement item(QDomDocument &doc, QDomElement &inf, int nItem, const Produto &p)
{
    QDomElement det = Utility::InsertTagXML(&doc, &inf, QStringLiteral("det"), QString(), QStringLiteral("nItem"),
                                            QString::number(nItem));
    QDomElement prod = tag(doc, det, QStringLiteral("prod"));
    tag(doc, prod, QStringLiteral("cProd"), p.codigo.isEmpty() ? QStringLiteral("()") : p.codigo);
    tag(doc, prod, QStringLiteral("xProd"), p.nome);
    if (!p.ncm.isEmpty() || !p.ncmOpcional)
        tag(doc, prod, QStringLiteral("NCM"), p.ncm);
    tag(doc, prod, QStringLiteral("CFOP"), pad(p.cfop, 4));
    tag(doc, prod, QStringLiteral("uCom"), QStringLiteral("un"));
    tag(doc, prod, QStringLiteral("qCom"), decimais(p.quantidade, 4));
    tag(doc, prod, QStringLiteral("vUnCom"), p.unitario.toPlain());
    tag(doc, prod, QStringLiteral("indRegra"), QStringLiteral("A"));
    return det;
}

void grupoIcms(QDomDocument &doc, QDomElement &icms, ClassificacaoFiscal::GrupoIcms grupo, const QString &origem,
               int cst, int csosn, const QString &pIcms)
{
    using ClassificacaoFiscal::GrupoIcms;
    const char *nome = nullptr;
    switch (grupo) {
    case GrupoIcms::Icms00:
        nome = "ICMS00";
        break;
    case GrupoIcms::Icms40:
        nome = "ICMS40";
        break;
    case GrupoIcms::Sn102:
        nome = "ICMSSN102";
        break;
    case GrupoIcms::Sn900:
        nome = "ICMSSN900";
        break;
    case GrupoIcms::Nenhum:
        return;
    }
    QDomElement g = tag(doc, icms, QLatin1String(nome));
    tag(doc, g, QStringLiteral("Orig"), origem);
    if (grupo == GrupoIcms::Sn102 || grupo == GrupoIcms::Sn900)
        tag(doc, g, QStringLiteral("CSOSN"), QString::number(csosn));
    else
        tag(doc, g, QStringLiteral("CST"), pad(cst, 2));
    if (grupo == GrupoIcms::Icms00 || grupo == GrupoIcms::Sn900)
        tag(doc, g, QStringLiteral("pICMS"), pIcms);
}

bool grupoContribuicao(QDomDocument &doc, QDomElement &container, const Contribuicao &c)
{
    auto grupo = [&](const char *sufixo) {
        QDomElement g = tag(doc, container, c.nome + QLatin1String(sufixo));
        tag(doc, g, QStringLiteral("CST"), pad(c.cst, 2));
        return g;
    };
    switch (c.cst) {
    case 1: case 2: case 5: {
        QDomElement g = grupo("Aliq");
        tag(doc, g, QStringLiteral("vBC"), c.vBC);
        tag(doc, g, QStringLiteral("p") + c.nome, c.aliquota);
        return true;
    }
    case 3: {
        QDomElement g = grupo("Qtde");
        tag(doc, g, QStringLiteral("qBCProd"), c.qBCProd);
        tag(doc, g, QStringLiteral("vAliqProd"), c.vAliqProd);
        return true;
    }
    case 4: case 6: case 7: case 8: case 9:
        grupo("NT");
        return true;
    case 49:
        grupo("SN");
        return true;
    default:
        return false;
    }
}

void basesContribuicao(QDomDocument &doc, QDomElement &grupo, const Contribuicao &c)
{
    const QString bases[][2] = {
        {QStringLiteral("vBC"), c.vBC},
        {QStringLiteral("p") + c.nome, c.aliquota},
        {QStringLiteral("qBCProd"), c.qBCProd},
        {QStringLiteral("vAliqProd"), c.vAliqProd},
    };
    for (const auto &b : bases)
        if (!b[1].isEmpty())
            tag(doc, grupo, b[0], b[1]);
}

void pagamento(QDomDocument &doc, QDomElement &pgto, int codigo, const Money &valor, int operadora)
{
    QDomElement mp = tag(doc, pgto, QStringLiteral("MP"));
    tag(doc, mp, QStringLiteral("cMP"), pad(codigo, 2));
    tag(doc, mp, QStringLiteral("vMP"), valor.toPlain());
    if (operadora != 0)
        tag(doc, mp, QStringLiteral("cAdmC"), pad(operadora, 3));
}

void pagamentoDoPedido(Login *conn, QSqlQueryModel *dadospedido, int *codigo, int *operadora)
{
    // Order columns of QueryUtility::LerPedido: 3 the mode's SAT code, 4 its
    // card operator.
    *codigo = cel(dadospedido, 0, 3).toInt();
    *operadora = cel(dadospedido, 0, 4).toInt();
    if (*codigo != 0)
        return;
    QSqlQueryModel modos;
    if (!QueryUtility::LerSATModosPagamento(conn, &modos))
        qWarning() << "pagamentoDoPedido: os códigos de pagamento do SAT não puderam ser lidos";
    for (int r = 0; r < modos.rowCount(); ++r) {
        if (cel(&modos, r, 1).toInt() == 2) {
            *codigo = cel(&modos, r, 2).toInt();
            *operadora = cel(&modos, r, 3).toInt();
        }
    }
}

QString textoTributos(const Money &federal, const QString &pFederal, const Money &estadual, const QString &pEstadual,
                      const Money &municipal, const QString &pMunicipal)
{
    return QStringLiteral("Trib. aprox. R$: %1 Federal (%2 %),R$ %3 Estadual (%4 %), R$ %5 Municipal (%6 %)")
        .arg(federal.toPlain(), pFederal, estadual.toPlain(), pEstadual, municipal.toPlain(), pMunicipal);
}

} // namespace CfeElementos
