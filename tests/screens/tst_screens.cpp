// Every screen of the program, opened the way its owner opens it, on a
// 1366x768 X screen (the test runs on an X server of its own): each top-level
// window that opens must lie inside the screen, with room for the window
// manager's title bar, and no visible control may sit outside its window.
// With GESTAO_SCREENSHOTS set to a folder, each window is saved there as PNG.
// Building every form also runs every connect-by-name of the program under
// the message guard, so a slot that matches no object of its form fails here.
#include "app/clock.h"
#include "app/database.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "catalogue/cardapio.h"
#include "catalogue/importarpreco.h"
#include "catalogue/ligarcardapio.h"
#include "catalogue/menu.h"
#include "catalogue/percvenda.h"
#include "catalogue/preco.h"
#include "catalogue/produto.h"
#include "catalogue/promocao.h"
#include "catalogue/submenu.h"
#include "catalogue/tamanhounidade.h"
#include "checkout/adiantamento.h"
#include "checkout/alteraitem.h"
#include "checkout/comanda.h"
#include "checkout/cupom.h"
#include "checkout/devolucao.h"
#include "checkout/dividirpagamento.h"
#include "checkout/escolhebandeira.h"
#include "checkout/fechamentoconta.h"
#include "checkout/juntarmesas.h"
#include "checkout/mesa.h"
#include "checkout/modopag.h"
#include "checkout/mostraantecipado.h"
#include "checkout/mudarmesa.h"
#include "checkout/parcelas.h"
#include "checkout/retirartamref.h"
#include "checkout/voucher.h"
#include "customers/analisecredito.h"
#include "customers/bloqueioclientes.h"
#include "customers/cadastrocliente.h"
#include "customers/cliente.h"
#include "customers/historico.h"
#include "customers/importarclientes.h"
#include "customers/inputphone.h"
#include "customers/procurarcliente.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/condominio.h"
#include "delivery/endereco.h"
#include "delivery/entrega.h"
#include "delivery/inserirruas.h"
#include "delivery/novocondominio.h"
#include "delivery/pagtoentregador.h"
#include "delivery/precoentrega.h"
#include "delivery/ruacondominio.h"
#include "finance/aberturacaixa.h"
#include "finance/caixa.h"
#include "finance/contasapagar.h"
#include "finance/despesas.h"
#include "finance/detalhesdiario.h"
#include "finance/fornecedor.h"
#include "finance/pagtogarcom.h"
#include "finance/retirada.h"
#include "finance/transferenciarecursos.h"
#include "finance/vales.h"
#include "fiscal/emitirnotafiscal.h"
#include "fiscal/satconfig.h"
#include "online/categoriamenu.h"
#include "online/ifood.h"
#include "online/ifoodedititem.h"
#include "online/moxaro.h"
#include "online/mxcardapio.h"
#include "orders/acertopedido.h"
#include "orders/confeccao.h"
#include "orders/cozinha.h"
#include "orders/finalizarpedido.h"
#include "orders/pedidoonline.h"
#include "orders/pedidos.h"
#include "orders/showitens.h"
#include "orders/showorder.h"
#include "printing/configprt.h"
#include "printing/impressoras.h"
#include "reports/analisevendas.h"
#include "reports/gestaobandeiras.h"
#include "reports/relatorios.h"
#include "sales/inserirextras.h"
#include "sales/inseriritem.h"
#include "sales/insobscart.h"
#include "sales/precovariavel.h"
#include "sales/venda.h"
#include "sales/vendacodbarras.h"
#include "settings/apelido.h"
#include "settings/configmesas.h"
#include "settings/estabelecimento.h"
#include "settings/senhausuario.h"
#include "settings/userinfo.h"
#include "shell/login.h"
#include "shell/mainwindow.h"
#include "shell/principal.h"
#include "stock/consumivel.h"
#include "stock/definirestoque.h"
#include "stock/entrada.h"
#include "stock/mostrarestoque.h"
#include "stock/relacionaritensconsumo.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"
#include "widgets/calendario.h"
#include "widgets/digitarvalor.h"
#include "widgets/keypad.h"
#include "widgets/lerstring.h"
#include "widgets/password.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QJsonValue>
#include <QScreen>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Goes both to Workstation::setHostName and to the hostname global in initTestCase, so code that
// asks either of them gets the same computer name.
const QString kHost = QStringLiteral("caixa01");
// A window manager's title bar above the window.
constexpr int kTitleBar = 32;

