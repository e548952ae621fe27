/*
 * Edits the discount coupons in the cupom table through one form and one list. The form's state
 * lives partly in widgets and partly in fields such as modoCupom, minValor, diaSemana and idCupom,
 * which the widget handlers keep in step. Clicking a row loads it into the form and sets idCupom;
 * OK checks the form and writes it as an insert when idCupom is 0 and as an update otherwise.
 * After a successful write or delete the list is read again and the form is cleared. The database
 * calls are static and hold no dialog state.
 */
#include "checkout/cupom.h"
#include "ui_cupom.h"

#include "app/clock.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/calendario.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/modocupomdelegate.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/quantcupomdelegate.h"
#include "widgets/delegates/weekdaydelegate.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// A percentage coupon's value read as a number of hundredths: 100,00 is 100 %.
constexpr Money kCemPorCento = Money::fromCents(10000);

// The value of a percentage coupon as its button shows it: "12.5%", "10%".
QString percentual(Money valor)
{
    return valor.toShortPlain() + QLatin1Char('%');
}
} // namespace

Cupom::Cupom(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Cupom)
    , dataValidade(Clock::today())
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->comboBox_pagamento->addItem(QStringLiteral("Dinheiro"), 1);
    ui->comboBox_pagamento->addItem(QStringLiteral("Cartão"), 2);
    cupons = new QSqlQueryModel(this);
    // The delegates are tied to column positions of the "select *" in lerCupons, as are the
    // headers and the cell numbers used in this class. Reordering the table's columns would break
    // all of them together.
    ui->tableView_cupons->setItemDelegateForColumn(2, new ModoPagtoDelegate(this));
    ui->tableView_cupons->setItemDelegateForColumn(3, new WeekDayDelegate(this));
    ui->tableView_cupons->setItemDelegateForColumn(4, new ModoCupomDelegate(this));
    ui->tableView_cupons->setItemDelegateForColumn(5, new NumberFormatDelegate(this));
    ui->tableView_cupons->setItemDelegateForColumn(6, new QuantCupomDelegate(this));
    ui->tableView_cupons->setItemDelegateForColumn(7, new DateFormatDelegate(this));
    // modoCupom starts at 0, which is no Modo; this gives it a real mode and the value button a
    // matching caption.
    on_radioButton_fixo_clicked();
    showTabela();
}

Cupom::~Cupom()
{
    delete ui;
}

// The model is touched after the query has succeeded, so a failed read leaves it with the rows it
// had. The false return is the caller's sign that the list may be stale or empty.
bool Cupom::lerCupons(QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select * from cupom"))) {
        qDebug() << "Cupom::lerCupons" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    return true;
}

// An id of 0 inserts, any other id updates that row. The stored validade is an exclusive limit in
// local time: a last day of 10 March is kept as 11 March 00:00, and on_tableView_cupons_clicked
// takes the day off again.
bool Cupom::gravarCupom(int id, const QString &tag, int modoPag, int dia, int modo, Money valor, int quant,
                        const QDate &validade)
{
    QSqlQuery query;
    if (id == 0) {
        query.prepare(QStringLiteral("insert into cupom (tag, modoPag, diaSemana, modo, minValor, quantCupom, validade) "
                                     "values (:tag, :modoPag, :diaSemana, :modo, :minValor, :quantCupom, :validade)"));
    } else {
        query.prepare(QStringLiteral("update cupom set tag=:tag, modoPag=:modoPag, diaSemana=:diaSemana, modo=:modo, "
                                     "minValor=:minValor, quantCupom=:quantCupom, validade=:validade where idCupom=:id"));
        query.bindValue(QStringLiteral(":id"), id);
    }
    query.bindValue(QStringLiteral(":tag"), tag);
    query.bindValue(QStringLiteral(":modoPag"), modoPag);
    query.bindValue(QStringLiteral(":diaSemana"), dia);
    query.bindValue(QStringLiteral(":modo"), modo);
    query.bindValue(QStringLiteral(":minValor"), valor.toSql());
    query.bindValue(QStringLiteral(":quantCupom"), quant);
    // Valid through the whole last day: up to 00:00 of the day after.
    query.bindValue(QStringLiteral(":validade"), QDateTime(validade.addDays(1), QTime(0, 0)).toSecsSinceEpoch());
    if (!QueryUtility::exec(query)) {
        qDebug() << "Cupom::gravarCupom" << query.lastError().text();
        return false;
    }
    return true;
}

