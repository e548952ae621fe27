// The new-street lookup on the private MariaDB with a fake postcode service
// and a fake distance service on 127.0.0.1: lookups by CEP and by text, the
// registration of a street and its neighbourhood with their ranges and
// delivery rows in each fee mode, the fee entry with its authorisation, the
// checks of the service's reply, the time-out and refusals, and the rollback.
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/shopconnection.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/consultacep.h"
#include "online/serviceapi.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fileanswer.h"
#include "tests/support/fakehttpserver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Drives the registration dialog through its named child widgets and checks what comes out in
// message boxes, labels, database rows and the request paths the fake servers recorded. Before
// each test or data row, init() empties and reseeds the tables and puts the globals back to an
// admin with fees per neighbourhood; tests of the distance mode then set config to 0 before they
// open the dialog. Replies, recorders and answers to modal windows have to be in place before the
// call that needs them, because open() may already search and a click returns after its modal
// windows have closed. Expected new keys follow from the highest seeded ones: 20 gives
// neighbourhood 21, 501 gives street 502, 102 gives city 103.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

using TestHelpers::answerPassWord;
using TestHelpers::child;
using TestHelpers::count;
using TestHelpers::garbage;
using TestHelpers::json;
using TestHelpers::label;
using TestHelpers::scalar;
using TestHelpers::silent;
using TestHelpers::typeFresh;

namespace {
// The maps key in plain text. seed() stores it encrypted, and the distance request must end with
// this plain form, which shows that the dialog decrypts it on the way.
const QString kMapsKey = QStringLiteral("chave-mapas");
// City 100 of the seed, and the default for both open() and resultado(), so a plain test searches
// in the same city its result belongs to.
const QString kCidade = QStringLiteral("São Paulo");

// Builds one address object in the shape the postcode service sends. Tests change a single
// argument and leave the rest valid, so a refusal can be traced to that field. A reply with
// several results is made by joining objects between "[" and "]".
QByteArray resultado(const QString &rua, const QString &bairro, const QString &cep,
                     const QString &cidade = kCidade, const QString &uf = QStringLiteral("SP"),
                     const QString &complemento = QString())
{
    // The complement is sent even when empty. The dialog puts a blank between name and complement,
    // which is why the tests expect "Rua das Flores " with a blank at the end.
    QJsonObject o{{"cep", cep},     {"logradouro", rua}, {"complemento", complemento},
                  {"bairro", bairro}, {"localidade", cidade}, {"uf", uf}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase() and
// cleanupTestCase() once around them all and init() and cleanup() around every test and every data
// row. A slot ending in _data fills the table that the slot of the same name reads with QFETCH.
class TestNovasRuas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensOnTheShopStateAndGivenCity();
    void searchTexts_data();
    void searchTexts();
    void cepLookupRegistersNewNeighbourhood();
    void textLookupRegistersStreetByDistance_data();
    void textLookupRegistersStreetByDistance();
    void registeredStreetShowsItsStatus();
    void feeEntryIsAuthorisedEachTime();
    void refusedFeeWriteKeepsTheFee();
    void feeBelongsToTheChosenResult();
    void lookupTimesOut();
    void refusedReplies_data();
    void refusedReplies();
    void replyFieldsChecked_data();
    void replyFieldsChecked();
    void resultOfAnotherCity();
    void answerNaoWritesNothing();
    void rollbackForgetsTheNewNeighbourhood();
    void noLookupInsideATransaction();

    void typedStreetsWithoutTheService();
    void typedStreetRefusals_data();
    void typedStreetRefusals();
    void typedStreetByDistanceNeedsNoFee();
    void shopCityBeforeAnyDelivery();
    void csvLoadsStreetsOnce();
    void csvRefusals_data();
    void csvRefusals();
    void csvWriteRefusedKeepsNothing();
    void csvImportOutlastsTheScreensWait();
    void csvImportCancelledKeepsNothing_data();
    void csvImportCancelledKeepsNothing();
    void csvImportWithoutAConnection();

private:
    void seed();
    CadastrarNovaRua *open(const QString &rua = QString(), const QString &city = kCidade);
    TestDatabase m_db;
    // Holds the settings file and the CSV files the tests write; the directory is deleted with the
    // object, after the last test.
    QTemporaryDir m_dir;
    FakeHttpServer m_cep;
    FakeHttpServer m_maps;
    // The dialog under test, owned here while the tests work with plain pointers to it. As the
    // last member it is destroyed before the servers and the directory it may still use.
    std::unique_ptr<CadastrarNovaRua> m_dialog;
};

// Sets up what stays the same for the whole run. GESTAO_INI is set before the first
// InstallSettings::setValue(), so the settings written below belong to a file in the temporary
// directory and not to an installed shop.
void TestNovasRuas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", m_dir.filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_cep.listen());
    QVERIFY(m_maps.listen());
    // The base ends with a slash, yet searchTexts() expects paths such as /ws/01234567/json, so
    // joining the two must not double the slash.
    InstallSettings::setValue(QStringLiteral("cep/baseUrl"), m_cep.baseUrl() + QStringLiteral("/"));
    // With 400 ms a silent service costs each test under half a second. The message counts in
    // whole seconds, so lookupTimesOut() expects this to be shown as 1.
    InstallSettings::setValue(QStringLiteral("cep/timeoutMs"), 400);
    // The base carries a path of its own, /prj, which must survive in front of
    // api/merchants/getdistance in the recorded request.
    InstallSettings::setValue(QStringLiteral("moxaro/developmentBase"), m_maps.baseUrl() + QStringLiteral("/prj"));
    // seed() hashes a password before every test and data row, so the number of rounds weighs on
    // the length of the whole run. It must be set before the first seed().
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    // The distance service has its own time-out, apart from the one for the postcode service; the
    // "no answer" row of the distance test runs into this one.
    ServiceApi::setTimeoutMs(400);
}

// Gives every test and data row the same starting point, since the checks compare exact row
// counts, keys and request counts that rows or requests left by an earlier test would change.
void TestNovasRuas::init()
{
    QVERIFY(m_db.clear({QStringLiteral("log_faixa_uf"), QStringLiteral("log_localidade"), QStringLiteral("log_bairro"),
                        QStringLiteral("log_logradouro"), QStringLiteral("log_faixa_bairro"),
                        QStringLiteral("log_faixa_localidade"), QStringLiteral("log_tipo_logr"),
                        QStringLiteral("entrega"), QStringLiteral("entrega_ruas"), QStringLiteral("loja"),
                        QStringLiteral("usuario")}));
    // Comes after the tables are emptied, because the rows go in with fixed keys.
    seed();
    database_servername = QStringLiteral("localhost");
    apikey = QStringLiteral("chave-api");
    // In this mode the fee belongs to the neighbourhood and is read from entrega. Tests that set
    // config to 0 get the distance mode, where the street's km in entrega_ruas counts.
    config = 4;
    // An admin enters fees without being asked for a password. Tests of the authorisation lower
    // the role themselves, and this line undoes that for the next test.
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    m_cep.clearRequests();
    m_cep.setHandler({});
    // A request for which a test arranged no reply is answered with 404, so a wrong path shows up
    // as a failed lookup instead of going unnoticed.
    m_cep.setDefaultReply(json("{}", 404));
    m_maps.clearRequests();
    m_maps.setDefaultReply(json("{}", 404));
}

// Runs even when a check failed, as a failing QVERIFY or QCOMPARE leaves the test function at
// once. The dialog goes first, then any message answerer, so neither reaches into the next test.
void TestNovasRuas::cleanup()
{
    m_dialog.reset();
    Utility::setMessageAnswerer(nullptr);
}

void TestNovasRuas::cleanupTestCase()
{
    // The time-out and the globals below belong to the process, not to this object, so they are
    // put back by hand.
    ServiceApi::setTimeoutMs(0);
    database_servername.clear();
    apikey.clear();
    config = 0;
    user_tipo = 0;
    user_logado.clear();
}

// Fills a small map: São Paulo (100) with Centro (10) and Mooca (11), Campinas (101) with Cambuí
// (20), and Santos (102) without neighbourhoods. Centro alone has a fee, 7.5, and Rua Augusta
// (500) alone has a distance, 3.2 km. The tests count on these gaps as much as on the rows, so a
// row added here can change lists, counts and the next free keys.
void TestNovasRuas::seed()
{
    // A CEP range is stored in two parts, the first five digits and the last three, as numbers
    // without leading zeros: 01000100 becomes 1000 and 100, and 03100000 becomes 3100 and 0.
    // Centro therefore covers 1000-0 to 1099-999.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_faixa_uf (ufe_sg, ufe_no) values ('RJ','Rio de Janeiro'),('SP','São Paulo');\n"
        "insert into log_localidade (loc_nu_sequencial, loc_nosub, loc_no, ufe_sg) values "
        "(100,'São Paulo','São Paulo','SP'),(101,'Campinas','Campinas','SP'),(102,'Santos','Santos','SP');\n"
        "insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no, bai_no_abrev) values "
        "(10,'SP',100,'Centro','Centro'),(11,'SP',100,'Mooca','Mooca'),(20,'SP',101,'Cambuí','Cambuí');\n"
        "insert into log_faixa_bairro (bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, "
        "fcb_suf_fim) values (10,1,'1000','0','1099','999'),(11,1,'3100','0','3199','999');\n"
        "insert into log_faixa_localidade (loc_nu_sequencial, loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, "
        "loc_suf1_fim) values (100,'1000','100','3100','0');\n"
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro) values "
        "(500,'SP',100,'Augusta','Rua Augusta',10,'01000100','Rua'),"
        "(501,'SP',100,'da Mooca','Rua da Mooca',11,'03100000','Rua');\n"
        "insert into log_tipo_logr (tipologradouro) values ('Rua'),('Avenida');\n"
        "insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo) values (10,100,7.5,1);\n"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (500, 3.2, 1)")));
    // The shop's row sets the state and the city the dialog starts from, and its address is the
    // origin of every distance request.
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into loja (nome, endereco, numero, bairro, cidade, estado, facebook) values "
                             "('PIZZARIA', 'Rua da Loja', '10', 'Centro', 'São Paulo', 'SP', :chave)"));
    // The maps key is kept encrypted in the facebook column, so it has to be written with the
    // cipher of this same installation for the dialog to read it back.
    q.bindValue(QStringLiteral(":chave"), SimpleCrypt::installation().encryptToString(kMapsKey));
    QVERIFY(q.exec());
    // This is the account that the tests type into the password window when the current user may
    // not enter fees.
    q.prepare(QStringLiteral("insert into usuario (id_usuario, username, nome, tipo, ativo, password) values "
                             "(11, 'gerente', 'GERSON GERENTE', 2, 1, :p)"));
    // The column takes a hash, so the plain password "g9" appears only in the answers the tests
    // type.
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
}

