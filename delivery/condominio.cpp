/*
 * Runs the dialog as a list plus one loaded row. lecondominio fills the list's model and
 * MostraCondominio then sets up the view, in that order in each caller. A click copies a list row
 * into the fields and sets id_condominio, which the save and the delete take as their target and
 * do nothing without. Both finish by reloading the list and calling terminaEdicao, which puts the
 * id back to 0 and disables the two buttons. While a row is loaded flaggravar is false, and the
 * close button then asks first.
 */
#include "delivery/condominio.h"
#include "ui_condominio.h"

#include "app/advancedfilter.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/textutils.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <optional>

namespace {
// Positions in the select list of lecondominio. Cells are read, hidden and formatted by these
// numbers, so a column added or moved in that statement has to move here too.
enum Col { ColId = 0, ColNome = 1, ColRua = 2, ColNumero = 3, ColBairro = 4, ColValor = 5, ColPercentual = 6,
           ColExtra = 7, ColLogNu = 8 };
const QString kTitulo = QStringLiteral("Cadastro de Condomínios");
const QString kTituloApagar = QStringLiteral("Apagar Condomínio");
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");
} // namespace

Condominio::Condominio(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Condominio)
{
    ui->setupUi(this);
    // Empty flags take away the window type QDialog sets for itself: with a parent the dialog
    // becomes a child widget inside it, without one it stays a top-level window.
    setWindowFlags(Qt::WindowFlags());
    modalcondominio = new QSqlQueryModel(this);
    modallog = new QSqlQueryModel(this);
    // Both buttons wait for a click on a row, even when SetValues has already supplied an id,
    // because until then the fields hold nothing of that condominium.
    ui->pushButton_gravar->setEnabled(false);
    ui->pushButton_apagar->setEnabled(false);
}

Condominio::~Condominio()
{
    // The two models need no delete here: they are children of the dialog and go with it.
    delete ui;
}

void Condominio::SetValues(Login *conexao, int idcondo)
{
    conn = conexao;
    id_condominio = idcondo;
    lecondominio(idcondo, QString());
    MostraCondominio();
}

// The id wins over the filter: with id 7 the statement ends in id_condominio=:id and filtro has no
// effect, with id 0 it ends in the name condition. The inner joins leave out a condominium whose
// street, or whose street's neighbourhood, has no row.
bool Condominio::lecondominio(int id, const QString &filtro)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtro, QStringLiteral("condominio.nome_condo"), true);
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select condominio.id_condominio, condominio.nome_condo, log_logradouro.log_nome, condominio.numero, "
        "log_bairro.bai_no, condominio.valor, condominio.percentual, condominio.extra, "
        "condominio.log_nu_sequencial from condominio "
        "inner join log_logradouro on condominio.log_nu_sequencial=log_logradouro.log_nu_sequencial "
        "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
        "where %1")
                      .arg(id != 0 ? QStringLiteral("condominio.id_condominio=:id") : nome.condition));
    // This test must stay the same as the one that chose the where clause, since only the
    // placeholders of that branch are in the statement.
    if (id != 0)
        query.bindValue(QStringLiteral(":id"), id);
    else
        nome.bind(query);
    if (!QueryUtility::exec(query)) {
        qWarning() << "Condominio::lecondominio" << query.lastError().text();
        // Without this the rows of the previous query would stay in the list and could be clicked
        // as if they answered this one.
        modalcondominio->clear();
        return false;
    }
    return QueryUtility::fillModel(modalcondominio, query);
}

bool Condominio::lerlogradouro(int log_nu)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select log_logradouro.log_nome, log_bairro.bai_no from log_logradouro "
                                 "inner join log_bairro on log_logradouro.bai_nu_sequencial_ini=log_bairro.bai_nu_sequencial "
                                 "where log_logradouro.log_nu_sequencial=:log"));
    query.bindValue(QStringLiteral(":log"), log_nu);
    if (!QueryUtility::exec(query)) {
        qWarning() << "Condominio::lerlogradouro" << query.lastError().text();
        modallog->clear();
        return false;
    }
    return QueryUtility::fillModel(modallog, query);
}

