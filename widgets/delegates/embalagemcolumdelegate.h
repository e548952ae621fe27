// The packing of a counter order: 1 take-away, 2 delivery, else nothing.
#pragma once

#include <QStyledItemDelegate>

class EmbalagemColumDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit EmbalagemColumDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
