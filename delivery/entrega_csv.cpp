// The fee files of the delivery-area dialog: hand-made lists of neighbourhood
// fees and of street values, read, checked and applied; and the export file
// "precoentrega.csv", written from the list on screen and read back after it
// was edited. A file is applied whole or not at all, and what it changed and
// what it left out is reported.
#include "ui_entrega.h"

#include "app/filechooser.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/tabelascep.h"
#include "app/transaction.h"
#include "common/csvreader.h"
#include "common/helpers.h"
#include "common/textutils.h"
#include "delivery/entrega.h"
#include "online/taxasonline.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTextStream>

#include <cmath>
#include <limits>
#include <optional>

namespace {
const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");
// Both exports use this name, so saving streets into the folder of a neighbourhood export replaces
// it. On the way back the number of columns tells the two layouts apart.
const QString kArquivoExportado = QStringLiteral("precoentrega.csv");
const QString kFiltroCsv = QStringLiteral("CSV (*.csv)");

// Columns of the delivered-neighbourhood list (Entrega::leentrega).
enum ColBairro { BaiId = 0, BaiNome = 3, BaiCidade = 4, BaiValor = 5, BaiPercentual = 6, BaiExtra = 7,
                 BaiReduzida = 8 };
// Columns of the delivered-street list (Entrega::leentregaruas).
enum ColRua { RuaId = 0, RuaNome = 1, RuaBairro = 2, RuaCidade = 3, RuaKm = 4, RuaReduzida = 7 };

// Why a file was refused, as title and text of the message. The validators fill it and open no
// dialog themselves; the methods of the dialog show it.
struct Recusa {
    QString titulo;
    QString texto;
};

// A row of the neighbourhood fee list.
struct LinhaBairro {
    int linha = 0;
    QString bairro, cidade;
    Money valor, extra;
    double percentual = 0;
};

// A row of the street list, with the street as the postcode database has it.
struct LinhaRua {
    int linha = 0;
    // The key under which the street is kept in entrega_ruas. With the newer postcode tables it is
    // the postcode as a number, so 01001000 is held as 1001000.
    qint64 codigo = 0;
    double km = 0;
    QString tipo, nome, bairro, cidade, uf;
    // Taken from the postcode database, not from the file, and stored with a street that is
    // inserted.
    int idBairro = 0, idCidade = 0;
};

// A row of "precoentrega.csv".
struct LinhaExportada {
    int linha = 0;
    int id = 0;
    // Each layout fills its own part and leaves the rest at the defaults: neighbourhoods use
    // valor, percentual, extra and reduzida, streets use km and reduzida.
    Money valor, extra, reduzida;
    double percentual = 0, km = 0;
};

// A row shorter than the others has no item in its last cells, and item() then returns null. Such
// a cell reads as an empty text, so the validators can treat it like one left blank.
QString celula(const QStandardItemModel *model, int linha, int coluna)
{
    const QStandardItem *item = model->item(linha, coluna);
    return item ? item->text() : QString();
}

// Fees (and the street distances) go from 0 to 9.999,99, percentages from 0
// to 100, in hundredths: a value past them, or with a third decimal that
// would be rounded away unsaid, is refused with its line and column.
constexpr qint64 kValorMaximo = 999999;
constexpr qint64 kPercentualMaximo = 10000;
// These texts repeat the two limits for the operator. A change to a constant above has to be made
// here too.
const QString kRegraValor = QStringLiteral("de 0 a 9.999,99, com até duas casas decimais");
const QString kRegraPercentual = QStringLiteral("de 0 a 100, com até duas casas decimais");

// A value in hundredths, written with a point or a comma ("12,50", "12.5",
// "1.234,50"), blanks around it ignored; nothing when it is not such a value
// or lies outside 0 to maximo.
std::optional<qint64> lerCentesimos(const QString &texto, qint64 maximo)
{
    // The parser gives the amount but not how many decimals were typed, so the range is checked on
    // the amount and the decimals are counted afterwards on the text.
    const std::optional<Money> v = Money::fromPlain(texto);
    if (!v || v->cents() < 0 || v->cents() > maximo)
        return std::nullopt;
    // Blanks go first, the no-break space included: the one at the end of "12,50 " would otherwise
    // count as a third decimal.
    QString t = texto;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    int casas = 0;
    const int virgula = t.lastIndexOf(QLatin1Char(','));
    // With a comma, the decimals are what follows the last one: "1.234,50" has two. Without a
    // comma a single point is taken as the decimal point, so "12.5" has one and "1.234" has three
    // and is refused. Several points are thousands marks and count no decimals.
    if (virgula >= 0)
        casas = t.size() - virgula - 1;
    else if (t.count(QLatin1Char('.')) == 1)
        casas = t.size() - t.indexOf(QLatin1Char('.')) - 1;
    if (casas > 2)
        return std::nullopt;
    return v->cents();
}

// For the text of a cell, from 0 to 9.999,99: "12,50" gives 1250 hundredths and so the amount
// 12,50.
std::optional<Money> lerValor(const QString &texto)
{
    const std::optional<qint64> c = lerCentesimos(texto, kValorMaximo);
    return c ? std::optional<Money>(Money::fromCents(*c)) : std::nullopt;
}

// "12,5" is 1250 hundredths and returns 12.5; "100,01" is 10001, over the limit of 10000, and
// returns nothing.
std::optional<double> lerPercentual(const QString &texto)
{
    const std::optional<qint64> c = lerCentesimos(texto, kPercentualMaximo);
    if (!c)
        return std::nullopt;
    const double percentual = *c / 100.0;
    return percentual;
}

// Distances share the range of the fees: "3,20" is 320 hundredths and returns 3.2.
std::optional<double> lerDistancia(const QString &texto)
{
    const std::optional<qint64> c = lerCentesimos(texto, kValorMaximo);
    if (!c)
        return std::nullopt;
    const double km = *c / 100.0;
    return km;
}

// The file's message for a value, with the column and what it holds.
QString naColuna(const QString &texto, int coluna, const QString &valor, const QString &regra)
{
    // coluna is counted from 1. The cell's text is put in last and together with the rule, in a
    // single replacement, so a cell that itself holds "%4" is shown as typed and is not taken for
    // the place of the rule.
    return QStringLiteral("%1\nColuna %2: \"%3\" (%4)").arg(texto).arg(coluna).arg(valor, regra);
}

// Reads a whole number above zero, with blanks around it ignored. Leading zeros drop out, so
// "01001000" becomes 1001000; an empty cell, a zero, a sign of minus or a decimal gives nothing.
std::optional<qint64> lerCodigo(const QString &texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok, 10);
    if (!ok || v <= 0)
        return std::nullopt;
    return v;
}

