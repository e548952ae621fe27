#include "finance/aberturacaixa.h"
#include "ui_aberturacaixa.h"

#include "app/clock.h"
#include "app/dbnumber.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Columns of the cashier list.
enum { ColIdCaixa = 0, ColNome = 1, ColData = 2, ColValor = 3, ColIdUsuario = 4 };
constexpr int kTipoCaixa = 4;
} // namespace

AberturaCaixa::AberturaCaixa(Login *, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AberturaCaixa)
    , model_abertura(new QSqlQueryModel(this))
    , sortAbertura(new QSortFilterProxyModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    linha = 0;
    LerOperadores(model_abertura);
    MostrarOperadores();
    hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    ui->label_datasistema->setText(hoje);
}

AberturaCaixa::~AberturaCaixa()
{
    delete ui;
}

void AberturaCaixa::LerOperadores(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select caixa.id_caixa, usuario.nome, caixa.data, caixa.valor_abertura,"
                                 " usuario.id_usuario from usuario left join caixa on caixa.id_usuario ="
                                 " usuario.id_usuario where usuario.tipo=:tipo"));
    query.bindValue(QStringLiteral(":tipo"), kTipoCaixa);
    if (!QueryUtility::exec(query))
        qDebug() << query.lastError().text();
    model->setQuery(query);
}

void AberturaCaixa::MostrarOperadores()
{
    model_abertura->setHeaderData(ColNome, Qt::Horizontal, tr("Nome"));
    model_abertura->setHeaderData(ColData, Qt::Horizontal, tr("Data"));
    model_abertura->setHeaderData(ColValor, Qt::Horizontal, tr("Valor (R$)"));
    sortAbertura->setDynamicSortFilter(true);
    sortAbertura->setSourceModel(model_abertura);
    ui->tableView_caixa->setModel(sortAbertura);
    ui->tableView_caixa->setSortingEnabled(true);
    if (!ui->tableView_caixa->itemDelegateForColumn(ColData)) {
        ui->tableView_caixa->setItemDelegateForColumn(ColData, new DateFormatDelegate(ui->tableView_caixa));
        ui->tableView_caixa->setItemDelegateForColumn(ColValor, new NumberFormatDelegate(ui->tableView_caixa));
    }
    ui->tableView_caixa->hideColumn(ColIdCaixa);
    ui->tableView_caixa->hideColumn(ColIdUsuario);
    ui->tableView_caixa->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void AberturaCaixa::on_tableView_caixa_clicked(const QModelIndex &index)
{
    linha = sortAbertura->mapToSource(index).row();
    Keypad keypad;
    keypad.SetValues(Money());
    keypad.setModal(true);
    // Left without Enter, the new value is zero, as the question then says.
    const Money valor =
        keypad.exec() == QDialog::Accepted ? keypad.amount().value_or(Money()).abs() : Money();
    // A cashier without a float row has no previous value to show.
    const QVariant anterior = model_abertura->index(linha, ColValor).data();
    const QString pergunta = tr("%1\nValor Anterior: R$ %2\nNovo Valor: R$ %3")
                                 .arg(model_abertura->index(linha, ColNome).data().toString(),
                                      anterior.isNull() ? QString() : DbNumber::text(anterior),
                                      valor.toPlain());
    // The list read again below still shows the stored value; say why the new one is not there.
    if (Utility::confirm_btn(tr("Alterar valor"), pergunta, this) && !GravaCaixa(valor, linha, model_abertura))
        Utility::critical(this, tr("Alterar valor"), tr("Erro na gravação de dados!"));
    MostrarOperadores();
    LerOperadores(model_abertura);
    linha = -1;
}

bool AberturaCaixa::GravaCaixa(Money valor, int linha, QSqlQueryModel *model)
{
    const qint64 agora = Clock::epoch();
    const int idCaixa = model->index(linha, ColIdCaixa).data().toInt();
    const int idUsuario = model->index(linha, ColIdUsuario).data().toInt();
    QSqlQuery query;
    if (idCaixa != 0) {
        query.prepare(QStringLiteral("update caixa set data=:data, valor_abertura=:valor where id_caixa=:id_user "));
        query.bindValue(QStringLiteral(":id_user"), idCaixa);
    } else {
        query.prepare(QStringLiteral(
            "insert into caixa (data, valor_abertura, id_usuario) values (:data, :valor, :id_user) "));
        query.bindValue(QStringLiteral(":id_user"), idUsuario);
    }
    query.bindValue(QStringLiteral(":data"), agora);
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    if (!QueryUtility::exec(query)) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

AberturaCaixa::Turno AberturaCaixa::abrirTurno(int idUsuario, QWidget *parent)
{
    // The keypad starts empty: a float the cashier did not type (the one
    // left from the last shift) never opens a drawer by itself.
    // Like every keypad, a window of its own (with a parent and no window
    // flags it would sit inside the caller's form).
    Keypad teclado;
    teclado.setWindowTitle(QStringLiteral("Abertura de Caixa: fundo de troco (R$)"));
    teclado.SetValues(Money());
    teclado.setModal(true);
    if (teclado.exec() != QDialog::Accepted)
        return Turno::Cancelado;
    const std::optional<Money> fundo = Money::fromPlain(teclado.readString().isEmpty() ? QStringLiteral("0")
                                                                                   : teclado.readString());
    if (!fundo || fundo->isNegative()) {
        Utility::warning(parent, QStringLiteral("Abertura de Caixa"),
                         QStringLiteral("Valor inválido: o caixa não foi aberto."));
        return Turno::Cancelado;
    }
    if (!gravarAbertura(idUsuario, *fundo)) {
        Utility::critical(parent, QStringLiteral("Abertura de Caixa"),
                          QStringLiteral("Erro na gravação de dados: o caixa não foi aberto."));
        return Turno::Falha;
    }
    return Turno::Aberto;
}

bool AberturaCaixa::gravarAbertura(int idUsuario, const Money &fundo)
{
    Transaction transaction;
    if (!transaction.ok())
        return false;
    const qint64 agora = Clock::epoch();
    // The float stays the cashier's (the shift screen copies it into the
    // shift row at every save), so it is set to what was typed.
    QSqlQuery existente;
    existente.prepare(QStringLiteral("select id_caixa from caixa where id_usuario=:id limit 1 for update"));
    existente.bindValue(QStringLiteral(":id"), idUsuario);
    if (!QueryUtility::exec(existente)) {
        qWarning() << "AberturaCaixa: fundo não lido" << existente.lastError().text();
        return false;
    }
    QSqlQuery grava;
    if (existente.next()) {
        grava.prepare(QStringLiteral("update caixa set data=:data, valor_abertura=:valor where id_caixa=:id"));
        grava.bindValue(QStringLiteral(":id"), existente.value(0));
    } else {
        grava.prepare(QStringLiteral("insert into caixa (data, valor_abertura, id_usuario) values (:data, :valor, :id)"));
        grava.bindValue(QStringLiteral(":id"), idUsuario);
    }
    grava.bindValue(QStringLiteral(":data"), agora);
    grava.bindValue(QStringLiteral(":valor"), fundo.toSql());
    if (!QueryUtility::exec(grava)) {
        qWarning() << "AberturaCaixa: fundo não gravado" << grava.lastError().text();
        return false;
    }
    // The shift starts when it is opened, not one second after the last
    // sign-off: that is the time the review lists as its opening.
    return QueryUtility::GravaFechamentoCaixa(0, idUsuario, fundo, Money(), Money(), Money(), Money(), agora)
        && transaction.commit();
}
