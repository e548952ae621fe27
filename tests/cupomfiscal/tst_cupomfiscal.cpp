// The CF-e SAT coupon against the project's device emulators: the choice of
// the library and its folder, the wrappers, the session numbers, the sale
// documents of both layouts, the emission with its stored file, record and
// print job, every answer of the device, the refusals before the device is
// asked, the cancellation, and the Daruma framework's call sequence.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "fiscal/darumalibrary.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/liquidacaosat.h"
#include "fiscal/satchamada.h"
#include "fiscal/satlibrary.h"
#include "fiscal/verificacaosat.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fiscalstation.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/satemulator.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "tests/support/unexpectedboxes.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using TestHelpers::count;
using TestHelpers::run;
using TestHelpers::scalar;

namespace {
const QString kHost = QStringLiteral("pdv1");
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0));
const QString kPrt = QStringLiteral("caixa1:pdv1");
const QString kCodigo = QStringLiteral("87654321"); // the workstation's activation code

// Catalogue: flavours (menu kind 1) and an add-on (kind 2); the drink's
// item prints in no sector, and the Portuguesa was made on the product
// screen (an empty sector mask): both are sold all the same.
enum Cardapio { Mussarela = 1, Calabresa = 2, Borda = 3, Refri = 4, Esfiha = 5, Portuguesa = 6 };

struct Linha {
    int cardapio;
    int hora;
    double qtde;
    double preco;
    int fracao;
};

// Calls the emulators logged, one list per line.
QList<QStringList> chamadas(const QString &log)
{
    QList<QStringList> out;
    for (const QString &linha : SatEmulator::fileLines(log))
        out << linha.split(QLatin1Char('|'));
    return out;
}

QStringList nomes(const QList<QStringList> &log)
{
    QStringList out;
    for (const QStringList &c : log)
        out << c.value(0);
    return out;
}

QString filhos(const QDomElement &e)
{
    QStringList out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out << c.tagName();
    return out.join(QLatin1Char(','));
}

QDomElement caminho(const QDomDocument &doc, const QString &path)
{
    QDomElement e = doc.documentElement();
    for (const QString &p : path.split(QLatin1Char('/')))
        e = e.firstChildElement(p);
    return e;
}

QString texto(const QDomDocument &doc, const QString &path)
{
    return caminho(doc, path).text();
}

// An order as a sale leaves it: paid in full in its one mode (pago), or
// with no payment yet (several modes, whose payments a test writes itself).
int pedido(double total, double desconto, double entrega, int pagamento, const QList<Linha> &linhas,
           const QString &cpf = QString(), bool pago = true)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into pedido (total, desconto, entrega, pagamento, status, horario, cpf, "
                             "obsfinal) values (:t, :d, :e, :p, 16, :h, :cpf, '')"));
    q.bindValue(QStringLiteral(":t"), total);
    q.bindValue(QStringLiteral(":d"), desconto);
    q.bindValue(QStringLiteral(":e"), entrega);
    q.bindValue(QStringLiteral(":p"), pagamento);
    q.bindValue(QStringLiteral(":h"), kNow.toSecsSinceEpoch() - 600);
    q.bindValue(QStringLiteral(":cpf"), cpf);
    if (!q.exec())
        return 0;
    const int id = q.lastInsertId().toInt();
    for (const Linha &l : linhas) {
        QSqlQuery d;
        d.prepare(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                                 "values (:p, :c, :h, :q, :preco, :f)"));
        d.bindValue(QStringLiteral(":p"), id);
        d.bindValue(QStringLiteral(":c"), l.cardapio);
        d.bindValue(QStringLiteral(":h"), l.hora);
        d.bindValue(QStringLiteral(":q"), l.qtde);
        d.bindValue(QStringLiteral(":preco"), l.preco);
        d.bindValue(QStringLiteral(":f"), l.fracao);
        if (!d.exec())
            return 0;
    }
    if (pago && pagamento != Pagto::Varios && !SatEmulator::pagar(id, pagamento))
        return 0;
    return id;
}

// A pizza of two flavours (40, 50) with an add-on of 5, and three of a
// second flavour at 10 with an add-on of 1.
int pedidoPadrao(double desconto = 0, double entrega = 0, int pagamento = Pagto::Dinheiro,
                 const QString &cpf = QString())
{
    return pedido(0, desconto, entrega, pagamento,
                  {{Mussarela, 100, 1, 40, 2}, {Calabresa, 100, 1, 50, 2}, {Borda, 100, 1, 5, 1},
                   {Calabresa, 200, 3, 10, 1}, {Borda, 200, 1, 1, 1}, {Refri, 300, 1, 8, 1}},
                  cpf);
}

void setSatItem(int idPreco, int cstIcms, int csosn, int cstPis, int cstCofins, const QString &ncm = "21069090")
{
    run(QStringLiteral("delete from sat_item where id_preco=%1").arg(idPreco));
    run(QStringLiteral("insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, "
                       "valiq_pis, cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (%1, 0, %2, 18, %3, %4, "
                       "1.65, 0.1, %5, 7.6, 0.2, '%6', '5102')")
            .arg(idPreco)
            .arg(cstIcms)
            .arg(csosn)
            .arg(cstPis)
            .arg(cstCofins)
            .arg(ncm));
}

// What the operator reads when the Daruma framework does not answer within
// the wait of 1 s.
QString semResposta(int pedido)
{
    return QStringLiteral("O SAT não respondeu ao cupom fiscal do pedido %1 em 1 s.\nNão se sabe se ele emitiu o cupom: "
                          "o pedido fica marcado \"VERIFICAR NO SAT\". Se o SAT ainda responder, o cupom é registrado "
                          "sozinho. Se não, confira no SAT (o último cupom que ele emitiu) ou no portal da SEFAZ se há "
                          "um cupom desta venda e diga o que encontrou pelo botão \"F3 Cupom Fiscal\" do detalhe do "
                          "pedido.")
        .arg(pedido);
}

// What the order lists show of its coupon call.
QString situacao(int pedido)
{
    QString s;
    if (!QueryUtility::SituacaoCupomSAT(pedido, &s))
        return QStringLiteral("(não lida)");
    return s;
}

// The box that ends an emission which left the order without its coupon.
QString semCupom(int pedido)
{
    return QStringLiteral("Erro na emissão de Cupom Fiscal!!!\nVenda gravada sem cupom fiscal (pedido %1). Resolva o "
                          "problema indicado e emita o cupom pelo detalhe do pedido.")
        .arg(pedido);
}

QDomDocument parse(const QString &xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    return doc;
}

// A payment of the order: its mode's bit, what it paid, what was handed over.
struct Pago {
    int mask;
    double valor;
    double entregue;
};

// A sale as the payment screens leave it.
struct Venda {
    QList<Linha> linhas;
    QList<Pago> pagamentos;
    int pagamento = Pagto::Dinheiro;
    double total = 0;
    double entrega = 0;
    double servico = 0;
    QString tag58 = QStringLiteral("0"); // "falha": the setting cannot be read
};

} // namespace

Q_DECLARE_METATYPE(Linha)
Q_DECLARE_METATYPE(Venda)

class TestCupomFiscal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void libraryChoice_data();
    void libraryChoice();
    void libraryNeverFromWorkingDirectory();
    void wrappersWithoutFunction();
    void darumaWrappersWithoutFunction();
    void sessionLow16Bits();
    void sessionCounter();

    void itemPrice_data();
    void itemPrice();
    void saleDocument008();
    void totals_data();
    void totals();
    void signedCouponToTheCent_data();
    void signedCouponToTheCent();
    void wholeSaleOnTheCoupon_data();
    void wholeSaleOnTheCoupon();
    void layout007();
    void identitiesByMode();
    void taxGroups_data();
    void taxGroups();
    void consumerDocument_data();
    void consumerDocument();
    void cardFallbackPayment();
    void missingFiscalDataBuildsNothing();
    void noApproximateTax();
    void cancellationDocument();

    void dialogStates_data();
    void dialogStates();
    void emissionStoredAndQueued();
    void emissionAnswers_data();
    void emissionAnswers();
    void satErrorMsg_data();
    void satErrorMsg();
    void documentRefusedAsksNothing();
    void busyAsksNothing();
    void secondEmissionRefused();
    void deviceIdReducedToCouponForm();
    void emptyCouponFolderWritesNoRoot();
    void recordRefusedIsReported();
    void wakeUpOnlyWhenAsked();

    void cancelLastCoupon();
    void cancelRefused();
    void cancelWithoutCoupon();
    void cancelMissingFile();

    void darumaSequence();
    void darumaCloseFails();
    void darumaSlowDevice_data();
    void darumaSlowDevice();
    void darumaWithoutLibrary();
    void darumaCancelRecorded();
    void darumaLongAnswerFitsItsBuffer();

    void paymentsFollowTheSale_data();
    void paymentsFollowTheSale();
    void darumaNoAnswer_data();
    void darumaNoAnswer();
    void darumaLeftUncheckedByAnEarlierRun_data();
    void darumaLeftUncheckedByAnEarlierRun();
    void darumaLeftPendingIsMarkedByTheRound();

private:
    void usar(const QString &pasta, int tipo);
    QString emitir(int id, const QString &cpf = QString(), bool imprimir = true);
    // The operator's answer in "Verificar no SAT" for the order, with the
    // manager's password: the key of the coupon found, or (empty) that the
    // device holds none. False when the dialog did not settle it.
    bool conferir(int id, const QString &chave);

    // A box no test waits for fails the test with its text at once.
    UnexpectedBoxes m_caixas;
    TestDatabase m_db;
    QTemporaryDir m_tmp;
    SatEmulator m_sat;
    QString m_darumaLog;
    QString m_darumaEmitidos;
};

void TestCupomFiscal::initTestCase()
{
    QVERIFY(FiscalStation::setUp(m_db, m_tmp, m_sat, kHost, kCodigo));
    Clock::set(kNow);
    m_darumaLog = m_tmp.filePath(QStringLiteral("daruma.log"));
    qputenv("DARUMA_EMULADOR_LOG", QFile::encodeName(m_darumaLog));
    m_darumaEmitidos = m_tmp.filePath(QStringLiteral("daruma-emitidos.log"));
    qputenv("DARUMA_EMULADOR_EMITIDOS", QFile::encodeName(m_darumaEmitidos));
    QVERIFY(SatEmulator::folderWith(m_tmp.filePath(QStringLiteral("daruma")), {QStringLiteral("libDarumaFramework.so")}));
    QVERIFY(SatEmulator::folderWith(m_tmp.filePath(QStringLiteral("ambas")),
                     {QStringLiteral("libsat.so"), QStringLiteral("libDarumaFramework.so")}));
    QDir().mkpath(m_tmp.filePath(QStringLiteral("vazia")));

    QVERIFY(m_db.exec(QStringLiteral(
        // The new database's own shop record gives way to the fixture's.
        "delete from loja;\n"
        "insert into loja (nome, cnpj, inscrest, inscrmunicipal, config) values ('Pizzaria', '6099008000141', "
        "'111222333444', '', 0);\n"
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, cean) values (1, 1, 'MUSSARELA & TOMATE', '1'), "
        "(2, 1, 'CALABRESA', '1'), (3, 1, 'BORDA & CHEDDAR', '2'), (4, 1, 'REFRI', '0'), (5, 1, 'ESFIHA', '1'), "
        "(6, 1, 'PORTUGUESA', '');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, '101', 40), "
        "(2, 2, 1, '102', 50), (3, 3, 1, '', 5), (4, 4, 1, '104', 8), (5, 5, 1, '105', 6), (6, 6, 1, '106', 50);\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1), (2, 'Bordas', 2);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1, 1, 1), (2, 1, 2), (3, 2, 3), "
        "(4, 1, 4), (5, 1, 5), (6, 1, 6);\n"
        "insert into sat_ncm (codigo, nacionalfederal, estadual, municipal) values ('21069090', 10, 5, 0);\n"
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1, 'DINHEIRO', 1, 1, 1), "
        "(2, 'CARTÃO', 2, 2, 1), (3, 'CHEQUE', 3, 4, 1), (4, 'CADERNO', 4, 64, 1), (5, 'CARNE', 5, 128, 1);\n"
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1), (2, 3);\n"
        "insert into sat_cred_cartao (id_satcred, descricao, cnpj, codcred) values (1, 'Rede', '', '5');\n"
        "insert into sat_cartoes (id_modopag, id_cred) values (2, 1);\n"
        "insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante) values "
        "('caixa1', 'Caixa', 'pdv1', '/dev/null', 0)")));
    // The manager who answers for what the device holds.
    QVERIFY(m_db.exec(FiscalStation::manager()));
    for (int p : {1, 2, 3, 4, 5, 6})
        setSatItem(p, 0, -9999, 1, 1);
    QVERIFY(SatEmulator::gravarConfigSat(kHost, kCodigo));
}

void TestCupomFiscal::init()
{
    QVERIFY(m_db.clear({QStringLiteral("pedido"), QStringLiteral("pedido_detalhe"), QStringLiteral("formapagto"), QStringLiteral("sat_venda"),
                        QStringLiteral("sat_tentativa"), QStringLiteral("fila_impressao"), QStringLiteral("config")}));
    for (int p : {1, 2, 3, 4, 5, 6})
        setSatItem(p, 0, -9999, 1, 1);
    m_sat.reset();
    QFile::remove(m_darumaLog);
    QFile::remove(m_darumaEmitidos);
    for (const char *v : {"DARUMA_EMULADOR_RETORNOS", "DARUMA_EMULADOR_CHAVE", "DARUMA_EMULADOR_DEMORA"})
        qunsetenv(v);
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 30);
    FiscalStation::satGlobals(kHost);
    errorClient = false;
    config = 0;
    usar(m_sat.pastaDoAparelho(), 2);
}