bool Cupom::apagarCupom(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from cupom where idCupom=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qWarning() << "Cupom::apagarCupom" << query.lastError().text();
        return false;
    }
    return true;
}

// Sets or clears one weekday bit and leaves the others alone. With mask 5 (Monday 1 + Wednesday
// 4), ticking Sunday (64) gives 69; unticking Monday then gives 68. Any nonzero flag counts as
// ticked, so a Qt check state can be passed as it is.
int Cupom::setarDiaSemana(int flag, int bit, int mask)
{
    return flag ? (mask | bit) : (mask & ~bit);
}

void Cupom::showTabela()
{
    if (!lerCupons(cupons))
        qWarning() << "Cupom: cupons não lidos";
    ui->tableView_cupons->setModel(cupons);
    const QStringList headers = {QString(), QStringLiteral("Tag"), QStringLiteral("Pagamento"),
                                 QStringLiteral("Dia da Semana"), QStringLiteral("Modo"), QStringLiteral("Valor"),
                                 QStringLiteral("Quant"), QStringLiteral("Validade")};
    for (int c = 1; c < headers.size(); ++c)
        cupons->setHeaderData(c, Qt::Horizontal, headers.at(c));
    ui->tableView_cupons->hideColumn(0);
    ui->tableView_cupons->resizeColumnsToContents();
    checkIlimitado();
}

// Fixes the quantity at unlimited: the box is ticked and locked and quantCupom becomes -1, which
// passes the zero test in on_pushButton_ok_clicked. A caller that has a stored quantity to show
// must set it after this call.
void Cupom::checkIlimitado()
{
    ui->checkBox_ilimitado->setChecked(true);
    ui->checkBox_ilimitado->setEnabled(false);
    ui->pushButton_quantCupom->setEnabled(false);
    ilimitado = true;
    quantCupom = -1;
}

void Cupom::mostrarValor()
{
    if (modoCupom == ValorFixo)
        ui->pushButton_minValor->setText(minValor.toReais());
    else
        ui->pushButton_minValor->setText(percentual(minValor));
}

// Looks in the loaded list, not in the database, so it depends on showTabela having run since the
// last change. A coupon opened from the list has a nonzero idCupom and is exempt; otherwise the
// first-purchase coupon would block its own editing.
bool Cupom::primeiraCompraExistente() const
{
    if (idCupom != 0 || dataValidade < Clock::today())
        return false;
    for (int row = 0; row < cupons->rowCount(); ++row)
        if (cupons->index(row, 4).data().toInt() == PrimeiraCompra)
            return true;
    return false;
}

void Cupom::on_radioButton_fixo_clicked()
{
    modoCupom = ValorFixo;
    ui->radioButton_fixo->setChecked(true);
    mostrarValor();
}

void Cupom::on_radioButton_perc_clicked()
{
    modoCupom = Percentual;
    ui->radioButton_perc->setChecked(true);
    // The value may have been typed as an amount: 150,00 is fine in reais but not as a percentage,
    // so it goes back to zero. Exactly 100,00 is accepted.
    if (minValor > kCemPorCento) {
        minValor = Money();
        Utility::critical(this, QStringLiteral("Cupom"), QStringLiteral("Favor corrigir o valor do desconto"));
    }
    mostrarValor();
}

