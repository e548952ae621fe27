#include "catalogue/cardapio.h"
#include "ui_cardapio.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"
#include "catalogue/menu.h"
#include "catalogue/preco.h"
#include "catalogue/produto.h"
#include "catalogue/promocao.h"
#include "catalogue/submenu.h"
#include "common/diasemana.h"
#include "online/catalogsync.h"
#include "online/ifoodclient.h"
#include "online/mxcardapio.h"
#include "printing/configprt.h"
#include "settings/configmesas.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/weekdaydelegate.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
QString like(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

const QString kTituloNovo = QStringLiteral("Inserir Novo Item");

// Columns of the group list (modalcardapio2).
enum ColCardapio {
    cIdCardapio = 0, cCodigo, cNome, cTipo, cTamanho, cPreco, cIdMenu, cIdPreco, cDescricao, cIdItem,
    cVendaFrac, cValidade, cVariavel, cCbarras, cIdEstoque, cQuant, cPrecoOnline, cPromocao, cPromoLigado,
    cDiaSemana, cUuid, cPrecoMoxaro, cFlagMoxaro
};
// Columns of the price-row list (modalpreco2).
enum ColPreco { pIdPreco = 0, pCodigo, pNome, pDescricao, pTipo, pTamanho, pPreco, pPrecoOnline, pPromocao,
                pCbarras, pPromoLigado, pUuid };
} // namespace

Cardapio::Cardapio(Login *conexao, QWidget *parent) : QDialog(parent), ui(new Ui::Cardapio)
{
    ui->setupUi(this);
    conn = conexao;
    setWindowFlags(Qt::WindowFlags());
    const QSqlDatabase db = shopDb();

    modalmenu = new QSqlQueryModel(this);
    lerMenu(modalmenu);
    ui->comboBox_menu->setModel(modalmenu);
    ui->comboBox_menu->setModelColumn(0);

    querypreco = new QSqlQuery(db);
    modalpreco2 = new QSqlQueryModel(this);
    querycardapio = new QSqlQuery(db);
    modalcardapio2 = new QSqlQueryModel(this);
    sortPreco = new QSortFilterProxyModel(this);
    sortCardapio = new QSortFilterProxyModel(this);
    FiltrarCardapio();

    modaltipo = new QSqlQueryModel(this);
    querytipo = new QSqlQuery(db);
    modaltamanho = new QSqlQueryModel(this);
    querytamanho = new QSqlQuery(db);

    atualizarTipoTam(ui->comboBox_tipoitem_preco, ui->comboBox_tipoitem_itens, ui->comboBox_tipo,
                     ui->comboBox_tamanho, ui->comboBox_tamanhoitem_itens, ui->comboBox_tamanhoitem_preco);
    FiltrarPreco();

    if (!isFoodShop()) {
        ui->lineEdit_validade->setEnabled(false);
        ui->checkBox_fracionado->setEnabled(false);
        setWindowTitle(QStringLiteral("Montar Catálogo"));
        for (QCheckBox *box : {ui->checkBox_dom, ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua,
                               ui->checkBox_qui, ui->checkBox_sex, ui->checkBox_sab})
            box->setEnabled(false);
    }
    ui->pushButton_cadastrarproduto->setStyleSheet(QStringLiteral("QPushButton{ background-color: yellow }"));
    ui->pushButton_apagarpreco->setStyleSheet(QStringLiteral("QPushButton{ background-color: red }"));

    on_comboBox_menu_activated(0);
    on_pushButton_limpar_clicked();
    ui->pushButton_novo->setText(QStringLiteral("Novo Item"));

    connect(&spooler, &QTimer::timeout, this, &Cardapio::SearchItem);
    spooler.start(1000);
}

Cardapio::~Cardapio()
{
    spooler.stop();
    delete querypreco;
    delete querycardapio;
    delete querytipo;
    delete querytamanho;
    delete ui;
}

void Cardapio::SetMoxaro(int shopId)
{
    moxaro_idpizzaria = shopId;
}

QString Cardapio::moeda(float value) const
{
    return QStringLiteral("R$ %1").arg(double(value), 0, 'f', 2);
}

// ---- group list ------------------------------------------------------------

void Cardapio::lerMenu(QSqlQueryModel *model)
{
    model->clear();
    QSqlQuery query;
    query.prepare(QStringLiteral("select itemmenu, tipomenu, id_menu from menu order by itemmenu asc"));
    query.exec();
    QueryUtility::fillModel(model, query);
}

void Cardapio::lercardapio()
{
    querycardapio->prepare(QStringLiteral(
        "select cardapio.id_cardapio, preco.id, item.item_nome, tipo.tipo, tamanho.tamanho, preco.preco,"
        " cardapio.id_menu, cardapio.id_preco, item.item_descricao, item.id_item, preco.vendafrac, preco.validade,"
        " preco.variavel, preco.cbarraspreco, estoque.id_estoque, estoque.quant, preco.preco_online,"
        " preco.promocao, preco.promoligado, preco.diasemana, preco.uuid,"
        " format(preco.preco_moxaro, 2) as `Preço Moxaro`, preco.flag_moxaro as `Online`"
        " from cardapio inner join preco on cardapio.id_preco=preco.id_preco"
        " inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " left join estoque on estoque.id_preco=preco.id_preco"
        " where cardapio.id_menu=:id_menu and tipo.tipo like :tipo"
        " and (item.item_nome like :f1 or tamanho.tamanho like :f2 or preco.id like :f3"
        " or preco.cbarraspreco like :f4) and tamanho.tamanho like :tam"
        " group by cardapio.id_cardapio order by preco.id asc"));
    querycardapio->bindValue(QStringLiteral(":id_menu"), id_menu);
    querycardapio->bindValue(QStringLiteral(":tipo"), like(filtrartipoitens));
    for (const char *p : {":f1", ":f2", ":f3", ":f4"})
        querycardapio->bindValue(QLatin1String(p), like(filtrarcardapio));
    querycardapio->bindValue(QStringLiteral(":tam"), like(filtrartamanhoitens));
    querycardapio->exec();
    QueryUtility::fillModel(modalcardapio2, *querycardapio);
    qDebug() << "lercardapio" << querycardapio->lastError().text();
}

