// A small SMTP server over implicit TLS on 127.0.0.1 for tests. It plays the
// server side of the dialogue (greeting, EHLO, AUTH LOGIN, MAIL, RCPT, DATA,
// QUIT), records every command line and the message, and can be told to
// answer otherwise at any step: a refusal, no answer, or a dropped
// connection.
//
// Its certificate is made when a test starts (openssl, a throwaway key for
// 127.0.0.1 that lives in a temporary folder), and trust() adds it to the
// program's trusted certificates.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

class QSslSocket;

class FakeSmtpServer : public QTcpServer
{
    Q_OBJECT

public:
    // The steps of the dialogue whose answer can be changed.
    enum Passo { Saudacao, Ehlo, Auth, Usuario, Senha, Mail, Rcpt, Data, Mensagem, Quit };
    // What the server does at a step: its reply text (with CR LF), or one of
    // these two.
    static QByteArray derrubar() { return QByteArrayLiteral("<derrubar>"); }
    static QByteArray calar() { return QByteArrayLiteral("<calar>"); }

    explicit FakeSmtpServer(QObject *parent = nullptr);
    ~FakeSmtpServer() override;

    // Makes the certificate and listens; false (with the reason in erro())
    // when either fails.
    bool iniciar();
    quint16 porta() const { return serverPort(); }
    QString erro() const { return m_erro; }
    // The client trusts the server's certificate from now on.
    void trust() const;

    void responder(Passo passo, const QByteArray &resposta) { m_respostas[passo] = resposta; }
    void restaurar();

    // Every command line the client sent outside the message, without CR LF.
    const QList<QByteArray> &comandos() const { return m_comandos; }
    // The message as it came after DATA, dots as on the wire, without the
    // final ".".
    const QList<QByteArray> &mensagens() const { return m_mensagens; }
    QString usuario() const { return m_usuario; }
    QString senha() const { return m_senha; }
    int conexoes() const { return m_conexoes; }
    void limpar();

signals:
    void mensagemRecebida();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Sessao {
        Passo proximo = Ehlo;
        bool dados = false;
        QByteArray buffer;
        QByteArray mensagem;
    };
    void linha(QSslSocket *s, const QByteArray &linha);
    void enviar(QSslSocket *s, Passo passo);

    QTemporaryDir m_dir;
    QSslCertificate m_cert;
    QSslKey m_chave;
    QString m_erro;
    QHash<int, QByteArray> m_respostas;
    QHash<QSslSocket *, Sessao> m_sessoes;
    QList<QByteArray> m_comandos;
    QList<QByteArray> m_mensagens;
    QString m_usuario;
    QString m_senha;
    int m_conexoes = 0;
};
