/*
 * Lists a customer's orders of a chosen period and, on a click, the lines of one order. The
 * customer id is kept from setValue(), so the two period buttons only run the same query again
 * with another start date. The order rows live in periodo; a click takes the order id from there,
 * reads its lines into detalhes and copies them, reworked for display, into a fresh linhasPedido
 * model. A failed read is reported after the tables have been updated.
 */
#include "customers/historico.h"
#include "ui_historico.h"

#include "app/clock.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Columns of the order list (QueryUtility::lerPedidosbyCliente) that are shown.
enum PedidoCol { PedId = 0, PedEntrada = 2, PedTotal = 5, PedHorario = 8, PedColunas = 29 };
// Columns of the order lines (QueryUtility::LerDetalhes).
enum DetCol { DetTipoMenu = 1, DetQtde = 3, DetNome = 4, DetMenu = 5, DetTamanho = 6, DetObs = 7, DetFracao = 8,
              DetPreco = 11, DetOpcoes = 15 };

} // namespace

Historico::Historico(QWidget *parent)
    : QDialog(parent), ui(new Ui::Historico)
{
    // setupUi() also connects the on_<object>_<signal> slots by name, so renaming a slot or its
    // widget breaks the link without a compile error.
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    periodo = new QSqlQueryModel(this);
    ui->tableView_pedidos->verticalHeader()->hide();
    ui->tableView_detalhes->verticalHeader()->hide();
    detalhes = new QSqlQueryModel(this);
    // A view does not own its delegates, hence the dialog as their parent. They are bound to
    // column numbers and stay in place when the list is read again.
    ui->tableView_pedidos->setItemDelegateForColumn(PedId, new NumeroPedidoDelegate(this));
    ui->tableView_pedidos->setItemDelegateForColumn(PedTotal, new NumberFormatDelegate(this));
    ui->tableView_pedidos->setItemDelegateForColumn(PedHorario, new DateFormatDelegate(this));
}

Historico::~Historico()
{
    // The form struct is no QObject, so the parent-child cleanup that takes the models and
    // delegates does not reach it.
    delete ui;
}

void Historico::setValue(int id)
{
    idCliente = id;
    // setChecked() does not emit clicked(), so the slot of the button does not run and the list
    // has to be read explicitly below.
    ui->radioButton_6meses->setChecked(true);
    listar(6);
}

void Historico::on_radioButton_6meses_clicked()
{
    listar(6);
}

void Historico::on_radioButton_12meses_clicked()
{
    listar(12);
}

void Historico::listar(int meses)
{
    // Calendar months, not blocks of 30 days: from 31 August, 6 months back is the last day of
    // February.
    const qint64 inicio = Clock::now().addMonths(-meses).toSecsSinceEpoch();
    const bool lido = QueryUtility::lerPedidosbyCliente(idCliente, int(inicio), periodo);
    if (!lido) {
        // The list of the other period is not this one's: nothing is shown.
        qWarning() << "Historico: pedidos não lidos";
        periodo->clear();
    }
    ui->tableView_pedidos->setModel(periodo);
    showPedidos();
    if (!lido)
        Utility::critical(this, QStringLiteral("Histórico"), QStringLiteral("Erro na leitura dos pedidos do cliente!"));
}

void Historico::showPedidos()
{
    // Captions can be set only after the read, because QSqlQueryModel refuses header data for a
    // column it does not have yet.
    periodo->setHeaderData(PedId, Qt::Horizontal, QStringLiteral("Pedido"));
    periodo->setHeaderData(PedEntrada, Qt::Horizontal, QStringLiteral("Entrada"));
    periodo->setHeaderData(PedTotal, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    periodo->setHeaderData(PedHorario, Qt::Horizontal, QStringLiteral("Data"));
    // Hides columns 0 to 28 except the four named ones. A column added to the query at position 29
    // or later would show until PedColunas is raised.
    for (int c = 0; c < PedColunas; ++c)
        ui->tableView_pedidos->setColumnHidden(c, c != PedId && c != PedEntrada && c != PedTotal && c != PedHorario);
}

void Historico::on_tableView_pedidos_clicked(QModelIndex index)
{
    if (periodo->rowCount() == 0 || !index.isValid())
        return;
    // The id comes from column PedId of the clicked row, whichever cell of it was clicked.
    const bool lido = QueryUtility::LerDetalhes(periodo->index(index.row(), PedId).data().toInt(), detalhes);
    auto *linhas = new QStandardItemModel(0, 6, this);
    linhas->setHorizontalHeaderLabels({QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                                       QStringLiteral("Tamanho"), QStringLiteral("Obs."), QStringLiteral("Preço (R$)")});
    for (int r = 0; r < detalhes->rowCount(); ++r) {
        auto v = [this, r](int c) { return detalhes->index(r, c).data(); };
        QString descricao = v(DetNome).toString();
        // A flavour of a multi-flavour item reads "1/2 <flavour>".
        if (v(DetOpcoes).toInt() >= 2 && v(DetTipoMenu).toInt() == 1 && v(DetFracao).toString() != QLatin1String("1"))
            descricao = QStringLiteral("1/%1 %2").arg(v(DetFracao).toString(), descricao);
        const double qtde = v(DetQtde).toDouble();
        // The price shown is for the whole line: quantity 2 at 12.50 gives 25.00.
        const Money preco = Money::fromVariant(v(DetPreco)).times(qtde);
        QList<QStandardItem *> linha;
        // The order of these six items must match the header labels set above.
        linha << new QStandardItem(QString::number(qtde, 'g', 10)) << new QStandardItem(descricao)
              << new QStandardItem(v(DetMenu).toString()) << new QStandardItem(v(DetTamanho).toString())
              << new QStandardItem(v(DetObs).toString()) << new QStandardItem(preco.toPlain());
        linhas->appendRow(linha);
    }
    // The model of the previous click goes with it.
    QStandardItemModel *antigo = linhasPedido;
    // setModel() gives the view a new selection model and leaves the old one alive, so the old one
    // is fetched before the switch and deleted after it, when the view no longer uses it or the
    // old rows.
    QItemSelectionModel *selecao = antigo ? ui->tableView_detalhes->selectionModel() : nullptr;
    ui->tableView_detalhes->setModel(linhas);
    linhasPedido = linhas;
    delete selecao;
    delete antigo;
    ui->tableView_detalhes->resizeColumnsToContents();
    if (!lido)
        Utility::critical(this, QStringLiteral("Histórico"), QStringLiteral("Erro na leitura dos itens do pedido!"));
}
