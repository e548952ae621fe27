// Neighbourhood mode of the delivery-area dialog: the delivered
// neighbourhoods with their fees (tabs 0 and 1), switching them off and on,
// the pushes to the web shop, and the extra per neighbourhood of tab 4.
#include "ui_entrega.h"

#include "app/advancedfilter.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/helpers.h"
#include "common/textutils.h"
#include "delivery/entrega.h"
#include "delivery/entregalistas.h"
#include "online/taxasonline.h"
#include "widgets/amountfields.h"
#include "widgets/inputkeypad.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Shared by the write handlers below, whose message titles tell the operator which action failed.
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");

// Columns of the delivered-neighbourhood lists.
enum ColEntrega { ColId = 0, ColBairroId = 1, ColCidadeId = 2, ColBairro = 3, ColCidade = 4, ColValor = 5,
                  ColPercentual = 6, ColExtra = 7, ColReduzida = 8 };
} // namespace

// ---- the lists -------------------------------------------------------------------

bool Entrega::leentrega(const QString &texto, const QString &, int status, QSqlQueryModel *model)
{
    // Loads into model the rows of the area whose ativo equals status, narrowed by the search
    // text. The filter comes in two parts: a condition that is spliced into the SQL, and values
    // that are bound to it once the statement is prepared.
    const Utility::WordFilter nome = Utility::AdvancedFilter(texto, QLatin1String(tabelas->bairroNome));
    // A neighbourhood added to the area (fee -1, not set yet) comes first.
    const QString sql = tabelas->sql(QStringLiteral(
        "select entrega.id_entrega, entrega.bai_nu_sequencial, entrega.loc_nu_sequencial, {bairroNome}, "
        "{cidadeNome}, entrega.valor, entrega.percentual, entrega.extra, entrega.valorred from entrega "
        "inner join {bairros} on entrega.bai_nu_sequencial={bairroChave} "
        "inner join {cidades} on entrega.loc_nu_sequencial={cidadeChave} "
        "where entrega.ativo=:status and (%1 or entrega.valor like :valor) "
        "order by entrega.valor, {cidadeNome}, {bairroNome}"));
    // The order matters here: %1 has to be filled with the condition before prepare(), or the
    // placeholders that nome.bind() fills would not be part of the statement yet.
    QSqlQuery query;
    query.prepare(sql.arg(nome.condition));
    query.bindValue(QStringLiteral(":status"), status);
    // The typed text is also looked for inside the fee, so "12" finds a fee of 12.50 as well as
    // names. An empty text gives "%%", which matches any fee that is not null, so an empty search
    // lists the whole status.
    query.bindValue(QStringLiteral(":valor"), QStringLiteral("%") + texto + QStringLiteral("%"));
    nome.bind(query);
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        qDebug() << "leentrega" << query.lastError().text();
    // The model takes the query even after a failure. QSqlQueryModel then holds no rows, so the
    // screen shows an empty list instead of rows from the previous search.
    model->setQuery(query);
    // The handlers and the CSV import loop up to rowCount(), and QSqlQueryModel can load its rows
    // in blocks, so the list has to be complete before they run.
    EntregaListas::fetchAll(model);
    return ok;
}

