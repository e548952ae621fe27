#include "fiscal/pacotecupons.h"

#include "common/textutils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>

QString PacoteCupons::nomeSeguro(const QString &texto)
{
    const QString semAcento = Utility::StrSemAcento(texto);
    QString saida;
    for (const QChar c : semAcento) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            saida += c;
    }
    return saida;
}

QString PacoteCupons::parteNomeMensal(const QString &loja)
{
    QString nome = loja;
    nome.replace(QLatin1Char(' '), QLatin1Char('_'));
    nome = nomeSeguro(nome);
    return nome.isEmpty() ? QStringLiteral("loja") : nome;
}

QString PacoteCupons::parteNomeManual(const QString &loja)
{
    QString nome = loja.simplified();
    nome.remove(QLatin1Char(' '));
    nome = nomeSeguro(nome);
    return nome.isEmpty() ? QStringLiteral("loja") : nome;
}

bool PacoteCupons::nomeCupomValido(const QString &nome)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return forma.match(nome).hasMatch() && !nome.contains(QStringLiteral(".."));
}

bool PacoteCupons::copiarCupom(const QString &origem, const QString &destino, const QString &nome)
{
    if (!nomeCupomValido(nome)) {
        qWarning() << "PacoteCupons: nome de cupom recusado" << nome;
        return false;
    }
    const QString arquivo = nome + QStringLiteral(".xml");
    return QFile::copy(QDir(origem).filePath(arquivo), QDir(destino).filePath(arquivo));
}

bool PacoteCupons::compactar(const QString &pasta, const QString &arquivo)
{
    QFile::remove(arquivo);
    if (!JlCompress::compressDir(arquivo, pasta, true)) {
        qWarning() << "PacoteCupons: ZIP não criado" << arquivo;
        return false;
    }
    // A month without coupons gives a ZIP without entries, which the reader
    // below does not open: that one only has to be there.
    if (QDir(pasta).isEmpty())
        return QFileInfo(arquivo).size() > 0;
    QuaZip zip(arquivo);
    if (!zip.open(QuaZip::mdUnzip)) {
        qWarning() << "PacoteCupons: ZIP criado não abre" << arquivo << zip.getZipError();
        return false;
    }
    zip.close();
    return true;
}

QString PacoteCupons::assunto(const QDate &hoje, const QString &loja)
{
    return QStringLiteral("Envio de Cupons Fiscais (%1) - %2 ").arg(hoje.toString(QStringLiteral("dd/MM/yy")), loja);
}

QString PacoteCupons::corpo(const QString &mes, const QString &loja)
{
    return QStringLiteral("Olá, esta é uma mensagem automática enviada pelo Sistema Moxaro.\n")
        + QStringLiteral("Segue o arquivo contendo os cupons fiscais emitidos no mês %1 por %2\n").arg(mes, loja)
        + QStringLiteral("Favor não responder esse email.\n") + QStringLiteral("Att. %1\n\n").arg(loja);
}
