/*
 * Edits menu groups in a dialog: a table of the stored groups and a form for one of them.
 * modalmenu holds the rows last read, the table is a text copy of them, and a click loads the
 * model row, not the cell texts, into the form. id_menu ties the form to the database: 0 makes the
 * save button insert, another value makes it update that row. A successful save and a confirmed
 * delete end in recarregar, which reads the rows again, redraws the table and empties the form.
 * SetValues has to run before the dialog is used, since it creates the model and the query.
 */
#include "catalogue/menu.h"
#include "ui_menu.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "catalogue/catalogo.h"
#include "widgets/calendario.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// An emptied form starts from this period, so a group whose dates are left alone is stored with
// 01/01/2017 to 31/12/2050.
const QDate kInicioPadrao(2017, 1, 1);
const QDate kFinalPadrao(2050, 12, 31);
} // namespace

Menu::Menu(QWidget *parent) : QDialog(parent), ui(new Ui::Menu)
{
    ui->setupUi(this);
    // Clearing the flags drops the dialog window type, so with a parent the form sits inside it as
    // a plain child widget instead of opening its own window.
    setWindowFlags(Qt::WindowFlags());
}

Menu::~Menu()
{
    // A QSqlQuery is no QObject and has no parent to free it; modalmenu needs no delete because
    // the dialog is its parent.
    delete querymenu;
    delete ui;
}

// Gives the epoch seconds of the day's start in local time, the form in which the period is
// stored. The readers go back with fromSecsSinceEpoch().date(), also local, so the day survives
// the round trip while both run in the same time zone. In UTC, 2 January 1970 gives 86400.
qint64 Menu::meiaNoite(const QDate &dia)
{
    return QDateTime(dia, QTime(0, 0)).toSecsSinceEpoch();
}

void Menu::SetValues(Login *conexao)
{
    conn = conexao;
    modalmenu = new QSqlQueryModel(this);
    delete querymenu;
    // The query is tied to the connection shopDb() returns now; the dialog's saves and deletes go
    // through it.
    querymenu = new QSqlQuery(shopDb());
    recarregar();
}

// Brings model, table and form back in step with the database. The form reset also sets id_menu to
// 0, so a later save cannot update a group that was just deleted.
void Menu::recarregar()
{
    const bool lido = QueryUtility::LerMenu(modalmenu, Catalogo::Mascara::Todos);
    MostraMenu();
    on_pushButton_atualizar_clicked();
    // Reported last, so that the table and the form are already redrawn when the message box
    // blocks.
    if (!lido)
        Utility::critical(this, QStringLiteral("Menu"), QStringLiteral("Erro na leitura dos grupos do cardápio!"));
}

QString Menu::diaSemana(int num)
{
    return Catalogo::diasDaSemana(num);
}

// Rebuilds the whole table from modalmenu without reading the database. Table row n must stay
// model row n, because the click and delete handlers use the table's row number directly on the
// model.
void Menu::MostraMenu()
{
    auto *t = ui->tableWidget_menu;
    // clear() removes the headings along with the cells, which is why the labels are set again
    // below.
    t->clear();
    t->setColumnCount(9);
    t->setRowCount(modalmenu->rowCount());
    t->setHorizontalHeaderLabels({QStringLiteral("Nome Menu"), QStringLiteral("Tipo Menu"), QStringLiteral("Seleções"),
                                  QStringLiteral("Ordem"), QStringLiteral("Mínimo"), QStringLiteral("Cozinha"),
                                  QStringLiteral("Início"), QStringLiteral("Final"), QStringLiteral("Dias Semana")});
    for (int row = 0; row < modalmenu->rowCount(); ++row) {
        const QSqlRecord rec = modalmenu->record(row);
        // Column 0 of the record is the id and is not shown, so record column 1 lands in table
        // column 0 and column 9 in table column 8.
        for (int col = 1; col <= 9; ++col) {
            const QVariant v = rec.value(col);
            QString text = v.toString();
            if (col == 2) {
                const QString nome = Catalogo::nomeGrupo(v.toInt());
                // A type number without a name stays visible as the number.
                if (!nome.isEmpty())
                    text = nome;
            } else if (col == 7 || col == 8) {
                text = QDateTime::fromSecsSinceEpoch(v.toLongLong()).date().toString(QStringLiteral("dd/MM/yyyy"));
            } else if (col == 9) {
                text = diaSemana(v.toInt());
            }
            // The table takes ownership of the item and frees it when it is cleared or replaced.
            t->setItem(row, col - 1, new QTableWidgetItem(text));
        }
    }
    t->resizeColumnsToContents();
}

