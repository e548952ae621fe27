// The SMTP client against a fake SMTP server over TLS on 127.0.0.1: the
// dialogue and the MIME message it sends, dot-stuffing, header values with
// line breaks, and every way the delivery can fail (refused password,
// dropped connection, silent server, untrusted certificate, unreadable
// attachment), each reported.
#include "app/clock.h"
#include "fiscal/smtp/smtp.h"
#include "tests/support/fakesmtpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/mimemessage.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace MimeMessage;

namespace {
// Serves as both login and default sender. The Message-ID check and the "sender" row spell out its
// domain or full address as literals, so a change here has to be repeated there.
const QString kConta = QStringLiteral("loja@exemplo.com.br");
const QString kSenha = QStringLiteral("s3nh@ segr3ta");
const QString kContador = QStringLiteral("contador@exemplo.com.br");

} // namespace

// Tests send through enviar(), which builds a fresh client and leaves its traces in m_status and
// m_liberado. They then compare three sides: the result, the message boxes caught by a local
// MessageRecorder, and what the fake server recorded.
class TestSmtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void deliversTheMessage();
    void dotsAtLineStartAreDoubled();
    void withoutAttachmentsEndsAfterTheText();
    void refusalShowsTheServersReply_data();
    void refusalShowsTheServersReply();
    void droppedConnectionIsReported_data();
    void droppedConnectionIsReported();
    void silentServerTimesOut();
    void untrustedCertificateIsRefused();
    void lineBreakInHeaderSendsNothing_data();
    void lineBreakInHeaderSendsNothing();
    void unreadableAttachmentSendsNothing();

private:
    // Sends and waits for the end; true when the client reported success.
    bool enviar(const QString &assunto, const QString &corpo, const QStringList &anexos, int timeout = 5000,
                quint16 porta = 0, const QString &para = kContador, const QString &de = kConta);

    // One server shared by the tests, so its scripted replies and records must be reset between
    // them; init() does that.
    FakeSmtpServer m_server;
    QTemporaryDir m_dir;
    // The status emissions of the last enviar(), one argument list per emission.
    QList<QVariantList> m_status;
    // True when the client of the last enviar() was destroyed within five seconds of the wait for
    // its result.
    bool m_liberado = false;
};

void TestSmtp::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY2(m_server.iniciar(), qPrintable(m_server.erro()));
    // Only this server is made trusted. untrustedCertificateIsRefused() starts a second one
    // without this call and relies on the difference.
    m_server.trust();
    QVERIFY(m_dir.isValid());
}

// QtTest runs this before every test function and every data row, so a refusal scripted for one
// row cannot reach the next, and the counts of commands, messages and connections belong to a
// single send.
void TestSmtp::init()
{
    m_server.restaurar();
    m_server.limpar();
    // deliversTheMessage() expects exactly this date and time in the Date header.
    Clock::set(QDateTime(QDate(2022, 1, 15), QTime(9, 30)));
}

// A porta of 0 means the shared server. The result is true only if concluido came exactly once and
// carried true, so false covers both a reported failure and no signal at all; callers tell them
// apart by the message boxes.
bool TestSmtp::enviar(const QString &assunto, const QString &corpo, const QStringList &anexos, int timeout,
                      quint16 porta, const QString &para, const QString &de)
{
    // Created without a parent and never deleted here: the client has to destroy itself, and the
    // QPointer turns null when it does.
    auto *cliente = new Smtp(kConta, kSenha, QStringLiteral("127.0.0.1"), porta ? porta : m_server.porta(), timeout);
    QPointer<Smtp> vivo(cliente);
    QSignalSpy fim(cliente, &Smtp::concluido);
    QSignalSpy status(cliente, &Smtp::status);
    cliente->sendMail(de, para, assunto, corpo, anexos);
    // sendMail() may already have emitted concluido before returning. wait() only notices new
    // emissions, so calling it then would idle for the whole timeout plus five seconds.
    if (fim.isEmpty())
        fim.wait(timeout + 5000);
    // The client goes by itself once the dialogue is over.
    m_liberado = QTest::qWaitFor([&vivo] { return vivo.isNull(); }, 5000);
    // The spy is a list of emissions, so this copy outlives it.
    m_status = status;
    return fim.size() == 1 && fim.first().first().toBool();
}

