/*
 * Lets the operator compose one cart item in a table: its main lines (the flavours), the add-ons
 * taken from their groups, notes and a discount, and then writes the lines to the cart. SetValues
 * fills the table for a new item, ChangeValues for one already in the cart, and reiniciar empties
 * the kept dialog between items. In between, the table cells are the working state: a timer runs
 * SearchItem twice a second, which recomputes line values, total and limit flags from them. OK
 * runs that pass once more, checks the limits and has gravar insert the rows or replace the old
 * ones.
 */
#include "sales/inserirextras.h"
#include "ui_inserirextras.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "app/transaction.h"
#include "printing/itemtable.h"
#include "sales/cartcolumns.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"
#include "widgets/password.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QTableView>
#include <QWindow>

namespace {

// Columns of the selection table.
enum Coluna { Qtde = 0, IdCardapio = 1, Cod = 2, Item = 3, Descricao = 4, Tipo = 5, VlUnit = 6, IdMenu = 7,
              TipoMenu = 8, Tamanho = 9, VlItem = 10, Obs = 11 };

// Columns of the group list (QueryUtility::LeSubMenu).
enum Grupo { GrupoNome = 0, GrupoIdMenu = 1, GrupoMax = 4, GrupoMinSel = 6 };

// Columns of the add-on list (QueryUtility::LeCardapio).
enum Adicional { AdcIdCardapio = 0, AdcIdMenu = 6, AdcOpcoes = 9, AdcMinSel = 10 };

// Gives the shortest form with up to six significant digits, so 2.0 becomes "2" and 0.5 stays
// "0.5". SearchItem compares cell texts with this form, so one quantity must not have two
// spellings.
QString geral(double qtde)
{
    return QString::number(qtde, 'g', 6);
}

} // namespace

// Does what is needed once in the dialog's life; what belongs to one item is set by SetValues or
// ChangeValues and undone by reiniciar.
InserirExtras::InserirExtras(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::InserirExtras)
    , conn(conexao)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // maxsel is dereferenced without a check in several methods, so it points at the dialog's own
    // semMaximo until a caller gives an int of its own.
    maxsel = &semMaximo;
    // Edits in the table and in the filter field have no handler of their own here: this timer
    // finds them at its next tick, at most about half a second later.
    connect(&spooler, &QTimer::timeout, this, &InserirExtras::SearchItem);
    spooler.start(500);

    ui->spinBox_sizeExtras->setEnabled(false);
    QueryUtility::LerConfig(ConfigTag::FonteAdicionais, &sizeExtras);
    if (sizeExtras.isEmpty())
        sizeExtras = QStringLiteral("13");
    {
        // The size read is shown, not saved again: only the operator's
        // change of it is.
        const QSignalBlocker mudo(ui->spinBox_sizeExtras);
        ui->spinBox_sizeExtras->setValue(sizeExtras.toInt());
    }
    ui->label_msg_minsel->clear();
    ui->label_msg_maxsel->clear();
    // Only one of the two tabs is usable when tipoloja is 0 or 1; with another value both stay
    // enabled.
    if (tipoloja == 0) {
        ui->tabWidget_extras->setTabText(1, QString());
        ui->tabWidget_extras->setTabEnabled(1, false);
    } else if (tipoloja == 1) {
        ui->tabWidget_extras->setTabText(0, QString());
        ui->tabWidget_extras->setTabEnabled(0, false);
    }
    // A setting that could not be read asks for the supervisor.
    const QueryUtility::ConfigLida senha = QueryUtility::LerConfigLida(ConfigTag::SenhaDesconto);
    descontosenha = senha.lida ? senha.valor : QStringLiteral("1");
    // Remembers each label as it stands after the setup above, so the two message labels are kept
    // as empty and reiniciar can put everything back without knowing the form's texts.
    for (QLabel *l : findChildren<QLabel *>())
        rotulosIniciais.insert(l, Rotulo{l->text(), l->styleSheet()});
    // Read after a tab may have been disabled, because disabling the current tab makes the tab
    // widget move to another one.
    abaInicial = ui->tabWidget_extras->currentIndex();
}

// Brings the kept dialog back to its starting state before the next item. The groups read so far
// are forgotten, so the next item reads them again, while the measures in medidasGrupos and the
// font size are kept. The timer stays stopped until SetValues starts it.
void InserirExtras::reiniciar()
{
    spooler.stop();
    // The hidden native window goes and the next show makes it again (the
    // widgets stay): a kept hidden window could still be handed the
    // keyboard by a window system after the sales screen took it back.
    if (!isVisible() && windowHandle())
        windowHandle()->destroy();
    // The int given to SetValues belongs to the caller and may not outlive the item, so the
    // pointer goes back to the dialog's own variable. The two model pointers are dropped below for
    // the same reason.
    maxsel = &semMaximo;
    semMaximo = 0;
    minsel = 0;
    idcliente = idendereco = 0;
    linha_qtde = -1;
    ItemCartID.clear();
    // With both flags down the next item counts as new: SetValues takes the original price from
    // its first line, and gravar inserts without deleting rows. ChangeValues raises them again.
    update_item = false;
    flag_original = false;
    filtro.clear();
    preco_original = preco = Money();
    sel_opcoes = maxextras = minextras = 0;
    descontoPercentual = 0;
    listItensMenu.clear();
    gruposLinhas.clear();
    gruposLidos.clear();
    submenu = adicionais = nullptr;
    // The lines go; the columns, their headings and what is hidden stay for
    // the next item.
    ui->tableWidget_item->setRowCount(0);
    ui->comboBox_extras->clear();
    ui->lineEdit_filtro->clear();
    ui->lcdNumber_desconto->display(0);
    ui->checkBox_sizeEnable->setChecked(false);
    flagSize = false;
    ui->spinBox_sizeExtras->setEnabled(false);
    ui->tabWidget_extras->setCurrentIndex(abaInicial);
    // A style set again polishes the label anew: only what changed.
    for (auto it = rotulosIniciais.cbegin(); it != rotulosIniciais.cend(); ++it) {
        if (it.key()->text() != it->texto)
            it.key()->setText(it->texto);
        if (it.key()->styleSheet() != it->estilo)
            it.key()->setStyleSheet(it->estilo);
    }
}

