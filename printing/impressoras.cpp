/*
 * Keeps the register of printers, the printer each button of this workstation prints on, the
 * spooler mode, the broker settings and the list of print servers. The constructor loads the
 * servers and the system-printer width; SetValues makes the printer query and models, so it has to
 * run before the registry and route slots are used. A click on a table row copies it into the form
 * and remembers its id; saving or deleting then writes to the database, reads the list again and
 * redraws it, which drops the selection.
 */
#include "printing/impressoras.h"
#include "ui_impressoras.h"

#include "app/configtags.h"
#include "app/database.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/openingcache.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
#include "printing/printerbutton.h"
#include "printing/printerports.h"

#include <QDebug>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSignalBlocker>

namespace {
const QString kErroImpressoras = QStringLiteral("Erro na leitura das impressoras!");
// Model codes and their names, in the order of the model box.
const QStringList &modelNames()
{
    // A code is the position in this list and is stored in impressoras.fabricante, so new names go
    // at the end. Code 3 is Bematech; a name put in before it would make the rows stored with 3
    // show another model.
    static const QStringList names = {QStringLiteral("Sistema"),     QStringLiteral("Daruma DR800"),
                                      QStringLiteral("DieBold IM453HU"), QStringLiteral("Bematech"),
                                      QStringLiteral("Tanca TP-650"), QStringLiteral("Epson Gen. 58mm"),
                                      QStringLiteral("Epson TM-T20")};
    return names;
}

} // namespace

Impressoras::Impressoras(QWidget *parent) : QDialog(parent), ui(new Ui::Impressoras)
{
    ui->setupUi(this);
    // Has to exist before atualizaServers, which fills it and hands it to the view.
    servidores = new QSqlQueryModel(this);
    atualizaServers();
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::PrtSysNcol);
    colunas = lida.valor;
    // A stored width that is no number from 1 to 255 reads as the default.
    bool ok = false;
    // A stored " 48 " gives 48, while an empty text, "0" or "300" gives 255.
    int width = colunas.trimmed().toInt(&ok);
    if (!ok || width < 1 || width > 255)
        width = 255;
    if (lida.lida) {
        // Signals are left on here: when the value differs from the one in the box,
        // on_spinBox_prtsys_valueChanged runs, stores the number and sets prtSysNcol.
        ui->spinBox_prtsys->setValue(width);
    } else {
        // The default shown is nobody's choice: it is not stored over the
        // shop's, and the box waits for the screen to be opened again.
        qWarning() << "Impressoras: largura das impressoras do sistema não lida";
        const QSignalBlocker mudo(ui->spinBox_prtsys);
        ui->spinBox_prtsys->setValue(width);
        ui->spinBox_prtsys->setEnabled(false);
    }
}

Impressoras::~Impressoras()
{
    delete ui;
}

