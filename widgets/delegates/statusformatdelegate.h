// An order status by its name; empty for a value that is not a status.
#pragma once

#include <QStyledItemDelegate>

class StatusFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit StatusFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
