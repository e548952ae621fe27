// The menu assembly screen's entry editor: the fields of one entry (item,
// price row, group entry and stock row), its weekdays, and the three ways of
// saving it (a copy, an update, a new entry), each in one transaction.
#include "catalogue/cardapio.h"
#include "ui_cardapio.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "catalogue/cardapio_colunas.h"
#include "catalogue/catalogo.h"
#include "common/diasemana.h"
#include "online/catalogsync.h"

#include <QComboBox>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

// Carries one menu entry between the editor's widgets and its database rows. The save button
// copies the widgets into campos, checks them, and then picks one of three save paths from copiar
// and id_cardapio. The two inserting paths share the steps that add a price row, a group entry and
// a stock row, while the update rewrites existing rows and may then inform the Moxaro service. The
// ids, prices, sku and weekday mask are members filled by other handlers, so an update or a copy
// needs an entry to be loaded first. A successful save reloads both lists and then empties the
// editor.
void Cardapio::EditaCampos(bool flag)
{
    ui->lineEdit_id->setEnabled(flag);
    // In a food shop the price button keeps its state, so the price of a copy can still be set
    // while the fields above and below are locked.
    if (!isFoodShop())
        ui->pushButton_alterarpreco->setEnabled(flag);
    ui->lineEdit_nome->setEnabled(flag);
    ui->lineEdit_descr->setEnabled(flag);
    ui->comboBox_tipo->setEnabled(flag);
}

// Tells whether the item already has a price row in the given size. The save button asks this for
// a food shop's copies, because a copy keeps the item and differs from its source by size.
bool Cardapio::checaItem(int idItem, int idTam)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("select id_preco from preco where id_item=:item and id_tamanho=:tam"));
    query.bindValue(QStringLiteral(":item"), idItem);
    query.bindValue(QStringLiteral(":tam"), idTam);
    const bool ok = QueryUtility::exec(query);
    qDebug() << "checaItem" << query.lastError().text();
    return ok && query.next();
}

void Cardapio::atualizarTipoTam(QComboBox *tipoPreco, QComboBox *tipoItens, QComboBox *tipo, QComboBox *tamanho,
                                QComboBox *tamanhoItens, QComboBox *tamanhoPreco)
{
    // Emptying the boxes also drops the user's choices in them: each one ends up back on its
    // heading entry, the first one added.
    for (QComboBox *box : {tipoPreco, tipoItens, tipo, tamanho, tamanhoItens, tamanhoPreco})
        box->clear();
    lertipo();
    lertamanho();
    // The filter boxes carry the name itself as data, because the lists are filtered by name. The
    // heading carries an empty string, which means no filter.
    for (QComboBox *box : {tipoPreco, tipoItens})
        box->addItem(QStringLiteral("Tipo"), QString());
    // The editor's own boxes carry the numeric id instead, since that is what the rows store.
    // Their heading carries 0, which the save button refuses as "nothing chosen".
    tipo->addItem(QStringLiteral("Tipo"), 0);
    // Column 0 of the model is read as the name and column 1 as the id, so the query behind the
    // model has to keep that order. The size loop below relies on the same layout.
    for (int i = 0; i < modaltipo->rowCount(); ++i) {
        const QString nome = modaltipo->record(i).value(0).toString();
        tipoPreco->addItem(nome, nome);
        tipoItens->addItem(nome, nome);
        tipo->addItem(nome, modaltipo->record(i).value(1).toInt());
    }
    tamanho->addItem(QStringLiteral("Tamanho"), 0);
    for (QComboBox *box : {tamanhoItens, tamanhoPreco})
        box->addItem(QStringLiteral("Tamanho"), QString());
    for (int i = 0; i < modaltamanho->rowCount(); ++i) {
        const QString nome = modaltamanho->record(i).value(0).toString();
        tamanho->addItem(nome, modaltamanho->record(i).value(1).toInt());
        tamanhoItens->addItem(nome, nome);
        tamanhoPreco->addItem(nome, nome);
    }
}

