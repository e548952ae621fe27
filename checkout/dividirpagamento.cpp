/*
 * Splits one total into several payments, each a table row with its mode, card brand and cash
 * tendered. SetValues must come first; from then on resto is the total less the values in the
 * rows, and each insertion or removal changes both together. OK becomes available when resto
 * reaches zero, and confirming it opens the rows to the reading methods. Those return parallel
 * lists, one entry per row in the same order, and empty lists while the split is unconfirmed.
 */
#include "checkout/dividirpagamento.h"
#include "ui_dividirpagamento.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/inputkeypad.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableWidgetItem>

namespace {
// The order here is also the order of the cell texts and header labels in
// on_pushButton_inserir_clicked, so the three change together. ColMask and ColIdBandeira are
// hidden and hold numbers for the reading methods.
enum Column { ColValor, ColTrocoPara, ColTroco, ColMask, ColModo, ColIdBandeira, ColBandeira, ColCount };
// The mode combo and the mask cell keep the mode's id (modo_pag.id_modopag)
// beside its bit: two modes may share a bit.
constexpr int kIdModoRole = Qt::UserRole + 1;

Money cellMoney(const QTableWidget *table, int row, int col)
{
    const QTableWidgetItem *item = table->item(row, col);
    return item ? Money::fromPlain(item->text()).value_or(Money()) : Money();
}
} // namespace

DividirPagamento::DividirPagamento(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DividirPagamento)
    , flag_ativas(new QSqlQueryModel(this))
    , modos_ativos(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // Index 0 of both boxes is a prompt and not a choice; on_pushButton_inserir_clicked refuses
    // it.
    ui->comboBox_modopagto->addItem(QStringLiteral("Pagamento"), 0);
    if (!QueryUtility::LerModosPagamento(1, modos_ativos))
        qWarning() << "DividirPagamento: modos de pagamento não lidos";
    for (int i = 0; i < modos_ativos->rowCount(); ++i) {
        ui->comboBox_modopagto->addItem(modos_ativos->index(i, 0).data().toString(),
                                        modos_ativos->index(i, 2).data().toInt());
        // Attaches the mode's id to the entry just added, hence count() - 1.
        ui->comboBox_modopagto->setItemData(ui->comboBox_modopagto->count() - 1,
                                            modos_ativos->index(i, 1).data().toInt(), kIdModoRole);
    }

    ui->comboBox_bandeiras->addItem(QStringLiteral("Bandeiras"), 0);
    if (!QueryUtility::LerBandeiras(1, flag_ativas))
        qWarning() << "DividirPagamento: bandeiras não lidas";
    for (int i = 0; i < flag_ativas->rowCount(); ++i)
        ui->comboBox_bandeiras->addItem(flag_ativas->index(i, 1).data().toString(),
                                        flag_ativas->index(i, 0).data().toInt());

    ui->comboBox_bandeiras->setEnabled(false);
    ui->pushButton_ok->setEnabled(false);
    // Keeps MostrarParcela from splitting the total into zero shares.
    ui->spinBox_parcelas->setMinimum(1);
    ui->tableWidget->horizontalHeader()->setStretchLastSection(true);
    // The rows are the payments the remainder was worked out from: a value
    // changes by removing its row (double click) and typing it again, never
    // by editing a cell behind the running total's back.
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *delegate = new NumberFormatDelegate(ui->tableWidget);
    ui->tableWidget->setItemDelegateForColumn(ColValor, delegate);
    ui->tableWidget->setItemDelegateForColumn(ColTrocoPara, delegate);
    ui->tableWidget->setItemDelegateForColumn(ColTroco, delegate);
}

DividirPagamento::~DividirPagamento()
{
    nlinhas = 0;
    ui->tableWidget->clear();
    delete ui;
}

// Starts a new split and drops any earlier one, including its confirmation. A total of zero is
// complete at once, so OK is enabled with no rows.
void DividirPagamento::SetValues(Money valor)
{
    total = valor;
    resto = valor;
    nlinhas = 0;
    confirmado = false;
    valLinha = trocoLinha = Money();
    ui->tableWidget->setRowCount(0);
    ui->pushButton_troco->setText(QStringLiteral("Troco (R$)"));
    ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));
    ui->label_total->setText(total.toBr());
    ui->label_restante->setText(resto.toBr());
    GerenciarBotoes();
    MostrarParcela();
}

