#include "orders/cozinha.h"
#include "ui_cozinha.h"

#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnectionwatch.h"
#include "app/sqlstatement.h"
#include "orders/finalizarpedido.h"
#include "printing/utilities.h"
#include "widgets/connectionindicator.h"
#include "widgets/delegates/hourformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"

#include <QDebug>
#include <QFont>
#include <QFontMetricsF>
#include <QtMath>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <climits>
#include <iterator>
#include <tuple>

namespace {
constexpr int kTagMaxLines = 7;
constexpr int kTagHeightLines = 8;
constexpr int kTagFontSize = 9;
constexpr int kPollMs = 5000;
// Shop option "Imprimir Tamanho Cupom Pedido": the size follows each line.
constexpr int kOptionSize = 256;

// Columns of the LerDetalhes layout read here.
enum { ColTipoMenu = 1, ColHora = 2, ColQtde = 3, ColNome = 4, ColTamanho = 6, ColObs = 7, ColFracao = 8,
       ColLinha = 10, ColOrigem = 12, ColPedido = 13, ColCozinha = 14,
       // the queue's columns that follow it in the kitchen's own statement
       ColLimite = 15, ColEndereco = 16 };

int readSetting(int tag, int fallback)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    bool ok = false;
    const int v = valor.trimmed().toInt(&ok);
    return (ok && v != 0) ? v : fallback;
}

QStandardItemModel *newTableModel(QObject *parent)
{
    auto *m = new QStandardItemModel(0, 4, parent);
    m->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Qde"),
                                  QStringLiteral("Detalhe do Pedido"), QStringLiteral("Origem")});
    return m;
}
} // namespace

Cozinha::Cozinha(QWidget *parent) : QDialog(parent), ui(new Ui::Cozinha)
{
    ui->setupUi(this);
    ConnectionIndicator::attach(this);
    FilaPedidos = new QStandardItemModel(0, 4, this);
    FilaPedidos->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Limite"), QStringLiteral("Origem"),
                                           QStringLiteral("endereco")});
    Detalhe = new QSqlQueryModel(this);
    connect(&spooler, &QTimer::timeout, this, &Cozinha::SearchData);
    spooler.start(kPollMs);

    fontsize = readSetting(kTagFontSize, 30);
    ui->spinBox_fontsize->setValue(fontsize);
    aplicarFonte();
    heightlines = readSetting(kTagHeightLines, 30);
    ui->spinBox_lineheight->setValue(heightlines);
    aplicarAltura();
    maxlines = readSetting(kTagMaxLines, 20);
    ui->spinBox_maxlines->setValue(maxlines);

    ui->tableView_filaentrada->setModel(FilaPedidos);
    ui->tableView_filaentrada->setItemDelegateForColumn(0, new NumeroPedidoDelegate(this));
    ui->tableView_filaentrada->setItemDelegateForColumn(1, new HourFormatDelegate(this));

    on_pushButton_atualizar_clicked();

    auto *despacho = new FinalizarPedido(this);
    despacho->setModal(true);
    despacho->show();
}

Cozinha::~Cozinha()
{
    delete ui;
}

void Cozinha::aplicarFonte()
{
    QFont font(QStringLiteral("Andika"), fontsize, QFont::Normal, false);
    ui->tableView_pedido->setFont(font);
    ui->tableView_pedido_2nd->setFont(font);
}