// Percentages and distances are kept as floats; two decimals tell them apart.
qint64 centesimos(double kmOuPercentual)
{
    // Comparing the doubles directly would report changes that are none: 12.3 kept as a float
    // comes back as about 12.3000002, while both sides give 1230 here. The mark -1 becomes -100.
    return qRound64(kmOuPercentual * 100.0);
}

// Lida means that the file was opened and split into cells; whether its rows can be used is for
// the validators to say.
enum class Leitura { Cancelada, Ilegivel, Lida };

// Reads a file into model. An empty path means that the operator cancelled the file dialog, which
// the callers must not report as an error.
Leitura lerCsv(const QString &arquivo, QStandardItemModel *model)
{
    if (arquivo.isEmpty())
        return Leitura::Cancelada;
    // The trial opening is what tells a file that cannot be read from one that is merely empty,
    // since the parser's own outcome is not looked at below.
    QFile teste(arquivo);
    if (!teste.open(QIODevice::ReadOnly))
        return Leitura::Ilegivel;
    teste.close();
    Utility::AnalizarCSV(arquivo, model);
    // A spreadsheet saving "CSV UTF-8" puts a byte-order mark before the
    // first field.
    if (QStandardItem *primeiro = model->item(0, 0)) {
        // Left in place, the mark would become part of the first field: a code would no longer
        // read as a number, and a name would match no neighbourhood.
        QString texto = primeiro->text();
        if (texto.startsWith(QChar(0xFEFF)))
            primeiro->setText(texto.mid(1));
    }
    return Leitura::Lida;
}

void avisarIlegivel(QWidget *parent, const QString &arquivo)
{
    Utility::critical(parent, QStringLiteral("Arquivo CSV"),
                      QStringLiteral("Não foi possível ler o arquivo:\n%1").arg(QDir::toNativeSeparators(arquivo)));
}

QString linhas(const QList<int> &lista)
{
    constexpr int kMostradas = 20;
    QStringList textos;
    for (int i = 0; i < lista.size() && i < kMostradas; ++i)
        textos << QString::number(lista.at(i));
    if (lista.size() > kMostradas)
        textos << QStringLiteral("... (%1 ao todo)").arg(lista.size());
    return textos.join(QStringLiteral(", "));
}

// The result of an import in words. inseridos stays at -1 for the imports that can only update,
// and the line about insertions is then left out; a street import that added nothing still says
// "Inseridos: 0".
QString relatorio(int alterados, int iguais, const QList<int> &ignoradas, int inseridos = -1)
{
    QString texto = QStringLiteral("Alterados: %1\nSem alteração: %2").arg(alterados).arg(iguais);
    if (inseridos >= 0)
        texto += QStringLiteral("\nInseridos: %1").arg(inseridos);
    if (!ignoradas.isEmpty())
        texto += QStringLiteral("\nIgnoradas, sem correspondente na lista: linha(s) %1").arg(linhas(ignoradas));
    return texto;
}