void Cardapio::MostrarCardapio()
{
    const QList<QPair<int, QString>> headers{{cCodigo, QStringLiteral("Cod.")},
                                             {cNome, QStringLiteral("Item Menu")},
                                             {cTipo, QStringLiteral("Tipo")},
                                             {cTamanho, QStringLiteral("Tamanho")},
                                             {cPreco, QStringLiteral("Preço")},
                                             {cDescricao, QStringLiteral("Descrição")},
                                             {cQuant, QStringLiteral("Quant")},
                                             {cPrecoOnline, QStringLiteral("Preço\nOnline")},
                                             {cPromocao, QStringLiteral("Promoção")},
                                             {cPromoLigado, QStringLiteral("Promoção\nLigada")},
                                             {cDiaSemana, QStringLiteral("Dia da Semana")}};
    for (const auto &h : headers)
        modalcardapio2->setHeaderData(h.first, Qt::Horizontal, h.second);
    sortCardapio->setDynamicSortFilter(true);
    sortCardapio->setSourceModel(modalcardapio2);
    QTableView *view = ui->tableView_menu;
    view->setModel(sortCardapio);
    view->setWordWrap(true);
    view->setSortingEnabled(true);
    view->resizeColumnsToContents();
    for (int col : {0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 20})
        view->hideColumn(col);
    for (int col : {cPreco, cPrecoOnline, cPromocao})
        view->setItemDelegateForColumn(col, new NumberFormatDelegate(view));
    view->setItemDelegateForColumn(cDiaSemana, new WeekDayDelegate(view));
    view->setColumnWidth(cCodigo, 50);
    view->setColumnWidth(cNome, 200);
    view->setColumnWidth(cTipo, 50);
    view->setColumnWidth(cTamanho, 70);
    view->setColumnWidth(cPreco, 70);
    view->setColumnWidth(cDescricao, 250);
    view->setColumnWidth(cQuant, 50);
    view->setColumnWidth(cPromocao, 70);
}

void Cardapio::FiltrarCardapio()
{
    lercardapio();
    MostrarCardapio();
}

void Cardapio::lertipo()
{
    modaltipo->clear();
    querytipo->prepare(QStringLiteral("select tipo, id_tipo from tipo order by tipo asc"));
    querytipo->exec();
    QueryUtility::fillModel(modaltipo, *querytipo);
}

void Cardapio::lertamanho()
{
    modaltamanho->clear();
    querytamanho->prepare(QStringLiteral("select tamanho, id_tamanho from tamanho"));
    querytamanho->exec();
    QueryUtility::fillModel(modaltamanho, *querytamanho);
}

void Cardapio::SearchItem()
{
    if (ui->lineEdit_procurar->text() != filtraritem) {
        filtraritem = ui->lineEdit_procurar->text();
        FiltrarPreco();
    }
    if (ui->lineEdit_filtrar_cardapio->text() != filtrarcardapio) {
        filtrarcardapio = ui->lineEdit_filtrar_cardapio->text();
        FiltrarCardapio();
    }
}

void Cardapio::on_comboBox_menu_activated(int row)
{
    id_menu = (row >= 0 && row < modalmenu->rowCount()) ? modalmenu->record(row).value(2).toInt() : 0;
    ui->comboBox_tamanhoitem_itens->setCurrentIndex(0);
    ui->comboBox_tipoitem_itens->setCurrentIndex(0);
    filtrartipoitens = ui->comboBox_tipoitem_itens->currentData().toString();
    filtrartamanhoitens = ui->comboBox_tamanhoitem_itens->currentData().toString();
    FiltrarCardapio();
}

void Cardapio::mostraDias()
{
    const QList<QCheckBox *> boxes{ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui,
                                   ui->checkBox_sex, ui->checkBox_sab, ui->checkBox_dom};
    const int mask = diaSemana;
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(mask & (1 << i));
    diaSemana = mask;
}

