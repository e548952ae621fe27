// The working side of the goods receipt: linking a receipt line to a
// catalogue entry, pricing it, applying it to stock and catalogue, editing a
// stock row, and stripping the size field from the supplier codes.
#include "ui_entrada.h"

#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"
#include "common/textutils.h"
#include "stock/entrada.h"
#include "stock/tabelas.h"
#include "widgets/inputkeypad.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

#include <cmath>

namespace {
constexpr int kLimiteEstoque = 1000;
const QString kTitulo = QStringLiteral("Entrada de dados");

// Logs the driver's error under the label in what and returns the result, so callers can chain
// statements with && and roll back at the first false. The operator is told by the caller, not
// here.
bool executar(QSqlQuery &query, const char *what)
{
    if (QueryUtility::exec(query))
        return true;
    qWarning() << what << query.lastError().text();
    return false;
}

// Four decimals, as the receipt lines keep them.
double arredondarQuantidade(double qtde)
{
    // 1.23456 becomes 12345.6, rounds to 12346 and comes back as 1.2346. Sums such as quantins +
    // qtde go through here too, so 0.1 + 0.2 is written as 0.3 without a float tail.
    return std::round(qtde * 10000.0) / 10000.0;
}
} // namespace

// ---- the editing area -----------------------------------------------------------

void Entrada::LimparDados()
{
    ui->lineEdit_descricao_2->clear();
    ui->lineEdit_codigo->clear();
    ui->lineEdit_cbarras->clear();
    ui->label_precocusto->clear();
    ui->pushButton_qtde->setText(QStringLiteral("[qtde]"));
    ui->pushButton_venda->setText(QStringLiteral("Venda (R$)"));
    // Entry 0 counts as nothing chosen in the checks behind Ok; a box with no entries gets -1,
    // which those checks treat the same way.
    for (QComboBox *box : {ui->comboBox_faixa, ui->comboBox_menu, ui->comboBox_tamanho, ui->comboBox_tipo})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    // Undoes the locks set by escolherEntre, by the double click on a receipt line and by the
    // double click on a stock row.
    for (QWidget *input : std::initializer_list<QWidget *>{ui->comboBox_tamanho, ui->comboBox_tipo,
                                                          ui->lineEdit_descricao_2, ui->lineEdit_codigo,
                                                          ui->lineEdit_cbarras, ui->comboBox_faixa})
        input->setEnabled(true);
    // An empty preco is what makes the next Ok look the typed code up again.
    preco->clear();
    estoque->clear();
    // These ids steer the next Ok, so none may survive from the last entry. The item, category and
    // size ids are left alone: with preco empty, Ok either takes them from the picker or zeroes
    // them.
    id_entrada = 0;
    idEstoque = 0;
    id_preco = 0;
    custo = MoneyPerUnit();
    venda = Money();
    quant = 0;
}

void Entrada::on_pushButton_limpar_clicked()
{
    // LimparDados empties the stock model as well, so the list has to be read again right after
    // it. The apply methods end here too, which brings their new quantities into the list.
    LimparDados();
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
}

void Entrada::AjustaComboBox()
{
    // An id of 0 leaves its box as it stands. An id the box does not hold gives -1 from findData,
    // and qMax turns that into entry 0, which tamanhoECategoria then refuses.
    if (id_tipo != 0)
        ui->comboBox_tipo->setCurrentIndex(qMax(0, ui->comboBox_tipo->findData(id_tipo)));
    if (id_tamanho != 0)
        ui->comboBox_tamanho->setCurrentIndex(qMax(0, ui->comboBox_tamanho->findData(id_tamanho)));
}

