// Shows an item's printer-sector mask as the names of its sectors.
#pragma once

#include <QStyledItemDelegate>

class PrtNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PrtNameDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
