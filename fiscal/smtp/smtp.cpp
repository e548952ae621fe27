/*
 * Composes a MIME message and sends it through an encrypted socket as a state machine driven by Qt
 * signals. sendMail builds and checks the message before connecting; from then on readyRead
 * gathers each reply and responder checks its code against the current state, sends the next
 * command and advances the state. One timer, restarted with each command, limits the wait for a
 * reply. Success and failure both pass through terminar, which sets terminado and emits the
 * outcome; the slots read that flag to tell a normal close from a lost connection. The object ends
 * itself with deleteLater, so it must be created with new, used for one e-mail and run under an
 * event loop.
 */
#include "fiscal/smtp/smtp.h"

#include "app/clock.h"
#include "app/messagebox.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSslSocket>
#include <QTimer>
#include <QUuid>

namespace {
const QString kTitulo = QStringLiteral("Envio de E-mail");
// The client's own boxes: an attachment it cannot read and a reply it did
// not expect keep the client's texts, followed by the file or the server's
// reply and by what was not done.
const QString kTituloCliente = QStringLiteral("Qt Simple SMTP client");
// Also works as a marker: sendMail recognises an attachment error by this beginning and picks the
// box title from it, so the error text must keep starting with it.
const QString kNaoAbriu = QStringLiteral("Couldn't open the file\n\n");
const QString kRespostaInesperada = QStringLiteral("Unexpected reply from SMTP server:\n\n");
constexpr int kLinhaBase64 = 76;

// A line break inside a header value would end that header, and the rest would be read as another
// header or as the start of the body.
bool temQuebra(const QString &valor)
{
    return valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n'));
}

// Control characters, tab included, count as not plain, so they get encoded too. An empty text
// counts as plain.
bool soAscii(const QString &valor)
{
    for (const QChar c : valor)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A header text as RFC 2047 words of at most 75 characters, folded; plain
// ASCII stays as it is.
QByteArray cabecalhoTexto(const QString &valor)
{
    if (soAscii(valor))
        return valor.toLatin1();
    QByteArray saida;
    QByteArray pedaco;
    auto fechar = [&]() {
        if (pedaco.isEmpty())
            return;
        // Readers drop the white space between two neighbouring encoded words, so the fold does
        // not add a space to the subject.
        if (!saida.isEmpty())
            saida += "\r\n ";
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    // Works by code point, so a character's UTF-8 bytes are never divided between two words, each
    // of which must decode by itself. Fifty letters "ã" are 100 bytes: 22 letters fill 44 bytes
    // and one more would make 46, so the words hold 22, 22 and 6 letters.
    const QVector<uint> codigos = valor.toUcs4();
    for (uint codigo : codigos) {
        const QByteArray bytes = QString::fromUcs4(&codigo, 1).toUtf8();
        // 45 bytes are 60 Base64 characters: the word stays within 75.
        if (pedaco.size() + bytes.size() > 45)
            fechar();
        pedaco += bytes;
    }
    // Writes the last, partly filled word.
    fechar();
    return saida;
}

// Quoted-printable lines of at most 76 characters; the text's line breaks
// become CR LF.
QByteArray quotedPrintable(const QString &texto)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray saida;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int n = 0; n < linhas.size(); ++n) {
        QString semCr = linhas.at(n);
        // CR is removed everywhere and CR LF is put back between lines, so texts with either kind
        // of line ending come out alike.
        semCr.remove(QLatin1Char('\r'));
        const QByteArray bytes = semCr.toUtf8();
        QByteArray linha;
        for (int i = 0; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes.at(i));
            // A space or tab at the end of a line may be lost in transport, so there it is written
            // as =20 or =09; elsewhere it stays as it is.
            const bool ultimo = i == bytes.size() - 1;
            QByteArray unidade;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                unidade = QByteArray(1, char(c));
            else
                unidade = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // The limit is 75 to leave room for the "=" of a soft break, and the unit moves to the
            // next line whole. With 74 characters written, "=C3" would reach 77, so the line is
            // closed first and no escape is cut in two.
            if (linha.size() + unidade.size() > 75) {
                saida += linha + "=\r\n";
                linha.clear();
            }
            linha += unidade;
        }
        saida += linha;
        if (n < linhas.size() - 1)
            saida += "\r\n";
    }
    return saida;
}

QByteArray base64EmLinhas(const QByteArray &dados)
{
    // 100 bytes become 136 characters, so one line of 76 and one of 60. The last line also ends in
    // CR LF; empty data gives no line.
    const QByteArray b64 = dados.toBase64();
    QByteArray saida;
    for (int i = 0; i < b64.size(); i += kLinhaBase64)
        saida += b64.mid(i, kLinhaBase64) + "\r\n";
    return saida;
}

