/*
 * Lets the operator add or correct the neighbourhoods and streets of one city, together with the
 * fee or distance of a new street. SetValues has to run after construction to load the shop, the
 * states and the cities. From then on loc_nu holds the city, and a click in either list sets
 * bai_nu and log_nu, where 0 means that nothing is picked and a save inserts. Each save runs in
 * one transaction, then clears the form and reads the lists again. bairronovo and ruanova carry to
 * the save whether a delivery row is due.
 */
#include "delivery/inserirruas.h"
#include "ui_inserirruas.h"

#include "app/advancedfilter.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/textutils.h"
#include "delivery/basecep.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// The filter field is polled at this interval, so the lists follow the typing by at most about a
// second.
constexpr int kSearchMs = 1000;
constexpr int kMaxBairros = 30;
constexpr int kMaxBairroAbrev = 36;
// The shop record's columns (QueryUtility::LerLoja).
enum { LojaCidade = 4, LojaEstado = 5 };
// Street list columns.
enum { RuaTipo = 0, RuaNome = 1, RuaBairro = 2, RuaCep = 3, RuaChave = 4, RuaChaveBairro = 5, RuaKm = 6 };

const QString kErroGravacao = QStringLiteral("Erro na gravação de dados!");
const QString kErroValor = QStringLiteral("Erro de digitação no valor!");

// A distance typed with a point or a comma; nothing for anything else.
std::optional<double> lerKm(QString texto)
{
    texto = Utility::FloatNumber(texto.trimmed());
    bool ok = false;
    const double km = QLocale::c().toDouble(texto, &ok);
    // Negative input is refused because -1 has a meaning of its own in this dialog: a distance
    // still to be measured.
    if (!ok || km < 0)
        return std::nullopt;
    return km;
}
} // namespace

// Prepares the form, the models and the timer, but reads nothing from the database; the lists stay
// empty until SetValues.
InserirRuas::InserirRuas(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::InserirRuas)
{
    ui->setupUi(this);
    // Without window flags the dialog is an ordinary widget, so given a parent it is placed inside
    // it instead of opening as a window of its own.
    setWindowFlags(Qt::WindowFlags());

    // The models belong to the dialog and live as long as it does; later reads refill the same
    // objects, so the views and combo boxes can keep pointing at them.
    model_bairros = new QSqlQueryModel(this);
    model_estados = new QSqlQueryModel(this);
    combocidades = new QSqlQueryModel(this);
    combotipolog = new QSqlQueryModel(this);
    table_ruas = new QSqlQueryModel(this);
    loja = new QSqlQueryModel(this);
    ui->tableView_ruas->setItemDelegateForColumn(RuaKm, new NumberFormatDelegate(ui->tableView_ruas));

    // In distance mode a street's delivery row holds its distance, not a fee.
    if (!modoBairro()) {
        ui->label->setText(QStringLiteral("Distância (km)"));
        ui->lineEdit_taxaentrega->setPlaceholderText(QStringLiteral("km"));
        ui->lineEdit_taxaentrega->setToolTip(QStringLiteral("Vazio: distância a medir"));
    }

    connect(&spooler, &QTimer::timeout, this, &InserirRuas::spoolerTimeout);
    spooler.start(kSearchMs);
    on_pushButton_limpar_clicked();
}

InserirRuas::~InserirRuas()
{
    delete ui;
}

// Bit value 4 of config selects fees per neighbourhood: 5 has it, 3 does not. Without it each
// street carries a distance.
bool InserirRuas::modoBairro() const
{
    return (config & 4) != 0;
}

