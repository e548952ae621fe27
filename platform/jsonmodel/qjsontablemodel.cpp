/*
 * Serves a JSON array to Qt views without converting it first: data() finds each cell on demand,
 * by the row's position in the array and the key paired with the column. The document overload of
 * setJson passes its array to the array overload, which swaps the rows inside a model reset so
 * that attached views read everything again. The column list comes from the constructor, and
 * setJson leaves it alone.
 */
#include "platform/jsonmodel/qjsontablemodel.h"

QJsonTableModel::QJsonTableModel(const Header &header, QObject *parent)
    : QAbstractTableModel(parent)
    , m_header(header)
{
}

bool QJsonTableModel::setJson(const QJsonDocument &json)
{
    return setJson(json.isArray() ? json.array() : QJsonArray());
}

bool QJsonTableModel::setJson(const QJsonArray &array)
{
    beginResetModel();
    m_rows = array;
    endResetModel();
    return true;
}

QJsonObject QJsonTableModel::getJsonObject(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QJsonObject();
    return m_rows.at(index.row()).toObject();
}

int QJsonTableModel::rowCount(const QModelIndex &parent) const
{
    // In a table a cell has no children, so a valid parent reports 0; the rows belong to the
    // invalid root index.
    return parent.isValid() ? 0 : m_rows.size();
}

int QJsonTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant QJsonTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_header.size() || index.row() >= m_rows.size())
        return QVariant();
    // A row that is not an object turns into an empty one and a missing key gives an undefined
    // value, so both end as an empty string below.
    const QJsonValue value = m_rows.at(index.row()).toObject().value(m_header.at(index.column()).second);
    switch (role) {
    case Qt::DisplayRole:
        if (value.isString())
            return value.toString();
        if (value.isDouble()) {
            // Ids and codes come as JSON numbers: a whole number is shown
            // whole (1234567, not 1.23457e+06).
            // Prices come with float noise (12.899999618530273): six digits
            // show them as typed, without an exponent for large amounts.
            const double numero = value.toDouble();
            // 1234567.0 is unchanged by the trip through qint64 and prints as 1234567; 12.5
            // becomes 12, differs, and goes on to the formats below.
            if (numero == double(qint64(numero)))
                return QString::number(qint64(numero));
            // 1234567.891 prints as 1234567.89 here.
            if (qAbs(numero) >= 1e6)
                return QString::number(numero, 'f', 2);
            return QString::number(numero, 'g', 6);
        }
        return QString();
    case Qt::EditRole:
        if (value.isString() || value.isDouble())
            return value.toVariant();
        return QString();
    default:
        return QVariant();
    }
}

QVariant QJsonTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_header.size() ? QVariant(m_header.at(section).first) : QVariant();
    return section + 1;
}
