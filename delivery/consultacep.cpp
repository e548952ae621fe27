/*
 * Builds request paths for the postcode service and performs the lookup as a blocking call. The
 * path functions encode each value, and consultar puts the result behind the configured base
 * address without encoding it again. A local event loop then runs until the reply finishes or the
 * timer fires, and the outcome is returned as a Resultado, with the document filled only for valid
 * JSON.
 */
#include "delivery/consultacep.h"

#include "app/installsettings.h"
#include "app/transaction.h"
#include "common/urlencode.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

QString ConsultaCep::caminhoCep(const QString &cep)
{
    return QStringLiteral("/ws/%1/json").arg(Utility::urlEncode(cep));
}

QString ConsultaCep::caminhoTexto(const QString &uf, const QString &cidade, const QString &texto)
{
    // All three values go in with one arg call: in chained calls a slash encoded as %2F in an
    // earlier value would be taken for the marker %2.
    return QStringLiteral("/ws/%1/%2/%3/json")
        .arg(Utility::urlEncode(uf), Utility::urlEncode(cidade), Utility::urlEncode(texto));
}

ConsultaCep::Resposta ConsultaCep::consultar(const QString &caminho)
{
    // Starts as Recusada, which is what the early returns that set no result report.
    Resposta resposta;
    if (Transaction::active()) {
        qWarning() << "consulta de CEP não feita: transação aberta";
        resposta.resultado = Resultado::Bloqueada;
        return resposta;
    }
    // The path is already encoded: it must reach the service byte for byte.
    const QUrl url(InstallSettings::cepBaseUrl() + caminho, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        qWarning() << "consulta de CEP: endereço do serviço inválido" << InstallSettings::cepBaseUrl();
        return resposta;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Declared after the manager, its parent, so the reply is destroyed first and is not deleted
    // twice.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection terminou =
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(InstallSettings::cepTimeoutMs());
    // A reply already finished will not signal again, and the loop would run until the timer
    // fired.
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished()) {
        qWarning() << "consulta de CEP sem resposta" << caminho;
        // abort emits finished too, so the connection is cut first.
        QObject::disconnect(terminou);
        reply->abort();
        resposta.resultado = Resultado::SemResposta;
        return resposta;
    }
    timer.stop();
    // The logged status is 0 when no HTTP answer arrived.
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "consulta de CEP recusada" << caminho
                   << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << reply->errorString();
        return resposta;
    }
    QJsonParseError erro;
    resposta.json = QJsonDocument::fromJson(reply->readAll(), &erro);
    // Any well-formed JSON is Ok, even one reporting no match, so callers must inspect the
    // content.
    resposta.resultado = erro.error == QJsonParseError::NoError ? Resultado::Ok : Resultado::Invalida;
    if (resposta.resultado == Resultado::Invalida)
        qWarning() << "consulta de CEP: resposta que não é JSON" << caminho << erro.errorString();
    return resposta;
}