// Loads in order of dependence: the shop gives the state to select, the state gives the cities,
// and the city gives the lists. A failed read is logged and the dialog goes on with what it has.
void InserirRuas::SetValues(Login *conexao)
{
    conn = conexao;
    if (!QueryUtility::LerLoja(conn, loja))
        qWarning() << "InserirRuas: a loja não pôde ser lida";
    if (!QueryUtility::LerEstados(model_estados))
        qWarning() << "InserirRuas: os estados não puderam ser lidos";
    const QString ufLoja = loja->rowCount() > 0 ? loja->index(0, LojaEstado).data().toString() : QString();
    const QString cidadeLoja = loja->rowCount() > 0 ? loja->index(0, LojaCidade).data().toString() : QString();

    ui->comboBox_estado->clear();
    // The text shown comes from column 0 and the state's code from column 1; the code is what
    // findData and LerCidades work with.
    for (int i = 0; i < model_estados->rowCount(); ++i)
        ui->comboBox_estado->addItem(model_estados->index(i, 0).data().toString(), model_estados->index(i, 1).data());
    ui->comboBox_estado->setCurrentIndex(
        ui->comboBox_estado->findData(ufLoja, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));

    lertiposlogr(combotipolog);
    ui->comboBox_tipolog->setModel(combotipolog);

    if (!QueryUtility::LerCidades(ui->comboBox_estado->currentData().toString(), combocidades))
        qWarning() << "InserirRuas: as cidades não puderam ser lidas";
    ui->comboBox_cidade->setModel(combocidades);
    const int linha = ui->comboBox_cidade->findText(cidadeLoja, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->comboBox_cidade->setCurrentIndex(linha);
    // Setting the index from code does not emit activated, so the slot is called by hand. When the
    // shop's city is not in the list, linha is -1 and the slot leaves loc_nu at 0.
    on_comboBox_cidade_activated(linha);
    mostrarIds();
}

void InserirRuas::mostrarIds()
{
    ui->label_bainu->setText(QString::number(bai_nu));
    ui->label_lognu->setText(QString::number(log_nu));
    ui->label_locnu->setText(QString::number(loc_nu));
}

// Reads with the current filter and city. If the query fails the table keeps its former rows,
// because lerruas touches the model only after the query has run.
void InserirRuas::mostrarRuas()
{
    if (!lerruas(str_filtro, loc_nu, table_ruas))
        qWarning() << "InserirRuas: ruas não lidas";
    ui->tableView_ruas->setModel(table_ruas);
}

void InserirRuas::mostrarBairros()
{
    if (!QueryUtility::LerBairros(str_filtro, loc_nu, model_bairros, kMaxBairros))
        qWarning() << "InserirRuas: bairros não lidos";
    model_bairros->setHeaderData(0, Qt::Horizontal, QStringLiteral("Bairro"));
}

// The fee (or distance) belongs to a new street; with fees per neighbourhood
// only a neighbourhood without a fee row takes one.
void InserirRuas::ajustarCampoTaxa()
{
    // A bairronovo of -1, from a failed read, closes the field too in neighbourhood mode: a fee is
    // not asked for when it is unknown whether one exists.
    ui->lineEdit_taxaentrega->setEnabled(log_nu == 0 && (!modoBairro() || bairronovo == 0));
}

// ---- state and city --------------------------------------------------------------------

void InserirRuas::on_comboBox_estado_activated(const QString &)
{
    // Emptied first, so that a failed read does not leave the former state's cities on offer.
    // loc_nu and the two lists change only when a city is activated.
    combocidades->clear();
    if (!QueryUtility::LerCidades(ui->comboBox_estado->currentData().toString(), combocidades))
        qWarning() << "InserirRuas: as cidades não puderam ser lidas";
    ui->comboBox_cidade->setModel(combocidades);
}

void InserirRuas::on_comboBox_cidade_activated(int row)
{
    ui->lineEdit_filtro->clear();
    // SetValues passes -1 for a city it did not find; that gives an empty state and loc_nu 0
    // instead of a read outside the model.
    const bool existe = row >= 0 && row < combocidades->rowCount();
    str_estado = existe ? combocidades->index(row, 1).data().toString() : QString();
    loc_nu = existe ? combocidades->index(row, 2).data().toInt() : 0;
    ui->label_locnu->setText(QString::number(loc_nu));

    mostrarBairros();
    ui->tableView_bairro->setModel(model_bairros);
    // Column 1 holds the neighbourhood's key. It is hidden from the operator but still read from
    // the model when a row is clicked.
    ui->tableView_bairro->hideColumn(1);

    if (!lerruas(QString(), loc_nu, table_ruas))
        qWarning() << "InserirRuas: ruas não lidas";
    const QStringList titulos{QStringLiteral("Tipo"), QStringLiteral("Nome"), QStringLiteral("Bairro"),
                              QStringLiteral("CEP")};
    for (int c = 0; c < titulos.size(); ++c)
        table_ruas->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    // The column holds the street's distance in both fee modes.
    table_ruas->setHeaderData(RuaKm, Qt::Horizontal, QStringLiteral("Distância (km)"));
    // The view has no columns to hide before it has the model, so this comes ahead of the
    // hideColumn calls. Both hidden keys are needed by the click handler.
    ui->tableView_ruas->setModel(table_ruas);
    ui->tableView_ruas->hideColumn(RuaChave);
    ui->tableView_ruas->hideColumn(RuaChaveBairro);
    ui->tableView_ruas->resizeColumnsToContents();
}

// Compares the field with the filter last used, so an unchanged text costs no query and several
// keystrokes between two ticks cost a single reading.
void InserirRuas::spoolerTimeout()
{
    const QString texto = ui->lineEdit_filtro->text();
    if (texto == str_filtro)
        return;
    str_filtro = texto;
    mostrarRuas();
    mostrarBairros();
}

// ---- picking ---------------------------------------------------------------------------

void InserirRuas::on_tableView_ruas_clicked(const QModelIndex &index)
{
    // Starts from a blank form so nothing of an earlier pick is mixed with this one. A click on
    // the distance column falls to the default case and therefore just clears the form.
    on_pushButton_limpar_clicked();
    if (!index.isValid())
        return;
    // The view shows table_ruas directly, without a proxy, so the clicked row is also the model's
    // row.
    auto celula = [&](int col) { return table_ruas->index(index.row(), col).data(); };
    // The clicked column decides what is edited. The neighbourhood column picks only the
    // neighbourhood and leaves log_nu at 0, so the street button inserts a new street there; type,
    // name or CEP picks the street itself for an update.
    switch (index.column()) {
    case RuaBairro:
        bai_nu = celula(RuaChaveBairro).toInt();
        log_nu = 0;
        ui->lineEdit_bairro->setText(celula(RuaBairro).toString());
        ui->label_bairro->setText(celula(RuaBairro).toString());
        ui->lineEdit_taxaentrega->clear();
        ui->pushButton_bairro->setText(QStringLiteral("Atualizar Bairro"));
        // Has to be read before ajustarCampoTaxa, which uses it to open or close the fee field.
        bairronovo = LerBairroEntrega(bai_nu);
        break;
    case RuaTipo:
    case RuaNome:
    case RuaCep:
        // A type missing from the list gives -1, which leaves the combo box without a selection.
        ui->comboBox_tipolog->setCurrentIndex(ui->comboBox_tipolog->findText(
            celula(RuaTipo).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        ui->label_bairro->setText(celula(RuaBairro).toString());
        log_nu = celula(RuaChave).toInt();
        bai_nu = celula(RuaChaveBairro).toInt();
        ui->lineEdit_bairro->setText(celula(RuaBairro).toString());
        ui->lineEdit_rua->setText(celula(RuaNome).toString());
        ui->lineEdit_cep->setText(celula(RuaCep).toString());
        ui->lineEdit_taxaentrega->clear();
        ui->pushButton->setText(QStringLiteral("Atualizar Rua"));
        ui->pushButton_bairro->setText(QStringLiteral("Atualizar Bairro"));
        bairronovo = LerBairroEntrega(bai_nu);
        break;
    default:
        return;
    }
    mostrarIds();
    ajustarCampoTaxa();
}

// Changes the neighbourhood but not log_nu or the street fields. A street typed beforehand can so
// be given its neighbourhood, and a street picked for editing stays picked.
void InserirRuas::on_tableView_bairro_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    bai_nu = model_bairros->index(index.row(), 1).data().toInt();
    ui->label_bainu->setText(QString::number(bai_nu));
    const QString nome = model_bairros->index(index.row(), 0).data().toString();
    ui->lineEdit_bairro->setText(nome);
    ui->label_bairro->setText(nome);
    ui->pushButton_bairro->setText(QStringLiteral("Atualizar Bairro"));
    bairronovo = LerBairroEntrega(bai_nu);
    ajustarCampoTaxa();
}

// Returns the form to "insert", while the city and the filter stay. bairronovo keeps its old
// value, which does no harm: a street cannot be saved with bai_nu at 0, and each click that sets
// bai_nu reads bairronovo again.
void InserirRuas::on_pushButton_limpar_clicked()
{
    ui->pushButton->setText(QStringLiteral("Inserir Nova Rua"));
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    ui->lineEdit_cep->clear();
    ui->lineEdit_taxaentrega->clear();
    ui->lineEdit_taxaentrega->setEnabled(true);
    ui->label_bairro->setText(QStringLiteral("Bairro"));
    ui->pushButton_bairro->setText(QStringLiteral("Ins. Novo Bairro"));
    bai_nu = 0;
    log_nu = 0;
    ui->label_bainu->setText(QStringLiteral("0"));
    ui->label_lognu->setText(QStringLiteral("0"));
}

void InserirRuas::on_pushButton_cancelar_clicked()
{
    close();
}

// ---- saving a neighbourhood ----------------------------------------------------------

void InserirRuas::on_pushButton_bairro_clicked()
{
    const QString nome = ui->lineEdit_bairro->text();
    if (nome.trimmed().isEmpty()) {
        Utility::information(this, QStringLiteral("Inserir/Editar Bairros"), QStringLiteral("Favor digitar o nome do bairro!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Confirma gravar bairro?"), nome, this))
        return;

    // Taken before the search by name, since both that search and a newly drawn key may change
    // bai_nu.
    const int baiAntes = bai_nu;
    for (int r = 0; r < model_bairros->rowCount(); ++r) {
        // A name that matches a listed neighbourhood switches to its key, so the save updates that
        // row instead of adding a second one. With no match bai_nu stays as it was: a picked
        // neighbourhood is renamed, and 0 leads to an insert.
        if (Utility::CompareString(model_bairros->index(r, 0).data().toString(), nome)) {
            bai_nu = model_bairros->index(r, 1).data().toInt();
            qDebug() << "achou bairro" << bai_nu;
            break;
        }
    }

    bool ok = false;
    {
        // The inner block ends the transaction before a message box opens, so it is not held while
        // the operator reads.
        Transaction transacao;
        ok = transacao.ok();
        if (ok && bai_nu != 0) {
            ok = GravaBairro(1, bai_nu, loc_nu, nome, str_estado);
            qDebug() << "GravaBairro atualizado " << ok;
        } else if (ok) {
            // A key of 0 means none could be obtained; the insert is then skipped and the save
            // fails.
            bai_nu = LeCodigoBairro();
            ok = bai_nu != 0 && GravaBairro(0, bai_nu, loc_nu, nome, str_estado);
            qDebug() << "GravaBairro novo " << bai_nu << ok;
            // Its range starts empty and takes the first street's CEP.
            ok = ok && GravaFaixaBairro(0, bai_nu, 0, 0);
        }
        if (ok)
            ok = transacao.commit();
        else
            transacao.rollback();
    }
    if (!ok) {
        // A key drawn inside the rolled-back transaction names no row.
        bai_nu = baiAntes;
        mostrarIds();
        Utility::critical(this, QStringLiteral("Inserir/Editar Bairros"), kErroGravacao);
        return;
    }
    bai_nu = 0;
    log_nu = 0;
    on_pushButton_limpar_clicked();
    // Both lists are read again, because the street list shows the neighbourhood's name as well.
    mostrarRuas();
    mostrarBairros();
}

// ---- saving a street ---------------------------------------------------------------------

void InserirRuas::on_pushButton_clicked()
{
    if (bai_nu == 0) {
        Utility::information(this, QStringLiteral("Inserir nova rua"), QStringLiteral("Favor selecionar Bairro!!!"));
        return;
    }
    const QString nomeBairro = ui->label_bairro->text();
    const QString rua = ui->lineEdit_rua->text();
    const QString cepRua = ui->lineEdit_cep->text();
    const QString tipo = ui->comboBox_tipolog->currentText();
    const QString digitado = ui->lineEdit_taxaentrega->text().trimmed();
    // Fixed here because log_nu receives the new street's key further down, after which it no
    // longer tells an insert from an update.
    const bool novaRua = log_nu == 0;

    // What the new street's delivery row will hold: the fee (fees per
    // neighbourhood, when its neighbourhood has none yet) or the distance.
    QString v;
    QString linhaValor;
    bool gravaValor = false;
    if (modoBairro()) {
        QString motivo;
        // An empty field counts as zero for the moment, so that a street that takes no fee can be
        // saved without one.
        const std::optional<Money> taxa =
            digitado.isEmpty() ? std::optional<Money>(Money()) : Money::parse(digitado, &motivo);
        if (!taxa || taxa->isNegative()) {
            Utility::information(this, QStringLiteral("Inserir/Editar Rua"),
                                 motivo.isEmpty() ? kErroValor : kErroValor + QLatin1Char('\n') + motivo);
            return;
        }
        gravaValor = novaRua && bairronovo == 0;
        // Where a fee will be written, a blank is refused but a typed 0 is accepted: free delivery
        // has to be stated.
        if (gravaValor && digitado.isEmpty()) {
            Utility::information(this, QStringLiteral("Inserir/Editar Rua"), kErroValor);
            return;
        }
        v = taxa->toPlain();
        if (gravaValor)
            linhaValor = QStringLiteral("\nTaxa de Entrega: R$%1").arg(v);
    } else {
        // An empty field marks the street for a new lookup (-1).
        std::optional<double> km = -1.0;
        if (!digitado.isEmpty())
            km = lerKm(digitado);
        if (!km) {
            Utility::information(this, QStringLiteral("Inserir/Editar Rua"), kErroValor);
            return;
        }
        gravaValor = novaRua;
        // Written with a point and two decimals whatever the system's language: 2.5 gives "2.50"
        // and an empty field "-1.00". GravarTaxaEntrega reads it back under the same convention.
        v = QString::number(*km, 'f', 2);
        if (gravaValor && *km >= 0)
            linhaValor = QStringLiteral("\nDistância: %1 km").arg(v);
    }

    if (rua.isEmpty())
        return;
    static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
    // Only bare digits pass here: "12345678" is accepted and "12345-678" is not. An empty CEP is
    // allowed.
    if (!cepRua.isEmpty() && !oitoDigitos.match(cepRua).hasMatch()) {
        Utility::information(this, QStringLiteral("Inserir/Editar Rua"), QStringLiteral("O CEP deve ter 8 dígitos!"));
        return;
    }

    const QString pergunta =
        QStringLiteral("%1 %2\n\nBairro %3\n\nCEP %4").arg(tipo, rua, nomeBairro, cepRua) + linhaValor;
    if (!Utility::confirm_btn(QStringLiteral("Confirma nova rua?"), pergunta, this))
        return;

    const int logAntes = log_nu;
    bool ok = false;
    {
        // The street, its neighbourhood's CEP range and the delivery row are saved together. Each
        // step runs only if the ones before it succeeded, and a single failure rolls all of them
        // back.
        Transaction transacao;
        ok = transacao.ok();
        if (ok) {
            if (!novaRua) {
                // Must be set before GravarTaxaEntrega, which writes a delivery row only when this
                // is 1.
                ruanova = 0;
                ok = GravaRua(1, log_nu, str_estado, loc_nu, rua, bai_nu, cepRua, tipo);
            } else {
                ruanova = 1;
                // Kept in the member because GravarTaxaEntrega uses it as the key of the street's
                // delivery row.
                log_nu = LeCodigoRua();
                ok = log_nu != 0 && GravaRua(0, log_nu, str_estado, loc_nu, rua, bai_nu, cepRua, tipo);
            }
        }
        // An updated street stays in its own neighbourhood, whichever was
        // picked meanwhile: that is the range its CEP belongs to.
        ok = ok && atualizarFaixa(novaRua ? bai_nu : bairroDaRua(log_nu), cepRua);
        // Comes after the street, whose key the row in distance mode refers to.
        ok = ok && GravarTaxaEntrega(v);
        if (ok)
            ok = transacao.commit();
        else
            transacao.rollback();
    }
    if (!ok) {
        // A key drawn inside the rolled-back transaction names no row: a
        // second press must insert again, not update a missing street.
        log_nu = logAntes;
        mostrarIds();
        Utility::critical(this, QStringLiteral("Inserir/Editar Rua"), kErroGravacao);
        return;
    }
    on_pushButton_limpar_clicked();
    bai_nu = 0;
    log_nu = 0;
    // Clearing the model removes its columns, and with them the view's record of which were
    // hidden; that is why the two key columns are hidden again after the reading.
    table_ruas->clear();
    mostrarRuas();
    ui->tableView_ruas->hideColumn(RuaChave);
    ui->tableView_ruas->hideColumn(RuaChaveBairro);
    mostrarIds();
}

// Gives the neighbourhood stored with the street, not the one selected on screen. It is 0 when the
// street is not found or the query fails, and atualizarFaixa then leaves the ranges alone.
int InserirRuas::bairroDaRua(int log_nu_seq)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select bai_nu_sequencial_ini from log_logradouro where log_nu_sequencial=:log_nu"));
    query.bindValue(QStringLiteral(":log_nu"), log_nu_seq);
    if (QueryUtility::exec(query) && query.next())
        return query.value(0).toInt();
    qDebug() << "bairroDaRua" << query.lastError().text();
    return 0;
}

bool InserirRuas::atualizarFaixa(int bairro, const QString &cepRua)
{
    // A street without a CEP says nothing about the range.
    const int c = cepRua.toInt();
    // Returns true because there is nothing to do, and false would roll back the whole save.
    if (c <= 0 || bairro == 0)
        return true;
    int s = 0, e = 0;
    // A range that cannot be read stops the save, as widening from unknown limits could overwrite
    // the real ones.
    if (!LeCepFaixaBairro(bairro, &s, &e))
        return false;
    bool mudou = false;
    if (s == 0 && e == 0) {
        // An empty range (a neighbourhood created here) starts at this CEP.
        s = e = c;
        mudou = true;
    }
    // The range only grows. From 12345100 to 12345200, a CEP of 12345050 moves the start and
    // 12345300 the end, while 12345150 changes nothing and costs no write.
    if (c < s) {
        s = c;
        mudou = true;
    }
    if (c > e) {
        e = c;
        mudou = true;
    }
    if (!mudou)
        return true;
    const bool ok = GravaFaixaBairro(1, bairro, s, e);
    qDebug() << "GravaFaixaBairro" << ok << s << e;
    return ok;
}

bool InserirRuas::GravarTaxaEntrega(const QString &entrega)
{
    // Only a new street takes a delivery row; with fees per neighbourhood,
    // only when its neighbourhood has no fee yet.
    if (ruanova != 1)
        return true;
    // Any bairronovo other than 0 skips the insert, including the -1 of a failed read, so a second
    // fee row is not added on a doubtful answer.
    if (modoBairro())
        return bairronovo != 0 || GravaEntregaBairro(loc_nu, bai_nu, entrega);
    // Street by street, the text is the distance in km.
    const double km = QLocale::c().toDouble(entrega);
    return GravaEntregaRua(log_nu, km);
}

// ---- statements ----------------------------------------------------------------------------

void InserirRuas::lertiposlogr(QSqlQueryModel *model)
{
    // If the query fails the model is left as it was and the type list simply does not change.
    QSqlQuery query;
    if (!QueryUtility::exec(query, QStringLiteral("select tipologradouro from log_tipo_logr"))) {
        qDebug() << "lertiposlogr" << query.lastError().text();
        return;
    }
    model->setQuery(query);
}

void InserirRuas::lerbairros(int loc_nu_seq, const QString &filtro, QSqlQueryModel *model)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtro, QStringLiteral("bai_no"));
    QSqlQuery query;
    // The word filter supplies a piece of SQL that must be in the text before prepare, while its
    // values can be bound only afterwards.
    query.prepare(QStringLiteral("select bai_no, bai_nu_sequencial from log_bairro where loc_nu_sequencial=:loc_nu "
                                 "and %1 order by bai_no")
                      .arg(nome.condition));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu_seq);
    nome.bind(query);
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerbairros" << query.lastError().text();
        return;
    }
    model->setQuery(query);
}

