#include "orders/pedidos.h"
#include "ui_pedidos.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "finance/detalhesdiario.h"
#include "printing/printerbutton.h"
#include "printing/utilities.h"
#include "widgets/delegates/colordelegate.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/modopagtodelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/delegates/numeropedidodelegate.h"
#include "widgets/delegates/timeformatdelegate.h"
#include "widgets/connectionindicator.h"

#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of both shift lists.
enum {
    ColNome = 0,
    ColHorario = 1,
    ColAbertura = 2,
    ColTotalCartao = 3,
    ColVendaCartao = 4,
    ColTotalDinheiro = 5,
    ColVendaDinheiro = 6,
    ColIdUsuario = 7,
    ColIdFechaCaixa = 8,
    ColIdGerente = 9,
    ColUserGerente = 10,
    ColHorAbertura = 11
};
// Withdrawals of both kinds count in a shift.
constexpr int kRetiradasTurno = 3;
// The order board's tabs, after the two review tabs.
constexpr int kPrimeiraAbaQuadro = 2;

Money celula(const QSqlQueryModel *model, int row, int col)
{
    return Money::fromVariant(model->index(row, col).data());
}

// Sets the delegate once: the lists are read again on every refresh.
template <typename Delegate>
void delegar(QTableView *view, int column, QObject *owner)
{
    if (!qobject_cast<Delegate *>(view->itemDelegateForColumn(column)))
        view->setItemDelegateForColumn(column, new Delegate(owner));
}

// The shift lists of the closing tab and of the weekly accounts: the same
// columns. Each shows when the shift opened and when it was closed (signed):
// a list that showed the signature time under "Abertura" had the cashier
// open the register at the moment it was closed.
void mostrarCaixas(QSqlQueryModel *caixas, QTableView *view, QObject *owner)
{
    const QStringList titulos = {Pedidos::tr("Caixa"),
                                 Pedidos::tr("Fechamento"),
                                 Pedidos::tr("Troco (R$)"),
                                 Pedidos::tr("Recebimento\nem cartão (R$)"),
                                 Pedidos::tr("Vendas\nem cartão (R$)"),
                                 Pedidos::tr("Recebimento\nem dinheiro (R$)"),
                                 Pedidos::tr("Vendas\nem dinheiro (R$)")};
    for (int col = 0; col < titulos.size(); ++col)
        caixas->setHeaderData(col, Qt::Horizontal, titulos.at(col));
    caixas->setHeaderData(ColUserGerente, Qt::Horizontal, Pedidos::tr("Gerente"));
    caixas->setHeaderData(ColHorAbertura, Qt::Horizontal, Pedidos::tr("Abertura"));
    view->setModel(caixas);
    view->setWordWrap(true);
    delegar<DateFormatDelegate>(view, ColHorario, owner);
    delegar<DateFormatDelegate>(view, ColHorAbertura, owner);
    for (int col = ColAbertura; col <= ColVendaDinheiro; ++col)
        delegar<NumberFormatDelegate>(view, col, owner);
    for (int col = ColIdUsuario; col < ColHorAbertura; ++col)
        view->hideColumn(col);
    view->showColumn(ColHorAbertura);
    // The opening before the closing, after the cashier's name.
    QHeaderView *cabecalho = view->horizontalHeader();
    cabecalho->moveSection(cabecalho->visualIndex(ColHorAbertura), 1);
    view->resizeColumnsToContents();
}
} // namespace

