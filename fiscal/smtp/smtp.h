// Sends one e-mail with file attachments to one recipient over SMTP with
// implicit TLS (encrypted from the first byte, port 465) and AUTH LOGIN.
//
// sendMail builds the whole message, starts the connection and returns; the
// dialogue runs from the event loop, one server reply at a time, and the
// client deletes itself when it ends, whatever the outcome. The outcome is
// the signal concluido (and status, with "Message sent" or "Failed to send
// message"); an unexpected reply (the server's reply, then in Portuguese
// what it refused), an attachment that cannot be read, a failed or dropped
// connection and a server that stops answering are also told in a warning
// box.
//
// The message is UTF-8 throughout: the subject as an RFC 2047 word when it is
// not plain ASCII, the text part quoted-printable, attachments in Base64 lines
// of 76 characters; it carries its Date and Message-ID. A header value with a
// line break is refused before anything is sent, and every line that starts
// with a dot goes with the dot doubled.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSslSocket;
class QTimer;

class Smtp : public QObject
{
    Q_OBJECT

public:
    Smtp(const QString &user, const QString &pass, const QString &host, int port = 465, int timeout = 30000);
    ~Smtp() override;

    // Clients that exist: each is made for one e-mail and deletes itself
    // once its dialogue ended, so none is left when no e-mail is on its way.
    static int emCurso() { return s_vivos; }

    void sendMail(const QString &from, const QString &to, const QString &subject, const QString &body,
                  QStringList files = QStringList());

    // The message as it goes after DATA, before the dots are doubled; empty
    // with the reason in erro when it cannot be built (a line break in a
    // header value, an attachment that cannot be read).
    static QByteArray montarMensagem(const QString &from, const QString &to, const QString &subject,
                                     const QString &body, const QStringList &files, QString *erro);
    // Every line that starts with "." gets a second one (RFC 5321, 4.5.2).
    static QByteArray duplicarPontos(const QByteArray &mensagem);

signals:
    void status(const QString &);
    // The end of the dialogue: true once the server took the message.
    void concluido(bool enviado);

private slots:
    void stateChanged(QAbstractSocket::SocketState socketState);
    void errorReceived(QAbstractSocket::SocketError socketError);
    void disconnected();
    void connected();
    void readyRead();

private:
    enum states { Tls, HandShake, Auth, User, Pass, Rcpt, Mail, Data, Init, Body, Quit, Close };

    void enviar(const QByteArray &comando);
    void responder(const QString &codigo);
    // Ends the dialogue and says why in a warning box (titled "Envio de
    // E-mail" unless another title is given).
    void falhar(const QString &texto, const QString &titulo = QString());
    // What the server refused, by the reply the client was waiting for.
    QString passoRecusado() const;
    void terminar(bool enviado);

    QSslSocket *socket = nullptr;
    QTimer *espera = nullptr;
    QString user;
    QString pass;
    QString host;
    int port = 465;
    int timeout = 30000;
    QByteArray message;
    QString from;
    QString rcpt;
    QString response;
    int state = Init;
    bool terminado = false;
    static inline int s_vivos = 0;
};
