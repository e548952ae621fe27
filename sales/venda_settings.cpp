// The sales window's own settings: the two waiting times with their buttons,
// the printer chosen for each print action of this workstation, the user
// labels and the start-up checks of tables and printers.
#include "ui_venda.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/sqlstatement.h"
#include "common/textutils.h"
#include "online/statusfeedback.h"
#include "printing/printerbutton.h"
#include "sales/venda.h"
#include "widgets/keypad.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtMath>
#include <limits>

namespace {
// A waiting time as stored; one that could not be read keeps the time shown
// (it dates the next orders and goes to the online service).
void lerEspera(int tag, int *limite)
{
    // The lida flag keeps a failed read apart from a stored value. A value that was read but is
    // not a number, an empty one included, becomes 0 through toInt; " 45 " becomes 45.
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(tag);
    if (lida.lida)
        *limite = lida.valor.trimmed().toInt();
    else
        qWarning() << "leconfig: tempo de espera não lido; fica" << *limite << "min" << tag;
}
} // namespace

// Changes the two members and not the buttons, so AtualizaConfig has to follow for the new times
// to show.
void Venda::leconfig()
{
    lerEspera(ConfigTag::LimiteEntrega, &limite_entrega);
    lerEspera(ConfigTag::LimiteBalcao, &limite_balcao);
}

void Venda::AtualizaConfig()
{
    ui->pushButton_entrega->setText(QStringLiteral("Delivery:%1 min").arg(limite_entrega));
    ui->pushButton_entrega_balcao->setText(QStringLiteral("Balcão:%1 min").arg(limite_balcao));
}

bool Venda::AtualizaEspera(int idMoxaro, int minutos)
{
    return Utility::updateWait(idMoxaro, minutos);
}

bool Venda::AtualizaTakeOff(int idMoxaro, int minutos)
{
    return Utility::updateTakeOff(idMoxaro, minutos);
}

// Both buttons change together, because either one starts the same mudaEspera sequence.
void Venda::botoesEspera(bool ativo)
{
    ui->pushButton_entrega->setEnabled(ativo);
    ui->pushButton_entrega_balcao->setEnabled(ativo);
}

void Venda::on_pushButton_entrega_clicked()
{
    mudaEspera(ConfigTag::LimiteEntrega, &limite_entrega, false);
}

void Venda::on_pushButton_entrega_balcao_clicked()
{
    mudaEspera(ConfigTag::LimiteBalcao, &limite_balcao, true);
}

