/*
 * Shows the entries on sale and the paused ones in two tables, and switches selected entries from
 * one to the other by writing preco.ativo and telling the online channels in use. SetValues
 * creates the models and does the first read. After that, the combos and a timer watching the
 * filter box change the shared search fields, reread both lists and show them again. Both
 * switching directions go through trocar, which copies the selection, handles the entries one at a
 * time, sends any iFood batch and rereads the lists. While it runs, waitApi turns away a second
 * run.
 */
#include "catalogue/ligarcardapio.h"
#include "ui_ligarcardapio.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "catalogue/catalogo.h"
#include "online/catalogsync.h"
#include "online/ifoodclient.h"
#include "online/ifoodstatus.h"
#include "online/serviceapi.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of QueryUtility::LeCardapio.
enum Col {
    // These are positions in the query's result, so a change to its column order must be repeated
    // here. Only the columns used in this dialog are named.
    cIdCardapio = 0, cCodigo = 1, cNome = 2, cDescricao = 3, cCategoria = 4, cPreco = 5, cIdMenu = 6, cTipoMenu = 7,
    cTamanho = 8, cIdPreco = 13, cMenu = 14, cDiaSemana = 15, cUuid = 16
};
constexpr int kMaxLinhas = 100;
const QString kErroIfood = QStringLiteral("Erro na comunicação com iFood!\nErro de Internet ou código em branco");

// An entry that is linked to a product of the iFood catalogue.
bool ligadoIfood(const QString &uuid)
{
    // A blank uuid and "-" both mean not linked, also with blanks around them, so " - " gives
    // false.
    const QString id = uuid.trimmed();
    return !id.isEmpty() && id != Catalogo::semUuid();
}

QJsonObject statusIfood(const QString &codigo, bool ligar)
{
    // The entry is identified by its code. The uuid only decides in trocar whether it is sent.
    return QJsonObject{{QStringLiteral("resources"), QJsonArray{QStringLiteral("ITEM"), QStringLiteral("OPTION")}},
                       {QStringLiteral("status"), ligar ? QStringLiteral("AVAILABLE") : QStringLiteral("UNAVAILABLE")},
                       {QStringLiteral("externalCode"), codigo}};
}

// What a run needs of one selected row, read before the first network call:
// the lists may be read again while a call waits.
struct Linha {
    int idPreco = 0;
    QString codigo;
    QString uuid;
};
} // namespace

LigarCardapio::LigarCardapio(QWidget *parent) : QDialog(parent), ui(new Ui::LigarCardapio)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    // The filter box is polled once a second instead of on each keystroke. Ticks that come before
    // SetValues do nothing, because SearchItem returns while there is no model.
    connect(&spooler, &QTimer::timeout, this, &LigarCardapio::SearchItem);
    spooler.start(1000);
    ui->progressBar->hide();
}

LigarCardapio::~LigarCardapio()
{
    // Stopped before the form is deleted, because SearchItem reads the filter box.
    spooler.stop();
    delete ui;
}

void LigarCardapio::SetValues(Login *conexao)
{
    conn = conexao;
    // The models belong to the dialog and go with it. Call this once per dialog: a second call
    // would create new models and append the combo entries again.
    modalcardapio = new QSqlQueryModel(this);
    modalcardapio_off = new QSqlQueryModel(this);
    modaltipo = new QSqlQueryModel(this);
    modalmenu = new QSqlQueryModel(this);
    sortCardapio = new QSortFilterProxyModel(this);
    sortCardapiooff = new QSortFilterProxyModel(this);

    // Group id 0 stands for every group, the same value lerListas passes for the paused list.
    ui->comboBox_menu->addItem(QStringLiteral("Menu"), 0);
    if (!QueryUtility::LerItemMenu(conn, modalmenu, Catalogo::Mascara::Vendaveis))
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na leitura dos grupos do cardápio!"));
    for (int r = 0; r < modalmenu->rowCount(); ++r)
        ui->comboBox_menu->addItem(modalmenu->index(r, 0).data().toString(), modalmenu->index(r, 1).data());
    // Has to follow the filling of the combo and precede lerListas, which searches with it.
    id_menu = ui->comboBox_menu->currentData().toInt();

    ui->comboBox_categoria->addItem(QStringLiteral("Categoria"), QString());
    if (!QueryUtility::LerTipos(modaltipo))
        qWarning() << "ligarcardapio: LerTipos falhou";
    for (int r = 0; r < modaltipo->rowCount(); ++r) {
        const QString nome = modaltipo->index(r, 0).data().toString();
        ui->comboBox_categoria->addItem(nome, nome);
    }
    lerListas();
    MostrarCardapio();
}

