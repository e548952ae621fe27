// The sales window on the private MariaDB: the menu search and its debounce,
// the roads into the cart (weighed, variable price, flavour choice, a single
// barcode hit), the cart total with the multi-flavour rule, line removal with
// orphaned add-ons, free delivery and the quantity promotion of table orders.
#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "common/formatters.h"
#include "orders/pedidoonline.h"
#include "sales/cartcolumns.h"
#include "sales/carttable.h"
#include "sales/inserirextras.h"
#include "sales/precovariavel.h"
#include "sales/venda.h"
#include "shell/principal.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/sessioncounters.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testhelpers.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QWindow>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(CartTable::Campo)

namespace {
const QString kHost = QStringLiteral("caixa01");
// A Tuesday.
const QDateTime kNow(QDate(2022, 3, 15), QTime(12, 0));
constexpr int kUser = 7;

// Menu entries of the fixture (cardapio ids).
enum Entry {
    Calabresa = 1, Mussarela = 2, Portuguesa = 3, Refri = 4, Inativo = 5, Domingo = 6, Pesado = 7, SucoBebidas = 8,
    Borda = 9, Catupiry = 10,
    // The same variable-price entry placed among the pizzas as well.
    Variavel = 11,
    // The drink's code in another size.
    RefriGarrafa = 12
};

void clickKeys(Keypad *k, const QString &keys)
{
    for (const QChar c : keys)
        k->findChild<QPushButton *>(QStringLiteral("pushButtonKey%1").arg(c))->click();
}

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

QVariant cartValue(const QString &column, int idCardapio)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select %1 from cart where id_cardapio=:id").arg(column));
    q.bindValue(QStringLiteral(":id"), idCardapio);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

int cartRows()
{
    QSqlQuery q(QStringLiteral("select count(*) from cart"));
    return q.next() ? q.value(0).toInt() : -1;
}

// One cart row as the flavours dialog writes it: one hora and one item key
// for every row of the item.
int addCartRow(int idCardapio, float qde, float preco, qint64 hora, int chave, const QString &obs = QString())
{
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                             " preco, hostname, vendafrac, chave_item) values (:u, 0, 0, :c, :q, :o, :h, :p, :host,"
                             " 1, :k)"));
    q.bindValue(QStringLiteral(":u"), kUser);
    q.bindValue(QStringLiteral(":c"), idCardapio);
    q.bindValue(QStringLiteral(":q"), qde);
    q.bindValue(QStringLiteral(":o"), obs);
    q.bindValue(QStringLiteral(":h"), hora);
    q.bindValue(QStringLiteral(":p"), preco);
    q.bindValue(QStringLiteral(":host"), kHost);
    q.bindValue(QStringLiteral(":k"), chave);
    return q.exec() ? q.lastInsertId().toInt() : 0;
}

void refresh(Venda &v)
{
    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    v.showcart(child<QTableWidget>(&v, "tableWidget_carrinho_2"));
    v.calculatotal();
    v.AtualizaTotal(1, child<QLabel>(&v, "label_total_2"), child<QLabel>(&v, "label_valorentrega_2"),
                    child<QLabel>(&v, "label_valor_2"));
}

// Pays the next payment dialog in cash, R$ 100,00 typed on its keypad;
// pago tells whether the dialog took the payment.
void payInCash(bool &pago)
{
    whenModal<FechamentoConta>([&pago](FechamentoConta *f) {
        whenModal<Keypad>([](Keypad *k) {
            clickKeys(k, QStringLiteral("100"));
            k->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter"))->click();
        });
        auto *modos = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        modos->setCurrentIndex(modos->findData(int(Pagto::Dinheiro)));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, modos->currentIndex()));
        f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
        pago = f->LeStatusConta();
        if (!pago)
            f->reject();
    });
}

// Selects the menu rows of the given entries, in this order.
bool pick(Venda &v, const QList<int> &entries)
{
    auto *view = child<QTableView>(&v, "tableView_cardapio_2");
    QSqlQueryModel *m = v.cardapioModel();
    view->selectionModel()->clearSelection();
    for (int id : entries) {
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toInt() == id)
                row = r;
        if (row < 0)
            return false;
        view->selectionModel()->select(m->index(row, 2), QItemSelectionModel::Select);
    }
    return true;
}

void doubleClick(Venda &v)
{
    auto *view = child<QTableView>(&v, "tableView_cardapio_2");
    QMetaObject::invokeMethod(&v, "on_tableView_cardapio_2_doubleClicked", Q_ARG(QModelIndex, view->currentIndex()));
}

void chooseGroup(Venda &v, int idMenu)
{
    auto *combo = child<QComboBox>(&v, "comboBox_menu_2");
    combo->setCurrentIndex(combo->findData(idMenu));
    QMetaObject::invokeMethod(&v, "on_comboBox_menu_2_activated", Q_ARG(QString, combo->currentText()));
}

QStringList column(QTableWidget *w, int c)
{
    QStringList out;
    for (int r = 0; r < w->rowCount(); ++r)
        out << (w->item(r, c) ? w->item(r, c)->text() : QString());
    return out;
}
} // namespace

class TestVenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainDialogOpensTheSalesWindow();
    void formFrameAndShortcuts();
    void onlineOrdersButtonOpensTheList();
    void escapeAsksBeforeLeaving();
    void closeButtonAsks_data();
    void closeButtonAsks();
    void mainDialogComesBackFromTheSalesWindow();
    void mainDialogComesBackRestoredOnACashiersWorkstation();
    void f7KeySendsTheSale();
    void cashierRoadInFewRoundTrips();
    void finishedOrdersReadWhenTheirTabIsShown();
    void finishedOrdersTabShownByTheKeyboardOrAFailedRead();
    void searchWaitsForTheTextToSettle();
    void searchFiltersGroupSizeAndType();
    void garmentBarcodeHitGoesToTheCart();
    void weighedItem();
    void weighedItemKeypadClosed();
    void variablePrice_data();
    void variablePrice();
    void flavourChoice();
    void flavourChoiceEmpty();
    void olderSelectionTableRemove();
    void cartTotalSeveralFlavours_data();
    void cartTotalSeveralFlavours();
    void cartPriceColumns_data();
    void cartPriceColumns();
    void rowsOfTheSameSecondStayApart();
    void cartTableRules_data();
    void cartTableRules();
    void cartDrawnByItsChangesEqualsDrawnAnew_data();
    void cartDrawnByItsChangesEqualsDrawnAnew();
    void addOnsAndPromotionDifference();
    void removeItemTakesItsAddOns();
    void removeOneFlavourKeepsTheItem();
    void removeRollsBackOnFailure();
    void clearCart();
    void freeDelivery_data();
    void freeDelivery();
    void freeDeliveryWindowClosesWhileOpen();
    void quantityPromotion_data();
    void quantityPromotion();

private:
    void setWindow(const QString &inicio, const QString &fim, const QString &minimo, const QString &dias);

    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void TestVenda::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    Workstation::setHostName(kHost);
    const int today = 1 << (kNow.date().dayOfWeek() - 1);
    const int sunday = 64;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into tipo (id_tipo, tipo) values (1,'Pizza'),(2,'Bebida'),(3,'Frios'),(4,'Borda');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1,'Grande'),(2,'Lata'),(3,'Kg'),(4,'Única');\n"
        "insert into item (id_item, id_tipo, item_nome, item_descricao) values"
        " (1,1,'PIZZA CALABRESA','calabresa e cebola'),(2,1,'PIZZA MUSSARELA','queijo'),"
        " (3,1,'PIZZA PORTUGUESA','ovo e presunto'),(4,2,'REFRIGERANTE COLA','lata 350ml'),"
        " (5,1,'PIZZA FORA DE LINHA',''),(6,1,'PIZZA DE DOMINGO',''),(7,3,'QUEIJO PRATO','fatiado'),"
        " (8,2,'SUCO DA CASA','preço do dia'),(9,4,'BORDA CHEDDAR',''),(10,4,'BORDA CATUPIRY','');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco, ativo, diasemana, vendafrac, variavel,"
        " cbarraspreco, promocao, promoligado) values"
        " (1,1,1,'101',30,1,127,1,0,'789001',0,0),(2,2,1,'102',36,1,127,1,0,NULL,0,0),"
        " (3,3,1,'103',42,1,127,1,0,NULL,0,0),(4,4,2,'201',6,1,127,1,0,'7894900011517',0,0),"
        " (5,5,1,'104',40,0,127,1,0,NULL,0,0),(6,6,1,'105',40,1,%1,1,0,NULL,0,0),"
        " (7,7,3,'301',40,1,127,0,0,NULL,0,0),(8,8,2,'202',0,1,127,1,1,NULL,0,0),"
        " (9,9,4,'401',8,1,127,1,0,NULL,10,1),(10,10,4,'402',7,1,127,1,0,NULL,0,0),"
        " (12,4,1,'201',10,0,127,1,0,NULL,0,0);\n"
        "insert into menu (id_menu, itemmenu, tipomenu, opcoes, sequencia, minsel) values"
        " (1,'Pizzas',1,3,1,0),(2,'Bebidas',1,1,2,0),(3,'Frios',1,1,3,0),(4,'Bordas',2,1,1,0);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1,1,1),(2,1,2),(3,1,3),(4,2,4),"
        " (5,1,5),(6,1,6),(7,3,7),(8,2,8),(9,4,9),(10,4,10),(11,1,8),(12,2,12);\n"
        "insert into usuario (id_usuario, username, nome, tipo, password, ativo) values"
        " (%2,'caixa','Caixa',4,'',1)")
                          .arg(sunday == today ? 1 : sunday)
                          .arg(kUser)));
    // Every item goes to a kitchen sector, so the window opens without the
    // printing-configuration warning.
    QVERIFY(m_db.exec(QStringLiteral("update item set cean='2'")));
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into usuario (username, nome, tipo, password, ativo) values"
                             " ('ger','Gerente',2,:p,1)"));
    q.bindValue(QStringLiteral(":p"), PasswordHash::hash(QStringLiteral("g9")));
    QVERIFY(q.exec());
}

