/*
 * Lists the entries of a menu group with their promotions and edits the quantity promotions.
 * SetValues creates the models and fills the combos; from then on lerLista reads both entry lists
 * and mostrarLista puts them on their tables. A click on a quantity row copies it into members and
 * widgets, and saving writes them back through gravarPromo and reads the list again. The filters
 * and the selected ids are single members shared by the tabs, so a tab change clears them. The
 * models are null until SetValues has run, so it must come before any list is read.
 */
#include "catalogue/promocao.h"
#include "ui_promocao.h"

#include "app/advancedfilter.h"
#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "catalogue/catalogo.h"
#include "widgets/calendario.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/weekdaydelegate.h"
#include "widgets/inputkeypad.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kFormatoDebug = QStringLiteral("dd/MM/yy hh:mm");
// The last second of a day, so that a window ending on some day still covers all of it. Window
// ends are stored in whole seconds.
const QTime kFimDoDia(23, 59, 59);

// Builds a LIKE pattern that matches anywhere in the text: Grande becomes %Grande%. A cleared
// filter becomes %%, which matches every value except NULL, so one statement serves both filtered
// and unfiltered reads.
QString contem(const QString &texto)
{
    return QLatin1Char('%') + texto + QLatin1Char('%');
}

QString legendaInicio(const QDateTime &dia)
{
    return QStringLiteral("Data Inicial: ") + dia.date().toString(kFormatoData);
}

QString legendaFinal(const QDateTime &dia)
{
    return QStringLiteral("Data Final: ") + dia.date().toString(kFormatoData);
}

QString legendaPreco(Money valor)
{
    return valor.toReais();
}

// The day chosen on the date dialog, opened on the day of quando. The
// dialog has no parent: it clears its window flags, and with a parent it
// would become a plain child widget instead of a window of its own.
QDate escolherDia(const QDateTime &quando)
{
    Calendario calendario;
    calendario.SetValues(quando.toSecsSinceEpoch());
    calendario.setModal(true);
    // Blocks until the dialog closes. The result is not looked at: the day is read from the
    // calendar however it was closed.
    calendario.exec();
    return calendario.LerQDate();
}
} // namespace

Promocao::Promocao(QWidget *parent) : QDialog(parent), ui(new Ui::Promocao)
{
    ui->setupUi(this);
    // Empty flags take away the window type, so with a parent this dialog is shown inside it as a
    // child widget, not as a separate window.
    setWindowFlags(Qt::WindowFlags());
    ui->calendarWidget_feriado->setSelectedDate(Clock::today());
    ui->progressBar->hide();
    ui->label_contador->clear();
}

Promocao::~Promocao()
{
    delete ui;
}

bool Promocao::temServico()
{
    return Moxaro_ID != 0;
}

