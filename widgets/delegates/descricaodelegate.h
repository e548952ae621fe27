// A fixed text for a description column; col_fracao is kept as given and not
// read by the rule.
#pragma once

#include <QStyledItemDelegate>

class DescricaoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DescricaoDelegate(QObject *parent, int col_fracao);

    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    int col_fracao = 0;
};