Pedidos::Pedidos(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Pedidos)
{
    ui->setupUi(this);
    ConnectionIndicator::attach(this);
    setWindowFlags(Qt::WindowFlags());
    conn = conexao;

    QWidget *aviso = Utility::showNotice(this, tr("Abrindo tela de Pedidos ...."),
                                         tr("Lendo arquivos, por favor aguarde..."));

    // Payment filter of the board: every active mode, and "Vários".
    fechamento = new QSqlQueryModel(this);
    modos_ativos = new QSqlQueryModel(this);
    all_pag = Pagto::Varios;
    if (!QueryUtility::LerModosPagamento(1, modos_ativos))
        qWarning() << "Pedidos: modos de pagamento não lidos";
    for (int row = 0; row < modos_ativos->rowCount(); ++row)
        all_pag |= modos_ativos->index(row, 2).data().toInt();
    ui->comboBox_pagamento->addItem(tr("Pagamento"), all_pag);
    ui->comboBox_pagamento->addItem(tr("Vários"), int(Pagto::Varios));
    for (int row = 0; row < modos_ativos->rowCount(); ++row)
        ui->comboBox_pagamento->addItem(modos_ativos->index(row, 0).data().toString(),
                                        modos_ativos->index(row, 2).data().toInt());

    const QSqlDatabase db = shopDb();
    const auto par = [this, &db](std::unique_ptr<QSqlQuery> &query, QSqlQueryModel *&model) {
        query = std::make_unique<QSqlQuery>(db);
        model = new QSqlQueryModel(this);
    };
    par(querypedidos, modalpedidos);
    par(querypreparo, modalpreparo);
    par(queryentrega, modalentrega);
    par(queryfinal, modalfinal);
    par(queryacerto, modalacerto);
    par(querycancel, modalcancel);
    par(querydetalhes, modaldetalhes);
    par(querypreparodetalhe, modalpreparodetalhe);
    par(queryentregadetalhe, modalentregadetalhe);
    par(queryfinaldetalhe, modalfinaldetalhe);
    par(queryacertodetalhe, modalacertodetalhe);
    par(querycanceldetalhe, modalcanceldetalhe);
    par(querycolab, modalcolab);
    par(queryimpressora, modalimpressora);

    hora_abertura = Utility::ler_horarioabertura();

    lerpedidos_user(Status::Entrada, all_pag, querypedidos.get(), modalpedidos);
    mostrapedidos(modalpedidos, ui->tableView_pedidos, tr("Caixa"), Status::Entrada);

    // Staff of the board's combo boxes.
    lercolab();
    ui->comboBox_entrega->addItem(tr("Retirada"), QString());
    ui->comboBox_entrega->addItem(tr("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_final->addItem(tr("Entrega"), QString());
    ui->comboBox_final->addItem(tr("Balcão"), QStringLiteral("Balcão"));
    ui->comboBox_finalentrada->addItem(tr("Caixa"), QString());
    ui->comboBox_cozinha->addItem(tr("Todos"), QString());
    ui->comboBox_cozinha_2->addItem(tr("Todos"), QString());
    for (int row = 0; row < modalcolab->rowCount(); ++row) {
        const int id = modalcolab->index(row, 0).data().toInt();
        const QString login = modalcolab->index(row, 1).data().toString();
        switch (modalcolab->index(row, 6).data().toInt()) {
        case Role::Cozinha:
            ui->comboBox_cozinha->addItem(login, login);
            ui->comboBox_cozinha_2->addItem(login, login);
            break;
        case Role::Entregador:
            ui->comboBox_entrega->addItem(login, login);
            ui->comboBox_final->addItem(login, login);
            break;
        case Role::Caixa:
            ui->comboBox_finalentrada->addItem(login, id);
            break;
        default:
            break;
        }
    }
    user_cozinha = ui->comboBox_cozinha->currentData().toString();
    user_entrega = ui->comboBox_entrega->currentData().toString();

    lerpedidos_user(Status::Cozinha, all_pag, querypreparo.get(), modalpreparo);
    mostrapedidos(modalpreparo, ui->tableView_preparo, tr("Cozinha"), Status::Cozinha);
    lerpedidos_user(Status::Pronto, all_pag, queryentrega.get(), modalentrega);
    mostrapedidos(modalentrega, ui->tableView_entrega, tr("Entrega"), Status::Pronto);
    lerpedidos_user(Status::SaiuEntrega, all_pag, queryfinal.get(), modalfinal);
    mostrapedidos(modalfinal, ui->tableView_final, tr("Entrega"), Status::SaiuEntrega);
    lerpedidos_user(Status::Finalizado, all_pag, queryacerto.get(), modalacerto);
    mostrapedidos(modalacerto, ui->tableView_acerto, tr("Entregues"), Status::Finalizado);
    lerpedidos_user(Status::Cancelado, all_pag, querycancel.get(), modalcancel);
    mostrapedidos(modalcancel, ui->tableView_cancelado, tr("Cancelados"), Status::Cancelado);

    // Printers routed to the board's buttons on this workstation. Unread,
    // the board's tickets would go nowhere: the operator is told.
    bool impressorasLidas = ImpressorasCadastradas();
    auto rota = [&impressorasLidas](int codigo) {
        const QueryUtility::RotaLida lida = QueryUtility::RotaImpressora(codigo, hostname);
        impressorasLidas = impressorasLidas && lida.lida;
        return lida.impressora;
    };
    printer_entrada = rota(2);
    printer_preparo = rota(3);
    printer_entrega = rota(4);
    printer_final = rota(5);
    if (!impressorasLidas)
        Utility::critical(this, tr("Impressoras"),
                          Utility::impressorasNaoLidas(tr("os pedidos desta tela não serão impressos.")));
    preencheImpressoras(ui->comboBox_imprimir_entrada, printer_entrada);
    preencheImpressoras(ui->comboBox_imprimir_preparo, printer_preparo);
    preencheImpressoras(ui->comboBox_imprimir_entrega, printer_entrega);
    preencheImpressoras(ui->comboBox_imprimir_final, printer_final);

    transf_entregadores = new QSqlQueryModel(this);
    entregadores = new QSqlQueryModel(this);
    // Until a shift is chosen, a courier's change runs from the start of the
    // business day, as the courier fees do.
    horario_abertura = Utility::ConvertHoradoDia(hora_abertura);

    const QDate hoje = Clock::today();
    ui->calendarWidget->setMinimumDate(hoje.addDays(-30));
    ui->calendarWidget->setMaximumDate(hoje);
    caixasemana = new QSqlQueryModel(this);
    qsemana = hoje;
    ui->calendarWidget->setSelectedDate(qsemana);
    on_calendarWidget_clicked(qsemana);

    for (int i = kPrimeiraAbaQuadro; i < ui->tabWidget->count(); ++i)
        ui->tabWidget->setTabEnabled(i, false);
    ui->tabWidget->setCurrentIndex(0);

    // An ADMIN or GERENTE opens the review without naming an approver, so
    // can look but not approve; anyone else came through a supervisor.
    ui->pushButton_assinatura->setEnabled((user_tipo & (Role::Admin | Role::Gerente)) == 0);

    Utility::closeNotice(aviso);
}

Pedidos::~Pedidos()
{
    delete ui;
}

void Pedidos::abrirAprovacao(Login *conexao, Telegram::Bot *bot, int idAdmin, const QString &userAdmin,
                             const QString &idTelegram)
{
    Pedidos pedidos(conexao);
    pedidos.SetTelegram(bot, idAdmin, userAdmin, idTelegram);
    pedidos.setModal(true);
    pedidos.exec();
}

void Pedidos::SetTelegram(Telegram::Bot *bot, int admin, const QString &nomeAdmin, const QString &telegram)
{
    telegrambot = bot;
    idAdmin = admin;
    userAdmin = nomeAdmin;
    idTelegram = telegram;
}

// ---------------------------------------------------------------- order board

void Pedidos::lerpedidos_user(int, int, QSqlQuery *, QSqlQueryModel *)
{
    // The board's tabs stay disabled in this build: their lists are left
    // without a query, so they hold no rows.
}

void Pedidos::lercolab()
{
    // Every column in table order except the login digest, which no screen
    // needs.
    querycolab->prepare(QStringLiteral("select id_usuario, username, nome, fone, email, data, tipo, '' as password,"
                                       " ativo from usuario where ativo=1"));
    if (!QueryUtility::exec(*querycolab))
        qDebug() << "lercolab" << querycolab->lastError().text();
    else
        QueryUtility::fillModel(modalcolab, *querycolab);
}

bool Pedidos::ImpressorasCadastradas()
{
    queryimpressora->prepare(QStringLiteral("select * from impressoras"));
    if (!QueryUtility::exec(*queryimpressora)) {
        qDebug() << "ImpressorasCadastradas" << queryimpressora->lastError().text();
        return false;
    }
    return QueryUtility::fillModel(modalimpressora, *queryimpressora);
}

void Pedidos::preencheImpressoras(QComboBox *combo, const QString &nome)
{
    combo->clear();
    combo->addItem(tr("Sem Impressora"), QStringLiteral("0"));
    int escolhida = 0;
    for (int row = 0; row < modalimpressora->rowCount(); ++row) {
        combo->addItem(modalimpressora->index(row, 2).data().toString(),
                       modalimpressora->index(row, 0).data().toString());
        // The printer by name and workstation: two workstations may each
        // have a printer of one name.
        if (!nome.isEmpty()
            && QStringLiteral("%1:%2").arg(modalimpressora->index(row, 1).data().toString(),
                                           modalimpressora->index(row, 3).data().toString())
                   == nome)
            escolhida = row + 1;
    }
    combo->setCurrentIndex(escolhida);
}

void Pedidos::CalculaTotal()
{
    total_cancel = Money();
    total_vendas = Money();
    total_entregas = Money();
    total_descontos = Money();
    for (int row = 0; row < modalacerto->rowCount(); ++row) {
        total_descontos += celula(modalacerto, row, 4);
        total_entregas += celula(modalacerto, row, 5);
        total_vendas += celula(modalacerto, row, 6);
    }
    for (int row = 0; row < modalcancel->rowCount(); ++row)
        total_cancel += celula(modalcancel, row, 6);
}

void Pedidos::mostrapedidos(QSqlQueryModel *model, QTableView *view, const QString &title, int status)
{
    if (status == Status::Finalizado || status == Status::Cancelado)
        MontaTabelaAcerto(model, view, title);
    else
        MontaTabelaPedidos(model, view, title);
    CalculaTotal();
    const auto fixo = [](Money m) { return m.toReais(); };
    ui->label_vendas->setText(fixo(total_vendas));
    ui->label_descontos->setText(fixo(total_descontos));
    ui->label_entregas->setText(fixo(total_entregas));
    ui->label_total->setText((total_entregas + total_vendas - total_descontos).toReais());
    ui->label_vendascanceladas->setText(total_cancel.toReais());
}

void Pedidos::MontaTabelaPedidos(QSqlQueryModel *model, QTableView *view, const QString &title)
{
    const QStringList titulos = {tr("Pedido"),         title,          tr("Bairro"),       tr("Desconto\n(R$)"),
                                 tr("Entrega\n(R$)"),  tr("Total\n(R$)"), tr("Pagamento"), tr("Troco")};
    for (int col = 0; col < titulos.size(); ++col)
        model->setHeaderData(col, Qt::Horizontal, titulos.at(col));
    model->setHeaderData(10, Qt::Horizontal, tr("Horário de\nEntrega"));
    view->setModel(model);
    for (int col : {7, 8, 9})
        view->hideColumn(col);
    delegar<NumeroPedidoDelegate>(view, 0, this);
    for (int col : {3, 4, 5})
        delegar<NumberFormatDelegate>(view, col, this);
    delegar<ModoPagtoDelegate>(view, 6, this);
    delegar<TimeFormatDelegate>(view, 8, this);
    if (!dynamic_cast<ColorDelegate *>(view->itemDelegateForColumn(10)))
        view->setItemDelegateForColumn(10, new ColorDelegate(this, 8, 10));
    view->resizeColumnToContents(0);
    view->resizeColumnToContents(1);
    view->setColumnWidth(2, width() / 5);
    for (int col : {3, 4, 5, 6, 7, 10})
        view->resizeColumnToContents(col);
}

void Pedidos::MontaTabelaAcerto(QSqlQueryModel *model, QTableView *view, const QString &title)
{
    const QStringList titulos = {tr("Pedido"),        tr("Entrada"),     title,
                                 tr("Bairro"),        tr("Desconto\n(R$)"), tr("Entrega\n(R$)"),
                                 tr("Total\n(R$)"),   tr("Pagamento"),   tr("Troco")};
    for (int col = 0; col < titulos.size(); ++col)
        model->setHeaderData(col, Qt::Horizontal, titulos.at(col));
    model->setHeaderData(11, Qt::Horizontal, tr("Horário de\nEntrega"));
    model->setHeaderData(12, Qt::Horizontal, tr("Gerente"));
    view->setModel(model);
    view->setWordWrap(true);
    for (int col : {3, 8, 9, 10, 11})
        view->hideColumn(col);
    delegar<NumeroPedidoDelegate>(view, 0, this);
    for (int col : {4, 5, 6})
        delegar<NumberFormatDelegate>(view, col, this);
    delegar<ModoPagtoDelegate>(view, 7, this);
    if (!dynamic_cast<ColorDelegate *>(view->itemDelegateForColumn(11)))
        view->setItemDelegateForColumn(11, new ColorDelegate(this, 9, 11));
}

// ---------------------------------------------------------------- review

bool Pedidos::FechamentoCaixa(QSqlQueryModel *model, int status, int timestamp)
{
    qDebug() << "FechamentoCaixa" << status << timestamp;
    // Only signed shifts are reviewed: an open one has no end yet, and its
    // figures would still change after the approval.
    const QString colunas = QStringLiteral(
        "select usuario.nome, fechamentocaixa.horario, abertura, total_cartao, venda_cartao, total_dinheiro,"
        " venda_dinheiro, usuario.id_usuario, fechamentocaixa.id_fechacaixa, id_gerente, user_gerente,"
        " nullif(fechamentocaixa.hor_abertura, 0) as hor_abertura from fechamentocaixa inner join usuario on"
        " fechamentocaixa.id_usuario=usuario.id_usuario ");
    QSqlQuery query(shopDb());
    if (status == 0) {
        query.prepare(colunas
                      + QStringLiteral("where aprovado=0 and id_gerente<>0 order by fechamentocaixa.horario asc"));
    } else {
        query.prepare(colunas
                      + QStringLiteral("where aprovado=1 and fechamentocaixa.horario>:inicio"
                                       " order by fechamentocaixa.horario asc"));
        query.bindValue(QStringLiteral(":inicio"), timestamp);
    }
    if (!QueryUtility::exec(query)) {
        qDebug() << "FechamentoCaixa" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool Pedidos::Entregadores(QSqlQueryModel *model)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral(
        "select pedido.id_entrega, usuario.nome, sum(pedido.entrega) as total from pedido inner join usuario on"
        " pedido.id_entrega=usuario.id_usuario where pedido.id_entrega>0 and pedido.horario>:inicio"
        " group by pedido.id_entrega, usuario.nome order by total asc"));
    query.bindValue(QStringLiteral(":inicio"), Utility::ConvertHoradoDia(hora_abertura));
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool Pedidos::LerValorEntrega(int identregador, int idcaixa, QSqlQueryModel *model, qint64 horaAbertura, qint64 fim)
{
    const QString filtro = identregador != 0 ? QStringLiteral("transferencia.id_entrega=:id")
                                             : QStringLiteral("transferencia.id_caixa=:id");
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("select usuario.nome, sum(transferencia.valor) as troco, usuario.id_usuario"
                                 " from transferencia inner join usuario on transferencia.id_entrega=usuario.id_usuario"
                                 " where transferencia.horario>=:inicio and transferencia.horario<=:fim and %1"
                                 " group by usuario.id_usuario, usuario.nome order by troco asc")
                      .arg(filtro));
    query.bindValue(QStringLiteral(":inicio"), horaAbertura);
    query.bindValue(QStringLiteral(":fim"), fim);
    query.bindValue(QStringLiteral(":id"), identregador != 0 ? identregador : idcaixa);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LerValorEntrega" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

void Pedidos::LerTransfEntregadores(int id_entregador, int id_caixa, qint64 horaAbertura, qint64 fim)
{
    LerValorEntrega(id_entregador, id_caixa, transf_entregadores, horaAbertura, fim);
    transf_entregadores->setHeaderData(0, Qt::Horizontal, tr("Entregador"));
    transf_entregadores->setHeaderData(1, Qt::Horizontal, tr("Transferência (R$)"));
    ui->tableView_transferencia->setModel(transf_entregadores);
    delegar<NumberFormatDelegate>(ui->tableView_transferencia, 1, this);
    ui->tableView_transferencia->hideColumn(2);
}

Money Pedidos::LerDescontos(int iduser, qint64 horaAbertura, qint64 fim)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("select sum(desconto) from pedido where id_caixa=:id and horario>=:inicio"
                                 " and horario<=:fim"));
    query.bindValue(QStringLiteral(":id"), iduser);
    query.bindValue(QStringLiteral(":inicio"), horaAbertura);
    query.bindValue(QStringLiteral(":fim"), fim);
    if (!QueryUtility::exec(query) || !query.next()) {
        if (query.lastError().isValid())
            qDebug() << "LerDescontos" << query.lastError().text();
        return Money();
    }
    return Money::fromVariant(query.value(0));
}

void Pedidos::LimparValores()
{
    ui->label_entregador->setText(tr("Entregador"));
    ui->label_usuario->setText(tr("Caixa"));
    // Every figure goes: none of them belongs to a shift any more.
    for (QLabel *label :
         {ui->label_transferencia_entrega, ui->label_total_entrega, ui->label_saldo_entrega, ui->label_vendadinheiro,
          ui->label_vendacartao, ui->label_vendatotal, ui->label_receb_dinheiro, ui->label_receb_cartao,
          ui->label_receb_troco, ui->label_result_dinheiro, ui->label_result_cartao, ui->label_pagtos,
          ui->label_retirada, ui->label_vendadescontos, ui->label_vendaVouchers, ui->label_resultado})
        label->setText(tr("(R$)"));
}

void Pedidos::on_pushButton_atualizar_clicked()
{
    transf_entregadores->clear();
    FechamentoCaixa(fechamento, 0, 0);
    QTableView *view = ui->tableView_fechamentodecaixa;
    mostrarCaixas(fechamento, view, this);
    // Moving the selection with the keyboard shows that shift's figures, so
    // that the figures on screen are always those of the shift approved.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid())
                    mostrarTurno(atual.row());
            },
            Qt::UniqueConnection);

    Entregadores(entregadores);
    entregadores->setHeaderData(1, Qt::Horizontal, tr("Entregador"));
    entregadores->setHeaderData(2, Qt::Horizontal, tr("Total (R$)"));
    ui->tableView_entregadores->setModel(entregadores);
    ui->tableView_entregadores->hideColumn(0);
    delegar<NumberFormatDelegate>(ui->tableView_entregadores, 2, this);

    id_fechacaixa = 0;
    LimparValores();
}

