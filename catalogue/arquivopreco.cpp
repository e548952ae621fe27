/*
 * Formats price rows as text lines for two files, one separated by semicolons and one with fixed
 * positions, and leaves the writing to the caller.
 */
#include "catalogue/arquivopreco.h"

QString ArquivoPreco::campoCsv(const QString &campo)
{
    if (!campo.contains(QLatin1Char(';')) && !campo.contains(QLatin1Char('"')) && !campo.contains(QLatin1Char('\n'))
        && !campo.contains(QLatin1Char('\r')))
        return campo;
    QString out = campo;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString ArquivoPreco::linhaPrecoCsv(int idPreco, const QString &codigo, const QString &item, const QString &descricao,
                                    const QString &tipo, const QString &tamanho, Money preco, Money precoOnline)
{
    // The format string already puts this field in quotes, so only inner quotes are doubled;
    // campoCsv could wrap it a second time.
    QString code = codigo;
    code.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QStringLiteral("%1;\"%2\";%3;%4;%5;%6;%7;%8\n")
        .arg(idPreco)
        .arg(code, campoCsv(item), campoCsv(descricao), campoCsv(tipo), campoCsv(tamanho))
        .arg(preco.toPlain(), precoOnline.toPlain());
}

QString ArquivoPreco::linhaMgv5(int vendafrac, const QString &codigo, Money preco, int validade, const QString &item)
{
    bool ok = false;
    // A code that is no number becomes 000000. With vendafrac 0, code "12", 1250 cents, validade 5
    // and item "Queijo" the line is 01000000012001250005Queijo.
    const qlonglong code = codigo.trimmed().toLongLong(&ok);
    const qlonglong cents = preco.cents();
    return QStringLiteral("0100%1%2%3%4%5\n")
        .arg(vendafrac)
        .arg(ok ? code : 0, 6, 10, QLatin1Char('0'))
        .arg(cents, 6, 10, QLatin1Char('0'))
        .arg(validade, 3, 10, QLatin1Char('0'))
        .arg(item.left(25));
}