using Factory = std::function<QWidget *(Login *)>;

// One row of the table in screens(). The name becomes the label of the test row and the function
// builds the screen on request, so nothing is constructed until its row runs. Whoever calls make
// owns the widget it returns.
struct Screen {
    const char *name;
    Factory make;
};

// Fits a screen whose constructor takes nothing but a parent into the Factory signature. The login
// is accepted and left unused, so that the table can hold such screens beside those that need it.
template <typename T>
QWidget *plain(Login *)
{
    return new T(nullptr);
}

// For screens that want the login at construction. The parent stays null, as in the other
// builders, which makes the widget a top-level window that its caller must delete.
template <typename T>
QWidget *withConn(Login *conn)
{
    return new T(conn, nullptr);
}

// For screens that are built first and handed the login afterwards. It compiles just for types
// with a SetValues that accepts a single Login pointer; screens that take more arguments, or spell
// the method setValues, have a lambda of their own in the table.
template <typename T>
QWidget *setValues(Login *conn)
{
    auto *w = new T(nullptr);
    w->SetValues(conn);
    return w;
}

// Models that outlive the screens given them.
QSqlQueryModel *emptyModel()
{
    // Built on the first call and never given a query, so it has no rows and no columns. The
    // screens share this one object, and Comanda even receives it twice, so a screen that filled
    // it would change what later rows see.
    static QSqlQueryModel model;
    return &model;
}