void Pedidos::on_tableView_fechamentodecaixa_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A click that made the row current has already shown it.
    if (fechamento->index(index.row(), ColIdFechaCaixa).data().toInt() != id_fechacaixa)
        mostrarTurno(index.row());
}

void Pedidos::mostrarTurno(int row)
{
    const int caixa = fechamento->index(row, ColIdUsuario).data().toInt();
    id_fechacaixa = fechamento->index(row, ColIdFechaCaixa).data().toInt();
    horario_abertura = fechamento->index(row, ColHorAbertura).data().toLongLong();
    // A signed shift ends at its sign-off: what the cashier did after it
    // belongs to the next shift.
    const qint64 fim = fechamento->index(row, ColHorario).data().toLongLong();
    const int desde = int(horario_abertura);

    const std::optional<Money> pagtos = QueryUtility::TotalPagto(caixa, desde, fim);
    const std::optional<Money> retiradas = QueryUtility::TotalRetirada(caixa, desde, kRetiradasTurno, fim);
    const std::optional<Money> vales = QueryUtility::LerVouchers(caixa, horario_abertura, fim);
    QSqlQueryModel vendas;
    if (!pagtos || !retiradas || !vales || !QueryUtility::LerFormaPagto(caixa, &vendas, desde, fim)) {
        // A sum that could not be read is no R$ 0,00: no figure is shown
        // for a shift that is about to be approved.
        qWarning() << "Pedidos: valores do turno" << id_fechacaixa << "não lidos";
        LimparValores();
        Utility::critical(this, tr("Prestação de contas"),
                          tr("Erro na leitura dos valores do turno! Os valores não são mostrados."));
        return;
    }
    valorpagto = *pagtos;
    valorsangria = *retiradas;
    vouchers = *vales;
    LerTransfEntregadores(0, caixa, horario_abertura, fim);
    descontos = LerDescontos(caixa, horario_abertura, fim);

    venda_cartao = Money();
    venda_dinheiro = Money();
    for (int r = 0; r < vendas.rowCount(); ++r) {
        const int modo = vendas.index(r, 1).data().toInt();
        if (modo == Pagto::Cartao)
            venda_cartao += celula(&vendas, r, 2);
        else if (modo == Pagto::Dinheiro)
            venda_dinheiro += celula(&vendas, r, 2);
    }

    rec_troco = celula(fechamento, row, ColAbertura);
    rec_cartao = celula(fechamento, row, ColTotalCartao);
    rec_dinheiro = celula(fechamento, row, ColTotalDinheiro);
    somaCartaoDinheiro = venda_cartao + venda_dinheiro;

    // Results are what was counted minus what was expected: positive when
    // the drawer held more.
    res_cartao = rec_cartao - venda_cartao;
    res_dinheiro = rec_dinheiro - (rec_troco + venda_dinheiro - valorpagto - valorsangria);
    resultado = res_dinheiro + res_cartao;

    ui->label_usuario->setText(fechamento->index(row, ColNome).data().toString());
    ui->label_pagtos->setText(valorpagto.toBr());
    ui->label_retirada->setText(valorsangria.toBr());
    ui->label_vendadinheiro->setText(venda_dinheiro.toBr());
    ui->label_vendacartao->setText(venda_cartao.toBr());
    ui->label_vendatotal->setText(somaCartaoDinheiro.toBr());
    ui->label_vendadescontos->setText(descontos.toBr());
    ui->label_vendaVouchers->setText(vouchers.toBr());
    ui->label_receb_cartao->setText(rec_cartao.toBr());
    ui->label_receb_troco->setText(rec_troco.toBr());
    ui->label_receb_dinheiro->setText(rec_dinheiro.toBr());
    ui->label_result_dinheiro->setText(res_dinheiro.toBr());
    ui->label_result_cartao->setText(res_cartao.toBr());
    ui->label_resultado->setText(resultado.toBr());
}