void InserirExtras::showEvent(QShowEvent *event)
{
    // Each item starts on its lines, as the dialog built anew did, and not
    // on whatever the last item left focused.
    ui->tableWidget_item->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void InserirExtras::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    devolveTeclado();
}

bool InserirExtras::event(QEvent *event)
{
    // The window is kept hidden for the next item. A platform may still
    // hand it the keyboard after it hid (an activation asked for at its
    // show arriving late), and keys sent to a hidden window go nowhere.
    if (event->type() == QEvent::WindowActivate && !isVisible())
        devolveTeclado();
    return QDialog::event(event);
}

// Activates the parent's window only when it is visible and not already the active one, so calling
// this from both hideEvent and event does no harm when the keyboard is already back.
void InserirExtras::devolveTeclado()
{
    // The screen that showed the dialog takes the keyboard back.
    QWidget *dono = parentWidget() ? parentWidget()->window() : nullptr;
    if (dono && dono->isVisible() && QApplication::activeWindow() != dono)
        dono->activateWindow();
}

InserirExtras::~InserirExtras()
{
    delete ui;
}

// Sets the customer and address that gravar writes on every row. reiniciar zeroes both, so this
// has to be called after it and before OK.
void InserirExtras::SetModo(int modo, int clienteid, int enderecoid)
{
    Q_UNUSED(modo)
    idcliente = clienteid;
    idendereco = enderecoid;
}

// An empty, missing or non-numeric cell counts as 0.
float InserirExtras::qtde(int row) const
{
    return text(row, Qtde).toFloat();
}

// A cell that was never created reads as an empty string, which lets callers convert the result
// without checking for null.
QString InserirExtras::text(int row, int column) const
{
    const QTableWidgetItem *item = ui->tableWidget_item->item(row, column);
    return item ? item->text() : QString();
}

// A main line is one whose TipoMenu cell reads 1; every other line is treated as an add-on in the
// price, the limits and the deletion.
bool InserirExtras::principal(int row) const
{
    return text(row, TipoMenu).toInt() == 1;
}

// Fills the table from three parallel lists (entry ids, quantities, notes) and sets up price,
// groups and add-on list. max receives the shown group's maximum on each refresh and may be null.
// With insert 0 the groups come from all the entries; otherwise they come from listItensMenu,
// which ChangeValues fills with the main entries. The models stay in use after the call, so they
// must live until reiniciar.
void InserirExtras::SetValues(int *max, QList<int> indexList, QList<int> indexQtde, QStringList listObs,
                              QSqlQueryModel *sub, QSqlQueryModel *adc, int insert)
{
    if (!spooler.isActive())
        spooler.start(500);
    submenu = sub;
    adicionais = adc;
    maxsel = max ? max : &semMaximo;
    if (submenu)
        submenu->clear();

    // An entry that cannot be read is skipped together with its quantity and
    // note, so the others stay on their own lines. Every entry is read once,
    // in one statement.
    QSqlQueryModel entradas;
    if (!QueryUtility::LeItensCardapio(indexList, &entradas))
        qWarning() << "inserirextras: LeItensCardapio falhou";
    QSet<int> lidas;
    for (int r = 0; r < entradas.rowCount(); ++r) {
        const int id = entradas.index(r, 0).data().toInt();
        lidas << id;
        // An entry without add-on groups has none to read.
        if (entradas.index(r, 14).data().toInt() == 0)
            gruposLidos.insert(id, QSqlQuery());
    }
    QList<int> ids, qtdes;
    QStringList notas;
    // Ids 10, 20, 30 with quantities 2, 1, 3, where 20 was not read, leave ids 10, 30 with
    // quantities 2, 3.
    for (int i = 0; i < indexList.size(); ++i) {
        if (!lidas.contains(indexList.at(i)))
            continue;
        ids << indexList.at(i);
        // A quantity list shorter than the ids gives 1 for the rest, and a short note list gives
        // empty notes.
        qtdes << indexQtde.value(i, 1);
        notas << listObs.value(i);
    }

    QFont fonte = ui->tableWidget_item->font();
    fonte.setPointSize(sizeExtras.toInt());
    ui->tableWidget_item->setFont(fonte);
    Utility::InsertItemTableWidget(ids, qtdes, notas, &entradas, ui->tableWidget_item);

    // A new item starts without discount at the price of its first line. For an item from the
    // cart, ChangeValues has already set the prices and the discount, and only the label is
    // filled: a discount of 10 shows 90 percent of the original price.
    if (!flag_original) {
        descontoPercentual = 0;
        preco_original = ui->tableWidget_item->rowCount() > 0 ? Money::fromPlain(text(0, VlUnit)).value_or(Money()) : Money();
        ui->label_precodesconto->setText(preco_original.toBr());
    } else if (descontoPercentual > 0) {
        ui->label_precodesconto->setText(preco_original.percent(100 - descontoPercentual).toShortPlain());
    } else {
        ui->label_precodesconto->setText(preco.toBr());
    }

    // The combo box gathers the groups of all these entries, while submenu is cleared for each one
    // and ends up holding those of the last. The groups of each main line are kept apart by
    // recarregaGrupos.
    for (int id : (insert == 0 ? ids : listItensMenu))
        MontaTableSubMenu(id, submenu, ui->comboBox_extras);
    recarregaGrupos();

    MostraItensAdicionais();
    if (tipoloja == 1)
        AtualizaPromocao();
}

