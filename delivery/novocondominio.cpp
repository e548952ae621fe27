/*
 * Runs the dialog that registers condominiums at a street the shop delivers to, and keeps the
 * internal streets of each. SetValues takes the shop's state and city and fills the lists; after
 * that a one-second timer compares the search fields with the last text read and searches again
 * when they differ. Clicking a delivery street sets log_nu, without which no condominium is saved.
 * id_condo and id_ruacondo hold the condominium and internal street that the edit, save and delete
 * buttons act on, with 0 for none. MostrarCondominios changes that selection as well as the view,
 * so id_condo must be read anew after each call.
 */
#include "delivery/novocondominio.h"
#include "ui_novocondominio.h"

#include "app/advancedfilter.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/textutils.h"
#include "delivery/condominio.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/screenhelpers.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <optional>

namespace {
// Columns of the street list.
enum RuaCol { RuaTipo = 0, RuaNo = 1, RuaNome = 2, RuaBairro = 3, RuaValor = 4, RuaBaiNu = 5, RuaLogNu = 6,
              RuaCep = 7 };
// Columns of QueryUtility::LerCondominios.
enum CondoCol { CondoNome = 0, CondoId = 1 };
// Columns of QueryUtility::LerRuasCondominio.
enum RuaCondoCol { RcId = 0, RcIdCondo = 1, RcNomeRua = 2, RcNomeCondo = 3, RcValor = 13 };
// Columns of QueryUtility::LerLoja.
enum LojaCol { LojaCidade = 4, LojaEstado = 5 };

const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");
const QString kTituloLeitura = QStringLiteral("Condomínio");
const QString kErroCondominios = QStringLiteral("Erro na leitura dos condomínios!");

// Pattern for a LIKE that finds the text anywhere in the column: "1310" becomes "%1310%". An empty
// text gives "%%", which lets through every CEP that is not null.
QString contem(const QString &texto)
{
    return QStringLiteral("%") + texto + QStringLiteral("%");
}
} // namespace

NovoCondominio::NovoCondominio(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::NovoCondominio)
{
    // Also connects the on_widget_signal slots by name, so renaming a widget in the form without
    // its slot here breaks the connection and only a runtime warning tells of it.
    ui->setupUi(this);
    // Drops the Qt::Dialog window type that QDialog sets: with a parent, the screen becomes a
    // child widget inside it instead of a window of its own.
    setWindowFlags(Qt::WindowFlags());
    // The dialog is the parent of the models and deletes them, so the destructor has only ui to
    // free.
    Estados = new QSqlQueryModel(this);
    Loja = new QSqlQueryModel(this);
    Cidades = new QSqlQueryModel(this);
    Ruas = new QSqlQueryModel(this);
    condominios = new QSqlQueryModel(this);
    RuasCondo = new QSqlQueryModel(this);
    ui->tableView_ruascidade->setModel(Ruas);
    ui->listView_condominio->setModel(condominios);
    ui->tableView_ruascondo->setModel(RuasCondo);
    // A view does not take ownership of a column delegate; the view passed as parent is what frees
    // it.
    ui->tableView_ruascidade->setItemDelegateForColumn(RuaValor, new NumberFormatDelegate(ui->tableView_ruascidade));
    ui->tableView_ruascondo->setItemDelegateForColumn(RcValor, new NumberFormatDelegate(ui->tableView_ruascondo));
    connect(&spooler, &QTimer::timeout, this, &NovoCondominio::SearchData);
    // Typing is polled once a second rather than searched on each key; a tick without a change
    // costs two text comparisons and no query.
    spooler.start(1000);
}

NovoCondominio::~NovoCondominio()
{
    // SearchData reads fields of ui, so no tick may come once ui is deleted.
    spooler.stop();
    delete ui;
}

bool NovoCondominio::taxaPorBairro() const
{
    // Bit 4 of config selects the fee per neighbourhood; without it the fee belongs to the street.
    // With config 5 the result is 5 & 4 = 4, true; with 3 it is 0, false.
    return (config & 4) != 0;
}