void Cardapio::on_tableView_menu_clicked(const QModelIndex &index)
{
    const int row = sortCardapio->mapToSource(index).row();
    if (row < 0)
        return;
    const QSqlRecord rec = modalcardapio2->record(row);
    ui->pushButton_novo->setFocusPolicy(Qt::StrongFocus);
    ui->pushButton_alterarprecoonline->setEnabled(true);

    moxaroLigado = rec.value(cFlagMoxaro).toInt() != 0;
    // The list shows this price formatted by the database, with thousands
    // separators.
    valor_precomoxaro = rec.value(cPrecoMoxaro).toString().remove(QLatin1Char(',')).toFloat();
    ui->checkBox_moxaro->setChecked(moxaroLigado);
    ui->pushButton_moxaro->setEnabled(moxaroLigado);
    ui->pushButton_moxaro->setText(Money::fromFloat(valor_precomoxaro).toReais());

    sku = rec.value(cCodigo).toString();
    diaSemana = rec.value(cDiaSemana).toInt();
    uuid = rec.value(cUuid).toString();
    mostraDias();

    ui->lineEdit_nome->setText(rec.value(cNome).toString());
    ui->lineEdit_descr->setText(rec.value(cDescricao).toString());
    ui->lineEdit_id->setText(sku);
    ui->lineEdit_validade->setText(rec.value(cValidade).toString());
    ui->lineEdit_cbarras->setText(rec.value(cCbarras).toString());
    ui->checkBox_fracionado->setChecked(!rec.value(cVendaFrac).toBool());
    ui->checkBox_precovariavel->setChecked(rec.value(cVariavel).toBool());

    ui->comboBox_tipo->setCurrentIndex(
        ui->comboBox_tipo->findText(rec.value(cTipo).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->comboBox_tamanho->setCurrentIndex(
        ui->comboBox_tamanho->findText(rec.value(cTamanho).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));

    valor_preco = rec.value(cPreco).toFloat();
    valor_precoonline = rec.value(cPrecoOnline).toFloat();
    valorPromocao = rec.value(cPromocao).toFloat();
    promoLigado = rec.value(cPromoLigado).toInt() != 0;
    ui->checkBox_promocao->setChecked(promoLigado);
    ui->pushButton_promocao->setEnabled(!promoLigado);
    ui->pushButton_alterarpreco->setText(moeda(valor_preco));
    ui->pushButton_alterarprecoonline->setText(moeda(valor_precoonline));
    ui->pushButton_promocao->setText(moeda(valorPromocao));

    ui->lineEdit_quant->setText(rec.value(cQuant).toString());
    id_item = rec.value(cIdItem).toInt();
    id_preco = rec.value(cIdPreco).toInt();
    id_cardapio = rec.value(cIdCardapio).toInt();
    id_tipo = ui->comboBox_tipo->currentIndex() >= 0 ? ui->comboBox_tipo->currentData().toInt() : 0;
    id_tamanho = ui->comboBox_tamanho->currentIndex() >= 0 ? ui->comboBox_tamanho->currentData().toInt() : 0;
    id_estoque = rec.value(cIdEstoque).toInt();

    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
    copiar = false;
    if (sku.isEmpty()) {
        ui->lineEdit_id->setEnabled(true);
        ui->lineEdit_id->setFocusPolicy(Qt::StrongFocus);
        ui->lineEdit_id->setFocus();
    } else {
        ui->lineEdit_id->setEnabled(false);
    }
}

void Cardapio::on_tableView_menu_doubleClicked(const QModelIndex &)
{
    if (waitApi) {
        Utility::critical(this, QStringLiteral("Gravação de Preço"), QStringLiteral("Aguarde. Operação pendente..."));
        return;
    }
    on_pushButton_alterarpreco_clicked(true);
    on_pushButton_limpar_clicked();
}

void Cardapio::on_pushButton_inserircardapio_clicked()
{
    if (id_menu == 0) {
        Utility::critical(this, QStringLiteral("Montar Cardápio"), QStringLiteral("Favor selecionar um menu!"));
        return;
    }
    QList<int> rows;
    const QModelIndexList cells = ui->tableView_itens->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : cells) {
        const int row = sortPreco->mapToSource(cell).row();
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    if (rows.isEmpty()) {
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    // A group holds a price row once. The check runs on the whole group, not
    // on the filtered list, which may hide an entry that is already there;
    // different price rows may share a shop code (one per size).
    QSet<int> noGrupo;
    querycardapio->prepare(QStringLiteral("select id_preco from cardapio where id_menu=:id_menu"));
    querycardapio->bindValue(QStringLiteral(":id_menu"), id_menu);
    if (querycardapio->exec())
        while (querycardapio->next())
            noGrupo.insert(querycardapio->value(0).toInt());
    QList<int> fila;
    for (int row : rows) {
        const int idPreco = modalpreco2->record(row).value(pIdPreco).toInt();
        if (!noGrupo.contains(idPreco) && !fila.contains(idPreco))
            fila << idPreco;
    }
    if (fila.isEmpty()) {
        Utility::information(this, QStringLiteral("Gravação"),
                             QStringLiteral("Os dados selecionados já estavam no Cardápio!"));
        return;
    }
    // All the selected rows join the group, or none does.
    QList<QVariantHash> linhas;
    for (int idPreco : fila)
        linhas << QVariantHash{{QStringLiteral(":id_menu"), id_menu}, {QStringLiteral(":id_preco"), idPreco}};
    const bool ok = gravarEmLote(QStringLiteral("insert into cardapio (id_menu, id_preco) values (:id_menu, :id_preco)"),
                                 linhas, QStringLiteral("Cardapio::on_pushButton_inserircardapio_clicked:"));
    FiltrarCardapio();
    if (ok) {
        on_pushButton_limpar_clicked();
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens gravados com sucesso!"));
    } else {
        Utility::critical(this, QStringLiteral("Erro de Gravação"), QStringLiteral("Erro na gravação dos dados!"));
    }
}

void Cardapio::on_pushButton_apagar_clicked()
{
    if (id_menu == 0) {
        Utility::critical(this, QStringLiteral("Montar Cardápio"), QStringLiteral("Favor selecionar um menu!"));
        return;
    }
    const QModelIndexList cells = ui->tableView_menu->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Favor Selecionar os Itens!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar item?"), QStringLiteral("Confirma apagar item?"), this))
        return;
    QList<int> ids;
    for (const QModelIndex &cell : cells) {
        const int row = sortCardapio->mapToSource(cell).row();
        const int id = modalcardapio2->record(row).value(cIdCardapio).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    QList<QVariantHash> linhas;
    for (int id : ids)
        linhas << QVariantHash{{QStringLiteral(":id"), id}};
    const bool ok = gravarEmLote(QStringLiteral("delete from cardapio where id_cardapio=:id"), linhas,
                                 QStringLiteral("Cardapio::on_pushButton_apagar_clicked:"));
    FiltrarCardapio();
    if (ok) {
        on_pushButton_limpar_clicked();
        Utility::information(this, QStringLiteral("Cardápio"), QStringLiteral("Itens apagados!"));
    } else {
        Utility::critical(this, QStringLiteral("Cardápio"), QStringLiteral("Erro para apagar itens!"));
    }
}

void Cardapio::on_comboBox_tipo_activated(const QString &)
{
    id_tipo = ui->comboBox_tipo->currentData().toInt();
}

void Cardapio::on_comboBox_tamanho_activated(const QString &)
{
    id_tamanho = ui->comboBox_tamanho->currentData().toInt();
}

void Cardapio::on_pushButton_cadastrarproduto_clicked()
{
    Produto produto;
    produto.SetValues(conn);
    Utility::critical(this, QStringLiteral("Produtos"),
                      QStringLiteral("Muito cuidado ao CADASTRAR/EDITAR/APAGAR produtos.\nAlterações feitas aqui "
                                     "NÃO podem ser desfeitas!"));
    produto.setModal(true);
    produto.exec();
    atualizarTipoTam(ui->comboBox_tipoitem_preco, ui->comboBox_tipoitem_itens, ui->comboBox_tipo,
                     ui->comboBox_tamanho, ui->comboBox_tamanhoitem_itens, ui->comboBox_tamanhoitem_preco);
}

void Cardapio::on_pushButton_cadastrarpreco_clicked()
{
    Preco preco;
    preco.SetValues(conn);
    preco.SetMoxaro(Moxaro_ID);
    preco.setModal(true);
    preco.exec();
    FiltrarPreco();
}

void Cardapio::on_pushButton_cadastrarmenu_clicked()
{
    Menu menu;
    menu.SetValues(conn);
    menu.setModal(true);
    menu.exec();
    lerMenu(modalmenu);
    ui->comboBox_menu->setCurrentIndex(0);
    on_comboBox_menu_activated(0);
}

void Cardapio::on_pushButton_complementos_clicked()
{
    Submenu submenu;
    submenu.SetValues(conn);
    submenu.setModal(true);
    submenu.exec();
}

void Cardapio::on_pushButton_configimpressao_clicked()
{
    ConfigPrt config;
    config.setModal(true);
    config.exec();
}

void Cardapio::on_pushButton_defMesas_clicked()
{
    ConfigMesas mesas;
    mesas.setModal(true);
    mesas.exec();
}

void Cardapio::on_pushButton_promocoes_clicked()
{
    Promocao dialog;
    dialog.SetValues(conn);
    dialog.setModal(true);
    dialog.exec();
}

void Cardapio::on_pushButton_mxcardapio_clicked()
{
    if (Moxaro_ID == 0) {
        Utility::information(this, QStringLiteral("Moxaro"), QStringLiteral("Moxaro não está configurado!"));
        return;
    }
    MxCardapio dialog(nullptr);
    dialog.SetValues(conn);
    dialog.setModal(true);
    dialog.exec();
}

// ---- entry editor ----------------------------------------------------------

void Cardapio::EditaCampos(bool flag)
{
    ui->lineEdit_id->setEnabled(flag);
    if (!isFoodShop())
        ui->pushButton_alterarpreco->setEnabled(flag);
    ui->lineEdit_nome->setEnabled(flag);
    ui->lineEdit_descr->setEnabled(flag);
    ui->comboBox_tipo->setEnabled(flag);
}

bool Cardapio::checaItem(int idItem, int idTam)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("select id_preco from preco where id_item=:item and id_tamanho=:tam"));
    query.bindValue(QStringLiteral(":item"), idItem);
    query.bindValue(QStringLiteral(":tam"), idTam);
    const bool ok = query.exec();
    qDebug() << "checaItem" << query.lastError().text();
    return ok && query.next();
}

void Cardapio::atualizarTipoTam(QComboBox *tipoPreco, QComboBox *tipoItens, QComboBox *tipo, QComboBox *tamanho,
                                QComboBox *tamanhoItens, QComboBox *tamanhoPreco)
{
    for (QComboBox *box : {tipoPreco, tipoItens, tipo, tamanho, tamanhoItens, tamanhoPreco})
        box->clear();
    lertipo();
    lertamanho();
    for (QComboBox *box : {tipoPreco, tipoItens})
        box->addItem(QStringLiteral("Tipo"), QString());
    tipo->addItem(QStringLiteral("Tipo"), 0);
    for (int i = 0; i < modaltipo->rowCount(); ++i) {
        const QString nome = modaltipo->record(i).value(0).toString();
        tipoPreco->addItem(nome, nome);
        tipoItens->addItem(nome, nome);
        tipo->addItem(nome, modaltipo->record(i).value(1).toInt());
    }
    tamanho->addItem(QStringLiteral("Tamanho"), 0);
    for (QComboBox *box : {tamanhoItens, tamanhoPreco})
        box->addItem(QStringLiteral("Tamanho"), QString());
    for (int i = 0; i < modaltamanho->rowCount(); ++i) {
        const QString nome = modaltamanho->record(i).value(0).toString();
        tamanho->addItem(nome, modaltamanho->record(i).value(1).toInt());
        tamanhoItens->addItem(nome, nome);
        tamanhoPreco->addItem(nome, nome);
    }
}

void Cardapio::on_comboBox_tipoitem_itens_activated(const QString &)
{
    filtrartipoitens = ui->comboBox_tipoitem_itens->currentData().toString();
    FiltrarCardapio();
}

void Cardapio::on_comboBox_tamanhoitem_itens_activated(const QString &)
{
    filtrartamanhoitens = ui->comboBox_tamanhoitem_itens->currentData().toString();
    FiltrarCardapio();
}

void Cardapio::on_comboBox_tipoitem_preco_activated(const QString &)
{
    FiltrarPreco();
}

void Cardapio::on_comboBox_tamanhoitem_preco_activated(const QString &)
{
    FiltrarPreco();
}

void Cardapio::on_checkBox_seg_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 1, diaSemana); }
void Cardapio::on_checkBox_ter_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 2, diaSemana); }
void Cardapio::on_checkBox_qua_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 4, diaSemana); }
void Cardapio::on_checkBox_qui_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 8, diaSemana); }
void Cardapio::on_checkBox_sex_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 16, diaSemana); }
void Cardapio::on_checkBox_sab_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 32, diaSemana); }
void Cardapio::on_checkBox_dom_stateChanged(int state) { diaSemana = Utility::setarDiaSemana(state, 64, diaSemana); }

