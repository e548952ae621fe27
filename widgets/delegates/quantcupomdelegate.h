// The coupons left; -1 means there is no limit.
#pragma once

#include <QStyledItemDelegate>

class QuantCupomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QuantCupomDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