// Second half of the set-up, for the parts that need the connection. conexao is kept for later
// route writes and is not deleted by the destructor, so it has to stay valid while the screen is
// in use. The registered printers are read twice: mdl_impressoras feeds the table, modalimpressora
// feeds the route boxes.
void Impressoras::SetValues(Login *conexao)
{
    conn = conexao;
    qry_impressoras = std::make_unique<QSqlQuery>(shopDb());
    mdl_impressoras = new QSqlQueryModel(this);
    modalimpressora = new QSqlQueryModel(this);

    lerimpressoras_cadastradas();
    MostrarImpressorasCadastradas();

    ui->comboBox_modelo->clear();
    // The code is both the index and the data of its entry, which lets a click on a row select the
    // model by the stored number.
    for (int code = 0; code < modelNames().size(); ++code)
        ui->comboBox_modelo->addItem(modelNames().at(code), code);

    if (!QueryUtility::ImpressorasCadastradas(conn, modalimpressora))
        Utility::critical(this, QStringLiteral("Impressoras"), kErroImpressoras);
    // A route that could not be read shows as "Não Imprimir": the boxes
    // would not show what is stored, and the operator is told.
    bool rotasLidas = true;
    // Gathers the results instead of stopping at the first failure, so the five boxes are all
    // filled and one message covers them. It uses modalimpressora, which therefore has to be read
    // first.
    auto rotaLida = [this, &rotasLidas](int botao, QComboBox *combo) {
        bool lida = false;
        const QString rota = Utility::PrinterButton(botao, modalimpressora, combo, &lida);
        rotasLidas = rotasLidas && lida;
        return rota;
    };
    printer_celular = rotaLida(BotaoCelular, ui->comboBox_celular);
    printer_celular2 = rotaLida(BotaoCelular2, ui->comboBox_celular2);
    printer_comanda = rotaLida(BotaoComanda, ui->comboBox_prtcomanda);
    printer_comanda2 = rotaLida(BotaoComanda2, ui->comboBox_prtcomanda_2);
    printer_admin = rotaLida(BotaoAdmin, ui->comboBox_admin);
    if (!rotasLidas)
        Utility::critical(this, QStringLiteral("Impressoras"),
                          Utility::impressorasNaoLidas(QStringLiteral("as escolhas de impressora desta tela não são as "
                                                                      "gravadas; abra-a de novo antes de mudá-las.")));

    ui->tabWidget->setCurrentIndex(0);

    // In this kind of shop the sector boxes are hidden and the main role is ticked and locked;
    // limparMascara has to keep it ticked, because the operator cannot.
    if (tipoloja == 1) {
        ui->checkBox_chapa->hide();
        ui->checkBox_cozinha->hide();
        ui->checkBox_bebidas->hide();
        ui->checkBox_principal->setChecked(true);
        ui->checkBox_principal->setEnabled(false);
    }

    bool brokerLido = true;
    // Reads one broker tag and remembers any failure in brokerLido. The remaining tags are still
    // read, so the fields show as much as could be had.
    auto lerBroker = [&brokerLido](int tag) {
        const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(tag);
        brokerLido = brokerLido && lida.lida;
        return lida.valor;
    };
    ui->lineEdit_brokerserver->setText(lerBroker(ConfigTag::BrokerHost));
    ui->lineEdit_brokerport->setText(lerBroker(ConfigTag::BrokerPort));
    ui->lineEdit_virtualhost->setText(lerBroker(ConfigTag::BrokerVirtualHost));
    ui->lineEdit_brokeruser->setText(lerBroker(ConfigTag::BrokerUser));
    ui->lineEdit_brokerpass->setText(SimpleCrypt::revealStored(lerBroker(ConfigTag::BrokerPass)));
    if (!brokerLido) {
        // Saving the empty fields would erase the shop's broker.
        ui->pushButton_save->setEnabled(false);
        Utility::critical(this, QStringLiteral("Broker Config"),
                          QStringLiteral("Não foi possível ler a configuração do broker: ela não pode ser gravada "
                                         "daqui.\nFeche a tela e abra-a de novo."));
    }

    if (ui->lineEdit_brokerserver->text().isEmpty()) {
        ui->radioButton_broker->setEnabled(false);
        if (modoSpooler == 2)
            modoSpooler = 0;
    }
    // The slots are called directly, so opening the screen stores the mode as well as ticking its
    // button. A value outside 1 to 3, such as 7, takes the default branch and becomes 0.
    switch (modoSpooler) {
    case 1: on_radioButton_evento_clicked(); break;
    case 2: on_radioButton_broker_clicked(); break;
    case 3: on_radioButton_server_clicked(); break;
    default: on_radioButton_tempo_clicked(); break;
    }

    ui->label_dllTP650->setText(QStringLiteral("DLL TP 650 não carregada"));
}

// ---- printer registry ------------------------------------------------------

void Impressoras::lerimpressoras_cadastradas()
{
    // Without SetValues there is neither a query nor a model to fill.
    if (!qry_impressoras)
        return;
    // The column order is relied on by position: 0 system name, 1 shown name, 2 id, 3 workstation,
    // 4 path with roles, 5 model code, 6 model name, 7 drawer. The table, the click, the save and
    // the detection all read the records by these numbers.
    qry_impressoras->prepare(QStringLiteral(
        "select nome_sistema, printer_name, id_impressora, hostname, path, fabricante, modelo, gaveta from impressoras"));
    if (!QueryUtility::exec(*qry_impressoras)) {
        qDebug() << "lerimpressoras_cadastradas" << qry_impressoras->lastError().text();
        // The old rows go, so the table is drawn empty instead of offering rows that may no longer
        // be current.
        mdl_impressoras->clear();
        return;
    }
    mdl_impressoras->setQuery(*qry_impressoras);
}