// For display: it inserts no payment and works from the total, not the remainder. 100,00 in 3
// shows 33,33, although the last share would be 33,34.
void DividirPagamento::MostrarParcela()
{
    // The first share of an even split; the last one carries the odd centavos.
    const Money parcela = total.split(ui->spinBox_parcelas->value()).value(0);
    ui->label_valortotal->setText(QStringLiteral("%1/").arg(total.toReais()));
    ui->label_valordividido->setText(QStringLiteral("=%1").arg(parcela.toReais()));
}

bool DividirPagamento::complete() const
{
    return resto.isZero();
}

// Gates all the reading methods. A dialog closed without OK reports no rows even if the table has
// some, so a caller cannot pick up an unfinished split.
int DividirPagamento::RowCount()
{
    return confirmado ? nlinhas : 0;
}

// A missing cell or unreadable text yields 0 instead of being skipped, because a shorter list
// would shift the later rows against the other lists.
QVariantList DividirPagamento::column(int col, bool asInt)
{
    QVariantList list;
    for (int i = 0; i < RowCount(); ++i) {
        const QTableWidgetItem *item = ui->tableWidget->item(i, col);
        const QString text = item ? item->text() : QString();
        if (asInt)
            list << text.toInt();
        else
            list << Money::fromPlain(text).value_or(Money()).toSql();
    }
    return list;
}

QVariantList DividirPagamento::LerValor() { return column(ColValor, false); }
// Gives the amount the customer hands over, not the change. For 30,00 paid with a 50,00 note it
// returns 50,00; the 20,00 in ColTroco is not returned.
QVariantList DividirPagamento::LerTroco() { return column(ColTrocoPara, false); }
QVariantList DividirPagamento::LerModo() { return column(ColMask, true); }
QVariantList DividirPagamento::LerBandeiras() { return column(ColIdBandeira, true); }

// Reads the id kept beside the mask, since the mask alone cannot tell apart two modes that share a
// bit.
QVariantList DividirPagamento::LerIdModo()
{
    QVariantList list;
    for (int i = 0; i < RowCount(); ++i) {
        const QTableWidgetItem *item = ui->tableWidget->item(i, ColMask);
        list << (item ? item->data(kIdModoRole).toInt() : 0);
    }
    return list;
}

QVariantList DividirPagamento::LerIDCaixa()
{
    QVariantList list;
    for (int i = 0; i < RowCount(); ++i)
        list << user_id;
    return list;
}

QVariantList DividirPagamento::LerData()
{
    QVariantList list;
    // Read once, before the loop, so all payments of the split carry the same time.
    const qint64 agora = Clock::epoch();
    for (int i = 0; i < RowCount(); ++i)
        list << agora;
    return list;
}

// Two or more rows give Varios even when they use the same mode. A single row gives its own bit,
// and no confirmed row gives 0.
int DividirPagamento::LerModosPagto()
{
    const int n = RowCount();
    if (n > 1)
        return Pagto::Varios;
    if (n == 1) {
        const QTableWidgetItem *item = ui->tableWidget->item(0, ColMask);
        return item ? item->text().toInt() : 0;
    }
    return 0;
}

void DividirPagamento::on_pushButton_ok_clicked()
{
    // The button is only enabled at remainder 0; check again all the same.
    if (!complete())
        return;
    // Set before accept() so that the rows can already be read when the dialog reports its result.
    confirmado = true;
    accept();
}

void DividirPagamento::on_comboBox_modopagto_activated(int)
{
    if (ui->comboBox_modopagto->currentData().toInt() == Pagto::Cartao) {
        ui->comboBox_bandeiras->setEnabled(true);
    } else {
        // Going back to the prompt forgets the brand, so a later switch to card requires a fresh
        // choice.
        ui->comboBox_bandeiras->setCurrentIndex(0);
        ui->comboBox_bandeiras->setEnabled(false);
    }
}

