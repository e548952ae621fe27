/*
 * Lets the operator pick a table or a tab, shows its occupation and hands the choice back through
 * the getters. One snapshot of the open occupations feeds both combo boxes and the lookups;
 * choosing in one box resets the other, and reading the snapshot again drops the ids taken from
 * it. Printing the bill looks the ids up anew, queues the job, blocks the table and then refreshes
 * the snapshot.
 */
#include "checkout/mesa.h"
#include "ui_mesa.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "printing/buttoncodes.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");
// Routing code of the table screen's print key; without a route of its own
// the bill goes to the customer's receipt printer.
constexpr int kBotaoMesa = 14;
// The table bill ("Fechamento de Conta").
constexpr int kJobContaMesa = 3;

// The count is compared before and after a print request to learn whether a job was added: 2
// before and 3 after means one was. A failed read gives -1, which no real count can be.
int jobsNaFila(int pedido)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select count(*) from fila_impressao where pedido=:pedido and tipo=:tipo"));
    query.bindValue(QStringLiteral(":pedido"), pedido);
    query.bindValue(QStringLiteral(":tipo"), kJobContaMesa);
    return QueryUtility::exec(query) && query.next() ? query.value(0).toInt() : -1;
}
} // namespace

Mesa::Mesa(Login *conexao, int nummesa, const QString &nome, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Mesa)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    conn = conexao;
    Mesas = new QSqlQueryModel(this);
    // A numbering that could not be read keeps the one already known: a
    // table is not taken for a tab on a failed read.
    const QueryUtility::ConfigLida comandas = QueryUtility::LerConfigLida(ConfigTag::Comandas);
    valorcfg = comandas.valor;
    if (!comandas.lida)
        qWarning() << "Mesa: numeração das comandas não lida; fica" << Base_comanda << Qtde_comandas;
    // The setting holds the first number and the quantity: "500:100" gives tabs 500 to 599. An
    // empty one leaves the known numbering alone.
    if (!valorcfg.isEmpty()) {
        Base_comanda = valorcfg.section(QLatin1Char(':'), 0, 0).toInt();
        Qtde_comandas = valorcfg.section(QLatin1Char(':'), 1, 1).toInt();
    }
    // The refresh needs the numbering and this time ready: it builds the tab list from the first,
    // and its clearing step prints the second.
    agora = Clock::now();
    on_pushButton_atualizar_clicked();
    ui->spinBox_pessoas->setMinimum(1);
    if (!ehComanda(nummesa)) {
        // A number that is not listed gives -1, which becomes entry 0, the prompt. Setting the
        // index from code does not emit the activated signal, so the handler is called by hand.
        ui->comboBox_mesa->setCurrentIndex(qMax(0, ui->comboBox_mesa->findData(nummesa)));
        on_comboBox_mesa_activated(ui->comboBox_mesa->currentIndex());
    } else {
        ui->comboBox_comanda->setCurrentIndex(qMax(0, ui->comboBox_comanda->findData(nummesa)));
        ui->lineEdit_nome->setText(nome);
        on_comboBox_comanda_activated(ui->comboBox_comanda->currentIndex());
    }
    modalimpressora = new QSqlQueryModel(this);
    if (!QueryUtility::ImpressorasCadastradas(conn, modalimpressora))
        Utility::critical(this, QStringLiteral("Mesa"), kErroImpressoras);
    bool rotaLida = false;
    printer_prtmesa =
        Utility::PrinterButton(kBotaoMesa, BotaoPrt::Finalizar, modalimpressora, ui->comboBox_prtmesa, &rotaLida);
    if (!rotaLida)
        Utility::critical(this, QStringLiteral("Mesa"),
                          Utility::impressorasNaoLidas(QStringLiteral("a conta da mesa não será impressa.")));
    ui->comboBox_prtmesa->setEnabled((user_tipo & (Role::Admin | Role::Gerente)) != 0);
}