void Cozinha::ajustarColunas(QTableView *tabela)
{
    QHeaderView *titulos = tabela->horizontalHeader();
    QFont fonte = font();
    fonte.setPointSize(qMax(fonte.pointSize(), qMin(fontsize, 16)));
    fonte.setBold(true);
    titulos->setFont(fonte);
    // Each column as wide as its lines and its title: a long description
    // stays whole (the table scrolls) rather than cut short. The widths are
    // those the view would measure (the text, the item's margins and the
    // grid), but from the font's advances, each text's once: a new order
    // rebuilds both tables, and the view's own measure of every cell took
    // most of that tick.
    // The view lays a cell's text out at fractional widths and elides it
    // when the rounded advance falls short by a pixel: the advance is
    // rounded up.
    const QFontMetricsF fm(tabela->font());
    if (tabela->font().key() != fonteLarguras) {
        larguras.clear();
        fonteLarguras = tabela->font().key();
    }
    const int margens = 2 * (tabela->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tabela) + 1)
        + (tabela->showGrid() ? 1 : 0);
    const QAbstractItemModel *m = tabela->model();
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (tabela->isColumnHidden(c))
            continue;
        // The titles do not change: measured once in their font.
        const QString titulo = QStringLiteral("%1|%2|").arg(titulos->font().key()).arg(c)
            + m->headerData(c, Qt::Horizontal).toString();
        auto t = larguras.constFind(titulo);
        if (t == larguras.constEnd())
            t = larguras.insert(titulo, titulos->sectionSizeHint(c));
        int largura = t.value();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString texto = m->index(r, c).data().toString();
            auto it = larguras.constFind(texto);
            if (it == larguras.constEnd())
                it = larguras.insert(texto, qCeil(fm.horizontalAdvance(texto)));
            largura = qMax(largura, it.value() + margens);
        }
        titulos->resizeSection(c, largura);
    }
}

void Cozinha::aplicarAltura()
{
    ui->tableView_pedido->verticalHeader()->setDefaultSectionSize(heightlines);
    ui->tableView_pedido_2nd->verticalHeader()->setDefaultSectionSize(heightlines);
}

void Cozinha::SearchData()
{
    // While the database cannot be reached the poll reads nothing: the queue
    // keeps what it shows, under the connection sign.
    if (!ShopConnectionWatch::reachable())
        return;
    on_pushButton_atualizar_clicked();
}

void Cozinha::on_pushButton_atualizar_clicked()
{
    // Fixed statements (nothing typed goes into them) of one round trip
    // each. Every tick reads the queued orders with their kitchen lines in
    // one statement, in the LerDetalhes layout followed by the queue's
    // other columns; an order without kitchen lines comes once, with empty
    // line columns. The lines are put in order here (time, kind of menu
    // group, line), which spares the server a temporary table.
    static const QString todas = QStringLiteral(
        "select preco.id, menu.tipomenu, pedido_detalhe.hora, pedido_detalhe.qtde, item.item_nome, menu.itemmenu,"
        " tamanho.tamanho, pedido_detalhe.obs, pedido_detalhe.fracao, pedido_detalhe.comanda,"
        " pedido_detalhe.id_pedidodetalhe, pedido_detalhe.preco, pedido.nickname, pedido.id_pedido, menu.cozinha,"
        " pedido.limite, pedido.id_endereco"
        " from pedido left join (pedido_detalhe"
        " inner join cardapio on pedido_detalhe.id_cardapio=cardapio.id_cardapio"
        " inner join menu on cardapio.id_menu=menu.id_menu and menu.cozinha<>0"
        " inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho) on pedido_detalhe.id_pedido=pedido.id_pedido"
        " where pedido.status=%1 order by pedido.nickname asc, pedido.id_pedido asc")
                                     .arg(Status::Cozinha);
    SqlStatement lines;
    lines.prepare(todas);
    if (!QueryUtility::exec(lines)) {
        // The screen keeps what it showed; the next tick tries again.
        qWarning() << "cozinha: leitura da fila falhou" << lines.lastError().text();
        return;
    }
    QVector<QVariant> agora;
    agora.reserve(8 * 256);
    // An order's lines as the server would sort them (a missing time
    // first, as there), then by line. What the tables show of each line is
    // taken from the result once (each value read is a conversion of its
    // text).
    static const int shown[] = {ColTipoMenu, ColQtde, ColNome, ColTamanho, ColObs, ColFracao};
    struct Linha {
        int fila; // the order's place in the queue
        qlonglong hora;
        int tipomenu;
        int id;
        int row;
        int pedido;
        QVariant valores[std::size(shown)];
    };
    QVector<Linha> ordem;
    ordem.reserve(256);
    int anterior = 0;
    int lugar = -1;
    for (int r = 0; lines.next(); ++r) {
        const int pedido = lines.value(ColPedido).toInt();
        if (r == 0 || pedido != anterior) {
            ++lugar;
            anterior = pedido;
            agora << pedido << lines.value(ColLimite) << lines.value(ColOrigem) << lines.value(ColEndereco);
        }
        const QVariant linha = lines.value(ColLinha);
        if (linha.isNull())
            continue;
        const QVariant hora = lines.value(ColHora);
        Linha l{lugar, hora.isNull() ? LLONG_MIN : hora.toLongLong(), 0, linha.toInt(), r, pedido, {}};
        for (std::size_t c = 0; c < std::size(shown); ++c)
            l.valores[c] = lines.value(shown[c]);
        l.tipomenu = l.valores[0].isNull() ? INT_MIN : l.valores[0].toInt();
        ordem << l;
    }
    agora << QVariant(); // between the queue and the lines
    std::sort(ordem.begin(), ordem.end(), [](const Linha &a, const Linha &b) {
        return std::tie(a.fila, a.hora, a.tipomenu, a.id) < std::tie(b.fila, b.hora, b.tipomenu, b.id);
    });
    for (const Linha &l : qAsConst(ordem)) {
        agora << l.id;
        for (const QVariant &v : l.valores)
            agora << v;
    }
    if (modeloEsquerda && agora == lido)
        return;

    lido = agora;
    // The queue's rows (id, limit, origin, address) are those the statement
    // gave first for each order, in its order: no statement of their own.
    FilaPedidos->setRowCount(0);
    for (int i = 0; i + 3 < agora.size() && agora.at(i).isValid(); i += 4) {
        QList<QStandardItem *> linha;
        for (int c = 0; c < 4; ++c) {
            auto *celula = new QStandardItem;
            celula->setData(agora.at(i + c), Qt::DisplayRole);
            celula->setEditable(false);
            linha << celula;
        }
        FilaPedidos->appendRow(linha);
    }
    Detalhe->setQuery(lines.query());
    linhasPorPedido.clear();
    for (const Linha &l : qAsConst(ordem))
        linhasPorPedido[l.pedido].append(l.row);
    selecionarEscolhido();
    AtualizaDetalhes2();
}