// The table the data-driven test walks. Being static and const, it keeps the same order for the
// whole run, which matters because everyScreenFits_data hands out positions in it and
// everyScreenFits looks the screens up again by position. To cover a new screen, add a row with
// the template or lambda that matches how it is opened.
const QList<Screen> &screens()
{
    static const QList<Screen> list = {
        {"Login", [](Login *) -> QWidget * { return new Login; }},
        {"Principal", [](Login *) -> QWidget * { return new Principal; }},
        {"DataBase", plain<DataBase>},
        {"Cardapio", withConn<Cardapio>},
        {"ImportarPreco", [](Login *c) -> QWidget * {
             auto *w = new ImportarPreco;
             w->SetValues(c, emptyModel());
             return w;
         }},
        {"LigarCardapio", setValues<LigarCardapio>},
        {"Menu", setValues<Menu>},
        {"PercVenda", plain<PercVenda>},
        {"Preco", setValues<Preco>},
        {"Produto", setValues<Produto>},
        {"Promocao", setValues<Promocao>},
        {"Submenu", setValues<Submenu>},
        {"TamanhoUnidade", setValues<TamanhoUnidade>},
        {"Adiantamento", plain<Adiantamento>},
        {"AlteraItem", [](Login *c) -> QWidget * {
             auto *w = new AlteraItem;
             w->SetValues(c, 0, emptyModel());
             return w;
         }},
        {"Comanda", [](Login *c) -> QWidget * {
             auto *w = new Comanda;
             w->SetValues(c, 0, 0, emptyModel(), emptyModel());
             return w;
         }},
        {"Cupom", plain<Cupom>},
        {"Devolucao", setValues<Devolucao>},
        {"DividirPagamento", [](Login *) -> QWidget * {
             auto *w = new DividirPagamento;
             // A non-zero amount, 5000 cents or 50.00, so the window is laid out with a real sum
             // to divide.
             w->SetValues(Money::fromCents(5000));
             return w;
         }},
        {"EscolheBandeira", plain<EscolheBandeira>},
        {"FechamentoConta", [](Login *c) -> QWidget * {
             auto *w = new FechamentoConta(c);
             // The order's rows come from the empty model while the amount is 50.00, so the window
             // opens with a sum but with no items behind it.
             w->SetValues(0, emptyModel(), 0, Money::fromCents(5000), 0, QString(), false);
             return w;
         }},
        {"JuntarMesas", [](Login *c) -> QWidget * {
             auto *w = new JuntarMesas;
             w->SetValues(c, {}, emptyModel());
             return w;
         }},
        {"Mesa", [](Login *c) -> QWidget * { return new Mesa(c, 1, QStringLiteral("1")); }},
        {"ModoPag", withConn<ModoPag>},
        {"MostraAntecipado", [](Login *) -> QWidget * {
             auto *w = new MostraAntecipado;
             w->SetValue(1, 1, Money::fromCents(1000), Money::fromCents(5000));
             return w;
         }},
        {"MudarMesa", [](Login *c) -> QWidget * {
             auto *w = new MudarMesa;
             w->SetValues(c, 0, 1);
             return w;
         }},
        {"Parcelas", [](Login *) -> QWidget * {
             auto *w = new Parcelas;
             w->SetValue(emptyModel(), Money::fromCents(10000), 0);
             return w;
         }},
        {"retirartamref", [](Login *) -> QWidget * {
             auto *w = new retirartamref;
             w->setValues(QStringLiteral("123456"));
             return w;
         }},
        {"Voucher", [](Login *c) -> QWidget * {
             auto *w = new Voucher;
             (void)w->SetValues(c, QString());
             return w;
         }},
        {"Cliente", withConn<Cliente>},
        {"InputPhone", plain<InputPhone>},
        {"Entrega", setValues<Entrega>},
        {"AberturaCaixa", withConn<AberturaCaixa>},
        {"Caixa", withConn<Caixa>},
        {"DetalhesDiario", [](Login *c) -> QWidget * {
             auto *w = new DetalhesDiario;
             // The user_id global is read when the lambda runs, not when the table is built, so it
             // holds the number initTestCase fetched for the admin user.
             w->SetValue(c, user_id, 0, 0, 0, Money(), Money());
             return w;
         }},
        {"Retirada", [](Login *c) -> QWidget * {
             auto *w = new Retirada;
             w->SetValues(c, 0, user_id);
             return w;
         }},
        {"EmitirNotaFiscal", withConn<EmitirNotaFiscal>},
        {"CategoriaMenu", plain<CategoriaMenu>},
        {"iFood", plain<iFood>},
        {"IfoodEditItem", [](Login *) -> QWidget * {
             auto *w = new IfoodEditItem;
             w->initValue(QStringLiteral("1"), QStringLiteral("Pizza"));
             return w;
         }},
        {"Moxaro", setValues<Moxaro>},
        {"MxCardapio", setValues<MxCardapio>},
        {"AcertoPedido", [](Login *c) -> QWidget * {
             // The screen is given the addresses of these three objects. They are static so that
             // the pointers stay good after the lambda has returned, for as long as the screen
             // lives.
             static QVariantList pedidos;
             static QDateTime inicio, fim;
             // Assigned anew at each call, because a static initialiser would run just once. The
             // period goes from this time yesterday until now.
             inicio = QDateTime::currentDateTime().addDays(-1);
             fim = QDateTime::currentDateTime();
             auto *w = new AcertoPedido;
             w->SetValues(c, user_id, 0, &pedidos, &inicio, &fim);
             return w;
         }},
        {"Confeccao", setValues<Confeccao>},
        {"Cozinha", plain<Cozinha>},
        {"FinalizarPedido", plain<FinalizarPedido>},
        {"PedidoOnline", [](Login *c) -> QWidget * {
             auto *w = new PedidoOnline;
             w->SetValue(c, 0);
             return w;
         }},
        {"Pedidos", withConn<Pedidos>},
        {"ShowItens", [](Login *) -> QWidget * {
             auto *w = new ShowItens;
             w->SetValues(emptyModel());
             return w;
         }},
        {"ShowOrder", plain<ShowOrder>},
        {"ConfigPrt", plain<ConfigPrt>},
        {"Impressoras", setValues<Impressoras>},
        {"InserirExtras", withConn<InserirExtras>},
        {"InserirItem", plain<InserirItem>},
        {"InsObsCart", plain<InsObsCart>},
        {"PrecoVariavel", plain<PrecoVariavel>},
        {"Venda", withConn<Venda>},
        {"VendaCodBarras", plain<VendaCodBarras>},
        {"Apelido", plain<Apelido>},
        {"ConfigMesas", plain<ConfigMesas>},
        {"Estabelecimento", withConn<Estabelecimento>},
        {"SenhaUsuario", plain<SenhaUsuario>},
        {"Userinfo", [](Login *c) -> QWidget * {
             auto *w = new Userinfo;
             w->SetValues(c, nullptr);
             return w;
         }},
        {"Consumivel", setValues<Consumivel>},
        {"DefinirEstoque", setValues<DefinirEstoque>},
        {"Entrada", setValues<Entrada>},
        {"MostrarEstoque", setValues<MostrarEstoque>},
        {"RelacionarItensConsumo", setValues<RelacionarItensConsumo>},
        {"Calendario", plain<Calendario>},
        {"DigitarValor", plain<DigitarValor>},
        {"Keypad", plain<Keypad>},
        {"LerString", plain<LerString>},
        {"PassWord", [](Login *c) -> QWidget * { return new PassWord(c, Role::Admin); }},
        {"AnaliseCredito", plain<AnaliseCredito>},
        {"BloqueioClientes", [](Login *c) -> QWidget * {
             auto *w = new BloqueioClientes;
             w->SetValues(c, QString());
             return w;
         }},
        {"CadastroCliente", setValues<CadastroCliente>},
        {"Historico", [](Login *) -> QWidget * {
             auto *w = new Historico;
             w->setValue(0);
             return w;
         }},
        {"ImportarClientes", plain<ImportarClientes>},
        {"ProcurarCliente", [](Login *c) -> QWidget * { return new ProcurarCliente(c, 0, 0); }},
        {"CadastrarNovaRua", [](Login *c) -> QWidget * {
             auto *w = new CadastrarNovaRua;
             w->SetValues(c, QString(), QString());
             return w;
         }},
        {"Condominio", [](Login *c) -> QWidget * {
             auto *w = new Condominio;
             w->SetValues(c, 0);
             return w;
         }},
        {"Endereco", withConn<Endereco>},
        {"InserirRuas", setValues<InserirRuas>},
        {"NovoCondominio", [](Login *c) -> QWidget * {
             auto *w = new NovoCondominio;
             w->SetValues(c, QString());
             return w;
         }},
        {"PagtoEntregador", [](Login *c) -> QWidget * {
             auto *w = new PagtoEntregador;
             w->SetValue(c, 0);
             return w;
         }},
        {"PrecoEntrega", withConn<PrecoEntrega>},
        {"RuaCondominio", [](Login *) -> QWidget * {
             auto *w = new RuaCondominio;
             w->SetValues(0, QString());
             return w;
         }},
        {"ContasaPagar", setValues<ContasaPagar>},
        {"Despesas", plain<Despesas>},
        {"Fornecedor", [](Login *c) -> QWidget * {
             auto *w = new Fornecedor;
             w->setValues(c);
             return w;
         }},
        {"PagtoGarcom", [](Login *c) -> QWidget * {
             auto *w = new PagtoGarcom;
             w->setValues(c, 0);
             return w;
         }},
        {"TransferenciaRecursos", plain<TransferenciaRecursos>},
        {"Vales", withConn<Vales>},
        {"SatConfig", withConn<SatConfig>},
        {"AnaliseVendas", withConn<AnaliseVendas>},
        {"GestaoBandeiras", plain<GestaoBandeiras>},
        {"Relatorios", setValues<Relatorios>},
        {"MainWindow", plain<MainWindow>},
    };
    return list;
}