void Cupom::on_pushButton_minValor_clicked()
{
    Keypad keypad;
    keypad.SetValues(nullptr);
    keypad.initString(minValor.isZero() ? QString() : minValor.toPlain());
    keypad.setModal(true);
    // A cancelled keypad keeps the old value, while accepted text that is no number counts as
    // zero, which OK later refuses.
    if (keypad.exec() == QDialog::Accepted)
        minValor = Money::fromPlain(keypad.readString()).value_or(Money());
    // Both percentage modes, Percentual and PrimeiraCompra, are capped at 100.
    if (modoCupom != ValorFixo && minValor > kCemPorCento) {
        minValor = Money();
        Utility::critical(this, QStringLiteral("Cupom"), QStringLiteral("Favor corrigir o valor do desconto"));
    }
    mostrarValor();
}

// Reached by a user's click and by a direct call from on_tableView_cupons_clicked, because
// setChecked emits no clicked signal. While the box is ticked the fixed-value button is disabled,
// since a first-purchase discount is a percentage.
void Cupom::on_checkBox_1aCompra_clicked(bool checked)
{
    if (primeiraCompraExistente()) {
        ui->checkBox_1aCompra->setChecked(false);
        Utility::critical(this, QStringLiteral("Cupom"), QStringLiteral("1a Compra válida e já existente"));
        return;
    }
    primeiraCompra = checked;
    ui->radioButton_perc->setChecked(true);
    modoCupom = checked ? PrimeiraCompra : ValorFixo;
    ui->radioButton_fixo->setEnabled(!checked);
    ui->pushButton_minValor->setText(percentual(minValor));
    checkIlimitado();
}

// One bit per day, Monday 1 up to Sunday 64. stateChanged also fires when code changes a box, so
// clearing the form or loading a row updates diaSemana through these handlers, with no separate
// assignment.
void Cupom::on_checkBox_dom_stateChanged(int state) { diaSemana = setarDiaSemana(state, 64, diaSemana); }
void Cupom::on_checkBox_seg_stateChanged(int state) { diaSemana = setarDiaSemana(state, 1, diaSemana); }
void Cupom::on_checkBox_ter_stateChanged(int state) { diaSemana = setarDiaSemana(state, 2, diaSemana); }
void Cupom::on_checkBox_qua_stateChanged(int state) { diaSemana = setarDiaSemana(state, 4, diaSemana); }
void Cupom::on_checkBox_qui_stateChanged(int state) { diaSemana = setarDiaSemana(state, 8, diaSemana); }
void Cupom::on_checkBox_sex_stateChanged(int state) { diaSemana = setarDiaSemana(state, 16, diaSemana); }
void Cupom::on_checkBox_sab_stateChanged(int state) { diaSemana = setarDiaSemana(state, 32, diaSemana); }

void Cupom::on_pushButton_validade_clicked()
{
    Calendario calendario;
    calendario.SetValues(0);
    calendario.setModal(true);
    calendario.exec();
    dataValidade = calendario.LerQDate();
    // Today is the earliest day accepted. An invalid or past date falls back to today, so the form
    // never keeps an unusable one.
    if (!dataValidade.isValid() || dataValidade < Clock::today()) {
        dataValidade = Clock::today();
        Utility::critical(this, QStringLiteral("Cupom"), QStringLiteral("Data Inválida!!!"));
    }
    ui->pushButton_validade->setText(dataValidade.toString(QStringLiteral("dd/MM/yy")));
}

// Returns the form to a new coupon. diaSemana drops to 0 through the boxes' stateChanged handlers,
// and idCupom 0 makes the next OK an insert.
void Cupom::on_pushButton_clicked()
{
    ui->lineEdit_tag->clear();
    dataValidade = Clock::today();
    ui->pushButton_validade->setText(dataValidade.toString(QStringLiteral("dd/MM/yy")));
    ui->comboBox_pagamento->setCurrentIndex(0);
    for (QCheckBox *box : {ui->checkBox_dom, ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                           ui->checkBox_sex, ui->checkBox_sab})
        box->setChecked(false);
    ui->checkBox_1aCompra->setChecked(false);
    primeiraCompra = false;
    minValor = Money();
    on_radioButton_fixo_clicked();
    ui->pushButton_quantCupom->setText(QStringLiteral("0"));
    ui->radioButton_fixo->setEnabled(true);
    idCupom = 0;
    checkIlimitado();
}