// A field for "precoentrega.csv": texts quoted, with their quotes doubled,
// so that a ';', a quote or a line break inside a name reads back whole.
QString texto(const QString &valor)
{
    // A name such as Vila "Nova" is written as "Vila ""Nova""", with the outer quotes added after
    // the inner ones are doubled; the other way round the outer ones would be doubled too.
    QString t = valor;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// ---- the neighbourhood fee list ----------------------------------------------------------

bool validarBairros(const QStandardItemModel *model, QVector<LinhaBairro> *saida, Recusa *recusa)
{
    // Checks the hand-made list and turns it into rows, stopping at the first fault. *saida may
    // then hold the lines before it, so callers use it only after true. A file with no cells has
    // no columns and is refused here.
    if (model->columnCount() != 5) {
        *recusa = {QStringLiteral("Arquivo Bairros CSV"),
                   QStringLiteral("Número de colunas incorreto! %1").arg(model->columnCount())};
        return false;
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        // Reading starts at the first line: a line of titles is not skipped, and is refused
        // because its value column holds no number.
        const int n = r + 1;
        LinhaBairro linha;
        linha.linha = n;
        // The names are kept exactly as written. The import compares them letter by letter with
        // the list on screen, so another accent, case or a stray blank leaves the line without a
        // match.
        linha.bairro = celula(model, r, 0);
        linha.cidade = celula(model, r, 1);
        if (linha.bairro.isEmpty()) {
            *recusa = {QStringLiteral("Bairro não encontrado"), QStringLiteral("Erro de nome de bairro linha: %1").arg(n)};
            return false;
        }
        if (linha.cidade.isEmpty()) {
            *recusa = {QStringLiteral("Cidade não encontrado"), QStringLiteral("Erro de nome de cidade linha: %1").arg(n)};
            return false;
        }
        // The checks go from left to right, so with several faults in a line the operator is told
        // of the leftmost one.
        const std::optional<Money> valor = lerValor(celula(model, r, 2));
        if (!valor) {
            *recusa = {QStringLiteral("Valor de entrega incorreto"),
                       naColuna(QStringLiteral("Erro de valor na linha: %1").arg(n), 3, celula(model, r, 2), kRegraValor)};
            return false;
        }
        const std::optional<double> percentual = lerPercentual(celula(model, r, 3));
        if (!percentual) {
            *recusa = {QStringLiteral("Valor de % incorreto"),
                       naColuna(QStringLiteral("Erro de % na linha: %1").arg(n), 4, celula(model, r, 3), kRegraPercentual)};
            return false;
        }
        const std::optional<Money> extra = lerValor(celula(model, r, 4));
        if (!extra) {
            *recusa = {QStringLiteral("Valor Extra incorreto"),
                       naColuna(QStringLiteral("Erro de valor extra na linha: %1").arg(n), 5, celula(model, r, 4),
                                kRegraValor)};
            return false;
        }
        linha.valor = *valor;
        linha.percentual = *percentual;
        linha.extra = *extra;
        *saida << linha;
    }
    return true;
}

// ---- the street list ----------------------------------------------------------------------

// The street of the postcode database in use: with the newer tables a street
// is known by its postcode taken as a number.
bool lerRuaPostal(const QString &bdCep, qint64 codigo, LinhaRua *rua, bool *falhou)
{
    // Looks a street up in the table set that bdCep selects. It returns false both for an unknown
    // street and for a failed query; *falhou tells them apart and is set only on failure, so the
    // caller must pass it in as false.
    const TabelasCep &tabelas = TabelasCep::daConfig(bdCep);
    QSqlQuery query;
    // The inner joins make a street count as found only with its neighbourhood and its city. With
    // the newer tables the number 1001000 is looked up as the text 01001000; the older ones take
    // the number itself.
    query.prepare(tabelas.sql(QStringLiteral(
        "select {ruaTipo}, {ruaNome}, {bairroChave}, {bairroNome}, {cidadeNome}, {cidadeUf}, {cidadeChave} "
        "from {ruas} inner join {bairros} on {ruaBairro}={bairroChave} "
        "inner join {cidades} on {ruaCidade}={cidadeChave} where {ruaChave}=:codigo")));
    // The postcode is the column's text, its eight digits with their zeros.
    query.bindValue(QStringLiteral(":codigo"), tabelas.nova ? QVariant(QStringLiteral("%1").arg(codigo, 8, 10, QLatin1Char('0')))
                                                            : QVariant(codigo));
    if (!QueryUtility::exec(query)) {
        qWarning() << "lerRuaPostal" << query.lastError().text();
        *falhou = true;
        return false;
    }
    // No row means an unknown code. *falhou stays as it was, and the caller then names the line
    // instead of reporting a database error.
    if (!query.next())
        return false;
    rua->tipo = query.value(0).toString();
    rua->nome = query.value(1).toString();
    rua->idBairro = query.value(2).toInt();
    rua->bairro = query.value(3).toString();
    rua->cidade = query.value(4).toString();
    rua->uf = query.value(5).toString();
    rua->idCidade = query.value(6).toInt();
    return true;
}

// Checks the street list and completes each line from the postcode database. Only columns 0 and 3,
// the code and the distance, are read from the file; a name edited in the columns between has no
// effect.
bool validarRuas(const QStandardItemModel *model, const QString &bdCep, QVector<LinhaRua> *saida, Recusa *recusa)
{
    if (model->columnCount() != 4) {
        *recusa = {QStringLiteral("Arquivo Ruas CSV"), QStringLiteral("Número de colunas incorreto! %1").arg(model->columnCount())};
        return false;
    }
    // Maps each code to the line it was first seen on. A repeated street is refused, because its
    // two values would contradict each other and the later one would win unnoticed.
    QHash<qint64, int> vistos;
    for (int r = 0; r < model->rowCount(); ++r) {
        const int n = r + 1;
        LinhaRua linha;
        linha.linha = n;
        const std::optional<qint64> codigo = lerCodigo(celula(model, r, 0));
        if (!codigo) {
            *recusa = {QStringLiteral("Código de rua incorreto"), QStringLiteral("Erro de código de rua na linha: %1").arg(n)};
            return false;
        }
        const std::optional<double> km = lerDistancia(celula(model, r, 3));
        if (!km) {
            *recusa = {QStringLiteral("Valor de entrega incorreto"),
                       naColuna(QStringLiteral("Erro de valor na linha: %1").arg(n), 4, celula(model, r, 3), kRegraValor)};
            return false;
        }
        if (vistos.contains(*codigo)) {
            *recusa = {QStringLiteral("Rua repetida"), QStringLiteral("Rua de código %1 repetida na linha: %2 (já na linha %3)")
                                                           .arg(*codigo).arg(n).arg(vistos.value(*codigo))};
            return false;
        }
        vistos.insert(*codigo, n);
        // Set afresh for each line, as lerRuaPostal() never sets it back.
        bool falhou = false;
        if (!lerRuaPostal(bdCep, *codigo, &linha, &falhou)) {
            *recusa = falhou ? Recusa{QStringLiteral("Arquivo Ruas CSV"), QStringLiteral("Erro na leitura da base de CEP!")}
                             : Recusa{QStringLiteral("Rua não encontrada"),
                                      QStringLiteral("Rua de código %1 não encontrada na base de CEP, linha: %2")
                                          .arg(*codigo).arg(n)};
            return false;
        }
        linha.codigo = *codigo;
        linha.km = *km;
        *saida << linha;
    }
    return true;
}

// ---- "precoentrega.csv" read back ---------------------------------------------------------

bool validarExportado(const QStandardItemModel *model, bool bairros, QVector<LinhaExportada> *saida, Recusa *recusa)
{
    // Reads an edited export back, for either layout. The caller has already checked the number of
    // columns, seven or six. The name columns are not read: a row is known by the id in its first
    // column.
    const QString titulo = QStringLiteral("Preços de Entrega");
    // Fills the refusal and returns false, so that a check can end the function with a single
    // return. Line and column are both counted from 1.
    auto recusar = [&](int n, int coluna, const QString &valor) {
        *recusa = {titulo, QStringLiteral("Valor incorreto na linha %1, coluna %2: \"%3\"\nNenhum valor foi gravado.")
                               .arg(n).arg(coluna).arg(valor)};
        return false;
    };
    QHash<int, int> vistos;
    for (int r = 0; r < model->rowCount(); ++r) {
        const int n = r + 1;
        LinhaExportada linha;
        linha.linha = n;
        const std::optional<qint64> id = lerCodigo(celula(model, r, 0));
        // Ids are kept as int, and a larger number would be cut to some other id: 2147483648 is
        // refused here instead.
        if (!id || *id > std::numeric_limits<int>::max())
            return recusar(n, 1, celula(model, r, 0));
        linha.id = int(*id);
        // Two lines for one id would write the same row twice, and the order in the file would
        // decide the outcome, so the file is refused.
        if (vistos.contains(linha.id)) {
            *recusa = {titulo, QStringLiteral("Código %1 repetido na linha %2 (já na linha %3)\nNenhum valor foi gravado.")
                                   .arg(linha.id).arg(n).arg(vistos.value(linha.id))};
            return false;
        }
        vistos.insert(linha.id, n);
        // Fields by their place in the layout, each as it was written.
        const auto bad = [&](int c) { return recusar(n, c + 1, celula(model, r, c)); };
        // The export writes -1.00 for a fee or distance never set (the
        // column's default): it reads back as it was written.
        const auto semValor = [&](int c) { return Money::fromPlain(celula(model, r, c)) == Money::fromCents(-100); };
        // Reads an amount into *destino and tells whether it was valid. The mark -1.00 is let
        // through in field 3 alone, the neighbourhood fee; an extra or a reduced fee of -1.00 is
        // refused like any negative amount.
        const auto dinheiro = [&](int c, Money *destino) {
            if (c == 3 && semValor(c)) {
                *destino = Money::fromCents(-100);
                return true;
            }
            const std::optional<Money> v = lerValor(celula(model, r, c));
            if (v)
                *destino = *v;
            return v.has_value();
        };
        // Does the same for percentages and distances. A distance may carry the mark -1.00 and is
        // kept as -1, which compares equal to an unset one in the list; a percentage of -1.00 is
        // refused.
        const auto numero = [&](int c, double *kmOuPercentual, bool percentual) {
            if (!percentual && semValor(c)) {
                *kmOuPercentual = -1;
                return true;
            }
            const std::optional<double> kmOuPercentualLido =
                percentual ? lerPercentual(celula(model, r, c)) : lerDistancia(celula(model, r, c));
            if (kmOuPercentualLido)
                *kmOuPercentual = *kmOuPercentualLido;
            return kmOuPercentualLido.has_value();
        };
        // Field 4 is the percentage in the one layout and the distance in the other, so the order
        // here has to stay the same as in exportar().
        if (bairros) {
            if (!dinheiro(3, &linha.valor))
                return bad(3);
            if (!numero(4, &linha.percentual, true))
                return bad(4);
            if (!dinheiro(5, &linha.extra))
                return bad(5);
            if (!dinheiro(6, &linha.reduzida))
                return bad(6);
        } else {
            if (!numero(4, &linha.km, false))
                return bad(4);
            if (!dinheiro(5, &linha.reduzida))
                return bad(5);
        }
        *saida << linha;
    }
    return true;
}
} // namespace

