/*
 * Lets the user find a menu entry and record returned pieces of it. A one-second timer and the
 * three filter boxes feed AtualizaCardapio, which reloads the list and drops the selection; a
 * click on a row sets linha again. The return button takes the ids from that row of the model and
 * hands them to gravarDevolucao, which writes order, line and stock in one transaction. The
 * outcome is one of three: recorded, failed or uncertain, and an uncertain one blocks further
 * returns in this dialog.
 */
#include "checkout/devolucao.h"
#include "ui_devolucao.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/gravacaoincerta.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of QueryUtility::LeCardapio read here.
constexpr int kColIdCardapio = 0;
constexpr int kColPreco = 5;
constexpr int kColTamanho = 8;
// Names the entry whose stock is raised, while kColIdCardapio names the item on the order line;
// the two ids are not interchangeable.
constexpr int kColIdPreco = 13;
} // namespace

Devolucao::Devolucao(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Devolucao)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    ui->lineEdit_troca->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_troca->setFocus();
    itens = new QSqlQueryModel(this);
    menu = new QSqlQueryModel(this);
    tipo = new QSqlQueryModel(this);
    tamanho = new QSqlQueryModel(this);

    // A failed read does not stop the dialog: lido gathers the result of the three reads, so the
    // user gets a single warning after the boxes have been filled with whatever was read.
    bool lido = QueryUtility::LerMenu(menu, 1);
    for (int i = 0; i < menu->rowCount(); ++i)
        ui->comboBox_menu->addItem(menu->index(i, 1).data().toString(), menu->index(i, 0).data().toInt());

    // The first entry carries an empty string as data, which AtualizaCardapio passes on as the
    // type filter. The size box below works the same way.
    ui->comboBox_tipo->addItem(QStringLiteral("Categoria"), QString());
    if (!QueryUtility::LerTipos(tipo)) {
        qWarning() << "devolucao: LerTipos falhou";
        lido = false;
    }
    for (int i = 0; i < tipo->rowCount(); ++i) {
        const QString nome = tipo->index(i, 0).data().toString();
        ui->comboBox_tipo->addItem(nome, nome);
    }

    ui->comboBox_tamanho->addItem(QStringLiteral("Tamanhos"), QString());
    if (!QueryUtility::LerTamanho(tamanho))
        lido = false;
    for (int i = 0; i < tamanho->rowCount(); ++i) {
        const QString nome = tamanho->index(i, 0).data().toString();
        ui->comboBox_tamanho->addItem(nome, nome);
    }
    if (!lido)
        Utility::critical(this, QStringLiteral("Devolução de item"),
                          QStringLiteral("Erro na leitura do cardápio: as listas podem estar incompletas."));

    ui->tableView_troca->setItemDelegateForColumn(kColPreco, new NumberFormatDelegate(ui->tableView_troca));
    // The search box is polled once a second, so several keystrokes within a second cost one
    // query. An empty box equals the initial procurar, so the timer loads nothing until something
    // is typed.
    connect(&spooler, &QTimer::timeout, this, &Devolucao::SearchItem);
    spooler.start(1000);
}

Devolucao::~Devolucao()
{
    // SearchItem reads the widgets, so the timer stops before they are deleted.
    spooler.stop();
    delete ui;
}

void Devolucao::SetValues(Login *conn)
{
    this->conn = conn;
}

void Devolucao::SearchItem()
{
    if (ui->lineEdit_troca->text() == procurar)
        return;
    procurar = ui->lineEdit_troca->text();
    AtualizaCardapio();
}

void Devolucao::AtualizaCardapio()
{
    const int idmenu = ui->comboBox_menu->count() > 0 ? ui->comboBox_menu->currentData().toInt() : 0;
    const QString filtrotipo = ui->comboBox_tipo->currentData().toString();
    const QString filtrotam = ui->comboBox_tamanho->currentData().toString();

    // linha is a row number of the old list; kept across a reload it could point at a different
    // item and return the wrong one.
    linha = -1;
    itens->clear();
    if (!QueryUtility::LeCardapio(idmenu, procurar, filtrotam, filtrotipo, itens, 1, 100))
        qDebug() << "Devolucao: lista de itens";

    itens->setHeaderData(1, Qt::Horizontal, QStringLiteral("Cod."));
    itens->setHeaderData(2, Qt::Horizontal, QStringLiteral("Item"));
    itens->setHeaderData(3, Qt::Horizontal, QStringLiteral("Descrição"));
    itens->setHeaderData(4, Qt::Horizontal, QStringLiteral("Tipo"));
    itens->setHeaderData(kColPreco, Qt::Horizontal, QStringLiteral("Preço"));
    itens->setHeaderData(kColTamanho, Qt::Horizontal, QStringLiteral("Tamanho"));
    ui->tableView_troca->setModel(itens);

    // Hidden columns stay in the model: the ids in columns 0 and 13 are still read from it when a
    // return is recorded.
    for (int c : {0, 3, 6, 7, 9, 10, 11, 12, 13})
        ui->tableView_troca->hideColumn(c);
    ui->tableView_troca->showColumn(kColTamanho);
    ui->tableView_troca->setWordWrap(true);
    ui->tableView_troca->resizeColumnsToContents();
}

void Devolucao::on_comboBox_menu_activated(int) { AtualizaCardapio(); }
void Devolucao::on_comboBox_tipo_activated(int) { AtualizaCardapio(); }
void Devolucao::on_comboBox_tamanho_activated(int) { AtualizaCardapio(); }

void Devolucao::on_tableView_troca_clicked(const QModelIndex &index)
{
    linha = index.row();
}

