/*
 * Imports customers from a CSV file through an editable preview. The operator picks a state and a
 * city, loads the file into modelcsv, and the import copies the non-blank rows into plain structs
 * for a worker thread, so the worker needs no access to the widgets or the model. A local event
 * loop waits for that thread, after which its result decides between a message alone and the
 * writing of the rejected rows to usuarios.txt. The insert helpers return the new row's id, or 0
 * when nothing was inserted.
 */
#include "customers/importarclientes.h"
#include "ui_importarclientes.h"

#include "app/clock.h"
#include "app/filechooser.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/csvreader.h"
#include "common/formatters.h"
#include "customers/importarclientesgravador.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QProgressDialog>
#include <QTextStream>
#include <QThread>

#include <memory>

namespace {
const QString kTitulo = QStringLiteral("Importacao de clientes");

// An empty field is stored as empty text, never as NULL.
QString texto(const QString &s)
{
    // Qt binds a null QString as SQL NULL and an empty one as ''. A missing cell comes out of
    // campo() as a null string, so the difference matters here.
    return s.isNull() ? QStringLiteral("") : s;
}

// Columns of the file and of the preview.
enum Campo { Nome = 0, Telefone, Rua, Numero, kCampos };
// Columns of the street rows of QueryUtility::lerRuasBairro.
enum RuaCol { RuaNome = 2, RuaBairro = 3, RuaBaiNu = 5, RuaLogNu = 6, RuaCep = 7 };
} // namespace

ImportarClientes::ImportarClientes(QWidget *parent)
    : QDialog(parent), ui(new Ui::ImportarClientes)
{
    ui->setupUi(this);
    modelcsv = new QStandardItemModel(this);
    estados = new QSqlQueryModel(this);
    cidades = new QSqlQueryModel(this);

    // The first entry is a prompt; its data "-" takes the place of a state code.
    ui->comboBox_estados->addItem(QStringLiteral("Escolha o estado"), QStringLiteral("-"));
    if (QueryUtility::LerEstados(estados)) {
        for (int r = 0; r < estados->rowCount(); ++r)
            ui->comboBox_estados->addItem(estados->index(r, 0).data().toString(), estados->index(r, 1).data());
    } else {
        qWarning() << "ImportarClientes: estados não lidos";
    }
    ui->tableView_lista->setModel(modelcsv);
}

ImportarClientes::~ImportarClientes()
{
    delete ui;
}

// Runs on the operator's choice, also when the same state is chosen again; either way the city has
// to be picked anew.
void ImportarClientes::on_comboBox_estados_activated(int index)
{
    // The rows of the previous state go before the read, so they are not left to be offered under
    // the new one.
    cidades->clear();
    estado = ui->comboBox_estados->itemData(index).toString();
    if (!QueryUtility::LerCidades(estado, cidades))
        qWarning() << "ImportarClientes: cidades não lidas";
    ui->comboBox_cidades->clear();
    // The prompt carries "0", which on_comboBox_cidades_activated() turns into loc_nu 0, the same
    // value as when no city has been picked.
    ui->comboBox_cidades->addItem(QStringLiteral("Escolha a cidade"), QStringLiteral("0"));
    for (int r = 0; r < cidades->rowCount(); ++r)
        ui->comboBox_cidades->addItem(cidades->index(r, 0).data().toString(), cidades->index(r, 2).data());
    // Filling the combo box from code does not emit activated(), so the city slot does not run and
    // the old city must be dropped by hand. Otherwise the import could pair the new state with a
    // city of the previous one.
    cidade.clear();
    loc_nu = 0;
}

void ImportarClientes::on_comboBox_cidades_activated(int index)
{
    loc_nu = ui->comboBox_cidades->itemData(index).toInt();
    cidade = ui->comboBox_cidades->itemText(index);
}