// A new printer gets the same text as system name and shown name; AtualizaImpressora later changes
// the shown name alone. indice is the model code and modelo its name. Callers check for a taken
// name first, since the insert itself does not look.
bool Impressoras::InsereImpressora(const QString &prtname, const QString &host, const QString &path, int indice,
                                   const QString &modelo, bool gaveta)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("insert into impressoras (nome_sistema, printer_name, hostname, path, fabricante, "
                                 "modelo, gaveta) values (:nome, :printer, :host, :path, :fabricante, :modelo, :gaveta)"));
    query.bindValue(QStringLiteral(":nome"), prtname);
    query.bindValue(QStringLiteral(":printer"), prtname);
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":path"), path);
    query.bindValue(QStringLiteral(":fabricante"), indice);
    query.bindValue(QStringLiteral(":modelo"), modelo);
    query.bindValue(QStringLiteral(":gaveta"), gaveta ? 1 : 0);
    if (!QueryUtility::exec(query)) {
        qDebug() << "InsereImpressora" << query.lastError().text();
        return false;
    }
    // The sales screen open beside this one shows the printers as they are now.
    OpeningCache::forget(OpeningCache::Kind::Printers);
    OpeningCache::forget(OpeningCache::Kind::Routes);
    return true;
}

// Leaves nome_sistema out of the update on purpose of identity: jobs find the printer by it, so
// renaming a printer on this screen changes printer_name and nothing else in its naming.
bool Impressoras::AtualizaImpressora(int id, const QString &prtname, const QString &prthost, const QString &prtpath,
                                     int indice, const QString &modelo, bool gaveta)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("update impressoras set printer_name=:printer, hostname=:host, path=:path, "
                                 "fabricante=:fabricante, modelo=:modelo, gaveta=:gaveta where id_impressora=:id"));
    query.bindValue(QStringLiteral(":printer"), prtname);
    query.bindValue(QStringLiteral(":host"), prthost);
    query.bindValue(QStringLiteral(":path"), prtpath);
    query.bindValue(QStringLiteral(":fabricante"), indice);
    query.bindValue(QStringLiteral(":modelo"), modelo);
    query.bindValue(QStringLiteral(":gaveta"), gaveta ? 1 : 0);
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "AtualizaImpressora" << query.lastError().text();
        return false;
    }
    // The sales screen open beside this one shows the printers as they are now.
    OpeningCache::forget(OpeningCache::Kind::Printers);
    OpeningCache::forget(OpeningCache::Kind::Routes);
    return true;
}

// True means the statement ran; an id with no row also gives true, since deleting nothing is no
// error in SQL.
bool Impressoras::ApagaImpressora(int id)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("delete from impressoras where id_impressora=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "ApagaImpressora" << query.lastError().text();
        return false;
    }
    // The sales screen open beside this one shows the printers as they are now.
    OpeningCache::forget(OpeningCache::Kind::Printers);
    OpeningCache::forget(OpeningCache::Kind::Routes);
    return true;
}

// Tells whether another printer of the workstation has nome as its system name or shown name. The
// row being saved is left out through id, or it would clash with itself; a new printer passes 0.
// With "EPSON" registered on PC1, a new "EPSON" gives true for PC1 and false for PC2. An empty
// result means the question could not be answered, which callers must not take as false.
std::optional<bool> Impressoras::nomeEmUso(int id, const QString &nome, const QString &host)
{
    QSqlQuery query(shopDb());
    query.prepare(QStringLiteral("select count(*) from impressoras where hostname=:host "
                                 "and (nome_sistema=:nome or printer_name=:exibido) and id_impressora<>:id"));
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":nome"), nome);
    query.bindValue(QStringLiteral(":exibido"), nome);
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "nomeEmUso" << query.lastError().text();
        return std::nullopt;
    }
    return query.value(0).toInt() > 0;
}