// Loads an item already in the cart for changing: its rows are found by user, hora and chave, and
// their ids are kept in ItemCartID for gravar to delete. ItemCartID and listItensMenu are appended
// to, so reiniciar must run between two items, or saving the second would also remove the rows of
// the first.
void InserirExtras::ChangeValues(int hora, int *max, QSqlQueryModel *sub, QSqlQueryModel *adc, int chave)
{
    QSqlQueryModel linhas;
    if (!QueryUtility::LerItemCartbyHora(user_id, hora, &linhas, chave))
        qWarning() << "inserirextras: LerItemCartbyHora falhou";
    QList<int> ids, qtdes;
    QStringList notas;
    for (int r = 0; r < linhas.rowCount(); ++r) {
        auto v = [&](int c) { return linhas.data(linhas.index(r, c)); };
        ids << v(1).toInt();
        const float qtdeLinha = v(4).toFloat();
        // SetValues takes whole quantities, so the cart's figure is rounded to the nearest: 1.6
        // becomes 2.
        qtdes << qRound(qtdeLinha);
        notas << v(8).toString();
        ItemCartID << v(0);
        if (v(2).toInt() == 1)
            listItensMenu << v(1).toInt();
        preco = Money::fromVariant(v(9));
        // Only with tipoloja 1 does the discount come back from the cart row, together with the
        // undiscounted price it is reckoned from; otherwise the label shows the row's own price.
        if (tipoloja == 1) {
            descontoPercentual = v(14).toInt();
            preco_original = QueryUtility::LerPrecobyID(v(10).toInt());
        } else {
            descontoPercentual = 0;
            preco_original = Money();
        }
    }
    // Must be set before SetValues, which would otherwise zero the discount just read and take the
    // first line's price as the original one.
    flag_original = true;
    SetValues(max, ids, qtdes, notas, sub, adc, 1);
    update_item = true;
}

