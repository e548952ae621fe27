/*
 * Maintains the payment modes and the card brands, each kept as an active and an inactive list,
 * and imports new brands from a CSV file. Clicking an active row loads it into the edit fields and
 * remembers its id; for payment modes a nonzero id turns the next save into an update and zero
 * into an insert, so clearing the fields also has to clear the id. After a successful write the
 * lists are read from the database again instead of being patched in memory. An import drops the
 * file rows already known to either brand list, shows the rest and writes them in one transaction.
 */
#include "checkout/modopag.h"
#include "ui_modopag.h"

#include "app/filechooser.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "checkout/gravacaoincerta.h"
#include "common/csvreader.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QDir>
#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QtAlgorithms>

namespace {
// The iFood payment-method codes a brand may be mapped to, in menu order.
struct TagIfood {
    const char *codigo;
    const char *nome;
};
const TagIfood kTagsIfood[] = {
    {"PIX", "PIX"},
    {"VR_SMA", "VR SMART"},
    {"DNREST", "DINERS - REFEIÇÃO"},
    {"MEREST", "MEAL - REFEIÇÃO"},
    {"TRE", "TICKET RESTAURANTE"},
    {"VIREST", "VISA VALE - REFEIÇÃO"},
    {"VVREST", "VR - REFEIÇÃO"},
    {"VOUCHER", "VOUCHER"},
    {"DNR", "DINERS"},
    {"DIN", "DINHEIRO"},
    {"VIS", "VISA"},
    {"CHE", "CHEQUE"},
    {"AM", "AMEX"},
    {"MC", "MASTERCARD"},
    {"BON", "DESCONTO"},
    {"RAM", "AMEX (MÁQUINA)"},
    {"GRNCAR", "GREEN CARD"},
    {"RSODEX", "SODEXO (MÁQUINA)"},
    {"VSREST", "SODEXO - REFEIÇÃO"},
    {"RDREST", "DINERS (MÁQUINA)"},
    {"RHIP", "HIPERCARD (MÁQUINA)"},
    {"REC", "CRÉDITO - ELO (MÁQUINA)"},
    {"RED", "DÉBITO - ELO (MÁQUINA)"},
    {"ELO", "ELO"},
    {"VALECA", "VALECARD"},
    {"TVER", "TICKET VERDE"},
    {"RSELE", "SODEXO - ALIMENTAÇÃO (MÁQUINA)"},
    {"BANRC", "BANRICOMPRAS - CRÉDITO"},
    {"BANRD", "BANRICOMPRAS - DÉBITO"},
    {"GOODC", "GOODCARD"},
    {"VERDEC", "VERDECARD"},
    {"PAY", "PAYPAL"},
    {"CPRCAR", "CPR CARD"},
    {"GER_CT", "TERMINAL BANCARIA - PAGO CONTRA ENTREGA"},
    {"GRNCPL", "GREEN CARD - PAPEL"},
    {"IFE", "IFOOD - VALE"},
    {"VRO", "VR - ONLINE"},
    {"IFOOD_ONLINE", "IFOOD ONLINE"},
    {"ALA", "ALELO - ALIMENTAÇÃO"},
    {"ALR", "ALELO - REFEIÇÃO"},
    {"APL_MC", "APPLE PAY - MASTERCARD"},
    {"APL_VIS", "APPLE PAY - VISA"},
    {"BENVVR", "BEN - VALE REFEIÇÃO"},
    {"CARNET", "CARNET"},
    {"CHF", "CHEF CARD"},
    {"CRE", "CRÉDITO"},
    {"ELOD", "ELO - DÉBITO"},
    {"GER_CC", "CARTÃO DE CRÉDITO"},
    {"GER_DC", "CARTÃO DE DÉBITO"},
    {"GPY_ELO", "GOOGLE PAY - ELO"},
    {"GPY_MC", "GOOGLE PAY - MASTERCARD"},
    {"GPY_MXMC", "GOOGLE PAY - MAESTRO"},
    {"GPY_MXVIS", "GOOGLE PAY - VISA ELECTRON"},
    {"GPY_VIS", "GOOGLE PAY - VISA"},
    {"HIPER", "HIPERCARD"},
    {"LPCLUB", "LOOP CLUB"},
    {"MCMA", "MASTERCARD - MAESTRO"},
    {"MOVPAY_AM", "MOVILE PAY - AMEX"},
    {"MOVPAY_DNR", "MOVILE PAY - DINERS"},
    {"MOVPAY_ELO", "MOVILE PAY - ELO"},
    {"MOVPAY_HIPER", "MOVILE PAY - HIPERCARD"},
    {"MOVPAY_MC", "MOVILE PAY - MASTERCARD"},
    {"MOVPAY_VIS", "MOVILE PAY - VISA"},
    {"MPAY", "MERCADO PAGO"},
    {"MXAM", "AMEX - DÉBITO"},
    {"MXMC", "MAESTRO"},
    {"MXVIS", "VISA ELECTRON"},
    {"NUGO", "NUGO"},
    {"NUTCRD", "NUTRICARD"},
    {"PSE", "PSE"},
    {"QRC", "QR CODE"},
    {"SRP", "SURPRESA"},
    {"TAO", "TAO"},
    {"TOD", "TODO CARTÃO"},
    {"TRO", "TROCO"},
    {"VA_OFF", "VALE ALIMENTAÇÃO (MÁQUINA)"},
    {"VA_ON", "VALE ALIMENTAÇÃO - ONLINE"},
    {"VISAVR", "VISA VALE"},
    {"VISE", "VISA ELECTRON - DÉBITO"},
    {"PIX", "PIX"}

};

// These numbers are the column positions of the brand query, for the active and the inactive list
// alike, so they must follow its select order.
enum BrandColumn { ColId, ColNome, ColAtivo, ColPosicao, ColCodigo, ColTaxa };

// A brand's administration fee, a rate in percent, as its button shows it.
QString taxaTexto(float taxaadm)
{
    return QString::number(double(taxaadm), 'f', 2);
}

int wholeNumber(const QString &text)
{
    // Text that is not a whole number counts as 0, so an empty position field is stored as 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}
} // namespace

ModoPag::ModoPag(Login *conn, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ModoPag)
    , conn(conn)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    id_modopag = 0;
    modos_ativos = new QSqlQueryModel(this);
    modos_inativos = new QSqlQueryModel(this);
    flag_ativas = new QSqlQueryModel(this);
    flag_inativas = new QSqlQueryModel(this);
    modelcsv = new QStandardItemModel(this);

