// The happy-hour tab of the promotions dialog: one kind-2 promocao row per
// entry (its daily window, days and weekdays) and the entry's happy-hour
// price (preco.promocao). Every change is written locally first and then sent
// to the online-ordering service; a refused push is reported and leaves the
// local change in place.
#include "ui_promocao.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "catalogue/promocao.h"
#include "online/catalogsync.h"
#include "widgets/inputkeypad.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// Both delete and paste colour the counter label yellow as they step through the entries, and put
// it back to transparent on their way out.
const QString kAmarelo = QStringLiteral("QLabel{ background-color: yellow }");
const QString kTransparente = QStringLiteral("QLabel{ background-color: transparent }");
const QString kErroOnline = QStringLiteral("Erro na atualização do site online!");

// What a delete or a paste needs of one selected cell's row, read before the
// first push: the list may be read again while a push waits.
struct Alvo {
    int idPreco = 0;
    QString codigo;
    // A delete fills preco, which goes out with the removal push, and leaves precoHH at its
    // default. A paste does the reverse, since its push carries the happy-hour price.
    Money preco;
    Money precoHH;
};

// The hours and minutes of a moment: the time boxes show no seconds.
QTime horaMinuto(const QDateTime &quando)
{
    // A stored 14:35:20 comes back as 14:35:00, so what the box holds matches what it shows.
    return QTime(quando.time().hour(), quando.time().minute());
}
} // namespace

// Guards the actions that write or push. It only tests waitApi and tells the user to wait. The
// caller must set the flag itself once its own checks have passed, and clear it on each later way
// out, or every later action would be turned away here.
bool Promocao::ocupado()
{
    if (!waitApi)
        return false;
    Utility::information(this, QStringLiteral("Aguarde"), QStringLiteral("Aguarde...aguardando resposta!!!"));
    return true;
}

// Stores the window of one entry. An idPromo of 0 means the entry has no promotion row yet, so one
// is inserted for idPreco; otherwise that row is updated and idPreco is not used. Both statements
// share the names :inicio, :fim and :semana, which is why those are bound once after the branch.
bool Promocao::gravarHH(int idPreco, int idPromo, const QDateTime &ini, const QDateTime &fim, int semana)
{
    QSqlQuery query;
    if (idPromo != 0) {
        query.prepare(QStringLiteral(
            "update promocao set startDate=:inicio, endDate=:fim, diaSemana=:semana where idPromocao=:id"));
        query.bindValue(QStringLiteral(":id"), idPromo);
    } else {
        query.prepare(QStringLiteral("insert into promocao (idPreco, startDate, endDate, diaSemana, preco, tipoPromo)"
                                     " values (:idpreco, :inicio, :fim, :semana, 0.00, 2)"));
        query.bindValue(QStringLiteral(":idpreco"), idPreco);
    }
    query.bindValue(QStringLiteral(":inicio"), ini.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":fim"), fim.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":semana"), semana);
    const bool ok = QueryUtility::exec(query);
    qDebug() << "gravarHH " << query.lastError().text();
    // An update that touches no row is not yet a failure: saving an unchanged window can report 0
    // rows affected. existePromo then separates that case from a row that is gone.
    return ok && (idPromo == 0 || query.numRowsAffected() > 0 || existePromo(idPromo));
}

// Always inserts and never looks for an earlier row of the entry. The paste therefore calls
// apagarPromo first, inside the same transaction.
bool Promocao::copiarPromo(int idPreco, const QDateTime &ini, const QDateTime &fim, int semana, Money valor,
                           int tipoRow)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into promocao (idPreco, tipoPromo, nItens, startDate, endDate, diaSemana,"
                                 " preco) values (:idpreco, :tipo, 0, :inicio, :fim, :semana, :preco)"));
    query.bindValue(QStringLiteral(":idpreco"), idPreco);
    query.bindValue(QStringLiteral(":tipo"), tipoRow);
    query.bindValue(QStringLiteral(":inicio"), ini.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":fim"), fim.toSecsSinceEpoch());
    query.bindValue(QStringLiteral(":semana"), semana);
    query.bindValue(QStringLiteral(":preco"), valor.toSql());
    const bool ok = QueryUtility::exec(query);
    qDebug() << "copiarPromo" << query.lastError().text();
    return ok;
}

