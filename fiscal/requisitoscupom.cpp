/*
 * Works out what is still lacking for a fiscal coupon and words it for the operator. identidades()
 * gathers the workstation's and the shop's values into one struct, faltas() tests them by the
 * rules of the road in use, and textoFaltas() joins the result into one sentence. verificar() runs
 * that same test for the screen and adds the library, the coupon folder, the menu's items and the
 * payment modes. Each of its findings goes either to faltas, known to be missing, or to naoLido,
 * not readable, and the two must stay apart.
 */
#include "fiscal/requisitoscupom.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "app/sqlstatement.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/satkit.h"
#include "fiscal/satlibrary.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {

// How many names a line of the screen gives before it counts the rest.
constexpr int kNomesPorLinha = 6;

// Strips a masked number to its ASCII digits: "12.345-6" gives "123456", and text without a digit
// gives an empty string, which the checks below take as missing.
QString digitos(const QString &texto)
{
    QString saida;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            saida += c;
    return saida;
}

// The CNPJ as the layout carries it: its digits, and the capital letters of
// the alphanumeric form.
QString cnpj(const QString &texto)
{
    QString saida;
    // Upper-casing comes first so that letters typed in lower case are kept instead of dropped:
    // "12.abc/1" gives "12ABC1".
    for (const QChar c : texto.toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            saida += c;
    return saida;
}

// Reads row 0 only. A null model, a model without rows and a NULL column all give an empty string,
// so callers can pass a record that was not read and see blanks.
QString texto(QSqlQueryModel *m, int coluna)
{
    return m && m->rowCount() > 0 ? m->index(0, coluna).data().toString() : QString();
}

// "A, B, C … e mais 4".
QString nomes(const QStringList &todos)
{
    // Six names are all listed; eight give the first six and "e mais 2".
    if (todos.size() <= kNomesPorLinha)
        return RequisitosCupom::lista(todos);
    return QStringLiteral("%1 e mais %2")
        .arg(todos.mid(0, kNomesPorLinha).join(QStringLiteral(", ")))
        .arg(todos.size() - kNomesPorLinha);
}

// The road a coupon would take here: the library in use, or the one the
// choice would take (the Daruma framework first); the standard one when no
// file is there yet.
int estrada(bool *achada)
{
    *achada = true;
    // A library already in use wins over whatever files are on disk; the search below is only for
    // any other value.
    if (libsat == 1 || libsat == 2)
        return libsat;
    if (QFileInfo::exists(arquivoBibliotecaSat(QStringLiteral("libDarumaFramework"))))
        return 1;
    if (QFileInfo::exists(arquivoBibliotecaSat(QStringLiteral("libsat"))))
        return 2;
    *achada = false;
    // The road is still 2 here, so the caller goes on to check that road's identities and folder;
    // the absent library is told by achada alone.
    return 2;
}

// One priced entry of the menu. cst and csosn mean something only when classificada is true;
// without a classification row they are just 0.
struct Entrada {
    QString nome;
    bool classificada = false;
    int cst = 0;
    int csosn = 0;
};

// The menu's sold entries (the groups of kind 1, as the coupon declares
// them) with the first classification of each, as the builders read it.
bool lerEntradas(QList<Entrada> *entradas)
{
    SqlStatement q;
    // The left joins keep entries that lack an item, a size or a classification, so that they can
    // be reported instead of vanishing. The values are read below by position, so the column order
    // must match. Sorting last by id_satitem puts the lowest classification id first for each
    // price.
    q.prepare(QStringLiteral(
        "select preco.id_preco, item.item_nome, tamanho.tamanho, preco.id, sat_item.id_satitem, sat_item.cst_icms, "
        "sat_item.csosn from cardapio inner join menu on menu.id_menu=cardapio.id_menu "
        "inner join preco on preco.id_preco=cardapio.id_preco left join item on item.id_item=preco.id_item "
        "left join tamanho on tamanho.id_tamanho=preco.id_tamanho "
        "left join sat_item on sat_item.id_preco=preco.id_preco "
        "where menu.tipomenu=1 order by item.item_nome, tamanho.tamanho, preco.id_preco, sat_item.id_satitem"));
    if (!QueryUtility::exec(q)) {
        qWarning() << "RequisitosCupom: itens do cardápio não lidos" << q.lastError().text();
        return false;
    }
    QHash<int, bool> vistos;
    while (q.next()) {
        const int idPreco = q.value(0).toInt();
        // A price comes back several times when it is on more than one menu or has several
        // classifications. Only its first row counts: with id_satitem 3 and 7, the entry takes the
        // codes of 3.
        if (vistos.contains(idPreco))
            continue;
        vistos.insert(idPreco, true);
        Entrada e;
        const QString item = q.value(1).toString().trimmed();
        const QString tamanho = q.value(2).toString().trimmed();
        const QString codigo = q.value(3).toString().trimmed();
        e.nome = tamanho.isEmpty() ? item : item + QLatin1Char(' ') + tamanho;
        // The code is added to tell apart entries of the same name: item "Pizza", size "Grande"
        // and code 12 give "Pizza Grande (código 12)".
        if (!codigo.isEmpty())
            e.nome += QStringLiteral(" (código %1)").arg(codigo);
        // The id tells "no classification" from a classification whose codes are 0, which the
        // codes alone could not.
        e.classificada = !q.isNull(4);
        e.cst = q.value(5).toInt();
        e.csosn = q.value(6).toInt();
        entradas->append(e);
    }
    return true;
}

// The active payment modes no fiscal code is linked to.
bool lerModosSemCodigo(QStringList *modos)
{
    SqlStatement q;
    // The inner join makes a link count only if the code it points to exists; a mode whose link
    // leads to no code row is listed as well.
    q.prepare(QStringLiteral(
        "select modo_pag.modo_pagamento from modo_pag where modo_pag.ativo=1 and not exists (select 1 from "
        "sat_modpag inner join sat_codmodopag on sat_codmodopag.id_codmodopag=sat_modpag.id_satcodmodpag "
        "where sat_modpag.id_modopag=modo_pag.id_modopag) order by modo_pag.ordem, modo_pag.id_modopag"));
    // On failure the list stays as it was, so the caller must test the result before taking an
    // empty list as "nothing missing".
    if (!QueryUtility::exec(q)) {
        qWarning() << "RequisitosCupom: modos de pagamento não lidos" << q.lastError().text();
        return false;
    }
    while (q.next())
        modos->append(q.value(0).toString().trimmed());
    return true;
}

} // namespace