// Selects the radio button of a type and imposes the limits that go with it. Opcional and
// Ingredientes fix both selection limits at 1; Ingredientes also fixes the order at 99 and turns
// the kitchen flag off. Fixed fields are disabled, and a later call with another type enables them
// again but leaves their contents.
void Menu::aplicaTipo(int tipo)
{
    switch (tipo) {
    case Catalogo::Grupo::Menu: ui->radioButton_menu->setChecked(true); break;
    case Catalogo::Grupo::Adicional: ui->radioButton_adicional->setChecked(true); break;
    case Catalogo::Grupo::Opcional: ui->radioButton_opcional->setChecked(true); break;
    case Catalogo::Grupo::Ingredientes: ui->radioButton_ingredientes->setChecked(true); break;
    case Catalogo::Grupo::Observacao: ui->radioButton_observacao->setChecked(true); break;
    // An unknown type changes neither the buttons nor the fields.
    default: return;
    }
    const bool limitesLivres = tipo != Catalogo::Grupo::Opcional && tipo != Catalogo::Grupo::Ingredientes;
    if (!limitesLivres) {
        ui->lineEdit_maxsel->setText(QStringLiteral("1"));
        ui->lineEdit_minsel->setText(QStringLiteral("1"));
    }
    ui->lineEdit_maxsel->setEnabled(limitesLivres);
    ui->lineEdit_minsel->setEnabled(limitesLivres);
    const bool ingredientes = tipo == Catalogo::Grupo::Ingredientes;
    if (ingredientes) {
        ui->lineEdit_sequencia->setText(QStringLiteral("99"));
        ui->checkBox_cozinha->setChecked(false);
    }
    ui->lineEdit_sequencia->setEnabled(!ingredientes);
    ui->checkBox_cozinha->setEnabled(!ingredientes);
}

// Reads the type back from the radio buttons; 0 means none is checked, which the save refuses.
int Menu::tipoEscolhido() const
{
    if (ui->radioButton_menu->isChecked())
        return Catalogo::Grupo::Menu;
    if (ui->radioButton_adicional->isChecked())
        return Catalogo::Grupo::Adicional;
    if (ui->radioButton_opcional->isChecked())
        return Catalogo::Grupo::Opcional;
    if (ui->radioButton_ingredientes->isChecked())
        return Catalogo::Grupo::Ingredientes;
    if (ui->radioButton_observacao->isChecked())
        return Catalogo::Grupo::Observacao;
    return 0;
}

// These handlers run on clicked, which setChecked does not emit, so the setChecked calls in
// aplicaTipo do not lead back here.
void Menu::on_radioButton_menu_clicked() { aplicaTipo(Catalogo::Grupo::Menu); }
void Menu::on_radioButton_adicional_clicked() { aplicaTipo(Catalogo::Grupo::Adicional); }
void Menu::on_radioButton_opcional_clicked() { aplicaTipo(Catalogo::Grupo::Opcional); }
void Menu::on_radioButton_ingredientes_clicked() { aplicaTipo(Catalogo::Grupo::Ingredientes); }
void Menu::on_radioButton_observacao_clicked() { aplicaTipo(Catalogo::Grupo::Observacao); }