// Finds up to 50 streets of the city whose name, neighbourhood or CEP matches the filter. Returns
// false, with the model untouched, when the query fails.
bool InserirRuas::lerruas(const QString &filtro, int loc_nu_seq, QSqlQueryModel *model)
{
    const Utility::WordFilter nome = Utility::AdvancedFilter(filtro, QStringLiteral("log_logradouro.log_no"));
    const Utility::WordFilter bairro = Utility::AdvancedFilter(filtro, QStringLiteral("log_bairro.bai_no"));
    QSqlQuery query;
    // The order of the selected columns is the order of the Rua constants at the top and must
    // change together with them. The distance comes from a subquery limited to one row, so a
    // street appears once however many delivery rows it has, and with an empty distance when it
    // has none.
    query.prepare(QStringLiteral(
                      "select log_logradouro.log_tipo_logradouro, log_logradouro.log_no, log_bairro.bai_no, "
                      "log_logradouro.cep, log_logradouro.log_nu_sequencial, log_logradouro.bai_nu_sequencial_ini, "
                      "(select entrega_ruas.valor from entrega_ruas "
                      "where entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial limit 1) as valor "
                      "from log_logradouro inner join log_bairro "
                      "on log_bairro.bai_nu_sequencial=log_logradouro.bai_nu_sequencial_ini "
                      "where log_logradouro.loc_nu_sequencial=:loc_nu and (%1 or %2 or log_logradouro.cep like :cep) "
                      "order by log_bairro.bai_no, log_logradouro.log_no limit 50")
                      .arg(nome.condition, bairro.condition));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu_seq);
    // The CEP matches on any part: "345" finds 12345678. An empty filter gives "%%", which accepts
    // every CEP that is not null.
    query.bindValue(QStringLiteral(":cep"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    nome.bind(query);
    bairro.bind(query);
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerruas" << query.lastError().text();
        return false;
    }
    // The query handed over has already run, which is how a statement with bound values reaches
    // the model.
    model->setQuery(query);
    return true;
}

