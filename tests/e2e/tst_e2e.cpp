// The README's first steps as one program, on a new shop's database (as the
// upgrade leaves it, with its cash payment mode), on an X screen of 1366x768
// (NEEDS_DISPLAY), with two printers listening on 127.0.0.1 (the counter's,
// which the cash drawer hangs on, and the kitchen's): the first
// administrator logs in, reaches the main dialog and creates one user of each
// role in the users screen. The administrator so created logs in and, in the
// main dialog's screens, stores the shop (its service fee typed "10,00"),
// its tables, the menu (categories, sizes, items, prices, groups, the
// assembly, the crust add-on, each item's print sector), the two printers,
// the payment modes (a credit and a debit card mode beside the cash one, and
// a card brand), the shop's city and a street typed with its neighbourhood's
// fee (no postcode service answers), and picks this workstation's sale
// printers in the sales screen. In a new run the cashier logs in, goes from
// the main dialog to the sales screen and opens the cash register there,
// with the opening float a supervisor authorises. Then the day, each sale
// through the sales screen and its payment dialog, and its paper read at the
// printers: a half-and-half pizza (two clicks on each flavour) with its crust
// and two sodas at the counter, in cash with change; a telephone delivery to
// a new customer of that street, with its fee, by credit card; a table with
// two rounds, its bill by debit card. In another run the waiter logs in at
// the cashier's workstation and sends a table's round from the sales screen,
// then gives the screen to the cashier ("Trocar Usuário"), who prints the
// table's bill (F12, with the service fee) and takes it in cash, which opens
// the drawer: all printed by the main dialog's own pass. The kitchen marks
// the pizzas ready, the dispatch screen beside it finishes the counter's,
// the delivery leaves with the courier and is settled when he is back, and
// the register shows the day's cash and card sums.
//
// With GESTAO_SCREENSHOTS set to a folder, the screens are saved there as PNG
// (scripts/screenshots.sh runs this under Xvfb).
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "catalogue/cardapio.h"
#include "catalogue/menu.h"
#include "catalogue/preco.h"
#include "catalogue/produto.h"
#include "catalogue/submenu.h"
#include "checkout/escolhebandeira.h"
#include "checkout/fechamentoconta.h"
#include "checkout/mesa.h"
#include "checkout/modopag.h"
#include "customers/cliente.h"
#include "delivery/cadastrarnovarua.h"
#include "finance/aberturacaixa.h"
#include "finance/caixa.h"
#include "orders/acertopedido.h"
#include "orders/cozinha.h"
#include "orders/finalizarpedido.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "printing/jobkinds.h"
#include "printing/printqueue.h"
#include "printing/prtutil.h"
#include "sales/gravadorvenda.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"
#include "settings/configmesas.h"
#include "settings/estabelecimento.h"
#include "settings/senhausuario.h"
#include "settings/userinfo.h"
#include "shell/login.h"
#include "shell/principal.h"
#include "shell/printspooler.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/shopdriver.h"
#include "tests/support/testdatabase.h"
#include "widgets/keypad.h"
#include "widgets/lerstring.h"
#include "widgets/password.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QLocale>
#include <QtTest>

namespace {
const QString kHost = QStringLiteral("caixa01");

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

// A list's row by its text, and the printers listening on 127.0.0.1.
QModelIndex linhaCom(QAbstractItemView *view, int column, const QString &text)
{
    return ShopDriver::rowWith(view, column, text);
}
using Listener = PrinterListener;

// The amount tendered, typed on the keypad the payment dialog opens.
void typeOnKeypad(const QString &keys)
{
    whenModal<Keypad>([keys](Keypad *k) {
        k->findChild<QPushButton *>(QStringLiteral("pushButtonKeyAC"))->click();
        for (const QChar c : keys)
            k->findChild<QPushButton *>(c == QLatin1Char('.') ? QStringLiteral("pushButtonKeyDot")
                                                              : QStringLiteral("pushButtonKey%1").arg(c))
                ->click();
        k->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter"))->click();
    });
}

// The day of the test: a fixed clock keeps the shift start, the rounds of
// the table and the payments in a known order on a loaded machine.
const QDateTime kAbertura(QDate(2026, 5, 15), QTime(11, 0));

using ShopDriver::text;

// What the register screen showed, read while it was open.
struct Registro {
    bool aberto = false;
    QString nome, abertura, dinheiro, cartao, subtotal, parcial, saldoDinheiro, saldoCartao, resultado;

    void ler(Caixa *c)
    {
        aberto = true;
        nome = text(c, "label_name");
        abertura = text(c, "label_abertura");
        dinheiro = text(c, "label_dinheiro");
        cartao = text(c, "label_cartao");
        subtotal = text(c, "label_subtotal");
        parcial = text(c, "label_totalparcial");
        saldoDinheiro = text(c, "label_saldodinheiro");
        saldoCartao = text(c, "label_saldocartao");
        resultado = text(c, "label_resultado");
    }
};

} // namespace

class TestE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstAdministratorReachesTheMainDialog();
    void administratorSetsUpTheShop();
    void cashierLogsInAndOpensTheRegister();
    void counterSaleInTheSalesScreen();
    void telephoneDeliveryPaidByCreditCard();
    void tableSaleInTwoRounds();
    void tableBillPaidByDebitCard();
    void waiterRoundThenCashierClosesTheTable();
    void kitchenMarksTheOrdersReady();
    void dispatchFinishesTheCounterOrder();
    void deliveryLeavesWithTheCourierAndIsSettled();
    void registerShowsTheDaysSums();

private:
    void shot(QWidget *w, const QString &name);
    int scalar(const QString &sql) { return m_db.scalar(sql).toInt(); }
    // Moves the fixed clock on.
    void later(int segundos)
    {
        m_agora = m_agora.addSecs(segundos);
        Clock::set(m_agora);
    }
    // The table picked in the table dialog that "Mesa" opens, what the
    // dialog showed of it and what the sales screen shows then.
    struct Rodada {
        int idMesa = 0, numMesa = 0, pessoas = 0;
        QString caption, despesas, rotulo;
    };
    Rodada abreMesa(Venda &v, int numero, int pessoas);
    // Answers the next table dialog with the table and the number of people.
    static void respondeMesa(int numero, int pessoas, Rodada *r);
    // Opens the bill of a table from the sales screen's "Mesas" tab.
    bool fechaMesa(Venda &v, int numero);
    void escolheAtendimento(Venda &v, const QString &modo);
    // A whole pizza of one flavour, or a drink, into the cart.
    void inteira(Venda &v, int entrada, int quantidade = 1);
    // Chooses the mode on the payment dialog; cash is handed over on the
    // keypad, a card's brand is picked in its dialog.
    void pagaNoDialogo(FechamentoConta *f, const QString &modo, const QString &recebido = QString());
    // The print pass that the main dialog's tick runs, and what the two
    // printers received.
    void imprimeFila();
    void esperaImpressoras();
    void limpaImpressoras();
    // Lets the program run until condicao holds; false when ms passed first.
    static bool espera(const std::function<bool()> &condicao, int ms = 10000);
    // The cash drawer's kick, as the counter printer's model sends it.
    static QByteArray gaveta() { return PrtUtil::PrtDrawer(PrtModel::EpsonTMT20, QByteArray(), false); }

    template <typename T>
    bool abreTela(QWidget *principal, const char *botao, const std::function<void(T *)> &fn);
    void cadastraLoja(Estabelecimento *e, MessageRecorder &boxes);
    void cadastraCidadeDaLoja(Estabelecimento *e, MessageRecorder &boxes);
    void cadastraRuaDigitada(CadastrarNovaRua *r, MessageRecorder &boxes);
    void escolheImpressorasDoCaixa(Venda *v);
    void cadastraProdutos(Produto *p);
    void cadastraPrecos(Preco *p);
    void cadastraGrupos(Menu *m);
    void montaCardapio(Cardapio *c, MessageRecorder &boxes);
    void anexaBordas(Submenu *s, MessageRecorder &boxes);
    void roteiaItens(ConfigPrt *c, MessageRecorder &boxes);
    void cadastraImpressoras(Impressoras *d);
    void cadastraModosPagamento(ModoPag *d);
    // The menu entry (cardapio id) of a shop code.
    int entrada(const QString &codigo);

    TestDatabase m_db;
    QTemporaryDir m_dir;
    QString m_shots;
    Listener m_balcao, m_cozinha;
    QDateTime m_agora = kAbertura;
    int m_pedido = 0;
    int m_pedidoMesa = 0;
    int m_entrega = 0;
    // A waiter's round as the kitchen printer received it, and the table's
    // bill as the counter printer did.
    QByteArray m_rodada, m_conta;
    int m_caixa = 0;
    // Menu entries as the assembly screen stored them.
    int m_calabresa = 0, m_mussarela = 0, m_catupiry = 0, m_refri = 0;
};

void TestE2e::shot(QWidget *w, const QString &name)
{
    if (m_shots.isEmpty())
        return;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->grab().save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
}

void TestE2e::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // As the program sets it in main: the screens and their pictures show
    // amounts the Brazilian way.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_shots = qEnvironmentVariable("GESTAO_SCREENSHOTS");
    if (!m_shots.isEmpty())
        QDir().mkpath(m_shots);
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    // A shop without internet: the postcode service's address leads nowhere.
    InstallSettings::setValue(QStringLiteral("cep/baseUrl"), QStringLiteral("http://127.0.0.1:9/"));
    InstallSettings::setValue(QStringLiteral("cep/timeoutMs"), 500);
    QVERIFY2(m_db.open(TestDatabase::Rows::AsShipped), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    QDir::setCurrent(m_dir.path());
    Clock::set(m_agora);
    Workstation::setHostName(kHost);
    hostname = kHost;
    modoSpooler = 0;
    QCOMPARE(scalar(QStringLiteral("select count(*) from usuario")), 0);
    // A new shop database comes with its shop record, as the settings form
    // shows it before its first save.
    QCOMPARE(scalar(QStringLiteral("select count(*) from loja")), 1);
    QCOMPARE(scalar(QStringLiteral("select numvias from loja")), 1);
}

void TestE2e::cleanupTestCase()
{
    Utility::setMessageAnswerer(nullptr);
    Clock::set(QDateTime());
}