    ui->listView_modopagativo->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->listView_modopaginativo->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView_flag_en->horizontalHeader()->setStretchLastSection(true);
    ui->tableView_flag_dis->horizontalHeader()->setStretchLastSection(true);
    ui->tableView_csv->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of a column delegate; giving it the view as parent is what
    // frees it.
    ui->tableView_flag_en->setItemDelegateForColumn(ColTaxa, new NumberFormatDelegate(ui->tableView_flag_en));

    ShowModosPag();
    fillTagIfood();
    // The value 0 marks the prompt and is refused on save; the other entries carry the mask stored
    // with the mode.
    ui->comboBox_modo->addItem(QStringLiteral("Modo"), 0);
    ui->comboBox_modo->addItem(QStringLiteral("Dinheiro"), Pagto::Dinheiro);
    ui->comboBox_modo->addItem(QStringLiteral("Cartão"), Pagto::Cartao);
    ui->comboBox_modo->addItem(QStringLiteral("Cheque"), Pagto::Cheque);
    ui->comboBox_modo->addItem(QStringLiteral("Fiado"), Pagto::Caderno);
    ShowBandeiras();
    ui->pushButton_apagar->setEnabled(false);
    ui->tabWidget->setCurrentIndex(0);
}

ModoPag::~ModoPag()
{
    delete ui;
}

void ModoPag::fillTagIfood()
{
    // An empty (not null) text, so that "no code" is stored as such.
    ui->comboBox_tagifood->addItem(QStringLiteral("Tag"), QStringLiteral(""));
    for (const TagIfood &tag : kTagsIfood)
        ui->comboBox_tagifood->addItem(QString::fromUtf8(tag.nome), QString::fromLatin1(tag.codigo));
}

// ---- payment modes ----------------------------------------------------------

