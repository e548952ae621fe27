/*
 * Shows the payroll and one employee's advances for one month, and records, deletes and prints
 * advances. The payroll model is filled in the constructor and again after a salary change; names,
 * salaries and ids on the screen are looked up in it. id_usuario and mes choose what lerVales
 * reads, so the slots that change them call it next, and it redraws the table and the total. A new
 * advance and a salary change lock the employee's usuario row and decide from what the database
 * holds then, not from the models.
 */
#include "finance/vales.h"
#include "ui_vales.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "finance/tecladovalor.h"
#include "printing/buttoncodes.h"
#include "printing/jobkinds.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/calendario.h"
#include "widgets/delegates/jobfunctioncolumndelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidgetItem>

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");
// Payroll columns (LerUsuarios): username, password, id_usuario, nome, tipo,
// salario, id_salario.
enum { FolhaLogin, FolhaSenha, FolhaId, FolhaNome, FolhaTipo, FolhaSalario, FolhaIdSalario };
// Advances list columns (LerAdiantamentoUsuarios).
enum { ValeId, ValeUsuario, ValeCaixa, ValeData, ValeValor };

// Midnight, local time, on the first day of dia's month: 17/03/2024 gives 01/03/2024 00:00. The
// list and the limit check both take their month start from here, so they begin a month at the
// same instant.
QDateTime inicioDoMes(const QDate &dia)
{
    return QDateTime(QDate(dia.year(), dia.month(), 1), QTime(0, 0));
}
} // namespace

// The three models have the dialog as parent. The vale model has not been queried when
// AtualizaTabela first runs here, so the table starts with its headers, one blank row and a zero
// total until an employee is chosen.
Vales::Vales(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Vales)
    , conn(conexao)
    , usuarios(new QSqlQueryModel(this))
    , vale(new QSqlQueryModel(this))
    , modalimpressora(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // Empty flags drop Qt::Dialog, so with a parent this becomes a widget inside it instead of a
    // window of its own.
    setWindowFlags(Qt::WindowFlags());

    mes = inicioDoMes(Clock::today());
    ui->pushButton_data->setText(mes.toString(QStringLiteral("MM/yyyy")));

    // The payroll must be read before the combo box is filled from it. The first entry carries id
    // 0, which the rest of the class takes as nobody chosen.
    lerFolha();
    ui->comboBox_colaborador->addItem(tr("Escolha o Colaborador"), 0);
    for (int row = 0; row < usuarios->rowCount(); ++row)
        ui->comboBox_colaborador->addItem(usuarios->index(row, FolhaNome).data().toString(),
                                          usuarios->index(row, FolhaId).data().toInt());

    if (!QueryUtility::ImpressorasCadastradas(conn, modalimpressora))
        Utility::critical(this, QStringLiteral("Vales"), kErroImpressoras);
    // Starts false, so the warning below appears unless PrinterButton reports that it read the
    // route. Advances can still be recorded without it.
    bool rotaLida = false;
    printer_vale = Utility::PrinterButton(BotaoPrt::Vale, modalimpressora, ui->comboBox_impressora, &rotaLida);
    if (!rotaLida)
        Utility::critical(this, QStringLiteral("Vales"),
                          Utility::impressorasNaoLidas(QStringLiteral("os vales não serão impressos.")));

    AtualizaTabela(vale, usuarios);
    MostraFolha();
    ui->tabWidget->setCurrentIndex(0);
}

// The models go with their QObject parent and conn is borrowed, which leaves ui to free.
Vales::~Vales()
{
    delete ui;
}

// The sum starts again from zero, so the second call after a salary change does not add to the
// earlier total: salaries of 1500,00 and 2000,00 give 3500,00 however often this runs.
void Vales::lerFolha()
{
    if (!QueryUtility::LerUsuarios(usuarios, 1))
        qWarning() << "Vales: folha não lida";
    folha = Money();
    for (int row = 0; row < usuarios->rowCount(); ++row)
        folha += Money::fromVariant(usuarios->index(row, FolhaSalario).data());
    ui->label_folha->setText(tr("Folha de Pagamento: ") + folha.toReais());
}

