/*
 * Lets a user find a neighbourhood's fee row and rewrite its three numbers. A search fills the
 * model, activating a row copies it into the edit fields and remembers both the stored values and
 * the texts shown, and saving updates that row. id_entrega ties the steps together: 0 means that
 * no row is chosen, and saving is then refused. After a successful save the fields are emptied and
 * the list is read again with the text now in the search box.
 */
#include "delivery/precoentrega.h"
#include "ui_precoentrega.h"

#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cmath>
#include <optional>

namespace {
// These are the positions in the select list of leentrega. A column added or moved there must be
// moved here too, or a wrong value is shown and saved.
enum Col { ColId = 0, ColBairroId = 1, ColCidadeId = 2, ColBairro = 3, ColCidade = 4, ColValor = 5,
           ColPercentual = 6, ColExtra = 7 };
const QString kTitulo = QStringLiteral("Inserir Valor de Entrega");

// A fee as the mask "000.00" can show it; a fee not set yet (-1) shows empty.
QString mostrarDinheiro(const QVariant &valor)
{
    const Money m = Money::fromVariant(valor);
    return m.isNegative() ? QString() : m.toPlain();
}

// Rounds to a whole number: a stored 12.5 shows as 13.
QString mostrarPercentual(const QVariant &percentual)
{
    return QString::number(qRound(percentual.toDouble()));
}
} // namespace

PrecoEntrega::PrecoEntrega(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PrecoEntrega)
    , conn(conexao)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    modalentrega = new QSqlQueryModel(this);
    for (int col : {ColValor, ColExtra})
        ui->tableView_entrega->setItemDelegateForColumn(col, new NumberFormatDelegate(ui->tableView_entrega));
    // filtro has not been set yet, so the pattern matches whatever the name is and the dialog
    // opens with the full list.
    leentrega(filtro);
    mostrarLista();
}

PrecoEntrega::~PrecoEntrega()
{
    delete ui;
}

// Both joins are inner, so a fee row whose neighbourhood or city has no match is left out of the
// list.
bool PrecoEntrega::leentrega(const QString &texto)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "select entrega.id_entrega, entrega.bai_nu_sequencial, entrega.loc_nu_sequencial, log_bairro.bai_no, "
        "log_localidade.loc_nosub, entrega.valor, entrega.percentual, entrega.extra from entrega "
        "inner join log_bairro on entrega.bai_nu_sequencial=log_bairro.bai_nu_sequencial "
        "inner join log_localidade on entrega.loc_nu_sequencial=log_localidade.loc_nu_sequencial "
        "where log_bairro.bai_no like :filtro"));
    query.bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + texto + QStringLiteral("%"));
    if (!QueryUtility::exec(query)) {
        qWarning() << "PrecoEntrega::leentrega" << query.lastError().text();
        // Empties the list, so that rows of an earlier search are not taken for the result of this
        // one.
        modalentrega->clear();
        return false;
    }
    modalentrega->setQuery(query);
    // QSqlQueryModel may load a large result in blocks; fetching to the end makes its row count
    // cover the whole list.
    while (modalentrega->canFetchMore())
        modalentrega->fetchMore();
    return true;
}

// Runs after each read, because the model takes captions only for columns its current result has,
// and clear() drops them.
void PrecoEntrega::mostrarLista()
{
    modalentrega->setHeaderData(ColBairro, Qt::Horizontal, QStringLiteral("Bairro"));
    modalentrega->setHeaderData(ColCidade, Qt::Horizontal, QStringLiteral("Cidade"));
    modalentrega->setHeaderData(ColValor, Qt::Horizontal, QStringLiteral("Valor (R$)"));
    modalentrega->setHeaderData(ColPercentual, Qt::Horizontal, QStringLiteral("%"));
    modalentrega->setHeaderData(ColExtra, Qt::Horizontal, QStringLiteral("Taxa Extra (R$)"));
    ui->tableView_entrega->setModel(modalentrega);
    for (int col : {ColId, ColBairroId, ColCidadeId})
        ui->tableView_entrega->hideColumn(col);
    ui->tableView_entrega->resizeColumnsToContents();
}