// Opens a fresh dialog. A street or CEP given here is searched for inside SetValues(), so the
// reply and the MessageRecorder must exist before the call; with an empty text no request is made.
CadastrarNovaRua *TestNovasRuas::open(const QString &rua, const QString &city)
{
    // The new dialog is built before the old one is deleted. After that, pointers from an earlier
    // open(), and to widgets found inside that dialog, are no longer valid and must be fetched
    // again.
    m_dialog.reset(new CadastrarNovaRua);
    m_dialog->SetValues(nullptr, rua, city);
    return m_dialog.get();
}

// ---- opening and searching -----------------------------------------------------------------

void TestNovasRuas::opensOnTheShopStateAndGivenCity()
{
    // Created before the dialog, so that a box raised while it opens is recorded too; the count of
    // 0 at the end covers all the dialogs opened here.
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Cadastrar Ruas"));
    auto *uf = child<QComboBox>(d, "comboBox_uf");
    // The two states are those seeded in log_faixa_uf. SP is then chosen through the state in the
    // shop's row, as RJ would come first in the alphabet.
    QCOMPARE(uf->count(), 2);
    QCOMPARE(uf->currentData().toString(), QStringLiteral("SP"));
    // Only the cities the shop delivers to.
    auto *cidades = child<QComboBox>(d, "comboBox_cidade");
    // São Paulo qualifies twice, as the shop's own city and through its row in entrega, and must
    // still be listed once. Campinas and Santos are known cities without a delivery row.
    QCOMPARE(cidades->count(), 1);
    QCOMPARE(cidades->currentText(), kCidade);
    // Both buttons stay off until a result has been chosen, since there is nothing yet to register
    // or to put a fee on.
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
    QVERIFY(!child<QPushButton>(d, "pushButton_taxa")->isEnabled());
    QCOMPARE(m_cep.requests().size(), 0);

    // From the main dialog: no city, no lookup.
    CadastrarNovaRua *semCidade = open(QString(), QString());
    // Index -1 means that no city is selected: the dialog does not fall back to the first entry,
    // although the list has one.
    QCOMPARE(child<QComboBox>(semCidade, "comboBox_cidade")->currentIndex(), -1);

    // In distance mode the cities of the delivered streets count too.
    config = 0;
    // Street 600 has no neighbourhood (0), so Santos can come into the list only through the city
    // number in the street's own row and its row in entrega_ruas.
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep) values (600,'SP',102,'XV','Rua XV',0,'11000000');\n"
        "insert into entrega_ruas (log_nu_sequencial, valor, ativo) values (600, 1, 1)")));
    CadastrarNovaRua *distancia = open(QString(), QStringLiteral("Santos"));
    QCOMPARE(child<QComboBox>(distancia, "comboBox_cidade")->count(), 2);
    QCOMPARE(child<QComboBox>(distancia, "comboBox_cidade")->currentText(), QStringLiteral("Santos"));
    QCOMPARE(boxes.count(), 0);
}

// Each row fills one of the two result columns: a path when the text is searched for, or a message
// when it is refused before any request.
void TestNovasRuas::searchTexts_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("caminho"); // empty: no request
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("Campo de busca vazio!!!");
    // The hyphen is dropped, so 01234-567 is asked for as 01234567.
    QTest::newRow("cep with hyphen") << QStringLiteral("01234-567") << QStringLiteral("/ws/01234567/json") << QString();
    // The hyphen need not stand after the fifth digit; what counts is that eight digits are left
    // without it.
    QTest::newRow("hyphen elsewhere") << QStringLiteral("0123-4567") << QStringLiteral("/ws/01234567/json") << QString();
    QTest::newRow("seven digits") << QStringLiteral("1234567") << QString() << QStringLiteral("Favor corrigir CEP!!!");
    // A decimal number is taken as a mistyped CEP and refused, not searched for as the name of a
    // street.
    QTest::newRow("decimal") << QStringLiteral("12,5") << QString() << QStringLiteral("Favor corrigir CEP!!!");
    // Eight characters, but seven digits and a point, so a check of the length alone would let it
    // through.
    QTest::newRow("eight with a point") << QStringLiteral("1234567.") << QString()
                                        << QStringLiteral("Favor corrigir CEP!!!");
    // A text search puts state, city and street into the path as separate parts. The slash in
    // "Bento/1" must become %2F, or it would start a new part, and dropping the hyphen joins
    // "São-Bento" into "SãoBento".
    QTest::newRow("street text, hyphens out, encoded")
        << QStringLiteral("Rua São-Bento/1") << QStringLiteral("/ws/SP/S%C3%A3o%20Paulo/Rua%20S%C3%A3oBento%2F1/json")
        << QString();
}

void TestNovasRuas::searchTexts()
{
    QFETCH(QString, texto);
    QFETCH(QString, caminho);
    QFETCH(QString, mensagem);
    // An empty list is a well-formed reply without results, so the table must stay empty whether
    // or not a request was made.
    m_cep.setDefaultReply(json("[]"));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    child<QLineEdit>(d, "lineEdit_cep")->setText(texto);
    child<QPushButton>(d, "pushButton_consulta")->click();
    if (caminho.isEmpty()) {
        // The text must be refused before the network is used, so no request may have been
        // recorded.
        QCOMPARE(m_cep.requests().size(), 0);
        QCOMPARE(boxes.texts(), QStringList{mensagem});
        QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Procurar Rua")});
    } else {
        QCOMPARE(m_cep.requests().size(), 1);
        // The path is compared as the server received it, still percent-encoded, because the
        // encoding is part of what is tested.
        QCOMPARE(QString::fromUtf8(m_cep.requests().first().path), caminho);
    }
    QCOMPARE(child<QTableView>(d, "tableView_listaRuas")->model()->rowCount(), 0);
}

// ---- registration ------------------------------------------------------------------------------

void TestNovasRuas::cepLookupRegistersNewNeighbourhood()
{
    // This role may not enter a fee by itself, which is why the manager's name and password are
    // typed further down.
    user_tipo = Role::Caixa;
    // The reply is tied to this exact path, and other paths get 404, so the lookup succeeds only
    // if the hyphen of 04567-890 was removed.
    m_cep.setReply(QStringLiteral("/ws/04567890/json"),
                   json(resultado(QStringLiteral("Rua das Flores"), QStringLiteral("Vila Olímpia"),
                                  QStringLiteral("04567-890"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("04567-890"));

    // The single result is chosen at once.
    QCOMPARE(label(d, "label_rua"), QStringLiteral("Rua das Flores "));
    QCOMPARE(label(d, "label_bairro"), QStringLiteral("Vila Olímpia"));
    QCOMPARE(label(d, "label_cep"), QStringLiteral("04567-890"));
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua nova"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    auto *cadastrar = child<QPushButton>(d, "pushButton_cadastrar");
    auto *taxa = child<QPushButton>(d, "pushButton_taxa");
    QVERIFY(cadastrar->isEnabled());
    QVERIFY(taxa->isEnabled());

    // A new neighbourhood needs its fee first.
    cadastrar->click();
    // One message and an unchanged count of 3 show that the fee is asked for before anything is
    // written and before the "Nova Rua?" question.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Taxa obrigatória para novo bairro")});
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 3);

    // The answers are arranged before the click, because the click opens the password window and
    // then the keypad and does not return until both are closed.
    answerPassWord(QStringLiteral("gerente"), QStringLiteral("g9"));
    typeFresh(QStringLiteral("9.5"));
    taxa->click();
    // The button shows the fee with a decimal comma, while the confirmation below has it with a
    // point. The fee waits in the dialog for now, as the neighbourhood it belongs to has no row
    // yet.
    QCOMPARE(taxa->text(), QStringLiteral("R$ 9,50"));

    boxes.clear();
    cadastrar->click();
    QCOMPARE(boxes.titles().value(0), QStringLiteral("Nova Rua?"));
    QCOMPARE(boxes.texts().value(0),
             QStringLiteral("Rua das Flores \nVila Olímpia\nTaxa de Entrega: R$9.50\nConfirma?"));
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));

    // The neighbourhood, its range and its fee.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', ufe_sg, loc_nu_sequencial, bai_no, bai_no_abrev) "
                                   "from log_bairro where bai_nu_sequencial=21"))
                 .toString(),
             QStringLiteral("SP|100|Vila Olímpia|V Olímpia"));
    // With a single CEP the range starts and ends at the same place: 04567890 gives 4567 and 890
    // for both ends.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, "
                                   "fcb_suf_fim) from log_faixa_bairro where bai_nu_sequencial=21"))
                 .toString(),
             QStringLiteral("1|4567|890|4567|890"));
    // The new neighbourhood is delivered to at once: its row is active, has the typed fee and the
    // city's number, and starts without percentage or extra.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', valor, ativo, percentual, extra, loc_nu_sequencial) "
                                   "from entrega where bai_nu_sequencial=21"))
                 .toString(),
             QStringLiteral("9.50|1|0|0.00|100"));
    // The city's extent grows to the new CEP.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, loc_suf1_fim) "
                                   "from log_faixa_localidade where loc_nu_sequencial=100"))
                 .toString(),
             QStringLiteral("1000|100|4567|890"));
    // The street: its type word out of the name, the CEP with its zero.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, "
                                   "log_nome, bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento, "
                                   "log_status_tipo_log, ind_uop, ind_gru, log_complemento) from log_logradouro "
                                   "where cep='04567890'"))
                 .toString(),
             QStringLiteral("502|SP|100|das Flores|Rua das Flores |21|04567890|Rua|das Flores|S|N|N|"));
    // With fees per neighbourhood the new street gets no row of its own in entrega_ruas; the one
    // counted is the seeded one.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega_ruas")), 1);

    // The same search again: now registered.
    QCOMPARE(m_cep.requests().size(), 2);
    // The first request came from open() and the second from the dialog itself after saving, so
    // these labels show what the tables now hold and not what the dialog remembered.
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua já cadastrada"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro já cadastrado"));
    QCOMPARE(label(d, "label_taxaEntrega"), QStringLiteral("R$ 9,50"));
    QVERIFY(!cadastrar->isEnabled());
}