// Reads one entry's groups into subitens, replacing what it held, and adds to the combo box those
// not yet listed. Without a model it does nothing.
void InserirExtras::MontaTableSubMenu(int iditemmenu, QSqlQueryModel *subitens, QComboBox *combo)
{
    if (!subitens)
        return;
    subitens->clear();
    if (!lerGrupos(iditemmenu, subitens))
        qWarning() << "inserirextras: LeSubMenu falhou";
    for (int r = 0; r < subitens->rowCount(); ++r) {
        const QString nome = subitens->data(subitens->index(r, GrupoNome)).toString();
        // A group name shared by two flavours is listed once. The group's id goes along as item
        // data, which MostraItensAdicionais reads back to choose the list.
        if (combo->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            combo->addItem(nome, subitens->data(subitens->index(r, GrupoIdMenu)).toString());
    }
    // Setting the index in code does not emit activated, so the add-on list is not refreshed here;
    // SetValues calls MostraItensAdicionais afterwards.
    combo->setCurrentIndex(0);
}

// Rebuilds one model of groups per main line, in table order, for checkGruposItem. It has to run
// again whenever main lines come or go, or the limits of a removed flavour would still be
// demanded.
void InserirExtras::recarregaGrupos()
{
    gruposLinhas.clear();
    for (int r = 0; r < ui->tableWidget_item->rowCount(); ++r) {
        if (!principal(r))
            continue;
        auto grupos = std::make_unique<QSqlQueryModel>();
        if (!lerGrupos(text(r, IdCardapio).toInt(), grupos.get()))
            qWarning() << "inserirextras: LeSubMenu falhou";
        gruposLinhas.push_back(std::move(grupos));
    }
}

// Fills the model with an entry's groups, asking the database only the first time for each entry.
// A failed read is not remembered, so the next call tries again.
bool InserirExtras::lerGrupos(int idCardapio, QSqlQueryModel *model)
{
    auto lido = gruposLidos.constFind(idCardapio);
    if (lido != gruposLidos.constEnd()) {
        // An inactive query is the mark SetValues leaves for an entry without groups: the answer
        // is known to be empty and no statement is run.
        if (lido.value().isActive())
            model->setQuery(lido.value());
        else
            model->clear();
        return true;
    }
    if (!QueryUtility::LeSubMenu(idCardapio, model))
        return false;
    // The models read their own rows from one kept result.
    gruposLidos.insert(idCardapio, model->query());
    return true;
}

// Returns the name of the first group, over all main lines, whose count is out of its limits, or
// an empty string when every group fits.
QString InserirExtras::checkGruposItem()
{
    for (const auto &grupos : gruposLinhas) {
        const QString falha = checkMinSel(grupos.get(), ui->tableWidget_item);
        if (!falha.isEmpty())
            return falha;
    }
    return QString();
}

void InserirExtras::on_comboBox_extras_activated(int)
{
    MostraItensAdicionais();
}

// Lists the add-ons of the group chosen in the combo box, narrowed by filtro, and takes that
// group's limits from the list. It runs after every change of group or filter and once when an
// item is loaded.
void InserirExtras::MostraItensAdicionais()
{
    if (!adicionais)
        return;
    // An empty combo box has no current data, which converts to 0 and empties the list instead of
    // querying.
    const int id = ui->comboBox_extras->currentData().toInt();
    if (id == 0)
        adicionais->clear();
    else if (!QueryUtility::LeCardapio(id, filtro, QString(), QString(), adicionais, 1, 100))
        qWarning() << "InserirExtras: adicionais não lidos";
    // The limits are read from the first row. With no rows both become 0, and CalculaTotalSelecao
    // then sees no shown group and leaves the per-group count alone.
    if (adicionais->rowCount() > 0) {
        minsel = adicionais->data(adicionais->index(0, AdcMinSel)).toInt();
        *maxsel = adicionais->data(adicionais->index(0, AdcOpcoes)).toInt();
    } else {
        minsel = 0;
        *maxsel = 0;
    }
    adicionais->setHeaderData(1, Qt::Horizontal, QStringLiteral("Cod."));
    adicionais->setHeaderData(2, Qt::Horizontal, QStringLiteral("Adicional"));
    adicionais->setHeaderData(5, Qt::Horizontal, QStringLiteral("R$"));
    QTableView *view = ui->tableView_itensextras;
    QFont fonte = view->font();
    fonte.setPointSize(sizeExtras.toInt());
    view->setFont(fonte);
    view->setModel(adicionais);
    // The delegate is made once and belongs to the view; without the test each refresh would add
    // another that lives as long as the view.
    if (!view->itemDelegateForColumn(5))
        view->setItemDelegateForColumn(5, new NumberFormatDelegate(view));
    // Of the first seventeen columns only 1, 2 and 5 stay visible, the ones given headings above.
    // The hidden ones still supply ids and limits. This must come before ajustaMedidas, which
    // leaves hidden columns out of its signature.
    for (int c : {0, 3, 4})
        view->setColumnHidden(c, true);
    for (int c = 6; c <= 16; ++c)
        view->setColumnHidden(c, true);
    view->setWordWrap(false);
    ajustaMedidas(view, id);
    ui->label_minsel->setText(QString::number(minsel));
    ui->label_maxsel->setText(QString::number(*maxsel));
}

void InserirExtras::ajustaMedidas(QTableView *view, int grupo)
{
    // The widths and heights fitted to a group's list are kept for as long
    // as the dialog lives: measuring every text again took longer than the
    // rest of the item. They hold while the list shows the same texts in the
    // same font; any other list is measured.
    const QAbstractItemModel *m = view->model();
    const int linhas = m ? m->rowCount() : 0;
    const int colunas = m ? m->columnCount() : 0;
    // The signature chains the font size, the visible column numbers and their texts, each hash
    // seeding the next, so a changed text, order or size gives, barring a collision, another
    // value.
    uint assinatura = qHash(sizeExtras);
    for (int c = 0; c < colunas; ++c) {
        if (view->isColumnHidden(c))
            continue;
        assinatura = qHash(c, assinatura);
        for (int r = 0; r < linhas; ++r)
            assinatura = qHash(m->index(r, c).data().toString(), assinatura);
    }
    QHeaderView *h = view->horizontalHeader();
    QHeaderView *v = view->verticalHeader();
    auto kept = medidasGrupos.constFind(grupo);
    // The two size checks also guard the at() calls below, which need one kept entry for each
    // column and row.
    if (kept != medidasGrupos.constEnd() && kept->assinatura == assinatura && kept->colunas.size() == colunas
        && kept->linhas.size() == linhas) {
        for (int c = 0; c < colunas; ++c)
            if (!view->isColumnHidden(c) && h->sectionSize(c) != kept->colunas.at(c))
                h->resizeSection(c, kept->colunas.at(c));
        for (int r = 0; r < linhas; ++r)
            if (v->sectionSize(r) != kept->linhas.at(r))
                v->resizeSection(r, kept->linhas.at(r));
        return;
    }
    view->resizeColumnsToContents();
    view->resizeRowsToContents();
    Medidas medidas;
    medidas.assinatura = assinatura;
    for (int c = 0; c < colunas; ++c)
        medidas.colunas << h->sectionSize(c);
    for (int r = 0; r < linhas; ++r)
        medidas.linhas << v->sectionSize(r);
    // One entry is kept per group, so a filtered list replaces the measures of the full one, and
    // clearing the filter measures again.
    medidasGrupos.insert(grupo, medidas);
}

// Adds the double-clicked add-on to the item while the shown group has room. The room grows with
// the first line's quantity: a maximum of 3 on 2 units allows 6. sel_opcoes is the count of the
// last SearchItem pass, and OK counts afresh.
void InserirExtras::on_tableView_itensextras_doubleClicked(const QModelIndex &index)
{
    if (!adicionais || ui->tableWidget_item->rowCount() == 0)
        return;
    const int q = int(qtde(0));
    if (sel_opcoes < *maxsel * q) {
        const int id = adicionais->data(adicionais->index(index.row(), AdcIdCardapio)).toInt();
        Utility::InsertListTableWidget(conn, {id}, adicionais, ui->tableWidget_item);
    } else {
        Utility::information(this, tr("Inserir Extra"), tr("Você já inseriu o máximo permitido!"));
    }
}

// Recomputes from the cells the item's total, the count for the shown group and the bits of
// minextras and maxextras, then shows the messages. SearchItem calls it after bringing the
// quantities of the main lines into line.
void InserirExtras::CalculaTotalSelecao()
{
    QTableWidget *t = ui->tableWidget_item;
    const int rows = t->rowCount();
    auto contaGrupo = [&](int idMenu) {
        float count = 0;
        for (int r = 0; r < rows; ++r)
            if (text(r, IdMenu).toInt() == idMenu)
                count += qtde(r);
        return count;
    };

    // Groups that still miss their minimum.
    if (submenu) {
        // Each group takes one bit of an int, so groups beyond the first 31 are left out here;
        // shifting further would reach the sign bit.
        for (int k = 0; k < submenu->rowCount() && k < 31; ++k) {
            const int min = submenu->data(submenu->index(k, GrupoMinSel)).toInt();
            if (min == 0)
                continue;
            // The bit is set first and cleared only if the lines reach the minimum, so a group
            // that lost a line since the last pass is marked again.
            minextras |= 1 << k;
            if (contaGrupo(submenu->data(submenu->index(k, GrupoIdMenu)).toInt()) >= min)
                minextras &= ~(1 << k);
        }
    }

    const float q = rows > 0 ? qtde(0) : 0;
    const int grupoMostrado = adicionais && adicionais->rowCount() > 0
                                  ? adicionais->data(adicionais->index(0, AdcIdMenu)).toInt()
                                  : -1;
    const int k = ui->comboBox_extras->currentIndex();
    sel_opcoes = 0;
    // The flavours' price (their average or the dearest) and the extras, in
    // centavos.
    Money S, E;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        const Money unit = Money::fromPlain(text(r, VlUnit)).value_or(Money());
        if (principal(r)) {
            // With this bit of config set, S adds up all flavours and n counts them; otherwise S
            // keeps the dearest and n stays 1. The test for n == 0 takes the first flavour
            // whatever its price.
            if (config & 2) {
                S += unit;
                ++n;
            } else if (unit > S || n == 0) {
                S = unit;
                n = 1;
            }
            continue;
        }
        // Add-ons count by their own quantity and are not multiplied by the first line's.
        E += unit.times(qtde(r));
        if (grupoMostrado >= 0 && text(r, IdMenu).toInt() == grupoMostrado && k >= 0 && k < 31) {
            // The count runs along with the loop and the bits are settled anew at each line of the
            // group, so the last line decides. With a maximum of 2 on one unit, three lines of 1
            // raise the bit at the third.
            sel_opcoes += int(qtde(r));
            if (sel_opcoes > *maxsel * q)
                maxextras |= 1 << k;
            else
                maxextras &= ~(1 << k);
            if (sel_opcoes < minsel)
                minextras |= 1 << k;
            else
                minextras &= ~(1 << k);
        }
    }
    // Flavours at 30.00 and 40.00 with quantity 2 give 70.00 / 2 x 2 = 70.00 by the average and
    // 40.00 / 1 x 2 = 80.00 by the dearest. Without main lines this part is zero, which also
    // avoids dividing by 0.
    const Money T = n > 0 ? S.dividedBy(n).times(q) : Money();
    ui->label_total->setText((T + E).toBr());
    // The lines show each flavour's share of the average; with the dearest
    // flavour's rule the total is not their sum, so the rule is named.
    int sabores = 0;
    for (int r = 0; r < rows; ++r)
        sabores += principal(r) ? 1 : 0;
    ui->label_2->setText(sabores < 2        ? QStringLiteral("Total:")
                         : (config & 2) != 0 ? QStringLiteral("Total (média dos sabores):")
                                             : QStringLiteral("Total (pelo sabor mais caro):"));
    ui->label_selecao->setText(QString::number(sel_opcoes));

    // Only the first group over its maximum is named, the one with the lowest bit.
    if (maxextras != 0) {
        QString nome;
        for (int b = 0; b < ui->comboBox_extras->count() && b < 31; ++b)
            if (maxextras & (1 << b)) {
                nome = ui->comboBox_extras->itemText(b);
                break;
            }
        ui->label_msg_maxsel->setText(tr("Máximo de %1 excedido\nFavor Corrigir!!!").arg(nome));
    } else {
        ui->label_msg_maxsel->clear();
    }

    const QString falha = checkGruposItem();
    if (!falha.isEmpty()) {
        ui->label_msg_minsel->setText(falha);
        ui->label_msg_minsel->setStyleSheet(QStringLiteral("QLabel{ background-color: yellow }"));
    } else {
        ui->label_msg_minsel->clear();
        ui->label_msg_minsel->setStyleSheet(QStringLiteral("QLabel{ background-color: transparent }"));
    }
}