// ---- on screen ------------------------------------------------------------------------------

void Entrega::MostrarCSV()
{
    // Titles are set on the model and not stored as a row, so the line numbers in the messages
    // keep matching the file.
    const QStringList titulos{QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Valor (R$)"),
                              QStringLiteral("%"), QStringLiteral("Taxa Extra (R$)")};
    // The second bound covers files with fewer columns, and the empty model after clear(), which
    // has no column to put a title on.
    for (int c = 0; c < titulos.size() && c < modelcsv->columnCount(); ++c)
        modelcsv->setHeaderData(c, Qt::Horizontal, titulos.at(c), Qt::EditRole);
    ui->tableView_csv->setModel(modelcsv);
    ui->tableView_csv->resizeColumnsToContents();
}

void Entrega::MostrarCSVRuas()
{
    const QStringList titulos{QStringLiteral("Código"), QStringLiteral("Bairro"), QStringLiteral("Rua"),
                              QStringLiteral("Valor (R$)")};
    for (int c = 0; c < titulos.size() && c < modelcsvruas->columnCount(); ++c)
        modelcsvruas->setHeaderData(c, Qt::Horizontal, titulos.at(c), Qt::EditRole);
    ui->tableView_csvruas->setModel(modelcsvruas);
    ui->tableView_csvruas->resizeColumnsToContents();
}

