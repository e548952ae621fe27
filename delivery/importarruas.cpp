/*
 * Brings streets from a CSV file into the postcode tables in two stages. ler parses and checks the
 * file into an Arquivo and writes nothing; gravar takes that Arquivo and relies on those checks
 * while it writes cities, neighbourhoods, streets and CEP ranges in one transaction. resumo
 * describes the checked file before the write and relatorio the counts after it. Names are
 * compared through chave in the lookups kept in memory, so spellings that differ only in case
 * count as one place.
 */
#include "delivery/importarruas.h"

#include "app/longread.h"
#include "app/queryutility.h"
#include "app/transacaopropria.h"
#include "common/csvreader.h"
#include "delivery/basecep.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {

// Widths of the postcode tables' columns: a longer text would be refused
// halfway through the file.
constexpr int kMaxCidade = 72, kMaxBairro = 72, kMaxRua = 100;
// The last of the five, the CEP, may be absent, so ler accepts a line from four fields up.
constexpr int kColunas = 5;

QString celula(const QStandardItemModel &model, int row, int col)
{
    const QStandardItem *item = model.item(row, col);
    return item ? item->text() : QString();
}

// Fields the line really has: a shorter line has no item in its last cells.
int camposDaLinha(const QStandardItemModel &model, int row)
{
    // The count runs to the last cell present, not the number of cells present: items in columns 0
    // and 3 alone give 4.
    int n = 0;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.item(row, c))
            n = c + 1;
    return n;
}

bool linhaVazia(const QStandardItemModel &model, int row)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (!celula(model, row, c).trimmed().isEmpty())
            return false;
    return true;
}

// Builds a lookup key that ignores case. The line break between the parts keeps "ab" + "c" apart
// from "a" + "bc", and it cannot occur inside a city or neighbourhood name because ler simplified
// those.
QString chave(const QString &a, const QString &b = QString(), const QString &c = QString())
{
    return a.toCaseFolded() + QLatin1Char('\n') + b.toCaseFolded() + QLatin1Char('\n') + c.toCaseFolded();
}

QString recusa(int linha, const QString &motivo)
{
    return QStringLiteral("Linha %1 do arquivo: %2").arg(linha).arg(motivo);
}