void TestSmtp::deliversTheMessage()
{
    MessageRecorder caixas;
    const QString zip = m_dir.filePath(QStringLiteral("12_21_Pizzaria.zip"));
    QByteArray binario;
    // 37 is odd, so any 256 consecutive steps produce every byte value once, including NUL, CR and
    // LF. The 1500 bytes become 2000 base64 characters, enough to force line wrapping.
    for (int i = 0; i < 1500; ++i)
        binario += char((i * 37) & 0xff);
    QFile f(zip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(binario);
    f.close();
    const QString assunto = QStringLiteral("Envio de Cupons Fiscais (15/01/22) - Pizzaria São João ");
    const QString corpo = QStringLiteral("Olá, esta é uma mensagem automática.\nSegue o mês 12/2021\nAtt. Pizzaria\n\n");
    // The first path does not exist. The client must skip it without a message box and still
    // deliver the zip.
    QVERIFY(enviar(assunto, corpo, {m_dir.filePath(QStringLiteral("nao-existe.csv")), zip}));
    QCOMPARE(caixas.count(), 0);
    QVERIFY(m_liberado);
    QCOMPARE(m_status.size(), 1);
    QCOMPARE(m_status.first().first().toString(), QStringLiteral("Message sent"));

    // The dialogue, in order.
    QCOMPARE(m_server.comandos(),
             (QList<QByteArray>{"EHLO localhost", "EHLO localhost", "AUTH LOGIN", kConta.toUtf8().toBase64(),
                                kSenha.toUtf8().toBase64(), "MAIL FROM:<" + kConta.toUtf8() + ">",
                                "RCPT TO:<" + kContador.toUtf8() + ">", "DATA", "QUIT"}));
    QCOMPARE(m_server.usuario(), kConta);
    QCOMPARE(m_server.senha(), kSenha);

    QCOMPARE(m_server.mensagens().size(), 1);
    // Dot-stuffing is undone first, because the MIME parts must be read as the recipient would see
    // them.
    const QByteArray mensagem = semPontos(m_server.mensagens().first());
    QVERIFY(mensagem.endsWith("\r\n--frontier--\r\n\r\n"));
    Parte topo;
    const QList<Parte> lista = partes(mensagem, &topo);
    QCOMPARE(topo.cabecalhos.value("to"), kContador.toUtf8());
    QCOMPARE(topo.cabecalhos.value("from"), kConta.toUtf8());
    QCOMPARE(decodificarCabecalho(topo.cabecalhos.value("subject")), assunto);
    QVERIFY(topo.cabecalhos.value("subject").startsWith("=?UTF-8?B?"));
    // The weekday and the UTC offset are matched by shape only, since the offset depends on the
    // time zone of the machine running the test.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2}, 15 Jan 2022 09:30:00 [+-][0-9]{4}$"))
                .match(QString::fromLatin1(topo.cabecalhos.value("date")))
                .hasMatch());
    QVERIFY(topo.cabecalhos.value("message-id").endsWith("@exemplo.com.br>"));
    QCOMPARE(topo.cabecalhos.value("mime-version"), QByteArray("1.0"));
    QCOMPARE(topo.cabecalhos.value("content-type"), QByteArray("multipart/mixed; boundary=frontier"));

    // The text, then the one attachment that exists.
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista.at(0).cabecalhos.value("content-type"), QByteArray("text/plain; charset=UTF-8"));
    QCOMPARE(lista.at(0).cabecalhos.value("content-transfer-encoding"), QByteArray("quoted-printable"));
    QByteArray texto = decodificarQP(lista.at(0).corpo);
    QString lido = QString::fromUtf8(texto);
    lido.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The client adds two line breaks after the body, here on top of the two that corpo already
    // ends with.
    QCOMPARE(lido, corpo + QStringLiteral("\n\n"));

    const Parte &anexo = lista.at(1);
    QCOMPARE(anexo.cabecalhos.value("content-type"), QByteArray("application/octet-stream"));
    QCOMPARE(anexo.cabecalhos.value("content-disposition"), QByteArray("attachment; filename=\"12_21_Pizzaria.zip\""));
    QCOMPARE(anexo.cabecalhos.value("content-transfer-encoding"), QByteArray("base64"));
    // Splitting at LF leaves the CR on each line, so 77 allows 76 base64 characters plus that CR.
    for (const QByteArray &l : anexo.corpo.split('\n'))
        QVERIFY(l.size() <= 77);
    // fromBase64() skips the line breaks by default, so the wrapped text can be decoded as it
    // stands.
    QCOMPARE(QByteArray::fromBase64(anexo.corpo), binario);
}