// Counts the lines of each group and returns the name of the first one outside its limits, or an
// empty string. Both limits are multiplied by the first line's quantity: a minimum of 1 and a
// maximum of 3 on 2 units ask for 2 to 6. An empty table or a null argument passes.
QString InserirExtras::checkMinSel(QSqlQueryModel *subMenu, QTableWidget *table)
{
    if (!subMenu || !table || table->rowCount() == 0)
        return QString();
    auto cellText = [table](int r, int c) { return table->item(r, c) ? table->item(r, c)->text() : QString(); };
    const int q = cellText(0, Qtde).toInt();
    for (int g = 0; g < subMenu->rowCount(); ++g) {
        const int min = subMenu->data(subMenu->index(g, GrupoMinSel)).toInt();
        const int max = subMenu->data(subMenu->index(g, GrupoMax)).toInt();
        const int idMenu = subMenu->data(subMenu->index(g, GrupoIdMenu)).toInt();
        int count = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            if (cellText(r, IdMenu).toInt() == idMenu)
                count += cellText(r, Qtde).toInt();
        if (count < min * q || count > max * q)
            return subMenu->data(subMenu->index(g, GrupoNome)).toString();
    }
    return QString();
}

// The periodic pass: evens out quantities, rewrites the line values, has the total and limits
// recomputed, and notices a changed filter. OK calls it directly so as not to depend on the timer.
void InserirExtras::SearchItem()
{
    QTableWidget *t = ui->tableWidget_item;
    const int rows = t->rowCount();
    int divisor = 0;
    for (int r = 0; r < rows; ++r)
        if (principal(r))
            ++divisor;
    const float q0 = rows > 0 ? qtde(0) : 0;
    for (int r = 0; r < rows; ++r) {
        float q = qtde(r);
        if (principal(r)) {
            if (r > 0) {
                // All flavours of an item share the quantity of the first line, so a different
                // figure typed on a later one is overwritten.
                if (text(r, Qtde) != geral(q0))
                    t->item(r, Qtde)->setText(geral(q0));
                q = q0;
            }
        } else {
            // The flavours split the price and the add-ons do not: two flavours at 30.00 show
            // 15.00 each for one unit, and an add-on shows its full price. The divisor is not
            // restored, so main lines have to come before the add-ons.
            divisor = 1;
        }
        const QString valor =
            Money::fromPlain(text(r, VlUnit)).value_or(Money()).times(q).dividedBy(qMax(divisor, 1)).toPlain();
        // Only a cell whose value changed is written, so a pass with nothing new leaves the table
        // untouched.
        if (t->item(r, VlItem) && t->item(r, VlItem)->text() != valor)
            t->item(r, VlItem)->setText(valor);
    }
    CalculaTotalSelecao();
    if (ui->lineEdit_filtro->text() != filtro) {
        // Stored before the refresh, because MostraItensAdicionais searches by filtro and not by
        // the field.
        filtro = ui->lineEdit_filtro->text();
        MostraItensAdicionais();
    }
}