// Rebuilds the table from mdl_impressoras row by row, so a table row number is also a model row
// number; the click and the save depend on that. Sorting the table would break the match. The id
// and model code columns are filled but hidden.
void Impressoras::MostrarImpressorasCadastradas()
{
    QTableWidget *table = ui->tableWidget_impressoras;
    table->clear();
    const int rows = mdl_impressoras ? mdl_impressoras->rowCount() : 0;
    table->setRowCount(rows);
    table->setColumnCount(8);
    table->setHorizontalHeaderLabels({QStringLiteral("Nome Sistema"), QStringLiteral("Impressora"), QString(),
                                      QStringLiteral("Host Name"), QStringLiteral("Caminho"), QString(),
                                      QStringLiteral("Modelo"), QStringLiteral("Gaveta")});
    table->setColumnHidden(2, true);
    table->setColumnHidden(5, true);
    for (int row = 0; row < rows; ++row) {
        const QSqlRecord record = mdl_impressoras->record(row);
        // Stops before column 7, which is shown as Sim or Não instead of its number. Column 4 gets
        // its item here, so the line that replaces its text finds one.
        for (int col = 0; col < 7; ++col)
            table->setItem(row, col, new QTableWidgetItem(record.value(col).toString()));
        // The roles are shown by the boxes, not glued to the path.
        table->item(row, 4)->setText(PrinterPath::device(record.value(4).toString()));
        table->setItem(row, 7,
                       new QTableWidgetItem(record.value(7).toInt() != 0 ? QStringLiteral("Sim") : QStringLiteral("Não")));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);

    ui->lineEdit_printername->clear();
    ui->lineEdit_hostname->clear();
    ui->lineEdit_path->clear();
    ui->comboBox_modelo->setCurrentIndex(0);
    // No row is selected any more: a save from here on adds a printer, and a delete is refused.
    linha = -1;
}

// Returns the drawer and role boxes to the state for a new printer. The name, workstation, path
// and model are reset by MostrarImpressorasCadastradas, so the two are called together after a
// save or a delete.
void Impressoras::limparMascara()
{
    ui->checkBox_gaveta->setChecked(false);
    ui->checkBox_principal->setChecked(tipoloja == 1);
    ui->checkBox_chapa->setChecked(false);
    ui->checkBox_cozinha->setChecked(false);
    ui->checkBox_bebidas->setChecked(false);
}

void Impressoras::on_tableWidget_impressoras_clicked(const QModelIndex &)
{
    const QList<QTableWidgetItem *> selected = ui->tableWidget_impressoras->selectedItems();
    if (selected.isEmpty() || !mdl_impressoras)
        return;
    // With several cells selected, the row of the last one in the list counts. linha and id_prt
    // are set together here and are what the save and the delete act on.
    linha = selected.last()->row();
    // The row's own fields, so that saving it unchanged writes what it has.
    const QSqlRecord record = mdl_impressoras->record(linha);
    id_prt = record.value(2).toInt();
    ui->lineEdit_printername->setText(record.value(1).toString());
    ui->lineEdit_hostname->setText(record.value(3).toString());
    const QString path = record.value(4).toString();
    ui->lineEdit_path->setText(PrinterPath::device(path));
    // The path column holds the device and the roles together, so each is taken out on its own. A
    // mask of 5 is 4 + 1 and ticks cozinha and principal.
    const int mask = PrinterPath::roles(path);
    ui->comboBox_modelo->setCurrentIndex(record.value(5).toInt());
    ui->checkBox_gaveta->setChecked(record.value(7).toInt() != 0);
    ui->checkBox_principal->setChecked(mask & 1);
    ui->checkBox_chapa->setChecked(mask & 2);
    ui->checkBox_cozinha->setChecked(mask & 4);
    ui->checkBox_bebidas->setChecked(mask & 8);
}

