/*
 * Lists customers and their vouchers by one search text, and issues or deletes vouchers in the
 * voucher table. SetValues has to succeed first: it settles who may work here, creates the models
 * and runs the first search. A double click on a customer issues a voucher, one on a voucher
 * deletes it, and once the database has been written to, the search runs again to show what it now
 * holds. An empty uso column marks a voucher as unspent, and the insert, the list check and the
 * delete depend on that.
 */
#include "checkout/voucher.h"
#include "ui_voucher.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/inputkeypad.h"
#include "widgets/keypad.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

Voucher::Voucher(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Voucher)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

Voucher::~Voucher()
{
    delete ui;
}

bool Voucher::SetValues(Login *c, const QString &texto)
{
    conn = c;
    // Vouchers are money: only an administrator or manager issues them, or
    // someone one of them authorises here.
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, QStringLiteral("Voucher"))) {
        // No models exist yet at this point, so the disabled dialog also keeps the operator from
        // reaching the lists.
        setEnabled(false);
        return false;
    }
    ui->lineEdit_procura->setText(texto);
    // Owned by the dialog through their parent. They have to exist before the search below, which
    // gives up while usuarios is null.
    usuarios = new QSqlQueryModel(this);
    vouchers = new QSqlQueryModel(this);
    sortUsuarios = new QSortFilterProxyModel(this);
    // Column 3 is the amount. The view does not take ownership of a delegate, hence the parent.
    ui->tableView_vouchers->setItemDelegateForColumn(3, new NumberFormatDelegate(this));
    on_pushButton_procura_clicked();
    return true;
}

bool Voucher::gravarVoucher(int cliente, int idUser, Money valor)
{
    // Being static, this has no conn to use; the query runs on Qt's default database connection.
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into voucher (idCliente, data, uso, valor, usuario) values "
                                 "(:cliente, :data, '', :valor, :usuario)"));
    query.bindValue(QStringLiteral(":cliente"), cliente);
    // Bound as text with the day first and a two-digit year, so comparing such texts does not put
    // them in order of time.
    query.bindValue(QStringLiteral(":data"), Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")));
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    query.bindValue(QStringLiteral(":usuario"), idUser);
    if (!QueryUtility::exec(query)) {
        qDebug() << "Voucher::gravarVoucher" << query.lastError().text();
        return false;
    }
    return true;
}

void Voucher::on_pushButton_procura_clicked()
{
    // Without a successful SetValues there are no models to fill.
    if (!usuarios)
        return;
    procura = ui->lineEdit_procura->text();
    // A list that could not be read is said so, not shown as "nobody".
    bool lido = QueryUtility::LerClientebyNome(conn, procura, usuarios);
    const QList<QPair<int, QString>> headers = {{1, QStringLiteral("Nome")}, {2, QStringLiteral("Fone")},
                                                {3, QStringLiteral("Celular")}, {4, QStringLiteral("E-mail")},
                                                {6, QStringLiteral("RG")}, {7, QStringLiteral("CPF")},
                                                {8, QStringLiteral("Nascimento")}};
    // QSqlQueryModel refuses a header for a column it does not have, so the labels are set after
    // the read.
    for (const auto &h : headers)
        usuarios->setHeaderData(h.first, Qt::Horizontal, h.second);
    sortUsuarios->setDynamicSortFilter(true);
    sortUsuarios->setSourceModel(usuarios);
    ui->tableView_usuarios->setModel(sortUsuarios);
    ui->tableView_usuarios->setSortingEnabled(true);
    // Hidden but still needed: column 0 holds the customer's number, which the double click reads.
    ui->tableView_usuarios->hideColumn(0);
    ui->tableView_usuarios->hideColumn(5);

    // The call stands before the && so that the vouchers are read even when the customers failed.
    // Either failure leads to the one message below.
    lido = QueryUtility::LerVoucherbyNome(conn, procura, vouchers) && lido;
    const QList<QPair<int, QString>> vheaders = {{2, QStringLiteral("Nome")}, {3, QStringLiteral("Valor (R$)")},
                                                 {4, QStringLiteral("Emissão")}, {5, QStringLiteral("Uso")},
                                                 {6, QStringLiteral("Usuário")}};
    for (const auto &h : vheaders)
        vouchers->setHeaderData(h.first, Qt::Horizontal, h.second);
    ui->tableView_vouchers->setModel(vouchers);
    // Column 0 is the voucher's id, by which the delete finds it.
    ui->tableView_vouchers->hideColumn(0);
    ui->tableView_vouchers->hideColumn(1);
    if (!lido)
        Utility::critical(this, QStringLiteral("Voucher"),
                          QStringLiteral("Erro na leitura dos clientes: as listas podem estar incompletas."));
}

void Voucher::on_tableView_usuarios_doubleClicked(const QModelIndex &index)
{
    // The view shows the sorted proxy. Its row has to be mapped back before usuarios is read, or
    // after sorting the voucher would go to another customer.
    const int row = sortUsuarios->mapToSource(index).row();
    idCliente = usuarios->index(row, 0).data().toInt();
    nome = usuarios->index(row, 1).data().toString();
    ui->label_voucher->setText(QStringLiteral("Emitir voucher para %1").arg(nome));
    Money valor;
    Utility::inputKeypad(&valor, this);
    // The amount is tested first, so zero or less ends here without a question.
    if (valor.isPositive()
        && Utility::confirm_btn(QStringLiteral("Emitir Voucher"),
                                QStringLiteral("Confirma emissão de Voucher de R$%1\npara %2")
                                    .arg(valor.toPlain())
                                    .arg(nome),
                                this)) {
        // Nothing on the list would show that the voucher is missing.
        if (!gravarVoucher(idCliente, user_id, valor))
            Utility::critical(this, QStringLiteral("Emitir Voucher"), QStringLiteral("Erro ao emitir o voucher!"));
        on_pushButton_procura_clicked();
    }
    // Reached on every path, so the customer's name does not stay in the label after a cancelled
    // issue.
    ui->label_voucher->setText(QStringLiteral("Vouchers Emitidos"));
}

void Voucher::on_tableView_vouchers_doubleClicked(const QModelIndex &index)
{
    // This view sits directly on vouchers with no proxy between, so the row needs no mapping.
    const int row = index.row();
    // Column 5 is uso as it stood when the list was read. This check spares a pointless question;
    // the condition in the delete decides.
    if (!vouchers->index(row, 5).data().toString().isEmpty()) {
        Utility::information(this, QStringLiteral("Operação INválida"), QStringLiteral("Voucher usado não pode ser apagado!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar"), QStringLiteral("Confirma apagar voucher?"), this))
        return;
    const int id = vouchers->index(row, 0).data().toInt();
    // Delete only while still unspent: the payment dialog may have spent it
    // since the list was read.
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from voucher where idVoucher=:id and uso=''"));
    query.bindValue(QStringLiteral(":id"), id);
    // A statement that runs but matches no row is no SQL error, so it is told apart by the row
    // count. That happens when the voucher was spent or already deleted since the list was read.
    if (!QueryUtility::exec(query)) {
        qWarning() << "Voucher delete" << query.lastError().text();
        Utility::critical(this, QStringLiteral("Apagar"), QStringLiteral("Erro na gravação de dados!"));
    } else if (query.numRowsAffected() == 0)
        Utility::information(this, QStringLiteral("Operação INválida"), QStringLiteral("Voucher usado não pode ser apagado!"));
    on_pushButton_procura_clicked();
}