void Pedidos::on_tableView_entregadores_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int entregador = entregadores->index(index.row(), 0).data().toInt();
    const QString nome = entregadores->index(index.row(), 1).data().toString();
    const Money taxas = celula(entregadores, index.row(), 2);
    LerTransfEntregadores(entregador, 0, horario_abertura);
    Money transferencia;
    for (int row = 0; row < transf_entregadores->rowCount(); ++row)
        if (transf_entregadores->index(row, 2).data().toInt() == entregador)
            transferencia -= celula(transf_entregadores, row, 1);
    ui->label_entregador->setText(nome);
    ui->label_transferencia_entrega->setText(transferencia.toBr());
    ui->label_total_entrega->setText(taxas.toBr());
    ui->label_saldo_entrega->setText((taxas + transferencia).toBr());
}

int Pedidos::linhaSelecionada() const
{
    const QItemSelectionModel *selecao = ui->tableView_fechamentodecaixa->selectionModel();
    if (!selecao || ui->tableView_fechamentodecaixa->model() != fechamento)
        return -1;
    const QModelIndexList linhas = selecao->selectedRows();
    if (!linhas.isEmpty())
        return linhas.first().row();
    const QModelIndexList celulas = selecao->selectedIndexes();
    return celulas.isEmpty() ? -1 : celulas.first().row();
}