// Failed reads of the shop or the states are only logged and the screen still opens, with whatever
// could be filled. The order matters: the state decides which cities are read, and the city must
// be known before the streets are.
void NovoCondominio::SetValues(Login *conexao, const QString &filtro)
{
    conn = conexao;
    if (!QueryUtility::LerLoja(conn, Loja))
        qWarning() << "NovoCondominio: a loja não pôde ser lida";
    if (!QueryUtility::LerEstados(Estados))
        qWarning() << "NovoCondominio: os estados não puderam ser lidos";
    const QString estadoLoja = Loja->index(0, LojaEstado).data().toString();
    const QString cidadeLoja = Loja->index(0, LojaCidade).data().toString();

    ui->comboBox_estado->clear();
    // Column 0 is the text shown and column 1 the code kept as item data; the search below and the
    // city query both use the code.
    for (int r = 0; r < Estados->rowCount(); ++r)
        ui->comboBox_estado->addItem(Estados->index(r, 0).data().toString(), Estados->index(r, 1).data().toString());
    const int indiceEstado =
        ui->comboBox_estado->findData(estadoLoja, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A state not found gives -1, which leaves the combo without a selection; the city combo then
    // stays empty and loc_nu_sequencial keeps the value it had.
    ui->comboBox_estado->setCurrentIndex(indiceEstado);
    ui->comboBox_cidade->clear();
    if (indiceEstado >= 0) {
        estado = ufe = ui->comboBox_estado->itemData(indiceEstado).toString();
        if (lecidades(ufe, Cidades)) {
            // Items are added in model order, so a combo index is also a row of Cidades. The
            // lookup of the city's key below depends on this: sorting or skipping items here would
            // pick another city's key.
            for (int r = 0; r < Cidades->rowCount(); ++r) {
                const QString nome = Cidades->index(r, 0).data().toString();
                ui->comboBox_cidade->addItem(nome, nome);
            }
        }
        const int indiceCidade =
            ui->comboBox_cidade->findData(cidadeLoja, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->comboBox_cidade->setCurrentIndex(indiceCidade);
        if (indiceCidade >= 0) {
            cidade = Cidades->index(indiceCidade, 0).data().toString();
            loc_nu_sequencial = Cidades->index(indiceCidade, 1).data().toInt();
        }
    }

    // Must follow the choice of city, because leruas_bairro limits its list to loc_nu_sequencial.
    LerRuasEntrega(QString(), QString());
    MostrarRuas();
    condominios->clear();
    const bool lido = QueryUtility::LerCondominios(filtro, condominios);
    // A filter that matches a single condominium selects it at once and loads its streets. The
    // view is settled before the error box opens.
    MostrarCondominios();
    if (!lido)
        Utility::critical(this, kTituloLeitura, kErroCondominios);
}

// Column 0 is the city's name and column 1 its key, the order SetValues reads them in. When the
// statement fails the model is not touched.
bool NovoCondominio::lecidades(const QString &uf, QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select loc_nosub, loc_nu_sequencial from log_localidade where ufe_sg=:ufe"));
    query.bindValue(QStringLiteral(":ufe"), uf);
    if (!QueryUtility::exec(query)) {
        qWarning() << "NovoCondominio::lecidades" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

// ---------------------------------------------------------------- streets of the gate

void NovoCondominio::LerRuasEntrega(const QString &rua, const QString &bairro)
{
    // Both queries return their columns in the order of RuaCol, so the view and SelLinhaEndereco
    // need not know which one ran; only the source of the fee differs.
    if (taxaPorBairro())
        leruas_bairro(rua, bairro, Ruas);
    else
        leruas_rua(rua, bairro, Ruas);
}

// Streets of the chosen city whose neighbourhood has an active entrega row, with that row's fee.
// The inner joins leave out streets without one. A single text is tried against neighbourhood,
// street name and CEP, and a hit in one of them is enough.
bool NovoCondominio::leruas_bairro(const QString &filtro, const QString &, QSqlQueryModel *model)
{
    const Utility::WordFilter bairro = Utility::AdvancedFilter(filtro, QStringLiteral("log_bairro.bai_no"));
    const Utility::WordFilter rua = Utility::AdvancedFilter(filtro, QStringLiteral("log_logradouro.log_nome"));
    QSqlQuery query;
    // Both conditions go in through one arg call, which fills %1 and %2 in a single pass and does
    // not scan the inserted text again. The values are bound afterwards, since prepare discards
    // earlier bindings.
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome, "
        "log_bairro.bai_no, entrega.valor, log_bairro.bai_nu_sequencial, log_logradouro.log_nu_sequencial, "
        "log_logradouro.cep from log_logradouro "
        "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "inner join entrega on entrega.bai_nu_sequencial=log_logradouro.bai_nu_sequencial_ini "
        "where entrega.ativo=1 and log_logradouro.loc_nu_sequencial=:loc "
        "and (%1 or %2 or log_logradouro.cep like :cep) "
        "order by log_bairro.bai_no, log_logradouro.log_nome")
                      .arg(bairro.condition, rua.condition));
    bairro.bind(query);
    rua.bind(query);
    query.bindValue(QStringLiteral(":loc"), loc_nu_sequencial);
    query.bindValue(QStringLiteral(":cep"), contem(filtro));
    if (!QueryUtility::exec(query)) {
        qWarning() << "NovoCondominio::leruas_bairro" << query.lastError().text();
        // A failed search empties the list here, so no street of the previous search can be
        // clicked.
        model->clear();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

// Starts from entrega_ruas, so each row carries the street's own fee. There is no condition on the
// city: the active rows of all cities are searched, and the list is cut at 500 after sorting by
// neighbourhood and street.
bool NovoCondominio::leruas_rua(const QString &filtro, const QString &, QSqlQueryModel *model)
{
    const Utility::WordFilter bairro = Utility::AdvancedFilter(filtro, QStringLiteral("log_bairro.bai_no"));
    const Utility::WordFilter rua = Utility::AdvancedFilter(filtro, QStringLiteral("log_logradouro.log_nome"));
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_logradouro.log_nome, "
        "log_bairro.bai_no, entrega_ruas.valor, log_bairro.bai_nu_sequencial, log_logradouro.log_nu_sequencial, "
        "log_logradouro.cep from entrega_ruas "
        "inner join log_logradouro on entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial "
        "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "where entrega_ruas.ativo=1 and (%1 or %2 or log_logradouro.cep like :cep) "
        "order by log_bairro.bai_no, log_logradouro.log_nome limit 500")
                      .arg(bairro.condition, rua.condition));
    bairro.bind(query);
    rua.bind(query);
    query.bindValue(QStringLiteral(":cep"), contem(filtro));
    // A failed search leaves the list it had.
    if (!QueryUtility::exec(query)) {
        qWarning() << "NovoCondominio::leruas_rua" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

void NovoCondominio::MostrarRuas()
{
    QTableView *view = ui->tableView_ruascidade;
    if (view->model() != Ruas)
        view->setModel(Ruas);
    Ruas->setHeaderData(RuaNome, Qt::Horizontal, QStringLiteral("Rua"));
    Ruas->setHeaderData(RuaBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    Ruas->setHeaderData(RuaValor, Qt::Horizontal, QStringLiteral("Taxa de\nEntrega"));
    Ruas->setHeaderData(RuaCep, Qt::Horizontal, QStringLiteral("CEP"));
    // Hidden columns stay in the model, where SelLinhaEndereco reads the type, the name for the
    // label and both keys.
    for (int col : {RuaTipo, RuaNo, RuaBaiNu, RuaLogNu})
        view->setColumnHidden(col, true);
    view->setWordWrap(true);
    view->resizeColumnsToContents();
}

// True means no delivery. A non-zero modo takes chave as a neighbourhood key and looks in entrega;
// 0 takes it as a street key and looks in entrega_ruas. A failed lookup also answers true, so an
// address that could not be checked is refused.
bool NovoCondominio::procura_naoentrega(int modo, int chave)
{
    QSqlQuery query;
    query.prepare(modo != 0
                      ? QStringLiteral("select id_entrega from entrega where bai_nu_sequencial=:id and ativo=1 limit 1")
                      : QStringLiteral("select id_entregaruas from entrega_ruas where log_nu_sequencial=:id "
                                       "and ativo=1 limit 1"));
    query.bindValue(QStringLiteral(":id"), chave);
    if (!QueryUtility::exec(query)) {
        qWarning() << "NovoCondominio::procura_naoentrega" << query.lastError().text();
        return true;
    }
    return !query.next();
}

// Asks the database again although the list shows only active rows, because a row may have been
// switched off since the list was read. A refused street leaves the label and the keys of the
// earlier choice as they were.
void NovoCondominio::SelLinhaEndereco(int linha)
{
    if (linha < 0 || linha >= Ruas->rowCount())
        return;
    auto valor = [this, linha](int col) { return Ruas->index(linha, col).data(); };
    const int modo = config & 4;
    // The same value picks the key and the table, so they cannot disagree: config 6 gives 4 and
    // the neighbourhood key for entrega, config 2 gives 0 and the street key for entrega_ruas.
    const int chave = valor(modo != 0 ? RuaBaiNu : RuaLogNu).toInt();
    if (procura_naoentrega(modo, chave)) {
        Utility::critical(this, QStringLiteral("Endereço não Atendido"), QStringLiteral("Não fazemos entrega nesse endereço!"));
        return;
    }
    ui->label_ruacondo->setText(valor(RuaTipo).toString() + QLatin1Char(' ') + valor(RuaNo).toString());
    bai_nu = valor(RuaBaiNu).toInt();
    // This is the key GravaCondo stores. It changes together with the label, so the street shown
    // is the one saved.
    log_nu = valor(RuaLogNu).toInt();
}

void NovoCondominio::on_tableView_ruascidade_clicked(const QModelIndex &index)
{
    if (index.isValid())
        SelLinhaEndereco(index.row());
}

// ---------------------------------------------------------------- searches as the operator types

void NovoCondominio::SearchData()
{
    // One field serves street and neighbourhood, so both pointers name the same remembered text.
    Task_SearchAddress(&nomerua, &nomerua);
    Task_SearchCondo(&nomecondo);
}

void NovoCondominio::Task_SearchAddress(QString *procuraendereco, QString *procurabairro)
{
    const QString texto = ui->lineEdit_buscarua->text();
    // The new text is remembered before the query runs, so a failed search is not repeated at each
    // tick but waits for the next change.
    if (texto == *procuraendereco)
        return;
    *procuraendereco = texto;
    *procurabairro = texto;
    LerRuasEntrega(texto, texto);
    MostrarRuas();
}

void NovoCondominio::Task_SearchCondo(QString *nome)
{
    // Compared and searched in capitals, so changing "sol" to "Sol" starts no new search. Ticks
    // that arrive while the error box is open find the text already remembered and return.
    const QString texto = ui->lineEdit_nomecondominio->text().toUpper();
    if (texto == *nome)
        return;
    *nome = texto;
    const bool lido = QueryUtility::LerCondominios(texto, condominios);
    MostrarCondominios();
    // Read again only when the text changes: one box per search.
    if (!lido)
        Utility::critical(this, kTituloLeitura, kErroCondominios);
}

// ---------------------------------------------------------------- the condominium

void NovoCondominio::on_pushButton_gravar_clicked()
{
    // Checks the amounts, looks for namesakes, checks the address and only then inserts; each
    // refusal returns before anything is written.
    const QString titulo = QStringLiteral("Valor de entrega");
    const std::optional<Money> valor = Utility::lerValor(ui->lineEdit_valorCondo);
    // Tests whether a value could be read, not its size: an amount read as zero passes.
    if (!valor) {
        Utility::critical(this, titulo, QStringLiteral("Corrija valor!"));
        return;
    }
    const std::optional<Money> extra = Utility::lerValor(ui->lineEdit_extraCondo);
    if (!extra) {
        Utility::critical(this, titulo, QStringLiteral("Corrija valor extra!"));
        return;
    }
    const std::optional<double> perc = Utility::lerPercentual(ui->lineEdit_PercCondo);
    if (!perc) {
        Utility::critical(this, titulo, QStringLiteral("Corrija percentual!"));
        return;
    }
    const QString nome = ui->lineEdit_nomecondo->text();
    const QString numero = ui->lineEdit_numero->text();

    // Namesakes first: the operator may be about to register one twice.
    RuasCondo->clear();
    // Replaces the condominium list with the namesakes, so the operator sees them behind the
    // question. A single namesake also becomes the selected condominium, even when the operator
    // then declines.
    const bool lido = QueryUtility::LerCondominios(nome, condominios);
    MostrarCondominios();
    if (!lido) {
        // Namesakes that could not be looked for are not "none".
        Utility::critical(this, QStringLiteral("Cadastrar Novo Condomínio"),
                          kErroCondominios + QStringLiteral("\nO condomínio não foi gravado."));
        ui->lineEdit_nomecondominio->setText(nome);
        return;
    }
    // The question comes only when namesakes were found; without any, the save goes on unasked.
    if (condominios->rowCount() > 0
        && !Utility::confirm_btn(QStringLiteral("Novo Condominio"),
                                 QStringLiteral("Confirma Novo Condominio?\nVerifique os condodomínios cadastrados!"))) {
        // Puts the name in the search field so that it agrees with the list on show.
        ui->lineEdit_nomecondominio->setText(nome);
        return;
    }
    // log_nu is 0 until a delivery street has been clicked. Trimming serves the test only; name
    // and number are stored as typed.
    if (nome.trimmed().isEmpty() || log_nu == 0 || numero.trimmed().isEmpty()) {
        Utility::information(this, QStringLiteral("Cadastrar Novo Condomínio"), QStringLiteral("Favor completar o endereço!"));
        return;
    }

    const int novo = GravaCondo(0, nome, log_nu, numero, *valor, *extra, *perc);
    if (novo == 0) {
        // Everything typed stays for another try.
        Utility::critical(this, QStringLiteral("Cadastrar Novo Condomínio"), kErroGravacao);
        return;
    }
    id_condo = novo;
    ui->label_ruacondo->clear();
    ui->lineEdit_nomecondo->clear();
    ui->lineEdit_numero->clear();
    // The street is used up by the save: left set, the next condominium would be stored on it
    // without a click. The amount fields keep their values.
    log_nu = 0;
    bai_nu = 0;
    ui->lineEdit_nomecondominio->setText(nome);
    const bool relido = QueryUtility::LerCondominios(nome, condominios);
    MostrarCondominios();
    if (!relido)
        Utility::critical(this, kTituloLeitura, kErroCondominios);
    lerRuasCondominio(nome, id_condo);
    MostrarRuasCondominio();
}

// Returns the new row's key, or 0 when nothing was inserted. It only inserts: a non-zero id is
// turned away with the same 0, so the caller has one failure to test for.
int NovoCondominio::GravaCondo(int id, const QString &nome, int logradouro, const QString &numrua, Money valor,
                               Money extra, double perc)
{
    if (id != 0)
        return 0;
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into condominio (log_nu_sequencial, nome_condo, numero, valor, percentual, extra) "
                                 "values (:log, :nome, :numero, :valor, :perc, :extra)"));
    query.bindValue(QStringLiteral(":log"), logradouro);
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":numero"), numrua);
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    query.bindValue(QStringLiteral(":perc"), perc);
    query.bindValue(QStringLiteral(":extra"), extra.toSql());
    if (!QueryUtility::exec(query)) {
        qWarning() << "NovoCondominio::GravaCondo" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Shows the list and settles the selection. One row is chosen without a click, streets included;
// with none or several, id_condo goes back to 0 and the street list is emptied. nomecondominio is
// not reset, and on_pushButton_cancelar_clicked reads it.
void NovoCondominio::MostrarCondominios()
{
    if (ui->listView_condominio->model() != condominios)
        ui->listView_condominio->setModel(condominios);
    ui->listView_condominio->setModelColumn(CondoNome);
    if (condominios->rowCount() == 1) {
        escolheCondominio(0);
        return;
    }
    RuasCondo->clear();
    id_condo = 0;
}

// Common to a click and to a search with a single hit, so key, name and street list change
// together.
void NovoCondominio::escolheCondominio(int linha)
{
    id_condo = condominios->index(linha, CondoId).data().toInt();
    nomecondominio = condominios->index(linha, CondoNome).data().toString();
    lerRuasCondominio(QString(), id_condo);
    MostrarRuasCondominio();
}

void NovoCondominio::on_listView_condominio_clicked(const QModelIndex &index)
{
    // The row count is checked too, as the list may have been read again since the index was made.
    if (index.isValid() && index.row() < condominios->rowCount())
        escolheCondominio(index.row());
}

void NovoCondominio::on_pushButton_editarcondominio_clicked()
{
    if (id_condo == 0) {
        Utility::critical(this, QStringLiteral("Editar Condomínio"), QStringLiteral("Favor selecionar um Condo!"));
        return;
    }
    // Nothing has changed yet at this point, so a refused authorisation leaves selection and lists
    // alone.
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, QStringLiteral("Alterar Taxa Extra")))
        return;
    // Lives on the stack without a parent: exec blocks until it closes, and name and key are read
    // back while it still exists, however it was closed.
    Condominio registro(nullptr);
    registro.SetValues(conn, id_condo);
    registro.setModal(true);
    registro.exec();
    nomecondominio = registro.ReadNomeCondo();
    id_condo = registro.ReadIDCondo();
    const bool lido = QueryUtility::LerCondominios(nomecondominio, condominios);
    // The name may have changed in the editor, so the list was read by the new one. This call sets
    // id_condo anew, and the streets below are read for the value it leaves.
    MostrarCondominios();
    if (!lido)
        Utility::critical(this, kTituloLeitura, kErroCondominios);
    RuasCondo->clear();
    lerRuasCondominio(QString(), id_condo);
    MostrarRuasCondominio();
    // Ends any street edit begun before, so its key is not used by the next save.
    on_pushButton_limparrua_clicked();
}

// ---------------------------------------------------------------- internal streets

void NovoCondominio::lerRuasCondominio(const QString &filtro, int id)
{
    if (!QueryUtility::LerRuasCondominio(filtro, id, RuasCondo))
        Utility::critical(this, kTituloLeitura, QStringLiteral("Erro na leitura das ruas do condomínio!"));
}

void NovoCondominio::MostrarRuasCondominio()
{
    QTableView *view = ui->tableView_ruascondo;
    if (view->model() != RuasCondo)
        view->setModel(RuasCondo);
    RuasCondo->setHeaderData(RcNomeRua, Qt::Horizontal, QStringLiteral("Rua"));
    RuasCondo->setHeaderData(RcNomeCondo, Qt::Horizontal, QStringLiteral("Condomínio"));
    RuasCondo->setHeaderData(RcValor, Qt::Horizontal, QStringLiteral("Taxa Extra (R$)"));
    // Hides by exclusion: a column added to the query stays hidden until it is named here.
    for (int col = 0; col < RuasCondo->columnCount(); ++col)
        view->setColumnHidden(col, col != RcNomeRua && col != RcNomeCondo && col != RcValor);
    view->setWordWrap(true);
    view->resizeColumnsToContents();
}

void NovoCondominio::on_tableView_ruascondo_clicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= RuasCondo->rowCount())
        return;
    // A non-zero id_ruacondo turns the next save from an insert into a rename; the button text
    // follows it, and on_pushButton_limparrua_clicked resets both.
    id_ruacondo = RuasCondo->index(index.row(), RcId).data().toInt();
    ui->lineEdit_ruacondo->setText(RuasCondo->index(index.row(), RcNomeRua).data().toString());
    ui->pushButton_editruacondo->setText(QStringLiteral("Atualizar"));
}