void TestE2e::firstAdministratorReachesTheMainDialog()
{
    MessageRecorder boxes;
    Login login;
    QVERIFY(login.findChild<QLabel *>(QStringLiteral("label_db"))->text().contains(QStringLiteral("Conectado")));
    shot(&login, QStringLiteral("login"));
    // An empty user table lets the first administrator in to create the users.
    bool opened = false, usuariosHabilitado = false, primeiraTravada = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        if (auto *p = qobject_cast<Principal *>(QApplication::activeModalWidget())) {
            if (opened)
                return;
            opened = true;
            shot(p, QStringLiteral("principal"));
            usuariosHabilitado = p->findChild<QPushButton *>(QStringLiteral("pushButton"))->isEnabled();
            // The users screen: one account of each role, the first of them
            // the administrator the bootstrap run must create.
            whenModal<Userinfo>([&](Userinfo *u) {
                auto *funcoes = u->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
                primeiraTravada = !funcoes->isEnabled() && funcoes->currentData().toInt() == Role::Admin;
                for (int i = 0; i < funcao.size(); ++i) {
                    u->findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(QStringLiteral("usuario%1").arg(i));
                    u->findChild<QLineEdit *>(QStringLiteral("lineEdit_nome"))->setText(funcao.at(i));
                    u->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("senha%1").arg(i));
                    funcoes->setCurrentIndex(funcoes->findData(1 << i));
                    u->findChild<QPushButton *>(QStringLiteral("pushButton_save"))->click();
                }
                shot(u, QStringLiteral("usuarios"));
                u->close();
            });
            if (usuariosHabilitado)
                p->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
            p->close();
        }
    });
    watcher.start();
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
    QVERIFY(opened);
    QCOMPARE(user_tipo, int(Role::Admin));
    QVERIFY(users);
    QVERIFY(usuariosHabilitado);
    QVERIFY(primeiraTravada);
    QCOMPARE(boxes.texts().count(QStringLiteral("Dados inseridos com sucesso!")), funcao.size());
    QCOMPARE(scalar(QStringLiteral("select count(distinct tipo) from usuario where ativo=1")), 7);
    QCOMPARE(scalar(QStringLiteral("select tipo from usuario where username='usuario0'")), int(Role::Admin));
    QVERIFY(QueryUtility::LerUsuarioSenha(scalar(QStringLiteral("select id_usuario from usuario where"
                                                                " username='usuario2'")),
                                          QStringLiteral("senha2")));
}

// Opens the screen behind a button of the main dialog, lets fn fill it and
// closes it. False when the button is missing or disabled, or the screen did
// not open.
template <typename T>
bool TestE2e::abreTela(QWidget *principal, const char *botao, const std::function<void(T *)> &fn)
{
    auto *b = principal->findChild<QPushButton *>(QLatin1String(botao));
    if (!b || !b->isEnabled()) {
        qWarning() << "button not available:" << botao;
        return false;
    }
    bool visto = false;
    whenModal<T>([&](T *tela) {
        visto = true;
        fn(tela);
        tela->close();
    });
    b->click();
    return visto;
}

void TestE2e::cadastraLoja(Estabelecimento *e, MessageRecorder &boxes)
{
    // The shop: two copies of each ticket (the customer's and the
    // kitchen's), four tables with a service fee of 10% typed as the shop
    // writes it, order cards numbered from 100, no cover charge, a kitchen
    // screen told each item's size, and delivery fees by neighbourhood.
    child<QLineEdit>(e, "lineEdit_nomeloja")->setText(QStringLiteral("Pizzaria da Esquina"));
    child<QLineEdit>(e, "lineEdit_nomerua")->setText(QStringLiteral("Rua do Forno"));
    child<QLineEdit>(e, "lineEdit_numero")->setText(QStringLiteral("45"));
    child<QTextEdit>(e, "textEdit_fone")->setPlainText(QStringLiteral("1130303030"));
    child<QSpinBox>(e, "spinBox_viasrecibo")->setValue(2);
    child<QSpinBox>(e, "spinBox_mesas")->setValue(4);
    child<QLineEdit>(e, "lineEdit_taxaservico")->setText(QStringLiteral("10,00"));
    child<QLineEdit>(e, "lineEdit_comanda")->setText(QStringLiteral("100"));
    child<QLineEdit>(e, "lineEdit_couvert")->setText(QStringLiteral("0"));
    child<QRadioButton>(e, "radioButton_sim")->click();
    auto *tamanho = child<QCheckBox>(e, "checkBox_imprimirtamanho");
    if (!tamanho->isChecked())
        tamanho->click();
    child<QRadioButton>(e, "radioButton_bairro")->click();
    boxes.clear();
    child<QPushButton>(e, "pushButton_salvar")->click();
    // By neighbourhood the shop needs no map settings: nothing but the
    // record's confirmation.
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
    shot(e, QStringLiteral("loja"));
}

void TestE2e::cadastraCidadeDaLoja(Estabelecimento *e, MessageRecorder &boxes)
{
    // The fee comes back as it was typed.
    QCOMPARE(child<QLineEdit>(e, "lineEdit_taxaservico")->text(), QStringLiteral("10,00"));
    // The shop's state from the list a new database holds, and its city,
    // which the postcode tables lack, typed once.
    auto *estados = child<QComboBox>(e, "comboBox_estados");
    estados->setCurrentIndex(estados->findText(QStringLiteral("São Paulo")));
    QVERIFY(estados->currentIndex() >= 0);
    QMetaObject::invokeMethod(estados, "activated", Q_ARG(QString, estados->currentText()));
    QCOMPARE(child<QComboBox>(e, "comboBox_cidades")->count(), 0);
    whenModal<LerString>([](LerString *d) {
        child<QLineEdit>(d, "lineEdit_str")->setText(QStringLiteral("Campinas"));
        child<QPushButton>(d, "pushButton_ok")->click();
    });
    child<QPushButton>(e, "pushButton_novacidade")->click();
    QCOMPARE(text(e, "label_cidade"), QStringLiteral("Campinas"));
    QCOMPARE(text(e, "label_estado"), QStringLiteral("SP"));
    boxes.clear();
    child<QPushButton>(e, "pushButton_salvar")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Dados alterados com sucesso!")});
}

void TestE2e::cadastraRuaDigitada(CadastrarNovaRua *r, MessageRecorder &boxes)
{
    // Without the postcode service: the street typed with its type, in a new
    // neighbourhood of the shop's city, whose delivery fee is typed on the
    // keypad.
    auto *cidades = child<QComboBox>(r, "comboBox_cidade");
    cidades->setCurrentIndex(cidades->findText(QStringLiteral("Campinas")));
    QVERIFY(cidades->currentIndex() >= 0);
    QMetaObject::invokeMethod(r, "on_comboBox_cidade_activated", Q_ARG(int, cidades->currentIndex()));
    child<QLineEdit>(r, "lineEdit_ruadigitada")->setText(QStringLiteral("Rua das Acácias"));
    child<QComboBox>(r, "comboBox_bairrodigitado")->setEditText(QStringLiteral("Jardim Flamboyant"));
    child<QLineEdit>(r, "lineEdit_cepdigitado")->setText(QStringLiteral("13091-000"));
    child<QPushButton>(r, "pushButton_usardigitada")->click();
    QCOMPARE(text(r, "label_bairroCad"), QStringLiteral("(*)Bairro novo"));
    typeOnKeypad(QStringLiteral("8"));
    child<QPushButton>(r, "pushButton_taxa")->click();
    boxes.clear();
    child<QPushButton>(r, "pushButton_cadastrar")->click();
    QVERIFY2(boxes.sawText(QStringLiteral("Nova Rua inserida!")), qPrintable(boxes.texts().join('|')));
    shot(r, QStringLiteral("novasruas"));
}

void TestE2e::escolheImpressorasDoCaixa(Venda *v)
{
    // This workstation's printers for finishing a sale: the counter's for
    // the ticket ("Cupom+Comanda"), the kitchen's as the second printer
    // ("Comanda"); the same in "Delivery" and "Diários". The sales screen's
    // printer boxes are open to administrators and managers only.
    const QString balcao = QStringLiteral("balcao:%1").arg(kHost), cozinha = QStringLiteral("cozinha:%1").arg(kHost);
    const QList<QPair<const char *, QString>> escolhas = {
        {"comboBox_impressoras_2", balcao},         {"comboBox_impressoras_3", cozinha},
        {"comboBox_impressoras_pedidos", balcao},   {"comboBox_impressora_pedidos_2", cozinha},
        {"comboBox_impressora_final", balcao},      {"comboBox_impressora_final2", cozinha}};
    for (const auto &e : escolhas) {
        auto *box = child<QComboBox>(v, e.first);
        QVERIFY(box->isEnabled());
        const int i = box->findText(e.second);
        QVERIFY2(i >= 0, qPrintable(e.second));
        box->setCurrentIndex(i);
        emit box->activated(i);
        QMetaObject::invokeMethod(box, "activated", Q_ARG(QString, box->itemText(i)));
    }
    QCOMPARE(v->printerFinalizar(), QStringLiteral("balcao:%1").arg(kHost));
    shot(v, QStringLiteral("venda_impressoras"));
}

void TestE2e::cadastraProdutos(Produto *p)
{
    // Categories, sizes and items, each on its own tab.
    for (const char *tipo : {"Pizza", "Bebida", "Borda"}) {
        child<QLineEdit>(p, "lineEdit_tipo")->setText(QString::fromUtf8(tipo));
        child<QPushButton>(p, "pushButton_inserirtipo")->click();
    }
    for (const QString &tamanho : {QStringLiteral("Grande"), QStringLiteral("Lata"), QStringLiteral("Única")}) {
        child<QLineEdit>(p, "lineEdit_desctamanho")->setText(tamanho);
        child<QPushButton>(p, "pushButton_instamanho")->click();
    }
    const QList<QStringList> itens = {{QStringLiteral("PIZZA CALABRESA"), QStringLiteral("calabresa e cebola"),
                                       QStringLiteral("Pizza")},
                                      {QStringLiteral("PIZZA MUSSARELA"), QStringLiteral("queijo"), QStringLiteral("Pizza")},
                                      {QStringLiteral("BORDA CATUPIRY"), QString(), QStringLiteral("Borda")},
                                      {QStringLiteral("REFRIGERANTE COLA"), QStringLiteral("lata 350ml"),
                                       QStringLiteral("Bebida")}};
    auto *tipos = child<QComboBox>(p, "comboBox_tipo");
    for (const QStringList &item : itens) {
        child<QLineEdit>(p, "lineEdit_nomeitem")->setText(item.at(0));
        child<QLineEdit>(p, "lineEdit_descricaoitem")->setText(item.at(1));
        tipos->setCurrentIndex(tipos->findText(item.at(2)));
        QVERIFY2(tipos->currentIndex() >= 0, qPrintable(item.at(2)));
        child<QPushButton>(p, "pushButton_novoitem")->click();
    }
    shot(p, QStringLiteral("produtos"));
}