// modo 0 inserts; any other value updates the name and its abbreviation only, and then loc_nu_seq
// and ufe are not used.
bool InserirRuas::GravaBairro(int modo, int bai_nu_seq, int loc_nu_seq, const QString &Bairro, const QString &ufe)
{
    QSqlQuery query;
    if (modo == 0) {
        query.prepare(QStringLiteral("insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no, "
                                     "bai_no_abrev) values (:bai_nu, :ufe, :loc_nu, :bai_no, :abrev)"));
        query.bindValue(QStringLiteral(":ufe"), ufe);
        query.bindValue(QStringLiteral(":loc_nu"), loc_nu_seq);
    } else {
        query.prepare(QStringLiteral("update log_bairro set bai_no=:bai_no, bai_no_abrev=:abrev "
                                     "where bai_nu_sequencial=:bai_nu"));
    }
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu_seq);
    query.bindValue(QStringLiteral(":bai_no"), Bairro);
    // The abbreviation column is narrower than the name.
    query.bindValue(QStringLiteral(":abrev"), Bairro.left(kMaxBairroAbrev));
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "GravaBairro" << query.lastError().text();
    return false;
}

// modo 0 inserts; any other value updates the row with this key. An update ignores the
// neighbourhood, city and state passed in, so a street cannot move to another neighbourhood this
// way.
bool InserirRuas::GravaRua(int modo, int log_nu_seq, const QString &ufe, int loc_nu_seq, const QString &rua,
                           int bai_nu_seq, const QString &cep, const QString &tipo)
{
    QSqlQuery query;
    if (modo == 0) {
        query.prepare(QStringLiteral(
            "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
            "bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento, log_status_tipo_log, ind_uop, "
            "ind_gru) values (:log_nu, :ufe, :loc_nu, :log_no, :log_nome, :bai_nu, :cep, :tipo, :sem_acento, 'S', "
            "'N', 'N')"));
        query.bindValue(QStringLiteral(":ufe"), ufe);
        query.bindValue(QStringLiteral(":loc_nu"), loc_nu_seq);
        query.bindValue(QStringLiteral(":bai_nu"), bai_nu_seq);
        query.bindValue(QStringLiteral(":sem_acento"), Utility::StrSemAcento(rua));
    } else {
        query.prepare(QStringLiteral("update log_logradouro set log_no=:log_no, log_nome=:log_nome, cep=:cep, "
                                     "log_tipo_logradouro=:tipo where log_nu_sequencial=:log_nu"));
    }
    query.bindValue(QStringLiteral(":log_nu"), log_nu_seq);
    query.bindValue(QStringLiteral(":log_no"), rua);
    // The full name joins type and name: "Rua" and "das Flores" give "Rua das Flores".
    // ImportarRuas compares this column, trimmed, to tell whether a street is already there; the
    // trim matters when the type is empty and the text begins with the space.
    query.bindValue(QStringLiteral(":log_nome"), tipo + QLatin1Char(' ') + rua);
    query.bindValue(QStringLiteral(":cep"), cep);
    query.bindValue(QStringLiteral(":tipo"), tipo);
    if (!QueryUtility::exec(query)) {
        qDebug() << "GravaRua" << query.lastError().text();
        return false;
    }
    // An update that matches no street (one removed meanwhile) saved nothing.
    if (modo != 0) {
        // Asks for the row itself instead of the number of rows affected, because some servers
        // count only rows whose values changed, and saving a street unaltered would then look like
        // a failure.
        QSqlQuery existe;
        existe.prepare(QStringLiteral("select count(*) from log_logradouro where log_nu_sequencial=:log_nu"));
        existe.bindValue(QStringLiteral(":log_nu"), log_nu_seq);
        if (!QueryUtility::exec(existe) || !existe.next() || existe.value(0).toInt() == 0) {
            qDebug() << "GravaRua: rua inexistente" << log_nu_seq;
            return false;
        }
    }
    return true;
}