// A non-zero idRua renames that street and ignores idCondo; 0 adds a street to idCondo.
bool NovoCondominio::GravaRuaCondominio(int idRua, int idCondo, const QString &rua)
{
    QSqlQuery query;
    if (idRua != 0) {
        query.prepare(QStringLiteral("update rua_condominio set nomerua=:rua where id_ruacondo=:id"));
        query.bindValue(QStringLiteral(":id"), idRua);
    } else {
        // Only onto a condominium that exists: a street of none would be
        // an address nobody can price.
        query.prepare(QStringLiteral("insert into rua_condominio (id_condominio, nomerua) "
                                     "select id_condominio, :rua from condominio where id_condominio=:id"));
        query.bindValue(QStringLiteral(":id"), idCondo);
    }
    // Both statements name the text :rua, so it is bound once, after whichever was prepared.
    query.bindValue(QStringLiteral(":rua"), rua);
    if (!QueryUtility::exec(query)) {
        qWarning() << "NovoCondominio::GravaRuaCondominio" << query.lastError().text();
        return false;
    }
    // An insert from a select that finds no condominium succeeds with 0 rows, so only the count
    // reveals it. The rename is not counted: some databases report 0 rows when the new text equals
    // the old.
    if (idRua == 0 && query.numRowsAffected() != 1) {
        qWarning() << "NovoCondominio::GravaRuaCondominio: condomínio inexistente" << idCondo;
        return false;
    }
    return true;
}