void TestCupomFiscal::cleanup()
{
    // A call a failed case left inside the framework does not reach the next.
    QTRY_VERIFY_WITH_TIMEOUT(!SatChamada::emCurso(), 15000);
    satBusy = false;
}

void TestCupomFiscal::usar(const QString &pasta, int tipo)
{
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), pasta);
    biblioteca().setFileName(QString());
    libsat = 0;
    if (tipo != 0) {
        QVERIFY(Utility::LoadLibSat());
        QCOMPARE(libsat, tipo);
    }
}

bool TestCupomFiscal::conferir(int id, const QString &chave)
{
    VerificacaoSat dialogo(nullptr);
    if (!dialogo.SetValues(id))
        return false;
    TestHelpers::answerPassWord(QStringLiteral("gerente"), QStringLiteral("segredo"));
    if (chave.isEmpty()) {
        TestHelpers::child<QPushButton>(&dialogo, "pushButton_nenhum")->click();
    } else {
        TestHelpers::child<QLineEdit>(&dialogo, "lineEdit_chave")->setText(chave);
        TestHelpers::child<QPushButton>(&dialogo, "pushButton_registrar")->click();
    }
    return dialogo.LerResolvido();
}

QString TestCupomFiscal::emitir(int id, const QString &cpf, bool imprimir)
{
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money::fromCents(5000), kPrt, imprimir, cpf, true, false);
    return cupom.LerStatus() ? QStringLiteral("tentado") : QStringLiteral("recusado");
}

// ---------------------------------------------------------------- the library

void TestCupomFiscal::libraryChoice_data()
{
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("achou");
    QTest::addColumn<bool>("verificou");
    QTest::newRow("ambas: Daruma") << "ambas" << 1 << true << true;
    QTest::newRow("só libsat") << "sat" << 2 << true << false;
    QTest::newRow("só Daruma") << "daruma" << 1 << true << true;
    QTest::newRow("nenhuma") << "vazia" << 0 << false << false;
}

void TestCupomFiscal::libraryChoice()
{
    QFETCH(QString, pasta);
    QFETCH(int, tipo);
    QFETCH(bool, achou);
    QFETCH(bool, verificou);
    usar(m_tmp.filePath(pasta), 0);
    QCOMPARE(Utility::LoadLibSat(), achou);
    QCOMPARE(libsat, tipo);

    MessageRecorder rec;
    libsat = 0;
    carregarLibSat(nullptr);
    QCOMPARE(libsat, tipo);
    QCOMPARE(nomes(chamadas(m_darumaLog)).contains(QStringLiteral("rVerificarComunicacao_SAT_Daruma")), verificou);
    QCOMPARE(rec.sawText(QStringLiteral("A Biblioteca SAT não foi encontrada ")), !achou);
    if (!achou) {
        QCOMPARE(rec.titles(), QStringList{QStringLiteral("AVISO - BIBLIOTECA")});
        // The settings switched SAT on just before: the kind stays as it was.
        libsat = 1;
        carregarLibSat(nullptr);
        QCOMPARE(libsat, 1);
        QVERIFY(!Utility::LoadLibSat());
        QCOMPARE(libsat, 1);
    }
}

void TestCupomFiscal::libraryNeverFromWorkingDirectory()
{
    // A library of the right name in the working directory, a relative folder
    // setting and a folder named like the library are all passed over.
    QTemporaryDir cwd;
    QVERIFY(SatEmulator::folderWith(cwd.path(), {QStringLiteral("libsat.so")}));
    const QString antes = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    usar(QStringLiteral("."), 0);
    const bool achou = Utility::LoadLibSat();
    usar(QString(), 0);
    const bool achouSemAjuste = Utility::LoadLibSat();
    QDir::setCurrent(antes);
    QVERIFY(!achou);
    QVERIFY(!achouSemAjuste);

    QTemporaryDir falsa;
    QVERIFY(QDir(falsa.path()).mkdir(QStringLiteral("libsat.so")));
    usar(falsa.path(), 0);
    QVERIFY(!Utility::LoadLibSat());
    QCOMPARE(libsat, 0);
    QCOMPARE(pastaBibliotecaSat(), falsa.path());
}

void TestCupomFiscal::wrappersWithoutFunction()
{
    // The Daruma file exports none of the standard names; no file at all
    // resolves nothing either.
    biblioteca().setFileName(m_tmp.filePath(QStringLiteral("daruma/libDarumaFramework.so")));
    QCOMPARE(EnviarDadosVenda_libsat(1, kCodigo, QStringLiteral("<CFe/>")), QStringLiteral("Biblioteca SAT não encontrada"));
    QCOMPARE(CancelarUltimaVenda(1, kCodigo, QString(), QString()), QStringLiteral("Biblioteca SAT não encontrada"));
    biblioteca().setFileName(QString());
    QCOMPARE(ConsultarSAT(1), QStringLiteral("Biblioteca SAT não encontrada"));
    QCOMPARE(ExtrairLogs(1, kCodigo), QStringLiteral("Biblioteca SAT não encontrada"));
    QCOMPARE(campoRespostaSat(ConsultarSAT(1), 1), QString());
    QCOMPARE(codigoRespostaSat(ConsultarSAT(1)), -1);

    usar(m_sat.pastaDoAparelho(), 2);
    QCOMPARE(codigoRespostaSat(ConsultarSAT(3)), 8000);
    QCOMPARE(codigoRespostaSat(ConsultarStatusOperacional(3, kCodigo)), 10000);
    QCOMPARE(codigoRespostaSat(ConsultarStatusOperacional(3, QStringLiteral("errado"))), 10001);
    QCOMPARE(codigoRespostaSat(AtualizarSoftwareSAT(3, kCodigo)), 14000);
    QVERIFY(QByteArray::fromBase64(campoRespostaSat(ExtrairLogs(3, kCodigo), 5).toLatin1()).contains("emulador"));
    QCOMPARE(chamadas(m_sat.logFile()).size(), 5);
    QCOMPARE(chamadas(m_sat.logFile()).at(1).value(2), kCodigo);
}

void TestCupomFiscal::darumaWrappersWithoutFunction()
{
    MessageRecorder rec;
    QByteArray tipo("1");
    QCOMPARE(iImprimirCFe_SAT_Daruma(QStringLiteral("x.xml"), tipo.data()), kDarumaSemFuncao);
    QCOMPARE(rVerificarComunicacao_SAT_Daruma(), kDarumaSemFuncao);
    trataRetornoSAT(nullptr, kDarumaSemFuncao, QStringLiteral("passo"));
    trataRetornoSAT(nullptr, 1, QStringLiteral("passo"));
    QCOMPARE(rec.count(), 0);
    trataRetornoSAT(nullptr, 0, QStringLiteral("passo"));
    trataRetornoSAT(nullptr, 2, QStringLiteral("passo"));
    trataRetornoSAT(nullptr, -51, QStringLiteral("passo"));
    QCOMPARE(rec.texts(), (QStringList{QStringLiteral("Erro genérico\nErro, comando não executado\n"
                                                      "Não foi possível comunicar com a impressora não fiscal"),
                                       QStringLiteral("Comando de emissão CFe executado com sucesso, falha no "
                                                      "envio do xml para backup"),
                                       QStringLiteral("Impressora sem papel ")}));
    QCOMPARE(rec.messages().at(0).icon, QMessageBox::Information);

    // Accented text arrives as UTF-8 and an empty CPF as an empty string.
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    QByteArray n(1, '\0'), e(1, '\0');
    QCOMPARE(aCFAbrir_SAT_Daruma(QString(), n.data(), e.data()), 1);
    QCOMPARE(aCFEfetuarPagamento_SAT_Daruma(QStringLiteral("Cartão de Crédito"), QStringLiteral("1.00"), QString()),
             -134);
    const QList<QStringList> log = chamadas(m_darumaLog);
    QCOMPARE(log.at(0), (QStringList{QStringLiteral("aCFAbrir_SAT_Daruma"), QString(), QString(), QString()}));
    QCOMPARE(log.at(1).value(1), QStringLiteral("Cartão de Crédito"));
    QCOMPARE(tCFeCancelar_SAT_Daruma(), 1);
}

void TestCupomFiscal::sessionLow16Bits()
{
    EnviarDadosVenda_libsat(70000, kCodigo, QStringLiteral("<CFe/>"));
    QCOMPARE(chamadas(m_sat.logFile()).value(0).value(1), QStringLiteral("4464"));
}

void TestCupomFiscal::sessionCounter()
{
    run(QStringLiteral("delete from sat_sessao"));
    QCOMPARE(novaSessaoSat(), 1);
    QCOMPARE(novaSessaoSat(), 2);
    // The number is the workstation's count wrapped to 1-65535.
    run(QStringLiteral("update sat_sessao set numero=65535, contagem=65535"));
    QCOMPARE(novaSessaoSat(), 1);
    QCOMPARE(scalar("select contagem from sat_sessao where hostname='pdv1'").toLongLong(), 65536);
    // Each workstation counts on its own.
    QCOMPARE(QueryUtility::ProximaSessaoSAT(QStringLiteral("pdv2")), 1);
    QCOMPARE(QueryUtility::ProximaSessaoSAT(kHost), 2);
}

// ---------------------------------------------------------------- the sale document

void TestCupomFiscal::itemPrice_data()
{
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<int>("hora");
    QTest::addColumn<float>("preco");
    QTest::newRow("mais cara") << 0 << 100 << 55.0f;
    QTest::newRow("média") << 2 << 100 << 50.0f;
    QTest::newRow("3 x 10 + borda") << 0 << 200 << 31.0f;
}

void TestCupomFiscal::itemPrice()
{
    QFETCH(int, opcoes);
    QFETCH(int, hora);
    QFETCH(float, preco);
    config = opcoes;
    const int id = pedidoPadrao();
    QSqlQueryModel linhas;
    QVERIFY(QueryUtility::LerItensPedido(nullptr, id, &linhas, 255));
    EmitirNotaFiscal cupom(nullptr);
    QCOMPARE(cupom.calculaprecoitem(hora, &linhas), Money::fromFloat(preco));
}

