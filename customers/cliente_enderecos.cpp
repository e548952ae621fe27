// The address side of the customer dialog: the customer's stored addresses,
// choosing one of them or a street from the street list, and clearing the
// address.
#include "ui_cliente.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "customers/cliente.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Shown when the delivery area could not be read, as opposed to an address that was read and is
// not served.
const QString kAreaNaoLida = QStringLiteral("Não foi possível verificar se fazemos entrega nesse endereço: "
                                            "o endereço não foi escolhido. Tente de novo.");
} // namespace

// A cell that is null or outside the model gives 0 or an empty text through toInt() and
// toString(), so an address without condominium reads as id 0.
QVariant Cliente::endereco(int row, int coluna) const
{
    return modalendereco->index(row, coluna).data();
}

void Cliente::lerendereco(int id)
{
    // Addresses taken off the list but kept for the orders that name them
    // have ativo 0.
    SqlStatement query;
    // endereco() reads cells by the End* constants, so the column order here has to follow them.
    // The left joins keep addresses that have no internal street, and the order by id puts the
    // highest id last, where MostrarEnderecos(true) looks for it.
    query.prepare(QStringLiteral(
        "select endereco.id_endereco, endereco.id_cliente, endereco.rua, endereco.numero, endereco.bloco, "
        "endereco.apto, endereco.bairro, endereco.cep, endereco.cidade, endereco.estado, "
        "endereco.bai_nu_sequencial, endereco.log_nu_sequencial, endereco.ativo, rua_condominio.id_ruacondo, "
        "rua_condominio.nomerua, endereco.numruacondo, condominio.nome_condo, condominio.valor, "
        "condominio.id_condominio, endereco.km, endereco.coord from endereco "
        "left join rua_condominio on endereco.id_ruacondo=rua_condominio.id_ruacondo "
        "left join condominio on rua_condominio.id_condominio=condominio.id_condominio "
        "where endereco.id_cliente=:id and endereco.ativo=1 order by endereco.id_endereco"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "endereco aqui " << query.lastError().text();
        // A failed read empties the list, so the addresses of the customer read before are not
        // offered for this one.
        modalendereco->clear();
        return;
    }
    QueryUtility::fillModel(modalendereco, query);
}

void Cliente::MostrarEnderecos(bool novo)
{
    QTableView *view = ui->tableView_endcadast;
    view->setModel(modalendereco);
    const QList<QPair<int, QString>> titulos{
        {EndRua, QStringLiteral("Rua")},         {EndNumero, QStringLiteral("Num")},
        {EndBloco, QStringLiteral("Bloco")},     {EndApto, QStringLiteral("Apto")},
        {EndBairro, QStringLiteral("Bairro")},   {EndCep, QStringLiteral("CEP")},
        {EndCidade, QStringLiteral("Cidade")},   {EndEstado, QStringLiteral("Est")},
        {EndNomeRuaCondo, QStringLiteral("Rua\nInterna")}, {EndNumRuaCondo, QStringLiteral("Num")},
        {EndNomeCondo, QStringLiteral("Condomínio")}};
    for (const auto &t : titulos)
        modalendereco->setHeaderData(t.first, Qt::Horizontal, t.second);
    for (int c : {int(EndId), int(EndCliente), int(EndBaiNu), int(EndLogNu), int(EndAtivo), int(EndRuaCondo),
                  int(EndValorCondo), int(EndIdCondo), int(EndKm)})
        view->hideColumn(c);
    view->setWordWrap(true);
    const QList<QPair<int, int>> larguras{{EndRua, 150},   {EndNumero, 70}, {EndBloco, 80},       {EndApto, 60},
                                          {EndBairro, 80}, {EndCep, 50},    {EndCidade, 80},      {EndEstado, 30},
                                          {EndNomeRuaCondo, 130}, {EndNumRuaCondo, 70}, {EndNomeCondo, 90}};
    for (const auto &l : larguras)
        view->setColumnWidth(l.first, l.second);

    const int linhas = modalendereco->rowCount();
    for (int i = 0; i < linhas; ++i) {
        // The first row that fits is taken: the address already chosen, the only one, or with novo
        // the last. With ids 4, 7 and 9, id_endereco 7 picks row 1; with id_endereco 0 and novo
        // set, row 2.
        if (endereco(i, EndId).toInt() == id_endereco || linhas == 1 || (novo && i == linhas - 1)) {
            view->selectRow(i);
            // selectRow() does not emit clicked, so the form has to be filled here.
            SelecionaEndereco(i);
            ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
            break;
        }
    }
}

// Three answers: true for served, false for not served, nothing when the area could not be read.
// Callers have to test for the last before using the value.
std::optional<bool> Cliente::ChecaEndereco(int row, QSqlQueryModel *model) const
{
    // With any other tipoloja the area is not looked at and the address passes.
    if (tipoloja != 0)
        return true;
    // The key has to match the way fees are kept: neighbourhood key with BairroAtivo, street key
    // with RuaAtiva.
    const QVariant chave = model->index(row, taxaPorBairro() ? EndBaiNu : EndLogNu).data();
    const std::optional<int> ativo =
        taxaPorBairro() ? QueryUtility::BairroAtivo(chave.toInt()) : QueryUtility::RuaAtiva(chave.toInt());
    if (!ativo)
        return std::nullopt;
    return *ativo != 0;
}

void Cliente::on_tableView_endcadast_clicked(const QModelIndex &index)
{
    if (index.isValid())
        SelecionaEndereco(index.row());
}

void Cliente::SelecionaEndereco(int row)
{
    if (row < 0 || row >= modalendereco->rowCount())
        return;
    coordCliente = endereco(row, EndCoord).toString().trimmed();
    // Only an address without coordinates is checked against the delivery area. A refusal and an
    // unreadable area both clear the form, but with different messages.
    if (coordCliente.isEmpty()) {
        const std::optional<bool> atendido = ChecaEndereco(row, modalendereco);
        if (!atendido) {
            LimparEndereco();
            Utility::critical(this, QStringLiteral("Endereço"), kAreaNaoLida);
            return;
        }
        if (!*atendido) {
            LimparEndereco();
            Utility::critical(this, QStringLiteral("Endereço não Atendido"),
                              QStringLiteral("Não fazemos entrega nesse Endereço!"));
            return;
        }
    }
    // Everything the steps below need, read before a distance request lets
    // the poll run.
    const QString rua = endereco(row, EndRua).toString();
    const QString numero = endereco(row, EndNumero).toString();
    const QString bloco = endereco(row, EndBloco).toString();
    const QString apto = endereco(row, EndApto).toString();
    const QString bairro = endereco(row, EndBairro).toString();
    const QString cep = endereco(row, EndCep).toString();
    const QString cidadeEnd = endereco(row, EndCidade).toString();
    const QString estado = endereco(row, EndEstado).toString();
    const int idEnd = endereco(row, EndId).toInt();
    const int ruaCondo = endereco(row, EndRuaCondo).toInt();
    const QString nomeRuaCondo = endereco(row, EndNomeRuaCondo).toString();
    const QString numRuaCondo = endereco(row, EndNumRuaCondo).toString();
    const Money valorCondo = Money::fromVariant(endereco(row, EndValorCondo));
    const QVariant kmGuardado = endereco(row, EndKm);
    // A null km becomes -1, which medeEndereco takes as not measured; toFloat() alone would give
    // 0, a real distance.
    const double kmEndereco = kmGuardado.isNull() ? -1.0 : double(kmGuardado.toFloat());

    ui->lineEdit_rua->setText(rua);
    ui->lineEdit_numero->setText(numero);
    ui->lineEdit_bloco->setText(bloco);
    ui->lineEdit_numapto->setText(apto);
    ui->lineEdit_bairro->setText(bairro);
    ui->label_cep->setText(cep);
    ui->label_cidade->setText(cidadeEnd);
    ui->label_estado->setText(estado);
    numCep = cep;
    id_endereco = idEnd;
    bai_nu = endereco(row, EndBaiNu).toInt();
    log_nu = endereco(row, EndLogNu).toInt();
    id_ruacondo = ruaCondo;
    id_condo = endereco(row, EndIdCondo).toInt();
    // The stored street was chosen from the list when the address was saved,
    // and its distance goes with it: saving the address again unchanged
    // keeps both.
    flagRua = true;
    kmNovo = kmEndereco;

    // This method sets the base fee only for fees by distance with a map key; otherwise it is left
    // to MostrarRuas, which sets it when the search finds one street.
    if (!taxaPorBairro() && !chaveMapas.isEmpty()) {
        const double distancia = medeEndereco(idEnd, kmEndereco, coordCliente);
        if (distancia >= 0)
            kmNovo = distancia;
        distanciaEndereco = QString::number(double(distancia));
        ui->pushButton_km->setText(distanciaEndereco + QStringLiteral(" km"));
        setTaxaBase(taxaPorDistancia(distancia));
    }

    lerrua = rua;
    lernum = numero;
    lerbairro = bairro;
    // The labels of the internal street are filled only when the address has one; bloco then holds
    // the condominium's name, as a click on the condominium list puts it there.
    if (ruaCondo != 0) {
        ui->label_nomecondo->setText(bloco);
        ui->label_ruacondo->setText(nomeRuaCondo);
        ui->lineEdit_numruacondo->setText(numRuaCondo);
    }
    // No building, no extra fee. An address with an internal street pays its condominium's own
    // fee; a building without one, such as bloco "B" with id_ruacondo 0, pays taxaextra_condo.
    if (bloco.isEmpty())
        setTaxaExtra(Money());
    else
        setTaxaExtra(ruaCondo != 0 ? valorCondo : taxaextra_condo);

    ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
    // Emptied so that the next tick sees a change and searches the street list for this address.
    nomerua.clear();
    nomebairro.clear();
}

// Answers the reverse of ChecaEndereco: true means no active row was found, so there is no
// delivery. A row with ativo 0 counts as none. modo 0 looks in the streets, any other value in the
// neighbourhoods; a failed query gives no answer.
std::optional<bool> Cliente::procura_naoentrega(int modo, int id) const
{
    QSqlQuery query;
    query.prepare(modo != 0
                      ? QStringLiteral("select * from entrega where entrega.bai_nu_sequencial=:bainu and ativo=1 limit 1")
                      : QStringLiteral("select * from entrega_ruas where entrega_ruas.log_nu_sequencial=:bainu and "
                                       "ativo=1 limit 1"));
    query.bindValue(QStringLiteral(":bainu"), id);
    if (!QueryUtility::exec(query)) {
        qWarning() << "procura_naoentrega" << query.lastError().text();
        return std::nullopt;
    }
    return !query.next();
}

void Cliente::on_tableView_enderecos_clicked(const QModelIndex &index)
{
    if (index.isValid())
        SelLinhaEndereco(index.row());
}

void Cliente::SelLinhaEndereco(int row)
{
    if (modalruas->rowCount() == 0 || row < 0 || row >= modalruas->rowCount())
        return;
    flagRua = true;
    // The row's values are read once: a distance request below lets the
    // poll refresh the list.
    auto valor = [this, row](int c) { return modalruas->index(row, c).data(); };
    const QString tipo = valor(RuaTipo).toString();
    const QString nome = valor(RuaNome).toString();
    const QString bairro = valor(RuaBairro).toString();
    const QVariant valorRua = valor(RuaValor);
    const int bai = valor(RuaBaiNu).toInt();
    const int logr = valor(RuaLogNu).toInt();
    const QString cep = valor(RuaCep).toString();
    const bool porBairro = taxaPorBairro();

    // Refused or unreadable, the method returns before the address fields are written, so the form
    // keeps its earlier address; SelecionaEndereco clears it instead.
    if (tipoloja == 0) {
        const std::optional<bool> fora = procura_naoentrega(porBairro ? 1 : 0, porBairro ? bai : logr);
        if (!fora) {
            Utility::critical(this, QStringLiteral("Endereço"), kAreaNaoLida);
            return;
        }
        if (*fora) {
            Utility::critical(this, QStringLiteral("Endereço não Atendido"),
                              QStringLiteral("Não fazemos entrega nesse endereço!"));
            return;
        }
    }
    ui->lineEdit_rua->setText((tipo + QLatin1Char(' ') + nome).trimmed());
    ui->lineEdit_bairro->setText(bairro);
    ui->label_cep->setText(cep);
    ui->label_cidade->setText(cidade);
    ui->label_estado->setText(ufe);
    // Task_SearchCondo clears the address when it finds this field empty with id_condo set.
    // id_condo is therefore set to 0 below, before medeRua lets the poll run.
    ui->lineEdit_bloco->clear();
    ui->lineEdit_numapto->clear();
    numCep = cep;
    // Tested before bai_nu and log_nu take the new keys, as the test compares with the previous
    // address.
    if (bai != bai_nu && logr != log_nu) {
        id_endereco = 0;
        ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    }
    bai_nu = bai;
    log_nu = logr;
    // A plain street is no condominium: the choice of one is dropped with
    // the building name.
    id_condo = 0;
    id_ruacondo = 0;
    ui->label_nomecondo->setText(QStringLiteral("[condomínio]"));
    ui->label_ruacondo->setText(QStringLiteral("[rua]"));
    ui->lineEdit_numruacondo->clear();
    setTaxaExtra(Money());

    if (porBairro) {
        setTaxaBase(Money::fromVariant(valorRua));
    } else {
        // Street by street the column holds the distance, kept as a float.
        const float kmGravado = valorRua.toFloat();
        // Null means never measured and becomes -1; a stored 0 is a distance and is not measured
        // again.
        const double kmRua = valorRua.isNull() ? -1.0 : kmGravado;
        double distancia = kmRua;
        if (kmRua < 0) {
            // medeRua sets kmNovo and saves the result itself, so only the other branch sets
            // kmNovo.
            distancia = medeRua(tipo, nome, cep, logr);
        } else {
            distanciaRua = valorRua.toString();
            kmNovo = kmRua;
        }
        setTaxaBase(taxaPorDistancia(distancia, bai));
    }
    mostraTaxa();
    nomerua.clear();
    nomebairro.clear();
}

void Cliente::on_tableView_endcadast_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    SelecionaEndereco(index.row());
    // The count is that of the last search: SelecionaEndereco does not refill the street list
    // itself. With no street or several, the fechar_2 slot is not run.
    if (modalruas->rowCount() == 1)
        on_pushButton_fechar_2_clicked();
}

