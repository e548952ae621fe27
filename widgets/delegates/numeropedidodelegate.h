// An order id as the order number shown to customers.
#pragma once

#include <QStyledItemDelegate>

class NumeroPedidoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NumeroPedidoDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