// Returns true when the entry exists with the wanted price, even if the update changed nothing.
// Typing 9.90 over 9.90 may affect 0 rows; the second query then finds the entry and the save
// counts as good.
bool Promocao::gravaPrecoHH(int idPreco, Money valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set promocao=:preco where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), valor.toSql());
    query.bindValue(QStringLiteral(":id"), idPreco);
    if (!QueryUtility::exec(query)) {
        qDebug() << "gravaPrecoHH" << query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() > 0)
        return true;
    // Nothing changed: the same price, or an entry deleted meanwhile.
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select 1 from preco where id_preco=:id"));
    existe.bindValue(QStringLiteral(":id"), idPreco);
    return QueryUtility::exec(existe) && existe.next();
}

// Loads the clicked row into the members that the save and copy buttons work from later, then
// shows them in the controls.
void Promocao::on_tableView_hh_clicked(const QModelIndex &index)
{
    // The index belongs to the sorted view, while modelHH is read by its own row numbers. After a
    // sort, view row 0 may be model row 7, so without this mapping another entry would be edited.
    const int row = sortHH->mapToSource(index).row();
    auto col = [&](int c) { return modelHH->index(row, c).data(); };
    idItem = col(hIdPreco).toInt();
    // An entry without a promotion has an empty cell here, which converts to 0. gravarHH takes
    // that 0 as the order to insert.
    idPromocao = col(hIdPromocao).toInt();
    codPDV = col(hCodigo).toString();
    preco = Money::fromVariant(col(hPreco));
    precoPromo = Money::fromVariant(col(hPrecoHH));
    qDebug() << "idPromocao " << idPromocao;
    ui->label_itemHH->setText(col(hNome).toString());
    if (idPromocao != 0) {
        diaSemana = col(hDiaSemana).toInt();
        iniHH = QDateTime::fromSecsSinceEpoch(col(hInicio).toLongLong());
        fimHH = QDateTime::fromSecsSinceEpoch(col(hFim).toLongLong());
    } else {
        // With no stored window, start and end both begin at the present moment and no weekday is
        // ticked.
        iniHH = Clock::now();
        fimHH = iniHH;
        diaSemana = 0;
    }
    mostrarDatas();
    marcarDias(diasHH(), diaSemana);
    ui->timeEdit_ini->setTime(horaMinuto(iniHH));
    ui->timeEdit_fim->setTime(horaMinuto(fimHH));
}

// Returns the tab to no selection, with today from 00:00 to 23:59:59 as the window. Zeroing idItem
// is what makes the save button ask for an item until a row is clicked again.
void Promocao::limparHH()
{
    codPDV.clear();
    idItem = 0;
    idPromocao = 0;
    tipoPromo = 0;
    ui->tableView_hh->clearSelection();
    ui->label_itemHH->setText(QStringLiteral("[item selec.]"));
    iniHH = QDateTime(Clock::today(), QTime(0, 0));
    fimHH = QDateTime(Clock::today(), QTime(23, 59, 59));
    mostrarDatas();
    marcarDias(diasHH(), 0);
    ui->timeEdit_ini->setTime(QTime(0, 0));
    ui->timeEdit_fim->setTime(QTime(23, 59, 59));
}

// Saves the window of the selected entry: local row first, then the list, then the service. A
// local failure returns before limparHH, so the selection stays and the user can try again.
void Promocao::on_pushButton_gravar_hh_clicked()
{
    const QTime horaIni = ui->timeEdit_ini->time();
    const QTime horaFim = ui->timeEdit_fim->time();
    const int mascara = mascaraDias(diasHH());
    qDebug() << "Dia Semana " << mascara;
    if (ocupado())
        return;
    if (idItem == 0) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Favor Selecionar Item!"));
        return;
    }
    // A window that ends before it starts runs past midnight; it is stored
    // as entered.
    iniHH.setTime(horaIni);
    // setTime replaces the time of day and keeps the date, so the chosen first and last days
    // survive.
    fimHH.setTime(horaFim);
    waitApi = true;
    if (!gravarHH(idItem, idPromocao, iniHH, fimHH, mascara)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
        waitApi = false;
        return;
    }
    AtualizarHH();
    // A copy, because codPDV is shared: a click on another row overwrites it and limparHH empties
    // it.
    const QString codigo = codPDV;
    // The left side is tested first, so a shop without the service skips the push and goes
    // straight to the success message.
    if (!temServico() || Utility::updateHappyHourMX(Moxaro_ID, codigo, iniHH.toSecsSinceEpoch(),
                                                    fimHH.toSecsSinceEpoch(), precoPromo, mascara))
        Utility::information(this, QStringLiteral("Salvar Dados"), QStringLiteral("Gravação de dados Ok!"));
    else
        Utility::critical(this, QStringLiteral("Erro"), kErroOnline);
    // Comes after the push, which still needs the iniHH and fimHH that this resets.
    limparHH();
    waitApi = false;
}