// Tells whether some ancestor below the window scrolls its content. The content of a scroll area
// may rightly extend past the window's edge, since the user can bring it into view, so outside()
// must not report it.
bool insideScrollArea(const QWidget *w, const QWidget *window)
{
    // The walk starts at the parent, so a scroll area does not excuse itself: a table that sticks
    // out of the window is still reported, while the widgets inside that table are not. It stops
    // before the window, so a window that is itself a scroll area excuses nothing.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// The visible controls of a window that lie outside it, as "name (rect)".
QStringList outside(const QWidget *window)
{
    QStringList out;
    // In the window's own coordinates, so it starts at 0,0 wherever the window stands on the
    // screen.
    const QRect area = window->rect();
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo leaves out what is hidden inside the window, such as the pages of a tab
        // widget that are not current. A child that is a window of its own, such as a dialog, has
        // a position unrelated to this one's area; everyScreenFits looks at it separately if it is
        // showing.
        if (!w->isVisibleTo(window) || w->isWindow() || insideScrollArea(w, window))
            continue;
        // A control's own position is relative to its parent, which may be several levels down.
        // mapTo brings it into the window's coordinates, so it can be compared with the area.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // The whole rectangle must lie within the area. In a window 800 wide, a control at x 780
        // that is 40 wide ends at 819, past the last column 799, and is listed as "name 780,y
        // 40xh". Controls with no width or no height show nothing and are passed over.
        if (!area.contains(r) && !r.isEmpty())
            out << QStringLiteral("%1 %2,%3 %4x%5")
                       .arg(w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName())
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}
} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyScreenFits_data();
    void everyScreenFits();
    void salesScreenFillsTheMonitorWithoutScrolling();
    void loginLogoShowsTheImageOrCollapses();
    void emptyMainWindowForm();

