// A weekday mask (bit 0 Monday to bit 6 Sunday) as the names of its days.
#pragma once

#include <QStyledItemDelegate>

class WeekDayDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit WeekDayDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