// Puts the form into the state for a new group: type Menu, all seven weekdays, the default period.
// It is both the button's handler and the last step of recarregar before its error message.
void Menu::on_pushButton_atualizar_clicked()
{
    ui->lineEdit_menu->clear();
    ui->lineEdit_maxsel->clear();
    ui->lineEdit_minsel->clear();
    ui->lineEdit_sequencia->clear();
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    id_menu = 0;
    // Besides choosing the type, this enables the fields that an Opcional or Ingredientes group
    // had locked.
    aplicaTipo(Catalogo::Grupo::Menu);
    ui->checkBox_cozinha->setChecked(false);
    for (QCheckBox *box : {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui, ui->checkBox_sex,
                           ui->checkBox_sab, ui->checkBox_dom})
        box->setChecked(true);
    inicio = kInicioPadrao;
    final = kFinalPadrao;
    ui->pushButton_inicio->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_final->setText(final.toString(QStringLiteral("dd/MM/yyyy")));
}

// Loads the clicked group for editing. From here the save button updates this row, until the form
// is reset.
void Menu::on_tableWidget_menu_clicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= modalmenu->rowCount())
        return;
    const QSqlRecord rec = modalmenu->record(index.row());
    id_menu = rec.value(0).toInt();
    ui->lineEdit_menu->setText(rec.value(1).toString());
    ui->lineEdit_maxsel->setText(rec.value(3).toString());
    ui->lineEdit_sequencia->setText(rec.value(4).toString());
    ui->lineEdit_minsel->setText(rec.value(5).toString());
    ui->checkBox_cozinha->setChecked(rec.value(6).toInt() != 0);
    // Runs after the fields are filled so that the fixed values of the type win: an Opcional group
    // stored with 3 selections is shown with 1.
    aplicaTipo(rec.value(2).toInt());
    inicio = QDateTime::fromSecsSinceEpoch(rec.value(7).toLongLong()).date();
    final = QDateTime::fromSecsSinceEpoch(rec.value(8).toLongLong()).date();
    ui->pushButton_inicio->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_final->setText(final.toString(QStringLiteral("dd/MM/yyyy")));
    const int dias = rec.value(9).toInt();
    const QList<QCheckBox *> boxes{ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                                   ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    // Bit 0 is Monday and bit 6 Sunday, the same order as in the save. A stored 5 (1 + 4) ticks
    // Monday and Wednesday.
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(dias & (1 << i));
    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
}