// The time is stored first, then shown, then sent. limite must point to limite_entrega, or to
// limite_balcao when retirada is true, because the service call further down sends those members
// and not the typed number.
void Venda::mudaEspera(int tag, int *limite, bool retirada)
{
    // The keypad starts empty. It only writes its value on Enter, so a value
    // that is still not a number afterwards means the operator gave up: then
    // nothing is stored and nothing is sent.
    double minutos = 0;
    {
        Keypad keypad;
        keypad.SetValues(&minutos);
        // Set after SetValues, so the keypad is handed 0 and the marker is in place before exec
        // can write over it.
        minutos = std::numeric_limits<double>::quiet_NaN();
        keypad.setModal(true);
        keypad.exec();
    }
    if (qIsNaN(minutos))
        return;

    // The sign is dropped and the fraction cut: -45.9 gives 45. Zero passes as a valid time.
    const int novo = static_cast<int>(qAbs(minutos));
    // A failed write returns before the member changes, so the screen and the online service both
    // keep the previous time.
    if (!QueryUtility::GravarConfig(tag, QString::number(novo))) {
        Utility::critical(this, retirada ? QStringLiteral("Tempo para retirada") : QStringLiteral("Tempo de Espera"),
                          QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    *limite = novo;
    // Reads both times back from the configuration. If that read fails, lerEspera keeps the value
    // just assigned.
    leconfig();
    AtualizaConfig();

    // Both buttons stay off during the service call and its error message. A return added before
    // they are enabled again would leave them off.
    botoesEspera(false);
    // A null pointer or an id of 0 skips the call; the time is still stored and shown.
    if (moxaro_idpizzaria && *moxaro_idpizzaria != 0) {
        const bool ok = retirada ? AtualizaTakeOff(*moxaro_idpizzaria, limite_balcao)
                                 : AtualizaEspera(*moxaro_idpizzaria, limite_entrega);
        // A refusal by the service just warns: the stored time is not undone, and the two can
        // differ until a later change gets through.
        if (!ok)
            Utility::critical(this, retirada ? QStringLiteral("Tempo para retirada") : QStringLiteral("Tempo de Espera"),
                              QStringLiteral("Erro para atualizar Moxaro"));
    }
    botoesEspera(true);

    // No call here sends the time to iFood, hence the reminder to the operator.
    if (ifood_ativo)
        Utility::information(this, QStringLiteral("iFood"),
                             retirada ? QStringLiteral("Acesse o Portal iFood e atualize o tempo para retirada ")
                                      : QStringLiteral("Acesse o Portal iFood e atualize o tempo para entrega"));
}

// ---------------------------------------------------------------- printers

void Venda::escolheImpressora(int codigo, QComboBox *combo, QString *rota)
{
    // A failed write does not end the method. The route is read again below, so rota comes from
    // that read and not from the choice in the box. An entry without data is stored as printer 0.
    if (!QueryUtility::GravarImpressora(conn, codigo, combo->currentData().toInt(), hostname))
        Utility::critical(this, QStringLiteral("Impressora"), QStringLiteral("Erro na gravação de dados!"));
    // Starts as false, so the route counts as read only when PrinterButton says so.
    bool lida = false;
    *rota = Utility::PrinterButton(codigo, modalimpressora, combo, &lida);
    if (lida)
        return;
    // The route just stored could not be read back: where this action
    // prints is unknown again, and so the sale waits as at an opening
    // without printers.
    lerImpressoras();
    // If the second reading of the printers works, the operator sees no message.
    if (!m_impressorasLidas)
        Utility::critical(this, QStringLiteral("Impressora"),
                          Utility::impressorasNaoLidas(QStringLiteral("as vendas desta tela não serão impressas "
                                                                      "nem gravadas até que elas sejam lidas.")));
}

void Venda::on_comboBox_impressoras_2_activated(const QString &)
{
    // The code identifies the print action when storing and when reading back. Changing it here
    // alone would cut this box off from the choice already stored. The codes do not follow the box
    // names: box 2 uses 1 and box 3 uses 20.
    escolheImpressora(1, ui->comboBox_impressoras_2, &printer_finalizar);
}

void Venda::on_comboBox_impressoras_3_activated(const QString &)
{
    escolheImpressora(20, ui->comboBox_impressoras_3, &printer_finalizar2);
}

void Venda::on_comboBox_impressoras_pedidos_activated(const QString &)
{
    escolheImpressora(7, ui->comboBox_impressoras_pedidos, &printer_pedidos);
}

void Venda::on_comboBox_impressora_pedidos_2_activated(const QString &)
{
    escolheImpressora(19, ui->comboBox_impressora_pedidos_2, &printer_pedidos2);
}

void Venda::on_comboBox_impressora_final_activated(const QString &)
{
    escolheImpressora(6, ui->comboBox_impressora_final, &printer_finalizado);
}

void Venda::on_comboBox_impressora_final2_activated(const QString &)
{
    escolheImpressora(21, ui->comboBox_impressora_final2, &printer_finalizado2);
}

void Venda::on_comboBox_parcelas_activated(int)
{
    // This slot receives the index where its neighbours receive the text. Neither is used, as
    // escolheImpressora takes the choice from the box's current data.
    escolheImpressora(12, ui->comboBox_parcelas, &printer_parcela);
}

void Venda::on_comboBox_prtconsig_activated(const QString &)
{
    escolheImpressora(16, ui->comboBox_prtconsig, &printer_consig);
}

void Venda::on_comboBox_prtAberto_activated(const QString &)
{
    escolheImpressora(17, ui->comboBox_prtAberto, &printer_aberto);
}

// ---------------------------------------------------------------- users

void Venda::ShowUser(QLabel *nome, QLabel *funcao)
{
    nome->setText(user_logado);
    funcao->setText(Utility::JobTitle(user_tipo));
}

// Depends on the current user and on m_impressorasLidas, so it has to run again after either
// changes, as the user switch does.
void Venda::habilitaImpressoras()
{
    ShowUser(ui->label_userid, ui->label_funcao);
    // Printers that could not be read offer no choice to anyone.
    const bool gerencia = (user_tipo & (Role::Admin | Role::Gerente)) != 0 && m_impressorasLidas;
    for (QComboBox *combo : {ui->comboBox_impressoras_2, ui->comboBox_impressoras_pedidos, ui->comboBox_impressora_final,
                             ui->comboBox_parcelas, ui->comboBox_prtAberto, ui->comboBox_impressoras_3,
                             ui->comboBox_impressora_pedidos_2, ui->comboBox_impressora_final2})
        combo->setEnabled(gerencia);
    // The exception to the role rule: whoever is logged in may choose this printer once the
    // printers were read.
    ui->comboBox_prtconsig->setEnabled(m_impressorasLidas);
}

void Venda::lercolab()
{
    SqlStatement query;
    query.prepare(QStringLiteral("select * from usuario where ativo=1 order by username"));
    if (!QueryUtility::exec(query)) {
        qDebug() << "lercolab" << query.lastError().text();
        // After a failure the list is emptied, so users from an earlier read are not offered as if
        // they were current.
        modalcolab->clear();
        return;
    }
    QueryUtility::fillModel(modalcolab, query);
}

// ---------------------------------------------------------------- start-up checks

bool Venda::checaDefMesas()
{
    SqlStatement query;
    query.prepare(QStringLiteral("select count(*) from defmesa"));
    // A count gives one row even for an empty table, so a missing row is treated as an error like
    // a failed query.
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "checaDefMesas" << query.lastError().text();
        return false;
    }
    // The match must be exact: with Qtde_mesas at 20, both 19 and 21 rows give false. A failed
    // query gives false too, and the caller cannot tell the two apart.
    return query.value(0).toInt() == Qtde_mesas;
}

bool Venda::VerificaPrinters()
{
    // From the printers the screen has just read for its boxes.
    QSqlQueryModel impressoras;
    if (!QueryUtility::ImpressorasCadastradas(conn, &impressoras)) {
        qDebug() << "VerificaPrinters" << impressoras.lastError().text();
        return false;
    }
    const QSqlRecord colunas = impressoras.record();
    const int host = colunas.indexOf(QStringLiteral("hostname"));
    const int path = colunas.indexOf(QStringLiteral("path"));
    // indexOf gives -1 for a column that is not there; stopping here keeps the loop from reading
    // every value as empty.
    if (host < 0 || path < 0) {
        qDebug() << "VerificaPrinters" << impressoras.lastError().text();
        return false;
    }
    for (int r = 0; r < impressoras.rowCount(); ++r) {
        const QSqlRecord linha = impressoras.record(r);
        // Looks for a printer of this workstation whose path has no colon. "LPT1" splits into one
        // part and counts; "servidor:9100" splits into two and does not. An empty path also gives
        // one part.
        if (linha.value(host).toString() == hostname && linha.value(path).toString().split(QLatin1Char(':')).size() == 1)
            return true;
    }
    return false;
}

// True means that at least one menu was found, and lista, which may be null, then receives the
// names. False covers both no match and a failed query.
bool Venda::VerificaPrt(QString *lista)
{
    SqlStatement query;
    // The mask 23 is 16+4+2+1, so a tipomenu of 8 is left out while 20 is taken (20 & 23 = 20).
    // The grouping names a menu once however many of its items match.
    query.prepare(QStringLiteral("select menu.itemmenu from cardapio"
                                 " inner join menu on cardapio.id_menu=menu.id_menu"
                                 " inner join preco on cardapio.id_preco=preco.id_preco"
                                 " inner join item on preco.id_item=item.id_item"
                                 " where (menu.tipomenu & 23)<>0 and (item.cean=:mascara or item.cean='')"
                                 " group by menu.itemmenu"));
    query.bindValue(QStringLiteral(":mascara"), isFoodShop() ? QStringLiteral("1") : QString(QLatin1String("")));
    // Emptied before the query runs, so a failure does not leave names from an earlier call.
    if (lista)
        lista->clear();
    if (!QueryUtility::exec(query)) {
        qDebug() << "VerificaPrt" << query.lastError().text();
        return false;
    }
    bool achou = false;
    while (query.next()) {
        achou = true;
        // Each name brings its own separator, so the text ends with one: "Lanches, Bebidas, ".
        if (lista)
            *lista += query.value(0).toString() + QStringLiteral(", ");
    }
    return achou;
}