void LigarCardapio::SetMoxaro(int idPizzaria)
{
    // The service is reached only through its authenticated web API; the
    // handle of its own database stays closed.
    if (idPizzaria == 0)
        return;
    // A nonzero id is what makes trocar send status changes to this service; with 0 that step is
    // skipped.
    moxaro_idpizzaria = idPizzaria;
    QueryUtility::OpenMoxaro(database_servername, database_name, database_port, database_username, database_password,
                             &moxaro_db);
}

void LigarCardapio::lerListas()
{
    // The 1 asks for the entries on sale, the 0 in the second call for the paused ones. Filter and
    // category apply to both.
    if (!QueryUtility::LeCardapio(id_menu, filtrar, QString(), tipostr, modalcardapio, 1, kMaxLinhas))
        qWarning() << "ligarcardapio: LeCardapio falhou";
    // The paused list spans every group, whatever the menu combo shows.
    if (!QueryUtility::LeCardapio(0, filtrar, QString(), tipostr, modalcardapio_off, 0, kMaxLinhas))
        qWarning() << "ligarcardapio: LeCardapio falhou";
}

void LigarCardapio::mostrar(QTableView *view, QSortFilterProxyModel *sort, QSqlQueryModel *model)
{
    const struct {
        int coluna;
        const char *titulo;
    } titulos[] = {{cCodigo, "Código"}, {cNome, "Nome"}, {cDescricao, "Descrição"}, {cCategoria, "Categoria"},
                   {cTamanho, "Tamanho"}, {cMenu, "Menu"}};
    for (const auto &t : titulos)
        model->setHeaderData(t.coluna, Qt::Horizontal, QString::fromUtf8(t.titulo));
    sort->setDynamicSortFilter(true);
    sort->setSourceModel(model);
    // Must be taken before setModel, after which the comparison would be false on every call.
    const bool primeiraVez = view->model() != sort;
    view->setModel(sort);
    view->setSortingEnabled(true);
    // The order of the search (by code) until the user sorts by a header.
    if (primeiraVez) {
        // Enabling sorting sorts at once by the header's current indicator; section -1 puts the
        // rows back in source order. Doing this only the first time keeps the user's chosen column
        // through later refreshes.
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setMaximumSectionSize(260);
    }
    const QSet<int> visiveis{cCodigo, cNome, cDescricao, cCategoria, cTamanho, cMenu, cDiaSemana, cUuid};
    // Hidden columns remain readable in the model, which is where trocar gets the id_preco of a
    // row.
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, !visiveis.contains(c));
    view->setWordWrap(true);
    view->resizeColumnsToContents();
}

void LigarCardapio::MostrarCardapio()
{
    mostrar(ui->tableView_on, sortCardapio, modalcardapio);
    mostrar(ui->tableView_off, sortCardapiooff, modalcardapio_off);
    ui->label_resitemon->setText(QStringLiteral("(%1)").arg(modalcardapio->rowCount()));
    ui->label_resitemoff->setText(QStringLiteral("(%1)").arg(modalcardapio_off->rowCount()));
}