Money Entrada::precoVenda(MoneyPerUnit custo, double pct)
{
    // From the exact cost, in whole numbers: a float product such as
    // 2.40 x 250 % lands a hair above 6 and would be brought up to 7.
    const qint64 cents = custo.percent(100.0 + pct).cents();
    // A cost of 2.50 with 150 percent is 250 percent of it, 625 cents, and goes up to 700. A cost
    // of 2.40 gives exactly 600 and skips this branch.
    if (cents > 0 && cents % 100 != 0)
        return Money::fromCents((cents / 100 + 1) * 100);
    // Whole amounts and zero pass unchanged. A negative amount loses its cents towards zero: -250
    // gives -200.
    return Money::fromCents(cents - cents % 100);
}

void Entrada::mostrarVenda()
{
    ui->pushButton_venda->setText(venda.toReais());
}

void Entrada::mostrarQuant()
{
    // Six significant digits are for the button only: 1234.5678 shows as 1234.57 while quant keeps
    // all four decimals.
    ui->pushButton_qtde->setText(QString::number(quant, 'g', 6));
}

void Entrada::on_comboBox_faixa_activated(int index)
{
    // The percentage is the entry's data, not its label. Data that is no number reads as 0, and
    // the price is then the cost brought up to whole reais. Whatever price stood in venda before
    // is replaced.
    const double percentual = ui->comboBox_faixa->itemData(index).toDouble();
    venda = precoVenda(custo, percentual);
    ui->label_precocusto->setText(custo.toReais());
    mostrarVenda();
}

void Entrada::on_pushButton_venda_clicked()
{
    (void)Utility::inputKeypad(&venda, this);
    // A price typed here is taken as it is, without the rounding to whole reais that precoVenda
    // applies.
    mostrarVenda();
}

void Entrada::on_pushButton_qtde_clicked()
{
    // The keypad works on a copy, so quant changes only when the keypad reports success, and then
    // with four decimals.
    double qtdeDigitada = quant;
    if (Utility::inputKeypad(&qtdeDigitada, this))
        quant = arredondarQuantidade(qtdeDigitada);
    mostrarQuant();
}

// Runs the picker on the entries in preco and takes the choice.
void Entrada::escolherEntre()
{
    EscolhaPreco escolha;
    if (escolherPreco) {
        escolha = escolherPreco(this, preco);
    } else if (preco->rowCount() > 0) {
        // Without a picker the first entry counts as seen and not chosen.
        escolha.id_item = preco->index(0, 3).data().toInt();
        // Columns 1, 3, 6 and 10 of preco hold the category, the item, the description and the
        // price. The price row and size ids stay 0 on this path.
        escolha.id_tipo = preco->index(0, 1).data().toInt();
        escolha.descricao = preco->index(0, 6).data().toString();
        escolha.preco = Money::fromVariant(preco->index(0, 10).data());
    }
    id_tipo = escolha.id_tipo;
    id_tamanho = escolha.id_tamanho;
    id_item = escolha.id_item;
    // With id_preco at 0, Ok goes to aplicarNovo. If id_item is set at the same time, the new
    // price row is added under that existing item instead of creating another one.
    id_preco = escolha.id_preco;
    ui->lineEdit_cbarras->setText(escolha.codbarras);
    ui->lineEdit_descricao_2->setText(escolha.descricao);
    // Replaces the price worked out from the cost and the markup band when the line was
    // double-clicked.
    venda = escolha.preco;
    mostrarVenda();
    ui->lineEdit_descricao_2->setEnabled(false);
    ui->lineEdit_codigo->setEnabled(false);
    // An entry without a barcode leaves the field open, so one can be typed now and saved by Ok
    // along with the price.
    if (!escolha.codbarras.isEmpty())
        ui->lineEdit_cbarras->setEnabled(false);
}

// ---- linking a receipt line ---------------------------------------------------------