void TestE2e::cadastraPrecos(Preco *p)
{
    // One price row per item: its shop code, its size and its price.
    struct Linha {
        QString item, codigo, tamanho, preco;
    };
    const QList<Linha> linhas = {{QStringLiteral("PIZZA CALABRESA"), QStringLiteral("101"), QStringLiteral("Grande"),
                                  QStringLiteral("40")},
                                 {QStringLiteral("PIZZA MUSSARELA"), QStringLiteral("102"), QStringLiteral("Grande"),
                                  QStringLiteral("36")},
                                 {QStringLiteral("BORDA CATUPIRY"), QStringLiteral("401"), QStringLiteral("Única"),
                                  QStringLiteral("8")},
                                 {QStringLiteral("REFRIGERANTE COLA"), QStringLiteral("201"), QStringLiteral("Lata"),
                                  QStringLiteral("6,00")}};
    auto *itens = child<QTableView>(p, "tableView_itens");
    auto *tamanhos = child<QComboBox>(p, "comboBox_tamanhoitem");
    for (const Linha &l : linhas) {
        const QModelIndex item = linhaCom(itens, 1, l.item);
        QVERIFY2(item.isValid(), qPrintable(l.item));
        emit itens->clicked(item);
        child<QLineEdit>(p, "lineEdit_id")->setText(l.codigo);
        child<QLineEdit>(p, "lineEdit_preco")->setText(l.preco);
        tamanhos->setCurrentIndex(tamanhos->findText(l.tamanho));
        QVERIFY2(tamanhos->currentIndex() >= 0, qPrintable(l.tamanho));
        child<QPushButton>(p, "pushButton_inserir")->click();
    }
    shot(p, QStringLiteral("precos"));
}

void TestE2e::cadastraGrupos(Menu *m)
{
    // Pizzas of up to two flavours and sodas are groups of the menu; the
    // crusts are an add-on group. Pizzas and crusts are made in the kitchen.
    struct Grupo {
        const char *tipo;
        QString nome, maximo, ordem;
        bool cozinha;
    };
    const QList<Grupo> grupos = {{"radioButton_menu", QStringLiteral("Pizzas"), QStringLiteral("2"), QStringLiteral("1"), true},
                                 {"radioButton_menu", QStringLiteral("Bebidas"), QStringLiteral("1"), QStringLiteral("2"), false},
                                 {"radioButton_adicional", QStringLiteral("Bordas"), QStringLiteral("1"), QStringLiteral("1"), true}};
    for (const Grupo &g : grupos) {
        child<QRadioButton>(m, g.tipo)->click();
        child<QLineEdit>(m, "lineEdit_menu")->setText(g.nome);
        child<QLineEdit>(m, "lineEdit_maxsel")->setText(g.maximo);
        child<QLineEdit>(m, "lineEdit_minsel")->setText(QStringLiteral("0"));
        child<QLineEdit>(m, "lineEdit_sequencia")->setText(g.ordem);
        child<QCheckBox>(m, "checkBox_cozinha")->setChecked(g.cozinha);
        child<QPushButton>(m, "pushButton_novo")->click();
    }
    QCOMPARE(child<QTableWidget>(m, "tableWidget_menu")->rowCount(), 3);
    shot(m, QStringLiteral("grupos"));
}

void TestE2e::montaCardapio(Cardapio *c, MessageRecorder &boxes)
{
    // Each group gets its price rows, picked by shop code in the price list.
    const QList<QPair<QString, QStringList>> grupos = {
        {QStringLiteral("Pizzas"), {QStringLiteral("101"), QStringLiteral("102")}},
        {QStringLiteral("Bordas"), {QStringLiteral("401")}},
        {QStringLiteral("Bebidas"), {QStringLiteral("201")}}};
    auto *menus = child<QComboBox>(c, "comboBox_menu");
    auto *precos = child<QTableView>(c, "tableView_itens");
    for (const auto &g : grupos) {
        const int i = menus->findText(g.first);
        QVERIFY2(i >= 0, qPrintable(g.first));
        menus->setCurrentIndex(i);
        emit menus->activated(i);
        precos->clearSelection();
        for (const QString &codigo : g.second) {
            const QModelIndex linha = linhaCom(precos, 1, codigo);
            QVERIFY2(linha.isValid(), qPrintable(codigo));
            precos->selectionModel()->select(linha, QItemSelectionModel::Select);
        }
        boxes.clear();
        child<QPushButton>(c, "pushButton_inserircardapio")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Itens gravados com sucesso!")});
    }
    shot(c, QStringLiteral("cardapio"));
}

void TestE2e::anexaBordas(Submenu *s, MessageRecorder &boxes)
{
    // The crusts are offered with both pizza flavours.
    auto *menus = child<QComboBox>(s, "comboBox_menu");
    const int i = menus->findText(QStringLiteral("Pizzas"));
    QVERIFY(i >= 0);
    menus->setCurrentIndex(i);
    emit menus->activated(i);
    QMetaObject::invokeMethod(menus, "activated", Q_ARG(QString, menus->itemText(i)));
    auto *entradas = child<QTableView>(s, "tableView_itens");
    QCOMPARE(entradas->model()->rowCount(), 2);
    entradas->selectAll();
    auto *grupos = child<QListView>(s, "listView_submenu");
    QModelIndex bordas;
    for (int r = 0; r < grupos->model()->rowCount(); ++r)
        if (grupos->model()->index(r, 0).data().toString() == QLatin1String("Bordas"))
            bordas = grupos->model()->index(r, 0);
    QVERIFY(bordas.isValid());
    grupos->setCurrentIndex(bordas);
    boxes.clear();
    child<QPushButton>(s, "pushButton_inserirsubmenu")->click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Submenu(s) inserido(s)")});
    shot(s, QStringLiteral("submenu"));
}

void TestE2e::roteiaItens(ConfigPrt *c, MessageRecorder &boxes)
{
    // The sector that makes each group's items: pizzas and crusts the
    // griddle's ("Chapa"), which the kitchen printer prints, sodas the
    // drinks', which no printer of the shop prints.
    const QList<QPair<QString, const char *>> grupos = {{QStringLiteral("Pizzas"), "checkBox_chapa"},
                                                        {QStringLiteral("Bordas"), "checkBox_chapa"},
                                                        {QStringLiteral("Bebidas"), "checkBox_bebidas"}};
    auto *menus = child<QComboBox>(c, "comboBox_menu");
    auto *entradas = child<QTableView>(c, "tableView_menu");
    for (const auto &g : grupos) {
        const int i = menus->findText(g.first);
        QVERIFY2(i >= 0, qPrintable(g.first));
        menus->setCurrentIndex(i);
        emit menus->activated(i);
        QVERIFY(entradas->model()->rowCount() > 0);
        entradas->selectAll();
        for (const char *setor : {"checkBox_chapa", "checkBox_cozinha", "checkBox_bebidas"})
            child<QCheckBox>(c, setor)->setChecked(qstrcmp(setor, g.second) == 0);
        boxes.clear();
        boxes.answerSim();
        child<QPushButton>(c, "pushButton_impressora")->click();
        QVERIFY2(boxes.sawText(QStringLiteral("Itens gravados com sucesso!")), qPrintable(boxes.texts().join('|')));
    }
    shot(c, QStringLiteral("configprt"));
}

void TestE2e::cadastraImpressoras(Impressoras *d)
{
    // Two network printers of this workstation: the counter's (sector 1,
    // with the cash drawer) and the kitchen's (sector 2).
    struct Impressora {
        QString nome;
        quint16 porta;
        const char *setor;
        bool gaveta;
    };
    const QList<Impressora> impressoras = {{QStringLiteral("balcao"), m_balcao.port(), "checkBox_principal", true},
                                           {QStringLiteral("cozinha"), m_cozinha.port(), "checkBox_chapa", false}};
    for (const Impressora &i : impressoras) {
        child<QLineEdit>(d, "lineEdit_printername")->setText(i.nome);
        child<QPushButton>(d, "pushButton_cadHost")->click();
        child<QLineEdit>(d, "lineEdit_path")->setText(QStringLiteral("127.0.0.1/%1").arg(i.porta));
        auto *modelos = child<QComboBox>(d, "comboBox_modelo");
        modelos->setCurrentIndex(modelos->findText(QStringLiteral("Epson TM-T20")));
        for (const char *setor : {"checkBox_principal", "checkBox_chapa", "checkBox_cozinha", "checkBox_bebidas"})
            child<QCheckBox>(d, setor)->setChecked(qstrcmp(setor, i.setor) == 0);
        child<QCheckBox>(d, "checkBox_gaveta")->setChecked(i.gaveta);
        child<QPushButton>(d, "pushButton_salvar")->click();
    }
    QCOMPARE(child<QTableWidget>(d, "tableWidget_impressoras")->rowCount(), 2);
    shot(d, QStringLiteral("impressoras"));
}

void TestE2e::cadastraModosPagamento(ModoPag *d)
{
    // The database came with the cash mode; the shop adds a credit and a
    // debit card mode, both of the card type, and the card brand it takes.
    auto *ativos = child<QListView>(d, "listView_modopagativo");
    QCOMPARE(ativos->model()->rowCount(), 1);
    QCOMPARE(ativos->model()->index(0, 0).data().toString(), QStringLiteral("DINHEIRO"));
    auto *tipos = child<QComboBox>(d, "comboBox_modo");
    const QList<QPair<QString, QString>> modos = {{QStringLiteral("CARTAO CREDITO"), QStringLiteral("2")},
                                                  {QStringLiteral("CARTAO DEBITO"), QStringLiteral("3")}};
    for (const auto &m : modos) {
        tipos->setCurrentIndex(tipos->findText(QStringLiteral("Cartão")));
        QVERIFY(tipos->currentIndex() > 0);
        child<QLineEdit>(d, "lineEdit_descricao")->setText(m.first);
        child<QLineEdit>(d, "lineEdit_posicao")->setText(m.second);
        child<QPushButton>(d, "pushButton_novo")->click();
    }
    QCOMPARE(ativos->model()->rowCount(), 3);
    child<QLineEdit>(d, "lineEdit_flag")->setText(QStringLiteral("VISA"));
    child<QLineEdit>(d, "lineEdit_flag_pos")->setText(QStringLiteral("1"));
    child<QPushButton>(d, "pushButton_flagok")->click();
    QCOMPARE(child<QTableView>(d, "tableView_flag_en")->model()->rowCount(), 1);
    shot(d, QStringLiteral("modospagamento"));
}

int TestE2e::entrada(const QString &codigo)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select cardapio.id_cardapio from cardapio join preco on preco.id_preco=cardapio.id_preco"
                             " where preco.id=:codigo"));
    q.bindValue(QStringLiteral(":codigo"), codigo);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

