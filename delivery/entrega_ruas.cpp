// Distance mode of the delivery-area dialog: the delivered streets with their
// distance from the shop (tabs "Ruas" and "Alterar Preços de Ruas") and the
// street averages per neighbourhood of the tab "Configuração".
#include "ui_entrega.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/formatters.h"
#include "common/helpers.h"
#include "delivery/entrega.h"
#include "delivery/entregalistas.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Shared by the handlers below; the write methods themselves only log and return false, so each
// failure gives one message box.
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");

// Columns of the delivered-street lists.
enum ColRua { ColId = 0, ColNome = 1, ColBairro = 2, ColCidade = 3, ColKm = 4, ColAtivo = 5, ColChave = 6,
              // Both selects in leentregaruas return these twelve columns in this order, although
              // their names differ. A change to one select must be made in the other and here, and
              // also in the column numbers the distance lookup uses.
              ColReduzida = 7, ColUf = 8, ColTipo = 9, ColLogradouro = 10, ColBairroId = 11 };
// Columns of the city's street list (QueryUtility::lerRuas / lerRuasV2).
enum ColRuaCidade { CidTipo = 0, CidNome = 1, CidBairro = 2, CidCep = 3, CidChave = 4, CidBairroId = 5,
                    // CidUf and CidCidadeId exist only in the longer list of the newer tables;
                    // InserirRuas checks the column count before it reads them.
                    CidCidade = 6, CidUf = 7, CidCidadeId = 8 };

// Plain scan over the rows of one list, comparing keys as 64-bit numbers so that the type the
// driver delivered does not matter. It sees only what the model holds, which is usually cut down
// by a search text; InserirRuas asks the table itself.
bool temChave(QSqlQueryModel *model, const QVariant &chave)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, ColChave).data().toLongLong() == chave.toLongLong())
            return true;
    return false;
}
} // namespace

// ---- the lists ---------------------------------------------------------------------

bool Entrega::leentregaruas(const QString &texto, int status, QSqlQueryModel *model)
{
    // With the newer postcode tables the street rows carry their own copies
    // of the names.
    const QString sql = Utility::checkNewBDCep(bdCep)
        ? QStringLiteral("select id_entregaruas, log_nome, bairro, cidade, valor, ativo, log_nu_sequencial, valorred, "
                         "uf, tipo_log, log_no, id_bairro from entrega_ruas "
                         "where ativo=:status and (log_no like :filtro or bairro like :filtro) order by bairro, log_nome")
        : QStringLiteral(
              "select entrega_ruas.id_entregaruas, log_logradouro.log_nome, log_bairro.bai_no, log_localidade.loc_no, "
              "entrega_ruas.valor, entrega_ruas.ativo, log_logradouro.log_nu_sequencial, entrega_ruas.valorred, "
              "log_bairro.ufe_sg, log_logradouro.log_tipo_logradouro, log_logradouro.log_no, "
              "log_bairro.bai_nu_sequencial from entrega_ruas "
              "inner join log_logradouro on entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial "
              "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
              "inner join log_localidade on log_logradouro.loc_nu_sequencial=log_localidade.loc_nu_sequencial "
              "where entrega_ruas.ativo=:status and (log_logradouro.log_nome like :filtro or log_bairro.bai_no like :filtro) "
              "order by log_bairro.bai_no, log_logradouro.log_nome");
    // Both variants use the same two placeholders and the same column order, so binding and
    // everything after it need not know which tables are in use.
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":status"), status);
    // The text may stand anywhere in the street or neighbourhood name: "cent" becomes "%cent%" and
    // finds "Centro". An empty text becomes "%%", which lets through each row whose name is not
    // null. One bind serves both places where :filtro appears.
    query.bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + texto + QStringLiteral("%"));
    // On failure the model is not touched, so the view goes on showing the rows of the last good
    // read.
    if (!QueryUtility::exec(query)) {
        qDebug() << "leentregaruas" << query.lastError().text();
        return false;
    }
    model->setQuery(query);
    EntregaListas::fetchAll(model);
    return true;
}

