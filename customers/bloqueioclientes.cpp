/*
 * Searches customers by one text and shows two lists, the customers found and the blocks found,
 * from which a customer is blocked or unblocked. SetValues must come first: it creates the models
 * and runs the first search. A double-click on a customer sets idCliente and enables the button,
 * which then checks the block table again before it writes. The changes end in a new search, which
 * refills both lists and drops the choice through semEscolha, so idCliente does not outlive the
 * rows it was picked from.
 */
#include "customers/bloqueioclientes.h"
#include "ui_bloqueioclientes.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kErroBloqueios = QStringLiteral("Erro na leitura dos bloqueios do cliente!");
const QString kTituloLista = QStringLiteral("Usuários Bloqueados");
// The reason column holds at most this many characters.
constexpr int kMotivoMax = 255;

// Columns of the blocked list (QueryUtility::LerBloqueadobyNome).
enum BloqCol { BloqCliente = 0, BloqNome, BloqFone, BloqCelular, BloqEmail, BloqObs, BloqRg, BloqCpf, BloqNasc,
               BloqData, BloqMotivo, BloqUsuario, BloqId };
} // namespace

BloqueioClientes::BloqueioClientes(QWidget *parent)
    : QDialog(parent), ui(new Ui::BloqueioClientes)
{
    ui->setupUi(this);
    // Stays off until a double-click picks a customer who is not blocked; semEscolha turns it off
    // again.
    ui->pushButton_bloquear->setEnabled(false);
    ui->lineEdit_motivo->setMaxLength(kMotivoMax);
    for (QTableView *v : {ui->tableView_usuarios, ui->tableView_bloqueados}) {
        v->verticalHeader()->hide();
        v->horizontalHeader()->setMaximumSectionSize(260);
    }
}

BloqueioClientes::~BloqueioClientes()
{
    delete ui;
}

void BloqueioClientes::SetValues(Login *conexao, const QString &telefone)
{
    conn = conexao;
    // Set before the search at the end of this method, which takes its text from this field.
    ui->lineEdit_procura->setText(telefone);
    usuarios = new QSqlQueryModel(this);
    sortUsuarios = new QSortFilterProxyModel(this);
    bloqueados = new QSqlQueryModel(this);
    ui->tableView_bloqueados->setItemDelegateForColumn(BloqData, new DateFormatDelegate(this));
    on_pushButton_buscar_clicked();
}

bool BloqueioClientes::bloquearCliente(int cliente, int idUser, const QString &motivo)
{
    // Inserts without looking for an earlier block; the button handler asks lerBloqueadobyId
    // first, and another caller has to do the same.
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO bloqueados (idCliente, data, motivo, usuario) "
                                 "VALUES (:idCliente, :data, :motivo, :usuario)"));
    query.bindValue(QStringLiteral(":idCliente"), cliente);
    query.bindValue(QStringLiteral(":data"), Clock::epoch());
    query.bindValue(QStringLiteral(":motivo"), motivo);
    query.bindValue(QStringLiteral(":usuario"), idUser);
    const bool ok = QueryUtility::exec(query);
    qDebug() << query.lastError().text();
    return ok;
}

void BloqueioClientes::semEscolha()
{
    // Zero stands for no customer chosen, and the button handler tests for it. Number, label and
    // button change together here so that they cannot disagree.
    idCliente = 0;
    ui->label_bloquear->setText(kTituloLista);
    ui->pushButton_bloquear->setEnabled(false);
}

void BloqueioClientes::on_pushButton_buscar_clicked()
{
    // No models exist before SetValues has run, so there is nothing to fill.
    if (!usuarios)
        return;
    procura = ui->lineEdit_procura->text();

    // A list that could not be read is said so, not shown as "nobody".
    bool lido = QueryUtility::LerClientebyNome(conn, procura, usuarios);
    const QList<QPair<int, QString>> titulos = {{1, QStringLiteral("Nome")}, {2, QStringLiteral("Fone")},
                                                {3, QStringLiteral("Celular")}, {4, QStringLiteral("E-mail")},
                                                {6, QStringLiteral("RG")}, {7, QStringLiteral("CPF")},
                                                {8, QStringLiteral("Nascimento")}};
    for (const auto &t : titulos)
        usuarios->setHeaderData(t.first, Qt::Horizontal, t.second);
    sortUsuarios->setDynamicSortFilter(true);
    sortUsuarios->setSourceModel(usuarios);
    // Has to be found out before setModel, after which the two are equal. It is true for the first
    // search only, so later searches keep the header the operator sorted by.
    const bool primeiraVez = ui->tableView_usuarios->model() != sortUsuarios;
    ui->tableView_usuarios->setModel(sortUsuarios);
    // Enabling sorting sorts at once by the header's current column; the indicator of -1 set below
    // on the first search puts the proxy back to the order of the source rows.
    ui->tableView_usuarios->setSortingEnabled(true);
    // The order of the search until the operator sorts by a header.
    if (primeiraVez)
        ui->tableView_usuarios->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView_usuarios->hideColumn(0);
    ui->tableView_usuarios->hideColumn(5);
    ui->tableView_usuarios->resizeColumnsToContents();

    // The call stands left of && on purpose: the other way round, a failed first read would skip
    // it and leave the blocked list with the rows of the earlier search.
    lido = QueryUtility::LerBloqueadobyNome(conn, procura, bloqueados) && lido;
    const QList<QPair<int, QString>> colunas = {{BloqNome, QStringLiteral("Nome")}, {BloqFone, QStringLiteral("Fone")},
                                                {BloqCelular, QStringLiteral("Celular")},
                                                {BloqData, QStringLiteral("Data")},
                                                {BloqMotivo, QStringLiteral("Motivo")},
                                                {BloqUsuario, QStringLiteral("Usuário")}};
    for (const auto &c : colunas)
        bloqueados->setHeaderData(c.first, Qt::Horizontal, c.second);
    ui->tableView_bloqueados->setModel(bloqueados);
    for (int c : {int(BloqCliente), int(BloqEmail), int(BloqObs), int(BloqRg), int(BloqCpf), int(BloqNasc), int(BloqId)})
        ui->tableView_bloqueados->hideColumn(c);
    ui->tableView_bloqueados->resizeColumnsToContents();

    // Done before the message below, so no customer from the previous rows stays chosen while it
    // is open.
    semEscolha();
    if (!lido)
        Utility::critical(this, QStringLiteral("Clientes"),
                          QStringLiteral("Erro na leitura dos clientes: as listas podem estar incompletas."));
}