// Returns 0 both when no row matches and when the query fails; only ok tells the two apart. A
// caller has to test ok before it takes 0 as "not there yet, insert it".
int lerChave(QSqlQuery &query, bool *ok)
{
    *ok = QueryUtility::exec(query);
    if (!*ok) {
        qDebug() << "ImportarRuas" << query.lastError().text();
        return 0;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

} // namespace

bool ImportarRuas::ler(const QString &arquivo, Arquivo *lido, QString *erro)
{
    lido->nome = QFileInfo(arquivo).fileName();
    // Lines are appended as they pass the checks, so after a refusal lido still holds the ones
    // before it. Its content counts only when ler returns true.
    lido->linhas.clear();
    // Opened only to learn whether the file can be read, so that the operator gets a message of
    // its own for that case; the parser opens the file again by its path.
    QFile teste(arquivo);
    if (!teste.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Não foi possível ler o arquivo:\n%1").arg(arquivo);
        return false;
    }
    teste.close();

    QStandardItemModel model;
    Utility::AnalizarCSV(arquivo, &model, true);
    // A spreadsheet saving "CSV UTF-8" puts a byte-order mark first.
    if (QStandardItem *primeiro = model.item(0, 0)) {
        const QString texto = primeiro->text();
        // The mark is not white space, so trimmed() would leave it there: the first cell would
        // then match neither the "UF" title nor the two-letter state pattern.
        if (texto.startsWith(QChar(0xFEFF)))
            primeiro->setText(texto.mid(1));
    }

    // Read once for the whole file and upper-cased, to match linha.uf, which is upper-cased too.
    QSet<QString> estados;
    {
        QSqlQuery query;
        if (!QueryUtility::exec(query, QStringLiteral("select ufe_sg from log_faixa_uf"))) {
            qDebug() << "ImportarRuas" << query.lastError().text();
            *erro = QStringLiteral("Os estados não puderam ser lidos do banco de dados.");
            return false;
        }
        while (query.next())
            estados.insert(query.value(0).toString().toUpper());
    }

    static const QRegularExpression duasLetras(QStringLiteral("^[A-Z]{2}$"));
    static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
    // Takes the usual separators out before the digits are counted: "12.345-678" becomes
    // "12345678".
    static const QRegularExpression separadoresCep(QStringLiteral("[\\s.-]"));
    auto recusar = [erro](int linha, const QString &motivo) {
        *erro = recusa(linha, motivo);
        return false;
    };
    // Stays true over leading blank rows, so the titles are found below them as well. Once a row
    // with content was seen, a later "UF" row is checked as data.
    bool primeira = true;
    for (int r = 0; r < model.rowCount(); ++r) {
        // Counts from 1 and includes blank rows and the titles, so the number in a message is the
        // model's row plus one.
        const int n = r + 1;
        if (linhaVazia(model, r))
            continue;
        if (primeira) {
            primeira = false;
            if (celula(model, r, 0).trimmed().compare(QLatin1String("UF"), Qt::CaseInsensitive) == 0)
                continue; // the titles
        }
        const int campos = camposDaLinha(model, r);
        if (campos < kColunas - 1)
            return recusar(n, QStringLiteral("faltam colunas; cada linha tem UF;Cidade;Bairro;Rua;CEP."));
        // Extra columns are refused only when one has text; a line that merely ends in more
        // separators passes.
        bool demais = false;
        for (int c = kColunas; c < campos; ++c)
            demais = demais || !celula(model, r, c).trimmed().isEmpty();
        if (demais)
            return recusar(n, QStringLiteral("colunas demais; cada linha tem UF;Cidade;Bairro;Rua;CEP."));

        Linha linha;
        linha.numero = n;
        linha.uf = celula(model, r, 0).trimmed().toUpper();
        // simplified() also reduces inner runs of spaces to one, so a doubled space does not make
        // a second city, neighbourhood or street. The length limits further down apply to this
        // cleaned text.
        linha.cidade = celula(model, r, 1).simplified();
        linha.bairro = celula(model, r, 2).simplified();
        linha.rua = celula(model, r, 3).simplified();
        linha.cep = celula(model, r, 4);
        linha.cep.remove(separadoresCep);

        if (!duasLetras.match(linha.uf).hasMatch() || !estados.contains(linha.uf))
            return recusar(n, QStringLiteral("o estado \"%1\" não existe; escreva a sigla, como SP.")
                                  .arg(celula(model, r, 0).trimmed()));
        if (linha.cidade.isEmpty())
            return recusar(n, QStringLiteral("falta o nome da cidade."));
        if (linha.bairro.isEmpty())
            return recusar(n, QStringLiteral("falta o nome do bairro."));
        if (linha.rua.isEmpty())
            return recusar(n, QStringLiteral("falta o nome da rua."));
        if (linha.cidade.size() > kMaxCidade)
            return recusar(n, QStringLiteral("o nome da cidade passa de %1 letras.").arg(kMaxCidade));
        if (linha.bairro.size() > kMaxBairro)
            return recusar(n, QStringLiteral("o nome do bairro passa de %1 letras.").arg(kMaxBairro));
        if (linha.rua.size() > kMaxRua)
            return recusar(n, QStringLiteral("o nome da rua passa de %1 letras.").arg(kMaxRua));
        // A line with four fields arrives here with an empty CEP, which is accepted; anything else
        // must be exactly eight digits once the separators are gone.
        if (!linha.cep.isEmpty() && !oitoDigitos.match(linha.cep).hasMatch())
            return recusar(n, QStringLiteral("o CEP \"%1\" não tem 8 dígitos (ou deixe a coluna vazia).")
                                  .arg(celula(model, r, 4).trimmed()));
        lido->linhas << linha;
    }
    if (lido->linhas.isEmpty()) {
        *erro = QStringLiteral("O arquivo não tem nenhuma rua.\nCada linha tem UF;Cidade;Bairro;Rua;CEP.");
        return false;
    }
    return true;
}

// Resolves each line from city to neighbourhood to street, as each level needs the key of the one
// above, then widens the CEP ranges and commits. Whatever the reason for returning false, feito is
// back at zero. The lines must come from a successful ler.
bool ImportarRuas::gravar(const QSqlDatabase &db, const Arquivo &lido, Resultado *feito, QString *erro)
{
    *feito = Resultado();
    TransacaoPropria transacao(db);
    if (!transacao.ok()) {
        *erro = QStringLiteral("Sem conexão com o banco de dados.");
        return false;
    }
    // A missing entry reads as 0, and 0 is never stored, so 0 means "not resolved yet in this run"
    // for both cities and neighbourhoods.
    QHash<QString, int> cidades; // uf, city
    QHash<QString, int> bairros; // city key, neighbourhood
    QHash<QString, QString> tipos; // first word of a street, its type word
    // The CEPs of the new streets by neighbourhood, and the cities they
    // widen: the ranges are written once, after the streets.
    QHash<int, QPair<int, int>> cepsBairro;
    QSet<int> cidadesComCep;
    int proximaRua = 0;
    // Undoes everything written so far and returns false, so a failing step can leave gravar with
    // a single return statement.
    auto falhou = [&](const Linha &l, const QString &motivo) {
        *erro = recusa(l.numero, motivo);
        transacao.rollback();
        *feito = Resultado();
        return false;
    };

    for (const Linha &l : lido.linhas) {
        if (LongRead::cancelRequested()) {
            *erro = QStringLiteral("Importação cancelada: nenhuma rua foi gravada.");
            transacao.rollback();
            *feito = Resultado();
            return false;
        }
        bool ok = true;
        const QString chaveCidade = chave(l.uf, l.cidade);
        // The key is sought first in memory, then in the table, and only then is the city
        // inserted. A file with a thousand streets of one city thus queries that city once.
        int loc = cidades.value(chaveCidade);
        if (loc == 0) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select loc_nu_sequencial from log_localidade where ufe_sg=:uf and "
                                         "loc_nosub=:nome order by loc_nu_sequencial limit 1"));
            query.bindValue(QStringLiteral(":uf"), l.uf);
            query.bindValue(QStringLiteral(":nome"), l.cidade);
            loc = lerChave(query, &ok);
            if (!ok)
                return falhou(l, QStringLiteral("a cidade não pôde ser gravada."));
            if (loc == 0) {
                loc = QueryUtility::gravaCidade(db, l.uf, l.cidade);
                if (loc == 0)
                    return falhou(l, QStringLiteral("a cidade não pôde ser gravada."));
                ++feito->cidades;
            }
            cidades.insert(chaveCidade, loc);
        }

        // An empty CEP becomes 0, which stands for "none" from here on. Leading zeros are lost in
        // the number ("01234567" gives 1234567), so the street itself is stored with the text in
        // l.cep.
        const int cep = l.cep.toInt();
        // The city's key is part of it, so a "Centro" in each of two cities stays two
        // neighbourhoods.
        const QString chaveBairro = chave(QString::number(loc), l.bairro);
        int bai = bairros.value(chaveBairro);
        if (bai == 0) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select bai_nu_sequencial from log_bairro where loc_nu_sequencial=:loc and "
                                         "bai_no=:nome order by bai_nu_sequencial limit 1"));
            query.bindValue(QStringLiteral(":loc"), loc);
            query.bindValue(QStringLiteral(":nome"), l.bairro);
            bai = lerChave(query, &ok);
            if (!ok)
                return falhou(l, QStringLiteral("o bairro não pôde ser gravado."));
            if (bai == 0) {
                bai = BaseCep::gravarBairro(db, loc, l.bairro, BaseCep::abreviarBairro(l.bairro), l.uf);
                // The new range begins and ends at this line's CEP, or at 0 and 0 when the line
                // has none; the loop after the streets widens it.
                if (bai == 0 || !BaseCep::gravarFaixaBairro(db, 0, bai, cep, cep))
                    return falhou(l, QStringLiteral("o bairro não pôde ser gravado."));
                ++feito->bairros;
            }
            bairros.insert(chaveBairro, bai);
        }

        // Unlike cities and neighbourhoods, streets are looked up in the table for each line. The
        // query runs on the connection that writes, so it also sees streets inserted earlier in
        // this run.
        QSqlQuery existe(db);
        existe.prepare(QStringLiteral("select log_nu_sequencial from log_logradouro where bai_nu_sequencial_ini=:bai "
                                      "and trim(log_nome)=:nome limit 1"));
        existe.bindValue(QStringLiteral(":bai"), bai);
        existe.bindValue(QStringLiteral(":nome"), l.rua);
        const int rua = lerChave(existe, &ok);
        if (!ok)
            return falhou(l, QStringLiteral("a rua não pôde ser gravada."));
        if (rua != 0) {
            ++feito->jaCadastradas;
            // A street already there keeps its stored data, and the CEP in the file does not widen
            // any range on its account.
            continue;
        }
        const QString palavra = l.rua.section(QLatin1Char(' '), 0, 0);
        // Tests for the entry and not for its text, because an empty type is an answer too and
        // need not be asked for again.
        if (!tipos.contains(palavra))
            tipos.insert(palavra, BaseCep::tipoLogradouro(db, palavra));
        const QString tipo = tipos.value(palavra);
        // With type "Rua", "Rua das Flores" leaves "das Flores". The cut goes by the length of
        // tipo, so tipo has to be as long as the word that opens the street's name.
        const QString semTipo = tipo.isEmpty() ? l.rua : l.rua.mid(tipo.size()).trimmed();
        // The first free number is read once, at the first new street, and then counted up here; 0
        // means it could not be read.
        if (proximaRua == 0)
            proximaRua = BaseCep::proximoCodigoRua(db);
        if (proximaRua == 0 || BaseCep::gravarRua(db, semTipo, l.rua, QString(), tipo, l.uf, l.cep, loc, bai, proximaRua) == 0)
            return falhou(l, QStringLiteral("a rua não pôde ser gravada."));
        ++proximaRua;
        ++feito->ruas;
        if (cep > 0) {
            // Keeps only the lowest and the highest CEP: 12345100 followed by 12345050 leaves the
            // pair 12345050, 12345100.
            auto faixa = cepsBairro.find(bai);
            if (faixa == cepsBairro.end())
                cepsBairro.insert(bai, qMakePair(cep, cep));
            else
                *faixa = qMakePair(qMin(faixa->first, cep), qMax(faixa->second, cep));
            cidadesComCep.insert(loc);
        }
    }
    for (auto faixa = cepsBairro.cbegin(); faixa != cepsBairro.cend(); ++faixa) {
        // Widening to both ends is enough, as the other CEPs of the run lie between them.
        if (!BaseCep::ampliarFaixaBairro(db, faixa.key(), faixa->first) || !BaseCep::ampliarFaixaBairro(db, faixa.key(), faixa->second)) {
            *erro = QStringLiteral("A faixa de CEP de um bairro não pôde ser gravada.");
            transacao.rollback();
            *feito = Resultado();
            return false;
        }
    }
    for (int loc : qAsConst(cidadesComCep)) {
        if (!BaseCep::gravarFaixaCidadeDasRuas(db, loc)) {
            *erro = QStringLiteral("A faixa de CEP de uma cidade não pôde ser gravada.");
            transacao.rollback();
            *feito = Resultado();
            return false;
        }
    }
    // The last point where a cancel still takes effect; it also catches one made while the ranges
    // were written.
    if (LongRead::cancelRequested()) {
        *erro = QStringLiteral("Importação cancelada: nenhuma rua foi gravada.");
        transacao.rollback();
        *feito = Resultado();
        return false;
    }
    if (!transacao.commit()) {
        *erro = QStringLiteral("O banco de dados não confirmou a gravação.");
        *feito = Resultado();
        return false;
    }
    return true;
}

