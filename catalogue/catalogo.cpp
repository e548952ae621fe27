/*
 * Turns the catalogue's integer codes into display text, validates and parses prices, and lays out
 * a menu search result in a table. The functions are independent of each other and keep no state
 * beyond constant tables and one compiled pattern. Failure comes back as a value: a null string, a
 * message, or no price.
 */
#include "catalogue/catalogo.h"

#include "widgets/delegates/numberformatdelegate.h"

#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>

QString Catalogo::nomeGrupo(int tipomenu)
{
    // Matches a single kind exactly, so a combined mask such as 7 falls through to the null
    // string.
    switch (tipomenu) {
    case Grupo::Menu: return QStringLiteral("Menu");
    case Grupo::Adicional: return QStringLiteral("Adicional");
    case Grupo::Opcional: return QStringLiteral("Opcional");
    case Grupo::Ingredientes: return QStringLiteral("Ingredientes");
    case Grupo::Observacao: return QStringLiteral("Observação");
    }
    return QString();
}

QString Catalogo::diasDaSemana(int mascara)
{
    static const char *const nomes[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    QStringList out;
    // Bits above 6 are ignored. A mask of 5 has bits 0 and 2 set and gives "SEG QUA".
    for (int i = 0; i < 7; ++i)
        if (mascara & (1 << i))
            out << QLatin1String(nomes[i]);
    return out.join(QLatin1Char(' '));
}

QString Catalogo::validaPrecoVenda(int diasemana, bool promoligado, Money precoVenda)
{
    if ((diasemana & TodosOsDias) == 0)
        return QStringLiteral("Selecione ao menos um dia da semana para a venda deste item.");
    if (promoligado && !precoVenda.isPositive())
        return QStringLiteral("Promoção ligada com preço zero: informe o preço promocional.");
    return QString();
}

std::optional<Money> Catalogo::precoDoArquivo(const QString &texto)
{
    // Accepts "12.", ".5" and "-3", but not "1,5" or "1.234.50"; the sign is not judged here.
    static const QRegularExpression plano(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = texto.trimmed();
    if (!plano.match(t).hasMatch())
        return std::nullopt;
    return Money::fromPlain(t);
}

void Catalogo::mostrarCardapio(QSqlQueryModel *modal, QTableView *tableView, std::initializer_list<int> visiveis)
{
    // Column of the price in a menu search result.
    constexpr int colunaPreco = 5;
    modal->setHeaderData(1, Qt::Horizontal, QStringLiteral("Cod."));
    modal->setHeaderData(2, Qt::Horizontal, QStringLiteral("Item"));
    modal->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    modal->setHeaderData(4, Qt::Horizontal, QStringLiteral("Tipo"));
    modal->setHeaderData(colunaPreco, Qt::Horizontal, QStringLiteral("Preço"));
    modal->setHeaderData(8, Qt::Horizontal, QStringLiteral("Tamanho"));
    if (tableView->model() != modal)
        tableView->setModel(modal);
    // Created once per table and parented to it, because the view does not own its delegates.
    if (!tableView->itemDelegateForColumn(colunaPreco))
        tableView->setItemDelegateForColumn(colunaPreco, new NumberFormatDelegate(tableView));
    for (int c = 0; c < modal->columnCount(); ++c)
        tableView->setColumnHidden(c, std::find(visiveis.begin(), visiveis.end(), c) == visiveis.end());
    tableView->setWordWrap(true);
}