// Remembers the row that the delete button will remove and shows its name.
void InserirExtras::on_tableWidget_item_clicked(const QModelIndex &index)
{
    linha_qtde = index.row();
    ui->label_itemselec->setText(text(index.row(), Item));
}

void InserirExtras::on_tableWidget_item_entered(const QModelIndex &index)
{
    on_tableWidget_item_clicked(index);
}

void InserirExtras::on_pushButton_apagar_clicked()
{
    QTableWidget *t = ui->tableWidget_item;
    if (linha_qtde >= 0 && linha_qtde < t->rowCount())
        t->removeRow(linha_qtde);
    // The rows below have moved up, so a kept number would make a second press delete a line
    // nobody chose.
    linha_qtde = -1;

    // Add-ons whose group no remaining main line above them carries go too.
    QList<int> orfaos;
    for (int r = 0; r < t->rowCount(); ++r) {
        if (principal(r))
            continue;
        bool ligado = false;
        for (int m = 0; m < r && !ligado; ++m)
            if (principal(m))
                ligado = QueryUtility::LerSubitens(conn, text(m, IdCardapio).toInt(), text(r, IdMenu).toInt());
        if (!ligado)
            orfaos << text(r, IdCardapio).toInt();
    }
    // The orphans are gathered first and removed afterwards, so the scan above never works on
    // shifted row numbers. Each id removes one row; an add-on present on two orphaned lines is in
    // the list twice and loses both.
    for (int id : qAsConst(orfaos))
        for (int r = 0; r < t->rowCount(); ++r)
            if (text(r, IdCardapio).toInt() == id) {
                t->removeRow(r);
                break;
            }
    ui->label_itemselec->setText(QStringLiteral("Seleção"));
    // The deleted line may have been a flavour, whose groups must no longer be demanded.
    recarregaGrupos();
    if (t->rowCount() == 0)
        close();
}

