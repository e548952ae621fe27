#include "customers/historico.h"
#include "ui_historico.h"

#include "app/clock.h"
#include "app/queryutility.h"
#include "common/money.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDebug>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Columns of the customer's order list (QueryUtility::lerPedidosbyCliente).
enum PedidoColuna { ColPedido = 0, ColEntrada = 2, ColValor = 5, ColData = 8 };
} // namespace

Historico::Historico(QWidget *parent) : QDialog(parent), ui(new Ui::Historico)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    periodo = new QSqlQueryModel(this);
    detalhes = new QSqlQueryModel(this);
    ui->tableView_pedidos->setModel(periodo);
    ui->tableView_pedidos->setItemDelegateForColumn(ColPedido, new NumeroPedidoDelegate(this));
    ui->tableView_pedidos->setItemDelegateForColumn(ColValor, new NumberFormatDelegate(this));
    ui->tableView_pedidos->setItemDelegateForColumn(ColData, new DateFormatDelegate(this));
}

Historico::~Historico()
{
    delete ui;
}

void Historico::setValue(int id)
{
    idCliente = id;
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
    const qint64 inicio = Clock::now().addMonths(-meses).toSecsSinceEpoch();
    // A failed read leaves the list empty.
    if (!QueryUtility::lerPedidosbyCliente(idCliente, int(inicio), periodo))
        qWarning() << "Historico: pedidos do cliente não lidos" << idCliente;
    showPedidos();
}

void Historico::showPedidos()
{
    periodo->setHeaderData(ColPedido, Qt::Horizontal, QStringLiteral("Pedido"));
    periodo->setHeaderData(ColEntrada, Qt::Horizontal, QStringLiteral("Entrada"));
    periodo->setHeaderData(ColValor, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    periodo->setHeaderData(ColData, Qt::Horizontal, QStringLiteral("Data"));
    for (int c = 0; c < periodo->columnCount(); ++c)
        ui->tableView_pedidos->setColumnHidden(c, c != ColPedido && c != ColEntrada && c != ColValor && c != ColData);
    ui->tableView_pedidos->resizeColumnsToContents();
}

void Historico::on_tableView_pedidos_clicked(const QModelIndex &index)
{
    if (!index.isValid() || periodo->rowCount() == 0)
        return;
    QueryUtility::LerDetalhes(periodo->data(periodo->index(index.row(), ColPedido)).toInt(), detalhes);
    QStandardItemModel *novo = linhasPedido(detalhes, this);
    ui->tableView_detalhes->setModel(novo);
    ui->tableView_detalhes->resizeColumnsToContents();
    if (linhas)
        linhas->deleteLater();
    linhas = novo;
}

QStandardItemModel *Historico::linhasPedido(QSqlQueryModel *detalhes, QObject *parent)
{
    auto *modelo = new QStandardItemModel(parent);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                                       QStringLiteral("Tamanho"), QStringLiteral("Obs."), QStringLiteral("Preço (R$)")});
    for (int r = 0; detalhes && r < detalhes->rowCount(); ++r) {
        auto v = [&](int c) { return detalhes->data(detalhes->index(r, c)); };
        QString descricao = v(4).toString();
        // A flavour of a main item whose group offers several.
        if (v(1).toInt() == 1 && v(15).toInt() >= 2 && v(8).toString() != QLatin1String("1"))
            descricao = QStringLiteral("1/%1 %2").arg(v(8).toString(), descricao);
        modelo->appendRow({new QStandardItem(v(3).toString()), new QStandardItem(descricao),
                           new QStandardItem(v(5).toString()), new QStandardItem(v(6).toString()),
                           new QStandardItem(v(7).toString()),
                           new QStandardItem(Money::fromVariant(v(11)).times(v(3).toDouble()).toPlain())});
    }
    return modelo;
}
