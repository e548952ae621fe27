/*
 * Settles, by the operator's answer, SAT calls of an order whose outcome is unknown. abrir runs
 * the dialog: SetValues loads the open attempts, chooses between sale and cancellation, notes the
 * time span of the calls and lists candidate coupon files. One button then records a coupon by its
 * key, the other confirms that there is none; both pass through a confirmation, a supervisor's
 * password, the database write and an audit entry, in that order. The slots rely on the kind, key
 * and times left by SetValues, so it must have returned true first. resolvido carries the outcome
 * back to the caller.
 */
#include "fiscal/verificacaosat.h"
#include "ui_verificacaosat.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/emitirnotafiscal.h"
#include "widgets/password.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {
const QString kTitulo = QStringLiteral("Verificar no SAT");
// One day in seconds, the margin put before the first call and after the last one.
constexpr qint64 kDia = 24 * 3600;
// The form of dEmi followed by hEmi: 20240315 and 142530 join to 20240315142530.
const QString kFormaCarimbo = QStringLiteral("yyyyMMddhhmmss");

QString quando(qint64 segundos)
{
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}
} // namespace

VerificacaoSat::VerificacaoSat(Login *conexao, QWidget *parent)
    : QDialog(parent), ui(new Ui::VerificacaoSat), conn(conexao)
{
    ui->setupUi(this);
    // A window of its own over the order detail, without the help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

VerificacaoSat::~VerificacaoSat()
{
    delete ui;
}

// A false return has two meanings that resolvido tells apart: after a failed read it stays false,
// with nothing left to check it becomes true. abrir passes that flag on in both cases.
bool VerificacaoSat::SetValues(int idPedido)
{
    pedido = idPedido;
    resolvido = false;
    QList<QueryUtility::TentativaSat> tentativas;
    if (!QueryUtility::LerVerificarSAT(pedido, &tentativas)) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Não foi possível ler as operações do SAT do pedido %1. Tente de novo.")
                              .arg(pedido));
        return false;
    }
    if (tentativas.isEmpty()) {
        Utility::information(this, kTitulo,
                             QStringLiteral("O pedido %1 não tem nada a verificar no SAT.").arg(pedido));
        // Nothing pending counts as settled, so the caller of abrir gets true although no dialog
        // was shown.
        resolvido = true;
        return false;
    }
    // A cancellation is checked first: the coupon it concerns stands, or
    // not, whatever became of an older sale call.
    tipo = 0;
    // One cancellation among the attempts is enough: kinds 0, 0 and 1 give tipo 1.
    for (const QueryUtility::TentativaSat &t : qAsConst(tentativas))
        if (t.tipo == 1)
            tipo = 1;
    QList<int> sessoes;
    primeiraChamada = 0;
    ultimaChamada = 0;
    // Attempts of the other kind are left out of the session list and of the key. With several of
    // the chosen kind, the key of the last one read stays in chaveCancelar.
    for (const QueryUtility::TentativaSat &t : qAsConst(tentativas)) {
        if (t.tipo != tipo)
            continue;
        sessoes << t.sessao;
        chaveCancelar = t.chave;
    }
    // The calls' start times, read with the attempts' other columns.
    QSqlQuery inicio;
    // The aggregate gives one row even when nothing matches, with nulls that read as 0. Times of
    // 0, here or after a failed query, switch off the file list and the lower month limit in the
    // register slot.
    inicio.prepare(QStringLiteral("select min(inicio), max(inicio) from sat_tentativa where pedido=:pedido "
                                  "and tipo=:tipo and estado=3"));
    inicio.bindValue(QStringLiteral(":pedido"), pedido);
    inicio.bindValue(QStringLiteral(":tipo"), tipo);
    if (QueryUtility::exec(inicio) && inicio.next()) {
        primeiraChamada = inicio.value(0).toLongLong();
        ultimaChamada = inicio.value(1).toLongLong();
    }

    QStringList numeros;
    for (int s : qAsConst(sessoes))
        numeros << QString::number(s);
    ui->label_pedido->setText(QStringLiteral("Pedido: %1").arg(pedido));
    // Both kinds share the same two groups and buttons, and just the texts differ. The slots look
    // at tipo again to know what a click means, so texts and slots must change together.
    if (tipo == 0) {
        ui->label_situacao->setText(
            QStringLiteral("Não se sabe se o SAT emitiu o cupom fiscal desta venda (sessão %1, pedida em %2): ele "
                           "não respondeu à chamada, ou não se lembra mais dela.\nConfira no SAT (ou no portal da "
                           "SEFAZ) se há um cupom desta venda e diga aqui o que encontrou; cada resposta pede a senha de um "
                           "supervisor.")
                .arg(numeros.join(QStringLiteral(", ")), quando(primeiraChamada)));
        ui->groupBox_encontrado->setTitle(QStringLiteral("Há cupom desta venda no SAT"));
        ui->lineEdit_chave->setPlaceholderText(QStringLiteral("Chave de acesso do cupom (44 dígitos)"));
        ui->pushButton_registrar->setText(QStringLiteral("Registrar Cupom"));
        ui->groupBox_nenhum->setTitle(QStringLiteral("Não há cupom desta venda no SAT"));
        ui->pushButton_nenhum->setText(QStringLiteral("Não há cupom: liberar a emissão"));
    } else {
        ui->label_situacao->setText(
            QStringLiteral("O SAT não sabe mais se cancelou o cupom fiscal %1 desta venda (sessão %2, pedida em %3).\n"
                           "Confira no SAT (ou no portal da SEFAZ) se o cupom foi cancelado e diga aqui o que "
                           "encontrou; cada resposta pede a senha de um supervisor.")
                .arg(chaveCancelar, numeros.join(QStringLiteral(", ")), quando(primeiraChamada)));
        ui->groupBox_encontrado->setTitle(QStringLiteral("O SAT cancelou o cupom"));
        ui->lineEdit_chave->setPlaceholderText(QStringLiteral("Chave de acesso do cancelamento (44 dígitos)"));
        ui->pushButton_registrar->setText(QStringLiteral("Registrar Cancelamento"));
        ui->groupBox_nenhum->setTitle(QStringLiteral("O SAT não cancelou o cupom"));
        ui->pushButton_nenhum->setText(QStringLiteral("Não foi cancelado: o cupom continua válido"));
    }
    // Comes last because the search depends on tipo, chaveCancelar and both call times.
    listarArquivos();
    return true;
}