void TestE2e::administratorSetsUpTheShop()
{
    // A run of the administrator the users screen created: the menu, its
    // printers and the payment modes go in through the main dialog's screens.
    m_caixa = scalar(QStringLiteral("select id_usuario from usuario where tipo=%1").arg(int(Role::Caixa)));
    QVERIFY(m_caixa > 0);
    users = false;
    later(60);
    MessageRecorder boxes;
    Login login;
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(QStringLiteral("usuario0"));
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("senha0"));
    QStringList abertas;
    whenModal<Principal>([&](Principal *p) {
        auto abre = [&](const char *botao, bool aberta) {
            if (aberta)
                abertas << QLatin1String(botao);
        };
        abre("pushButton_configloja", abreTela<Estabelecimento>(p, "pushButton_configloja", [&](Estabelecimento *d) {
                 cadastraLoja(d, boxes);
             }));
        // The table screen names the shop's four tables when it opens.
        abre("pushButton_defMesas", abreTela<ConfigMesas>(p, "pushButton_defMesas", [this](ConfigMesas *d) {
                 QCOMPARE(child<QTableView>(d, "tableView_mesas")->model()->rowCount(), 4);
                 shot(d, QStringLiteral("mesas"));
             }));
        abre("pushButton_produto", abreTela<Produto>(p, "pushButton_produto", [this](Produto *d) { cadastraProdutos(d); }));
        abre("pushButton_precoitem", abreTela<Preco>(p, "pushButton_precoitem", [this](Preco *d) { cadastraPrecos(d); }));
        abre("pushButton_cadastrarmenu",
             abreTela<Menu>(p, "pushButton_cadastrarmenu", [this](Menu *d) { cadastraGrupos(d); }));
        abre("pushButton_montarcardapio", abreTela<Cardapio>(p, "pushButton_montarcardapio", [&](Cardapio *d) {
                 montaCardapio(d, boxes);
             }));
        abre("pushButton_submenu",
             abreTela<Submenu>(p, "pushButton_submenu", [&](Submenu *d) { anexaBordas(d, boxes); }));
        abre("pushButton_configprt",
             abreTela<ConfigPrt>(p, "pushButton_configprt", [&](ConfigPrt *d) { roteiaItens(d, boxes); }));
        abre("pushButton_impressoras",
             abreTela<Impressoras>(p, "pushButton_impressoras", [this](Impressoras *d) { cadastraImpressoras(d); }));
        abre("pushButton_modopag",
             abreTela<ModoPag>(p, "pushButton_modopag", [this](ModoPag *d) { cadastraModosPagamento(d); }));
        // The delivery (step 8) before the station's printers (step 7): the
        // sales screen, closed by the program and not by its title bar's
        // button, ends the main dialog's run.
        abre("pushButton_configloja", abreTela<Estabelecimento>(p, "pushButton_configloja", [&](Estabelecimento *d) {
                 cadastraCidadeDaLoja(d, boxes);
             }));
        abre("pushButton_novasruas", abreTela<CadastrarNovaRua>(p, "pushButton_novasruas", [&](CadastrarNovaRua *d) {
                 cadastraRuaDigitada(d, boxes);
             }));
        abre("pushButton_venda",
             abreTela<Venda>(p, "pushButton_venda", [this](Venda *d) { escolheImpressorasDoCaixa(d); }));
        p->close();
    });
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();
    QCOMPARE(user_logado, QStringLiteral("usuario0"));
    QCOMPARE(abertas, (QStringList{"pushButton_configloja", "pushButton_defMesas", "pushButton_produto", "pushButton_precoitem", "pushButton_cadastrarmenu",
                                   "pushButton_montarcardapio", "pushButton_submenu", "pushButton_configprt",
                                   "pushButton_impressoras", "pushButton_modopag", "pushButton_configloja",
                                   "pushButton_novasruas", "pushButton_venda"}));

    // What the screens stored, as the later steps read it.
    m_calabresa = entrada(QStringLiteral("101"));
    m_mussarela = entrada(QStringLiteral("102"));
    m_catupiry = entrada(QStringLiteral("401"));
    m_refri = entrada(QStringLiteral("201"));
    QVERIFY(m_calabresa > 0 && m_mussarela > 0 && m_catupiry > 0 && m_refri > 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat(item.item_nome, ':', tamanho.tamanho, ':', preco.preco,"
                                        " ':', preco.vendafrac, ':', item.cean, ':', menu.itemmenu, ':', menu.opcoes)"
                                        " order by preco.id) from cardapio join preco on preco.id_preco=cardapio.id_preco"
                                        " join item on item.id_item=preco.id_item join tamanho on"
                                        " tamanho.id_tamanho=preco.id_tamanho join menu on menu.id_menu=cardapio.id_menu"))
                 .toString(),
             QStringLiteral("PIZZA CALABRESA:Grande:40.00:1:3:Pizzas:2,PIZZA MUSSARELA:Grande:36.00:1:3:Pizzas:2,"
                            "REFRIGERANTE COLA:Lata:6.00:1:9:Bebidas:1,BORDA CATUPIRY:Única:8.00:1:3:Bordas:1"));
    QCOMPARE(scalar(QStringLiteral("select tipomenu from menu where itemmenu='Bordas'")), 2);
    QCOMPARE(scalar(QStringLiteral("select count(*) from submenu join menu on menu.id_menu=submenu.id_menu"
                                   " where menu.itemmenu='Bordas' and submenu.id_cardapio in (%1, %2)")
                        .arg(m_calabresa)
                        .arg(m_mussarela)),
             2);
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat(nome_sistema, '>', hostname, '>', path, '>', fabricante)"
                                        " order by nome_sistema) from impressoras"))
                 .toString(),
             QStringLiteral("balcao>%1>127.0.0.1/%2:1>6,cozinha>%1>127.0.0.1/%3:2>6")
                 .arg(kHost)
                 .arg(m_balcao.port())
                 .arg(m_cozinha.port()));

    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws(':', nome, numvias, qte_mesas, taxa_servico, cidade, estado,"
                                        " config & 4) from loja"))
                 .toString(),
             QStringLiteral("Pizzaria da Esquina:2:4:10:Campinas:SP:4"));
    // The neighbourhood typed with the street is in the delivery area, with
    // its fee.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws('|', b.bai_no, e.valor, e.ativo)) from entrega e"
                                        " join log_bairro b on b.bai_nu_sequencial=e.bai_nu_sequencial"))
                 .toString(),
             QStringLiteral("Jardim Flamboyant|8.00|1"));
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws('|', modo_pagamento, mask, ordem) order by"
                                        " id_modopag) from modo_pag where ativo=1"))
                 .toString(),
             QStringLiteral("DINHEIRO|1|1,CARTAO CREDITO|2|2,CARTAO DEBITO|2|3"));
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat(numero, ':', nummesa) order by numero) from defmesa"))
                 .toString(),
             QStringLiteral("1:1,2:2,3:3,4:4"));
    QCOMPARE(QueryUtility::ProcuraImpressora(1, kHost), QStringLiteral("balcao"));
    QCOMPARE(QueryUtility::ProcuraImpressora(20, kHost), QStringLiteral("cozinha"));

    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(nomebandeira) from bandeira_cartaocredito where ativo=1"))
                 .toString(),
             QStringLiteral("VISA"));
    QSqlQueryModel menu;
    QVERIFY(QueryUtility::LeCardapio(0, QStringLiteral("pizza"), QString(), QString(), &menu, 1, 50));
    QCOMPARE(menu.rowCount(), 2);
}

void TestE2e::cashierLogsInAndOpensTheRegister()
{
    // A new run of the program: the bootstrap administrator's run has ended.
    users = false;
    later(60);
    MessageRecorder boxes;
    Login login;
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(QStringLiteral("usuario2"));
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("senha2"));

    // Main dialog -> sales screen -> register key -> the register screen,
    // whose float key asks a supervisor and opens the float of every cashier.
    bool vendaHabilitada = false, senhaVista = false, floatVisto = false, fundoDigitado = false;
    Registro antes, depois;
    whenModal<Principal>([&](Principal *p) {
        auto *venda = p->findChild<QPushButton *>(QStringLiteral("pushButton_venda"));
        vendaHabilitada = venda->isEnabled();
        whenModal<Venda>([&](Venda *v) {
            // The register key: no shift yet, so the cashier types the
            // float counted into the drawer, on the keyboard.
            whenModal<Keypad>([&](Keypad *k) {
                k->activateWindow();
                if (QTest::qWaitForWindowActive(k)) {
                    fundoDigitado = true;
                    QTest::keyClick(k->windowHandle(), Qt::Key_4);
                    QTest::keyClick(k->windowHandle(), Qt::Key_0);
                    QTest::keyClick(k->windowHandle(), Qt::Key_Return);
                } else {
                    k->close();
                }
            });
            whenModal<Caixa>([&](Caixa *c) {
                antes.ler(c);
                whenModal<PassWord>([&](PassWord *senha) {
                    senhaVista = true;
                    auto *quem = senha->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
                    quem->setCurrentIndex(quem->findText(QStringLiteral("usuario0")));
                    senha->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("senha0"));
                    whenModal<AberturaCaixa>([&](AberturaCaixa *a) {
                        floatVisto = true;
                        auto *lista = a->findChild<QTableView *>(QStringLiteral("tableView_caixa"));
                        QModelIndex linha;
                        for (int r = 0; r < lista->model()->rowCount(); ++r)
                            if (lista->model()->index(r, 1).data().toString() == QLatin1String("CAIXA"))
                                linha = lista->model()->index(r, 1);
                        if (linha.isValid()) {
                            typeOnKeypad(QStringLiteral("50"));
                            QMetaObject::invokeMethod(a, "on_tableView_caixa_clicked", Q_ARG(QModelIndex, linha));
                        }
                        a->close();
                    });
                    senha->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
                });
                c->findChild<QPushButton *>(QStringLiteral("pushButton_troco"))->click();
                depois.ler(c);
                shot(c, QStringLiteral("caixa"));
                c->close();
            });
            v->findChild<QPushButton *>(QStringLiteral("pushButton_caixa"))->click();
            v->close();
        });
        if (vendaHabilitada)
            venda->click();
        else
            p->close();
    });
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();

    QVERIFY(vendaHabilitada);
    // The main dialog read the shop's settings the administrator stored.
    QCOMPARE(NumVias, 2);
    QCOMPARE(cozinha, QStringLiteral("1"));
    QCOMPARE(Qtde_mesas, 4);
    QCOMPARE(taxa_servico, 10.0f);
    QCOMPARE(user_logado, QStringLiteral("usuario2"));
    QCOMPARE(user_tipo, int(Role::Caixa));
    QCOMPARE(user_id, m_caixa);
    // No shift yet: the register key asks before opening one.
    QVERIFY2(boxes.sawText(QStringLiteral("Confirma abertura de Caixa?")), qPrintable(boxes.texts().join('|')));
    // The shift opened with the float typed, and only then did the register
    // screen show.
    QVERIFY(fundoDigitado);
    QVERIFY(antes.aberto);
    QCOMPARE(antes.nome, QStringLiteral("CAIXA"));
    QCOMPARE(antes.abertura, QStringLiteral("40,00"));
    QCOMPARE(antes.dinheiro, QStringLiteral("0,00"));
    // A supervisor corrects it on the float screen.
    QVERIFY(senhaVista);
    QVERIFY(floatVisto);
    QVERIFY(boxes.sawText(QStringLiteral("Novo Valor: R$ 50.00")));
    QCOMPARE(depois.abertura, QStringLiteral("50,00"));
    QCOMPARE(depois.subtotal, QStringLiteral("50,00"));
    QVERIFY(!boxes.sawText(QStringLiteral("Acesso não Permitido")));
    QVERIFY(QueryUtility::checkCaixaAberto(m_caixa));
    QCOMPARE(scalar(QStringLiteral("select count(*) from fechamentocaixa where id_usuario=%1").arg(m_caixa)), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select hor_abertura from fechamentocaixa where id_usuario=%1").arg(m_caixa))
                 .toLongLong(),
             m_agora.toSecsSinceEpoch());
}

