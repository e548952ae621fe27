// The coupon built step by step inside the Daruma framework: open, emitter
// settings, each item's taxes, sale and approximate tax, total, payments
// and close, on a thread of its own with a bounded wait; then the coupon's
// identifier is read back and recorded.
//
// Items are priced as in the sale document (extras counted once, by their
// own quantity), every line of the order is declared whatever its print
// sector, each item gets the one ICMS group the sale document would give it,
// and the subtotal and the payments follow the sale document's rule
// (contaDoCupom): each payment as it was made, the delivery fee as tag 58
// says, only the charges the layout keeps out taken off. Both libraries give
// the treasury the same coupon.
//
// Every call is written to sat_tentativa before the framework is called.
// The framework cannot be asked afterwards what it did with a call, so a
// call that gets no answer within the wait marks the order "VERIFICAR NO
// SAT": its answer, if it still comes, is recorded as it comes (and before
// anything new goes to the framework), even once the operator has checked
// the device; otherwise the operator settles the order as on the standard
// road, through "Verificar no SAT" (the coupon found, by its typed key, or
// none, and then it is emitted once).
#include "ui_emitirnotafiscal.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/moneyperunit.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"
#include "fiscal/cfeelementos.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/regracupom.h"
#include "fiscal/satchamada.h"
#include "fiscal/satocupado.h"

#include <QApplication>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTimer>
#include <QVector>

#include <functional>

using namespace CfeElementos;

namespace {

// A quantity or a tax rate with the four decimals the framework takes, as
// the sale document writes its rates.
QString quatro(double qtdeOuAliquota)
{
    return aliquota(qtdeOuAliquota, 4);
}

const QString kTitulo = QStringLiteral("Cupom Fiscal");

// The framework's payment forms, by the fiscal payment code: every code the
// layout has. A code outside them has no form, and the coupon is not opened.
QString formaPagamento(int codigo)
{
    static const QHash<int, QString> formas = {
        {1, QStringLiteral("Dinheiro")},
        {2, QStringLiteral("Cheque")},
        {3, QStringLiteral("Cartão de Crédito")},
        {4, QStringLiteral("Cartão de Débito")},
        {5, QStringLiteral("Crédito Loja")},
        {10, QStringLiteral("Vale Alimentação")},
        {11, QStringLiteral("Vale Refeição")},
        {12, QStringLiteral("Vale Presente")},
        {13, QStringLiteral("Vale Combustível")},
        {15, QStringLiteral("Boleto Bancário")},
        {16, QStringLiteral("Depósito Bancário")},
        {17, QStringLiteral("Pagamento Instantâneo (PIX)")},
        {18, QStringLiteral("Transferência bancária, Carteira Digital")},
        {19, QStringLiteral("Programa de fidelidade, Cashback, Crédito Virtual")},
        {90, QStringLiteral("Sem pagamento")},
        {99, QStringLiteral("Outros")},
    };
    return formas.value(codigo);
}

// One framework call of a coupon and the title its result is reported
// under. The calls run one after the other off the screen's thread; the
// results are reported on it afterwards, in the same order.
struct Passo {
    QString titulo;
    std::function<int()> chamada;
};

// What the framework answered to a coupon's calls. It travels as the call's
// answer text, so that an answer that comes after the wait is kept by its
// session like any other (SatChamada) and read back here.
struct Respostas {
    QVector<QPair<QString, int>> codigos; // title and result of each step
    int fechamento = 0;
    int cancelamento = 0; // of the coupon left open when the close failed
    int infoChave = 0;
    int infoDataHora = 0;
    QString chave;
    QString dataHora;