void Cozinha::selecionarEscolhido()
{
    if (pedido_pronto == 0)
        return;
    ui->tableView_filaentrada->clearSelection();
    for (int r = 0; r < FilaPedidos->rowCount(); ++r) {
        if (FilaPedidos->index(r, 0).data().toInt() == pedido_pronto)
            ui->tableView_filaentrada->selectRow(r);
    }
}

void Cozinha::AtualizaDetalhes2()
{
    // From the queue and lines last read (the refresh reads them only
    // once per tick and calls this only when they changed). The two models
    // stay on their tables and are filled again: a new model on each table
    // at every new order cost more than filling them.
    if (!modeloEsquerda) {
        modeloEsquerda = newTableModel(this);
        modeloDireita = newTableModel(this);
        for (QTableView *tabela : {ui->tableView_pedido, ui->tableView_pedido_2nd}) {
            tabela->setModel(tabela == ui->tableView_pedido ? modeloEsquerda : modeloDireita);
            tabela->setWordWrap(true);
            tabela->setTextElideMode(Qt::ElideMiddle);
            tabela->hideColumn(3);
        }
    }
    modeloEsquerda->setRowCount(0);
    modeloDireita->setRowCount(0);
    for (int r = 0; r < FilaPedidos->rowCount(); ++r) {
        const int id = FilaPedidos->index(r, 0).data().toInt();
        MostrarDetalhes(modeloEsquerda, modeloDireita, Detalhe, linhasPorPedido.value(id));
    }
    ajustarColunas(ui->tableView_pedido);
    ajustarColunas(ui->tableView_pedido_2nd);
}

