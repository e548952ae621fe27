// A read-only table model over JSON rows: each row is one object of an
// array, each column shows the value under one key. A text shows as it is, a
// number in the general format with 6 significant digits, anything else (and
// a missing key) as an empty cell. The edit role gives the value itself, for
// sorting numbers as numbers.
#pragma once

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QVector>

class QJsonTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Column title and the key whose value the column shows.
    using Header = QVector<QPair<QString, QString>>;

    explicit QJsonTableModel(const Header &header, QObject *parent = nullptr);

    // Replaces the rows; a document that is not an array gives no rows.
    bool setJson(const QJsonDocument &json);
    bool setJson(const QJsonArray &array);
    // The whole object of a row (empty for a row outside the model).
    QJsonObject getJsonObject(const QModelIndex &index) const;
    const QJsonArray &json() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Header m_header;
    QJsonArray m_rows;
};
