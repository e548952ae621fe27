// A table cell that shows a text and sorts by a number of its own: amounts
// by their centavos (as text "999.00" would come after "1234.50"), days by
// their date.
#pragma once

#include <QTableWidgetItem>

class ItemOrdenado : public QTableWidgetItem
{
public:
    ItemOrdenado(const QString &texto, qint64 chave);

    qint64 chave() const { return m_chave; }
    bool operator<(const QTableWidgetItem &other) const override;

private:
    qint64 m_chave = 0;
};