void TestCupomFiscal::saleDocument008()
{
    const int id = pedidoPadrao(0, 0, Pagto::Dinheiro);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    const QString xml = cupom.MontarXML_008(1, id);
    QVERIFY(xml.startsWith(QLatin1String("<CFe>")));
    QVERIFY(cupom.MontarXML_008(0, id).startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>")));
    const QDomDocument doc = parse(xml);
    QCOMPARE(caminho(doc, "infCFe").attribute("versaoDadosEnt"), QStringLiteral("0.08"));
    // The drink prints on no ticket, and is on the coupon all the same.
    QCOMPARE(filhos(caminho(doc, "infCFe")), QStringLiteral("ide,emit,dest,det,det,det,total,pgto,infAdic"));
    QCOMPARE(filhos(caminho(doc, "infCFe/ide")), QStringLiteral("CNPJ,signAC,numeroCaixa"));
    QCOMPARE(texto(doc, "infCFe/ide/CNPJ"), QStringLiteral("11111111000191"));
    QCOMPARE(texto(doc, "infCFe/ide/signAC"), QStringLiteral("ASSINATURA-DO-AC"));
    QCOMPARE(texto(doc, "infCFe/ide/numeroCaixa"), QStringLiteral("001"));
    // No municipal registration: no IM.
    QCOMPARE(filhos(caminho(doc, "infCFe/emit")), QStringLiteral("CNPJ,IE,cRegTribISSQN,indRatISSQN"));
    QCOMPARE(texto(doc, "infCFe/emit/CNPJ"), QStringLiteral("06099008000141"));
    QCOMPARE(texto(doc, "infCFe/emit/IE"), QStringLiteral("111222333444"));
    QCOMPARE(texto(doc, "infCFe/emit/cRegTribISSQN"), QStringLiteral("3"));
    QCOMPARE(texto(doc, "infCFe/emit/indRatISSQN"), QStringLiteral("N"));
    QCOMPARE(filhos(caminho(doc, "infCFe/dest")), QString());

    const QDomElement det1 = caminho(doc, "infCFe/det");
    const QDomElement det2 = det1.nextSiblingElement("det");
    QCOMPARE(det1.attribute("nItem"), QStringLiteral("1"));
    QCOMPARE(det2.attribute("nItem"), QStringLiteral("2"));
    QCOMPARE(filhos(det1.firstChildElement("prod")),
             QStringLiteral("cProd,xProd,NCM,CFOP,uCom,qCom,vUnCom,indRegra"));
    // The two flavours of the first item come in either order; the second
    // item has one.
    QVERIFY(QStringList({"101", "102"}).contains(det1.firstChildElement("prod").firstChildElement("cProd").text()));
    QCOMPARE(det2.firstChildElement("prod").firstChildElement("cProd").text(), QStringLiteral("102"));
    QCOMPARE(det2.firstChildElement("prod").firstChildElement("xProd").text(), QStringLiteral("CALABRESA"));
    QCOMPARE(det1.firstChildElement("prod").firstChildElement("CFOP").text(), QStringLiteral("5102"));
    QCOMPARE(det1.firstChildElement("prod").firstChildElement("qCom").text(), QStringLiteral("1.0000"));
    QCOMPARE(det1.firstChildElement("prod").firstChildElement("vUnCom").text(), QStringLiteral("55.00"));
    QCOMPARE(det2.firstChildElement("prod").firstChildElement("qCom").text(), QStringLiteral("3.0000"));
    QCOMPARE(det2.firstChildElement("prod").firstChildElement("vUnCom").text(), QStringLiteral("10.33"));
    QCOMPARE(filhos(det1.firstChildElement("imposto")), QStringLiteral("ICMS,PIS,COFINS"));
    const QDomElement icms00 = det1.firstChildElement("imposto").firstChildElement("ICMS").firstChildElement();
    QCOMPARE(icms00.tagName(), QStringLiteral("ICMS00"));
    QCOMPARE(filhos(icms00), QStringLiteral("Orig,CST,pICMS"));
    QCOMPARE(icms00.firstChildElement("CST").text(), QStringLiteral("00"));
    QCOMPARE(icms00.firstChildElement("pICMS").text(), QStringLiteral("18.00"));
    const QDomElement pis = det2.firstChildElement("imposto").firstChildElement("PIS").firstChildElement();
    QCOMPARE(pis.tagName(), QStringLiteral("PISAliq"));
    QCOMPARE(filhos(pis), QStringLiteral("CST,vBC,pPIS"));
    QCOMPARE(pis.firstChildElement("CST").text(), QStringLiteral("01"));
    // The base is the item's value, 3 x 10.33, not its unit price.
    QCOMPARE(pis.firstChildElement("vBC").text(), QStringLiteral("30.99"));
    QCOMPARE(pis.firstChildElement("pPIS").text(), QStringLiteral("1.6500"));

    QCOMPARE(det2.nextSiblingElement("det").firstChildElement("prod").firstChildElement("xProd").text(),
             QStringLiteral("REFRI"));

    // 55.00 + 30.99 + 8.00; the order priced the second item 31.00, and the
    // centavo its unit price lost is declared on the subtotal. Federal 10 %,
    // state 5 %, no municipal tax, on the items' declared values.
    QCOMPARE(filhos(caminho(doc, "infCFe/total")), QStringLiteral("DescAcrEntr,vCFeLei12741"));
    QCOMPARE(texto(doc, "infCFe/total/DescAcrEntr/vAcresSubtot"), QStringLiteral("0.01"));
    QCOMPARE(texto(doc, "infCFe/total/vCFeLei12741"), QStringLiteral("14.10"));
    QCOMPARE(filhos(caminho(doc, "infCFe/pgto/MP")), QStringLiteral("cMP,vMP"));
    QCOMPARE(texto(doc, "infCFe/pgto/MP/cMP"), QStringLiteral("01"));
    QCOMPARE(texto(doc, "infCFe/pgto/MP/vMP"), QStringLiteral("94.00"));
    QCOMPARE(texto(doc, "infCFe/infAdic/infCpl"),
             QStringLiteral("Trib. aprox. R$: 9.40 Federal (10.00 %),R$ 4.70 Estadual (5.00 %), R$ 0.00 Municipal "
                            "(0.00 %)"));
    // Markup in stored names is escaped by the writer.
    const int so = pedido(0, 0, 0, 1, {{Mussarela, 100, 1, 40, 1}});
    const QString escapado = cupom.MontarXML_008(1, so);
    QVERIFY(escapado.contains(QStringLiteral("MUSSARELA &amp; TOMATE")));
    QCOMPARE(texto(parse(escapado), "infCFe/det/prod/xProd"), QStringLiteral("MUSSARELA & TOMATE"));
}

void TestCupomFiscal::totals_data()
{
    QTest::addColumn<QList<Linha>>("linhas");
    QTest::addColumn<QString>("tag58");
    QTest::addColumn<double>("entrega");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("vMP");
    // A pizza of two flavours (40, 50) with an add-on of 5, and a drink of 8:
    // 63,00, every unit price exact.
    const QList<Linha> exatos = {{Mussarela, 100, 1, 40, 2}, {Calabresa, 100, 1, 50, 2}, {Borda, 100, 1, 5, 1},
                                 {Refri, 300, 1, 8, 1}};
    QTest::newRow("taxa com desconto") << exatos << "1" << 5.0 << 2.0 << "vAcresSubtot" << "3.00" << "66.00";
    QTest::newRow("taxa igual ao desconto") << exatos << "1" << 5.0 << 5.0 << "" << "" << "63.00";
    QTest::newRow("sem taxa no cupom") << exatos << "0" << 5.0 << 2.0 << "vDescSubtot" << "2.00" << "61.00";
    QTest::newRow("desconto maior") << exatos << "1" << 1.0 << 3.5 << "vDescSubtot" << "2.50" << "60.50";
    // Three at 10,00 with an add-on: 31,00 is 3 x 10,33 = 30,99 on the item,
    // and the centavo goes on the subtotal; 32,00 is 3 x 10,67 = 32,01.
    const QList<Linha> tres = {{Calabresa, 200, 3, 10, 1}, {Borda, 200, 1, 1, 1}};
    QTest::newRow("centavo do preço unitário") << tres << "0" << 0.0 << 0.0 << "vAcresSubtot" << "0.01" << "31.00";
    QTest::newRow("centavo a mais no preço unitário")
        << QList<Linha>{{Calabresa, 200, 3, 10, 1}, {Borda, 200, 1, 2, 1}} << "0" << 0.0 << 0.0 << "vDescSubtot"
        << "0.01" << "32.00";
    QTest::newRow("centavo e desconto") << tres << "1" << 0.0 << 1.0 << "vDescSubtot" << "0.99" << "30.00";
}

void TestCupomFiscal::totals()
{
    QFETCH(QList<Linha>, linhas);
    QFETCH(QString, tag58);
    QFETCH(double, entrega);
    QFETCH(double, desconto);
    QFETCH(QString, grupo);
    QFETCH(QString, valor);
    QFETCH(QString, vMP);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::CupomComTaxaEntrega, tag58));
    const int id = pedido(0, desconto, entrega, Pagto::Dinheiro, linhas);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    const QDomDocument doc = parse(cupom.MontarXML_008(1, id));
    QCOMPARE(filhos(caminho(doc, "infCFe/total/DescAcrEntr")), grupo);
    if (!grupo.isEmpty())
        QCOMPARE(texto(doc, "infCFe/total/DescAcrEntr/" + grupo), valor);
    QCOMPARE(texto(doc, "infCFe/pgto/MP/vMP"), vMP);
}

// The coupon the device signs, read back: each item's vProd and vItem, the
// items' sum and vCFe come to the cent of the order's lines and discount.
void TestCupomFiscal::signedCouponToTheCent_data()
{
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<QList<Linha>>("linhas");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<QString>("itens");
    QTest::addColumn<QString>("vProd");
    QTest::addColumn<QString>("vCFe");
    const QList<Linha> miudos = {{Esfiha, 100, 3, 0.10, 1}, {Calabresa, 200, 1, 33.33, 1}};
    QTest::newRow("0,10 x 3 e 33,33, desconto 1,00") << 0 << miudos << 1.0 << "0.30,33.33" << "33.63" << "32.63";
    QTest::newRow("0,10 x 3 e 33,33, desconto 0,33") << 0 << miudos << 0.33 << "0.30,33.33" << "33.63" << "33.30";
    QTest::newRow("0,10 x 3 e 33,33, sem desconto") << 0 << miudos << 0.0 << "0.30,33.33" << "33.63" << "33.63";
    QTest::newRow("33,33 x 3 e 0,10 x 3, desconto 0,29")
        << 0 << QList<Linha>{{Calabresa, 100, 3, 33.33, 1}, {Esfiha, 200, 3, 0.10, 1}} << 0.29 << "99.99,0.30"
        << "100.29" << "100.00";
    // The mean of 33,33 and 0,22 is 16,775: a half that goes up, where a
    // division in doubles (16,77499...) took it down.
    QTest::newRow("média de 33,33 e 0,22, desconto 0,01")
        << 2 << QList<Linha>{{Mussarela, 100, 1, 33.33, 2}, {Calabresa, 100, 1, 0.22, 2}} << 0.01 << "16.78"
        << "16.78" << "16.77";
    // A weighed line: 1,001 x 5,00 is 5,005, whose half goes up; the device
    // must come to the same 5,01 as the program (1.001 * 500 is
    // 500.4999... in doubles).
    QTest::newRow("1,001 x 5,00") << 0 << QList<Linha>{{Calabresa, 100, 1.001, 5.00, 1}} << 0.0 << "5.01"
                                  << "5.01" << "5.01";
}

void TestCupomFiscal::signedCouponToTheCent()
{
    QFETCH(int, opcoes);
    QFETCH(QList<Linha>, linhas);
    QFETCH(double, desconto);
    QFETCH(QString, itens);
    QFETCH(QString, vProd);
    QFETCH(QString, vCFe);
    config = opcoes;
    const int id = pedido(0, desconto, 0, Pagto::Dinheiro, linhas);
    QVERIFY(id > 0);
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QDomDocument cfe;
    QVERIFY(SatEmulator::lerCupom(
        scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString(), &cfe));
    QStringList valores;
    for (QDomElement det = caminho(cfe, "infCFe/det"); !det.isNull(); det = det.nextSiblingElement("det")) {
        const QDomElement prod = det.firstChildElement("prod");
        valores << prod.firstChildElement("vProd").text();
        QCOMPARE(prod.firstChildElement("vItem").text(), valores.last());
    }
    QCOMPARE(valores.join(QLatin1Char(',')), itens);
    QCOMPARE(texto(cfe, "infCFe/total/ICMSTot/vProd"), vProd);
    QCOMPARE(texto(cfe, "infCFe/total/vCFe"), vCFe);
    // What was sent as paid is what the coupon totals: no change.
    QCOMPARE(texto(cfe, "infCFe/pgto/MP/vMP"), vCFe);
    QCOMPARE(texto(cfe, "infCFe/pgto/vTroco"), QStringLiteral("0.00"));
}

// What the order sold is what the coupon declares, whatever tickets its
// lines print on: the device's own total is the items less the discount,
// and the payments the customer made are on it.
void TestCupomFiscal::wholeSaleOnTheCoupon_data()
{
    QTest::addColumn<QList<Linha>>("linhas");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<double>("servico");
    QTest::addColumn<QList<double>>("pagamentos"); // cash: value, handed over
    QTest::addColumn<int>("itens");
    QTest::addColumn<QString>("vCFe");
    QTest::addColumn<QString>("vMP");
    QTest::addColumn<QString>("vTroco");
    QTest::newRow("item sem setor de impressão")
        << QList<Linha>{{Calabresa, 100, 1, 33.33, 1}, {Refri, 200, 1, 8, 1}} << 0.0 << 0.0
        << QList<double>{41.33, 50} << 2 << "41.33" << "50.00" << "8.67";
    QTest::newRow("meio a meio, o sabor mais caro sem setor")
        << QList<Linha>{{Mussarela, 100, 1, 40, 2}, {Portuguesa, 100, 1, 50, 2}} << 0.0 << 0.0
        << QList<double>{50, 50} << 1 << "50.00" << "50.00" << "0.00";
    QTest::newRow("só itens sem setor, com desconto")
        << QList<Linha>{{Refri, 100, 2, 8, 1}, {Portuguesa, 200, 1, 50, 1}} << 1.0 << 0.0
        << QList<double>{65, 70} << 2 << "65.00" << "70.00" << "5.00";
    QTest::newRow("sem setor, desconto e taxa de serviço fora do cupom")
        << QList<Linha>{{Calabresa, 100, 1, 33.33, 1}, {Refri, 200, 1, 8, 1}} << 1.33 << 4.0
        << QList<double>{44, 44} << 2 << "40.00" << "40.00" << "0.00";
}

void TestCupomFiscal::wholeSaleOnTheCoupon()
{
    QFETCH(QList<Linha>, linhas);
    QFETCH(double, desconto);
    QFETCH(double, servico);
    QFETCH(QList<double>, pagamentos);
    QFETCH(int, itens);
    QFETCH(QString, vCFe);
    QFETCH(QString, vMP);
    QFETCH(QString, vTroco);
    const int id = pedido(0, desconto, 0, Pagto::Dinheiro, linhas, QString(), false);
    QVERIFY(id > 0);
    QVERIFY(run(QStringLiteral("update pedido set servico=%1 where id_pedido=%2").arg(servico).arg(id)));
    QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, data) "
                               "values (%1, %2, %3, 1, 0, 1, 0)")
                    .arg(id)
                    .arg(pagamentos.value(0))
                    .arg(pagamentos.value(1))));
    // The kitchen's copies keep to their sectors: the items without one
    // print on none of them, and are sold all the same.
    QSqlQueryModel cozinha;
    QVERIFY(QueryUtility::LerItensPedido(nullptr, id, &cozinha, 4));
    QCOMPARE(cozinha.rowCount(), 0);

    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QDomDocument cfe;
    QVERIFY(SatEmulator::lerCupom(
        scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString(), &cfe));
    int n = 0;
    for (QDomElement det = caminho(cfe, "infCFe/det"); !det.isNull(); det = det.nextSiblingElement("det"))
        ++n;
    QCOMPARE(n, itens);
    QCOMPARE(texto(cfe, "infCFe/total/vCFe"), vCFe);
    QCOMPARE(texto(cfe, "infCFe/pgto/MP/vMP"), vMP);
    QCOMPARE(texto(cfe, "infCFe/pgto/vTroco"), vTroco);
}