// The attachment's name as a quoted parameter (RFC 2231 for names that are
// not plain ASCII).
QByteArray parametroNome(const QString &nome)
{
    if (soAscii(nome)) {
        QByteArray n = nome.toLatin1();
        // Backslashes go first: in the other order, the ones added before the quotes would be
        // doubled as well.
        n.replace('\\', "\\\\");
        n.replace('"', "\\\"");
        return "filename=\"" + n + "\"";
    }
    return "filename*=UTF-8''" + nome.toUtf8().toPercentEncoding();
}

QByteArray dataRfc5322(const QDateTime &momento)
{
    // Minutes from UTC, with the sign written apart so that hours and minutes are both taken from
    // the absolute value: -12600 seconds are -210 minutes, written "-0330".
    const int offset = momento.offsetFromUtc() / 60;
    const QString fuso = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, as mail dates require, whatever the
    // system's language.
    return (QLocale::c().toString(momento, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + fuso).toLatin1();
}

QByteArray dominio(const QString &endereco)
{
    // Gives the right side of the Message-ID. An address with no "@", with nothing after it or
    // with a domain that is not plain ASCII falls back to "localhost".
    const int arroba = endereco.lastIndexOf(QLatin1Char('@'));
    const QString d = arroba >= 0 ? endereco.mid(arroba + 1) : QString();
    return soAscii(d) && !d.isEmpty() ? d.toLatin1() : QByteArray("localhost");
}
} // namespace

Smtp::Smtp(const QString &user, const QString &pass, const QString &host, int port, int timeout)
    : user(user), pass(pass), host(host), port(port), timeout(timeout)
{
    ++s_vivos;
    socket = new QSslSocket(this);
    espera = new QTimer(this);
    espera->setSingleShot(true);
    connect(socket, &QSslSocket::readyRead, this, &Smtp::readyRead);
    connect(socket, &QSslSocket::connected, this, &Smtp::connected);
    connect(socket, &QSslSocket::errorOccurred, this, &Smtp::errorReceived);
    connect(socket, &QSslSocket::stateChanged, this, &Smtp::stateChanged);
    connect(socket, &QSslSocket::disconnected, this, &Smtp::disconnected);
    // Only logs. As ignoreSslErrors is not called, the socket gives up the handshake and the
    // failure reaches the user through errorReceived.
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            [](const QList<QSslError> &erros) {
                for (const QSslError &e : erros)
                    qWarning() << "Smtp: certificado do servidor recusado:" << e.errorString();
            });
    // Silence after QUIT is no failure, because the server has already accepted the message: the
    // client just closes and goes. At an earlier stage it ends the sending.
    connect(espera, &QTimer::timeout, this, [this] {
        if (state == Close && terminado) {
            socket->abort();
            deleteLater();
            return;
        }
        // The seconds are rounded up, so a timeout of 1500 ms is told as 2 and not as 1.
        falhar(QStringLiteral("O servidor de e-mail %1 não respondeu em %2 segundos.")
                   .arg(this->host)
                   .arg((this->timeout + 999) / 1000));
    });
}

Smtp::~Smtp()
{
    --s_vivos;
}

QByteArray Smtp::montarMensagem(const QString &from, const QString &to, const QString &subject, const QString &body,
                                const QStringList &files, QString *erro)
{
    erro->clear();
    for (const QString &valor : {from, to, subject}) {
        if (temQuebra(valor)) {
            *erro = QStringLiteral("O e-mail não foi enviado: um cabeçalho tem uma quebra de linha.");
            return QByteArray();
        }
    }
    QByteArray m;
    m += "To: " + to.toUtf8() + "\r\n";
    m += "From: " + from.toUtf8() + "\r\n";
    m += "Subject: " + cabecalhoTexto(subject) + "\r\n";
    m += "Date: " + dataRfc5322(Clock::now()) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + dominio(from) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=frontier\r\n\r\n";
    m += "--frontier\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    m += quotedPrintable(body) + "\r\n\r\n";

    if (files.isEmpty())
        qDebug() << "No attachments found";
    else
        qDebug() << "Files to be sent: " << files.size();
    for (const QString &caminho : files) {
        QFile arquivo(caminho);
        // A file that does not exist is left out and the e-mail still goes; one that exists but
        // cannot be opened stops the whole e-mail.
        if (!arquivo.exists()) {
            qDebug() << "Smtp: anexo inexistente deixado de fora" << caminho;
            continue;
        }
        if (!arquivo.open(QIODevice::ReadOnly)) {
            qDebug() << "Couldn't open the file";
            *erro = kNaoAbriu + caminho + QStringLiteral("\n\nO e-mail não foi enviado: não foi possível ler o anexo.");
            return QByteArray();
        }
        m += "--frontier\r\n";
        m += "Content-Type: application/octet-stream\r\n";
        m += "Content-Disposition: attachment; " + parametroNome(QFileInfo(caminho).fileName()) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        // Encoded lines end in CR LF, so the next delimiter starts on a line of its own.
        m += base64EmLinhas(arquivo.readAll());
    }
    m += "--frontier--\r\n";
    return m;
}

