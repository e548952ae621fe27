// The coupon folder, the send folder, the accountant's address, the manual
// copy of a month and the monthly coupon package.
#include "ui_satconfig.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/filechooser.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "common/tagutils.h"
#include "fiscal/pacotecupons.h"
#include "fiscal/satconfig.h"
#include "fiscal/smtp/smtp.h"
#include "fiscal/smtp/smtpconta.h"
#include "printing/utilities.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTextStream>
#include <QTimer>

namespace {
const QString kPermissao = QStringLiteral("Permissão para gravação");
const QString kSemPermissao = QStringLiteral("Você não tem permissão para gravação nesse diretório!");
const QString kGravarDiretorio = QStringLiteral("Gravar Diretório");
const QString kPastaEnvio = QStringLiteral("Pasta de Envio");
const QString kSemSat = QStringLiteral("Essa máquina não tem SAT!");

// Local midnight of the first day of a month.
qint64 inicioDoMes(int ano, int mes)
{
    // Seconds in the machine's own time zone, so a month begins when the local clock says so: at
    // UTC-3, March starts at 03:00 UTC of March 1.
    return QDateTime(QDate(ano, mes, 1), QTime(0, 0)).toSecsSinceEpoch();
}

// Text for the calendar labels alone; no query uses it. The padding keeps the width fixed: (2024,
// 3) gives "01/03/2024 00:00:00".
QString textoInicio(int ano, int mes)
{
    return QStringLiteral("%1/%2/%3 00:00:00")
        .arg(1, 2, 10, QLatin1Char('0'))
        .arg(mes, 2, 10, QLatin1Char('0'))
        .arg(ano, 4, 10, QLatin1Char('0'));
}

// Tells whether two paths lead to one folder, even when they are written differently.
bool mesmaPasta(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // The canonical path resolves links and "..", so "/dados/x/../cupons" equals "/dados/cupons".
    // It is empty for a path that does not exist, and without the isEmpty() test two missing
    // folders would count as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

// Tests the folder by really writing a small file into it, so a missing folder, a read-only one
// and a full disk all give false. The probe file keeps one name, and a later test overwrites it.
bool SatConfig::TestaPermissaoEscritaFolder(const QString &diretorio)
{
    QFile teste(diretorio + QStringLiteral("/testeescrita.txt"));
    if (!teste.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << " Could not open file for writing";
        return false;
    }
    // write() may only fill the buffer of QFile. flush() hands the bytes to the system, which is
    // where a full disk shows up.
    const bool escrito = teste.write("Teste de Escrita\n") > 0 && teste.flush();
    teste.close();
    if (!escrito)
        qDebug() << " Could not open file for writing";
    return escrito;
}

// Puts the chosen folder into the field and stores nothing; on_pushButton_gravardir_clicked() does
// the saving. A cancelled dialog gives an empty path and leaves the field as it was.
void SatConfig::on_pushButton_findcupomdir_clicked()
{
    const QString pasta = QDir::toNativeSeparators(Utility::existingDirectory(
        this, QStringLiteral("Procurando diretório para gravação de Cupons"), QDir::currentPath()));
    qDebug() << "diretorio de cupons" << pasta;
    if (!pasta.isEmpty())
        ui->lineEdit_cupomdir->setText(pasta);
}

void SatConfig::on_pushButton_gravardir_clicked()
{
    const QString pasta = ui->lineEdit_cupomdir->text();
    // Trimming serves the emptiness test alone; the path is tested and stored exactly as typed. An
    // empty path has to stop here, because the probe would otherwise go to "/testeescrita.txt" in
    // the root.
    if (pasta.trimmed().isEmpty() || !TestaPermissaoEscritaFolder(pasta)) {
        Utility::critical(this, kPermissao, kSemPermissao);
        return;
    }
    if (QueryUtility::GravarConfig(ConfigTag::DirCupom, pasta))
        Utility::information(this, kGravarDiretorio, QStringLiteral("Diretório Gravado!"));
    else
        Utility::information(this, kGravarDiretorio, QStringLiteral("Erro na gravação de Diretório!"));
    MostrarPendencias();
}

// Unlike the coupon folder, the send folder is saved as soon as it is chosen. The label carries
// the path to EnvioGravarDir(), so it must be set before that call.
void SatConfig::on_pushButton_sendfindcupomdir_clicked()
{
    if (libsat == 0) {
        Utility::information(this, kGravarDiretorio, kSemSat);
        return;
    }
    const QString pasta = QDir::toNativeSeparators(Utility::existingDirectory(
        this, QStringLiteral("Procurando diretório para envio de Cupons"), QDir::currentPath()));
    qDebug() << "diretorio de envio" << pasta;
    if (pasta.isEmpty())
        return;
    ui->label_enviocupomdir->setText(pasta);
    EnvioGravarDir();
}

// Checks and stores the folder shown in the label. Each failure clears the label and leaves
// dir_enviocupom alone, so the folder in use stays the earlier one.
void SatConfig::EnvioGravarDir()
{
    const QString pasta = ui->label_enviocupomdir->text();
    // Compared before the write test, so a refused folder does not even receive the probe file.
    // Month folders are created, and emptied again, inside the send folder.
    if (mesmaPasta(pasta, dir_cupom)) {
        Utility::critical(this, QStringLiteral("Diretório de envio mensal"),
                          QStringLiteral("Diretório não pode ser o mesmo de gravação de Cupons!"));
        ui->label_enviocupomdir->clear();
        return;
    }
    if (!TestaPermissaoEscritaFolder(pasta)) {
        Utility::critical(this, kPermissao, kSemPermissao);
        ui->label_enviocupomdir->clear();
        return;
    }
    if (!QueryUtility::GravarConfig(ConfigTag::DirContador, pasta)) {
        Utility::information(this, kGravarDiretorio, QStringLiteral("Erro na gravação de Diretório!"));
        ui->label_enviocupomdir->clear();
        return;
    }
    Utility::information(this, kGravarDiretorio, QStringLiteral("Diretório Gravado!"));
    // The member and the label take the value read back from the configuration rather than the
    // text just chosen, so later copies work with what was really stored.
    QueryUtility::LerConfig(ConfigTag::DirContador, &dir_enviocupom);
    ui->label_enviocupomdir->setText(dir_enviocupom);
    ui->label_enviocupomdir->setEnabled(false);
}

void SatConfig::on_pushButton_2_clicked()
{
    const QString email = ui->lineEdit_email->text().trimmed();
    // An empty address is valid and can be saved. The manual copy then makes the ZIP without
    // mailing it, while GravarCupomFiscal() refuses to run without an address.
    if (!email.isEmpty() && !Utility::isValidEmail(email)) {
        Utility::critical(this, QStringLiteral("EMail do Contador"), QStringLiteral("Email inválido!"));
        return;
    }
    if (!QueryUtility::GravarConfig(ConfigTag::EmailContador, email)) {
        Utility::critical(this, QStringLiteral("EMail do Contador"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Changed after the write succeeded, so the address in memory does not run ahead of the stored
    // one.
    emailContador = email;
    Utility::information(this, QStringLiteral("EMail do Contador"), QStringLiteral("Email gravado com sucesso!"));
}

// Any day clicked stands for its whole month. This fills the period, the folder name and the month
// text that on_pushButton_copiarcupons_clicked() uses later.
void SatConfig::on_calendarWidget_datacupons_clicked(const QDate &)
{
    // Opens the manual copy, which refuses to start until a month has been clicked.
    flag_copy = true;
    const QDate escolhida = ui->calendarWidget_datacupons->selectedDate();
    const int ano = escolhida.year();
    const int mes = escolhida.month();
    timestamp_ini = inicioDoMes(ano, mes);
    mes_sat = escolhida.toString(QStringLiteral("MM/yyyy"));
    // The end is the first moment of the next month and does not belong to the period. December
    // needs the step into the next year: 12/2024 runs from 01/12/2024 up to, but not including,
    // 01/01/2025.
    const int anoFim = mes == 12 ? ano + 1 : ano;
    const int mesFim = mes == 12 ? 1 : mes + 1;
    timestamp_fim = inicioDoMes(anoFim, mesFim);
    // Without a leading zero and with the full year, as in "3_2024". The monthly package writes
    // "03_24", so the two kinds of folder do not share a name.
    mes_envio = QStringLiteral("%1_%2").arg(mes).arg(ano);
    ui->label_datainicio->setText(QStringLiteral("Inicio: %1").arg(textoInicio(ano, mes)));
    ui->label_datafinal->setText(QStringLiteral("Fim   : %1").arg(textoInicio(anoFim, mesFim)));
}

// Fills arqs with the sales of the period from inicio up to, but not including, fim, so a sale at
// midnight of the first day belongs to one month only. The inner join leaves out a sale whose
// order does not exist.
bool SatConfig::LerArquivos(qint64 inicio, qint64 fim, QSqlQueryModel *arqs)
{
    // Emptied before the query, so a failed read does not leave the rows of another period behind.
    arqs->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral(
        // The amounts as the database writes them ("0.1", not a float's digits).
        "select sat_venda.nomearquivo, sat_venda.timestamp, cast(pedido.total as char), "
        "cast(pedido.desconto as char) from sat_venda "
        "join pedido on sat_venda.pedido = pedido.id_pedido "
        "where sat_venda.timestamp >= :inicio and sat_venda.timestamp < :fim"));
    query.bindValue(QStringLiteral(":inicio"), inicio);
    query.bindValue(QStringLiteral(":fim"), fim);
    if (!QueryUtility::exec(query)) {
        qWarning() << "LerArquivos" << query.lastError().text();
        // False means the read failed; a month without sales returns true with an empty model.
        return false;
    }
    QueryUtility::fillModel(arqs, query);
    // The package must hold every coupon of the month, not the first page.
    while (arqs->canFetchMore())
        arqs->fetchMore();
    return true;
}

// Leaves an existing folder emptied or a new one created, because the whole folder goes into the
// ZIP and files of an earlier run would travel with it. With perguntar the operator confirms the
// clearing first; without it the folder is cleared silently. False means the caller must stop.
bool SatConfig::prepararPastaMes(const QString &pasta, bool perguntar)
{
    if (QDir(pasta).exists()) {
        if (perguntar) {
            if (!Utility::confirm_btn(QStringLiteral("Apagar Pasta"),
                                      QStringLiteral("Confirma apagar conteúdo da pasta para envio:") + pasta, this))
                return false;
            Utility::clearDir(pasta);
            Utility::information(this, kPastaEnvio, QStringLiteral("Limpeza da Pasta OK!"));
        } else {
            Utility::clearDir(pasta);
        }
        return true;
    }
    // mkdir() creates one level only, so the send folder itself must already exist; otherwise this
    // fails and the operator is told.
    if (!QDir().mkdir(pasta)) {
        Utility::critical(this, kPastaEnvio, QStringLiteral("Não foi possível criar a pasta %1!").arg(pasta));
        return false;
    }
    if (perguntar)
        Utility::information(this, kPastaEnvio, QStringLiteral("Criada pasta do mês corrente"));
    return true;
}

// Copies the month picked in the calendar, zips it and mails it if an accountant's address is
// known. The checks come before prepararPastaMes(), so a missing setting cannot cost the operator
// the contents of an existing folder.
void SatConfig::on_pushButton_copiarcupons_clicked()
{
    if (libsat == 0) {
        Utility::information(this, kGravarDiretorio, kSemSat);
        return;
    }
    if (dir_enviocupom.isEmpty()) {
        Utility::information(this, QStringLiteral("Copiar Cupons"),
                             QStringLiteral("Escolha um diretório para envio de cupons!"));
        return;
    }
    if (!flag_copy) {
        Utility::information(this, QStringLiteral("Copiar Cupons"), QStringLiteral("Selecione o mês para copiar!"));
        return;
    }
    // The mail account matters only if there is someone to send to; without an address the copy
    // goes on and ends with the ZIP.
    if (!emailContador.isEmpty() && !SmtpConta::configurada()) {
        Utility::critical(this, QStringLiteral("Copiar Cupons"),
                          QStringLiteral("A conta de e-mail para envio não está configurada!\n"
                                         "Informe o servidor e a conta de e-mail na configuração da instalação."));
        return;
    }
    const QString pasta = QStringLiteral("%1/%2").arg(dir_enviocupom, mes_envio);
    if (!prepararPastaMes(pasta, true))
        return;
    QVector<PacoteCupons::CupomMes> cupons;
    QString erro;
    // A read error ends the copy here, so no package is made from an incomplete list.
    if (!PacoteCupons::cuponsDoMes(dir_cupom, timestamp_ini, timestamp_fim, &cupons, &erro)) {
        Utility::critical(this, kPastaEnvio, QStringLiteral("Erro na leitura dos cupons do mês!\n%1").arg(erro));
        return;
    }
    for (const PacoteCupons::CupomMes &c : qAsConst(cupons))
        for (const QString &nome : c.arquivos)
            PacoteCupons::copiarCupom(dir_cupom, pasta, nome);

    const QString absoluta = QFileInfo(pasta).absoluteFilePath();
    // The ZIP lies beside the month folder, not in it, so it cannot be packed into itself: folder
    // "3_2024" gives "3_2024_", the name part and ".zip".
    const QString zip = QStringLiteral("%1_%2.zip").arg(absoluta, PacoteCupons::parteNomeManual(NomeRestaurante));
    // Must be set before Empacota(), which copies the text into the handler that runs when the
    // mail is done.
    avisoEnviado = QStringLiteral("Os arquivos foram copiados e enviados com sucesso!");
    // True means that the ZIP exists and, with an address, that sending has begun; the server's
    // answer comes later. The empty last argument means no report is attached.
    if (!Empacota(mes_sat, zip, absoluta, emailContador, QString())) {
        Utility::critical(this, kPastaEnvio, QStringLiteral("Falha na criação do arquivo ZIP!"));
        return;
    }
    if (emailContador.isEmpty())
        Utility::information(this, kPastaEnvio,
                             QStringLiteral("Os arquivos foram copiados e compactados em %1.\n"
                                            "Nenhum e-mail foi enviado: o e-mail do contador não está cadastrado.")
                                 .arg(zip));
}

// Builds and mails the package of the month before data, without asking about an existing folder.
// True says that sending was started, not that the message was accepted; that result reaches
// aoConcluirEnvio, if one is set.
bool SatConfig::GravarCupomFiscal(const QDateTime &data)
{
    const QString kTitulo = QStringLiteral("Envio de Cupons");
    // Cleared first, so a run that stops early does not show the summary of a previous one.
    resumoEnviado.clear();
    // 1.
    const QueryUtility::ConfigLida pastaLida = QueryUtility::LerConfigLida(ConfigTag::DirContador);
    // A failed read is kept apart from an empty setting: the first is a database problem, the
    // second a folder still to be chosen, and the operator gets a different message for each.
    if (!pastaLida.lida) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Não foi possível ler a pasta de envio dos cupons: o pacote do mês não "
                                         "foi feito."));
        return false;
    }
    dir_enviocupom = pastaLida.valor;
    if (dir_enviocupom.isEmpty() || emailContador.isEmpty()) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("ERRO! Verifique pasta para gravação e endereço de email para envio!"));
        return false;
    }
    if (!SmtpConta::configurada()) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("ERRO! A conta de e-mail para envio não está configurada!\n"
                                         "Informe o servidor e a conta de e-mail na configuração da instalação."));
        return false;
    }

    // 2.-3. The calendar month before the month of data.
    const QDate antes = data.date().addMonths(-1);
    const QString mes = antes.toString(QStringLiteral("MM/yyyy"));
    // addMonths() shortens the day where needed, so 31/03/2024 becomes 29/02/2024 and still falls
    // in the previous month. For a date in January 2025 the period runs from 01/12/2024 to
    // 01/01/2025 and the folder is "12_24".
    timestamp_ini = inicioDoMes(antes.year(), antes.month());
    timestamp_fim = inicioDoMes(data.date().year(), data.date().month());
    mes_envio = antes.toString(QStringLiteral("MM_yy"));
    const QString pasta = QStringLiteral("%1/%2").arg(dir_enviocupom, mes_envio);
    if (!prepararPastaMes(pasta, false))
        return false;

    // 4.
    QVector<PacoteCupons::CupomMes> cupons;
    QString erro;
    // Read before the report is opened, so a failed read does not leave an empty report behind.
    if (!PacoteCupons::cuponsDoMes(dir_cupom, timestamp_ini, timestamp_fim, &cupons, &erro)) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Erro na leitura dos cupons do mês!\nOs cupons NÃO foram enviados!\n%1")
                              .arg(erro));
        return false;
    }

    // 5.-7. The report beside the month folder: each sale once, a cancelled
    // one as cancelled, and the total of the month's valid coupons.
    const QString caminhoRelatorio = QStringLiteral("%1/rel_%2.csv").arg(dir_enviocupom, mes_envio);
    QFile relatorio(caminhoRelatorio);
    // Opened before the coupons are copied: if the report cannot be created, the run ends with no
    // file copied.
    if (!relatorio.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Não foi possível criar o relatório %1!\nOs cupons NÃO foram enviados!")
                              .arg(caminhoRelatorio));
        return false;
    }
    for (const PacoteCupons::CupomMes &c : qAsConst(cupons))
        for (const QString &nome : c.arquivos)
            PacoteCupons::copiarCupom(dir_cupom, pasta, nome);
    QTextStream saida(&relatorio);
    saida << PacoteCupons::relatorio(mes, NomeRestaurante, cupons, correcao);
    // The stream has a buffer of its own, which must reach the file before the file is closed.
    saida.flush();
    relatorio.close();
    // Both are asked, since a write can fail in the stream or only when the file empties its
    // buffer on closing. A cut-off report must not be mailed.
    if (saida.status() != QTextStream::Ok || relatorio.error() != QFile::NoError) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Não foi possível gravar o relatório %1!\nOs cupons NÃO foram enviados!")
                              .arg(caminhoRelatorio));
        return false;
    }

    // 8.-10.
    const QString absoluta = QFileInfo(pasta).absoluteFilePath();
    const QString zip = QStringLiteral("%1_%2.zip").arg(absoluta, PacoteCupons::parteNomeMensal(NomeRestaurante));
    avisoEnviado = correcao
        ? QStringLiteral("A correção dos cupons fiscais de %1 foi enviada para o email: %2").arg(mes, emailContador)
        : QStringLiteral("Arquivo ZIP com cupons criado e enviado para o email: %1").arg(emailContador);
    resumoEnviado = PacoteCupons::resumo(cupons);
    // The report lies outside the month folder and so is not in the ZIP; its path is passed on to
    // become a second attachment.
    if (!Empacota(mes, zip, absoluta, emailContador, caminhoRelatorio)) {
        Utility::critical(this, QStringLiteral("Pasta de Envio"),
                          QStringLiteral("Falha na criação do arquivo ZIP!\nOs cupons NÃO foram enviados!"));
        return false;
    }
    return true;
}

