/*
 * Builds read-only table cells whose order comes from a numeric key.
 */
#include "reports/itemordenado.h"

ItemOrdenado::ItemOrdenado(const QString &texto, qint64 chave)
    : QTableWidgetItem(texto, QTableWidgetItem::UserType)
    , m_chave(chave)
{
    setFlags(flags() & ~Qt::ItemIsEditable);
}

bool ItemOrdenado::operator<(const QTableWidgetItem &other) const
{
    // The cast relies on UserType marking only ItemOrdenado cells in the table.
    if (other.type() == QTableWidgetItem::UserType)
        return m_chave < static_cast<const ItemOrdenado &>(other).m_chave;
    return QTableWidgetItem::operator<(other);
}
