#include "reports/relatorios.h"
#include "ui_relatorios.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "online/telegramreports.h"
#include "reports/enviotelegram.h"
#include "reports/relatoriocsv.h"
#include "reports/textorelatorio.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>

namespace {
const QString kDesativado = QStringLiteral("Desativado");
const QString kTituloEnvio = QStringLiteral("Relatório de Faturamento");

void cabecalhos(QSqlQueryModel *model, const QStringList &titulos)
{
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}

void mostrar(QSqlQueryModel *model, QSortFilterProxyModel *sort, QTableView *view, QList<int> dinheiro, QObject *dono)
{
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    view->setModel(sort);
    // Sorting waits for a header click: the list keeps its own order first.
    if (!view->isSortingEnabled())
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    for (int c : dinheiro)
        if (!view->itemDelegateForColumn(c))
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(dono));
    view->setWordWrap(true);
}

void buscaTudo(QSqlQueryModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
}

// A quantity with two decimals.
QString quantidade(const QVariant &qtde)
{
    return TextoRelatorio::duas(qtde.toDouble());
}

// An amount as the CSV files print it ("1234.50").
QString valor(const QVariant &v)
{
    return Money::fromVariant(v).toPlain();
}
} // namespace

Relatorios::Relatorios(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Relatorios)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    QWidget *aviso = Utility::showNotice(nullptr, QStringLiteral("Abrindo tela de relatórios ...."),
                                         QStringLiteral("Lendo arquivos, por favor aguarde..."));
    itens = new QSqlQueryModel(this);
    ingredientes = new QSqlQueryModel(this);
    sortItens = new QSortFilterProxyModel(this);
    sortIngredientes = new QSortFilterProxyModel(this);
    hostEstoqueOld = hostEstoque;
    diario = 0;
    if (TokenTelegram.isEmpty()) {
        ui->pushButton_celularmenu->hide();
        ui->pushButton_celularingred->hide();
    }
    ui->tabWidget->setCurrentIndex(0);
    Utility::closeNotice(aviso);

    const QDate hoje = Clock::today();
    ui->calendarWidget_inicio->setSelectedDate(hoje);
    ui->calendarWidget_final->setSelectedDate(hoje);
    on_calendarWidget_inicio_clicked(hoje);
    on_calendarWidget_final_clicked(hoje);

    QString valor;
    QueryUtility::LerConfig(ConfigTag::RelatorioDiario, &valor);
    diario = valor.toInt() != 0 ? 1 : 0;
    ui->checkBox_diario->setChecked(diario != 0);

    ui->comboBox_host->addItem(kDesativado);
    ui->comboBox_host->addItem(hostname);
    if (!hostEstoque.isEmpty() && hostEstoque != hostname && hostEstoque != kDesativado)
        ui->comboBox_host->addItem(hostEstoque);
    if (!hostEstoque.isEmpty()) {
        const int i = ui->comboBox_host->findText(hostEstoque, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            ui->comboBox_host->setCurrentIndex(i);
    }
}

Relatorios::~Relatorios()
{
    delete ui;
}

void Relatorios::SetValues(Login *conexao)
{
    conn = conexao;
}

void Relatorios::SetTelegram(Telegram::Bot *bot)
{
    telegrambot = bot;
}

void Relatorios::on_calendarWidget_inicio_clicked(const QDate &)
{
    AtualizaTela();
}

void Relatorios::on_calendarWidget_final_clicked(const QDate &)
{
    AtualizaTela();
}