void Cardapio::on_checkBox_todos_clicked(bool checked)
{
    for (QCheckBox *box : {ui->checkBox_seg, ui->checkBox_ter, ui->checkBox_qua, ui->checkBox_qui, ui->checkBox_sex,
                           ui->checkBox_sab, ui->checkBox_dom})
        box->setChecked(checked);
}

void Cardapio::on_pushButton_limpar_clicked()
{
    id_cardapio = 0;
    id_estoque = 0;
    for (QLineEdit *e : {ui->lineEdit_nome, ui->lineEdit_descr, ui->lineEdit_id, ui->lineEdit_validade,
                         ui->lineEdit_cbarras, ui->lineEdit_quant})
        e->clear();
    ui->pushButton_alterarpreco->setText(QStringLiteral("[R$]"));
    ui->checkBox_fracionado->setChecked(false);
    ui->checkBox_precovariavel->setChecked(false);
    ui->pushButton_alterarprecoonline->setEnabled(false);
    ui->lineEdit_id->setEnabled(true);
    ui->comboBox_tipo->setCurrentIndex(0);
    ui->comboBox_tamanho->setCurrentIndex(0);
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    valor_preco = 0;
    ui->pushButton_promocao->setText(QStringLiteral("Promoção"));
    ui->pushButton_promocao->setEnabled(false);
    valorPromocao = 0;
    ui->checkBox_promocao->setChecked(false);
    // A new entry is on sale every day: the boxes show the mask it will get.
    ui->checkBox_todos->setChecked(true);
    on_checkBox_todos_clicked(true);
    diaSemana = Catalogo::TodosOsDias;
    ui->checkBox_moxaro->setChecked(false);
    ui->pushButton_moxaro->setEnabled(false);
    sku.clear();
    copiar = false;
    EditaCampos(true);
    ui->lineEdit_filtrar_cardapio->setFocusPolicy(Qt::StrongFocus);
}