void TestE2e::imprimeFila()
{
    // The workstation's print pass, as the main dialog's tick runs it, until
    // the queue is empty.
    PrintSpooler spooler(nullptr, nullptr);
    for (int pass = 0; pass < 20 && scalar(QStringLiteral("select count(*) from fila_impressao")) > 0; ++pass)
        spooler.run();
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")), 0);
    esperaImpressoras();
}

void TestE2e::esperaImpressoras()
{
    // The bytes cross the loopback after the pass has closed its sockets.
    QTRY_VERIFY_WITH_TIMEOUT(m_balcao.idle() && m_cozinha.idle(), 15000);
}

bool TestE2e::espera(const std::function<bool()> &condicao, int ms)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

void TestE2e::limpaImpressoras()
{
    m_balcao.received.clear();
    m_cozinha.received.clear();
}

void TestE2e::pagaNoDialogo(FechamentoConta *f, const QString &modo, const QString &recebido)
{
    // Cash: the keypad asks what was handed over. Card: the brand, in its own
    // dialog. The amount is the bill's.
    if (!recebido.isEmpty())
        typeOnKeypad(recebido);
    else
        whenModal<EscolheBandeira>([](EscolheBandeira *b) {
            auto *lista = b->findChild<QAbstractItemView *>(QStringLiteral("listView_bandeiras"));
            emit lista->doubleClicked(lista->model()->index(0, 0));
        });
    auto *modos = child<QComboBox>(f, "comboBox_modopagamento");
    modos->setCurrentIndex(modos->findText(modo));
    QVERIFY2(modos->currentIndex() >= 0, qPrintable(modo));
    QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
}

void TestE2e::escolheAtendimento(Venda &v, const QString &modo)
{
    auto *atendimento = child<QComboBox>(&v, "comboBox_atendimento");
    const int i = atendimento->findText(modo);
    QVERIFY2(i >= 0, qPrintable(modo));
    atendimento->setCurrentIndex(i);
    QMetaObject::invokeMethod(&v, "on_comboBox_atendimento_activated", Q_ARG(int, i));
}

void TestE2e::respondeMesa(int numero, int pessoas, Rodada *r)
{
    // The table dialog: the table, the number of people, "Ok".
    whenModal<Mesa>([numero, pessoas, r](Mesa *mesa) {
        auto *mesas = child<QComboBox>(mesa, "comboBox_mesa");
        const int indice = mesas->findData(numero);
        if (indice >= 0) {
            r->caption = mesas->itemText(indice);
            mesas->setCurrentIndex(indice);
            QMetaObject::invokeMethod(mesa, "on_comboBox_mesa_activated", Q_ARG(int, indice));
            r->despesas = child<QLabel>(mesa, "label_despesas")->text();
            child<QSpinBox>(mesa, "spinBox_pessoas")->setValue(pessoas);
            child<QPushButton>(mesa, "pushButton_ok")->click();
            r->idMesa = mesa->LerIdMesa();
            r->numMesa = mesa->LerNumMesa();
            r->pessoas = mesa->LerNumPessoas();
        }
        if (mesa->isVisible())
            mesa->close();
    });
}

TestE2e::Rodada TestE2e::abreMesa(Venda &v, int numero, int pessoas)
{
    // "Mesa" in the attendance box opens the table dialog.
    Rodada r;
    respondeMesa(numero, pessoas, &r);
    escolheAtendimento(v, QStringLiteral("Mesa"));
    r.rotulo = text(&v, "label_nomecliente_3");
    return r;
}

void TestE2e::inteira(Venda &v, int entrada, int quantidade)
{
    // One flavour of a group of several: two clicks on it, then "F9 Inserir";
    // an item of a group of one: two clicks open its dialog.
    whenModal<InserirExtras>([quantidade](InserirExtras *x) {
        auto *linhas = child<QTableWidget>(x, "tableWidget_item");
        if (quantidade > 1 && linhas->rowCount() > 0 && linhas->item(0, 0))
            linhas->item(0, 0)->setText(QString::number(quantidade));
        child<QPushButton>(x, "pushButton_ok")->click();
        if (x->isVisible())
            x->reject();
    });
    const bool pizza = entrada == m_calabresa || entrada == m_mussarela;
    QVERIFY(ShopDriver::doubleClickEach(v, pizza ? QStringLiteral("Pizzas") : QStringLiteral("Bebidas"), {entrada}));
    if (pizza)
        child<QPushButton>(&v, "pushButton_inseriritem_2")->click();
}

void TestE2e::counterSaleInTheSalesScreen()
{
    MessageRecorder boxes;
    later(120);
    limpaImpressoras();
    QCOMPARE(user_id, m_caixa);
    Venda v(nullptr);
    // Half calabresa (well done), half mussarela with a catupiry crust: two
    // clicks on each flavour, and the flavour dialog opens on the second,
    // where the crust is chosen from the add-on group of the pizzas.
    QString totalPizza;
    QStringList gruposExtras;
    whenModal<InserirExtras>([&](InserirExtras *x) {
        auto *linhas = child<QTableWidget>(x, "tableWidget_item");
        for (int r = 0; r < linhas->rowCount(); ++r)
            if (linhas->item(r, 1) && linhas->item(r, 1)->text().toInt() == m_calabresa && linhas->item(r, 11))
                linhas->item(r, 11)->setText(QStringLiteral("bem passada"));
        auto *extras = child<QComboBox>(x, "comboBox_extras");
        for (int i = 0; i < extras->count(); ++i)
            gruposExtras << extras->itemText(i);
        const int bordas = extras->findText(QStringLiteral("Bordas"));
        if (bordas >= 0) {
            extras->setCurrentIndex(bordas);
            emit extras->activated(bordas);
            auto *adicionais = child<QTableView>(x, "tableView_itensextras");
            const QModelIndex catupiry = linhaCom(adicionais, 2, QStringLiteral("BORDA CATUPIRY"));
            if (catupiry.isValid())
                emit adicionais->doubleClicked(catupiry);
        }
        QMetaObject::invokeMethod(x, "SearchItem");
        totalPizza = text(x, "label_total");
        shot(x, QStringLiteral("sabores"));
        child<QPushButton>(x, "pushButton_ok")->click();
        if (x->isVisible())
            x->reject();
    });
    QVERIFY(ShopDriver::chooseMenuGroup(v, QStringLiteral("Pizzas")));
    QVERIFY(ShopDriver::doubleClickEntry(v, m_calabresa));
    // The first flavour waits in "Sabores" for the second.
    QVERIFY2(text(&v, "label_sabores_2").contains(QLatin1String("PIZZA CALABRESA")), qPrintable(text(&v, "label_sabores_2")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")), 0);
    QVERIFY(ShopDriver::doubleClickEntry(v, m_mussarela));
    QCOMPARE(gruposExtras, QStringList{QStringLiteral("Bordas")});
    QCOMPARE(totalPizza, QStringLiteral("48,00"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")), 3);
    QCOMPARE(scalar(QStringLiteral("select count(distinct chave_item) from cart")), 1);
    QCOMPARE(m_db.scalar(QStringLiteral("select obs from cart where id_cardapio=%1").arg(m_calabresa)).toString(),
             QStringLiteral("bem passada"));

    // Two sodas, the next item, a moment later: one entry of a group of one
    // choice, two of it in the dialog.
    later(5);
    inteira(v, m_refri, 2);
    QCOMPARE(m_db.scalar(QStringLiteral("select qde from cart where id_cardapio=%1").arg(m_refri)).toDouble(), 2.0);

    // The dearer half prices the pizza: 40 + 8 + 2 x 6.
    QCOMPARE(v.totalCarrinho(), money(60.0f));
    QCOMPARE(text(&v, "label_total_2"), QStringLiteral("60,00"));
    QCOMPARE(child<QTableWidget>(&v, "tableWidget_carrinho_2")->rowCount(), 4);
    shot(&v, QStringLiteral("venda"));

    QCOMPARE(v.printerFinalizar(), QStringLiteral("balcao:%1").arg(kHost));
    // The finishing key: the register is open, so it goes straight to the
    // payment dialog. Paid in cash: 100 tendered, 40 change (the tendered
    // amount is what the payment rows keep as "troco").
    QString devido, troco;
    bool pago = false;
    whenModal<FechamentoConta>([&](FechamentoConta *pagamento) {
        devido = text(pagamento, "label_total");
        pagaNoDialogo(pagamento, QStringLiteral("DINHEIRO"), QStringLiteral("100"));
        troco = text(pagamento, "label_troco");
        shot(pagamento, QStringLiteral("fechamento"));
        child<QPushButton>(pagamento, "pushButton_fecharconta")->click();
        pago = pagamento->LeStatusConta();
        // A payment that did not go through leaves the dialog open.
        if (!pago)
            pagamento->reject();
    });
    // The cashier presses the F7 key, not the button.
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    child<QLineEdit>(&v, "lineEdit_filtrar_2")->setFocus();
    QTest::keyClick(v.windowHandle(), Qt::Key_F7);
    QTRY_VERIFY2_WITH_TIMEOUT(pago, qPrintable(boxes.texts().join('|')), 10000);
    QCOMPARE(devido, QStringLiteral("60,00"));
    QCOMPARE(troco, QStringLiteral("40,00"));
    QVERIFY2(!boxes.sawText(QStringLiteral("Abertura de caixa para novos pedidos!")), qPrintable(boxes.texts().join('|')));
    // The shop's tables are all named: the sales screen did not complain.
    QVERIFY(!boxes.sawText(QStringLiteral("atualize sua definição de mesas")));

    // The sale writer turned the cart into the order, its lines, its payment
    // and the jobs of both printers of this workstation, in one transaction.
    m_pedido = scalar(QStringLiteral("select max(id_pedido) from pedido where id_mesa=0"));
    QVERIFY(m_pedido > 0);
    QCOMPARE(child<QTableWidget>(&v, "tableWidget_carrinho_2")->rowCount(), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(m_pedido)), 4);
    QCOMPARE(scalar(QStringLiteral("select id_caixa from pedido where id_pedido=%1").arg(m_pedido)), m_caixa);
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedido)),
             int(Status::Cozinha));
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo<>%2")
                        .arg(m_pedido)
                        .arg(int(JobKind::Gaveta))),
             3);
    // Cash was taken: the drawer of the counter printer opens.
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=%2")
                        .arg(m_pedido)
                        .arg(int(JobKind::Gaveta))),
             1);
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws('|', modopagto, id_modopag, valor, troco, id_caixa) from"
                                        " formapagto where id_pedido=%1")
                             .arg(m_pedido))
                 .toString(),
             QStringLiteral("1|1|60.00|100.00|%1").arg(m_caixa));

    // The paper: the customer's ticket at the counter, the pizza's copy in
    // the kitchen.
    imprimeFila();
    const QByteArray &cupom = m_balcao.received;
    const QByteArray &cozinha = m_cozinha.received;
    // The pizza priced by its dearer half, the crust and the sodas on lines
    // of their own, each once; its total is what was paid, in cash with the
    // change; and the drawer opened.
    QVERIFY2(cupom.contains("1/2 PIZZA CALABRESA 1x40.00 40.00"), cupom.constData());
    QVERIFY(cupom.contains("BORDA CATUPIRY () 1x8.00 8.00"));
    QVERIFY(cupom.contains("REFRIGERANTE COLA 2x6.00 12.00"));
    QCOMPARE(cupom.count("REFRIGERANTE COLA"), 1);
    QCOMPARE(cupom.count("BORDA CATUPIRY"), 1);
    QVERIFY(cupom.contains("Total: R$ 60.00"));
    QCOMPARE(cupom.count("DINHEIRO R$60.00 Troco p/ R$100.00 (R$40.00)"), 1);
    QVERIFY(cupom.contains(gaveta()));
    QCOMPARE(cozinha.count("1/2 PIZZA CALABRESA"), 1);
    QVERIFY2(cozinha.contains("1/2 PIZZA CALABRESA (bem passada)"), cozinha.constData());
    QCOMPARE(cozinha.count("1/2 PIZZA MUSSARELA"), 1);
    QCOMPARE(cozinha.count("BORDA CATUPIRY"), 1);
    // The sodas are not made in the kitchen, and the kitchen sees no prices.
    QVERIFY(!cozinha.contains("REFRIGERANTE"));
    QVERIFY(!cozinha.contains("R$"));
}