void Entrada::on_tableView_entrada_doubleClicked(const QModelIndex &index)
{
    // The clicked row belongs to the proxy notaEntrada, while the cells below are read from
    // entrada, so it must be translated first. A negative row means there is nothing to take.
    const int row = TelasEstoque::linhaModelo(notaEntrada, index);
    if (row < 0)
        return;
    auto cell = [&](int column) { return entrada->index(row, column).data(); };
    id_entrada = cell(0).toInt();
    cean = cell(4).toString().toUpper();
    quant = arredondarQuantidade(cell(6).toDouble());
    // What the line has already had applied. Ok writes the sum back: a line holding 2 here with 5
    // applied now is stored with 7.
    quantins = arredondarQuantidade(cell(8).toDouble());
    nome = cell(3).toString();
    ui->lineEdit_descricao_2->setText(nome);
    custo = MoneyPerUnit::fromVariant(cell(5));

    // Ids left from an earlier choice would send Ok to the wrong row. A non-zero idEstoque in
    // particular would make it edit a stock row instead of receiving this line.
    id_tipo = id_tamanho = id_item = id_preco = idEstoque = 0;
    for (QComboBox *box : {ui->comboBox_tipo, ui->comboBox_tamanho, ui->comboBox_faixa, ui->comboBox_menu})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    ui->comboBox_tipo->setEnabled(true);
    ui->comboBox_tamanho->setEnabled(true);
    ui->lineEdit_descricao_2->setEnabled(true);
    mostrarQuant();
    ui->lineEdit_cbarras->clear();
    ui->lineEdit_codigo->setText(cean);

    // Entry 0 stands for no band, and Ok refuses it when the cost is positive, so the first real
    // band is preselected where there is one.
    const int primeiraFaixa = ui->comboBox_faixa->count() > 1 ? 1 : 0;
    ui->comboBox_faixa->setCurrentIndex(primeiraFaixa);
    // Called by hand because setCurrentIndex does not emit activated; without it the price would
    // not follow the preselected band.
    on_comboBox_faixa_activated(primeiraFaixa);

    if (!QueryUtility::ReadbyCode(cean, preco))
        qWarning() << "entrada_aplicar: ReadbyCode falhou";
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
    if (preco->rowCount() > 0) {
        escolherEntre();
        // Only the selection is set here. No activated signal comes from it, so venda keeps the
        // price of the chosen entry.
        ui->comboBox_faixa->setCurrentIndex(primeiraFaixa);
        // The category comes from the entry found and is locked, while the size stays open so that
        // another size can be added under the same item.
        if (id_tipo != 0) {
            ui->comboBox_tipo->setCurrentIndex(qMax(0, ui->comboBox_tipo->findData(id_tipo)));
            ui->comboBox_tipo->setEnabled(false);
        }
    }
    AjustaComboBox();
    ui->lineEdit_cbarras->setFocus();
}

// ---- applying ("Ok") --------------------------------------------------------------------

void Entrada::falhaGravacao()
{
    Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
}

