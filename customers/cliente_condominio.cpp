// Condominium addresses in the customer dialog: the internal streets of the
// registered condominiums, their search and the choice of one of them.
#include "ui_cliente.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "customers/cliente.h"
#include "delivery/cadastrarnovarua.h"
#include "delivery/novocondominio.h"

#include <QDebug>
#include <QSqlQueryModel>

// MostrarRuasCondominio runs even when the read fails, so the view is bound to the list in both
// cases; the error is told only afterwards.
void Cliente::recarregaCondominios(const QString &filtro, int idCondo)
{
    const bool lido = QueryUtility::LerRuasCondominio(filtro, idCondo, ruas);
    MostrarRuasCondominio();
    if (!lido)
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura dos condomínios!"));
}

// busca holds the text of the last search and belongs to the caller: an unchanged text costs no
// query. The reset below also sets id_condo to 0, so it does not repeat on the next call.
void Cliente::Task_SearchCondo(QString *busca)
{
    // A condominium address without its building name is no address.
    if (ui->lineEdit_bloco->text().isEmpty() && id_condo != 0)
        on_pushButton_endereco_clicked();
    const QString texto = ui->lineEdit_buscacondo->text();
    if (texto == *busca)
        return;
    // After a reset id_condo is 0 here; otherwise the id of the chosen condominium goes along with
    // the text.
    recarregaCondominios(texto, id_condo);
    *busca = texto;
}

void Cliente::MostrarRuasCondominio()
{
    QTableView *view = ui->tableView_condominio;
    // Setting a model gives the view a new selection model, so the same list is not set twice.
    if (view->model() != ruas)
        view->setModel(ruas);
    ruas->setHeaderData(CondoNomeRua, Qt::Horizontal, QStringLiteral("Rua"));
    ruas->setHeaderData(CondoNome, Qt::Horizontal, QStringLiteral("Condomínio"));
    ruas->setHeaderData(CondoValor, Qt::Horizontal, QStringLiteral("Taxa Extra(R$)"));
    // Hidden columns stay in the model: the click below still reads the ids, postcode and city
    // from them.
    for (int c = 0; c < ruas->columnCount(); ++c)
        view->setColumnHidden(c, c != CondoNomeRua && c != CondoNome && c != CondoValor);
    view->setWordWrap(true);
    view->resizeColumnsToContents();
}

void Cliente::on_tableView_condominio_clicked(const QModelIndex &index)
{
    if (ruas->rowCount() == 0 || !index.isValid())
        return;
    const int row = index.row();
    // Reads the clicked row from the list as it stands, so each value must be taken before the
    // reload at the end refills the list.
    auto valor = [this, row](int c) { return ruas->index(row, c).data(); };
    flagRua = true;
    id_ruacondo = valor(CondoIdRua).toInt();
    id_condo = valor(CondoId).toInt();
    nomecondo = valor(CondoNome).toString();
    ui->label_ruacondo->setText(valor(CondoNomeRua).toString());
    ui->lineEdit_rua->setText(valor(CondoLogNome).toString());
    ui->lineEdit_bairro->setText(valor(CondoBairro).toString());
    ui->label_cep->setText(valor(CondoCep).toString());
    ui->label_cidade->setText(valor(CondoCidade).toString());
    ui->label_estado->setText(valor(CondoUf).toString());
    ui->lineEdit_numero->setText(valor(CondoNumero).toString());
    // With id_condo set, an empty building field would make Task_SearchCondo clear the address
    // again.
    ui->lineEdit_bloco->setText(nomecondo);
    ui->lineEdit_numapto->clear();
    const int bai = valor(CondoBaiNu).toInt();
    const int logr = valor(CondoLogNu).toInt();
    // Compared while bai_nu and log_nu still hold the previous address; the assignments after the
    // test would make both sides equal.
    if (bai != bai_nu && logr != log_nu) {
        id_endereco = 0;
        ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    }
    bai_nu = bai;
    log_nu = logr;
    const Money extra = Money::fromVariant(valor(CondoValor));
    setTaxaExtra(extra);
    ui->label_taxaextraentrega->setText(extra.toBr());
    ui->label_nomecondo->setText(nomecondo);
    mostraTaxa();
    recarregaCondominios(QString(), id_condo);
}

void Cliente::on_tableView_condominio_activated(const QModelIndex &index)
{
    qDebug() << "tableView_condominio activated" << index.row();
}

void Cliente::on_pushButton_novocondo_clicked()
{
    NovoCondominio dialog(nullptr);
    dialog.SetValues(conn, nomecondo);
    dialog.setModal(true);
    dialog.exec();
    // The building field is still empty: the next tick clears the address
    // and lists the condominium by the name put in the search field.
    id_condo = dialog.ReadIDCondo();
    ui->lineEdit_buscacondo->setText(dialog.ReadNomeCondo());
    // Fills the list at once for the id read from the dialog, without waiting for the tick.
    recarregaCondominios(QString(), id_condo);
}

void Cliente::on_pushButton_novarua_clicked()
{
    CadastrarNovaRua dialog(nullptr);
    dialog.SetValues(conn, ui->lineEdit_rua->text(), ui->comboBox_cidade->currentText());
    dialog.setModal(true);
    dialog.exec();
    // The next tick searches the street again and finds one registered there.
    nomerua.clear();
    nomebairro.clear();
}