Mesa::~Mesa()
{
    delete ui;
}

int Mesa::LerNumMesa()
{
    // Entry 0 of each box is its prompt, so a table chosen above it wins and otherwise the tab's
    // number is taken, which is 0 when neither is chosen. The boxes are read afresh because
    // clearing the panel zeroes the stored number.
    num_mesa = ui->comboBox_mesa->currentIndex() > 0 ? ui->comboBox_mesa->currentData().toInt()
                                                      : ui->comboBox_comanda->currentData().toInt();
    return num_mesa;
}

int Mesa::LerNumPessoas()
{
    num_pessoas = ui->spinBox_pessoas->value();
    return num_pessoas;
}

QString Mesa::LerNomeComanda() const
{
    return ui->lineEdit_nome->text();
}

bool Mesa::checkMesaAberta(int num, QSqlQueryModel *model, QString *nome, QString *status, QString *mesa)
{
    nome->clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toInt() != num)
            continue;
        // Column 2 is the opening time in seconds since the epoch; zero or less means free. The
        // first row with this number decides, and on false the status and table text are left as
        // they were.
        if (model->index(row, 2).data().toLongLong() <= 0)
            return false;
        *nome = model->index(row, 8).data().toString();
        *status = model->index(row, 10).data().toString();
        *mesa = model->index(row, 11).data().toString();
        return true;
    }
    return false;
}

// Returns the row in the model, or -1 when no occupation is open. Unlike checkMesaAberta it goes
// on past a row of the same number that is not open. The row is valid until the model is read
// again.
int Mesa::VerificarMesa(int num, QSqlQueryModel *model, QString *obs)
{
    obs->clear();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 1).data().toInt() == num && model->index(row, 2).data().toLongLong() > 0) {
            *obs = model->index(row, 8).data().toString();
            return row;
        }
    return -1;
}

bool Mesa::AlterarMesa(int id, int num)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update mesa set num_pessoas=:num where id_mesa=:id"));
    query.bindValue(QStringLiteral(":num"), num);
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "Mesa::AlterarMesa" << query.lastError().text();
        return false;
    }
    return true;
}

void Mesa::on_pushButton_atualizar_clicked()
{
    Mesas->clear();
    if (!QueryUtility::LerMesasAbertas(conn, Mesas, 0))
        qWarning() << "mesa: LerMesasAbertas falhou";
    ui->comboBox_mesa->clear();
    // Entry 0 is the prompt and the tables follow from 1, so a table's index equals its number;
    // on_comboBox_mesa_activated relies on that when it uses the index as the number.
    ui->comboBox_mesa->addItem(QStringLiteral("Escolher Mesa"), 0);
    QString nome, status, mesa;
    for (int n = 1; n <= Qtde_mesas; ++n) {
        if (checkMesaAberta(n, Mesas, &nome, &status, &mesa))
            ui->comboBox_mesa->addItem(QStringLiteral("Mesa %1 (%2)").arg(mesa, status), n);
        else
            ui->comboBox_mesa->addItem(QStringLiteral("Mesa %1 (livre)").arg(n), n);
    }
    ui->comboBox_comanda->clear();
    ui->comboBox_comanda->addItem(QStringLiteral("Escolher Comanda"), 0);
    // Tab indexes do not follow their numbers, since the range starts at the base; the number is
    // kept as item data and read from there.
    for (int n = Base_comanda; n < Base_comanda + Qtde_comandas; ++n) {
        if (checkMesaAberta(n, Mesas, &nome, &status, &mesa))
            ui->comboBox_comanda->addItem(QStringLiteral("%1-%2 (%3)").arg(n).arg(nome, status), n);
        else
            ui->comboBox_comanda->addItem(QStringLiteral("Comanda %1 LIVRE").arg(n), n);
    }
    // The ids held so far came from the previous rows, so they are dropped with them.
    LimparDados();
}