private:
    // Members are destroyed in reverse order: the login goes first, then the temporary folder with
    // the settings and connection files, then the database. Keep that order when adding members
    // that depend on one of these.
    TestDatabase m_db;
    QTemporaryDir m_dir;
    // The login handed to the screens under test. It is built at the end of initTestCase and is
    // never shown by these tests; cleanup leaves it alone.
    std::unique_ptr<Login> m_conn;
};

// Runs once before the other tests, and if a check fails here Qt Test runs none of them. It
// prepares what a signed-in program would have: settings file, database, connection file, computer
// name, an admin user and the session globals, and lastly the login object.
void TestScreens::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Put in the environment before the first setting is written below, so that the settings live
    // in the temporary folder and not in the ones of the person running the test.
    qputenv("GESTAO_INI", QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini")).toLocal8Bit());
    // The time to derive a password hash grows with this count, so a low one keeps the run short.
    // It applies to the temporary settings of this test.
    InstallSettings::setValue(QStringLiteral("passwords/pbkdf2_iterations"), 1000);
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_db.writeConnectionFile(m_dir.path()));
    // From here on relative paths resolve inside the temporary folder, where the connection file
    // has just been written. loginLogoShowsTheImageOrCollapses counts on this when it creates its
    // images folder.
    QDir::setCurrent(m_dir.path());
    Workstation::setHostName(kHost);
    hostname = kHost;
    QVERIFY(m_db.exec(QStringLiteral(
        "insert into usuario (username, nome, email, password, fone, tipo, data, ativo) values"
        " ('admin', 'Administrador', '', '', '', 1, 0, 1)")));
    // The insert names no id, so the number the database gave the row is read back instead of
    // being assumed.
    user_id = m_db.scalar(QStringLiteral("select id_usuario from usuario where username='admin'")).toInt();
    // The session is set up by hand through the globals, since no one types a name and password
    // here. The id, the role and the names must describe the same user as the row inserted above.
    user_tipo = Role::Admin;
    user_logado = QStringLiteral("admin");
    user_nome = QStringLiteral("Administrador");
    users = false;
    flaguser = false;
    flagentrada = false;
    m_conn = std::make_unique<Login>();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The limits in the tests rest on this size. On another screen a window could pass or fail for
    // the wrong reason, so the run ends here instead.
    QCOMPARE(screen.size(), QSize(1366, 768));
}

