// The role name of a role bit; "erro" for anything that is not one role.
#pragma once

#include <QStyledItemDelegate>

class JobFunctionColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit JobFunctionColumnDelegate(QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
