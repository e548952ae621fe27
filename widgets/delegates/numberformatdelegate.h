// Money and other amounts: two decimals in the view's locale, right-justified
// to 10 characters; an empty or null cell stays empty.
#pragma once

#include "app/money.h"

#include <QStyledItemDelegate>

// The amount with two decimals in locale's separators ("1.234,50" in
// Portuguese, "1234.50" in C), built from the centavos.
QString amountInLocale(Money valor, const QLocale &locale);

class NumberFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NumberFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
