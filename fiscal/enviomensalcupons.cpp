#include "fiscal/enviomensalcupons.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/satconfig.h"
#include "fiscal/smtp/smtpconta.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {
QString chave(const QDate &mes)
{
    return mes.toString(QStringLiteral("yyyy-MM"));
}

QDate primeiroDia(const QDate &dia)
{
    return QDate(dia.year(), dia.month(), 1);
}

qint64 inicioDoMes(const QDate &mes)
{
    return QDateTime(mes, QTime(0, 0)).toSecsSinceEpoch();
}

// A month as sat_envio_mensal records it.
struct MesEnviado {
    QDate mes;
    bool enviado = false;
    QString resumo;      // the digest of the package sent; empty when not recorded
    qint64 ateVenda = 0; // the last coupon record read for it
};

// What a run sends: a month for the first time, or again as a correction.
struct Envio {
    QDate mes;
    bool correcao = false;
    QString resumoAnterior; // a correction's: the digest of what was sent before
};

enum class Origem {
    Inicio, // the start-up run
    Rodada, // a settling round ended while a month waited
    Botao   // the operator asked
};

// What this program remembers between runs: the round to settle through,
// the link to its end while a month waits, and the months whose wait the
// operator was told of.
struct Espera {
    QPointer<LiquidacaoSat> liquidacao;
    QMetaObject::Connection retomada;
    QSet<QString> avisados;
};

Espera &espera()
{
    static Espera e;
    return e;
}

void verificar(Login *conn, Origem origem);

// The months recorded, oldest first. A month that a program keeping no
// record of its package sent counts its coupon records from now on.
bool lerMeses(QList<MesEnviado> *meses)
{
    meses->clear();
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("update sat_envio_mensal set ate_venda="
                                                  "(select coalesce(max(id_satvenda), 0) from sat_venda) "
                                                  "where enviado=1 and ate_venda<0"))) {
        qWarning() << "EnvioMensalCupons: meses enviados" << query.lastError().text();
        return false;
    }
    if (!QueryUtility::exec(query, QStringLiteral("select mes, enviado, resumo, ate_venda from sat_envio_mensal "
                                                  "order by mes"))) {
        qWarning() << "EnvioMensalCupons: meses enviados" << query.lastError().text();
        return false;
    }
    while (query.next()) {
        MesEnviado m;
        m.mes = QDate::fromString(query.value(0).toString() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        m.enviado = query.value(1).toInt() == 1;
        m.resumo = query.value(2).toString().trimmed();
        m.ateVenda = query.value(3).toLongLong();
        if (m.mes.isValid())
            meses->append(m);
    }
    return true;
}

bool executar(QSqlQuery &query, const char *rotina)
{
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "EnvioMensalCupons:" << rotina << query.lastError().text();
    return false;
}

// The months sent from primeiro to before limite were read up to the coupon
// record ate and are what was sent.
bool avancar(const QDate &primeiro, const QDate &limite, qint64 ate)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_envio_mensal set ate_venda=:ate where enviado=1 and ate_venda<:ate "
                                 "and mes>=:primeiro and mes<:limite"));
    query.bindValue(QStringLiteral(":ate"), ate);
    query.bindValue(QStringLiteral(":primeiro"), chave(primeiro));
    query.bindValue(QStringLiteral(":limite"), chave(limite));
    return executar(query, "avancar");
}

// A month sent without a record of its package: what it holds now stands
// for what was sent.
bool gravarResumo(const QDate &mes, const QString &resumo, qint64 ate)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update sat_envio_mensal set resumo=:resumo, ate_venda=:ate "
                                 "where mes=:mes and enviado=1 and resumo=''"));
    query.bindValue(QStringLiteral(":resumo"), resumo);
    query.bindValue(QStringLiteral(":ate"), ate);
    query.bindValue(QStringLiteral(":mes"), chave(mes));
    return executar(query, "gravarResumo");
}