void TestVenda::init()
{
    QVERIFY(m_db.clear({QStringLiteral("cart"), QStringLiteral("config"), QStringLiteral("promocao"),
                        QStringLiteral("pedido"), QStringLiteral("pedido_detalhe")}));
    Clock::set(kNow);
    user_id = kUser;
    user_tipo = Role::Caixa;
    user_logado = QStringLiteral("caixa");
    hostname = kHost;
    tipoloja = 0;
    config = 2;
    Qtde_mesas = 0;
}

void TestVenda::cleanup()
{
    Clock::set(QDateTime());
    QSqlQuery(QStringLiteral("drop trigger if exists cart_falha"));
}

void TestVenda::setWindow(const QString &inicio, const QString &fim, const QString &minimo, const QString &dias)
{
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::FreteGratisInicio, inicio));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::FreteGratisFim, fim));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::FreteGratisMinimo, minimo));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::FreteGratisDias, dias));
}

// ---------------------------------------------------------------- opening

void TestVenda::mainDialogOpensTheSalesWindow()
{
    MessageRecorder messages;
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::Auditoria, QStringLiteral("1")));
    QVERIFY(m_db.clear({QStringLiteral("auditoria")}));
    // The cart this user left here goes when the window opens; a sale in
    // progress on another workstation stays.
    QVERIFY(QueryUtility::InsertCart(user_id, Refri, 1, QString(), money(6), hostname, true));
    QVERIFY(QueryUtility::InsertCart(user_id, Refri, 1, QString(), money(6), QStringLiteral("outra"), true));
    {
        Principal p;
        auto *botao = p.findChild<QPushButton *>(QStringLiteral("pushButton_venda"));
        QVERIFY(botao->isEnabled());
        bool aberta = false;
        whenModal<Venda>([&](Venda *v) {
            aberta = true;
            QCOMPARE(v->windowTitle(), QStringLiteral("Vendas"));
            QCOMPARE(v->findChild<QTabWidget *>(QStringLiteral("tabWidget_2"))->currentIndex(), 0);
            QCOMPARE(v->modoAtendimento(), 1);
            v->close();
            QCOMPARE(cartRows(), 1);
            QCOMPARE(cartValue(QStringLiteral("hostname"), Refri).toString(), QStringLiteral("outra"));
        });
        botao->click();
        QVERIFY(aberta);
        QVERIFY(p.isHidden());
    }
    QDir::setCurrent(oldDir);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from auditoria where descricao='Fechando Venda'")).toInt(), 1);
    auditoria = false;
}

void TestVenda::formFrameAndShortcuts()
{
    Venda v(nullptr);
    auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
    QCOMPARE(tabs->count(), 10);
    // A food shop without tables or consignment clears the captions of the
    // tabs it does not use.
    const QStringList titulos = {"Atendimento", "Delivery/Retirada", "Diários", "", "", "", "", "", "Abertos",
                                 "Painel de Controle"};
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabText(i), titulos.at(i));
        // Tables, consignment and the garment shop's instalment tabs are
        // not this shop's.
        QCOMPARE(tabs->widget(i)->isEnabled(), i <= 2 || i >= 8);
    }
    const QList<QPair<const char *, QString>> atalhos = {
        {"pushButton_finalizarcompra_2", "F7"}, {"pushButton_inseriritem_2", "F9"}, {"pushButton_apagar_2", "F10"},
        {"pushButton_apagaritemcarrinho_2", "F11"}, {"pushButton_limparcarrinho_2", "F12"},
        {"pushButton_inserir_2", "?"}, {"pushButton_buscapedido", "Enter"}};
    for (const auto &a : atalhos)
        QCOMPARE(child<QPushButton>(&v, a.first)->shortcut().toString(), a.second);
    QCOMPARE(child<QLineEdit>(&v, "lineEdit_filtrar_2")->placeholderText(), QStringLiteral("Nome, código ou ingrediente"));
    QCOMPARE(child<QGroupBox>(&v, "groupBox_cardapio")->title(), QStringLiteral("Cardápio"));
    QVERIFY(child<QGroupBox>(&v, "groupBox_filtrar")->isHidden());
    auto *atendimento = child<QComboBox>(&v, "comboBox_atendimento");
    QCOMPARE(atendimento->count(), 2);
    QCOMPARE(atendimento->itemText(0), QStringLiteral("Balcão"));
    QCOMPARE(atendimento->itemData(1).toInt(), 0);
    for (const char *name : {"label_tcpserver", "label_ifoodpooling", "pushButton_aprovaCaixa", "comboBox_impressora_final2",
                             "tableWidget_mesadetalhe", "calendarWidget_crediario", "Imprimir", "checkBox_som"})
        QVERIFY2(v.findChild<QWidget *>(QLatin1String(name)), name);
}

void TestVenda::escapeAsksBeforeLeaving()
{
    MessageRecorder messages;
    Venda v(nullptr);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    messages.clear();
    // Escape went straight out of the screen, and with it out of the
    // program; it asks as "Fechar Sistema" does.
    messages.answerNao();
    QTest::keyClick(&v, Qt::Key_Escape);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Fechar Sistema")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma sair do sistema?")});
    QVERIFY(v.isVisible());
    QCOMPARE(v.estadoFechamento(), 0);
    // From the search field as well, where the cashier's hands are.
    auto *busca = child<QLineEdit>(&v, "lineEdit_filtrar_2");
    busca->setFocus();
    messages.answerSim();
    QTest::keyClick(busca, Qt::Key_Escape);
    QCOMPARE(messages.count(), 2);
    // Confirmed, the exit goes the way of "Fechar Sistema": the tick tells
    // the web shop and ends the program.
    QCOMPARE(v.estadoFechamento(), 1);
    QVERIFY(v.isVisible());
}

void TestVenda::closeButtonAsks_data()
{
    QTest::addColumn<int>("papel");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("aberta");   // the window after the answer
    QTest::addColumn<int>("fechamento"); // the exit asked for (as "Fechar Sistema")
    QTest::addColumn<bool>("menu");      // back to the main dialog
    const int caixa = Role::Caixa, garcom = Role::Garcom, admin = Role::Admin, gerente = Role::Gerente;
    QTest::newRow("cashier stays") << caixa << 1 << "Fechar Sistema" << true << 0 << false;
    QTest::newRow("cashier leaves") << caixa << 0 << "Fechar Sistema" << true << 1 << false;
    QTest::newRow("waiter leaves") << garcom << 0 << "Fechar Sistema" << true << 1 << false;
    QTest::newRow("admin back to the menu") << admin << 0 << "Fechar Vendas" << false << 0 << true;
    QTest::newRow("manager back to the menu") << gerente << 0 << "Fechar Vendas" << false << 0 << true;
    QTest::newRow("admin leaves") << admin << 1 << "Fechar Vendas" << true << 1 << false;
    QTest::newRow("admin cancels") << admin << 2 << "Fechar Vendas" << true << 0 << false;
}

// The title bar's close button went out of the program without a word; it
// asks as Escape does, and a manager may go back to the main dialog.
void TestVenda::closeButtonAsks()
{
    QFETCH(int, papel);
    QFETCH(int, resposta);
    QFETCH(QString, titulo);
    QFETCH(bool, aberta);
    QFETCH(int, fechamento);
    QFETCH(bool, menu);
    user_tipo = papel;
    MessageRecorder messages;
    Venda v(nullptr);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    messages.clear();
    messages.answer(resposta);
    // As the window system closes it: a spontaneous close event.
    v.windowHandle()->close();
    QCOMPARE(messages.titles(), QStringList{titulo});
    if (titulo == QLatin1String("Fechar Vendas"))
        QCOMPARE(messages.messages().first().customButtons,
                 (QStringList{QStringLiteral("Menu Principal"), QStringLiteral("Sair do Sistema"),
                              QStringLiteral("Cancelar")}));
    else
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Confirma sair do sistema?")});
    QCOMPARE(v.isVisible(), aberta);
    QCOMPARE(v.estadoFechamento(), fechamento);
    QCOMPARE(v.voltarAoMenu(), menu);
    // The program's own close does not ask.
    if (aberta) {
        messages.clear();
        v.close();
        QCOMPARE(messages.count(), 0);
        QVERIFY(!v.isVisible());
    }
}

// "Menu Principal" ends the sales window and asks the main dialog back,
// which the login window then runs again.
void TestVenda::mainDialogComesBackFromTheSalesWindow()
{
    user_tipo = Role::Admin;
    MessageRecorder messages;
    // The main dialog opens the shop connection of the connection file.
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    {
        Principal p;
        QVERIFY(!p.reabrirMenu());
        bool aberta = false;
        whenModal<Venda>([&](Venda *v) {
            aberta = true;
            QVERIFY(QTest::qWaitForWindowExposed(v));
            messages.answer(0);
            v->windowHandle()->close();
        });
        child<QPushButton>(&p, "pushButton_venda")->click();
        QVERIFY(aberta);
        QVERIFY(p.reabrirMenu());
        QVERIFY(!p.reabrirMenu());
    }
    QDir::setCurrent(oldDir);
}