// Adds a printer when no row is selected, else updates the selected one. The checks on the device
// and on the name come before the write, and each of them returns with the form as typed.
void Impressoras::on_pushButton_salvar_clicked()
{
    if (linha < 0 && ui->lineEdit_printername->text().isEmpty()) {
        Utility::critical(this, QStringLiteral("Atualizar Impressoras"), QStringLiteral("Nenhuma impressora selecionada"));
        return;
    }
    // A path the spooler cannot write to would be kept and never print.
    const QString device = ui->lineEdit_path->text().trimmed();
    const QString refused = PrinterDevice::formProblem(device);
    if (!refused.isEmpty()) {
        Utility::critical(this, QStringLiteral("Atualizar Impressoras"), refused);
        return;
    }
    // The same bits that ConfigPrt writes into item.cean, so the two must change together.
    // Principal and bebidas ticked give 1 + 8 = 9, which compose puts into the stored path with
    // the device.
    const int mask = (ui->checkBox_principal->isChecked() ? 1 : 0) + (ui->checkBox_chapa->isChecked() ? 2 : 0)
                     + (ui->checkBox_cozinha->isChecked() ? 4 : 0) + (ui->checkBox_bebidas->isChecked() ? 8 : 0);
    const QString path = PrinterPath::compose(device, mask);
    // Printers are found by workstation and name: a second printer of one
    // name on one workstation would take the first one's jobs.
    const QString nome = ui->lineEdit_printername->text();
    const QString host = ui->lineEdit_hostname->text();
    const int id = linha < 0 ? 0 : id_prt;
    std::optional<bool> emUso = nomeEmUso(id, nome, host);
    // An update keeps the row's system name, by which its jobs find it.
    if (emUso && !*emUso && linha >= 0 && mdl_impressoras) {
        // Moving a printer to another workstation can clash through its system name, which the
        // form does not show. A row with system name "EPSON" and shown name "Bar", moved to PC2,
        // is checked there first as "Bar" and then as "EPSON".
        const QString sistema = mdl_impressoras->record(linha).value(0).toString();
        if (sistema != nome)
            emUso = nomeEmUso(id, sistema, host);
    }
    // An unanswered check stops the save: treating it as a free name could let two printers share
    // one.
    if (!emUso) {
        Utility::critical(this, QStringLiteral("Atualizar Impressoras"), QStringLiteral("Erro ao gravar a impressora!"));
        return;
    }
    if (*emUso) {
        Utility::critical(this, QStringLiteral("Atualizar Impressoras"),
                          QStringLiteral("Já existe uma impressora \"%1\" na estação \"%2\".\n"
                                         "Dê outro nome a esta impressora ou escolha outra estação; nada foi gravado.")
                              .arg(nome, host));
        return;
    }
    // The insert takes the model's index and the update its data; the two are equal because
    // SetValues adds the codes in order from 0.
    const bool gravou = linha < 0
        ? InsereImpressora(ui->lineEdit_printername->text(), ui->lineEdit_hostname->text(), path,
                           ui->comboBox_modelo->currentIndex(), ui->comboBox_modelo->currentText(),
                           ui->checkBox_gaveta->isChecked())
        : AtualizaImpressora(id_prt, ui->lineEdit_printername->text(), ui->lineEdit_hostname->text(), path,
                             ui->comboBox_modelo->currentData().toInt(), ui->comboBox_modelo->currentText(),
                             ui->checkBox_gaveta->isChecked());
    if (!gravou) {
        // The form keeps what was typed, for another go.
        Utility::critical(this, QStringLiteral("Atualizar Impressoras"), QStringLiteral("Erro ao gravar a impressora!"));
        return;
    }
    // Only after a successful write. The redraw sets linha to -1, so pressing save again without a
    // click adds a printer and does not change the one just saved.
    limparMascara();
    lerimpressoras_cadastradas();
    MostrarImpressorasCadastradas();
}