void TestCupomFiscal::layout007()
{
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::CupomComTaxaEntrega, QStringLiteral("1")));
    const int id = pedidoPadrao(2, 5);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    const QDomDocument doc = parse(cupom.MontarXML(1, id));
    QCOMPARE(caminho(doc, "infCFe").attribute("versaoDadosEnt"), QStringLiteral("0.07"));
    QCOMPARE(texto(doc, "infCFe/emit/CNPJ"), QStringLiteral("06099008000141"));
    // The fee is not read; the discount is, less the centavo the second
    // item's unit price lost (94,00 priced, 93,99 on the items); what is paid
    // is what is due.
    QCOMPARE(filhos(caminho(doc, "infCFe/total/DescAcrEntr")), QStringLiteral("vDescSubtot"));
    QCOMPARE(texto(doc, "infCFe/total/DescAcrEntr/vDescSubtot"), QStringLiteral("1.99"));
    QCOMPARE(texto(doc, "infCFe/pgto/MP/vMP"), QStringLiteral("92.00"));
    const QDomElement icms = caminho(doc, "infCFe/det/imposto/ICMS").firstChildElement();
    QCOMPARE(icms.firstChildElement("pICMS").text(), QStringLiteral("18.00"));

    // The device accepts it: vMP covers the total, so no change is shown.
    satXML = QStringLiteral("0.07");
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
    QDomDocument cfe;
    QVERIFY(SatEmulator::lerCupom(scalar("select nomearquivo from sat_venda").toString(), &cfe));
    QCOMPARE(texto(cfe, "infCFe/pgto/vTroco"), QStringLiteral("0.00"));
}

void TestCupomFiscal::identitiesByMode()
{
    const int id = pedidoPadrao();
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    satModo = QStringLiteral("DESENVOLVIMENTO");
    QDomDocument doc = parse(cupom.MontarXML(1, id));
    QCOMPARE(texto(doc, "infCFe/ide/CNPJ"), QStringLiteral("16716114000172"));
    QCOMPARE(texto(doc, "infCFe/ide/signAC").size(), 45);
    QCOMPARE(texto(doc, "infCFe/emit/CNPJ"), QStringLiteral("61099008000141"));
    QCOMPARE(texto(doc, "infCFe/emit/IE"), QStringLiteral("111111111111"));
    // Layout 0.08 keeps the shop's own emitter in both modes.
    doc = parse(cupom.MontarXML_008(1, id));
    QCOMPARE(texto(doc, "infCFe/emit/CNPJ"), QStringLiteral("06099008000141"));
    QCOMPARE(texto(doc, "infCFe/ide/CNPJ"), QStringLiteral("16716114000172"));

    // A mode that is neither value counts as production: the kit's values
    // never reach a real device by a typing slip.
    satModo = QStringLiteral("desenvolvimento");
    doc = parse(cupom.MontarXML_008(1, id));
    QCOMPARE(texto(doc, "infCFe/ide/CNPJ"), QStringLiteral("11111111000191"));

    // The kit's activation code goes with the kit's identities.
    satModo = QStringLiteral("DESENVOLVIMENTO");
    qputenv("SAT_EMULADOR_CODIGO", "12345678");
    emitir(id);
    qputenv("SAT_EMULADOR_CODIGO", kCodigo.toUtf8());
    QCOMPARE(chamadas(m_sat.logFile()).value(0).value(2), QStringLiteral("12345678"));
    QCOMPARE(count("select count(*) from sat_venda"), 1);
}

void TestCupomFiscal::taxGroups_data()
{
    QTest::addColumn<int>("cst");
    QTest::addColumn<int>("csosn");
    QTest::addColumn<int>("pisCofins");
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<QString>("pis");
    QTest::addColumn<QString>("cofins");
    QTest::newRow("00") << 0 << -9999 << 1 << 0 << "ICMS00" << "PISAliq:CST,vBC,pPIS" << "COFINSAliq:CST,vBC,pCOFINS";
    QTest::newRow("40") << 40 << -9999 << 3 << 0 << "ICMS40" << "PISQtde:CST,qBCProd,vAliqProd"
                        << "COFINSQtde:CST,qBCProd,vAliqProd";
    // CST 50 has no group in the CF-e: alone it builds no document.
    QTest::newRow("50 suspenso") << 50 << -9999 << 7 << 0 << "" << "" << "não tem grupo no CF-e";
    QTest::newRow("50 e 102") << 50 << 102 << 7 << 0 << "ICMSSN102" << "PISNT:CST" << "COFINSNT:CST";
    QTest::newRow("102") << -9999 << 102 << 49 << 0 << "ICMSSN102" << "PISSN:CST" << "COFINSSN:CST";
    QTest::newRow("400") << -9999 << 400 << 99 << 0 << "ICMSSN102" << "PISOutr:CST,vBC,pPIS"
                         << "COFINSOutr:CST,vBC,pCOFINS";
    // Substitution: the contribution's own group, the ST group beside it.
    QTest::newRow("900") << -9999 << 900 << 9999 << 0 << "ICMSSN900" << "PISAliq:CST,vBC,pPIS"
                         << "COFINSAliq:CST,vBC,pCOFINS";
    // Both codes: one group, the one of the shop's regime; without the
    // regime nothing is built, and the operator is told where to choose it.
    QTest::newRow("00 e 102, Simples") << 0 << 102 << 1 << 1 << "ICMSSN102" << "PISAliq:CST,vBC,pPIS"
                                       << "COFINSAliq:CST,vBC,pCOFINS";
    QTest::newRow("00 e 102, sublimite") << 0 << 102 << 1 << 2 << "ICMS00" << "PISAliq:CST,vBC,pPIS"
                                         << "COFINSAliq:CST,vBC,pCOFINS";
    QTest::newRow("00 e 102, normal") << 0 << 102 << 1 << 3 << "ICMS00" << "PISAliq:CST,vBC,pPIS"
                                      << "COFINSAliq:CST,vBC,pCOFINS";
    QTest::newRow("00 e 102, sem regime") << 0 << 102 << 1 << 0 << "" << ""
                                          << "o regime tributário da loja (CRT), que decide qual dos dois vale, não "
                                             "foi escolhido.\nEscolha-o na Configuração do SAT, aba \"SAT\"";
    QTest::newRow("nenhum") << -9999 << -9999 << 10 << 0 << "" << "" << "não tem grupo no CF-e";
}

void TestCupomFiscal::taxGroups()
{
    QFETCH(int, cst);
    QFETCH(int, csosn);
    QFETCH(int, pisCofins);
    QFETCH(int, crt);
    QFETCH(QString, icms);
    QFETCH(QString, pis);
    QFETCH(QString, cofins);
    setSatItem(1, cst, csosn, pisCofins, pisCofins);
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::RegimeTributario, crt == 0 ? QString() : QString::number(crt)));
    const int id = pedido(0, 0, 0, 1, {{Mussarela, 100, 2, 40, 1}});
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    MessageRecorder rec;
    const QString xml = cupom.MontarXML_008(1, id);
    if (icms.isEmpty()) {
        // A document the device would refuse is not built, and the operator
        // is told why (the reason is the last column).
        QCOMPARE(xml, QString());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.texts().first().contains(cofins), qPrintable(rec.texts().first()));
        return;
    }
    QCOMPARE(rec.count(), 0);
    const QDomDocument doc = parse(xml);
    const QDomElement imposto = caminho(doc, "infCFe/det/imposto");
    QCOMPARE(filhos(imposto),
             pisCofins == 9999 ? QStringLiteral("ICMS,PIS,PISST,COFINS,COFINSST") : QStringLiteral("ICMS,PIS,COFINS"));
    QCOMPARE(filhos(imposto.firstChildElement("ICMS")), icms);
    auto grupo = [](const QDomElement &container) {
        const QDomElement g = container.firstChildElement();
        return g.isNull() ? QString() : g.tagName() + QLatin1Char(':') + filhos(g);
    };
    QCOMPARE(grupo(imposto.firstChildElement("PIS")), pis);
    QCOMPARE(grupo(imposto.firstChildElement("COFINS")), cofins);
    const QDomElement g = imposto.firstChildElement("PIS").firstChildElement();
    if (!g.firstChildElement("CST").isNull())
        QCOMPARE(g.firstChildElement("CST").text(), pisCofins == 9999
                     ? QStringLiteral("05") : QString::number(pisCofins).rightJustified(2, QLatin1Char('0')));
    if (!g.firstChildElement("qBCProd").isNull())
        QCOMPARE(g.firstChildElement("qBCProd").text(), QStringLiteral("2.0000"));
    if (icms == QLatin1String("ICMSSN900"))
        QCOMPARE(imposto.firstChildElement("ICMS").firstChildElement().firstChildElement("pICMS").text(),
                 QStringLiteral("18.00"));
}

void TestCupomFiscal::consumerDocument_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("grupo");
    QTest::newRow("CPF sem o zero") << "1234567890" << "CPF:01234567890";
    QTest::newRow("CPF pontuado") << "529.982.247-25" << "CPF:52998224725";
    QTest::newRow("CNPJ") << "11.222.333/0001-81" << "CNPJ:11222333000181";
}

void TestCupomFiscal::consumerDocument()
{
    QFETCH(QString, digitado);
    QFETCH(QString, grupo);
    const int id = pedidoPadrao();
    // The document goes to the device as the emit button accepted it.
    qputenv("SAT_EMULADOR_RESPOSTA", "6010");
    MessageRecorder rec;
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, digitado, true, false);
    QVERIFY(cupom.LerStatus());
    const QDomDocument doc = parse(QString::fromUtf8(QByteArray::fromBase64(chamadas(m_sat.logFile()).value(0).value(3).toLatin1())));
    const QDomElement e = caminho(doc, "infCFe/dest").firstChildElement();
    QCOMPARE(e.tagName() + QLatin1Char(':') + e.text(), grupo);
}

void TestCupomFiscal::cardFallbackPayment()
{
    // Several modes (16) recorded without their payments: no payment is
    // made up, in the card's code or any other.
    const int id = pedidoPadrao(0, 0, Pagto::Varios);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    MessageRecorder rec;
    QCOMPARE(cupom.MontarXML_008(1, id), QString());
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.texts().first().contains(QStringLiteral("não declara um pagamento que não foi feito")));
    // The card mode's own code and operator.
    const int cartao = pedidoPadrao(0, 0, Pagto::Cartao);
    const QDomDocument doc = parse(cupom.MontarXML_008(1, cartao));
    QCOMPARE(filhos(caminho(doc, "infCFe/pgto/MP")), QStringLiteral("cMP,vMP,cAdmC"));
    QCOMPARE(texto(doc, "infCFe/pgto/MP/cMP"), QStringLiteral("03"));
    QCOMPARE(texto(doc, "infCFe/pgto/MP/cAdmC"), QStringLiteral("005"));
    QCOMPARE(texto(doc, "infCFe/pgto/MP/vMP"), QStringLiteral("94.00"));
}

void TestCupomFiscal::missingFiscalDataBuildsNothing()
{
    // The second and third items have no classification: nothing at all,
    // also for the first, and the operator is told which items and where to
    // classify them, before anything reaches the device.
    const int id = pedido(0, 0, 0, 1, {{Mussarela, 100, 1, 40, 1}, {Esfiha, 200, 1, 6, 1}, {Refri, 300, 2, 8, 1},
                                       {Esfiha, 400, 1, 6, 1}});
    run(QStringLiteral("delete from sat_item where id_preco in (4, 5)"));
    const QString motivo = QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: os itens \"ESFIHA\" (código 105), "
                                          "\"REFRI\" (código 104) não têm classificação fiscal.\nClassifique-os na "
                                          "Configuração do SAT, aba \"Itens\".")
                               .arg(id);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    MessageRecorder rec;
    QCOMPARE(cupom.MontarXML_008(1, id), QString());
    QCOMPARE(cupom.MontarXML(1, id), QString());
    QCOMPARE(rec.texts(), (QStringList{motivo, motivo}));
    rec.clear();
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(rec.texts(), (QStringList{motivo, semCupom(id)}));
    QVERIFY(chamadas(m_sat.logFile()).isEmpty());

    // One item: said in the singular.
    const int um = pedido(0, 0, 0, 1, {{Refri, 300, 1, 8, 1}});
    rec.clear();
    QCOMPARE(cupom.MontarXML_008(1, um), QString());
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: o item \"REFRI\" "
                                                     "(código 104) não tem classificação fiscal.\nClassifique-o na "
                                                     "Configuração do SAT, aba \"Itens\".")
                                          .arg(um)});
}

void TestCupomFiscal::noApproximateTax()
{
    setSatItem(1, 0, -9999, 1, 1, QStringLiteral("99999999"));
    const int id = pedido(0, 0, 0, 1, {{Mussarela, 100, 1, 40, 1}});
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    const QDomDocument doc = parse(cupom.MontarXML_008(1, id));
    QCOMPARE(texto(doc, "infCFe/total/vCFeLei12741"), QStringLiteral("0.00"));
    QCOMPARE(texto(doc, "infCFe/infAdic/infCpl"),
             QStringLiteral("Trib. aprox. R$: 0.00 Federal (0.00 %),R$ 0.00 Estadual (0.00 %), R$ 0.00 Municipal "
                            "(0.00 %)"));
}