QByteArray Smtp::duplicarPontos(const QByteArray &mensagem)
{
    QByteArray saida = mensagem;
    // A line holding a single dot would end the message early at the server, which removes the
    // extra dot on arrival: "a", ".", "b" travels as "a", "..", "b". The replacement needs a CR LF
    // before the dot, so the first line is tested separately.
    saida.replace("\r\n.", "\r\n..");
    if (saida.startsWith('.'))
        saida.prepend('.');
    return saida;
}

void Smtp::sendMail(const QString &from, const QString &to, const QString &subject, const QString &body,
                    QStringList files)
{
    QString erro;
    message = montarMensagem(from, to, subject, body, files, &erro);
    // The envelope addresses go between angle brackets on one command line.
    for (const QString &endereco : {from, to}) {
        // Keeps the first reason found. Line breaks were already refused by montarMensagem, so
        // only blank addresses and angle brackets, which would upset the envelope commands, are
        // left to test.
        if (erro.isEmpty() && (endereco.trimmed().isEmpty() || endereco.contains(QLatin1Char('<'))
                               || endereco.contains(QLatin1Char('>'))))
            erro = QStringLiteral("O e-mail não foi enviado: endereço inválido \"%1\".").arg(endereco);
    }
    if (erro.isEmpty() && host.trimmed().isEmpty())
        erro = QStringLiteral("O e-mail não foi enviado: o servidor de e-mail não está configurado.");
    // Here concluido(false) is emitted before sendMail returns, so its receivers must be connected
    // before the call.
    if (!erro.isEmpty()) {
        falhar(erro, erro.startsWith(kNaoAbriu) ? kTituloCliente : kTitulo);
        return;
    }
    this->from = from;
    rcpt = to;
    // The server speaks first, so the machine starts out waiting for its greeting.
    state = Init;
    socket->connectToHostEncrypted(host, quint16(port));
    // This first period covers the connection, the TLS handshake and the greeting together.
    espera->start(timeout);
}

void Smtp::enviar(const QByteArray &comando)
{
    socket->write(comando);
    socket->flush();
    // The limit applies to each reply, not to the whole e-mail, which may take longer in total.
    espera->start(timeout);
}

void Smtp::readyRead()
{
    qDebug() << "readyRead";
    for (;;) {
        // An incomplete line stays in the socket's buffer until the next signal. The loop is
        // needed because one signal may bring several lines.
        if (!socket->canReadLine())
            return;
        const QByteArray linha = socket->readLine();
        // Kept in a member because the lines of one reply may arrive over several signals; it is
        // cleared only after responder has used it.
        response += QString::fromUtf8(linha);
        // "250-..." continues a reply of several lines; "250 ..." ends it.
        if (linha.size() >= 4 && linha.at(3) == '-')
            continue;
        const QString codigo = QString::fromLatin1(linha.left(3));
        qDebug() << "Server response code:" << codigo;
        qDebug() << "Server response: " << response.trimmed();
        // The answer to QUIT ends the client whatever its code, since the outcome was already
        // announced.
        if (state == Close) {
            espera->stop();
            socket->disconnectFromHost();
            deleteLater();
            return;
        }
        // A refusal closes the socket inside this call, so the next canReadLine is false and the
        // loop ends.
        responder(codigo);
        response.clear();
    }
}