void Mesa::LimparDados()
{
    ui->label_horario->setText(QStringLiteral("%1:%2").arg(agora.toString(QStringLiteral("hh")), agora.toString(QStringLiteral("mm"))));
    ui->spinBox_pessoas->setValue(1);
    ui->label_permanencia->clear();
    ui->label_despesas->setText(QStringLiteral("R$0,00"));
    id_pedido = 0;
    id_mesa = 0;
    num_mesa = 0;
    ui->pushButton_imprimir->setEnabled(false);
}

void Mesa::mostrarOcupacao(int row)
{
    const QDateTime abertura = QDateTime::fromSecsSinceEpoch(Mesas->index(row, 2).data().toLongLong());
    ui->label_horario->setText(
        QStringLiteral("%1:%2").arg(abertura.toString(QStringLiteral("hh")), abertura.toString(QStringLiteral("mm"))));
    // Whole minutes up to the time the dialog was built, so the figure stands still while it is
    // open: 5430 seconds show as 90 min.
    ui->label_permanencia->setText(QStringLiteral("%1 min").arg(abertura.secsTo(agora) / 60));
    ui->spinBox_pessoas->setValue(Mesas->index(row, 3).data().toInt());
    ui->label_despesas->setText(Money::fromVariant(Mesas->index(row, 5).data()).toReais());
    id_mesa = Mesas->index(row, 0).data().toInt();
    num_mesa = Mesas->index(row, 1).data().toInt();
    id_pedido = Mesas->index(row, 4).data().toInt();
    mesaAberta = Mesas->index(row, 10).data().toString();
}

void Mesa::on_comboBox_mesa_activated(int index)
{
    ui->lineEdit_nome->clear();
    ui->lineEdit_nome->setEnabled(false);
    ui->spinBox_pessoas->setEnabled(true);
    ui->label_mesa->setText(QStringLiteral("Mesa %1").arg(index));
    QString obs;
    ind_mesa = VerificarMesa(index, Mesas, &obs);
    if (ind_mesa < 0) {
        ui->label_mesa->clear();
        LimparDados();
    } else {
        mostrarOcupacao(ind_mesa);
        // A table whose bill was asked for cannot be chosen: the box goes back to the prompt and
        // the row to -1, so OK carries no ids out.
        if (mesaAberta == QLatin1String("FECHADA")) {
            ui->comboBox_mesa->setCurrentIndex(0);
            Utility::information(this, QStringLiteral("Fechamento de Conta"), QStringLiteral("Conta em Fechamento"));
            ind_mesa = -1;
            LimparDados();
        }
    }
    ui->pushButton_imprimir->setEnabled(id_pedido != 0);
    ui->comboBox_comanda->setCurrentIndex(0);
    ui->lineEdit_nome->clear();
}

void Mesa::on_comboBox_comanda_activated(int)
{
    ui->spinBox_pessoas->setValue(1);
    ui->spinBox_pessoas->setEnabled(false);
    ui->lineEdit_nome->setEnabled(true);
    ui->lineEdit_nome->clear();
    // LerNumMesa gives the table box priority, so it must return to its prompt or the tab chosen
    // would be ignored.
    ui->comboBox_mesa->setCurrentIndex(0);
    num_pessoas = 1;
    num_mesa = ui->comboBox_comanda->currentData().toInt();
    ui->label_comanda->setText(QStringLiteral("Comanda %1").arg(num_mesa));
    QString obs;
    ind_mesa = VerificarMesa(num_mesa, Mesas, &obs);
    if (ind_mesa < 0) {
        ui->label_mesa->clear();
        // LimparDados zeroes num_mesa, and a free tab still has to keep the number chosen.
        const int escolhida = num_mesa;
        LimparDados();
        num_mesa = escolhida;
    } else {
        mostrarOcupacao(ind_mesa);
        ui->lineEdit_nome->setText(obs);
        if (mesaAberta == QLatin1String("FECHADA")) {
            ui->comboBox_comanda->setCurrentIndex(0);
            Utility::information(this, QStringLiteral("Fechamento de Conta"), QStringLiteral("Comanda em Fechamento"));
            ind_mesa = -1;
            LimparDados();
        }
    }
    ui->pushButton_imprimir->setEnabled(id_pedido != 0);
}