// Ok takes one of three ways: a stock row picked from the list is edited, a known price row
// receives the goods, and otherwise a new price row is created. The checks on band, size, category
// and description guard the last two.
void Entrada::on_pushButton_ajuste_clicked()
{
    const double qtde = quant;
    // LimparDados does not reset quantins, so an amount left from an earlier receipt line is
    // dropped here.
    if (id_entrada == 0)
        quantins = 0;
    // Tested before anything else, because id_entrada may still name a receipt line opened
    // earlier; the stock edit leaves that line untouched.
    if (idEstoque != 0) {
        aplicarEstoque();
        return;
    }

    // Either the double click found no entry or the fields were cleared and a code was typed. The
    // code is read from the field again, since it may have been changed since the last lookup.
    if (preco->rowCount() == 0) {
        cean = ui->lineEdit_codigo->text().toUpper();
        if (!QueryUtility::ReadbyCode(cean, preco))
            qWarning() << "entrada_aplicar: ReadbyCode falhou";
        if (preco->rowCount() > 0) {
            escolherEntre();
            AjustaComboBox();
        } else {
            // No entry has this code, so zeroed ids make aplicarNovo create the item as well as
            // its price row.
            id_tipo = id_tamanho = id_item = id_preco = 0;
        }
        if (ui->lineEdit_descricao_2->text().isEmpty()) {
            Utility::information(this, kTitulo, QStringLiteral("Favor selecionar descrição do item"));
            return;
        }
    }
    // A band is required only when there is a cost to mark up. After clearing, custo is zero and
    // the price comes from the keypad or the chosen entry.
    if (ui->comboBox_faixa->currentIndex() <= 0 && custo.isPositive()) {
        Utility::information(this, kTitulo, QStringLiteral("Selecionar Faixa de %"));
        return;
    }
    if (!tamanhoECategoria())
        return;
    nome = ui->lineEdit_descricao_2->text();
    if (nome.isEmpty()) {
        Utility::information(this, kTitulo, QStringLiteral("Descrição do item em branco"));
        return;
    }
    // From here on the boxes decide, not the ids taken from the entry, because the operator may
    // have changed the selection since.
    id_tipo = ui->comboBox_tipo->currentData().toInt();
    id_menu = ui->comboBox_menu->currentData().toInt();
    id_tamanho = ui->comboBox_tamanho->currentData().toInt();
    if (id_preco != 0)
        aplicarConhecido(qtde);
    else
        aplicarNovo(qtde);
}

void Entrada::aplicarConhecido(double qtde)
{
    const QString barras = ui->lineEdit_cbarras->text();
    // Stock, receipt line and price have to change together: goods counted with the line still
    // pending could be received a second time.
    Transaction transaction;
    bool ok = QueryUtility::AtualEstoque(id_preco, float(qtde));
    // With no receipt line (a code typed after "Limpar") only stock and price change.
    if (ok && id_entrada != 0)
        ok = QueryUtility::GravaStatusEntrada(id_entrada, nome, arredondarQuantidade(quantins + qtde), 1);
    // The commit is reached only when each earlier write succeeded, and a failed commit ends in
    // the same rollback.
    ok = ok && QueryUtility::AtualPreco(id_preco, venda, barras) && transaction.commit();
    if (!ok) {
        transaction.rollback();
        Utility::critical(this, kTitulo, QStringLiteral("Erro na atualização de estoque"));
        return;
    }
    mostrarNotaFiscal(notaFiscal);
    // Clearing zeroes id_entrada and the quantity, so another press of Ok does not apply the same
    // receipt line again.
    on_pushButton_limpar_clicked();
    Utility::information(this, kTitulo, QStringLiteral("Gravação de dados Ok!"));
}