void NovoCondominio::on_pushButton_editruacondo_clicked()
{
    const QString rua = ui->lineEdit_ruacondo->text();
    if (rua.trimmed().isEmpty())
        return;
    // Only a new street needs a condominium. With id_ruacondo 7 and id_condo 0 the save goes on,
    // since the rename finds its row by the street's key.
    if (id_ruacondo == 0 && id_condo == 0) {
        Utility::critical(this, QStringLiteral("Cadastrar Rua de Condomínio"), QStringLiteral("Favor selecionar um Condo!"));
        return;
    }
    if (!GravaRuaCondominio(id_ruacondo, id_condo, rua)) {
        Utility::critical(this, QStringLiteral("Cadastrar Rua de Condomínio"), kErroGravacao);
        return;
    }
    lerRuasCondominio(QString(), id_condo);
    MostrarRuasCondominio();
    ui->lineEdit_ruacondo->clear();
    // Back to adding: with id_ruacondo left set, the next name typed would rename the same street
    // again.
    on_pushButton_limparrua_clicked();
}

void NovoCondominio::on_pushButton_limparrua_clicked()
{
    ui->lineEdit_ruacondo->clear();
    id_ruacondo = 0;
    ui->pushButton_editruacondo->setText(QStringLiteral("Nova rua"));
}