void Cardapio::on_pushButton_copiar_clicked()
{
    if (id_cardapio == 0) {
        Utility::information(this, QStringLiteral("Copiar Item"), QStringLiteral("Selecione item!!!"));
        return;
    }
    EditaCampos(false);
    ui->lineEdit_cbarras->clear();
    ui->lineEdit_quant->clear();
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->comboBox_tamanho->setCurrentIndex(0);
    id_tamanho = ui->comboBox_tamanho->currentData().toInt();
    copiar = true;
    if (isFoodShop())
        ui->lineEdit_id->setFocusPolicy(Qt::StrongFocus);
    else
        ui->lineEdit_cbarras->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_cbarras->setFocus();
}

int Cardapio::inserePreco(int idItem)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral(
        "insert into preco (id_item, id_tamanho, id, preco, ativo, vendafrac, validade, variavel, custo,"
        " cbarraspreco, diasemana) values (:id_item, :id_tamanho, :id, :preco, 1, :vendafrac, :validade,"
        " :variavel, 0, :cbarras, :diasemana)"));
    query.bindValue(QStringLiteral(":id_item"), idItem);
    query.bindValue(QStringLiteral(":id_tamanho"), id_tamanho);
    query.bindValue(QStringLiteral(":id"), campos.codigo);
    query.bindValue(QStringLiteral(":preco"), double(valor_preco));
    query.bindValue(QStringLiteral(":vendafrac"), Catalogo::vendafracDoCheckBox(campos.fracionado));
    query.bindValue(QStringLiteral(":validade"), campos.validade);
    query.bindValue(QStringLiteral(":variavel"), campos.variavel ? 1 : 0);
    query.bindValue(QStringLiteral(":cbarras"), campos.cbarras);
    query.bindValue(QStringLiteral(":diasemana"), diaSemana);
    if (!query.exec()) {
        qDebug() << "inserePreco" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

bool Cardapio::insereCardapio(int idPreco)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("insert into cardapio (id_menu, id_preco, ativo) values (:id_menu, :id_preco, 1)"));
    query.bindValue(QStringLiteral(":id_menu"), id_menu);
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    const bool ok = query.exec();
    if (!ok)
        qDebug() << "insereCardapio" << query.lastError().text();
    return ok;
}

bool Cardapio::insereEstoque(int idPreco)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral(
        "insert into estoque (id_preco, qmin, qopt, quant) values (:id_preco, 0, 0, :quant)"));
    query.bindValue(QStringLiteral(":id_preco"), idPreco);
    query.bindValue(QStringLiteral(":quant"), campos.quant);
    const bool ok = query.exec();
    if (!ok)
        qDebug() << "insereEstoque" << query.lastError().text();
    return ok;
}

void Cardapio::on_pushButton_novo_clicked()
{
    if (waitApi) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Aguarde. Operação pendente..."));
        return;
    }
    if (id_menu == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Selecione um Menu!"));
        return;
    }
    if (id_tipo == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Selecione um tipo!"));
        return;
    }
    if (id_tamanho == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Selecione um tamanho!"));
        return;
    }
    if (ui->lineEdit_id->text().isEmpty()) {
        Utility::critical(this, QStringLiteral("Item"), QStringLiteral("ID não pode ser em branco!"));
        return;
    }
    campos.codigo = ui->lineEdit_id->text();
    campos.nome = ui->lineEdit_nome->text();
    campos.descricao = ui->lineEdit_descr->text();
    campos.cbarras = ui->lineEdit_cbarras->text();
    campos.validade = ui->lineEdit_validade->text().toInt();
    campos.quant = ui->lineEdit_quant->text().toInt();
    campos.fracionado = ui->checkBox_fracionado->isChecked();
    campos.variavel = ui->checkBox_precovariavel->isChecked();
    // checkID is not 0 when one or more other price rows carry the code.
    if (campos.codigo != sku && QueryUtility::checkID(campos.codigo) != 0) {
        Utility::critical(this, QStringLiteral("Item"), QStringLiteral("ID já cadastrado!"));
        return;
    }
    if (campos.nome.isEmpty()) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Nome não pode ser vazio"));
        return;
    }
    if (isFoodShop() && copiar && checaItem(id_item, id_tamanho)) {
        Utility::critical(this, QStringLiteral("Item"), QStringLiteral("Item já cadastrado!"));
        return;
    }
    const bool atualizando = !copiar && id_cardapio != 0;
    const QString erro = Catalogo::validaPrecoVenda(diaSemana, atualizando && promoLigado, valor_preco);
    if (!erro.isEmpty()) {
        Utility::critical(this, kTituloNovo, erro);
        return;
    }
    if (campos.descricao.isEmpty())
        campos.descricao = campos.nome;

    if (copiar)
        salvarCopia();
    else if (id_cardapio != 0)
        salvarAtualizacao();
    else
        salvarNovo();
}

void Cardapio::salvarCopia()
{
    const QSqlDatabase db = shopDb();
    Transaction tx(db);
    auto falha = [&]() {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("Item já cadastrado!!!"));
    };
    if (!tx.ok())
        return falha();
    if (!isFoodShop()) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select id_preco from preco where cbarraspreco=:cb"));
        query.bindValue(QStringLiteral(":cb"), campos.cbarras);
        if (!query.exec() || query.next())
            return falha();
    } else if (campos.codigo.isEmpty() || QueryUtility::checkID(campos.codigo) != 0) {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("ID inválido!!!"));
        return;
    }
    const int novo = inserePreco(id_item);
    if (novo == 0)
        return falha();
    if (!concluirNovoPreco(novo, tx))
        return falha();
    mostrarGravado();
}

bool Cardapio::concluirNovoPreco(int idPreco, Transaction &tx)
{
    if (!insereCardapio(idPreco)) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Erro na inserção de cardápio!"));
        return false;
    }
    return insereEstoque(idPreco) && tx.commit();
}

void Cardapio::mostrarGravado()
{
    FiltrarPreco();
    FiltrarCardapio();
    on_pushButton_limpar_clicked();
}

