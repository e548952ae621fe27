// What the menu assembly screen's files share: the columns of its two lists
// and the texts of its editor. Included only by the cardapio*.cpp files.
#pragma once

#include <QLatin1Char>
#include <QString>

namespace {
inline QString like(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

const QString kTituloNovo = QStringLiteral("Inserir Novo Item");
// A code whose entries could not be read is neither free nor taken.
const QString kErroLeituraCodigos = QStringLiteral("Erro na leitura dos códigos! Nada foi gravado.");

// Columns of the group list (modalcardapio2).
enum ColCardapio {
    cIdCardapio = 0, cCodigo, cNome, cTipo, cTamanho, cPreco, cIdMenu, cIdPreco, cDescricao, cIdItem,
    cVendaFrac, cValidade, cVariavel, cCbarras, cIdEstoque, cQuant, cPrecoOnline, cPromocao, cPromoLigado,
    cDiaSemana, cUuid, cPrecoMoxaro, cFlagMoxaro
};
// Columns of the price-row list (modalpreco2).
enum ColPreco { pIdPreco = 0, pCodigo, pNome, pDescricao, pTipo, pTamanho, pPreco, pPrecoOnline, pPromocao,
                pCbarras, pPromoLigado, pUuid };
} // namespace