void Entrada::aplicarNovo(double qtde)
{
    // Refuses a pair of category and size that this code already has. With an entry of category 3
    // and size 5, the same pair stops here, while category 3 with size 6 goes on to become a new
    // row.
    for (int r = 0; r < preco->rowCount(); ++r) {
        if (preco->index(r, 1).data().toInt() == id_tipo && preco->index(r, 2).data().toInt() == id_tamanho) {
            Utility::information(this, kTitulo, QStringLiteral("Sistema já possui item cadastrado"));
            // Emptied so that the next Ok looks the code up again and offers the existing entries.
            preco->clear();
            return;
        }
    }
    const QString barras = ui->lineEdit_cbarras->text();
    const int itemAntes = id_item;
    Transaction transaction;
    bool ok = true;
    // An id taken from a known entry skips this insert, and the item simply gains another price
    // row.
    if (id_item == 0) {
        QSqlQuery item;
        // The supplier's code has its own column; item.cean holds the printing
        // sectors, and goods received are sold, so they print as the items of
        // the price import do.
        item.prepare(QStringLiteral("insert into item (item_nome, item_descricao, id_tipo, cean, cod_fornecedor) "
                                    "values (:nome, :descricao, :tipo, :setores, :fornecedor)"));
        item.bindValue(QStringLiteral(":nome"), nome);
        item.bindValue(QStringLiteral(":descricao"), nome);
        item.bindValue(QStringLiteral(":tipo"), id_tipo);
        item.bindValue(QStringLiteral(":setores"), Catalogo::roteamentoTodas());
        item.bindValue(QStringLiteral(":fornecedor"), cean);
        ok = executar(item, "Entrada item");
        if (ok)
            id_item = item.lastInsertId().toInt();
    }
    // Kept apart from id_preco until the commit, so a failed attempt does not leave id_preco
    // naming a row that was rolled back.
    int novoPreco = 0;
    if (ok) {
        QSqlQuery linha;
        // The column id holds the supplier's code; the key of the row is id_preco, which the
        // placement and the stock need next.
        linha.prepare(QStringLiteral(
            "insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, variavel, cbarraspreco) "
            "values (:item, :tamanho, :codigo, :preco, 1, 1, 0, 0, :barras)"));
        linha.bindValue(QStringLiteral(":item"), id_item);
        linha.bindValue(QStringLiteral(":tamanho"), id_tamanho);
        linha.bindValue(QStringLiteral(":codigo"), cean);
        linha.bindValue(QStringLiteral(":preco"), venda.toSql());
        linha.bindValue(QStringLiteral(":barras"), barras);
        ok = executar(linha, "Entrada preco");
        if (ok)
            novoPreco = linha.lastInsertId().toInt();
    }
    if (ok) {
        QSqlQuery placement;
        placement.prepare(QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) values (:menu, :preco, 1)"));
        placement.bindValue(QStringLiteral(":menu"), id_menu);
        placement.bindValue(QStringLiteral(":preco"), novoPreco);
        ok = executar(placement, "Entrada cardapio");
    }
    ok = ok && QueryUtility::AtualEstoque(novoPreco, float(qtde));
    // A line left pending after its goods were counted would count them again.
    if (ok && id_entrada != 0)
        ok = QueryUtility::GravaStatusEntrada(id_entrada, nome, arredondarQuantidade(quantins + qtde), 1);
    ok = ok && transaction.commit();
    if (!ok) {
        transaction.rollback();
        // An item inserted above is gone after the rollback, so its id must not stay in id_item.
        id_item = itemAntes;
        preco->clear();
        ui->lineEdit_descricao_2->setEnabled(false);
        falhaGravacao();
        return;
    }
    id_preco = novoPreco;
    mostrarNotaFiscal(notaFiscal);
    on_pushButton_limpar_clicked();
}

// ---- the stock list and its rows ------------------------------------------------------

void Entrada::MostrarEstoque(const QString &codigo)
{
    // Read again only when the filter changes: one box per search.
    if (!QueryUtility::LerEstoque(conexao, estoque, codigo, itensTipo, itensTam, kLimiteEstoque))
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura do estoque!"));
    TelasEstoque::titular(estoque, TelasEstoque::titulosEstoque()
                                       << QStringLiteral("Preço Venda") << QStringLiteral("Cód. Barras"));
    ui->tableView_estoque->setModel(estoque);
    // Hidden columns can still be read from the model: the double click takes the stock, price,
    // category, size and item ids from 0, 1, 9, 10 and 11.
    for (int c : {0, 1, 9, 10, 11, 14})
        ui->tableView_estoque->hideColumn(c);
    TelasEstoque::pintarEstoque(ui->tableView_estoque);
    ui->tableView_estoque->resizeColumnsToContents();
    ui->tableView_estoque->resizeRowsToContents();
}

void Entrada::on_comboBox_itensTipo_activated(const QString &arg1)
{
    // Entry 0 is the heading and lifts the filter; for the others the filter is the text shown,
    // not an id.
    itensTipo = ui->comboBox_itensTipo->currentIndex() <= 0 ? QString() : arg1;
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
}

