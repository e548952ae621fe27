/*
 * Finds a customer and a street with typed searches, lets the operator combine them into an
 * address, and writes that address to table endereco. Each search runs a prepared query into a
 * model shown in a list, and activating a row copies its values into the form and its keys into
 * members. Those keys steer the writes: id_cliente must be set before saving, and id_endereco
 * decides between updating a stored address and inserting a new one. State and city narrow the
 * street search through loc_nu_sequencial, so they come before it. A successful save or delete
 * closes the dialog, while an error leaves it open with its input.
 */
#include "delivery/endereco.h"
#include "ui_endereco.h"

#include "app/messagebox.h"
#include "app/queryutility.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Street list columns.
enum { RuaNome = 0, RuaBairro = 1, RuaCep = 2, RuaChaveBairro = 3, RuaChave = 4 };
// City box columns.
enum { CidNome = 0, CidUf = 1, CidChave = 2 };

const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");

// Holds the opener shared by all dialogs of this class. The static is built on the first call, so
// it is ready however early setAbreClientePadrao runs, and returning a reference lets that method
// assign to it.
Endereco::AbreCliente &abreClientePadrao()
{
    static Endereco::AbreCliente abre;
    return abre;
}

// Loads a prepared statement into a model; the server's text goes to the log.
bool carregar(QSqlQueryModel *model, QSqlQuery &query, const char *oque)
{
    // The query is executed here, before the model gets it, so a failure can be logged and the
    // model emptied. Otherwise the list would go on showing the rows of the previous search as if
    // they answered this one.
    if (!QueryUtility::exec(query)) {
        qDebug() << oque << query.lastError().text();
        model->clear();
        return false;
    }
    model->setQuery(query);
    // With a driver that cannot report the result size, QSqlQueryModel takes rows in blocks of
    // 256. Fetching to the end makes rowCount() the full count, which the loops that look up a
    // state or city by name depend on.
    while (model->canFetchMore())
        model->fetchMore();
    return true;
}
} // namespace