// The order of steps matters: the windows are set before mostrarDatas prints them, and the group
// combos are filled before AtualizarPrecos takes its group from one. The models have the dialog as
// parent and are freed with it.
void Promocao::SetValues(Login *conexao)
{
    conn = conexao;
    const QDate hoje = Clock::today();

    inicio = QDateTime(hoje, QTime(0, 0));
    final = QDateTime(hoje, kFimDoDia);
    iniHH = inicio;
    fimHH = final;
    mostrarDatas();
    ui->pushButton_preco->setText(legendaPreco(valPreco));
    // The time edits are independent of the dates on the buttons. A quantity save takes the day
    // from inicio and final and the time of day from these edits.
    ui->timeEdit_promoIni->setTime(QTime(0, 0));
    ui->timeEdit_ini->setTime(QTime(0, 0));
    ui->timeEdit_promoFim->setTime(kFimDoDia);
    ui->timeEdit_fim->setTime(kFimDoDia);

    modaltipo = new QSqlQueryModel(this);
    modaltamanho = new QSqlQueryModel(this);
    AtualizarTipoTamanho();
    sortPreco = new QSortFilterProxyModel(this);
    modelPreco = new QSqlQueryModel(this);
    sortHH = new QSortFilterProxyModel(this);
    modelHH = new QSqlQueryModel(this);
    modalmenu = new QSqlQueryModel(this);

    // A failed read is reported but does not stop the form. If no group was loaded, the combo's
    // current data is invalid and converts to group 0.
    if (!QueryUtility::LerItemMenu(conn, modalmenu, Catalogo::Mascara::Vendaveis))
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Erro na leitura dos grupos do cardápio!"));
    for (int r = 0; r < modalmenu->rowCount(); ++r) {
        const QString nome = modalmenu->index(r, 0).data().toString();
        const QVariant id = modalmenu->index(r, 1).data();
        ui->comboBox_menu->addItem(nome, id);
        ui->comboBox_menuHH->addItem(nome, id);
    }

    feriado = new QSqlQueryModel(this);
    sortFeriado = new QSortFilterProxyModel(this);
    AtualizarPrecos();

    carregarEntregaGratis();

    // The form opens on the happy-hour tab, so this change reads the
    // quantity list once more, unfiltered.
    ui->tabWidget->setCurrentIndex(0);
}

void Promocao::mostrarDatas()
{
    ui->pushButton_ini->setText(legendaInicio(inicio));
    ui->pushButton_fim->setText(legendaFinal(final));
    ui->pushButton_inihh->setText(legendaInicio(iniHH));
    ui->pushButton_fimhh->setText(legendaFinal(fimHH));
}

// Refills the type and size combos of both tabs. Clearing and adding entries does not emit
// activated, which only user action does, so no list is read again from here.
void Promocao::AtualizarTipoTamanho()
{
    if (!QueryUtility::LerTipos(modaltipo))
        qWarning() << "promocao: LerTipos falhou";
    for (QComboBox *combo : {ui->comboBox_tipo, ui->comboBox_tipoHH}) {
        combo->clear();
        // The heading doubles as the entry that lifts the filter, because it carries a null string
        // as its data.
        combo->addItem(QStringLiteral("Tipo"), QString());
        for (int r = 0; r < modaltipo->rowCount(); ++r) {
            const QString nome = modaltipo->index(r, 0).data().toString();
            // The name serves as text and as data, since lerLista compares it with tipo.tipo and
            // not with an id.
            combo->addItem(nome, nome);
        }
    }
    if (!QueryUtility::LerTamanho(modaltamanho))
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Erro na leitura dos tamanhos!"));
    for (QComboBox *combo : {ui->comboBox_tamanho, ui->comboBox_tamanhoHH}) {
        combo->clear();
        combo->addItem(QStringLiteral("Tamanho"), QString());
        for (int r = 0; r < modaltamanho->rowCount(); ++r) {
            const QString nome = modaltamanho->index(r, 0).data().toString();
            combo->addItem(nome, nome);
        }
    }
}

// ---------------------------------------------------------------- the lists