// Puts the active and the switched-off list into their tables. It has to run after leentrega():
// QSqlQueryModel refuses a title for a column it does not have yet, and clear() drops the titles
// set before.
void Entrega::MostraAtendido()
{
    modalentrega->setHeaderData(ColBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    modalentrega->setHeaderData(ColCidade, Qt::Horizontal, QStringLiteral("Cidade"));
    // The same column holds a fee in neighbourhood mode and a distance otherwise, so its title
    // follows the mode.
    modalentrega->setHeaderData(ColValor, Qt::Horizontal, modoBairro() ? QStringLiteral("Taxa (R$)") : QStringLiteral("km"));
    modalentrega->setHeaderData(ColPercentual, Qt::Horizontal, QStringLiteral("%"));
    modalentrega->setHeaderData(ColExtra, Qt::Horizontal, QStringLiteral("Taxa Extra (R$)"));
    modalentrega->setHeaderData(ColReduzida, Qt::Horizontal, QStringLiteral("Taxa\nReduzida (R$)"));
    ui->tableView_entrega->setModel(modalentrega);
    // The three id columns are hidden in the view but stay in the model, where the handlers read
    // them by ColId and its neighbours.
    EntregaListas::showOnly(ui->tableView_entrega, {ColBairro, ColCidade, ColValor, ColPercentual, ColExtra, ColReduzida});
    ui->tableView_entrega->resizeColumnsToContents();

    bairros_inativos->setHeaderData(ColBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    bairros_inativos->setHeaderData(ColCidade, Qt::Horizontal, QStringLiteral("Cidade"));
    ui->tableView_entregabairrodesl->setModel(bairros_inativos);
    EntregaListas::showOnly(ui->tableView_entregabairrodesl, {ColBairro, ColCidade});
    ui->tableView_entregabairrodesl->resizeColumnsToContents();
}

// The price table of tab 1 is a second view of modalentrega, so row numbers and titles are the
// same as in tab 0. The titles come from MostraAtendido(), which is why the two are called as a
// pair.
void Entrega::MostraPrecoEntrega()
{
    ui->tableView_precoentrega->setModel(modalentrega);
    EntregaListas::showOnly(ui->tableView_precoentrega, {ColBairro, ColCidade, ColValor, ColPercentual, ColExtra, ColReduzida});
    ui->tableView_precoentrega->resizeColumnsToContents();
}

// Reloads both halves after a neighbourhood may have moved between them. The last search kept in
// filtro stays in force, so a row that does not match it is in neither list.
void Entrega::carregarBairros()
{
    leentrega(filtro, ordenar, 1, modalentrega);
    leentrega(filtro, ordenar, 0, bairros_inativos);
    MostraAtendido();
    MostraPrecoEntrega();
}

// ---- writes --------------------------------------------------------------------------

bool Entrega::InsereEntrega(const QVariantList &lista, const QVariantList &localidades, QVariantList *jaExistem)
{
    // The lists run in step: localidades.at(i) is the city of lista.at(i). Lists of different
    // length are refused before the database is touched.
    if (lista.size() != localidades.size())
        return false;
    // commit() is reached only when every neighbourhood was either inserted or found already
    // there; the early returns below leave without it.
    Transaction transaction;
    if (!transaction.ok())
        return false;
    // Both statements are prepared once and bound again for each neighbourhood. The "for update"
    // keeps a row that was found locked until the transaction ends, so another session cannot
    // delete it in between.
    QSqlQuery existe;
    // Every row of the neighbourhood counts, switched off or hidden by the
    // search: the customer screen takes the first active row, and a second
    // one with no fee would refuse the sale.
    existe.prepare(QStringLiteral("select id_entrega from entrega where bai_nu_sequencial=:bai limit 1 for update"));
    QSqlQuery insere;
    // A new row starts switched on with the fee -1, the mark for "not set yet", so it appears in
    // the active list at once and waits there for its fee.
    insere.prepare(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, percentual, extra, "
                                  "ativo) values (:bai, :loc, -1, 0, 0.0, 1)"));
    for (int i = 0; i < lista.size(); ++i) {
        existe.bindValue(QStringLiteral(":bai"), lista.at(i));
        if (!QueryUtility::exec(existe)) {
            qWarning() << "InsereEntrega" << existe.lastError().text();
            return false;
        }
        // A neighbourhood already in the area is no failure: it is noted and skipped. The select
        // also sees rows inserted earlier in this transaction, so with a list of 7 and 7 the
        // second 7 would be noted as existing; the caller therefore removes repeats first.
        if (existe.next()) {
            // The output list is optional; a caller that passes null gets no names of skipped
            // neighbourhoods.
            if (jaExistem)
                *jaExistem << lista.at(i);
            continue;
        }
        insere.bindValue(QStringLiteral(":bai"), lista.at(i));
        insere.bindValue(QStringLiteral(":loc"), localidades.at(i));
        if (!QueryUtility::exec(insere)) {
            qWarning() << "InsereEntrega" << insere.lastError().text();
            return false;
        }
    }
    // True also when nothing was inserted, whether the list was empty or each neighbourhood was
    // there already. Callers learn about the latter from jaExistem.
    return transaction.commit();
}

// Removes the rows for good, with their fees. Switching off through GravaStatusBairro() keeps
// them.
bool Entrega::ApagaEntrega(const QVariantList &ids)
{
    return EntregaListas::gravarLote(QStringLiteral("delete from entrega where id_entrega=:id"),
                                     {{QStringLiteral(":id"), ids}}, "ApagaEntrega");
}

// Element i of status belongs to element i of ids. The statement changes nothing but ativo, so a
// neighbourhood switched on again comes back with the fees it had.
bool Entrega::GravaStatusBairro(const QVariantList &ids, const QVariantList &status)
{
    return EntregaListas::gravarLote(QStringLiteral("update entrega set ativo=:status where id_entrega=:id"),
                                     {{QStringLiteral(":status"), status}, {QStringLiteral(":id"), ids}},
                                     "GravaStatusBairro");
}

// Writes the four values of an exported row, the reduced fee among them, which the form of tab 1
// leaves alone. The five lists run in parallel, one element per row.
bool Entrega::AtualizaEntrega(const QVariantList &ids, const QVariantList &valores, const QVariantList &percentuais,
                              const QVariantList &extras, const QVariantList &reduzidos)
{
    return EntregaListas::gravarLote(QStringLiteral("update entrega set valor=:valor, percentual=:percentual, extra=:extra, "
                                                    "valorred=:reduzido where id_entrega=:id"),
                                     {{QStringLiteral(":valor"), valores},
                                      {QStringLiteral(":percentual"), percentuais},
                                      {QStringLiteral(":extra"), extras},
                                      {QStringLiteral(":reduzido"), reduzidos},
                                      {QStringLiteral(":id"), ids}},
                                     "AtualizaEntrega");
}

// ---- tab 0: choosing the city and the neighbourhoods ---------------------------

void Entrega::on_comboBox_estados_activated(int)
{
    // Loads the cities of the chosen state and passes on to the city handler, so that city, state
    // and neighbourhood list change together.
    modalcidades->clear();
    lerCidades(ui->comboBox_estados->currentData().toString(), modalcidades);
    EntregaListas::fetchAll(modalcidades);
    ui->comboBox_cidade->setModel(modalcidades);
    ui->comboBox_cidade->setModelColumn(0);
    // A state without cities must not leave the previous city selected. The id 0 stands for "no
    // city", and on_pushButton_inserirbairros_clicked() inserts nothing while it is set.
    if (modalcidades->rowCount() == 0) {
        loc_nu_sequencial = 0;
        cidade.clear();
        estado.clear();
        modalbairros->clear();
        return;
    }
    // The first city becomes the current one, and its neighbourhoods are
    // listed at once: a list left from the previous city would add its
    // neighbourhoods under the new city.
    ui->comboBox_cidade->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt sends for the user's own choice, so
    // the handler is called directly.
    on_comboBox_cidade_activated(0);
}

// Makes the chosen row the current city. Columns 0, 1 and 2 of the city list are read as name,
// state and id; an index outside the list keeps the current city and reloads its neighbourhoods.
void Entrega::on_comboBox_cidade_activated(int index)
{
    if (index >= 0 && index < modalcidades->rowCount()) {
        cidade = modalcidades->index(index, 0).data().toString();
        estado = modalcidades->index(index, 1).data().toString();
        loc_nu_sequencial = modalcidades->index(index, 2).data().toInt();
    }
    // The last search text still applies to the new city; 5000 is the limit used where a whole
    // city is wanted.
    lerBairros(filtro, loc_nu_sequencial, modalbairros, 5000);
    EntregaListas::fetchAll(modalbairros);
    modalbairros->setHeaderData(0, Qt::Horizontal, QStringLiteral("Bairro"));
    ui->tableView_bairros->setModel(modalbairros);
    ui->tableView_bairros->resizeColumnsToContents();
    // Column 1 is the neighbourhood id: hidden from the operator, but read by the insert handler.
    ui->tableView_bairros->hideColumn(1);
}

void Entrega::on_pushButton_procurar_clicked()
{
    // Kept in the member, because the reloads after an insert, a saved fee or a status change
    // filter by it again.
    filtro = ui->lineEdit_procurabairro->text();
    // A search shows the first matches; an empty field the whole city again.
    lerBairros(filtro, loc_nu_sequencial, modalbairros, filtro.isEmpty() ? 5000 : 30);
    EntregaListas::fetchAll(modalbairros);
    modalbairros->setHeaderData(0, Qt::Horizontal, QStringLiteral("Bairro"));
    ui->tableView_bairros->setModel(modalbairros);
    ui->tableView_bairros->hideColumn(1);
    // One search serves both tables of tab 0: the neighbourhoods on offer above, and here those
    // already delivered.
    leentrega(filtro, ordenar, 1, modalentrega);
    MostraAtendido();
    MostraPrecoEntrega();
}

// Adds the selected neighbourhoods to the area under the current city, then names those that were
// there before.
void Entrega::on_pushButton_inserirbairros_clicked()
{
    // The row numbers refer to modalbairros, which is not reloaded in this method, so they stay
    // valid until the loop has turned them into ids.
    const QList<int> linhas = EntregaListas::selectedRows(ui->tableView_bairros);
    filtro = ui->lineEdit_procurabairro->text();
    leentrega(filtro, ordenar, 1, modalentrega);
    MostraAtendido();
    if (linhas.isEmpty() || loc_nu_sequencial == 0)
        return;

    QVariantList lista, localidades;
    // Serves twice: its keys tell which ids are already taken, and its values give the names for
    // the closing message.
    QHash<int, QString> nomes;
    for (int linha : linhas) {
        const int id = modalbairros->index(linha, 1).data().toInt();
        if (nomes.contains(id))
            continue;
        nomes.insert(id, modalbairros->index(linha, 0).data().toString());
        lista << id;
        localidades << loc_nu_sequencial;
    }
    QVariantList jaExistem;
    const bool ok = InsereEntrega(lista, localidades, &jaExistem);
    // Reloaded before the result is looked at, so that the tables show what the database holds
    // after a failure too.
    carregarBairros();
    if (!ok) {
        Utility::critical(this, QStringLiteral("Inserir Bairros"), kErroGravacao);
        return;
    }
    if (!jaExistem.isEmpty()) {
        QStringList texto;
        for (const QVariant &id : qAsConst(jaExistem))
            texto << nomes.value(id.toInt());
        // Reached after a successful commit: the neighbourhoods not named here were inserted.
        Utility::information(this, QStringLiteral("Inserir Bairros"),
                             QStringLiteral("Bairro já estava na área de entrega (ligado ou desligado):\n%1")
                                 .arg(texto.join(QLatin1Char('\n'))));
    }
}

// Deletes the selected rows of the active list. The row numbers are turned into ids first, as they
// mean nothing once the model is cleared and read again.
void Entrega::on_pushButton_apagar_clicked()
{
    const QList<int> linhas = EntregaListas::selectedRowsOrWarn(ui->tableView_entrega, this);
    if (linhas.isEmpty())
        return;
    QVariantList ids;
    for (int linha : linhas)
        ids << modalentrega->index(linha, ColId).data().toInt();
    if (!ApagaEntrega(ids)) {
        Utility::critical(this, QStringLiteral("Apagar Seleção"), kErroGravacao);
        return;
    }
    // Clearing drops the column titles as well; MostraAtendido() sets them again after the reload.
    modalentrega->clear();
    filtro = ui->lineEdit_procurabairro->text();
    leentrega(filtro, ordenar, 1, modalentrega);
    MostraAtendido();
    MostraPrecoEntrega();
}

// ---- tab 1: fees, switching off and on --------------------------------------------

void Entrega::on_pushButton_procurar_2_clicked()
{
    // The text of this tab is used directly and not stored in filtro, so a later reload, such as
    // the one after saving a fee, goes back to the search of tab 0.
    leentrega(ui->lineEdit_procurabairro_2->text(), ordenar, 1, modalentrega);
    MostraAtendido();
    MostraPrecoEntrega();
}

void Entrega::on_tableView_bairros_clicked(const QModelIndex &)
{
}

void Entrega::on_tableView_bairros_activated(const QModelIndex &)
{
}

// Copies the clicked row into the form of tab 1. Together with on_pushButton_gravar_clicked() it
// uses id_entrega as the mark of the row being edited.
void Entrega::on_tableView_precoentrega_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int linha = index.row();
    auto valor = [&](int col) { return modalentrega->index(linha, col).data(); };
    id_entrega = valor(ColId).toInt();
    ui->label_bairro->setText(valor(ColBairro).toString());
    ui->label_cidade->setText(valor(ColCidade).toString());
    // The stored numbers in the form they are typed; a fee not set yet
    // (kept as -1.00) leaves its field empty for the operator to type it.
    Utility::mostrarValorDefinido(ui->lineEdit_valor, Money::fromVariant(valor(ColValor)));
    Utility::mostrarPercentual(ui->lineEdit_percentual, valor(ColPercentual).toDouble());
    Utility::mostrarValorDefinido(ui->lineEdit_extra, Money::fromVariant(valor(ColExtra)));
}