void Relatorios::AtualizaTela()
{
    const QDate di = ui->calendarWidget_inicio->selectedDate();
    year_ini = di.year();
    month_ini = di.month();
    day_ini = di.day();
    inicio = QDateTime(di, QTime(0, 0, 0));
    timestamp_ini = inicio.toSecsSinceEpoch();
    ui->label_inicio->setText(inicio.toString(QStringLiteral("dd/MM/yy hh:mm:ss")));

    const QDate df = ui->calendarWidget_final->selectedDate();
    year_fim = df.year();
    month_fim = df.month();
    day_fim = df.day();
    final = QDateTime(df, QTime(23, 59, 59));
    timestamp_fim = final.toSecsSinceEpoch();
    ui->label_fim->setText(final.toString(QStringLiteral("dd/MM/yy hh:mm:ss")));

    if (!QueryUtility::RelatorioItens(conn, int(timestamp_ini), int(timestamp_fim), itens))
        qDebug() << "Relatorios: itens";
    buscaTudo(itens);
    cabecalhos(itens, {QStringLiteral("Ocorrências"), QStringLiteral("Item"), QStringLiteral("Tipo"),
                       QStringLiteral("Tamanho"), QStringLiteral("Vendidos"), QStringLiteral("Total\nVendido (R$)"),
                       QStringLiteral("Preço\nUnitário (R$)")});
    mostrar(itens, sortItens, ui->tableView_itensmenu, {5, 6}, this);
    ui->tableView_itensmenu->hideColumn(7);

    if (!QueryUtility::RelatorioIngredientes(conn, int(timestamp_ini), int(timestamp_fim), ingredientes))
        qDebug() << "Relatorios: ingredientes";
    buscaTudo(ingredientes);
    cabecalhos(ingredientes, {QStringLiteral("Ingrediente"), QStringLiteral("Quant.\nUtilizada"),
                              QStringLiteral("Quant.\nEmbalagem"), QStringLiteral("Unidade"),
                              QStringLiteral("Unitário\n(R$)"), QStringLiteral("Embalagem\n(R$)")});
    mostrar(ingredientes, sortIngredientes, ui->tableView_ingredientes, {4, 5}, this);
}

QString Relatorios::periodo() const
{
    return QStringLiteral("De %1 a %2\n")
        .arg(inicio.toString(QStringLiteral("dd/MM/yy")), final.toString(QStringLiteral("dd/MM/yy")));
}

QString Relatorios::caminho(const QString &prefixo, const QString &pasta) const
{
    return QStringLiteral("%1/%2_%3_%4.csv")
        .arg(pasta, prefixo, inicio.toString(QStringLiteral("ddMM")), final.toString(QStringLiteral("ddMM")));
}

void Relatorios::on_pushButton_csvmenu_clicked()
{
    const QString pasta =
        RelatorioCsv::escolherPasta(this, QStringLiteral("Procurando diretório para gravar itensvendidos.csv"));
    if (pasta.isEmpty())
        return;
    QString texto;
    if (itens->rowCount() > 0) {
        texto = QStringLiteral("Relatório de itens vendidos no período\n") + periodo()
            + QStringLiteral("Item;Ocorrências;Nome;Tipo;Tamanho;Vendidos;Total(R$);Preço Unit.(R$)\n");
        for (int r = 0; r < itens->rowCount(); ++r) {
            auto col = [&](int c) { return itens->index(r, c).data(); };
            texto += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8\n")
                         .arg(QString::number(r + 1), col(0).toString(), col(1).toString(), col(2).toString(),
                              col(3).toString(), col(4).toString(), valor(col(5)), valor(col(6)));
        }
    }
    RelatorioCsv::gravar(this, caminho(QStringLiteral("consumoitemmenu"), pasta), texto);
}

void Relatorios::on_pushButton_csvingred_clicked()
{
    const QString pasta =
        RelatorioCsv::escolherPasta(this, QStringLiteral("Procurando diretório para gravar itensvendidos.csv"));
    if (pasta.isEmpty())
        return;
    QString texto;
    if (ingredientes->rowCount() > 0) {
        texto = QStringLiteral("Relatório de Ingredientes consumidos no período\n") + periodo()
            + QStringLiteral("Item;Nome;Quant;Embalagem;Unidade;Total(R$);Custo Embalagem(R$)\n");
        for (int r = 0; r < ingredientes->rowCount(); ++r) {
            auto col = [&](int c) { return ingredientes->index(r, c).data(); };
            texto += QStringLiteral("%1;%2;%3;%4;%5;%6;%7\n")
                         .arg(QString::number(r + 1), col(0).toString(), quantidade(col(1)), col(2).toString(),
                              col(3).toString(), valor(col(4)), valor(col(5)));
        }
    }
    RelatorioCsv::gravar(this, caminho(QStringLiteral("consumoingredientes"), pasta), texto);
}