void TestNovasRuas::textLookupRegistersStreetByDistance_data()
{
    // A reply can be a column of the test table because its type was declared to Qt's type system
    // near the top of the file.
    QTest::addColumn<FakeHttpServer::Reply>("resposta");
    QTest::addColumn<QString>("km");
    // The shared start of the answer leaves three brackets open, so every row has to end with the
    // closing of elements, rows and the object itself.
    const QByteArray corpo = R"({"status":"OK","destination_addresses":["x"],"rows":[{"elements":[)";
    QTest::newRow("3.2 km") << json(corpo + R"({"status":"OK","distance":{"text":"3,2 km","value":3200}}]}]})")
                            << QStringLiteral("3.2");
    // A short way comes in metres and must still be stored in km: 850 / 1000 = 0.85. Reading the
    // number in the text as km would give 850.
    QTest::newRow("850 m") << json(corpo + R"({"status":"OK","distance":{"text":"850 m","value":850}}]}]})")
                           << QStringLiteral("0.85");
    // The answer as a whole says OK while its single element has no route, so the inner status has
    // to be looked at as well. The street is then stored with -1, the mark for a distance not
    // known.
    QTest::newRow("not routed") << json(corpo + R"({"status":"ZERO_RESULTS"}]}]})") << QStringLiteral("-1");
    // The request runs into the 400 ms time-out. The street must be registered all the same, again
    // with -1.
    QTest::newRow("no answer") << silent() << QStringLiteral("-1");
}

void TestNovasRuas::textLookupRegistersStreetByDistance()
{
    QFETCH(FakeHttpServer::Reply, resposta);
    QFETCH(QString, km);
    // Set before open(), so that the dialog works in distance mode from the start.
    config = 0;
    m_maps.setDefaultReply(resposta);
    // The same street name in two neighbourhoods, of which Centro is in the tables and Sé is not.
    // With two results nothing is chosen automatically, and the test has to pick a row.
    const QByteArray lista = "[" + resultado(QStringLiteral("Rua São Bento"), QStringLiteral("Centro"),
                                             QStringLiteral("01010-000")) + ","
        + resultado(QStringLiteral("Rua São Bento"), QStringLiteral("Sé"), QStringLiteral("01011-000")) + "]";
    m_cep.setDefaultReply(json(lista));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("São Bento"));
    auto *view = child<QTableView>(d, "tableView_listaRuas");
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rua"));
    QCOMPARE(view->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("CEP"));
    int linha = -1;
    // The row is found by its neighbourhood in column 2, so the test does not depend on the order
    // in which the table lists the results.
    for (int r = 0; r < 2; ++r)
        if (view->model()->index(r, 2).data().toString() == QLatin1String("Centro"))
            linha = r;
    QVERIFY(linha >= 0);
    // Calls the slot by name through Qt's meta-object, which needs neither public access nor a
    // mouse position. The argument type must match the slot's signature, or the call finds
    // nothing.
    QMetaObject::invokeMethod(d, "on_tableView_listaRuas_clicked", Q_ARG(QModelIndex, view->model()->index(linha, 0)));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro já cadastrado"));
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua nova"));
    QCOMPARE(label(d, "label_taxaEntrega"), QString());
    // No fee in distance mode.
    QVERIFY(!child<QPushButton>(d, "pushButton_taxa")->isEnabled());

    child<QPushButton>(d, "pushButton_cadastrar")->click();
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));
    // One request for the whole registration, in the rows with a failed or silent answer too: the
    // distance is not asked for a second time.
    QCOMPARE(m_maps.requests().size(), 1);
    // The origin is the shop's address, the destination is the chosen result, and the decrypted
    // key ends the path. The double %20 after "Bento" is the blank left by the empty complement
    // followed by the separator.
    QCOMPARE(QString::fromUtf8(m_maps.requests().first().path),
             QStringLiteral("/prj/api/merchants/getdistance/Rua%20da%20Loja%2010%20Centro%20S%C3%A3o%20Paulo%20SP/"
                            "Rua%20S%C3%A3o%20Bento%20%20Centro%20S%C3%A3o%20Paulo%20SP/chave-mapas"));
    // count() returns the first value of the query as a number, so it serves here to read a key as
    // well.
    const int chave = count(QStringLiteral("select log_nu_sequencial from log_logradouro where cep='01010000'"));
    QCOMPARE(chave, 502);
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', ativo, percentual, extra) from entrega_ruas "
                                   "where log_nu_sequencial=502"))
                 .toString(),
             QStringLiteral("1|0|0.00"));
    // Compared as a number with a small tolerance, because the column comes back with a fixed
    // number of decimals, such as -1.000.
    const double medido = scalar(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=502")).toDouble();
    QVERIFY2(qAbs(medido - km.toDouble()) < 0.001, qPrintable(QString::number(medido)));
    // Inside the neighbourhood's range: the range stays; no fee row.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                   "from log_faixa_bairro where bai_nu_sequencial=10"))
                 .toString(),
             QStringLiteral("1000|0|1099|999"));
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 1);
    // Centro was matched to the existing neighbourhood 10, so the count stays at 3; a name that
    // failed to match would have made a fourth.
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 3);
}

void TestNovasRuas::registeredStreetShowsItsStatus()
{
    // The reply repeats seeded street 500 with its CEP written with a hyphen, while the table
    // holds it without one.
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Augusta"), QStringLiteral("Centro"),
                                         QStringLiteral("01000-100"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("01000100"));
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua já cadastrada"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro já cadastrado"));
    QCOMPARE(label(d, "label_taxaEntrega"), QStringLiteral("R$ 7,50"));
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
    // For a neighbourhood that exists already, the button changes the stored fee at once; for a
    // new one it collects the fee that registration will write.
    QCOMPARE(child<QPushButton>(d, "pushButton_taxa")->text(), QStringLiteral("Nova Taxa"));
    QVERIFY(child<QPushButton>(d, "pushButton_taxa")->isEnabled());

    // Distance mode shows the street's distance, without a fee entry.
    config = 0;
    d = open(QStringLiteral("01000100"));
    // The 3.2 comes from the street's own row in entrega_ruas, and the neighbourhood's fee of 7.5
    // plays no part in this mode.
    QCOMPARE(child<QPushButton>(d, "pushButton_taxa")->text(), QStringLiteral("3,2 km"));
    QVERIFY(!child<QPushButton>(d, "pushButton_taxa")->isEnabled());

    // A neighbourhood is matched by its exact name.
    config = 4;
    // "CENTRO" does not match "Centro" when it comes from the service. The street then counts as
    // new too, despite the same name and CEP, because it is looked up within its neighbourhood.
    // Typed streets and CSV files, tested further down, do ignore the case.
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Augusta"), QStringLiteral("CENTRO"),
                                         QStringLiteral("01000-100"))));
    d = open(QStringLiteral("01000100"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua nova"));
    QCOMPARE(boxes.count(), 0);
}

void TestNovasRuas::feeEntryIsAuthorisedEachTime()
{
    // This role needs a manager's password for a fee, which the test goes through with an empty, a
    // right and a wrong one.
    user_tipo = Role::Operador;
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Augusta"), QStringLiteral("Centro"),
                                         QStringLiteral("01000-100"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("01000100"));
    auto *taxa = child<QPushButton>(d, "pushButton_taxa");

    int senhas = 0;
    // Arranges the answer for the next password window and counts that it came. An empty password
    // goes with an empty user name. The counter is captured by reference and the password by
    // value, because the inner function runs later, when the parameter is gone.
    auto contar = [&senhas](const QString &senha) {
        whenModal<PassWord>([&senhas, senha](PassWord *p) {
            ++senhas;
            answerPassWord(p, senha.isEmpty() ? QString() : QStringLiteral("gerente"), senha);
        });
    };

    // No keypad entry is prepared for the refused attempts, since the refusal has to come before
    // the fee is asked for.
    contar(QString());
    taxa->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=10")).toDouble(), 7.5);

    contar(QStringLiteral("g9"));
    typeFresh(QStringLiteral("8"));
    taxa->click();
    // The fee of a registered neighbourhood is written as soon as it is entered, without a click
    // on "pushButton_cadastrar".
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=10")).toDouble(), 8.0);
    QCOMPARE(label(d, "label_taxaEntrega"), QStringLiteral("R$ 8,00"));

    // The next write asks again: a wrong password changes nothing.
    boxes.clear();
    contar(QStringLiteral("errada"));
    taxa->click();
    // Three windows for three attempts: the password accepted for the second one was not carried
    // over to the third.
    QCOMPARE(senhas, 3);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Senha Incorreta")});
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=10")).toDouble(), 8.0);

    // A manager needs no password.
    user_tipo = Role::Gerente;
    typeFresh(QStringLiteral("6.25"));
    taxa->click();
    QCOMPARE(senhas, 3);
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=10")).toDouble(), 6.25);
}

void TestNovasRuas::refusedFeeWriteKeepsTheFee()
{
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Augusta"), QStringLiteral("Centro"),
                                         QStringLiteral("01000-100"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("01000100"));
    {
        // Makes the database refuse updates of entrega while the object lives. The block ends it
        // before the test's own update of the same table further down, which would be refused as
        // well.
        TestHelpers::RefuseWrites refuse(QStringLiteral("entrega"), TestHelpers::RefuseWrites::Update);
        QVERIFY(refuse.ok());
        typeFresh(QStringLiteral("12"));
        child<QPushButton>(d, "pushButton_taxa")->click();
    }
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de Taxa!")});
    // The label may change only after the write succeeded, so it still shows the stored 7.50 and
    // not the 12 that was typed.
    QCOMPARE(label(d, "label_taxaEntrega"), QStringLiteral("R$ 7,50"));
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=10")).toDouble(), 7.5);

    // A registered neighbourhood outside the delivery area has no fee row to change.
    QVERIFY(m_db.exec(QStringLiteral("update entrega set bai_nu_sequencial=11")));
    boxes.clear();
    d = open(QStringLiteral("01000100"));
    // The test moved the single fee row to neighbourhood 11, so Centro has none, and the dialog
    // shows this as -1.
    QCOMPARE(label(d, "label_taxaEntrega"), QStringLiteral("R$ -1,00"));
    typeFresh(QStringLiteral("5"));
    child<QPushButton>(d, "pushButton_taxa")->click();
    // The update finds no row to change. That is reported as an error, even though the statement
    // itself did not fail, and no row is created in its place.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Erro na gravação de Taxa!")});
    QCOMPARE(count(QStringLiteral("select count(*) from entrega where bai_nu_sequencial=10")), 0);
}

void TestNovasRuas::feeBelongsToTheChosenResult()
{
    // Two new neighbourhoods in one reply. The double blank in "Jardim  América" is intended: it
    // is kept in the name but must not disturb the short form checked at the end.
    const QByteArray lista = "[" + resultado(QStringLiteral("Rua Um"), QStringLiteral("Jardim  América"),
                                             QStringLiteral("04000-001")) + ","
        + resultado(QStringLiteral("Rua Dois"), QStringLiteral("Bela Vista"), QStringLiteral("04000-002")) + "]";
    m_cep.setDefaultReply(json(lista));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("Rua"));
    auto *view = child<QTableView>(d, "tableView_listaRuas");
    // Chooses the result with the given neighbourhood. The index points to column 1, while another
    // test uses column 0, so a click on either cell has to choose the whole row.
    auto escolher = [&](const QString &bairro) {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 2).data().toString() == bairro)
                QMetaObject::invokeMethod(d, "on_tableView_listaRuas_clicked", Q_ARG(QModelIndex, view->model()->index(r, 1)));
    };
    escolher(QStringLiteral("Jardim  América"));
    typeFresh(QStringLiteral("4"));
    child<QPushButton>(d, "pushButton_taxa")->click();
    QCOMPARE(child<QPushButton>(d, "pushButton_taxa")->text(), QStringLiteral("R$ 4,00"));

    // Another new neighbourhood does not inherit that fee.
    escolher(QStringLiteral("Bela Vista"));
    child<QPushButton>(d, "pushButton_cadastrar")->click();
    // The fee of 4 typed for the first neighbourhood must be dropped when another result is
    // chosen, or it would be written for the wrong one.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Taxa obrigatória para novo bairro")});
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 3);

    // Chosen again, the first one needs its fee again too; entered, it is written.
    escolher(QStringLiteral("Jardim  América"));
    typeFresh(QStringLiteral("4"));
    child<QPushButton>(d, "pushButton_taxa")->click();
    boxes.clear();
    child<QPushButton>(d, "pushButton_cadastrar")->click();
    QVERIFY(boxes.sawText(QStringLiteral("Nova Rua inserida!")));
    // The short form cuts the first word to its initial and joins the rest with single blanks, so
    // "Jardim  América" becomes "J América", just as "Vila Olímpia" becomes "V Olímpia".
    QCOMPARE(scalar(QStringLiteral("select bai_no_abrev from log_bairro where bai_no='Jardim  América'")).toString(),
             QStringLiteral("J América"));
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=21")).toDouble(), 4.0);
}