void Smtp::responder(const QString &codigo)
{
    struct Passo {
        int estado;
        const char *codigo;
    };
    // Each state is named for the step taken once its reply arrives: Mail waits for the 235 that
    // accepts the login, then sends MAIL FROM. The match is exact, so any other code, even another
    // positive one, counts as a refusal. A new state needs its row here as well as its case below.
    static const Passo esperados[] = {{Init, "220"}, {HandShake, "250"}, {Auth, "250"}, {User, "334"},
                                      {Pass, "334"}, {Mail, "235"}, {Rcpt, "250"}, {Data, "250"},
                                      {Body, "354"}, {Quit, "250"}};
    bool esperado = false;
    for (const Passo &p : esperados)
        if (p.estado == state && codigo == QLatin1String(p.codigo))
            esperado = true;
    if (!esperado) {
        falhar(kRespostaInesperada + response.trimmed()
                   + QStringLiteral("\n\nO e-mail não foi enviado: o servidor de e-mail %1 recusou %2.")
                         .arg(host, passoRecusado()),
               kTituloCliente);
        return;
    }

    switch (state) {
    case Init:
        enviar("EHLO localhost\r\n");
        state = HandShake;
        break;
    case HandShake:
        // The connection is encrypted from its first byte: there is no
        // STARTTLS step, only the greeting again.
        if (!socket->isEncrypted()) {
            socket->startClientEncryption();
            if (!socket->waitForEncrypted(timeout))
                qWarning() << "Smtp:" << socket->errorString();
        }
        enviar("EHLO localhost\r\n");
        state = Auth;
        break;
    case Auth:
        enviar("AUTH LOGIN\r\n");
        state = User;
        break;
    case User:
        enviar(user.toUtf8().toBase64() + "\r\n");
        state = Pass;
        break;
    case Pass:
        enviar(pass.toUtf8().toBase64() + "\r\n");
        state = Mail;
        break;
    case Mail:
        enviar("MAIL FROM:<" + from.toUtf8() + ">\r\n");
        state = Rcpt;
        break;
    case Rcpt:
        enviar("RCPT TO:<" + rcpt.toUtf8() + ">\r\n");
        state = Data;
        break;
    case Data:
        enviar("DATA\r\n");
        state = Body;
        break;
    case Body:
        // The end mark is added after the dots are doubled; otherwise its own dot would be doubled
        // and the server would go on waiting for the end.
        enviar(duplicarPontos(message) + "\r\n.\r\n");
        state = Quit;
        break;
    case Quit:
        enviar("QUIT\r\n");
        // The 250 just received means that the server took the message, so success is announced
        // without waiting for the answer to QUIT. The state changes first, so that receivers of
        // the signal find the dialogue closed.
        state = Close;
        terminar(true);
        break;
    default:
        break;
    }
}

QString Smtp::passoRecusado() const
{
    // Each state waits for the reply to the command sent before it.
    switch (state) {
    case Init: return QStringLiteral("a conexão");
    case HandShake: case Auth: return QStringLiteral("a apresentação (EHLO)");
    case User: return QStringLiteral("a autenticação (AUTH LOGIN)");
    case Pass: return QStringLiteral("o usuário da conta de envio");
    // The server judges the login only once it has the password, so its refusal cannot tell which
    // of the two was wrong.
    case Mail: return QStringLiteral("o usuário ou a senha da conta de envio");
    case Rcpt: return QStringLiteral("o remetente %1").arg(from);
    case Data: return QStringLiteral("o destinatário %1").arg(rcpt);
    case Body: return QStringLiteral("o início da mensagem (DATA)");
    case Quit: return QStringLiteral("a mensagem");
    default: return QStringLiteral("o comando enviado");
    }
}

void Smtp::terminar(bool enviado)
{
    // Set before the signals, so that whatever their receivers set off already finds the dialogue
    // ended and cannot announce a second outcome.
    terminado = true;
    emit status(enviado ? tr("Message sent") : tr("Failed to send message"));
    emit concluido(enviado);
}

void Smtp::falhar(const QString &texto, const QString &titulo)
{
    if (terminado)
        return;
    state = Close;
    espera->stop();
    // Must come before abort, which can emit disconnected: with terminado still false, that slot
    // would call falhar again and report a dropped connection in place of the real reason.
    socket->disconnect(this);
    socket->abort();
    qWarning() << "Smtp:" << texto;
    // The outcome is signalled before the box is shown, so receivers learn of it first; deletion
    // is requested only after the box.
    terminar(false);
    Utility::warning(nullptr, titulo.isEmpty() ? kTitulo : titulo, texto);
    deleteLater();
}

void Smtp::connected()
{
    qDebug() << "Connected ";
}

void Smtp::disconnected()
{
    qDebug() << "disconneted";
    qDebug() << "error " << socket->errorString();
    // After success the connection is expected to close, with or without an answer to QUIT.
    // readyRead may have asked for deletion already; asking twice does no harm.
    if (terminado) {
        espera->stop();
        deleteLater();
        return;
    }
    falhar(QStringLiteral("A conexão com o servidor de e-mail %1 foi encerrada antes do envio.").arg(host));
}

void Smtp::errorReceived(QAbstractSocket::SocketError socketError)
{
    qDebug() << "error " << socketError << socket->errorString();
    // A server that closes the connection after QUIT also raises an error here, which must not
    // turn a sent e-mail into a failure.
    if (terminado)
        return;
    falhar(QStringLiteral("Falha na conexão com o servidor de e-mail %1:%2\n\n%3")
               .arg(host)
               .arg(port)
               .arg(socket->errorString()));
}

void Smtp::stateChanged(QAbstractSocket::SocketState socketState)
{
    qDebug() << "stateChanged " << socketState;
}