// Enables the import button when the whole file passes. The checked rows are dropped, because the
// import reads the model again.
bool Entrega::ChecarItensCSV()
{
    QVector<LinhaBairro> linhas;
    Recusa recusa;
    if (!validarBairros(modelcsv, &linhas, &recusa)) {
        Utility::critical(this, recusa.titulo, recusa.texto);
        return false;
    }
    ui->pushButton_importar->setEnabled(true);
    Utility::information(this, QStringLiteral("Leitura de Arquivo CSV"),
                         QStringLiteral("Confira os dados e faça a importação dos dados!"));
    return true;
}

// Works as ChecarItensCSV() does, but with a query to the postcode database for each street, so a
// long list takes longer to check.
bool Entrega::ChecarItensCSVRuas()
{
    QVector<LinhaRua> linhas;
    Recusa recusa;
    if (!validarRuas(modelcsvruas, bdCep, &linhas, &recusa)) {
        Utility::critical(this, recusa.titulo, recusa.texto);
        return false;
    }
    ui->pushButton_importarruas->setEnabled(true);
    Utility::information(this, QStringLiteral("Leitura de Arquivo CSV"),
                         QStringLiteral("Confira os dados e faça a importação dos dados!"));
    return true;
}

// ---- tab "Alterar Preços de Bairros": the neighbourhood fee list -----------------------------------

void Entrega::on_pushButton_csv_clicked()
{
    // Cancelling leaves the file loaded before, and the state of its import button, as they were.
    const QString arquivo = Utility::openFileName(this, QStringLiteral("Open CSV file"), QDir::currentPath(), kFiltroCsv);
    if (arquivo.isEmpty())
        return;
    // Switched off before the new file is read; ChecarItensCSV() switches it on again. A refused
    // file therefore cannot be imported on the strength of the one before it.
    ui->pushButton_importar->setEnabled(false);
    modelcsv->clear();
    if (lerCsv(arquivo, modelcsv) == Leitura::Ilegivel) {
        MostrarCSV();
        avisarIlegivel(this, arquivo);
        return;
    }
    // Shown before the check, so that a refused file is on screen while the message names the line
    // and the column.
    MostrarCSV();
    ChecarItensCSV();
}

// Also called at the end of an import, where it takes the applied file off the screen and locks
// the button until another one is loaded.
void Entrega::on_pushButton_limpar_clicked()
{
    modelcsv->clear();
    MostrarCSV();
    ui->pushButton_importar->setEnabled(false);
}

void Entrega::on_pushButton_importar_clicked()
{
    // The cells can be edited after the check: they are checked again.
    QVector<LinhaBairro> arquivo;
    Recusa recusa;
    if (!validarBairros(modelcsv, &arquivo, &recusa)) {
        ui->pushButton_importar->setEnabled(false);
        Utility::critical(this, recusa.titulo, recusa.texto);
        return;
    }

    // One flag for each line of the file. The lines still unflagged after the loop matched nothing
    // and are listed in the report.
    QVector<bool> usada(arquivo.size(), false);
    QVariantList ids, valores, percentuais, extras;
    QList<QPair<QString, Money>> taxas;
    int iguais = 0;
    // The loop runs over the list on screen, so the import reaches just the active neighbourhoods
    // that the current search shows. A line for one that is switched off or filtered out is
    // reported as ignored.
    for (int r = 0; r < modalentrega->rowCount(); ++r) {
        const QString bairro = modalentrega->index(r, BaiNome).data().toString();
        const QString cidade = modalentrega->index(r, BaiCidade).data().toString();
        // Name and city must both match, as two cities can have a neighbourhood of the same name.
        // The first such line applies; a repeat of the pair further down stays unflagged and
        // appears among the ignored lines.
        int k = 0;
        while (k < arquivo.size() && (arquivo.at(k).bairro != bairro || arquivo.at(k).cidade != cidade))
            ++k;
        if (k == arquivo.size())
            continue;
        usada[k] = true;
        const LinhaBairro &linha = arquivo.at(k);
        // A row that already has the values of the file is counted and not written. The percentage
        // is compared in hundredths, so that the rounding of the stored float does not pass for a
        // change.
        if (Money::fromVariant(modalentrega->index(r, BaiValor).data()) == linha.valor
            && centesimos(modalentrega->index(r, BaiPercentual).data().toDouble()) == centesimos(linha.percentual)
            && Money::fromVariant(modalentrega->index(r, BaiExtra).data()) == linha.extra) {
            ++iguais;
            continue;
        }
        // The four lists grow together and must keep the same length: element i of each forms one
        // update in the batch below.
        ids << modalentrega->index(r, BaiId).data().toInt();
        valores << linha.valor.toSql();
        percentuais << linha.percentual;
        extras << linha.extra.toSql();
        // The web shop receives the fee and nothing else, so a row where just the percentage or
        // the extra changed is stored here but not sent.
        if (Money::fromVariant(modalentrega->index(r, BaiValor).data()) != linha.valor)
            taxas << qMakePair(bairro, linha.valor);
    }
    QList<int> ignoradas;
    for (int k = 0; k < arquivo.size(); ++k)
        if (!usada.at(k))
            ignoradas << arquivo.at(k).linha;

    // A file that changes nothing skips the database and still goes on to the report, which then
    // shows zero changed rows and the lines ignored.
    if (!ids.isEmpty()) {
        // Declared outside the block, so that the transaction has ended before the message box
        // opens and no row stays locked while it waits.
        bool ok = false;
        {
            Transaction transaction;
            QSqlQuery query;
            query.prepare(QStringLiteral("update entrega set valor=:valor, percentual=:percentual, extra=:extra "
                                         "where id_entrega=:id "));
            query.bindValue(QStringLiteral(":valor"), valores);
            query.bindValue(QStringLiteral(":percentual"), percentuais);
            query.bindValue(QStringLiteral(":extra"), extras);
            query.bindValue(QStringLiteral(":id"), ids);
            // The bound lists make execBatch() run the update once for each id. A failure in one
            // of them keeps the commit below from being reached.
            ok = transaction.ok() && query.execBatch();
            if (!ok)
                qWarning() << "Importar Dados bairros" << query.lastError().text();
            ok = ok && transaction.commit();
        }
        if (!ok) {
            Utility::critical(this, QStringLiteral("Atualização de Dados"),
                              kErroGravacao + QStringLiteral("\nNenhum preço foi alterado."));
            // Leaves before the web shop is told, so it is not sent fees that were not stored
            // here. The file stays on screen for another try.
            return;
        }
    }

    leentrega(filtro, ordenar, 1, modalentrega);
    MostraAtendido();
    MostraPrecoEntrega();
    on_pushButton_limpar_clicked();
    Utility::information(this, QStringLiteral("Atualização de Dados"),
                         QStringLiteral("Dados atualizados com sucesso!\n\n")
                             + relatorio(ids.size(), iguais, ignoradas));
    // Comes last: the operator has read that the prices are stored before a failure of the web
    // shop is reported.
    avisarTaxasOnline(taxas);
}