void DividirPagamento::on_pushButton_inserir_clicked()
{
    if (ui->comboBox_modopagto->currentIndex() <= 0) {
        Utility::critical(this, QStringLiteral("Valor"), QStringLiteral("Selecionar modo de pagto"));
        return;
    }
    const int mask = ui->comboBox_modopagto->currentData().toInt();
    if (mask == Pagto::Cartao && ui->comboBox_bandeiras->currentIndex() <= 0) {
        Utility::critical(this, QStringLiteral("Valor"), QStringLiteral("Selecionar bandeira"));
        return;
    }
    // Untyped amounts get defaults: the value becomes the whole remainder and the tendered amount
    // becomes the value. With 50,00 remaining and only 100,00 typed as tendered, the row reads
    // 50,00, 100,00 and change 50,00.
    const Money valor = !valLinha.isZero() ? valLinha : resto;
    const Money troco = !trocoLinha.isZero() ? trocoLinha : valor;
    // Refusing more than the remainder lets resto come down to exactly zero, which complete()
    // tests for.
    if (valor > resto) {
        Utility::critical(this, QStringLiteral("Valor"), QStringLiteral("Favor corrigir valor digitado!"));
        return;
    }
    resto -= valor;
    GerenciarBotoes();

    const QString modo = ui->comboBox_modopagto->currentText();
    const int idModo = ui->comboBox_modopagto->currentData(kIdModoRole).toInt();
    QString idBandeira;
    QString bandeira = modo;
    if (mask == Pagto::Cartao) {
        idBandeira = ui->comboBox_bandeiras->currentData().toString();
        bandeira = ui->comboBox_bandeiras->currentText();
    }

    QTableWidget *table = ui->tableWidget;
    // nlinhas is both the row count and the index of the next row, so it is raised after the cells
    // are filled.
    table->insertRow(nlinhas);
    // Columns must exist before setItem can place cells in them; repeating this for later rows
    // changes nothing.
    table->setColumnCount(ColCount);
    const QStringList texts = {valor.toPlain(), troco.toPlain(), (troco - valor).toPlain(), QString::number(mask),
                               modo, idBandeira, bandeira};
    for (int c = 0; c < ColCount; ++c) {
        auto *item = new QTableWidgetItem(texts.at(c));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c == ColMask)
            item->setData(kIdModoRole, idModo);
        table->setItem(nlinhas, c, item);
    }
    ++nlinhas;

    ui->label_restante->setText(resto.toBr());
    table->hideColumn(ColMask);
    table->hideColumn(ColIdBandeira);
    table->setHorizontalHeaderLabels({QStringLiteral("Valor (R$)"), QStringLiteral("Troco para (R$)"),
                                      QStringLiteral("Troco (R$)"), QString(), QStringLiteral("Modo Pagto"),
                                      QString(), QStringLiteral("Bandeira")});

    // Typed amounts belong to one row. Left in place, they would replace the defaults of the next
    // one.
    valLinha = trocoLinha = Money();
    ui->pushButton_troco->setText(QStringLiteral("Troco (R$)"));
    ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));
}

void DividirPagamento::on_tableWidget_doubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= nlinhas)
        return;
    // The value has to be read back before removeRow deletes its cell. Removing a 30,00 row with
    // 20,00 remaining leaves 50,00 to pay and disables OK again.
    resto += cellMoney(ui->tableWidget, row, ColValor);
    ui->label_restante->setText(resto.toBr());
    ui->tableWidget->removeRow(row);
    ui->pushButton_inserir->setEnabled(true);
    --nlinhas;
    GerenciarBotoes();
}

void DividirPagamento::GerenciarBotoes()
{
    const bool done = complete();
    ui->pushButton_inserir->setEnabled(!done);
    ui->pushButton_ok->setEnabled(done);
}

void DividirPagamento::on_spinBox_parcelas_valueChanged(int)
{
    MostrarParcela();
}

void DividirPagamento::on_pushButton_valor_clicked()
{
    // The keypad works on a copy, so valLinha changes in valorDigitado alone, after the checks
    // there.
    Money valor = valLinha;
    Utility::inputKeypad(&valor, this);
    valorDigitado(valor);
}

// Zero stands for the whole remainder and a minus sign is dropped. With 40,00 remaining, typing
// 50,00 is refused and clears valLinha, so the next insertion would default to 40,00.
void DividirPagamento::valorDigitado(Money valor)
{
    valLinha = valor.isZero() ? resto : valor.abs();
    ui->pushButton_valor->setText(valLinha.toReais());
    if (valLinha > resto) {
        valLinha = Money();
        ui->pushButton_valor->setText(QStringLiteral("Valor (R$)"));
        Utility::critical(this, QStringLiteral("Valor Incorreto"), QStringLiteral("Valor digitado superior ao restante!"));
    }
}

void DividirPagamento::on_pushButton_troco_clicked()
{
    Money troco = trocoLinha;
    Utility::inputKeypad(&troco, this);
    trocoDigitado(troco);
}

// Zero takes over the typed value, meaning no change is due. If no value was typed either,
// trocoLinha stays zero and the insertion fills it in. With a value of 30,00, typing 50,00 here
// gives a row with 20,00 change.
void DividirPagamento::trocoDigitado(Money troco)
{
    trocoLinha = troco.isZero() ? valLinha : troco.abs();
    ui->pushButton_troco->setText(trocoLinha.toReais());
}
