/*
 * Shows and edits the shop's record in loja together with options kept as config tags. Fields and
 * option bits of the record wait for the save button, which checks them and writes them in one
 * transaction with two tags; the other switches are stored by their own slots as soon as they
 * change. The constructor reads the record into modalloja and the tags through lerTag, which notes
 * failures in naoLidas, and avisarNaoLidos then locks the screen if anything was not read. The
 * street look-up works on one of two postcode layouts, chosen by bdCep. Program-wide copies such
 * as Qtde_mesas and NumVias are refreshed once a save is committed.
 */
#include "settings/estabelecimento.h"
#include "ui_estabelecimento.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/simplecrypt.h"
#include "app/tabelascep.h"
#include "app/transaction.h"
#include "common/docnumbers.h"
#include "common/helpers.h"
#include "common/textutils.h"
#include "widgets/amountfields.h"
#include "widgets/lerstring.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTime>

namespace {
// log_localidade.loc_nosub
constexpr int kMaxNomeCidade = 72;

// Columns of the shop record as QueryUtility::LerLoja returns them.
enum LojaColumn {
    // The order is the contract: values are fetched by position, so a name added in the middle
    // moves those after it. ColQteMesas is 16, and a column put before it here but not in the
    // query would make the table count read its neighbour.
    ColNome = 0, ColEndereco, ColNumero, ColBairro, ColCidade, ColEstado, ColCep, ColFone, ColInscrEst, ColCnpj,
    ColSite, ColFacebook, ColIdLoja, ColConfig, ColHoraAbertura, ColInscrMunicipal, ColQteMesas, ColImprimeCupom,
    ColNumVias, ColTaxaExtraCondo, ColTaxaServico, ColCoord, ColValCouvert, ColLigaCouvert
};

// Option bits of loja.config that this dialog edits.
enum : int { BitEntregaPerc = 1, BitMultMedia = 2, BitTaxaBairro = 4, BitExpandido = 16, BitTamanho = 256 };

// Reads a stored setting as a number, with 0 for whatever is not one: " 12 " gives 12, while "12a"
// and an empty text give 0. Callers that test for a non-zero value therefore treat an unreadable
// switch as off.
int numero(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Each switch of this screen is stored as soon as it is changed; a refused
// write is told at once, and the switch stays as the operator set it.
void gravarTag(QWidget *parent, int tag, const QString &valor)
{
    if (!QueryUtility::GravarConfig(tag, valor))
        Utility::critical(parent, QStringLiteral("Configuração"), QStringLiteral("Erro na gravação de dados!"));
}

QString embaralhar(const QString &valor)
{
    // An empty value is stored as empty and not encrypted, so a setting that was never filled in
    // can still be told from one that was.
    if (valor.isEmpty())
        return QString();
    return SimpleCrypt::installation().encryptToString(valor);
}
} // namespace

Estabelecimento::Estabelecimento(Login *conexao, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Estabelecimento)
    , conn(conexao)
{
    ui->setupUi(this);
    const QSqlDatabase db = shopDb();
    modalloja = new QSqlQueryModel(this);
    queryloja = QSqlQuery(db);
    // Kept apart from the row count. A read that succeeds with no rows means the shop has no
    // record yet and the save inserts one; a failed read looks just as empty, and only this flag
    // tells them apart.
    lojaLida = QueryUtility::LerLoja(conn, modalloja);
    if (!lojaLida)
        qWarning() << "estabelecimento: LerLoja falhou";

    mostrarLoja();

    // Must be read before the states are loaded and before mostrarOpcoes, since both choose or
    // show the postcode layout from it.
    bdCep = lerTag(ConfigTag::BaseCep);
    modalestados = new QSqlQueryModel(this);
    lerEstados(bdCep, modalestados);
    ui->comboBox_estados->setModel(modalestados);
    // Setting a model selects its first entry. Clearing that keeps the box in step with ufe_sg,
    // which is filled only when the operator picks a state.
    ui->comboBox_estados->setCurrentIndex(-1);
    // New cities go to the postal layout only, as new streets do.
    ui->pushButton_novacidade->setEnabled(!Utility::checkNewBDCep(bdCep));
    modalcidade = new QSqlQueryModel(this);
    modalruas = new QSqlQueryModel(this);
    queryruas = QSqlQuery(db);

    // An empty or unreadable hour gives an invalid QTime, which the time edit ignores, so the
    // form's own time stays.
    ui->timeEdit_horarioabertura->setTime(QTime::fromString(lojaValue(ColHoraAbertura).toString()));

    mostrarOpcoes();
    mostrarComandas();
    mostrarOpcoesImpressao();
    // Has to stay last: it judges by lojaLida and naoLidas, and the calls above are still adding
    // failed tags to the list.
    avisarNaoLidos();
}

Estabelecimento::~Estabelecimento()
{
    delete ui;
}

// Returns the tag's text and remembers a failed read in naoLidas, where a tag appears once however
// often it is read. The returned text alone does not tell a failure from an empty setting; code
// that must know looks the tag up in the list.
QString Estabelecimento::lerTag(int tag)
{
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(tag);
    if (!lida.lida && !naoLidas.contains(tag))
        naoLidas << tag;
    return lida.valor;
}

void Estabelecimento::avisarNaoLidos()
{
    if (lojaLida && naoLidas.isEmpty())
        return;
    // Every field and switch of the screen is stored as it is shown: shown
    // on what a failed read gave (empty, zero, the defaults), it would be
    // stored over the shop's settings, and a record not read would be saved
    // as a second shop. The screen only shows, then.
    qWarning() << "Estabelecimento: não lidos: loja" << !lojaLida << "tags" << naoLidas;
    // Disabling the tool box disables the widgets inside it, and with them the slots that would
    // store a switch on a click.
    ui->toolBox->setEnabled(false);
    ui->pushButton_salvar->setEnabled(false);
    Utility::critical(this, QStringLiteral("Configuração da Loja"),
                      QStringLiteral("Não foi possível ler %1: a tela fica só para consulta e nada é gravado "
                                     "a partir dela.\nFeche a tela e abra-a de novo.")
                          .arg(lojaLida ? QStringLiteral("todas as configurações da loja")
                                        : QStringLiteral("os dados da loja")));
}

QVariant Estabelecimento::lojaValue(int column) const
{
    // Without a record the invalid QVariant turns into an empty text, 0 or false in the callers,
    // so a new shop starts from a blank form with no special case.
    if (modalloja->rowCount() == 0)
        return QVariant();
    return modalloja->index(0, column).data();
}

// Shows a yes/no choice on a pair of radio buttons. It sets both because an exclusive group
// refuses to uncheck its checked button: for "no" the first call may do nothing, and checking the
// second button then releases the first. setChecked does not emit clicked, so showing a stored
// choice this way does not run the slots that write it.
void Estabelecimento::selecionar(bool sim, QRadioButton *botaoSim, QRadioButton *botaoNao)
{
    botaoSim->setChecked(sim);
    botaoNao->setChecked(!sim);
}

void Estabelecimento::mostrarLoja()
{
    // The working copy holds the whole number, including bits this dialog does not know. The slots
    // change one bit each, so the others go back as they came: with 9 stored, switching off
    // BitEntregaPerc leaves 8.
    configuracao = lojaValue(ColConfig).toInt();
    Utility::mostrarPercentual(ui->lineEdit_taxaservico, lojaValue(ColTaxaServico).toDouble());
    selecionar(configuracao & BitEntregaPerc, ui->radioButton_entregaperc, ui->radioButton_entregavalor);
    selecionar(configuracao & BitMultMedia, ui->radioButton_mult_media, ui->radioButton_mult_maior);
    selecionar(configuracao & BitTaxaBairro, ui->radioButton_bairro, ui->radioButton_rua);

    ui->lineEdit_nomeloja->setText(lojaValue(ColNome).toString());
    ui->lineEdit_nomerua->setText(lojaValue(ColEndereco).toString());
    ui->lineEdit_numero->setText(lojaValue(ColNumero).toString());
    ui->label_bairro->setText(lojaValue(ColBairro).toString());
    ui->label_cidade->setText(lojaValue(ColCidade).toString());
    ui->label_estado->setText(lojaValue(ColEstado).toString());
    ui->label_cep->setText(lojaValue(ColCep).toString());
    ui->textEdit_fone->setPlainText(lojaValue(ColFone).toString());
    ui->lineEdit_inscrest->setText(lojaValue(ColInscrEst).toString());
    ui->lineEdit_cnpj->setText(lojaValue(ColCnpj).toString());
    // The readable values stay in these members and not in the fields. They must be set before
    // mostrarSegredos, which decides from them whether a field shows the "stored" hint.
    siteGuardado = SimpleCrypt::revealStored(lojaValue(ColSite).toString());
    facebookGuardado = SimpleCrypt::revealStored(lojaValue(ColFacebook).toString());
    mostrarSegredos();
    ui->lineEdit_inscrmunic->setText(lojaValue(ColInscrMunicipal).toString());
    ui->spinBox_mesas->setValue(lojaValue(ColQteMesas).toInt());
    Utility::mostrarValor(ui->lineEdit_taxaextracondo, Money::fromVariant(lojaValue(ColTaxaExtraCondo)));
    ui->lineEdit_coord->setText(lojaValue(ColCoord).toString());
    // Kept as the plain text "2.50"; an empty or unreadable one stays as it is.
    const QString couvertGuardado = lojaValue(ColValCouvert).toString();
    if (const std::optional<Money> couvert = Utility::lerValorComPonto(couvertGuardado))
        Utility::mostrarValor(ui->lineEdit_couvert, *couvert);
    else
        ui->lineEdit_couvert->setText(couvertGuardado);
    ui->checkBox_couvert->setChecked(lojaValue(ColLigaCouvert).toInt() != 0);

    // The program-wide copies follow the record only as read.
    if (lojaLida)
        ImprimirCupom = lojaValue(ColImprimeCupom).toInt() != 0;
    ui->checkBox_imprimircupomfiscal->setChecked(lojaValue(ColImprimeCupom).toInt() != 0);
    ui->checkBox_expand->setChecked(configuracao & BitExpandido);
    ui->checkBox_imprimirtamanho->setChecked(configuracao & BitTamanho);

    // The range comes first so that setValue clamps to it: a missing or 0 count shows 1, and 8
    // would show 5. NumVias is then taken from the box, not from the record, and so stays between
    // 1 and 5.
    ui->spinBox_viasrecibo->setRange(1, 5);
    ui->spinBox_viasrecibo->setValue(lojaValue(ColNumVias).toInt());
    if (lojaLida)
        NumVias = ui->spinBox_viasrecibo->value();
}

void Estabelecimento::mostrarSegredos()
{
    // The token and the key never sit in a widget unless an administrator asks
    // to see them; an empty field keeps what is stored.
    const bool admin = user_tipo & Role::Admin;
    ui->checkBox_mostrarchaves->setEnabled(admin);
    // Unchecking runs the toggled slot, which for a user who is no administrator does nothing more
    // than keep the box unchecked.
    if (!admin)
        ui->checkBox_mostrarchaves->setChecked(false);
    segredosVisiveis = admin && ui->checkBox_mostrarchaves->isChecked();
    const QString guardado = QStringLiteral("guardado (deixe vazio para manter)");
    // The hint appears only when something is stored, and tells the operator that leaving the
    // field empty keeps it.
    ui->lineEdit_site->setPlaceholderText(siteGuardado.isEmpty() ? QString() : guardado);
    ui->lineEdit_facebook->setPlaceholderText(facebookGuardado.isEmpty() ? QString() : guardado);
}

void Estabelecimento::on_checkBox_mostrarchaves_toggled(bool checked)
{
    // Checks the role again, independently of the box being disabled. Unchecking here fires this
    // slot a second time; by then the box is already unchecked, so the signal does not repeat.
    if (!(user_tipo & Role::Admin)) {
        ui->checkBox_mostrarchaves->setChecked(false);
        return;
    }
    const QLineEdit::EchoMode modo = checked ? QLineEdit::Normal : QLineEdit::Password;
    if (checked) {
        // Shown in clear, the field holds the value itself: emptying it then
        // empties the stored value.
        if (ui->lineEdit_site->text().isEmpty())
            ui->lineEdit_site->setText(siteGuardado);
        if (ui->lineEdit_facebook->text().isEmpty())
            ui->lineEdit_facebook->setText(facebookGuardado);
    }
    // From here on segredo() reads an empty field differently. Hiding the values again does not
    // clear the fields: text in them is masked and still counts as typed.
    segredosVisiveis = checked;
    ui->lineEdit_site->setEchoMode(modo);
    ui->lineEdit_facebook->setEchoMode(modo);
}

// Decides what a save stores for a secret. Hidden and empty returns guardado, so the stored value
// survives; hidden with "abc" typed returns "abc"; visible returns the field as it is, so an
// emptied one erases the stored value.
QString Estabelecimento::segredo(const QString &campo, const QString &guardado) const
{
    if (segredosVisiveis || !campo.isEmpty())
        return campo;
    return guardado;
}

void Estabelecimento::mostrarComandas()
{
    // The tag is "base:count": "100:50" sets Base_comanda to 100 and Qtde_comandas to 50. An empty
    // tag leaves both as they were, and the two fields at the end show whatever they then hold.
    // The save slot writes the same form.
    temp = lerTag(ConfigTag::Comandas);
    if (!temp.isEmpty()) {
        Base_comanda = numero(temp.section(QLatin1Char(':'), 0, 0));
        Qtde_comandas = numero(temp.section(QLatin1Char(':'), 1, 1));
    }
    valorcfg = lerTag(ConfigTag::TextosModoVenda);
    if (!valorcfg.isEmpty()) {
        // Three labels in a fixed order: counter, telephone, tables. value() gives an empty text
        // for a missing part, so a tag with two parts leaves the third field empty instead of
        // reading past the list.
        const QStringList textos = valorcfg.split(QLatin1Char(':'));
        ui->lineEdit_balcao->setText(textos.value(0));
        ui->lineEdit_telefone->setText(textos.value(1));
        ui->lineEdit_Mesas->setText(textos.value(2));
    } else {
        ui->lineEdit_balcao->setText(QStringLiteral("Balcão"));
        ui->lineEdit_telefone->setText(QStringLiteral("Telefone"));
        ui->lineEdit_Mesas->setText(QStringLiteral("Mesas"));
    }
    ui->spinBox_comanda->setValue(Qtde_comandas);
    ui->lineEdit_comanda->setText(QString::number(Base_comanda));
}

// Shows the stored options. Radio pairs go through selecionar, which starts no write. Check and
// spin boxes that have a stateChanged or valueChanged slot do run it when their value changes
// here, and the slot then stores what is shown.
void Estabelecimento::mostrarOpcoes()
{
    cozinha = lerTag(ConfigTag::Cozinha);
    selecionar(numero(cozinha) != 0, ui->radioButton_sim, ui->radioButton_nao);

    senhaMesa = lerTag(ConfigTag::SenhaCorrigeMesa);
    // Any text other than an empty one or "NAO" counts as yes; the slot for yes writes "SIM". The
    // open-account switch below follows the same rule.
    selecionar(!(senhaMesa.isEmpty() || senhaMesa == QLatin1String("NAO")), ui->radioButton_mesasenha_sim,
               ui->radioButton_mesasenha_nao);
    contaFiado = lerTag(ConfigTag::SenhaContaAberta);
    selecionar(!(contaFiado.isEmpty() || contaFiado == QLatin1String("NAO")), ui->radioButton_contaAberto_sim,
               ui->radioButton_contaAberto_nao);

    qtdeLinha = lerTag(ConfigTag::QtdeNaLinha);
    // Here the presence of a text is the switch: its slot stores "Linha" for on and an empty text
    // for off.
    ui->checkBox_prtQtde->setChecked(!qtdeLinha.isEmpty());

    selecionar(Utility::checkNewBDCep(bdCep), ui->radioButton_bdNovo, ui->radioButton_bdOriginal);

    MostrarTipo(tipoloja);

    selecionar(numero(codbarras) != 0, ui->radioButton_codbarrassim, ui->radioButton_codbarrasnao);

    parcelas = lerTag(ConfigTag::MaxParcelas);
    // A setting never stored shows as 1, a single instalment.
    ui->spinBox_parcelas->setValue(parcelas.isEmpty() ? 1 : numero(parcelas));

    selecionar(consignacao, ui->radioButton_consigsim, ui->radioButton_consignao);

    valorcfg = lerTag(ConfigTag::PercEntregador);
    // A missing or zero share leaves the box at the form's own value, whereas the card fee below
    // is set even when it is 0.
    if (numero(valorcfg) != 0)
        ui->spinBox_repasse->setValue(numero(valorcfg));
    valorcfg = lerTag(ConfigTag::TaxaCartao);
    ui->spinBox_admcartao->setValue(numero(valorcfg));

    ui->checkBox_cfiscaltaxaEntr->setChecked(numero(lerTag(ConfigTag::CupomComTaxaEntrega)) != 0);

    descontosenha = lerTag(ConfigTag::SenhaDesconto);
    // Only a tag the server said it has not gets its first value.
    if (descontosenha.isEmpty() && !naoLidas.contains(ConfigTag::SenhaDesconto))
        on_radioButton_descontosenha_sim_clicked();
    // After a first-time default descontosenha is already "1", because the slot sets the member as
    // well as the tag, so the pair shows what was just stored.
    selecionar(numero(descontosenha) != 0, ui->radioButton_descontosenha_sim, ui->radioButton_descontosenha_nao);

    ui->comboBox_termpadrao->clear();
    ui->comboBox_termpadrao->addItem(QStringLiteral("Balcão"), 1);
    ui->comboBox_termpadrao->addItem(QStringLiteral("Entrega"), 0);
    ui->comboBox_termpadrao->addItem(QStringLiteral("Mesa"), 2);
    // The stored number is the entry's data, not its position: 1 is the first entry, 0 the second
    // and 2 the third. It is therefore looked up with findData, and an unknown number falls back
    // to the first entry.
    const int tab = ui->comboBox_termpadrao->findData(QueryUtility::LerTabDefault(hostname));
    ui->comboBox_termpadrao->setCurrentIndex(tab < 0 ? 0 : tab);

    // The member is set before the box because a change of the box runs its stateChanged slot,
    // which sets the member again to 1 or 0 and stores it.
    justificado = numero(lerTag(ConfigTag::AdicionalDireita));
    ui->checkBox_justif->setChecked(justificado != 0);

    mododesconto = numero(lerTag(ConfigTag::DescontoEmValor));
    selecionar(mododesconto != 0, ui->radioButton_real, ui->radioButton_perc);

    // With shop type 1 the discount is a percentage only. The choice of a value is disabled and
    // "0" is stored while the screen opens, whatever was stored before.
    if (tipoloja == 1) {
        ui->radioButton_real->setEnabled(false);
        on_radioButton_perc_clicked();
    }
}

void Estabelecimento::mostrarOpcoesImpressao()
{
    endexpandido = numero(lerTag(ConfigTag::EnderecoExpandido));
    ui->checkBox_endexpandido->setChecked(endexpandido != 0);
    prtidcozinha = numero(lerTag(ConfigTag::IdCozinhaTicket));
    ui->checkBox_prtidcozinha->setChecked(prtidcozinha != 0);
    prttipocomanda = numero(lerTag(ConfigTag::CategoriaComanda));
    ui->checkBox_categoria->setChecked(prttipocomanda != 0);

    arredonda = lerTag(ConfigTag::ArredondaTaxaKm);
    // Off when the tag is empty or "0"; any other text selects rounding, for which the slot writes
    // "1".
    selecionar(!(arredonda.isEmpty() || arredonda == QLatin1String("0")), ui->radioButton_arred5,
               ui->radioButton_arred0);

    // Stricter than the other switches: nothing but exactly "1" turns the beep on.
    beep = lerTag(ConfigTag::BeepImpressao) == QLatin1String("1");
    ui->checkBox_beep->setChecked(beep);
}

// ---- postcode look-up ---------------------------------------------------------

void Estabelecimento::lerEstados(const QString &bd, QSqlQueryModel *model)
{
    if (!QueryUtility::LerEstados(TabelasCep::daConfig(bd), model))
        qWarning() << "Estabelecimento: estados não lidos";
}

bool Estabelecimento::lerCidades(const QString &uf, QSqlQueryModel *model)
{
    return QueryUtility::LerCidades(TabelasCep::daConfig(bdCep), uf, model);
}

// Fills modalruas with the streets of one city. Both statements return street, neighbourhood and
// postcode in columns 0, 1 and 2, the positions that the headings and on_tableView_activated rely
// on, so a change to one select must keep that order in both. They search differently: the first
// matches the street name alone and stops at 50 rows, the second also matches the neighbourhood
// and has no limit.
void Estabelecimento::lerruas(int loc_nu, const QString &filtrar)
{
    if (Utility::checkNewBDCep(bdCep)) {
        queryruas.prepare(QStringLiteral(
            "SELECT concat(cepbr_endereco.tipo_logradouro, ' ', cepbr_endereco.logradouro) as log_nome, "
            "cepbr_bairro.bairro, cepbr_endereco.cep, cepbr_cidade.cidade as Cidade "
            "FROM cepbr_endereco "
            "INNER JOIN cepbr_bairro ON cepbr_endereco.id_bairro = cepbr_bairro.id_bairro "
            "INNER JOIN cepbr_cidade ON cepbr_endereco.id_cidade = cepbr_cidade.id_cidade "
            "WHERE cepbr_endereco.logradouro like :filtrar AND cepbr_endereco.id_cidade = :loc_nu "
            "ORDER BY log_nome LIMIT 50"));
    } else {
        queryruas.prepare(QStringLiteral(
            "SELECT log_logradouro.log_nome, log_bairro.bai_no, log_logradouro.cep FROM log_logradouro "
            "INNER JOIN log_bairro ON log_logradouro.bai_nu_sequencial_ini = log_bairro.bai_nu_sequencial "
            "WHERE log_logradouro.loc_nu_sequencial = :loc_nu "
            "AND (log_logradouro.log_nome like :filtrar OR log_bairro.bai_no like :filtrar)"));
    }
    // The text is found anywhere in the name: "flor" becomes "%flor%", and an empty search becomes
    // "%%", which fits any name. The value is bound, so an apostrophe in it cannot break the
    // statement, though a typed % or _ still acts as a wildcard.
    queryruas.bindValue(QStringLiteral(":filtrar"), QStringLiteral("%") + filtrar + QStringLiteral("%"));
    queryruas.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    if (!QueryUtility::exec(queryruas))
        qWarning() << "estabelecimento: leitura falhou" << queryruas.lastError().text();
    modalruas->setQuery(queryruas);
    qDebug() << queryruas.lastError().text() << loc_nu;
}

void Estabelecimento::on_comboBox_estados_activated(const QString &arg)
{
    estado = arg;
    // The box shows the state's name, while queries and the shop's record use the short code from
    // column 1. Both are kept: estado for the prompt of a new city, ufe_sg for the rest.
    ufe_sg = modalestados->index(ui->comboBox_estados->currentIndex(), 1).data().toString();
    carregarCidades();
}

// Rebuilds the city box for the state in ufe_sg, both after a state is chosen and after a city is
// added. Each entry carries the city's key from column 2 as its data, so later steps find the city
// by key and not by its name.
void Estabelecimento::carregarCidades()
{
    if (!lerCidades(ufe_sg, modalcidade))
        qWarning() << "Estabelecimento: cidades não lidas";
    // The copy below goes by rowCount(), which covers only the rows loaded so far; without this
    // loop a state with many cities could show part of them.
    while (modalcidade->canFetchMore())
        modalcidade->fetchMore();
    ui->comboBox_cidades->clear();
    for (int row = 0; row < modalcidade->rowCount(); ++row)
        ui->comboBox_cidades->addItem(modalcidade->index(row, 0).data().toString(),
                                      modalcidade->index(row, 2).data().toInt());
}

void Estabelecimento::on_comboBox_cidades_activated(const QString &arg)
{
    filtro = ui->lineEdit_procurarua->text();
    // The city's name and key are set before the two calls below, because escolherCidadeDaLoja and
    // the street search read them from the members.
    cidade = arg;
    loc_nu_sequencial = ui->comboBox_cidades->currentData().toInt();
    escolherCidadeDaLoja();
    on_pushButton_procurar_clicked();
}

// The shop's state and city are those chosen in the boxes, with or without
// a street of the list: a shop whose streets are not loaded yet still has
// its city. A neighbourhood and postcode of another city are dropped.
void Estabelecimento::escolherCidadeDaLoja()
{
    if (cidade.isEmpty() || ufe_sg.isEmpty())
        return;
    // Picking the city already shown keeps its neighbourhood and postcode. A different state
    // counts as a change too, since two states can have cities of the same name.
    if (ui->label_cidade->text() != cidade || ui->label_estado->text() != ufe_sg) {
        ui->label_bairro->clear();
        ui->label_cep->clear();
    }
    ui->label_cidade->setText(cidade);
    ui->label_estado->setText(ufe_sg);
}

void Estabelecimento::on_pushButton_novacidade_clicked()
{
    const QString titulo = QStringLiteral("Nova Cidade");
    if (ufe_sg.isEmpty() || ui->comboBox_estados->currentIndex() < 0) {
        Utility::information(this, titulo, QStringLiteral("Escolha primeiro o Estado da cidade."));
        return;
    }
    // No parent: the prompt is a window of its own, as its form sets no flags.
    LerString pergunta;
    pergunta.SetValues(QStringLiteral("Nome da cidade (%1):").arg(estado), QString(), QStringLiteral("cidade"));
    pergunta.setModal(true);
    pergunta.exec();
    // simplified() trims the ends and turns inner runs of spaces into one, so "  Porto   Alegre "
    // is stored as "Porto Alegre". The length is checked on that result: 72 characters pass, 73
    // are refused.
    const QString nome = pergunta.LerStr().simplified();
    if (nome.isEmpty())
        return;
    if (nome.size() > kMaxNomeCidade) {
        Utility::critical(this, titulo,
                          QStringLiteral("O nome da cidade tem no máximo %1 letras.").arg(kMaxNomeCidade));
        return;
    }
    // A key of 0 means the city was not stored; any other is used below to find its entry.
    const int chave = QueryUtility::gravaCidade(ufe_sg, nome);
    if (chave == 0) {
        Utility::critical(this, titulo, QStringLiteral("A cidade não pôde ser gravada."));
        return;
    }
    // The box is filled again before the search, as the new city is not in it yet. Selecting an
    // entry from code does not emit activated, so the slot is called by hand to carry the city
    // into the labels and the street list.
    carregarCidades();
    const int indice = ui->comboBox_cidades->findData(chave);
    ui->comboBox_cidades->setCurrentIndex(indice);
    if (indice >= 0)
        on_comboBox_cidades_activated(ui->comboBox_cidades->itemText(indice));
}

void Estabelecimento::on_pushButton_procurar_clicked()
{
    // The query comes first because the model accepts headings only for columns it already has.
    lerruas(loc_nu_sequencial, ui->lineEdit_procurarua->text());
    modalruas->setHeaderData(0, Qt::Horizontal, QStringLiteral("Rua"));
    modalruas->setHeaderData(1, Qt::Horizontal, QStringLiteral("Bairro"));
    modalruas->setHeaderData(2, Qt::Horizontal, QStringLiteral("CEP"));
    ui->tableView->setModel(modalruas);
}

// Takes the chosen street into the shop's address. The view shows modalruas directly, with no
// sorting proxy between, so the view's row is the model's row. City and state come from the
// members, as the two layouts do not return the same columns for them.
void Estabelecimento::on_tableView_activated(const QModelIndex &index)
{
    const int row = index.row();
    ui->lineEdit_nomerua->setText(modalruas->index(row, 0).data().toString());
    ui->label_cep->setText(modalruas->index(row, 2).data().toString());
    ui->label_bairro->setText(modalruas->index(row, 1).data().toString());
    ui->label_cidade->setText(cidade);
    ui->label_estado->setText(ufe_sg);
}

// ---- save ---------------------------------------------------------------------

bool Estabelecimento::taxaBairro() const
{
    return configuracao & BitTaxaBairro;
}

// Checks the fields first, then writes, then refreshes the program-wide copies. Each refusal
// returns before the transaction is opened, so a rejected field leaves the database and the
// running program as they were; a new check belongs in that first part.
void Estabelecimento::on_pushButton_salvar_clicked()
{
    // A field whose feature is off is not checked: the form's own defaults
    // (no tabs, no cover charge) always save.
    bool baseOk = false;
    int base = ui->lineEdit_comanda->text().trimmed().toInt(&baseOk);
    const int mesas = ui->spinBox_mesas->value();
    const bool usaComandas = ui->spinBox_comanda->value() > 0;
    // Tab numbers must start above the table numbers so that one number cannot mean both: with 30
    // tables a base of 30 is refused and 31 passes.
    if (usaComandas && (!baseOk || base <= mesas)) {
        Utility::critical(this, QStringLiteral("Comanda"), QStringLiteral("Erro na config de Comanda!"));
        return;
    }
    // Reached with an unreadable base only when tabs are off, so an empty field with no tabs is
    // stored as "0:0".
    if (!baseOk)
        base = 0;
    const QString comandas = QStringLiteral("%1:%2").arg(base).arg(ui->spinBox_comanda->value());

    const std::optional<Money> couvertLido = Utility::lerValor(ui->lineEdit_couvert);
    // Negative amounts count as unreadable. With the charge switched on, "abc" stops the save;
    // switched off, it is stored as empty, while a valid amount is kept for the day the charge is
    // switched on again.
    bool couvertOk = couvertLido && !couvertLido->isNegative();
    Money couvert = couvertOk ? *couvertLido : Money();
    if (ui->checkBox_couvert->isChecked() && !couvertOk) {
        Utility::critical(this, QStringLiteral("Valor Couvert"), QStringLiteral("Erro no valor do Couvert"));
        return;
    }
    if (!couvertOk)
        couvert = Money();
    // Switched off and left empty, the cover charge stays empty.
    const QString valcouvert = couvertOk ? couvert.toPlain() : QString(QLatin1String(""));

    // What is typed is what is stored: a text that is no number is refused
    // rather than saved as 0 (an empty field is no fee).
    const auto campoVazio = [](const QLineEdit *campo) { return campo->text().trimmed().isEmpty(); };
    // An unreadable text gives no value, and so may an empty field; the next test turns the empty
    // one into 0 before the refusal is decided. The condominium fee below is handled the same way.
    std::optional<double> taxaServicoLida = Utility::lerPercentual(ui->lineEdit_taxaservico);
    if (campoVazio(ui->lineEdit_taxaservico))
        taxaServicoLida = 0;
    if (!taxaServicoLida || *taxaServicoLida < 0) {
        Utility::critical(this, QStringLiteral("Taxa Serviço"),
                          QStringLiteral("A \"Taxa Serviço (%)\" \"%1\" não é um número: digite, por exemplo, 10 ou "
                                         "10,00 (0 ou vazio: sem taxa de serviço).\n"
                                         "Os dados da loja não foram gravados.")
                              .arg(ui->lineEdit_taxaservico->text().trimmed()));
        return;
    }
    // A percentage of the bill: more than the bill itself is a slip of the
    // keyboard, not a fee.
    if (*taxaServicoLida > 100) {
        Utility::critical(this, QStringLiteral("Taxa Serviço"),
                          QStringLiteral("A \"Taxa Serviço (%)\" é uma porcentagem da conta: digite de 0 a 100 "
                                         "(10 cobra 10% da conta).\nOs dados da loja não foram gravados."));
        return;
    }
    std::optional<Money> extraLido = Utility::lerValor(ui->lineEdit_taxaextracondo);
    if (campoVazio(ui->lineEdit_taxaextracondo))
        extraLido = Money();
    if (!extraLido || extraLido->isNegative()) {
        Utility::critical(this, QStringLiteral("Taxa Extra Condomínio"),
                          QStringLiteral("A \"Taxa Extra Condomínio\" \"%1\" não é um valor: digite, por exemplo, "
                                         "3,50.\nOs dados da loja não foram gravados.")
                              .arg(ui->lineEdit_taxaextracondo->text().trimmed()));
        return;
    }

    // The fiscal coupon carries both registrations as the treasury has them:
    // a mistyped number is caught here, not by the SAT device at a sale.
    const QString cnpj = ui->lineEdit_cnpj->text().trimmed();
    if (!Utility::ChecarCNPJ(cnpj)) {
        Utility::critical(this, QStringLiteral("CNPJ"),
                          QStringLiteral("O CNPJ \"%1\" não é válido: confira os dígitos.\n"
                                         "Os dados da loja não foram gravados.")
                              .arg(cnpj));
        return;
    }
    if (!Utility::ChecarInscricaoEstadual(ui->lineEdit_inscrest->text())) {
        Utility::critical(this, QStringLiteral("Inscrição Estadual"),
                          QStringLiteral("A Inscrição Estadual \"%1\" não é válida: ela tem só números, de 2 a 14 "
                                         "dígitos (pontos, traços e barras podem ficar).\n"
                                         "Os dados da loja não foram gravados.")
                              .arg(ui->lineEdit_inscrest->text().trimmed()));
        return;
    }

    // Resolved once, before the write: the same values are encrypted for the record and, after the
    // commit, become the stored ones in memory.
    const QString site = segredo(ui->lineEdit_site->text().trimmed(), siteGuardado);
    const QString facebook = segredo(ui->lineEdit_facebook->text().trimmed(), facebookGuardado);
    QString coord = ui->lineEdit_coord->text().trimmed();
    // Spaces go from the middle as well as the ends: "-23.5, -46.6" is stored as "-23.5,-46.6".
    coord.remove(QRegularExpression(QStringLiteral("\\s")));
    // Only a warning: the record is saved all the same.
    if (!taxaBairro() && (facebook.isEmpty() || coord.isEmpty()))
        Utility::warning(this, QStringLiteral("GoogleMaps"),
                         QStringLiteral("Erro na config de GoogleMaps (Token ou Coordenadas)"));

    // MySQL accepts SET in INSERT as well as in UPDATE, so one list serves both statements and
    // they cannot drift apart. A column added here also needs its bindValue below and, to be shown
    // again, a place in LojaColumn.
    const QString colunas = QStringLiteral(
        "nome=:nomeloja, endereco=:nomerua, numero=:numero, bairro=:bairro, cidade=:cidade, estado=:estado, "
        "fone=:fone, inscrest=:inscrest, cnpj=:cnpj, site=:site, facebook=:facebook, cep=:cep, config=:config, "
        "hora_abertura=:hora, inscrmunicipal=:inscrmunic, qte_mesas=:qte_mesas, imprimecupom=:imprimecupom, "
        "numvias=:numvias, taxaextra_condo=:taxaextra, taxa_servico=:taxaservico, coord=:coord, "
        "valcouvert=:valcouvert, ligacouvert=:ligacouvert");

    // The record and the two tags, sale labels and tab range, are committed together, so a failure
    // in one does not leave the others changed.
    Transaction transacao(shopDb());
    const bool atualizar = modalloja->rowCount() > 0;
    // The model decides: a row read at opening is updated by its key, and an empty model means the
    // first save of a shop. A read that failed cannot lead here, as avisarNaoLidos disables the
    // save button.
    if (atualizar) {
        queryloja.prepare(QStringLiteral("UPDATE loja SET %1 WHERE id_loja=:id_loja").arg(colunas));
        queryloja.bindValue(QStringLiteral(":id_loja"), lojaValue(ColIdLoja).toInt());
    } else {
        queryloja.prepare(QStringLiteral("INSERT INTO loja SET %1").arg(colunas));
        qDebug() << "insert";
    }
    // Read once into locals, so the values bound here are the same ones the program-wide copies
    // take after the commit.
    const bool cupomFiscal = ui->checkBox_imprimircupomfiscal->isChecked();
    const int vias = ui->spinBox_viasrecibo->value();
    queryloja.bindValue(QStringLiteral(":nomeloja"), ui->lineEdit_nomeloja->text());
    queryloja.bindValue(QStringLiteral(":nomerua"), ui->lineEdit_nomerua->text());
    queryloja.bindValue(QStringLiteral(":numero"), ui->lineEdit_numero->text());
    queryloja.bindValue(QStringLiteral(":bairro"), ui->label_bairro->text());
    queryloja.bindValue(QStringLiteral(":cidade"), ui->label_cidade->text());
    queryloja.bindValue(QStringLiteral(":estado"), ui->label_estado->text());
    queryloja.bindValue(QStringLiteral(":cep"), ui->label_cep->text());
    queryloja.bindValue(QStringLiteral(":fone"), ui->textEdit_fone->toPlainText());
    queryloja.bindValue(QStringLiteral(":inscrest"), ui->lineEdit_inscrest->text().trimmed());
    queryloja.bindValue(QStringLiteral(":inscrmunic"), ui->lineEdit_inscrmunic->text().trimmed());
    queryloja.bindValue(QStringLiteral(":cnpj"), ui->lineEdit_cnpj->text().trimmed());
    queryloja.bindValue(QStringLiteral(":site"), embaralhar(site));
    queryloja.bindValue(QStringLiteral(":facebook"), embaralhar(facebook));
    // The option slots changed only this number in memory; this is where their bits reach the
    // database.
    queryloja.bindValue(QStringLiteral(":config"), configuracao);
    queryloja.bindValue(QStringLiteral(":hora"), ui->timeEdit_horarioabertura->text());
    queryloja.bindValue(QStringLiteral(":qte_mesas"), mesas);
    queryloja.bindValue(QStringLiteral(":imprimecupom"), cupomFiscal ? 1 : 0);
    queryloja.bindValue(QStringLiteral(":numvias"), vias);
    queryloja.bindValue(QStringLiteral(":taxaextra"), extraLido->toSql());
    queryloja.bindValue(QStringLiteral(":taxaservico"), *taxaServicoLida);
    queryloja.bindValue(QStringLiteral(":coord"), coord);
    queryloja.bindValue(QStringLiteral(":ligacouvert"), ui->checkBox_couvert->isChecked() ? 1 : 0);
    queryloja.bindValue(QStringLiteral(":valcouvert"), valcouvert);

    const QString textos = QStringLiteral("%1:%2:%3")
                               .arg(ui->lineEdit_balcao->text(), ui->lineEdit_telefone->text(),
                                    ui->lineEdit_Mesas->text());
    // Each step runs only if those before it succeeded, so the first failure skips the remaining
    // writes and the commit and leads to the rollback.
    bool ok = transacao.ok() && QueryUtility::exec(queryloja);
    ok = ok && QueryUtility::GravarConfig(ConfigTag::TextosModoVenda, textos);
    ok = ok && QueryUtility::GravarConfig(ConfigTag::Comandas, comandas);
    ok = ok && transacao.commit();
    if (!ok) {
        transacao.rollback();
        // When a tag write or the commit is what failed, the record's own query has no error text.
        // The connection's last error is tried next, then a fixed sentence, so the message is not
        // blank.
        QString erro = queryloja.lastError().text();
        if (erro.trimmed().isEmpty())
            erro = QSqlDatabase::database().lastError().text();
        if (erro.trimmed().isEmpty())
            erro = QStringLiteral("Não foi possível gravar os dados da loja.");
        Utility::critical(this, QStringLiteral("error::"), erro);
        return;
    }

    // The program-wide copies follow the stored record only once it is stored:
    // the next receipt of this workstation carries the new name, address and
    // telephone; the others take them at their next look at the settings
    // marker.
    NomeRestaurante = ui->lineEdit_nomeloja->text();
    endRestaurante = QStringLiteral("%1,%2").arg(ui->lineEdit_nomerua->text(), ui->lineEdit_numero->text());
    foneRestaurante = ui->textEdit_fone->toPlainText();
    cnpjRestaurante = ui->lineEdit_cnpj->text().trimmed();
    config = configuracao;
    Qtde_mesas = mesas;
    NumVias = vias;
    ImprimirCupom = cupomFiscal;
    LigaCouvert = ui->checkBox_couvert->isChecked();
    ValorCouvert = couvert;
    // The next bill charges the fee just saved, without a restart.
    taxa_servico = float(*taxaServicoLida);
    taxaextra_condo = *extraLido;
    Base_comanda = base;
    Qtde_comandas = ui->spinBox_comanda->value();
    siteGuardado = site;
    facebookGuardado = facebook;
    // Typed secrets do not stay in hidden fields after a save. The stored copies are updated just
    // above, so the empty fields now mean "keep", and mostrarSegredos can show the matching hint.
    if (!segredosVisiveis) {
        ui->lineEdit_site->clear();
        ui->lineEdit_facebook->clear();
    }
    mostrarSegredos();
    // Without this reread a second save would again find an empty model and insert another shop.
    // An update needs none, since only the key and the presence of a row are used after opening.
    if (!atualizar)
        if (!QueryUtility::LerLoja(conn, modalloja)) // the new row's key, for the next save
            qWarning() << "Estabelecimento: dados da loja não relidos";
    Utility::information(this, QStringLiteral("Editar"), QStringLiteral("Dados alterados com sucesso!"));
}

void Estabelecimento::on_pushButton_cancelar_clicked()
{
    close();
}

// ---- option bits of the record --------------------------------------------------

void Estabelecimento::on_radioButton_entregavalor_clicked()
{
    // The option slots here change the number in memory only; closing without saving drops the
    // change. Clearing or setting a bit twice is harmless: 7 becomes 6, and another click leaves
    // 6.
    configuracao &= ~BitEntregaPerc;
    qDebug() << configuracao;
}

void Estabelecimento::on_radioButton_entregaperc_clicked()
{
    configuracao |= BitEntregaPerc;
    qDebug() << configuracao;
}

void Estabelecimento::on_radioButton_mult_maior_clicked()
{
    configuracao &= ~BitMultMedia;
    qDebug() << configuracao;
}

void Estabelecimento::on_radioButton_mult_media_clicked()
{
    configuracao |= BitMultMedia;
    qDebug() << configuracao;
}

void Estabelecimento::on_radioButton_rua_clicked()
{
    configuracao &= ~BitTaxaBairro;
}

void Estabelecimento::on_radioButton_bairro_clicked()
{
    configuracao |= BitTaxaBairro;
}

void Estabelecimento::on_checkBox_expand_clicked()
{
    // Flips the bit instead of setting it, which works because mostrarLoja starts the box from
    // this same bit and clicked comes once for each change by the operator: 16 on, 0 off, 16 on
    // again.
    configuracao ^= BitExpandido;
}

void Estabelecimento::on_checkBox_imprimirtamanho_clicked()
{
    configuracao ^= BitTamanho;
}

// ---- options written at once ----------------------------------------------------

void Estabelecimento::on_radioButton_nao_clicked()
{
    cozinha = QStringLiteral("0");
    gravarTag(this, ConfigTag::Cozinha, cozinha);
    // Also called by on_radioButton_confeccao_clicked, where nobody clicked this button, so the
    // pair is set explicitly.
    selecionar(false, ui->radioButton_sim, ui->radioButton_nao);
}

void Estabelecimento::on_radioButton_sim_clicked()
{
    cozinha = QStringLiteral("1");
    gravarTag(this, ConfigTag::Cozinha, cozinha);
}

void Estabelecimento::on_radioButton_alimentacao_clicked()
{
    tipoloja = 0;
    gravarTag(this, ConfigTag::TipoLoja, QStringLiteral("0"));
    // Only makes the kitchen choice available again; its value stays at whatever was last stored.
    ui->radioButton_nao->setEnabled(true);
    ui->radioButton_sim->setEnabled(true);
}

void Estabelecimento::on_radioButton_confeccao_clicked()
{
    tipoloja = 1;
    gravarTag(this, ConfigTag::TipoLoja, QStringLiteral("1"));
    // Shop type 1 goes without the kitchen option: "no" is stored and shown first, then both
    // buttons are locked so that it cannot be switched back on while this type is selected.
    on_radioButton_nao_clicked();
    ui->radioButton_nao->setEnabled(false);
    ui->radioButton_sim->setEnabled(false);
}

void Estabelecimento::MostrarTipo(int tipo)
{
    // Only 1 selects the second type; any other number shows as the first.
    selecionar(tipo == 1, ui->radioButton_confeccao, ui->radioButton_alimentacao);
}

void Estabelecimento::on_radioButton_codbarrasnao_clicked()
{
    codbarras = QStringLiteral("0");
    gravarTag(this, ConfigTag::CodBarras, codbarras);
}

void Estabelecimento::on_radioButton_codbarrassim_clicked()
{
    codbarras = QStringLiteral("1");
    gravarTag(this, ConfigTag::CodBarras, codbarras);
}

void Estabelecimento::on_spinBox_parcelas_editingFinished()
{
    // editingFinished comes with Enter or on leaving the box, so stepping through several numbers
    // gives one write, not one for each step.
    parcelas = QString::number(ui->spinBox_parcelas->value());
    gravarTag(this, ConfigTag::MaxParcelas, parcelas);
}

void Estabelecimento::on_radioButton_consignao_clicked()
{
    consignacao = false;
    gravarTag(this, ConfigTag::Consignacao, QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_consigsim_clicked()
{
    consignacao = true;
    gravarTag(this, ConfigTag::Consignacao, QStringLiteral("1"));
}

void Estabelecimento::on_radioButton_descontosenha_nao_clicked()
{
    descontosenha = QStringLiteral("0");
    gravarTag(this, ConfigTag::SenhaDesconto, descontosenha);
}

void Estabelecimento::on_radioButton_descontosenha_sim_clicked()
{
    descontosenha = QStringLiteral("1");
    gravarTag(this, ConfigTag::SenhaDesconto, descontosenha);
}

void Estabelecimento::on_comboBox_termpadrao_activated(int)
{
    // Stored under this workstation's hostname and not as a config tag, so each host has its own
    // starting tab. The entry's data is written, matching the findData look-up in mostrarOpcoes.
    if (!QueryUtility::GravarTabDefault(ui->comboBox_termpadrao->currentData().toInt(), hostname))
        Utility::critical(this, QStringLiteral("Terminal padrão"), QStringLiteral("Erro na gravação de dados!"));
}

void Estabelecimento::on_checkBox_justif_stateChanged(int state)
{
    // Runs on any change of the box, including the one made while the options are first shown,
    // when it stores the state being displayed.
    justificado = state == Qt::Checked ? 1 : 0;
    gravarTag(this, ConfigTag::AdicionalDireita, QString::number(justificado));
}

void Estabelecimento::on_radioButton_perc_clicked()
{
    mododesconto = 0;
    // Sets the pair itself because mostrarOpcoes also calls this slot for shop type 1, without a
    // click.
    selecionar(false, ui->radioButton_real, ui->radioButton_perc);
    gravarTag(this, ConfigTag::DescontoEmValor, QStringLiteral("0"));
}

void Estabelecimento::on_radioButton_real_clicked()
{
    mododesconto = 1;
    selecionar(true, ui->radioButton_real, ui->radioButton_perc);
    gravarTag(this, ConfigTag::DescontoEmValor, QStringLiteral("1"));
}

void Estabelecimento::on_checkBox_endexpandido_stateChanged(int state)
{
    endexpandido = state == Qt::Checked ? 1 : 0;
    gravarTag(this, ConfigTag::EnderecoExpandido, QString::number(endexpandido));
}

void Estabelecimento::on_checkBox_prtidcozinha_stateChanged(int state)
{
    prtidcozinha = state == Qt::Checked ? 1 : 0;
    gravarTag(this, ConfigTag::IdCozinhaTicket, QString::number(prtidcozinha));
}

void Estabelecimento::on_radioButton_mesasenha_nao_clicked()
{
    // The text must stay exactly "NAO", since mostrarOpcoes compares against it and reads anything
    // else that is not empty as yes.
    senhaMesa = QStringLiteral("NAO");
    gravarTag(this, ConfigTag::SenhaCorrigeMesa, senhaMesa);
}

void Estabelecimento::on_radioButton_mesasenha_sim_clicked()
{
    senhaMesa = QStringLiteral("SIM");
    gravarTag(this, ConfigTag::SenhaCorrigeMesa, senhaMesa);
}

void Estabelecimento::on_radioButton_contaAberto_nao_clicked()
{
    contaFiado = QStringLiteral("NAO");
    gravarTag(this, ConfigTag::SenhaContaAberta, contaFiado);
}

void Estabelecimento::on_radioButton_contaAberto_sim_clicked()
{
    contaFiado = QStringLiteral("SIM");
    gravarTag(this, ConfigTag::SenhaContaAberta, contaFiado);
}

void Estabelecimento::on_checkBox_categoria_stateChanged(int state)
{
    prttipocomanda = state == Qt::Checked ? 1 : 0;
    gravarTag(this, ConfigTag::CategoriaComanda, QString::number(prttipocomanda));
}

void Estabelecimento::on_checkBox_cfiscaltaxaEntr_clicked(bool checked)
{
    gravarTag(this, ConfigTag::CupomComTaxaEntrega, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void Estabelecimento::on_spinBox_repasse_valueChanged(int value)
{
    // valueChanged comes for each step, so holding an arrow writes every number passed. It also
    // comes when mostrarOpcoes sets a value different from the form's.
    gravarTag(this, ConfigTag::PercEntregador, QString::number(value));
}

void Estabelecimento::on_spinBox_admcartao_valueChanged(int value)
{
    gravarTag(this, ConfigTag::TaxaCartao, QString::number(value));
}

void Estabelecimento::on_radioButton_bdOriginal_clicked()
{
    // Stores the choice only. bdCep keeps the layout read at opening, so the states, cities and
    // streets on this screen still come from that one until it is opened again.
    gravarTag(this, ConfigTag::BaseCep, QStringLiteral("CEPORG"));
}

void Estabelecimento::on_radioButton_bdNovo_clicked()
{
    gravarTag(this, ConfigTag::BaseCep, QStringLiteral("CEPNOVO"));
}

void Estabelecimento::on_checkBox_prtQtde_stateChanged(int state)
{
    // Off is an empty text, not "0": mostrarOpcoes tests only whether the tag is empty, so "0"
    // would show as on.
    gravarTag(this, ConfigTag::QtdeNaLinha, state == Qt::Checked ? QStringLiteral("Linha") : QString());
}

void Estabelecimento::on_radioButton_arred0_clicked()
{
    arredonda = QStringLiteral("0");
    gravarTag(this, ConfigTag::ArredondaTaxaKm, arredonda);
}

void Estabelecimento::on_radioButton_arred5_clicked()
{
    arredonda = QStringLiteral("1");
    gravarTag(this, ConfigTag::ArredondaTaxaKm, arredonda);
}

void Estabelecimento::on_checkBox_beep_clicked(bool checked)
{
    // clicked comes from the operator alone, so showing the stored state at opening writes
    // nothing. The member follows the box even when the write is refused.
    gravarTag(this, ConfigTag::BeepImpressao, checked ? QStringLiteral("1") : QStringLiteral("0"));
    beep = checked;
}