// The oldest month of meses, already sent, whose package is no longer the
// one sent. Only the months are read again that got a coupon record since
// they were last read; those found unchanged are marked read. False when it
// cannot be told.
bool procurarCorrecao(const QList<MesEnviado> &meses, Envio *envio)
{
    QList<MesEnviado> enviados;
    for (const MesEnviado &m : meses)
        if (m.enviado)
            enviados << m;
    if (enviados.isEmpty())
        return true;
    qint64 desde = enviados.first().ateVenda;
    for (const MesEnviado &m : qAsConst(enviados))
        desde = qMin(desde, m.ateVenda);
    desde = qMax<qint64>(0, desde - EnvioMensalCupons::kFolgaRegistros);
    QVector<qint64> quandos;
    qint64 ultimo = 0;
    QString erro;
    if (!PacoteCupons::emissoesDesde(dir_cupom, desde, &quandos, &ultimo, &erro))
        return false;
    // A coupon the operator typed from the device, whose file has come to
    // the coupon folder since: its month goes again with the file.
    QVector<qint64> chegados;
    if (!PacoteCupons::arquivosChegados(dir_cupom, &chegados, &erro))
        return false;
    quandos += chegados;
    for (const MesEnviado &m : qAsConst(enviados)) {
        const qint64 inicio = inicioDoMes(m.mes);
        const qint64 fim = inicioDoMes(m.mes.addMonths(1));
        const bool tocado =
            std::any_of(quandos.cbegin(), quandos.cend(), [inicio, fim](qint64 q) { return q >= inicio && q < fim; });
        if (tocado) {
            QVector<PacoteCupons::CupomMes> cupons;
            if (!PacoteCupons::cuponsDoMes(dir_cupom, inicio, fim, &cupons, &erro))
                return false;
            const QString resumo = PacoteCupons::resumo(cupons);
            if (m.resumo.isEmpty()) {
                if (!gravarResumo(m.mes, resumo, ultimo))
                    return false;
                continue;
            }
            if (resumo != m.resumo) {
                envio->mes = m.mes;
                envio->correcao = true;
                envio->resumoAnterior = m.resumo;
                // This one is read again until its correction went; the
                // later ones were not read now.
                return avancar(enviados.first().mes, m.mes, ultimo);
            }
        }
    }
    return avancar(enviados.first().mes, enviados.last().mes.addMonths(1), ultimo);
}

// The last coupon record, read before a package is built: any written after
// it is read again at the next check.
bool ultimoRegistro(qint64 *ultimo)
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select coalesce(max(id_satvenda), 0) from sat_venda"))
        || !query.next()) {
        qWarning() << "EnvioMensalCupons: último registro de cupom" << query.lastError().text();
        return false;
    }
    *ultimo = query.value(0).toLongLong();
    return true;
}

// Holds a month sent before for its correction, unless another workstation
// holds it or has sent a correction since (the digest is no longer the one
// read).
bool reservarCorrecao(const QString &mes, const QString &host, const QString &resumoAnterior, qint64 agora)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "update sat_envio_mensal set correcao_host=:host, correcao_inicio=:agora where mes=:mes and enviado=1 "
        "and resumo=:resumo and (correcao_host='' or correcao_inicio<:desde)"));
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":agora"), agora);
    query.bindValue(QStringLiteral(":mes"), mes);
    query.bindValue(QStringLiteral(":resumo"), resumoAnterior);
    query.bindValue(QStringLiteral(":desde"), agora - EnvioMensalCupons::kValidadeReserva);
    return executar(query, "reservarCorrecao") && query.numRowsAffected() == 1;
}

