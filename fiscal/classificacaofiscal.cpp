#include "fiscal/classificacaofiscal.h"

#include "app/configtags.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "fiscal/cfeelementos.h"

#include <QSet>
#include <QSqlQueryModel>
#include <QStringList>

using namespace CfeElementos;

namespace {
constexpr int kSemCodigo = -9999;

// "\"REFRI\" (código 104)": an item as the operator finds it on the
// settings' list.
QString nomeDoItem(QSqlQueryModel *linhas, int r)
{
    const QString nome = cel(linhas, r, LNome).toString().trimmed();
    const QString codigo = cel(linhas, r, LCodigo).toString().trimmed();
    return codigo.isEmpty() ? QStringLiteral("\"%1\"").arg(nome) : QStringLiteral("\"%1\" (código %2)").arg(nome, codigo);
}

bool cstComGrupo(int cst)
{
    return cst == 0 || cst == 20 || cst == 90 || cst == 40 || cst == 41 || cst == 60;
}

bool csosnComGrupo(int csosn)
{
    return csosn == 102 || csosn == 300 || csosn == 400 || csosn == 500 || csosn == 900;
}

QString codigo(int valor)
{
    return valor == kSemCodigo ? QStringLiteral("nenhum") : QString::number(valor);
}
} // namespace

std::optional<int> ClassificacaoFiscal::regimeTributario()
{
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::RegimeTributario);
    if (!lida.lida)
        return std::nullopt;
    const int crt = lida.valor.trimmed().toInt();
    return crt >= 1 && crt <= 3 ? crt : 0;
}

QString ClassificacaoFiscal::regimeNaoLido()
{
    return QStringLiteral("o regime tributário da loja (CRT) não pôde ser lido da configuração");
}

ClassificacaoFiscal::GrupoIcms ClassificacaoFiscal::grupoIcms(int cst, int csosn, int crt, QString *erro)
{
    erro->clear();
    const bool normal = cstComGrupo(cst);
    const bool simples = csosnComGrupo(csosn);
    bool usarCsosn = simples && !normal;
    if (normal && simples) {
        if (crt == 0) {
            *erro = QStringLiteral("a classificação tem CST do ICMS (%1) e CSOSN (%2), e o regime tributário da loja "
                                   "(CRT), que decide qual dos dois vale, não foi escolhido.\nEscolha-o na "
                                   "Configuração do SAT, aba \"SAT\"")
                        .arg(codigo(cst), codigo(csosn));
            return GrupoIcms::Nenhum;
        }
        usarCsosn = crt == 1;
    }
    if (usarCsosn)
        return csosn == 900 ? GrupoIcms::Sn900 : GrupoIcms::Sn102;
    if (normal)
        return cst == 40 || cst == 41 || cst == 60 ? GrupoIcms::Icms40 : GrupoIcms::Icms00;
    *erro = QStringLiteral("a classificação do ICMS (CST %1, CSOSN %2) não tem grupo no CF-e").arg(codigo(cst), codigo(csosn));
    return GrupoIcms::Nenhum;
}

int ClassificacaoFiscal::codigoPagamento(int codigo, bool layout007)
{
    if (!layout007)
        return codigo;
    switch (codigo) {
    case 1: case 2: case 3: case 4: case 5: case 10: case 11: case 12: case 13: case 99:
        return codigo;
    default:
        return codigo > 0 ? 99 : codigo;
    }
}

QList<int> ClassificacaoFiscal::itensVendidos(QSqlQueryModel *linhas)
{
    QList<int> vendidos;
    bool primeiro = true;
    int horaAnterior = 0;
    for (int r = 0; r < linhas->rowCount(); ++r) {
        const int hora = cel(linhas, r, LHora).toInt();
        if (cel(linhas, r, LTipoMenu).toInt() != 1 || (!primeiro && hora == horaAnterior))
            continue;
        primeiro = false;
        horaAnterior = hora;
        vendidos << r;
    }
    return vendidos;
}

QString ClassificacaoFiscal::vendaInteira(QSqlQueryModel *linhas,
                                          const std::function<bool(int idPreco)> &temClassificacao)
{
    QStringList semClassificacao;
    for (int r : itensVendidos(linhas)) {
        if (temClassificacao(cel(linhas, r, LIdPreco).toInt()))
            continue;
        const QString nome = nomeDoItem(linhas, r);
        if (!semClassificacao.contains(nome))
            semClassificacao << nome;
    }
    QSet<int> horasVendidas;
    for (int r = 0; r < linhas->rowCount(); ++r)
        if (cel(linhas, r, LTipoMenu).toInt() == 1)
            horasVendidas.insert(cel(linhas, r, LHora).toInt());
    QStringList soltas;
    for (int r = 0; r < linhas->rowCount(); ++r) {
        // A line of no value (a note) changes nothing the coupon declares.
        if (horasVendidas.contains(cel(linhas, r, LHora).toInt()) || Money::fromVariant(cel(linhas, r, LPreco)).isZero())
            continue;
        const QString nome = nomeDoItem(linhas, r);
        if (!soltas.contains(nome))
            soltas << nome;
    }

    QStringList motivos;
    if (semClassificacao.size() == 1)
        motivos << QStringLiteral("o item %1 não tem classificação fiscal.\nClassifique-o na Configuração do SAT, "
                                  "aba \"Itens\"")
                       .arg(semClassificacao.first());
    else if (!semClassificacao.isEmpty())
        motivos << QStringLiteral("os itens %1 não têm classificação fiscal.\nClassifique-os na Configuração do "
                                  "SAT, aba \"Itens\"")
                       .arg(semClassificacao.join(QStringLiteral(", ")));
    if (soltas.size() == 1)
        motivos << QStringLiteral("a linha %1 não pertence a nenhum item vendido.\nConfira as linhas do pedido")
                       .arg(soltas.first());
    else if (!soltas.isEmpty())
        motivos << QStringLiteral("as linhas %1 não pertencem a nenhum item vendido.\nConfira as linhas do pedido")
                       .arg(soltas.join(QStringLiteral(", ")));
    return motivos.join(QStringLiteral(";\n"));
}