Endereco::Endereco(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , conn(conexao)
    , ui(new Ui::Endereco)
{
    ui->setupUi(this);
    // Removes the dialog window type that QDialog sets by itself. Without a parent the form then
    // gets the frame of an ordinary window.
    setWindowFlags(Qt::WindowFlags());

    // The models are children of the dialog and are destroyed with it, so the destructor deletes
    // only ui, which is no QObject.
    cliente = new QSqlQueryModel(this);
    endereco = new QSqlQueryModel(this);
    modalestados = new QSqlQueryModel(this);
    modalcidades = new QSqlQueryModel(this);
    modalruas = new QSqlQueryModel(this);

    QSqlQuery queryestados;
    queryestados.prepare(QStringLiteral("select ufe_no, ufe_sg from log_faixa_uf"));
    carregar(modalestados, queryestados, "estados");
    ui->comboBox_estados->setModel(modalestados);
    ui->comboBox_estados->setModelColumn(0);
    ui->comboBox_cidade->setModel(modalcidades);

    // The lambda takes its own copy of the opener, so a later setAbreClientePadrao affects only
    // dialogs built after it. It reads conn when the button is clicked. The empty function in the
    // other branch disables the button.
    if (const AbreCliente &abre = abreClientePadrao())
        setAbreNovoCliente([abre, this]() { abre(conn); });
    else
        setAbreNovoCliente({});
}

void Endereco::setAbreClientePadrao(AbreCliente abre)
{
    abreClientePadrao() = std::move(abre);
}

Endereco::~Endereco()
{
    delete ui;
}

void Endereco::setAbreNovoCliente(std::function<void()> abre)
{
    // After the move the parameter can no longer be relied on, so the button state is taken from
    // the member. An empty function disables the button.
    abreNovoCliente = std::move(abre);
    ui->pushButton_novocliente->setEnabled(bool(abreNovoCliente));
}

// ---- state, city and street ----------------------------------------------------------

void Endereco::lecidades(const QString &ufe)
{
    QSqlQuery querycidades;
    // The box supplies the state's name while the cities carry only ufe_sg, so the join with
    // log_faixa_uf translates one into the other. An unknown name gives an empty list.
    querycidades.prepare(QStringLiteral(
        "select log_localidade.loc_nosub, log_localidade.ufe_sg, log_localidade.loc_nu_sequencial "
        "from log_localidade inner join log_faixa_uf on log_localidade.ufe_sg=log_faixa_uf.ufe_sg "
        "where log_faixa_uf.ufe_no=:ufe"));
    querycidades.bindValue(QStringLiteral(":ufe"), ufe);
    carregar(modalcidades, querycidades, "cidades");
    ui->comboBox_cidade->setModel(modalcidades);
    ui->comboBox_cidade->setModelColumn(CidNome);
}

// Runs when the operator picks a state. It loads the cities first, because the choice of the first
// city below reads modalcidades, and then turns the state's name into the abbreviation kept in
// estado.
void Endereco::on_comboBox_estados_activated(const QString &estadoNome)
{
    lecidades(estadoNome);
    ui->comboBox_cidade->setCurrentIndex(modalcidades->rowCount() > 0 ? 0 : -1);
    // Cleared before the search so that a name missing from the list leaves estado empty instead
    // of keeping the previous state.
    estado.clear();
    for (int r = 0; r < modalestados->rowCount(); ++r) {
        if (modalestados->index(r, 0).data().toString() == estadoNome) {
            estado = modalestados->index(r, 1).data().toString();
            break;
        }
    }
    // setCurrentIndex does not emit activated, so on_comboBox_cidade_activated does not run for
    // the preselected city. Its name and key are therefore stored here. Without cities the key
    // becomes 0, so no key of the previous state stays behind for leruas.
    if (modalcidades->rowCount() > 0) {
        cidade = modalcidades->index(0, CidNome).data().toString();
        loc_nu_sequencial = modalcidades->index(0, CidChave).data().toInt();
    } else {
        cidade.clear();
        loc_nu_sequencial = 0;
    }
    qDebug() << "estado" << estado << "cidade" << loc_nu_sequencial;
}

void Endereco::on_comboBox_cidade_activated(const QString &cidadeNome)
{
    cidade = cidadeNome;
    // The signal carries only the name, so the key is looked up in the loaded list. It must be set
    // before leruas, which binds loc_nu_sequencial.
    for (int r = 0; r < modalcidades->rowCount(); ++r) {
        if (modalcidades->index(r, CidNome).data().toString() == cidadeNome) {
            loc_nu_sequencial = modalcidades->index(r, CidChave).data().toInt();
            break;
        }
    }
    qDebug() << "cidade" << cidade << loc_nu_sequencial;
    // An empty filter becomes the pattern %%, which matches any text, so the streets of the whole
    // city are listed.
    leruas(QString());
}

void Endereco::on_pushButton_procurar_clicked()
{
    qDebug() << "procurar rua" << ui->lineEdit_procurarua->text();
    leruas(ui->lineEdit_procurarua->text());
}

void Endereco::leruas(const QString &filtro)
{
    QSqlQuery queryruas;
    // The parentheses around the three like tests matter: without them, "and" would bind only to
    // the first, and a match on street or CEP would bring in streets of other cities. The column
    // order must agree with the Rua constants at the top.
    queryruas.prepare(QStringLiteral(
        "select log_logradouro.log_nome, log_bairro.bai_no, log_logradouro.cep, log_bairro.bai_nu_sequencial, "
        "log_logradouro.log_nu_sequencial from log_logradouro inner join log_bairro "
        "on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "where log_logradouro.loc_nu_sequencial=:loc_nu "
        "and (log_bairro.bai_no like :bairro or log_logradouro.log_nome like :rua or log_logradouro.cep like :cep)"));
    // The text may stand anywhere in the value: "flores" becomes %flores% and finds "Rua das
    // Flores". A % or _ typed by the operator acts as a wildcard too.
    const QString padrao = QStringLiteral("%") + filtro + QStringLiteral("%");
    queryruas.bindValue(QStringLiteral(":loc_nu"), loc_nu_sequencial);
    queryruas.bindValue(QStringLiteral(":bairro"), padrao);
    queryruas.bindValue(QStringLiteral(":rua"), padrao);
    queryruas.bindValue(QStringLiteral(":cep"), padrao);
    carregar(modalruas, queryruas, "ruas");
    qDebug() << "ruas" << queryruas.lastError().text();
    ui->tableView_enderecos->setModel(modalruas);
    ui->tableView_enderecos->resizeColumnsToContents();
}

// Takes over the street of the activated row, whichever column was hit. id_endereco is left alone,
// so picking a street after choosing a stored address changes that address on saving instead of
// adding another.
void Endereco::on_tableView_enderecos_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    qDebug() << "rua" << index.data().toString() << modalruas->columnCount() << index.row() << index.column();
    auto celula = [&](int col) { return modalruas->index(index.row(), col).data(); };
    ui->lineEdit_rua->setText(celula(RuaNome).toString());
    ui->label_bairro->setText(celula(RuaBairro).toString());
    ui->label_cep->setText(celula(RuaCep).toString());
    // City and state come from the boxes' current choice, since the street query does not return
    // them.
    ui->label_cidade->setText(cidade);
    ui->label_estado->setText(estado);
    bai_nu = celula(RuaChaveBairro).toInt();
    log_nu = celula(RuaChave).toInt();
    ruaEscolhida = true;
}

