// The menu assembly screen's price-row list and its price changes: the
// counter price and promotion, the online-store price and the iFood price,
// and the removal of a price row.
#include "catalogue/cardapio.h"
#include "ui_cardapio.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "catalogue/cardapio_colunas.h"
#include "catalogue/catalogo.h"
#include "online/catalogsync.h"
#include "online/ifoodclient.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

// Lists the price rows that match the filters and changes the price members of the selected one.
// Selecting a row loads its stored prices into the members; the keypad and the check boxes then
// change those members, and some handlers write them at once while others leave them for the
// editor's save. Handlers that store a price first write it locally, then reload both lists or
// call the online service, so a service failure does not undo the local price. Rows shown in the
// view pass through a sorting proxy and must be mapped back before the model is read.
void Cardapio::FiltrarPreco()
{
    lerpreco(ui->lineEdit_procurar->text(), ui->comboBox_tipoitem_preco->currentData().toString(),
             ui->comboBox_tamanhoitem_preco->currentData().toString());
    MostrarPreco();
}

void Cardapio::lerpreco(const QString &filtro, const QString &tipo, const QString &tamanho)
{
    // The column order must match ColPreco, because the rows are read by position: promoligado is
    // the eleventh column here and pPromoLigado is 10. A column added in the middle would shift
    // every index after it.
    querypreco->prepare(QStringLiteral(
        "select preco.id_preco, preco.id, item.item_nome, item.item_descricao, tipo.tipo, tamanho.tamanho,"
        " preco.preco, preco.preco_online, preco.promocao, preco.cbarraspreco, preco.promoligado, preco.uuid"
        " from preco inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where tipo.tipo like :tipo and tamanho.tamanho like :tam"
        " and (item.item_nome like :f1 or tamanho.tamanho like :f2 or preco.id like :f3"
        " or preco.cbarraspreco like :f4)"));
    // The type and size filters match by substring, not by equality: "Pizza" also finds a type
    // called "Pizza Doce". An unset filter becomes "%%", which accepts any name.
    querypreco->bindValue(QStringLiteral(":tipo"), like(tipo));
    querypreco->bindValue(QStringLiteral(":tam"), like(tamanho));
    // The same search text is bound four times, once for each column it is compared with: name,
    // size, code and bar code.
    for (const char *p : {":f1", ":f2", ":f3", ":f4"})
        querypreco->bindValue(QLatin1String(p), like(filtro));
    if (!QueryUtility::exec(*querypreco))
        qWarning() << "cardapio_precos: leitura falhou" << querypreco->lastError().text();
    QueryUtility::fillModel(modalpreco2, *querypreco);
}