int ModoPag::countModos()
{
    // Counts active and inactive modes together. A result of -1 tells a failed read apart from an
    // empty table, so a failure is not taken for room to add.
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select count(*) from modo_pag")) || !query.next()) {
        qDebug() << "countModos" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

void ModoPag::ShowModosPag()
{
    if (!QueryUtility::LerModosPagamento(1, modos_ativos))
        qDebug() << "ShowModosPag: modos ativos";
    if (!QueryUtility::LerModosPagamento(0, modos_inativos))
        qDebug() << "ShowModosPag: modos inativos";
    ui->listView_modopagativo->setModel(modos_ativos);
    ui->listView_modopagativo->setModelColumn(0);
    ui->listView_modopaginativo->setModel(modos_inativos);
    ui->listView_modopaginativo->setModelColumn(0);

    // The limit covers both lists, so making a mode inactive frees no place.
    if (modos_ativos->rowCount() + modos_inativos->rowCount() >= kMaxModos) {
        ui->pushButton_novo->setEnabled(false);
        ui->pushButton_novo->setText(QStringLiteral("Novo"));
    }
    ui->lineEdit_descricao->clear();
    ui->lineEdit_posicao->clear();
    // With the id at zero the next save adds a mode instead of changing the last one loaded.
    id_modopag = 0;
}

void ModoPag::on_listView_modopagativo_clicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= modos_ativos->rowCount())
        return;
    ui->lineEdit_descricao->setText(modos_ativos->index(row, 0).data().toString());
    ui->lineEdit_posicao->setText(modos_ativos->index(row, 3).data().toString());
    // The columns are name 0, id 1, mask 2 and position 3; the list displays the name.
    id_modopag = modos_ativos->index(row, 1).data().toInt();
    const int mask = modos_ativos->index(row, 2).data().toInt();
    // A mask missing from the menu gives -1, leaving nothing chosen, and the save then asks for a
    // mode.
    ui->comboBox_modo->setCurrentIndex(ui->comboBox_modo->findData(mask));
    ui->pushButton_novo->setText(QStringLiteral("Atualizar"));
    // Updating adds no row, so the button is enabled even at the limit.
    ui->pushButton_novo->setEnabled(true);
}

void ModoPag::on_pushButton_novo_clicked()
{
    if (ui->comboBox_modo->currentIndex() < 0 || ui->comboBox_modo->currentData().toInt() == 0) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Selecione modo de pagamento"));
        return;
    }
    if (ui->lineEdit_descricao->text().isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Descrição de modo vazia"));
        return;
    }

    QSqlQuery query;
    if (id_modopag != 0) {
        query.prepare(QStringLiteral(
            "update modo_pag set modo_pagamento=:nome, ordem=:ordem, mask=:mask where id_modopag=:id"));
        // The id is bound in this branch alone because the insert has no such placeholder; the
        // other three names are common to both statements and are bound once below.
        query.bindValue(QStringLiteral(":id"), id_modopag);
    } else {
        // "Limpar" after loading a mode leaves this button enabled, so the
        // limit is checked here as well as by the button's state.
        const int n = countModos();
        if (n < 0 || n >= kMaxModos) {
            Utility::critical(this, QStringLiteral("Erro!"),
                              n < 0 ? QStringLiteral("Erro na gravação de dados!")
                                    : QStringLiteral("Limite de %1 modos de pagamento atingido!").arg(kMaxModos));
            return;
        }
        query.prepare(QStringLiteral(
            "insert into modo_pag (modo_pagamento, ordem, mask, ativo) values (:nome, :ordem, :mask, 1)"));
    }
    query.bindValue(QStringLiteral(":nome"), ui->lineEdit_descricao->text());
    query.bindValue(QStringLiteral(":ordem"), wholeNumber(ui->lineEdit_posicao->text()));
    query.bindValue(QStringLiteral(":mask"), ui->comboBox_modo->currentData().toInt());
    if (!QueryUtility::exec(query)) {
        qDebug() << "gravar modo_pag" << query.lastError().text();
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // The cached modes are dropped once the write has succeeded, so that the next use reads the
    // new ones.
    OpeningCache::forget(OpeningCache::Kind::PaymentModes);
    ShowModosPag();
}

void ModoPag::on_pushButton_novo_2_clicked()
{
    ui->pushButton_novo->setText(QStringLiteral("Novo"));
    ui->lineEdit_descricao->clear();
    ui->lineEdit_posicao->clear();
    ui->comboBox_modo->setCurrentIndex(0);
    // Ends the edit of a loaded mode: what is typed next is saved as a new one.
    id_modopag = 0;
}