void PrecoEntrega::on_pushButton_procurar_clicked()
{
    leentrega(ui->lineEdit_procurabairro->text());
    mostrarLista();
}

void PrecoEntrega::on_tableView_entrega_activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    auto valor = [&](int col) { return modalentrega->index(index.row(), col).data(); };
    id_entrega = valor(ColId).toInt();
    ui->label_bairro->setText(valor(ColBairro).toString());
    ui->label_cidade->setText(valor(ColCidade).toString());
    valorOriginal = valor(ColValor);
    percentualOriginal = valor(ColPercentual);
    extraOriginal = valor(ColExtra);
    ui->lineEdit_valor->setText(mostrarDinheiro(valorOriginal));
    ui->lineEdit_percentual->setText(mostrarPercentual(percentualOriginal));
    ui->lineEdit_extra->setText(mostrarDinheiro(extraOriginal));
    // As the masks give the texts back.
    valorMostrado = ui->lineEdit_valor->text();
    percentualMostrado = ui->lineEdit_percentual->text();
    extraMostrado = ui->lineEdit_extra->text();
}

// With id_entrega back at 0, a second press of the save button asks for a selection instead of
// writing emptied fields.
void PrecoEntrega::limparEdicao()
{
    ui->label_bairro->clear();
    ui->label_cidade->clear();
    ui->lineEdit_valor->clear();
    ui->lineEdit_percentual->clear();
    ui->lineEdit_extra->clear();
    id_entrega = 0;
}

void PrecoEntrega::on_pushButton_gravar_clicked()
{
    if (id_entrega == 0) {
        Utility::critical(this, kTitulo, QStringLiteral("Bairro não selecionado!"));
        return;
    }
    const QString procura = ui->lineEdit_procurabairro->text();

    // An invalid QVariant stands for a text that does not read as an amount. A stored -1 shows as
    // an empty field; left alone, its text still equals mostrado and -1 is written back instead of
    // being refused.
    auto dinheiro = [](const QString &texto, const QString &mostrado, const QVariant &original) -> QVariant {
        if (texto == mostrado)
            return original;
        const std::optional<Money> m = Money::fromPlain(texto);
        return m ? m->toSql() : QVariant();
    };
    const QVariant valor = dinheiro(ui->lineEdit_valor->text(), valorMostrado, valorOriginal);
    const QVariant extra = dinheiro(ui->lineEdit_extra->text(), extraMostrado, extraOriginal);
    QVariant percentual = percentualOriginal;
    // An edited percentage must read as a whole number: 15 is taken, an empty field is not. An
    // untouched 12.5 stays 12.5 although the field says 13.
    if (ui->lineEdit_percentual->text() != percentualMostrado) {
        bool ok = false;
        const int p = ui->lineEdit_percentual->text().trimmed().toInt(&ok);
        percentual = ok ? QVariant(p) : QVariant();
    }
    // The three values are checked together before the update, so one bad field leaves the whole
    // row as it was and the typed texts in place.
    if (!valor.isValid() || !percentual.isValid() || !extra.isValid()) {
        Utility::information(this, kTitulo, QStringLiteral("Erro na digitação de valores!"));
        return;
    }

    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega set valor=:valor, percentual=:percentual, extra=:extra "
                                 "where id_entrega=:id"));
    query.bindValue(QStringLiteral(":valor"), valor);
    query.bindValue(QStringLiteral(":percentual"), percentual);
    query.bindValue(QStringLiteral(":extra"), extra);
    query.bindValue(QStringLiteral(":id"), id_entrega);
    if (!QueryUtility::exec(query)) {
        qWarning() << "PrecoEntrega::gravar" << query.lastError().text();
        Utility::critical(this, kTitulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Reached only after a successful update; a failed one returns above with the fields and
    // id_entrega intact for another try.
    limparEdicao();
    leentrega(procura);
    mostrarLista();
}