void Vales::MostraFolha()
{
    // The positions follow the Folha enum. The two blank titles belong to FolhaSenha and FolhaId,
    // which are hidden below; FolhaIdSalario, also hidden, gets no title.
    const QStringList titulos = {tr("Username"), QString(), QString(), tr("Nome"), tr("Função"), tr("Salário (R$)")};
    for (int col = 0; col < titulos.size(); ++col)
        usuarios->setHeaderData(col, Qt::Horizontal, titulos.at(col));
    QTableView *view = ui->tableView_folha;
    // The view has columns to hide once the model is set, so this comes first. The password column
    // must stay among the hidden ones.
    view->setModel(usuarios);
    for (int col : {FolhaSenha, FolhaId, FolhaIdSalario})
        view->hideColumn(col);
    // MostraFolha runs again after a salary change. The delegate on FolhaTipo stands for both, so
    // the pair is created once instead of piling up under the dialog.
    if (!view->itemDelegateForColumn(FolhaTipo)) {
        view->setItemDelegateForColumn(FolhaTipo, new JobFunctionColumnDelegate(this));
        view->setItemDelegateForColumn(FolhaSalario, new NumberFormatDelegate(this));
    }
    view->resizeColumnToContents(FolhaNome);
}

// Reads users by the Folha column positions, so it needs a model filled by LerUsuarios. It serves
// for the employee and for the cashier of an advance.
QString Vales::nomeuser(int id_user, QSqlQueryModel *users)
{
    for (int row = 0; row < users->rowCount(); ++row)
        if (users->index(row, FolhaId).data().toInt() == id_user)
            return users->index(row, FolhaNome).data().toString();
    return QString();
}

// Table row n is row n of dados; the double-click slot relies on that to find the advance, so the
// rows must not be reordered here.
void Vales::AtualizaTabela(QSqlQueryModel *dados, QSqlQueryModel *usuario)
{
    QTableWidget *tabela = ui->tableWidget_colab;
    // clear() removes the header labels together with the items, which is why they are set again
    // on each rebuild.
    tabela->clear();
    tabela->setRowCount(1);
    tabela->setColumnCount(4);
    tabela->setHorizontalHeaderLabels({tr("Data"), tr("Colaborador"), tr("Gerente"), tr("Valor (R$)")});
    total = Money();
    for (int row = 0; row < dados->rowCount(); ++row) {
        // Row 0 already exists from setRowCount(1). With three advances, rows 1 and 2 are
        // inserted; with none, the blank row 0 stays.
        if (row > 0)
            tabela->insertRow(row);
        const auto campo = [dados, row](int col) { return dados->index(row, col).data(); };
        const Money quantia = Money::fromVariant(campo(ValeValor));
        tabela->setItem(row, 0,
                        new QTableWidgetItem(QDateTime::fromSecsSinceEpoch(campo(ValeData).toLongLong())
                                                 .toString(QStringLiteral("dd/MM/yyyy"))));
        tabela->setItem(row, 1, new QTableWidgetItem(nomeuser(campo(ValeUsuario).toInt(), usuario)));
        tabela->setItem(row, 2, new QTableWidgetItem(nomeuser(campo(ValeCaixa).toInt(), usuario)));
        auto *item = new QTableWidgetItem(quantia.toPlain());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tabela->setItem(row, 3, item);
        total += quantia;
    }
    tabela->resizeColumnsToContents();
    // Takes the salario field as it stands, so a change of employee has to set it before calling
    // this.
    ui->pushButton_salario->setText(salario.toReais());
    ui->label_total->setText(tr("Vales: ") + total.toReais());
}

