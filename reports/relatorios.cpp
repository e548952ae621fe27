/*
 * Reads the items sold and ingredients consumed between two calendar days, shows them in two
 * sortable tables and exports each as a CSV file or a Telegram message. A calendar click leads to
 * AtualizaTela, which reads into local rows and replaces the period and the lists only when both
 * queries succeed. The export handlers take their period from the same members, so a file or
 * message matches the lists shown. An invalid inicio means that nothing was read yet, and the
 * exports stop there. Two settings, the daily flag and the stock host, are saved as soon as the
 * user changes them.
 */
#include "reports/relatorios.h"
#include "ui_relatorios.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/longread.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "online/telegramreports.h"
#include "reports/enviotelegram.h"
#include "reports/relatoriocsv.h"
#include "reports/textorelatorio.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/linhaslidas.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

namespace {
// Stored as the host setting like a host name, and the first entry added to the host box.
const QString kDesativado = QStringLiteral("Desativado");
const QString kTituloEnvio = QStringLiteral("Relatório de Faturamento");

const QString kTituloTela = QStringLiteral("Relatórios");

// The rows read, as the statement gave each value, in a model of the
// screen's thread; the lists are read-only.
void preencher(QStandardItemModel *model, const QVector<QVariantList> &linhas, const QStringList &titulos,
               int colunas)
{
    // clear() drops the headings with the rows, so they are set again on each fill. They come
    // after the rows because setHeaderData refuses a column the model does not have.
    model->clear();
    LinhasLidas::preencher(model, linhas, colunas);
    for (int c = 0; c < titulos.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titulos.at(c));
}

// Runs again after each successful read, so its guards matter: the sort indicator is set to none
// only the first time, and a column that already has a delegate gets no second one.
void mostrar(QStandardItemModel *model, QSortFilterProxyModel *sort, QTableView *view, QList<int> dinheiro, QObject *dono)
{
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    view->setModel(sort);
    // Sorting waits for a header click: the list keeps its own order first.
    if (!view->isSortingEnabled())
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator column, which is why the indicator
    // is moved to -1 before this line.
    view->setSortingEnabled(true);
    // A view does not own its column delegates; dono, as their parent, deletes them.
    for (int c : dinheiro)
        if (!view->itemDelegateForColumn(c))
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(dono));
    view->setWordWrap(true);
}

// A quantity with two decimals.
QString quantidade(const QVariant &qtde)
{
    // A null quantity converts to 0 and prints as "0.00".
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
    // Without the dialog's window flag, a form that has a parent is shown inside it instead of as
    // a window of its own.
    setWindowFlags(Qt::WindowFlags());
    QWidget *aviso = Utility::showNotice(nullptr, QStringLiteral("Abrindo tela de relatórios ...."),
                                         QStringLiteral("Lendo arquivos, por favor aguarde..."));
    // The models and proxies are children of the dialog, so the destructor has only ui to delete.
    itens = new QStandardItemModel(this);
    ingredientes = new QStandardItemModel(this);
    sortItens = new QSortFilterProxyModel(this);
    sortIngredientes = new QSortFilterProxyModel(this);
    // The last host known to be stored, to which the box returns when a change is refused or
    // cannot be saved.
    hostEstoqueOld = hostEstoque;
    diario = 0;
    if (TokenTelegram.isEmpty()) {
        ui->pushButton_celularmenu->hide();
        ui->pushButton_celularingred->hide();
    }
    ui->tabWidget->setCurrentIndex(0);
    // The notice covers the setup only; the read below brings its own progress window.
    Utility::closeNotice(aviso);

    const QDate hoje = Clock::today();
    // Selecting a date in code emits no clicked signal, so these two lines start no read and
    // AtualizaTela is called explicitly further down.
    ui->calendarWidget_inicio->setSelectedDate(hoje);
    ui->calendarWidget_final->setSelectedDate(hoje);
    // The lists with their headings, empty until a period is read.
    mostrarListas({}, {});
    // If this first read fails or is cancelled, inicio stays invalid and the tables keep their
    // headings without rows.
    AtualizaTela();

    QString valor;
    QueryUtility::LerConfig(ConfigTag::RelatorioDiario, &valor);
    // Text that is not a number, or no text, counts as 0 and so as off; any other whole number is
    // on.
    diario = valor.toInt() != 0 ? 1 : 0;
    ui->checkBox_diario->setChecked(diario != 0);

    ui->comboBox_host->addItem(kDesativado);
    ui->comboBox_host->addItem(hostname);
    // A stored host is added only when the box lacks it: with hostname "CAIXA1" and "CAIXA2"
    // stored, the box gains three entries and "CAIXA2" is selected. Setting the index in code
    // emits no activated signal, so nothing is saved here.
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
    // Only the pointer is kept and the dialog never deletes it, so the bot must outlive its use
    // here.
    telegrambot = bot;
}