// ---- the service's answers ----------------------------------------------------------------

void TestNovasRuas::lookupTimesOut()
{
    // The server takes the request and does not answer, so the dialog's own time-out is what ends
    // the wait.
    m_cep.setDefaultReply(silent());
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    child<QLineEdit>(d, "lineEdit_cep")->setText(QStringLiteral("01000100"));
    QElapsedTimer relogio;
    relogio.start();
    child<QPushButton>(d, "pushButton_consulta")->click();
    // A wide limit compared with the 400 ms set for the service: it catches a wait that ignores
    // the setting without failing on a slow machine.
    QVERIFY(relogio.elapsed() < 5000);
    // The 400 ms are shown as 1 second, not as 0. The message also names the two ways to go on
    // without the service.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("O serviço de CEP não respondeu em 1 segundos.\nTente novamente.\n"
                                                       "Sem internet, digite a rua no quadro de baixo ou importe um "
                                                       "arquivo CSV.")});
    QCOMPARE(child<QTableView>(d, "tableView_listaRuas")->model()->rowCount(), 0);
    // The search must be possible again after a time-out, so the button may not stay locked from
    // the failed one.
    QVERIFY(child<QPushButton>(d, "pushButton_consulta")->isEnabled());
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
}

void TestNovasRuas::refusedReplies_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<FakeHttpServer::Reply>("resposta");
    QTest::addColumn<QString>("mensagem");
    // HTTP errors, broken answers and JSON of the wrong shape all end in this one text; an unknown
    // CEP has a message of its own.
    const QString recusa = QStringLiteral("O serviço de CEP não atendeu a consulta.\nTente novamente mais tarde.\n"
                                          "Sem internet, digite a rua no quadro de baixo ou importe um arquivo CSV.");
    QTest::newRow("http error") << QStringLiteral("01000100") << json("{}", 400) << recusa;
    QTest::newRow("server error, text") << QStringLiteral("Augusta") << json("[]", 500) << recusa;
    QTest::newRow("not http") << QStringLiteral("01000100") << garbage() << recusa;
    // The status is a good one here and the body is not JSON, so the body has to be checked apart
    // from the HTTP status.
    QTest::newRow("not json") << QStringLiteral("01000100") << json("<html>erro</html>") << recusa;
    // A text search expects a list. The same object that means "unknown CEP" in the next row is
    // therefore an answer of the wrong shape here.
    QTest::newRow("object for a text") << QStringLiteral("Augusta") << json(R"({"erro":true})") << recusa;
    QTest::newRow("unknown cep") << QStringLiteral("01000100") << json(R"({"erro":true})")
                                 << QStringLiteral("CEP não encontrado!");
}

void TestNovasRuas::refusedReplies()
{
    QFETCH(QString, texto);
    QFETCH(FakeHttpServer::Reply, resposta);
    QFETCH(QString, mensagem);
    m_cep.setDefaultReply(resposta);
    MessageRecorder boxes;
    // The search runs inside open(), so the reply and the recorder are set up just before it.
    CadastrarNovaRua *d = open(texto);
    // The network layer may try a broken connection again.
    QVERIFY(!m_cep.requests().isEmpty());
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    QCOMPARE(child<QTableView>(d, "tableView_listaRuas")->model()->rowCount(), 0);
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
    // The label still has the text it starts with, so nothing of a refused reply was shown as a
    // result.
    QCOMPARE(label(d, "label_rua"), QStringLiteral("[Rua]"));
}

// Every row spoils one field of an otherwise good result. The motive is the end of the message,
// after a common beginning.
void TestNovasRuas::replyFieldsChecked_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QString>("motivo");
    // Without the hyphen this leaves seven digits.
    QTest::newRow("short cep") << resultado(QStringLiteral("Rua A"), QStringLiteral("Centro"), QStringLiteral("0100-100"))
                               << QStringLiteral("o CEP deve ter 8 dígitos.");
    // Eight characters, so the length is right and the letter at the end is what must be noticed.
    QTest::newRow("letters in cep") << resultado(QStringLiteral("Rua A"), QStringLiteral("Centro"),
                                                 QStringLiteral("0100010A"))
                                    << QStringLiteral("o CEP deve ter 8 dígitos.");
    QTest::newRow("state of three letters")
        << resultado(QStringLiteral("Rua A"), QStringLiteral("Centro"), QStringLiteral("01000-200"), kCidade,
                     QStringLiteral("SPX"))
        << QStringLiteral("o estado deve ter 2 letras.");
    // RJ is a valid state and is in the tables, but the search was made with SP selected.
    QTest::newRow("another state") << resultado(QStringLiteral("Rua A"), QStringLiteral("Centro"),
                                                QStringLiteral("01000-200"), kCidade, QStringLiteral("RJ"))
                                   << QStringLiteral("o CEP é de outro estado (RJ).");
    QTest::newRow("no street") << resultado(QString(), QStringLiteral("Centro"), QStringLiteral("01000-200"))
                               << QStringLiteral("o CEP não tem o nome da rua.");
    QTest::newRow("no neighbourhood") << resultado(QStringLiteral("Rua A"), QString(), QStringLiteral("01000-200"))
                                      << QStringLiteral("o CEP não tem o nome do bairro.");
    // 4 + 97 = 101 characters, one more than the 100 that the CSV import names as its limit.
    QTest::newRow("street too long") << resultado(QStringLiteral("Rua ") + QString(97, QLatin1Char('x')),
                                                  QStringLiteral("Centro"), QStringLiteral("01000-200"))
                                     << QStringLiteral("o nome da rua é longo demais.");
    // The name alone has 84 characters; with the blank and the complement it reaches 84 + 1 + 50 =
    // 135, so the length has to be checked on the joined name.
    QTest::newRow("full name too long")
        << resultado(QStringLiteral("Rua ") + QString(80, QLatin1Char('x')), QStringLiteral("Centro"),
                     QStringLiteral("01000-200"), kCidade, QStringLiteral("SP"), QString(50, QLatin1Char('y')))
        << QStringLiteral("o nome da rua é longo demais.");
    QTest::newRow("neighbourhood too long")
        << resultado(QStringLiteral("Rua A"), QString(73, QLatin1Char('b')), QStringLiteral("01000-200"))
        << QStringLiteral("o nome do bairro é longo demais.");
}

void TestNovasRuas::replyFieldsChecked()
{
    QFETCH(QByteArray, corpo);
    QFETCH(QString, motivo);
    m_cep.setDefaultReply(json(corpo));
    MessageRecorder boxes;
    // One and the same CEP is searched for in every row, though some replies carry another. What
    // is checked is the data in the reply, as that is what would be stored.
    CadastrarNovaRua *d = open(QStringLiteral("01000200"));
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Dados do serviço de CEP não podem ser cadastrados: ") + motivo});
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
    // With fees per neighbourhood the fee button is normally available after a result, so it has
    // to be switched off as well when the result is refused.
    QVERIFY(!child<QPushButton>(d, "pushButton_taxa")->isEnabled());
}

