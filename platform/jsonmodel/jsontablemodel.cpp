/*
 * Serves a JSON array to Qt views as a flat table. setJson() swaps the whole array inside a model
 * reset, and data() looks up each cell on demand by its row's object and its column's key.
 */
#include "platform/jsonmodel/jsontablemodel.h"

#include <QJsonValue>

JsonTableModel::JsonTableModel(const Header &header, QObject *parent) : QAbstractTableModel(parent), m_header(header)
{
}

bool JsonTableModel::setJson(const QJsonDocument &doc)
{
    // Any other document clears the rows already held, rather than keeping the old ones.
    setJson(doc.isArray() ? doc.array() : QJsonArray());
    return doc.isArray();
}

void JsonTableModel::setJson(const QJsonArray &array)
{
    // The reset makes views drop their indexes into the old rows, so the swap must stay between
    // these two calls.
    beginResetModel();
    m_rows = array;
    endResetModel();
}

QJsonObject JsonTableModel::getJsonObject(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QJsonObject();
    return m_rows.at(index.row()).toObject();
}

int JsonTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int JsonTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant JsonTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_header.size() || index.row() >= m_rows.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QJsonValue value = m_rows.at(index.row()).toObject().value(m_header.at(index.column()).key);
    if (value.isDouble()) {
        // Ids and masks come as JSON numbers: shown and read as whole numbers.
        const double d = value.toDouble();
        // 12.0 comes out as the integer 12, while 12.5 stays a double.
        if (d == double(qint64(d)))
            return qint64(d);
        return d;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString())
        return value.toString();
    // Null, nested arrays or objects and missing keys end here as an empty cell.
    return QVariant();
}

QVariant JsonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_header.size() ? QVariant(m_header.at(section).title) : QVariant();
    // Row labels count from 1.
    return section + 1;
}