// A cashier's workstation starts with the main dialog minimised under the
// sales screen. A manager who takes the screen over ("Trocar Usuário") and
// asks for "Menu Principal" gets the dialog on the screen, not minimised
// (with no task bar it was not seen at all, the program still running).
void TestVenda::mainDialogComesBackRestoredOnACashiersWorkstation()
{
    user_tipo = Role::Caixa;
    MessageRecorder messages;
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    {
        Principal p;
        QVERIFY(p.windowState() & Qt::WindowMinimized);
        bool aberta = false;
        whenModal<Venda>([&](Venda *v) {
            aberta = true;
            QVERIFY(QTest::qWaitForWindowExposed(v));
            user_tipo = Role::Admin;
            messages.answer(0);
            v->windowHandle()->close();
        });
        child<QPushButton>(&p, "pushButton_venda")->click();
        QVERIFY(aberta);
        QVERIFY(p.reabrirMenu());
        QVERIFY(!(p.windowState() & Qt::WindowMinimized));
    }
    user_tipo = Role::Admin;
    QDir::setCurrent(oldDir);
}

void TestVenda::f7KeySendsTheSale()
{
    MessageRecorder messages;
    // The cashier's shift is open, so the key goes straight to the payment.
    QVERIFY(m_db.exec(QStringLiteral("insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (%1, %2, %2)")
                          .arg(kUser)
                          .arg(kNow.toSecsSinceEpoch())));
    Venda v(nullptr);
    QVERIFY(addCartRow(Calabresa, 1, 40, kNow.toSecsSinceEpoch(), 1));
    refresh(v);
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    messages.clear();
    bool cobrou = false;
    whenModal<FechamentoConta>([&cobrou](FechamentoConta *f) {
        cobrou = true;
        f->reject();
    });
    // The key, not the button, from the search field where the cashier types.
    child<QLineEdit>(&v, "lineEdit_filtrar_2")->setFocus();
    QTest::keyClick(v.windowHandle(), Qt::Key_F7);
    QTRY_VERIFY(cobrou);
    QVERIFY(m_db.exec(QStringLiteral("delete from fechamentocaixa;\ndelete from cart")));
}

namespace {
// Round trips of the default connection since before, as the server counts
// them (statements, server-side prepares and resets), the counters' own
// statement left out.
qlonglong idasDesde(const SessionCounters &before)
{
    const SessionCounters after = SessionCounters::read();
    return after.questions + after.prepares + after.resets - before.questions - before.prepares - before.resets - 1;
}
} // namespace

// The cashier's road through the real screens in few round trips, counted
// by the server: the sales screen opened, two pizzas each through the
// flavours dialog, the finishing key with a cash payment.
void TestVenda::cashierRoadInFewRoundTrips()
{
    MessageRecorder messages;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (%1, %2, %2);\n"
        "delete from impressoras;\ndelete from lugar_prt;\ndelete from modo_pag;\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values"
        " (1, 'balcao', 'Balcao', '%3', '127.0.0.1/9100:15', 6);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) select seq, '%3', 1 from seq_1_to_23;\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1), ('CARTÃO', 2, 2, 1)")
                          .arg(kUser)
                          .arg(kNow.toSecsSinceEpoch())
                          .arg(kHost)));
    SessionCounters antes = SessionCounters::read();
    auto v = std::make_unique<Venda>(nullptr);
    v->show();
    QCoreApplication::processEvents();
    const qlonglong abrir = idasDesde(antes);
    QVERIFY2(abrir <= 20, qPrintable(QString::number(abrir)));

    chooseGroup(*v, 1);
    for (int entrada : {Calabresa, Mussarela}) {
        whenModal<InserirExtras>([](InserirExtras *x) {
            x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
            if (x->isVisible())
                x->reject();
        });
        antes = SessionCounters::read();
        QVERIFY(pick(*v, {entrada}));
        doubleClick(*v);
        child<QPushButton>(v.get(), "pushButton_inseriritem_2")->click();
        const qlonglong item = idasDesde(antes);
        QVERIFY2(item <= 8, qPrintable(QString::number(item)));
    }
    QCOMPARE(cartRows(), 2);
    QCOMPARE(child<QTableWidget>(v.get(), "tableWidget_carrinho_2")->rowCount(), 2);

    bool pago = false;
    payInCash(pago);
    antes = SessionCounters::read();
    child<QPushButton>(v.get(), "pushButton_finalizarcompra_2")->click();
    const qlonglong finalizar = idasDesde(antes);
    QVERIFY2(pago, qPrintable(messages.texts().join(QLatin1Char('|'))));
    // The sale's mark, by which a lost commit answer is settled, is one.
    QVERIFY2(finalizar <= 13, qPrintable(QString::number(finalizar)));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pedido_detalhe")).toInt(), 2);
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from fila_impressao")).toInt() > 0, true);
    QCOMPARE(cartRows(), 0);
    v.reset();
    QVERIFY(m_db.exec(QStringLiteral("delete from fechamentocaixa;\ndelete from fila_impressao;\n"
                                     "delete from impressoras;\ndelete from lugar_prt;\ndelete from modo_pag")));
}

namespace {
// A finished order of the day, an hour before now, as the sale writer
// leaves it.
bool addFinishedOrder(const QString &total)
{
    return TestHelpers::run(QStringLiteral("insert into pedido (total, entrega, desconto, servico, voucher, status,"
                                           " pagamento, id_cliente, id_endereco, id_mesa, user_caixa, user_entrada,"
                                           " horario) values (%1, 0, 0, 0, 0, %2, %3, 0, 0, 0, 'caixa', 'caixa', %4)")
                                .arg(total)
                                .arg(int(Status::Finalizado))
                                .arg(int(Pagto::Dinheiro))
                                .arg(kNow.addSecs(-3600).toSecsSinceEpoch()));
}

int finishedRows(Venda &v)
{
    const QAbstractItemModel *m = child<QTableView>(&v, "tableView_finalizados")->model();
    return m ? m->rowCount() : 0;
}

// The tab bar clicked as the cashier clicks it (press: the tab's read, then
// the tab shown).
void clickTab(Venda &v, int index)
{
    QTabBar *bar = child<QTabWidget>(&v, "tabWidget_2")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

constexpr int kAbaDiarios = 2;

// A total not read shows no figure (not "R$ 0,00").
bool semValor(const QString &texto)
{
    return !texto.contains(QRegularExpression(QStringLiteral("\\d")));
}
} // namespace

// The day's finished orders show only on their tab: the opening does not
// read them; the tab shows the day's list and totals when it is opened, and
// opened again after a sale through the screen it lists that sale too.
void TestVenda::finishedOrdersReadWhenTheirTabIsShown()
{
    MessageRecorder messages;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into fechamentocaixa (id_usuario, horario, hor_abertura) values (%1, %2, %2);\n"
        "delete from impressoras;\ndelete from lugar_prt;\ndelete from modo_pag;\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values"
        " (1, 'balcao', 'Balcao', '%3', '127.0.0.1/9100:15', 6);\n"
        "insert into lugar_prt (cod_botao, hostname, id_impressora) select seq, '%3', 1 from seq_1_to_23;\n"
        "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values ('DINHEIRO', 1, 1, 1), ('CARTÃO', 2, 2, 1)")
                          .arg(kUser)
                          .arg(kNow.toSecsSinceEpoch())
                          .arg(kHost)));
    QVERIFY(addFinishedOrder(QStringLiteral("20")));
    auto v = std::make_unique<Venda>(nullptr);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    messages.clear();
    auto *tabs = child<QTabWidget>(v.get(), "tabWidget_2");
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(tabs->isTabEnabled(kAbaDiarios));
    // Not read: no list, no totals, and the day it will show.
    QCOMPARE(finishedRows(*v), 0);
    QVERIFY(semValor(child<QLabel>(v.get(), "label_finaltotalvalor")->text()));
    QCOMPARE(child<QLabel>(v.get(), "label_inicio")->text(), QStringLiteral("Data: 15/03/2022"));

    clickTab(*v, kAbaDiarios);
    QTRY_COMPARE(tabs->currentIndex(), kAbaDiarios);
    QCOMPARE(finishedRows(*v), 1);
    QCOMPARE(child<QLabel>(v.get(), "label_finaltotalvalor")->text(), QStringLiteral("R$ 20,00"));
    QCOMPARE(messages.count(), 0);

    // A sale through the screen, then the tab opened again.
    clickTab(*v, 0);
    QTRY_COMPARE(tabs->currentIndex(), 0);
    chooseGroup(*v, 1);
    whenModal<InserirExtras>([](InserirExtras *x) {
        x->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        if (x->isVisible())
            x->reject();
    });
    QVERIFY(pick(*v, {Calabresa}));
    doubleClick(*v);
    child<QPushButton>(v.get(), "pushButton_inseriritem_2")->click();
    QCOMPARE(cartRows(), 1);
    bool pago = false;
    payInCash(pago);
    child<QPushButton>(v.get(), "pushButton_finalizarcompra_2")->click();
    QVERIFY2(pago, qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from pedido")).toInt(), 2);
    const QString soma = Money::fromVariant(m_db.scalar(QStringLiteral("select sum(total) from pedido"))).toReais();
    clickTab(*v, kAbaDiarios);
    QTRY_COMPARE(tabs->currentIndex(), kAbaDiarios);
    QCOMPARE(finishedRows(*v), 2);
    QCOMPARE(child<QLabel>(v.get(), "label_finaltotalvalor")->text(), soma);
    QVERIFY(soma != QStringLiteral("R$ 20,00"));
    v.reset();
    QVERIFY(m_db.exec(QStringLiteral("delete from fechamentocaixa;\ndelete from fila_impressao;\n"
                                     "delete from impressoras;\ndelete from lugar_prt;\ndelete from modo_pag")));
}