// ---- customer and stored addresses ------------------------------------------------------

void Endereco::on_pushButton_procurarcliente_clicked()
{
    const QString procura = ui->lineEdit_procurarcliente->text();
    qDebug() << "procurar cliente" << procura;
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_cliente, nome, fone, celular from cliente "
                                 "where nome like :procura or fone like :procura or celular like :procura"));
    // One pattern serves name and both telephone columns, so a part of any of them is enough. An
    // empty field lists every customer with at least one of the three filled.
    query.bindValue(QStringLiteral(":procura"), QStringLiteral("%") + procura + QStringLiteral("%"));
    carregar(cliente, query, "clientes");
    ui->tableView_clientes->setModel(cliente);
    // The key stays in the model at column 0, where on_tableView_clientes_activated reads it. Only
    // its display is hidden.
    ui->tableView_clientes->hideColumn(0);
    ui->tableView_clientes->resizeColumnsToContents();
}

void Endereco::on_tableView_clientes_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    qDebug() << "cliente" << index.data().toString() << cliente->columnCount() << index.row() << index.column();
    const int escolhido = cliente->index(index.row(), 0).data().toInt();
    ui->label_nomecliente->setText(cliente->index(index.row(), 1).data().toString());
    // Another customer's stored address must not be overwritten by this one.
    if (escolhido != id_cliente)
        id_endereco = 0;
    id_cliente = escolhido;

    QSqlQuery query;
    // The columns are read by name in on_tableView_endcadast_activated, so their order in the
    // table does not matter, but their names do.
    query.prepare(QStringLiteral("select * from endereco WHERE id_cliente=:id_cliente"));
    query.bindValue(QStringLiteral(":id_cliente"), id_cliente);
    carregar(endereco, query, "enderecos");
    ui->tableView_endcadast->setModel(endereco);
    ui->tableView_endcadast->resizeColumnsToContents();
}

// Copies a stored address into the form and remembers its keys, after which saving updates this
// row and deleting removes it. City and state come from the row, not from the boxes, so they hold
// even when another state is selected there.
void Endereco::on_tableView_endcadast_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    qDebug() << "endereço" << index.data().toString() << endereco->columnCount() << index.row() << index.column();
    const QSqlRecord linha = endereco->record(index.row());
    auto valor = [&](const char *coluna) { return linha.value(QLatin1String(coluna)); };
    ui->lineEdit_rua->setText(valor("rua").toString());
    ui->lineEdit_numero->setText(valor("numero").toString());
    ui->lineEdit_bloco->setText(valor("bloco").toString());
    ui->lineEdit_numapto->setText(valor("apto").toString());
    ui->label_cidade->setText(valor("cidade").toString());
    ui->label_estado->setText(valor("estado").toString());
    // The stored address keeps its own neighbourhood, CEP and street unless
    // another street is picked.
    ui->label_bairro->setText(valor("bairro").toString());
    ui->label_cep->setText(valor("cep").toString());
    bai_nu = valor("bai_nu_sequencial").toInt();
    log_nu = valor("log_nu_sequencial").toInt();
    id_endereco = valor("id_endereco").toInt();
    ruaEscolhida = true;
}

// ---- saving and deleting --------------------------------------------------------------