// One failed update does not stop the rest, and each stands by itself: with three ids and the
// second refused, the first and third keep the new state and the result is false. An empty list
// runs no query and returns true.
bool ModoPag::setStatusModos(const QList<int> &ids, int ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update modo_pag set ativo=:ativo where id_modopag=:id"));
    bool ok = true;
    for (int id : ids) {
        query.bindValue(QStringLiteral(":ativo"), ativo);
        query.bindValue(QStringLiteral(":id"), id);
        if (!QueryUtility::exec(query)) {
            qDebug() << "modo_pag ativo" << query.lastError().text();
            ok = false;
        }
    }
    // Dropped even after a failure, since some of the modes may have changed.
    OpeningCache::forget(OpeningCache::Kind::PaymentModes);
    return ok;
}

void ModoPag::on_pushButton_inativar_clicked()
{
    QList<int> ids;
    for (const QModelIndex &index : ui->listView_modopagativo->selectionModel()->selectedIndexes())
        ids << modos_ativos->index(index.row(), 1).data().toInt();
    if (!setStatusModos(ids, 0))
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Erro na gravação de dados!"));
    // Runs after a failure as well, to show which modes did change.
    ShowModosPag();
}

void ModoPag::on_pushButton_ativar_clicked()
{
    QList<int> ids;
    // Row numbers here belong to the inactive model; the same row in the active one is another
    // mode.
    for (const QModelIndex &index : ui->listView_modopaginativo->selectionModel()->selectedIndexes())
        ids << modos_inativos->index(index.row(), 1).data().toInt();
    if (!setStatusModos(ids, 1)) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    OpeningCache::forget(OpeningCache::Kind::PaymentModes);
    ShowModosPag();
}

// ---- card brands --------------------------------------------------------------

void ModoPag::ShowBandeiras()
{
    if (!QueryUtility::LerBandeiras(1, flag_ativas))
        qWarning() << "modopag: LerBandeiras falhou";
    flag_ativas->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Bandeira Ativa"));
    flag_ativas->setHeaderData(ColPosicao, Qt::Horizontal, QStringLiteral("Posição no Menu"));
    flag_ativas->setHeaderData(ColCodigo, Qt::Horizontal, QStringLiteral("Código iFood"));
    flag_ativas->setHeaderData(ColTaxa, Qt::Horizontal, QStringLiteral("Taxa Adm.(%)"));
    ui->tableView_flag_en->setModel(flag_ativas);
    ui->tableView_flag_en->hideColumn(ColId);
    ui->tableView_flag_en->hideColumn(ColAtivo);
    ui->tableView_flag_en->resizeColumnsToContents();
    // For this shop type the iFood code is hidden and its menu disabled; saving still passes a
    // loaded brand's code along.
    if (tipoloja == 1) {
        ui->tableView_flag_en->hideColumn(ColCodigo);
        ui->comboBox_tagifood->setEnabled(false);
    }

    if (!QueryUtility::LerBandeiras(0, flag_inativas))
        qWarning() << "modopag: LerBandeiras falhou";
    flag_inativas->setHeaderData(ColNome, Qt::Horizontal, QStringLiteral("Bandeira Inativa"));
    ui->tableView_flag_dis->setModel(flag_inativas);
    for (int c = 0; c < flag_inativas->columnCount(); ++c)
        ui->tableView_flag_dis->setColumnHidden(c, c != ColNome);
    ui->tableView_flag_dis->resizeColumnsToContents();
}

void ModoPag::on_tableView_flag_en_clicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= flag_ativas->rowCount())
        return;
    id_bandeira = flag_ativas->index(row, ColId).data().toInt();
    ui->lineEdit_flag->setText(flag_ativas->index(row, ColNome).data().toString());
    ui->lineEdit_flag_pos->setText(flag_ativas->index(row, ColPosicao).data().toString());
    // Kept aside because findData gives -1 for a code outside the menu, and the combo box could
    // then no longer supply it on save.
    codigoCarregado = flag_ativas->index(row, ColCodigo).data().toString();
    ui->comboBox_tagifood->setCurrentIndex(ui->comboBox_tagifood->findData(codigoCarregado));
    taxaadm = flag_ativas->index(row, ColTaxa).data().toFloat();
    ui->pushButton_taxa->setText(taxaTexto(taxaadm));
}

void ModoPag::on_tableView_flag_dis_clicked(const QModelIndex &index)
{
    if (index.row() < 0 || index.row() >= flag_inativas->rowCount())
        return;
    // Held apart from id_bandeira: a click here marks the brand to activate without touching the
    // one being edited.
    id_bandeirain = flag_inativas->index(index.row(), ColId).data().toInt();
}