// The tab shown without a click on it (the keyboard, the wheel over the bar)
// still gets the day's list, once; a list that could not be read is said
// so, and the next opening of the tab reads it.
void TestVenda::finishedOrdersTabShownByTheKeyboardOrAFailedRead()
{
    QVERIFY(addFinishedOrder(QStringLiteral("20")));
    QVERIFY(addFinishedOrder(QStringLiteral("15.50")));
    MessageRecorder messages;
    {
        Venda v(nullptr);
        messages.clear();
        auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
        QCOMPARE(finishedRows(v), 0);
        tabs->setCurrentIndex(kAbaDiarios);
        QCOMPARE(finishedRows(v), 2);
        QCOMPARE(child<QLabel>(&v, "label_finaltotalvalor")->text(), QStringLiteral("R$ 35,50"));
        // Shown again by the keyboard, it shows what it read: the refresh
        // is the tab's click, its button and its filters, as ever.
        QVERIFY(addFinishedOrder(QStringLiteral("1")));
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(kAbaDiarios);
        QCOMPARE(finishedRows(v), 2);
        QMetaObject::invokeMethod(&v, "on_tabWidget_2_tabBarClicked", Q_ARG(int, kAbaDiarios));
        QCOMPARE(finishedRows(v), 3);
    }
    QCOMPARE(messages.count(), 0);
    {
        Venda v(nullptr);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        messages.clear();
        auto *tabs = child<QTabWidget>(&v, "tabWidget_2");
        {
            TestHelpers::HideTable hidden(QStringLiteral("pedido"));
            QVERIFY(hidden.ok());
            clickTab(v, kAbaDiarios);
            QTRY_COMPARE(tabs->currentIndex(), kAbaDiarios);
        }
        // Said once, not taken for an empty day.
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Erro na leitura dos pedidos! A lista não foi atualizada.")});
        QCOMPARE(finishedRows(v), 0);
        QVERIFY(semValor(child<QLabel>(&v, "label_finaltotalvalor")->text()));
        clickTab(v, 0);
        QTRY_COMPARE(tabs->currentIndex(), 0);
        clickTab(v, kAbaDiarios);
        QTRY_COMPARE(tabs->currentIndex(), kAbaDiarios);
        QCOMPARE(finishedRows(v), 3);
        QCOMPARE(child<QLabel>(&v, "label_finaltotalvalor")->text(), QStringLiteral("R$ 36,50"));
        QCOMPARE(messages.count(), 1);
    }
}

void TestVenda::onlineOrdersButtonOpensTheList()
{
    MessageRecorder boxes;
    Venda v(nullptr);
    v.setAbreListaOnline(&PedidoOnline::abrirLista);
    auto *botao = child<QPushButton>(&v, "pushButton_atendonline");
    QVERIFY(botao->isEnabled());
    bool abriu = false;
    whenModal<PedidoOnline>([&abriu](PedidoOnline *lista) {
        abriu = true;
        lista->close();
    });
    botao->click();
    QVERIFY(abriu);
}

// ---------------------------------------------------------------- search

void TestVenda::searchWaitsForTheTextToSettle()
{
    MessageRecorder messages;
    Venda v(nullptr);
    QSqlQueryModel *m = v.cardapioModel();
    // The first search lists every active entry on sale today, of every
    // group when the combo's first group is chosen.
    QCOMPARE(child<QLabel>(&v, "label_maxsel_2")->text(), QStringLiteral("3"));
    QCOMPARE(m->rowCount(), 4);

    auto *filtro = child<QLineEdit>(&v, "lineEdit_filtrar_2");
    filtro->setText(QStringLiteral("mussa"));
    // The search's ticks (every 100 ms) while the text stays: the first sees
    // it change, and the next ones wait for it to settle.
    for (int tick = 0; tick < 3; ++tick)
        QVERIFY(QMetaObject::invokeMethod(&v, "SearchItem"));
    QCOMPARE(m->rowCount(), 4); // still typing
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(), 1, 5000);
    QCOMPARE(m->data(m->index(0, 0)).toInt(), int(Mussarela));

    // Every word in the name, or the whole text in description or code.
    filtro->setText(QStringLiteral("pizza calab"));
    QTRY_COMPARE_WITH_TIMEOUT(m->data(m->index(0, 0)).toInt(), int(Calabresa), 5000);
    QCOMPARE(m->rowCount(), 1);
    filtro->setText(QStringLiteral("ovo e"));
    QTRY_COMPARE_WITH_TIMEOUT(m->data(m->index(0, 0)).toInt(), int(Portuguesa), 5000);
    QCOMPARE(m->rowCount(), 1);

    // Inactive entries and entries not on sale today never show.
    filtro->setText(QStringLiteral("pizza"));
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(), 3, 5000);
    QStringList nomes;
    for (int r = 0; r < m->rowCount(); ++r)
        nomes << m->data(m->index(r, 2)).toString();
    QVERIFY(!nomes.contains(QStringLiteral("PIZZA FORA DE LINHA")));
    QVERIFY(!nomes.contains(QStringLiteral("PIZZA DE DOMINGO")));
    QCOMPARE(messages.count(), 0);
}

void TestVenda::searchFiltersGroupSizeAndType()
{
    Venda v(nullptr);
    QSqlQueryModel *m = v.cardapioModel();
    chooseGroup(v, 2);
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(child<QLabel>(&v, "label_maxsel_2")->text(), QStringLiteral("1"));
    QVERIFY(child<QGroupBox>(&v, "groupBox_itensselec")->isHidden());
    auto *view = child<QTableView>(&v, "tableView_cardapio_2");
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(!view->isColumnHidden(2));
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Preço"));
    // The size shows, right after the name, so two sizes of a pizza are
    // told apart; the search again keeps it there.
    QVERIFY(!view->isColumnHidden(8));
    QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Tamanho"));
    const auto depoisDoNome = [view]() {
        const QHeaderView *h = view->horizontalHeader();
        return h->visualIndex(2) < h->visualIndex(8) && h->visualIndex(8) < h->visualIndex(4);
    };
    QVERIFY(depoisDoNome());
    chooseGroup(v, 2);
    QVERIFY(depoisDoNome());

    chooseGroup(v, 1);
    QVERIFY(!child<QGroupBox>(&v, "groupBox_itensselec")->isHidden());
    auto *tipo = child<QComboBox>(&v, "comboBox_tipo_2");
    QCOMPARE(tipo->itemText(0), QStringLiteral("Tipos"));
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Bebida")));
    QMetaObject::invokeMethod(&v, "on_comboBox_tipo_2_activated", Q_ARG(QString, tipo->currentText()));
    // The one drink placed among the pizzas.
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->data(m->index(0, 0)).toInt(), int(Variavel));
}

