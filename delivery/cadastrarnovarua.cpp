/*
 * Registers a new street, and its neighbourhood when that is new too, from a postcode service
 * answer or from a street typed by hand. Both sources fill the same result list; choosing a row
 * checks it, looks up the keys already registered and enables the register or fee button to match.
 * Registration then writes postcode ranges, neighbourhood, street and delivery row in one
 * transaction. The chosen row, its keys and its fee stay in member fields between clicks, so
 * SetValues has to run first and each new choice resets them. A CSV import takes its own path, on
 * a separate connection.
 */
#include "delivery/cadastrarnovarua.h"
#include "ui_cadastrarnovarua.h"

#include "app/filechooser.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/longread.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
#include "common/formatters.h"
#include "common/textutils.h"
#include "delivery/basecep.h"
#include "delivery/consultacep.h"
#include "delivery/importarruas.h"
#include "online/distancia.h"
#include "platform/jsonmodel/qjsontablemodel.h"
#include "widgets/keypad.h"
#include "widgets/password.h"

#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
// The shop record's columns (QueryUtility::LerLoja).
enum { LojaEndereco = 1, LojaNumero = 2, LojaBairro = 3, LojaCidade = 4, LojaEstado = 5, LojaMapas = 11 };
// Result columns.
enum { ColRua = 0, ColComplemento = 1, ColBairro = 2, ColCidade = 3, ColCep = 4 };
// City box columns.
enum { CidNome = 0, CidUf = 1, CidChave = 2 };

// Column widths of the street database: a longer text would be refused by
// the server halfway through a registration.
constexpr int kMaxLogNo = 100, kMaxLogNome = 125, kMaxComplemento = 100, kMaxBairro = 72;

const QString kTituloProcura = QStringLiteral("Procurar Rua");
const QString kTituloCadastro = QStringLiteral("Cadastro de Rua");
// Without the service the street is typed, or loaded from a file.
const QString kSemConsulta = QStringLiteral("\nSem internet, digite a rua no quadro de baixo ou importe um arquivo CSV.");

// Works on its own copy because remove edits in place: "01310-100" gives "01310100" and the
// caller's text keeps its hyphen. Text without a hyphen comes back unchanged.
QString semHifen(QString texto)
{
    return texto.remove(QLatin1Char('-'));
}

// "12345-678" from eight digits, as the postcode service writes a CEP.
QString cepComHifen(const QString &digitos)
{
    // An empty CEP stays empty instead of turning into a lone hyphen. For "01310100" left(5) is
    // "01310" and mid(5) is "100", giving "01310-100".
    return digitos.isEmpty() ? digitos : digitos.left(5) + QLatin1Char('-') + digitos.mid(5);
}
} // namespace

// The table shows the results through a sorting proxy, so a row number in the view is not a row
// number in listaRuas; the click handler maps it back before reading.
CadastrarNovaRua::CadastrarNovaRua(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CadastrarNovaRua)
{
    ui->setupUi(this);
    // Clearing the flags drops the dialog window type, so with a parent the form is shown inside
    // it as a child widget and not as a window of its own.
    setWindowFlags(Qt::WindowFlags());

    model_estados = new QSqlQueryModel(this);
    loja = new QSqlQueryModel(this);
    combocidades = new QSqlQueryModel(this);
    // Each pair is a column title and the JSON key that fills it. The order has to match ColRua to
    // ColCep, since the cells are read by those numbers.
    const QJsonTableModel::Header header{{QStringLiteral("Rua"), QStringLiteral("logradouro")},
                                         {QStringLiteral("Complemento"), QStringLiteral("complemento")},
                                         {QStringLiteral("Bairro"), QStringLiteral("bairro")},
                                         {QStringLiteral("Cidade"), QStringLiteral("localidade")},
                                         {QStringLiteral("CEP"), QStringLiteral("cep")}};
    listaRuas = new QJsonTableModel(header, this);
    sortListaRuas = new QSortFilterProxyModel(this);
    sortListaRuas->setDynamicSortFilter(true);
    sortListaRuas->setSourceModel(listaRuas);
    ui->tableView_listaRuas->setModel(sortListaRuas);
    ui->tableView_listaRuas->setSortingEnabled(true);
    // Section -1 means no sort column, so the results first appear in the order of the list until
    // the user clicks a header.
    ui->tableView_listaRuas->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    // Both buttons stay off until a row has been chosen and checked;
    // on_tableView_listaRuas_clicked is what turns them on.
    ui->pushButton_cadastrar->setEnabled(false);
    ui->pushButton_taxa->setEnabled(false);
}

CadastrarNovaRua::~CadastrarNovaRua()
{
    // The models and the proxy are children of the form and are destroyed with it; the ui object
    // has no parent and is deleted here.
    delete ui;
}

bool CadastrarNovaRua::modoBairro() const
{
    // Bit 4 of config set means the fee belongs to the neighbourhood (table entrega); clear means
    // it follows the street's distance (table entrega_ruas).
    return (config & 4) != 0;
}

QString CadastrarNovaRua::dadoLoja(int coluna) const
{
    // Gives an empty text when the shop record was not loaded, so callers can build queries and
    // addresses without testing for a row.
    return loja->rowCount() > 0 ? loja->index(0, coluna).data().toString() : QString();
}

// ---- opening -------------------------------------------------------------------------