void TestCupomFiscal::cancellationDocument()
{
    EmitirNotaFiscal cupom(nullptr);
    const QString chave = QStringLiteral("CFe") + QString(44, QLatin1Char('1'));
    const QString xml = cupom.MontarXMLCanc(1, chave);
    QVERIFY(xml.startsWith(QLatin1String("<CFeCanc>")));
    QVERIFY(cupom.MontarXMLCanc(0, chave).startsWith(QLatin1String("<?xml")));
    const QDomDocument doc = parse(xml);
    QCOMPARE(caminho(doc, "infCFe").attribute("chCanc"), chave);
    QCOMPARE(filhos(caminho(doc, "infCFe")), QStringLiteral("ide,emit,dest,total"));
    QCOMPARE(texto(doc, "infCFe/ide/numeroCaixa"), QStringLiteral("001"));
    QCOMPARE(texto(doc, "infCFe/ide/CNPJ"), QStringLiteral("11111111000191"));
    QVERIFY(xml.contains(QStringLiteral("<emit></emit>")));
    satModo = QStringLiteral("DESENVOLVIMENTO");
    QCOMPARE(texto(parse(cupom.MontarXMLCanc(1, chave)), "infCFe/ide/CNPJ"), QStringLiteral("16716114000172"));
}

// ---------------------------------------------------------------- emission

void TestCupomFiscal::dialogStates_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<bool>("imprimir");
    QTest::newRow("0") << 0 << "Status do Cupom: NÃO EMITIDO!" << true << false << false;
    QTest::newRow("1") << 1 << "Status do Cupom: EMITIDO!" << false << true << true;
    QTest::newRow("2") << 2 << "Status do Cupom: CANCELADO!" << true << false << true;
    QTest::newRow("3") << 3 << "Status do Cupom: EMITIDO!" << false << true << true;
}

void TestCupomFiscal::dialogStates()
{
    QFETCH(int, linhas);
    QFETCH(QString, status);
    QFETCH(bool, ok);
    QFETCH(bool, cancelar);
    QFETCH(bool, imprimir);
    const int id = pedidoPadrao();
    for (int i = 0; i < linhas; ++i)
        QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, id, QStringLiteral("CFe%1").arg(i, 44, 10, QLatin1Char('0')),
                                              QString(), 1),
                 1);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money::fromCents(8599), kPrt, true, QStringLiteral(" 52998224725 "), false, true);
    QCOMPARE(TestHelpers::child<QLabel>(&cupom, "label_pedido")->text(),
             QStringLiteral("Pedido:%1   Valor:R$85.99").arg(id % 1000 == 0 ? 1000 : id % 1000));
    QCOMPARE(TestHelpers::child<QLabel>(&cupom, "label_status")->text(), status);
    QCOMPARE(TestHelpers::child<QPushButton>(&cupom, "pushButton")->isEnabled(), ok);
    QCOMPARE(TestHelpers::child<QLineEdit>(&cupom, "lineEdit_cpf")->isEnabled(), ok);
    QCOMPARE(TestHelpers::child<QLineEdit>(&cupom, "lineEdit_cpf")->text(), QStringLiteral("52998224725"));
    QCOMPARE(TestHelpers::child<QPushButton>(&cupom, "pushButton_cancelar")->isEnabled(), cancelar);
    QCOMPARE(TestHelpers::child<QPushButton>(&cupom, "pushButton_imprimir")->isEnabled(), imprimir);
    QVERIFY(!cupom.LerStatus());
}

void TestCupomFiscal::emissionStoredAndQueued()
{
    const int id = pedidoPadrao(0, 0, Pagto::Dinheiro, QStringLiteral("52998224725"));
    MessageRecorder rec;
    QCOMPARE(emitir(id, QStringLiteral("52998224725")), QStringLiteral("tentado"));
    QCOMPARE(rec.count(), 0);

    const QList<QStringList> log = chamadas(m_sat.logFile());
    QCOMPARE(nomes(log), QStringList{QStringLiteral("EnviarDadosVenda")});
    QCOMPARE(log.at(0).value(2), kCodigo);
    const QString enviado = QString::fromUtf8(QByteArray::fromBase64(log.at(0).value(3).toLatin1()));
    QVERIFY(enviado.startsWith(QLatin1String("<CFe>")));

    QSqlQuery q(QStringLiteral("select nomearquivo, data, status, timestamp from sat_venda"));
    QVERIFY(q.next());
    const QString chave = q.value(0).toString();
    QVERIFY2(EmitirNotaFiscal::idCupomValido(chave), qPrintable(chave));
    QCOMPARE(q.value(1).toString().size(), 14);
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toLongLong(), kNow.toSecsSinceEpoch());
    QVERIFY(!q.next());

    const QString arquivo = SatEmulator::arquivoCupom(chave);
    QDomDocument cfe;
    QVERIFY(SatEmulator::lerCupom(chave, &cfe));
    QCOMPARE(caminho(cfe, "infCFe").attribute("Id"), chave);
    QCOMPARE(texto(cfe, "infCFe/dest/CPF"), QStringLiteral("52998224725"));
    QCOMPARE(texto(cfe, "infCFe/total/vCFe"), QStringLiteral("94.00"));

    QSqlQuery job(QStringLiteral("select id_prt, pedido, arquivo, tipo, nummesa, comanda from fila_impressao"));
    QVERIFY(job.next());
    QCOMPARE(job.value(1).toInt(), id);
    QCOMPARE(job.value(2).toString(), arquivo);
    QCOMPARE(job.value(3).toInt(), 1);
    QCOMPARE(job.value(4).toInt() + job.value(5).toInt(), 0);
    QVERIFY(!job.next());

    // Without the print flag nothing is queued; the print button queues again.
    const int outro = pedidoPadrao();
    emitir(outro, QString(), false);
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1").arg(outro)), 0);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(outro, Money(), kPrt, false, QString(), false, false);
    TestHelpers::child<QPushButton>(&cupom, "pushButton_imprimir")->click();
    QCOMPARE(count(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=1").arg(outro)), 1);
}

void TestCupomFiscal::emissionAnswers_data()
{
    QTest::addColumn<QByteArray>("roteiro");
    QTest::addColumn<QString>("texto");
    QTest::newRow("6004") << QByteArray("6004") << "06004-Vinculação do AC não confere\nVinculação do AC não confere";
    QTest::newRow("conteúdo") << QByteArray("6010") << "06010-Erro de validação do conteúdo\n"
                                                       "Erro de validação do conteúdo";
    QTest::newRow("sem biblioteca") << QByteArray("-") << "-SAT-Informe Admin\n";
}

void TestCupomFiscal::emissionAnswers()
{
    QFETCH(QByteArray, roteiro);
    QFETCH(QString, texto);
    const int id = pedidoPadrao();
    if (roteiro == "-")
        biblioteca().setFileName(m_tmp.filePath(QStringLiteral("daruma/libDarumaFramework.so")));
    else
        qputenv("SAT_EMULADOR_RESPOSTA", roteiro);
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(rec.titles(), (QStringList{QStringLiteral("Erro em EnviarDadosVenda"), QStringLiteral("Cupom Fiscal")}));
    QCOMPARE(rec.texts().value(0), texto);
    QCOMPARE(rec.texts().value(1), semCupom(id));
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
    QVERIFY(QDir(dir_cupom).entryList(QDir::Files).isEmpty());
    QVERIFY(!satBusy);

    // A short answer is still an accepted coupon, with no time stamp.
    qputenv("SAT_EMULADOR_RESPOSTA", "curta");
    usar(m_sat.pastaDoAparelho(), 2);
    const int curto = pedidoPadrao();
    rec.clear();
    emitir(curto);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(scalar(QStringLiteral("select data from sat_venda where pedido=%1").arg(curto)).toString(), QString());
}

void TestCupomFiscal::satErrorMsg_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("6001") << "6001" << "6001-Código de ativação inválido";
    QTest::newRow("7001") << "7001" << "7001-Código de ativação inválido";
    QTest::newRow("6005") << "6005" << "6005-Tamanho do CF-e-SAT superior a 1.500KB";
    QTest::newRow("07009") << "07009" << "07009-SAT bloqueado, código de ativação incorreto";
    QTest::newRow("7002") << "7002" << "7002-Cupom inválido";
    QTest::newRow("7011") << "7011" << "7011-SAT bloqueado por vencimento do certificado digital";
    QTest::newRow("7099") << "7099" << "7099-Erro desconhecido no cancelamento";
    QTest::newRow("6099") << "6099" << "6099-SAT-Erro desconhecido na emissão";
    QTest::newRow("outro") << "1234" << "1234-SAT-Informe Admin";
    QTest::newRow("texto") << "abc" << "abc-SAT-Informe Admin";
}

void TestCupomFiscal::satErrorMsg()
{
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QCOMPARE(EmitirNotaFiscal::SatErrorMsg(codigo), texto);
}

void TestCupomFiscal::documentRefusedAsksNothing()
{
    const int id = pedidoPadrao();
    MessageRecorder rec;
    QCOMPARE(emitir(id, QStringLiteral("12345678900")), QStringLiteral("recusado"));
    QCOMPARE(rec.titles(), QStringList{QStringLiteral("CPF")});
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("Erro na digitação!")});
    QVERIFY(chamadas(m_sat.logFile()).isEmpty());
}

void TestCupomFiscal::busyAsksNothing()
{
    const int id = pedidoPadrao();
    satBusy = true;
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("recusado"));
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("SAT Ocupado!")});
    QCOMPARE(rec.titles(), QStringList{QStringLiteral("SAT")});
    QVERIFY(chamadas(m_sat.logFile()).isEmpty());
    EmitirNotaFiscal cupom(nullptr);
    QCOMPARE(cupom.Cancelar(id, kPrt), -1);
}

void TestCupomFiscal::secondEmissionRefused()
{
    const int id = pedidoPadrao();
    emitir(id);
    QCOMPARE(count("select count(*) from sat_venda"), 1);
    MessageRecorder rec;
    // Driven again: the order has its coupon, the caller goes on, no second one.
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("O cupom fiscal deste pedido já foi emitido!")});
    QCOMPARE(chamadas(m_sat.logFile()).size(), 1);
    QCOMPARE(count("select count(*) from sat_venda"), 1);

    // A dialog opened before the coupon was emitted elsewhere refuses too.
    const int outro = pedidoPadrao();
    EmitirNotaFiscal aberto(nullptr);
    aberto.SetValues(outro, Money(), kPrt, false, QString(), false, false);
    emitir(outro);
    rec.clear();
    TestHelpers::child<QPushButton>(&aberto, "pushButton")->click();
    QVERIFY(!aberto.LerStatus());
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(outro)), 1);
    QCOMPARE(chamadas(m_sat.logFile()).size(), 2);
}

void TestCupomFiscal::deviceIdReducedToCouponForm()
{
    const int id = pedidoPadrao();
    qputenv("SAT_EMULADOR_ID", "../../fora");
    MessageRecorder rec;
    emitir(id);
    // The coupon is the order's all the same (a second one would be a second
    // sale), but its key never becomes a path.
    QCOMPARE(count("select count(*) from sat_venda"), 1);
    QCOMPARE(scalar("select nomearquivo from sat_venda").toString(), QStringLiteral("../../fora"));
    QVERIFY(!QFile::exists(QDir(dir_cupom).filePath(QStringLiteral("../../fora.xml"))));
    QVERIFY(QDir(dir_cupom).entryList(QDir::Files).isEmpty());
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.texts().at(0).contains(QStringLiteral("a chave que devolveu não é válida")));
    QVERIFY(rec.texts().at(0).contains(QStringLiteral("Uma cópia foi guardada em")));
    QCOMPARE(count("select count(*) from fila_impressao"), 0);

    // A stored name that is not a coupon key never becomes a path either.
    run(QStringLiteral("delete from sat_venda"));
    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, id, QStringLiteral("../../etc/passwd"), QString(), 1), 1);
    EmitirNotaFiscal cupom(nullptr);
    cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
    rec.clear();
    QCOMPARE(cupom.Cancelar(id, kPrt), -1);
    QVERIFY(rec.texts().value(0).contains(QStringLiteral("não tem uma chave válida")));
    QVERIFY(EmitirNotaFiscal::caminhoCupom(QStringLiteral("CFe123")).isEmpty());
}

void TestCupomFiscal::emptyCouponFolderWritesNoRoot()
{
    const int id = pedidoPadrao();
    dir_cupom.clear();
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    const QString chave = scalar("select nomearquivo from sat_venda").toString();
    QVERIFY(EmitirNotaFiscal::idCupomValido(chave));
    QVERIFY(!QFile::exists(QStringLiteral("/") + chave + QStringLiteral(".xml")));
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.texts().at(0).contains(QStringLiteral("a pasta dos cupons fiscais não está configurada")));
    const QString copia =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("cupons-pendentes/" + chave + ".xml");
    QVERIFY2(QFile::exists(copia), qPrintable(copia));
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
}

void TestCupomFiscal::recordRefusedIsReported()
{
    const int id = pedidoPadrao();
    MessageRecorder rec;
    {
        TestHelpers::RefuseWrites recusa(QStringLiteral("sat_venda"), TestHelpers::RefuseWrites::Insert);
        QCOMPARE(emitir(id), QStringLiteral("tentado"));
    }
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.texts().at(0).contains(QStringLiteral("não foi registrado no pedido")));
    QVERIFY(rec.texts().at(0).contains(QStringLiteral("Não emita outro cupom")));
    // The coupon itself is kept in the coupon folder; nothing is printed.
    QCOMPARE(QDir(dir_cupom).entryList(QDir::Files).size(), 1);
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
    // The call stays pending, so the next emission asks the device and
    // records that coupon instead of a second one.
    QCOMPARE(count(QStringLiteral("select count(*) from sat_tentativa where pedido=%1 and estado=0").arg(id)), 1);
    rec.clear();
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
    QCOMPARE(nomes(chamadas(m_sat.logFile())),
             (QStringList{QStringLiteral("EnviarDadosVenda"), QStringLiteral("ConsultarNumeroSessao")}));
    QCOMPARE(count("select count(*) from fila_impressao where tipo=1"), 1);
}

