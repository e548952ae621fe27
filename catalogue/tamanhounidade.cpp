/*
 * Lists the package units and lets the operator add, change or delete them through one small form.
 * The member id_unidade decides what the OK button does: it is 0 for a new unit and holds the
 * row's id after a click in the table. SetValues supplies the connection and loads the table, and
 * successful writes reload it through AtualizaTela.
 */
#include "catalogue/tamanhounidade.h"
#include "ui_tamanhounidade.h"

#include "app/messagebox.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlQueryModel>

TamanhoUnidade::TamanhoUnidade(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TamanhoUnidade)
    , unidades(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // The number is stored as the entry's data; saving passes on both this code and the caption.
    ui->comboBox_unid->addItem(QStringLiteral("Unid"), 0);
    ui->comboBox_unid->addItem(QStringLiteral("Kg"), 1);
    ui->comboBox_unid->addItem(QStringLiteral("L"), 2);
}

TamanhoUnidade::~TamanhoUnidade()
{
    delete ui;
}

void TamanhoUnidade::SetValues(Login *c)
{
    conn = c;
    AtualizaTela();
}

// Rereads the units, then sets the headers, which the model accepts only once it has columns.
// Column 0 is the id used by the click and delete slots.
void TamanhoUnidade::AtualizaTela()
{
    if (!QueryUtility::LerUnidades(conn, unidades))
        qWarning() << "tamanhounidade: LerUnidades falhou";
    unidades->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    unidades->setHeaderData(2, Qt::Horizontal, QStringLiteral("Quant"));
    unidades->setHeaderData(4, Qt::Horizontal, QStringLiteral("Unidade"));
    ui->tableView_unidades->setModel(unidades);
    ui->tableView_unidades->hideColumn(0);
    ui->tableView_unidades->hideColumn(3);
    for (int column : {1, 2, 4})
        ui->tableView_unidades->resizeColumnToContents(column);
}

void TamanhoUnidade::on_pushButton_ok_clicked()
{
    const QString nome = ui->lineEdit_nome->text();
    bool ok = false;
    const float qde = ui->lineEdit_qde->text().toFloat(&ok);
    // Written as a negated comparison so that NaN is refused along with 0 and negative quantities;
    // 0.5 passes.
    if (nome.isEmpty() || !ok || !(qde > 0))
        return;
    if (!QueryUtility::GravarUnidades(conn, id_unidade, nome, qde, ui->comboBox_unid->currentData().toInt(),
                                      ui->comboBox_unid->currentText())) {
        // The form keeps what was typed, for another go.
        Utility::critical(this, QStringLiteral("Unidades"), QStringLiteral("Erro ao gravar a unidade!"));
        return;
    }
    AtualizaTela();
    // Returns the form to adding, so the next OK does not write to the unit just saved.
    id_unidade = 0;
    ui->pushButton_ok->setText(QStringLiteral("Novo"));
    ui->lineEdit_nome->clear();
    ui->lineEdit_qde->clear();
    ui->comboBox_unid->setCurrentIndex(0);
}

void TamanhoUnidade::on_pushButton_cancelar_clicked()
{
    close();
}

void TamanhoUnidade::on_tableView_unidades_clicked(const QModelIndex &index)
{
    if (unidades->rowCount() == 0)
        return;
    const int row = index.row();
    // The unit is found by its exact caption. With no match findText gives -1, which leaves the
    // box without a selection.
    ui->comboBox_unid->setCurrentIndex(
        ui->comboBox_unid->findText(unidades->index(row, 4).data().toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    id_unidade = unidades->index(row, 0).data().toInt();
    ui->lineEdit_nome->setText(unidades->index(row, 1).data().toString());
    ui->lineEdit_qde->setText(unidades->index(row, 2).data().toString());
    ui->pushButton_ok->setText(QStringLiteral("Atualizar"));
}

void TamanhoUnidade::on_pushButton_apagar_clicked()
{
    if (unidades->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar Unidades"), QStringLiteral("Confirma apagar?"), this))
        return;
    QList<QVariant> ids;
    // The table shows the model directly, so cell rows need no mapping.
    for (const QModelIndex &cell : ui->tableView_unidades->selectionModel()->selectedIndexes())
        ids << unidades->index(cell.row(), 0).data();
    // The table is reread only when the deletion reports success.
    if (QueryUtility::DeleteListIdTable(conn, &ids, QStringLiteral("id_esttam"), QStringLiteral("est_tam")))
        AtualizaTela();
}