    QString texto() const
    {
        QJsonArray passos;
        for (const auto &c : codigos)
            passos.append(QJsonArray{c.first, c.second});
        const QJsonObject o{{QStringLiteral("passos"), passos},
                            {QStringLiteral("fechamento"), fechamento},
                            {QStringLiteral("cancelamento"), cancelamento},
                            {QStringLiteral("infoChave"), infoChave},
                            {QStringLiteral("infoDataHora"), infoDataHora},
                            {QStringLiteral("chave"), chave},
                            {QStringLiteral("dataHora"), dataHora}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // False when the text is not such an answer.
    static bool ler(const QString &texto, Respostas *r)
    {
        const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
        if (!doc.isObject())
            return false;
        const QJsonObject o = doc.object();
        *r = Respostas();
        for (const QJsonValue &v : o.value(QStringLiteral("passos")).toArray())
            r->codigos << qMakePair(v.toArray().at(0).toString(), v.toArray().at(1).toInt());
        r->fechamento = o.value(QStringLiteral("fechamento")).toInt();
        r->cancelamento = o.value(QStringLiteral("cancelamento")).toInt();
        r->infoChave = o.value(QStringLiteral("infoChave")).toInt();
        r->infoDataHora = o.value(QStringLiteral("infoDataHora")).toInt();
        r->chave = o.value(QStringLiteral("chave")).toString();
        r->dataHora = o.value(QStringLiteral("dataHora")).toString();
        return true;
    }
};

// One tax configuration call.
Passo configurar(const char *grupo, const QString &parametros, const char *titulo)
{
    return Passo{QLatin1String(titulo), [g = QByteArray(grupo), parametros]() mutable {
                     return aCFConfImposto_SAT_Daruma(g.data(), parametros);
                 }};
}

// A framework coupon call of this workstation.
struct ChamadaDaruma {
    int id = 0;
    int sessao = 0;
    int pedido = 0;
};

// The call of this workstation that took that session last: the one whose
// answer is kept (session numbers come round again, but not within a run).
// False when it cannot be read; c->id stays 0 when there is none.
bool lerChamadaDaSessao(int sessao, ChamadaDaruma *c)
{
    *c = ChamadaDaruma();
    SqlStatement query;
    query.prepare(QStringLiteral("select id_tentativa, sessao, pedido from sat_tentativa where hostname=:host and "
                                 "sessao=:sessao and tipo=0 order by id_tentativa desc limit 1"));
    query.bindValue(QStringLiteral(":host"), hostname);
    query.bindValue(QStringLiteral(":sessao"), sessao);
    if (!QueryUtility::exec(query)) {
        qWarning() << "lerChamadaDaSessao" << query.lastError().text();
        return false;
    }
    if (query.next())
        *c = ChamadaDaruma{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
    return true;
}

// A call that made no coupon: settled as such, unless it was settled
// already (the operator's check released it, or recorded what they found).
bool recusarChamada(int idTentativa)
{
    SqlStatement query;
    query.prepare(QStringLiteral("update sat_tentativa set estado=2 where id_tentativa=:id and estado in (0, 3)"));
    query.bindValue(QStringLiteral(":id"), idTentativa);
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "recusarChamada" << query.lastError().text();
    return false;
}

// What one framework answer made of a coupon call.
enum class FimDaruma {
    Registrado,   // the coupon closed and is recorded
    Recusado,     // it did not close (it was cancelled inside the framework): no coupon
    SemChave,     // it closed, but the framework gave no key it can be recorded by
    SemRegistro,  // it closed, and its record could not be written
    JaRegistrado, // it closed, and that coupon was recorded already (by the operator's check)
    Conflito,     // it closed, and the order records another coupon (or the key another order)
};

// Records the coupon the framework closed for call c, with the call's row in
// one commit, whatever became of the call meanwhile: a call the operator
// released after checking the device may still close its coupon, and that
// coupon is the sale's. Nothing is written when the key is recorded already
// (JaRegistrado on the call's own order) or the order records another
// coupon; *outro then says what is recorded instead.
FimDaruma gravarCupom(const ChamadaDaruma &c, const QString &chave, const QString &dataHora, QString *outro)
{
    outro->clear();
    Transaction transaction;
    if (!transaction.ok())
        return FimDaruma::SemRegistro;
    SqlStatement query;
    // The call's row, held until the commit: a second record of the same
    // answer waits here, and then finds the coupon.
    query.prepare(QStringLiteral("select estado from sat_tentativa where id_tentativa=:id for update"));
    query.bindValue(QStringLiteral(":id"), c.id);
    if (!QueryUtility::exec(query) || !query.next()) {
        qWarning() << "gravarCupom" << query.lastError().text();
        return FimDaruma::SemRegistro;
    }
    query.prepare(QStringLiteral("select pedido from sat_venda where nomearquivo=:chave order by id_satvenda limit 1"));
    query.bindValue(QStringLiteral(":chave"), chave.left(100));
    if (!QueryUtility::exec(query)) {
        qWarning() << "gravarCupom" << query.lastError().text();
        return FimDaruma::SemRegistro;
    }
    if (query.next()) {
        const int registradoEm = query.value(0).toInt();
        if (registradoEm == c.pedido)
            return FimDaruma::JaRegistrado;
        *outro = QStringLiteral("esse cupom está registrado no pedido %1").arg(registradoEm);
        return FimDaruma::Conflito;
    }
    query.prepare(QStringLiteral("select nomearquivo from sat_venda where pedido=:pedido order by id_satvenda"));
    query.bindValue(QStringLiteral(":pedido"), c.pedido);
    if (!QueryUtility::exec(query)) {
        qWarning() << "gravarCupom" << query.lastError().text();
        return FimDaruma::SemRegistro;
    }
    int registros = 0;
    QString ultimo;
    while (query.next()) {
        ++registros;
        ultimo = query.value(0).toString();
    }
    if (registros % 2 == 1) {
        *outro = QStringLiteral("o pedido já tem registrado o cupom %1").arg(ultimo);
        return FimDaruma::Conflito;
    }
    query.prepare(QStringLiteral("update sat_tentativa set estado=1, nomearquivo=:nome where id_tentativa=:id"));
    query.bindValue(QStringLiteral(":nome"), chave.left(100));
    query.bindValue(QStringLiteral(":id"), c.id);
    if (!QueryUtility::exec(query)) {
        qWarning() << "gravarCupom" << query.lastError().text();
        return FimDaruma::SemRegistro;
    }
    if (QueryUtility::GravarVendaSAT(nullptr, c.pedido, chave.left(100), dataHora, 1) == 0 || !transaction.commit())
        return FimDaruma::SemRegistro;
    return FimDaruma::Registrado;
}

FimDaruma registrarResposta(const ChamadaDaruma &c, const Respostas &r, QString *outro)
{
    outro->clear();
    if (r.fechamento != 1) {
        if (!recusarChamada(c.id))
            qWarning() << "registrarResposta: tentativa não resolvida" << c.id;
        return FimDaruma::Recusado;
    }
    // A coupon at the device that cannot be named stays for the check.
    if (!EmitirNotaFiscal::idCupomValido(r.chave)) {
        qWarning() << "registrarResposta: identificador do cupom inválido, pedido" << c.pedido;
        if (!QueryUtility::ResolverTentativaSAT(c.id, 3))
            qWarning() << "registrarResposta: tentativa não marcada" << c.id;
        return FimDaruma::SemChave;
    }
    for (int vez = 0; vez < 3; ++vez) {
        if (vez > 0 && !ensureShopDb())
            continue;
        const FimDaruma f = gravarCupom(c, r.chave, r.dataHora, outro);
        if (f != FimDaruma::SemRegistro)
            return f;
    }
    qWarning() << "registrarResposta: sat_venda não gravado, pedido" << c.pedido;
    return FimDaruma::SemRegistro;
}

// Tells the operator what an answer that came after its wait made of the
// call, over janela.
void avisarTardia(QWidget *janela, const ChamadaDaruma &c, const Respostas &r, FimDaruma fim, const QString &outro)
{
    switch (fim) {
    case FimDaruma::Registrado:
        QueryUtility::gravaAuditoria(
            QStringLiteral("SAT: cupom %1 do pedido %2 registrado pela resposta tardia do SAT").arg(r.chave).arg(c.pedido),
            false);
    {
        // The order may have been cancelled since the operator released it:
        // the coupon stands at the device all the same, and is cancelled
        // there as any other.
        QString motivo;
        const bool semVenda = RegraCupom::verificar(c.pedido, &motivo) == RegraCupom::Situacao::NaoEmite;
        Utility::information(janela, kTitulo,
                             QStringLiteral("O SAT respondeu depois do tempo de espera: ele emitiu o cupom fiscal %1 do "
                                            "pedido %2, que foi registrado agora. O pedido não está mais marcado "
                                            "\"VERIFICAR NO SAT\", e nenhum outro cupom foi emitido.%3")
                                 .arg(r.chave)
                                 .arg(c.pedido)
                                 .arg(semVenda ? QStringLiteral("\nMas %1: cancele este cupom pelo botão \"F3 Cupom "
                                                                "Fiscal\" do detalhe do pedido.")
                                                     .arg(motivo)
                                               : QString()));
        break;
    }
    case FimDaruma::Recusado: {
        // The order may hold the coupon the operator found at the device.
        const int cupons = QueryUtility::ContarVendaSAT(c.pedido);
        Utility::information(janela, kTitulo,
                             QStringLiteral("O SAT respondeu depois do tempo de espera: o cupom fiscal do pedido %1 não "
                                            "foi emitido (%2).\n%3")
                                 .arg(c.pedido)
                                 .arg(textoRetornoDaruma(r.fechamento).isEmpty()
                                          ? QStringLiteral("código %1").arg(r.fechamento)
                                          : textoRetornoDaruma(r.fechamento),
                                      cupons % 2 == 1
                                          ? QStringLiteral("O pedido tem um cupom fiscal registrado pela verificação "
                                                           "no SAT: confira no SAT se ele é desta venda.")
                                          : QStringLiteral("A venda está gravada sem cupom fiscal: emita o cupom pelo "
                                                           "detalhe do pedido.")));
        break;
    }
    case FimDaruma::SemChave:
        Utility::critical(janela, kTitulo,
                          QStringLiteral("O SAT encerrou o cupom do pedido %1 depois do tempo de espera, mas não "
                                         "informou uma chave válida; o cupom não foi registrado, e o pedido fica "
                                         "marcado \"VERIFICAR NO SAT\".")
                              .arg(c.pedido));
        break;
    case FimDaruma::SemRegistro:
        Utility::critical(janela, kTitulo,
                          QStringLiteral("O SAT emitiu o cupom fiscal %1 do pedido %2, mas ele não foi registrado no "
                                         "pedido!\nErro na gravação de dados!\nNão emita outro cupom por outro "
                                         "caminho: a próxima emissão nesta estação registra este cupom.")
                              .arg(r.chave)
                              .arg(c.pedido));
        break;
    case FimDaruma::JaRegistrado:
        // The operator recorded it from the device already.
        QueryUtility::gravaAuditoria(
            QStringLiteral("SAT: resposta tardia do SAT confirma o cupom %1 do pedido %2").arg(r.chave).arg(c.pedido),
            false);
        break;
    case FimDaruma::Conflito:
        QueryUtility::gravaAuditoria(QStringLiteral("SAT: cupom %1 do pedido %2 emitido pela resposta tardia do SAT "
                                                    "e NÃO registrado: %3")
                                         .arg(r.chave)
                                         .arg(c.pedido)
                                         .arg(outro),
                                     false);
        Utility::critical(janela, kTitulo,
                          QStringLiteral("O SAT respondeu depois do tempo de espera: ele emitiu o cupom fiscal %1 do "
                                         "pedido %2, mas %3. Nada foi registrado.\nConfira no SAT qual é o cupom "
                                         "desta venda e cancele no SAT o que sobrar.")
                              .arg(r.chave)
                              .arg(c.pedido)
                              .arg(outro));
        break;
    }
}

// Records the kept answer of the call that took that session, if one came
// and it is a coupon call's; false when none is kept. A record that could
// not be written keeps the answer for the next try. *c gets the call, *fim
// what the answer made of it and *chave the coupon's key.
bool registrarGuardada(QWidget *janela, int sessao, ChamadaDaruma *c, FimDaruma *fim = nullptr,
                       QString *chave = nullptr)
{
    const QString texto = SatChamada::respostaTardia(sessao);
    if (texto.isNull())
        return false;
    Respostas r;
    if (!Respostas::ler(texto, &r) || !lerChamadaDaSessao(sessao, c) || c->id == 0) {
        // Not ours to read (or not now): left for whoever can.
        SatChamada::guardarResposta(sessao, texto);
        return false;
    }
    QString outro;
    const FimDaruma f = registrarResposta(*c, r, &outro);
    if (f == FimDaruma::SemRegistro)
        SatChamada::guardarResposta(sessao, texto);
    avisarTardia(janela, *c, r, f, outro);
    if (fim)
        *fim = f;
    if (chave)
        *chave = r.chave;
    return true;
}

// The program's window the operator works in: shown, of its own (no
// parent), not a box; null when there is none.
QWidget *janelaNaTela()
{
    const auto serve = [](QWidget *w) {
        return w && w->isVisible() && w->isWindow() && !w->parentWidget() && w->testAttribute(Qt::WA_QuitOnClose)
            && !qobject_cast<QMessageBox *>(w);
    };
    if (serve(QApplication::activeWindow()))
        return QApplication::activeWindow();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (serve(w))
            return w;
    return nullptr;
}

constexpr int kVigiaMs = 200;

// The answer of a call that passed its wait, recorded when it comes: the
// call goes on inside the framework, and its answer is kept by its session.
// The watch belongs to the program, not to the screen that made the call
// (which may be gone by then), and ends with the call. An emission on a
// screen (satBusy) takes the answer itself; nothing is written inside a
// screen's transaction; and while the answer is recorded and told, the
// device is held, so that no screen calls it from the box.
void vigiarResposta(int sessao)
{
    auto *relogio = new QTimer(QCoreApplication::instance());
    relogio->setInterval(kVigiaMs);
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, sessao] {
        if (satBusy || Transaction::active())
            return;
        const bool emCurso = SatChamada::emCurso();
        if (SatChamada::temRespostaTardia(sessao)) {
            relogio->stop();
            relogio->deleteLater();
            SatOcupado ocupado;
            ChamadaDaruma c;
            registrarGuardada(janelaNaTela(), sessao, &c);
        } else if (!emCurso) {
            // Taken by an emission (or the call never kept one).
            relogio->stop();
            relogio->deleteLater();
        }
    });
    relogio->start();
}

} // namespace

bool EmitirNotaFiscal::registrarTardiasDaruma(int pedido)
{
    bool doPedido = false;
    for (int sessao : SatChamada::sessoesTardias()) {
        ChamadaDaruma c;
        FimDaruma fim = FimDaruma::Recusado;
        QString chave;
        if (registrarGuardada(this, sessao, &c, &fim, &chave) && c.pedido == pedido
            && (fim == FimDaruma::Registrado || fim == FimDaruma::JaRegistrado)) {
            doPedido = true;
            chaveAceita = chave;
        }
    }
    return doPedido;
}

void EmitirNotaFiscal::marcarSemResposta()
{
    // Only the framework's calls: a standard library's pending call is
    // settled by asking its device.
    if (libsat != 1)
        return;
    QList<QueryUtility::TentativaSat> pendentes;
    if (!QueryUtility::LerTentativasEstacaoSAT(hostname, -1, &pendentes))
        return;
    for (const QueryUtility::TentativaSat &t : qAsConst(pendentes))
        if (t.tipo == 0 && !SatChamada::temRespostaTardia(t.sessao) && !QueryUtility::ResolverTentativaSAT(t.id, 3))
            qWarning() << "marcarSemResposta: tentativa não marcada" << t.id;
}

bool EmitirNotaFiscal::EmitirCompletoDFW(int pedido)
{
    pendente = false;
    avisado = false;
    // The device is never called inside a transaction: the sale is committed
    // first, so that a refused commit cannot leave a coupon without its sale.
    if (Transaction::active()) {
        qWarning() << "EmitirCompletoDFW: chamada dentro de uma transação, pedido" << pedido;
        Utility::critical(this, kTitulo,
                          QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: a venda ainda não estava "
                                         "gravada.")
                              .arg(pedido));
        avisado = true;
        return false;
    }
    // A call of another workstation is left to it: only its device knows.
    QList<QueryUtility::TentativaSat> doPedido;
    if (!QueryUtility::LerTentativasSAT(pedido, &doPedido)) {
        avisado = true;
        Utility::critical(this, kTitulo,
                          QStringLiteral("Não foi possível ler as operações anteriores do SAT para o pedido %1: nada "
                                         "foi enviado ao SAT, para não emitir duas vezes. Tente de novo.")
                              .arg(pedido));
        return false;
    }
    for (const QueryUtility::TentativaSat &t : qAsConst(doPedido)) {
        if (t.hostname != hostname) {
            avisado = true;
            pendente = true;
            Utility::critical(this, kTitulo,
                              QStringLiteral("Cupom pendente: o cupom fiscal do pedido %1 foi pedido ao SAT da "
                                             "estação %2, que não confirmou o que fez.\nResolva-o por aquela "
                                             "estação.")
                                  .arg(pedido)
                                  .arg(t.hostname));
            return false;
        }
    }
    // Nothing new goes to the device while an earlier call may still close
    // a coupon: a call still inside the framework is waited for, and what
    // came after its wait is recorded first. It may be this sale's coupon,
    // also when the operator has since checked the device and released the
    // order: then the order has its coupon, and no second one is asked for.
    for (;;) {
        // Seen free before the answers are read: an answer kept by a call
        // that just returned is among them.
        const bool livre = !SatChamada::emCurso();
        if (registrarTardiasDaruma(pedido))
            return true;
        if (livre)
            break;
        if (!SatChamada::aguardarLivre(this)) {
            avisado = true;
            pendente = true;
            Utility::critical(this, kTitulo,
                              QStringLiteral("O SAT ainda está ocupado com uma chamada anterior: o cupom do pedido "
                                             "%1 não foi emitido. Emita-o pelo detalhe do pedido em instantes.")
                                  .arg(pedido));
            return false;
        }
    }
    // A call that can get no answer any more (the program that made it was
    // closed) is the operator's to check.
    marcarSemResposta();
    const int cupons = QueryUtility::ContarVendaSAT(pedido);
    if (cupons < 0) {
        avisado = true;
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura dos cupons do pedido!"));
        return false;
    }
    if (cupons % 2 == 1) {
        Utility::information(this, kTitulo, QStringLiteral("O cupom fiscal deste pedido já foi emitido!"));
        avisado = true;
        return true;
    }
    // A call whose answer never came, on either road, is settled only by
    // the operator's check of the device ("Verificar no SAT", from the order
    // detail): nothing is sent until they said what the device holds.
    if (verificacaoPendente(pedido, false)) {
        pendente = true;
        avisado = true;
        return false;
    }