// Says nothing when the fees went through, when there are none to send or when the shop has no web
// shop. Otherwise it names the neighbourhoods whose fee is stored here but did not reach it.
void Entrega::avisarTaxasOnline(const QList<QPair<QString, Money>> &taxas)
{
    QStringList naoEnviados;
    if (!enviarTaxasOnline(taxas, &naoEnviados))
        Utility::critical(this, QStringLiteral("Erro"),
                          QStringLiteral("Erro na atualização do site online!\nTaxas gravadas aqui, mas não enviadas "
                                         "à loja online: %1")
                              .arg(naoEnviados.join(QStringLiteral(", "))));
}

// ---- tab "Alterar Preços de Ruas": the street list ---------------------------------------------------

void Entrega::on_pushButton_uploadruas_clicked()
{
    // Takes the same steps as the neighbourhood file: cancelling changes nothing, the button is
    // locked first, and the rows are on screen before they are checked.
    const QString arquivo = Utility::openFileName(this, QStringLiteral("Open CSV file"), QDir::currentPath(), kFiltroCsv);
    if (arquivo.isEmpty())
        return;
    ui->pushButton_importarruas->setEnabled(false);
    modelcsvruas->clear();
    if (lerCsv(arquivo, modelcsvruas) == Leitura::Ilegivel) {
        MostrarCSVRuas();
        avisarIlegivel(this, arquivo);
        return;
    }
    MostrarCSVRuas();
    ChecarItensCSVRuas();
}

void Entrega::on_pushButton_limparruas_clicked()
{
    modelcsvruas->clear();
    MostrarCSVRuas();
    ui->pushButton_importarruas->setEnabled(false);
}