void TestVenda::garmentBarcodeHitGoesToTheCart()
{
    tipoloja = 1;
    Venda v(nullptr);
    chooseGroup(v, 2);
    auto *filtro = child<QLineEdit>(&v, "lineEdit_filtrar_2");
    filtro->setText(QStringLiteral("7894900011517"));
    QTRY_COMPARE_WITH_TIMEOUT(cartRows(), 1, 5000);
    QCOMPARE(cartValue(QStringLiteral("qde"), Refri).toDouble(), 1.0);
    QCOMPARE(cartValue(QStringLiteral("vendafrac"), Refri).toInt(), 1);
    QCOMPARE(cartValue(QStringLiteral("preco"), Refri).toDouble(), 6.0);
    QVERIFY(filtro->text().isEmpty());
    QCOMPARE(v.totalCarrinho(), money(6.0f));
    // The same code read again at once is a second unit of its own.
    filtro->setText(QStringLiteral("7894900011517"));
    QTRY_COMPARE_WITH_TIMEOUT(cartRows(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(v.totalCarrinho(), money(12.0f), 5000);
    QCOMPARE(child<QTableWidget>(&v, "tableWidget_carrinho_2")->rowCount(), 2);
    // Garment shops show no flavours but items.
    QCOMPARE(child<QLabel>(&v, "label_sabores")->text(), QStringLiteral("Itens:"));
}

// ---------------------------------------------------------------- roads into the cart

void TestVenda::weighedItem()
{
    Venda v(nullptr);
    chooseGroup(v, 3);
    QVERIFY(pick(v, {Pesado}));
    whenModal<Keypad>([](Keypad *k) {
        clickKeys(k, QStringLiteral("350"));
        k->findChild<QPushButton *>(QStringLiteral("pushButtonKeyEnter"))->click();
    });
    doubleClick(v);
    QCOMPARE(cartRows(), 1);
    QCOMPARE(cartValue(QStringLiteral("qde"), Pesado).toDouble(), 0.35);
    QCOMPARE(cartValue(QStringLiteral("preco"), Pesado).toDouble(), 40.0);
    QCOMPARE(cartValue(QStringLiteral("obs"), Pesado).toString(), QString());
    QCOMPARE(cartValue(QStringLiteral("vendafrac"), Pesado).toInt(), 0);
    QCOMPARE(cartValue(QStringLiteral("id_cliente"), Pesado).toInt(), 0);
    QCOMPARE(cartValue(QStringLiteral("id_endereco"), Pesado).toInt(), 0);
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    QCOMPARE(cart->rowCount(), 1);
    QCOMPARE(cart->item(0, 0)->text(), QStringLiteral("0,35"));
    QCOMPARE(child<QLabel>(&v, "label_valor_2")->text(), QStringLiteral("14,00"));
}

void TestVenda::weighedItemKeypadClosed()
{
    Venda v(nullptr);
    chooseGroup(v, 3);
    QVERIFY(pick(v, {Pesado}));
    whenModal<Keypad>([](Keypad *k) { k->close(); });
    doubleClick(v);
    QCOMPARE(cartRows(), 0);
}

void TestVenda::variablePrice_data()
{
    QTest::addColumn<QString>("preco");
    // A price of 0 or less asks a manager: "" no question, "-" cancelled,
    // otherwise the password typed.
    QTest::addColumn<QString>("autoriza");
    QTest::addColumn<bool>("gravou");
    QTest::addColumn<double>("gravado");
    QTest::newRow("12,50") << QStringLiteral("12,50") << QString() << true << 12.5;
    // Typed the Brazilian way: a dot groups thousands, and a point before
    // the centavos is refused as ambiguous.
    QTest::newRow("12.5") << QStringLiteral("12.5") << QString() << false << 0.0;
    QTest::newRow("1.500") << QStringLiteral("1.500") << QString() << true << 1500.0;
    QTest::newRow("two commas") << QStringLiteral("1,2,5") << QString() << false << 0.0;
    QTest::newRow("a letter") << QStringLiteral("12a") << QString() << false << 0.0;
    QTest::newRow("empty, cancelled") << QString() << QStringLiteral("-") << false << 0.0;
    QTest::newRow("zero, wrong password") << QStringLiteral("0") << QStringLiteral("x") << false << 0.0;
    // A negative line is refused before any question, a manager or not.
    QTest::newRow("negative") << QStringLiteral("-5") << QString() << false << 0.0;
    QTest::newRow("zero, manager") << QStringLiteral("0") << QStringLiteral("g9") << true << 0.0;
}

void TestVenda::variablePrice()
{
    QFETCH(QString, preco);
    QFETCH(QString, autoriza);
    QFETCH(bool, gravou);
    QFETCH(double, gravado);
    MessageRecorder messages;
    Venda v(nullptr);
    // An earlier flavour of another group goes with this road.
    QVERIFY(pick(v, {Calabresa}));
    doubleClick(v);
    QCOMPARE(child<QLabel>(&v, "label_sabores_2")->text(), QStringLiteral("1/1 PIZZA CALABRESA\n"));
    QVERIFY(pick(v, {Variavel}));

    bool ficouAberto = false;
    if (autoriza == QLatin1String("-")) {
        whenModal<PassWord>([](PassWord *d) {
            d->findChild<QPushButton *>(QStringLiteral("pushButton_cancelar"))->click();
        });
    } else if (!autoriza.isEmpty()) {
        whenModal<PassWord>([autoriza](PassWord *d) {
            auto *combo = d->findChild<QComboBox *>(QStringLiteral("comboBox_user"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("ger")));
            d->findChild<QLineEdit *>(QStringLiteral("lineEdit_pass"))->setText(autoriza);
            d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        });
    }
    whenModal<PrecoVariavel>([&](PrecoVariavel *d) {
        auto *spin = d->findChild<QSpinBox *>(QStringLiteral("spinBox_quant"));
        QCOMPARE(spin->value(), 1);
        spin->setValue(0);
        QCOMPARE(spin->value(), 1); // never below 1
        spin->setValue(2);
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_preco"))->setText(preco);
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_obs"))->setText(QStringLiteral("sem gelo"));
        d->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
        ficouAberto = d->isVisible();
        if (ficouAberto)
            d->close();
    });
    doubleClick(v);

    QCOMPARE(cartRows(), gravou ? 1 : 0);
    QCOMPARE(ficouAberto, !gravou);
    if (gravou) {
        QCOMPARE(cartValue(QStringLiteral("qde"), Variavel).toDouble(), 2.0);
        QCOMPARE(cartValue(QStringLiteral("preco"), Variavel).toDouble(), gravado);
        QCOMPARE(cartValue(QStringLiteral("obs"), Variavel).toString(), QStringLiteral("sem gelo"));
        QCOMPARE(cartValue(QStringLiteral("vendafrac"), Variavel).toInt(), 0);
        QCOMPARE(cartValue(QStringLiteral("id_cliente"), Variavel).toInt(), 0);
        QCOMPARE(v.totalCarrinho(), money(float(2 * gravado)));
    }
    if (!autoriza.isEmpty() && !gravou)
        QVERIFY(messages.sawText(QStringLiteral("autorização")));
    // The earlier flavour choice is gone.
    QCOMPARE(child<QLabel>(&v, "label_sabores_2")->text(), QStringLiteral("[escolha(s)]"));
}

void TestVenda::flavourChoice()
{
    Venda v(nullptr);
    auto *label = child<QLabel>(&v, "label_sabores_2");
    QVERIFY(pick(v, {Calabresa}));
    doubleClick(v);
    QCOMPARE(label->text(), QStringLiteral("1/1 PIZZA CALABRESA\n"));
    QVERIFY(pick(v, {Mussarela}));
    doubleClick(v);
    QCOMPARE(label->text(), QStringLiteral("1/2 PIZZA CALABRESA\n1/2 PIZZA MUSSARELA\n"));
    // A size or type choice keeps the flavours.
    QMetaObject::invokeMethod(&v, "on_comboBox_tamanho_2_activated", Q_ARG(QString, QString()));
    QCOMPARE(label->text(), QStringLiteral("1/2 PIZZA CALABRESA\n1/2 PIZZA MUSSARELA\n"));
    // F10 clears the choice and touches no cart row.
    child<QPushButton>(&v, "pushButton_apagar_2")->click();
    QCOMPARE(label->text(), QStringLiteral("[escolha(s)]"));
    // Two cells at once count as two picks.
    QVERIFY(pick(v, {Calabresa, Portuguesa}));
    doubleClick(v);
    QCOMPARE(label->text(), QStringLiteral("1/2 PIZZA CALABRESA\n1/2 PIZZA PORTUGUESA\n"));
    // A group change empties it too.
    chooseGroup(v, 2);
    QCOMPARE(label->text(), QStringLiteral("[escolha(s)]"));
    QCOMPARE(cartRows(), 0);
}

void TestVenda::flavourChoiceEmpty()
{
    MessageRecorder messages;
    Venda v(nullptr);
    auto *view = child<QTableView>(&v, "tableView_cardapio_2");
    view->selectionModel()->clearSelection();
    doubleClick(v);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Erro de seleção")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Favor selecionar pelo menos um sabor")});
}

// The older selection table's removal: the selected rows go, a table left
// without its main line is emptied, and the add-on model is given the
// screen's add-on query again (which nothing has run: no add-ons).
void TestVenda::olderSelectionTableRemove()
{
    MessageRecorder messages;
    Venda v(nullptr);
    QTableWidget tabela(3, 8);
    const QStringList tipos = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")};
    for (int r = 0; r < 3; ++r)
        tabela.setItem(r, 7, new QTableWidgetItem(tipos.at(r)));
    QVERIFY(QueryUtility::LeCardapio(4, QString(), QString(), QString(), v.adicionaisModel(), 1, 100));
    QVERIFY(v.adicionaisModel()->rowCount() > 0);
    int maximo = 3;

    // Nothing selected: said, and the table stays.
    v.ApagarItemSelecao(&maximo, &tabela);
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Apagar item")});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhum item selecionado")});
    QCOMPARE(tabela.rowCount(), 3);
    QCOMPARE(maximo, 0);
    QCOMPARE(v.adicionaisModel()->rowCount(), 0);

    // An add-on line goes alone; the main line's removal empties the table.
    QVERIFY(QueryUtility::LeCardapio(4, QString(), QString(), QString(), v.adicionaisModel(), 1, 100));
    maximo = 3;
    tabela.setCurrentCell(2, 7);
    v.ApagarItemSelecao(&maximo, &tabela);
    QCOMPARE(tabela.rowCount(), 2);
    QCOMPARE(maximo, 0);
    QCOMPARE(v.adicionaisModel()->rowCount(), 0);
    tabela.setCurrentCell(0, 7);
    v.ApagarItemSelecao(&maximo, &tabela);
    QCOMPARE(tabela.rowCount(), 0);
    QCOMPARE(messages.count(), 1);
}

// ---------------------------------------------------------------- the cart

void TestVenda::cartTotalSeveralFlavours_data()
{
    QTest::addColumn<int>("opcoes");
    QTest::addColumn<float>("unitario");
    QTest::newRow("Média") << 2 << 36.0f;
    QTest::newRow("Maior valor") << 0 << 42.0f;
}