    QSqlQueryModel fiscais;
    QHash<int, int> linhaFiscal;
    QString inteira;
    if (!lerVenda(pedido, &fiscais, &linhaFiscal, &inteira))
        return false;
    auto recusar = [this, pedido](const QString &motivo) {
        recusarCupom("EmitirCompletoDFW", pedido, motivo);
        return false;
    };
    // An item without its fiscal classification would go to the treasury
    // with made-up taxes, and a line left out would make the coupon smaller
    // than the sale: nothing is opened then.
    if (!inteira.isEmpty())
        return recusar(inteira);
    const QList<int> vendidos = ClassificacaoFiscal::itensVendidos(modelpedido);
    if (vendidos.isEmpty())
        return recusar(QStringLiteral("o pedido não tem itens"));
    const std::optional<int> crtLido = ClassificacaoFiscal::regimeTributario();
    if (!crtLido)
        return recusar(ClassificacaoFiscal::regimeNaoLido());
    const int crt = *crtLido;
    QList<ClassificacaoFiscal::GrupoIcms> gruposIcms;
    for (int r : vendidos) {
        const int f = linhaFiscal.value(cel(modelpedido, r, LIdPreco).toInt());
        QString erro;
        gruposIcms << ClassificacaoFiscal::grupoIcms(cel(&fiscais, f, FCstIcms).toInt(),
                                                     cel(&fiscais, f, FCsosn).toInt(), crt, &erro);
        if (!erro.isEmpty())
            return recusar(QStringLiteral("no item %1 (%2), %3")
                               .arg(gruposIcms.size())
                               .arg(cel(modelpedido, r, LNome).toString().trimmed(), erro));
    }