void ImportarClientes::on_pushButton_lercsv_clicked()
{
    const QString fileName = Utility::openFileName(this, QStringLiteral("Open CSV file"), QDir::currentPath(),
                                                   QStringLiteral("CSV (*.csv)"));
    // A cancelled file dialog leaves the current preview as it was.
    if (fileName.isEmpty())
        return;
    // A long file is read with the table away from the model: the view
    // would lay itself out again at every line.
    ui->tableView_lista->setModel(nullptr);
    // clear() drops the column titles along with the rows, which is why MostrarCSV() sets them
    // again after each load.
    modelcsv->clear();
    // A last line that ends in ';' is a customer as well.
    Utility::AnalizarCSV(fileName, modelcsv, true);
    MostrarCSV();
}

void ImportarClientes::MostrarCSV()
{
    const QStringList titulos{QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Endereço"),
                              QStringLiteral("Número")};
    // Titles go only to columns the file really gave: a file with two columns gets "Nome" and
    // "Telefone". The order follows the Campo enum.
    for (int c = 0; c < titulos.size() && c < modelcsv->columnCount(); ++c)
        modelcsv->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    // Puts back the model that was taken from the view during the read; without this the table
    // would stay empty.
    ui->tableView_lista->setModel(modelcsv);
}

QString ImportarClientes::campo(int row, int col) const
{
    // A short line has no cell in its last columns.
    const QStandardItem *item = modelcsv->item(row, col);
    // Missing and empty cells both read as empty text here; a caller that must tell them apart has
    // to test the item itself.
    return item ? item->text() : QString();
}