void BloqueioClientes::on_tableView_usuarios_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !usuarios)
        return;
    // The index belongs to the sorting proxy. After a sort, the first row on screen may be row 7
    // of usuarios, and using the row unmapped would pick another customer.
    const int row = sortUsuarios->mapToSource(index).row();
    // The choice is made first and withdrawn by semEscolha if the checks below find a block or
    // cannot read the table.
    idCliente = usuarios->index(row, 0).data().toInt();
    ui->label_bloquear->setText(QStringLiteral("Bloquear %1?").arg(usuarios->index(row, 1).data().toString()));
    ui->pushButton_bloquear->setEnabled(true);
    // Looks through the blocks already on screen, so that a hit there spares the query.
    bool bloqueado = false;
    for (int r = 0; r < bloqueados->rowCount() && !bloqueado; ++r)
        bloqueado = bloqueados->index(r, BloqCliente).data().toInt() == idCliente;
    // The list shows at most 20 blocks of the search: the table decides.
    const int naTabela = bloqueado ? 1 : QueryUtility::lerBloqueadobyId(idCliente);
    // Above zero means blocked, below zero means the table could not be read, and zero leaves the
    // customer chosen. A failed read must not pass for "not blocked", so it withdraws the choice
    // too.
    if (naTabela > 0) {
        semEscolha();
        Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Cliente já está bloqueado!"));
    } else if (naTabela < 0) {
        semEscolha();
        Utility::critical(this, QStringLiteral("Bloqueio de Clientes"), kErroBloqueios);
    }
}

void BloqueioClientes::on_pushButton_bloquear_clicked()
{
    if (idCliente == 0) {
        Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Escolha o cliente!"));
        return;
    }
    const QString motivo = ui->lineEdit_motivo->text();
    if (motivo.isEmpty()) {
        Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Escreva o motivo!"));
        return;
    }
    // Blocked meanwhile at another workstation: one block is enough.
    const int bloqueado = QueryUtility::lerBloqueadobyId(idCliente);
    if (bloqueado < 0) {
        // The customer stays picked and the reason typed, to try again.
        Utility::critical(this, QStringLiteral("Bloqueio de Clientes"), kErroBloqueios);
        return;
    }
    if (bloqueado > 0) {
        // The choice is dropped before the message, and the search after it brings the block made
        // elsewhere into the list.
        semEscolha();
        Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Cliente já está bloqueado!"));
        on_pushButton_buscar_clicked();
        return;
    }
    // user_id goes into the column usuario, as the user who made the block.
    if (!bloquearCliente(idCliente, user_id, motivo)) {
        // The customer stays picked and the reason typed, to try again.
        Utility::critical(this, QStringLiteral("Bloqueio de Clientes"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The search also resets idCliente and disables the button, so a second click cannot block the
    // same customer again. The reason is cleared only here, once the block is stored.
    on_pushButton_buscar_clicked();
    ui->lineEdit_motivo->clear();
}

void BloqueioClientes::on_tableView_bloqueados_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !bloqueados)
        return;
    // The authorisation, for the Admin or Gerente role, comes before the question; a refusal ends
    // here with nothing changed.
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, QStringLiteral("Trocar Usuário")))
        return;
    if (!Utility::confirm_btn(QStringLiteral("Apagar"), QStringLiteral("Confirma desbloquear cliente?"), this))
        return;
    // This view has no proxy, so its row is used as it stands. The id is that of the block and not
    // of the customer: only the block clicked is deleted.
    const int id = bloqueados->index(index.row(), BloqId).data().toInt();
    if (!QueryUtility::DeleteIdTable(id, QStringLiteral("bloqueados"), QStringLiteral("idBloqueados")))
        Utility::critical(this, QStringLiteral("Bloqueio de Clientes"), QStringLiteral("Erro na gravação de dados!"));
    // Runs after a failed delete too, so the list shows what is still blocked.
    on_pushButton_buscar_clicked();
}