// The slots end the dialog with close() and not accept(), so the result of exec() says nothing
// about the outcome; resolvido is read instead.
bool VerificacaoSat::abrir(Login *conexao, int pedido, QWidget *parent)
{
    VerificacaoSat dialogo(conexao, parent);
    if (!dialogo.SetValues(pedido))
        return dialogo.LerResolvido();
    dialogo.setModal(true);
    dialogo.exec();
    return dialogo.LerResolvido();
}

// The prefix goes first, in upper or lower case, then blanks, dots and hyphens wherever they
// stand. Any other character stays in the text and makes the validation fail, so a mistyped key is
// refused and not repaired.
QString VerificacaoSat::normalizarChave(const QString &texto)
{
    QString digitos = texto.trimmed();
    if (digitos.startsWith(QLatin1String("CFe"), Qt::CaseInsensitive))
        digitos = digitos.mid(3);
    digitos.remove(QRegularExpression(QStringLiteral("[\\s.\\-]")));
    return chaveAcessoValida(digitos) ? digitos : QString();
}

// The checks run from form to content: the positions read further down exist just because the text
// has been found to be 44 digits long.
bool VerificacaoSat::chaveAcessoValida(const QString &digitos)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{44}$"));
    if (!forma.match(digitos).hasMatch())
        return false;
    // The model of the CF-e SAT, and a month that exists.
    const int mes = digitos.midRef(4, 2).toInt();
    // Positions count from 0: the year is at 2 and 3, the month at 4 and 5, the model at 20 and
    // 21. The register slot builds a date from the same positions and relies on the month being 1
    // to 12.
    if (digitos.midRef(20, 2) != QLatin1String("59") || mes < 1 || mes > 12)
        return false;
    // Modulo 11 over the first 43 digits, weights 2 to 9 from the right.
    int soma = 0;
    // Position 42 weighs 2, 41 weighs 3, and so on to 35 with 9; position 34 starts again at 2.
    int peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // A sum of 250 leaves 8, so the last digit must be 3. Remainders 0 and 1 would give 11 and 10,
    // which are no single digit, and stand for 0.
    return digitos.at(43).digitValue() == (resto < 2 ? 0 : 11 - resto);
}