void ModoPag::on_pushButton_taxa_clicked()
{
    Keypad keypad;
    // The keypad is given the address of the member, so the fee is changed in place; exec returns
    // when it closes. The database gets the value when the brand is saved.
    keypad.SetValues(&taxaadm);
    keypad.setModal(true);
    keypad.exec();
    ui->pushButton_taxa->setText(taxaTexto(taxaadm));
}

void ModoPag::on_pushButton_flagok_clicked()
{
    // A brand with no name could not be told apart in the brand chooser.
    if (ui->lineEdit_flag->text().trimmed().isEmpty()) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Nome da bandeira vazio"));
        return;
    }
    // A loaded brand whose code is not in the list (one read from a CSV
    // file) keeps that code instead of losing its iFood mapping.
    const QString codigo = ui->comboBox_tagifood->currentIndex() < 0 && id_bandeira != 0
                               ? codigoCarregado
                               : ui->comboBox_tagifood->currentData().toString();
    // A refused save keeps what was typed, for another try.
    if (!QueryUtility::GravaBandeira(id_bandeira, ui->lineEdit_flag->text(),
                                     wholeNumber(ui->lineEdit_flag_pos->text()), codigo, taxaadm)) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    ShowBandeiras();
    on_pushButton_flagclean_clicked();
}

void ModoPag::on_pushButton_flagclean_clicked()
{
    ui->pushButton_taxa->setText(QStringLiteral("[%]"));
    ui->lineEdit_flag->clear();
    ui->lineEdit_flag_pos->clear();
    ui->comboBox_tagifood->setCurrentIndex(0);
    id_bandeira = 0;
    taxaadm = 0;
    // Cleared together with the id, so that an old code cannot pass to another brand.
    codigoCarregado.clear();
}

void ModoPag::on_pushButton_apagarbandeira_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar Bandeira de Cartão"), QStringLiteral("Confirma?"), this))
        return;
    if (!QueryUtility::DeleteIdTable(id_bandeira, QStringLiteral("bandeira_cartaocredito"), QStringLiteral("id_bandeira"))) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Erro para apagar dados!"));
        return;
    }
    ShowBandeiras();
    on_pushButton_flagclean_clicked();
}

void ModoPag::on_pushButton_disflag_clicked()
{
    if (flag_ativas->rowCount() < 1)
        return;
    // Acts on the loaded brand. On success it leaves the active list, so the fields are cleared
    // too; on failure lists and fields stay as they are.
    if (QueryUtility::GravaStatusBandeira(id_bandeira, 0)) {
        ShowBandeiras();
        on_pushButton_flagclean_clicked();
    }
}

void ModoPag::on_pushButton_enflag_clicked()
{
    // Nothing happens until a row of the inactive list has been clicked.
    if (flag_inativas->rowCount() < 1 || id_bandeirain == 0)
        return;
    if (QueryUtility::GravaStatusBandeira(id_bandeirain, 1)) {
        ShowBandeiras();
        on_pushButton_flagclean_clicked();
        id_bandeirain = 0;
    }
}

// ---- brands from a CSV file -------------------------------------------------------

void ModoPag::MostrarCSV()
{
    // The file's columns in order. The loop is bounded by both counts, so a file with fewer
    // columns gets just the titles that fit.
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Nome")};
    for (int c = 0; c < titulos.size() && c < modelcsv->columnCount(); ++c)
        modelcsv->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    ui->tableView_csv->setModel(modelcsv);
}

bool ModoPag::analisaCSV(QSqlQueryModel *bandeiras, QStandardItemModel *csv)
{
    // Drops the file rows whose code belongs to a brand already recorded; each brand is checked
    // against every row, so repeats within the file go too.
    QList<int> remover;
    for (int b = 0; b < bandeiras->rowCount(); ++b) {
        const QString codigo = bandeiras->index(b, ColCodigo).data().toString();
        for (int r = 0; r < csv->rowCount(); ++r) {
            const QStandardItem *item = csv->item(r, 0);
            // A missing code cell compares as empty text and so matches a brand without a code.
            // The contains check matters when two brands share a code: the same row noted twice
            // would be removed twice, taking an unrelated row the second time.
            if ((item ? item->text() : QString()) == codigo && !remover.contains(r))
                remover << r;
        }
    }
    // Highest row first, so that the rows still to go keep their numbers.
    std::sort(remover.begin(), remover.end(), std::greater<int>());
    // With matches at rows 1 and 3, row 3 goes first; starting with 1 would shift the other up to
    // 2.
    for (int r : remover)
        csv->removeRow(r);
    return true;
}