void ImportarClientes::on_pushButton_importar_clicked()
{
    // The preview's cells as they stand (they may have been edited); a
    // blank line holds no customer and nothing to keep.
    QVector<LinhaImportacao> linhas;
    // Runs parallel to linhas and maps an index there to its row in modelcsv, since skipped blank
    // rows make the two differ. Both lists must grow together.
    QVector<int> linhaDoModelo;
    for (int r = 0; r < modelcsv->rowCount(); ++r) {
        bool vazia = true;
        // Stops at the first cell with text; a cell of spaces alone counts as blank.
        for (int c = 0; c < modelcsv->columnCount() && vazia; ++c)
            vazia = campo(r, c).trimmed().isEmpty();
        if (vazia)
            continue;
        LinhaImportacao l;
        // Counted from 1 with blank rows included, so it matches the row's position in the preview
        // and not its index in linhas.
        l.linha = r + 1;
        // One absent cell among the four makes the line incomplete, while a cell that is present
        // but empty does not.
        for (int c = 0; c < kCampos; ++c)
            l.completa = l.completa && modelcsv->item(r, c);
        l.nome = campo(r, Nome);
        l.telefone = campo(r, Telefone);
        l.rua = campo(r, Rua);
        l.numero = campo(r, Numero);
        linhas << l;
        linhaDoModelo << r;
    }

    // An empty file (or one of blank lines) holds no customer: nothing runs
    // and no reject list is asked for.
    if (linhas.isEmpty()) {
        Utility::information(this, kTitulo,
                             QStringLiteral("Nenhum cliente foi importado: o arquivo não tem nenhuma linha de cliente."));
        return;
    }

    // The work runs in a thread of its own on a connection of its own: the
    // screen keeps answering, and Cancel (or a failure) leaves nothing.
    ImportarClientesGravador gravador(linhas, loc_nu, cidade, estado);
    // A range of 0 to 0 shows a busy bar until the first progress signal brings a real total.
    QProgressDialog progresso(QStringLiteral("Lendo clientes e ruas..."), QStringLiteral("Cancelar"), 0, 0, this);
    progresso.setWindowTitle(kTitulo);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(0);
    // By default the dialog resets and closes itself when the value reaches the maximum. Here it
    // has to stay until the thread ends, which may be later than the last progress step.
    progresso.setAutoReset(false);
    progresso.setAutoClose(false);
    // Signals emitted inside executar() come from the worker thread while the dialog lives in this
    // one, so Qt queues them. They are delivered by the event loop below, and the widgets are
    // touched only from this thread.
    connect(&gravador, &ImportarClientesGravador::etapa, &progresso, &QProgressDialog::setLabelText);
    connect(&gravador, &ImportarClientesGravador::progresso, &progresso, [&progresso](int feito, int total) {
        // The maximum goes first, so that the value is judged against the new total and not the
        // old range.
        progresso.setMaximum(total);
        progresso.setValue(feito);
    });
    // The lambda runs in this thread while executar() is busy in the other, so cancelar() must
    // stay callable at the same time as the work. It is only a request: the wait goes on until
    // executar() returns, and the outcome is read from the result, not from the click.
    connect(&progresso, &QProgressDialog::canceled, &gravador, [&gravador]() { gravador.cancelar(); });
    QEventLoop espera;
    std::unique_ptr<QThread> trabalho(QThread::create([&gravador]() { gravador.executar(); }));
    // Connected before start(), so the end of a very short run is not missed: the queued quit() is
    // handled once the loop runs.
    connect(trabalho.get(), &QThread::finished, &espera, &QEventLoop::quit);
    progresso.show();
    trabalho->start();
    espera.exec();
    // finished() is emitted just before the thread really ends. Waiting here keeps the QThread
    // from being destroyed while running, and gravador from being read or destroyed under it.
    trabalho->wait();
    progresso.hide();

    const ResultadoImportacao &resultado = gravador.resultado();
    // Cancelled and failed runs return before the folder dialog, so a reject list is written only
    // for an import that ran to its end.
    if (resultado.fim == ResultadoImportacao::Fim::Cancelado) {
        Utility::information(this, kTitulo, QStringLiteral("Importação cancelada: nenhum cliente foi gravado."));
        return;
    }
    if (resultado.fim == ResultadoImportacao::Fim::Falhou) {
        Utility::critical(this, kTitulo,
                          QStringLiteral("Importação de clientes não concluida!\nNenhum cliente foi gravado.\n%1")
                              .arg(resultado.erro));
        return;
    }

    QList<QString> saida;
    for (int i : resultado.rejeitadas) {
        // rejeitadas holds indexes into linhas. With preview rows 0 and 2 filled and row 1 blank,
        // linhaDoModelo is {0, 2}, so rejected index 1 leads back to row 2.
        const int r = linhaDoModelo.at(i);
        // The four-argument arg() replaces all markers in one pass, so a "%1" typed inside a name
        // is not expanded again.
        saida << QStringLiteral("%1; %2; %3; %4\n").arg(campo(r, Nome), campo(r, Telefone), campo(r, Rua), campo(r, Numero));
    }
    const bool gravado = gravarTexto(saida);

    // What did not fit its column is stored cut: the operator is told which.
    QString cortes;
    if (!resultado.cortes.isEmpty()) {
        constexpr int kMostrados = 20;
        // With 23 cuts the message lists the first 20 and ends with "... e mais 3".
        cortes = QStringLiteral("\n\nCortados ao tamanho do cadastro:\n")
            + resultado.cortes.mid(0, kMostrados).join(QLatin1Char('\n'));
        if (resultado.cortes.size() > kMostrados)
            cortes += QStringLiteral("\n... e mais %1").arg(resultado.cortes.size() - kMostrados);
    }
    if (gravado) {
        // What the transaction wrote and what went to the file, as counted
        // when they were written.
        QString texto = resultado.clientesNovos > 0 || resultado.enderecosNovos > 0
            ? QStringLiteral("Importação de clientes concluida!\nForam gravados %1 cliente(s) novo(s) e %2 "
                             "endereço(s).")
                  .arg(resultado.clientesNovos)
                  .arg(resultado.enderecosNovos)
            : QStringLiteral("Nenhum cliente foi importado: nenhum cliente novo nem endereço novo foi gravado.");
        if (!saida.isEmpty())
            texto += QStringLiteral("\n%1 linha(s) não importada(s) em usuarios.txt.").arg(saida.size());
        Utility::information(this, kTitulo, texto + cortes);
        return;
    }
    // Here the import itself has ended and only the reject list is missing, so the message still
    // tells how many customers and addresses were stored.
    QString texto = QStringLiteral("Importação de clientes não concluida!\n"
                                   "A lista de clientes não importados (usuarios.txt) não foi gravada.");
    if (resultado.clientesNovos > 0 || resultado.enderecosNovos > 0)
        texto += QStringLiteral("\nForam gravados %1 cliente(s) novo(s) e %2 endereço(s).")
                     .arg(resultado.clientesNovos)
                     .arg(resultado.enderecosNovos);
    Utility::critical(this, kTitulo, texto + cortes);
}