void Cupom::on_tableView_cupons_clicked(const QModelIndex &index)
{
    // Clearing first matters for the weekdays: the loop at the end just ticks boxes, so days left
    // from the previous coupon would stay in the mask.
    on_pushButton_clicked();
    const int row = index.row();
    auto cell = [this, row](int column) { return cupons->index(row, column).data(); };
    // Set before the mode is restored, because the first-purchase handler called below consults
    // idCupom through primeiraCompraExistente.
    idCupom = cell(0).toInt();
    ui->lineEdit_tag->setText(cell(1).toString());
    dataValidade = QDateTime::fromSecsSinceEpoch(cell(7).toLongLong()).date().addDays(-1);
    ui->pushButton_validade->setText(dataValidade.toString(QStringLiteral("dd/MM/yy")));
    ui->comboBox_pagamento->setCurrentIndex(ui->comboBox_pagamento->findData(cell(2).toInt()));
    // Has to precede the mode handlers, which check and show minValor.
    minValor = Money::fromVariant(cell(5));
    const int modo = cell(4).toInt();
    if (modo == Percentual) {
        on_radioButton_perc_clicked();
    } else if (modo == ValorFixo) {
        on_radioButton_fixo_clicked();
    } else {
        ui->checkBox_1aCompra->setChecked(true);
        on_checkBox_1aCompra_clicked(true);
    }
    mostrarValor();
    // Comes after the mode handlers because the first-purchase one calls checkIlimitado, which
    // would overwrite the stored quantity with -1.
    quantCupom = cell(6).toInt();
    ui->pushButton_quantCupom->setText(QString::number(quantCupom));
    const int mask = cell(3).toInt();
    const QList<QPair<QCheckBox *, int>> boxes = {{ui->checkBox_seg, 1}, {ui->checkBox_ter, 2}, {ui->checkBox_qua, 4},
                                                  {ui->checkBox_qui, 8}, {ui->checkBox_sex, 16}, {ui->checkBox_sab, 32},
                                                  {ui->checkBox_dom, 64}};
    for (const auto &b : boxes)
        if (mask & b.second)
            b.first->setChecked(true);
}

void Cupom::on_pushButton_ok_clicked()
{
    const QString titulo = QStringLiteral("Cupom");
    QString erro;
    // The tests run as one chain, so the user sees the first problem found and nothing is written
    // until none is left.
    if (ui->checkBox_1aCompra->isChecked() && primeiraCompraExistente())
        erro = QStringLiteral("1a Compra já existente");
    else if (ui->lineEdit_tag->text().isEmpty())
        erro = QStringLiteral("Favor preencher o TAG do cupom");
    else if (diaSemana == 0)
        erro = QStringLiteral("Favor escolher os dias da semana");
    else if (minValor.isZero())
        erro = QStringLiteral("Favor escolher o valor do desconto");
    else if (quantCupom == 0)
        erro = QStringLiteral("Favor a quantidade de cupons");
    if (!erro.isEmpty()) {
        Utility::critical(this, titulo, erro);
        return;
    }
    // The tag is stored in upper case whatever was typed. If the write fails, the form keeps its
    // contents and idCupom.
    if (!gravarCupom(idCupom, ui->lineEdit_tag->text().toUpper(), ui->comboBox_pagamento->currentData().toInt(),
                     diaSemana, modoCupom, minValor, quantCupom, dataValidade))
        return;
    showTabela();
    on_pushButton_clicked();
}

void Cupom::on_pushButton_apagar_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar Cupom?"), QStringLiteral("Confirma apagar registro?"), this))
        return;
    // Deletes the coupon last loaded by a click on the list, and clears the form afterwards so
    // that idCupom does not point at a deleted row.
    if (!apagarCupom(idCupom)) {
        Utility::critical(this, QStringLiteral("Apagar Cupom"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    showTabela();
    on_pushButton_clicked();
}

void Cupom::on_pushButton_cancelar_clicked()
{
    close();
}
