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
    if (valor.isNegative())
        campo->clear();
    else
        mostrarValor(campo, valor);
}

std::optional<Money> Utility::lerValor(const QLineEdit *campo)
{
    return Money::parse(campo->text());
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
        view->setItemDelegateForColumn(coluna, new NumberFormatDelegate(view));
    }
}