// A file that cannot be opened, is not XML or has another root comes back with lido false. Missing
// elements are no failure: a null QDomElement yields empty text, so the fields stay empty and
// callers must compare the id themselves.
VerificacaoSat::Arquivo VerificacaoSat::lerArquivo(const QString &caminho)
{
    Arquivo a;
    QFile f(caminho);
    QDomDocument doc;
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return a;
    const QDomElement raiz = doc.documentElement();
    if (raiz.tagName() != QLatin1String("CFe") && raiz.tagName() != QLatin1String("CFeCanc"))
        return a;
    a.lido = true;
    // The kind comes from the root element, not from the file name, which looks alike for sales
    // and cancellations.
    a.cancelamento = raiz.tagName() == QLatin1String("CFeCanc");
    const QDomElement inf = raiz.firstChildElement(QStringLiteral("infCFe"));
    a.id = inf.attribute(QStringLiteral("Id"));
    a.chaveCancelada = inf.attribute(QStringLiteral("chCanc"));
    const QDomElement ide = inf.firstChildElement(QStringLiteral("ide"));
    const QString carimbo = ide.firstChildElement(QStringLiteral("dEmi")).text().trimmed()
        + ide.firstChildElement(QStringLiteral("hEmi")).text().trimmed();
    a.emissao = QDateTime::fromString(carimbo, kFormaCarimbo);
    // The stamp is kept just when it parses as a date, so what is later handed to
    // RegistrarCupomVerificadoSAT is either a full 14-digit stamp or empty.
    if (a.emissao.isValid())
        a.carimbo = carimbo;
    a.total = Money::fromVariant(
        inf.firstChildElement(QStringLiteral("total")).firstChildElement(QStringLiteral("vCFe")).text().trimmed());
    return a;
}