// Saves the form in a fixed order: check the selection, check the three numbers, write, clear the
// form, reload the list, and last tell the web shop. A refusal or a failed write returns with the
// typed values still in place.
void Entrega::on_pushButton_gravar_clicked()
{
    if (id_entrega == 0) {
        Utility::critical(this, QStringLiteral("Alterar Valor de Entrega"), QStringLiteral("Bairro não selecionado!"));
        return;
    }
    // An empty field is refused like a mistyped one: stored empty it would
    // be an error or a fee of 0.
    const std::optional<Money> valor = Utility::lerValor(ui->lineEdit_valor);
    const std::optional<double> percentual = Utility::lerPercentual(ui->lineEdit_percentual);
    const std::optional<Money> extra = Utility::lerValor(ui->lineEdit_extra);
    if (!valor || !percentual || !extra) {
        Utility::information(this, QStringLiteral("Taxa de Entrega"), QStringLiteral("Erro na digitação de valores!!!"));
        return;
    }

    QSqlQuery query;
    // The reduced fee has no field in this form and is left out of the statement, so the stored
    // one is kept.
    query.prepare(QStringLiteral("update entrega set valor=:valor, percentual=:percentual, extra=:extra "
                                 "where id_entrega=:id"));
    query.bindValue(QStringLiteral(":valor"), valor->toSql());
    query.bindValue(QStringLiteral(":percentual"), *percentual);
    query.bindValue(QStringLiteral(":extra"), extra->toSql());
    query.bindValue(QStringLiteral(":id"), id_entrega);
    if (!QueryUtility::exec(query)) {
        qWarning() << "gravar entrega" << query.lastError().text();
        Utility::critical(this, QStringLiteral("Inserir Valor de Entrega"), kErroGravacao);
        return;
    }

    // The web shop is told by name, and the label holding the name is cleared next, so it is
    // copied first.
    const QString bairro = ui->label_bairro->text();
    ui->label_bairro->clear();
    ui->label_cidade->clear();
    ui->lineEdit_valor->clear();
    ui->lineEdit_percentual->clear();
    ui->lineEdit_extra->clear();
    // Back to "nothing selected": pressing save again is refused until another row is clicked.
    id_entrega = 0;
    leentrega(filtro, ordenar, 1, modalentrega);
    MostraAtendido();
    MostraPrecoEntrega();

    // A shop without a web shop has nobody to tell.
    if (!Utility::lojaOnlineConfigurada())
        return;
    // The fee is already stored here. A failed push is reported but does not undo it.
    if (Utility::updateTaxaApi(Moxaro_ID, bairro, *valor))
        Utility::information(this, QStringLiteral("Atualizar Dados"), QStringLiteral("Taxa online atualizada!"));
    else
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na atualização do site online!"));
}