// Called inside the saving transaction, right before the insert that uses the key; the caller
// treats 0 as a failure.
int InserirRuas::LeCodigoBairro()
{
    return BaseCep::proximoCodigoBairro();
}

int InserirRuas::LeCodigoRua()
{
    return BaseCep::proximoCodigoRua();
}

void InserirRuas::LeCepMinMaxBairro(int bai_nu_seq, int *min, int *max)
{
    *min = 0;
    *max = 0;
    QSqlQuery query;
    // The cast makes the comparison numeric, and coalesce turns the null of a neighbourhood
    // without streets into 0. A failed query also leaves both limits at 0.
    query.prepare(QStringLiteral("select coalesce(min(cast(cep as unsigned)), 0), coalesce(max(cast(cep as unsigned)), 0) "
                                 "from log_logradouro where bai_nu_sequencial_ini=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu_seq);
    if (QueryUtility::exec(query) && query.next()) {
        *min = query.value(0).toInt();
        *max = query.value(1).toInt();
    }
}

bool InserirRuas::LeCepFaixaBairro(int bai_nu_seq, int *cepmin, int *cepmax)
{
    return BaseCep::lerFaixaBairro(bai_nu_seq, cepmin, cepmax);
}

bool InserirRuas::GravaFaixaBairro(int modo, int bai_nu_seq, int cepmin, int cepmax)
{
    return BaseCep::gravarFaixaBairro(modo, bai_nu_seq, cepmin, cepmax);
}

bool InserirRuas::GravaEntregaRua(int log_nu_seq, double km)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual, extra) "
                                 "values (:log_nu, :km, 1, 0, 0)"));
    query.bindValue(QStringLiteral(":log_nu"), log_nu_seq);
    // Any negative distance is stored as exactly -1, the mark for a street still to be measured.
    // The row starts active, with percentual and extra at 0.
    query.bindValue(QStringLiteral(":km"), km < 0 ? -1.0 : km);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "GravaEntregaRua" << query.lastError().text();
    return false;
}