namespace RequisitosCupom {

QString nome(Requisito r)
{
    // There is no default case, so a compiler that checks enum switches can point out a new
    // Requisito left without its text. Each text must read well both after "falta" and as a line
    // of its own.
    switch (r) {
    case Requisito::CnpjSoftwareHouse:
        return QStringLiteral("o CNPJ da software house (Configuração do SAT, aba \"SAT\", \"CNPJ - Software House\")");
    case Requisito::AssinaturaAC:
        return QStringLiteral("a assinatura do AC (Configuração do SAT, aba \"SAT\", \"Assinatura Aplicativo "
                              "Comercial\")");
    case Requisito::CodigoAtivacao:
        return QStringLiteral("o código de ativação do SAT (Configuração do SAT, aba \"SAT\", \"Código de Ativação\")");
    case Requisito::RateioIssqn:
        return QStringLiteral("o rateio do ISSQN (Configuração do SAT desta máquina, aba \"SAT\", \"Ind de Desconto "
                              "sobre subtotal…\")");
    case Requisito::CnpjLoja:
        return QStringLiteral("o CNPJ da loja (Configuração da Loja, \"Dados Contábeis\")");
    case Requisito::IeLoja:
        return QStringLiteral("a Inscrição Estadual da loja (Configuração da Loja, \"Dados Contábeis\")");
    }
    return QString();
}

Identidades identidades(QSqlQueryModel *configSat, QSqlQueryModel *loja, int libsat, bool layout007)
{
    // Columns of the workstation's row: 2 indratissqn, 3 cnpj_sh, 4 sign_ac,
    // 5 codativacao (scrambled); of the shop record: 8 inscrest, 9 cnpj.
    Identidades i;
    // Any value but 1 means the standard road, as in estrada(). The parameter hides the global of
    // the same name, so the caller's choice is what counts.
    i.libsat = libsat == 1 ? 1 : 2;
    i.layout007 = layout007;
    i.indRatISSQN = texto(configSat, 2);
    i.cnpjSoftwareHouse = texto(configSat, 3);
    i.signAC = texto(configSat, 4);
    // Revealed here so that faltas() judges the activation code itself and not its stored form.
    i.codigoAtivacao = SimpleCrypt::revealStored(texto(configSat, 5));
    i.ieLoja = texto(loja, 8);
    i.cnpjLoja = texto(loja, 9);
    return i;
}

QList<Requisito> faltas(const Identidades &i)
{
    // The order of the tests is the order in which the operator reads the missing items.
    QList<Requisito> saida;
    if (i.libsat == 2) {
        // The builder's choice of each value, as it writes the document.
        if (digitos(SatKit::escolher(i.cnpjSoftwareHouse, SatKit::cnpjSoftwareHouse())).isEmpty())
            saida << Requisito::CnpjSoftwareHouse;
        if (SatKit::escolher(i.signAC, SatKit::signAC()).trimmed().isEmpty())
            saida << Requisito::AssinaturaAC;
        if (SatKit::escolher(i.codigoAtivacao, SatKit::codigoAtivacao()).trimmed().isEmpty())
            saida << Requisito::CodigoAtivacao;
        // Unlike the three values above, this one has no kit value to fall back on: blank in the
        // workstation's row means missing in every mode.
        if (i.indRatISSQN.trimmed().isEmpty())
            saida << Requisito::RateioIssqn;
        // Only layout 0.07 lets the kit's identity replace the shop's; in another layout the shop
        // record itself must hold both values.
        const QString cnpjEmitente = i.layout007 ? SatKit::escolher(i.cnpjLoja, SatKit::cnpjEmitente()) : i.cnpjLoja;
        const QString ieEmitente = i.layout007 ? SatKit::escolher(i.ieLoja, SatKit::ieEmitente()) : i.ieLoja;
        if (cnpj(cnpjEmitente).isEmpty())
            saida << Requisito::CnpjLoja;
        // Only digits count, so a word such as "ISENTO" is taken as a missing registration.
        if (digitos(ieEmitente).isEmpty())
            saida << Requisito::IeLoja;
        return saida;
    }
    // The framework keeps the workstation's identities in its own settings
    // and is given the shop's with every coupon.
    if (cnpj(i.cnpjLoja).isEmpty())
        saida << Requisito::CnpjLoja;
    if (digitos(i.ieLoja).isEmpty())
        saida << Requisito::IeLoja;
    return saida;
}

QString textoFaltas(const QList<Requisito> &faltas)
{
    if (faltas.isEmpty())
        return QString();
    QStringList nomes;
    for (Requisito r : faltas)
        nomes << nome(r);
    return QStringLiteral("falta %1").arg(lista(nomes));
}

QString lista(const QStringList &partes)
{
    // value(0) gives an empty string on an empty list, so none and one share this line, and last()
    // below is reached only with two or more.
    if (partes.size() <= 1)
        return partes.value(0);
    return QStringList(partes.mid(0, partes.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ")
        + partes.last();
}

QString Verificacao::texto() const
{
    // An unread item also blocks this line: "nothing is missing" is said only when everything
    // checked could be read.
    if (completa())
        return QStringLiteral("Nada falta para o cupom fiscal nesta estação.");
    QStringList linhas;
    if (!faltas.isEmpty()) {
        linhas << QStringLiteral("Falta para o cupom fiscal nesta estação:");
        for (const QString &f : faltas)
            linhas << QStringLiteral("• ") + f;
    }
    if (!naoLido.isEmpty())
        linhas << QStringLiteral("Não foi possível ler %1: tente de novo (feche e abra esta tela).")
                      .arg(lista(naoLido));
    return linhas.join(QLatin1Char('\n'));
}

// Gathers every finding instead of stopping at the first, so one failed read does not keep the
// other checks from being listed.
Verificacao verificar(QSqlQueryModel *configSat)
{
    Verificacao v;

    // The workstation's row, its switch and its library.
    const bool temLinha = configSat && configSat->rowCount() > 0;
    // The order matters: the switch in column 6 is looked at only once the model and its row are
    // known to exist.
    if (!configSat)
        v.naoLido << QStringLiteral("a configuração do SAT desta estação");
    else if (!temLinha)
        v.faltas << QStringLiteral("os dados do SAT desta estação gravados (aba \"SAT\", \"Gravar Dados\")");
    else if (configSat->index(0, 6).data().toInt() == 0)
        v.faltas << QStringLiteral("o SAT ligado nesta estação (aba \"SAT\", \"Ativar SAT\": \"Sim\")");
    bool achada = false;
    const int libsatEstrada = estrada(&achada);
    if (!achada)
        v.faltas << QStringLiteral("a biblioteca do aparelho, %1 (ou %2), na pasta %3: a do programa, ou a que "
                                   "\"sat/pastaBiblioteca\" indica no gestao.ini")
                        .arg(QFileInfo(arquivoBibliotecaSat(QStringLiteral("libsat"))).fileName(),
                             QFileInfo(arquivoBibliotecaSat(QStringLiteral("libDarumaFramework"))).fileName(),
                             pastaBibliotecaSat());

    // The identities, by the rule the coupon itself is refused by.
    QSqlQueryModel loja;
    const bool lojaLida = QueryUtility::LerLoja(nullptr, &loja);
    if (!lojaLida)
        v.naoLido << QStringLiteral("os dados da loja");
    for (Requisito r : faltas(identidades(configSat, &loja, libsatEstrada, satXML == QLatin1String("0.07")))) {
        const bool daLoja = r == Requisito::CnpjLoja || r == Requisito::IeLoja;
        // A record that was not read arrives as blanks, and faltas() would name all its values.
        // They are dropped here because naoLido already names the record: with the shop unread,
        // neither its CNPJ nor its IE is listed as missing.
        if (daLoja ? lojaLida : configSat != nullptr)
            v.faltas << nome(r);
    }

    // The coupon folder: the standard road stores every coupon there.
    if (libsatEstrada == 2) {
        // The result keeps "could not be read" apart from "read and empty"; the first must be
        // tested before the path, which says nothing when the read failed.
        const QueryUtility::ConfigLida pasta = QueryUtility::LerConfigLida(ConfigTag::DirCupom);
        const QString caminho = pasta.valor.trimmed();
        const QFileInfo info(caminho);
        if (!pasta.lida)
            v.naoLido << QStringLiteral("a pasta dos cupons fiscais");
        else if (caminho.isEmpty())
            v.faltas << QStringLiteral("a pasta dos cupons fiscais: aba \"SAT\", \"Gravação de Cupom Fiscal\", "
                                       "\"Procurar\" e \"Gravar Diretorio\"");
        else if (!info.isDir() || !info.isWritable())
            v.faltas << QStringLiteral("uma pasta dos cupons fiscais que exista e possa ser gravada (%1 não serve): "
                                       "aba \"SAT\", \"Gravação de Cupom Fiscal\"")
                            .arg(caminho);
    }

    // The menu's items: each needs a classification the coupon can carry,
    // and one with both a CST and a CSOSN needs the shop's regime.
    QList<Entrada> entradas;
    // No value means the regime could not be read, while 0 is handled below as a regime not set.
    const std::optional<int> crt = ClassificacaoFiscal::regimeTributario();
    if (!lerEntradas(&entradas)) {
        v.naoLido << QStringLiteral("a classificação fiscal dos itens do cardápio");
    } else {
        QStringList sem, semGrupo, pedemRegime;
        for (const Entrada &e : qAsConst(entradas)) {
            if (!e.classificada) {
                sem << e.nome;
                continue;
            }
            QString erro;
            // Each pair of codes is tried under regimes 1, 3 and 0, whatever the shop's own is, to
            // tell a code that no regime accepts from one that only needs the regime to be known.
            const bool peloSimples =
                ClassificacaoFiscal::grupoIcms(e.cst, e.csosn, 1, &erro) != ClassificacaoFiscal::GrupoIcms::Nenhum;
            const bool peloNormal =
                ClassificacaoFiscal::grupoIcms(e.cst, e.csosn, 3, &erro) != ClassificacaoFiscal::GrupoIcms::Nenhum;
            const bool semRegime =
                ClassificacaoFiscal::grupoIcms(e.cst, e.csosn, 0, &erro) != ClassificacaoFiscal::GrupoIcms::Nenhum;
            // Refused under both 1 and 3, the codes themselves must change. Accepted under one of
            // them but refused under 0, the entry just needs the CRT. Accepted under 1 and 0, it
            // goes on no list.
            if (!peloSimples && !peloNormal)
                semGrupo << e.nome;
            else if (!semRegime)
                pedemRegime << e.nome;
        }
        // The count covers all the entries though the names are cut: eight give "8 itens", six
        // names and "e mais 2".
        if (!sem.isEmpty())
            v.faltas << QStringLiteral("a classificação fiscal de %1 do cardápio (aba \"Itens\"): %2")
                            .arg(sem.size() == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 itens").arg(sem.size()),
                                 nomes(sem));
        if (!semGrupo.isEmpty())
            v.faltas << QStringLiteral("um código de ICMS que o CF-e aceite (aba \"Itens\"): %1").arg(nomes(semGrupo));
        // A CRT of 0 is reported only when some entry depends on it; a menu whose codes settle the
        // group by themselves does not ask for it.
        if (!crt)
            v.naoLido << QStringLiteral("o regime tributário da loja (CRT)");
        else if (*crt == 0 && !pedemRegime.isEmpty())
            v.faltas << QStringLiteral("o regime tributário da loja (CRT), que decide entre o CST e o CSOSN de %1 "
                                       "(aba \"SAT\", \"Regime tributário da loja (CRT)\")")
                            .arg(nomes(pedemRegime));
    }

    // The payment modes: every payment goes on the coupon with its mode's code.
    QStringList modos;
    if (!lerModosSemCodigo(&modos))
        v.naoLido << QStringLiteral("os códigos fiscais dos modos de pagamento");
    else if (!modos.isEmpty())
        v.faltas << QStringLiteral("o código fiscal %1 %2 (aba \"Modo de Pagamento\", \"Classificar\")")
                        .arg(modos.size() == 1 ? QStringLiteral("do modo de pagamento")
                                               : QStringLiteral("dos modos de pagamento"),
                             nomes(modos));
    return v;
}

} // namespace RequisitosCupom