// Narrows the candidates from cheap to costly: first by the month in the file name, then by the
// ids already recorded, and last by opening and parsing what remains.
void VerificacaoSat::listarArquivos()
{
    ui->comboBox_arquivos->clear();
    const QString pasta = dir_cupom.trimmed();
    // The coupon the device made for a forgotten call was emitted around
    // it (a day's margin for the clocks). Its key carries the month: only
    // the files of those months that no order records are read.
    const qint64 desde = primeiraChamada - kDia;
    QStringList meses;
    // Walking day by day catches a span that crosses a month's end: a call on 31/03/2024 covers
    // 30/03 to 01/04 and gives 2403 and 2404.
    for (QDate d = QDateTime::fromSecsSinceEpoch(desde).date();
         d <= QDateTime::fromSecsSinceEpoch(ultimaChamada + kDia).date(); d = d.addDays(1)) {
        const QString aamm = d.toString(QStringLiteral("yyMM"));
        if (!meses.contains(aamm))
            meses << aamm;
    }
    QStringList filtros;
    for (const QString &aamm : qAsConst(meses))
        filtros << QStringLiteral("CFe??%1*.xml").arg(aamm);
    QSet<QString> registrados;
    // If the recorded ids cannot be read, no file is offered, since one that belongs to another
    // order could not be told apart.
    if (!pasta.isEmpty() && primeiraChamada > 0 && QueryUtility::LerNomesCuponsSAT(desde, &registrados)) {
        const QFileInfoList arquivos = QDir(pasta).entryInfoList(filtros, QDir::Files, QDir::Name);
        for (const QFileInfo &info : arquivos) {
            const QString nome = info.completeBaseName();
            if (!EmitirNotaFiscal::idCupomValido(nome) || registrados.contains(nome))
                continue;
            const Arquivo a = lerArquivo(info.filePath());
            // The id inside the document must equal the file name, so a renamed copy is dropped,
            // as is a sale when a cancellation is sought and the reverse.
            if (!a.lido || a.id != nome || a.cancelamento != (tipo == 1))
                continue;
            // A cancellation of some other coupon is no answer for this order.
            if (tipo == 1 && a.chaveCancelada != chaveCancelar)
                continue;
            // 0 marks an unreadable date. Such a file is still offered, as "sem data", because its
            // time cannot rule it out.
            const qint64 emitido = a.emissao.isValid() ? a.emissao.toSecsSinceEpoch() : 0;
            // The name filter works by whole months; this cuts the list down to the span from a
            // day before the first call to a day after the last.
            if (emitido != 0 && (emitido < desde || emitido > ultimaChamada + kDia))
                continue;
            ui->comboBox_arquivos->addItem(QStringLiteral("%1   R$ %2   %3")
                                               .arg(a.emissao.isValid() ? a.emissao.toString(
                                                                              QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                                                        : QStringLiteral("sem data"),
                                                    a.total.toPlain(), nome),
                                           nome);
        }
    }
    const bool algum = ui->comboBox_arquivos->count() > 0;
    // Inserted after the count is taken, or algum would be true even with no file found. Its empty
    // data lets the activated slot tell it from a real coupon.
    ui->comboBox_arquivos->insertItem(0,
                                      algum ? QStringLiteral("Escolha um cupom da pasta dos cupons…")
                                            : QStringLiteral("Nenhum cupom sem pedido na pasta dos cupons"),
                                      QString());
    // Putting an entry ahead of the others moves the current index along with the old first file,
    // so the prompt has to be selected again.
    ui->comboBox_arquivos->setCurrentIndex(0);
    ui->comboBox_arquivos->setEnabled(algum);
}

void VerificacaoSat::on_comboBox_arquivos_activated(int index)
{
    const QString nome = ui->comboBox_arquivos->itemData(index).toString();
    // The choice just fills the key field, without the "CFe" prefix. Registration reads that field
    // alone, so a chosen file and a typed key go through the same checks.
    if (!nome.isEmpty())
        ui->lineEdit_chave->setText(nome.mid(3));
}

// Both answer slots call this after the operator's confirmation and directly before the write.
// quem is filled on success alone; the name goes into the audit entry.
bool VerificacaoSat::autorizar(QString *quem)
{
    PassWord senha(conn, Role::Admin | Role::Gerente, this);
    senha.setModal(true);
    senha.exec();
    if (!senha.UsuarioPermitido()) {
        Utility::critical(this, kTitulo, QStringLiteral("Senha Incorreta"));
        return false;
    }
    *quem = senha.NomeUsuarioPermitido();
    return true;
}

// Everything up to the password can fail without a trace in the database: the slot returns, the
// dialog stays open and the operator may correct the key or give the other answer.
void VerificacaoSat::on_pushButton_registrar_clicked()
{
    const QString digitos = normalizarChave(ui->lineEdit_chave->text());
    if (digitos.isEmpty()) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Chave de acesso inválida.\nDigite os 44 dígitos da chave do cupom como o SAT "
                                         "(ou o portal da SEFAZ) a mostra; o último é o dígito verificador."));
        return;
    }
    // The key carries the month of the emission: not before the order's
    // call (a month's margin for the clocks), not after today.
    const QDate mes(2000 + digitos.midRef(2, 2).toInt(), digitos.midRef(4, 2).toInt(), 1);
    const QDate hoje = Clock::today();
    const QDate chamada = QDateTime::fromSecsSinceEpoch(primeiraChamada).date();
    // Months are compared by their first day. For a call on 15/04/2024 a key of 2403 passes and
    // one of 2402 is refused. With no known call time just the upper limit applies.
    if (mes > QDate(hoje.year(), hoje.month(), 1)
        || (primeiraChamada > 0 && mes < QDate(chamada.year(), chamada.month(), 1).addMonths(-1))) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("A chave %1 é de um cupom de %2, e esta venda foi pedida ao SAT em %3: "
                                         "confira a chave.")
                              .arg(digitos, mes.toString(QStringLiteral("MM/yyyy")), quando(primeiraChamada)));
        return;
    }
    // The prefixed form is the one used as file name and as the Id inside the document.
    const QString id = QStringLiteral("CFe") + digitos;

    // The device's own document, when it is in the coupon folder, says
    // what it is and when it was emitted.
    Arquivo a;
    const QString caminho = EmitirNotaFiscal::caminhoCupom(id);
    // A missing file does not stop the registration. The key then stands alone: kind, total and
    // cancelled coupon cannot be checked, and the messages below tell the operator so.
    const bool temArquivo = !caminho.isEmpty() && QFileInfo::exists(caminho);
    if (temArquivo) {
        a = lerArquivo(caminho);
        QString erro;
        // Tested first because the other fields mean nothing when the file was not read or belongs
        // to another key. The first mismatch found is the one reported.
        if (!a.lido || a.id != id)
            erro = QStringLiteral("O arquivo %1 da pasta dos cupons não é o cupom desta chave.").arg(caminho);
        else if (tipo == 0 && a.cancelamento)
            erro = QStringLiteral("O cupom %1 é um cancelamento, não o cupom de uma venda.").arg(id);
        else if (tipo == 1 && !a.cancelamento)
            erro = QStringLiteral("O cupom %1 é o de uma venda, não um cancelamento.").arg(id);
        else if (tipo == 1 && a.chaveCancelada != chaveCancelar)
            erro = QStringLiteral("O cancelamento %1 é do cupom %2, não do cupom %3 deste pedido.")
                       .arg(id, a.chaveCancelada, chaveCancelar);
        if (!erro.isEmpty()) {
            Utility::critical(this, kTitulo, erro);
            return;
        }
    }
    const QString detalhe = temArquivo
        ? QStringLiteral(" (R$ %1, emitido em %2)")
              .arg(a.total.toPlain(),
                   a.emissao.isValid() ? a.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QStringLiteral("?"))
        : QStringLiteral(" (o arquivo do cupom não está na pasta dos cupons)");
    if (!Utility::confirm_btn(kTitulo,
                              tipo == 0 ? QStringLiteral("Registrar o cupom %1%2 como o cupom fiscal do pedido %3?")
                                              .arg(id, detalhe)
                                              .arg(pedido)
                                        : QStringLiteral("Registrar o cancelamento %1%2 do cupom fiscal do pedido %3?")
                                              .arg(id, detalhe)
                                              .arg(pedido),
                              this))
        return;
    QString quem;
    if (!autorizar(&quem))
        return;

    // Without a file a.carimbo is empty here. Of the results, Gravado alone goes on to the audit
    // entry and the closing message.
    switch (QueryUtility::RegistrarCupomVerificadoSAT(pedido, tipo, id, a.carimbo)) {
    case QueryUtility::RegistroVerificado::Gravado:
        break;
    // The dialog stays open, so that another key can be entered.
    case QueryUtility::RegistroVerificado::JaRegistrado:
        Utility::critical(this, kTitulo,
                          QStringLiteral("O cupom %1 já está registrado num pedido: nada foi gravado. Confira a chave.")
                              .arg(id));
        return;
    case QueryUtility::RegistroVerificado::NadaAVerificar:
        Utility::information(this, kTitulo,
                             QStringLiteral("O pedido %1 já foi verificado em outra estação: nada foi gravado.")
                                 .arg(pedido));
        // Settled at another station is still settled for the caller, though nothing was written
        // here.
        resolvido = true;
        close();
        return;
    // resolvido stays false: the order has to be opened again with its present coupon before
    // anything can be answered.
    case QueryUtility::RegistroVerificado::CupomMudou:
        Utility::critical(this, kTitulo,
                          QStringLiteral("O cupom fiscal do pedido %1 mudou enquanto isso: nada foi gravado. Abra o "
                                         "pedido de novo.")
                              .arg(pedido));
        return;
    case QueryUtility::RegistroVerificado::Falhou:
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!\nNada foi gravado."));
        return;
    }
    // Written after the record has been saved, so the audit does not name a coupon that the
    // database refused.
    QueryUtility::gravaAuditoria(QStringLiteral("SAT: pedido %1: %2 %3 encontrado no SAT, registrado por %4")
                                     .arg(pedido)
                                     .arg(tipo == 0 ? QStringLiteral("cupom") : QStringLiteral("cancelamento"), id,
                                          quem),
                                 false);
    const QString semArquivo =
        temArquivo ? QString()
                   : QStringLiteral("\nO arquivo do cupom não está na pasta dos cupons: copie-o do SAT para a pasta "
                                    "%1 (com o nome %2.xml), para que ele vá ao contador com os outros.")
                         .arg(dir_cupom, id);
    Utility::information(this, kTitulo,
                         (tipo == 0 ? QStringLiteral("O cupom %1 foi registrado como o cupom fiscal do pedido %2.")
                                    : QStringLiteral("O cancelamento %1 foi registrado: o cupom fiscal do pedido %2 "
                                                     "está cancelado. Se o pedido também devia ser cancelado, "
                                                     "cancele-o de novo."))
                                 .arg(id)
                                 .arg(pedido)
                             + semArquivo);
    // Set before closing, since abrir reads it as soon as exec() returns.
    resolvido = true;
    close();
}

