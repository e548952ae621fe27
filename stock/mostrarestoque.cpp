/*
 * Lists stock rows filtered by text, category and size, lets the operator change the quantities of
 * one row, and stores the settings of a daily stock report. Filter changes end in AtualizarTela:
 * the two boxes call it directly, while a timer polls the text field. A click on a row shows its
 * quantities divided by the package size and remembers the row's id and that size, which the
 * update uses to multiply them back. SetValues must come first, since it creates the models; until
 * then refreshes and clicks do nothing.
 */
#include "stock/mostrarestoque.h"
#include "ui_mostrarestoque.h"

#include "app/configtags.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "stock/tabelas.h"

#include <QDebug>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QStringList>

#include <cmath>
#include <optional>

namespace {
constexpr int kLimiteEstoque = 200;
// The text field is compared once per second, so several keystrokes within that time cost one read
// of the stock.
constexpr int kSearchMs = 1000;
const QString kTitulo = QStringLiteral("Atualizar Itens");

// A quantity typed with a point as the decimal separator; nothing for an
// empty field or any other text.
std::optional<float> lerQuantidade(const QString &text)
{
    bool ok = false;
    const double qtde = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(qtde))
        return std::nullopt;
    return float(qtde);
}
} // namespace

MostrarEstoque::MostrarEstoque(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MostrarEstoque)
    , tamanho(new QSqlQueryModel(this))
    , tipo(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    // Clears the dialog's window flag, so with a parent it is shown as a child widget inside that
    // parent and not as a window of its own.
    setWindowFlags(Qt::WindowFlags());

    // Collects the outcome of both reads, so the operator gets a single message even when both
    // fail.
    bool lido = QueryUtility::LerTamanho(tamanho);
    TelasEstoque::preencher(ui->comboBox_tamanho, QStringLiteral("Tamanho"), tamanho, 0);
    if (!QueryUtility::LerTipos(tipo)) {
        qWarning() << "mostrarestoque: LerTipos falhou";
        lido = false;
    }
    if (!lido)
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura das categorias e tamanhos!"));
    TelasEstoque::preencher(ui->comboBox_tipo, QStringLiteral("Categoria"), tipo, 0);
    // The heading carries id 0, which is also what a stored setting without a number converts to,
    // so such a setting selects the heading.
    ui->comboBox_alrtipo->addItem(QStringLiteral("Categoria"), 0);
    for (int r = 0; r < tipo->rowCount(); ++r)
        ui->comboBox_alrtipo->addItem(tipo->index(r, 0).data().toString(), tipo->index(r, 1).data().toInt());

    const QueryUtility::ConfigLida diario = QueryUtility::LerConfigLida(ConfigTag::RelEstoqueDiario);
    const QueryUtility::ConfigLida tipoAlarme = QueryUtility::LerConfigLida(ConfigTag::RelEstoqueTipo);
    if (diario.lida && tipoAlarme.lida) {
        // Running the slot by hand ticks the box from the stored value and also writes that
        // setting back.
        on_checkBox_telegramdiario_stateChanged(diario.valor.toInt());
        alr_tipo = tipoAlarme.valor;
        ui->comboBox_alrtipo->setCurrentIndex(ui->comboBox_alrtipo->findData(alr_tipo.toInt()));
    } else {
        // The daily report's settings could not be read: they are shown off
        // and left as stored, not written over with that.
        qWarning() << "MostrarEstoque: configuração do relatório diário não lida";
        // Without the blocker, unticking the box could run the stateChanged slot and store 0 over
        // a setting that was merely unreadable.
        const QSignalBlocker mudo(ui->checkBox_telegramdiario);
        ui->checkBox_telegramdiario->setChecked(false);
        ui->checkBox_telegramdiario->setEnabled(false);
        ui->comboBox_alrtipo->setEnabled(false);
    }

    // The timer may fire before SetValues. A text typed by then is already kept in filtro and
    // takes effect at the first read.
    connect(&spooler, &QTimer::timeout, this, &MostrarEstoque::SearchData);
    spooler.start(kSearchMs);
}

MostrarEstoque::~MostrarEstoque()
{
    delete ui;
}

void MostrarEstoque::SetValues(Login *c)
{
    conn = c;
    // The models are made once; a later call only replaces conn and reads the list again.
    if (!estoque) {
        estoque = new QSqlQueryModel(this);
        sortEstoque = new QSortFilterProxyModel(this);
    }
    AtualizarTela();
}

void MostrarEstoque::AtualizarTela()
{
    if (!estoque)
        return;
    // Read again only when the filter changes: one box per search.
    if (!QueryUtility::LerEstoque(conn, estoque, filtro, stipo, stamanho, kLimiteEstoque))
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura do estoque!"));
    // The added titles belong to columns 12, 13 and 14. The middle one is blank because column 13
    // is hidden below.
    TelasEstoque::titular(estoque, TelasEstoque::titulosEstoque()
                                       << QStringLiteral("Preço") << QString() << QStringLiteral("Embalagem"));
    TelasEstoque::mostrar(estoque, sortEstoque, ui->tableView_estoque);
    for (int c : {0, 1, 9, 10, 11, 13})
        ui->tableView_estoque->hideColumn(c);
    ui->tableView_estoque->resizeColumnsToContents();
    TelasEstoque::pintarEstoque(ui->tableView_estoque);
}

