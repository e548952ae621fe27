/*
 * Asks for a folder, reduces text to file name characters and writes a finished report; the
 * functions share no state, and the caller joins folder and name into the path.
 */
#include "reports/relatoriocsv.h"

#include "app/filechooser.h"
#include "app/messagebox.h"
#include "common/textutils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextStream>

QString RelatorioCsv::escolherPasta(QWidget *parent, const QString &titulo)
{
    const QString pasta = Utility::existingDirectory(parent, titulo, QDir::currentPath());
    return pasta.isEmpty() ? QString() : QDir::toNativeSeparators(pasta);
}

QString RelatorioCsv::parteNome(const QString &texto)
{
    const QString plano = Utility::StrSemAcento(texto);
    QString out;
    // Plain ranges are used because QChar::isLetter() would accept letters of other alphabets;
    // "Açaí 500/ml" comes out as "Acai500ml".
    for (const QChar c : plano)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-'))
            out += c;
    return out;
}

bool RelatorioCsv::gravar(QWidget *parent, const QString &caminho, const QString &texto)
{
    const QString titulo = QStringLiteral("Gravar CSV");
    QFile file(caminho);
    // Text mode turns each "\n" into the platform's line end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning() << "RelatorioCsv" << caminho << file.errorString();
        Utility::information(parent, titulo, QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
        return false;
    }
    QTextStream out(&file);
    out << texto;
    // Text may still sit in a buffer: flushing and closing first lets the check below see a late
    // failure, such as a full disk.
    out.flush();
    file.close();
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        qWarning() << "RelatorioCsv" << caminho << file.errorString();
        Utility::critical(parent, titulo, QStringLiteral("Erro na gravação do arquivo!"));
        return false;
    }
    Utility::information(parent, titulo, QStringLiteral("Arquivo gravado com sucesso!"));
    return true;
}