void Cardapio::on_comboBox_tipoitem_itens_activated(const QString &)
{
    filtrartipoitens = ui->comboBox_tipoitem_itens->currentData().toString();
    FiltrarCardapio();
}

void Cardapio::on_comboBox_tamanhoitem_itens_activated(const QString &)
{
    filtrartamanhoitens = ui->comboBox_tamanhoitem_itens->currentData().toString();
    FiltrarCardapio();
}

void Cardapio::on_comboBox_tipoitem_preco_activated(const QString &)
{
    // No copy of the choice is kept here, unlike in the two handlers above: FiltrarPreco reads
    // both boxes and the search text each time it runs.
    FiltrarPreco();
}

void Cardapio::on_comboBox_tamanhoitem_preco_activated(const QString &)
{
    FiltrarPreco();
}

// Each weekday owns one bit of diaSemana: 1, 2, 4, 8, 16, 32 and 64 from Monday to Sunday. Monday,
// Wednesday and Sunday together make 1 + 4 + 64 = 69, and all seven make 127, the member's
// starting value. The signal also fires when code changes a box, so setChecked keeps the mask in
// step.
void Cardapio::on_checkBox_seg_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 1, diaSemana); }
void Cardapio::on_checkBox_ter_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 2, diaSemana); }
void Cardapio::on_checkBox_qua_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 4, diaSemana); }
void Cardapio::on_checkBox_qui_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 8, diaSemana); }
void Cardapio::on_checkBox_sex_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 16, diaSemana); }
void Cardapio::on_checkBox_sab_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 32, diaSemana); }
void Cardapio::on_checkBox_dom_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 64, diaSemana); }

void Cardapio::on_checkBox_todos_clicked(bool checked)
{
    // The mask is not written here. Each box that really changes fires its own stateChanged
    // handler; a box already in the wanted state fires nothing and leaves its bit alone.
    for (QCheckBox *box : {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui, ui->checkBox_sex,
                           ui->checkBox_sab, ui->checkBox_dom})
        box->setChecked(checked);
}

// Empties the editor and returns it to "new entry" mode. It leaves id_preco and id_item alone, so
// a caller that wants those dropped as well has to zero them itself, as salvarAtualizacao does.
void Cardapio::on_pushButton_limpar_clicked()
{
    // With id_cardapio at 0 and copiar false, the next press of the save button goes to salvarNovo
    // instead of updating the entry that was loaded.
    id_cardapio = 0;
    id_estoque = 0;
    for (QLineEdit *e : {ui->lineEdit_nome, ui->lineEdit_descr, ui->lineEdit_id, ui->lineEdit_validade,
                         ui->lineEdit_cbarras, ui->lineEdit_quant})
        e->clear();
    ui->pushButton_alterarpreco->setText(QStringLiteral("[R$]"));
    ui->checkBox_fracionado->setChecked(false);
    ui->checkBox_precovariavel->setChecked(false);
    ui->pushButton_alterarprecoonline->setEnabled(false);
    ui->lineEdit_id->setEnabled(true);
    ui->comboBox_tipo->setCurrentIndex(0);
    ui->comboBox_tamanho->setCurrentIndex(0);
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    valor_preco = Money();
    ui->pushButton_promocao->setText(QStringLiteral("Promoção"));
    ui->pushButton_promocao->setEnabled(false);
    valorPromocao = Money();
    ui->checkBox_promocao->setChecked(false);
    // A new entry is on sale every day: the boxes show the mask it will get.
    ui->checkBox_todos->setChecked(true);
    // setChecked does not emit clicked, so the slot is called by hand to tick the seven day boxes.
    on_checkBox_todos_clicked(true);
    // Set outright because boxes that were already ticked send no signal, and the mask would
    // otherwise depend on which of them happened to change.
    diaSemana = Catalogo::TodosOsDias;
    ui->checkBox_moxaro->setChecked(false);
    ui->pushButton_moxaro->setEnabled(false);
    // With no remembered code, any code typed next is checked for use by other rows.
    sku.clear();
    copiar = false;
    EditaCampos(true);
    ui->lineEdit_filtrar_cardapio->setFocusPolicy(Qt::StrongFocus);
}