void Pedidos::on_pushButton_assinatura_clicked()
{
    if (fechamento->rowCount() == 0)
        return;
    const int row = linhaSelecionada();
    if (row < 0) {
        Utility::information(this, tr("Assinatura"), tr("Selecione uma conta para aprovar!"));
        return;
    }
    if (!Utility::confirm_btn(tr("Assinatura"), tr("Confirma a prestação de contas?"), this))
        return;
    if (idAdmin == 0) {
        Utility::information(this, tr("Assinatura"), tr("User Admin não encontrado!"));
        return;
    }
    // The selected shift is the one approved, whatever was clicked before.
    const int id = fechamento->index(row, ColIdFechaCaixa).data().toInt();
    const int caixa = fechamento->index(row, ColIdUsuario).data().toInt();
    if (idAdmin == caixa) {
        Utility::information(this, tr("Assinatura"), tr("O caixa não pode aprovar a própria conta!"));
        return;
    }
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update fechamentocaixa set aprovado=1, id_aprovador=:aprovador,"
                                 " hor_aprovacao=:agora where id_fechacaixa=:idfecha and aprovado=0"
                                 " and id_gerente<>0"));
    query.bindValue(QStringLiteral(":aprovador"), idAdmin);
    query.bindValue(QStringLiteral(":agora"), Clock::epoch());
    query.bindValue(QStringLiteral(":idfecha"), id);
    if (!QueryUtility::exec(query) || query.numRowsAffected() != 1) {
        // Refused, or approved meanwhile at another station.
        qWarning() << "Pedidos: aprovação do turno" << id << "não gravada" << query.lastError().text();
        Utility::critical(this, tr("Assinatura"), tr("Erro na gravação de dados!"));
    } else {
        QueryUtility::gravaAuditoria(tr("Caixa %1 de %2 aprovado por %3")
                                         .arg(id)
                                         .arg(fechamento->index(row, ColNome).data().toString(), userAdmin),
                                     false);
    }
    on_pushButton_atualizar_clicked();
    on_pushButton_atual_prestacao_clicked();
}

