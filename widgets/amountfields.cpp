/*
 * Moves amounts and rates between line edits and values, leaving the text form to Money and the
 * percentage helpers. The bounded read builds on the plain one, and both report failure as an
 * empty optional, not as zero.
 */
#include "widgets/amountfields.h"

#include "common/formatters.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QAbstractItemView>
#include <QLineEdit>

void Utility::mostrarValor(QLineEdit *campo, Money valor)
{
    campo->setText(valor.toBr());
}

void Utility::mostrarValorDefinido(QLineEdit *campo, Money valor)
{
    // Zero still shows as an amount; a genuinely negative amount would come out blank here.
    if (valor.isNegative())
        campo->clear();
    else
        mostrarValor(campo, valor);
}

std::optional<Money> Utility::lerValor(const QLineEdit *campo, QString *motivo)
{
    return Money::parse(campo->text(), motivo);
}

std::optional<Money> Utility::lerValor(const QLineEdit *campo, Money minimo, Money maximo, QString *motivo)
{
    // Doubles as the refusal flag, so the range check works even when motivo is null.
    QString porque;
    const std::optional<Money> valor = lerValor(campo, &porque);
    // Both bounds are inclusive: with minimo zero, 0 passes and -1 is refused.
    if (valor && *valor < minimo)
        porque = minimo.isZero() ? QStringLiteral("O valor não pode ser negativo.")
                                 : QStringLiteral("O valor mínimo é %1.").arg(minimo.toReais());
    else if (valor && *valor > maximo)
        porque = QStringLiteral("O valor máximo é %1.").arg(maximo.toReais());
    // An accepted amount overwrites any earlier reason with an empty one.
    if (motivo)
        *motivo = porque;
    return porque.isEmpty() ? valor : std::nullopt;
}

void Utility::mostrarPercentual(QLineEdit *campo, double percentual, int casas)
{
    campo->setText(percentualBr(percentual, casas));
}

std::optional<double> Utility::lerPercentual(const QLineEdit *campo)
{
    return lerPercentual(campo->text());
}

void Utility::colunasValor(QAbstractItemView *view, const QList<int> &colunas)
{
    for (int coluna : colunas) {
        // A list dressed again after each search keeps its one delegate.
        if (qobject_cast<NumberFormatDelegate *>(view->itemDelegateForColumn(coluna)))
            continue;
        // The view doesn't own a delegate set on it; the parent argument is what frees it.
        view->setItemDelegateForColumn(coluna, new NumberFormatDelegate(view));
    }
}