// Lets a user whose user_tipo has either of its two lowest bits set go on, and everybody when the
// setting reads 0; otherwise the password dialog decides, and a refusal is told here.
bool InserirExtras::supervisorPermite()
{
    if ((user_tipo & 3) != 0 || descontosenha.toInt() == 0)
        return true;
    PassWord senha(conn, 3);
    senha.setModal(true);
    senha.exec();
    if (senha.UsuarioPermitido())
        return true;
    Utility::critical(this, tr("Promoção"), tr("Senha Incorreta"));
    return false;
}

void InserirExtras::on_pushButton_desconto_clicked()
{
    if (!supervisorPermite())
        return;
    double percentual = descontoPercentual;
    Keypad keypad;
    keypad.SetValues(&percentual);
    keypad.setModal(true);
    keypad.exec();
    // The keypad was given the address of percentual, so whatever that holds when it closes
    // becomes the discount.
    descontoPercentual = float(percentual);
    AtualizaPromocao();
}

void InserirExtras::on_pushButton_alterarprecodesconto_clicked()
{
    if (!supervisorPermite())
        return;
    const Money atual = Money::fromPlain(ui->label_precodesconto->text()).value_or(Money());
    // With a percentage still set, AtualizaPromocao would reckon from preco_original and ignore
    // the price typed here.
    descontoPercentual = 0;
    // The price is read back from the typed text, which is exact.
    Keypad keypad;
    keypad.SetValues(atual);
    keypad.setModal(true);
    const bool digitado = keypad.exec() == QDialog::Accepted;
    const Money novo = digitado ? Money::fromPlain(keypad.readString()).value_or(Money()) : atual;
    ui->label_precodesconto->setText(novo.toBr());
    AtualizaPromocao();
}

void InserirExtras::on_pushButton_limpardesconto_clicked()
{
    descontoPercentual = 0;
    // The label has to be set before AtualizaPromocao, which reads the price from it when there is
    // no percentage.
    ui->label_precodesconto->setText(preco_original.toBr());
    ui->lcdNumber_desconto->display(0);
    AtualizaPromocao();
}

// Puts the price in force into the first line, where gravar and the total pick it up. A percentage
// is always reckoned from preco_original, so changing it twice does not compound: 50.00 with 10
// gives 45.00, and 135.00 for 3 units. Without a percentage the label's price counts.
void InserirExtras::AtualizaPromocao()
{
    ui->lcdNumber_desconto->display(double(descontoPercentual));
    if (ui->tableWidget_item->rowCount() == 0)
        return;
    const float q = qtde(0);
    const Money v = descontoPercentual > 0 ? preco_original.percent(100 - descontoPercentual)
                                 : Money::fromPlain(ui->label_precodesconto->text()).value_or(Money());
    const QString unit = v.toPlain();
    ui->label_precodesconto->setText(v.toBr());
    ui->tableWidget_item->item(0, VlUnit)->setText(unit);
    ui->tableWidget_item->item(0, VlItem)->setText(v.times(q).toPlain());
}

void InserirExtras::on_checkBox_sizeEnable_clicked(bool checked)
{
    flagSize = checked;
    ui->spinBox_sizeExtras->setEnabled(checked);
}

// Saves the size at each change. No font is set here: the add-on list takes the new size at its
// next refresh and the item table at the next SetValues.
void InserirExtras::on_spinBox_sizeExtras_valueChanged(const QString &arg1)
{
    sizeExtras = arg1;
    if (!QueryUtility::GravarConfig(ConfigTag::FonteAdicionais, arg1))
        Utility::critical(this, QStringLiteral("Adicionais"), QStringLiteral("Erro na gravação de dados!"));
}

void InserirExtras::on_tableWidget_item_doubleClicked(const QModelIndex &index)
{
    // The quantity and note columns are left to their cell editors, and only main lines have a
    // description to show.
    if (index.column() == Qtde || index.column() == Obs || !principal(index.row()))
        return;
    QString str;
    if (LerItem(text(index.row(), IdCardapio).toInt(), &str))
        Utility::information(this, tr("Item"), str);
}

// Puts the name and the description, on two lines, into str. It returns false both when the query
// fails and when no row matches, and str is then left as it was.
bool InserirExtras::LerItem(int id, QString *str)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select item.item_nome, item.item_descricao from cardapio"
                                 " inner join preco on cardapio.id_preco=preco.id_preco"
                                 " inner join item on preco.id_item=item.id_item where cardapio.id_cardapio=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerItem" << query.lastError().text();
        return false;
    }
    if (!query.next())
        return false;
    *str = query.value(0).toString() + QStringLiteral("\n") + query.value(1).toString();
    return true;
}

void InserirExtras::on_pushButton_cancelar_clicked()
{
    close();
}