void CadastrarNovaRua::SetValues(Login *conexao, const QString &rua, const QString &city)
{
    conn = conexao;
    // The shop is read before the boxes are filled: its state preselects the state box, and its
    // city and state are bound in the query of lerCidades2. A failed read is logged and the form
    // still opens.
    if (!QueryUtility::LerLoja(conn, loja))
        qWarning() << "CadastrarNovaRua: a loja não pôde ser lida";
    if (!QueryUtility::LerEstados(model_estados))
        qWarning() << "CadastrarNovaRua: os estados não puderam ser lidos";

    // Each item shows column 0 and carries column 1 as its data. The shop's state is looked up in
    // that data, and with no match the index is -1, leaving no state selected.
    ui->comboBox_uf->clear();
    for (int i = 0; i < model_estados->rowCount(); ++i)
        ui->comboBox_uf->addItem(model_estados->index(i, 0).data().toString(), model_estados->index(i, 1).data());
    ui->comboBox_uf->setCurrentIndex(
        loja->rowCount() > 0
            ? ui->comboBox_uf->findData(dadoLoja(LojaEstado), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive)
            : -1);

    lerCidades2(combocidades);
    ui->comboBox_cidade->setModel(combocidades);
    ui->comboBox_cidade->setModelColumn(CidNome);
    // No city given, or one missing from the list, leaves the box unselected; loc_nu_sequencial
    // then becomes 0 below.
    ui->comboBox_cidade->setCurrentIndex(
        city.isEmpty() ? -1 : ui->comboBox_cidade->findText(city, Qt::MatchExactly | Qt::MatchCaseSensitive));

    // Setting an index from code does not emit activated, so the two combo slots have not run and
    // the fields they would set are filled here.
    cidade = ui->comboBox_cidade->currentText();
    estado = ui->comboBox_uf->currentText();
    uf = ui->comboBox_uf->currentData().toString();
    // Key 0 stands for no city: carregarBairrosDigitados then reads no neighbourhoods and a typed
    // street is refused.
    const int linha = ui->comboBox_cidade->currentIndex();
    loc_nu_sequencial = linha < 0 ? 0 : combocidades->index(linha, CidChave).data().toInt();
    carregarBairrosDigitados();

    // A search text handed in by the opener is looked up at once, as if the user had typed it and
    // pressed the button.
    if (!rua.isEmpty()) {
        ui->lineEdit_cep->setText(rua);
        on_pushButton_consulta_clicked();
    }
}

// Fills the model with name, state and key, in the order of CidNome, CidUf and CidChave. With the
// fee by neighbourhood %1 becomes empty and the cities come from entrega alone, plus the shop's
// own. When the statement fails the model keeps the rows it had.
void CadastrarNovaRua::lerCidades2(QSqlQueryModel *model)
{
    // In distance mode a shop may deliver to a city through its streets
    // alone. The shop's own city is there before its first delivered
    // street: a new shop starts its area from it.
    const QString sql = QStringLiteral(
        "select loc_nosub, ufe_sg, loc_nu_sequencial from log_localidade "
        "where loc_nu_sequencial in (select loc_nu_sequencial from entrega) %1"
        "or (loc_nosub=:cidade and ufe_sg=:uf)")
        .arg(modoBairro() ? QString()
                          : QStringLiteral("or loc_nu_sequencial in (select log_logradouro.loc_nu_sequencial from "
                                           "entrega_ruas inner join log_logradouro on "
                                           "entrega_ruas.log_nu_sequencial=log_logradouro.log_nu_sequencial) "));
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":cidade"), dadoLoja(LojaCidade));
    query.bindValue(QStringLiteral(":uf"), dadoLoja(LojaEstado));
    if (!QueryUtility::exec(query)) {
        qDebug() << "lerCidades2" << query.lastError().text();
        return;
    }
    model->setQuery(query);
}

// The result chosen was checked against the state and city it was chosen
// in: another state or city needs the choice made again.
void CadastrarNovaRua::on_comboBox_uf_activated(int index)
{
    estado = ui->comboBox_uf->itemText(index);
    uf = ui->comboBox_uf->itemData(index).toString();
    ui->pushButton_cadastrar->setEnabled(false);
    ui->pushButton_taxa->setEnabled(false);
}

// The neighbourhood list belongs to the city, so it is read again after the key has changed; the
// other order would offer the previous city's names.
void CadastrarNovaRua::on_comboBox_cidade_activated(int index)
{
    cidade = ui->comboBox_cidade->itemText(index);
    loc_nu_sequencial = combocidades->index(index, CidChave).data().toInt();
    ui->pushButton_cadastrar->setEnabled(false);
    ui->pushButton_taxa->setEnabled(false);
    carregarBairrosDigitados();
}

// Refills the neighbourhood box for the current city without losing what the user has typed: clear
// also empties the edit field, so the text is saved first and put back last, with no list item
// selected.
void CadastrarNovaRua::carregarBairrosDigitados()
{
    QComboBox *box = ui->comboBox_bairrodigitado;
    const QString digitado = box->currentText();
    box->clear();
    QSqlQueryModel bairros;
    if (loc_nu_sequencial != 0 && !QueryUtility::LerBairros(QString(), loc_nu_sequencial, &bairros, 5000))
        qWarning() << "CadastrarNovaRua: bairros não lidos";
    for (int r = 0; r < bairros.rowCount(); ++r)
        box->addItem(bairros.index(r, 0).data().toString());
    box->setCurrentIndex(-1);
    box->setEditText(digitado);
}

// ---- lookup ----------------------------------------------------------------------------

