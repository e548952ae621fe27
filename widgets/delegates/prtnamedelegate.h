// A printer-sector mask as the names of its sectors, one place per sector
// (an empty place for each sector the printer does not serve).
#pragma once

#include <QStyledItemDelegate>

class PrtNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PrtNameDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