void LigarCardapio::SearchItem()
{
    // Comparing with the text last searched means the database is read only after a change, not on
    // every tick.
    if (!modalcardapio || ui->lineEdit_filtrar->text() == filtrar)
        return;
    filtrar = ui->lineEdit_filtrar->text();
    lerListas();
    MostrarCardapio();
}

void LigarCardapio::on_comboBox_menu_activated(int)
{
    // The activated signal comes only from the user's choice, so filling the combo in SetValues
    // does not lead here. The choice narrows only the list on sale.
    id_menu = ui->comboBox_menu->currentData().toInt();
    lerListas();
    MostrarCardapio();
}

void LigarCardapio::on_comboBox_categoria_activated(const QString &)
{
    tipostr = ui->comboBox_categoria->currentData().toString();
    ui->lineEdit_filtrar->clear();
    // Cleared together with the box so that the two stay equal; otherwise the next timer tick
    // would read the lists again.
    filtrar.clear();
    lerListas();
    MostrarCardapio();
}

void LigarCardapio::on_pushButton_desligar_clicked()
{
    trocar(false);
}

void LigarCardapio::on_pushButton_ligar_clicked()
{
    trocar(true);
}

void LigarCardapio::on_tableView_on_doubleClicked(const QModelIndex &)
{
    // The clicked index is not needed, because trocar works on the table's whole selection.
    trocar(false);
}

void LigarCardapio::on_tableView_on_activated(const QModelIndex &)
{
}

void LigarCardapio::on_tableView_off_doubleClicked(const QModelIndex &)
{
    trocar(true);
}

// The pointer erro must not be null, and it is written only on failure.
bool LigarCardapio::gravarAtivo(int idPreco, bool ligar, QString *erro)
{
    QSqlQuery query;
    query.prepare(ligar ? QStringLiteral("update preco set ativo=1 where id_preco=:id_preco ")
                        : QStringLiteral("update preco set ativo=0 where id_preco=:id_preco "));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    if (QueryUtility::exec(query))
        return true;
    *erro = query.lastError().text();
    qDebug() << "LigarCardapio::gravarAtivo" << *erro;
    return false;
}

