// A payment-mode bit by its name; "ABERTO" for 0 (not yet paid) and for any
// value that is not a single mode.
#pragma once

#include <QStyledItemDelegate>

class ModoPagtoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ModoPagtoDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
