// An epoch-seconds value as "hh:mm" when it has come, "dd/MM hh:mm" when it
// still lies in the future.
#pragma once

#include <QStyledItemDelegate>

class FormatHourColumn : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FormatHourColumn(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
