// A read-only table model over JSON rows: an array of objects, one row per
// object, one column per key of a header list that gives each column its
// title. The service's lists (menu groups, online items) are shown with it.
#pragma once

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>

class JsonTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column {
        QString title; // shown in the header
        QString key;   // read from each row
    };
    using Header = QVector<Column>;

    explicit JsonTableModel(const Header &header, QObject *parent = nullptr);

    // The rows of a document whose top level is an array; any other document
    // leaves the model without rows and answers false.
    bool setJson(const QJsonDocument &doc);
    void setJson(const QJsonArray &array);

    // The whole object of a row (keys outside the header included); empty
    // for an index outside the rows.
    QJsonObject getJsonObject(const QModelIndex &index) const;
    const Header &header() const { return m_header; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Header m_header;
    QJsonArray m_rows;
};