void Entrada::on_comboBox_itensTam_activated(const QString &arg1)
{
    itensTam = ui->comboBox_itensTam->currentIndex() <= 0 ? QString() : arg1;
    MostrarEstoque(ui->lineEdit_filtroNovosItens->text());
}

void Entrada::on_tableView_estoque_doubleClicked(const QModelIndex &index)
{
    // The view shows estoque directly, without a proxy, so the row of the index is already the row
    // of the model.
    if (!index.isValid() || index.row() >= estoque->rowCount())
        return;
    auto cell = [&](int column) { return estoque->index(index.row(), column).data(); };
    quant = arredondarQuantidade(cell(8).toDouble());
    venda = Money::fromVariant(cell(12));
    ui->lineEdit_codigo->setText(cell(2).toString());
    ui->lineEdit_descricao_2->setText(cell(3).toString());
    ui->lineEdit_cbarras->setText(cell(13).toString());
    id_tipo = cell(9).toInt();
    id_tamanho = cell(10).toInt();
    id_item = cell(11).toInt();
    id_preco = cell(1).toInt();
    // From now until the fields are cleared or a receipt line is opened, a non-zero id here makes
    // Ok edit this row.
    idEstoque = cell(0).toInt();
    mostrarVenda();
    mostrarQuant();
    // The price of a stock row is edited directly. Picking a band would overwrite it with one
    // worked out from custo, which does not belong to this row.
    ui->comboBox_faixa->setEnabled(false);
    AjustaComboBox();
}

bool Entrada::updateItem(int idItem, const QString &descr, int idTipo, const QString &codFornecedor,
                         const QString &cBarras)
{
    QSqlQuery query;
    // Name, description, category and barcode sit on the item, so editing one size changes them
    // for the item's other price rows too. The column cean is left out because it holds the
    // printing sectors. An id that matches no row still returns true.
    query.prepare(QStringLiteral("update item set item_nome=:nome, item_descricao=:descricao, id_tipo=:tipo, "
                                 "cod_fornecedor=:fornecedor, cbarras=:barras where id_item=:id"));
    query.bindValue(QStringLiteral(":nome"), descr);
    query.bindValue(QStringLiteral(":descricao"), descr);
    query.bindValue(QStringLiteral(":tipo"), idTipo);
    query.bindValue(QStringLiteral(":fornecedor"), codFornecedor);
    query.bindValue(QStringLiteral(":barras"), cBarras);
    query.bindValue(QStringLiteral(":id"), idItem);
    return executar(query, "updateItem");
}

bool Entrada::updatePreco(int idPreco, int idTam, const QString &codigo, Money venda, const QString &cBarras)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set id_tamanho=:tamanho, id=:codigo, preco=:preco, "
                                 "cbarraspreco=:barras where id_preco=:id"));
    query.bindValue(QStringLiteral(":tamanho"), idTam);
    query.bindValue(QStringLiteral(":codigo"), codigo);
    query.bindValue(QStringLiteral(":preco"), venda.toSql());
    query.bindValue(QStringLiteral(":barras"), cBarras);
    query.bindValue(QStringLiteral(":id"), idPreco);
    return executar(query, "updatePreco");
}

bool Entrada::updateEstoque(int idPreco, double quantidade)
{
    QSqlQuery query;
    // Sets the quantity outright instead of adding to it. The number goes in as text with four
    // decimals and a point, so 1.5 is sent as 1.5000.
    query.prepare(QStringLiteral("update estoque set quant=:quant where id_preco=:id"));
    query.bindValue(QStringLiteral(":quant"), QString::number(quantidade, 'f', 4));
    query.bindValue(QStringLiteral(":id"), idPreco);
    return executar(query, "updateEstoque");
}