void TestCupomFiscal::wakeUpOnlyWhenAsked()
{
    // Spooler mode 3 on a printer without a print server: the wake-up finds
    // none and says so; without the flag no wake-up is tried.
    modoSpooler = 3;
    const int id = pedidoPadrao();
    EmitirNotaFiscal semAviso(nullptr);
    semAviso.SetValues(id, Money(), kPrt, true, QString(), true, false);
    QVERIFY(!errorClient);
    QCOMPARE(count("select count(*) from fila_impressao"), 1);
    EmitirNotaFiscal comAviso(nullptr);
    comAviso.SetValues(id, Money(), QStringLiteral("desconhecida:pdv9"), true, QString(), false, true);
    comAviso.ImprimirCupomFiscal(id, QStringLiteral("desconhecida:pdv9"));
    QVERIFY(errorClient);
    QCOMPARE(count("select count(*) from fila_impressao"), 1);
}

// ---------------------------------------------------------------- cancellation

void TestCupomFiscal::cancelLastCoupon()
{
    const int id = pedidoPadrao(0, 0, Pagto::Dinheiro);
    emitir(id, QStringLiteral("52998224725"), false);
    const QString venda = scalar("select nomearquivo from sat_venda").toString();
    MessageRecorder rec;
    rec.answerSim();
    {
        EmitirNotaFiscal cupom(nullptr);
        cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
        TestHelpers::child<QPushButton>(&cupom, "pushButton_cancelar")->click();
    }
    QCOMPARE(rec.titles(), QStringList{QStringLiteral("Cancelar cupom Fiscal")});

    const QList<QStringList> log = chamadas(m_sat.logFile());
    QCOMPARE(nomes(log), (QStringList{QStringLiteral("EnviarDadosVenda"), QStringLiteral("CancelarUltimaVenda")}));
    QCOMPARE(log.at(1).value(4), venda);
    const QString canc = QString::fromUtf8(QByteArray::fromBase64(log.at(1).value(3).toLatin1()));
    QVERIFY(canc.startsWith(QLatin1String("<CFeCanc>")));
    QCOMPARE(texto(parse(canc), "infCFe/ide/numeroCaixa"), QStringLiteral("001"));
    // The cancellation names the sale's consumer and carries no additional text.
    QCOMPARE(texto(parse(canc), "infCFe/dest/CPF"), QStringLiteral("52998224725"));
    QVERIFY(caminho(parse(canc), "infCFe/infAdic").isNull());

    QCOMPARE(TestHelpers::column("select status from sat_venda order by id_satvenda"),
             (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    const QString cancelamento = scalar("select nomearquivo from sat_venda order by id_satvenda desc").toString();
    QVERIFY(EmitirNotaFiscal::idCupomValido(cancelamento));
    QVERIFY(cancelamento != venda);
    QDomDocument doc;
    QVERIFY(SatEmulator::lerCupom(cancelamento, &doc));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("CFeCanc"));
    QCOMPARE(caminho(doc, "infCFe").attribute("chCanc"), venda);
    // Queued although the dialog's print box was clear.
    QCOMPARE(TestHelpers::column("select concat(tipo, ':', arquivo) from fila_impressao"),
             QStringList{QStringLiteral("2:") + SatEmulator::arquivoCupom(cancelamento)});

    // Cancelled now: a new coupon may be emitted for the order.
    EmitirNotaFiscal depois(nullptr);
    depois.SetValues(id, Money(), kPrt, false, QString(), false, false);
    QCOMPARE(TestHelpers::child<QLabel>(&depois, "label_status")->text(), QStringLiteral("Status do Cupom: CANCELADO!"));
}

void TestCupomFiscal::cancelRefused()
{
    const int id = pedidoPadrao();
    emitir(id, QString(), false);
    qputenv("SAT_EMULADOR_RESPOSTA", "7002");
    MessageRecorder rec;
    QCOMPARE(EmitirNotaFiscal::cancelarCupom(nullptr, id, Money(), kPrt, QString()), 0);
    QCOMPARE(rec.titles(), QStringList{QStringLiteral("Erro no Cancelamento do Cupom")});
    // The device's answer, why in plain words, and that the coupon stands.
    QCOMPARE(rec.texts(),
             QStringList{QStringLiteral("O SAT recusou o cancelamento do cupom fiscal do pedido %1:\n07002-Cupom "
                                        "inválido\nCupom inválido\nO SAT só cancela a última venda que emitiu, e "
                                        "depois deste cupom ele já emitiu outro.\nO cupom fiscal continua válido, e "
                                        "o pedido continua como estava.")
                             .arg(id)});
    QCOMPARE(TestHelpers::column("select status from sat_venda"), QStringList{QStringLiteral("1")});
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
}

void TestCupomFiscal::cancelWithoutCoupon()
{
    const int id = pedidoPadrao();
    QCOMPARE(EmitirNotaFiscal::cancelarCupom(nullptr, id, Money(), kPrt, QString()), 0);
    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, id, QStringLiteral("CFe%1").arg(1, 44, 10, QLatin1Char('0')),
                                          QString(), 1),
             1);
    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, id, QStringLiteral("CFe%1").arg(2, 44, 10, QLatin1Char('0')),
                                          QString(), 1),
             1);
    QCOMPARE(EmitirNotaFiscal::cancelarCupom(nullptr, id, Money(), kPrt, QString()), 0);
    QVERIFY(chamadas(m_sat.logFile()).isEmpty());
}

void TestCupomFiscal::cancelMissingFile()
{
    const int id = pedidoPadrao();
    const QString chave = QStringLiteral("CFe%1").arg(7, 44, 10, QLatin1Char('0'));
    QCOMPARE(QueryUtility::GravarVendaSAT(nullptr, id, chave, QString(), 1), 1);
    MessageRecorder rec;
    QCOMPARE(EmitirNotaFiscal::cancelarCupom(nullptr, id, Money(), kPrt, QString()), -1);
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.texts().at(0).contains(chave));
    QVERIFY(chamadas(m_sat.logFile()).isEmpty());
}

// ---------------------------------------------------------------- Daruma

void TestCupomFiscal::darumaSequence()
{
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    setSatItem(2, 50, 400, 3, 99);
    const int id = pedido(81, 2, 0, Pagto::Cartao,
                          {{Mussarela, 100, 1, 40, 1}, {Borda, 100, 2, 5, 1}, {Calabresa, 200, 3, 10, 1},
                           {Borda, 200, 1, 1, 1}});
    MessageRecorder rec;
    QCOMPARE(emitir(id, QStringLiteral("529.982.247-25")), QStringLiteral("tentado"));
    QCOMPARE(rec.count(), 0);
    const QList<QStringList> log = chamadas(m_darumaLog);
    const QStringList esperado = {
        "aCFAbrir_SAT_Daruma", "regAlterarValor_SAT_Daruma", "regAlterarValor_SAT_Daruma",
        "regAlterarValor_SAT_Daruma", "regAlterarValor_SAT_Daruma", "regAlterarValor_SAT_Daruma",
        // first item: ICMS00, PIS, COFINS, sale, tax
        "aCFConfImposto_SAT_Daruma", "aCFConfImposto_SAT_Daruma", "aCFConfImposto_SAT_Daruma",
        "aCFVenderCompleto_SAT_Daruma", "aCFValorLeiImposto_SAT_Daruma",
        // second item: one ICMS group, ICMSSN102 (CST 50 has none, CSOSN
        // 400), PISQTDE, COFINSOUTR
        "aCFConfImposto_SAT_Daruma", "aCFConfImposto_SAT_Daruma", "aCFConfImposto_SAT_Daruma",
        "aCFVenderCompleto_SAT_Daruma", "aCFValorLeiImposto_SAT_Daruma",
        "aCFTotalizar_SAT_Daruma", "aCFEfetuarPagamento_SAT_Daruma", "tCFEncerrar_SAT_Daruma",
        "rInfoEstendida_SAT_Daruma", "rInfoEstendida_SAT_Daruma"};
    QCOMPARE(nomes(log), esperado);
    QCOMPARE(log.at(0), (QStringList{"aCFAbrir_SAT_Daruma", "52998224725", "", ""}));
    QCOMPARE(log.at(1), (QStringList{"regAlterarValor_SAT_Daruma", "EMIT\\CNPJ", "06099008000141"}));
    QCOMPARE(log.at(2).mid(1), (QStringList{"EMIT\\IE", "111222333444"}));
    QCOMPARE(log.at(3).mid(1), (QStringList{"EMIT\\indRatISSQN", "N"}));
    QCOMPARE(log.at(4).mid(1), (QStringList{"EMIT\\cRegTribISSQN", "1"}));
    QCOMPARE(log.at(5).mid(1), (QStringList{"PROD\\indRegra", "A"}));
    QCOMPARE(log.at(6).mid(1), (QStringList{"ICMS00", "0;00;18.0000;"}));
    QCOMPARE(log.at(7).mid(1), (QStringList{"PISALIQ", "01;;1.6500;"}));
    QCOMPARE(log.at(8).mid(1), (QStringList{"COFINSALIQ", "01;;7.6000;"}));
    // An extra counts by its own quantity, as the sale document prices it:
    // 40.00 + 2 x 5.00.
    QCOMPARE(log.at(9).mid(1), (QStringList{"18", "1", "50.00", "D$", "0,00", "101", "21069090", "5102", "UN",
                                            "MUSSARELA & TOMATE", ""}));
    QCOMPARE(log.at(10).mid(1), QStringList{"7.50"});
    QCOMPARE(log.at(11).mid(1), (QStringList{"ICMSSN102", "0;400;"}));
    QCOMPARE(log.at(12).mid(1), (QStringList{"PISQTDE", "03;3.0000;0.1000;"}));
    QCOMPARE(log.at(13).mid(1), (QStringList{"COFINSOUTR", "99;;7.6000;3.0000;0.2000;"}));
    QCOMPARE(log.at(14).value(3), QStringLiteral("10.33"));
    QCOMPARE(log.at(15).mid(1), QStringList{"4.65"});
    // The discount less the centavo the second unit price lost (31,00 is
    // 3 x 10,33): the coupon totals 81,00 less 2,00.
    QCOMPARE(log.at(16).mid(1), (QStringList{"D$", "1.99"}));
    // Paid as the sale was: the card's 79,00 (the items less the discount),
    // not the 81,00 the order recorded as its total.
    QCOMPARE(log.at(17).mid(1), (QStringList{"Cartão de Crédito", "79.00", "005"}));
    QCOMPARE(log.at(18).mid(1), (QStringList{"0", "Obrigado. Volte Sempre!!!"}));
    QCOMPARE(log.at(19).mid(1), QStringList{"4"});
    QCOMPARE(log.at(20).mid(1), QStringList{"3"});

    QSqlQuery q(QStringLiteral("select nomearquivo, data, status from sat_venda"));
    QVERIFY(q.next());
    QVERIFY(EmitirNotaFiscal::idCupomValido(q.value(0).toString()));
    QCOMPARE(q.value(1).toString().size(), 14);
    QCOMPARE(q.value(2).toInt(), 1);
    // The Daruma framework prints its own extract: no print job.
    QCOMPARE(count("select count(*) from fila_impressao"), 0);
}

void TestCupomFiscal::darumaCloseFails()
{
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    qputenv("DARUMA_EMULADOR_RETORNOS", "tCFEncerrar_SAT_Daruma=2");
    const int id = pedidoPadrao();
    MessageRecorder rec;
    emitir(id);
    const QStringList log = nomes(chamadas(m_darumaLog));
    QCOMPARE(log.mid(log.size() - 2),
             (QStringList{QStringLiteral("tCFEncerrar_SAT_Daruma"), QStringLiteral("tCFeCancelar_SAT_Daruma")}));
    QCOMPARE(rec.titles(), (QStringList{QStringLiteral("encerrar"), QStringLiteral("Cupom Fiscal")}));
    QCOMPARE(rec.texts().at(0), QStringLiteral("Comando de emissão CFe executado com sucesso, falha no envio do "
                                               "xml para backup"));
    QCOMPARE(rec.texts().at(1), semCupom(id));
    QCOMPARE(count("select count(*) from sat_venda"), 0);
}

// The framework's calls run off the screen's thread: a device slow to
// close the coupon keeps the screen painting, and one that does not answer
// within the wait leaves the order without a coupon and says to look at
// the device, rather than recording a coupon no one saw.
void TestCupomFiscal::darumaSlowDevice_data()
{
    QTest::addColumn<int>("demoraMs");
    QTest::addColumn<bool>("registrado");
    QTest::newRow("answers within the wait") << 600 << true;
    QTest::newRow("no answer within the wait") << 2500 << false;
}

