/*
 * Plays the server side of a mail delivery over TLS, with a scripted reply for each step, and
 * keeps the commands, credentials and messages it received. iniciar makes a certificate and starts
 * listening; trust then makes the process accept that certificate. Each connection has a session
 * holding its unread bytes and its place in the dialogue: complete lines go to linha, which
 * updates the session and has enviar send the step's reply. A scripted reply can also be silence
 * or a dropped connection.
 */
#include "tests/support/fakesmtpserver.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

FakeSmtpServer::FakeSmtpServer(QObject *parent)
    : QTcpServer(parent)
{
    restaurar();
}

FakeSmtpServer::~FakeSmtpServer()
{
    // The sockets are children, deleted by the base destructor once m_sessoes is gone; cut off
    // here, they can't call back into it.
    for (QSslSocket *s : m_sessoes.keys())
        s->disconnect(this);
}

void FakeSmtpServer::restaurar()
{
    m_respostas.clear();
    m_respostas[Saudacao] = "220 fake.test ESMTP pronto\r\n";
    // Several lines in one piece, as real servers answer EHLO.
    m_respostas[Ehlo] = "250-fake.test\r\n250-AUTH LOGIN PLAIN\r\n250 8BITMIME\r\n";
    m_respostas[Auth] = "334 VXNlcm5hbWU6\r\n";
    // Sent once the user name has come in, so it is the prompt for the password; the reply under
    // Senha then closes the login.
    m_respostas[Usuario] = "334 UGFzc3dvcmQ6\r\n";
    m_respostas[Senha] = "235 2.7.0 Authentication successful\r\n";
    m_respostas[Mail] = "250 2.1.0 Ok\r\n";
    m_respostas[Rcpt] = "250 2.1.5 Ok\r\n";
    m_respostas[Data] = "354 End data with <CR><LF>.<CR><LF>\r\n";
    m_respostas[Mensagem] = "250 2.0.0 Ok: queued\r\n";
    m_respostas[Quit] = "221 2.0.0 Bye\r\n";
}

// Forgets what was recorded but leaves the scripted replies alone, the reverse of restaurar.
void FakeSmtpServer::limpar()
{
    m_comandos.clear();
    m_mensagens.clear();
    m_usuario.clear();
    m_senha.clear();
    m_conexoes = 0;
}

bool FakeSmtpServer::iniciar()
{
    if (!m_dir.isValid()) {
        m_erro = QStringLiteral("pasta temporária");
        return false;
    }
    const QString chave = m_dir.filePath(QStringLiteral("chave.pem"));
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    // The key must be EC to match the QSsl::Ec used to read it below, and -nodes leaves it without
    // a passphrase. The subjectAltName lets a client that connects by address match the
    // certificate's host.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                   QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert});
    // Also false when openssl can't be started; stderr is then empty and m_erro holds only the
    // prefix.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_erro = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile c(cert);
    QFile k(chave);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("certificado não lido");
        return false;
    }
    m_cert = QSslCertificate(c.readAll(), QSsl::Pem);
    m_chave = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    if (m_cert.isNull() || m_chave.isNull()) {
        m_erro = QStringLiteral("certificado inválido");
        return false;
    }
    // No port is given, so the system picks a free one.
    if (!listen(QHostAddress::LocalHost)) {
        m_erro = errorString();
        return false;
    }
    return true;
}

// Call after iniciar, which fills m_cert, and before the client creates its socket: a socket takes
// the default configuration when it is made. The change holds for the whole process.
void FakeSmtpServer::trust() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(m_cert);
    QSslConfiguration::setDefaultConfiguration(config);
}