// Changes the happy-hour price alone, leaving the window as it is. The row must already have a
// promotion and the click must fall on the price column.
void Promocao::on_tableView_hh_doubleClicked(const QModelIndex &index)
{
    const QModelIndex cell = sortHH->mapToSource(index);
    auto col = [&](int c) { return modelHH->index(cell.row(), c).data(); };
    const Money antigo = Money::fromVariant(col(hPrecoHH));
    const int promo = col(hIdPromocao).toInt();
    if (ocupado())
        return;
    if (promo == 0) {
        Utility::information(this, QStringLiteral("Erro"), QStringLiteral("Item não participa da promoção!!!"));
        return;
    }
    if (cell.column() != hPrecoHH) {
        Utility::information(this, QStringLiteral("Erro"),
                             QStringLiteral("Clique na coluna do valor de Happy Hour para alterar!!!"));
        return;
    }
    idItem = col(hIdPreco).toInt();
    const QString codigo = col(hCodigo).toString();
    // The keypad edits a copy starting from the current price. If it returns false, nothing is
    // written or sent.
    Money novo = antigo;
    if (!Utility::inputKeypad(&novo, this))
        return;
    waitApi = true;
    if (!gravaPrecoHH(idItem, novo)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!!!"));
    } else {
        AtualizarHH();
        if (!temServico() || Utility::updatePriceHHMX(Moxaro_ID, codigo, novo))
            Utility::information(this, QStringLiteral("Salvar Dados"), QStringLiteral("Gravação de dados Ok!"));
        else
            Utility::critical(this, QStringLiteral("Erro"), kErroOnline);
    }
    waitApi = false;
}