// Answers whether the neighbourhood has a fee row: 0 for none, 1 for some, -1 when the query
// failed. Callers keep the three apart, since only 0 allows a new fee.
int InserirRuas::LerBairroEntrega(int bairro)
{
    QSqlQuery query;
    // The inner limit stops at the first match, so three rows still count as 1.
    query.prepare(QStringLiteral("select count(*) from (select id_entrega from entrega "
                                 "where bai_nu_sequencial=:bairro limit 1) as uma"));
    query.bindValue(QStringLiteral(":bairro"), bairro);
    if (QueryUtility::exec(query) && query.next())
        return query.value(0).toInt();
    qDebug() << "LerBairroEntrega" << query.lastError().text();
    return -1;
}

// Inserts without looking for an existing row; GravarTaxaEntrega calls it only when bairronovo is
// 0. The new row starts active, with percentual and extra at 0.
bool InserirRuas::GravaEntregaBairro(int loc_nu_seq, int bai_nu_seq, const QString &valor)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo, percentual, "
                                 "extra) values (:bai_nu, :loc_nu, :valor, 1, 0, 0)"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu_seq);
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu_seq);
    // The fee as exact decimal text.
    query.bindValue(QStringLiteral(":valor"), valor);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "GravaEntregaBairro" << query.lastError().text();
    return false;
}
