// Marks the rows where the amount tendered (column 1) exceeds the amount due
// (column 0). Its text operation takes the cell's index, so it is not the one
// views call: views draw the cell's own text.
#pragma once

#include <QStyledItemDelegate>

class CalculaTrocoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CalculaTrocoDelegate(QObject *parent = nullptr);

    using QStyledItemDelegate::displayText;
    QString displayText(const QVariant &value, const QLocale &locale, const QModelIndex &index) const;
};