void TestE2e::telephoneDeliveryPaidByCreditCard()
{
    MessageRecorder boxes;
    later(10 * 60);
    limpaImpressoras();
    Venda v(nullptr);
    // "Telefone": the customer dialog opens. A new customer: the telephone
    // typed in the search finds nobody; her name, telephone, the street
    // picked from the street search (with its neighbourhood's fee), the
    // number, "Novo"; and "Pedido" takes her and the fee to the sale.
    QString taxaNoCadastro, ruas;
    bool escolhida = false;
    whenModal<Cliente>([&](Cliente *c) {
        child<QLineEdit>(c, "lineEdit_buscacliente")->setText(QStringLiteral("3232-1000"));
        QMetaObject::invokeMethod(c, "SearchData");
        child<QLineEdit>(c, "lineEdit_nome")->setText(QStringLiteral("Ana Souza"));
        child<QLineEdit>(c, "lineEdit_fone")->setText(QStringLiteral("3232-1000"));
        child<QLineEdit>(c, "lineEdit_rua")->setText(QStringLiteral("acácias"));
        QMetaObject::invokeMethod(c, "SearchData");
        auto *lista = child<QTableView>(c, "tableView_enderecos");
        for (int r = 0; r < lista->model()->rowCount(); ++r) {
            const QModelIndex rua = lista->model()->index(r, 2);
            ruas += rua.data().toString() + QLatin1Char('|');
            if (rua.data().toString().trimmed() == QStringLiteral("Rua das Acácias")) {
                lista->selectionModel()->select(rua, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                emit lista->clicked(rua);
                escolhida = true;
            }
        }
        taxaNoCadastro = text(c, "label_taxaentrega");
        child<QLineEdit>(c, "lineEdit_numero")->setText(QStringLiteral("100"));
        child<QPushButton>(c, "pushButton_gravar")->click();
        shot(c, QStringLiteral("cliente"));
        child<QPushButton>(c, "pushButton_fechar_2")->click();
        if (c->isVisible())
            c->reject();
    });
    escolheAtendimento(v, QStringLiteral("Telefone"));
    QVERIFY2(escolhida, qPrintable(ruas));
    QCOMPARE(taxaNoCadastro, QStringLiteral("R$ 8,00"));
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(text(&v, "label_nomecliente_3"), QStringLiteral("ANA SOUZA"));
    QCOMPARE(text(&v, "label_bairrocliente_3"), QStringLiteral("Jardim Flamboyant"));
    QCOMPARE(text(&v, "label_valorentrega_2"), QStringLiteral("8,00"));

    // A whole mussarela and a soda.
    inteira(v, m_mussarela);
    later(5);
    inteira(v, m_refri);
    QCOMPARE(text(&v, "label_total_2"), QStringLiteral("50,00"));

    // F7, and the credit card: one of the shop's two card modes.
    QString devido;
    bool pago = false;
    whenModal<FechamentoConta>([&](FechamentoConta *pagamento) {
        devido = text(pagamento, "label_total");
        pagaNoDialogo(pagamento, QStringLiteral("CARTAO CREDITO"));
        child<QPushButton>(pagamento, "pushButton_fecharconta")->click();
        pago = pagamento->LeStatusConta();
        if (!pago)
            pagamento->reject();
    });
    child<QPushButton>(&v, "pushButton_finalizarcompra_2")->click();
    QVERIFY2(pago, qPrintable(boxes.texts().join('|')));
    QCOMPARE(devido, QStringLiteral("50,00"));
    m_entrega = scalar(QStringLiteral("select max(id_pedido) from pedido where id_endereco<>0"));
    QVERIFY(m_entrega > m_pedido);
    QCOMPARE(m_db.scalar(QStringLiteral("select concat_ws('|', c.nome, e.rua, e.bairro, e.cidade, p.entrega, p.total)"
                                        " from pedido p join cliente c on c.id_cliente=p.id_cliente join endereco e"
                                        " on e.id_endereco=p.id_endereco where p.id_pedido=%1")
                             .arg(m_entrega))
                 .toString(),
             QStringLiteral("ANA SOUZA|Rua das Acácias|Jardim Flamboyant|Campinas|8.00|42.00"));
    // The payment names the mode it was taken in, beside the card bit.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws('|', f.modopagto, m.modo_pagamento, f.valor,"
                                        " b.nomebandeira)) from formapagto f join modo_pag m on"
                                        " m.id_modopag=f.id_modopag join bandeira_cartaocredito b on"
                                        " b.id_bandeira=f.id_bandeira where f.id_pedido=%1")
                             .arg(m_entrega))
                 .toString(),
             QStringLiteral("2|CARTAO CREDITO|50.00|VISA"));
    // No cash, no drawer.
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=%2")
                        .arg(m_entrega)
                        .arg(int(JobKind::Gaveta))),
             0);

    imprimeFila();
    const QByteArray &cupom = m_balcao.received;
    const QByteArray &cozinha = m_cozinha.received;
    // The receipt: each item once, the fee, the total charged and one
    // payment line, by credit card.
    QCOMPARE(cupom.count("PIZZA MUSSARELA"), 1);
    QCOMPARE(cupom.count("REFRIGERANTE COLA"), 1);
    // A whole pizza: F9 took the one flavour as a pizza of its own.
    QVERIFY2(cupom.contains("PIZZA MUSSARELA 1x36.00 36.00"), cupom.constData());
    QVERIFY(!cupom.contains("1/2"));
    QVERIFY(cupom.contains("REFRIGERANTE COLA 1x6.00 6.00"));
    QVERIFY(cupom.contains("Soma dos itens: R$ 42.00"));
    QVERIFY(cupom.contains("Entrega: R$ 8.00"));
    QVERIFY(cupom.contains("Total: R$ 50.00"));
    QCOMPARE(cupom.count("CARTAO CREDITO R$50.00"), 1);
    QCOMPARE(cupom.count("CARTAO"), 1);
    QVERIFY(!cupom.contains("DINHEIRO"));
    QVERIFY(!cupom.contains(gaveta()));
    // The kitchen's ticket of its sector, once: the pizza once, and its size.
    QCOMPARE(cozinha.count("Itens Preparo: CHAPA"), 1);
    QCOMPARE(cozinha.count("PIZZA MUSSARELA"), 1);
    QVERIFY2(cozinha.contains("Tam:Grande"), cozinha.constData());
    QVERIFY(!cozinha.contains("REFRIGERANTE"));
    QVERIFY(!cozinha.contains("R$"));
}

void TestE2e::tableSaleInTwoRounds()
{
    MessageRecorder boxes;
    later(300);
    limpaImpressoras();
    Venda v(nullptr);
    // The sales screen keeps a free record for every table of the shop.
    QVERIFY(QueryUtility::checkMesa(3) > 0);

    // First round: table 3 is free; two people, a calabresa and a soda.
    const Rodada primeira = abreMesa(v, 3, 2);
    QCOMPARE(primeira.caption, QStringLiteral("Mesa 3 (livre)"));
    QCOMPARE(primeira.numMesa, 3);
    QCOMPARE(primeira.idMesa, 0);
    QCOMPARE(primeira.pessoas, 2);
    QCOMPARE(primeira.rotulo, QStringLiteral("Mesa 3"));
    inteira(v, m_calabresa);
    later(1);
    inteira(v, m_refri);
    QCOMPARE(text(&v, "label_total_2"), QStringLiteral("46,00"));
    // "F7 Enviar Dados" sends the round: no payment dialog at a table.
    child<QPushButton>(&v, "pushButton_finalizarcompra_2")->click();
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('|')));
    QCOMPARE(scalar(QStringLiteral("select count(*) from cart")), 0);
    const int idMesa = QueryUtility::checkMesa(3);
    m_pedidoMesa = QueryUtility::checkPedidoMesa(idMesa);
    QVERIFY(m_pedidoMesa > 0);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(m_pedidoMesa)).toDouble(),
             46.0);

    // Twenty minutes on, the table asks for two more sodas.
    later(20 * 60);
    const Rodada segunda = abreMesa(v, 3, 2);
    QVERIFY2(segunda.caption.endsWith(QLatin1String("(ABERTA)")), qPrintable(segunda.caption));
    QCOMPARE(segunda.despesas, QStringLiteral("R$ 46,00"));
    QCOMPARE(segunda.idMesa, idMesa);
    inteira(v, m_refri, 2);
    child<QPushButton>(&v, "pushButton_finalizarcompra_2")->click();
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('|')));

    // Both rounds are one order of the table, its lines told apart by the
    // second each round was sent.
    QCOMPARE(QueryUtility::checkPedidoMesa(idMesa), m_pedidoMesa);
    QCOMPARE(m_db.scalar(QStringLiteral("select total from pedido where id_pedido=%1").arg(m_pedidoMesa)).toDouble(),
             58.0);
    QCOMPARE(m_db.scalar(QStringLiteral("select user_entrega from pedido where id_pedido=%1").arg(m_pedidoMesa))
                 .toString(),
             QStringLiteral("Mesa 3"));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedidoMesa)), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(m_pedidoMesa)), 3);
    QCOMPARE(scalar(QStringLiteral("select count(distinct comanda) from pedido_detalhe where id_pedido=%1")
                        .arg(m_pedidoMesa)),
             2);
    QCOMPARE(scalar(QStringLiteral("select num_pessoas from mesa where id_mesa=%1").arg(idMesa)), 2);
    // Each round goes to both printers as a table ticket for the kitchen;
    // nothing is paid yet, so the cash drawer stays shut.
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=%2 and nummesa=3")
                        .arg(m_pedidoMesa)
                        .arg(int(JobKind::ComandaCozinha))),
             4);
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where pedido=%1 and tipo=%2")
                        .arg(m_pedidoMesa)
                        .arg(int(JobKind::Gaveta))),
             0);

    imprimeFila();
    // The first round reaches the kitchen as its ticket; the second round,
    // sodas only, has nothing for the kitchen.
    QCOMPARE(m_cozinha.received.count(" Mesa: 3\n"), 1);
    QCOMPARE(m_cozinha.received.count("PIZZA CALABRESA"), 1);
    QVERIFY(!m_cozinha.received.contains("REFRIGERANTE"));
    QVERIFY(!m_balcao.received.contains(gaveta()));
}