void TestSmtp::dotsAtLineStartAreDoubled()
{
    const QString corpo = QStringLiteral(".\n.x\n..\n.\n.\nfim");
    QVERIFY(enviar(QStringLiteral("pontos"), corpo, {}));
    QCOMPARE(m_server.mensagens().size(), 1);
    const QByteArray wire = m_server.mensagens().first();
    // Checked on the raw bytes: "." travels as "..", ".x" as "..x" and ".." as "...". A lone dot
    // sent as it is would end the DATA phase and cut the message there.
    QVERIFY(wire.contains("\r\n..\r\n..x\r\n...\r\n..\r\n..\r\nfim"));
    Parte topo;
    const QList<Parte> lista = partes(semPontos(wire), &topo);
    QString lido = QString::fromUtf8(decodificarQP(lista.at(0).corpo));
    lido.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(lido, corpo + QStringLiteral("\n\n"));
}

void TestSmtp::withoutAttachmentsEndsAfterTheText()
{
    QVERIFY(enviar(QStringLiteral("só texto"), QStringLiteral("linha"), {}));
    const QByteArray m = semPontos(m_server.mensagens().first());
    QVERIFY(m.endsWith("--frontier\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Transfer-Encoding: quoted-printable\r\n\r\nlinha\r\n\r\n--frontier--\r\n\r\n"));
}

void TestSmtp::refusalShowsTheServersReply_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<QByteArray>("resposta");
    // The end of the sentence shown to the user, without the full stop, which the test appends.
    QTest::addColumn<QString>("recusado");
    QTest::newRow("password") << int(FakeSmtpServer::Senha) << QByteArray("535 5.7.8 Error: authentication failed\r\n")
                              << "recusou o usuário ou a senha da conta de envio";
    QTest::newRow("sender") << int(FakeSmtpServer::Mail) << QByteArray("553 5.7.1 Sender address rejected\r\n")
                            << "recusou o remetente loja@exemplo.com.br";
    QTest::newRow("recipient") << int(FakeSmtpServer::Rcpt) << QByteArray("550 5.1.1 User unknown\r\n")
                               << "recusou o destinatário " + kContador;
    QTest::newRow("message") << int(FakeSmtpServer::Mensagem) << QByteArray("554 5.6.0 Message rejected\r\n")
                             << "recusou a mensagem";
}

void TestSmtp::refusalShowsTheServersReply()
{
    QFETCH(int, passo);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, recusado);
    MessageRecorder caixas;
    // Replaces the reply of this one step; the dialogue has to get that far normally.
    m_server.responder(FakeSmtpServer::Passo(passo), resposta);
    QVERIFY(!enviar(QStringLiteral("x"), QStringLiteral("y"), {}));
    QVERIFY(m_liberado);
    QCOMPARE(m_status.first().first().toString(), QStringLiteral("Failed to send message"));
    QCOMPARE(caixas.count(), 1);
    QCOMPARE(caixas.messages().first().title, QStringLiteral("Qt Simple SMTP client"));
    QCOMPARE(caixas.messages().first().icon, QMessageBox::Warning);
    // The client's words with the server's own, then what was refused.
    QCOMPARE(caixas.texts().first(),
             QStringLiteral("Unexpected reply from SMTP server:\n\n") + QString::fromLatin1(resposta.trimmed())
                 + QStringLiteral("\n\nO e-mail não foi enviado: o servidor de e-mail 127.0.0.1 ") + recusado
                 + QLatin1Char('.'));
    // After a refused login the client must stop, not go on to name a sender.
    if (passo == FakeSmtpServer::Senha) {
        for (const QByteArray &c : m_server.comandos())
            QVERIFY(!c.startsWith("MAIL"));
    }
    // Only in the "message" row has the server received the text by the time it refuses.
    QVERIFY(m_server.mensagens().isEmpty() || passo == FakeSmtpServer::Mensagem);
}