// Sends each fee by neighbourhood name and collects the names that failed. naoEnviados must not be
// null and should arrive empty, as the result is read from it. Nothing to send, or no web shop,
// counts as success.
bool Entrega::enviarTaxasOnline(const QList<QPair<QString, Money>> &taxas, QStringList *naoEnviados)
{
    if (taxas.isEmpty() || !Utility::lojaOnlineConfigurada())
        return true;
    // A failure does not end the loop: if the second of three fees fails, the third is still sent
    // and one name is returned.
    for (const auto &taxa : taxas)
        if (!Utility::updateTaxaApi(Moxaro_ID, taxa.first, taxa.second))
            *naoEnviados << taxa.first;
    return naoEnviados->isEmpty();
}

// Does the work of both switch buttons. view must be showing origem, because the rows selected in
// the one are looked up in the other.
void Entrega::trocarStatusBairros(QTableView *view, QSqlQueryModel *origem, int novoStatus)
{
    if (origem->rowCount() == 0)
        return;
    const QList<int> linhas = EntregaListas::selectedRowsOrWarn(view, this);
    if (linhas.isEmpty())
        return;
    // Ids and names are gathered before the write, since carregarBairros() below moves the
    // switched rows to the other list and their row numbers no longer fit.
    QVariantList ids, status;
    QStringList nomes;
    for (int linha : linhas) {
        ids << origem->index(linha, ColId).data().toInt();
        // The batch takes one value per row for each placeholder, so the same status is repeated
        // beside each id.
        status << novoStatus;
        nomes << origem->index(linha, ColBairro).data().toString();
    }
    if (!GravaStatusBairro(ids, status)) {
        Utility::critical(this, QStringLiteral("Bairros"), kErroGravacao);
        return;
    }
    carregarBairros();

    const QString online = novoStatus == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
    bool enviado = true;
    // The call stands to the left of &&, so each name is sent even after one has failed, and a
    // single failure leaves enviado false. Without a web shop it stays true and the local change
    // is confirmed.
    if (Utility::lojaOnlineConfigurada())
        for (const QString &nome : qAsConst(nomes))
            enviado = Utility::statusBairroApi(Moxaro_ID, nome, online) && enviado;
    if (enviado)
        Utility::information(this, QStringLiteral("Bairros"), QStringLiteral("Status Atualizado!"));
    else
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na atualização do site online!"));
}