bool ModoPag::gravarCSV(int posicao, QStandardItemModel *csv, bool *incerto)
{
    // Set before any early return, so the caller can read it on each path; a null pointer means
    // the caller does not ask.
    if (incerto)
        *incerto = false;
    Transaction tx(shopDb());
    if (!tx.ok())
        return false;
    QSqlQuery query;
    // Imported brands start active and with a zero fee. The statement is prepared once and bound
    // anew for each row.
    query.prepare(QStringLiteral("insert into bandeira_cartaocredito (nomebandeira, ativo, posicao, codigo, taxa)"
                                 " values (:nome, 1, :posicao, :codigo, 0)"));
    for (int r = 0; r < csv->rowCount(); ++r) {
        const QStandardItem *codigo = csv->item(r, 0);
        const QStandardItem *nome = csv->item(r, 1);
        // A record without a description (a blank line in the file) is no
        // brand: it is left out rather than stored without a name.
        if (!nome)
            continue;
        query.bindValue(QStringLiteral(":nome"), nome->text());
        // Raised before use and after the skip, so the positions have no gaps: from 7, three named
        // records become 8, 9 and 10.
        query.bindValue(QStringLiteral(":posicao"), ++posicao);
        query.bindValue(QStringLiteral(":codigo"), codigo ? codigo->text() : QString());
        if (!QueryUtility::exec(query)) {
            qDebug() << "gravarCSV" << query.lastError().text();
            return false; // the guard rolls back
        }
    }
    const bool ok = tx.commit();
    // Asked after the commit and while the guard still exists, since it is the guard that knows
    // the outcome.
    if (incerto)
        *incerto = GravacaoIncerta::incerta(ok, tx);
    return ok;
}

void ModoPag::on_pushButton_lerCSV_clicked()
{
    const QString fileName = Utility::openFileName(this, QStringLiteral("Abrir arquivo CSV"),
                                                          QDir::currentPath(), QStringLiteral("CSV (*.csv)"));
    if (fileName.isEmpty())
        return;
    // Rows of a file read earlier must go first, or they could be imported with the new ones.
    modelcsv->clear();
    Utility::AnalizarCSV(fileName, modelcsv);
    // Both lists are compared, since an inactive brand is recorded as well and would otherwise be
    // added a second time.
    analisaCSV(flag_ativas, modelcsv);
    analisaCSV(flag_inativas, modelcsv);
    MostrarCSV();
    if (modelcsv->rowCount() == 0)
        Utility::information(this, QStringLiteral("Novas bandeiras!"),
                             QStringLiteral("Todas as bandeiras já foram adicionadas!"));
}

void ModoPag::on_pushButton_importarDados_clicked()
{
    const int n = flag_ativas->rowCount();
    // New positions continue from the last active row shown; with no active brand the base is 0
    // and the first import gets 1.
    const int posicao = n > 0 ? flag_ativas->index(n - 1, ColPosicao).data().toInt() : 0;
    if (modelcsv->rowCount() == 0) {
        Utility::information(this, QStringLiteral("Novas bandeiras!"),
                             QStringLiteral("Todas as bandeiras já foram adicionadas!"));
        return;
    }
    bool incerto = false;
    const bool gravadas = gravarCSV(posicao, modelcsv, &incerto);
    // Tested before the plain failure: an uncertain commit also returns false, but must not be
    // reported as an error.
    if (incerto) {
        // They may be recorded: importing again would list them twice.
        ui->pushButton_importarDados->setEnabled(false);
        GravacaoIncerta::avisar(this, QStringLiteral("Novas bandeiras!"),
                                QStringLiteral("as novas bandeiras foram gravadas"),
                                QStringLiteral("a lista de bandeiras antes de importá-las"));
        return;
    }
    if (!gravadas) {
        // Nothing was kept, so the rows stay on screen for another try.
        MostrarCSV();
        Utility::critical(this, QStringLiteral("Novas bandeiras!"), QStringLiteral("erro na gravação de dados!"));
        return;
    }
    ShowBandeiras();
    // Once recorded, the rows are removed so that pressing the button again finds nothing to
    // import.
    modelcsv->clear();
    Utility::information(this, QStringLiteral("Novas bandeiras!"), QStringLiteral("Novas bandeiras foram adicionadas!"));
}