void FakeSmtpServer::incomingConnection(qintptr socketDescriptor)
{
    auto *s = new QSslSocket(this);
    if (!s->setSocketDescriptor(socketDescriptor)) {
        delete s;
        return;
    }
    // Counted before the handshake, so a client that rejects the certificate still adds one.
    ++m_conexoes;
    m_sessoes.insert(s, Sessao());
    s->setLocalCertificate(m_cert);
    s->setPrivateKey(m_chave);
    // TLS starts at once, without STARTTLS, so the greeting has to wait until the channel is
    // encrypted.
    connect(s, &QSslSocket::encrypted, this, [this, s] { enviar(s, Saudacao); });
    connect(s, &QSslSocket::readyRead, this, [this, s] {
        // Without this check, operator[] would create a new session for a socket already dropped.
        if (!m_sessoes.contains(s))
            return;
        m_sessoes[s].buffer += s->readAll();
        // A step may drop the connection: the session is looked up each time.
        while (m_sessoes.contains(s)) {
            QByteArray &buffer = m_sessoes[s].buffer;
            const int fim = buffer.indexOf("\r\n");
            if (fim < 0)
                return;
            const QByteArray l = buffer.left(fim);
            buffer.remove(0, fim + 2);
            linha(s, l);
        }
    });
    connect(s, &QSslSocket::disconnected, this, [this, s] {
        m_sessoes.remove(s);
        s->deleteLater();
    });
    s->startServerEncryption();
}

void FakeSmtpServer::enviar(QSslSocket *s, Passo passo)
{
    const QByteArray resposta = m_respostas.value(passo);
    if (resposta == calar())
        return;
    if (resposta == derrubar()) {
        // The session goes first, which ends the reading loop, and the signals are cut before
        // abort() so that the disconnected handler doesn't run as well.
        m_sessoes.remove(s);
        s->disconnect(this);
        s->abort();
        s->deleteLater();
        return;
    }
    s->write(resposta);
    s->flush();
}

void FakeSmtpServer::linha(QSslSocket *s, const QByteArray &l)
{
    // This reference dies if enviar drops the connection, so every branch changes the session
    // before it sends.
    Sessao &sessao = m_sessoes[s];
    if (sessao.dados) {
        if (l == ".") {
            sessao.dados = false;
            m_mensagens << sessao.mensagem;
            sessao.mensagem.clear();
            emit mensagemRecebida();
            enviar(s, Mensagem);
        } else {
            // Lines are kept as sent: a leading dot that the client doubled stays doubled in the
            // message.
            sessao.mensagem += l + "\r\n";
        }
        return;
    }
    m_comandos << l;
    const QByteArray verbo = l.left(4).toUpper();
    // Credentials are tested before the verbs, because a base64 line could begin with the same
    // four letters as a command.
    if (sessao.proximo == Usuario) {
        m_usuario = QString::fromUtf8(QByteArray::fromBase64(l));
        sessao.proximo = Senha;
        enviar(s, Usuario);
    } else if (sessao.proximo == Senha) {
        m_senha = QString::fromUtf8(QByteArray::fromBase64(l));
        // Ends the wait for credentials whatever the scripted reply says, so after a refusal the
        // next line is read as a command again.
        sessao.proximo = Mail;
        enviar(s, Senha);
    } else if (verbo == "EHLO") {
        enviar(s, Ehlo);
    } else if (l.toUpper() == "AUTH LOGIN") {
        sessao.proximo = Usuario;
        enviar(s, Auth);
    } else if (verbo == "MAIL") {
        enviar(s, Mail);
    } else if (verbo == "RCPT") {
        enviar(s, Rcpt);
    } else if (verbo == "DATA") {
        // Only a 354 reply opens the message. If the script refuses with, say, 554, the following
        // lines are still taken as commands.
        sessao.dados = m_respostas.value(Data).startsWith("354");
        enviar(s, Data);
    } else if (verbo == "QUIT") {
        enviar(s, Quit);
        // The scripted reply to QUIT may itself have dropped the connection.
        if (m_sessoes.contains(s))
            s->disconnectFromHost();
    } else {
        s->write("502 5.5.2 Error: command not recognized\r\n");
    }
}
