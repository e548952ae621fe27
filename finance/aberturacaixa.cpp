#include "finance/aberturacaixa.h"
#include "ui_aberturacaixa.h"

#include "app/clock.h"
#include "app/messagebox.h"
#include "common/money.h"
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
    if (!query.exec())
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
    float valor = 0;
    Keypad keypad;
    keypad.SetValues(&valor);
    keypad.setModal(true);
    keypad.exec();
    valor = qAbs(valor);
    // A cashier without a float row has no previous value to show.
    const QVariant anterior = model_abertura->index(linha, ColValor).data();
    const QString pergunta = tr("%1\nValor Anterior: R$ %2\nNovo Valor: R$ %3")
                                 .arg(model_abertura->index(linha, ColNome).data().toString(),
                                      anterior.isNull() ? QString() : anterior.toString(),
                                      Money::fromFloat(valor).toPlain());
    // The list read again below still shows the stored value; say why the new one is not there.
    if (Utility::confirm_btn(tr("Alterar valor"), pergunta, this) && !GravaCaixa(valor, linha, model_abertura))
        Utility::critical(this, tr("Alterar valor"), tr("Erro na gravação de dados!"));
    MostrarOperadores();
    LerOperadores(model_abertura);
    linha = -1;
}

bool AberturaCaixa::GravaCaixa(float valor, int linha, QSqlQueryModel *model)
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
    query.bindValue(QStringLiteral(":valor"), Money::fromFloat(valor).toSql());
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}
