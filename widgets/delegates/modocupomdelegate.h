// The kind of a discount coupon.
#pragma once

#include <QStyledItemDelegate>

class ModoCupomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ModoCupomDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