// Registers the system's printers that this workstation does not have yet. It compares with the
// rows mdl_impressoras last read, so SetValues must have run.
void Impressoras::on_pushButton_detectar_clicked()
{
    // This workstation's printers: another workstation's printer of the
    // same name is another printer.
    QStringList registered;
    for (int row = 0; row < mdl_impressoras->rowCount(); ++row) {
        const QSqlRecord record = mdl_impressoras->record(row);
        if (record.value(3).toString().compare(hostname, Qt::CaseInsensitive) == 0) {
            // Both names count as registered, so a printer renamed on this screen is still known
            // by its system name and is not added a second time.
            registered << record.value(0).toString() << record.value(1).toString();
        }
    }
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    QStringList recusadas;
    for (const QPrinterInfo &printer : printers) {
        if (registered.contains(printer.printerName(), Qt::CaseInsensitive))
            continue;
        // Added with an empty path, model code 0 and no drawer, for the operator to complete. A
        // refused one is noted and the loop goes on, so one failure does not keep the others out.
        if (!InsereImpressora(printer.printerName(), hostname, QString(), 0, QString(), false))
            recusadas << printer.printerName();
    }
    if (!recusadas.isEmpty())
        Utility::critical(this, QStringLiteral("Impressoras"),
                          QStringLiteral("Não cadastradas: %1\n").arg(recusadas.join(QStringLiteral(", "))) + QStringLiteral("Erro na gravação de dados!"));
    lerimpressoras_cadastradas();
    MostrarImpressorasCadastradas();
}

