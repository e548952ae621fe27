/*
 * Shows the payments of one cash-register shift, with the totals given by the caller next to
 * totals added up from the listed rows, and prints the shift's closing report. SetValue has to run
 * before the buttons are used: it stores the connection and shift id, loads the payments and
 * printers and picks the report printer. Printing uses that stored printer, and choosing another
 * in the box saves the choice and reads it back.
 */
#include "finance/detalhesdiario.h"
#include "ui_detalhesdiario.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlQueryModel>

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");
// Routing code of the workstation's printer for administrative reports.
constexpr int kBotaoRelatorios = 23;
// Print job kind of the cash-closing report.
constexpr int kRelatorioCaixa = 10;
// Columns of QueryUtility::lerDetalhes.
enum { ColPedido = 0, ColPagamento = 1, ColValor = 2, ColCaixa = 3, ColFechamento = 4 };

// A time that was never read (0) shows as nothing, not as 01/01/1970.
QString hora(qint64 segundos)
{
    if (segundos <= 0)
        return QString();
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}
} // namespace

DetalhesDiario::DetalhesDiario(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DetalhesDiario)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

DetalhesDiario::~DetalhesDiario()
{
    delete ui;
}

// Fills the whole dialog for one shift. The models are created on the first call and reused
// afterwards, with this dialog as their parent. dinheiro and cartao are only displayed; the sums
// at the end come from the rows, so the two can be compared.
void DetalhesDiario::SetValue(Login *conexao, int user, int id, qint64 abertura, qint64 fechamento, Money dinheiro,
                              Money cartao)
{
    conn = conexao;
    idCaixa = id;
    userId = user;

    if (!diario)
        diario = new QSqlQueryModel(this);
    if (!QueryUtility::lerDetalhes(user, id, diario, abertura, fechamento))
        qWarning() << "DetalhesDiario: pagamentos do turno" << id << "não lidos";

    ui->label_abertura->setText(tr("Abertura:%1").arg(hora(abertura)));
    // A closing time equal to the opening one leaves the label blank.
    ui->label_fechamento->setText(fechamento != abertura ? tr("Fechamento:%1").arg(hora(fechamento)) : QString());
    ui->label_totalcartao->setText(tr("Total Cartão ") + cartao.toReais());
    ui->label_totaldinheiro->setText(tr("Dinheiro ") + dinheiro.toReais());

    ui->tableView_detalhe->setModel(diario);
    ui->tableView_detalhe->resizeColumnsToContents();
    ui->tableView_detalhe->setItemDelegateForColumn(ColPedido, new NumeroPedidoDelegate(ui->tableView_detalhe));
    ui->tableView_detalhe->hideColumn(ColFechamento);

    if (!impressora)
        impressora = new QSqlQueryModel(this);
    // The printer list must be loaded before PrinterButton, which receives this model to work with
    // the combo box.
    if (!QueryUtility::ImpressorasCadastradas(conn, impressora))
        Utility::critical(this, QStringLiteral("Detalhes do Diário"), kErroImpressoras);
    // Starts false, so the warning appears unless PrinterButton reports that the route was read.
    bool rotaLida = false;
    printer_admin = Utility::PrinterButton(kBotaoRelatorios, impressora, ui->comboBox_admin, &rotaLida);
    if (!rotaLida)
        Utility::critical(this, QStringLiteral("Detalhes do Diário"),
                          Utility::impressorasNaoLidas(QStringLiteral("o relatório não será impresso.")));

    // The listed amount is formatted with thousands separators; sum the
    // number it stands for.
    Money somaCartao;
    // Sums by exact payment text; any other form counts in neither total. Rows of Cartão 1,200.00,
    // Dinheiro 50.00 and Cartão 30.00 give 1230.00 for cards and 50.00 in cash.
    Money somaDinheiro;
    for (int row = 0; row < diario->rowCount(); ++row) {
        const QString modo = diario->index(row, ColPagamento).data().toString();
        // "1,234.50" becomes "1234.50" before it is converted.
        const Money valor = Money::fromVariant(diario->index(row, ColValor).data().toString().remove(QLatin1Char(',')));
        if (modo == QStringLiteral("Cartão"))
            somaCartao += valor;
        else if (modo == QStringLiteral("Dinheiro"))
            somaDinheiro += valor;
    }
    ui->label_somacartao->setText(tr("Soma Cartão ") + somaCartao.toReais());
    ui->label_somadinheiro->setText(tr("Dinheiro ") + somaDinheiro.toReais());
}

void DetalhesDiario::on_pushButton_ok_clicked()
{
    close();
}

void DetalhesDiario::on_pushButton_imprimir_clicked()
{
    // The spooler is called only once the report job has been accepted; on a refusal the operator
    // gets the message and nothing more is done.
    if (!Utility::ImprimePedido(conn, idCaixa, printer_admin, kRelatorioCaixa, 0, 0)) {
        Utility::critical(this, QStringLiteral("Impressão"), Utility::textoImpressaoNaoNaFila(QStringLiteral("o relatório do caixa")));
        return;
    }
    Utility::spoolerPedido(printer_admin);
}

void DetalhesDiario::on_comboBox_admin_activated(const QString &)
{
    // Must be read before PrinterButton refills the box, since it is compared with the selection
    // afterwards. If printer 3 is stored, 5 is chosen and the write fails, the box returns to 3,
    // and 3 against 5 brings up the message.
    const int escolhida = ui->comboBox_admin->currentData().toInt();
    QueryUtility::SetarImpressora(conn, kBotaoRelatorios, ui->comboBox_admin, hostname);
    // Also resets printer_admin, so the next report goes to the printer that is stored, not to one
    // that was merely chosen.
    printer_admin = Utility::PrinterButton(kBotaoRelatorios, impressora, ui->comboBox_admin);
    // The box is refilled from what is stored: a refused write shows the
    // earlier printer again, and the operator must know why.
    if (ui->comboBox_admin->currentData().toInt() != escolhida)
        Utility::critical(this, tr("Detalhes de Fechamento"), tr("Erro na gravação de dados!"));
}