// Has to run after the model is filled, because QSqlQueryModel takes a header only for a column it
// currently has. After a failed query the model has no columns and the headers are simply not set.
void Condominio::MostraCondominio()
{
    modalcondominio->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Nome do Condomínio"));
    modalcondominio->setHeaderData(ColRua, Qt::Horizontal, QStringLiteral("Rua"));
    modalcondominio->setHeaderData(ColNumero, Qt::Horizontal, QStringLiteral("Número"));
    modalcondominio->setHeaderData(ColBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    modalcondominio->setHeaderData(ColValor, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modalcondominio->setHeaderData(ColPercentual, Qt::Horizontal, QStringLiteral("%"));
    modalcondominio->setHeaderData(ColExtra, Qt::Horizontal, QStringLiteral("Taxa Extra (R$)"));
    QTableView *view = ui->tableView_condominio;
    if (view->model() != modalcondominio)
        view->setModel(modalcondominio);
    // Hidden, not dropped from the query: the click handler still reads both keys from the model.
    view->setColumnHidden(ColId, true);
    view->setColumnHidden(ColLogNu, true);
    // The method runs again after each search, save and delete, so a delegate is created only
    // where the column has none. The view is its parent because setItemDelegateForColumn does not
    // take ownership.
    for (int col : {ColValor, ColExtra})
        if (!view->itemDelegateForColumn(col))
            view->setItemDelegateForColumn(col, new NumberFormatDelegate(view));
    view->resizeColumnsToContents();
}

// Goes further than terminaEdicao: it also empties the search box, the remembered name and the
// street key, so that list-all starts with no trace of the last search.
void Condominio::Clear()
{
    id_condominio = 0;
    nomecondo.clear();
    log_nu_sequencial = 0;
    flag = false;
    ui->label_rua->clear();
    ui->label_bairro->clear();
    for (QLineEdit *e : {ui->lineEdit_nome, ui->lineEdit_numero, ui->lineEdit_valor, ui->lineEdit_perc,
                         ui->lineEdit_extra, ui->lineEdit_buscacondo})
        e->clear();
    flaggravar = true;
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    ui->pushButton_gravar->setEnabled(false);
    ui->pushButton_apagar->setEnabled(false);
}

// The search box and nomecondo are left alone, so ReadNomeCondo still answers after a save or
// delete. Callers that need the id must use it before this call, which sets it to 0.
void Condominio::terminaEdicao()
{
    for (QLineEdit *e : {ui->lineEdit_nome, ui->lineEdit_numero, ui->lineEdit_valor, ui->lineEdit_perc,
                         ui->lineEdit_extra})
        e->clear();
    ui->label_rua->setText(QStringLiteral("[Rua]"));
    ui->label_bairro->setText(QStringLiteral("[Bairro]"));
    flag = false;
    id_condominio = 0;
    ui->pushButton_gravar->setText(QStringLiteral("Gravar"));
    ui->pushButton_gravar->setEnabled(false);
    ui->pushButton_apagar->setEnabled(false);
    flaggravar = true;
}

// Changes only the list and the remembered name. A row already loaded stays in the fields with its
// id, so a save after a new search still writes to that row, even if the list no longer shows it.
void Condominio::on_pushButton_procurar_clicked()
{
    nomecondo = ui->lineEdit_buscacondo->text();
    lecondominio(0, nomecondo);
    MostraCondominio();
}

void Condominio::on_pushButton_mostrartodos_clicked()
{
    // Comes before the query because it ends the loaded row, along with whatever was typed into
    // its fields.
    Clear();
    lecondominio(0, QString());
    MostraCondominio();
}

void Condominio::on_tableView_condominio_clicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= modalcondominio->rowCount())
        return;
    const int row = index.row();
    // Reads from the clicked row whatever column was clicked, hidden key columns included.
    auto valor = [this, row](int col) { return modalcondominio->index(row, col).data(); };
    flag = true;
    log_nu_sequencial = valor(ColLogNu).toInt();
    lerlogradouro(log_nu_sequencial);
    id_condominio = valor(ColId).toInt();
    nomecondo = valor(ColNome).toString();
    ui->lineEdit_nome->setText(nomecondo);
    ui->label_rua->setText(valor(ColRua).toString());
    ui->lineEdit_numero->setText(valor(ColNumero).toString());
    ui->label_bairro->setText(valor(ColBairro).toString());
    // The stored numbers, in the form they are typed.
    Utility::mostrarValor(ui->lineEdit_valor, Money::fromVariant(valor(ColValor)));
    Utility::mostrarPercentual(ui->lineEdit_perc, valor(ColPercentual).toDouble());
    Utility::mostrarValor(ui->lineEdit_extra, Money::fromVariant(valor(ColExtra)));
    // Set by loading alone, not by typing: closing asks for confirmation from here until a save, a
    // delete or list-all, even if no field was changed.
    flaggravar = false;
    ui->pushButton_gravar->setText(QStringLiteral("Atualizar"));
    ui->pushButton_gravar->setEnabled(true);
    ui->pushButton_apagar->setEnabled(true);
}

void Condominio::on_tableView_condominio_activated(const QModelIndex &)
{
}