void CadastrarNovaRua::on_pushButton_consulta_clicked()
{
    // The disabled button alone would not be enough, because SetValues and the end of a
    // registration call this slot directly. The flag turns away a second lookup while the first
    // still waits for its answer.
    if (consultando)
        return;
    // Clearing first also empties ruas, which the CEP branch below relies on when it appends its
    // single object.
    limparCampos();
    digitada = false;
    const QString texto = ui->lineEdit_cep->text();
    if (texto.isEmpty()) {
        Utility::information(this, kTituloProcura, QStringLiteral("Campo de busca vazio!!!"));
        return;
    }
    // Until a row is chosen cep holds the search text, which may be a street name; choosing a row
    // replaces it with the CEP of the result.
    cep = semHifen(texto);
    bool numero = false;
    Utility::isNumber(&numero, cep);
    QString caminho;
    if (numero) {
        // Digits only: a point or comma passes the number test but is no CEP.
        static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
        if (!oitoDigitos.match(cep).hasMatch()) {
            Utility::information(this, kTituloProcura, QStringLiteral("Favor corrigir CEP!!!"));
            return;
        }
        caminho = ConsultaCep::caminhoCep(cep);
    } else {
        // Text that is no number is searched as a street name within the selected state and city,
        // so both shape the request.
        caminho = ConsultaCep::caminhoTexto(uf, cidade, cep);
    }

    consultando = true;
    ui->pushButton_consulta->setEnabled(false);
    const ConsultaCep::Resposta resposta = ConsultaCep::consultar(caminho);
    consultando = false;
    ui->pushButton_consulta->setEnabled(true);

    switch (resposta.resultado) {
    case ConsultaCep::Resultado::Ok:
        break;
    case ConsultaCep::Resultado::SemResposta:
        // The timeout is rounded up to whole seconds for the message: 4500 ms gives (4500 + 999) /
        // 1000 = 5, and 5000 ms stays 5.
        Utility::information(this, kTituloProcura,
                             QStringLiteral("O serviço de CEP não respondeu em %1 segundos.\nTente novamente.")
                                     .arg((InstallSettings::cepTimeoutMs() + 999) / 1000)
                                 + kSemConsulta);
        return;
    default:
        Utility::information(this, kTituloProcura,
                             QStringLiteral("O serviço de CEP não atendeu a consulta.\nTente novamente mais tarde.")
                                 + kSemConsulta);
        return;
    }

    if (numero) {
        // The service answers an unknown CEP with an object that names none.
        const QJsonObject objeto = resposta.json.object();
        if (!resposta.json.isObject() || objeto.value(QStringLiteral("cep")).toString().isEmpty()) {
            Utility::information(this, kTituloProcura, QStringLiteral("CEP não encontrado!"));
            return;
        }
        // The list now holds exactly one result, so showRuas selects it and runs its checks
        // without a click.
        ruas.append(objeto);
    } else {
        // A search by name has to answer with an array. An empty one is accepted too: the table is
        // then empty and both buttons stay off.
        if (!resposta.json.isArray()) {
            Utility::information(this, kTituloProcura,
                                 QStringLiteral("O serviço de CEP não atendeu a consulta.\nTente novamente mais tarde.")
                                     + kSemConsulta);
            return;
        }
        ruas = resposta.json.array();
    }
    showRuas();
}

// Shows what ruas holds, and is also how limparCampos empties the table. Selecting a row from code
// does not emit clicked, so for a single result the handler is called by hand.
void CadastrarNovaRua::showRuas()
{
    listaRuas->setJson(ruas);
    ui->tableView_listaRuas->resizeColumnsToContents();
    if (sortListaRuas->rowCount() == 1) {
        const QModelIndex primeira = sortListaRuas->index(0, 0);
        ui->tableView_listaRuas->selectRow(0);
        on_tableView_listaRuas_clicked(primeira);
    }
}

// Returns the first reason why the result cannot be registered, worded to follow a message's
// colon, or an empty text when it passes. It tests the result against the state in uf, so that
// field has to be current before the call.
QString CadastrarNovaRua::validarResultado(const QJsonObject &resultado) const
{
    auto texto = [&](const char *chave) { return resultado.value(QLatin1String(chave)).toString(); };
    static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
    static const QRegularExpression duasLetras(QStringLiteral("^[A-Za-z]{2}$"));
    const QString rua = texto("logradouro");
    const QString complemento = texto("complemento");
    const QString nomeBairro = texto("bairro");
    // A street typed without the service may come without its CEP.
    const QString digitos = semHifen(texto("cep"));
    // The hyphen is dropped before the test, so "01310-100" passes as eight digits. An empty CEP
    // passes only for a typed street; a typed CEP that is not empty has to be complete as well.
    if (!(digitada && digitos.isEmpty()) && !oitoDigitos.match(digitos).hasMatch())
        return QStringLiteral("o CEP deve ter 8 dígitos.");
    if (!duasLetras.match(uf).hasMatch())
        return QStringLiteral("selecione o estado.");
    // The state inside the result is optional, but when present it must be the selected one; case
    // is ignored, so "sp" agrees with "SP".
    if (resultado.contains(QStringLiteral("uf"))) {
        const QString ufResultado = texto("uf");
        if (!duasLetras.match(ufResultado).hasMatch())
            return QStringLiteral("o estado deve ter 2 letras.");
        if (ufResultado.compare(uf, Qt::CaseInsensitive) != 0)
            return QStringLiteral("o CEP é de outro estado (%1).").arg(ufResultado);
    }
    if (rua.trimmed().isEmpty())
        return QStringLiteral("o CEP não tem o nome da rua.");
    if (nomeBairro.trimmed().isEmpty())
        return QStringLiteral("o CEP não tem o nome do bairro.");
    // The full name joins both parts with a space, which is the + 1. A name of 60 and a complement
    // of 64 make 125 and pass; with 65 they make 126 and are refused, though each part fits its
    // own column.
    if (rua.size() > kMaxLogNo || complemento.size() > kMaxComplemento
        || rua.size() + 1 + complemento.size() > kMaxLogNome)
        return QStringLiteral("o nome da rua é longo demais.");
    if (nomeBairro.size() > kMaxBairro)
        return QStringLiteral("o nome do bairro é longo demais.");
    return QString();
}

