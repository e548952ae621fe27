// The tab "IBPT": the approximate-tax table replaced by the rows of an IBPT
// CSV file, in blocks of 1000 rows inside one transaction.
#include "ui_satconfig.h"

#include "app/filechooser.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/csvreader.h"
#include "fiscal/satconfig.h"

#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

namespace {
const QString kTitulo = QStringLiteral("Importar nova tabela");
// Rows sent to the database in one batch, and the step of the import loop.
constexpr int kBloco = 1000;

// The four rates are numbers in the table: a rate that is none (a heading
// line, an empty field) is stored empty rather than refused by the server.
QVariant taxa(const QString &campo)
{
    // The C locale reads the number the same way on every machine: "4,20" becomes "4.20" and then
    // 4.2. "1.234,5" turns into "1.234.5", which is no number, and gives NULL.
    QString t = campo.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double aliquota = QLocale::c().toDouble(t, &ok);
    return ok ? QVariant(aliquota) : QVariant(QVariant::Double);
}

// Text that is not a whole number, an empty field included, becomes 0, so such a row is still
// imported.
int inteiro(const QString &campo)
{
    bool ok = false;
    const int v = campo.toInt(&ok, 10);
    return ok ? v : 0;
}
} // namespace

bool SatConfig::LerIBPT(QSqlQueryModel *model)
{
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select * from sat_ncm"))) {
        qDebug() << "LerIBPT" << query.lastError().text();
        return false;
    }
    return QueryUtility::fillModel(model, query);
}

bool SatConfig::ApagaIBPT()
{
    // A DELETE, not a TRUNCATE: the import's transaction can bring the rows back.
    QSqlQuery query;
    // Removes every row, so it belongs inside the caller's transaction, before the first
    // GravaIBPT().
    if (QueryUtility::exec(query, QStringLiteral("delete from sat_ncm")))
        return true;
    qDebug() << "ApagaIBPT" << query.lastError().text();
    return false;
}

// Inserts the rows from init up to, but not including, step; step is an end row, not a size. With
// 2500 rows the calls cover 0-999, 1000-1999 and 2000-2499, the last one cut by qMin().
bool SatConfig::GravaIBPT(int init, int step, QStandardItemModel *csv)
{
    const int fim = qMin(step, csv->rowCount());
    if (init >= fim)
        return true;
    // One list per table column, since a batch is bound by column. Every row adds one value to
    // each list; lists of different lengths would break the batch.
    QVariantList colunas[13];
    for (int r = init; r < fim; ++r) {
        // A field missing from a short row is stored as empty text.
        auto campo = [csv, r](int c) {
            const QStandardItem *item = c < csv->columnCount() ? csv->item(r, c) : nullptr;
            const QString t = item ? item->text() : QString();
            // A null QString would be bound as SQL NULL; the empty but non-null text is stored as
            // ''.
            return t.isNull() ? QString::fromLatin1("") : t;
        };
        colunas[0] << campo(0);
        colunas[1] << inteiro(campo(1));
        colunas[2] << inteiro(campo(2));
        colunas[3] << campo(3);
        for (int c = 4; c < 8; ++c)
            colunas[c] << taxa(campo(c));
        for (int c = 8; c < 13; ++c)
            colunas[c] << campo(c);
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into sat_ncm (codigo, ex, tipo, descricao,nacionalfederal, importadosfederal, estadual, municipal, "
        "vigenciainicio, vigenciafim, chave, versao, fonte ) values (:col1, :col2, :col3, :col4, :col5, :col6, "
        ":col7, :col8, :col9, :col10, :col11, :col12, :col13)"));
    // List c belongs to placeholder c + 1, so colunas[0] fills :col1, the codigo. The order of the
    // lists and of the column names in the insert must change together.
    for (int c = 0; c < 13; ++c)
        query.bindValue(QStringLiteral(":col%1").arg(c + 1), colunas[c]);
    if (query.execBatch())
        return true;
    qDebug() << "GravaIBPT" << init << query.lastError().text();
    return false;
}

void SatConfig::on_pushButton_ibpt_clicked()
{
    ibpt->clear();
    if (!LerIBPT(ibpt))
        Utility::critical(this, QStringLiteral("IBPT"), QStringLiteral("Erro na leitura da tabela IBPT!"));
    ui->tableView_ibpt->setModel(ibpt);
}

void SatConfig::on_pushButton_csv_clicked()
{
    const QString arquivo =
        Utility::openFileName(this, QStringLiteral("Open CSV file"), QDir::currentPath(), QStringLiteral("CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    // Drops the previous file first. The rows are only a preview here; the database stays
    // untouched until the import.
    modelcsv->clear();
    Utility::AnalizarCSV(arquivo, modelcsv);
    ui->tableView_ibptnovo->setModel(modelcsv);
}

// Replaces the whole table or nothing: delete and inserts share one transaction, and the first
// failure ends the loop and rolls back.
void SatConfig::on_pushButton_importar_clicked()
{
    const int linhas = modelcsv->rowCount();
    // An import without rows would only empty the table.
    if (linhas == 0) {
        Utility::information(this, kTitulo,
                             QStringLiteral("Nenhuma linha para importar!\nLeia o arquivo da tabela IBPT com \"Ler CSV\"."));
        return;
    }
    if (!Utility::confirm_btn(kTitulo, QStringLiteral("Confirma importar nova tabela IBPT?"), this))
        return;

    bool ok = false;
    {
        // The inner block ends the transaction's life before any message box opens, so it is not
        // held while the operator reads.
        Transaction transaction;
        ok = transaction.ok() && ApagaIBPT();
        for (int i = 0; ok && i < linhas; i += kBloco) {
            // The product is computed in 64 bits, since i * 100 would overflow an int beyond some
            // 21 million rows. With 2500 rows the bar shows 0, 40 and 80, and 100 before the
            // commit.
            ui->progressBar_import->setValue(int(qint64(i) * 100 / linhas));
            ok = GravaIBPT(i, i + kBloco, modelcsv);
        }
        if (ok) {
            ui->progressBar_import->setValue(100);
            ok = transaction.commit();
        } else {
            transaction.rollback();
        }
    }
    if (!ok) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Erro na gravação de dados!\nA tabela IBPT anterior foi mantida."));
        return;
    }
    on_pushButton_ibpt_clicked();
    AtualizarTela();
    // Emptied after success only, so a failed import can be tried again without reading the file;
    // the message below uses the count taken at the start.
    modelcsv->clear();
    Utility::information(this, kTitulo, QStringLiteral("Tabela IBPT importada: %1 linhas.").arg(linhas));
}