// Applies the street list: a street already in entrega_ruas gets its distance from the file,
// another one is inserted with the names and ids of the postcode database. The check runs again
// first, and also fetches those names.
void Entrega::on_pushButton_importarruas_clicked()
{
    QVector<LinhaRua> arquivo;
    Recusa recusa;
    if (!validarRuas(modelcsvruas, bdCep, &arquivo, &recusa)) {
        ui->pushButton_importarruas->setEnabled(false);
        Utility::critical(this, recusa.titulo, recusa.texto);
        return;
    }

    // A street already in the area keeps its row (and its switch): only its
    // value follows the file, so that a second run changes nothing.
    int inseridos = 0, alterados = 0, iguais = 0;
    bool ok = false;
    {
        Transaction transaction;
        QSqlQuery existe;
        // "for update" locks the rows found until the commit, so the decision between update and
        // insert still holds when the statement runs.
        existe.prepare(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=:log_nu for update"));
        QSqlQuery atualiza;
        atualiza.prepare(QStringLiteral("update entrega_ruas set valor=:valor where log_nu_sequencial=:log_nu"));
        QSqlQuery insere;
        // A new street starts switched on, with percentage and extra at 0. The update above
        // touches nothing but the distance.
        insere.prepare(QStringLiteral(
            "insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual, extra, tipo_log, log_no, log_nome, "
            "id_bairro, bairro, cidade, id_cidade, uf) values (:log_nu, :valor, 1, 0, 0, :tipo, :log_no, :log_nome, "
            ":id_bairro, :bairro, :cidade, :id_cidade, :uf)"));
        ok = transaction.ok();
        for (const LinhaRua &linha : qAsConst(arquivo)) {
            if (!ok)
                break;
            existe.bindValue(QStringLiteral(":log_nu"), linha.codigo);
            if (!QueryUtility::exec(existe)) {
                qWarning() << "Importar Dados ruas" << existe.lastError().text();
                ok = false;
                break;
            }
            // A street can have more than one row, and one that differs is enough to update them
            // all, as the statement goes by the street code. With 3.00 and 3.50 stored and 3,00 in
            // the file, both rows end at 3.00.
            bool tem = false, diferente = false;
            while (existe.next()) {
                tem = true;
                const double kmGravado = existe.value(0).toDouble();
                diferente = diferente || centesimos(kmGravado) != centesimos(linha.km);
            }
            if (tem && !diferente) {
                ++iguais;
                continue;
            }
            // The two statements share the code and the distance, which are bound for both. The
            // remaining placeholders exist in the insert alone.
            QSqlQuery &query = tem ? atualiza : insere;
            query.bindValue(QStringLiteral(":log_nu"), linha.codigo);
            query.bindValue(QStringLiteral(":valor"), linha.km);
            if (!tem) {
                query.bindValue(QStringLiteral(":tipo"), linha.tipo);
                query.bindValue(QStringLiteral(":log_no"), linha.nome);
                // The type and the name are also stored joined: "Rua" and "Augusta" give "Rua
                // Augusta".
                query.bindValue(QStringLiteral(":log_nome"), QStringLiteral("%1 %2").arg(linha.tipo, linha.nome));
                query.bindValue(QStringLiteral(":id_bairro"), linha.idBairro);
                query.bindValue(QStringLiteral(":bairro"), linha.bairro);
                query.bindValue(QStringLiteral(":cidade"), linha.cidade);
                query.bindValue(QStringLiteral(":id_cidade"), linha.idCidade);
                query.bindValue(QStringLiteral(":uf"), linha.uf);
            }
            if (!QueryUtility::exec(query)) {
                qWarning() << "Importar Dados ruas" << query.lastError().text();
                ok = false;
                break;
            }
            // The conditional picks the counter itself, so just one of the two goes up. Lines of
            // the file are counted, not rows of the table.
            ++(tem ? alterados : inseridos);
        }
        ok = ok && transaction.commit();
    }
    if (!ok) {
        Utility::critical(this, QStringLiteral("Atualização de Dados"),
                          kErroGravacao + QStringLiteral("\nNenhuma rua foi alterada."));
        return;
    }

    // New streets are switched on, so the list is set to the active ones before it is read again.
    statusrua = 1;
    carregarRuas();
    on_pushButton_limparruas_clicked();
    // The list of ignored lines is empty by design: an unknown street refuses the whole file in
    // validarRuas() and does not get this far.
    Utility::information(this, QStringLiteral("Atualização de Dados"),
                         QStringLiteral("Dados atualizados com sucesso!\n\n")
                             + relatorio(alterados, iguais, {}, inseridos));
}

// ---- "precoentrega.csv" ------------------------------------------------------------------------------

void Entrega::on_pushButton_exportacsv_clicked()
{
    exportar(true);
}

void Entrega::on_pushButton_exportarcsvruas_clicked()
{
    exportar(false);
}

void Entrega::on_pushButton_importacsv_clicked()
{
    importarExportado(true);
}

void Entrega::on_pushButton_importarcsvruas_clicked()
{
    importarExportado(false);
}

// Writes the list as it is loaded, so rows hidden by the current search are not in the file. There
// is no line of titles, since importarExportado() takes the first line as data.
void Entrega::exportar(bool bairros)
{
    const QString pasta = Utility::existingDirectory(
        this, QStringLiteral("Procurando diretório para gravar precoentrega.csv"), QDir::currentPath());
    if (pasta.isEmpty())
        return;
    QSqlQueryModel *lista = bairros ? modalentrega : modelruas;
    if (!lista || lista->rowCount() == 0) {
        Utility::information(this, QStringLiteral("Preços de Entrega"), QStringLiteral("Tabela de endereços vazia"));
        return;
    }
    const QString caminho = QDir(pasta).filePath(kArquivoExportado);
    // Written aside and put in place whole: a failure leaves the old file.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Utility::information(this, QStringLiteral("Gravar CSV"),
                             QStringLiteral("Você não tem permissão de escrita nessa pasta!"));
        return;
    }
    QTextStream out(&arquivo);
    // Set before the first write; without it Qt 5 encodes the text in the system's codec and
    // accented names would depend on the computer.
    out.setCodec("UTF-8");
    auto valor = [&](int r, int c) { return lista->index(r, c).data(); };
    for (int r = 0; r < lista->rowCount(); ++r) {
        // The fields go out in the order in which validarExportado() reads them, the id first. The
        // percentage has at most six significant digits, which hides the noise of the stored
        // float: 33.33 is written as 33.33 and not as 33.3300018.
        QStringList campos;
        if (bairros)
            campos << QString::number(valor(r, BaiId).toInt()) << texto(valor(r, BaiNome).toString())
                   << texto(valor(r, BaiCidade).toString()) << Money::fromVariant(valor(r, BaiValor)).toPlain()
                   << QString::number(valor(r, BaiPercentual).toDouble())
                   << Money::fromVariant(valor(r, BaiExtra)).toPlain()
                   << Money::fromVariant(valor(r, BaiReduzida)).toPlain();
        else
            campos << QString::number(valor(r, RuaId).toInt()) << texto(valor(r, RuaNome).toString())
                   << texto(valor(r, RuaBairro).toString()) << texto(valor(r, RuaCidade).toString())
                   << QString::number(valor(r, RuaKm).toDouble(), 'f', 2)
                   << Money::fromVariant(valor(r, RuaReduzida)).toPlain();
        out << campos.join(QLatin1Char(';')) << '\n';
    }
    // The stream keeps text in its own buffer. It has to reach the file before the status is read
    // and the file is committed, or a late write error would go unseen and the end could be
    // missing.
    out.flush();
    // When the stream reports an error, commit() is not called, and QSaveFile then discards the
    // temporary file.
    if (out.status() != QTextStream::Ok || !arquivo.commit()) {
        qWarning() << "Exportar CSV" << caminho << arquivo.errorString();
        Utility::critical(this, QStringLiteral("Gravar CSV"),
                          QStringLiteral("Erro na gravação do arquivo %1!").arg(QDir::toNativeSeparators(caminho)));
    }
}