// Marks the month sent with what its package held, once its e-mail was
// accepted, or gives its hold back.
void aoFim(const QString &mes, const QString &host, bool correcao, bool reservado, bool enviado,
           const QString &resumo, qint64 ate)
{
    QSqlQuery query;
    if (enviado && correcao) {
        query.prepare(QStringLiteral(
            "update sat_envio_mensal set hostname=:host, inicio=:agora, resumo=:resumo, ate_venda=:ate, "
            "correcoes=correcoes+1, correcao_host='' where mes=:mes and enviado=1"));
    } else if (enviado) {
        query.prepare(QStringLiteral(
            "insert into sat_envio_mensal (mes, hostname, inicio, enviado, resumo, ate_venda) "
            "values (:mes, :host, :agora, 1, :resumo, :ate) on duplicate key update hostname=values(hostname), "
            "inicio=values(inicio), enviado=1, resumo=values(resumo), ate_venda=values(ate_venda)"));
    } else if (reservado && correcao) {
        query.prepare(QStringLiteral(
            "update sat_envio_mensal set correcao_host='' where mes=:mes and correcao_host=:host"));
    } else if (reservado) {
        if (!QueryUtility::LiberarEnvioMensal(mes, host))
            qWarning() << "EnvioMensalCupons: reserva de" << mes << "não liberada";
        return;
    } else {
        return;
    }
    query.bindValue(QStringLiteral(":mes"), mes);
    query.bindValue(QStringLiteral(":host"), host);
    if (enviado) {
        query.bindValue(QStringLiteral(":agora"), Clock::epoch());
        query.bindValue(QStringLiteral(":resumo"), resumo);
        // A digest not known (the e-mail ended before the package was read
        // back) leaves the month to be recorded at the next check.
        query.bindValue(QStringLiteral(":ate"), resumo.isEmpty() ? qint64(-1) : ate);
    }
    if (!executar(query, "aoFim"))
        qWarning() << "EnvioMensalCupons:" << mes << (enviado ? "enviado, mas não registrado" : "não liberado");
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

// Which orders hold the month, said once for each month while the program
// runs (each time when the operator asked).
void avisarEspera(const Envio &envio, const QList<EnvioMensalCupons::Pendente> &pendentes, bool lidos,
                  bool sempre)
{
    const QString chaveAviso = chave(envio.mes) + (envio.correcao ? QStringLiteral("/correcao") : QString());
    if (!sempre && espera().avisados.contains(chaveAviso))
        return;
    espera().avisados.insert(chaveAviso);
    const QString mes = envio.mes.toString(QStringLiteral("MM/yyyy"));
    QString texto = envio.correcao
        ? QStringLiteral("A correção dos cupons fiscais de %1 ainda não foi enviada ao contador").arg(mes)
        : QStringLiteral("Os cupons fiscais de %1 ainda não foram enviados ao contador").arg(mes);
    if (!lidos) {
        texto += QStringLiteral(": não foi possível ler no banco de dados se há cupons fiscais pendentes no SAT, e "
                                "o mês só vai quando nada dele estiver pendente.\nO envio será tentado de novo.");
        Utility::information(nullptr, QStringLiteral("Envio de Cupons"), texto);
        return;
    }
    QStringList daqui;
    QStringList outras;
    QSet<QString> vistos;
    for (const EnvioMensalCupons::Pendente &p : pendentes) {
        const bool local = p.hostname == hostname;
        QString item = QString::number(p.pedido);
        if (p.tipo == 1)
            item += QStringLiteral(" (cancelamento)");
        if (!local)
            item += QStringLiteral(" (estação %1)").arg(p.hostname);
        if (vistos.contains(item))
            continue;
        vistos.insert(item);
        (local ? daqui : outras) << item;
    }
    const QStringList todos = daqui + outras;
    texto += QStringLiteral(": o SAT ainda não disse o que fez com o cupom fiscal %1 %2.\n")
                 .arg(todos.size() == 1 ? QStringLiteral("do pedido") : QStringLiteral("dos pedidos"),
                      todos.join(QStringLiteral(", ")));
    if (!daqui.isEmpty())
        texto += QStringLiteral("O programa consulta o SAT desta estação sozinho. ");
    if (!outras.isEmpty())
        texto += QStringLiteral("Um pedido pendente em outra estação só é resolvido por ela: abra o programa "
                                "nessa estação. ");
    texto += QStringLiteral("O mês é enviado assim que nada dele estiver pendente.");
    Utility::information(nullptr, QStringLiteral("Envio de Cupons"), texto);
}

void ligarRetomada(Login *conn)
{
    Espera &e = espera();
    if (!e.liquidacao || e.retomada)
        return;
    LiquidacaoSat *liquidacao = e.liquidacao;
    e.retomada = QObject::connect(liquidacao, &LiquidacaoSat::terminada, liquidacao, [liquidacao, conn] {
        // Not inside the round's own signal: the package takes a while.
        QTimer::singleShot(0, liquidacao, [conn] { verificar(conn, Origem::Rodada); });
    });
}

void pararRetomada()
{
    Espera &e = espera();
    if (e.retomada)
        QObject::disconnect(e.retomada);
    e.retomada = QMetaObject::Connection();
}

// True when something of the month is (or may be) pending at a device: the
// month waits, this workstation's calls are settled by its round, and the
// operator is told which orders hold it.
bool emEspera(Login *conn, const Envio &envio, Origem origem)
{
    QList<EnvioMensalCupons::Pendente> pendentes;
    const bool lidos = EnvioMensalCupons::pendentesDoMes(dir_cupom, inicioDoMes(envio.mes),
                                                         inicioDoMes(envio.mes.addMonths(1)), &pendentes);
    if (lidos && pendentes.isEmpty())
        return false;
    LiquidacaoSat *liquidacao = espera().liquidacao;
    if (liquidacao) {
        ligarRetomada(conn);
        const bool daqui = std::any_of(pendentes.cbegin(), pendentes.cend(),
                                       [](const EnvioMensalCupons::Pendente &p) { return p.hostname == hostname; });
        if (origem != Origem::Rodada && daqui) {
            liquidacao->rodada();
            // Told only if the round leaves them pending.
            if (origem == Origem::Inicio)
                return true;
        }
    }
    avisarEspera(envio, pendentes, lidos, origem == Origem::Botao);
    return true;
}

// Builds and mails the package; the start-up's run holds the month against
// the other workstations while it goes.
bool enviar(Login *conn, const Envio &envio, Origem origem)
{
    const bool reservar = origem != Origem::Botao;
    const QString m = chave(envio.mes);
    const QString host = hostname;
    const qint64 agora = Clock::epoch();
    qint64 ate = 0;
    if (!ultimoRegistro(&ate)) {
        if (origem == Origem::Botao)
            Utility::critical(nullptr, QStringLiteral("Envio de Cupons"),
                              QStringLiteral("Erro na leitura dos cupons do mês!\nOs cupons NÃO foram enviados!"));
        return false;
    }
    if (reservar) {
        const bool reservado = envio.correcao
            ? reservarCorrecao(m, host, envio.resumoAnterior, agora)
            : QueryUtility::ReservarEnvioMensal(m, host, agora, agora - EnvioMensalCupons::kValidadeReserva);
        if (!reservado)
            return false;
    }
    SatConfig pacote(conn, nullptr, SatConfig::Uso::Pacote);
    pacote.setCorrecao(envio.correcao);
    auto resumo = std::make_shared<QString>();
    const bool correcao = envio.correcao;
    pacote.setAoConcluirEnvio([m, host, correcao, reservar, resumo, ate](bool enviado) {
        aoFim(m, host, correcao, reservar, enviado, *resumo, ate);
    });
    const bool iniciado = pacote.GravarCupomFiscal(QDateTime(envio.mes.addMonths(1), QTime(0, 0)));
    *resumo = pacote.resumoPacote();
    if (!iniciado)
        aoFim(m, host, correcao, reservar, false, QString(), ate);
    return iniciado;
}

void verificar(Login *conn, Origem origem)
{
    if (!QueryUtility::temSat(hostname))
        return;
    QList<MesEnviado> meses;
    if (!lerMeses(&meses)) {
        qWarning() << "EnvioMensalCupons: meses enviados não lidos; nada foi enviado";
        return;
    }
    QStringList enviados;
    for (const MesEnviado &mes : qAsConst(meses))
        if (mes.enviado)
            enviados << chave(mes.mes);
    Envio envio;
    envio.mes = EnvioMensalCupons::mesDevido(Clock::today(), enviados);
    if (!envio.mes.isValid() && !procurarCorrecao(meses, &envio))
        qWarning() << "EnvioMensalCupons: não se sabe se um mês enviado mudou; nenhuma correção foi enviada";
    if (!envio.mes.isValid()) {
        pararRetomada();
        return;
    }
    const std::optional<QString> faltaLida = faltaParaEnviar();
    if (!faltaLida) {
        pararRetomada();
        qWarning() << "EnvioMensalCupons: pasta e e-mail do contador não lidos; o envio fica para o próximo início";
        return;
    }
    const QString &falta = *faltaLida;
    if (!falta.isEmpty()) {
        pararRetomada();
        avisarSemConfiguracao(envio.mes, falta);
        return;
    }
    if (emEspera(conn, envio, origem))
        return;
    // A failed e-mail is tried again at the next start, not at every round.
    pararRetomada();
    enviar(conn, envio, origem);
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

bool EnvioMensalCupons::pendentesDoMes(const QString &dirCupom, qint64 inicio, qint64 fim,
                                       QList<Pendente> *pendentes)
{
    pendentes->clear();
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select pedido, hostname, tipo, inicio, chave from sat_tentativa "
                                                  "where estado=0 order by id_tentativa"))) {
        qWarning() << "EnvioMensalCupons: tentativas pendentes" << query.lastError().text();
        return false;
    }
    const auto perto = [inicio, fim](qint64 t) { return t + kMargemPendente >= inicio && t - kMargemPendente < fim; };
    while (query.next()) {
        Pendente p;
        p.pedido = query.value(0).toInt();
        p.hostname = query.value(1).toString();
        p.tipo = query.value(2).toInt();
        const qint64 quando = query.value(3).toLongLong();
        // A call without its time may be of any month.
        bool toca = quando <= 0 || perto(quando);
        if (!toca && p.tipo == 1) {
            qint64 emissao = 0;
            switch (PacoteCupons::emissaoDoCupom(dirCupom, query.value(4).toString(), &emissao)) {
            case PacoteCupons::Emissao::Conhecida:
                toca = emissao >= inicio && emissao < fim;
                break;
            case PacoteCupons::Emissao::Desconhecida:
                toca = true;
                break;
            case PacoteCupons::Emissao::Falhou:
                return false;
            }
        }
        if (toca)
            pendentes->append(p);
    }
    return true;
}

void EnvioMensalCupons::executar(Login *conn, LiquidacaoSat *liquidacao)
{
    // Each start tells once what holds a month.
    espera().avisados.clear();
    if (liquidacao) {
        pararRetomada();
        espera().liquidacao = liquidacao;
    }
    verificar(conn, Origem::Inicio);
}

bool EnvioMensalCupons::enviarAgora(Login *conn, const QDateTime &agora)
{
    Envio envio;
    envio.mes = primeiroDia(agora.date()).addMonths(-1);
    // Sent before and changed since: it goes as its correction.
    QList<MesEnviado> meses;
    if (lerMeses(&meses)) {
        for (const MesEnviado &m : qAsConst(meses)) {
            Envio corrigido;
            if (m.mes == envio.mes && m.enviado && procurarCorrecao({m}, &corrigido) && corrigido.mes.isValid())
                envio = corrigido;
        }
    }
    if (emEspera(conn, envio, Origem::Botao))
        return false;
    return enviar(conn, envio, Origem::Botao);
}