void Cardapio::MostrarPreco()
{
    const QStringList headers{QString(), QStringLiteral("ID"), QStringLiteral("Item Menu"),
                              QStringLiteral("Descrição"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                              QStringLiteral("Preço"), QStringLiteral("Preço Online"), QStringLiteral("Promoção"),
                              QStringLiteral("Código de Barras"), QStringLiteral("Promoção\nLigada")};
    // Starts at 1 because column 0 is the row id, which is hidden below and needs no heading.
    for (int i = 1; i < headers.size(); ++i)
        modalpreco2->setHeaderData(i, Qt::Horizontal, headers.at(i));
    sortPreco->setDynamicSortFilter(true);
    // The proxy does the sorting, so a row number in the view need not equal the row number in
    // modalpreco2.
    sortPreco->setSourceModel(modalpreco2);
    QTableView *view = ui->tableView_itens;
    view->setModel(sortPreco);
    view->setWordWrap(true);
    // The amounts' form before the widths are measured: a column fitted to
    // "45.00" cuts "45,00" as the delegate shows it.
    Utility::colunasValor(view, {pPreco, pPromocao});
    view->resizeColumnsToContents();
    // The id and the online price stay in the model, where record() can still read them; only
    // their display is dropped.
    view->hideColumn(pIdPreco);
    view->hideColumn(pPrecoOnline);
    view->setSortingEnabled(true);
}

void Cardapio::carregaPrecoDoBanco(int idPreco)
{
    // Whatever the user did not type comes from the row's stored values, so
    // that a save started from this list writes nothing of another entry.
    QSqlQuery query(shopDb());
    // The positions 0 to 6 read below follow this select list, not ColPreco. The Moxaro price and
    // its flag are read here because the list's query does not fetch them.
    query.prepare(QStringLiteral("select preco, promocao, promoligado, preco_moxaro, flag_moxaro, id, preco_online"
                                 " from preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!QueryUtility::exec(query) || !query.next())
        return;
    valor_preco = Money::fromVariant(query.value(0));
    valorPromocao = Money::fromVariant(query.value(1));
    promoLigado = query.value(2).toInt() != 0;
    valor_precomoxaro = Money::fromVariant(query.value(3));
    moxaroLigado = query.value(4).toInt() != 0;
    // sku keeps the code as stored. The save button compares the typed code with it, and the price
    // calls to Moxaro and iFood use it to name the entry.
    sku = query.value(5).toString();
    valor_precoonline = Money::fromVariant(query.value(6));
}

void Cardapio::on_tableView_itens_clicked(const QModelIndex &index)
{
    // The index belongs to the proxy. Reading modalpreco2 with the unmapped row would load a
    // different price row once the list is sorted.
    const int row = sortPreco->mapToSource(index).row();
    if (row < 0)
        return;
    const QSqlRecord rec = modalpreco2->record(row);
    const int clicado = rec.value(pIdPreco).toInt();
    // Another price row than the loaded entry's: the editor no longer
    // describes it, so it lets go of the entry before taking the row.
    if (id_cardapio != 0 && clicado != id_preco)
        on_pushButton_limpar_clicked();
    // Set after the possible clearing above. Clearing also wipes the prices and sku, so loading
    // the row's values has to come later still.
    id_preco = clicado;
    valorPromocao = Money::fromVariant(rec.value(pPromocao));
    promoLigado = rec.value(pPromoLigado).toInt() != 0;
    carregaPrecoDoBanco(id_preco);
}

void Cardapio::on_tableView_itens_doubleClicked(const QModelIndex &index)
{
    on_tableView_menu_doubleClicked(index);
}

bool Cardapio::teclado(Money *value)
{
    // Preset and read to the centavo: no float stands between the amount
    // and the typed text.
    Keypad keypad;
    keypad.SetValues(*value);
    keypad.setModal(true);
    // Closing without Enter returns before *value is written, so the caller's amount is kept.
    // Accepting with no amount stores zero.
    if (keypad.exec() != QDialog::Accepted)
        return false;
    *value = keypad.amount().value_or(Money());
    return true;
}

// Writes the counter price, the promotion and the Moxaro price of one row together. The parameter
// id_preco hides the member of the same name, so the row changed is the one the caller passes.
// Weekdays, code and the other columns are not touched; a refused update is written to the audit
// and reported as false.
bool Cardapio::GravarPreco(int id_preco, Money preco, Money promocao, int liga, Money precoMoxaro, int flagMoxaro)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update preco set preco=:preco, promocao=:promocao, promoligado=:liga,"
                                 " preco_moxaro=:moxaro, flag_moxaro=:flag where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), preco.toSql());
    query.bindValue(QStringLiteral(":promocao"), promocao.toSql());
    query.bindValue(QStringLiteral(":liga"), liga);
    query.bindValue(QStringLiteral(":moxaro"), precoMoxaro.toSql());
    query.bindValue(QStringLiteral(":flag"), flagMoxaro);
    query.bindValue(QStringLiteral(":id"), id_preco);
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        QueryUtility::gravaAuditoria(QStringLiteral("Cardapio::GravarPreco:") + query.lastError().text(), false);
    return ok;
}

// Writes only the online price, so the counter price and the promotion stay as they were.
bool Cardapio::GravarPrecoOnline(int id_preco, Money preco)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update preco set preco_online=:preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), preco.toSql());
    query.bindValue(QStringLiteral(":id"), id_preco);
    const bool ok = QueryUtility::exec(query);
    if (!ok)
        QueryUtility::gravaAuditoria(QStringLiteral("Cardapio::GravarPrecoOnline:") + query.lastError().text(),
                                     false);
    return ok;
}

