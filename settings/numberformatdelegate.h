// Shows a cell's number with two decimals, right-justified to ten characters.
#pragma once

#include <QStyledItemDelegate>

class NumberFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NumberFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