void Entrega::on_pushButton_desligar_clicked()
{
    trocarStatusBairros(ui->tableView_precoentrega, modalentrega, 0);
}

void Entrega::on_pushButton_ligar_clicked()
{
    trocarStatusBairros(ui->tableView_entregabairrodesl, bairros_inativos, 1);
}

// ---- tab 4, lower half: the extra per neighbourhood ------------------------------

void Entrega::lerExtraCondo(QSqlQueryModel *model)
{
    // The extras follow the postcode database in use, as the customer screen
    // looks them up by the address's own neighbourhood id.
    const QString sql = tabelas->sql(QStringLiteral(
        "select extracondo.bai_nu_sequencial, {bairroNome} as Bairro, extracondo.extra as `Extra (R$)` "
        "from extracondo inner join {bairros} on extracondo.bai_nu_sequencial={bairroChave} "
        "order by {bairroNome}"));
    // The order of the columns is relied on: the double-click and delete handlers read the id from
    // column 0 and the amount from column 2. The inner join leaves out an extra whose
    // neighbourhood is not in the postcode tables in use.
    QSqlQuery query;
    if (!QueryUtility::exec(query, sql))
        qDebug() << "lerExtraCondo" << query.lastError().text();
    // No titles are set for this list, so the aliases of the select are what the operator reads as
    // headings.
    model->setQuery(query);
    EntregaListas::fetchAll(model);
}

