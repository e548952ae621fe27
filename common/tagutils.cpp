/*
 * Writes and reads XML elements through the Qt DOM, joins markup strings, and checks the shape of
 * an e-mail address. The string side is layered: InsertTag is OpenTag followed by CloseTag, so a
 * caller can also use those two apart and put nested markup between them.
 */
#include "common/tagutils.h"

#include <QRegularExpression>

QDomElement Utility::InsertTagXML(QDomDocument *doc, QDomElement *raiz, QString tag, QString txt, QString atrib,
                                  QString atribdata)
{
    QDomElement element = doc->createElement(tag);
    if (!atrib.isEmpty())
        element.setAttribute(atrib, atribdata);
    element.appendChild(doc->createTextNode(txt));
    raiz->appendChild(element);
    return element;
}

QString Utility::ReadTagAtribXML(QDomDocument *, QDomElement *root, QString tag, QString atrib)
{
    const QDomNodeList nodes = root->elementsByTagName(tag);
    if (nodes.isEmpty())
        return QString();
    return nodes.at(0).toElement().attribute(atrib);
}

QString Utility::ReadTagTextXML(QDomDocument *, QDomElement *root, QString tag)
{
    // elementsByTagName searches at any depth, in document order, so a nested element that comes
    // earlier wins over a direct child of root.
    const QDomNodeList nodes = root->elementsByTagName(tag);
    if (nodes.isEmpty())
        return QString();
    return nodes.at(0).toElement().text();
}

QString Utility::OpenTag(QString tag, QString data, QString id, QString id_data)
{
    QString out = QLatin1Char('<') + tag;
    if (!id.isEmpty())
        out += QLatin1Char(' ') + id + QStringLiteral("=\"") + id_data + QLatin1Char('"');
    return out + QLatin1Char('>') + data;
}

QString Utility::CloseTag(QString tag)
{
    return QStringLiteral("</") + tag + QLatin1Char('>');
}

QString Utility::InsertTag(QString tag, QString data, QString id, QString id_data)
{
    return OpenTag(tag, data, id, id_data) + CloseTag(tag);
}

bool Utility::isValidEmail(QString email)
{
    // The anchored pattern has to cover the whole text, so a blank before or after the address
    // fails; callers trim first.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(email).hasMatch();
}
