// The price files of the price-row editor: the lines of "preco.csv" (read back
// by the re-import) and of the scale's "TXITENS.txt".
#pragma once

#include "app/money.h"

#include <QString>

namespace ArquivoPreco {

// One field of "preco.csv": quoted, with quotes doubled, when it holds the
// separator, a quote or a line break, so that the re-import reads it back whole.
QString campoCsv(const QString &campo);
// %1;"%2";%3;%4;%5;%6;%7;%8 with the prices at two decimals, ending in "\n".
QString linhaPrecoCsv(int idPreco, const QString &codigo, const QString &item, const QString &descricao,
                      const QString &tipo, const QString &tamanho, Money preco, Money precoOnline);
// The fixed-layout MGV5 line, ending in "\n".
QString linhaMgv5(int vendafrac, const QString &codigo, Money preco, int validade, const QString &item);

} // namespace ArquivoPreco