// Brings an edited export back by id. The file is checked in full, compared with the list on
// screen, and the rows that differ are written as one batch; then the lists are reloaded, the
// result is reported and the web shop gets the changed fees.
void Entrega::importarExportado(bool bairros)
{
    const QString titulo = QStringLiteral("Preços de Entrega");
    QSqlQueryModel *lista = bairros ? modalentrega : modelruas;
    if (!lista || lista->rowCount() == 0) {
        Utility::information(this, titulo, QStringLiteral("Tabela de endereços vazia"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Atualizar preços entrega"), QStringLiteral("Confirma Atualizar Preços Entrega?"),
                              this))
        return;
    const QString nome = Utility::openFileName(this, QStringLiteral("Abrir CSV file"), QDir::currentPath(), kFiltroCsv);
    // Local to this call: these files are edited outside the program and are not shown in a table
    // before they are applied.
    QStandardItemModel arquivo;
    // An empty name, from a cancelled dialog, comes back as Cancelada and ends the import without
    // a message.
    switch (lerCsv(nome, &arquivo)) {
    case Leitura::Cancelada:
        return;
    case Leitura::Ilegivel:
        avisarIlegivel(this, nome);
        return;
    case Leitura::Lida:
        break;
    }
    // The layouts written by exportar(). The count keeps a street file from being read as
    // neighbourhoods, whose ids belong to another table.
    const int colunas = bairros ? 7 : 6;
    if (arquivo.columnCount() != colunas) {
        Utility::information(this, titulo,
                             bairros ? QStringLiteral("Número incorreto de colunas!\nNúmero de Colunas correto: 7\nColunas: %1")
                                           .arg(arquivo.columnCount())
                                     : QStringLiteral("Número incorreto de colunas!"));
        return;
    }
    QVector<LinhaExportada> linhas;
    Recusa recusa;
    if (!validarExportado(&arquivo, bairros, &linhas, &recusa)) {
        Utility::critical(this, recusa.titulo, recusa.texto);
        return;
    }

    QHash<int, int> linhaDoId;
    // Filled from the last row upwards: insert() replaces an earlier entry, so an id that appears
    // twice ends up pointing to its first row.
    for (int r = lista->rowCount() - 1; r >= 0; --r)
        linhaDoId.insert(lista->index(r, 0).data().toInt(), r);
    QVariantList ids, valores, percentuais, extras, reduzidos;
    QList<QPair<QString, Money>> taxas;
    QList<int> ignoradas;
    int iguais = 0;
    for (const LinhaExportada &linha : qAsConst(linhas)) {
        const auto it = linhaDoId.constFind(linha.id);
        // The id is not in the list on screen: the row may have been deleted, switched off or
        // filtered out since the export. The line is reported and the others still apply.
        if (it == linhaDoId.constEnd()) {
            ignoradas << linha.linha;
            continue;
        }
        auto valor = [&](int c) { return lista->index(it.value(), c).data(); };
        // Every field of the layout counts: an edited percentage alone is a change.
        const bool igual = bairros
            ? Money::fromVariant(valor(BaiValor)) == linha.valor
                && centesimos(valor(BaiPercentual).toDouble()) == centesimos(linha.percentual)
                && Money::fromVariant(valor(BaiExtra)) == linha.extra
                && Money::fromVariant(valor(BaiReduzida)) == linha.reduzida
            : centesimos(valor(RuaKm).toDouble()) == centesimos(linha.km)
                && Money::fromVariant(valor(RuaReduzida)) == linha.reduzida;
        if (igual) {
            ++iguais;
            continue;
        }
        ids << linha.id;
        // Both layouts carry a reduced fee, so this list is filled outside the branch and stays in
        // step with ids.
        reduzidos << linha.reduzida.toSql();
        if (bairros) {
            valores << linha.valor.toSql();
            percentuais << linha.percentual;
            extras << linha.extra.toSql();
            if (Money::fromVariant(valor(BaiValor)) != linha.valor)
                taxas << qMakePair(valor(BaiNome).toString(), linha.valor);
        } else {
            // For streets valores holds distances. percentuais and extras stay empty and are not
            // passed on.
            valores << linha.km;
        }
    }

    if (!ids.isEmpty()) {
        const bool ok = bairros ? AtualizaEntrega(ids, valores, percentuais, extras, reduzidos)
                                : AtualizaEntregaRuas(ids, valores, reduzidos);
        // The return comes before the web shop is told, so the fees gathered in taxas are dropped
        // together with the failed write.
        if (!ok) {
            Utility::critical(this, titulo, kErroGravacao + QStringLiteral("\nNenhum valor foi alterado."));
            return;
        }
    }

    // The list on screen has to be read again, because the next import compares with it: old
    // values left there would make the same file count as changed once more.
    if (bairros) {
        leentrega(filtro, ordenar, 1, modalentrega);
        leentrega(filtro, ordenar, 0, bairros_inativos);
        MostraAtendido();
        MostraPrecoEntrega();
    } else {
        leentregaruas(filtrorua, statusrua, modelruas);
        leentregaruas(filtrorua, 0, modelruas_desl);
        MostraRuas();
    }
    Utility::information(this, titulo,
                         QStringLiteral("Valores de Entrega Atualizados!\n\n") + relatorio(ids.size(), iguais, ignoradas));
    // taxas is filled for neighbourhoods only. For streets it is empty, and avisarTaxasOnline()
    // then sends and says nothing.
    avisarTaxasOnline(taxas);
}