void Promocao::on_pushButton_apagarHH_clicked()
{
    // Holds the selection for the empty test below; a view without a selection model counts as
    // nothing selected.
    listaPromo = ui->tableView_hh->selectionModel() ? ui->tableView_hh->selectionModel()->selectedIndexes()
                                                    : QModelIndexList();
    if (listaPromo.isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    if (ocupado())
        return;
    if (!Utility::confirm_btn(QStringLiteral("Confirme"), QStringLiteral("Apagar seleção de itens?"), this))
        return;

    // Set after the confirmation, so a user who declines leaves no flag behind to clear.
    waitApi = true;
    QList<Alvo> alvos;
    for (int row : linhasCelulas(ui->tableView_hh, sortHH))
        alvos << Alvo{modelHH->index(row, hIdPreco).data().toInt(), modelHH->index(row, hCodigo).data().toString(),
                      Money::fromVariant(modelHH->index(row, hPreco).data()), Money()};
    const int n = alvos.size();
    // The two failures are treated differently. A refused push is noted and the loop goes on, but
    // a failed local delete ends it. There is no transaction around the loop: if the third of five
    // fails, the first two stay deleted and the last two are not tried.
    bool local = true;
    bool online = true;
    for (int k = 0; k < n; ++k) {
        const Alvo &alvo = alvos.at(k);
        if (!apagarPromo(alvo.idPreco, HappyHour)) {
            local = false;
            break;
        }
        // The service takes a removal as a window of no weekday.
        if (temServico()
            && !Utility::updateHappyHourMX(Moxaro_ID, alvo.codigo, 10, 10, alvo.preco, 256))
            online = false;
        ui->label_contador->setText(QStringLiteral("Apagando %1 de %2...").arg(k + 1).arg(n));
        ui->label_contador->setStyleSheet(kAmarelo);
    }
    // Runs after a failure too, since the deletions made before it stand.
    AtualizarHH();
    if (!local)
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!"));
    if (!online)
        Utility::critical(this, QStringLiteral("Erro"), kErroOnline);
    else if (local)
        Utility::information(this, QStringLiteral("Apagar Dados"), QStringLiteral("Os Dados foram apagados!!!"));
    waitApi = false;
    ui->label_contador->clear();
    ui->label_contador->setStyleSheet(kTransparente);
}

// Keeps its own copy of the window and weekdays, because clicking the target rows afterwards
// overwrites iniHH, fimHH and diaSemana.
void Promocao::on_pushButton_copiarHH_clicked()
{
    cpIni = iniHH;
    cpFim = fimHH;
    cpSemana = diaSemana;
    copyOk = true;
}

// Replaces the window of the selected entries with the copied one, in two passes: all local rows
// in one transaction, then one push per entry.
void Promocao::on_pushButton_colarHH_clicked()
{
    if (ocupado())
        return;
    if (!copyOk) {
        Utility::information(this, QStringLiteral("ERRO"), QStringLiteral("Selecione antes de copiar!!!"));
        return;
    }
    listaPromo = ui->tableView_hh->selectionModel() ? ui->tableView_hh->selectionModel()->selectedIndexes()
                                                    : QModelIndexList();
    if (listaPromo.isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Nenhum item selecionado!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Confirme"), QStringLiteral("Colar nos itens selecionados?"), this)) {
        AtualizarHH();
        return;
    }

    QList<Alvo> alvos;
    for (int row : linhasCelulas(ui->tableView_hh, sortHH))
        alvos << Alvo{modelHH->index(row, hIdPreco).data().toInt(), modelHH->index(row, hCodigo).data().toString(),
                      Money(), Money::fromVariant(modelHH->index(row, hPrecoHH).data())};
    const int n = alvos.size();
    waitApi = true;
    ui->progressBar->setValue(0);
    ui->progressBar->show();

    // All the local rows first, together: the service is told only about a
    // paste that the shop's database kept.
    bool gravou = true;
    {
        Transaction transaction;
        // If the transaction did not open, gravou is false from the start, the loop body never
        // runs and the code goes to the error exit.
        gravou = transaction.ok();
        for (int k = 0; gravou && k < n; ++k) {
            // Whole-number percentage of entries already done: with n = 4 the bar shows 0, 25, 50
            // and 75. The division is reached only when n is above 0.
            ui->progressBar->setValue(k * 100 / n);
            const Alvo &alvo = alvos.at(k);
            // Delete before insert keeps the old window from staying beside the new one. If the
            // insert fails, the rollback brings the deleted row back.
            gravou = apagarPromo(alvo.idPreco, HappyHour)
                && copiarPromo(alvo.idPreco, cpIni, cpFim, cpSemana, Money(), HappyHour);
            ui->label_contador->setText(QStringLiteral("Copiando %1 de %2").arg(k + 1).arg(n));
            ui->label_contador->setStyleSheet(kAmarelo);
        }
        if (gravou)
            gravou = transaction.commit();
        else
            transaction.rollback();
    }
    // Also reached when the commit itself fails. copyOk is left set, so the same copied window can
    // be pasted again.
    if (!gravou) {
        ui->progressBar->hide();
        ui->label_contador->clear();
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro na gravação de dados!!!"));
        waitApi = false;
        ui->label_contador->setStyleSheet(kTransparente);
        return;
    }

    bool online = true;
    if (temServico()) {
        for (int k = 0; k < n; ++k) {
            ui->progressBar->setValue(k * 100 / n);
            const Alvo &alvo = alvos.at(k);
            // Each entry is sent with its own happy-hour price; the paste carries over the window
            // and weekdays, not the price. A refusal does not stop the remaining pushes.
            if (!Utility::updateHappyHourMX(Moxaro_ID, alvo.codigo, cpIni.toSecsSinceEpoch(), cpFim.toSecsSinceEpoch(),
                                            alvo.precoHH, cpSemana))
                online = false;
            ui->label_contador->setText(QStringLiteral("Copiando %1 de %2").arg(k + 1).arg(n));
            ui->label_contador->setStyleSheet(kAmarelo);
        }
    }
    ui->progressBar->hide();
    ui->label_contador->clear();
    Utility::information(this, QStringLiteral("Gravação de Dados"), QStringLiteral("Gravação de Dados Ok!!!"));
    // A copy serves one completed paste: with copyOk false, the next paste is refused until the
    // copy button is pressed again.
    cpIni = Clock::now();
    cpFim = cpIni;
    cpSemana = 0;
    copyOk = false;
    AtualizarHH();
    if (!online)
        Utility::critical(this, QStringLiteral("Erro"), kErroOnline);
    waitApi = false;
    ui->label_contador->setStyleSheet(kTransparente);
}