QString ImportarRuas::resumo(const Arquivo &lido)
{
    QSet<QString> cidades, bairros;
    QStringList nomes;
    for (const Linha &l : lido.linhas) {
        // The key decides whether a city is new, while the list shows the spelling of its first
        // line. The number of streets is simply the number of lines, repeated ones included.
        const QString c = chave(l.uf, l.cidade);
        if (!cidades.contains(c)) {
            cidades.insert(c);
            nomes << QStringLiteral("%1 (%2)").arg(l.cidade, l.uf);
        }
        bairros.insert(chave(l.uf, l.cidade, l.bairro));
    }
    constexpr int kMostradas = 5;
    // Seven cities show as five names followed by " e mais 2".
    QString lista = nomes.mid(0, kMostradas).join(QStringLiteral(", "));
    if (nomes.size() > kMostradas)
        lista += QStringLiteral(" e mais %1").arg(nomes.size() - kMostradas);
    return QStringLiteral("Arquivo %1:\n%2 rua(s) em %3 bairro(s) de %4 cidade(s): %5.")
        .arg(lido.nome)
        .arg(lido.linhas.size())
        .arg(bairros.size())
        .arg(cidades.size())
        .arg(lista);
}

QString ImportarRuas::relatorio(const Resultado &feito)
{
    return QStringLiteral("Ruas novas: %1\nRuas que já estavam cadastradas: %2\nBairros novos: %3\nCidades novas: %4\n\n"
                          "Escolha os bairros (ou as ruas) atendidos e as taxas em \"Área de Entrega\".")
        .arg(feito.ruas)
        .arg(feito.jaCadastradas)
        .arg(feito.bairros)
        .arg(feito.cidades);
}