void TestVenda::cartTotalSeveralFlavours()
{
    QFETCH(int, opcoes);
    QFETCH(float, unitario);
    config = opcoes;
    Venda v(nullptr);
    const qint64 hora = Clock::epoch();
    const int first = addCartRow(Calabresa, 1, 30, hora, 0);
    addCartRow(Mussarela, 1, 36, hora, first, QStringLiteral("sem cebola"));
    addCartRow(Portuguesa, 1, 42, hora, first);
    QSqlQuery(QStringLiteral("update cart set chave_item=%1").arg(first));
    refresh(v);
    QCOMPARE(v.totalCarrinho(), money(unitario));
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    QCOMPARE(cart->columnCount(), 8);
    QCOMPARE(cart->horizontalHeaderItem(3)->text(), QStringLiteral("Valor\nUnit."));
    QCOMPARE(column(cart, 2), (QStringList{QStringLiteral("1/3 PIZZA CALABRESA"), QStringLiteral("1/3 PIZZA MUSSARELA"),
                                           QStringLiteral("1/3 PIZZA PORTUGUESA")}));
    QCOMPARE(column(cart, 0), (QStringList{QStringLiteral("1"), QString(), QString()}));
    QCOMPARE(cart->item(0, 3)->text(), QString::number(unitario));
    QCOMPARE(cart->item(0, 4)->text(), QString::number(unitario));
    QCOMPARE(cart->item(1, 7)->text(), QStringLiteral("sem cebola"));
    QCOMPARE(child<QLabel>(&v, "label_valor_2")->text(), Money::fromDouble(unitario).toBr());
    QCOMPARE(child<QLabel>(&v, "label_total_2")->text(), Money::fromDouble(unitario).toBr());

    // The first row's quantity counts for the whole item.
    QSqlQuery(QStringLiteral("update cart set qde=2 where id_cart=%1").arg(first));
    refresh(v);
    QCOMPARE(v.totalCarrinho(), money(2 * unitario));
}

void TestVenda::cartPriceColumns_data()
{
    QTest::addColumn<float>("qtde");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("unitario");
    QTest::addColumn<QString>("item");
    // The cart's short plain form: no trailing zeros, every centavo kept.
    QTest::newRow("whole") << 2.0f << "30.00" << "30" << "60";
    QTest::newRow("tenths") << 1.0f << "35.90" << "35.9" << "35.9";
    QTest::newRow("centavos") << 3.0f << "33.33" << "33.33" << "99.99";
    QTest::newRow("a few centavos") << 1.0f << "0.05" << "0.05" << "0.05";
    QTest::newRow("weighed") << 0.35f << "12.90" << "12.9" << "4.52";
    // Six significant digits would show 12345.7 and lose a centavo.
    QTest::newRow("above ten thousand") << 1.0f << "12345.67" << "12345.67" << "12345.67";
}

void TestVenda::cartPriceColumns()
{
    QFETCH(float, qtde);
    QFETCH(QString, preco);
    QFETCH(QString, unitario);
    QFETCH(QString, item);
    Venda v(nullptr);
    QVERIFY(QueryUtility::InsertCart(user_id, Refri, qtde, QString(), *Money::fromPlain(preco), hostname, true));
    refresh(v);
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    QCOMPARE(cart->rowCount(), 1);
    QCOMPARE(cart->item(0, 3)->text(), unitario);
    QCOMPARE(cart->item(0, 4)->text(), item);
}

void TestVenda::rowsOfTheSameSecondStayApart()
{
    // Two quick single hits within one second (the clock is fixed here).
    Venda v(nullptr);
    QVERIFY(QueryUtility::InsertCart(user_id, Calabresa, 1, QString(), money(30), hostname, true));
    QVERIFY(QueryUtility::InsertCart(user_id, Portuguesa, 1, QString(), money(42), hostname, true));
    refresh(v);
    QCOMPARE(v.totalCarrinho(), money(72.0f));
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    QCOMPARE(column(cart, 2), (QStringList{QStringLiteral("PIZZA CALABRESA"), QStringLiteral("PIZZA PORTUGUESA")}));
    QCOMPARE(column(cart, 0), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
}

void TestVenda::cartTableRules_data()
{
    // Which columns a screen shows, in which order, and whether an add-on
    // shows its note: the rules of the lines are the same on every screen.
    using C = CartTable::Campo;
    QTest::addColumn<QVector<CartTable::Campo>>("campos");
    QTest::addColumn<bool>("obsDosAdicionais");
    QTest::newRow("sales screen's order")
        << QVector<C>{C::Qde, C::Codigo, C::Item, C::ValorUnit, C::ValorItem, C::Tamanho, C::Tipo, C::Obs} << true;
    QTest::newRow("make-order screen's order")
        << QVector<C>{C::Qde, C::Codigo, C::Item, C::Tipo, C::Tamanho, C::Obs, C::ValorUnit, C::ValorItem} << false;
}

// The shared cart drawing and rules on a cart as ReadCart returns it: a
// half-and-half with an extra and notes, a flavour row of the same item that
// comes after the extra, and two drinks.
void TestVenda::cartTableRules()
{
    QFETCH(QVector<CartTable::Campo>, campos);
    QFETCH(bool, obsDosAdicionais);
    QStandardItemModel cart(0, CartChave + 1);
    auto linha = [&cart](int tipomenu, double qde, const QString &nome, const QString &tipo, const QString &tamanho,
                         const QString &obs, const QString &preco, const QString &codigo, qint64 hora, int chave) {
        QList<QStandardItem *> itens;
        for (int c = 0; c <= CartChave; ++c)
            itens << new QStandardItem;
        auto set = [&itens](int c, const QVariant &v) { itens[c]->setData(v, Qt::DisplayRole); };
        set(CartId, cart.rowCount() + 1);
        set(CartTipoMenu, tipomenu);
        set(CartHora, hora);
        set(CartQde, qde);
        set(CartNome, nome);
        set(CartTipo, tipo);
        set(CartTamanho, tamanho);
        set(CartObs, obs);
        set(CartPreco, preco);
        set(CartCodigo, codigo);
        set(CartChave, chave);
        set(CartPromoLigado, false);
        cart.appendRow(itens);
    };
    linha(1, 1, "CALABRESA", "Pizza", "Grande", "", "30.00", "101", 100, 1);
    linha(1, 1, "MUSSARELA", "Pizza", "Grande", "sem cebola", "36.00", "102", 100, 1);
    linha(2, 1, "BORDA CHEDDAR", "Borda", "Única", "bem recheada", "8.00", "401", 100, 1);
    linha(1, 1, "PORTUGUESA", "Pizza", "Grande", "sem ovo", "42.00", "103", 100, 1);
    linha(1, 2, "REFRIGERANTE", "Bebida", "Lata", "", "6.00", "201", 200, 2);
    // The crust's promotion: normal 10, sold at 8.
    cart.setData(cart.index(2, CartPromoLigado), true);
    cart.setData(cart.index(2, CartPromocao), QStringLiteral("10.00"));

    CartTable::Colunas colunas;
    for (CartTable::Campo c : campos)
        colunas.colunas << CartTable::Coluna{c, QStringLiteral("c%1").arg(int(c))};
    colunas.quantidade = &Utility::quantidadeBr;
    colunas.obsDosAdicionais = obsDosAdicionais;
    QTableWidget table;
    CartTable::desenhar(&cart, &table, colunas, true);

    // By field: Qde, Código, Item, Tipo, Tamanho, Obs., Valor Unit., Valor Item.
    const QVector<QStringList> esperado{
        {"1", "101", "1/2 CALABRESA", "Pizza", "Grande", "", "33", "33"},
        {"", "", "1/2 MUSSARELA", "", "", "sem cebola", "", ""},
        {"1", "401", "BORDA CHEDDAR", "Borda", "", obsDosAdicionais ? "bem recheada" : "", "8", "8"},
        // Apart from its flavours the row counts no further flavour and adds
        // nothing to the price.
        {"", "", "PORTUGUESA", "", "", "sem ovo", "", ""},
        {"2", "201", "REFRIGERANTE", "Bebida", "Lata", "", "6", "12"}};
    QCOMPARE(table.rowCount(), esperado.size());
    QCOMPARE(table.columnCount(), campos.size());
    for (int c = 0; c < campos.size(); ++c) {
        QCOMPARE(table.horizontalHeaderItem(c)->text(), QStringLiteral("c%1").arg(int(campos.at(c))));
        const bool valor = campos.at(c) == CartTable::Campo::ValorUnit || campos.at(c) == CartTable::Campo::ValorItem;
        QCOMPARE(qobject_cast<NumberFormatDelegate *>(table.itemDelegateForColumn(c)) != nullptr, valor);
        for (int r = 0; r < esperado.size(); ++r) {
            QVERIFY(table.item(r, c));
            QCOMPARE(table.item(r, c)->text(), esperado.at(r).at(int(campos.at(c))));
        }
    }
    // The same rule prices the cart: 33 + 8 + 2 x 6, or the dearest half.
    QCOMPARE(Cart::total(&cart, true), money(53));
    QCOMPARE(Cart::total(&cart, false), money(56));
    QCOMPARE(Cart::diferencaPromocao(&cart), money(2));

    // Drawn again with fewer rows, the table keeps no line of before.
    cart.removeRows(1, 4);
    CartTable::desenhar(&cart, &table, colunas, true);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, campos.indexOf(CartTable::Campo::Item))->text(), QStringLiteral("CALABRESA"));
}