// Changes the counter price and, when saveData is true, stores it at once. A normal click on the
// button arrives with false and changes only the editor, leaving the write to the save button.
void Cardapio::on_pushButton_alterarpreco_clicked(bool saveData)
{
    // A keypad closed without Enter changes nothing and saves nothing.
    if (!teclado(&valor_preco))
        return;
    ui->pushButton_alterarpreco->setText(moeda(valor_preco));
    // Without a price of its own, the Moxaro price follows the counter price: changing 45.00 to
    // 48.00 makes both 48.00. With the flag on, it keeps its separate amount.
    if (!moxaroLigado)
        valor_precomoxaro = valor_preco;
    // A copy has no row of its own yet, and id_preco still points to its source. Saving here would
    // change the source's price.
    if (!saveData || copiar || id_preco == 0)
        return;
    // This path does not write the weekdays, so the price is judged as if sold every day, not by
    // the mask in the editor.
    const QString erro = Catalogo::validaPrecoVenda(Catalogo::TodosOsDias, promoLigado, valor_preco);
    if (!erro.isEmpty()) {
        Utility::critical(this, QStringLiteral("Gravação de Preço"), erro);
        return;
    }
    if (!GravarPreco(id_preco, valor_preco, valorPromocao, promoLigado ? 1 : 0, valor_precomoxaro,
                     moxaroLigado ? 1 : 0)) {
        Utility::critical(this, QStringLiteral("Gravação de Preço"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // A row with its own Moxaro price is not affected by a counter change, so nothing is sent for
    // it. The call also needs a shop id and a stored code.
    if (moxaro_idpizzaria != 0 && !sku.isEmpty() && !moxaroLigado) {
        waitApi = true;
        if (Utility::updatePriceMX(moxaro_idpizzaria, sku, valor_precomoxaro))
            Utility::information(this, QStringLiteral("Alterar Preço Moxaro"), QStringLiteral("Preço Moxaro alterado!"));
        else
            Utility::critical(this, QStringLiteral("Alterer Preço Moxaro"),
                              QStringLiteral("Erro na alteração de preço Moxaro!"));
    }
    waitApi = false;
    FiltrarPreco();
    FiltrarCardapio();
}

// Changes only the member and the button's text. The amount reaches the database with a later
// save.
void Cardapio::on_pushButton_promocao_clicked()
{
    if (teclado(&valorPromocao))
        ui->pushButton_promocao->setText(moeda(valorPromocao));
}

void Cardapio::mostraPrecos()
{
    ui->pushButton_promocao->setText(moeda(valorPromocao));
    ui->pushButton_alterarpreco->setText(moeda(valor_preco));
}

// Turns the promotion on or off by swapping the two prices, so valor_preco is the price charged in
// both states. Only the members and widgets change here; the row is written by a later save.
void Cardapio::on_checkBox_promocao_clicked(bool checked)
{
    if (id_preco == 0) {
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Selecione um item para promocção"));
        ui->checkBox_promocao->setChecked(false);
        return;
    }
    // The promotion price becomes the price sold: it must lie above 0 and
    // below the normal price.
    if (checked && !(valorPromocao.isPositive() && valorPromocao < valor_preco)) {
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Corrija o valor da promoção"));
        ui->checkBox_promocao->setChecked(false);
        return;
    }
    // With a normal price of 45.00 and a promotion of 39.90, ticking the box leaves valor_preco at
    // 39.90 and valorPromocao at 45.00. Unticking swaps them back.
    std::swap(valor_preco, valorPromocao);
    // The price may have been changed while the promotion was on. If 39.90 became 50.00 against a
    // normal 45.00, the swap gives a promotion of 50.00 above a price of 45.00, so it is reversed
    // and the box is ticked again. setChecked does not emit clicked, so this slot does not run
    // twice.
    if (!checked && !(valorPromocao < valor_preco)) {
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Corrija o valor da promoção"));
        ui->checkBox_promocao->setChecked(true);
        std::swap(valor_preco, valorPromocao);
        return;
    }
    mostraPrecos();
    promoLigado = checked;
    // While the promotion is on, valorPromocao holds the normal price. Locking the button keeps
    // the keypad from overwriting it.
    ui->pushButton_promocao->setEnabled(!promoLigado);
}

void Cardapio::on_checkBox_moxaro_clicked(bool checked)
{
    moxaroLigado = checked;
    ui->pushButton_moxaro->setEnabled(checked);
    // Both ticking and unticking start again from the counter price, so an amount typed earlier
    // for Moxaro is dropped.
    valor_precomoxaro = valor_preco;
    ui->pushButton_moxaro->setText(valor_precomoxaro.toReais());
}

void Cardapio::on_pushButton_moxaro_clicked()
{
    if (teclado(&valor_precomoxaro))
        ui->pushButton_moxaro->setText(moeda(valor_precomoxaro));
}

// Stores the online price locally and then sends it to iFood by one of two routes. The local write
// and the list reload come first, so a missing token or a refused call leaves the new price stored
// here, and only the message tells that iFood did not take it.
void Cardapio::on_pushButton_alterarprecoonline_clicked()
{
    const QString titulo = QStringLiteral("Alterar preço iFood");
    if (!teclado(&valor_precoonline))
        return;
    // Taken before the network calls, so the time shown at the end counts from the keypad's Enter
    // and not from the service's reply.
    const QDateTime pressionado = Clock::now();
    ui->pushButton_alterarprecoonline->setText(moeda(valor_precoonline));
    if (!GravarPrecoOnline(id_preco, valor_precoonline)) {
        Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    FiltrarPreco();
    FiltrarCardapio();
    // The current token and its expiry go in, and the result replaces the token kept in the
    // global. An empty result means there is none to call with.
    iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                    ifood_password, ifood_hostname);
    if (iFood_token.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("iFood não configurado!!!"));
        return;
    }
    if (IfoodApi::merchantApi()) {
        // A JSON document holds its numbers as doubles; updatePrices writes
        // this one back as the two-decimal text of the same centavos.
        const double precoJson = valor_precoonline.toDouble();
        QJsonObject price;
        // Both amounts are the same, so the request expresses no discount.
        price.insert(QStringLiteral("value"), precoJson);
        price.insert(QStringLiteral("originalValue"), precoJson);
        QJsonObject obj;
        // The code may name an item or an option of an item, so the request lists both kinds.
        obj.insert(QStringLiteral("resources"), QJsonArray{QStringLiteral("ITEM"), QStringLiteral("OPTION")});
        obj.insert(QStringLiteral("price"), price);
        obj.insert(QStringLiteral("externalCode"), sku);
        if (Utility::updatePrices(QJsonDocument(QJsonArray{obj}), iFood_token))
            Utility::information(this, QStringLiteral("Alterar Preço iFood"), QStringLiteral("Preço Alterado"));
        else
            Utility::critical(this, titulo, QStringLiteral("Erro na atualização de preços do iFood"));
        return;
    }
    // This route finds the product by its code alone, so a blank one stops here, after the local
    // price has been stored.
    if (sku.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("Código de item em branco!!!"));
        return;
    }
    if (Utility::skuPrices(ifood_merchantid, sku, valor_precoonline, iFood_token))
        Utility::information(this, titulo,
                             QStringLiteral("Aguarde 5 min para Atualização no iFood (a partir das %1)")
                                 .arg(pressionado.addSecs(300).toString(QStringLiteral("HH:mm"))));
    else
        Utility::critical(this, titulo, QStringLiteral("Erro na atualização de preços do iFood"));
}

// Deletes the selected price rows in one transaction, so either all of them go or none does. The
// user confirms before the selection is looked at; an empty selection then ends in its own
// message.
void Cardapio::on_pushButton_apagarpreco_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar Apagar Item com Preço"),
                              QStringLiteral("Você irá apagar todo o CARDÁPIO relacionado a esse item!\nEsta operação "
                                             "NÃO poderá ser desfeita.\n\nConfirma?"),
                              this))
        return;
    const QModelIndexList cells = ui->tableView_itens->selectionModel()->selectedIndexes();
    QList<int> ids;
    // The selection is made of cells, not rows: three selected cells of one row give the same id
    // three times, and it must be deleted once.
    for (const QModelIndex &cell : cells) {
        const int id = modalpreco2->record(sortPreco->mapToSource(cell).row()).value(pIdPreco).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    Transaction tx(shopDb());
    // With no ids the loop does nothing, and ok being false keeps an empty transaction from being
    // reported as a deletion.
    bool ok = tx.ok() && !ids.isEmpty();
    for (int id : ids) {
        // Reuses the list's query object. That is possible because lerpreco prepares its own
        // statement again on each call.
        querypreco->prepare(QStringLiteral("delete from preco where id_preco=:id"));
        querypreco->bindValue(QStringLiteral(":id"), id);
        if (!QueryUtility::exec(*querypreco)) {
            ok = false;
            QueryUtility::gravaAuditoria(QStringLiteral("Cardapio::on_pushButton_apagarpreco_clicked:") +
                                             querypreco->lastError().text(),
                                         false);
            break;
        }
    }
    if (ok && tx.commit()) {
        // The editor may still show a row that was just deleted, so it is cleared before the lists
        // are read again.
        on_pushButton_limpar_clicked();
        FiltrarPreco();
        FiltrarCardapio();
        Utility::information(this, QStringLiteral("Apagar Preço"), QStringLiteral("Preço apagado com sucesso!"));
        return;
    }
    tx.rollback();
    const QString texto = ids.isEmpty() ? QStringLiteral("Nenhuma linha selecionada!")
                                        : querypreco->lastError().text();
    Utility::critical(this, QStringLiteral("error::"), texto);
}

