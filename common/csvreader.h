// The program's one CSV reader: ';'-separated fields, double quotes around a
// field that holds ';', line feeds or quotes (a quote inside doubled).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QChar;
class QStandardItem;
class QStandardItemModel;

namespace Utility {
// The fields of the record being read; becomes a model row at its end.
extern QList<QStandardItem *> standardItemListcsv;

// The text of a file: UTF-16 (little- or big-endian) when it starts with
// that byte-order mark; otherwise UTF-8 (a leading byte-order mark dropped)
// or, when it is not valid UTF-8, Windows-1252. The text ends at its first
// NUL.
QString decodificarTexto(const QByteArray &bytes);
// UTF-8, or Windows-1252 when the bytes are not valid UTF-8.
QString decodificarOitoBits(const QByteArray &bytes);

// Appends one row per record of fileName to modelcsv (never cleared here).
// A file that cannot be opened adds nothing. A last record that ends in a
// ';' instead of a line end is dropped, unless manterUltimo is set: then it
// becomes a row whose last field is empty. An open quotation at the end of
// the data is dropped in either case.
void AnalizarCSV(QString fileName, QStandardItemModel *modelcsv, bool manterUltimo = false);
// Ends the field temp at character (';', line feed or QChar(0) at the end of
// the text), or keeps the separator in it while a quotation is open.
void checkString(QStandardItemModel *modelcsv, QString &temp, QChar character);
}