void Cardapio::on_pushButton_copiar_clicked()
{
    // A copy takes its item from the loaded entry, so one must be loaded. id_cardapio stays set
    // during the copy, which is why the save button tests copiar first.
    if (id_cardapio == 0) {
        Utility::information(this, QStringLiteral("Copiar Item"), QStringLiteral("Selecione item!!!"));
        return;
    }
    // The copy will share the source's item, so the name, description and type that belong to that
    // item are locked.
    EditaCampos(false);
    ui->lineEdit_cbarras->clear();
    ui->lineEdit_quant->clear();
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->comboBox_tamanho->setCurrentIndex(0);
    // Changing the index from code does not emit activated, so the member is refreshed by hand. It
    // becomes 0, and the save button then insists on a size being chosen for the copy.
    id_tamanho = ui->comboBox_tamanho->currentData().toInt();
    copiar = true;
    if (isFoodShop())
        ui->lineEdit_id->setFocusPolicy(Qt::StrongFocus);
    else
        ui->lineEdit_cbarras->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_cbarras->setFocus();
}

// Inserts a price row for the item and returns its new id, or 0 when the insert was refused. Size,
// price and weekdays come from the members and the rest from campos, so campos must be filled
// first. The promotion, online and Moxaro columns are not listed, so they take the table's
// defaults.
int Cardapio::inserePreco(int idItem)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral(
        "insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, variavel, custo,"
        " cbarraspreco, diasemana) values (:id_item, :id_tamanho, :id, :preco, 1, :vendafrac, :validade,"
        " :variavel, 0, :cbarras, :diasemana)"));
    query.bindValue(QStringLiteral(":id_item"), idItem);
    query.bindValue(QStringLiteral(":id_tamanho"), id_tamanho);
    query.bindValue(QStringLiteral(":id"), campos.codigo);
    query.bindValue(QStringLiteral(":preco"), valor_preco.toSql());
    query.bindValue(QStringLiteral(":vendafrac"), Catalogo::vendafracDoCheckBox(campos.fracionado));
    query.bindValue(QStringLiteral(":validade"), campos.validade);
    query.bindValue(QStringLiteral(":variavel"), campos.variavel ? 1 : 0);
    query.bindValue(QStringLiteral(":cbarras"), campos.cbarras);
    query.bindValue(QStringLiteral(":diasemana"), diaSemana);
    if (!QueryUtility::exec(query)) {
        qDebug() << "inserePreco" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Puts the price row into the group now selected. The caller must hold the transaction, because a
// price row without this entry would not appear in the group.
bool Cardapio::insereCardapio(int idPreco)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) values (:id_menu, :id_preco, 1)"));
    query.bindValue(QStringLiteral(":id_menu"), id_menu);
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        qDebug() << "insereCardapio" << query.lastError().text();
    return ok;
}

// Gives the price row its stock row, with both the minimum and the optimum at 0 and the typed
// quantity. salvarAtualizacao only updates stock and never inserts it, so the row has to be
// created here.
bool Cardapio::insereEstoque(int idPreco)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral(
        "insert into estoque (id_preco, qmin, qopt, quant) values (:id_preco, 0, 0, :quant)"));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    query.bindValue(QStringLiteral(":quant"), campos.quant);
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        qDebug() << "insereEstoque" << query.lastError().text();
    return ok;
}