void TestCupomFiscal::darumaSlowDevice()
{
    QFETCH(int, demoraMs);
    QFETCH(bool, registrado);
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 1);
    qputenv("DARUMA_EMULADOR_DEMORA", QByteArray("tCFEncerrar_SAT_Daruma=") + QByteArray::number(demoraMs));
    const int id = pedidoPadrao();
    MessageRecorder rec;
    QElapsedTimer entreTiques;
    qint64 maiorIntervalo = 0;
    QTimer tique;
    tique.setInterval(20);
    connect(&tique, &QTimer::timeout, this, [&] { maiorIntervalo = qMax(maiorIntervalo, entreTiques.restart()); });
    entreTiques.start();
    tique.start();
    emitir(id);
    // Unanswered: the order is marked for the check at once.
    if (!registrado)
        QCOMPARE(situacao(id), QStringLiteral("VERIFICAR NO SAT"));
    // Up to the end too: a call that never let the screen turn has one gap.
    maiorIntervalo = qMax(maiorIntervalo, entreTiques.elapsed());
    tique.stop();
    qunsetenv("DARUMA_EMULADOR_DEMORA");
    // The call left behind finishes before the next test's coupon.
    QVERIFY(SatChamada::aguardarLivre(nullptr, 10000));
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 30);
    QVERIFY2(maiorIntervalo < 500, qPrintable(QString::number(maiorIntervalo)));
    if (registrado) {
        QCOMPARE(count("select count(*) from sat_venda"), 1);
        QCOMPARE(rec.count(), 0);
    } else {
        QCOMPARE(rec.texts().value(0), semResposta(id));
        // The answer that came after the wait is the coupon's, recorded.
        QTRY_COMPARE_WITH_TIMEOUT(count("select count(*) from sat_venda"), 1, 10000);
    }
}

void TestCupomFiscal::darumaWithoutLibrary()
{
    // No library chosen: every call answers -100000, no step box, no row.
    biblioteca().setFileName(QString());
    libsat = 0;
    const int id = pedidoPadrao();
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(rec.texts(), QStringList{semCupom(id)});
    QCOMPARE(count("select count(*) from sat_venda"), 0);

    // A missing classification opens no coupon at all.
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    run(QStringLiteral("delete from sat_item where id_preco=2"));
    rec.clear();
    const int semClassificacao = pedidoPadrao();
    emitir(semClassificacao);
    QVERIFY(chamadas(m_darumaLog).isEmpty());
    QCOMPARE(rec.texts(), (QStringList{QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: o item "
                                                      "\"CALABRESA\" (código 102) não tem classificação fiscal.\n"
                                                      "Classifique-o na Configuração do SAT, aba \"Itens\".")
                                           .arg(semClassificacao),
                                       semCupom(semClassificacao)}));
}

void TestCupomFiscal::darumaCancelRecorded()
{
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    const int id = pedidoPadrao();
    emitir(id);
    const QString venda = scalar("select nomearquivo from sat_venda").toString();
    // The framework leaves its coupon file in the coupon folder.
    QFile f(SatEmulator::arquivoCupom(venda));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<CFe><infCFe><dest><CPF>52998224725</CPF></dest></infCFe></CFe>");
    f.close();
    QFile::remove(m_darumaLog);
    MessageRecorder rec;
    QCOMPARE(EmitirNotaFiscal::cancelarCupom(nullptr, id, Money(), kPrt, QString()), 0);
    const QList<QStringList> log = chamadas(m_darumaLog);
    QCOMPARE(log.value(0), (QStringList{QStringLiteral("tCFeCancelarParametrizado_SAT_Daruma"),
                                        QStringLiteral("52998224725"), venda}));
    QCOMPARE(rec.count(), 0);
    // The order now reads as cancelled.
    QCOMPARE(count("select count(*) from sat_venda"), 2);
    QCOMPARE(count("select count(*) from sat_venda where status=1"), 0);
    QVERIFY(scalar("select nomearquivo from sat_venda order by id_satvenda desc").toString() != venda);

    // Printing goes through the framework with the stored file's path.
    QFile::remove(m_darumaLog);
    EmitirNotaFiscal cupom(nullptr);
    cupom.ImprimirCupomFiscal(id, kPrt);
    QCOMPARE(nomes(chamadas(m_darumaLog)), QStringList{QStringLiteral("iImprimirCFe_SAT_Daruma")});
    QCOMPARE(chamadas(m_darumaLog).at(0).value(2), QStringLiteral("1"));
}

void TestCupomFiscal::darumaLongAnswerFitsItsBuffer()
{
    // An identifier far longer than a key: it fits the answer buffer and is
    // refused as a name.
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    qputenv("DARUMA_EMULADOR_CHAVE", QByteArray(1000, '9'));
    const int id = pedidoPadrao();
    MessageRecorder rec;
    emitir(id);
    QCOMPARE(count("select count(*) from sat_venda"), 0);
    QVERIFY(rec.texts().value(0).contains(QStringLiteral("não informou uma chave válida")));
}

// ---------------------------------------------------------------- payments

// What the coupon says was paid is what the sale was paid, on both roads:
// each payment in its own mode, the change as given, less only the charges
// the layout keeps out of the coupon; anything else refuses the coupon
// before the device is called. SAT: "cMP|vMP[|cAdmC];...#vTroco" of the
// coupon the device signed; Daruma: "form=amount;...#change#total" of the
// coupon the framework closed; or "recusa:" and the reason the operator
// reads.
void TestCupomFiscal::paymentsFollowTheSale_data()
{
    QTest::addColumn<Venda>("venda");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("esperado");
    // 40 + 50 + 2 x 6 + 8: 110,00 of items.
    const QList<Linha> itens = {{Mussarela, 100, 1, 40, 1}, {Calabresa, 200, 1, 50, 1}, {Esfiha, 300, 2, 6, 1},
                                {Refri, 400, 1, 8, 1}};
    auto venda = [&itens](QList<Pago> pagamentos, int pagamento = Pagto::Dinheiro) {
        Venda v;
        v.linhas = itens;
        v.pagamentos = pagamentos;
        v.pagamento = pagamento;
        return v;
    };
    auto linha = [](const char *nome, const Venda &v, const QString &sat, const QString &daruma) {
        QTest::newRow((QByteArray(nome) + " (SAT)").constData()) << v << 2 << sat;
        QTest::newRow((QByteArray(nome) + " (Daruma)").constData()) << v << 1 << daruma;
    };
    auto recusa = [&linha](const char *nome, const Venda &v, const QString &motivo) {
        linha(nome, v, QStringLiteral("recusa:") + motivo, QStringLiteral("recusa:") + motivo);
    };

    linha("dinheiro com troco", venda({{Pagto::Dinheiro, 110, 150}}), "01|150.00#40.00", "Dinheiro=150.00#40.00#110.00");
    // The framework takes no payment past the total: the cash with change
    // goes last there.
    linha("dinheiro com troco e cartão", venda({{Pagto::Dinheiro, 50, 100}, {Pagto::Cartao, 60, 0}}),
          "01|100.00;03|60.00|005#50.00", "Cartão de Crédito=60.00;Dinheiro=100.00#50.00#110.00");
    Venda servico = venda({{Pagto::Cartao, 60, 0}, {Pagto::Dinheiro, 61, 61}}, Pagto::Varios);
    servico.servico = 11;
    linha("cartão e dinheiro com taxa de serviço", servico, "03|60.00|005;01|50.00#0.00",
          "Cartão de Crédito=60.00;Dinheiro=50.00#0.00#110.00");
    Venda comTaxa = venda({{Pagto::Dinheiro, 117, 117}});
    comTaxa.entrega = 7;
    comTaxa.tag58 = QStringLiteral("1");
    linha("taxa de entrega no cupom", comTaxa, "01|117.00#0.00", "Dinheiro=117.00#0.00#117.00");
    Venda semTaxa = comTaxa;
    semTaxa.tag58 = QStringLiteral("0");
    linha("taxa de entrega fora do cupom", semTaxa, "01|110.00#0.00", "Dinheiro=110.00#0.00#110.00");
    Venda taxaIlegivel = comTaxa;
    taxaIlegivel.tag58 = QStringLiteral("falha");
    recusa("configuração da taxa de entrega não lida", taxaIlegivel,
           "não foi possível ler se a taxa de entrega vai no cupom");
    // The order says 130,00, its items come to 110,00.
    Venda cento30 = venda({{Pagto::Dinheiro, 130, 130}});
    cento30.total = 130;
    recusa("130 pagos por 110 de itens", cento30,
           "os pagamentos do pedido (R$ 130,00) passam do total do cupom (R$ 110,00): o cupom não declararia a venda "
           "inteira (R$ 20,00 a mais nos pagamentos)");
    recusa("dinheiro abaixo dos itens", venda({{Pagto::Dinheiro, 100, 100}}),
           "os pagamentos do pedido (R$ 100,00) não cobrem o total do cupom (R$ 110,00): faltam R$ 10,00, e o cupom "
           "não declara um pagamento que não foi feito");
    Venda abaixoComServico = venda({{Pagto::Cartao, 50, 0}, {Pagto::Dinheiro, 60, 60}}, Pagto::Varios);
    abaixoComServico.servico = 11;
    recusa("cartão e dinheiro abaixo dos itens e da taxa de serviço", abaixoComServico,
           "os pagamentos do pedido (R$ 110,00, dos quais R$ 11,00 de taxas que ficam fora do cupom) não cobrem o "
           "total do cupom (R$ 110,00): faltam R$ 11,00");
    // A sale on credit owes the shop the rest: its credit, code 05.
    linha("fiado com entrada", venda({{Pagto::Dinheiro, 30, 30}}, Pagto::Caderno), "01|30.00;05|80.00#0.00",
          "Dinheiro=30.00;Crédito Loja=80.00#0.00#110.00");
    linha("carnê com entrada", venda({{Pagto::Dinheiro, 20, 20}}, Pagto::Carne), "01|20.00;05|90.00#0.00",
          "Dinheiro=20.00;Crédito Loja=90.00#0.00#110.00");
    linha("carnê sem entrada", venda({}, Pagto::Carne), "05|110.00#0.00", "Crédito Loja=110.00#0.00#110.00");
}

void TestCupomFiscal::paymentsFollowTheSale()
{
    QFETCH(Venda, venda);
    QFETCH(int, tipo);
    QFETCH(QString, esperado);
    if (tipo == 1)
        usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    const bool falha = venda.tag58 == QLatin1String("falha");
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::CupomComTaxaEntrega, falha ? QStringLiteral("1") : venda.tag58));
    const int id = pedido(venda.total, 0, venda.entrega, venda.pagamento, venda.linhas, QString(), false);
    QVERIFY(id > 0);
    QVERIFY(run(QStringLiteral("update pedido set servico=%1 where id_pedido=%2").arg(venda.servico).arg(id)));
    for (const Pago &p : qAsConst(venda.pagamentos))
        QVERIFY(run(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, "
                                   "data, id_modopag) values (%1, %2, %3, %4, 0, 1, 0, (select min(id_modopag) from "
                                   "modo_pag where mask=%4))")
                        .arg(id)
                        .arg(p.valor)
                        .arg(p.entregue)
                        .arg(p.mask)));
    MessageRecorder rec;
    {
        // Only tag 58's read fails: the others the coupon needs still read.
        std::unique_ptr<TestHelpers::FailConfigTag> semTag58;
        if (falha) {
            semTag58 = std::make_unique<TestHelpers::FailConfigTag>(int(ConfigTag::CupomComTaxaEntrega));
            QVERIFY(semTag58->ok());
        }
        QCOMPARE(emitir(id), QStringLiteral("tentado"));
    }
    const QStringList aoAparelho = tipo == 2 ? m_sat.functions() : nomes(chamadas(m_darumaLog));
    if (esperado.startsWith(QLatin1String("recusa:"))) {
        // Told why, and nothing reached the device.
        QVERIFY2(rec.texts().value(0).contains(esperado.mid(7)), qPrintable(rec.texts().join('|')));
        QVERIFY2(aoAparelho.isEmpty(), qPrintable(aoAparelho.join(',')));
        QCOMPARE(count("select count(*) from sat_venda"), 0);
        return;
    }
    QVERIFY2(rec.count() == 0, qPrintable(rec.texts().join('|')));
    const QString chave = scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString();
    if (tipo == 2) {
        QDomDocument cfe;
        QVERIFY(SatEmulator::lerCupom(chave, &cfe));
        QStringList mps;
        for (QDomElement mp = caminho(cfe, "infCFe/pgto/MP"); !mp.isNull(); mp = mp.nextSiblingElement("MP")) {
            QStringList campos;
            for (QDomElement c = mp.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
                campos << c.text();
            mps << campos.join('|');
        }
        QCOMPARE(mps.join(';') + QLatin1Char('#') + texto(cfe, "infCFe/pgto/vTroco"), esperado);
    } else {
        const QStringList emitidos = SatEmulator::fileLines(m_darumaEmitidos);
        QCOMPARE(emitidos.size(), 1);
        const QStringList c = emitidos.first().split(QLatin1Char('|'));
        QCOMPARE(c.value(1), chave);
        QCOMPARE(c.value(4) + QLatin1Char('#') + c.value(3) + QLatin1Char('#') + c.value(2), esperado);
    }
}

// ---------------------------------------------------------------- Daruma without an answer