// Qt Test calls this after each test function and after each data row, including those that
// failed. The screens the tests own are locals and already destroyed by then, so what remains to
// close are windows they opened without owning them, which would otherwise stay on the screen
// during the next row.
void TestScreens::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_conn.get() && w->isVisible())
            w->close();
    // Removes whatever answers message boxes, so that an answer meant for one row cannot reach the
    // next.
    Utility::setMessageAnswerer(nullptr);
}

// The rows carry a position in screens() and not the function itself, because an int can be a test
// column without registering a type. The screen's name labels the row, so a failure names it and
// it can be run alone, as in everyScreenFits:Venda.
void TestScreens::everyScreenFits_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < screens().size(); ++i)
        QTest::newRow(screens().at(i).name) << i;
}

void TestScreens::everyScreenFits()
{
    QFETCH(int, index);
    // Declared ahead of the screen and therefore destroyed after it, so it is in place while the
    // screen is built, shown and deleted.
    MessageRecorder boxes;
    // The windows that exist before the screen is made, the shared login among them. The list has
    // to be taken before the call to make; otherwise windows that the screen opens while being
    // built would count as old and go unchecked.
    const QWidgetList tops = QApplication::topLevelWidgets();
    const QSet<QWidget *> before(tops.begin(), tops.end());
    std::unique_ptr<QWidget> screen(screens().at(index).make(m_conn.get()));
    QVERIFY(screen);
    screen->show();
    // The size of a window is settled when it is shown, so measuring waits until the window system
    // has exposed it. If that does not happen within Qt's time limit the row fails here.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    // Laid out: the layouts run on events posted to the widgets.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The title bar's 32 pixels come off the top. On a 1366x768 screen with no panels this leaves
    // 1366x736 for a window.
    const QRect available = screen->screen()->availableGeometry().adjusted(0, kTitleBar, 0, 0);
    // Faults are gathered over all the windows and reported together at the end, so one run shows
    // everything wrong with a screen and not just the first problem.
    QStringList faults;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Keeps the visible windows that appeared with this screen. The screen itself is checked
        // whatever the earlier list says, since that list compares addresses and memory can be
        // reused. Tooltips and popups come and go by themselves and are not held to the limits.
        if (!w->isVisible() || (before.contains(w) && w != screen.get()) || w->windowType() == Qt::ToolTip
            || w->windowType() == Qt::Popup)
            continue;
        const QString name = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
        const QSize size = w->frameGeometry().size();
        // The hint comes from the layout and is -1x-1 when there is none; the other is the minimum
        // set on the widget. expandedTo takes the larger value for width and height separately, so
        // no layout and a set minimum of 400x300 give 400x300.
        const QSize minimum = w->minimumSizeHint().expandedTo(w->minimumSize());
        qInfo().noquote() << name << "size" << size << "minimum" << minimum;
        // With GESTAO_SCREENSHOTS set to a folder, each window is saved there.
        const QString shots = qEnvironmentVariable("GESTAO_SCREENSHOTS");
        // The file is named after the window's object name, or its class when it has none, so two
        // windows with the same name write to the same file and the later one stays.
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        // Either dimension is enough to fail. With 1366x736 available, a window of 1000x740 is
        // reported although its width fits.
        if (size.width() > available.width() || size.height() > available.height())
            faults << QStringLiteral("%1 opens at %2x%3").arg(name).arg(size.width()).arg(size.height());
        // Checked apart from the opening size because it tells a different fault: a window that
        // merely opens too large can be made smaller by the user, one whose minimum is too large
        // cannot.
        if (minimum.width() > available.width() || minimum.height() > available.height())
            faults << QStringLiteral("%1 cannot shrink below %2x%3")
                          .arg(name).arg(minimum.width()).arg(minimum.height());
        const QStringList out = outside(w);
        if (!out.isEmpty())
            faults << QStringLiteral("%1 has controls outside it: %2").arg(name, out.join(QStringLiteral("; ")));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The cashier's screen takes the monitor, and at 1366x768 none of its tabs
// hides anything below a scroll bar.
void TestScreens::salesScreenFillsTheMonitorWithoutScrolling()
{
    MessageRecorder boxes;
    Venda venda(m_conn.get());
    venda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&venda));
    // The title bar is not taken off here, unlike in everyScreenFits. The width must match
    // exactly, while the height may fall short by up to the 32 pixels of a title bar: on 768
    // lines, 736 is enough.
    const QRect available = venda.screen()->availableGeometry();
    QCOMPARE(venda.frameGeometry().width(), available.width());
    QVERIFY2(venda.frameGeometry().height() >= available.height() - kTitleBar,
             qPrintable(QString::number(venda.frameGeometry().height())));
    auto *tabs = venda.findChild<QTabWidget *>(QStringLiteral("tabWidget_2"));
    QVERIFY(tabs);
    QStringList scrolled;
    for (int t = 0; t < tabs->count(); ++t) {
        // A tab that is hidden cannot be reached by the cashier, so what it holds is not measured.
        if (!tabs->isTabVisible(t))
            continue;
        // Only the current page is shown and laid out, so each tab has to be selected and its
        // posted layout events delivered before its scroll bars mean anything.
        tabs->setCurrentIndex(t);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The maximum of the scroll bar is how far the content exceeds the view: content 700 high
        // in a view of 650 gives 50, and content that fits gives 0. The search is for QScrollArea,
        // so tables and lists, which may scroll through their rows, are not counted.
        for (QScrollArea *area : tabs->widget(t)->findChildren<QScrollArea *>())
            if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
                scrolled << QStringLiteral("%1 (%2)").arg(tabs->tabText(t), area->objectName());
    }
    QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled.join(QStringLiteral(", "))));
}

