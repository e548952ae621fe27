/*
 * Keeps a register of bills to pay, lists the open and the paid ones, records payments and exports
 * the paid list as CSV. Each list follows the same path: a statement fills a query model, a sort
 * proxy wraps it and a table view shows it, so every reload is followed by binding the views
 * again. The form's state lives in members: a current bill id of zero means that saving inserts,
 * any other id means that saving rewrites that bill. Slots read values back from the displayed
 * text, so the wording and formats of the select statement are part of the logic. Paying a bill
 * adds a row to contaspagas and either closes the bill or moves it to its next due date, both in
 * one transaction.
 */
#include "finance/contasapagar.h"
#include "ui_contasapagar.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/filechooser.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "finance/tecladovalor.h"
#include "widgets/calendario.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTextStream>

namespace {
// Columns of the registered and to-pay lists.
enum { ColId, ColData, ColDescricao, ColValor, ColPeriodo, ColPagamento };
// Columns of the paid list.
enum { PagaData, PagaDescricao, PagaValor };

// The column order must match the ColId to ColPagamento enum. The texts are parsed again later:
// the date as dd/MM/yyyy, the period by periodoDoTexto, the amount by valorFormatado, and 'Boleto
// Bancário' to set the checkbox, so changing one here means changing its reader too. The trailing
// space is needed because callers append their "where" directly.
const char kSelectContas[] =
    "select id_conta, from_unixtime(data,'%d/%m/%Y') as Data, observacao as Descrição, FORMAT(valor, 2) as"
    " 'Valor(R$)', case periodo when 0 then 'Único' when 1 then 'Semanal' when 2 then 'Mensal' end as Período,"
    " case modopagto when 0 then 'Dinheiro' when 1 then 'Boleto Bancário' end as Pagamento from contasapagar ";

// Reverses the period "case" of kSelectContas: "Semanal" gives 1, "Mensal" gives 2. "Único", an
// empty text or anything else gives 0, a bill that does not repeat.
int periodoDoTexto(const QString &texto)
{
    if (texto == QStringLiteral("Semanal"))
        return 1;
    if (texto == QStringLiteral("Mensal"))
        return 2;
    return 0;
}

// A CSV field as the program's CSV reader reads it back: quoted when it
// holds the separator, a quote or a line break, inner quotes doubled.
QString campoCsv(const QString &texto)
{
    // Plain text goes out untouched. A description such as Luz; "casa" takes the other path and
    // becomes "Luz; ""casa""", which still reads back as one field.
    if (!texto.contains(QLatin1Char(';')) && !texto.contains(QLatin1Char('"')) && !texto.contains(QLatin1Char('\n'))
        && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}
} // namespace

ContasaPagar::ContasaPagar(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ContasaPagar)
{
    mescontaspagas = Clock::epoch();
    datapagas = QDateTime::fromSecsSinceEpoch(mescontaspagas);
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    // The query and the models must exist before the first tab is made current further down,
    // because that slot clears and fills them.
    query = std::make_unique<QSqlQuery>();
    modal = new QSqlQueryModel(this);
    contas = new QSqlQueryModel(this);
    pagas = new QSqlQueryModel(this);
    gerente = new QSqlQueryModel(this);
    sortModal = new QSortFilterProxyModel(this);
    sortContas = new QSortFilterProxyModel(this);
    sortPagas = new QSortFilterProxyModel(this);

    if (!QueryUtility::LerGerenteTelegram(gerente))
        Utility::critical(this, tr("Contas a pagar"), tr("Erro na leitura dos gerentes!"));
    ui->calendarWidget->setMinimumDate(Clock::today());
    ui->comboBox_mgr->addItem(tr("Gerente/Adm"), QString());
    // Column 0 of the managers' query is the visible name and column 1 is kept as the item's data.
    // That data is what gets saved in the configuration, so the choice does not depend on the
    // position in the list.
    for (int row = 0; row < gerente->rowCount(); ++row)
        ui->comboBox_mgr->addItem(gerente->index(row, 0).data().toString(), gerente->index(row, 1).data().toString());
    QString escolhido;
    QueryUtility::LerConfig(ConfigTag::GerenteContas, &escolhido);
    // The saved value is matched exactly against the item data. When no manager carries it,
    // findData returns -1 and the box shows no selection.
    if (!escolhido.isEmpty())
        ui->comboBox_mgr->setCurrentIndex(ui->comboBox_mgr->findData(escolhido, Qt::UserRole, Qt::MatchExactly
                                                                                              | Qt::MatchCaseSensitive));

    lerCadastroContasapagar(modal);
    ui->pushButton_datapagas->setText(tr("A partir de ") + datapagas.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_valor->setText(tr("Valor (R$)"));
    // The form opens on the paid list: making the first tab current reads
    // the bills to pay and sets the tables up.
    ui->tabWidget->setCurrentIndex(0);

    // Descriptions wrap to the column width, so row heights are computed again whenever a column
    // is resized.
    for (QTableView *view : {ui->tableView_contas, ui->tableView_pagas, ui->tableView_contasapagar})
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, view, &QTableView::resizeRowsToContents);
}

ContasaPagar::~ContasaPagar()
{
    delete ui;
}

void ContasaPagar::SetValues(Login *conexao)
{
    conn = conexao;
}

// Runs the statement already prepared and bound in the shared query, so each reader must prepare
// and bind before calling it. On failure the error is logged under the label and the query is
// still handed to the model, which then shows no rows instead of stale ones.
void ContasaPagar::executar(const char *rotulo, QSqlQueryModel *destino)
{
    if (!QueryUtility::exec(*query))
        qDebug() << rotulo << query->lastError().text();
    destino->setQuery(*query);
}

// Reads every open bill whatever its due date, unlike lerContas, which limits the list to a range
// of dates.
void ContasaPagar::lerCadastroContasapagar(QSqlQueryModel *destino)
{
    query->prepare(QString::fromUtf8(kSelectContas) + QStringLiteral("where pago=0"));
    executar("lercontasapagar", destino);
}

// Both limits are seconds since the epoch and both are inclusive. A status of 0 selects open bills
// and 1 selects those paid off.
void ContasaPagar::lerContas(int status, qint64 inicio, qint64 final, QSqlQueryModel *destino)
{
    query->prepare(QString::fromUtf8(kSelectContas)
                   // By the stored moment: "Data", the listed text, would sort
                   // the day of the month first.
                   + QStringLiteral("where pago=:status and data>=:inicio and data<=:final"
                                    " order by contasapagar.data asc"));
    query->bindValue(QStringLiteral(":status"), status);
    query->bindValue(QStringLiteral(":inicio"), inicio);
    query->bindValue(QStringLiteral(":final"), final);
    executar("lerContas", destino);
}

void ContasaPagar::lerContasPagas(QSqlQueryModel *destino)
{
    // Paid bills store a calendar date, not seconds, so the limits are bound as yyyy-MM-dd text.
    // The range covers one month with both ends included: starting on 2024-01-31 it ends on
    // 2024-02-29, as addMonths stops at the last day of a shorter month.
    const QDate inicio = datapagas.date();
    query->prepare(QStringLiteral("select data as Data, observacao as Descrição, FORMAT(valor, 2) as 'Valor(R$)' from"
                                  " contaspagas where data>=:inicio and data<=:final order by data asc"));
    query->bindValue(QStringLiteral(":inicio"), inicio.toString(QStringLiteral("yyyy-MM-dd")));
    query->bindValue(QStringLiteral(":final"), inicio.addMonths(1).toString(QStringLiteral("yyyy-MM-dd")));
    executar("lerContas", destino);
}

// Inserts when the id is 0, otherwise rewrites that bill. Returns the id of the stored bill, or 0
// when nothing was stored, which the caller reports as an error.
int ContasaPagar::GravarConta(int id, qint64 data, const QString &obs, Money quantia, int repeticao, bool boleto)
{
    QSqlQuery grava;
    if (id != 0) {
        // Only an open bill is rewritten: one paid off meanwhile stays as paid.
        grava.prepare(QStringLiteral("UPDATE `contasapagar` SET data=:data,observacao=:observacao,valor=:valor,"
                                     "periodo=:periodo, modopagto=:modopagto, dia_vencimento=:dia WHERE id_conta=:id"
                                     " and pago=0"));
        grava.bindValue(QStringLiteral(":id"), id);
    } else {
        grava.prepare(QStringLiteral("insert into contasapagar (data, observacao, pago, valor, periodo, modopagto,"
                                     " dia_vencimento) values (:data, :observacao, 0, :valor, :periodo, :modopagto,"
                                     " :dia)"));
    }
    grava.bindValue(QStringLiteral(":data"), data);
    grava.bindValue(QStringLiteral(":observacao"), obs);
    grava.bindValue(QStringLiteral(":valor"), quantia.toSql());
    grava.bindValue(QStringLiteral(":periodo"), repeticao);
    grava.bindValue(QStringLiteral(":modopagto"), boleto ? 1 : 0);
    // The day of the month a monthly bill keeps coming due on.
    grava.bindValue(QStringLiteral(":dia"), QDateTime::fromSecsSinceEpoch(data).date().day());
    if (!QueryUtility::exec(grava)) {
        qDebug() << "GravarConta" << grava.lastError().text();
        return 0;
    }
    if (id == 0)
        return grava.lastInsertId().toInt();
    // The database counts changed rows, not matched ones, so a count of zero is not yet a failure;
    // the select below tells the cases apart. A bill still open counts as saved, and one no longer
    // open gives 0.
    if (grava.numRowsAffected() > 0)
        return id;
    // Nothing changed: the same values again, or a bill paid off or deleted
    // meanwhile, which is not rewritten.
    QSqlQuery aberta;
    aberta.prepare(QStringLiteral("select id_conta from contasapagar where id_conta=:id and pago=0"));
    aberta.bindValue(QStringLiteral(":id"), id);
    return QueryUtility::exec(aberta) && aberta.next() ? id : 0;
}

// Gives the next due date at midnight: seven days later for period 1, the next month for period 2,
// the same day for anything else. For a monthly bill with day 31, 31 January 2024 leads to 29
// February, and from there to 31 March, because the wanted day comes from the stored column and
// not from the shortened date. Without a stored day (0) the current day of the month is used.
QDateTime ContasaPagar::proximoVencimento(const QDateTime &vencimento, int repeticao, int dia)
{
    const QDate atual = vencimento.date();
    if (repeticao == 1)
        return QDateTime(atual.addDays(7), QTime(0, 0));
    if (repeticao == 2) {
        // Steps from the first of the month, which exists in every month, so the day is shortened
        // only once, by qMin below.
        const QDate mes = QDate(atual.year(), atual.month(), 1).addMonths(1);
        const int alvo = dia > 0 ? dia : atual.day();
        return QDateTime(QDate(mes.year(), mes.month(), qMin(alvo, mes.daysInMonth())), QTime(0, 0));
    }
    return QDateTime(atual, QTime(0, 0));
}

// Undoes the thousands separators of FORMAT(valor, 2): "1,234.50" becomes "1234.50" before
// parsing. Text that does not parse gives a zero amount.
Money ContasaPagar::valorFormatado(const QString &texto)
{
    QString simples = texto;
    simples.remove(QLatin1Char(','));
    return Money::fromPlain(simples).value_or(Money());
}

// Pays the bill only if it is still open and still due at the moment the user saw. Returns false
// with a message in erro, which may be null, and every such return leaves before the commit, so
// the payment row and the bill's change are stored together or not at all.
bool ContasaPagar::pagarConta(int id, qint64 vencimento, QString *erro)
{
    const auto falha = [erro](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    Transaction transaction;
    if (!transaction.ok())
        return falha(tr("Erro na gravação de dados"));
    // The bill as it stands now, held until the payment is stored: a bill
    // paid at another workstation meanwhile is not paid twice.
    QSqlQuery conta;
    conta.prepare(QStringLiteral("select data, observacao, valor, periodo, pago, dia_vencimento from contasapagar"
                                 " where id_conta=:id for update"));
    conta.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(conta)) {
        qDebug() << "pagarConta" << conta.lastError().text();
        return falha(tr("Erro na gravação de dados"));
    }
    // The due date works as a version check. A weekly bill paid elsewhere stays open with pago at
    // 0, but its date has moved seven days, so only this comparison reveals that the listed
    // payment was already made.
    if (!conta.next() || conta.value(4).toInt() != 0 || conta.value(0).toLongLong() != vencimento)
        return falha(tr("Esta conta já foi paga ou alterada em outra estação!"));
    const int repeticao = conta.value(3).toInt();
    const QDateTime proximo =
        proximoVencimento(QDateTime::fromSecsSinceEpoch(vencimento), repeticao, conta.value(5).toInt());

    QSqlQuery paga;
    paga.prepare(QStringLiteral("insert into contaspagas (data, observacao, valor) values (:data, :observacao, :valor)"));
    // The payment is dated today, not on the due date, so the paid list is ordered and filtered by
    // when bills were paid.
    paga.bindValue(QStringLiteral(":data"), Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    paga.bindValue(QStringLiteral(":observacao"), conta.value(1).toString());
    paga.bindValue(QStringLiteral(":valor"), Money::fromVariant(conta.value(2)).toSql());
    if (!QueryUtility::exec(paga)) {
        qDebug() << "pagarConta2" << paga.lastError().text();
        return falha(tr("Erro na gravação de dados"));
    }
    QSqlQuery atualiza;
    atualiza.prepare(QStringLiteral("update contasapagar set pago=:pago, data=:data where id_conta=:id"));
    // Only a bill that does not repeat is closed. A weekly or monthly one keeps its row and stays
    // open with the new due date.
    atualiza.bindValue(QStringLiteral(":pago"), repeticao == 0 ? 1 : 0);
    atualiza.bindValue(QStringLiteral(":data"), proximo.toSecsSinceEpoch());
    atualiza.bindValue(QStringLiteral(":id"), id);
    // Exactly one changed row is expected: a single bill changes pago from 0 to 1 and a repeating
    // one changes its date, so the update always alters something when the row exists.
    if (!QueryUtility::exec(atualiza) || atualiza.numRowsAffected() != 1) {
        qDebug() << "atualizarConta" << atualiza.lastError().text();
        return falha(tr("Erro na gravação de dados"));
    }
    if (!transaction.commit())
        return falha(tr("Erro na gravação de dados"));
    return true;
}

// Binds all three views to their models again. It must run after a reload, since hiding the id
// column and sizing the columns depend on the columns the query just delivered.
void ContasaPagar::MostrarCadastroContas()
{
    const auto mostra = [](QSortFilterProxyModel *proxy, QSqlQueryModel *fonte, QTableView *view) {
        proxy->setSourceModel(fonte);
        proxy->setDynamicSortFilter(true);
        view->setModel(proxy);
        // The lists come in the statement's order until a header is clicked.
        if (!view->isSortingEnabled()) {
            // Enabling sorting sorts at once by the header's current section, so the indicator is
            // set to no column first; otherwise the order of the statement would be lost.
            view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
            view->setSortingEnabled(true);
        }
    };
    mostra(sortModal, modal, ui->tableView_contasapagar);
    mostra(sortContas, contas, ui->tableView_contas);
    mostra(sortPagas, pagas, ui->tableView_pagas);
    // The id is only hidden from the view; the click handlers still read it from the model.
    ui->tableView_contasapagar->hideColumn(ColId);
    ui->tableView_contasapagar->setWordWrap(true);
    ui->tableView_contasapagar->resizeColumnsToContents();
    ui->tableView_contas->hideColumn(ColId);
    ui->tableView_contas->resizeColumnsToContents();
    ui->tableView_pagas->resizeColumnsToContents();
}

void ContasaPagar::on_calendarWidget_clicked(const QDate &)
{
    const QDate escolhido = ui->calendarWidget->selectedDate();
    year = escolhido.year();
    month = escolhido.month();
    day = escolhido.day();
    // The picked day is kept at midnight, the same form in which dates are rebuilt from the lists,
    // so that pagarConta's comparison of due dates can match. The flag tells the save slot that a
    // date was really chosen.
    dt_conta = QString::asprintf("%02d/%02d/%04d 00:00:00", day, month, year);
    timeConvertor = QDateTime::fromString(dt_conta, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    ui->label_data->setText(dt_conta.left(10));
    flag_data = true;
}

void ContasaPagar::on_pushButton_hoje_clicked()
{
    ui->calendarWidget->setSelectedDate(Clock::today());
    // Selecting a date from code does not emit the calendar's clicked signal, so the slot is
    // called directly to fill the date fields and set the flag.
    on_calendarWidget_clicked(Clock::today());
}

// Keeps the three radio buttons and the saved number in step: 0 single, 1 weekly, 2 monthly.
// Calling it from the clicked slots does not loop, because setChecked does not emit clicked.
void ContasaPagar::escolherPeriodo(int novo)
{
    ui->radioButton_unico->setChecked(novo == 0);
    ui->radioButton_semanal->setChecked(novo == 1);
    ui->radioButton_mensal->setChecked(novo == 2);
    periodo = novo;
}

void ContasaPagar::on_radioButton_unico_clicked()
{
    escolherPeriodo(0);
}

void ContasaPagar::on_radioButton_semanal_clicked()
{
    escolherPeriodo(1);
}

void ContasaPagar::on_radioButton_mensal_clicked()
{
    escolherPeriodo(2);
}

void ContasaPagar::on_pushButton_valor_clicked()
{
    // Without a value from the keypad the earlier amount stays. The sign is dropped, so -50 is
    // stored as 50.
    if (const auto digitado = Utility::lerValorTeclado(valor))
        valor = digitado->abs();
    ui->pushButton_valor->setText(valor.toReais());
}

void ContasaPagar::on_pushButton_gravar_clicked()
{
    if (valor.isZero()) {
        Utility::information(this, tr("Contas a pagar"), tr("Digite um valor para a conta"));
        return;
    }
    // The check is on the flag because timeConvertor keeps the date of the previous bill after the
    // form is cleared.
    if (!flag_data) {
        Utility::information(this, tr("Contas a pagar"), tr("Selecione uma Data"));
        return;
    }
    if (ui->lineEdit_nome->text().isEmpty()) {
        Utility::information(this, tr("Contas a pagar"), tr("Corrija Descrição da conta"));
        return;
    }
    if (GravarConta(id_conta, timeConvertor.toSecsSinceEpoch(), ui->lineEdit_nome->text(), valor, periodo,
                    ui->checkBox_boleto->isChecked())
        == 0) {
        // What was typed stays in the form for another try.
        Utility::critical(this, tr("Contas a pagar"), tr("Erro na gravação de dados!"));
        lerCadastroContasapagar(modal);
        MostrarCadastroContas();
        return;
    }
    lerCadastroContasapagar(modal);
    MostrarCadastroContas();
    // Clearing the form also sets the current id back to 0, so the next save creates a bill
    // instead of overwriting this one.
    on_pushButton_clicked();
}

// Returns the form to entering a new bill. The date flag is cleared, and selecting today in the
// calendar does not set it again, so a date must be clicked before the next save.
void ContasaPagar::on_pushButton_clicked()
{
    flag_data = false;
    ui->lineEdit_nome->clear();
    ui->pushButton_valor->setText(tr("Valor (R$)"));
    ui->pushButton_gravar->setText(tr("Novo"));
    valor = Money();
    id_conta = 0;
    ui->label_data->setText(dt_conta.left(10));
    escolherPeriodo(0);
    ui->calendarWidget->setSelectedDate(Clock::today());
    ui->checkBox_boleto->setChecked(false);
}

void ContasaPagar::on_tableView_contasapagar_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The clicked row is a position in the sorted view. Once a header has been clicked it can
    // differ from the model's row, so it is mapped before any column is read.
    const int row = sortModal->mapToSource(index).row();
    const auto campo = [this, row](int col) { return modal->index(row, col).data().toString(); };
    flag_data = true;
    // The date comes from the row and not from the calendar, whose earliest day is today; an
    // overdue bill therefore keeps its date when only other fields are edited.
    timeConvertor = QDateTime(QDate::fromString(campo(ColData), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    escolherPeriodo(periodoDoTexto(campo(ColPeriodo)));
    id_conta = campo(ColId).toInt();
    ui->lineEdit_nome->setText(campo(ColDescricao));
    valor = valorFormatado(campo(ColValor));
    ui->pushButton_valor->setText(tr("R$") + campo(ColValor));
    ui->calendarWidget->setSelectedDate(timeConvertor.date());
    ui->label_data->setText(timeConvertor.toString(QStringLiteral("dd/MM/yyyy")));
    ui->pushButton_gravar->setText(tr("Atualizar"));
    ui->checkBox_boleto->setChecked(campo(ColPagamento) == QStringLiteral("Boleto Bancário"));
}

void ContasaPagar::on_pushButton_2_clicked()
{
    if (id_conta == 0) {
        Utility::critical(this, tr("Conta não encontrada"), tr("Favor Selecionar Conta"));
        return;
    }
    // The delete runs only after confirmation, as the right side of && is not evaluated otherwise.
    // If it fails, the list is read again and the form keeps the selected bill.
    if (Utility::confirm_btn(tr("Apagar Conta?"), tr("Confirma apagar conta?"), this)
        && !QueryUtility::DeleteIdTable(id_conta, QStringLiteral("contasapagar"), QStringLiteral("id_conta"))) {
        Utility::critical(this, tr("Contas a pagar"), tr("Erro na gravação de dados!"));
        lerCadastroContasapagar(modal);
        MostrarCadastroContas();
        return;
    }
    lerCadastroContasapagar(modal);
    MostrarCadastroContas();
    on_pushButton_clicked();
}

void ContasaPagar::on_pushButton_3_clicked()
{
    const QDateTime agora = Clock::now();
    // Shows open bills from a year back to a month ahead: on 15 March 2024, those due from 15
    // March 2023 to 15 April 2024. The first tab uses the same window, and the two should stay
    // equal.
    lerContas(0, agora.addYears(-1).toSecsSinceEpoch(), agora.addMonths(1).toSecsSinceEpoch(), contas);
    MostrarCadastroContas();
}

void ContasaPagar::on_tableView_contas_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = sortContas->mapToSource(index).row();
    const int id = contas->index(row, ColId).data().toInt();
    // Rebuilds the due moment from the listed day at midnight; pagarConta compares it with the
    // stored value to detect a change made after this list was read.
    const QDateTime vencimento(
        QDate::fromString(contas->index(row, ColData).data().toString(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    if (!Utility::confirm_btn(tr("Pagamento de conta?"), tr("Confirma pagamento?"), this))
        return;
    QString erro;
    if (!pagarConta(id, vencimento.toSecsSinceEpoch(), &erro))
        Utility::critical(this, tr("Contas a pagar"), erro);
    // The list is read again after failure as well, so a bill paid or altered at another station
    // appears as it now stands.
    on_pushButton_3_clicked();
}

void ContasaPagar::on_pushButton_datapagas_clicked()
{
    Calendario calendario;
    calendario.SetValues(mescontaspagas);
    calendario.setModal(true);
    calendario.exec();
    mescontaspagas = calendario.LerData();
    datapagas = QDateTime::fromSecsSinceEpoch(mescontaspagas);
    ui->pushButton_datapagas->setText(tr("A partir de ") + datapagas.toString(QStringLiteral("dd/MM/yyyy")));
    lerContasPagas(pagas);
    MostrarCadastroContas();
}

void ContasaPagar::on_pushButton_csv_clicked()
{
    const QString pasta = Utility::existingDirectory(this, tr("Procurando diretório para gravar contaspagas.csv"),
                                                     QDir::currentPath());
    // No folder chosen: nothing is written (not a file at the root).
    if (pasta.isEmpty())
        return;
    QFile arquivo(QStringLiteral("%1/contaspagas.csv").arg(QDir::toNativeSeparators(pasta)));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        Utility::information(this, tr("Gravar CSV"), tr("Você não tem permissão de escrita nessa pasta!"));
        return;
    }
    QTextStream saida(&arquivo);
    // Only the rows currently loaded are exported, under the period chosen for the paid list. With
    // no rows the file is left empty, without titles.
    if (pagas->rowCount() > 0) {
        const QDate inicio = datapagas.date();
        saida << tr("Relatório de contas pagas no período\n");
        saida << tr("De %1 a %2\n")
                     .arg(inicio.toString(QStringLiteral("dd/MM/yy")),
                          inicio.addMonths(1).toString(QStringLiteral("dd/MM/yy")));
        saida << tr("Data;Descrição;Valor(R$);Pagamento;\n");
        for (int row = 0; row < pagas->rowCount(); ++row) {
            const auto campo = [this, row](int col) { return pagas->index(row, col).data(); };
            // The four values are replaced in one pass, so a description containing "%1" is
            // written as it is. The fourth field, Pagamento, is left empty because the paid list
            // has no such column. Amounts lose their thousands separators: "1,234.50" goes out as
            // 1234.50.
            saida << QStringLiteral("%1;%2;%3;%4;\n")
                         .arg(campo(PagaData).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                              campoCsv(campo(PagaDescricao).toString()),
                              valorFormatado(campo(PagaValor).toString()).toPlain(), QString());
        }
    }
    // The stream buffers its text, so it is flushed before the status checks; a full disk, for
    // example, may only show up at this point.
    saida.flush();
    arquivo.close();
    if (saida.status() != QTextStream::Ok || arquivo.error() != QFileDevice::NoError) {
        Utility::critical(this, tr("Gravar CSV"), tr("Erro na gravação de dados!"));
        return;
    }
    Utility::information(this, tr("Gravar CSV"), tr("Arquivo gravado com sucesso!"));
}

void ContasaPagar::on_comboBox_mgr_activated(int index)
{
    if (!QueryUtility::GravarConfig(ConfigTag::GerenteContas, ui->comboBox_mgr->itemData(index).toString()))
        Utility::critical(this, tr("Contas a pagar"), tr("Erro na gravação de dados!"));
}

// Loads the list of the tab now shown, 0 for bills to pay, 1 for paid and 2 for the register, and
// empties the other two, so each visit reads fresh data. An unknown index changes nothing.
void ContasaPagar::on_tabWidget_currentChanged(int index)
{
    const QDateTime agora = Clock::now();
    switch (index) {
    case 0:
        pagas->clear();
        modal->clear();
        lerContas(0, agora.addYears(-1).toSecsSinceEpoch(), agora.addMonths(1).toSecsSinceEpoch(), contas);
        break;
    case 1:
        contas->clear();
        modal->clear();
        lerContasPagas(pagas);
        break;
    case 2:
        contas->clear();
        pagas->clear();
        lerCadastroContasapagar(modal);
        break;
    default:
        return;
    }
    MostrarCadastroContas();
}