// Checks the editor and hands over to one of the save paths. The checks run from cheap to costly:
// ids and text first, then the queries for the code and for a duplicate size, and last the price
// rule. No check writes anything, so each refusal leaves the database and the typed fields as they
// were.
void Cardapio::on_pushButton_novo_clicked()
{
    // waitApi is set while a price is being sent to the Moxaro service; a save that arrives in
    // that time is turned away.
    if (waitApi) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Aguarde. Operação pendente..."));
        return;
    }
    if (id_menu == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Selecione um Menu!"));
        return;
    }
    if (id_tipo == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Selecione um tipo!"));
        return;
    }
    if (id_tamanho == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Selecione um tamanho!"));
        return;
    }
    if (ui->lineEdit_id->text().isEmpty()) {
        Utility::critical(this, QStringLiteral("Item"), QStringLiteral("ID não pode ser em branco!"));
        return;
    }
    campos.codigo = ui->lineEdit_id->text();
    campos.nome = ui->lineEdit_nome->text();
    campos.descricao = ui->lineEdit_descr->text();
    campos.cbarras = ui->lineEdit_cbarras->text();
    // Blank or non-numeric text converts to 0, so an empty shelf life or quantity is stored as 0.
    campos.validade = ui->lineEdit_validade->text().toInt();
    campos.quant = ui->lineEdit_quant->text().toInt();
    campos.fracionado = ui->checkBox_fracionado->isChecked();
    campos.variavel = ui->checkBox_precovariavel->isChecked();
    // checkID is not 0 when one or more other price rows carry the code.
    const int emUso = campos.codigo != sku ? QueryUtility::checkID(campos.codigo) : 0;
    // Must be tested before the general test below, which would report an unread code as one
    // already taken.
    if (emUso == QueryUtility::CodeUnread) {
        Utility::critical(this, QStringLiteral("Item"), kErroLeituraCodigos);
        return;
    }
    if (emUso != 0) {
        Utility::critical(this, QStringLiteral("Item"), QStringLiteral("ID já cadastrado!"));
        return;
    }
    if (campos.nome.isEmpty()) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Nome não pode ser vazio"));
        return;
    }
    if (isFoodShop() && copiar && checaItem(id_item, id_tamanho)) {
        Utility::critical(this, QStringLiteral("Item"), QStringLiteral("Item já cadastrado!"));
        return;
    }
    // A copy or a new entry does not store the promotion flag, so promoLigado, which may still
    // describe a loaded row, counts only for an update.
    const bool atualizando = !copiar && id_cardapio != 0;
    // The rule answers with the text to show the user; an empty text means the price was accepted.
    const QString erro = Catalogo::validaPrecoVenda(diaSemana, atualizando && promoLigado, valor_preco);
    if (!erro.isEmpty()) {
        Utility::critical(this, kTituloNovo, erro);
        return;
    }
    if (campos.descricao.isEmpty())
        campos.descricao = campos.nome;

    // copiar is tested first because id_cardapio still holds the source entry during a copy. In
    // the other order the copy would overwrite its source.
    if (copiar)
        salvarCopia();
    else if (id_cardapio != 0)
        salvarAtualizacao();
    else
        salvarNovo();
}

// Adds a price row, a group entry and a stock row under the source's own item; no item row is
// written. The uniqueness tests sit inside the transaction, together with the inserts that depend
// on them.
void Cardapio::salvarCopia()
{
    const QSqlDatabase db = shopDb();
    Transaction tx(db);
    // Rolls back before showing the message, so the transaction is not held open while the dialog
    // waits for the user.
    auto falha = [&]() {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("Item já cadastrado!!!"));
    };
    if (!tx.ok())
        return falha();
    // Outside a food shop the copy may keep its source's code, and the bar code is what must be
    // new. A food shop tests the code instead, in the branches below.
    if (!isFoodShop()) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select id_preco from preco where cbarraspreco=:cb"));
        query.bindValue(QStringLiteral(":cb"), campos.cbarras);
        if (!QueryUtility::exec(query) || query.next())
            return falha();
    } else if (campos.codigo.isEmpty()) {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("ID inválido!!!"));
        return;
    } else if (const int emUso = QueryUtility::checkID(campos.codigo); emUso != 0) {
        tx.rollback();
        if (emUso == QueryUtility::CodeUnread) {
            Utility::critical(this, kTituloNovo, kErroLeituraCodigos);
            return;
        }
        Utility::critical(this, kTituloNovo, QStringLiteral("ID inválido!!!"));
        return;
    }
    const int novo = inserePreco(id_item);
    if (novo == 0)
        return falha();
    if (!concluirNovoPreco(novo, tx))
        return falha();
    mostrarGravado();
}