void TestNovasRuas::resultOfAnotherCity()
{
    // Campinas and its Cambuí are in the tables, but the dialog has São Paulo selected, and a CEP
    // search is not bound to the selected city.
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Nova"), QStringLiteral("Cambuí"),
                                         QStringLiteral("13025-000"), QStringLiteral("Campinas"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("13025000"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bairro não é da cidade selecionada")});
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
    // The foreign result is still shown, so the user can see which city it belongs to; it just
    // cannot be registered.
    QCOMPARE(label(d, "label_cidade"), QStringLiteral("Campinas"));

    // Another city picked after a good result: the result must be chosen again.
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Nova"), QStringLiteral("Centro"),
                                         QStringLiteral("01000-300"))));
    d = open(QStringLiteral("01000300"));
    auto *cadastrar = child<QPushButton>(d, "pushButton_cadastrar");
    QVERIFY(cadastrar->isEnabled());
    // Index 0 is the single entry of the list, the city already selected. Picking from the list
    // drops the chosen result without looking at whether the city changed.
    QMetaObject::invokeMethod(d, "on_comboBox_cidade_activated", Q_ARG(int, 0));
    QVERIFY(!cadastrar->isEnabled());
}

void TestNovasRuas::answerNaoWritesNothing()
{
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Rua Nova"), QStringLiteral("Centro"),
                                         QStringLiteral("01000-300"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("01000300"));
    // Set after the dialog is open and before the click, so it answers the "Nova Rua?" question.
    boxes.answerNao();
    child<QPushButton>(d, "pushButton_cadastrar")->click();
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Nova Rua?")});
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 2);
    // A "Não" leaves the chosen result in place, and the user can register it without a new
    // search.
    QVERIFY(child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
}

void TestNovasRuas::rollbackForgetsTheNewNeighbourhood()
{
    m_cep.setDefaultReply(json(resultado(QStringLiteral("Avenida Brasil"), QStringLiteral("Jardim Europa"),
                                         QStringLiteral("01449-000"))));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QStringLiteral("01449000"));
    typeFresh(QStringLiteral("10"));
    child<QPushButton>(d, "pushButton_taxa")->click();
    auto *cadastrar = child<QPushButton>(d, "pushButton_cadastrar");
    {
        // The street's row carries the key of its neighbourhood, so the neighbourhood is written
        // first. Refusing the street makes the failure come late, with earlier rows that have to
        // be undone.
        TestHelpers::RefuseWrites refuse(QStringLiteral("log_logradouro"), TestHelpers::RefuseWrites::Insert);
        QVERIFY(refuse.ok());
        cadastrar->click();
    }
    // The last box is compared, because the confirmation question was recorded before it.
    QCOMPARE(boxes.texts().last(), QStringLiteral("Erro na gravação de Rua!"));
    // The seed's 3 neighbourhoods, 2 ranges and 1 fee are back, so these writes belong to one
    // transaction with the street's.
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_faixa_bairro")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 1);
    // The choice and its fee stay for a second try.
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    QVERIFY(cadastrar->isEnabled());

    boxes.clear();
    // The second try starts with the refusal lifted and no fee typed again. If the dialog had kept
    // the key from the rolled-back attempt, the street would point to a neighbourhood without a
    // row.
    cadastrar->click();
    QVERIFY(boxes.sawText(QStringLiteral("Nova Rua inserida!")));
    // The neighbourhood is created once, with its street and its fee.
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro where bai_no='Jardim Europa'")), 1);
    // The key is read back and not assumed to be 21, so the test does not depend on whether a
    // number from a rolled-back insert is used again.
    const int bairro = count(QStringLiteral("select bai_nu_sequencial from log_bairro where bai_no='Jardim Europa'"));
    QCOMPARE(count(QStringLiteral("select bai_nu_sequencial_ini from log_logradouro where cep='01449000'")), bairro);
    // "Avenida" is split off as the type, just like "Rua" in the other tests.
    QCOMPARE(scalar(QStringLiteral("select log_no from log_logradouro where cep='01449000'")).toString(),
             QStringLiteral("Brasil"));
    QCOMPARE(count(QStringLiteral("select count(*) from log_faixa_bairro where bai_nu_sequencial=%1").arg(bairro)), 1);
    QCOMPARE(scalar(QStringLiteral("select valor from entrega where bai_nu_sequencial=%1").arg(bairro)).toDouble(), 10.0);
}

// A lookup can wait for the network, and inside a transaction its locks would be held all that
// time. consultar() therefore refuses to start while one is open.
void TestNovasRuas::noLookupInsideATransaction()
{
    m_cep.setDefaultReply(json("[]"));
    Transaction t;
    QVERIFY(t.ok());
    // The lookup is called directly, without the dialog, so the result code itself can be
    // compared.
    const ConsultaCep::Resposta r = ConsultaCep::consultar(ConsultaCep::caminhoCep(QStringLiteral("01000100")));
    QCOMPARE(int(r.resultado), int(ConsultaCep::Resultado::Bloqueada));
    QCOMPARE(m_cep.requests().size(), 0);
    t.rollback();
    // The same call after the rollback goes through, so the refusal came from the open
    // transaction. An empty list counts as a successful lookup.
    QCOMPARE(int(ConsultaCep::consultar(ConsultaCep::caminhoCep(QStringLiteral("01000100"))).resultado),
             int(ConsultaCep::Resultado::Ok));
}

// ---- without the postcode service -------------------------------------------------------------

namespace {
// Fills in the form for a street typed by hand and presses its button. That makes the typed street
// the chosen result, as a row from the service would be; registering it is a separate click. The
// box is editable, so a neighbourhood outside its list can be given.
void digitar(CadastrarNovaRua *d, const QString &rua, const QString &bairro, const QString &cep = QString())
{
    child<QLineEdit>(d, "lineEdit_ruadigitada")->setText(rua);
    child<QComboBox>(d, "comboBox_bairrodigitado")->setEditText(bairro);
    child<QLineEdit>(d, "lineEdit_cepdigitado")->setText(cep);
    child<QPushButton>(d, "pushButton_usardigitada")->click();
}

QStringList itens(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

void TestNovasRuas::typedStreetsWithoutTheService()
{
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QString(), kCidade);
    auto *bairros = child<QComboBox>(d, "comboBox_bairrodigitado");
    // The neighbourhoods of the selected city: Cambuí belongs to Campinas and is left out.
    QCOMPARE(itens(bairros), (QStringList{QStringLiteral("Centro"), QStringLiteral("Mooca")}));
    auto *cadastrar = child<QPushButton>(d, "pushButton_cadastrar");
    auto *taxa = child<QPushButton>(d, "pushButton_taxa");

    // A street of a new neighbourhood, without its CEP: the neighbourhood's fee first.
    digitar(d, QStringLiteral("  Rua   das Palmeiras "), QStringLiteral("Jardim Novo"));
    // Blanks around and inside the name are reduced to single ones, and the one at the end comes
    // from the empty complement, as with results from the service.
    QCOMPARE(label(d, "label_rua"), QStringLiteral("Rua das Palmeiras "));
    QCOMPARE(label(d, "label_bairro"), QStringLiteral("Jardim Novo"));
    QCOMPARE(label(d, "label_cidade"), kCidade);
    QCOMPARE(label(d, "label_cep"), QString());
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua nova"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    QVERIFY(taxa->isEnabled());
    cadastrar->click();
    // A typed street follows the same rule as one from the service: a new neighbourhood has to
    // have its fee before anything is written.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Taxa obrigatória para novo bairro")});
    typeFresh(QStringLiteral("6"));
    taxa->click();
    QCOMPARE(taxa->text(), QStringLiteral("R$ 6,00"));
    boxes.clear();
    cadastrar->click();
    QCOMPARE(boxes.texts().value(0),
             QStringLiteral("Rua das Palmeiras \nJardim Novo\nTaxa de Entrega: R$6.00\nConfirma?"));
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));
    QCOMPARE(m_cep.requests().size(), 0);
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', bai_nu_sequencial, loc_nu_sequencial, bai_no) from log_bairro "
                                   "where bai_no='Jardim Novo'")).toString(),
             QStringLiteral("21|100|Jardim Novo"));
    // Without a CEP the new neighbourhood still gets its range row, with zeros for "no CEP known
    // yet".
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                   "from log_faixa_bairro where bai_nu_sequencial=21")).toString(),
             QStringLiteral("0|0|0|0"));
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', valor, ativo, loc_nu_sequencial) from entrega "
                                   "where bai_nu_sequencial=21")).toString(),
             QStringLiteral("6.00|1|100"));
    // The CEP column is left empty, which shows as two separators in a row.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', log_nome, log_no, bai_nu_sequencial_ini, cep, loc_nu_sequencial) "
                                   "from log_logradouro where bai_nu_sequencial_ini=21")).toString(),
             QStringLiteral("Rua das Palmeiras |das Palmeiras|21||100"));
    // A street without CEP leaves the city's range as it was.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, loc_suf1_fim) "
                                   "from log_faixa_localidade where loc_nu_sequencial=100")).toString(),
             QStringLiteral("1000|100|3100|0"));
    // Ready for the next street: the fields emptied, the new neighbourhood offered.
    QCOMPARE(child<QLineEdit>(d, "lineEdit_ruadigitada")->text(), QString());
    QVERIFY(itens(bairros).contains(QStringLiteral("Jardim Novo")));

    // The same neighbourhood typed in other letters, with a CEP: its fee,
    // no fee asked, and the ranges grow to the CEP.
    boxes.clear();
    // "jardim novo" has to find the stored "Jardim Novo", and from here on the stored spelling is
    // used, so no second neighbourhood is made.
    digitar(d, QStringLiteral("Rua dos Ipês"), QStringLiteral("jardim novo"), QStringLiteral("04999-001"));
    QCOMPARE(label(d, "label_bairro"), QStringLiteral("Jardim Novo"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro já cadastrado"));
    QCOMPARE(label(d, "label_taxaEntrega"), QStringLiteral("R$ 6,00"));
    QCOMPARE(label(d, "label_cep"), QStringLiteral("04999-001"));
    QVERIFY(cadastrar->isEnabled());
    cadastrar->click();
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro where bai_no='Jardim Novo'")), 1);
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', bai_nu_sequencial_ini, cep) from log_logradouro "
                                   "where log_nome like 'Rua dos Ip%'")).toString(),
             QStringLiteral("21|04999001"));
    // The zeros are replaced by the first CEP and not treated as the lower end: 04999001 gives
    // 4999 and 1 at both ends, where a plain minimum would leave 0 as the start.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                   "from log_faixa_bairro where bai_nu_sequencial=21")).toString(),
             QStringLiteral("4999|1|4999|1"));
    // The extent grows at the end it has to: 4999-1 lies above 3100-0 and becomes the new end, and
    // the start of 1000-100 stays.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, loc_suf1_fim) "
                                   "from log_faixa_localidade where loc_nu_sequencial=100")).toString(),
             QStringLiteral("1000|100|4999|1"));
    // A second street in the neighbourhood uses the existing fee row and adds none.
    QCOMPARE(count(QStringLiteral("select count(*) from entrega where bai_nu_sequencial=21")), 1);

    // Typed again: known by its name in the neighbourhood, whatever its CEP.
    boxes.clear();
    // The stored street has no CEP, and the one typed here belongs to Rua dos Ipês, so a match by
    // CEP would find the wrong street. The stored name also ends with a blank that the typed one
    // lacks, and they must still match.
    digitar(d, QStringLiteral("Rua das Palmeiras"), QStringLiteral("Jardim Novo"), QStringLiteral("04999001"));
    QCOMPARE(label(d, "label_ruaCad"), QStringLiteral("(*)Rua já cadastrada"));
    QVERIFY(!cadastrar->isEnabled());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_cep.requests().size(), 0);
}

