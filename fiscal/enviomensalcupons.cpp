#include "fiscal/enviomensalcupons.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/satconfig.h"
#include "fiscal/smtp/smtpconta.h"

#include <QDebug>

namespace {
QString chave(const QDate &mes)
{
    return mes.toString(QStringLiteral("yyyy-MM"));
}

QDate primeiroDia(const QDate &dia)
{
    return QDate(dia.year(), dia.month(), 1);
}

// Marks the month once its e-mail is accepted, or gives it back.
void aoFim(const QString &mes, const QString &host, bool reservado, bool enviado)
{
    if (enviado) {
        if (!QueryUtility::MarcarEnvioMensal(mes, host, Clock::epoch()))
            qWarning() << "EnvioMensalCupons: envio de" << mes << "não registrado";
    } else if (reservado && !QueryUtility::LiberarEnvioMensal(mes, host)) {
        qWarning() << "EnvioMensalCupons: reserva de" << mes << "não liberada";
    }
}
// What this workstation lacks to send the package; empty when nothing;
// nothing at all when the settings could not be read (then nothing is known
// to lack, and the package waits for the next start).
std::optional<QString> faltaParaEnviar()
{
    const QueryUtility::ConfigLida pastaLida = QueryUtility::LerConfigLida(ConfigTag::DirContador);
    const QueryUtility::ConfigLida emailLido = QueryUtility::LerConfigLida(ConfigTag::EmailContador);
    if (!pastaLida.lida || !emailLido.lida)
        return std::nullopt;
    const QString &pasta = pastaLida.valor;
    const QString &email = emailLido.valor;
    QStringList falta;
    if (pasta.trimmed().isEmpty())
        falta << QStringLiteral("a pasta de envio");
    if (email.trimmed().isEmpty())
        falta << QStringLiteral("o e-mail do contador");
    if (!SmtpConta::configurada())
        falta << QStringLiteral("a conta de e-mail para envio (configuração da instalação)");
    return falta.join(QStringLiteral(", "));
}

// Told once a month on this workstation, and never as an error at every
// start: the shop may simply not send its coupons this way.
void avisarSemConfiguracao(const QDate &mes, const QString &falta)
{
    const QString chaveAviso = QStringLiteral("contador/avisoSemConfiguracao");
    const QString esteMes = chave(primeiroDia(Clock::today()));
    if (InstallSettings::value(chaveAviso).toString() == esteMes)
        return;
    InstallSettings::setValue(chaveAviso, esteMes);
    Utility::information(nullptr, QStringLiteral("Envio de Cupons"),
                         QStringLiteral("Os cupons fiscais de %1 não foram enviados ao contador: falta %2.\n"
                                        "Informe na Configuração do SAT, aba \"Envio de Cupons Fiscais\".\n"
                                        "Este aviso aparece uma vez por mês.")
                             .arg(mes.toString(QStringLiteral("MM/yyyy")), falta));
}
} // namespace

QDate EnvioMensalCupons::mesDevido(const QDate &hoje, const QStringList &enviados)
{
    const QDate anterior = primeiroDia(hoje).addMonths(-1);
    QDate mes = anterior;
    for (const QString &m : enviados) {
        const QDate d = QDate::fromString(m + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid() && d < mes)
            mes = d;
    }
    for (; mes <= anterior; mes = mes.addMonths(1))
        if (!enviados.contains(chave(mes)))
            return mes;
    return QDate();
}

void EnvioMensalCupons::executar(Login *conn)
{
    if (!QueryUtility::temSat(hostname))
        return;
    QStringList enviados;
    if (!QueryUtility::LerEnviosMensais(&enviados)) {
        qWarning() << "EnvioMensalCupons: meses enviados não lidos; nada foi enviado";
        return;
    }
    const QDate mes = mesDevido(Clock::today(), enviados);
    if (!mes.isValid())
        return;
    const std::optional<QString> faltaLida = faltaParaEnviar();
    if (!faltaLida) {
        qWarning() << "EnvioMensalCupons: pasta e e-mail do contador não lidos; o envio fica para o próximo início";
        return;
    }
    const QString &falta = *faltaLida;
    if (!falta.isEmpty()) {
        avisarSemConfiguracao(mes, falta);
        return;
    }
    const QString m = chave(mes);
    const QString host = hostname;
    const qint64 agora = Clock::epoch();
    if (!QueryUtility::ReservarEnvioMensal(m, host, agora, agora - kValidadeReserva))
        return;
    SatConfig pacote(conn, nullptr);
    pacote.setAoConcluirEnvio([m, host](bool enviado) { aoFim(m, host, true, enviado); });
    if (!pacote.GravarCupomFiscal(QDateTime(mes.addMonths(1), QTime(0, 0))))
        aoFim(m, host, true, false);
}

bool EnvioMensalCupons::enviarAgora(Login *conn, const QDateTime &agora)
{
    const QString m = chave(primeiroDia(agora.date()).addMonths(-1));
    const QString host = hostname;
    SatConfig pacote(conn, nullptr);
    pacote.setAoConcluirEnvio([m, host](bool enviado) { aoFim(m, host, false, enviado); });
    return pacote.GravarCupomFiscal(agora);
}