// Takes the chosen row into the member fields, checks it and decides which buttons apply. The
// order matters: fields first, then validation, then the key of the neighbourhood, and with that
// key the search for the street.
void CadastrarNovaRua::on_tableView_listaRuas_clicked(const QModelIndex &index)
{
    const QModelIndex origem = sortListaRuas->mapToSource(index);
    if (!origem.isValid())
        return;
    const int linha = origem.row();
    auto celula = [&](int col) { return listaRuas->index(linha, col).data().toString(); };

    log_no = celula(ColRua);
    log_compl = celula(ColComplemento);
    // With an empty complement the full name ends in a space, which is why lerCodigoRuaNome trims
    // both sides of its comparison.
    log_nome = log_no + QLatin1Char(' ') + log_compl;
    bairro = celula(ColBairro);
    cep = celula(ColCep);

    // State and city are taken again from the boxes, so the row is checked and later written
    // against what is selected at this moment.
    const int cidadeAtual = ui->comboBox_cidade->currentIndex();
    cidade = ui->comboBox_cidade->currentText();
    loc_nu_sequencial = cidadeAtual < 0 ? 0 : combocidades->index(cidadeAtual, CidChave).data().toInt();
    estado = ui->comboBox_uf->currentText();
    uf = ui->comboBox_uf->currentData().toString();

    ui->label_rua->setText(log_nome);
    ui->label_compl->setText(log_compl);
    ui->label_bairro->setText(bairro);
    ui->label_cidade->setText(celula(ColCidade));
    ui->label_cep->setText(cep);

    // A fee entered belongs to the result it was entered for.
    senhaTaxa = false;
    autorizadorTaxa.clear();
    // Key 0 means not registered. Without this reset a new neighbourhood or street would inherit
    // the key of the row chosen before it.
    bai_nu_seq = 0;
    log_nu_seq = 0;
    ui->pushButton_cadastrar->setEnabled(false);
    ui->pushButton_taxa->setEnabled(false);
    ui->pushButton_taxa->setText(QStringLiteral("Taxa"));

    // The whole JSON object is passed, not the cells, because the state is in the object but has
    // no column in the table.
    const QString invalido = validarResultado(listaRuas->getJsonObject(listaRuas->index(linha, 0)));
    if (!invalido.isEmpty()) {
        ui->label_ruaCad->setText(QStringLiteral("[status rua]"));
        ui->label_bairroCad->setText(QStringLiteral("[status bairro]"));
        Utility::information(this, kTituloProcura,
                             digitada ? QStringLiteral("A rua digitada não pode ser cadastrada: %1").arg(invalido)
                                      : QStringLiteral("Dados do serviço de CEP não podem ser cadastrados: %1")
                                            .arg(invalido));
        return;
    }

    QSqlQueryModel bairros;
    if (!QueryUtility::LerBairros(bairro, loc_nu_sequencial, &bairros, 100))
        qWarning() << "CadastrarNovaRua: bairros não lidos";
    for (int r = 0; r < bairros.rowCount(); ++r) {
        const QString nome = bairros.index(r, 0).data().toString();
        // A name typed by hand is the registered one whatever its case and
        // accents ("centro" is Centro); the service's names are exact.
        if (digitada ? Utility::CompareString(nome, bairro) : nome == bairro) {
            // For a typed street the registered spelling replaces the typed one, so "centro" is
            // shown, confirmed and audited as "Centro".
            bai_nu_seq = bairros.index(r, 1).data().toInt();
            if (digitada) {
                bairro = nome;
                ui->label_bairro->setText(bairro);
            }
        }
    }

    // The street counts as new until a key is found. In a new neighbourhood no search is made, and
    // the label stays as set here.
    ui->label_ruaCad->setText(QStringLiteral("(*)Rua nova"));
    if (bai_nu_seq != 0) {
        ui->label_bairroCad->setText(QStringLiteral("(*)Bairro já cadastrado"));
        // A typed street is known by its name in the neighbourhood: a town
        // with one CEP gives every street the same one.
        log_nu_seq = digitada ? lerCodigoRuaNome(bai_nu_seq, log_nome) : lerCodigoRuaCep(semHifen(cep).toInt());
        if (log_nu_seq != 0)
            ui->label_ruaCad->setText(QStringLiteral("(*)Rua já cadastrada"));
        if (modoBairro()) {
            // Shown only: an existing neighbourhood keeps its fee.
            const std::optional<Money> lida = QueryUtility::lerTaxaEntrega(bai_nu_seq);
            // A fee that could not be read counts as zero in taxa, while the label says so and
            // does not show a zero fee.
            taxa = lida.value_or(Money());
            ui->label_taxaEntrega->setText(lida ? taxa.toReais() : QStringLiteral("Taxa não lida"));
        } else {
            ui->label_taxaEntrega->clear();
        }
    } else {
        ui->label_bairroCad->setText(QStringLiteral("(*)Bairro novo"));
        // The new neighbourhood's fee is still to be entered.
        taxa = Money();
        ui->label_taxaEntrega->clear();
    }

    // A registered street is not offered for registration again. By neighbourhood the button
    // changes the fee; by distance it is only a display of the stored km and stays disabled.
    if (log_nu_seq != 0) {
        ui->pushButton_taxa->setEnabled(true);
        ui->pushButton_taxa->setText(QStringLiteral("Nova Taxa"));
        if (!modoBairro()) {
            const float km = lerDistanciaRua(log_nu_seq);
            ui->pushButton_taxa->setText(QStringLiteral("%1 km").arg(Utility::quantidadeBr(double(km))));
            ui->pushButton_taxa->setEnabled(false);
        }
    } else {
        // The fee button is needed for a new street only when its neighbourhood is new and carries
        // the fee; on_pushButton_cadastrar_clicked then refuses to go on without one.
        ui->pushButton_cadastrar->setEnabled(true);
        if (modoBairro() && bai_nu_seq == 0)
            ui->pushButton_taxa->setEnabled(true);
    }

    // This test comes last because it has to override the enabling above: the neighbourhood was
    // searched under the selected city's key, so a result from elsewhere must not be written
    // there. The names are compared exactly, case and accents included.
    if (cidade != celula(ColCidade)) {
        ui->pushButton_cadastrar->setEnabled(false);
        Utility::information(this, kTituloProcura, QStringLiteral("Bairro não é da cidade selecionada"));
    }
}