// Called after lerExtraCondo(), so that the id column exists when it is hidden and the widths fit
// the new texts.
void Entrega::mostraExtras()
{
    ui->tableView_extrabairros->setModel(extraBairro);
    ui->tableView_extrabairros->hideColumn(0);
    ui->tableView_extrabairros->resizeColumnsToContents();
}

// Gives a neighbourhood its row in the list of extras, with 0.00 until
// on_tableView_extrabairros_doubleClicked() sets the amount. Adding one that is there already
// succeeds and changes nothing.
bool Entrega::insertBairro(int bai, QSqlQueryModel *)
{
    Transaction transaction;
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select id_extracondo from extracondo where bai_nu_sequencial=:bai limit 1 for update"));
    existe.bindValue(QStringLiteral(":bai"), bai);
    // The check is not run at all when the transaction could not be started.
    if (!transaction.ok() || !QueryUtility::exec(existe)) {
        qWarning() << "insertBairro" << existe.lastError().text();
        return false;
    }
    // The existing row keeps its amount; the commit ends the transaction and releases the row that
    // "for update" locked.
    if (existe.next())
        return transaction.commit(); // one row per neighbourhood
    QSqlQuery insere;
    insere.prepare(QStringLiteral("insert into extracondo (bai_nu_sequencial, extra) values (:bai, 0.00)"));
    insere.bindValue(QStringLiteral(":bai"), bai);
    if (!QueryUtility::exec(insere)) {
        qWarning() << "insertBairro" << insere.lastError().text();
        return false;
    }
    return transaction.commit();
}