// Inserts the group entry, then the stock row, and commits only if both went in. It does not roll
// back: on false the caller still has the open transaction and must undo it, which both callers do
// through falha.
bool Cardapio::concluirNovoPreco(int idPreco, Transaction &tx)
{
    if (!insereCardapio(idPreco)) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Erro na inserção de cardápio!"));
        return false;
    }
    return insereEstoque(idPreco) && tx.commit();
}

// Runs after the commit, so the reloaded lists already contain the new entry. The editor is
// cleared last, which also ends copy mode.
void Cardapio::mostrarGravado()
{
    FiltrarPreco();
    FiltrarCardapio();
    on_pushButton_limpar_clicked();
}

// Rewrites the item, price and stock rows of the loaded entry. The item row is shared by its price
// rows, so a new name, description or type shows on the item's other sizes too: renaming the item
// from its small size renames the large one. The group entry itself is not touched.
void Cardapio::salvarAtualizacao()
{
    const QSqlDatabase db = shopDb();
    {
        // The block ends the transaction and its queries before the Moxaro call below, so no
        // transaction stays open while the service is awaited.
        Transaction tx(db);
        QSqlQuery item(db), preco(db), estoque(db);
        item.prepare(QStringLiteral(
            "update item set id_tipo=:id_tipo, item_nome=:nome, item_descricao=:descr where id_item=:id_item"));
        item.bindValue(QStringLiteral(":id_tipo"), id_tipo);
        item.bindValue(QStringLiteral(":nome"), campos.nome);
        item.bindValue(QStringLiteral(":descr"), campos.descricao);
        item.bindValue(QStringLiteral(":id_item"), id_item);
        preco.prepare(QStringLiteral(
            "update preco set id=:id, id_tamanho=:id_tamanho, preco=:preco, vendafrac=:vendafrac,"
            " validade=:validade, variavel=:variavel, cbarraspreco=:cbarras, diasemana=:diasemana,"
            " promocao=:promocao, preco_moxaro=:preco_moxaro, flag_moxaro=:flag_moxaro, promoligado=:promoligado"
            " where id_preco=:id_preco"));
        preco.bindValue(QStringLiteral(":id"), campos.codigo);
        preco.bindValue(QStringLiteral(":id_tamanho"), id_tamanho);
        preco.bindValue(QStringLiteral(":preco"), valor_preco.toSql());
        preco.bindValue(QStringLiteral(":vendafrac"), Catalogo::vendafracDoCheckBox(campos.fracionado));
        preco.bindValue(QStringLiteral(":validade"), campos.validade);
        preco.bindValue(QStringLiteral(":variavel"), campos.variavel ? 1 : 0);
        preco.bindValue(QStringLiteral(":cbarras"), campos.cbarras);
        preco.bindValue(QStringLiteral(":diasemana"), diaSemana);
        // The price pair is stored as it stands in the members. While a promotion is on, preco
        // holds the promotion price being charged and promocao holds the normal one.
        preco.bindValue(QStringLiteral(":promocao"), valorPromocao.toSql());
        preco.bindValue(QStringLiteral(":preco_moxaro"), valor_precomoxaro.toSql());
        preco.bindValue(QStringLiteral(":flag_moxaro"), moxaroLigado ? 1 : 0);
        preco.bindValue(QStringLiteral(":promoligado"), promoLigado ? 1 : 0);
        preco.bindValue(QStringLiteral(":id_preco"), id_preco);
        estoque.prepare(QStringLiteral("update estoque set quant=:quant where id_preco=:id_preco"));
        estoque.bindValue(QStringLiteral(":quant"), campos.quant);
        estoque.bindValue(QStringLiteral(":id_preco"), id_preco);
        // The chain stops at the first failure and commit comes last, so nothing is committed
        // unless all three updates ran.
        const bool ok = tx.ok() && QueryUtility::exec(item) && QueryUtility::exec(preco) && QueryUtility::exec(estoque) && tx.commit();
        if (!ok) {
            tx.rollback();
            qDebug() << "salvarAtualizacao" << item.lastError().text() << preco.lastError().text()
                     << estoque.lastError().text();
            Utility::critical(this, kTituloNovo, QStringLiteral("Erro na gravação de dados!"));
            return;
        }
    }
    // An id of 0 means no Moxaro shop is set, and the call is skipped. The local rows are already
    // committed here, so a failed call changes only the message and not what was saved.
    if (moxaro_idpizzaria != 0) {
        waitApi = true;
        // The service knows the entry by the code now stored.
        const bool ok = Utility::updatePricePromoMX(moxaro_idpizzaria, campos.codigo,
                                                    moxaroLigado ? valor_precomoxaro : valor_preco,
                                                    valorPromocao);
        if (ok)
            Utility::information(this, QStringLiteral("Alterar Preço Moxaro"),
                                 QStringLiteral("Alteração de preço concluida!"));
        else
            Utility::critical(this, QStringLiteral("Alterer Preço Moxaro"),
                              QStringLiteral("Erro na alteração de preço Moxaro!"));
    }
    waitApi = false;
    // Clearing the editor does not reset id_preco and id_item. With id_preco at 0, a later price
    // change finds no row to write to.
    id_preco = 0;
    id_item = 0;
    id_cardapio = 0;
    FiltrarCardapio();
    FiltrarPreco();
    on_pushButton_limpar_clicked();
}