// To be called after a change to id_usuario, to mes or to the stored advances. The month goes as
// epoch seconds, the unit in which vale.data is written.
void Vales::lerVales()
{
    if (!QueryUtility::LerAdiantamentoUsuarios(id_usuario, vale, int(mes.toSecsSinceEpoch())))
        qWarning() << "Vales: vales não lidos";
    AtualizaTabela(vale, usuarios);
}

// Both fields are cleared before the search, so id 0 or a user who is not in the list leaves zeros
// rather than the previous employee's salary.
void Vales::salarioDoUsuario(int id)
{
    salario = Money();
    id_salario = 0;
    for (int row = 0; id != 0 && row < usuarios->rowCount(); ++row) {
        if (usuarios->index(row, FolhaId).data().toInt() == id) {
            salario = Money::fromVariant(usuarios->index(row, FolhaSalario).data());
            id_salario = usuarios->index(row, FolhaIdSalario).data().toInt();
            return;
        }
    }
}

// The salary is looked up before lerVales, because the redraw writes it on the button.
void Vales::on_comboBox_colaborador_activated(int index)
{
    id_usuario = ui->comboBox_colaborador->itemData(index).toInt();
    salarioDoUsuario(id_usuario);
    lerVales();
    ui->pushButton_salario->setText(salario.toReais());
}

// Whatever day the calendar gives is cut to its month, so 17/03 and 31/03 choose the same list.
// mes governs the list alone: a new advance is dated by the clock and does not follow the month
// shown.
void Vales::on_pushButton_data_clicked()
{
    Calendario calendario;
    calendario.SetValues(0);
    calendario.setModal(true);
    calendario.exec();
    mes = inicioDoMes(QDateTime::fromSecsSinceEpoch(calendario.LerData()).date());
    ui->pushButton_data->setText(mes.toString(QStringLiteral("MM/yyyy")));
    lerVales();
}