    // The whole coupon is worked out here, then the framework takes its
    // calls on a thread of its own: the device may take long to close it.
    QVector<Passo> passos;
    passos << Passo{QStringLiteral("CPF"), [documento = documentoConsumidor()] {
                        QByteArray vazio1(1, '\0');
                        QByteArray vazio2(1, '\0');
                        return aCFAbrir_SAT_Daruma(documento, vazio1.data(), vazio2.data());
                    }};

    struct Ajuste {
        const char *chave;
        QString valor;
        const char *titulo;
    };
    const Ajuste ajustes[] = {
        {"EMIT\\CNPJ", pad(cel(loja, 0, 9).toString(), 14), "CNPJ"},
        {"EMIT\\IE", cel(loja, 0, 8).toString(), "IE"},
        {"EMIT\\indRatISSQN", QStringLiteral("N"), "indratissqn"},
        {"EMIT\\cRegTribISSQN", QStringLiteral("1"), "cregtribissqn"},
        {"PROD\\indRegra", QStringLiteral("A"), "indregra"},
    };
    for (const Ajuste &a : ajustes)
        passos << Passo{QLatin1String(a.titulo), [chave = QByteArray(a.chave), valor = a.valor]() mutable {
                            return regAlterarValor_SAT_Daruma(chave.data(), valor);
                        }};

