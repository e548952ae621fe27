/*
 * Loads an edited price file into a preview table, compares it with the price list given to
 * SetValues, and writes the differences to the shop database. Reading a file changes only the
 * preview. Confirming the import first walks all preview rows and collects changes and refusals,
 * then writes everything in one transaction or nothing at all. SetValues has to come before the
 * import, because without a price list no row is matched and nothing is written. The number of
 * rows written is kept in flag for the caller to read after the dialog closes.
 */
#include "catalogue/importarpreco.h"
#include "ui_importarpreco.h"

#include "app/filechooser.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/messagebox.h"
#include "app/shopconnection.h"
#include "app/transaction.h"
#include "catalogue/catalogo.h"
#include "catalogue/preco.h"
#include "common/csvreader.h"
#include "common/textutils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
// Fields in a complete line, in the order of the preview's column captions.
constexpr int kCampos = 8;
}

ImportarPreco::ImportarPreco(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ImportarPreco)
    , import(new QStandardItemModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

ImportarPreco::~ImportarPreco()
{
    delete ui;
}

void ImportarPreco::SetValues(Login *c, QSqlQueryModel *p)
{
    // Both pointers are borrowed: the destructor does not delete them, so the price list must
    // outlive its use here.
    conn = c;
    precos = p;
}

void ImportarPreco::on_pushButton_lercsv_clicked()
{
    const QString name =
        Utility::openFileName(this, QStringLiteral("Abrir CSV file"), QDir::currentPath(), QStringLiteral("CSV (*.csv)"));
    lerArquivo(name);
}

void ImportarPreco::lerArquivo(const QString &name)
{
    QFile file(name);
    // Opening the file only tests that it can be read, since AnalizarCSV takes the name and not
    // this handle. A cancelled chooser gives an empty name and leaves the preview as it was.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    file.close();
    fileName = name;
    Utility::AnalizarCSV(fileName, import);
    import->setHorizontalHeaderLabels({QStringLiteral("Índice BD"), QStringLiteral("ID"), QStringLiteral("Item"),
                                       QStringLiteral("Descrição"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                                       QStringLiteral("Preço (R$)"), QStringLiteral("Preço iFood (R$)")});
    ui->tableView->setModel(import);
}

bool ImportarPreco::AlteraPreco(QVariantList *id, QVariantList *preco, QVariantList *codigo)
{
    // The lists are paired by position and must have equal lengths. Column id receives the code,
    // while id_preco is the key. A failed batch may have changed some rows already, so the caller
    // has to hold a transaction around it.
    QSqlQuery query;
    query.prepare(QStringLiteral("update preco set preco=:preco, id=:codigo where id_preco=:id"));
    query.bindValue(QStringLiteral(":preco"), *preco);
    query.bindValue(QStringLiteral(":codigo"), *codigo);
    query.bindValue(QStringLiteral(":id"), *id);
    if (!query.execBatch()) {
        qDebug() << "ImportarPreco::AlteraPreco" << query.lastError().text();
        return false;
    }
    return true;
}

bool ImportarPreco::MX_AlteraPreco(QSqlDatabase *db, QVariantList *idpizzaria, QVariantList *codigo,
                                   QVariantList *preco)
{
    // The program writes nothing to the service's own database: its prices
    // go through the web API, one entry at a time, from the price editor.
    qDebug() << "ImportarPreco::MX_AlteraPreco:" << codigo->size() << "preço(s) não enviados à base do serviço online"
             << (db && db->isOpen() ? "(aberta)" : "(fechada)") << *idpizzaria << *codigo << *preco;
    return true;
}

void ImportarPreco::on_pushButton_importarcsv_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Atualizar preços"), QStringLiteral("Confirma Atualizar Preços?"), this))
        return;
    QVariantList ids, valores, codigos, lojas;
    QStringList recusadas;
    for (int row = 0; row < import->rowCount(); ++row) {
        auto field = [this, row](int c) {
            const QStandardItem *item = import->item(row, c);
            return item ? item->text() : QString();
        };
        bool idOk = false;
        const int id = field(0).trimmed().toInt(&idOk);
        if (!idOk)
            continue; // a header or a blank line
        // Stays -1 when the row's id is not in the list or no list was given. Such rows are
        // skipped before their price is looked at, so a bad price there does not refuse the file.
        int listed = -1;
        for (int r = 0; precos && r < precos->rowCount(); ++r)
            if (precos->index(r, Preco::ColIdPreco).data().toInt() == id) {
                listed = r;
                break;
            }
        if (listed < 0)
            continue;
        // A line cut short or a price that is not a number (a thousands
        // separator, a field shifted by hand) would write a wrong price: such
        // a file is refused whole, naming its lines.
        const std::optional<Money> novoPreco = Catalogo::precoDoArquivo(Utility::FloatNumber(field(6)));
        // The last field is tested only for being there, as proof that the line has all eight; its
        // value is not used.
        if (import->item(row, kCampos - 1) == nullptr || !novoPreco) {
            recusadas << QString::number(row + 1);
            continue;
        }
        // The code is taken untrimmed, so an added blank counts as a change.
        const QString novoCodigo = field(1);
        const Money atual = Money::fromVariant(precos->index(listed, Preco::ColPreco).data());
        const bool mudouPreco = *novoPreco != atual;
        const bool mudouCodigo = novoCodigo != precos->index(listed, Preco::ColCodigo).data().toString();
        if (!mudouPreco && !mudouCodigo)
            continue;
        // The four lists grow together to stay aligned. Price and code are both written even when
        // only one of them differs.
        ids << id;
        valores << novoPreco->toSql();
        codigos << novoCodigo;
        lojas << moxaro_idpizzaria;
    }
    // Reset first, so that a refused or failed import reports 0 even after an earlier successful
    // one.
    flag = 0;
    if (!recusadas.isEmpty()) {
        Utility::critical(this, QStringLiteral("Atualizar preços"),
                          QStringLiteral("Arquivo recusado: preço inválido ou campos faltando na(s) linha(s) %1. "
                                         "Nenhum preço foi alterado.")
                              .arg(recusadas.join(QStringLiteral(", "))));
        close();
        return;
    }
    if (!ids.isEmpty()) {
        // The commit is tried only when the batch succeeded, and a failure of either one leads to
        // the rollback. The count is set only after the commit.
        Transaction transaction(shopDb());
        if (AlteraPreco(&ids, &valores, &codigos) && transaction.commit()) {
            flag = ids.size();
            if (MoxaroOnline)
                MX_AlteraPreco(&MoxaroDB, &lojas, &codigos, &valores);
        } else {
            transaction.rollback();
            Utility::critical(this, QStringLiteral("Atualizar preços"),
                              QStringLiteral("Não foi possível gravar os preços: nenhum preço foi alterado."));
        }
    }
    close();
}

void ImportarPreco::on_pushButton_cancelar_clicked()
{
    close();
}

void ImportarPreco::SetMoxaro(int idpizzaria)
{
    QueryUtility::OpenMoxaro(database_servername, database_name, database_port, database_username, database_password,
                             &MoxaroDB);
    moxaro_idpizzaria = idpizzaria;
}