// Each field is checked before the statement is built, so one unreadable amount leaves the whole
// row as it was. The street is not among the columns written.
void Condominio::on_pushButton_gravar_clicked()
{
    if (id_condominio == 0) {
        Utility::information(this, kTitulo, QStringLiteral("Escolha um Condomínio!!!"));
        return;
    }
    const QString nome = ui->lineEdit_nome->text();
    if (nome.trimmed().isEmpty()) {
        Utility::information(this, kTitulo, QStringLiteral("Digite o nome do Condomínio!!!"));
        return;
    }
    // An empty optional means the text could not be read as an amount, which differs from a valid
    // amount of zero.
    const std::optional<Money> valor = Utility::lerValor(ui->lineEdit_valor);
    if (!valor) {
        Utility::information(this, kTitulo, QStringLiteral("Erro na digitação de valor!!!"));
        return;
    }
    const std::optional<Money> extra = Utility::lerValor(ui->lineEdit_extra);
    if (!extra) {
        Utility::information(this, kTitulo, QStringLiteral("Erro na digitação de valor extra!!!"));
        return;
    }
    const std::optional<double> percentual = Utility::lerPercentual(ui->lineEdit_perc);
    if (!percentual) {
        Utility::information(this, kTitulo, QStringLiteral("Erro na digitação de percentual!!!"));
        return;
    }

    QSqlQuery query;
    query.prepare(QStringLiteral("update condominio set nome_condo=:nome, numero=:numero, valor=:valor, "
                                 "percentual=:percentual, extra=:extra where id_condominio=:id"));
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":numero"), ui->lineEdit_numero->text());
    query.bindValue(QStringLiteral(":valor"), valor->toSql());
    query.bindValue(QStringLiteral(":percentual"), *percentual);
    query.bindValue(QStringLiteral(":extra"), extra->toSql());
    query.bindValue(QStringLiteral(":id"), id_condominio);
    if (!QueryUtility::exec(query)) {
        // The fields keep what was typed, for another try.
        qWarning() << "Condominio: atualização" << query.lastError().text();
        Utility::critical(this, kTitulo, kErroGravacao);
        return;
    }
    // Must come before terminaEdicao sets the id to 0, as lecondominio would then list all
    // condominiums instead of the one just saved, shown with its stored values.
    lecondominio(id_condominio, QString());
    MostraCondominio();
    terminaEdicao();
}

void Condominio::on_pushButton_apagar_clicked()
{
    if (id_condominio == 0)
        return;
    if (!Utility::confirm_btn(kTituloApagar, QStringLiteral("Confirma?")))
        return;

    // The condominium goes with its internal streets, and not while a
    // customer's address lies on one of them: the address would lose its
    // street and the surcharge it is priced with.
    bool emUso = false;
    // Three outcomes leave the block below: emUso when addresses prevent the deletion, gravado
    // when the commit succeeded, and both false when a step failed.
    bool gravado = false;
    {
        // The inner block ends the transaction object before a message box opens, so it does not
        // live on while the operator reads. The address count and both deletes run inside it.
        Transaction tx;
        QSqlQuery uso;
        uso.prepare(QStringLiteral("select count(*) from endereco inner join rua_condominio "
                                   "on endereco.id_ruacondo=rua_condominio.id_ruacondo "
                                   "where rua_condominio.id_condominio=:id"));
        uso.bindValue(QStringLiteral(":id"), id_condominio);
        QSqlQuery ruas;
        ruas.prepare(QStringLiteral("delete from rua_condominio where id_condominio=:id"));
        ruas.bindValue(QStringLiteral(":id"), id_condominio);
        QSqlQuery condo;
        condo.prepare(QStringLiteral("delete from condominio where id_condominio=:id"));
        condo.bindValue(QStringLiteral(":id"), id_condominio);
        // Each branch runs its statement only if the ones before it succeeded. With two addresses
        // found, the count is 2, emUso is set and neither delete is executed; with 0 the streets
        // go first, then the condominium they refer to.
        if (!tx.ok() || !QueryUtility::exec(uso) || !uso.next()) {
            qWarning() << "Condominio: endereços do condomínio" << uso.lastError().text();
        } else if (uso.value(0).toInt() > 0) {
            emUso = true;
        } else if (!QueryUtility::exec(ruas)) {
            qWarning() << "Condominio: ruas do condomínio" << ruas.lastError().text();
        } else if (!QueryUtility::exec(condo)) {
            qWarning() << "Condominio: apagar" << condo.lastError().text();
        } else {
            gravado = tx.commit();
        }
    }
    if (emUso) {
        Utility::information(this, kTituloApagar,
                             QStringLiteral("Existem endereços de clientes nesse condomínio!\n"
                                            "O condomínio não foi apagado."));
        // The row stays loaded, so its fields can still be edited and saved.
        return;
    }
    if (!gravado) {
        Utility::critical(this, kTituloApagar, kErroGravacao);
        return;
    }
    id_condominio = 0;
    lecondominio(0, QString());
    MostraCondominio();
    terminaEdicao();
}

void Condominio::on_pushButton_fechar_clicked()
{
    // With nothing loaded the first test is true and the dialog closes without a question.
    if (flaggravar || Utility::confirm_btn(QStringLiteral("Sair?"), QStringLiteral("Confirma sair sem gravar dados?")))
        close();
}