// The framework does not close the coupon within the wait. The order is
// marked at once; a second emission asks the operator first; the answer,
// when it comes, is recorded; and the device holds one coupon at most.
void TestCupomFiscal::darumaNoAnswer_data()
{
    QTest::addColumn<int>("demoraMs");
    QTest::addColumn<QByteArray>("encerramento"); // the close's scripted code; empty: it closes
    // What the operator does while the first call is still inside the
    // framework: nothing; "emite" presses the coupon button anyway;
    // "libera" says through "Verificar no SAT" that the device holds no
    // coupon of the sale, and emits it; "cancela" releases it and cancels
    // the order; "outra" releases it and another workstation gives the
    // order a coupon meanwhile.
    QTest::addColumn<QString>("operador");
    QTest::addColumn<int>("esperaSegunda");       // the wait of the second emission, in seconds
    QTest::addColumn<QString>("aviso");           // what the operator reads when the answer is recorded
    const QString emitiu = QStringLiteral("O SAT respondeu depois do tempo de espera: ele emitiu o cupom fiscal");
    // The framework takes seconds more than the wait of 1 s, so that what
    // the operator does comes while the first call is still inside it.
    QTest::newRow("a resposta chega sozinha") << 2500 << QByteArray() << QString() << 1 << emitiu;
    QTest::newRow("o operador emite sem conferir") << 5000 << QByteArray() << "emite" << 1 << emitiu;
    QTest::newRow("liberado, com o SAT ainda ocupado") << 6000 << QByteArray() << "libera" << 1 << emitiu;
    QTest::newRow("liberado, e a resposta chega na espera") << 4000 << QByteArray() << "libera" << 10 << emitiu;
    QTest::newRow("liberado, e o pedido cancelado")
        << 6000 << QByteArray() << "cancela" << 1
        << QStringLiteral("Mas o pedido %1 está cancelado: cancele este cupom pelo botão \"F3 Cupom Fiscal\" do "
                          "detalhe do pedido.");
    QTest::newRow("liberado, e outra estação registra um cupom")
        << 6000 << QByteArray() << "outra" << 1
        << QStringLiteral("mas o pedido já tem registrado o cupom %1. Nada foi registrado.");
    QTest::newRow("a resposta tardia diz que não emitiu")
        << 2500 << QByteArray("-6") << QString() << 1
        << "O SAT respondeu depois do tempo de espera: o cupom fiscal do pedido %1 não foi emitido (TimeOut, erro de "
           "comunicação com o SAT)";
}

void TestCupomFiscal::darumaNoAnswer()
{
    QFETCH(int, demoraMs);
    QFETCH(QByteArray, encerramento);
    QFETCH(QString, operador);
    QFETCH(int, esperaSegunda);
    QFETCH(QString, aviso);
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 1);
    qputenv("DARUMA_EMULADOR_DEMORA", QByteArray("tCFEncerrar_SAT_Daruma=") + QByteArray::number(demoraMs));
    if (!encerramento.isEmpty())
        qputenv("DARUMA_EMULADOR_RETORNOS", QByteArray("tCFEncerrar_SAT_Daruma=") + encerramento);
    const int id = pedidoPadrao();
    // The coupon another workstation recorded on the order meanwhile.
    const QString deOutra = QStringLiteral("CFe35260311111111000191599000040190000010079195");
    aviso = operador == QLatin1String("outra") ? aviso.arg(deOutra) : aviso.arg(id);
    MessageRecorder rec;
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(rec.texts(), QStringList{semResposta(id)});
    QCOMPARE(situacao(id), QStringLiteral("VERIFICAR NO SAT"));
    QCOMPARE(count("select count(*) from sat_venda"), 0);

    if (!operador.isEmpty()) {
        // While the first call is still inside the framework.
        QVERIFY(SatChamada::emCurso());
        rec.clear();
        if (operador != QLatin1String("emite")) {
            QVERIFY(conferir(id, QString()));
            QCOMPARE(situacao(id), QString());
            if (operador == QLatin1String("cancela"))
                QVERIFY(run(QStringLiteral("update pedido set status=%1 where id_pedido=%2")
                                .arg(int(Status::Cancelado))
                                .arg(id)));
            if (operador == QLatin1String("outra"))
                QVERIFY(run(QStringLiteral("insert into sat_venda (pedido, nomearquivo, data, status, timestamp) "
                                           "values (%1, '%2', '', 1, %3)")
                                .arg(id)
                                .arg(deOutra)
                                .arg(kNow.toSecsSinceEpoch())));
        }
        if (operador == QLatin1String("emite") || operador == QLatin1String("libera")) {
            InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), esperaSegunda);
            EmitirNotaFiscal cupom(nullptr);
            cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
            auto *ok = TestHelpers::child<QPushButton>(&cupom, "pushButton");
            // Released, the order is emitted as any other; not released, it
            // is settled only through "Verificar no SAT".
            const bool liberado = operador == QLatin1String("libera");
            QCOMPARE(TestHelpers::child<QLabel>(&cupom, "label_status")->text(),
                     liberado ? QStringLiteral("Status do Cupom: NÃO EMITIDO!")
                              : QStringLiteral("Status do Cupom: VERIFICAR NO SAT!"));
            QCOMPARE(ok->isEnabled(), liberado);
            rec.clear();
            QVERIFY(QMetaObject::invokeMethod(&cupom, "on_pushButton_clicked"));
            // While the first call outlasts the wait nothing is sent, whatever
            // the order's state; once it returns its answer is recorded first.
            if (esperaSegunda == 1)
                QCOMPARE(rec.texts(), QStringList{QStringLiteral("O SAT ainda está ocupado com uma chamada anterior: o "
                                                                 "cupom do pedido %1 não foi emitido. Emita-o pelo "
                                                                 "detalhe do pedido em instantes.")
                                                      .arg(id)});
            else
                QVERIFY2(rec.sawText(aviso), qPrintable(rec.texts().join('|')));
        }
    }
    // The answer is recorded as it comes.
    QTRY_VERIFY2_WITH_TIMEOUT(rec.sawText(aviso), qPrintable(rec.texts().join('|')), 15000);
    QVERIFY(SatChamada::aguardarLivre(nullptr, 10000));
    InstallSettings::setValue(QStringLiteral("sat/esperaSegundos"), 30);
    qunsetenv("DARUMA_EMULADOR_DEMORA");
    qunsetenv("DARUMA_EMULADOR_RETORNOS");
    // One coupon call reached the framework.
    QCOMPARE(nomes(chamadas(m_darumaLog)).count(QStringLiteral("aCFAbrir_SAT_Daruma")), 1);
    QCOMPARE(situacao(id), QString());
    const QStringList emitidos = SatEmulator::fileLines(m_darumaEmitidos);
    if (operador == QLatin1String("outra")) {
        // The device's coupon is not put over the one the order records:
        // the operator is told to sort it out at the device.
        QCOMPARE(emitidos.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
        QCOMPARE(scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString(),
                 deOutra);
        QVERIFY(rec.sawText(emitidos.first().section(QLatin1Char('|'), 1, 1)));
    } else if (encerramento.isEmpty()) {
        QCOMPARE(emitidos.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1 and status=1").arg(id)), 1);
        QCOMPARE(emitidos.first().section(QLatin1Char('|'), 1, 1),
                 scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString());
        QCOMPARE(count("select count(*) from sat_tentativa where estado=1"), 1);
        // The order has its coupon (or is no sale): emitting again sends
        // nothing.
        rec.clear();
        emitir(id);
        QVERIFY2(rec.sawText(operador == QLatin1String("cancela")
                                 ? QStringLiteral("O cupom fiscal não foi emitido: o pedido %1 está cancelado.").arg(id)
                                 : QStringLiteral("O cupom fiscal deste pedido já foi emitido!")),
                 qPrintable(rec.texts().join('|')));
        QCOMPARE(nomes(chamadas(m_darumaLog)).count(QStringLiteral("aCFAbrir_SAT_Daruma")), 1);
    } else {
        // The device made no coupon, and said so: emitting again asks
        // nothing and makes the one coupon.
        QVERIFY(emitidos.isEmpty());
        QCOMPARE(count("select count(*) from sat_venda"), 0);
        rec.clear();
        emitir(id);
        QVERIFY2(rec.count() == 0, qPrintable(rec.texts().join('|')));
        QCOMPARE(SatEmulator::fileLines(m_darumaEmitidos).size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
    }
}

// A call an earlier run of the program made and never heard back from (the
// program was closed while the framework worked): no answer can come, and
// nothing is sent until the operator has checked the device through
// "Verificar no SAT", as on the standard road. The framework keeps no
// coupon file in the coupon folder: the key is typed.
void TestCupomFiscal::darumaLeftUncheckedByAnEarlierRun_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("achado"); // what the operator found: empty, "nenhum" or the key
    QTest::newRow("deixada pendente, sem conferir") << 0 << QString();
    QTest::newRow("marcada para conferir, sem conferir") << 3 << QString();
    QTest::newRow("conferida: não há cupom") << 3 << QStringLiteral("nenhum");
    QTest::newRow("deixada pendente, conferida: não há cupom") << 0 << QStringLiteral("nenhum");
    QTest::newRow("conferida: o cupom encontrado")
        << 3 << QStringLiteral("3526 0311 1111 1100 0191 5990 0004 0190 0000 1007 9195");
}

void TestCupomFiscal::darumaLeftUncheckedByAnEarlierRun()
{
    QFETCH(int, estado);
    QFETCH(QString, achado);
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    const int id = pedidoPadrao();
    QVERIFY(run(QStringLiteral("insert into sat_tentativa (pedido, hostname, sessao, estado, inicio, tipo) "
                               "values (%1, '%2', 60001, %3, %4, 0)")
                    .arg(id)
                    .arg(kHost)
                    .arg(estado)
                    .arg(kNow.toSecsSinceEpoch() - 3600)));
    MessageRecorder rec;
    // The coupon button is off for it, and an emission asked all the same
    // sends nothing and says how to settle it.
    {
        EmitirNotaFiscal cupom(nullptr);
        cupom.SetValues(id, Money(), kPrt, false, QString(), false, false);
        if (estado == 3)
            QVERIFY(!TestHelpers::child<QPushButton>(&cupom, "pushButton")->isEnabled());
    }
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    QCOMPARE(rec.count(), 1);
    QVERIFY2(rec.texts().value(0).startsWith(QStringLiteral("O cupom fiscal do pedido %1 não foi emitido: o pedido "
                                                            "está marcado \"VERIFICAR NO SAT\"")
                                                 .arg(id)),
             qPrintable(rec.texts().value(0)));
    QVERIFY(rec.texts().value(0).contains(QStringLiteral("\"F3 Cupom Fiscal\"")));
    QVERIFY(chamadas(m_darumaLog).isEmpty());
    QCOMPARE(situacao(id), QStringLiteral("VERIFICAR NO SAT"));
    if (achado.isEmpty())
        return;

    rec.clear();
    QVERIFY(conferir(id, achado == QLatin1String("nenhum") ? QString() : achado));
    QCOMPARE(situacao(id), QString());
    rec.clear();
    QCOMPARE(emitir(id), QStringLiteral("tentado"));
    if (achado == QLatin1String("nenhum")) {
        // Released for its one coupon.
        QVERIFY2(rec.count() == 0, qPrintable(rec.texts().join('|')));
        QCOMPARE(SatEmulator::fileLines(m_darumaEmitidos).size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sat_venda where pedido=%1").arg(id)), 1);
        // The old call is settled as checked by the operator, the new one as
        // the coupon's.
        QCOMPARE(scalar(QStringLiteral("select group_concat(estado order by id_tentativa) from sat_tentativa where "
                                       "pedido=%1")
                            .arg(id))
                     .toString(),
                 QStringLiteral("2,1"));
        rec.clear();
        emitir(id);
        QVERIFY(rec.sawText(QStringLiteral("O cupom fiscal deste pedido já foi emitido!")));
        QCOMPARE(SatEmulator::fileLines(m_darumaEmitidos).size(), 1);
        return;
    }
    // The coupon found is the order's: nothing is sent for it.
    QVERIFY(rec.sawText(QStringLiteral("O cupom fiscal deste pedido já foi emitido!")));
    QVERIFY(chamadas(m_darumaLog).isEmpty());
    QCOMPARE(scalar(QStringLiteral("select nomearquivo from sat_venda where pedido=%1").arg(id)).toString(),
             QStringLiteral("CFe35260311111111000191599000040190000010079195"));
    QCOMPARE(scalar(QStringLiteral("select group_concat(estado order by id_tentativa) from sat_tentativa where "
                                   "pedido=%1")
                        .arg(id))
                 .toString(),
             QStringLiteral("1"));
}

// The settling round cannot ask the framework about a call: one an earlier
// run left waiting is marked for the operator's check at the first round,
// instead of being shown as pending (and holding the accountant's month)
// until the next sale. Not while a screen holds the device, and never a
// call of another workstation.
void TestCupomFiscal::darumaLeftPendingIsMarkedByTheRound()
{
    usar(m_tmp.filePath(QStringLiteral("daruma")), 1);
    const int id = pedidoPadrao();
    const int deOutra = pedidoPadrao();
    QVERIFY(run(QStringLiteral("insert into sat_tentativa (pedido, hostname, sessao, estado, inicio, tipo) values "
                               "(%1, '%2', 60001, 0, %4, 0), (%3, 'pdv2', 70001, 0, %4, 0)")
                    .arg(id)
                    .arg(kHost)
                    .arg(deOutra)
                    .arg(kNow.toSecsSinceEpoch() - 3600)));
    QCOMPARE(situacao(id), QStringLiteral("PENDENTE"));
    MessageRecorder rec;
    LiquidacaoSat liquidacao(nullptr);
    QSignalSpy fim(&liquidacao, &LiquidacaoSat::terminada);
    for (const bool ocupado : {true, false}) {
        satBusy = ocupado;
        liquidacao.rodada(true);
        QTRY_COMPARE(fim.count(), ocupado ? 1 : 2);
        QCOMPARE(situacao(id), ocupado ? QStringLiteral("PENDENTE") : QStringLiteral("VERIFICAR NO SAT"));
    }
    QCOMPARE(situacao(deOutra), QStringLiteral("PENDENTE"));
    QVERIFY(chamadas(m_darumaLog).isEmpty());
    QVERIFY2(rec.count() == 0, qPrintable(rec.texts().join('|')));
}

QTEST_MAIN(TestCupomFiscal)
#include "tst_cupomfiscal.moc"
