// As NumberFormatDelegate, except that an empty cell reads "custo".
#pragma once

#include <QStyledItemDelegate>

class QSqlQueryModel;

class CustoPorcaoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CustoPorcaoDelegate(QObject *parent, QSqlQueryModel *tabela);

    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    QSqlQueryModel *tabela = nullptr; // not owned
};