// id_prt means something only while linha is 0 or more; after a redraw it still holds the id of
// the earlier row, so linha has to be tested first.
void Impressoras::on_pushButton_detectar_2_clicked()
{
    if (linha < 0) {
        Utility::critical(this, QStringLiteral("Apagar Impressora"), QStringLiteral("Nenhuma impressora selecionada"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar Impressora"), QStringLiteral("Confirma apagar impressora selecionada?"),
                              this))
        return;
    if (!ApagaImpressora(id_prt)) {
        Utility::critical(this, QStringLiteral("Apagar Impressora"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    lerimpressoras_cadastradas();
    limparMascara();
    MostrarImpressorasCadastradas();
}

void Impressoras::on_pushButton_cadHost_clicked()
{
    ui->lineEdit_hostname->setText(hostname);
}

// ---- spooler mode and broker -------------------------------------------------

void Impressoras::setModoSpooler(int modo)
{
    // The mode in use changes only once the new one is stored, so after a refused write
    // modoSpooler keeps its value.
    if (!QueryUtility::GravarConfig(ConfigTag::ModoSpooler, QString::number(modo))) {
        Utility::critical(this, QStringLiteral("Spooler"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    modoSpooler = modo;
}

// Also called from SetValues and after the broker host is removed, where no click has moved the
// button, hence the explicit setChecked. That call does not fire clicked, so the slot does not run
// again. The other three mode slots work alike.
void Impressoras::on_radioButton_tempo_clicked()
{
    setModoSpooler(0);
    ui->radioButton_tempo->setChecked(true);
}

void Impressoras::on_radioButton_evento_clicked()
{
    setModoSpooler(1);
    ui->radioButton_evento->setChecked(true);
}

void Impressoras::on_radioButton_broker_clicked()
{
    setModoSpooler(2);
    ui->radioButton_broker->setChecked(true);
}

void Impressoras::on_radioButton_server_clicked()
{
    setModoSpooler(3);
    ui->radioButton_server->setChecked(true);
}

void Impressoras::on_pushButton_save_clicked()
{
    const QString servidor = ui->lineEdit_brokerserver->text();
    const QString porta = ui->lineEdit_brokerport->text();
    const QString vhost = ui->lineEdit_virtualhost->text();
    const QString usuario = ui->lineEdit_brokeruser->text();
    const QString senha = ui->lineEdit_brokerpass->text();

    // The five tags make one setting: all are stored, or none is.
    Transaction tx;
    // The chain stops at the first tag that fails, and the commit is tried only when all five went
    // in.
    bool ok = tx.ok() && QueryUtility::GravarConfig(ConfigTag::BrokerHost, servidor)
              && QueryUtility::GravarConfig(ConfigTag::BrokerPort, porta)
              && QueryUtility::GravarConfig(ConfigTag::BrokerVirtualHost, vhost)
              && QueryUtility::GravarConfig(ConfigTag::BrokerUser, usuario)
              // Scrambled with the installation's key; an empty password stays empty.
              && QueryUtility::GravarConfig(ConfigTag::BrokerPass,
                                            senha.isEmpty() ? QString()
                                                            : SimpleCrypt::installation().encryptToString(senha));
    ok = ok && tx.commit();
    if (!ok) {
        tx.rollback();
        // The form keeps what was typed, for another go.
        Utility::critical(this, QStringLiteral("Broker Config"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    // Set after the commit, so a failed save leaves the values in use untouched.
    brokerserver = servidor;
    brokerport = porta;
    virtualhost = vhost;
    brokeruser = usuario;
    brokerpass = senha;

    // Broker mode needs a host. When the host is removed while mode 2 is in use, the mode goes
    // back to 0 and is stored before the button is disabled; with a host the button can be chosen
    // again.
    if (brokerserver.isEmpty()) {
        if (modoSpooler == 2)
            on_radioButton_tempo_clicked();
        ui->radioButton_broker->setEnabled(false);
    } else {
        ui->radioButton_broker->setEnabled(true);
    }
    Utility::information(this, QStringLiteral("Broker Config"), QStringLiteral("Config Broker Server Ok"));
}

// ---- routes of this workstation ---------------------------------------------

QString Impressoras::rota(int botao, QComboBox *combo)
{
    // Stored under the button and this workstation's hostname, so the same button can have another
    // printer elsewhere. The printer's id is the data of the chosen entry, not its position in the
    // box.
    if (!QueryUtility::GravarImpressora(conn, botao, combo->currentData().toInt(), hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    // The route is taken back from PrinterButton and not from the choice, so that after a refused
    // write the box and the caller's variable do not simply repeat what was picked. Refilling the
    // box does not fire activated, which answers to the operator alone.
    return Utility::PrinterButton(botao, modalimpressora, combo);
}

void Impressoras::on_comboBox_celular_activated(int)
{
    printer_celular = rota(BotaoCelular, ui->comboBox_celular);
}

void Impressoras::on_comboBox_celular2_activated(int)
{
    printer_celular2 = rota(BotaoCelular2, ui->comboBox_celular2);
}

void Impressoras::on_comboBox_prtcomanda_activated(int)
{
    printer_comanda = rota(BotaoComanda, ui->comboBox_prtcomanda);
}

void Impressoras::on_comboBox_prtcomanda_2_activated(int)
{
    printer_comanda2 = rota(BotaoComanda2, ui->comboBox_prtcomanda_2);
}

void Impressoras::on_comboBox_admin_activated(int)
{
    printer_admin = rota(BotaoAdmin, ui->comboBox_admin);
}

// Runs at each change of the number, whether typed, stepped or set by the constructor, so there is
// no separate save for the width.
void Impressoras::on_spinBox_prtsys_valueChanged(const QString &arg1)
{
    if (!QueryUtility::GravarConfig(ConfigTag::PrtSysNcol, arg1))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    prtSysNcol = ui->spinBox_prtsys->value();
}

// ---- print servers -------------------------------------------------------------

void Impressoras::cleanServer()
{
    // An idServer of 0 means that no server is selected, and the next save then adds one.
    ui->lineEdit_ip->clear();
    ui->lineEdit_porta->clear();
    ui->lineEdit_servidor->clear();
    idServer = 0;
}

// Called by the constructor and after each successful write. The form is emptied first, so a row
// that was just saved or deleted is no longer the target of the next save. After a failed read the
// view keeps the rows it had.
void Impressoras::atualizaServers()
{
    cleanServer();
    if (!readServers(servidores))
        qWarning() << "Impressoras: servidores não lidos";
    ui->tableView_servidores->setModel(servidores);
    ui->tableView_servidores->setColumnHidden(0, true);
    ui->tableView_servidores->horizontalHeader()->setStretchLastSection(true);
    ui->tableView_servidores->verticalHeader()->setStretchLastSection(true);
}

bool Impressoras::gravaServer(const QString &host, const QString &porta, const QString &ip)
{
    // A query made without a connection uses Qt's default one, while the printer methods above ask
    // for shopDb(). The parameters are three strings in the order host, port, IP, which differs
    // from the column order, so a swap would compile unnoticed.
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into servidores (hostname, ip, porta) values (:host, :ip, :porta)"));
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":ip"), ip);
    query.bindValue(QStringLiteral(":porta"), porta);
    if (!QueryUtility::exec(query)) {
        qDebug() << "gravaServer" << query.lastError().text();
        return false;
    }
    return true;
}

// Writes all three fields of the row with this id. As in deleteServer, true means the statement
// ran, not that a row was found.
bool Impressoras::updateServer(int id, const QString &host, const QString &porta, const QString &ip)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update servidores set hostname=:host, ip=:ip, porta=:porta where idServer=:id"));
    query.bindValue(QStringLiteral(":host"), host);
    query.bindValue(QStringLiteral(":ip"), ip);
    query.bindValue(QStringLiteral(":porta"), porta);
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "updateServer" << query.lastError().text();
        return false;
    }
    return true;
}

bool Impressoras::deleteServer(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("delete from servidores where idServer=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qDebug() << "deleteServer" << query.lastError().text();
        return false;
    }
    return true;
}

bool Impressoras::readServers(QSqlQueryModel *servers)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select idServer, hostname, ip, porta from servidores"));
    if (!QueryUtility::exec(query)) {
        qDebug() << "readServers" << query.lastError().text();
        return false;
    }
    // The model keeps the result, so the local query may go out of scope. The headings come after
    // it because the model needs the columns first; column 0 is the id, which atualizaServers
    // hides.
    servers->setQuery(query);
    servers->setHeaderData(1, Qt::Horizontal, QStringLiteral("Servidor"));
    servers->setHeaderData(2, Qt::Horizontal, QStringLiteral("IP"));
    servers->setHeaderData(3, Qt::Horizontal, QStringLiteral("Porta"));
    return true;
}

// Copies the row into the form and keeps its id, which turns the next save into an update and is
// the id the delete uses.
void Impressoras::on_tableView_servidores_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QSqlRecord record = servidores->record(index.row());
    idServer = record.value(0).toInt();
    ui->lineEdit_servidor->setText(record.value(1).toString());
    ui->lineEdit_ip->setText(record.value(2).toString());
    ui->lineEdit_porta->setText(record.value(3).toString());
}

void Impressoras::on_pushButton_hostname_clicked()
{
    ui->lineEdit_servidor->setText(hostname);
}

void Impressoras::on_pushButton_ip_clicked()
{
    ui->lineEdit_ip->setText(DataBase::getIpAddress());
}

// Checks the form, then adds or updates a server. A refused check or a failed write returns before
// atualizaServers, so the fields keep what was typed.
void Impressoras::on_pushButton_gravar_clicked()
{
    const QString host = ui->lineEdit_servidor->text();
    const QString porta = ui->lineEdit_porta->text();
    const QString ip = ui->lineEdit_ip->text();
    if (host.isEmpty() || porta.isEmpty() || ip.isEmpty()) {
        Utility::information(this, QStringLiteral("Server Config"), QStringLiteral("Obrigatório preencher todos os campos!"));
        return;
    }
    // Counts the parts between dots: three dots give four parts and pass, two dots give three and
    // are refused.
    if (ip.split(QLatin1Char('.')).size() != 4) {
        Utility::information(this, QStringLiteral("Server Config"), QStringLiteral("Favor corrigir IP para o formato X.X.X.X!"));
        return;
    }
    // After a click on the row with id 4 this updates row 4; atualizaServers then sets idServer to
    // 0, so the following save inserts.
    const bool ok = idServer != 0 ? updateServer(idServer, host, porta, ip) : gravaServer(host, porta, ip);
    if (!ok) {
        Utility::critical(this, QStringLiteral("Cadastrar Servidores"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    atualizaServers();
    Utility::information(this, QStringLiteral("Server Config"), QStringLiteral("Favor reiniciar programa para iniciar servidor!"));
}

void Impressoras::on_pushButton_apagar_clicked()
{
    if (!Utility::confirm_btn(QStringLiteral("Apagar Servidor"), QStringLiteral("Confirma apagar Dados?"), this))
        return;
    // The list is read again only after a successful delete, which also clears the form and the id
    // of the deleted row. On failure both stay, for another try.
    if (deleteServer(idServer))
        atualizaServers();
    else
        Utility::critical(this, QStringLiteral("Apagar Servidore"), QStringLiteral("Erro ao apagar dados!"));
}
