// The frame of the delivery-area dialog: construction, the loading at
// opening, the fee mode and postcode database choice, the tab switch and the
// search poll. Each tab lives in its own file.
#include "delivery/entrega.h"
#include "ui_entrega.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/helpers.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Interval of the search poll. Typing is picked up within about a second, and several keystrokes
// inside one interval cost a single search.
constexpr int kSearchMs = 1000;
// Tab indexes of the form.
constexpr int kTabBairros = 0, kTabPrecosBairros = 1, kTabRuas = 2, kTabPrecosRuas = 3, kTabConfiguracao = 6;
// The shop record's columns (QueryUtility::LerLoja).
constexpr int kLojaCidade = 4, kLojaEstado = 5;
} // namespace

// Prepares what does not depend on the connection or the fee mode. The models that SetValues
// creates are still null when this returns, so the dialog is usable only after that call.
Entrega::Entrega(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Entrega)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    mediaRuas = new QSqlQueryModel(this);
    bairros = new QSqlQueryModel(this);
    extraBairro = new QSqlQueryModel(this);
    cidadesExtra = new QSqlQueryModel(this);
    sortRuas = new QSortFilterProxyModel(this);
    sortMediaRuas = new QSortFilterProxyModel(this);
    sortInativas = new QSortFilterProxyModel(this);

    // Money and distances with two decimals; the models hold the numbers.
    for (QTableView *view : {ui->tableView_entrega, ui->tableView_precoentrega})
        for (int col : {5, 7, 8})
            view->setItemDelegateForColumn(col, new NumberFormatDelegate(view));
    // Column 4 of the street lists is the distance. A view does not take ownership of a delegate,
    // so each delegate gets its view as parent and is destroyed with it.
    for (QTableView *view : {ui->tableView_ruas, ui->tableView_ruasatendidas})
        view->setItemDelegateForColumn(4, new NumberFormatDelegate(view));
    ui->tableView_extrabairros->setItemDelegateForColumn(2, new NumberFormatDelegate(ui->tableView_extrabairros));
    for (int col : {1, 2, 3})
        ui->tableView_kmruas->setItemDelegateForColumn(col, new NumberFormatDelegate(ui->tableView_kmruas));

    // The street lists start in the statement's order (neighbourhood, then
    // street) until a header is clicked; the averages by neighbourhood name.
    for (QTableView *view : {ui->tableView_ruas, ui->tableView_ruasdesl})
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Only the indicator is set here. The sort itself happens when on_tabWidget_currentChanged
    // enables sorting, which uses the section marked now.
    ui->tableView_kmruas->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    // tabelas still points to its default, TabelasCep::correios(), at this moment. SetValues reads
    // the extras again once the shop's own choice is known.
    lerExtraCondo(extraBairro);
    mostraExtras();
    ui->tableView_bairros_2->setWordWrap(false);
    for (QTableView *view : {ui->tableView_bairros_2, ui->tableView_extrabairros})
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, view, &QTableView::resizeRowsToContents);

    // The timer starts before SetValues has run; until then SearchItem returns at once because
    // modalentrega is null.
    connect(&spooler, &QTimer::timeout, this, &Entrega::SearchItem);
    spooler.start(kSearchMs);

    // Unread, they are read again by the button that edits them: its keypad
    // would otherwise write its start value over the shop's.
    if (!lerTaxasKm())
        Utility::critical(this, QStringLiteral("Preço/km"), taxasKmNaoLidas());
    mostraCaptionsKm();
    // The slot's name does not match the button's object name, so the automatic connection by name
    // does not cover it and it is made by hand.
    connect(ui->pushButton_redkm, &QPushButton::clicked, this, [this]() { on_pushButton_percred_clicked(); });

    // The distance lookup is the administrator's: it spends requests of the
    // shop's maps key.
    const bool admin = (user_tipo & Role::Admin) != 0;
    ui->pushButton_googlemaps->setEnabled(admin);
    if (!admin)
        ui->pushButton_googlemaps->setToolTip(QStringLiteral("Somente para administradores"));

    faixakm = new QSqlQueryModel(this);
    if (!QueryUtility::lerFaixakm(faixakm))
        Utility::critical(this, QStringLiteral("Faixa de km"), QStringLiteral("Erro na leitura das faixas de km!"));
    mostraFaixas();
}

Entrega::~Entrega()
{
    delete ui;
}