// ---- fee -------------------------------------------------------------------------------

QString CadastrarNovaRua::autorizarTaxa()
{
    // Returns who authorises the fee; empty means refused. An administrator or manager authorises
    // with their own login, and if that is empty the user id takes its place, so the answer cannot
    // be mistaken for a refusal.
    if ((user_tipo & (Role::Admin | Role::Gerente)) != 0)
        return user_logado.isEmpty() ? QStringLiteral("(usuário %1)").arg(user_id) : user_logado;
    PassWord senha(conn, Role::Admin | Role::Gerente, nullptr);
    senha.setModal(true);
    senha.exec();
    if (!senha.UsuarioPermitido())
        return QString();
    return senha.LoginUsuarioPermitido();
}

void CadastrarNovaRua::on_pushButton_taxa_clicked()
{
    // Every fee written here is authorised on its own.
    const QString autorizador = autorizarTaxa();
    if (autorizador.isEmpty()) {
        Utility::critical(this, QStringLiteral("Cadastrar Nova Rua/Bairro"), QStringLiteral("Senha Incorreta"));
        return;
    }

    Keypad keypad;
    keypad.SetValues(taxa.isPositive() ? taxa : Money());
    keypad.setModal(true);
    if (keypad.exec() != QDialog::Accepted)
        return;
    // Text that cannot be read as an amount becomes zero and a sign is dropped, so "-5" is taken
    // as 5.
    const Money valor = Money::fromPlain(keypad.readString()).value_or(Money()).abs();

    if (bai_nu_seq == 0) {
        // A new neighbourhood: the fee is written with it at registration.
        taxa = valor;
        // The flag tells a fee of zero that was entered from no fee at all, which the amount alone
        // cannot show. The authoriser is kept for the audit line written after registration.
        senhaTaxa = true;
        autorizadorTaxa = autorizador;
        ui->pushButton_taxa->setText(taxa.toReais());
        return;
    }
    // taxa and the labels change only after the row is written, so a failure leaves the earlier
    // fee on screen and in the field.
    if (!atualizaEntrega(bai_nu_seq, valor)) {
        Utility::critical(this, QStringLiteral("ERRO"), QStringLiteral("Erro na gravação de Taxa!"));
        return;
    }
    taxa = valor;
    ui->pushButton_taxa->setText(taxa.toReais());
    ui->label_taxaEntrega->setText(taxa.toReais());
    QueryUtility::gravaAuditoria(QStringLiteral("Taxa do bairro %1 (%2): %3, autorizada por %4")
                                     .arg(bairro)
                                     .arg(bai_nu_seq)
                                     .arg(taxa.toReais(), autorizador),
                                 false);
}

// ---- registration ----------------------------------------------------------------------