bool Entrada::tamanhoECategoria()
{
    // Testing for 0 or less covers both the heading and an empty box, whose index is -1. The size
    // comes first, so the operator gets one message at a time.
    if (ui->comboBox_tamanho->currentIndex() <= 0) {
        Utility::information(this, kTitulo, QStringLiteral("Selecionar tamanho"));
        return false;
    }
    if (ui->comboBox_tipo->currentIndex() <= 0) {
        Utility::information(this, kTitulo, QStringLiteral("Selecionar categoria"));
        return false;
    }
    return true;
}

void Entrada::aplicarEstoque()
{
    if (!tamanhoECategoria())
        return;
    const QString descricao = ui->lineEdit_descricao_2->text();
    if (descricao.isEmpty()) {
        Utility::information(this, kTitulo, QStringLiteral("Descrição do item em branco"));
        return;
    }
    const QString codigo = ui->lineEdit_codigo->text();
    const QString barras = ui->lineEdit_cbarras->text();
    Transaction transaction;
    // The code and barcode go to both item and preco, which each keep their own copy. The && chain
    // stops at the first failed update, and the rollback then undoes those before it.
    const bool ok = updateItem(id_item, descricao, ui->comboBox_tipo->currentData().toInt(), codigo, barras)
        && updatePreco(id_preco, ui->comboBox_tamanho->currentData().toInt(), codigo, venda, barras)
        && updateEstoque(id_preco, quant) && transaction.commit();
    if (!ok) {
        transaction.rollback();
        falhaGravacao();
        return;
    }
    mostrarNotaFiscal(notaFiscal);
    on_pushButton_limpar_clicked();
}

// ---- "Retirar TAM de Ref." --------------------------------------------------------------

QString Entrada::cutField(int num, const QString &str)
{
    return Utility::cutField(num, str);
}

bool Entrada::alteraEntrada(int num, QSqlQueryModel *model)
{
    // QSqlQueryModel can load its rows in batches, and rowCount counts only those loaded. The
    // whole model has to be in before the loop, or later lines would keep their old codes.
    TelasEstoque::lerTudo(model);
    Transaction transaction;
    QSqlQuery query;
    // Prepared once and bound again for each line; both values must be set on each pass.
    query.prepare(QStringLiteral("update entrada set cean=:cean where id_entrada=:id"));
    for (int r = 0; r < model->rowCount(); ++r) {
        query.bindValue(QStringLiteral(":cean"), cutField(num, model->index(r, 4).data().toString().toUpper()));
        query.bindValue(QStringLiteral(":id"), model->index(r, 0).data());
        if (!executar(query, "alteraEntrada"))
            return false;
    }
    return transaction.commit();
}

void Entrada::on_pushButton_retirarTam_clicked()
{
    const QString titulo = QStringLiteral("Leitura de XML");
    if (entrada->rowCount() == 0) {
        Utility::critical(this, titulo, QStringLiteral("Favor efetuar a leitura de Notas Fiscais!"));
        return;
    }
    // The selected code is only the sample on which the operator points out the size field; the
    // field number is then cut from every line listed.
    if (codRef.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("Favor selecionar um código de referência"));
        return;
    }
    // With no picker set, or with none chosen, the number is 0 and no code is touched.
    const int n = escolherCampo ? escolherCampo(this, codRef) : 0;
    if (n <= 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Retirar Tamanho de referência"),
                              QStringLiteral("Confirma retirar o tamanho do código de referência?"), this))
        return;
    QWidget *aviso = Utility::showNotice(this, QStringLiteral("Alterando registros"),
                                         QStringLiteral("Aguarde processamento..."));
    const bool ok = alteraEntrada(n, entrada);
    // Closed before the result is tested, so the notice goes away after a failure as well.
    Utility::closeNotice(aviso);
    if (!ok) {
        Utility::critical(this, QStringLiteral("Alteração"), QStringLiteral("Erro na operação!!!!"));
        return;
    }
    mostrarNotaFiscal(notaFiscal);
    Utility::information(this, QStringLiteral("Alteração"), QStringLiteral("Códigos Alterados"));
}