// Writes the form as a new group or over the loaded one, depending on id_menu. Both statements use
// the same placeholder names, so one block of binds serves them; only :id_menu belongs to the
// update alone.
void Menu::on_pushButton_novo_clicked()
{
    const QList<QCheckBox *> boxes{ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                                   ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    // One bit for each ticked day, Monday first: all seven give 127, Saturday and Sunday alone
    // give 32 + 64 = 96.
    int dias = 0;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes.at(i)->isChecked())
            dias |= 1 << i;

    const int tipo = tipoEscolhido();
    // An Ingredientes group may be saved without a name; the other types need one.
    const bool aceito = (tipo != 0 && tipo != Catalogo::Grupo::Ingredientes && !ui->lineEdit_menu->text().isEmpty()) ||
                        tipo == Catalogo::Grupo::Ingredientes;
    if (!aceito) {
        Utility::critical(this, QStringLiteral("Selecionar tipo"), QStringLiteral("Favor selecionar um tipo!"));
        return;
    }
    QString maxText = ui->lineEdit_maxsel->text();
    // An empty maximum counts as 1, while an empty minimum becomes 0 through toInt().
    if (maxText.isEmpty())
        maxText = QStringLiteral("1");

    if (id_menu != 0) {
        querymenu->prepare(QStringLiteral(
            "update menu set tipomenu=:tipomenu, itemmenu=:itemmenu, opcoes=:opcoes, sequencia=:sequencia,"
            " minsel=:minsel, cozinha=:cozinha, inicio=:inicio, final=:final, diasemana=:diasemana"
            " where id_menu=:id_menu"));
        querymenu->bindValue(QStringLiteral(":id_menu"), id_menu);
    } else {
        querymenu->prepare(QStringLiteral(
            "insert into menu (itemmenu, tipomenu, opcoes, sequencia, minsel, cozinha, inicio, final, diasemana)"
            " values (:itemmenu, :tipomenu, :opcoes, :sequencia, :minsel, :cozinha, :inicio, :final, :diasemana)"));
    }
    int minsel = ui->lineEdit_minsel->text().toInt();
    opcoes = maxText.toInt();
    // The fixed limits are applied again here, so what is stored does not depend on the disabled
    // fields.
    if (tipo == Catalogo::Grupo::Opcional) {
        opcoes = 1;
        minsel = 1;
    } else if (tipo == Catalogo::Grupo::Ingredientes) {
        minsel = 1;
    }
    querymenu->bindValue(QStringLiteral(":itemmenu"), ui->lineEdit_menu->text());
    querymenu->bindValue(QStringLiteral(":tipomenu"), tipo);
    querymenu->bindValue(QStringLiteral(":opcoes"), opcoes);
    querymenu->bindValue(QStringLiteral(":sequencia"), ui->lineEdit_sequencia->text().toInt());
    querymenu->bindValue(QStringLiteral(":minsel"), minsel);
    querymenu->bindValue(QStringLiteral(":cozinha"), ui->checkBox_cozinha->isChecked() ? 1 : 0);
    querymenu->bindValue(QStringLiteral(":inicio"), meiaNoite(inicio));
    querymenu->bindValue(QStringLiteral(":final"), meiaNoite(final));
    querymenu->bindValue(QStringLiteral(":diasemana"), dias);
    if (!querymenu->exec()) {
        qDebug() << "Menu::on_pushButton_novo_clicked" << querymenu->lastError().text();
        QueryUtility::gravaAuditoria(QStringLiteral("Menu::on_pushButton_novo_clicked:") +
                                         querymenu->lastError().text(),
                                     false);
        // The form keeps what was typed, for another go.
        Utility::critical(this, QStringLiteral("Menu"), QStringLiteral("Erro ao gravar o grupo!"));
        return;
    }
    recarregar();
}

// Deletes the groups of the selected cells after a confirmation.
void Menu::on_pushButton_apagar_clicked()
{
    const QModelIndexList cells = ui->tableWidget_menu->selectionModel()->selectedIndexes();
    const int answer = Utility::question(nullptr, QStringLiteral("Apagar Menu!"), QStringLiteral("Confirma?"),
                                         QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    QVariantList ids;
    for (const QModelIndex &cell : cells) {
        const QVariant id = modalmenu->record(cell.row()).value(0);
        // The selection is made of cells, so three cells in one row give the same id three times;
        // it is kept once.
        if (!ids.contains(id))
            ids << id;
    }
    if (!ids.isEmpty()) {
        querymenu->prepare(QStringLiteral("delete from menu where id_menu=:id"));
        // Binding a list makes execBatch run the delete once for each id.
        querymenu->bindValue(QStringLiteral(":id"), ids);
        querymenu->execBatch();
        qDebug() << "Menu::on_pushButton_apagar_clicked" << querymenu->lastError().text();
    }
    recarregar();
}

void Menu::on_pushButton_inicio_clicked()
{
    Calendario cal;
    cal.SetValues(meiaNoite(inicio));
    cal.setModal(true);
    cal.exec();
    // An invalid date from the calendar leaves the period's start as it was.
    if (cal.LerQDate().isValid())
        inicio = cal.LerQDate();
    ui->pushButton_inicio->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
}

// Works as the start date does, on the end of the period; the new date reaches the database only
// with the next save.
void Menu::on_pushButton_final_clicked()
{
    Calendario cal;
    cal.SetValues(meiaNoite(final));
    cal.setModal(true);
    cal.exec();
    if (cal.LerQDate().isValid())
        final = cal.LerQDate();
    ui->pushButton_final->setText(final.toString(QStringLiteral("dd/MM/yyyy")));
}