// True means that the statement ran. An update that finds no row for the neighbourhood also
// succeeds, so the caller reads the list again to show what is stored.
bool Entrega::gravaExtra(int bai, const Money &extra)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update extracondo set extra=:extra where bai_nu_sequencial=:bai"));
    query.bindValue(QStringLiteral(":extra"), extra.toSql());
    query.bindValue(QStringLiteral(":bai"), bai);
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "gravaExtra" << query.lastError().text();
    return false;
}

// Tab 4 has its own city and neighbourhood models, so choosing here does not disturb the city that
// tab 0 inserts under.
void Entrega::on_comboBox_ruas_estados_2_activated(int)
{
    cidadesExtra->clear();
    lerCidades(ui->comboBox_ruas_estados_2->currentData().toString(), cidadesExtra);
    EntregaListas::fetchAll(cidadesExtra);
    ui->comboBox_ruas_cidade_2->setModel(cidadesExtra);
    ui->comboBox_ruas_cidade_2->setModelColumn(0);
}

// Lists the neighbourhoods of the chosen city with no search text, up to 1000. An index outside
// the list leaves the current ones.
void Entrega::on_comboBox_ruas_cidade_2_activated(int index)
{
    if (index < 0 || index >= cidadesExtra->rowCount())
        return;
    loc_extra = cidadesExtra->index(index, 2).data().toInt();
    lerBairros(QString(), loc_extra, bairros, 1000);
    EntregaListas::fetchAll(bairros);
    ui->tableView_bairros_2->setModel(bairros);
    ui->tableView_bairros_2->hideColumn(1);
}

// Adds the neighbourhood under the pointer to the extras, taking its id from the hidden column 1.
void Entrega::on_tableView_bairros_2_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (!insertBairro(bairros->index(index.row(), 1).data().toInt(), extraBairro))
        Utility::critical(this, QStringLiteral("Extras"), kErroGravacao);
    lerExtraCondo(extraBairro);
    mostraExtras();
}

// The keypad opens with the stored amount and changes it through the pointer. When it returns
// false, the method leaves before anything is written.
void Entrega::on_tableView_extrabairros_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int bai = extraBairro->index(index.row(), 0).data().toInt();
    Money valor = Money::fromVariant(extraBairro->index(index.row(), 2).data());
    if (!Utility::inputKeypad(&valor, this))
        return;
    if (!gravaExtra(bai, valor))
        Utility::critical(this, QStringLiteral("Extras"), kErroGravacao);
    lerExtraCondo(extraBairro);
    mostraExtras();
}

// Asks first, then removes the selected extras as one unit: either they all go or the operator is
// told of the failure.
void Entrega::on_pushButton_delbairro_clicked()
{
    if (extraBairro->rowCount() == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar Seleção"), QStringLiteral("Confirma apagar seleção?"), this))
        return;
    const QList<int> linhas = EntregaListas::selectedRows(ui->tableView_extrabairros);
    bool ok = true;
    {
        // The inner block ends the transaction before a message box can open, so no lock waits for
        // the operator to close it.
        Transaction transaction;
        // Once a delete has failed, ok stays false: the remaining rows are skipped and commit() is
        // not called. With no row selected the loop does nothing and an empty transaction is
        // committed.
        for (int linha : linhas)
            ok = ok && QueryUtility::DeleteIdTable(extraBairro->index(linha, 0).data().toInt(),
                                                   QStringLiteral("extracondo"), QStringLiteral("bai_nu_sequencial"));
        ok = ok && transaction.commit();
    }
    if (!ok)
        Utility::critical(this, QStringLiteral("Apagar Bairro"), kErroGravacao);
    lerExtraCondo(extraBairro);
    mostraExtras();
}
