// DOM helpers for the CF-e XML, text builders of HTML elements for printable
// lists, and the e-mail address check.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace Utility {
// Appends <tag atrib="atribdata">txt</tag> to raiz (no attribute when atrib
// is empty; always one text child) and returns it.
QDomElement InsertTagXML(QDomDocument *doc, QDomElement *raiz, QString tag, QString txt, QString atrib,
                         QString atribdata);
// Attribute atrib of the first element tag below root; empty when none.
QString ReadTagAtribXML(QDomDocument *doc, QDomElement *root, QString tag, QString atrib);
// Text of the first element tag below root; empty when none.
QString ReadTagTextXML(QDomDocument *doc, QDomElement *root, QString tag);

// "<tag id=\"id_data\">data" - nothing is escaped, so callers nest markup;
// text that comes from outside must be escaped (QString::toHtmlEscaped) first.
QString OpenTag(QString tag, QString data, QString id, QString id_data);
QString CloseTag(QString tag);
QString InsertTag(QString tag, QString data, QString id, QString id_data);

bool isValidEmail(QString email);
}