// The row is not final when this returns: registrarVale still has to commit. hora is stored as
// epoch seconds, which the month's sum compares against.
int Vales::GravarAdiantamento(int id_user, int id_caixa, Money quantia, int modo, qint64 hora)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into vale (id_usuario, id_caixa, data, valor, modo) values"
                                 " (:id_usuario, :id_caixa, :data, :valor, :modo)"));
    query.bindValue(QStringLiteral(":id_usuario"), id_user);
    query.bindValue(QStringLiteral(":id_caixa"), id_caixa);
    query.bindValue(QStringLiteral(":data"), hora);
    query.bindValue(QStringLiteral(":valor"), quantia.toSql());
    query.bindValue(QStringLiteral(":modo"), modo);
    if (!QueryUtility::exec(query)) {
        qDebug() << "GravarAdiantamento" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Lock, sum, compare, insert and commit happen in that order in one transaction; the exits before
// commit leave nothing committed. With a salary of 1500,00 and 1200,00 already advanced, 300,00 is
// accepted and 300,01 is refused.
int Vales::registrarVale(int id_user, Money quantia, qint64 hora, QString *recusa)
{
    Transaction transaction;
    if (!transaction.ok())
        return 0;
    // Advances of one employee wait for each other at every workstation; the
    // salary and the month's advances are read as they stand now.
    QSqlQuery trava;
    // The left join still returns the usuario row, and so takes the lock, for an employee who has
    // no salary row. No row at all means the user does not exist.
    trava.prepare(QStringLiteral("select salario.salario from usuario left join salario on"
                                 " salario.id_user=usuario.id_usuario where usuario.id_usuario=:id for update"));
    trava.bindValue(QStringLiteral(":id"), id_user);
    if (!QueryUtility::exec(trava) || !trava.next()) {
        qDebug() << "registrarVale" << trava.lastError().text();
        return 0;
    }
    const Money limite = Money::fromVariant(trava.value(0));
    // The advance counts in the month it is dated in.
    const QDateTime inicio = inicioDoMes(QDateTime::fromSecsSinceEpoch(hora).date());
    QSqlQuery soma;
    // The range is half open: for 17/03 it runs from 01/03 00:00 up to, but not including, 01/04
    // 00:00. coalesce turns the null sum of a month without advances into 0.
    soma.prepare(QStringLiteral("select coalesce(sum(valor), 0) from vale where id_usuario=:id and data>=:inicio"
                                " and data<:final"));
    soma.bindValue(QStringLiteral(":id"), id_user);
    soma.bindValue(QStringLiteral(":inicio"), inicio.toSecsSinceEpoch());
    soma.bindValue(QStringLiteral(":final"), inicio.addMonths(1).toSecsSinceEpoch());
    if (!QueryUtility::exec(soma) || !soma.next()) {
        qDebug() << "registrarVale" << soma.lastError().text();
        return 0;
    }
    // Reaching the salary exactly is allowed. This exit alone fills recusa, which lets the caller
    // tell a refusal from a failed write.
    if (Money::fromVariant(soma.value(0)) + quantia > limite) {
        if (recusa)
            *recusa = tr("Usuário excede limites para vales");
        return 0;
    }
    const int id = GravarAdiantamento(id_user, user_id, quantia, 0, hora);
    // The id is handed out once the commit succeeded, so a non-zero result means the advance is
    // stored.
    if (id == 0 || !transaction.commit())
        return 0;
    return id;
}

void Vales::on_pushButton_valor_clicked()
{
    // Taken once, so the stored advance and its print job carry the same time.
    const qint64 agora = Clock::epoch();
    if (id_usuario == 0) {
        Utility::critical(this, tr("Escolha o Colaborador"), tr("Escolha um Colaborador"));
        return;
    }
    // abs() makes a typed -50,00 count as 50,00, so the next check has zero left to turn away.
    valor = Utility::lerValorTeclado(valor).value_or(valor).abs();
    if (!valor.isPositive()) {
        Utility::critical(this, tr("Vale"), tr("Digite o valor do vale!"));
        return;
    }
    QString recusa;
    const int id = registrarVale(id_usuario, valor, agora, &recusa);
    if (id != 0) {
        // Printing follows the commit inside registrarVale. A job that cannot be queued is
        // reported and the advance stays recorded.
        if (Utility::ImprimePedido(conn, id, printer_vale, JobKind::Vale, 0, agora))
            Utility::spoolerPedido(printer_vale);
        else
            Utility::critical(this, QStringLiteral("Vale"), Utility::textoImpressaoNaoNaFila(QStringLiteral("o vale")));
    }
    lerVales();
    // A refusal also returns id 0, so recusa has to be tested first or the operator would read of
    // a write error.
    if (!recusa.isEmpty())
        Utility::critical(this, tr("Valor excedeu limite"), recusa);
    else if (id == 0)
        Utility::critical(this, tr("Vale"), tr("Erro na gravação de dados!"));
}

// Returns 0 for success, the reverse of registrarVale, where 0 means nothing was recorded. With
// nobody chosen it reports failure without touching the database.
int Vales::GravarSalario(int, int id_user, Money novo)
{
    if (id_user == 0)
        return 1;
    // One row per user, whatever this screen read before: the row is looked
    // up again under the user's lock.
    Transaction transaction;
    QSqlQuery trava;
    // The lock is on usuario because the employee may have no salary row to lock yet; without it
    // two workstations could both insert one. registrarVale locks the same row, so a salary cannot
    // change between its check and its commit.
    trava.prepare(QStringLiteral("select id_usuario from usuario where id_usuario=:id for update"));
    trava.bindValue(QStringLiteral(":id"), id_user);
    QSqlQuery atual;
    atual.prepare(QStringLiteral("select id_salario from salario where id_user=:id order by id_salario limit 1"));
    atual.bindValue(QStringLiteral(":id"), id_user);
    // The order of the conditions matters: the salary row is looked up after the lock is held.
    if (!transaction.ok() || !QueryUtility::exec(trava) || !trava.next() || !QueryUtility::exec(atual)) {
        qDebug() << "GravarSalario" << trava.lastError().text() << atual.lastError().text();
        return 1;
    }
    QSqlQuery grava;
    // :id means the salary row in the update and the user in the insert; :salario is common to
    // both and is bound after the branch.
    if (atual.next()) {
        grava.prepare(QStringLiteral("update salario set salario=:salario where id_salario=:id"));
        grava.bindValue(QStringLiteral(":id"), atual.value(0).toInt());
    } else {
        grava.prepare(QStringLiteral("insert into salario (id_user, salario) values (:id, :salario)"));
        grava.bindValue(QStringLiteral(":id"), id_user);
    }
    grava.bindValue(QStringLiteral(":salario"), novo.toSql());
    if (!QueryUtility::exec(grava)) {
        qDebug() << "GravarSalario" << grava.lastError().text();
        return 1;
    }
    return transaction.commit() ? 0 : 1;
}

void Vales::on_pushButton_salario_clicked()
{
    const Money novo = Utility::lerValorTeclado(salario).value_or(salario).abs();
    if (novo != salario) {
        if (GravarSalario(id_salario, id_usuario, novo) != 0) {
            Utility::critical(this, tr("Salário"), tr("Erro na gravação de dados!!!"));
        } else {
            // The payroll total and id_salario come from the reloaded list, since a first salary
            // has just created its row. salario is then set to the saved value.
            lerFolha();
            MostraFolha();
            salarioDoUsuario(id_usuario);
            salario = novo;
            lerVales();
        }
    }
    // Runs on all paths, so after a failed write the button shows the old salary again.
    ui->pushButton_salario->setText(salario.toReais());
}

void Vales::on_tableWidget_colab_doubleClicked(const QModelIndex &index)
{
    // An empty list still shows one blank row, which has no counterpart in the model.
    if (!index.isValid() || index.row() >= vale->rowCount())
        return;
    const int id = vale->index(index.row(), ValeId).data().toInt();
    if (id == 0)
        return;
    // An advance is money handed out: removing it takes a supervisor, and
    // the removal is audited.
    Utility::Autorizador quem{user_id, user_logado, user_nome};
    if (!Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this, tr("Apagar Vale"), tr("Senha Incorreta"),
                                     &quem))
        return;
    const QString autorizou = quem.nome;
    if (!Utility::confirm_btn(tr("Apagar Vale"), tr("Confirma apagar vale?"), this))
        return;
    // Amount and owner are taken before the deletion, because the audit text needs them and
    // lerVales replaces the model's rows at the end.
    const Money quantia = Money::fromVariant(vale->index(index.row(), ValeValor).data());
    const QString dono = nomeuser(vale->index(index.row(), ValeUsuario).data().toInt(), usuarios);
    if (!QueryUtility::DeleteIdTable(id, QStringLiteral("vale"), QStringLiteral("id_vale"))) {
        Utility::critical(this, tr("Apagar Vale"), tr("Erro na gravação de dados!"));
    } else {
        // Written after a successful deletion. The four texts go in one arg() call, which replaces
        // them in a single pass, so a name containing something like %4 is kept as it is.
        QueryUtility::gravaAuditoria(tr("Vale %1 de %2 (R$ %3) apagado por %4, autorizado por %5")
                                         .arg(id)
                                         .arg(dono, quantia.toPlain(), user_logado, autorizou),
                                     false);
    }
    lerVales();
}

// The choice is stored first and printer_vale resolved again after it, so the next advance uses
// the new route.
void Vales::on_comboBox_impressora_activated(const QString &)
{
    QueryUtility::SetarImpressora(conn, BotaoPrt::Vale, ui->comboBox_impressora, hostname);
    printer_vale = Utility::PrinterButton(BotaoPrt::Vale, modalimpressora, ui->comboBox_impressora);
}