void CadastrarNovaRua::on_pushButton_cadastrar_clicked()
{
    // Holds 4 or 0, the same test as modoBairro, in the form gravaEntrega takes as its mode.
    const int modoentrega = config & 4;
    const QString sTaxa = QStringLiteral("Taxa de Entrega: R$") + taxa.toPlain();

    // By distance the fee comes from the street's km, not from the
    // neighbourhood: a new neighbourhood needs none.
    if (modoBairro() && bai_nu_seq == 0 && !senhaTaxa) {
        Utility::critical(this, QStringLiteral("Taxa"), QStringLiteral("Taxa obrigatória para novo bairro"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Nova Rua?"),
                              log_nome + QLatin1Char('\n') + bairro + QLatin1Char('\n') + sTaxa
                                  + QStringLiteral("\nConfirma?"),
                              this))
        return;

    // The arguments are passed in one call, so a percent sign and digit inside an address are not
    // taken for a placeholder, as they could be with chained calls.
    const QString origem = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(dadoLoja(LojaEndereco), dadoLoja(LojaNumero), dadoLoja(LojaBairro),
                                    dadoLoja(LojaCidade), dadoLoja(LojaEstado));
    const QString destino = QStringLiteral("%1 %2 %3 %4")
                                .arg(log_nome, bairro, ui->comboBox_cidade->currentText(),
                                     ui->comboBox_uf->currentData().toString());
    const QString bairroAbrev = BaseCep::abreviarBairro(bairro);
    const QString cepDigitos = semHifen(cep);
    // As a number the CEP loses its leading zeros: "01310-100" gives 1310100. An empty CEP gives
    // 0, which ampliarFaixaBairro takes as nothing to widen.
    const int iCep = cepDigitos.toInt();
    // The first word of the full name is tried as a street type. For "Rua das Flores" a known
    // "Rua" is cut from the name, leaving "das Flores" after the trim; when the word is not known
    // the name stays whole.
    const QString tipo_logr = lerTipoLogr(log_nome.split(QLatin1Char(' ')).value(0));
    QString nomeRua = log_no;
    if (!tipo_logr.isEmpty()) {
        const int pos = nomeRua.indexOf(tipo_logr);
        if (pos >= 0)
            nomeRua.remove(pos, tipo_logr.size());
    }
    nomeRua = nomeRua.trimmed();

    // The distance request waits on the network: it is made before the
    // transaction, which must not hold the street tables meanwhile.
    float km = -1;
    if (!modoentrega)
        km = leDistancia(SimpleCrypt::revealStored(dadoLoja(LojaMapas)).trimmed(), origem, destino);

    // The member receives the new neighbourhood's key inside the transaction. On failure the old
    // value, 0 for a new neighbourhood, is put back, so another attempt inserts it again and does
    // not refer to a row that was rolled back.
    const int baiAntes = bai_nu_seq;
    bool novoBairro = false;
    int novaRua = 0;
    bool ok = false;
    {
        Transaction transacao;
        // From here on each step runs only while ok still holds, so the first failure skips the
        // rest and ends in the rollback. Ranges, neighbourhood, street and delivery row are thus
        // written together or not at all.
        ok = transacao.ok();
        if (ok && bai_nu_seq != 0) {
            ok = BaseCep::ampliarFaixaBairro(bai_nu_seq, iCep);
        } else if (ok) {
            bai_nu_seq = gravaBairro(loc_nu_sequencial, bairro, bairroAbrev, uf);
            // The new range starts as this CEP alone, 1310100 at both ends for "01310-100".
            // Without a CEP it is 0 to 0, which a later street with a CEP replaces through
            // ampliarFaixaBairro.
            ok = bai_nu_seq != 0 && GravaFaixaBairro(0, bai_nu_seq, iCep, iCep);
            novoBairro = true;
        }
        if (ok)
            ok = BaseCep::ampliarFaixaCidade(loc_nu_sequencial, iCep);
        if (ok && bai_nu_seq != 0) {
            // The street row refers to its neighbourhood, so it comes after the insert that may
            // just have produced that key.
            novaRua = GravaRua(nomeRua, log_nome, log_compl, tipo_logr, uf, cepDigitos, loc_nu_sequencial, bai_nu_seq);
            ok = novaRua != 0;
        }
        if (ok)
            ok = gravaEntrega(modoentrega, novaRua, bai_nu_seq, loc_nu_sequencial, taxa, km, novoBairro);
        if (ok)
            ok = transacao.commit();
        else
            transacao.rollback();
    }

    if (!ok) {
        // Keys drawn inside the rolled-back transaction name no row.
        bai_nu_seq = baiAntes;
        log_nu_seq = 0;
        Utility::information(this, kTituloCadastro, QStringLiteral("Erro na gravação de Rua!"));
        return;
    }
    // Written after the commit, so the audit does not report a neighbourhood that was rolled back.
    // By distance no fee was entered or authorised, and no line is written.
    if (novoBairro && modoentrega)
        QueryUtility::gravaAuditoria(QStringLiteral("Novo bairro %1 (%2): taxa %3, autorizada por %4")
                                         .arg(bairro)
                                         .arg(bai_nu_seq)
                                         .arg(taxa.toReais(), autorizadorTaxa),
                                     false);
    // This resets the fee and the buttons but leaves digitada alone, which the branch below still
    // needs to know where the street came from.
    limparCampos();
    Utility::information(this, kTituloCadastro, QStringLiteral("Nova Rua inserida!"));
    if (digitada) {
        // The next street is typed too: its neighbourhood may be this one.
        ui->lineEdit_ruadigitada->clear();
        ui->lineEdit_cepdigitado->clear();
        carregarBairrosDigitados();
        return;
    }
    // The search text is still in its field, so the same lookup runs again and the street just
    // written is found as registered when its row is chosen.
    on_pushButton_consulta_clicked();
}

// ---- a street typed without the service ------------------------------------------------

void CadastrarNovaRua::on_pushButton_usardigitada_clicked()
{
    const QString titulo = QStringLiteral("Rua Digitada");
    // Besides the ends, simplified also reduces runs of inner spaces to one, so a stray double
    // space does not make a registered street look new.
    const QString rua = ui->lineEdit_ruadigitada->text().simplified();
    const QString nomeBairro = ui->comboBox_bairrodigitado->currentText().simplified();
    QString digitos = ui->lineEdit_cepdigitado->text();
    // Spaces, points and hyphens are dropped before the count, so "01.310-100" is accepted as
    // "01310100".
    digitos.remove(QRegularExpression(QStringLiteral("[\\s.-]")));
    static const QRegularExpression oitoDigitos(QStringLiteral("^[0-9]{8}$"));
    QString falta;
    if (ui->comboBox_cidade->currentIndex() < 0 || loc_nu_sequencial == 0)
        falta = QStringLiteral("Escolha a cidade da rua.\n(A lista traz a cidade da loja, gravada em "
                               "\"Configuração da Loja\", e as cidades da área de entrega.)");
    else if (rua.isEmpty())
        falta = QStringLiteral("Digite o tipo e o nome da rua (como Rua das Flores).");
    else if (nomeBairro.isEmpty())
        falta = QStringLiteral("Digite ou escolha o bairro da rua.");
    else if (!digitos.isEmpty() && !oitoDigitos.match(digitos).hasMatch())
        falta = QStringLiteral("O CEP tem 8 dígitos, ou fica vazio.");
    if (!falta.isEmpty()) {
        Utility::information(this, titulo, falta);
        return;
    }
    limparCampos();
    // Has to be set before showRuas: the single row is chosen at once, and its validation, name
    // comparison and messages depend on this flag.
    digitada = true;
    // The typed street takes the same keys as a service result and then follows the same path.
    // City and state come from the boxes, so the comparison with the selected city holds.
    QJsonObject resultado{{QStringLiteral("logradouro"), rua},
                          {QStringLiteral("complemento"), QString()},
                          {QStringLiteral("bairro"), nomeBairro},
                          {QStringLiteral("localidade"), ui->comboBox_cidade->currentText()},
                          {QStringLiteral("uf"), ui->comboBox_uf->currentData().toString()},
                          {QStringLiteral("cep"), cepComHifen(digitos)}};
    ruas = QJsonArray{resultado};
    showRuas();
}

// Finds the street by its full name within one neighbourhood, ignoring spaces at the ends. The
// result is 0 when there is no such street and also when the statement fails.
int CadastrarNovaRua::lerCodigoRuaNome(int bai_nu, const QString &nome)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select log_nu_sequencial from log_logradouro where bai_nu_sequencial_ini=:bai_nu "
                                 "and trim(log_nome)=trim(:nome) limit 1"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    query.bindValue(QStringLiteral(":nome"), nome);
    if (QueryUtility::exec(query) && query.next())
        return query.value(0).toInt();
    return 0;
}