void TestNovasRuas::typedStreetRefusals_data()
{
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("rua");
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("mensagem");
    const QString semCidade = QStringLiteral("Escolha a cidade da rua.\n(A lista traz a cidade da loja, gravada em "
                                             "\"Configuração da Loja\", e as cidades da área de entrega.)");
    // With an empty city the list has no selection, and the typed street has no city to belong to.
    QTest::newRow("no city") << QString() << "Rua A" << "Centro" << QString() << semCidade;
    // Two blanks count as an empty name, so the check has to be made after trimming.
    QTest::newRow("no street") << kCidade << "  " << "Centro" << QString()
                               << QStringLiteral("Digite o tipo e o nome da rua (como Rua das Flores).");
    QTest::newRow("no neighbourhood") << kCidade << "Rua A" << QString() << QString()
                                      << QStringLiteral("Digite ou escolha o bairro da rua.");
    QTest::newRow("seven digits") << kCidade << "Rua A" << "Centro" << "0123456"
                                  << QStringLiteral("O CEP tem 8 dígitos, ou fica vazio.");
    // Eight characters, but the last is a letter; counting the length would not be enough.
    QTest::newRow("letters") << kCidade << "Rua A" << "Centro" << "0123456X"
                             << QStringLiteral("O CEP tem 8 dígitos, ou fica vazio.");
    // 4 + 120 = 124 characters, over the limit. The reason is worded as for the service's results,
    // behind a beginning of its own.
    QTest::newRow("name too long") << kCidade << QStringLiteral("Rua ") + QString(120, QLatin1Char('a')) << "Centro"
                                   << QString()
                                   << QStringLiteral("A rua digitada não pode ser cadastrada: o nome da rua é longo demais.");
}

void TestNovasRuas::typedStreetRefusals()
{
    QFETCH(QString, cidade);
    QFETCH(QString, rua);
    QFETCH(QString, bairro);
    QFETCH(QString, cep);
    QFETCH(QString, mensagem);
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QString(), cidade);
    digitar(d, rua, bairro, cep);
    // Exactly one message, so the checks stop at the first problem found.
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    QVERIFY(!child<QPushButton>(d, "pushButton_cadastrar")->isEnabled());
    QVERIFY(!child<QPushButton>(d, "pushButton_taxa")->isEnabled());
    QCOMPARE(m_cep.requests().size(), 0);
}

void TestNovasRuas::typedStreetByDistanceNeedsNoFee()
{
    // By distance the fee comes from the street's km: a new neighbourhood is
    // registered without one, and the street waits for its km (-1).
    config = 0;
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QString(), kCidade);
    // The neighbourhood and the street are both new here, which in the other mode would require a
    // fee before registration.
    digitar(d, QStringLiteral("Rua Sem Saída"), QStringLiteral("Vila Nova"), QStringLiteral("05000000"));
    QCOMPARE(label(d, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    QVERIFY(!child<QPushButton>(d, "pushButton_taxa")->isEnabled());
    child<QPushButton>(d, "pushButton_cadastrar")->click();
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));
    QCOMPARE(count(QStringLiteral("select count(*) from entrega where bai_nu_sequencial=21")), 0);
    // init() leaves the distance service answering 404, so no distance can be found, and the
    // street is registered with -1 and active all the same.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', e.valor, e.ativo) from entrega_ruas e inner join "
                                   "log_logradouro l on l.log_nu_sequencial=e.log_nu_sequencial where l.cep='05000000'"))
                 .toString(),
             QStringLiteral("-1.000|1"));
}

void TestNovasRuas::shopCityBeforeAnyDelivery()
{
    // A new shop: nothing delivered yet, its own city is where it starts.
    QVERIFY(m_db.exec(QStringLiteral("delete from entrega;\ndelete from entrega_ruas;\n"
                                     "update loja set cidade='Campinas', estado='SP'")));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QString(), QStringLiteral("Campinas"));
    auto *cidades = child<QComboBox>(d, "comboBox_cidade");
    // With both delivery tables empty, the entry can come only from the city and state in the
    // shop's row.
    QCOMPARE(itens(cidades), QStringList{QStringLiteral("Campinas")});
    QCOMPARE(cidades->currentText(), QStringLiteral("Campinas"));
    // The neighbourhood list follows the selected city, so here Cambuí is offered and São Paulo's
    // neighbourhoods are not.
    QCOMPARE(itens(child<QComboBox>(d, "comboBox_bairrodigitado")), QStringList{QStringLiteral("Cambuí")});
    // The shop's city of another state is not it.
    QVERIFY(m_db.exec(QStringLiteral("update loja set estado='RJ'")));
    CadastrarNovaRua *outro = open(QString(), QStringLiteral("Campinas"));
    // The city is looked up together with its state. Campinas is stored under SP, so a shop in
    // "Campinas, RJ" matches no city, and the list stays empty.
    QCOMPARE(child<QComboBox>(outro, "comboBox_cidade")->count(), 0);
    QCOMPARE(boxes.count(), 0);
}

// ---- streets from a CSV file ----------------------------------------------------------------

namespace {
// Writes a CSV file into the temporary directory and returns its path, or an empty text if it
// cannot be opened. The bytes go out unchanged, so a test can choose line ends and a byte-order
// mark. The file is closed when the function returns, before the import reads it.
QString escreverCsv(const QTemporaryDir &dir, const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(conteudo);
    return caminho;
}
} // namespace