void Cliente::LimparEndereco()
{
    flagRua = false;
    id_endereco = 0;
    id_condo = 0;
    id_ruacondo = 0;
    bai_nu = 0;
    log_nu = 0;
    setTaxaExtra(Money());
    // -1 stands for not measured, since 0 would be a distance.
    distanciaLoja = -1;
    kmNovo = -1;
    coordCliente.clear();
    // The postcode of the address cleared must not filter the next search.
    numCep.clear();
    // Yellow is the colour Task_SearchAddress gives the button when there are no coordinates.
    ui->pushButton_coord->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    for (QLineEdit *e : {ui->lineEdit_numero, ui->lineEdit_rua, ui->lineEdit_bairro, ui->lineEdit_bloco,
                         ui->lineEdit_numapto, ui->lineEdit_numruacondo})
        e->clear();
    ui->label_cidade->setText(QStringLiteral("[Cidade]"));
    ui->label_estado->setText(QStringLiteral("[Estado]"));
    ui->label_cep->setText(QStringLiteral("[CEP]"));
    ui->label_nomecondo->setText(QStringLiteral("[condomínio]"));
    ui->label_ruacondo->setText(QStringLiteral("[rua]"));
    ui->label_taxaentrega->setText(QStringLiteral("[R$]"));
    ui->label_taxaextraentrega->setText(QStringLiteral("[R$]"));
    ui->pushButton_km->setText(QStringLiteral("Km"));
    // Passes the cleared id and no text, so the condominium list no longer stands on a chosen one.
    recarregaCondominios(QString(), 0);
}

void Cliente::on_pushButton_endereco_clicked()
{
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    LimparEndereco();
    ui->tableView_endcadast->clearSelection();
    // LimparEndereco has just read the list without a filter; this second read puts the text still
    // in the search field back in force.
    recarregaCondominios(ui->lineEdit_buscacondo->text(), 0);
}