bool Devolucao::gravarDevolucao(int idCardapio, int idPreco, int pecas, bool *incerto)
{
    *incerto = false;
    // One clock reading serves the order's horario and limite and the line's hora and comanda, so
    // all four carry the same second.
    const qint64 agora = Clock::epoch();
    // The early returns below leave without a commit, and tx then goes out of scope with the work
    // unfinished. Keep all writes of the return between this point and the commit.
    Transaction tx(shopDb());
    if (!tx.ok())
        return false;

    QSqlQuery pedido;
    pedido.prepare(QStringLiteral(
        "insert into pedido (user_caixa, user_entrega, user_cozinha, id_endereco, desconto, entrega, total,"
        " horario, pagamento, troco, status, limite, id_cliente, user_admin, id_mesa, servico, id_caixa,"
        " id_entrega, embalagem, obsfinal, id_admin, user_entrada, id_entrada, nickname, cpf)"
        " values (:user_caixa, :user_entrega, '', 0, 0, 0, 0, :horario, :pagamento, 0, :status, :limite, 0, '',"
        " 0, 0, :id_caixa, 0, 0, '', 0, :user_entrada, :id_entrada, :nickname, '')"));
    pedido.bindValue(QStringLiteral(":user_caixa"), user_logado);
    pedido.bindValue(QStringLiteral(":user_entrega"), QStringLiteral("Devolução"));
    pedido.bindValue(QStringLiteral(":horario"), agora);
    pedido.bindValue(QStringLiteral(":pagamento"), Pagto::Dinheiro);
    pedido.bindValue(QStringLiteral(":status"), Status::Finalizado);
    pedido.bindValue(QStringLiteral(":limite"), agora);
    pedido.bindValue(QStringLiteral(":id_caixa"), user_id);
    pedido.bindValue(QStringLiteral(":user_entrada"), user_logado);
    pedido.bindValue(QStringLiteral(":id_entrada"), user_id);
    pedido.bindValue(QStringLiteral(":nickname"), nickname);
    if (!QueryUtility::exec(pedido)) {
        qDebug() << "Devolucao pedido" << pedido.lastError().text();
        return false;
    }
    // Read right after the order's insert, since the line below and the transaction's mark both
    // need the new order's id.
    const int idPedido = pedido.lastInsertId().toInt();

    QSqlQuery detalhe;
    detalhe.prepare(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, obs, preco, fracao, comanda)"
        " values (:id_pedido, :id_cardapio, :hora, :qtde, '', 0, 1, :comanda)"));
    detalhe.bindValue(QStringLiteral(":id_pedido"), idPedido);
    detalhe.bindValue(QStringLiteral(":id_cardapio"), idCardapio);
    detalhe.bindValue(QStringLiteral(":hora"), agora);
    detalhe.bindValue(QStringLiteral(":qtde"), pecas);
    detalhe.bindValue(QStringLiteral(":comanda"), agora);
    if (!QueryUtility::exec(detalhe)) {
        qDebug() << "Devolucao pedido_detalhe" << detalhe.lastError().text();
        return false;
    }

    // The pieces back in stock belong to the same return: a failure here
    // undoes the order as well.
    if (!QueryUtility::AtualEstoque(idPreco, float(pecas)))
        return false;
    // Marked: a commit whose answer is lost is asked about before the
    // return is said recorded or not.
    const bool ok = tx.mark(idPedido) && tx.commit();
    *incerto = GravacaoIncerta::incerta(ok, tx);
    return ok;
}

void Devolucao::on_pushButton_troca_clicked()
{
    // linha is -1 after each reload, and the upper limit covers a list that was emptied after the
    // click.
    if (linha < 0 || linha >= itens->rowCount()) {
        Utility::information(this, QStringLiteral("Selecionar item"), QStringLiteral("Selecione o item para devolução"));
        return;
    }
    const int pecas = ui->spinBox_troca->value();
    if (pecas == 0) {
        Utility::information(this, QStringLiteral("Quantidade"), QStringLiteral("Selecione a quantidade de peças"));
        return;
    }
    const int idCardapio = itens->index(linha, kColIdCardapio).data().toInt();
    const int idPreco = itens->index(linha, kColIdPreco).data().toInt();
    bool incerto = false;
    const bool gravada = gravarDevolucao(idCardapio, idPreco, pecas, &incerto);
    // Tested before gravada, so that a lost answer is not announced as a plain failure, which
    // would invite the user to record the return again.
    if (incerto) {
        // It may be recorded: this dialog does not put the pieces back twice.
        ui->pushButton_troca->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Devolução de item"), QStringLiteral("a devolução foi gravada"),
                                QStringLiteral("o estoque do item antes de lançá-la"));
        return;
    }
    if (!gravada) {
        Utility::information(this, QStringLiteral("Devolução de item"), QStringLiteral("Erro na gravação de dados"));
        return;
    }
    // setCurrentIndex does not emit activated, so the three resets start no query and the explicit
    // call at the end does a single reload.
    ui->comboBox_menu->setCurrentIndex(0);
    ui->comboBox_tipo->setCurrentIndex(0);
    ui->comboBox_tamanho->setCurrentIndex(0);
    ui->lineEdit_troca->clear();
    // Keeps procurar equal to the box just cleared; otherwise the next timer tick would see a
    // change and load the same list again.
    procurar.clear();
    AtualizaCardapio();
}

void Devolucao::on_pushButton_clicked()
{
    // With no rows left, the range test in on_pushButton_troca_clicked refuses the old linha if
    // the dialog is shown again.
    itens->clear();
    close();
}
