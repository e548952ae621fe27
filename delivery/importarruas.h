// The streets of the shop's area from a CSV file, for a shop without the
// postcode service or a postcode base: one street a line, in the columns
//
//     UF;Cidade;Bairro;Rua;CEP
//
// (the state's two letters, the city, the neighbourhood, the street with its
// type word as the customers say it, and its eight-digit CEP, which may stay
// empty). A first line with these titles is skipped. Cities and
// neighbourhoods that the postcode tables lack are added, streets already
// there are left as they are; the file goes in whole or not at all. The
// delivery area and its fees are still chosen in "Área de Entrega".
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace ImportarRuas {

struct Linha {
    int numero = 0; // line of the file, from 1
    QString uf;
    QString cidade;
    QString bairro;
    QString rua;
    QString cep; // eight digits, or empty
};

struct Arquivo {
    QString nome;
    QVector<Linha> linhas;
};

struct Resultado {
    int cidades = 0;       // added
    int bairros = 0;       // added
    int ruas = 0;          // added
    int jaCadastradas = 0; // streets that were there
};

// Reads and checks the file: false, with the Portuguese reason naming the
// line, at the first line that cannot be loaded (nothing is written).
[[nodiscard]] bool ler(const QString &arquivo, Arquivo *lido, QString *erro);
// Writes the streets in one transaction of db, a connection of the long
// work (a capital's file keeps the server longer than the screens' link
// waits); false, with the reason, when anything was refused or the operator
// cancelled it (then nothing is kept).
[[nodiscard]] bool gravar(const QSqlDatabase &db, const Arquivo &lido, Resultado *feito, QString *erro);

// What a file holds, to confirm before it is written.
QString resumo(const Arquivo &lido);
// What the import did.
QString relatorio(const Resultado &feito);

} // namespace ImportarRuas