void Cardapio::salvarAtualizacao()
{
    const QSqlDatabase db = shopDb();
    {
        Transaction tx(db);
        QSqlQuery item(db), preco(db), estoque(db);
        item.prepare(QStringLiteral(
            "update item set id_tipo=:id_tipo, item_nome=:nome, item_descricao=:descr where id_item=:id_item"));
        item.bindValue(QStringLiteral(":id_tipo"), id_tipo);
        item.bindValue(QStringLiteral(":nome"), campos.nome);
        item.bindValue(QStringLiteral(":descr"), campos.descricao);
        item.bindValue(QStringLiteral(":id_item"), id_item);
        preco.prepare(QStringLiteral(
            "update preco set id=:id, id_tamanho=:id_tamanho, preco=:preco, vendafrac=:vendafrac,"
            " validade=:validade, variavel=:variavel, cbarraspreco=:cbarras, diasemana=:diasemana,"
            " promocao=:promocao, preco_moxaro=:preco_moxaro, flag_moxaro=:flag_moxaro, promoligado=:promoligado"
            " where id_preco=:id_preco"));
        preco.bindValue(QStringLiteral(":id"), campos.codigo);
        preco.bindValue(QStringLiteral(":id_tamanho"), id_tamanho);
        preco.bindValue(QStringLiteral(":preco"), double(valor_preco));
        preco.bindValue(QStringLiteral(":vendafrac"), Catalogo::vendafracDoCheckBox(campos.fracionado));
        preco.bindValue(QStringLiteral(":validade"), campos.validade);
        preco.bindValue(QStringLiteral(":variavel"), campos.variavel ? 1 : 0);
        preco.bindValue(QStringLiteral(":cbarras"), campos.cbarras);
        preco.bindValue(QStringLiteral(":diasemana"), diaSemana);
        preco.bindValue(QStringLiteral(":promocao"), double(valorPromocao));
        preco.bindValue(QStringLiteral(":preco_moxaro"), double(valor_precomoxaro));
        preco.bindValue(QStringLiteral(":flag_moxaro"), moxaroLigado ? 1 : 0);
        preco.bindValue(QStringLiteral(":promoligado"), promoLigado ? 1 : 0);
        preco.bindValue(QStringLiteral(":id_preco"), id_preco);
        estoque.prepare(QStringLiteral("update estoque set quant=:quant where id_preco=:id_preco"));
        estoque.bindValue(QStringLiteral(":quant"), campos.quant);
        estoque.bindValue(QStringLiteral(":id_preco"), id_preco);
        const bool ok = tx.ok() && item.exec() && preco.exec() && estoque.exec() && tx.commit();
        if (!ok) {
            tx.rollback();
            qDebug() << "salvarAtualizacao" << item.lastError().text() << preco.lastError().text()
                     << estoque.lastError().text();
            Utility::critical(this, kTituloNovo, QStringLiteral("Erro na gravação de dados!"));
            return;
        }
    }
    if (moxaro_idpizzaria != 0) {
        waitApi = true;
        // The service knows the entry by the code now stored.
        const bool ok = Utility::updatePricePromoMX(moxaro_idpizzaria, campos.codigo,
                                                    Money::fromFloat(moxaroLigado ? valor_precomoxaro : valor_preco),
                                                    Money::fromFloat(valorPromocao));
        if (ok)
            Utility::information(this, QStringLiteral("Alterar Preço Moxaro"),
                                 QStringLiteral("Alteração de preço concluida!"));
        else
            Utility::critical(this, QStringLiteral("Alterer Preço Moxaro"),
                              QStringLiteral("Erro na alteração de preço Moxaro!"));
    }
    waitApi = false;
    id_preco = 0;
    id_item = 0;
    id_cardapio = 0;
    FiltrarCardapio();
    FiltrarPreco();
    on_pushButton_limpar_clicked();
}

void Cardapio::salvarNovo()
{
    const QSqlDatabase db = shopDb();
    Transaction tx(db);
    auto falha = [&]() {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("Erro na gravação de dados!"));
    };
    if (!tx.ok())
        return falha();
    if (QueryUtility::checkID(campos.codigo) != 0) {
        tx.rollback();
        Utility::critical(this, kTituloNovo, QStringLiteral("ID existente!!!"));
        return;
    }
    // An item of the same name joins only within the chosen category, so
    // that the category picked in the editor is the new entry's category.
    int idItem = 0;
    QSqlQuery busca(db);
    busca.prepare(QStringLiteral("select id_item from item where item_nome=:nome and id_tipo=:id_tipo limit 1"));
    busca.bindValue(QStringLiteral(":nome"), campos.nome);
    busca.bindValue(QStringLiteral(":id_tipo"), id_tipo);
    if (!busca.exec())
        return falha();
    if (busca.next()) {
        idItem = busca.value(0).toInt();
    } else {
        QSqlQuery item(db);
        item.prepare(QStringLiteral("insert into item (id_tipo, item_nome, item_descricao, cean, cbarras)"
                                    " values (:id_tipo, :nome, :descr, :cean, :cbarras)"));
        item.bindValue(QStringLiteral(":id_tipo"), id_tipo);
        item.bindValue(QStringLiteral(":nome"), campos.nome);
        item.bindValue(QStringLiteral(":descr"), campos.descricao);
        item.bindValue(QStringLiteral(":cean"), Catalogo::roteamentoTodas());
        item.bindValue(QStringLiteral(":cbarras"), campos.cbarras);
        if (!item.exec()) {
            Utility::critical(this, kTituloNovo, QStringLiteral("Erro na inserção de item!"));
            return falha();
        }
        idItem = item.lastInsertId().toInt();
    }
    const int novo = inserePreco(idItem);
    if (novo == 0) {
        Utility::critical(this, kTituloNovo, QStringLiteral("Erro na inserção de preço!"));
        return falha();
    }
    if (!concluirNovoPreco(novo, tx))
        return falha();
    mostrarGravado();
}

// ---- price-row list and prices ---------------------------------------------

void Cardapio::FiltrarPreco()
{
    lerpreco(ui->lineEdit_procurar->text(), ui->comboBox_tipoitem_preco->currentData().toString(),
             ui->comboBox_tamanhoitem_preco->currentData().toString());
    MostrarPreco();
}

void Cardapio::lerpreco(const QString &filtro, const QString &tipo, const QString &tamanho)
{
    querypreco->prepare(QStringLiteral(
        "select preco.id_preco, preco.id, item.item_nome, item.item_descricao, tipo.tipo, tamanho.tamanho,"
        " preco.preco, preco.preco_online, preco.promocao, preco.cbarraspreco, preco.promoligado, preco.uuid"
        " from preco inner join item on preco.id_item=item.id_item"
        " inner join tipo on item.id_tipo=tipo.id_tipo"
        " inner join tamanho on preco.id_tamanho=tamanho.id_tamanho"
        " where tipo.tipo like :tipo and tamanho.tamanho like :tam"
        " and (item.item_nome like :f1 or tamanho.tamanho like :f2 or preco.id like :f3"
        " or preco.cbarraspreco like :f4)"));
    querypreco->bindValue(QStringLiteral(":tipo"), like(tipo));
    querypreco->bindValue(QStringLiteral(":tam"), like(tamanho));
    for (const char *p : {":f1", ":f2", ":f3", ":f4"})
        querypreco->bindValue(QLatin1String(p), like(filtro));
    querypreco->exec();
    QueryUtility::fillModel(modalpreco2, *querypreco);
}