bool Promocao::lerLista(int kind, const QString &texto, const QString &tipoFiltro, const QString &tamanhoFiltro,
                        QSqlQueryModel *model, int grupo)
{
    // The promotion of the list's own kind is joined in the ON clause, so an
    // entry with a promotion of the other kind is still listed here.
    const QString colunas = kind == HappyHour
        ? QStringLiteral("preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome,"
                         " tipo.tipo, tamanho.tamanho, preco.preco, preco.promocao, item.item_descricao,"
                         " promocao.startDate, promocao.endDate, promocao.diaSemana, promocao.idPromocao,"
                         " promocao.tipoPromo")
        : QStringLiteral("preco.id_preco, preco.id_item, tipo.id_tipo, preco.id_tamanho, preco.id, item.item_nome,"
                         " tipo.tipo, tamanho.tamanho, preco.preco, item.item_descricao, promocao.nItens,"
                         " promocao.startDate, promocao.endDate, promocao.preco, promocao.diaSemana,"
                         " promocao.idPromocao, promocao.tipoPromo");
    // Supplies a condition and the values that go with it. The condition has to be in the
    // statement before prepare, and the values can be bound only after it.
    const Utility::WordFilter nome = Utility::AdvancedFilter(texto, QStringLiteral("item.item_nome"));
    QSqlQuery query;
    // Cells are later read by position, so the column lists above must stay in step with ColHH and
    // ColPreco. The inner joins drop a menu entry that lacks its price, item, type or size. The
    // left join keeps an entry without a promotion, with NULL in the promotion columns.
    query.prepare(QStringLiteral("select %1 from cardapio"
                                 " inner join preco on cardapio.id_preco=preco.id_preco"
                                 " inner join item on preco.id_item=item.id_item"
                                 " inner join tipo on item.id_tipo=tipo.id_tipo"
                                 " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
                                 " left join promocao on promocao.idPreco=preco.id_preco and promocao.tipoPromo=:kind"
                                 " where (%2 or preco.id like :codigo) and tamanho.tamanho like :tamanho"
                                 " and tipo.tipo like :tipo and cardapio.id_menu=:menu")
                      .arg(colunas, nome.condition));
    query.bindValue(QStringLiteral(":kind"), kind);
    nome.bind(query);
    // No wildcards are added to the code, unlike the type and size below: typing 12 finds the code
    // 12 but not 112.
    query.bindValue(QStringLiteral(":codigo"), texto);
    query.bindValue(QStringLiteral(":tamanho"), contem(tamanhoFiltro));
    query.bindValue(QStringLiteral(":tipo"), contem(tipoFiltro));
    query.bindValue(QStringLiteral(":menu"), grupo);
    const bool ok = QueryUtility::exec(query);
    qDebug() << (kind == HappyHour ? "lerhappyhour" : "lerprecos") << query.lastError().text();
    if (!ok) {
        // Without this the rows of the previous filter would stay on view as if they answered the
        // new one.
        model->clear();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool Promocao::lerprecos(const QString &texto, const QString &tipoFiltro, const QString &tamanhoFiltro,
                         QSqlQueryModel *model, int grupo)
{
    return lerLista(Quantidade, texto, tipoFiltro, tamanhoFiltro, model, grupo);
}

bool Promocao::lerhappyhour(const QString &texto, const QString &tipoFiltro, const QString &tamanhoFiltro,
                            QSqlQueryModel *model, int grupo)
{
    return lerLista(HappyHour, texto, tipoFiltro, tamanhoFiltro, model, grupo);
}

// Shows a freshly read model through its sort proxy. It runs after every read, so the default
// sort, the header set-up and the delegates are done once, while titles, widths and hidden columns
// are applied each time.
void Promocao::mostrarLista(QTableView *view, QSortFilterProxyModel *sort, QSqlQueryModel *model, bool happyHour)
{
    // The titles follow the column order of the two enums. The four blank ones stand over hidden
    // id columns; the last two columns of each list are hidden as well and get no title.
    const QStringList titulos = happyHour
        ? QStringList{QString(), QString(), QString(), QString(), QStringLiteral("ID"), QStringLiteral("Item"),
                      QStringLiteral("Tipo"), QStringLiteral("Tamanho"), QStringLiteral("Preço (R$)"),
                      QStringLiteral("Happy Hour (R$)"), QStringLiteral("Descrição"), QStringLiteral("Hora Início"),
                      QStringLiteral("Hora Final"), QStringLiteral("Dias Semana")}
        : QStringList{QString(), QString(), QString(), QString(), QStringLiteral("ID"), QStringLiteral("Item"),
                      QStringLiteral("Tipo"), QStringLiteral("Tamanho"), QStringLiteral("Preço (R$)"),
                      QStringLiteral("Descrição"), QStringLiteral("Num.Mínimo"), QStringLiteral("Início"),
                      QStringLiteral("Fim"), QStringLiteral("Promoção (R$)"), QStringLiteral("Dias Semana")};
    // After a failed statement the model is empty and has no columns, so the second bound ends the
    // loop at once.
    for (int c = 0; c < titulos.size() && c < model->columnCount(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));

    // Has to be taken before setModel below, after which the view already holds the proxy.
    const bool primeiraVez = view->model() != sort;
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    view->setModel(sort);
    view->setSortingEnabled(true);
    if (primeiraVez) {
        // pNome and hNome are both 5, so the one constant serves both lists. Sorting only the
        // first time keeps the column the user chose through later refreshes.
        view->sortByColumn(pNome, Qt::AscendingOrder);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setMaximumSectionSize(260);
    }
    view->setWordWrap(true);
    view->resizeColumnsToContents();

    // Installs a delegate only where the column has none. On later refreshes the new one is
    // deleted at once; its parent is the view, so otherwise each refresh would leave more unused
    // children there until the view goes.
    auto delegate = [view](int column, QAbstractItemDelegate *d) {
        if (view->itemDelegateForColumn(column))
            delete d;
        else
            view->setItemDelegateForColumn(column, d);
    };
    QList<int> ocultas;
    if (happyHour) {
        delegate(hPreco, new NumberFormatDelegate(view));
        delegate(hPrecoHH, new NumberFormatDelegate(view));
        delegate(hInicio, new DateFormatDelegate(view));
        delegate(hFim, new DateFormatDelegate(view));
        delegate(hDiaSemana, new WeekDayDelegate(view));
        ocultas = {hIdPreco, hIdItem, hIdTipo, hIdTamanho, hDescricao, hIdPromocao, hTipoPromo};
    } else {
        delegate(pPreco, new NumberFormatDelegate(view));
        delegate(pPromocao, new NumberFormatDelegate(view));
        delegate(pInicio, new DateFormatDelegate(view));
        delegate(pFim, new DateFormatDelegate(view));
        delegate(pDiaSemana, new WeekDayDelegate(view));
        ocultas = {pIdPreco, pIdItem, pIdTipo, pIdTamanho, pIdPromocao, pTipoPromo};
    }
    // Sets every column, shown or hidden, on each refresh, because the columns are rebuilt when
    // the model is cleared or filled again.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, ocultas.contains(c));
}

void Promocao::AtualizarPrecos()
{
    // idMenu is shared by both lists, so each read takes it from its own tab's combo. The result
    // of the read is not used here: a failed statement shows as an empty table.
    idMenu = ui->comboBox_menu->currentData().toInt();
    lerprecos(filtro, tipo, tamanho, modelPreco, idMenu);
    mostrarLista(ui->tableView_promo, sortPreco, modelPreco, false);
}

void Promocao::AtualizarHH()
{
    idMenu = ui->comboBox_menuHH->currentData().toInt();
    lerhappyhour(filtro, tipo, tamanho, modelHH, idMenu);
    mostrarLista(ui->tableView_hh, sortHH, modelHH, true);
}

// ---------------------------------------------------------------- filters

void Promocao::on_pushButton_filtrar_clicked()
{
    // Typed text takes effect only here. The type and size handlers read the list with the text
    // last applied, not with what is in the field.
    filtro = ui->lineEdit_filtrar->text();
    AtualizarPrecos();
}

void Promocao::on_comboBox_menu_activated(int)
{
    // Going through the button's handler means that a change of group also applies text typed but
    // not yet filtered.
    on_pushButton_filtrar_clicked();
}

void Promocao::on_comboBox_tipo_activated(const QString &)
{
    tipo = ui->comboBox_tipo->currentData().toString();
    AtualizarPrecos();
}

void Promocao::on_comboBox_tamanho_activated(const QString &)
{
    tamanho = ui->comboBox_tamanho->currentData().toString();
    AtualizarPrecos();
}

void Promocao::on_pushButton_filtrarHH_clicked()
{
    // Writes the same filtro member as the quantity tab. The two do not mix because changing tabs
    // clears it.
    filtro = ui->lineEdit_filtrarHH->text();
    AtualizarHH();
}

void Promocao::on_comboBox_menuHH_activated(int)
{
    on_pushButton_filtrarHH_clicked();
}

void Promocao::on_comboBox_tipoHH_activated(const QString &)
{
    tipo = ui->comboBox_tipoHH->currentData().toString();
    AtualizarHH();
}

void Promocao::on_comboBox_tamanhoHH_activated(const QString &)
{
    tamanho = ui->comboBox_tamanhoHH->currentData().toString();
    AtualizarHH();
}

// Drops the shared filters and selection before anything is read, so an entry picked in one list
// cannot be saved or deleted from another tab.
void Promocao::on_tabWidget_currentChanged(int index)
{
    filtro.clear();
    tipo.clear();
    tamanho.clear();
    idPromocao = 0;
    idItem = 0;
    tipoPromo = 0;
    // Models are only there once SetValues has run.
    if (!modelPreco)
        return;
    if (index == 0) {
        // Lists that leave the view are emptied and read afresh on return, so a tab opens with
        // current rows. Index 1 has no branch and leaves the models as they are.
        modelHH->clear();
        feriado->clear();
        ui->lineEdit_filtrar->clear();
        AtualizarPrecos();
    } else if (index == 2) {
        modelPreco->clear();
        feriado->clear();
        ui->lineEdit_filtrarHH->clear();
        AtualizarHH();
    } else if (index == 3) {
        showFeriado();
    }
}

// ---------------------------------------------------------------- date pickers

void Promocao::escolherInicio(QDateTime *ini, const QDateTime &fim)
{
    *ini = QDateTime(escolherDia(*ini), QTime(0, 0));
    // The start is at midnight, so picking the end's own day passes. With the end on day 10,
    // picking day 12 shows the message and leaves the start on day 10 at 00:00:00.
    if (*ini > fim) {
        *ini = QDateTime(fim.date(), QTime(0, 0));
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
    }
    qDebug() << "inicio" << ini->toString(kFormatoDebug);
}

void Promocao::escolherFinal(const QDateTime &ini, QDateTime *fim)
{
    *fim = QDateTime(escolherDia(*fim), kFimDoDia);
    // The end is the last second of its day, so this is true only for a day before the start's.
    // With the start on day 10, picking day 8 leaves the end on day 10 at 23:59:59.
    if (ini > *fim) {
        *fim = QDateTime(ini.date(), kFimDoDia);
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Data Inválida!"));
    }
    qDebug() << "final" << fim->toString(kFormatoDebug);
}

void Promocao::on_pushButton_ini_clicked()
{
    // The picker puts the time of inicio back to midnight, but the time edit keeps its value, and
    // that is what a save writes.
    escolherInicio(&inicio, final);
    mostrarDatas();
}

void Promocao::on_pushButton_fim_clicked()
{
    escolherFinal(inicio, &final);
    mostrarDatas();
}

void Promocao::on_pushButton_inihh_clicked()
{
    escolherInicio(&iniHH, fimHH);
    mostrarDatas();
}

void Promocao::on_pushButton_fimhh_clicked()
{
    escolherFinal(iniHH, &fimHH);
    mostrarDatas();
}

// ---------------------------------------------------------------- weekday boxes

QList<QCheckBox *> Promocao::diasPromo() const
{
    // A box's position in this list is its bit number in the stored weekday mask. Changing the
    // order would change the meaning of masks already saved.
    return {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
            ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
}

QList<QCheckBox *> Promocao::diasHH() const
{
    return {ui->checkBox_seg_hh, ui->checkBox_ter_hh, ui->checkBox_qua_hh, ui->checkBox_qui_hh,
            ui->checkBox_sex_hh, ui->checkBox_sab_hh, ui->checkBox_dom_hh};
}

// With Monday, Wednesday and Sunday ticked, positions 0, 2 and 6 give 1 + 4 + 64 = 69. No tick
// gives 0 and all seven give 127.
int Promocao::mascaraDias(const QList<QCheckBox *> &boxes)
{
    int mascara = 0;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes.at(i)->isChecked())
            mascara |= 1 << i;
    return mascara;
}

// The inverse of mascaraDias: 69 ticks positions 0, 2 and 6. The other boxes are unticked, so
// nothing is left over from the row shown before, and a mask of 0 clears them all.
void Promocao::marcarDias(const QList<QCheckBox *> &boxes, int mascara)
{
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked((mascara & (1 << i)) != 0);
}

QList<int> Promocao::linhasCelulas(QTableView *view, QSortFilterProxyModel *sort)
{
    QList<int> linhas;
    // A view has no selection model until it is given a model, so a list not yet shown yields no
    // rows.
    if (!view->selectionModel())
        return linhas;
    // Row numbers in the view follow the current sort order, so they must be mapped before they
    // can index the model. A row with three selected cells comes back three times.
    for (const QModelIndex &cell : view->selectionModel()->selectedIndexes())
        linhas << sort->mapToSource(cell).row();
    return linhas;
}

// ---------------------------------------------------------------- quantity promotions

bool Promocao::gravarPromo(int idPreco, int idPromo, const QDateTime &ini, const QDateTime &fim, int semana,
                           int nItens, Money valor)
{
    QSqlQuery query;
    // A known id updates that row and leaves its idPreco and tipoPromo alone. Id 0 inserts a new
    // row, with the literal 1 standing for Quantidade.
    if (idPromo != 0) {
        query.prepare(QStringLiteral("update promocao set nItens=:nitens, startDate=:inicio, endDate=:fim,"
                                     " diaSemana=:semana, preco=:preco where idPromocao=:id"));
        query.bindValue(QStringLiteral(":id"), idPromo);
    } else {
        query.prepare(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                     " preco) values (:idpreco, 1, :nitens, :inicio, :fim, :semana, :preco)"));
        query.bindValue(QStringLiteral(":idpreco"), idPreco);
    }
    // These five placeholders occur in both statements; :id and :idpreco occur in one each and are
    // bound in their branch.
    query.bindValue(QStringLiteral(":nitens"), nItens);
    query.bindValue(QStringLiteral(":inicio"), ini.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":fim"), fim.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":semana"), semana);
    query.bindValue(QStringLiteral(":preco"), valor.toSql());
    const bool ok = QueryUtility::exec(query);
    qDebug() << "gravarPromo" << query.lastError().text();
    // An insert counts as done once the statement has run. An update that reports no affected rows
    // may just have found equal values, so only then is the row looked up.
    return ok && (idPromo == 0 || query.numRowsAffected() > 0 || existePromo(idPromo));
}