void NovoCondominio::on_pushButton_apagar_clicked()
{
    const QString titulo = QStringLiteral("Apagar Rua");
    if (id_ruacondo == 0) {
        Utility::information(this, titulo, QStringLiteral("Selecione uma rua do condomínio!"));
        return;
    }
    if (!Utility::confirm_btn(titulo, QStringLiteral("Confirma Apagar Rua?")))
        return;

    // Not while a customer's address lies on the street: the address would
    // point at nothing and lose its condominium surcharge.
    bool emUso = false;
    // Becomes true only after a successful commit. With emUso it gives three outcomes: in use,
    // deleted, or neither, which covers every failure from the transaction to the commit.
    bool apagada = false;
    {
        // The block ends this object before a message box opens, so the transaction does not wait
        // for the operator. Count and delete share it.
        Transaction tx;
        QSqlQuery uso;
        uso.prepare(QStringLiteral("select count(*) from endereco where id_ruacondo=:id"));
        uso.bindValue(QStringLiteral(":id"), id_ruacondo);
        // The tests run left to right: without a transaction the count is not executed, and a
        // count that could not be read stops the delete rather than passing for zero.
        if (!tx.ok() || !QueryUtility::exec(uso) || !uso.next())
            qWarning() << "NovoCondominio: endereços da rua" << uso.lastError().text();
        else if (uso.value(0).toInt() > 0)
            emUso = true;
        else if (QueryUtility::DeleteIdTable(id_ruacondo, QStringLiteral("rua_condominio"), QStringLiteral("id_ruacondo")))
            apagada = tx.commit();
    }
    // Tested before apagada, which is false here too; the other order would report a write error
    // for a street that is merely in use.
    if (emUso) {
        Utility::information(this, titulo, QStringLiteral("Existem endereços de clientes nessa rua!\nA rua não foi apagada."));
        return;
    }
    if (!apagada) {
        Utility::critical(this, titulo, kErroGravacao);
        return;
    }
    lerRuasCondominio(QString(), id_condo);
    MostrarRuasCondominio();
    on_pushButton_limparrua_clicked();
}

void NovoCondominio::on_pushButton_cancelar_clicked()
{
    // Holds the operator back while a condominium has been chosen or edited and the street list is
    // empty. When none was chosen nomecondominio is empty and the dialog closes freely.
    if (RuasCondo->rowCount() == 0 && !nomecondominio.isEmpty()) {
        Utility::critical(this, QStringLiteral("Novo Condomínio"),
                          QStringLiteral("Você deve cadastrar uma rua para esse condomínio!"));
        return;
    }
    close();
}