// ---------------------------------------------------------------- approved shifts

void Pedidos::on_calendarWidget_clicked(const QDate &date)
{
    dt_inicio = QString::asprintf("%02d/%02d/%04d 00:00:00", date.day(), date.month(), date.year());
    inicio = QDateTime::fromString(dt_inicio, QStringLiteral("dd/MM/yyyy HH:mm:ss")).toSecsSinceEpoch();
    ui->label_inicio->setText(tr("Desde: ") + dt_inicio);
    on_pushButton_atual_prestacao_clicked();
}

void Pedidos::on_pushButton_atual_prestacao_clicked()
{
    FechamentoCaixa(caixasemana, 1, int(inicio));
    mostrarCaixas(caixasemana, ui->tableView_caixasemanal, this);
}

void Pedidos::on_tableView_caixasemanal_doubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const auto campo = [this, &index](int col) { return caixasemana->index(index.row(), col).data(); };
    DetalhesDiario detalhes;
    detalhes.SetValue(conn, campo(ColIdUsuario).toInt(), campo(ColIdFechaCaixa).toInt(),
                      campo(ColHorAbertura).toLongLong(), campo(ColHorario).toLongLong(),
                      Money::fromVariant(campo(ColVendaDinheiro)),
                      Money::fromVariant(campo(ColVendaCartao)));
    detalhes.setModal(true);
    detalhes.exec();
}