bool Promocao::existePromo(int idPromo)
{
    // An update that found no row (deleted meanwhile at another workstation)
    // stored nothing; one that found its row unchanged did.
    QSqlQuery query;
    query.prepare(QStringLiteral("select 1 from promocao where idPromocao=:id"));
    query.bindValue(QStringLiteral(":id"), idPromo);
    return QueryUtility::exec(query) && query.next();
}

// Deletes by price and kind, not by idPromocao, so a promotion of the other kind on the same price
// stays. Price id 0 and a delete that matches no row both count as success; false means that the
// statement failed.
bool Promocao::apagarPromo(int idPreco, int tipoRow)
{
    if (idPreco == 0)
        return true;
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from promocao where idPreco=:id and tipoPromo=:tipo"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    query.bindValue(QStringLiteral(":tipo"), tipoRow);
    if (!QueryUtility::exec(query)) {
        qDebug() << "apagarPromo" << query.lastError().text();
        return false;
    }
    return true;
}

// Loads the clicked row into the form and the selection members. An entry without a promotion has
// NULL in those columns, which toInt turns into 0, and with idPromocao at 0 the next save inserts
// instead of updating.
void Promocao::on_tableView_promo_clicked(const QModelIndex &index)
{
    const int row = sortPreco->mapToSource(index).row();
    auto col = [&](int c) { return modelPreco->index(row, c).data(); };
    // Despite its name, idItem takes the row's id_preco. A promotion belongs to a price, that is,
    // to an item in one size.
    idItem = col(pIdPreco).toInt();
    idPromocao = col(pIdPromocao).toInt();
    tipoPromo = col(pTipoPromo).toInt();
    qDebug() << "idPromocao " << idPromocao;
    ui->label_item->setText(col(pNome).toString());
    if (idPromocao == 0)
        return; // the form keeps what it shows, for the new entry to take
    ui->spinBox->setValue(col(pNItens).toInt());
    // The stored epoch seconds become local date and time. The time of day comes back too, and the
    // time edits below are filled from it.
    inicio = QDateTime::fromSecsSinceEpoch(col(pInicio).toLongLong());
    final = QDateTime::fromSecsSinceEpoch(col(pFim).toLongLong());
    mostrarDatas();
    ui->timeEdit_promoIni->setTime(inicio.time());
    ui->timeEdit_promoFim->setTime(final.time());
    valPreco = Money::fromVariant(col(pPromocao));
    ui->pushButton_preco->setText(legendaPreco(valPreco));
    marcarDias(diasPromo(), col(pDiaSemana).toInt());
}