void Mesa::on_pushButton_ok_clicked()
{
    // A free table hands out id 0. For an open one the people are written only if the count
    // differs from the one loaded.
    if (ind_mesa < 0) {
        id_mesa = 0;
        id_pedido = 0;
    } else if (ui->spinBox_pessoas->value() != Mesas->index(ind_mesa, 3).data().toInt()
               && !AlterarMesa(id_mesa, ui->spinBox_pessoas->value())) {
        // The dialog stays open with the count chosen, for another go.
        Utility::critical(this, QStringLiteral("Mesa"), QStringLiteral("Erro ao gravar o número de pessoas!"));
        return;
    }
    qDebug() << "fechou";
    close();
}

void Mesa::on_pushButton_imprimir_clicked()
{
    const QString titulo = QStringLiteral("Imprimir Conta/Mesa");
    // Both ids are looked up in the database again, since the list may have aged while the dialog
    // was open. A negative value is a failed read and 0 means nothing is open.
    id_mesa = QueryUtility::checkMesa(num_mesa);
    id_pedido = id_mesa > 0 ? QueryUtility::checkPedidoMesa(id_mesa) : 0;
    if (id_mesa < 0 || id_pedido < 0) {
        Utility::critical(this, titulo, QStringLiteral("Erro na leitura da mesa! A conta não foi impressa."));
        return;
    }
    if (id_pedido == 0) {
        Utility::information(this, titulo, QStringLiteral("Mesa não tem comandas em aberto"));
        return;
    }
    // ImprimePedido can succeed without adding a job, as when no printer is chosen, so the queue
    // itself is counted around the call.
    const int antes = jobsNaFila(id_pedido);
    if (!Utility::ImprimePedido(conn, id_pedido, printer_prtmesa, kJobContaMesa, num_mesa, 0)) {
        Utility::critical(this, titulo, Utility::textoImpressaoNaoNaFila(QStringLiteral("a conta da mesa")));
        return;
    }
    const bool impressa = jobsNaFila(id_pedido) > antes;
    if (impressa)
        Utility::spoolerPedido(printer_prtmesa);
    // The bill was asked for: the table takes no more rounds until it is
    // paid or reopened, printed or not (a shop without a bill printer
    // reads the bill from the payment screen).
    const bool bloqueada = QueryUtility::mesaBlock(id_mesa, 1, 0, 0);
    if (!bloqueada)
        Utility::critical(this, titulo,
                          impressa ? QStringLiteral("Conta impressa, mas a mesa não foi bloqueada:\nErro na gravação de dados!")
                                   : QStringLiteral("Nenhuma impressora escolhida: a conta não foi impressa.\n"
                                                    "A mesa não foi bloqueada: erro na gravação de dados!"));
    else if (!impressa)
        Utility::warning(this, titulo,
                         QStringLiteral("Nenhuma impressora escolhida: a conta não foi impressa.\n"
                                        "A mesa foi bloqueada para o fechamento."));
    on_pushButton_atualizar_clicked();
}

void Mesa::on_comboBox_prtmesa_activated(int)
{
    if (!QueryUtility::GravarImpressora(conn, kBotaoMesa, ui->comboBox_prtmesa->currentData().toInt(), hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    // The route is read again even after a failed save, so printing follows what is stored and not
    // what was just picked.
    printer_prtmesa = Utility::PrinterButton(kBotaoMesa, BotaoPrt::Finalizar, modalimpressora, ui->comboBox_prtmesa);
}