void TestE2e::tableBillPaidByDebitCard()
{
    QVERIFY(m_pedidoMesa > 0);
    MessageRecorder boxes;
    later(40 * 60);
    limpaImpressoras();
    const int idMesa = QueryUtility::checkMesa(3);
    Venda v(nullptr);
    // The bill: two clicks on the table in "Mesas".
    QString mesa, servico, total, pessoas, pagamento, trocoMostrado;
    bool pago = false;
    whenModal<FechamentoConta>([&](FechamentoConta *conta) {
        mesa = text(conta, "label_nummesa");
        servico = text(conta, "label_servico");
        total = text(conta, "label_total");
        pessoas = text(conta, "label_pessoas");
        pagaNoDialogo(conta, QStringLiteral("CARTAO DEBITO"));
        pagamento = text(conta, "label_pagamento");
        trocoMostrado = text(conta, "label_troco");
        shot(conta, QStringLiteral("fechamento_mesa"));
        child<QPushButton>(conta, "pushButton_fecharconta")->click();
        pago = conta->LeStatusConta();
        if (!pago)
            conta->reject();
    });
    QVERIFY(fechaMesa(v, 3));
    QVERIFY2(pago, qPrintable(boxes.texts().join('|')));
    QCOMPARE(mesa, QStringLiteral("3"));
    // The shop's service fee of 10% is on the bill: 58 + 5.80.
    QCOMPARE(taxa_servico, 10.0f);
    QCOMPARE(servico, QStringLiteral("5,80"));
    QCOMPARE(total, QStringLiteral("63,80"));
    QCOMPARE(pessoas, QStringLiteral("2 pessoas"));
    QCOMPARE(pagamento, QStringLiteral("63,80"));
    QCOMPARE(trocoMostrado, QStringLiteral("0,00"));

    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedidoMesa)),
             int(Status::Finalizado));
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws('|', f.modopagto, m.modo_pagamento, f.valor,"
                                        " f.id_caixa, b.nomebandeira)) from formapagto f join modo_pag m on"
                                        " m.id_modopag=f.id_modopag join bandeira_cartaocredito b on"
                                        " b.id_bandeira=f.id_bandeira where f.id_pedido=%1")
                             .arg(m_pedidoMesa))
                 .toString(),
             QStringLiteral("2|CARTAO DEBITO|63.80|%1|VISA").arg(m_caixa));
    // The table is closed and free again for the next guests.
    QVERIFY(scalar(QStringLiteral("select fechamento_mesa from mesa where id_mesa=%1").arg(idMesa)) > 0);
    QVERIFY(QueryUtility::checkMesa(3) > 0);
    QVERIFY(QueryUtility::checkMesa(3) != idMesa);
    // Paid by card: the drawer stays shut.
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao where tipo=%1").arg(int(JobKind::Gaveta))), 0);
}

bool TestE2e::fechaMesa(Venda &v, int numero)
{
    // The tab "Mesas" lists the open tables; two clicks on one open its bill.
    QMetaObject::invokeMethod(&v, "on_pushButton_lermesas_clicked");
    auto *lista = child<QTableView>(&v, "tableView_mesas");
    QAbstractItemModel *m = lista->model();
    for (int r = 0; m && r < m->rowCount(); ++r) {
        if (m->index(r, 1).data().toInt() != numero)
            continue;
        const QModelIndex linha = m->index(r, 1);
        lista->selectionModel()->setCurrentIndex(linha, QItemSelectionModel::ClearAndSelect);
        QMetaObject::invokeMethod(&v, "on_tableView_mesas_clicked", Q_ARG(QModelIndex, linha));
        QMetaObject::invokeMethod(&v, "on_tableView_mesas_doubleClicked", Q_ARG(QModelIndex, linha));
        return true;
    }
    qWarning() << "table not listed:" << numero;
    return false;
}

void TestE2e::waiterRoundThenCashierClosesTheTable()
{
    // A new run of the program at the cashier's workstation, which has the
    // printers: the waiter logs in and opens the sales screen ("F1 - Venda"),
    // which starts at the tables, and sends a round; "Trocar Usuário" gives
    // the screen to the cashier, who prints the table's bill and takes it in
    // cash. Nothing here runs the print pass: the main dialog's own tick
    // prints, for whoever is at the workstation.
    users = false;
    flagentrada = true;
    later(10 * 60);
    limpaImpressoras();
    MessageRecorder boxes;
    Login login;
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_user"))->setText(QStringLiteral("usuario6"));
    login.findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(QStringLiteral("senha6"));

    struct Visto {
        QString garcom, mesa, caixa, servico, total, troco;
        bool rodadaNaCozinha = false, teclaF12 = false, contaNoBalcao = false, gavetaAberta = false, pago = false;
        int pedido = 0;
    } visto;
    Rodada rodada;
    auto trocaUsuario = [&](Venda *v, const QString &funcaoNome, const QString &usuario, const QString &senha) {
        whenModal<SenhaUsuario>([&, funcaoNome, usuario, senha](SenhaUsuario *s) {
            auto *funcoes = s->findChild<QComboBox *>(QStringLiteral("comboBox_funcao"));
            const int f = funcoes->findText(funcaoNome);
            funcoes->setCurrentIndex(f);
            QMetaObject::invokeMethod(s, "on_comboBox_funcao_activated", Q_ARG(int, f));
            auto *quem = s->findChild<QComboBox *>(QStringLiteral("comboBox_usuario"));
            quem->setCurrentIndex(quem->findText(usuario));
            s->findChild<QLineEdit *>(QStringLiteral("lineEdit_senha"))->setText(senha);
            s->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            if (s->isVisible())
                s->close();
        });
        child<QPushButton>(v, "pushButton_trocarusuario")->click();
    };
    auto vendas = [&](Venda *v) {
        // The waiter: table 2, three people, a calabresa and a soda.
        visto.garcom = user_logado;
        visto.mesa = text(v, "label_nomecliente_3");
        inteira(*v, m_calabresa);
        later(1);
        inteira(*v, m_refri);
        // After the round the waiter's screen opens the table dialog again,
        // on the table just served, for the next round; there is none.
        whenModal<Mesa>([](Mesa *m) { m->close(); });
        child<QPushButton>(v, "pushButton_finalizarcompra_2")->click();
        visto.pedido = QueryUtility::checkPedidoMesa(QueryUtility::checkMesa(2));
        visto.rodadaNaCozinha = espera([this] { return m_cozinha.received.contains(" Mesa: 2\n"); });
        esperaImpressoras();
        m_rodada = m_cozinha.received;
        limpaImpressoras();

        // The cashier takes the screen and closes the table: the bill (F12)
        // first.
        later(30 * 60);
        trocaUsuario(v, QStringLiteral("Caixa"), QStringLiteral("usuario2"), QStringLiteral("senha2"));
        visto.caixa = user_logado;
        whenModal<FechamentoConta>([&](FechamentoConta *conta) {
            visto.servico = text(conta, "label_servico");
            visto.total = text(conta, "label_total");
            // The F12 key, as the button's caption says.
            conta->activateWindow();
            visto.teclaF12 = QTest::qWaitForWindowActive(conta);
            if (visto.teclaF12)
                QTest::keyClick(conta, Qt::Key_F12);
            // The bill printed, the dialog closes by itself.
            if (!espera([conta] { return !conta->isVisible(); }))
                conta->close();
        });
        fechaMesa(*v, 2);
        visto.contaNoBalcao = espera([this] { return m_balcao.received.contains("Total: R$ 50.60"); });
        esperaImpressoras();
        m_conta = m_balcao.received;
        m_balcao.received.clear();

        // Paid in cash: 100 handed over.
        later(60);
        whenModal<FechamentoConta>([&](FechamentoConta *c) {
            pagaNoDialogo(c, QStringLiteral("DINHEIRO"), QStringLiteral("100"));
            visto.troco = text(c, "label_troco");
            child<QPushButton>(c, "pushButton_fecharconta")->click();
            visto.pago = c->LeStatusConta();
            if (!visto.pago)
                c->reject();
        });
        fechaMesa(*v, 2);
        visto.gavetaAberta = espera([this] { return m_balcao.received.contains(gaveta()); });
        v->close();
    };
    whenModal<Principal>([&](Principal *p) {
        // The waiter's sales screen opens the table dialog as it starts.
        respondeMesa(2, 3, &rodada);
        whenModal<Venda>(vendas);
        p->findChild<QPushButton *>(QStringLiteral("pushButton_venda"))->click();
    });
    login.findChild<QPushButton *>(QStringLiteral("pushButton_login"))->click();

    // Both switches went through.
    QVERIFY2(!boxes.sawText(QStringLiteral("Senha Incorreta")) && !boxes.sawText(QStringLiteral("não tem acesso")),
             qPrintable(boxes.texts().join('|')));
    QCOMPARE(visto.garcom, QStringLiteral("usuario6"));
    QCOMPARE(rodada.caption, QStringLiteral("Mesa 2 (livre)"));
    QCOMPARE(visto.mesa, QStringLiteral("Mesa 2"));
    QVERIFY2(visto.rodadaNaCozinha, qPrintable(boxes.texts().join('|')));
    QVERIFY(visto.pedido > 0);
    QCOMPARE(m_rodada.count("PIZZA CALABRESA"), 1);
    QVERIFY(!m_rodada.contains("REFRIGERANTE"));
    QCOMPARE(visto.caixa, QStringLiteral("usuario2"));
    // The bill: 46 and the service fee of 10%, on the customer's receipt
    // printer, each item once.
    QCOMPARE(visto.servico, QStringLiteral("4,60"));
    QCOMPARE(visto.total, QStringLiteral("50,60"));
    QVERIFY(visto.teclaF12);
    QVERIFY2(visto.contaNoBalcao, m_conta.constData());
    QVERIFY(m_conta.contains(" Mesa: 2\n"));
    QVERIFY(m_conta.contains("Fechamento de Conta"));
    QVERIFY(m_conta.contains("Soma dos itens: R$ 46.00"));
    QVERIFY(m_conta.contains("Taxa de servicos: R$ 4.60"));
    QCOMPARE(m_conta.count("PIZZA CALABRESA"), 1);
    QCOMPARE(m_conta.count("REFRIGERANTE COLA"), 1);
    // The cash closing: the change shown, the payment as charged (a table's
    // payment keeps no amount handed over), and the drawer kicked on the
    // printer it hangs on.
    QVERIFY2(visto.pago, qPrintable(boxes.texts().join('|')));
    QCOMPARE(visto.troco, QStringLiteral("49,40"));
    QVERIFY(visto.gavetaAberta);
    QVERIFY(gaveta().startsWith("\x1bp")); // ESC p: the pulse of the drawer's pin
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws('|', f.modopagto, f.id_modopag, f.valor, f.troco,"
                                        " f.id_caixa)) from formapagto f where f.id_pedido=%1")
                             .arg(visto.pedido))
                 .toString(),
             QStringLiteral("1|1|50.60|0.00|%1").arg(m_caixa));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(visto.pedido)),
             int(Status::Finalizado));
    QCOMPARE(scalar(QStringLiteral("select count(*) from fila_impressao")), 0);
}

