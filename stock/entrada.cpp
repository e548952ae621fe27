/*
 * Reads supplier invoices from XML files into the entrada table, one row per invoice line, and
 * lists those rows for filtering, selecting and deleting. An import parses the whole document,
 * asks before reading an invoice again and stores its lines in one transaction. A timer compares
 * two filter fields with the texts last applied and refreshes the list concerned, and one field
 * can drive the other. The constructor sets up the columns of the list once, and later rereads go
 * through mostrarNotaFiscal into the same model.
 */
#include "stock/entrada.h"
#include "ui_entrada.h"

#include "app/clock.h"
#include "app/filechooser.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "stock/notafornecedor.h"
#include "stock/tabelas.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

namespace {
// A changed filter is picked up at the next tick, so it can take up to a second to show.
constexpr int kSearchMs = 1000;
const QString kLeitura = QStringLiteral("Leitura de XML");
} // namespace

Entrada::Entrada(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Entrada)
{
    ui->setupUi(this);
    notaEntrada = new QSortFilterProxyModel(this);
    percvenda = new QSqlQueryModel(this);
    entrada = new QSqlQueryModel(this);
    menu = new QSqlQueryModel(this);
    tamanho = new QSqlQueryModel(this);
    tipo = new QSqlQueryModel(this);
    preco = new QSqlQueryModel(this);
    estoque = new QSqlQueryModel(this);
    LimparDados();

    if (!QueryUtility::LerPercVenda(percvenda))
        qWarning() << "entrada: LerPercVenda falhou";
    // Gathers the reads of menus, sizes and categories, so that the user gets one message for all
    // of them. Failures of LerPercVenda and LerEntrada are only logged.
    bool lido = QueryUtility::LerMenu(menu, 31);
    // Has to run before the captions are set below, since QSqlQueryModel takes captions only for
    // columns it already has.
    mostrarNotaFiscal(QString());

    // The first entry carries an empty string as its data, which tells it apart from a real range.
    // The others show column 1 with a percent sign and carry column 2.
    ui->comboBox_faixa->addItem(QStringLiteral("Faixa %"), QString());
    TelasEstoque::lerTudo(percvenda);
    for (int r = 0; r < percvenda->rowCount(); ++r)
        ui->comboBox_faixa->addItem(percvenda->index(r, 1).data().toString() + QStringLiteral("%"),
                                    percvenda->index(r, 2).data());
    TelasEstoque::lerTudo(menu);
    // Only menus with 1 in column 2 are offered; the entry shows column 1 and carries the id from
    // column 0.
    for (int r = 0; r < menu->rowCount(); ++r)
        if (menu->index(r, 2).data().toInt() == 1)
            ui->comboBox_menu->addItem(menu->index(r, 1).data().toString(), menu->index(r, 0).data());
    if (!QueryUtility::LerTamanho(tamanho))
        lido = false;
    TelasEstoque::preencher(ui->comboBox_tamanho, QStringLiteral("Tamanhos"), tamanho, 1);
    TelasEstoque::preencher(ui->comboBox_itensTam, QStringLiteral("Tamanhos"), tamanho, 1);
    if (!QueryUtility::LerTipos(tipo)) {
        qWarning() << "entrada: LerTipos falhou";
        lido = false;
    }
    TelasEstoque::preencher(ui->comboBox_tipo, QStringLiteral("Categoria"), tipo, 1);
    TelasEstoque::preencher(ui->comboBox_itensTipo, QStringLiteral("Categoria"), tipo, 1);
    if (!lido)
        Utility::critical(this, QStringLiteral("Entrada de dados"),
                          QStringLiteral("Erro na leitura do cardápio: as listas podem estar incompletas."));

    const QStringList captions = {QStringLiteral("ID"),    QStringLiteral("Data"),  QStringLiteral("Nota Fiscal"),
                                  QStringLiteral("Descrição"), QStringLiteral("CEAN"), QStringLiteral("Preço"),
                                  QStringLiteral("Qtde"),  QString(),               QStringLiteral("Cadastrados")};
    for (int c = 0; c < captions.size(); ++c)
        entrada->setHeaderData(c, Qt::Horizontal, captions.at(c));
    TelasEstoque::mostrar(entrada, notaEntrada, ui->tableView_entrada);
    // Sorting by the id puts the highest ids on top. The column still sorts after it is hidden,
    // and the delete reads its ids from it.
    ui->tableView_entrada->sortByColumn(0, Qt::DescendingOrder);
    ui->tableView_entrada->hideColumn(0);
    ui->tableView_entrada->hideColumn(7);
    // A view does not take ownership of its delegates, so the dialog is made their parent.
    ui->tableView_entrada->setItemDelegateForColumn(1, new DateFormatDelegate(this));
    ui->tableView_entrada->setItemDelegateForColumn(5, new NumberFormatDelegate(this));

    MostrarEstoque(QString());

    // Started last, so the first tick finds the models and lists ready.
    connect(&spooler, &QTimer::timeout, this, &Entrada::SearchData);
    spooler.start(kSearchMs);
}