// The opposite answer: there is no key to validate, so the confirmation text spells out the
// consequence before the password is asked.
void VerificacaoSat::on_pushButton_nenhum_clicked()
{
    if (!Utility::confirm_btn(kTitulo,
                              tipo == 0 ? QStringLiteral("Confirma que não há cupom desta venda no SAT nem no portal da "
                                                         "SEFAZ?\nSe houver, a venda ficará com dois cupons fiscais.")
                                        : QStringLiteral("Confirma que o SAT não cancelou o cupom %1?\nO cupom "
                                                         "continua valendo para esta venda.")
                                              .arg(chaveCancelar),
                              this))
        return;
    QString quem;
    if (!autorizar(&quem))
        return;
    // A negative result means the write failed, 0 that no attempt was pending any more, and a
    // positive one that attempts were settled here.
    const int resolvidas = QueryUtility::ConfirmarVerificacaoSAT(pedido, tipo);
    if (resolvidas < 0) {
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!\nNada foi gravado."));
        return;
    }
    // Set ahead of the test for 0 because both remaining outcomes leave the order settled; the
    // failure above has already returned.
    resolvido = true;
    if (resolvidas == 0) {
        Utility::information(this, kTitulo,
                             QStringLiteral("O pedido %1 já foi verificado em outra estação: nada foi gravado.")
                                 .arg(pedido));
        close();
        return;
    }
    // Reached just when this station settled something, so two stations answering the same order
    // do not both leave an entry.
    QueryUtility::gravaAuditoria(QStringLiteral("SAT: pedido %1 conferido %2 no SAT por %3")
                                     .arg(pedido)
                                     .arg(tipo == 0 ? QStringLiteral("sem cupom") : QStringLiteral("sem cancelamento"),
                                          quem),
                                 false);
    Utility::information(this, kTitulo,
                         tipo == 0 ? QStringLiteral("Pedido %1: fica registrado que o SAT não tem cupom desta venda. O "
                                                    "cupom fiscal pode ser emitido pelo botão \"F3 Cupom Fiscal\".")
                                         .arg(pedido)
                                   : QStringLiteral("Pedido %1: fica registrado que o SAT não cancelou o cupom %2, "
                                                    "que continua válido. O pedido pode ser cancelado de novo.")
                                         .arg(pedido)
                                         .arg(chaveCancelar));
    close();
}

void VerificacaoSat::on_pushButton_fechar_clicked()
{
    // Leaves without an answer: resolvido keeps its value, and after a successful SetValues that
    // is false.
    close();
}
