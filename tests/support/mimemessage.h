// Reads back an e-mail as a test SMTP server received it: the doubled dots
// undone, the top headers, the parts of a multipart message, quoted-printable
// text and RFC 2047 header words decoded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

namespace MimeMessage {

struct Parte {
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
    QByteArray corpo;
};

inline QByteArray semPontos(const QByteArray &wire)
{
    QByteArray m = wire;
    if (m.startsWith(".."))
        m.remove(0, 1);
    m.replace("\r\n..", "\r\n.");
    return m;
}

inline Parte lerParte(const QByteArray &texto)
{
    Parte p;
    const int fim = texto.indexOf("\r\n\r\n");
    QByteArray nome;
    for (QByteArray l : texto.left(fim).split('\n')) {
        l.replace("\r", "");
        if (l.trimmed().isEmpty())
            continue;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !nome.isEmpty()) {
            p.cabecalhos[nome] += "\r\n" + l;
            continue;
        }
        const int dois = l.indexOf(':');
        nome = l.left(dois).toLower();
        p.cabecalhos[nome] = l.mid(dois + 1).trimmed();
    }
    p.corpo = fim >= 0 ? texto.mid(fim + 4) : QByteArray();
    return p;
}

// The parts between "--frontier" lines; topo gets the message's own headers.
inline QList<Parte> partes(const QByteArray &mensagem, Parte *topo)
{
    QList<Parte> lista;
    const QByteArray marca("--frontier\r\n");
    int i = mensagem.indexOf(marca);
    *topo = lerParte(mensagem.left(i));
    while (i >= 0) {
        const int inicio = i + marca.size();
        const int proxima = mensagem.indexOf("\r\n--frontier", inicio);
        if (proxima < 0)
            break;
        lista << lerParte(mensagem.mid(inicio, proxima - inicio + 2));
        if (mensagem.mid(proxima, 16) == "\r\n--frontier--\r\n")
            break;
        i = proxima + 2;
    }
    return lista;
}

inline QByteArray decodificarQP(const QByteArray &qp)
{
    QByteArray t = qp;
    t.replace("=\r\n", "");
    QByteArray saida;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i) == '=' && i + 2 < t.size()) {
            saida += char(t.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            saida += t.at(i);
        }
    }
    return saida;
}

// The text part as the program wrote it (line breaks as "\n").
inline QString texto(const Parte &parte)
{
    QString t = QString::fromUtf8(decodificarQP(parte.corpo));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

inline QString decodificarCabecalho(const QByteArray &valor)
{
    static const QRegularExpression palavra(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    auto it = palavra.globalMatch(QString::fromLatin1(valor));
    if (!it.hasNext())
        return QString::fromUtf8(valor);
    QByteArray bytes;
    while (it.hasNext())
        bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

} // namespace MimeMessage