Entrada::~Entrada()
{
    delete ui;
}

void Entrada::SetValues(Login *conn)
{
    // on_pushButton_ajuste_3_clicked passes this on when it deletes rows; the XML import works
    // without it.
    conexao = conn;
}

void Entrada::mostrarNotaFiscal(const QString &filtro)
{
    if (!QueryUtility::LerEntrada(filtro, entrada))
        qWarning() << "entrada: LerEntrada falhou";
    ui->tableView_entrada->resizeColumnsToContents();
}

// Counts stored lines, not documents: an invoice of 12 lines read once gives 12. Callers therefore
// only tell zero, positive and -1 for a failed lookup apart. The key decides when there is one,
// and the number is the fallback. Since a number alone can recur between suppliers, a match leads
// to a question and not to a refusal.
int Entrada::contarLidas(const QString &chave, int numero)
{
    QSqlQuery query;
    if (!chave.isEmpty()) {
        query.prepare(QStringLiteral("select count(*) from entrada where chave=:chave"));
        query.bindValue(QStringLiteral(":chave"), chave);
    } else {
        query.prepare(QStringLiteral("select count(*) from entrada where notafiscal=:numero"));
        query.bindValue(QStringLiteral(":numero"), numero);
    }
    if (!QueryUtility::exec(query) || !query.next()) {
        qWarning() << "contarLidas" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

void Entrada::on_pushButton_ajuste_2_clicked()
{
    const QString arquivo = Utility::openFileName(this, QStringLiteral("Abrir arquivo XML"), QDir::currentPath(),
                                                  QStringLiteral("XML (*.xml)"));
    if (arquivo.isEmpty())
        return;
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Utility::critical(this, QStringLiteral("Abertura Arquivo"), QStringLiteral("Erro na abertura de arquivo!"));
        return;
    }
    QDomDocument documento;
    // Namespace processing is off, so elements keep their tag names as written in the file.
    if (!documento.setContent(&file, false)) {
        Utility::critical(this, QStringLiteral("Leitura de Arquivo"), QStringLiteral("Falha na leitura de arquivo!"));
        return;
    }
    const NotaFornecedor nota = NotaFornecedor::ler(documento.documentElement());
    // toInt gives 0 for an empty or unreadable number, and "001234" gives 1234. With neither key
    // nor number there is nothing to look up, so the check below is passed over.
    const int numero = nota.numero.trimmed().toInt();

    // A document read twice would give its lines twice, and applying both
    // would count the goods twice.
    if (!nota.chave.isEmpty() || numero != 0) {
        const int lidas = contarLidas(nota.chave, numero);
        // A failed lookup stops the import, because -1 would otherwise look like an invoice not
        // yet read.
        if (lidas < 0) {
            Utility::critical(this, kLeitura, QStringLiteral("Erro na leitura de dados!"));
            return;
        }
        if (lidas > 0
            && !Utility::confirm_btn(kLeitura,
                                     QStringLiteral("Esta Nota Fiscal já foi lida. Deseja ler novamente?"), this))
            return;
    }

    // Taken once before the loop, so all lines of one import carry the same time.
    const qint64 agora = Clock::epoch();
    Transaction transaction;
    for (int i = 0; i < nota.linhas.size(); ++i) {
        const NotaFornecedor::Linha &l = nota.linhas.at(i);
        const double qtdeComercial = l.qCom.trimmed().toDouble();
        const QString erro = QueryUtility::GravarEntrada(
            0, agora, nota.numero, l.cProd, l.xProd, MoneyPerUnit::parse(l.vUnCom.trimmed()).value_or(MoneyPerUnit()),
            qtdeComercial, l.ncm, l.cfop, l.csosn, l.orig, l.pisCst, l.pPis, l.vPis, l.cofinsCst,
            l.pCofins, l.vCofins, nota.chave);
        // GravarEntrada returns an error text, empty on success. One failed line rolls back the
        // lines before it, so an invoice is never stored in part and can be read again after the
        // cause is removed.
        if (!erro.isEmpty()) {
            transaction.rollback();
            qWarning() << "Entrada: linha" << i << erro;
            Utility::critical(this, kLeitura, QStringLiteral("Erro de leitura na linha: %1").arg(i));
            return;
        }
    }
    if (!transaction.commit()) {
        Utility::critical(this, kLeitura, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Uses the filter last applied, so the new lines show only if they match it.
    mostrarNotaFiscal(notaFiscal);
    Utility::information(this, kLeitura,
                         QStringLiteral("Sucesso na leitura de Nota Fiscal XML!\n"
                                        "Verifique se o tamanho dos itens está no código de referência CEAN"));
}

// The invoice field is handled first because it may write into the stock field. With the box
// ticked, typing 123 as the invoice changes both fields, and the second comparison picks up the
// copy in the same tick.
void Entrada::SearchData()
{
    const QString texto = ui->lineEdit_notaFiscal->text();
    if (texto != notaFiscal) {
        notaFiscal = texto;
        mostrarNotaFiscal(notaFiscal);
        if (ui->checkBox_filtrarNF->isChecked())
            ui->lineEdit_filtroNovosItens->setText(texto);
    }
    const QString estoqueTexto = ui->lineEdit_filtroNovosItens->text();
    if (estoqueTexto != filtroNovosItens) {
        filtroNovosItens = estoqueTexto;
        MostrarEstoque(filtroNovosItens);
    }
}

void Entrada::on_checkBox_filtrarNF_clicked(bool checked)
{
    // The text is copied on ticking and on unticking alike. While the box is ticked the stock
    // field is locked, so it can only follow the invoice field; the list itself changes at the
    // next SearchData.
    ui->lineEdit_filtroNovosItens->setText(ui->lineEdit_notaFiscal->text());
    ui->lineEdit_filtroNovosItens->setEnabled(!checked);
}

void Entrada::on_tableView_entrada_clicked(const QModelIndex &index)
{
    // The view is sorted, so its row differs from the model's and has to be mapped before column
    // 4, the CEAN code, is read.
    const int row = TelasEstoque::linhaModelo(notaEntrada, index);
    if (row < 0)
        return;
    codRef = entrada->index(row, 4).data().toString();
}

void Entrada::on_pushButton_ajuste_3_clicked()
{
    const QList<int> rows = TelasEstoque::linhasSelecionadas(ui->tableView_entrada, notaEntrada);
    if (rows.isEmpty()) {
        Utility::critical(this, QStringLiteral("Imprimir Cupom Fiscal"), QStringLiteral("Favor Selecionar Item!"));
        return;
    }
    // The ids are collected before the question is asked, so a reread by the timer in the meantime
    // cannot change which rows are deleted.
    QVariantList ids;
    for (int row : rows)
        ids << entrada->index(row, 0).data();
    if (!Utility::confirm_btn(QStringLiteral("Apagar Itens"), QStringLiteral("Confirma apagar?"), this))
        return;
    Transaction transaction;
    // The commit is reached only after a successful delete; if either fails, the rows stay and the
    // list is not reread.
    if (!QueryUtility::DeleteListIdTable(conexao, &ids, QStringLiteral("id_entrada"), QStringLiteral("entrada"))
        || !transaction.commit()) {
        transaction.rollback();
        Utility::critical(this, QStringLiteral("Apagar Itens"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    mostrarNotaFiscal(notaFiscal);
    on_pushButton_limpar_clicked();
}