// Saves an entry from scratch: finds or creates the item, then adds the price row, the group entry
// and the stock row, all in one transaction. Any refusal goes through falha, so an item created a
// moment earlier is undone as well.
void Cardapio::salvarNovo()
{
    const QSqlDatabase db = shopDb();
    Transaction tx(db);
    auto falha = [&]() {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("Erro na gravação de dados!"));
    };
    if (!tx.ok())
        return falha();
    // Asked again here although the save button has just checked, so that the test stands in the
    // same transaction as the inserts.
    if (const int emUso = QueryUtility::checkID(campos.codigo); emUso != 0) {
        tx.rollback();
        if (emUso == QueryUtility::CodeUnread) {
            Utility::critical(this, kTituloNovo, kErroLeituraCodigos);
            return;
        }
        Utility::critical(this, kTituloNovo, QStringLiteral("ID existente!!!"));
        return;
    }
    // An item of the same name joins only within the chosen category, so
    // that the category picked in the editor is the new entry's category.
    int idItem = 0;
    QSqlQuery busca(db);
    busca.prepare(QStringLiteral("select id_item from item where item_nome=:nome and id_tipo=:id_tipo limit 1"));
    busca.bindValue(QStringLiteral(":nome"), campos.nome);
    busca.bindValue(QStringLiteral(":id_tipo"), id_tipo);
    if (!QueryUtility::exec(busca))
        return falha();
    if (busca.next()) {
        // A reused item keeps its stored description and bar code; the typed description is not
        // written to it. The typed bar code still reaches the new price row.
        idItem = busca.value(0).toInt();
    } else {
        QSqlQuery item(db);
        item.prepare(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean, cbarras)"
                                    " values (:id_tipo, :nome, :descr, :cean, :cbarras)"));
        item.bindValue(QStringLiteral(":id_tipo"), id_tipo);
        item.bindValue(QStringLiteral(":nome"), campos.nome);
        item.bindValue(QStringLiteral(":descr"), campos.descricao);
        // The cean column receives the value from Catalogo::roteamentoTodas(), not a typed code.
        // The typed bar code goes to cbarras.
        item.bindValue(QStringLiteral(":cean"), Catalogo::roteamentoTodas());
        item.bindValue(QStringLiteral(":cbarras"), campos.cbarras);
        if (!QueryUtility::exec(item)) {
            Utility::critical(this, kTituloNovo, QStringLiteral("Erro na inserção de item!"));
            return falha();
        }
        idItem = item.lastInsertId().toInt();
    }
    const int novo = inserePreco(idItem);
    if (novo == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Erro na inserção de preço!"));
        return falha();
    }
    if (!concluirNovoPreco(novo, tx))
        return falha();
    mostrarGravado();
}