void Promocao::on_pushButton_preco_clicked()
{
    (void)Utility::inputKeypad(&valPreco, this);
    // The keypad's result is ignored, so the button is redrawn from whatever valPreco holds once
    // it has closed.
    ui->pushButton_preco->setText(legendaPreco(valPreco));
}

void Promocao::on_pushButton_gravar_clicked()
{
    const int minimo = ui->spinBox->value();
    // Joins the day held by the member with the time from the edit: day 10 and 18:30 are stored as
    // day 10 at 18:30.
    inicio.setTime(ui->timeEdit_promoIni->time());
    final.setTime(ui->timeEdit_promoFim->time());
    const int mascara = mascaraDias(diasPromo());
    qDebug() << "Dia Semana " << mascara;
    if (idItem == 0) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Favor Selecionar Item!"));
        return;
    }
    if (!gravarPromo(idItem, idPromocao, inicio, final, mascara, minimo, valPreco)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    AtualizarPrecos();
    // Forgets the entry after a successful save, so pressing the button again asks for an item
    // instead of writing twice. The failure path returns earlier and keeps the form filled for
    // another try.
    idItem = 0;
    idPromocao = 0;
    tipoPromo = 0;
    valPreco = Money();
    ui->tableView_promo->clearSelection();
    ui->label_item->setText(QStringLiteral("[item selec.]"));
    inicio = QDateTime(Clock::today(), QTime(0, 0));
    final = QDateTime(Clock::today(), kFimDoDia);
    mostrarDatas();
    ui->pushButton_preco->setText(legendaPreco(valPreco));
    marcarDias(diasPromo(), 0);
    ui->spinBox->setValue(0);
}

void Promocao::on_pushButton_apagarPromo_clicked()
{
    // tipoPromo comes from the last clicked row and is 0 when the entry has no promotion, so this
    // refuses both an empty selection and an entry with nothing to delete.
    if (tipoPromo != Quantidade) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na seleção de promoção!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Confirme"), QStringLiteral("Apagar item em promoção?"), this))
        return;
    if (!apagarPromo(idItem, Quantidade))
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
    // Runs after a failed delete too, so the list shows what the database holds.
    AtualizarPrecos();
}
