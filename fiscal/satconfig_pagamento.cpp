// The tab "Modo de Pagamento": the CF-e payment-method code and the card
// operator of each payment mode.
#include "ui_satconfig.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/satconfig.h"

#include <QDebug>
#include <QSqlQueryModel>

namespace {
const QString kTitulo = QStringLiteral("Modos de Pagamento");

// Shows column 1 and keeps column 0 as the item's integer data, which the save handlers read back
// through currentData(). Items are appended without clearing the combo, so filling it twice would
// list each entry twice.
void preencherCombo(QComboBox *combo, QSqlQueryModel *model)
{
    for (int r = 0; r < model->rowCount(); ++r)
        combo->addItem(model->index(r, 1).data().toString(), model->index(r, 0).data().toInt());
}
} // namespace

// Runs once per dialog: a second call would allocate four more models, owned by the dialog until
// it closes, and repeat the combo entries. The four loads are independent, so one that fails
// leaves only its own table or combo unfilled.
void SatConfig::preencherPagamentos()
{
    ModelSatPagto = new QSqlQueryModel(this);
    ModelSatCodPagto = new QSqlQueryModel(this);
    ModelSatCredenciadoras = new QSqlQueryModel(this);
    ModelCartoes = new QSqlQueryModel(this);
    if (QueryUtility::LerSatModosPagamento(conn, ModelSatPagto))
        AtualizarModoPagto();
    if (QueryUtility::LerSatCodigosPagamento(conn, ModelSatCodPagto))
        preencherCombo(ui->comboBox_codpagto, ModelSatCodPagto);
    if (QueryUtility::LerSatCredenciadoras(conn, ModelSatCredenciadoras))
        preencherCombo(ui->comboBox_credenciadores, ModelSatCredenciadoras);
    if (QueryUtility::LerSatCartoes(conn, ModelCartoes))
        AtualizarCartoes();
}

void SatConfig::AtualizarModoPagto()
{
    ui->tableView_modopagto->setModel(ModelSatPagto);
    // Headers can be set only on columns the model already has, so the query must have been loaded
    // before this method is called.
    ModelSatPagto->setHeaderData(2, Qt::Horizontal, QStringLiteral("Modo de Pagamento"));
    ModelSatPagto->setHeaderData(3, Qt::Horizontal, QStringLiteral("Classificação"));
    ModelSatPagto->setHeaderData(4, Qt::Horizontal, QStringLiteral("Código SAT"));
    // Columns 0 and 1 are hidden from the user but stay in the model, where on_pushButton_clicked
    // reads them as the ids to save.
    ui->tableView_modopagto->setColumnHidden(0, true);
    ui->tableView_modopagto->setColumnHidden(1, true);
    ui->tableView_modopagto->resizeColumnsToContents();
}

void SatConfig::AtualizarCartoes()
{
    ui->tableView_credcartao->setModel(ModelCartoes);
    ModelCartoes->setHeaderData(3, Qt::Horizontal, QStringLiteral("Modo de Pagamento"));
    ModelCartoes->setHeaderData(4, Qt::Horizontal, QStringLiteral("Nome da Operadora"));
    ModelCartoes->setHeaderData(5, Qt::Horizontal, QStringLiteral("CNPJ"));
    ModelCartoes->setHeaderData(6, Qt::Horizontal, QStringLiteral("Código SAT da Operadora"));
    for (int c : {0, 1, 2, 7})
        ui->tableView_credcartao->setColumnHidden(c, true);
    ui->tableView_credcartao->resizeColumnsToContents();
}

// Saves the chosen code for the selected mode, then reloads the table from the database.
void SatConfig::on_pushButton_clicked()
{
    const QModelIndex atual = ui->tableView_modopagto->currentIndex();
    if (!atual.isValid()) {
        Utility::information(this, kTitulo, QStringLiteral("Favor Selecionar um modo de pagamento!"));
        return;
    }
    // The index is -1 when nothing is chosen, for example when the combo stayed empty; the click
    // is then ignored without a message.
    if (ui->comboBox_codpagto->currentIndex() < 0)
        return;
    // A payment-method code belongs to one payment mode at most.
    const QString escolhido = ui->comboBox_codpagto->currentText();
    // The comparison is by displayed text, and the selected row is included, so choosing the code
    // a mode already has also ends here with nothing written.
    for (int r = 0; r < ModelSatPagto->rowCount(); ++r) {
        if (ModelSatPagto->index(r, 3).data().toString() == escolhido) {
            Utility::information(this, kTitulo, QStringLiteral("Classificação já existente!"));
            return;
        }
    }
    const int linha = atual.row();
    const int idModo = ModelSatPagto->index(linha, 0).data().toInt();
    // A null in column 1 converts to 0.
    const int idAtual = ModelSatPagto->index(linha, 1).data().toInt();
    if (!QueryUtility::GravarSatCodigoPagamento(conn, idModo, idAtual, ui->comboBox_codpagto->currentData().toInt()))
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
    // Reached after a failed save too, so the table goes back to what the database holds.
    if (!QueryUtility::LerSatModosPagamento(conn, ModelSatPagto))
        qWarning() << "SatConfig: modos de pagamento não lidos";
    AtualizarModoPagto();
    MostrarPendencias();
}

// Works like on_pushButton_clicked but without the duplicate search, so several rows may share one
// operator.
void SatConfig::on_pushButton_cred_clicked()
{
    const QModelIndex atual = ui->tableView_credcartao->currentIndex();
    if (!atual.isValid()) {
        Utility::information(this, kTitulo, QStringLiteral("Favor Selecionar um modo de pagamento!"));
        return;
    }
    if (ui->comboBox_credenciadores->currentIndex() < 0)
        return;
    // The row and both ids are taken before the reload below, which replaces the model's rows.
    const int linha = atual.row();
    const int idModo = ModelCartoes->index(linha, 0).data().toInt();
    const int idLigacao = ModelCartoes->index(linha, 1).data().toInt();
    if (!QueryUtility::GravarSatCartao(conn, idModo, idLigacao, ui->comboBox_credenciadores->currentData().toInt()))
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
    if (!QueryUtility::LerSatCartoes(conn, ModelCartoes))
        qWarning() << "SatConfig: operadoras dos modos de pagamento não lidas";
    AtualizarCartoes();
}