void Relatorios::on_pushButton_celularmenu_clicked()
{
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, kTituloEnvio,
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    if (itens->rowCount() == 0) {
        Utility::information(this, kTituloEnvio, QStringLiteral("Não há itens vendidos no período para enviar!"));
        return;
    }
    EnvioTelegram envio(telegrambot, TelegramID);
    envio.texto(QStringLiteral("Relatório de itens vendidos no período\n") + periodo()
                + QStringLiteral("Item|Ocorrências|Vendidos|Total(R$)|Preço Unit.(R$)|Nome|Tipo|Tamanho\n"));
    for (int r = 0; r < itens->rowCount(); ++r) {
        auto col = [&](int c) { return itens->index(r, c).data(); };
        envio.linha(r, QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8\n")
                           .arg(QString::number(r + 1).rightJustified(2, QLatin1Char('0')),
                                col(0).toString().rightJustified(2, QLatin1Char('0')),
                                col(4).toString().rightJustified(3, QLatin1Char('0')),
                                Utility::zeroPadded(Money::fromVariant(col(5)), 7),
                                Utility::zeroPadded(Money::fromVariant(col(6)), 5),
                                col(1).toString(), col(2).toString(), col(3).toString()));
    }
    envio.concluir();
    Utility::information(this, kTituloEnvio, QStringLiteral("O relatório foi enviado para o seu celular!"));
}

void Relatorios::on_pushButton_celularingred_clicked()
{
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, kTituloEnvio,
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    if (ingredientes->rowCount() == 0) {
        Utility::information(this, kTituloEnvio,
                             QStringLiteral("Não há ingredientes consumidos no período para enviar!"));
        return;
    }
    if (Utility::enviaRelatorioInsumos(conn, inicio, final, telegrambot, TelegramID))
        Utility::information(this, kTituloEnvio, QStringLiteral("O relatório foi enviado para o seu celular!"));
    else
        Utility::critical(this, kTituloEnvio, QStringLiteral("Erro no envio do relatório para o seu celular!"));
}

void Relatorios::on_checkBox_diario_clicked()
{
    const int novo = diario != 0 ? 0 : 1;
    if (!QueryUtility::GravarConfig(ConfigTag::RelatorioDiario, QString::number(novo))) {
        Utility::critical(this, QStringLiteral("Relatório Diário"), QStringLiteral("Erro na gravação de dados!"));
        ui->checkBox_diario->setChecked(diario != 0);
        return;
    }
    diario = novo;
    ui->checkBox_diario->setChecked(diario != 0);
}

void Relatorios::on_comboBox_host_activated(const QString &arg1)
{
    auto voltar = [this]() {
        const int i = ui->comboBox_host->findText(hostEstoqueOld, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // No host chosen yet reads as none.
        ui->comboBox_host->setCurrentIndex(i >= 0 ? i : 0);
    };
    if (!Utility::confirm_btn(QStringLiteral("Alterar Host"), QStringLiteral("Confirma alteração?"), this)) {
        voltar();
        return;
    }
    if (!QueryUtility::GravarConfig(ConfigTag::HostEstoque, arg1)) {
        Utility::critical(this, QStringLiteral("Alterar Host"), QStringLiteral("Erro na gravação de dados!"));
        voltar();
        return;
    }
    hostEstoque = arg1;
    hostEstoqueOld = arg1;
}