void TestE2e::kitchenMarksTheOrdersReady()
{
    QVERIFY(m_pedido > 0 && m_entrega > 0);
    MessageRecorder boxes;
    user_tipo = Role::Cozinha;
    Cozinha k;
    auto *fila = child<QTableView>(&k, "tableView_filaentrada");
    // The counter's pizza and the delivery's; the tables were paid and went.
    QStringList pedidos;
    for (int r = 0; r < fila->model()->rowCount(); ++r)
        pedidos << fila->model()->index(r, 0).data().toString();
    pedidos.sort();
    QCOMPARE(pedidos, (QStringList{QString::number(m_pedido), QString::number(m_entrega)}));
    // The pizzas' lines are on the kitchen's large tables, the soda is not.
    QStringList shown;
    QAbstractItemModel *linhas = child<QTableView>(&k, "tableView_pedido")->model();
    QVERIFY(linhas);
    for (int r = 0; r < linhas->rowCount(); ++r)
        for (int c = 0; c < linhas->columnCount(); ++c)
            shown << linhas->index(r, c).data().toString();
    const QString texto = shown.join(QLatin1Char(' '));
    QVERIFY2(texto.contains(QLatin1String("CALABRESA")), qPrintable(texto));
    QVERIFY2(!texto.contains(QLatin1String("REFRIGERANTE")), qPrintable(texto));
    shot(&k, QStringLiteral("cozinha"));
    for (int pedido : {m_pedido, m_entrega}) {
        const QModelIndex linha = linhaCom(fila, 0, QString::number(pedido));
        QVERIFY(linha.isValid());
        QMetaObject::invokeMethod(&k, "on_tableView_filaentrada_doubleClicked", Q_ARG(QModelIndex, linha));
        boxes.answerSim();
        child<QPushButton>(&k, "pushButton_pronto")->click();
        QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(pedido)),
                 int(Status::Pronto));
    }
    QCOMPARE(fila->model()->rowCount(), 0);
}

void TestE2e::dispatchFinishesTheCounterOrder()
{
    QVERIFY(m_pedido > 0);
    MessageRecorder boxes;
    later(5 * 60);
    user_tipo = Role::Cozinha;
    Cozinha k;
    // The dispatch screen opens beside the kitchen and lists what is ready.
    auto *despacho = k.findChild<FinalizarPedido *>();
    QVERIFY(despacho);
    QVERIFY(despacho->isVisible());
    despacho->SearchData();
    auto *lista = child<QTableView>(despacho, "tableView_lista");
    QCOMPARE(lista->model()->rowCount(), 2);
    const QModelIndex linha = linhaCom(lista, 0, QString::number(m_pedido));
    QVERIFY(linha.isValid());
    emit lista->doubleClicked(linha);
    QCOMPARE(text(despacho, "label_idpedido"), QString::number(m_pedido));
    shot(despacho, QStringLiteral("despacho"));
    boxes.answerSim();
    child<QPushButton>(despacho, "pushButton_finalizar")->click();
    QVERIFY(boxes.sawText(QStringLiteral("Confirma Finalizar Pedido?")));
    // A counter order has no address: it is finished, not sent out. The
    // delivery waits for its courier.
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_pedido)),
             int(Status::Finalizado));
    QCOMPARE(lista->model()->rowCount(), 1);
    QCOMPARE(text(despacho, "label_idpedido"), QStringLiteral("--"));
}

void TestE2e::deliveryLeavesWithTheCourierAndIsSettled()
{
    QVERIFY(m_entrega > 0);
    MessageRecorder boxes;
    later(5 * 60);
    user_tipo = Role::Caixa;
    QCOMPARE(user_id, m_caixa);
    Venda v(nullptr);
    v.setAbreAcerto(&AcertoPedido::abrir);
    // "Delivery/Retirada": the order selected in the list, the courier chosen.
    auto seleciona = [&]() {
        QMetaObject::invokeMethod(&v, "on_pushButton_buscapedido_clicked");
        auto *lista = child<QTableView>(&v, "tableView_buscapedido");
        const QModelIndex linha = linhaCom(lista, 0, QString::number(m_entrega));
        lista->selectionModel()->clearSelection();
        if (linha.isValid())
            lista->selectionModel()->select(linha, QItemSelectionModel::Select);
        return linha.isValid();
    };
    QVERIFY(seleciona());
    auto *entregadores = child<QComboBox>(&v, "comboBox_entregador");
    // The users of the courier role, by their login.
    const int motoboy = entregadores->findText(QStringLiteral("usuario4"));
    QVERIFY2(motoboy > 0, qPrintable(entregadores->itemText(entregadores->count() - 1)));
    entregadores->setCurrentIndex(motoboy);
    boxes.answerSim();
    QMetaObject::invokeMethod(&v, "on_comboBox_entregador_activated", Q_ARG(QString, entregadores->currentText()));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Entregas para usuario4\nConfirma?")});
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_entrega)),
             int(Status::SaiuEntrega));
    QCOMPARE(m_db.scalar(QStringLiteral("select user_entrega from pedido where id_pedido=%1").arg(m_entrega)).toString(),
             QStringLiteral("usuario4"));

    // The courier is back: his order selected, "Finalizar", and the
    // settlement's "Finalizar Lista de Pedidos".
    later(30 * 60);
    boxes.clear();
    QVERIFY(seleciona());
    bool acertado = false;
    whenModal<AcertoPedido>([&](AcertoPedido *a) {
        boxes.answerSim();
        child<QPushButton>(a, "pushButton_finalizar")->click();
        acertado = true;
        if (a->isVisible())
            a->close();
    });
    child<QPushButton>(&v, "pushButton_acertopedido")->click();
    QVERIFY2(acertado, qPrintable(boxes.texts().join('|')));
    QCOMPARE(scalar(QStringLiteral("select status from pedido where id_pedido=%1").arg(m_entrega)),
             int(Status::Finalizado));
    // The card payment stays as it was taken.
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(concat_ws('|', id_modopag, valor, id_caixa)) from formapagto"
                                        " where id_pedido=%1")
                             .arg(m_entrega))
                 .toString(),
             QStringLiteral("2|50.00|%1").arg(m_caixa));
}

void TestE2e::registerShowsTheDaysSums()
{
    MessageRecorder boxes;
    later(60);
    user_tipo = Role::Caixa;
    QCOMPARE(user_id, m_caixa);
    Venda v(nullptr);
    // The shift is open: the register key opens it without asking. The
    // cashier counts the drawer (cash) and the card slips.
    Registro lido, contado;
    whenModal<Caixa>([&](Caixa *c) {
        lido.ler(c);
        typeOnKeypad(QStringLiteral("160.6"));
        c->findChild<QPushButton *>(QStringLiteral("pushButton_totaldinheiro"))->click();
        typeOnKeypad(QStringLiteral("113.8"));
        c->findChild<QPushButton *>(QStringLiteral("pushButton_totalcartao"))->click();
        contado.ler(c);
        shot(c, QStringLiteral("caixa_fim"));
        c->close();
    });
    child<QPushButton>(&v, "pushButton_caixa")->click();
    QVERIFY(lido.aberto);
    QVERIFY2(!boxes.sawText(QStringLiteral("Confirma abertura de Caixa?")), qPrintable(boxes.texts().join('|')));
    // Every order of the day is finished.
    QVERIFY2(!boxes.sawText(QStringLiteral("Existem pedidos não finalizados!")), qPrintable(boxes.texts().join('|')));
    // Cash: the counter sale (60, paid with 100) and the second table (50.60,
    // paid with 100); card: the first table's bill by debit card (63.80) and
    // the delivery by credit card (50).
    QCOMPARE(lido.abertura, QStringLiteral("50,00"));
    QCOMPARE(lido.dinheiro, QStringLiteral("110,60"));
    QCOMPARE(lido.cartao, QStringLiteral("113,80"));
    QCOMPARE(lido.subtotal, QStringLiteral("160,60"));
    QCOMPARE(lido.parcial, QStringLiteral("274,40"));
    // Counted as expected: nothing is missing.
    QCOMPARE(contado.saldoDinheiro, QStringLiteral("0,00"));
    QCOMPARE(contado.saldoCartao, QStringLiteral("0,00"));
    QCOMPARE(contado.resultado, QStringLiteral("0,00"));
    QCOMPARE(m_db.scalar(QStringLiteral("select concat(venda_dinheiro, ':', total_dinheiro, ':', venda_cartao, ':',"
                                        " total_cartao) from fechamentocaixa where id_usuario=%1")
                             .arg(m_caixa))
                 .toString(),
             QStringLiteral("110.60:160.60:113.80:113.80"));
}

QTEST_MAIN(TestE2e)
#include "tst_e2e.moc"