// Zips diretorio into arquivo and, when there is an address, starts the mail. False is returned
// only before any mail has begun, so callers may then say that nothing was sent.
bool SatConfig::Empacota(const QString &data, const QString &arquivo, const QString &diretorio, const QString &email,
                         const QString &relatorio)
{
    if (!PacoteCupons::compactar(diretorio, arquivo))
        return false;
    const QString assunto = PacoteCupons::assunto(Clock::today(), NomeRestaurante, correcao ? data : QString());
    const QString corpo = PacoteCupons::corpo(data, NomeRestaurante, correcao);
    // Opened merely to prove that the ZIP can be read before it is named as an attachment; the
    // client receives paths, not this handle.
    QFile zip(arquivo);
    if (!zip.open(QIODevice::ReadOnly)) {
        qWarning() << "Empacota: ZIP não pode ser lido" << arquivo;
        return false;
    }
    zip.close();
    QStringList anexos{arquivo};
    if (!relatorio.isEmpty())
        anexos << relatorio;
    // Leaves after the ZIP was made and checked, so the package counts as a success even if nobody
    // is to receive it.
    if (email.isEmpty())
        return true;
    // The client ends its own life when the dialogue is over.
    auto *cliente = new Smtp(SmtpConta::conta(), SmtpConta::senha(), SmtpConta::servidor(), SmtpConta::porta(),
                             SmtpConta::timeoutMs());
    // "Sent" only once the server took the message; a refusal is told by the
    // client with the server's reply. This object may be gone by then.
    const QString aviso = avisoEnviado.isEmpty()
        ? QStringLiteral("Os cupons fiscais foram enviados para o email: %1").arg(email)
        : avisoEnviado;
    // Connected before sendMail(), so no result can be missed. The handler has no receiver and
    // holds just a copy of the text, which lets it run after this dialog was destroyed; for the
    // same reason the message box gets no parent.
    QObject::connect(cliente, &Smtp::concluido, [aviso](bool enviado) {
        // Told from the event loop, not from inside the client's dialogue.
        if (enviado)
            QTimer::singleShot(0, [aviso] { Utility::information(nullptr, QStringLiteral("Pasta de Envio"), aviso); });
    });
    // An optional listener of the caller. It is attached to the same signal and so hears of failed
    // sendings as well as successful ones.
    if (aoConcluirEnvio)
        QObject::connect(cliente, &Smtp::concluido, aoConcluirEnvio);
    cliente->sendMail(SmtpConta::conta(), email, assunto, corpo, anexos);
    return true;
}