void LigarCardapio::trocar(bool ligar)
{
    // The window may still handle clicks while a network call waits, so a second run has to be
    // turned away here.
    if (waitApi) {
        Utility::information(this, QStringLiteral("Liga/Desliga"),
                             QStringLiteral("Aguarde finalização de operação anterior"));
        return;
    }
    // Entries are switched on from the paused table and switched off from the table on sale.
    QTableView *view = ligar ? ui->tableView_off : ui->tableView_on;
    QSortFilterProxyModel *sort = ligar ? sortCardapiooff : sortCardapio;
    QSqlQueryModel *model = ligar ? modalcardapio_off : modalcardapio;
    const QModelIndexList cells = view->selectionModel() ? view->selectionModel()->selectedIndexes()
                                                         : QModelIndexList();
    if (cells.isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    // From here on the function must reach its last line, because an early return would leave
    // waitApi set and block all later runs.
    waitApi = true;
    const QString slot = ligar ? QStringLiteral("LigarCardapio::on_pushButton_ligar_clicked")
                               : QStringLiteral("LigarCardapio::on_pushButton_desligar_clicked");
    // Only switching on is audited at the start; a failed local write is audited below in both
    // directions.
    if (ligar)
        QueryUtility::gravaAuditoria(slot, false);

    // Each selected row once, in the order of its first selected cell.
    QList<Linha> linhas;
    QSet<int> vistas;
    for (const QModelIndex &cell : cells) {
        // The selection holds one index per cell in the view's sorted order. Each is mapped to its
        // model row, and repeats are dropped: three selected cells of one row give one Linha.
        const int row = sort->mapToSource(cell).row();
        if (row < 0 || vistas.contains(row))
            continue;
        vistas.insert(row);
        linhas << Linha{model->index(row, cIdPreco).data().toInt(), model->index(row, cCodigo).data().toString(),
                        model->index(row, cUuid).data().toString()};
    }

    // Without iFood in use no token is asked for, and iFood is left out.
    QString token;
    // The token is kept in iFood_token and handed back on the next run. An empty one leaves both
    // iFood ways off, and the run goes on without them.
    if (ifood_ativo) {
        iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                        ifood_username, ifood_password, ifood_hostname);
        token = iFood_token;
    }
    // At most one of the two is true. The first calls iFood for each entry before the local write,
    // the second collects entries and sends them after the loop.
    const bool ifoodPorItem = !token.isEmpty() && !IfoodApi::merchantApi();
    const bool ifoodLote = !token.isEmpty() && IfoodApi::merchantApi();

    const int n = linhas.size();
    int feitos = 0;
    QJsonArray lote;
    QString erroLocal;
    bool falhaLocal = false;
    ui->progressBar->setValue(0);
    ui->progressBar->show();
    for (const Linha &linha : linhas) {
        // The bar shows entries finished before this one: with 4 entries, the second starts at 25.
        // The loop body runs only when there is an entry, so n is not zero here.
        ui->progressBar->setValue(feitos * 100 / n);
        // A channel that fails stops the run before the entry changes here.
        if (ifoodPorItem && !Utility::skuStatus(ifood_merchantid, linha.codigo, ligar, token)) {
            Utility::critical(this, QStringLiteral("Erro"), kErroIfood);
            break;
        }
        if (moxaro_idpizzaria != 0 && !Utility::updateStatusMXbyID(moxaro_idpizzaria, linha.codigo, ligar ? 1 : 0)) {
            Utility::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("Erro encontrado para pausar/voltar itens.\nVerificar no site ")
                                  + ServiceApi::merchantSite());
            break;
        }
        // The local write comes after the per-entry channel calls. Its failure is only noted here
        // and reported after the lists are reread, so the entries already collected still go to
        // iFood.
        if (!gravarAtivo(linha.idPreco, ligar, &erroLocal)) {
            falhaLocal = true;
            break;
        }
        // iFood hears only of entries that did change here.
        if (ifoodLote && ligadoIfood(linha.uuid))
            lote.append(statusIfood(linha.codigo, ligar));
        ++feitos;
        ui->label_contador->setText((ligar ? QStringLiteral("Ligando %1 de %2") : QStringLiteral("Desligando %1 de %2"))
                                        .arg(feitos)
                                        .arg(n));
    }

    if (ifoodLote && !lote.isEmpty()) {
        bool ok = true;
        // Sends slices of at most kLoteIfood entries. If that were 2, five entries would go as
        // slices starting at 0, 2 and 4, the last holding one.
        for (int i = 0; i < lote.size(); i += kLoteIfood) {
            QJsonArray parte;
            for (int j = i; j < lote.size() && j < i + kLoteIfood; ++j)
                parte.append(lote.at(j));
            // A failed slice does not stop the next ones and does not undo the local change; one
            // message covers all failures.
            if (!Utility::updateStatus(QJsonDocument(parte), token))
                ok = false;
        }
        if (!ok)
            Utility::critical(this, QStringLiteral("Erro"), kErroIfood);
    }

    ui->progressBar->hide();
    ui->label_contador->clear();
    // The entries done stay switched everywhere, whatever stopped the run.
    lerListas();
    MostrarCardapio();
    if (falhaLocal) {
        const QString mensagem = QStringLiteral("Erro na gravação de dados!\n") + erroLocal;
        QueryUtility::gravaAuditoria(slot + QStringLiteral(" - ") + mensagem, false);
        Utility::critical(this, QStringLiteral("Erro"), mensagem);
    }
    Utility::information(this, QStringLiteral("Operação Finalizada"), QStringLiteral("Operação Finalizada!!!"));
    // Released after the closing message, so no new run can begin while it is open.
    waitApi = false;
}
