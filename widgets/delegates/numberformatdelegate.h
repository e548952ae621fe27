// Money and other amounts: two decimals in the view's locale, right-justified
// to 10 characters; an empty or null cell stays empty.
#pragma once

#include <QStyledItemDelegate>

class NumberFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NumberFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