// Stores the one formatted phone number as both fone and celular. QSqlQuery built without a
// database works on the default connection, so that is where the row goes.
int ImportarClientes::inserirCliente(const QString &nome, const QString &telefone)
{
    const QString fone = Utility::formatPhoneNumber(telefone);
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into cliente (nome, fone, celular, email, obscliente, rg, cpf, nasc, cadastro)"
                                 " values (:nome, :fone, :celular, '', '', '', '', 0, :cadastro)"));
    query.bindValue(QStringLiteral(":nome"), texto(nome));
    query.bindValue(QStringLiteral(":fone"), fone);
    query.bindValue(QStringLiteral(":celular"), fone);
    query.bindValue(QStringLiteral(":cadastro"), Clock::epoch());
    if (!QueryUtility::exec(query)) {
        qWarning() << "nao inseriu cliente" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Takes street, district, postcode and both location numbers from the first row of endereco, whose
// columns must follow RuaCol; further rows are ignored. Only the house number, city and state come
// from the caller. With no street row it returns 0 without touching the database.
int ImportarClientes::inserirEndereco(int id, const QString &numero, const QString &nomeCidade, const QString &ufe,
                                      QSqlQueryModel *endereco)
{
    if (!endereco || endereco->rowCount() < 1)
        return 0;
    auto rua = [endereco](int c) { return endereco->index(0, c).data(); };
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into endereco (id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado, bai_nu_sequencial,"
        " log_nu_sequencial, id_ruacondo, numruacondo, ativo) values (:id, :rua, :numero, '', 0, :bairro, :cep,"
        " :cidade, :estado, :bai_nu, :log_nu, 0, '', 1)"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":rua"), texto(rua(RuaNome).toString()));
    query.bindValue(QStringLiteral(":numero"), texto(numero));
    query.bindValue(QStringLiteral(":bairro"), texto(rua(RuaBairro).toString()));
    query.bindValue(QStringLiteral(":cep"), texto(rua(RuaCep).toString()));
    query.bindValue(QStringLiteral(":cidade"), texto(nomeCidade));
    query.bindValue(QStringLiteral(":estado"), texto(ufe));
    query.bindValue(QStringLiteral(":bai_nu"), rua(RuaBaiNu).toInt());
    query.bindValue(QStringLiteral(":log_nu"), rua(RuaLogNu).toInt());
    if (!QueryUtility::exec(query)) {
        qWarning() << "nao inseriu " << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

// Returns true only when the whole list reached the file; a cancelled folder dialog counts as not
// written, and the caller words its final message by this.
bool ImportarClientes::gravarTexto(const QList<QString> &lista)
{
    const QString pasta = Utility::existingDirectory(this, QStringLiteral("Escolha diretório para gravar usuarios.txt"),
                                                     QDir::currentPath());
    // No folder chosen: nothing is written anywhere else in its place.
    if (pasta.isEmpty())
        return false;
    QFile file(QStringLiteral("%1/usuarios.txt").arg(QDir::toNativeSeparators(pasta)));
    // Truncate replaces a usuarios.txt already in that folder, and Text turns each "\n" into the
    // platform's line ending.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Você não tem permissão para gravar o arquivo"));
        qDebug() << " Could not open file for writing";
        return false;
    }
    QTextStream out(&file);
    for (const QString &linha : lista)
        out << linha;
    // The stream buffers its output, so a full disk may show up only once the buffer is written;
    // the status tested before this would prove nothing.
    out.flush();
    // Taken before close(), which can reset the file's error state.
    const bool ok = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    if (!ok)
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro ao gravar o arquivo usuarios.txt"));
    return ok;
}