void MostrarEstoque::SearchData()
{
    const QString texto = ui->lineEdit_filtro->text();
    if (texto == filtro)
        return;
    filtro = texto;
    AtualizarTela();
}

void MostrarEstoque::on_comboBox_tipo_activated(int index)
{
    stipo = ui->comboBox_tipo->itemData(index).toString();
    AtualizarTela();
}

void MostrarEstoque::on_comboBox_tamanho_activated(int index)
{
    stamanho = ui->comboBox_tamanho->itemData(index).toString();
    AtualizarTela();
}

void MostrarEstoque::on_tableView_estoque_clicked(const QModelIndex &index)
{
    if (!estoque || estoque->rowCount() == 0)
        return;
    // The table can be sorted, so the clicked row is translated through sortEstoque before cells
    // are read from estoque.
    const int row = TelasEstoque::linhaModelo(sortEstoque, index);
    if (row < 0)
        return;
    auto cell = [&](int column) { return estoque->index(row, column).data(); };
    embalagem = cell(14).toFloat();
    // A missing or zero package size counts as 1, which keeps the division below valid and shows
    // the quantities unchanged.
    if (embalagem == 0)
        embalagem = 1;
    // A stock of 24 with a package of 12 shows as 2.00; typing 3 there later stores 36.
    auto mostrar = [&](float qtde) { return QString::number(double(qtde / embalagem), 'f', 2); };
    const float qmin = cell(6).toFloat();
    const float qopt = cell(7).toFloat();
    const float quantidade = cell(8).toFloat();
    ui->lineEdit_qmin->setText(mostrar(qmin));
    ui->lineEdit_qopt->setText(mostrar(qopt));
    ui->lineEdit_quant->setText(mostrar(quantidade));
    ui->label_item->setText(cell(3).toString());
    ui->label_embalagem->setText(QStringLiteral("Embalagem: %1 %2")
                                     .arg(QString::number(double(embalagem), 'f', 2), cell(5).toString()));
    linha_estoque = row;
    // This id is what allows an update; 0 means no row is selected.
    idestoque = cell(0).toInt();
}

void MostrarEstoque::on_pushButton_atualizar_clicked()
{
    if (idestoque == 0) {
        Utility::information(this, kTitulo, QStringLiteral("Nenhum dado selecionado"));
        return;
    }
    const std::optional<float> qmin = lerQuantidade(ui->lineEdit_qmin->text());
    // Each field is read only if the one before it was valid, so testing quant alone covers all
    // three.
    const std::optional<float> qopt = qmin ? lerQuantidade(ui->lineEdit_qopt->text()) : std::nullopt;
    const std::optional<float> quant = qopt ? lerQuantidade(ui->lineEdit_quant->text()) : std::nullopt;
    if (!quant) {
        Utility::information(this, kTitulo, QStringLiteral("Erro na entrada de dados"));
        return;
    }
    Transaction transaction;
    // The fields hold packages, so each value is multiplied by the size kept from the click before
    // it is stored.
    if (!QueryUtility::AtualizarItemEstoque(conn, idestoque, *qmin * embalagem, *qopt * embalagem,
                                            *quant * embalagem)
        || !transaction.commit()) {
        transaction.rollback();
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Reached only after the commit; a failed write leaves the fields and the selection in place
    // for another try.
    on_pushButton_limpar_clicked();
    AtualizarTela();
}

void MostrarEstoque::on_pushButton_limpar_clicked()
{
    ui->label_item->setText(QStringLiteral("[item]"));
    ui->lineEdit_qmin->clear();
    ui->lineEdit_qopt->clear();
    ui->lineEdit_quant->clear();
    // The package size keeps its old value, which does no harm: an update is refused until a click
    // sets both again.
    idestoque = 0;
    linha_estoque = -1;
}

void MostrarEstoque::gravarConfig(int tag, const QString &valor)
{
    if (!QueryUtility::GravarConfig(tag, valor))
        Utility::critical(this, QStringLiteral("Alarme de estoque"), QStringLiteral("Erro na gravação de dados!"));
}

void MostrarEstoque::on_checkBox_telegramdiario_stateChanged(int arg1)
{
    alr_estoque = QString::number(arg1);
    // Setting the box may report the change through this same slot before
    // the write below; both calls end with the value the box now shows.
    ui->checkBox_telegramdiario->setChecked(alr_estoque.toInt() != 0);
    // Writes the member and not arg1, because a nested call may have changed it. A stored 1 ticks
    // the box, the nested call arrives with 2 for checked, and 2 is what both calls write.
    gravarConfig(ConfigTag::RelEstoqueDiario, alr_estoque);
}

void MostrarEstoque::on_comboBox_alrtipo_activated(int index)
{
    // Stores the category id; the heading stores 0.
    alr_tipo = QString::number(ui->comboBox_alrtipo->itemData(index).toInt());
    gravarConfig(ConfigTag::RelEstoqueTipo, alr_tipo);
}