void Cozinha::MostrarDetalhes(QStandardItemModel *esquerda, QStandardItemModel *direita, QSqlQueryModel *detalhe,
                              const QList<int> &linhas)
{
    auto append = [&](const QStringList &cells) {
        QList<QStandardItem *> row;
        for (const QString &c : cells)
            row << new QStandardItem(c);
        if (esquerda->rowCount() < maxlines)
            esquerda->appendRow(row);
        else
            direita->appendRow(row);
    };

    for (int r : linhas) {
        if (detalhe->index(r, ColCozinha).data().toInt() == 0)
            continue;
        const QString tamanho = (config & kOptionSize)
            ? QStringLiteral(", %1").arg(detalhe->index(r, ColTamanho).data().toString())
            : QString();
        QString numero = QString::number(Utility::NumeroPedido(detalhe->index(r, ColPedido).data().toInt()));
        QString obs = detalhe->index(r, ColObs).data().toString();
        if (detalhe->index(r, ColTipoMenu).data().toInt() != 1) {
            numero.clear();
            obs.clear();
        } else if (!obs.isEmpty()) {
            obs = QStringLiteral("(%1)").arg(obs);
        }
        const int fracao = detalhe->index(r, ColFracao).data().toInt();
        const QString sabor = fracao == 1 ? QString() : QStringLiteral("1/%1").arg(fracao);
        const QString descricao =
            QStringLiteral("%1 %2%3").arg(sabor, detalhe->index(r, ColNome).data().toString(), tamanho);
        const QString origem = detalhe->index(r, ColOrigem).data().toString();
        append({numero, DbNumber::text(detalhe->index(r, ColQtde).data()), descricao, origem});
        if (!obs.isEmpty())
            append({QString(), QStringLiteral("obs"), obs, QString()});
    }
    append({QString(), QString(), QString(), QString()});
}

void Cozinha::on_pushButton_clicked()
{
    close();
}

void Cozinha::on_tableView_filaentrada_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    pedido_pronto = FilaPedidos->index(index.row(), 0).data().toInt();
    ui->label_pronto->setText(QString::number(pedido_pronto));
    ui->tableView_filaentrada->selectRow(index.row());
}

void Cozinha::on_tableView_filaentrada_clicked(const QModelIndex &index)
{
    on_tableView_filaentrada_doubleClicked(index);
}

void Cozinha::on_pushButton_pronto_clicked()
{
    // The order chosen is the one selected in the queue, however it was
    // selected (a click, the keyboard).
    const QModelIndexList escolhidos = ui->tableView_filaentrada->selectionModel()
        ? ui->tableView_filaentrada->selectionModel()->selectedRows()
        : QModelIndexList();
    if (!escolhidos.isEmpty())
        pedido_pronto = FilaPedidos->index(escolhidos.first().row(), 0).data().toInt();
    if (FilaPedidos->rowCount() == 0 || pedido_pronto == 0)
        return;
    if (!Utility::confirm_btn(QStringLiteral("Pedido Pronto"), QStringLiteral("Confirma Pedido Pronto?"), this))
        return;
    // Only from the kitchen status: an order cancelled or moved on at another
    // workstation meanwhile must not be brought back.
    const int pedido = pedido_pronto;
    const int n = QueryUtility::AtualizarStatusPedidoSe(pedido, Status::Cozinha, Status::Pronto);
    on_pushButton_atualizar_clicked();
    pedido_pronto = 0;
    ui->label_pronto->setText(QStringLiteral("--"));
    if (n < 0)
        Utility::critical(this, QStringLiteral("Pedido Pronto"), QStringLiteral("Erro na gravação de dados!"));
    else if (n == 0)
        Utility::information(this, QStringLiteral("Pedido Pronto"),
                             QStringLiteral("O pedido %1 não está mais na cozinha:\n"
                                            "foi alterado em outra estação.")
                                 .arg(pedido));
}

void Cozinha::on_spinBox_fontsize_editingFinished()
{
    fontsize = ui->spinBox_fontsize->value();
    if (!QueryUtility::GravarConfig(kTagFontSize, QString::number(fontsize)))
        Utility::critical(this, QStringLiteral("Configuração"), QStringLiteral("Erro na gravação de dados!"));
    aplicarFonte();
    AtualizaDetalhes2();
}

void Cozinha::on_spinBox_lineheight_editingFinished()
{
    heightlines = ui->spinBox_lineheight->value();
    if (!QueryUtility::GravarConfig(kTagHeightLines, QString::number(heightlines)))
        Utility::critical(this, QStringLiteral("Configuração"), QStringLiteral("Erro na gravação de dados!"));
    aplicarAltura();
    AtualizaDetalhes2();
}

void Cozinha::on_spinBox_maxlines_editingFinished()
{
    maxlines = ui->spinBox_maxlines->value();
    if (!QueryUtility::GravarConfig(kTagMaxLines, QString::number(maxlines)))
        Utility::critical(this, QStringLiteral("Configuração"), QStringLiteral("Erro na gravação de dados!"));
    AtualizaDetalhes2();
}
