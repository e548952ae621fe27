// An epoch-seconds value as a local date: with the time in food shops, the
// date alone in retail shops. The shop type is read at every call, so a change
// shows at the next repaint.
#pragma once

#include <QStyledItemDelegate>

class DateFormatDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DateFormatDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