void TestVenda::cartDrawnByItsChangesEqualsDrawnAnew_data()
{
    // Each case: the cart as drawn, then as drawn again (rows by their
    // name, price and note; "+" before a name makes it a flavour of the
    // item above).
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("depois");
    const QStringList tres{"CALABRESA|30.00|", "+MUSSARELA|36.00|sem cebola", "REFRIGERANTE|6.00|"};
    QTest::newRow("one item more") << tres << (tres + QStringList{"SUCO|7.00|"});
    QTest::newRow("a wider item more")
        << tres << (tres + QStringList{"PIZZA ESPECIAL DA CASA COM QUATRO QUEIJOS E BORDA|123456.78|sem azeitona preta"});
    QTest::newRow("several items more") << QStringList{"CALABRESA|30.00|"}
                                        << (tres + QStringList{"SUCO|7.00|", "AGUA|3.00|gelada"});
    QTest::newRow("a line changed") << tres << QStringList{"CALABRESA|30.00|", "+MUSSARELA|36.00|bem assada", "REFRIGERANTE|6.00|"};
    QTest::newRow("a flavour joined") << tres << QStringList{"CALABRESA|30.00|", "+MUSSARELA|36.00|sem cebola",
                                                              "+PORTUGUESA|42.00|", "REFRIGERANTE|6.00|"};
    QTest::newRow("the wide line removed")
        << (tres + QStringList{"PIZZA ESPECIAL DA CASA COM QUATRO QUEIJOS E BORDA|123456.78|x"}) << tres;
    QTest::newRow("emptied") << tres << QStringList{};
    QTest::newRow("from empty") << QStringList{} << tres;
}

// The cart table changed by what changed in the cart (the sales screen after
// each item) shows what a table drawn anew for the same cart shows: the
// texts, the headings, the widths, nothing selected.
void TestVenda::cartDrawnByItsChangesEqualsDrawnAnew()
{
    QFETCH(QStringList, antes);
    QFETCH(QStringList, depois);
    auto carrinho = [](const QStringList &linhas) {
        auto *cart = new QStandardItemModel(0, CartChave + 1);
        int chave = 0;
        for (const QString &l : linhas) {
            const QStringList p = l.split('|');
            const bool sabor = p.at(0).startsWith('+');
            if (!sabor)
                ++chave;
            QList<QStandardItem *> itens;
            for (int c = 0; c <= CartChave; ++c)
                itens << new QStandardItem;
            auto set = [&itens](int c, const QVariant &v) { itens[c]->setData(v, Qt::DisplayRole); };
            set(CartId, cart->rowCount() + 1);
            set(CartTipoMenu, 1);
            set(CartHora, 100 + chave);
            set(CartQde, 1);
            set(CartNome, sabor ? p.at(0).mid(1) : p.at(0));
            set(CartTipo, QStringLiteral("Pizza"));
            set(CartTamanho, QStringLiteral("Grande"));
            set(CartObs, p.at(2));
            set(CartPreco, p.at(1));
            set(CartCodigo, QString::number(100 + chave));
            set(CartChave, chave);
            set(CartPromoLigado, false);
            cart->appendRow(itens);
        }
        return std::unique_ptr<QStandardItemModel>(cart);
    };
    // The sales screen's columns and headings.
    using C = CartTable::Campo;
    const CartTable::Colunas colunas{{{C::Qde, QStringLiteral("Qde")},
                                      {C::Codigo, QStringLiteral("Cód.")},
                                      {C::Item, QStringLiteral("Item")},
                                      {C::ValorUnit, QStringLiteral("Valor\nUnit.")},
                                      {C::ValorItem, QStringLiteral("Valor\nItem")},
                                      {C::Tamanho, QStringLiteral("Tamanho")},
                                      {C::Tipo, QStringLiteral("Tipo")},
                                      {C::Obs, QStringLiteral("Obs.")}},
                                     &Utility::quantidadeBr,
                                     true};
    QWidget tela;
    tela.resize(900, 400);
    auto *tabela = new QTableWidget(&tela);
    tabela->setGeometry(0, 0, 900, 200);
    auto *novo = new QTableWidget(&tela);
    novo->setGeometry(0, 200, 900, 200);
    tela.show();
    auto a = carrinho(antes);
    CartTable::desenhar(a.get(), tabela, colunas, true);
    if (tabela->rowCount() > 0)
        tabela->selectRow(0);
    auto b = carrinho(depois);
    CartTable::desenhar(b.get(), tabela, colunas, true);
    CartTable::desenhar(b.get(), novo, colunas, true);
    QCOMPARE(tabela->rowCount(), depois.size());
    QCOMPARE(tabela->rowCount(), novo->rowCount());
    QCOMPARE(tabela->columnCount(), novo->columnCount());
    for (int c = 0; c < novo->columnCount(); ++c) {
        QCOMPARE(tabela->horizontalHeaderItem(c)->text(), novo->horizontalHeaderItem(c)->text());
        for (int r = 0; r < novo->rowCount(); ++r)
            QCOMPARE(tabela->item(r, c)->text(), novo->item(r, c)->text());
        QCOMPARE(tabela->columnWidth(c), novo->columnWidth(c));
    }
    QVERIFY(tabela->selectionModel()->selectedIndexes().isEmpty());
}

void TestVenda::addOnsAndPromotionDifference()
{
    Venda v(nullptr);
    const qint64 hora = Clock::epoch();
    const int first = addCartRow(Calabresa, 1, 30, hora, 0);
    addCartRow(Mussarela, 1, 36, hora, 0);
    addCartRow(Borda, 3, 8, hora, 0);
    addCartRow(Catupiry, 1, 7, hora, 0);
    QSqlQuery(QStringLiteral("update cart set chave_item=%1").arg(first));
    refresh(v);
    // 33 for the two flavours, 3 x 8 and 7 for the add-ons.
    QCOMPARE(v.totalCarrinho(), money(64.0f));
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    QCOMPARE(column(cart, 2), (QStringList{QStringLiteral("1/2 PIZZA CALABRESA"), QStringLiteral("1/2 PIZZA MUSSARELA"),
                                           QStringLiteral("BORDA CHEDDAR"), QStringLiteral("BORDA CATUPIRY")}));
    QCOMPARE(cart->item(2, 4)->text(), QStringLiteral("24"));
    QCOMPARE(cart->item(2, 5)->text(), QString());
    // The promotion switch of the cheddar crust: normal 10, sold at 8, once per row.
    QCOMPARE(v.totalPromocaoCarrinho(), money(2.0f));
}

// ---------------------------------------------------------------- removing lines

void TestVenda::removeItemTakesItsAddOns()
{
    MessageRecorder messages;
    Venda v(nullptr);
    const qint64 hora = Clock::epoch();
    const int first = addCartRow(Calabresa, 1, 30, hora, 0);
    addCartRow(Mussarela, 1, 36, hora, 0);
    addCartRow(Borda, 1, 8, hora, 0);
    addCartRow(Catupiry, 1, 7, hora, 0);
    QSqlQuery(QStringLiteral("update cart set chave_item=%1").arg(first));
    QVERIFY(QueryUtility::InsertCart(user_id, Refri, 2, QString(), money(6), hostname, true));
    refresh(v);
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    QCOMPARE(cart->rowCount(), 5);

    // Nothing selected: the box, nothing deleted.
    cart->clearSelection();
    child<QPushButton>(&v, "pushButton_apagaritemcarrinho_2")->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Nenhum item selecionado")});
    QCOMPARE(cartRows(), 5);

    // Both flavour lines: the crusts go with them, the drink stays.
    cart->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 7), true);
    child<QPushButton>(&v, "pushButton_apagaritemcarrinho_2")->click();
    QCOMPARE(cartRows(), 1);
    QCOMPARE(cartValue(QStringLiteral("count(*)"), Refri).toInt(), 1);
    QCOMPARE(cart->rowCount(), 1);
    QCOMPARE(v.totalCarrinho(), money(12.0f));
}

void TestVenda::removeOneFlavourKeepsTheItem()
{
    Venda v(nullptr);
    const qint64 hora = Clock::epoch();
    const int first = addCartRow(Calabresa, 1, 30, hora, 0);
    addCartRow(Mussarela, 1, 36, hora, 0);
    addCartRow(Borda, 1, 8, hora, 0);
    QSqlQuery(QStringLiteral("update cart set chave_item=%1").arg(first));
    refresh(v);
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    cart->setRangeSelected(QTableWidgetSelectionRange(1, 2, 1, 2), true);
    child<QPushButton>(&v, "pushButton_apagaritemcarrinho_2")->click();
    QCOMPARE(cartRows(), 2);
    QCOMPARE(column(cart, 2), (QStringList{QStringLiteral("PIZZA CALABRESA"), QStringLiteral("BORDA CHEDDAR")}));
    QCOMPARE(v.totalCarrinho(), money(38.0f));

    // An add-on line alone goes alone.
    cart->clearSelection();
    cart->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 0), true);
    child<QPushButton>(&v, "pushButton_apagaritemcarrinho_2")->click();
    QCOMPARE(cartRows(), 1);
    QCOMPARE(cartValue(QStringLiteral("count(*)"), Calabresa).toInt(), 1);
}