// ---- streets from a file ---------------------------------------------------------------

void CadastrarNovaRua::on_pushButton_importarcsv_clicked()
{
    const QString titulo = QStringLiteral("Importar Ruas");
    const QString arquivo =
        Utility::openFileName(this, QStringLiteral("Arquivo CSV de ruas"), QString(), QStringLiteral("CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    ImportarRuas::Arquivo lido;
    QString erro;
    // The file is read and summarised before the question, so declining at that point leaves the
    // database untouched.
    if (!ImportarRuas::ler(arquivo, &lido, &erro)) {
        Utility::critical(this, titulo, erro);
        return;
    }
    if (!Utility::confirm_btn(titulo, ImportarRuas::resumo(lido) + QStringLiteral("\nImportar?"), this))
        return;
    // A capital's file is tens of thousands of streets: written on a
    // connection of its own, off the screen's thread, with "Cancelar".
    ImportarRuas::Resultado feito;
    // Set from what gravar returns, and this flag, not the outcome of the wait, decides below
    // whether the import counts as done. The lambda fills all its results through references to
    // these locals.
    bool gravado = false;
    const LongRead::Outcome fim =
        LongRead::run(this, titulo, QStringLiteral("Importando as ruas de %1…").arg(lido.nome),
                      [&lido, &feito, &erro, &gravado](const QSqlDatabase &db) {
                          gravado = ImportarRuas::gravar(db, lido, &feito, &erro);
                          return gravado;
                      });
    // A cancel that came while the commit was already through leaves the
    // streets written: what was done is said.
    if (!gravado) {
        // Two outcomes have a text of their own; for the others the reason is what gravar left in
        // erro.
        if (fim == LongRead::Outcome::Cancelled)
            Utility::information(this, titulo, QStringLiteral("Importação cancelada: nenhuma rua foi gravada."));
        else if (fim == LongRead::Outcome::NoConnection)
            Utility::critical(this, titulo, QStringLiteral("Sem conexão com o banco de dados: nenhuma rua foi gravada."));
        else
            Utility::critical(this, titulo, erro + QStringLiteral("\nNenhuma rua foi gravada."));
        return;
    }
    Utility::information(this, titulo, ImportarRuas::relatorio(feito));
    // The new cities and neighbourhoods are offered at once.
    const QString cidadeAntes = ui->comboBox_cidade->currentText();
    // Reading the cities again may move the rows, so the selection is restored by name and not by
    // index. loc_nu_sequencial is not changed by this, and the neighbourhoods are read for the
    // same city as before.
    lerCidades2(combocidades);
    ui->comboBox_cidade->setCurrentIndex(ui->comboBox_cidade->findText(cidadeAntes, Qt::MatchExactly));
    carregarBairrosDigitados();
}

// Returns the form to the state before a choice. The keys and names of the last row remain in
// their fields until the next choice replaces them; with both buttons disabled they cannot be
// acted on.
void CadastrarNovaRua::limparCampos()
{
    ui->label_rua->setText(QStringLiteral("[Rua]"));
    ui->label_compl->setText(QStringLiteral("[Complemento]"));
    ui->label_bairro->setText(QStringLiteral("[Bairro]"));
    ui->label_cidade->setText(QStringLiteral("[Cidade]"));
    ui->label_cep->setText(QStringLiteral("[Cep]"));
    ui->label_ruaCad->setText(QStringLiteral("[status rua]"));
    ui->label_bairroCad->setText(QStringLiteral("[status bairro]"));
    ui->pushButton_taxa->setText(QStringLiteral("Taxa"));
    ui->pushButton_cadastrar->setEnabled(false);
    ui->pushButton_taxa->setEnabled(false);
    taxa = Money();
    senhaTaxa = false;
    autorizadorTaxa.clear();
    // showRuas with an empty list clears the table; as there is no single row, it does not start a
    // new choice.
    ruas = QJsonArray();
    showRuas();
}

// ---- data operations -------------------------------------------------------------------

float CadastrarNovaRua::lerDistanciaRua(int log_nu)
{
    // In entrega_ruas the column valor holds kilometres, not money. The result is -1 when the
    // street has no row or the read fails, so 0 remains a real distance.
    QSqlQuery query;
    query.prepare(QStringLiteral("select valor from entrega_ruas where log_nu_sequencial=:log_nu"));
    query.bindValue(QStringLiteral(":log_nu"), log_nu);
    if (!QueryUtility::exec(query) || !query.next())
        return -1;
    const float km = query.value(0).toFloat();
    return km;
}

QString CadastrarNovaRua::lerTipoLogr(const QString &tipo)
{
    // Empty when the word is not a known street type; the caller then keeps the street name whole.
    return BaseCep::tipoLogradouro(tipo);
}

int CadastrarNovaRua::LeCodigoBairro()
{
    return BaseCep::proximoCodigoBairro();
}

int CadastrarNovaRua::LeCodigoRua()
{
    return BaseCep::proximoCodigoRua();
}

int CadastrarNovaRua::lerCodigoRuaCep(int numero)
{
    // The column is text: compared as a number, leading zeros do not count.
    QSqlQuery query;
    // Streets may share a CEP, and limit 1 returns one of them; 0 means none was found or the
    // statement failed.
    query.prepare(QStringLiteral("select log_nu_sequencial from log_logradouro where cep=:cep limit 1"));
    query.bindValue(QStringLiteral(":cep"), numero);
    if (QueryUtility::exec(query) && query.next())
        return query.value(0).toInt();
    return 0;
}

bool CadastrarNovaRua::lerFaixaCepLoc(int loc_nu, int *cepmin, int *cepmax)
{
    return BaseCep::lerFaixaCidade(loc_nu, cepmin, cepmax);
}

bool CadastrarNovaRua::gravaFaixaLoc(bool insert, int loc_nu, int cepMin, int cepMax)
{
    return BaseCep::gravarFaixaCidade(insert, loc_nu, cepMin, cepMax);
}

bool CadastrarNovaRua::LeCepFaixaBairro(int bai_nu, int *cepmin, int *cepmax)
{
    return BaseCep::lerFaixaBairro(bai_nu, cepmin, cepmax);
}

bool CadastrarNovaRua::GravaFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax)
{
    return BaseCep::gravarFaixaBairro(modo, bai_nu, cepmin, cepmax);
}

int CadastrarNovaRua::gravaBairro(int loc_nu, const QString &Bairro, const QString &bairroAbrev, const QString &ufe)
{
    return BaseCep::gravarBairro(loc_nu, Bairro, bairroAbrev, ufe);
}

int CadastrarNovaRua::GravaRua(const QString &log_no, const QString &log_nome, const QString &log_compl,
                               const QString &log_tipo, const QString &ufe, const QString &cep, int loc_nu, int bai_nu)
{
    // No key is passed, so gravarRua draws the next one itself; the result is 0 when the insert
    // fails.
    return BaseCep::gravarRua(log_no, log_nome, log_compl, log_tipo, ufe, cep, loc_nu, bai_nu);
}

float CadastrarNovaRua::leDistancia(const QString &api, const QString &org, const QString &dest)
{
    // The distance in metres, not the display text: "850 m" is 0.85 km.
    return Utility::distanciaGoogleMaps(Utility::lerDistancia(api, org, dest));
}

// Writes the delivery row of a new registration. A non-zero modo stores the fee per neighbourhood
// in entrega; zero stores the distance per street in entrega_ruas, and valor and novoBairro are
// then not used.
bool CadastrarNovaRua::gravaEntrega(int modo, int log_nu, int bai_nu, int loc_nu, const Money &valor, float km,
                                    bool novoBairro)
{
    QSqlQuery query;
    if (modo) {
        // A registered neighbourhood keeps the fee it has, so there is nothing to write and the
        // registration goes on as a success.
        if (!novoBairro)
            return true;
        query.prepare(QStringLiteral("insert into entrega (bai_nu_sequencial, loc_nu_sequencial, valor, ativo, "
                                     "percentual, extra) values (:bai_nu, :loc_nu, :valor, 1, 0, 0)"));
        query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
        query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
        query.bindValue(QStringLiteral(":valor"), valor.toSql());
    } else {
        query.prepare(QStringLiteral("insert into entrega_ruas (log_nu_sequencial, valor, ativo, percentual, extra) "
                                     "values (:log_nu, :km, 1, 0, 0)"));
        query.bindValue(QStringLiteral(":log_nu"), log_nu);
        // Every negative distance is stored as exactly -1, the same value lerDistanciaRua gives
        // for a distance it cannot read.
        query.bindValue(QStringLiteral(":km"), km < 0 ? -1.0 : double(km));
    }
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "gravaEntrega" << query.lastError().text();
    return false;
}

bool CadastrarNovaRua::atualizaEntrega(int bai_nu, const Money &valor)
{
    // Without a row the neighbourhood is outside the delivery area: an
    // update would change nothing and report success.
    QSqlQuery existe;
    existe.prepare(QStringLiteral("select count(*) from entrega where bai_nu_sequencial=:bai_nu"));
    existe.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    // A failed statement, a missing result and a count of zero all end here, so the caller reports
    // an error and keeps its earlier fee.
    if (!QueryUtility::exec(existe) || !existe.next() || existe.value(0).toInt() == 0) {
        qDebug() << "atualizaEntrega: bairro sem taxa" << bai_nu << existe.lastError().text();
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("update entrega set valor=:valor where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":valor"), valor.toSql());
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "atualizaEntrega" << query.lastError().text();
    return false;
}