void TestNovasRuas::csvLoadsStreetsOnce()
{
    // The titles, a byte-order mark, a blank line, CEPs with and without a
    // hyphen or none, a city and a neighbourhood the tables lack, a street
    // that is there already (another case), and the file's last line
    // without its line end.
    const QString caminho = escreverCsv(m_dir, QStringLiteral("ruas.csv"),
                                        "\xEF\xBB\xBFUF;Cidade;Bairro;Rua;CEP\r\n"
                                        "SP;São Paulo;Centro;Rua Nova do Centro;01000-200\r\n"
                                        "sp;SÃO PAULO;CENTRO;rua augusta;01000100\r\n"
                                        "\r\n"
                                        "SP;São Paulo;Bela Vista;Rua Treze de Maio;01327000\r\n"
                                        "SP;Valinhos;Centro;Avenida dos Imigrantes;\r\n"
                                        "SP;Valinhos;Centro;Rua Sete;");
    QVERIFY(!caminho.isEmpty());
    MessageRecorder boxes;
    CadastrarNovaRua *d = open(QString(), kCidade);
    {
        // Answers the file window with this path while the object lives; a second block further
        // down gives the next import an answer of its own.
        FileAnswer arquivo(caminho);
        boxes.answerSim();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
        QCOMPARE(arquivo.requests.size(), 1);
        QCOMPARE(arquivo.requests.first().filter, QStringLiteral("CSV (*.csv)"));
    }
    // The first box is the question with the totals read from the file, the second the result
    // after writing.
    QCOMPARE(boxes.titles(), (QStringList{QStringLiteral("Importar Ruas"), QStringLiteral("Importar Ruas")}));
    QCOMPARE(boxes.texts().value(0),
             QStringLiteral("Arquivo ruas.csv:\n5 rua(s) em 3 bairro(s) de 2 cidade(s): São Paulo (SP), Valinhos (SP)."
                            "\nImportar?"));
    QCOMPARE(boxes.texts().value(1),
             QStringLiteral("Ruas novas: 4\nRuas que já estavam cadastradas: 1\nBairros novos: 2\nCidades novas: 1\n\n"
                            "Escolha os bairros (ou as ruas) atendidos e as taxas em \"Área de Entrega\"."));
    // The import works from the file alone and must not ask the postcode service about any line.
    QCOMPARE(m_cep.requests().size(), 0);
    const int valinhos = count(QStringLiteral("select loc_nu_sequencial from log_localidade where loc_nosub='Valinhos'"));
    QCOMPARE(valinhos, 103);
    // The keys follow the order of the file. There are now two neighbourhoods called Centro, 10 in
    // São Paulo and 22 in Valinhos, since a name counts only within its city.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat_ws('|', bai_nu_sequencial, loc_nu_sequencial, bai_no, "
                                   "ufe_sg) order by bai_nu_sequencial separator ',') from log_bairro "
                                   "where bai_nu_sequencial > 20")).toString(),
             QStringLiteral("21|100|Bela Vista|SP,22|103|Centro|SP"));
    // Four new streets, as "rua augusta" was recognised as the seeded one. The import stores the
    // full name without the blank at the end that the dialog leaves, and a street without CEP gets
    // an empty one.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat_ws('|', log_nome, log_no, bai_nu_sequencial_ini, cep, "
                                   "loc_nu_sequencial, ufe_sg) order by log_nu_sequencial separator ',') "
                                   "from log_logradouro where log_nu_sequencial > 501")).toString(),
             QStringLiteral("Rua Nova do Centro|Nova do Centro|10|01000200|100|SP,"
                            "Rua Treze de Maio|Treze de Maio|21|01327000|100|SP,"
                            "Avenida dos Imigrantes|dos Imigrantes|22||103|SP,"
                            "Rua Sete|Sete|22||103|SP"));
    // The ranges: the new neighbourhoods' from their CEPs, the city's extent.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) "
                                   "from log_faixa_bairro where bai_nu_sequencial=21")).toString(),
             QStringLiteral("1327|0|1327|0"));
    // The new CEPs, 01000200 and 01327000, both lie between 1000-100 and 3100-0, so the city's
    // extent has nothing to grow to.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', loc_rad1_ini, loc_suf1_ini, loc_rad1_fim, loc_suf1_fim) "
                                   "from log_faixa_localidade where loc_nu_sequencial=100")).toString(),
             QStringLiteral("1000|100|3100|0"));
    // No delivery row: the area is chosen in "Área de Entrega".
    QCOMPARE(count(QStringLiteral("select count(*) from entrega")), 1);
    // The city's new neighbourhood is offered for a typed street.
    QVERIFY(itens(child<QComboBox>(d, "comboBox_bairrodigitado")).contains(QStringLiteral("Bela Vista")));

    // The same file again adds nothing.
    boxes.clear();
    {
        FileAnswer arquivo(caminho);
        boxes.answerSim();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    // All five lines are found again, including the two streets without a CEP, which can be
    // recognised only by name within their neighbourhood.
    QCOMPARE(boxes.texts().value(1),
             QStringLiteral("Ruas novas: 0\nRuas que já estavam cadastradas: 5\nBairros novos: 0\nCidades novas: 0\n\n"
                            "Escolha os bairros (ou as ruas) atendidos e as taxas em \"Área de Entrega\"."));
    // The 2 seeded streets and the 4 from the first import; for the cities it is 3 and 1.
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 6);
    QCOMPARE(count(QStringLiteral("select count(*) from log_localidade")), 4);

    // Answered "Não", or no file chosen: nothing read or written.
    boxes.clear();
    const QString outro = escreverCsv(m_dir, QStringLiteral("outra.csv"), "SP;Santos;Gonzaga;Rua Um;\n");
    {
        FileAnswer arquivo(outro);
        boxes.answerNao();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    {
        // An empty path is what a closed file window returns. The braces matter: with round
        // brackets around QString() the line would declare a function instead of an object.
        FileAnswer nenhum{QString()};
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    // The single box is the question answered "Não"; the import that got no file ends without a
    // message.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro where bai_no='Gonzaga'")), 0);
}

void TestNovasRuas::csvRefusals_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    // A good line ahead of the bad one. It makes the reported number 2, and its street would show
    // up in the counts if the good lines were written.
    const QByteArray boa = "SP;Santos;Gonzaga;Rua Um;11060000\n";
    QTest::newRow("unknown state") << boa + "XX;Santos;Gonzaga;Rua Dois;\n"
                                   << QStringLiteral("Linha 2 do arquivo: o estado \"XX\" não existe; escreva a "
                                                     "sigla, como SP.");
    QTest::newRow("state by name") << QByteArray("São Paulo;Santos;Gonzaga;Rua Dois;\n")
                                   << QStringLiteral("Linha 1 do arquivo: o estado \"São Paulo\" não existe; escreva "
                                                     "a sigla, como SP.");
    QTest::newRow("three columns") << boa + "SP;Santos;Rua Dois\n"
                                   << QStringLiteral("Linha 2 do arquivo: faltam colunas; cada linha tem "
                                                     "UF;Cidade;Bairro;Rua;CEP.");
    QTest::newRow("six columns") << boa + "SP;Santos;Gonzaga;Rua Dois;11060000;9\n"
                                 << QStringLiteral("Linha 2 do arquivo: colunas demais; cada linha tem "
                                                   "UF;Cidade;Bairro;Rua;CEP.");
    // The blank between the separators counts as an empty field.
    QTest::newRow("no city") << boa + "SP; ;Gonzaga;Rua Dois;\n"
                             << QStringLiteral("Linha 2 do arquivo: falta o nome da cidade.");
    QTest::newRow("no neighbourhood") << boa + "SP;Santos;;Rua Dois;\n"
                                      << QStringLiteral("Linha 2 do arquivo: falta o nome do bairro.");
    QTest::newRow("no street") << boa + "SP;Santos;Gonzaga;;\n"
                               << QStringLiteral("Linha 2 do arquivo: falta o nome da rua.");
    QTest::newRow("short cep") << boa + "SP;Santos;Gonzaga;Rua Dois;1106000\n"
                               << QStringLiteral("Linha 2 do arquivo: o CEP \"1106000\" não tem 8 dígitos (ou deixe "
                                                 "a coluna vazia).");
    // 4 + 100 = 104 letters, over the 100 that the message names.
    QTest::newRow("long street") << boa + "SP;Santos;Gonzaga;Rua " + QByteArray(100, 'x') + ";\n"
                                 << QStringLiteral("Linha 2 do arquivo: o nome da rua passa de 100 letras.");
    QTest::newRow("titles only") << QByteArray("UF;Cidade;Bairro;Rua;CEP\n")
                                 << QStringLiteral("O arquivo não tem nenhuma rua.\nCada linha tem "
                                                   "UF;Cidade;Bairro;Rua;CEP.");
}