// Fetches the iFood products and shows two reports: those without an external code, and the result
// of matching the others with local rows through QueryUtility::atualUUID.
void Cardapio::on_pushButton_ifoodUUID_clicked()
{
    QWidget *aviso = Utility::showNotice(this, QStringLiteral("Lista de Produtos iFood"),
                                         QStringLiteral("Lendo produtos no iFood, por favor aguarde..."));
    QStringList codes, names, ids;
    Utility::getProductsList(&codes, &names, &ids);
    // The waiting notice is closed before the reports open, since each report blocks until the
    // user dismisses it.
    Utility::closeNotice(aviso);
    Utility::critical(this, QStringLiteral("Itens no iFood sem código PDV"), Utility::missingExtCode(names, codes));
    Utility::critical(this, QStringLiteral("Itens iFood não encontrados local"),
                      QueryUtility::atualUUID(names, codes, ids));
}

bool Cardapio::gravarEmLote(const QString &sql, const QList<QVariantHash> &linhas, const QString &auditoria)
{
    Transaction tx(shopDb());
    if (!tx.ok())
        return false;
    // An empty list skips the loop and goes straight to the commit, so a batch with nothing to
    // write is not a failure by itself.
    for (const QVariantHash &valores : linhas) {
        querycardapio->prepare(sql);
        // The hash keys are used as placeholder names, so each must be spelled as in sql, colon
        // included.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            querycardapio->bindValue(it.key(), it.value());
        if (!QueryUtility::exec(*querycardapio)) {
            QueryUtility::gravaAuditoria(auditoria + querycardapio->lastError().text(), false);
            tx.rollback();
            return false;
        }
    }
    // The result is that of the commit: rows that all ran but could not be committed still count
    // as a failure.
    return tx.commit();
}