void Relatorios::on_calendarWidget_inicio_clicked(const QDate &)
{
    // The clicked date is not needed, because both ends of the period are read from the calendars.
    AtualizaTela();
}

void Relatorios::on_calendarWidget_final_clicked(const QDate &)
{
    AtualizaTela();
}

void Relatorios::AtualizaTela()
{
    const QDate di = ui->calendarWidget_inicio->selectedDate();
    const QDate df = ui->calendarWidget_final->selectedDate();
    // Both days count in full: choosing 05/03 in both calendars covers 00:00:00 to 23:59:59 of
    // that day.
    const QDateTime novoInicio(di, QTime(0, 0, 0));
    const QDateTime novoFinal(df, QTime(23, 59, 59));
    const int ini = int(novoInicio.toSecsSinceEpoch());
    const int fim = int(novoFinal.toSecsSinceEpoch());

    // The queries fill these locals, so a read that stops halfway leaves the rows on screen
    // untouched.
    QVector<QVariantList> novosItens;
    QVector<QVariantList> novosIngredientes;
    const LongRead::Outcome lido = LongRead::run(
        this, kTituloTela, QStringLiteral("Lendo os itens vendidos e os ingredientes consumidos no período..."),
        [ini, fim, &novosItens, &novosIngredientes](const QSqlDatabase &db) {
            // The work uses the connection it is given and touches no widget or member. A cancel
            // that arrives between the two queries skips the second.
            return QueryUtility::RelatorioItens(db, ini, fim, &novosItens) && !LongRead::cancelRequested()
                && QueryUtility::RelatorioIngredientes(db, ini, fim, &novosIngredientes);
        });
    if (lido != LongRead::Outcome::Done) {
        // di and df still hold the period asked for, even after the calendars are set back below.
        const QString pedido = QStringLiteral("O relatório de %1 a %2 não foi lido.")
                                   .arg(di.toString(QStringLiteral("dd/MM/yy")), df.toString(QStringLiteral("dd/MM/yy")));
        const QString anterior = inicio.isValid()
            ? QStringLiteral(" A tela continua com o relatório de %1 a %2.")
                  .arg(inicio.toString(QStringLiteral("dd/MM/yy")), final.toString(QStringLiteral("dd/MM/yy")))
            : QString();
        // The calendars go back to the period the lists show.
        if (inicio.isValid()) {
            ui->calendarWidget_inicio->setSelectedDate(inicio.date());
            ui->calendarWidget_final->setSelectedDate(final.date());
        }
        if (lido == LongRead::Outcome::Cancelled)
            Utility::information(this, kTituloTela, QStringLiteral("Relatório cancelado.") + anterior);
        else if (lido == LongRead::Outcome::NoConnection)
            Utility::critical(this, kTituloTela,
                              QStringLiteral("Sem conexão com o banco de dados! ") + pedido + anterior);
        else
            Utility::critical(this, kTituloTela,
                              QStringLiteral("Erro na leitura do banco de dados! ") + pedido + anterior);
        // Leaving here keeps the period members, labels and lists as they were, still agreeing
        // with each other.
        return;
    }

    // From here the read has succeeded, and period, labels and rows change together.
    year_ini = di.year();
    month_ini = di.month();
    day_ini = di.day();
    inicio = novoInicio;
    timestamp_ini = ini;
    ui->label_inicio->setText(inicio.toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
    year_fim = df.year();
    month_fim = df.month();
    day_fim = df.day();
    final = novoFinal;
    timestamp_fim = fim;
    ui->label_fim->setText(final.toString(QStringLiteral("dd/MM/yy hh:mm:ss")));

    linhasIngredientes = novosIngredientes;
    mostrarListas(novosItens, novosIngredientes);
}

void Relatorios::mostrarListas(const QVector<QVariantList> &linhasItens, const QVector<QVariantList> &linhasIngred)
{
    // Eight columns are filled but only seven have titles. The column numbers used here are the
    // same ones the export handlers read, so a change in the query's column order must reach them
    // too.
    preencher(itens, linhasItens,
              {QStringLiteral("Ocorrências"), QStringLiteral("Item"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
               QStringLiteral("Vendidos"), QStringLiteral("Total\nVendido (R$)"), QStringLiteral("Preço\nUnitário (R$)")},
              8);
    mostrar(itens, sortItens, ui->tableView_itensmenu, {5, 6}, this);
    // Repeated after each fill, since clearing the model also takes away the header's sections.
    // The column stays in the model, out of sight.
    ui->tableView_itensmenu->hideColumn(7);

    preencher(ingredientes, linhasIngred,
              {QStringLiteral("Ingrediente"), QStringLiteral("Quant.\nUtilizada"), QStringLiteral("Quant.\nEmbalagem"),
               QStringLiteral("Unidade"), QStringLiteral("Unitário\n(R$)"), QStringLiteral("Embalagem\n(R$)")},
              6);
    mostrar(ingredientes, sortIngredientes, ui->tableView_ingredientes, {4, 5}, this);
}

bool Relatorios::relatorioLido()
{
    // inicio is set only by a successful read, so it doubles as the flag. A period without sales
    // still passes; the handlers look at the row count themselves.
    if (inicio.isValid())
        return true;
    Utility::information(this, kTituloTela,
                         QStringLiteral("O relatório do período não foi lido: escolha o período de novo."));
    return false;
}

QString Relatorios::periodo() const
{
    return QStringLiteral("De %1 a %2\n")
        .arg(inicio.toString(QStringLiteral("dd/MM/yy")), final.toString(QStringLiteral("dd/MM/yy")));
}

QString Relatorios::caminho(const QString &prefixo, const QString &pasta) const
{
    // Day and month only: prefix "consumoitemmenu" for 1 to 31 March gives
    // "consumoitemmenu_0103_3103.csv".
    return QStringLiteral("%1/%2_%3_%4.csv")
        .arg(pasta, prefixo, inicio.toString(QStringLiteral("ddMM")), final.toString(QStringLiteral("ddMM")));
}

void Relatorios::on_pushButton_csvmenu_clicked()
{
    if (!relatorioLido())
        return;
    const QString pasta =
        RelatorioCsv::escolherPasta(this, QStringLiteral("Procurando diretório para gravar itensvendidos.csv"));
    if (pasta.isEmpty())
        return;
    QString texto;
    // With no rows the text stays empty, headings included, and the file is still written.
    if (itens->rowCount() > 0) {
        texto = QStringLiteral("Relatório de itens vendidos no período\n") + periodo()
            + QStringLiteral("Item;Ocorrências;Nome;Tipo;Tamanho;Vendidos;Total(R$);Preço Unit.(R$)\n");
        for (int r = 0; r < itens->rowCount(); ++r) {
            // Reads the source model, not the sorting proxy, so the file keeps the order of the
            // query whatever header the user clicked.
            auto col = [&](int c) { return itens->index(r, c).data(); };
            // One arg() call with all the strings replaces the markers in a single pass, so a "%1"
            // inside an item's name is left as it is.
            texto += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8\n")
                         .arg(QString::number(r + 1), col(0).toString(), col(1).toString(), col(2).toString(),
                              col(3).toString(), col(4).toString(), valor(col(5)), valor(col(6)));
        }
    }
    RelatorioCsv::gravar(this, caminho(QStringLiteral("consumoitemmenu"), pasta), texto);
}

void Relatorios::on_pushButton_csvingred_clicked()
{
    if (!relatorioLido())
        return;
    const QString pasta =
        RelatorioCsv::escolherPasta(this, QStringLiteral("Procurando diretório para gravar itensvendidos.csv"));
    if (pasta.isEmpty())
        return;
    QString texto;
    if (ingredientes->rowCount() > 0) {
        texto = QStringLiteral("Relatório de Ingredientes consumidos no período\n") + periodo()
            + QStringLiteral("Item;Nome;Quant;Embalagem;Unidade;Total(R$);Custo Embalagem(R$)\n");
        for (int r = 0; r < ingredientes->rowCount(); ++r) {
            // Again the source model, in query order. Only the quantity and the two amounts are
            // reformatted; the package column is printed as read.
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
    if (!relatorioLido())
        return;
    // The checks run before anything is sent: a period read, then the bot and its recipient, then
    // at least one row.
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
        // Zeros pad the numbers to a least width and never cut them: the third row, with 7
        // occurrences and 12 sold, starts "03|07|012|", while 1234 sold stays "1234".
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
    if (!relatorioLido())
        return;
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, kTituloEnvio,
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    if (ingredientes->rowCount() == 0) {
        Utility::information(this, kTituloEnvio,
                             QStringLiteral("Não há ingredientes consumidos no período para enviar!"));
        return;
    }
    // The rows shown: the list on the screen and the one sent are the same.
    if (Utility::enviaRelatorioInsumos(linhasIngredientes, inicio, final, telegrambot, TelegramID))
        Utility::information(this, kTituloEnvio, QStringLiteral("O relatório foi enviado para o seu celular!"));
    else
        Utility::critical(this, kTituloEnvio, QStringLiteral("Erro no envio do relatório para o seu celular!"));
}

void Relatorios::on_checkBox_diario_clicked()
{
    // The click has already flipped the box, so the new value comes from diario, the last value
    // read or saved. It changes only after the write succeeds; on failure the box is set back from
    // it.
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
    // Finds the last stored host by exact text. Moving the index in code emits no activated
    // signal, so going back does not ask for confirmation again.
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
    // Both change only once the setting is saved, so a later refusal returns to what is really
    // stored.
    hostEstoque = arg1;
    hostEstoqueOld = arg1;
}