void TestNovasRuas::csvRefusals()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    const QString caminho = escreverCsv(m_dir, QStringLiteral("recusado.csv"), conteudo);
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    {
        // No answer to a question is arranged, because a bad file has to be refused before the
        // user is asked; the checks below expect just the one message.
        FileAnswer arquivo(caminho);
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    QCOMPARE(boxes.texts(), QStringList{mensagem});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Importar Ruas")});
    // Not even the good lines before it.
    QCOMPARE(count(QStringLiteral("select count(*) from log_localidade")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 2);
}

void TestNovasRuas::csvWriteRefusedKeepsNothing()
{
    // The first line, without a CEP, can be written; the refusal below matches only the CEP of the
    // second. A new city, a neighbourhood and a street are therefore already in when the import
    // fails.
    const QString caminho = escreverCsv(m_dir, QStringLiteral("ruas.csv"),
                                        "SP;Valinhos;Centro;Rua Um;\nSP;Valinhos;Centro;Rua Dois;13270000\n");
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    {
        // Refused only from a connection other than the screen's: written
        // on the screen's own link, the file would go in.
        const qlonglong tela = TestHelpers::programScalar(QStringLiteral("select connection_id()")).toLongLong();
        QVERIFY(tela > 0);
        // The condition is checked by the database for every insert into log_logradouro, so it can
        // look at both the new row and the connection it comes from.
        TestHelpers::RefuseWrites refuse(QStringLiteral("log_logradouro"), TestHelpers::RefuseWrites::Insert,
                                         QStringLiteral("NEW.cep = '13270000' and connection_id() <> %1").arg(tela));
        QVERIFY(refuse.ok());
        FileAnswer arquivo(caminho);
        boxes.answerSim();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    QCOMPARE(boxes.texts().value(1),
             QStringLiteral("Linha 2 do arquivo: a rua não pôde ser gravada.\nNenhuma rua foi gravada."));
    QCOMPARE(count(QStringLiteral("select count(*) from log_localidade")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from log_faixa_bairro")), 2);
    // The error happened on the import's own connection and must not mark the screen's link as
    // down.
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

namespace {
// Another station's lock on a table, from a connection of its own, let go
// after ms: what the import does with the table waits for the server.
class TabelaPresa
{
public:
    // Locks the table for about ms milliseconds. The timer needs this thread's event loop, so the
    // lock is let go on time only if the loop keeps turning during the import; an import that
    // blocked the screen would go on waiting.
    TabelaPresa(const QString &tabela, int ms)
    {
        // The clone takes over the connection settings under a name of its own, and opening it
        // gives a separate session, which a table lock needs to hold up the others. As the name is
        // fixed, one such object can exist at a time.
        m_db = QSqlDatabase::cloneDatabase(shopDb(), QStringLiteral("outra-estacao"));
        QSqlQuery q(m_db);
        // Set only when both the opening and the lock worked. Tests check it through presa(),
        // since without the lock they would pass or fail for the wrong reason.
        m_presa = m_db.open() && q.exec(QStringLiteral("lock tables %1 write").arg(tabela));
        if (!m_presa)
            qWarning() << "TabelaPresa" << m_db.lastError().text() << q.lastError().text();
        m_soltar.setSingleShot(true);
        QObject::connect(&m_soltar, &QTimer::timeout, [this] { soltar(); });
        m_soltar.start(ms);
    }
    // The order matters: unlock, close, give up the handle, and only then remove the connection,
    // because Qt warns when a connection is removed while a QSqlDatabase still refers to it.
    ~TabelaPresa()
    {
        soltar();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outra-estacao"));
    }
    // Not to be copied, as the timer's function holds a pointer to this very object.
    TabelaPresa(const TabelaPresa &) = delete;
    TabelaPresa &operator=(const TabelaPresa &) = delete;
    bool presa() const { return m_presa; }
    // Called by the timer and by the destructor, whichever comes first. m_presa turns the second
    // call into nothing.
    void soltar()
    {
        if (m_presa) {
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("unlock tables")))
                qWarning() << "TabelaPresa" << q.lastError().text();
        }
        m_presa = false;
    }

private:
    QSqlDatabase m_db;
    QTimer m_soltar;
    bool m_presa = false;
};

// The longest time between two turns of the screen's event loop.
class VoltasDoLaco
{
public:
    // A timer ticks every 20 ms, and each tick notes the time since the one before, as restart()
    // returns the elapsed time and begins anew. If the thread is blocked for 3 seconds, the next
    // tick comes late and records about 3000.
    VoltasDoLaco()
    {
        m_volta.start();
        QObject::connect(&m_batida, &QTimer::timeout, [this] { m_maior = qMax(m_maior, m_volta.restart()); });
        m_batida.start(20);
    }
    qint64 maior() const { return m_maior; }

private:
    QTimer m_batida;
    QElapsedTimer m_volta;
    qint64 m_maior = 0;
};

// Finds the import's progress window by its object name among the children of the screen. Returns
// null when there is none or when it is hidden, so callers have one case to check.
QProgressDialog *progresso(QWidget *tela)
{
    auto *janela = tela->findChild<QProgressDialog *>(QStringLiteral("progresso_leituraLonga"));
    return janela && janela->isVisible() ? janela : nullptr;
}

// A city the tables lack, its neighbourhoods and streets with CEPs.
QByteArray cidadeNova(int ruas, int porBairro)
{
    QByteArray csv = "UF;Cidade;Bairro;Rua;CEP\n";
    // With 300 streets and 100 per neighbourhood, i = 250 gives "Bairro 2", "Rua 250" and CEP
    // 07000250. The number is filled up to six digits behind "07", which keeps the CEP at eight
    // digits for any i below a million.
    for (int i = 0; i < ruas; ++i)
        csv += QStringLiteral("SP;Guarulhos;Bairro %1;Rua %2;07%3\n")
                   .arg(i / porBairro)
                   .arg(i)
                   .arg(i, 6, 10, QLatin1Char('0'))
                   .toUtf8();
    return csv;
}
} // namespace

void TestNovasRuas::csvImportOutlastsTheScreensWait()
{
    // 300 streets at 100 each make the three neighbourhoods expected below.
    const QString caminho = escreverCsv(m_dir, QStringLiteral("grande.csv"), cidadeNova(300, 100));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    QString titulo, texto;
    // The click below does not return until the import is over, so the window can be looked at
    // only from a timer that runs meanwhile. What it saw last is kept in the two texts.
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        if (QProgressDialog *janela = progresso(d)) {
            titulo = janela->windowTitle();
            texto = janela->labelText();
        }
    });
    olhar.start(50);
    // Held longer than a statement of the screen's link may wait.
    TabelaPresa presa(QStringLiteral("log_logradouro"), 6500);
    QVERIFY(presa.presa());
    // Started after the table is locked, so the time taken to open that connection does not count
    // as a pause of the screen.
    VoltasDoLaco voltas;
    QElapsedTimer relogio;
    relogio.start();
    {
        FileAnswer arquivo(caminho);
        boxes.answerSim();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    const qint64 levou = relogio.elapsed();
    // The lock lasts 6500 ms and was taken shortly before the clock started. An import that took
    // at least 6000 ms must have waited for it and not given up.
    QVERIFY2(levou >= 6000, qPrintable(QString::number(levou)));
    // No pause of a second while the import waited for more than six, so the waiting is not done
    // in the screen's thread.
    QVERIFY2(voltas.maior() < 1000, qPrintable(QString::number(voltas.maior())));
    QCOMPARE(titulo, QStringLiteral("Importar Ruas"));
    QCOMPARE(texto, QStringLiteral("Importando as ruas de grande.csv…"));
    QVERIFY(!progresso(d));
    QCOMPARE(boxes.texts().value(1),
             QStringLiteral("Ruas novas: 300\nRuas que já estavam cadastradas: 0\nBairros novos: 3\nCidades novas: 1\n\n"
                            "Escolha os bairros (ou as ruas) atendidos e as taxas em \"Área de Entrega\"."));
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro l inner join log_localidade c on "
                                  "c.loc_nu_sequencial=l.loc_nu_sequencial where c.loc_nosub='Guarulhos'")),
             300);
    // Each neighbourhood's range comes from its own hundred streets: "Bairro 1" has numbers 100 to
    // 199, so CEPs 07000100 to 07000199, stored as 7000-100 to 7000-199.
    QCOMPARE(scalar(QStringLiteral("select group_concat(concat_ws('|', b.bai_no, f.fcb_rad_ini, f.fcb_suf_ini, "
                                   "f.fcb_rad_fim, f.fcb_suf_fim) order by b.bai_no separator ',') from log_bairro b "
                                   "inner join log_faixa_bairro f on f.bai_nu_sequencial=b.bai_nu_sequencial "
                                   "where b.bai_no like 'Bairro %'")).toString(),
             QStringLiteral("Bairro 0|7000|0|7000|99,Bairro 1|7000|100|7000|199,Bairro 2|7000|200|7000|299"));
    // The city's extent spans all its neighbourhoods, from 7000-0 to 7000-299.
    QCOMPARE(scalar(QStringLiteral("select concat_ws('|', f.loc_rad1_ini, f.loc_suf1_ini, f.loc_rad1_fim, "
                                   "f.loc_suf1_fim) from log_faixa_localidade f inner join log_localidade c on "
                                   "c.loc_nu_sequencial=f.loc_nu_sequencial where c.loc_nosub='Guarulhos'")).toString(),
             QStringLiteral("7000|0|7000|299"));
    // The screen's own link kept its short wait and was not touched.
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestNovasRuas::csvImportCancelledKeepsNothing_data()
{
    // The number of streets sets how long the writing takes; the second column says whether
    // another connection holds the street table.
    QTest::addColumn<int>("ruas");
    QTest::addColumn<bool>("presa");
    // Waiting for the server: "Cancelar" stops the statement there.
    QTest::newRow("statement held by the server") << 50 << true;
    // Writing a capital's streets: the import stops at the next street.
    QTest::newRow("between streets") << 30000 << false;
}

void TestNovasRuas::csvImportCancelledKeepsNothing()
{
    QFETCH(int, ruas);
    QFETCH(bool, presa);
    // The file has 100 streets per neighbourhood, and its city is not in the tables, so a partial
    // import would leave rows at every level.
    const QString caminho = escreverCsv(m_dir, QStringLiteral("cancelada.csv"), cidadeNova(ruas, 100));
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    std::unique_ptr<TabelaPresa> outra;
    if (presa) {
        // Held for 60 seconds, far beyond the 15 allowed below, so the test can pass only if the
        // cancelling ends the wait and not the release of the lock.
        outra.reset(new TabelaPresa(QStringLiteral("log_logradouro"), 60000));
        QVERIFY(outra->presa());
    }
    bool cancelou = false;
    // Starts when the progress window is first seen; until then it is not valid, which serves as
    // the sign that it has not been seen yet.
    QElapsedTimer vista;
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        QProgressDialog *janela = progresso(d);
        // After the click the timer goes on ticking until the import returns, and must not press
        // again.
        if (cancelou || !janela)
            return;
        if (!vista.isValid())
            vista.start();
        // The held statement is waiting on the server by now.
        if (presa && vista.elapsed() < 1000)
            return;
        auto *botao = janela->findChild<QPushButton *>();
        // The button is taken only with the expected label, so the test also checks that the
        // window offers "Cancelar".
        if (botao && botao->text() == QStringLiteral("Cancelar")) {
            // Set before the click, because the click may let the event loop run, and the timer
            // would then come back in here.
            cancelou = true;
            botao->click();
        }
    });
    olhar.start(20);
    QElapsedTimer relogio;
    relogio.start();
    {
        FileAnswer arquivo(caminho);
        boxes.answerSim();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    const qint64 levou = relogio.elapsed();
    // Without this check an import that finished before the button was found would be judged by
    // its other results alone.
    QVERIFY(cancelou);
    QVERIFY2(levou < 15000, qPrintable(QString::number(levou)));
    // The question comes first and is skipped; exactly one message may follow it.
    QCOMPARE(boxes.texts().mid(1), QStringList{QStringLiteral("Importação cancelada: nenhuma rua foi gravada.")});
    // The lock has to go before the counts, as reading log_logradouro would wait for it like any
    // other access from another connection.
    outra.reset();
    QCOMPARE(count(QStringLiteral("select count(*) from log_localidade")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_bairro")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from log_faixa_bairro")), 2);
    // The single extent is the seeded one of São Paulo, so the new city's is undone together with
    // its streets.
    QCOMPARE(count(QStringLiteral("select count(*) from log_faixa_localidade")), 1);
    QCOMPARE(shopLinkState(), ShopLink::Up);
}

void TestNovasRuas::csvImportWithoutAConnection()
{
    const QString caminho = escreverCsv(m_dir, QStringLiteral("ruas.csv"), "SP;Valinhos;Centro;Rua Um;13270000\n");
    MessageRecorder boxes;
    CadastrarNovaRua *d = open();
    // The screen's link stays open; a new connection finds nobody there.
    QSqlDatabase tela = shopDb();
    const int porta = tela.port();
    // Puts the port back when the test ends, also when a failed check leaves the function early.
    // Copies of a QSqlDatabase refer to the same connection, so the change would otherwise stay
    // for the tests that follow.
    struct Devolver {
        QSqlDatabase db;
        int porta;
        ~Devolver() { db.setPort(porta); }
    } devolver{tela, porta};
    // Changing the port does not touch the link that is already open; it takes effect for a
    // connection opened with these settings afterwards. It is set after open(), so the dialog
    // itself starts normally.
    tela.setPort(1);
    {
        FileAnswer arquivo(caminho);
        boxes.answerSim();
        child<QPushButton>(d, "pushButton_importarcsv")->click();
    }
    // The file is read and the question asked as usual, and the failed connection is reported
    // after it, in one message.
    QCOMPARE(boxes.texts().mid(1),
             QStringList{QStringLiteral("Sem conexão com o banco de dados: nenhuma rua foi gravada.")});
    QCOMPARE(count(QStringLiteral("select count(*) from log_localidade")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from log_logradouro")), 2);
}

// Creates the application object that widgets need and runs the slots. The include after it brings
// in the meta-object code that moc generates for a Q_OBJECT class in a .cpp file; without it the
// program would not link.
QTEST_MAIN(TestNovasRuas)
#include "tst_novasruas.moc"