void Cardapio::MostrarPreco()
{
    const QStringList headers{QString(), QStringLiteral("ID"), QStringLiteral("Item Menu"),
                              QStringLiteral("Descrição"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                              QStringLiteral("Preço"), QStringLiteral("Preço Online"), QStringLiteral("Promoção"),
                              QStringLiteral("Código de Barras"), QStringLiteral("Promoção\nLigada")};
    for (int i = 1; i < headers.size(); ++i)
        modalpreco2->setHeaderData(i, Qt::Horizontal, headers.at(i));
    sortPreco->setDynamicSortFilter(true);
    sortPreco->setSourceModel(modalpreco2);
    QTableView *view = ui->tableView_itens;
    view->setModel(sortPreco);
    view->setWordWrap(true);
    view->resizeColumnsToContents();
    view->setItemDelegateForColumn(pPreco, new NumberFormatDelegate(view));
    view->setItemDelegateForColumn(pPromocao, new NumberFormatDelegate(view));
    view->hideColumn(pIdPreco);
    view->hideColumn(pPrecoOnline);
    view->setSortingEnabled(true);
}

void Cardapio::carregaPrecoDoBanco(int idPreco)
{
    // Whatever the user did not type comes from the row's stored values, so
    // that a save started from this list writes nothing of another entry.
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("select preco, promocao, promoligado, preco_moxaro, flag_moxaro, id, preco_online"
                                 " from preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!query.exec() || !query.next())
        return;
    valor_preco = query.value(0).toFloat();
    valorPromocao = query.value(1).toFloat();
    promoLigado = query.value(2).toInt() != 0;
    valor_precomoxaro = query.value(3).toFloat();
    moxaroLigado = query.value(4).toInt() != 0;
    sku = query.value(5).toString();
    valor_precoonline = query.value(6).toFloat();
}

void Cardapio::on_tableView_itens_clicked(const QModelIndex &index)
{
    const int row = sortPreco->mapToSource(index).row();
    if (row < 0)
        return;
    const QSqlRecord rec = modalpreco2->record(row);
    const int clicado = rec.value(pIdPreco).toInt();
    // Another price row than the loaded entry's: the editor no longer
    // describes it, so it lets go of the entry before taking the row.
    if (id_cardapio != 0 && clicado != id_preco)
        on_pushButton_limpar_clicked();
    id_preco = clicado;
    valorPromocao = rec.value(pPromocao).toFloat();
    promoLigado = rec.value(pPromoLigado).toInt() != 0;
    carregaPrecoDoBanco(id_preco);
}

void Cardapio::on_tableView_itens_doubleClicked(const QModelIndex &index)
{
    on_tableView_menu_doubleClicked(index);
}

bool Cardapio::teclado(float *value)
{
    float typed = *value;
    Keypad keypad;
    keypad.SetValues(&typed);
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return false;
    *value = typed;
    return true;
}

bool Cardapio::GravarPreco(int id_preco, float preco, float promocao, int liga, float precoMoxaro, int flagMoxaro)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update preco set preco=:preco, promocao=:promocao, promoligado=:liga,"
                                 " preco_moxaro=:moxaro, flag_moxaro=:flag where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), double(preco));
    query.bindValue(QStringLiteral(":promocao"), double(promocao));
    query.bindValue(QStringLiteral(":liga"), liga);
    query.bindValue(QStringLiteral(":moxaro"), double(precoMoxaro));
    query.bindValue(QStringLiteral(":flag"), flagMoxaro);
    query.bindValue(QStringLiteral(":id"), id_preco);
    const bool ok = query.exec();
    if (!ok)
        QueryUtility::gravaAuditoria(QStringLiteral("Cardapio::GravarPreco:") + query.lastError().text(), false);
    return ok;
}

bool Cardapio::GravarPrecoOnline(int id_preco, float preco)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update preco set preco_online=:preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), double(preco));
    query.bindValue(QStringLiteral(":id"), id_preco);
    const bool ok = query.exec();
    if (!ok)
        QueryUtility::gravaAuditoria(QStringLiteral("Cardapio::GravarPrecoOnline:") + query.lastError().text(),
                                     false);
    return ok;
}

