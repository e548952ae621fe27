// An epoch-seconds value as "hh:mm"; empty for 0 or less (no time yet).
#pragma once

#include <QStyledItemDelegate>

class HourFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HourFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