// The drops fall before any command, in mid-dialogue, and after the full text but before its
// acceptance. The last must count as a failure too, as the server never confirmed the message.
void TestSmtp::droppedConnectionIsReported_data()
{
    QTest::addColumn<int>("passo");
    QTest::newRow("at the greeting") << int(FakeSmtpServer::Saudacao);
    QTest::newRow("after RCPT") << int(FakeSmtpServer::Rcpt);
    QTest::newRow("after the message") << int(FakeSmtpServer::Mensagem);
}

void TestSmtp::droppedConnectionIsReported()
{
    QFETCH(int, passo);
    MessageRecorder caixas;
    m_server.responder(FakeSmtpServer::Passo(passo), FakeSmtpServer::derrubar());
    QVERIFY(!enviar(QStringLiteral("x"), QStringLiteral("y"), {}));
    QCOMPARE(caixas.count(), 1);
    // Either wording is accepted; if neither appears, the recorded texts are printed.
    QVERIFY2(caixas.sawText(QStringLiteral("encerrada antes do envio"))
                 || caixas.sawText(QStringLiteral("Falha na conexão com o servidor de e-mail")),
             qPrintable(caixas.texts().join(QLatin1Char('|'))));
}

void TestSmtp::silentServerTimesOut()
{
    MessageRecorder caixas;
    m_server.responder(FakeSmtpServer::Saudacao, FakeSmtpServer::calar());
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(!enviar(QStringLiteral("x"), QStringLiteral("y"), {}, 400));
    // With a timeout of 400 ms, enviar() itself would wait up to 5400 ms for the signal. The limit
    // of 4000 therefore fails a client that never gives up by itself.
    QVERIFY(relogio.elapsed() < 4000);
    QVERIFY(caixas.sawText(QStringLiteral("não respondeu")));
    // Without a greeting the client must not speak first.
    QVERIFY(m_server.comandos().isEmpty());
}

void TestSmtp::untrustedCertificateIsRefused()
{
    FakeSmtpServer estranho;
    QVERIFY2(estranho.iniciar(), qPrintable(estranho.erro()));
    MessageRecorder caixas;
    QVERIFY(!enviar(QStringLiteral("x"), QStringLiteral("y"), {}, 5000, estranho.porta()));
    QVERIFY(caixas.sawText(QStringLiteral("Falha na conexão com o servidor de e-mail")));
    // No command arrived, so neither the account nor the password was sent to the untrusted
    // server.
    QVERIFY(estranho.comandos().isEmpty());
}

void TestSmtp::lineBreakInHeaderSendsNothing_data()
{
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("para");
    QTest::newRow("subject") << QStringLiteral("Cupons\r\nBcc: outro@exemplo.com") << kContador;
    QTest::newRow("subject LF") << QStringLiteral("Cupons\nBcc: outro@exemplo.com") << kContador;
    QTest::newRow("recipient") << QStringLiteral("Cupons") << kContador + QStringLiteral("\r\nRCPT TO:<x@y.com>");
    QTest::newRow("angle bracket") << QStringLiteral("Cupons") << kContador + QStringLiteral(">, <x@y.com");
}

void TestSmtp::lineBreakInHeaderSendsNothing()
{
    QFETCH(QString, assunto);
    QFETCH(QString, para);
    MessageRecorder caixas;
    QVERIFY(!enviar(assunto, QStringLiteral("corpo"), {}, 5000, 0, para));
    QCOMPARE(caixas.count(), 1);
    // Zero connections shows that the values are rejected before the client contacts the server.
    QCOMPARE(m_server.conexoes(), 0);
}

// Unlike the missing file in deliversTheMessage(), which is skipped, a path that exists but cannot
// be opened stops the whole send before any connection.
void TestSmtp::unreadableAttachmentSendsNothing()
{
    MessageRecorder caixas;
    // A folder where a file is expected cannot be read as one.
    QVERIFY(!enviar(QStringLiteral("x"), QStringLiteral("y"), {m_dir.path()}));
    QCOMPARE(caixas.count(), 1);
    QCOMPARE(caixas.messages().first().title, QStringLiteral("Qt Simple SMTP client"));
    QCOMPARE(caixas.texts().first(), QStringLiteral("Couldn't open the file\n\n") + m_dir.path()
                                         + QStringLiteral("\n\nO e-mail não foi enviado: não foi possível ler o anexo."));
    QCOMPARE(m_server.conexoes(), 0);
}

// Supplies main() and the application object whose event loop the waits in enviar() need. The moc
// file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