void Cardapio::on_pushButton_alterarpreco_clicked(bool saveData)
{
    // A keypad closed without Enter changes nothing and saves nothing.
    if (!teclado(&valor_preco))
        return;
    ui->pushButton_alterarpreco->setText(moeda(valor_preco));
    if (!moxaroLigado)
        valor_precomoxaro = valor_preco;
    if (!saveData || copiar || id_preco == 0)
        return;
    const QString erro = Catalogo::validaPrecoVenda(Catalogo::TodosOsDias, promoLigado, valor_preco);
    if (!erro.isEmpty()) {
        Utility::critical(this, QStringLiteral("Gravação de Preço"), erro);
        return;
    }
    if (!GravarPreco(id_preco, valor_preco, valorPromocao, promoLigado ? 1 : 0, valor_precomoxaro,
                     moxaroLigado ? 1 : 0)) {
        Utility::critical(this, QStringLiteral("Gravação de Preço"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    if (moxaro_idpizzaria != 0 && !sku.isEmpty() && !moxaroLigado) {
        waitApi = true;
        if (Utility::updatePriceMX(moxaro_idpizzaria, sku, Money::fromFloat(valor_precomoxaro)))
            Utility::information(this, QStringLiteral("Alterar Preço Moxaro"), QStringLiteral("Preço Moxaro alterado!"));
        else
            Utility::critical(this, QStringLiteral("Alterer Preço Moxaro"),
                              QStringLiteral("Erro na alteração de preço Moxaro!"));
    }
    waitApi = false;
    FiltrarPreco();
    FiltrarCardapio();
}

void Cardapio::on_pushButton_promocao_clicked()
{
    if (teclado(&valorPromocao))
        ui->pushButton_promocao->setText(moeda(valorPromocao));
}

void Cardapio::mostraPrecos()
{
    ui->pushButton_promocao->setText(moeda(valorPromocao));
    ui->pushButton_alterarpreco->setText(moeda(valor_preco));
}

void Cardapio::on_checkBox_promocao_clicked(bool checked)
{
    if (id_preco == 0) {
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Selecione um item para promocção"));
        ui->checkBox_promocao->setChecked(false);
        return;
    }
    // The promotion price becomes the price sold: it must lie above 0 and
    // below the normal price.
    if (checked && !(valorPromocao > 0 && valorPromocao < valor_preco)) {
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Corrija o valor da promoção"));
        ui->checkBox_promocao->setChecked(false);
        return;
    }
    std::swap(valor_preco, valorPromocao);
    if (!checked && !(valorPromocao < valor_preco)) {
        Utility::critical(this, QStringLiteral("Promoção"), QStringLiteral("Corrija o valor da promoção"));
        ui->checkBox_promocao->setChecked(true);
        std::swap(valor_preco, valorPromocao);
        return;
    }
    mostraPrecos();
    promoLigado = checked;
    ui->pushButton_promocao->setEnabled(!promoLigado);
}

void Cardapio::on_checkBox_moxaro_clicked(bool checked)
{
    moxaroLigado = checked;
    ui->pushButton_moxaro->setEnabled(checked);
    valor_precomoxaro = valor_preco;
    ui->pushButton_moxaro->setText(Money::fromFloat(valor_precomoxaro).toReais());
}

void Cardapio::on_pushButton_moxaro_clicked()
{
    if (teclado(&valor_precomoxaro))
        ui->pushButton_moxaro->setText(moeda(valor_precomoxaro));
}

void Cardapio::on_pushButton_alterarprecoonline_clicked()
{
    const QString titulo = QStringLiteral("Alterar preço iFood");
    if (!teclado(&valor_precoonline))
        return;
    const QDateTime pressionado = Clock::now();
    ui->pushButton_alterarprecoonline->setText(moeda(valor_precoonline));
    if (!GravarPrecoOnline(id_preco, valor_precoonline)) {
        Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    FiltrarPreco();
    FiltrarCardapio();
    iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret, ifood_username,
                                    ifood_password, ifood_hostname);
    if (iFood_token.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("iFood não configurado!!!"));
        return;
    }
    if (IfoodApi::merchantApi()) {
        QJsonObject price;
        price.insert(QStringLiteral("value"), double(valor_precoonline));
        price.insert(QStringLiteral("originalValue"), double(valor_precoonline));
        QJsonObject obj;
        obj.insert(QStringLiteral("resources"), QJsonArray{QStringLiteral("ITEM"), QStringLiteral("OPTION")});
        obj.insert(QStringLiteral("price"), price);
        obj.insert(QStringLiteral("externalCode"), sku);
        if (Utility::updatePrices(QJsonDocument(QJsonArray{obj}), iFood_token))
            Utility::information(this, QStringLiteral("Alterar Preço iFood"), QStringLiteral("Preço Alterado"));
        else
            Utility::critical(this, titulo, QStringLiteral("Erro na atualização de preços do iFood"));
        return;
    }
    if (sku.isEmpty()) {
        Utility::critical(this, titulo, QStringLiteral("Código de item em branco!!!"));
        return;
    }
    if (Utility::skuPrices(ifood_merchantid, sku, Money::fromFloat(valor_precoonline), iFood_token))
        Utility::information(this, titulo,
                             QStringLiteral("Aguarde 5 min para Atualização no iFood (a partir das %1)")
                                 .arg(pressionado.addSecs(300).toString(QStringLiteral("HH:mm"))));
    else
        Utility::critical(this, titulo, QStringLiteral("Erro na atualização de preços do iFood"));
}

void Cardapio::on_pushButton_apagarpreco_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar Apagar Item com Preço"),
                              QStringLiteral("Você irá apagar todo o CARDÁPIO relacionado a esse item!\nEsta operação "
                                             "NÃO poderá ser desfeita.\n\nConfirma?"),
                              this))
        return;
    const QModelIndexList cells = ui->tableView_itens->selectionModel()->selectedIndexes();
    QList<int> ids;
    for (const QModelIndex &cell : cells) {
        const int id = modalpreco2->record(sortPreco->mapToSource(cell).row()).value(pIdPreco).toInt();
        if (!ids.contains(id))
            ids << id;
    }
    Transaction tx(shopDb());
    bool ok = tx.ok() && !ids.isEmpty();
    for (int id : ids) {
        querypreco->prepare(QStringLiteral("delete from preco where id_preco=:id"));
        querypreco->bindValue(QStringLiteral(":id"), id);
        if (!querypreco->exec()) {
            ok = false;
            QueryUtility::gravaAuditoria(QStringLiteral("Cardapio::on_pushButton_apagarpreco_clicked:") +
                                             querypreco->lastError().text(),
                                         false);
            break;
        }
    }
    if (ok && tx.commit()) {
        on_pushButton_limpar_clicked();
        FiltrarPreco();
        FiltrarCardapio();
        Utility::information(this, QStringLiteral("Apagar Preço"), QStringLiteral("Preço apagado com sucesso!"));
        return;
    }
    tx.rollback();
    const QString texto = ids.isEmpty() ? QStringLiteral("Nenhuma linha selecionada!")
                                        : querypreco->lastError().text();
    Utility::critical(this, QStringLiteral("error::"), texto);
}

void Cardapio::on_pushButton_ifoodUUID_clicked()
{
    QWidget *aviso = Utility::showNotice(this, QStringLiteral("Lista de Produtos iFood"),
                                         QStringLiteral("Lendo produtos no iFood, por favor aguarde..."));
    QStringList codes, names, ids;
    Utility::getProductsList(&codes, &names, &ids);
    Utility::closeNotice(aviso);
    Utility::critical(this, QStringLiteral("Itens no iFood sem código PDV"), Utility::missingExtCode(names, codes));
    Utility::critical(this, QStringLiteral("Itens iFood não encontrados local"),
                      QueryUtility::atualUUID(names, codes, ids));
}

bool Cardapio::gravarEmLote(const QString &sql, const QList<QVariantHash> &linhas, const QString &auditoria)
{
    Transaction tx(shopDb());
    if (!tx.ok())
        return false;
    for (const QVariantHash &valores : linhas) {
        querycardapio->prepare(sql);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            querycardapio->bindValue(it.key(), it.value());
        if (!querycardapio->exec()) {
            QueryUtility::gravaAuditoria(auditoria + querycardapio->lastError().text(), false);
            tx.rollback();
            return false;
        }
    }
    return tx.commit();
}