// Connects the models to the three street tables after a read. It runs no query, so leentregaruas
// has to come first. The columns left out by showOnly, such as the row id and the street key, stay
// in the models, where the handlers read them.
void Entrega::MostraRuas()
{
    modelruas->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Rua"));
    modelruas->setHeaderData(ColBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    modelruas->setHeaderData(ColCidade, Qt::Horizontal, QStringLiteral("Cidade"));
    modelruas->setHeaderData(ColKm, Qt::Horizontal, QStringLiteral("km"));
    modelruas->setHeaderData(ColReduzida, Qt::Horizontal, QStringLiteral("Taxa\nReduzida (R$)"));
    // The user can sort this table by any shown column, so its row numbers differ from those of
    // modelruas; on_tableView_ruas_clicked maps them back through sortRuas.
    sortRuas->setDynamicSortFilter(true);
    sortRuas->setSourceModel(modelruas);
    ui->tableView_ruas->setModel(sortRuas);
    ui->tableView_ruas->setSortingEnabled(true);
    EntregaListas::showOnly(ui->tableView_ruas, {ColNome, ColBairro, ColCidade, ColKm});
    ui->tableView_ruas->resizeColumnsToContents();
    // Counts the model's rows, so with a search text it gives the streets found, not all those of
    // the area.
    ui->label_resruason->setText(QStringLiteral("(%1)").arg(modelruas->rowCount()));

    modelruas_desl->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Rua"));
    modelruas_desl->setHeaderData(ColBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    modelruas_desl->setHeaderData(ColCidade, Qt::Horizontal, QStringLiteral("Cidade"));
    sortInativas->setDynamicSortFilter(true);
    sortInativas->setSourceModel(modelruas_desl);
    ui->tableView_ruasdesl->setModel(sortInativas);
    ui->tableView_ruasdesl->setSortingEnabled(true);
    EntregaListas::showOnly(ui->tableView_ruasdesl, {ColNome, ColBairro, ColCidade});
    ui->tableView_ruasdesl->resizeColumnsToContents();
    ui->label_resruasoff->setText(QStringLiteral("(%1)").arg(modelruas_desl->rowCount()));

    // This table takes modelruas directly, without a sort proxy: a selected row number is also the
    // model's row, which on_pushButton_apagarruas_clicked relies on.
    ui->tableView_ruasatendidas->setModel(modelruas);
    EntregaListas::showOnly(ui->tableView_ruasatendidas, {ColNome, ColBairro, ColCidade, ColKm});
    ui->tableView_ruasatendidas->resizeColumnsToContents();
}

// Reads both lists with the filter in use. The first takes statusrua, which a click on a street
// sets to that street's own status; the second is fixed to 0, the switched-off streets.
void Entrega::carregarRuas()
{
    leentregaruas(filtrorua, statusrua, modelruas);
    leentregaruas(filtrorua, 0, modelruas_desl);
    MostraRuas();
}

bool Entrega::lerruas(const QString &texto, int loc, QSqlQueryModel *model)
{
    const bool ok = QueryUtility::lerRuas(*tabelas, texto, loc, model);
    EntregaListas::fetchAll(model);
    return ok;
}

// Lists the streets of the city in loc_nu_sequencial that match procurarua, for choosing new
// delivery streets. At the end the same text becomes filtrorua, so a later carregarRuas filters
// the delivered streets by it too.
void Entrega::mostraRuasCidade()
{
    lerruas(procurarua, loc_nu_sequencial, ruas);
    ruas->setHeaderData(CidTipo, Qt::Horizontal, QStringLiteral("Tipo"));
    ruas->setHeaderData(CidNome, Qt::Horizontal, QStringLiteral("Nome"));
    ruas->setHeaderData(CidBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    ruas->setHeaderData(CidCep, Qt::Horizontal, QStringLiteral("CEP"));
    ruas->setHeaderData(CidCidade, Qt::Horizontal, QStringLiteral("Cidade"));
    ui->tableView_ruascidade->setModel(ruas);
    EntregaListas::showOnly(ui->tableView_ruascidade, {CidTipo, CidNome, CidBairro, CidCep, CidCidade});
    ui->tableView_ruascidade->resizeColumnsToContents();
    ui->lineEdit_filtrorua->setText(procurarua);
    filtrorua = procurarua;
}

// ---- writes ----------------------------------------------------------------------------

bool Entrega::InserirRuas(const QVariantList &chaves, QSqlQueryModel *ruasCidade, QVariantList *jaExistem)
{
    // Takes in all the streets or reports failure: commit is reached only after the last key, and
    // each failed statement returns before it.
    Transaction transaction;
    if (!transaction.ok())
        return false;
    QSqlQuery existe;
    // "for update" keeps the found row locked until the transaction ends, which is why the test
    // and the insert share one transaction. Both statements are prepared once and bound again for
    // each key.
    existe.prepare(QStringLiteral("select id_entregaruas from entrega_ruas where log_nu_sequencial=:log_nu "
                                  "limit 1 for update"));
    QSqlQuery insere;
    // A new street starts active with valor -1, the mark for "not measured": the distance lookup
    // asks for such streets and the averages leave them out.
    insere.prepare(QStringLiteral(
        "insert into entrega_ruas (log_nu_sequencial, valor, percentual, extra, ativo, tipo_log,log_no, log_nome, "
        "id_bairro, bairro, cidade,id_cidade,uf) values (:log_nu, -1, 0, 0.0, 1,:tipo,:log_no,:log_nome,:idBairro,"
        ":bairro, :cidade,:idcidade,:uf)"));
    // Nine columns give 9 > 8, so state and city key are there; with seven columns the test is
    // false and both are filled in below.
    const bool comUf = ruasCidade->columnCount() > CidCidadeId;
    for (const QVariant &chave : chaves) {
        // Finds the key's row in the list on screen, stopping at the first match. A key that is
        // not in the list is skipped and does not count as a failure.
        int linha = -1;
        for (int r = 0; r < ruasCidade->rowCount() && linha < 0; ++r)
            if (ruasCidade->index(r, CidChave).data().toLongLong() == chave.toLongLong())
                linha = r;
        if (linha < 0)
            continue;
        auto celula = [&](int col) { return ruasCidade->index(linha, col).data(); };

        existe.bindValue(QStringLiteral(":log_nu"), chave.toLongLong());
        if (!QueryUtility::exec(existe)) {
            qWarning() << "InserirRuas" << existe.lastError().text();
            return false;
        }
        // A street that is already in the area is no error either: it is reported through
        // jaExistem, if the caller passed a list, and the loop goes on.
        if (existe.next()) {
            if (jaExistem)
                *jaExistem << chave;
            continue;
        }
        insere.bindValue(QStringLiteral(":log_nu"), celula(CidChave).toLongLong());
        insere.bindValue(QStringLiteral(":tipo"), celula(CidTipo).toString());
        insere.bindValue(QStringLiteral(":log_no"), celula(CidNome).toString());
        // Type and name together, "Rua" and "Augusta" giving "Rua Augusta". leentregaruas shows
        // this column as the street name with the newer tables. Both parts go into one arg call,
        // so a "%1" inside a name is not replaced.
        insere.bindValue(QStringLiteral(":log_nome"),
                         QStringLiteral("%1 %2").arg(celula(CidTipo).toString(), celula(CidNome).toString()));
        insere.bindValue(QStringLiteral(":idBairro"), celula(CidBairroId).toInt());
        insere.bindValue(QStringLiteral(":bairro"), celula(CidBairro).toString());
        insere.bindValue(QStringLiteral(":cidade"), celula(CidCidade).toString());
        // The older street tables carry no state and no city key.
        insere.bindValue(QStringLiteral(":uf"), comUf ? celula(CidUf).toString() : QString(QLatin1String("")));
        insere.bindValue(QStringLiteral(":idcidade"), comUf ? celula(CidCidadeId).toInt() : 0);
        const bool ok = QueryUtility::exec(insere);
        qDebug() << "InserirRuas" << insere.lastError().text() << celula(CidCep).toInt();
        if (!ok)
            return false;
    }
    // An empty key list also gets here, and the result is then that of the commit alone.
    return transaction.commit();
}

// Takes row ids (id_entregaruas), not street keys.
bool Entrega::ApagaEntregaRua(const QVariantList &ids)
{
    return EntregaListas::gravarLote(QStringLiteral("delete from entrega_ruas where id_entregaruas=:id_entrega"),
                                     {{QStringLiteral(":id_entrega"), ids}}, "ApagaEntregaRua");
}

// Writes distance and active flag in one statement. A caller that means to change only the
// distance must pass the street's present status, or it switches the street on or off as well.
bool Entrega::GravaRua(int id, int status, float distancia)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega_ruas set valor=:valor, ativo=:status where id_entregaruas=:id "));
    query.bindValue(QStringLiteral(":valor"), double(distancia));
    query.bindValue(QStringLiteral(":status"), status);
    query.bindValue(QStringLiteral(":id"), id);
    if (QueryUtility::exec(query))
        return true;
    qWarning() << "GravaRua" << query.lastError().text();
    return false;
}

// trocarStatusRuas fills both lists in one loop, so entry i of the one belongs to entry i of the
// other.
bool Entrega::GravaStatus(const QVariantList &ids, const QVariantList &status)
{
    return EntregaListas::gravarLote(QStringLiteral("update entrega_ruas set ativo=:status where id_entregaruas=:id "),
                                     {{QStringLiteral(":status"), status}, {QStringLiteral(":id"), ids}},
                                     "GravaStatus");
}

// The three lists belong together entry by entry. The column valor holds the distance in km and
// valorred the reduced fee.
bool Entrega::AtualizaEntregaRuas(const QVariantList &ids, const QVariantList &kms, const QVariantList &reduzidos)
{
    return EntregaListas::gravarLote(
        QStringLiteral("update entrega_ruas set valor=:valor, valorred=:reduz where id_entregaruas=:id"),
        {{QStringLiteral(":valor"), kms}, {QStringLiteral(":reduz"), reduzidos}, {QStringLiteral(":id"), ids}},
        "AtualizaEntregaRuas");
}

// Fills the model with one line per neighbourhood, counting active streets only; the aliases in
// the select serve as column titles. Streets at 2, 4 and -1 km give an average of 3, where
// counting the -1 would give 1.67.
void Entrega::lerMediaRuas(QSqlQueryModel *model)
{
    // Unmeasured streets (-1) would pull the averages down; the newer postcode
    // tables' street keys are postcodes, so there the rows' own neighbourhood
    // names are grouped.
    const QString sql = Utility::checkNewBDCep(bdCep)
        ? QStringLiteral("SELECT bairro as Bairro, AVG(valor) as `Média`, MIN(valor) as `Mínimo`, "
                         "MAX(valor) as `Máximo` FROM entrega_ruas WHERE ativo=1 and valor>=0 GROUP BY bairro")
        : QStringLiteral("SELECT log_bairro.bai_no as Bairro, AVG(entrega_ruas.valor) as `Média`, "
                         "MIN(entrega_ruas.valor) as `Mínimo`, MAX(entrega_ruas.valor) as `Máximo` FROM entrega_ruas "
                         "INNER join log_logradouro on entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial "
                         "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
                         "WHERE entrega_ruas.ativo=1 and entrega_ruas.valor>=0 GROUP by log_bairro.bai_no");
    // Emptied first, so that a failed query leaves an empty table and not the averages of an
    // earlier read.
    model->clear();
    QSqlQuery query;
    if (!QueryUtility::exec(query, sql))
        qDebug() << "lerMediaRuas" << query.lastError().text();
    model->setQuery(query);
    EntregaListas::fetchAll(model);
}

// ---- tab "Ruas" ------------------------------------------------------------------------

void Entrega::on_comboBox_ruas_estados_activated(int)
{
    modalcidades->clear();
    lerCidades(ui->comboBox_ruas_estados->currentData().toString(), modalcidades);
    EntregaListas::fetchAll(modalcidades);
    ui->comboBox_ruas_cidade->setModel(modalcidades);
    ui->comboBox_ruas_cidade->setModelColumn(0);
    // A state without cities leaves the city chosen before in force.
    if (modalcidades->rowCount() == 0)
        return;
    // The combo shows the first city after the reload without a click on it, so the members take
    // row 0 here: name, state and city key.
    cidade = modalcidades->index(0, 0).data().toString();
    estado = modalcidades->index(0, 1).data().toString();
    loc_nu_sequencial = modalcidades->index(0, 2).data().toInt();
}

void Entrega::on_comboBox_ruas_cidade_activated(int index)
{
    // The combo shows modalcidades itself, so its index is the model's row; -1 means that nothing
    // is chosen.
    if (index < 0 || index >= modalcidades->rowCount())
        return;
    cidade = modalcidades->index(index, 0).data().toString();
    estado = modalcidades->index(index, 1).data().toString();
    loc_nu_sequencial = modalcidades->index(index, 2).data().toInt();
    mostraRuasCidade();
}

void Entrega::on_pushButton_inserirruas_clicked()
{
    if (ruas->rowCount() == 0)
        return;
    QVariantList chaves;
    // Several selected rows can carry the same street key; only the first of them is taken.
    QSet<qint64> vistas;
    for (int linha : EntregaListas::selectedRows(ui->tableView_ruascidade)) {
        const QVariant chave = ruas->index(linha, CidChave).data();
        if (vistas.contains(chave.toLongLong()))
            continue;
        vistas.insert(chave.toLongLong());
        // Spares a write for streets that are visibly in the area already. The others go on to
        // InserirRuas.
        if (temChave(modelruas, chave) || temChave(modelruas_desl, chave)) {
            Utility::information(this, QStringLiteral("Inserir Rua"), QStringLiteral("Rua já estava na área de entrega!"));
            continue;
        }
        chaves << chave;
    }
    if (chaves.isEmpty())
        return;
    // The lists on screen are filtered by the search; the write itself
    // looks at every street of the area.
    QVariantList jaExistem;
    const bool ok = InserirRuas(chaves, ruas, &jaExistem);
    // Both lists are read again before the result is looked at, so they show the table's state
    // after a failure as well.
    leentregaruas(procurarua, statusrua, modelruas);
    leentregaruas(procurarua, 0, modelruas_desl);
    MostraRuas();
    if (!ok) {
        Utility::critical(this, QStringLiteral("Inserir Rua"), kErroGravacao);
        return;
    }
    for (int i = 0; i < jaExistem.size(); ++i)
        Utility::information(this, QStringLiteral("Inserir Rua"), QStringLiteral("Rua já estava na área de entrega!"));
    // Appears when at least one street is new: with 3 keys and 1 known, 1 < 3 holds; with 2 keys
    // both known, 2 < 2 does not.
    if (jaExistem.size() < chaves.size())
        Utility::information(this, QStringLiteral("Inserir Rua"),
                             QStringLiteral("Rua Inserida. Favor preencher taxa de entrega!"));
}

void Entrega::on_pushButton_apagarruas_clicked()
{
    const QList<int> linhas = EntregaListas::selectedRowsOrWarn(ui->tableView_ruasatendidas, this);
    if (linhas.isEmpty())
        return;
    QVariantList ids;
    // The ids are collected before the delete, while the row numbers still fit the model.
    for (int linha : linhas) {
        qDebug() << "row " << linha;
        ids << modelruas->index(linha, ColId).data().toInt();
    }
    if (!ApagaEntregaRua(ids)) {
        Utility::critical(this, QStringLiteral("Apagar Seleção"), kErroGravacao);
        return;
    }
    modelruas->clear();
    // The reload takes the text now in the search field, which from here on is also the filter of
    // the other reloads that use filtrorua.
    filtrorua = ui->lineEdit_procurarua->text();
    carregarRuas();
}

// ---- tab "Alterar Preços de Ruas" ---------------------------------------------------------

void Entrega::on_tableView_ruas_clicked(const QModelIndex &index)
{
    if (modelruas->rowCount() == 0 || !index.isValid())
        return;
    // The click comes from the sorted view. With the table sorted by km, its first row may be row
    // 40 of modelruas, and the id has to come from there.
    const int linha = sortRuas->mapToSource(index).row();
    id_rua = modelruas->index(linha, ColId).data().toInt();
    kmRua = modelruas->index(linha, ColKm).data().toFloat();
    // Kept for GravaRua, which writes the status along with the distance.
    statusrua = modelruas->index(linha, ColAtivo).data().toInt();
    ui->label_rua->setText(modelruas->index(linha, ColNome).data().toString());
    ui->pushButton_atualizarrua->setText(QStringLiteral("%1 km").arg(Utility::quantidadeBr(double(kmRua))));
}

void Entrega::on_pushButton_atualizarrua_2_clicked()
{
    ui->pushButton_atualizarrua->setText(QStringLiteral("Alterar km"));
    ui->label_rua->setText(QStringLiteral("[Rua]"));
    // 0 means that no street is chosen; on_pushButton_atualizarrua_clicked then refuses to write.
    id_rua = 0;
}

void Entrega::on_pushButton_atualizarrua_clicked()
{
    // The sign key is allowed: -1 marks the street for a new lookup.
    double kmDigitado = kmRua;
    Keypad keypad;
    // The keypad writes through this pointer, so the variable has to live until exec returns.
    keypad.SetValues(&kmDigitado);
    keypad.setModal(true);
    keypad.exec();
    // Compared as float because kmRua is one: 2.3 as a float widens to about 2.29999995, so a
    // typed 2.3 compared as double would look like a change.
    if (float(kmDigitado) == kmRua)
        return;
    if (id_rua == 0) {
        Utility::information(this, QStringLiteral("Valor"), QStringLiteral("Selecionar Rua!"));
        return;
    }
    if (!GravaRua(id_rua, statusrua, kmDigitado)) {
        Utility::critical(this, QStringLiteral("Alterar Km"), kErroGravacao);
        return;
    }
    leentregaruas(filtrorua, statusrua, modelruas);
    MostraRuas();
    on_pushButton_atualizarrua_2_clicked();
}

// Shared by the buttons that switch streets off and on; the proxy leads to the list to read,
// novoStatus gives the direction.
void Entrega::trocarStatusRuas(QTableView *view, QSortFilterProxyModel *proxy, int novoStatus)
{
    // The cast gives null when the proxy has no source yet or one of another type, and the click
    // then does nothing.
    auto *origem = qobject_cast<QSqlQueryModel *>(proxy->sourceModel());
    if (!origem || origem->rowCount() == 0)
        return;
    const QList<int> linhas = EntregaListas::selectedRowsOrWarn(view, this);
    if (linhas.isEmpty())
        return;
    QVariantList ids, status;
    for (int linha : linhas) {
        ids << origem->index(linha, ColId).data().toInt();
        status << novoStatus;
    }
    if (!GravaStatus(ids, status)) {
        Utility::critical(this, QStringLiteral("Ruas"), kErroGravacao);
        return;
    }
    // Both lists are read again because the streets leave one and appear in the other.
    leentregaruas(filtrorua, 1, modelruas);
    leentregaruas(filtrorua, 0, modelruas_desl);
    MostraRuas();
    Utility::information(this, QStringLiteral("Ruas"), QStringLiteral("Status Atualizado!"));
}

void Entrega::on_pushButton_desligarrua_clicked()
{
    // 0 takes the streets out of the active list but keeps their rows, distance included; deleting
    // is a separate button.
    trocarStatusRuas(ui->tableView_ruas, sortRuas, 0);
}

void Entrega::on_pushButton_ligarrua_clicked()
{
    trocarStatusRuas(ui->tableView_ruasdesl, sortInativas, 1);
}