void InserirExtras::on_pushButton_ok_clicked()
{
    QueryUtility::gravaAuditoria(QStringLiteral("Inserir Extras pushButton_ok"), false);
    // A quantity or note still in its cell editor counts.
    Utility::commitOpenEditors(this);
    if (ui->tableWidget_item->rowCount() == 0) {
        Utility::critical(this, tr("Itens"), tr("Nenhum item para adicionar"));
        return;
    }
    // The limits on OK come from the table as it is now.
    SearchItem();
    const QString grupo = checkGruposItem();
    if (!grupo.isEmpty()) {
        Utility::information(this, tr("Mínimo itens não selecionados"), grupo);
        return;
    }
    // These bits were just recomputed by SearchItem; each check that fails keeps the dialog open
    // with its lines.
    if (minextras != 0) {
        Utility::critical(this, tr("Itens"), tr("Favor selecionar opções obrigatórias!!!"));
        return;
    }
    if (maxextras != 0) {
        int b = 0;
        // Finds the lowest marked group and shows it, so the operator lands on the list to
        // correct. The list is refreshed by hand because setting the index does not emit
        // activated.
        while (b < 31 && !(maxextras & (1 << b)))
            ++b;
        ui->comboBox_extras->setCurrentIndex(b);
        MostraItensAdicionais();
        Utility::critical(this, tr("Itens"),
                          tr("Seleção de %1 excedidos!!!\nFavor Corrigir!!!").arg(ui->comboBox_extras->itemText(b)));
        return;
    }
    // A refused write has been told; the dialog stays with what was chosen.
    if (!gravar())
        return;
    close();
}

// Writes the table's lines to the cart and returns whether they were written. A new item is a
// single insert; a changed one has its old rows deleted in the same transaction, so a failure
// leaves the old item in place.
bool InserirExtras::gravar()
{
    const qint64 t = Clock::epoch();
    const int linhas = ui->tableWidget_item->rowCount();
    // Every row of the item carries one item key, the next of the cart's
    // key sequence (the first row takes it, the others the same one): the
    // whole item is one statement, written at once or not at all.
    QStringList valores;
    // Each row gets its own numbered placeholders, such as :qde0 and :qde1, while user, customer,
    // hora and discount are shared by all. The first arg replaces every %1 with the row number and
    // the second fills %2 with the key expression.
    for (int r = 0; r < linhas; ++r)
        valores << QStringLiteral("(:id_usuario, :id_cliente, :id_endereco, :cardapio%1, :qde%1, :obs%1, :hora,"
                                  " :preco%1, :hostname, 1, :desconto, %2)")
                       .arg(r)
                       .arg(r == 0 ? QStringLiteral("next value for cart_item_chave")
                                   : QStringLiteral("previous value for cart_item_chave"));
    SqlStatement insere;
    insere.prepare(QStringLiteral("insert into cart (id_usuario, id_cliente, id_endereco, id_cardapio, qde, obs, hora,"
                                  " preco, hostname, vendafrac, desconto, chave_item) values ")
                   + valores.join(QStringLiteral(", ")));
    insere.bindValue(QStringLiteral(":id_usuario"), user_id);
    insere.bindValue(QStringLiteral(":id_cliente"), idcliente);
    insere.bindValue(QStringLiteral(":id_endereco"), idendereco);
    insere.bindValue(QStringLiteral(":hora"), t);
    insere.bindValue(QStringLiteral(":hostname"), hostname);
    // The first line's price cell already has the discount taken off when one was applied; the
    // percentage is stored beside it and must not be applied to that price again.
    insere.bindValue(QStringLiteral(":desconto"), double(descontoPercentual));
    for (int r = 0; r < linhas; ++r) {
        insere.bindValue(QStringLiteral(":cardapio%1").arg(r), text(r, IdCardapio).toInt());
        insere.bindValue(QStringLiteral(":qde%1").arg(r), text(r, Qtde).toInt());
        insere.bindValue(QStringLiteral(":obs%1").arg(r), text(r, Obs));
        insere.bindValue(QStringLiteral(":preco%1").arg(r), text(r, VlUnit));
    }
    auto recusa = [this](const QString &erro) {
        // The operator must know the item was not written or changed.
        Utility::critical(this, tr("Inserir Item"), tr("Erro na gravação de dados:\n%1").arg(erro));
        QueryUtility::gravaAuditoria(tr("Erro na gravação de dados:\n%1").arg(erro), false);
        return false;
    };
    if (!update_item) {
        if (!QueryUtility::exec(insere))
            return recusa(insere.lastError().text());
        return true;
    }
    // A changed item: its old rows go and the new ones come in one
    // transaction.
    Transaction transaction;
    QStringList antigas;
    for (const QVariant &id : qAsConst(ItemCartID))
        antigas << QString::number(id.toInt());
    // With no old ids the list in parentheses would be empty, which is not valid SQL, so the
    // delete is skipped.
    if (!antigas.isEmpty()) {
        SqlStatement apaga;
        apaga.prepare(QStringLiteral("delete from cart where id_cart in (%1)").arg(antigas.join(QLatin1Char(','))));
        if (!QueryUtility::exec(apaga)) {
            // Rolled back before the refusal is told, so the transaction does not stay open while
            // the message box waits for the operator.
            transaction.rollback();
            return recusa(apaga.lastError().text());
        }
    }
    if (!QueryUtility::exec(insere)) {
        transaction.rollback();
        return recusa(insere.lastError().text());
    }
    if (!transaction.commit()) {
        Utility::critical(this, tr("Inserir Item"), QStringLiteral("Erro na gravação de dados!"));
        return false;
    }
    return true;
}