void TestVenda::removeRollsBackOnFailure()
{
    Venda v(nullptr);
    const qint64 hora = Clock::epoch();
    const int first = addCartRow(Calabresa, 1, 30, hora, 0);
    addCartRow(Mussarela, 1, 36, hora, 0, QStringLiteral("falha"));
    addCartRow(Borda, 1, 8, hora, 0);
    QSqlQuery(QStringLiteral("update cart set chave_item=%1").arg(first));
    QSqlQuery trigger;
    QVERIFY2(trigger.exec(QStringLiteral(
                 "create trigger cart_falha before delete on cart for each row begin"
                 " if old.obs = 'falha' then signal sqlstate '45000' set message_text = 'falha forçada'; end if; end")),
             qPrintable(trigger.lastError().text()));
    refresh(v);
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    cart->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 7), true);
    QVERIFY(m_db.clear({QStringLiteral("auditoria")}));
    auditoria = true;
    child<QPushButton>(&v, "pushButton_apagaritemcarrinho_2")->click();
    auditoria = false;
    // The first delete went back with the failed second one.
    QCOMPARE(cartRows(), 3);
    QCOMPARE(cart->rowCount(), 3);
    QCOMPARE(v.totalCarrinho(), money(41.0f));
    // The failure is on record: written after the rollback, not taken back with it.
    const QString registro =
        m_db.scalar(QStringLiteral("select descricao from auditoria where descricao like 'cart_apagaitem:%'")).toString();
    QVERIFY2(registro.startsWith(QStringLiteral("cart_apagaitem:falha for")), qPrintable(registro));
}

void TestVenda::clearCart()
{
    MessageRecorder messages;
    Venda v(nullptr);
    QVERIFY(QueryUtility::InsertCart(user_id, Refri, 2, QString(), money(6), hostname, true));
    QVERIFY(QueryUtility::InsertCart(user_id, Calabresa, 1, QString(), money(30), hostname, true));
    refresh(v);
    auto *cart = child<QTableWidget>(&v, "tableWidget_carrinho_2");
    messages.answerNao();
    child<QPushButton>(&v, "pushButton_limparcarrinho_2")->click();
    QCOMPARE(messages.titles(), QStringList{QStringLiteral("Limpar Carrinho")});
    QCOMPARE(cartRows(), 2);
    QVERIFY(cart->selectedItems().isEmpty());

    messages.clear();
    messages.answerSim();
    child<QPushButton>(&v, "pushButton_limparcarrinho_2")->click();
    QCOMPARE(cartRows(), 0);
    QCOMPARE(cart->rowCount(), 0);
    QCOMPARE(child<QLabel>(&v, "label_total_2")->text(), QStringLiteral("0,00"));

    // An empty cart has nothing to select.
    messages.clear();
    messages.answerSim();
    child<QPushButton>(&v, "pushButton_limparcarrinho_2")->click();
    QVERIFY(messages.sawText(QStringLiteral("Nenhum item selecionado")));
}

// ---------------------------------------------------------------- free delivery

void TestVenda::freeDelivery_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<float>("carrinho");
    QTest::addColumn<bool>("gratis");
    const QDate terca(2022, 3, 15);
    QTest::newRow("49.99") << QDateTime(terca, QTime(19, 0)) << "127" << 49.99f << false;
    QTest::newRow("50.00") << QDateTime(terca, QTime(19, 0)) << "127" << 50.0f << true;
    QTest::newRow("17:59") << QDateTime(terca, QTime(17, 59)) << "127" << 60.0f << false;
    QTest::newRow("18:00") << QDateTime(terca, QTime(18, 0)) << "127" << 60.0f << true;
    QTest::newRow("23:00") << QDateTime(terca, QTime(23, 0)) << "127" << 60.0f << true;
    QTest::newRow("23:01") << QDateTime(terca, QTime(23, 1)) << "127" << 60.0f << false;
    QTest::newRow("first day") << QDateTime(QDate(2022, 3, 1), QTime(18, 30)) << "127" << 60.0f << true;
    QTest::newRow("last day") << QDateTime(QDate(2022, 3, 31), QTime(22, 59)) << "127" << 60.0f << true;
    QTest::newRow("day before") << QDateTime(QDate(2022, 2, 28), QTime(19, 0)) << "127" << 60.0f << false;
    QTest::newRow("day after") << QDateTime(QDate(2022, 4, 1), QTime(19, 0)) << "127" << 60.0f << false;
    QTest::newRow("Sunday only, on a Tuesday") << QDateTime(terca, QTime(19, 0)) << "64" << 60.0f << false;
    QTest::newRow("Tuesday only") << QDateTime(terca, QTime(19, 0)) << "2" << 60.0f << true;
}

void TestVenda::freeDelivery()
{
    QFETCH(QDateTime, agora);
    QFETCH(QString, dias);
    QFETCH(float, carrinho);
    QFETCH(bool, gratis);
    setWindow(QStringLiteral("01/03/2022 18:00"), QStringLiteral("31/03/2022 23:00"), QStringLiteral("50.00"), dias);
    Clock::set(agora);
    Venda v(nullptr);
    v.setEntrega(5, money(7.0f));
    QVERIFY(QueryUtility::InsertCart(user_id, Calabresa, 1, QString(), money(carrinho), hostname, true));
    refresh(v);
    QCOMPARE(v.entregaGratisAberta(), gratis || carrinho < 50.0f);
    QCOMPARE(child<QLabel>(&v, "label_valorentrega_2")->text(), QStringLiteral("7,00"));
    QCOMPARE(child<QLabel>(&v, "label_desconto")->text(), gratis ? QStringLiteral("7,00") : QStringLiteral("0,00"));
    QCOMPARE(v.valorTotal(), money(gratis ? carrinho : carrinho + 7.0f));
}

void TestVenda::freeDeliveryWindowClosesWhileOpen()
{
    setWindow(QStringLiteral("01/03/2022 18:00"), QStringLiteral("31/03/2022 23:00"), QStringLiteral("50.00"),
              QStringLiteral("127"));
    Clock::set(QDateTime(QDate(2022, 3, 15), QTime(22, 30)));
    Venda v(nullptr);
    v.setEntrega(5, money(7.0f));
    QVERIFY(QueryUtility::InsertCart(user_id, Calabresa, 1, QString(), money(60), hostname, true));
    refresh(v);
    QCOMPARE(v.descontoEntrega(), money(7.0f));
    // Past the window's end the fee is charged again, screen open or not.
    Clock::set(QDateTime(QDate(2022, 3, 15), QTime(23, 30)));
    refresh(v);
    QCOMPARE(v.descontoEntrega(), money(0.0f));
    QCOMPARE(v.valorTotal(), money(67.0f));
    // An empty minimum closes the window.
    Clock::set(QDateTime(QDate(2022, 3, 15), QTime(22, 30)));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::FreteGratisMinimo, QString()));
    refresh(v);
    QCOMPARE(v.descontoEntrega(), money(0.0f));
}

// ---------------------------------------------------------------- quantity promotion

void TestVenda::quantityPromotion_data()
{
    QTest::addColumn<QList<int>>("linhas"); // quantities of the order's lines of the entry
    QTest::addColumn<QTime>("agora");
    QTest::addColumn<bool>("promocao");
    QTest::addColumn<int>("outroTamanho"); // units of the same code in another size
    QTest::addColumn<double>("voucher");
    QTest::newRow("5 units") << QList<int>{5} << QTime(12, 0) << true << 0 << 6.0;
    QTest::newRow("3 + 2 units") << QList<int>{3, 2} << QTime(12, 0) << true << 0 << 6.0;
    QTest::newRow("3 units") << QList<int>{3} << QTime(12, 0) << true << 0 << 2.0;
    QTest::newRow("2 units") << QList<int>{2} << QTime(12, 0) << true << 0 << 0.0;
    QTest::newRow("2 units and 3 of another size") << QList<int>{2} << QTime(12, 0) << true << 3 << 0.0;
    QTest::newRow("outside the daily window") << QList<int>{5} << QTime(20, 0) << true << 0 << 0.0;
    QTest::newRow("no promotion at all") << QList<int>{5} << QTime(12, 0) << false << 0 << 0.0;
}

void TestVenda::quantityPromotion()
{
    QFETCH(QList<int>, linhas);
    QFETCH(QTime, agora);
    QFETCH(bool, promocao);
    QFETCH(int, outroTamanho);
    QFETCH(double, voucher);
    Clock::set(QDateTime(kNow.date(), agora));
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into pedido (id_pedido, id_mesa, total, voucher) values (40, 3, 0, 4.00)")));
    for (int q : linhas)
        QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                                         " values (40, %1, 0, %2, 10)")
                              .arg(int(Refri))
                              .arg(q)));
    if (outroTamanho > 0)
        QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                                         " values (40, %1, 0, %2, 12)")
                              .arg(int(RefriGarrafa))
                              .arg(outroTamanho)));
    // Another entry of the order with a promotion of another entry.
    QVERIFY(m_db.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco)"
                                     " values (40, %1, 0, 1, 30)")
                          .arg(int(Calabresa))));
    const qint64 de = QDateTime(QDate(2022, 3, 1), QTime(11, 0)).toSecsSinceEpoch();
    const qint64 ate = QDateTime(QDate(2022, 3, 31), QTime(15, 0)).toSecsSinceEpoch();
    if (promocao) {
        QVERIFY(m_db.exec(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate,"
                                         " diaSemana, preco) values (4, 1, 3, %1, %2, 127, 8.00),"
                                         " (3, 1, 2, %1, %2, 127, 1.00)")
                              .arg(de)
                              .arg(ate)));
    }
    Venda v(nullptr);
    v.checaPromocao(40);
    QCOMPARE(m_db.scalar(QStringLiteral("select voucher from pedido where id_pedido=40")).toDouble(), voucher);
}

QTEST_MAIN(TestVenda)
#include "tst_venda.moc"
