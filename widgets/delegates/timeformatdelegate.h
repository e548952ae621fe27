// Whole minutes elapsed since an epoch-seconds value (negative for a time
// still to come).
#pragma once

#include <QStyledItemDelegate>

class TimeFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TimeFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
