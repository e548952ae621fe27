/*
 * Records money moved between the logged-in cashier and a delivery worker, and shows the balance
 * since the cash opening. Each movement is one row in transferencia whose sign gives the
 * direction, so the balance is the plain sum of the rows. Choosing a worker or saving a movement
 * leads to AtualizaTela, which reloads the list through LerTransf and adds it up again.
 */
#include "finance/transferenciarecursos.h"
#include "ui_transferenciarecursos.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "printing/utilities.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

TransferenciaRecursos::TransferenciaRecursos(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TransferenciaRecursos)
    , entregadores(new QSqlQueryModel(this))
    , operacao(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    if (!QueryUtility::LerColaboradores(Role::Entregador, entregadores))
        qWarning() << "TransferenciaRecursos: entregadores não lidos";
    // The placeholder holds position 0 in both boxes; the slots below take position 0 as nothing
    // chosen.
    ui->comboBox_entregador->addItem(tr("Entregadores"), 0);
    Utility::LoadComboBoxInt(ui->comboBox_entregador, 2, 0, entregadores);
    ui->comboBox_operacao->addItem(tr("Selecione Operação"), 0);
    ui->comboBox_operacao->addItem(tr("Transferência para"), 1);
    // The positions matter: on_pushButton_clicked recognises a return by index 2, so an entry
    // inserted above this one would change the sign of what is saved.
    ui->comboBox_operacao->addItem(tr("Devolução de "), 2);
}

TransferenciaRecursos::~TransferenciaRecursos()
{
    delete ui;
}

bool TransferenciaRecursos::LerTransf(int idcaixa, int identrega, QSqlQueryModel *model)
{
    QSqlQuery query;
    // Selects all columns, so AtualizaTela finds them by name and not by position.
    query.prepare(QStringLiteral("select * from transferencia where id_caixa=:idcaixa and id_entrega=:identrega"
                                 " and horario>=:horario"));
    query.bindValue(QStringLiteral(":idcaixa"), idcaixa);
    query.bindValue(QStringLiteral(":identrega"), identrega);
    // Only movements from the opening time onward count; earlier shifts stay out of the list and
    // the balance.
    query.bindValue(QStringLiteral(":horario"), Utility::ConvertHoradoDia(Utility::ler_horarioabertura()));
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerTransf" << query.lastError().text();
        return false;
    }
    // Reached only when the query succeeded; after a failure the model keeps its former rows.
    model->setQuery(query);
    return true;
}

// valor carries its sign: positive for money handed to the worker, negative for money returned.
bool TransferenciaRecursos::GravaTransf(int idcaixa, int identrega, Money valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into transferencia (id_caixa, id_entrega, valor, horario) values"
                                 " (:idcaixa, :identrega, :valor, :horario)"));
    query.bindValue(QStringLiteral(":idcaixa"), idcaixa);
    query.bindValue(QStringLiteral(":identrega"), identrega);
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    query.bindValue(QStringLiteral(":horario"), Clock::epoch());
    if (!QueryUtility::exec(query)) {
        qDebug() << "GravaTransf" << query.lastError().text();
        return false;
    }
    return true;
}

void TransferenciaRecursos::AtualizaTela()
{
    if (!LerTransf(user_id, ui->comboBox_entregador->currentData().toInt(), operacao))
        qWarning() << "TransferenciaRecursos: movimentos não lidos";
    // Taken after the read, since the column positions come from the result now in the model.
    const QSqlRecord colunas = operacao->record();
    const int colValor = colunas.indexOf(QStringLiteral("valor"));
    const int colHorario = colunas.indexOf(QStringLiteral("horario"));
    operacao->setHeaderData(colValor, Qt::Horizontal, tr("Valor (R$)"));
    operacao->setHeaderData(colHorario, Qt::Horizontal, tr("Horário"));
    QTableView *view = ui->tableView_detalhe;
    view->setModel(operacao);
    // Columns are hidden after setModel, as the view must know them first. A name the result lacks
    // gives -1, which the view ignores.
    for (const char *oculta : {"id_transf", "id_caixa", "id_entrega", "id_formapagto", "id_pedido", "total"})
        view->setColumnHidden(colunas.indexOf(QLatin1String(oculta)), true);
    // This method runs on every refresh; the test keeps it from creating another pair of delegates
    // each time, which would pile up until the dialog is destroyed.
    if (!view->itemDelegateForColumn(colValor)) {
        view->setItemDelegateForColumn(colValor, new NumberFormatDelegate(this));
        view->setItemDelegateForColumn(colHorario, new DateFormatDelegate(this));
    }
    view->resizeColumnsToContents();
    // Starts from zero on each refresh. R$50 handed over and R$20 returned are stored as 50 and
    // -20 and show a balance of R$30.
    total = Money();
    for (int row = 0; row < operacao->rowCount(); ++row)
        total += Money::fromVariant(operacao->index(row, colValor).data());
    ui->label_saldo->setText(total.toBr());
}

void TransferenciaRecursos::on_comboBox_entregador_activated(int index)
{
    // The placeholder is no worker, so the list is emptied rather than queried with id 0.
    if (index == 0) {
        operacao->clear();
        return;
    }
    AtualizaTela();
}

void TransferenciaRecursos::on_pushButton_clicked()
{
    // An index of -1 means the box has no current entry, and 0 is the placeholder; neither can be
    // saved.
    if (ui->comboBox_entregador->currentIndex() <= 0 || ui->comboBox_operacao->currentIndex() <= 0) {
        Utility::information(this, tr("Transferência"), tr("Selecione operação e/ou entregador!"));
        return;
    }
    QString motivo;
    // An unreadable amount stops here with the parser's reason, before anything is written.
    const std::optional<Money> digitado = Money::parse(ui->lineEdit->text(), &motivo);
    if (!digitado) {
        Utility::information(this, tr("Transferência"), tr("Corrija valor digitado!") + QLatin1Char('\n') + motivo);
        return;
    }
    // The user types a return without a sign: 30 under "Devolução de" is stored as -30.
    const Money valor = ui->comboBox_operacao->currentIndex() == 2 ? -*digitado : *digitado;
    if (!GravaTransf(user_id, ui->comboBox_entregador->currentData().toInt(), valor))
        Utility::critical(this, tr("Transferência"), tr("Erro na gravação de dados!"));
    // Runs after a failed save too, so the list is read again from the database in both cases.
    AtualizaTela();
}

void TransferenciaRecursos::on_pushButton_2_clicked()
{
    close();
}