    // The items as the order priced them, and as the framework declares
    // them (each unit price to the centavo): the difference goes on the
    // subtotal.
    Money itensDoPedido;
    Money declarado;
    for (int i = 0; i < vendidos.size(); ++i) {
        const int r = vendidos.at(i);
        const int h = cel(modelpedido, r, LHora).toInt();
        const double qtde = cel(modelpedido, r, LQtde).toDouble();
        const Money preco = precoItem(h, modelpedido);
        const Money valor = valorDeclarado(preco, Money::fromVariant(cel(modelpedido, r, LPreco)), qtde);
        itensDoPedido += preco;
        declarado += valor.times(qtde);

        const int f = linhaFiscal.value(cel(modelpedido, r, LIdPreco).toInt());
        const int cst = cel(&fiscais, f, FCstIcms).toInt();
        const int csosn = cel(&fiscais, f, FCsosn).toInt();
        const double pIcms = cel(&fiscais, f, FPercIcms).toDouble();
        const QString q = quatro(qtde);

        switch (gruposIcms.at(i)) {
        case ClassificacaoFiscal::GrupoIcms::Icms00:
            passos << configurar("ICMS00", QStringLiteral("0;%1;%2;").arg(pad(cst, 2), quatro(pIcms)), "icms00");
            break;
        case ClassificacaoFiscal::GrupoIcms::Icms40:
            passos << configurar("ICMS40", QStringLiteral("0;%1;").arg(pad(cst, 2)), "icms40");
            break;
        case ClassificacaoFiscal::GrupoIcms::Sn102:
            passos << configurar("ICMSSN102", QStringLiteral("0;%1;").arg(pad(csosn, 3)), "icms102");
            break;
        case ClassificacaoFiscal::GrupoIcms::Sn900:
            passos << configurar("ICMSSN900", QStringLiteral("0;%1;%2;").arg(pad(csosn, 3), quatro(pIcms)), "icms900");
            break;
        case ClassificacaoFiscal::GrupoIcms::Nenhum:
            break;
        }

        struct Taxas {
            const char *grupo;
            const char *titulo;
            int cst;
            double perc;
            MoneyPerUnit valiq; // reais per unit, to the ten-thousandth
        };
        const Taxas contribuicoes[] = {
            {"PIS", "pis", cel(&fiscais, f, FCstPis).toInt(), cel(&fiscais, f, FPercPis).toDouble(),
             MoneyPerUnit::fromVariant(cel(&fiscais, f, FValiqPis))},
            {"COFINS", "cofins", cel(&fiscais, f, FCstCofins).toInt(), cel(&fiscais, f, FPercCofins).toDouble(),
             MoneyPerUnit::fromVariant(cel(&fiscais, f, FValiqCofins))},
        };
        for (const Taxas &c : contribuicoes) {
            const QByteArray g(c.grupo);
            const QByteArray t(c.titulo);
            const QString cstTxt = pad(c.cst, 2);
            switch (c.cst) {
            case 1: case 2: case 5:
                passos << configurar((g + "ALIQ").constData(), QStringLiteral("%1;;%2;").arg(cstTxt, quatro(c.perc)),
                           (t + "aliq").constData());
                break;
            case 3:
                passos << configurar((g + "QTDE").constData(),
                           QStringLiteral("%1;%2;%3;").arg(cstTxt, q, c.valiq.toPlain()), (t + "qtde").constData());
                break;
            case 4: case 6: case 7: case 8: case 9:
                passos << configurar((g + "NT").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "nt").constData());
                break;
            case 49:
                passos << configurar((g + "SN").constData(), QStringLiteral("%1;").arg(cstTxt), (t + "sn").constData());
                break;
            case 99:
                passos << configurar((g + "OUTR").constData(),
                           QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, c.valiq.toPlain()),
                           (t + "outr").constData());
                break;
            case 9999:
                if (g == "PIS")
                    passos << configurar("PISST", QStringLiteral(";;%1;%2;%3;").arg(quatro(c.perc), q, c.valiq.toPlain()),
                               "pissst");
                else
                    passos << configurar("COFINSST",
                               QStringLiteral("%1;;%2;%3;%4;").arg(cstTxt, quatro(c.perc), q, c.valiq.toPlain()),
                               "cofinsst");
                break;
            default:
                break;
            }
        }

        passos << Passo{QStringLiteral("vendercompleto"),
                        [aliq = DbNumber::text(cel(&fiscais, f, FPercIcms)),
                         quantidade = DbNumber::text(cel(modelpedido, r, LQtde)), unitario = valor.toPlain(),
                         codigoItem = cel(modelpedido, r, LCodigo).toString(),
                         ncm = cel(&fiscais, f, FNcm).toString(), cfop = pad(cel(&fiscais, f, FCfop).toInt(), 4),
                         nome = cel(modelpedido, r, LNome).toString()] {
                            return aCFVenderCompleto_SAT_Daruma(aliq, quantidade, unitario, QStringLiteral("D$"),
                                                                QStringLiteral("0,00"), codigoItem, ncm, cfop,
                                                                QStringLiteral("UN"), nome, QString());
                        }};

        const Money base = valor.times(qtde);
        const double percFederal = cel(&fiscais, f, FFederal).toDouble();
        const double percEstadual = cel(&fiscais, f, FEstadual).toDouble();
        const double percMunicipal = cel(&fiscais, f, FMunicipal).toDouble();
        const Money trib = base.percent(percFederal) + base.percent(percEstadual) + base.percent(percMunicipal);
        passos << Passo{QStringLiteral("leidoimposto"),
                        [t = trib.toPlain()] { return aCFValorLeiImposto_SAT_Daruma(t); }};
    }

    // The subtotal and the payments, by the sale document's own rule: the
    // discount, the delivery fee as tag 58 says, the rounding of the unit
    // prices, and each payment as it was made.
    ContaCupom conta;
    const QString erroPagamento = contaDoCupom(pedido, dadospedido, itensDoPedido, declarado, true, &conta);
    if (!erroPagamento.isEmpty())
        return recusar(erroPagamento);
    passos << Passo{QStringLiteral("totalizar"),
                    [descAcresc = QByteArray(conta.acrescimo.isPositive() ? "A$" : "D$"),
                     valorAjuste = conta.acrescimo.abs().toPlain()]() mutable {
                        return aCFTotalizar_SAT_Daruma(descAcresc.data(), valorAjuste);
                    }};
    // The framework takes no payment once the total is reached: a payment
    // with change goes after those without.
    QVector<PagamentoCupom> pagamentos;
    for (const PagamentoCupom &p : qAsConst(conta.pagamentos))
        if (p.entregue == p.devido)
            pagamentos << p;
    for (const PagamentoCupom &p : qAsConst(conta.pagamentos))
        if (p.entregue != p.devido)
            pagamentos << p;
    for (const PagamentoCupom &p : qAsConst(pagamentos)) {
        const QString forma = formaPagamento(p.codigo);
        if (forma.isEmpty())
            return recusar(QStringLiteral("o código fiscal %1 do modo de pagamento \"%2\" não é um meio de "
                                          "pagamento do CF-e.\nClassifique-o na Configuração do SAT, aba \"Modo "
                                          "de Pagamento\"")
                               .arg(p.codigo)
                               .arg(p.nome));
        passos << Passo{QStringLiteral("efetuarpagamento"),
                        [forma, pago = p.entregue.toPlain(),
                         credenciadora = p.operadora != 0 ? pad(p.operadora, 3) : QString()] {
                            return aCFEfetuarPagamento_SAT_Daruma(forma, pago, credenciadora);
                        }};
    }

    QueryUtility::NovaTentativaSat nova;
    nova.hostname = hostname;
    nova.pedido = pedido;
    nova.impressora = botaoprt;
    nova.imprimir = imprimircupom;
    int idTentativa = 0;
    const int sessao = QueryUtility::ReservarSessaoSAT(nova, &idTentativa);
    if (sessao <= 0) {
        avisado = true;
        Utility::critical(this, kTitulo,
                          QStringLiteral("A chamada ao SAT não pôde ser gravada no banco de dados: o SAT não foi "
                                         "chamado, e o pedido %1 está sem cupom fiscal.")
                              .arg(pedido));
        return false;
    }
    const ChamadaDaruma chamadaFeita{idTentativa, sessao, pedido};

    const SatChamada::Resultado chamada = SatChamada::executar(
        [passos] {
            Respostas r;
            for (const Passo &p : passos)
                r.codigos << qMakePair(p.titulo, p.chamada());
            QByteArray adicional("0");
            QByteArray info("Obrigado. Volte Sempre!!!");
            r.fechamento = tCFEncerrar_SAT_Daruma(adicional.data(), info.data());
            if (r.fechamento != 1) {
                r.cancelamento = tCFeCancelar_SAT_Daruma();
                return r.texto();
            }
            QByteArray strcfe = darumaBufferResposta();
            QByteArray datahora = darumaBufferResposta();
            r.infoChave = rInfoEstendida_SAT_Daruma(QStringLiteral("4"), strcfe.data());
            r.infoDataHora = rInfoEstendida_SAT_Daruma(QStringLiteral("3"), datahora.data());
            r.chave = darumaTextoResposta(strcfe);
            r.dataHora = darumaTextoResposta(datahora);
            return r.texto();
        },
        QStringLiteral("Emitindo o cupom fiscal do pedido %1…").arg(pedido), this, -1, sessao);
    if (chamada.fim == SatChamada::Fim::Ocupado) {
        // Nothing reached the device.
        if (!recusarChamada(idTentativa))
            qWarning() << "EmitirCompletoDFW: tentativa não resolvida" << idTentativa;
        avisado = true;
        Utility::critical(this, kTitulo,
                          QStringLiteral("O SAT ainda está ocupado com uma chamada anterior: o cupom do pedido %1 "
                                         "não foi emitido. Emita-o pelo detalhe do pedido em instantes.")
                              .arg(pedido));
        return false;
    }
    if (chamada.fim == SatChamada::Fim::Esgotou) {
        // The framework cannot be asked what it did: the order is marked for
        // the operator's check, and the answer is recorded if it still comes.
        avisado = true;
        pendente = true;
        qWarning() << "EmitirCompletoDFW: o SAT não respondeu, pedido" << pedido;
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 3))
            qWarning() << "EmitirCompletoDFW: tentativa não marcada" << idTentativa;
        vigiarResposta(sessao);
        Utility::critical(this, kTitulo,
                          QStringLiteral("O SAT não respondeu ao cupom fiscal do pedido %1 em %2 s.\nNão se sabe se "
                                         "ele emitiu o cupom: o pedido fica marcado \"VERIFICAR NO SAT\". Se o SAT "
                                         "ainda responder, o cupom é registrado sozinho. Se não, confira no SAT (o "
                                         "último cupom que ele emitiu) ou no portal da SEFAZ se há um cupom desta "
                                         "venda e diga o que encontrou pelo botão \"F3 Cupom Fiscal\" do detalhe do "
                                         "pedido.")
                              .arg(pedido)
                              .arg(SatChamada::esperaMs() / 1000));
        return false;
    }

    Respostas respostas;
    if (!Respostas::ler(chamada.resposta, &respostas)) {
        // Not the answer our call builds: nothing is known of the coupon.
        avisado = true;
        pendente = true;
        if (!QueryUtility::ResolverTentativaSAT(idTentativa, 3))
            qWarning() << "EmitirCompletoDFW: tentativa não marcada" << idTentativa;
        Utility::critical(this, kTitulo,
                          QStringLiteral("A resposta do SAT ao cupom fiscal do pedido %1 não pôde ser lida: o pedido "
                                         "fica marcado \"VERIFICAR NO SAT\". Confira no SAT se há um cupom desta "
                                         "venda e diga o que encontrou pelo botão \"F3 Cupom Fiscal\" do detalhe do "
                                         "pedido.")
                              .arg(pedido));
        return false;
    }
    for (const auto &c : qAsConst(respostas.codigos))
        trataRetornoSAT(this, c.second, c.first);
    trataRetornoSAT(this, respostas.fechamento, QStringLiteral("encerrar"));
    if (respostas.fechamento != 1)
        trataRetornoSAT(this, respostas.cancelamento, QStringLiteral("tCFeCancelar_SAT_Daruma"));
    else {
        trataRetornoSAT(this, respostas.infoChave, QStringLiteral("rInfoEstendida_SAT_Daruma"));
        trataRetornoSAT(this, respostas.infoDataHora, QStringLiteral("rInfoEstendida_SAT_Daruma"));
    }
    QString outro;
    switch (registrarResposta(chamadaFeita, respostas, &outro)) {
    case FimDaruma::Registrado:
    case FimDaruma::JaRegistrado:
        chaveAceita = respostas.chave;
        return true;
    case FimDaruma::Conflito:
        // Another workstation gave the order its coupon meanwhile.
        avisado = true;
        QueryUtility::gravaAuditoria(QStringLiteral("SAT: cupom %1 do pedido %2 emitido e NÃO registrado: %3")
                                         .arg(respostas.chave)
                                         .arg(pedido)
                                         .arg(outro),
                                     false);
        Utility::critical(this, kTitulo,
                          QStringLiteral("O SAT emitiu o cupom fiscal %1 do pedido %2, mas %3. Nada foi registrado.\n"
                                         "Confira no SAT qual é o cupom desta venda e cancele no SAT o que sobrar.")
                              .arg(respostas.chave)
                              .arg(pedido)
                              .arg(outro));
        return false;
    case FimDaruma::Recusado:
        return false;
    case FimDaruma::SemChave:
        avisado = true;
        pendente = true;
        Utility::critical(this, kTitulo,
                          QStringLiteral("O cupom do pedido %1 foi encerrado, mas o SAT não informou uma chave "
                                         "válida; o cupom não foi registrado, e o pedido fica marcado \"VERIFICAR NO "
                                         "SAT\".")
                              .arg(pedido));
        return false;
    case FimDaruma::SemRegistro:
        // Kept for the next emission on this workstation, which records it
        // instead of emitting another.
        SatChamada::guardarResposta(sessao, chamada.resposta);
        avisado = true;
        pendente = true;
        Utility::critical(this, kTitulo,
                          QStringLiteral("O cupom fiscal %1 foi emitido, mas não foi registrado no pedido %2!\n"
                                         "Erro na gravação de dados!\nNão emita outro cupom por outro caminho: a "
                                         "próxima emissão nesta estação registra este cupom.")
                              .arg(respostas.chave)
                              .arg(pedido));
        return false;
    }
    return false;
}