// Without the shop's image the login window gives the logo's room to its
// form; with one in the images folder the logo shows it.
void TestScreens::loginLogoShowsTheImageOrCollapses()
{
    MessageRecorder boxes;
    {
        // In a block of its own, so this window is gone before the second one is made. There is no
        // images folder yet in the temporary folder, so the label must be hidden.
        Login login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QVERIFY(!login.findChild<QLabel *>(QStringLiteral("label_pic"))->isVisible());
    }
    // A relative path, created under the temporary folder that initTestCase made current.
    QVERIFY(QDir().mkpath(QStringLiteral("images")));
    QPixmap seal(40, 30);
    seal.fill(Qt::darkGreen);
    QVERIFY(seal.save(QStringLiteral("images/selo_moxaro.png")));
    // A fresh login built after the image is on disk, so the test does not depend on an open
    // window noticing a new file.
    Login login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto *logo = login.findChild<QLabel *>(QStringLiteral("label_pic"));
    QVERIFY(logo->isVisible());
    // A visible label could still be blank, so the pixmap itself is checked. The ReturnByValue
    // form gives a copy and not a pointer to the label's own.
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    // The tests share the current folder, so the image is removed again to leave it as the other
    // tests expect, without a logo.
    QVERIFY(QDir(QStringLiteral("images")).removeRecursively());
}

// The empty main window the program carries: its form's frame, nothing in it.
void TestScreens::emptyMainWindowForm()
{
    MainWindow w;
    QCOMPARE(w.windowTitle(), QStringLiteral("MainWindow"));
    // The window is never shown, so this is the size the form sets, untouched by the screen or a
    // window manager.
    QCOMPARE(w.size(), QSize(800, 600));
    QVERIFY(w.menuBar());
    QVERIFY(w.statusBar());
    // centralWidget() returns null when none was set, so this check has to come before the next
    // line uses it.
    QVERIFY(w.centralWidget());
    // children() lists every QObject below the widget, so a layout left in the form would fail
    // this as well as a control.
    QVERIFY(w.centralWidget()->children().isEmpty());
    QVERIFY(w.menuBar()->actions().isEmpty());
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
