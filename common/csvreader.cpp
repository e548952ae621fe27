#include "common/csvreader.h"

#include <QFile>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTextCodec>

QList<QStandardItem *> Utility::standardItemListcsv;

namespace {
void dropUnfinishedRecord()
{
    qDeleteAll(Utility::standardItemListcsv);
    Utility::standardItemListcsv.clear();
}
} // namespace

QString Utility::decodificarTexto(const QByteArray &bytes)
{
    // "Unicode text" of a spreadsheet or a text editor is UTF-16 with its
    // byte-order mark: its every other byte is NUL, so it must be decoded
    // before the text is cut at a NUL.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QTextCodec *utf16 = QTextCodec::codecForUtfText(bytes, nullptr);
        if (utf16) {
            // The mark tells the byte order and is not part of the text.
            QString texto = utf16->toUnicode(bytes);
            const int zero = texto.indexOf(QChar(0));
            if (zero >= 0)
                texto.truncate(zero);
            return texto;
        }
    }
    QByteArray dados = bytes;
    const int zero = dados.indexOf('\0');
    if (zero >= 0)
        dados.truncate(zero);
    return decodificarOitoBits(dados);
}

QString Utility::decodificarOitoBits(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState estado;
    const QString texto = utf8->toUnicode(bytes.constData(), bytes.size(), &estado);
    if (estado.invalidChars == 0 && estado.remainingChars == 0)
        return texto;
    // Spreadsheets on Windows save "CSV" in the system's code page: a file
    // that is not UTF-8 is read as Windows-1252 (Latin-1 plus the quotes
    // and dashes of Windows), so "Jo\xe3o" is João and not "Jo\ufffdo".
    if (QTextCodec *cp1252 = QTextCodec::codecForName("Windows-1252"))
        return cp1252->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

void Utility::AnalizarCSV(QString fileName, QStandardItemModel *modelcsv, bool manterUltimo)
{
    QFile file(fileName);
    if (!modelcsv || !file.open(QIODevice::ReadOnly))
        return;
    // A record left over from an earlier file must not start this one.
    dropUnfinishedRecord();
    QString text = decodificarTexto(file.readAll());
    text.remove(QLatin1Char('\r'));

    QString field;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(';') || c == QLatin1Char('\n')) {
            checkString(modelcsv, field, c);
        } else if (i == n - 1) {
            field += c;
            checkString(modelcsv, field, QChar(0));
        } else {
            field += c;
        }
    }
    file.close();
    // The data ended right after a ';': the record's last field is empty.
    if (manterUltimo && field.isEmpty() && !standardItemListcsv.isEmpty()) {
        standardItemListcsv.append(new QStandardItem(QString()));
        modelcsv->appendRow(standardItemListcsv);
        standardItemListcsv.clear();
    }
    // What is left is an unfinished record (an open quotation or a final ';').
    dropUnfinishedRecord();
}

void Utility::checkString(QStandardItemModel *modelcsv, QString &temp, QChar character)
{
    if (temp.count(QLatin1Char('"')) % 2 == 1) {
        temp += character;
        return;
    }
    if (temp.size() >= 2 && temp.startsWith(QLatin1Char('"')) && temp.endsWith(QLatin1Char('"')))
        temp = temp.mid(1, temp.size() - 2);
    temp.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    standardItemListcsv.append(new QStandardItem(temp));
    if (character != QLatin1Char(';')) {
        modelcsv->appendRow(standardItemListcsv);
        standardItemListcsv.clear();
    }
    temp.clear();
}