void Endereco::on_pushButton_gravar_clicked()
{
    const QString rua = ui->lineEdit_rua->text();
    const QString numero = ui->lineEdit_numero->text();
    const QString bloco = ui->lineEdit_bloco->text();
    const QString apto = ui->lineEdit_numapto->text();

    // The first two checks each show their own message, so an operator missing both customer and
    // number hears of both at once. The street is checked only when those pass.
    bool segue = true;
    if (id_cliente == 0) {
        Utility::critical(this, QStringLiteral("Gravar Endereço"), QStringLiteral("Favor selecionar cliente"));
        segue = false;
    }
    if (numero.isEmpty()) {
        Utility::critical(this, QStringLiteral("Gravar Endereço"), QStringLiteral("Favor digitar número do endereço"));
        segue = false;
    }
    // Without a street the neighbourhood and CEP would be the labels'
    // placeholders, and the address could not be priced.
    if (segue && !ruaEscolhida) {
        Utility::critical(this, QStringLiteral("Gravar Endereço"), QStringLiteral("Favor selecionar a rua do endereço"));
        segue = false;
    }
    if (!segue)
        return;

    QSqlQuery query;
    if (id_endereco != 0) {
        // A new street voids the distance and position measured for the old one;
        // they are set before the street key changes.
        query.prepare(QStringLiteral(
            "update endereco set km=if(log_nu_sequencial=:log_nu_km, km, -1), "
            "coord=if(log_nu_sequencial=:log_nu_coord, coord, ' '), rua=:nomerua, numero=:numero, bloco=:bloco, "
            "apto=:apto, bairro=:bairro, cep=:cep, cidade=:cidade, estado=:estado, bai_nu_sequencial=:bai_nu, "
            "log_nu_sequencial=:log_nu where id_endereco=:id_endereco and id_cliente=:id_cliente"));
        query.bindValue(QStringLiteral(":log_nu_km"), log_nu);
        query.bindValue(QStringLiteral(":log_nu_coord"), log_nu);
        query.bindValue(QStringLiteral(":id_endereco"), id_endereco);
    } else {
        query.prepare(QStringLiteral(
            "insert into endereco (rua, numero, bloco, apto, bairro, cep, cidade, estado, id_cliente, "
            "bai_nu_sequencial, log_nu_sequencial) values (:nomerua, :numero, :bloco, :apto, :bairro, :cep, :cidade, "
            ":estado, :id_cliente, :bai_nu, :log_nu)"));
    }
    // These placeholders occur in both statements and are bound once for both. Those bound inside
    // the update branch exist only there.
    query.bindValue(QStringLiteral(":nomerua"), rua);
    query.bindValue(QStringLiteral(":numero"), numero);
    query.bindValue(QStringLiteral(":bloco"), bloco);
    query.bindValue(QStringLiteral(":apto"), apto);
    query.bindValue(QStringLiteral(":bairro"), ui->label_bairro->text());
    query.bindValue(QStringLiteral(":cep"), ui->label_cep->text());
    query.bindValue(QStringLiteral(":cidade"), ui->label_cidade->text());
    query.bindValue(QStringLiteral(":estado"), ui->label_estado->text());
    query.bindValue(QStringLiteral(":id_cliente"), id_cliente);
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.bindValue(QStringLiteral(":log_nu"), log_nu);
    if (!QueryUtility::exec(query)) {
        qWarning() << "gravar endereço" << query.lastError().text();
        Utility::critical(this, QStringLiteral("error::"), kErroGravacao);
        return;
    }
    // An update that matches no row is not an SQL error, so the row is counted afterwards. A
    // failed count, a missing result and a count of 0 all end in the error message with the dialog
    // still open.
    if (id_endereco != 0) {
        // An address deleted meanwhile at another station: nothing was saved.
        QSqlQuery existe;
        existe.prepare(QStringLiteral("select count(*) from endereco where id_endereco=:id_endereco "
                                      "and id_cliente=:id_cliente"));
        existe.bindValue(QStringLiteral(":id_endereco"), id_endereco);
        existe.bindValue(QStringLiteral(":id_cliente"), id_cliente);
        if (!QueryUtility::exec(existe) || !existe.next() || existe.value(0).toInt() == 0) {
            qWarning() << "gravar endereço: endereço" << id_endereco << "não existe mais" << existe.lastError().text();
            Utility::critical(this, QStringLiteral("error::"), kErroGravacao);
            return;
        }
    }
    Utility::information(this, QStringLiteral("Editar"), QStringLiteral("Dados alterados com sucesso!"));
    close();
}

// Deletes by id_endereco alone. That key comes from the list of the current customer and is reset
// when another customer is chosen, so it cannot point to the address of a customer chosen earlier.
void Endereco::on_pushButton_apagar_clicked()
{
    if (id_endereco == 0) {
        Utility::critical(this, QStringLiteral("Apagar Endereço"), QStringLiteral("Favor selecionar endereço!"));
        return;
    }
    const Utility::MessageRequest pergunta{QMessageBox::Information, QStringLiteral("Apagar Endereço!"),
                                           QStringLiteral("Confirma?"), QMessageBox::Yes | QMessageBox::No, {}};
    // Any answer other than Yes leaves the address untouched.
    if (Utility::showMessage(nullptr, pergunta) != QMessageBox::Yes)
        return;
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM endereco where id_endereco=:id_endereco"));
    query.bindValue(QStringLiteral(":id_endereco"), id_endereco);
    if (!QueryUtility::exec(query)) {
        qWarning() << "apagar endereço" << query.lastError().text();
        Utility::critical(this, QStringLiteral("error::"), kErroGravacao);
        return;
    }
    Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Endereço apagado com sucesso!"));
    close();
}

void Endereco::on_pushButton_novocliente_clicked()
{
    // Calling an empty std::function throws std::bad_function_call, so the test stays even though
    // the button is disabled in that case.
    if (abreNovoCliente)
        abreNovoCliente();
}

void Endereco::on_pushButton_cancelar_clicked()
{
    close();
}