void Entrega::semConfiguracao(const QString &oque)
{
    // The fees this screen works out and stores come from these settings:
    // on the values of a failed read it would store wrong fees.
    qWarning() << "Entrega: configuração não lida:" << oque;
    // Disabling the tab widget disables everything on its pages, and enabling single controls
    // later does not undo that. SetValues goes on loading afterwards, so the lists are still
    // filled for reading.
    ui->tabWidget->setEnabled(false);
    Utility::critical(this, QStringLiteral("Área de Entrega"),
                      QStringLiteral("Não foi possível ler %1: a tela fica só para consulta e não grava nada.\n"
                                     "Feche a tela e abra-a de novo.")
                          .arg(oque));
}

// The order matters: the postcode layout and the fee mode are settled first, then the models are
// created, then the lists are read and the shop's state and city preselected. A second call would
// create another set of models, as the old ones live until the dialog is destroyed.
void Entrega::SetValues(Login *conexao)
{
    conn = conexao;
    const QueryUtility::ConfigLida base = QueryUtility::LerConfigLida(ConfigTag::BaseCep);
    bdCep = base.valor;
    // Only the address is kept, so the layout must outlive the dialog. lerCidades and lerBairros
    // read through this pointer, which is why it is set before any list is loaded.
    tabelas = &TabelasCep::daConfig(bdCep);
    if (!base.lida)
        semConfiguracao(QStringLiteral("qual base de CEP a loja usa"));
    // Tests one bit of the options: 6 contains 4 and gives neighbourhood mode, 3 does not and
    // gives distance mode.
    bairrosMode = (config & 4) != 0;
    // The extras name their neighbourhoods from the postcode tables in use.
    lerExtraCondo(extraBairro);
    mostraExtras();

    modalestados = new QSqlQueryModel(this);
    modalcidades = new QSqlQueryModel(this);
    modalbairros = new QSqlQueryModel(this);
    // A non-null modalentrega is what SearchItem takes as the sign that loading is done. It also
    // uses modelruas and modelruas_desl, so those must exist before control returns to the event
    // loop.
    modalentrega = new QSqlQueryModel(this);
    bairros_inativos = new QSqlQueryModel(this);
    loja = new QSqlQueryModel(this);
    if (!QueryUtility::LerLoja(conn, loja))
        qWarning() << "Entrega: a loja não pôde ser lida";

    lerEstados(bdCep, modalestados);
    for (int i = 0; i < modalestados->rowCount(); ++i) {
        const QString nome = modalestados->index(i, 0).data().toString();
        const QString uf = modalestados->index(i, 1).data().toString();
        // The boxes show the state's name and carry its abbreviation as item data, by which the
        // shop's state is found below.
        for (QComboBox *box : {ui->comboBox_estados, ui->comboBox_ruas_estados, ui->comboBox_ruas_estados_2})
            box->addItem(nome, uf);
    }

    modelcsv = new QStandardItemModel(this);
    on_pushButton_limpar_clicked();
    modelcsvruas = new QStandardItemModel(this);
    modelruas = new QSqlQueryModel(this);
    ruas = new QSqlQueryModel(this);
    modelruas_desl = new QSqlQueryModel(this);
    on_pushButton_limparruas_clicked();

    const QString ufLoja = loja->rowCount() > 0 ? loja->index(0, kLojaEstado).data().toString() : QString();
    const QString cidadeLoja = loja->rowCount() > 0 ? loja->index(0, kLojaCidade).data().toString() : QString();
    // Preselects the shop's state and city in a pair of boxes. setCurrentIndex does not emit
    // activated, so the slots are called directly, the state's slot before the city is looked up
    // in the second box.
    auto escolher = [&](QComboBox *estados, QComboBox *cidades, void (Entrega::*slotEstado)(int),
                        void (Entrega::*slotCidade)(int)) {
        // Without a shop record, or with a state that is not in the list, the index is -1: the box
        // shows no choice and neither slot runs.
        const int e = loja->rowCount() > 0 ? estados->findData(ufLoja, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
        estados->setCurrentIndex(e);
        if (e < 0)
            return;
        (this->*slotEstado)(e);
        const int c = cidades->findText(cidadeLoja, Qt::MatchExactly | Qt::MatchCaseSensitive);
        cidades->setCurrentIndex(c);
        if (c >= 0)
            (this->*slotCidade)(c);
    };

    // Both branches read the switched-on rows (status 1) and the switched-off rows (status 0) into
    // separate models, then disable the boxes and tabs of the other mode. The last step opens the
    // first tab that is usable in this mode.
    if (bairrosMode) {
        leentrega(QString(), ordenar, 1, modalentrega);
        leentrega(QString(), ordenar, 0, bairros_inativos);
        MostraAtendido();
        MostraPrecoEntrega();
        escolher(ui->comboBox_estados, ui->comboBox_cidade, &Entrega::on_comboBox_estados_activated,
                 &Entrega::on_comboBox_cidade_activated);
        ui->comboBox_ruas_estados->setEnabled(false);
        ui->comboBox_ruas_cidade->setEnabled(false);
        ui->tabWidget->setTabEnabled(kTabRuas, false);
        ui->tabWidget->setTabEnabled(kTabPrecosRuas, false);
        ui->tabWidget->setCurrentIndex(kTabBairros);
    } else {
        statusrua = 1;
        leentregaruas(filtrorua, 1, modelruas);
        leentregaruas(filtrorua, 0, modelruas_desl);
        MostraRuas();
        escolher(ui->comboBox_ruas_estados, ui->comboBox_ruas_cidade, &Entrega::on_comboBox_ruas_estados_activated,
                 &Entrega::on_comboBox_ruas_cidade_activated);
        // The extras' boxes get the same preselection, but through their own slots.
        escolher(ui->comboBox_ruas_estados_2, ui->comboBox_ruas_cidade_2,
                 &Entrega::on_comboBox_ruas_estados_2_activated, &Entrega::on_comboBox_ruas_cidade_2_activated);
        ui->comboBox_cidade->setEnabled(false);
        ui->comboBox_estados->setEnabled(false);
        ui->tabWidget->setTabEnabled(kTabBairros, false);
        ui->tabWidget->setTabEnabled(kTabPrecosBairros, false);
        ui->tabWidget->setCurrentIndex(kTabRuas);
    }

    carregarTurnos();
}

bool Entrega::modoBairro() const
{
    return bairrosMode;
}

void Entrega::on_tabWidget_currentChanged(int index)
{
    if (index != kTabConfiguracao)
        return;
    // Read again at each change to this tab, so distances edited or looked up since the last visit
    // enter the averages.
    lerMediaRuas(mediaRuas);
    sortMediaRuas->setDynamicSortFilter(true);
    sortMediaRuas->setSourceModel(mediaRuas);
    ui->tableView_kmruas->setModel(sortMediaRuas);
    ui->tableView_kmruas->setSortingEnabled(true);
    ui->tableView_kmruas->resizeColumnsToContents();
}

// ---- postcode databases ---------------------------------------------------------

bool Entrega::lerEstados(const QString &cep, QSqlQueryModel *model)
{
    // Takes the layout from its argument, whereas lerCidades and lerBairros use the one stored in
    // tabelas.
    return QueryUtility::LerEstados(TabelasCep::daConfig(cep), model);
}

bool Entrega::lerCidades(const QString &uf, QSqlQueryModel *model)
{
    return QueryUtility::LerCidades(*tabelas, uf, model);
}

bool Entrega::lerBairros(const QString &texto, int loc, QSqlQueryModel *model, int limite)
{
    return QueryUtility::LerBairros(*tabelas, texto, loc, model, limite);
}

// ---- search poll ------------------------------------------------------------------

void Entrega::SearchItem()
{
    if (!modalentrega)
        return; // not loaded yet
    // The new text is stored before the search starts, so each change is searched once. Typing
    // "cen" between two ticks gives one search, and text changed and restored between ticks gives
    // none.
    if (ui->lineEdit_procurabairro->text() != procurabairro) {
        procurabairro = ui->lineEdit_procurabairro->text();
        on_pushButton_procurar_clicked();
    }
    if (ui->lineEdit_procurabairro_2->text() != procurabairro_2) {
        procurabairro_2 = ui->lineEdit_procurabairro_2->text();
        on_pushButton_procurar_2_clicked();
    }
    // One field filters both street lists, switched on and switched off, so both are read before
    // they are shown. The list of the city's streets is refreshed as well.
    if (ui->lineEdit_procurarua->text() != procurarua) {
        procurarua = ui->lineEdit_procurarua->text();
        statusrua = 1;
        leentregaruas(procurarua, 1, modelruas);
        leentregaruas(procurarua, 0, modelruas_desl);
        MostraRuas();
        mostraRuasCidade();
    }
}
