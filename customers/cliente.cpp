// The customer side of the customer dialog: construction, the search poll,
// the customer list, the confirmation, saving a customer with its address,
// deleting addresses and clearing the form.
#include "customers/cliente.h"
#include "ui_cliente.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "app/simplecrypt.h"
#include "app/transaction.h"
#include "common/docnumbers.h"
#include "common/formatters.h"
#include "common/helpers.h"
#include "common/textutils.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDateTime>
#include <QDebug>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// True when the row is there: an update that changed nothing (same values)
// and one whose row another workstation deleted both touch no row.
bool existe(const QString &sql, int id)
{
    QSqlQuery query;
    query.prepare(sql);
    query.bindValue(QStringLiteral(":id"), id);
    // A failed read counts as a missing row, so gravarLinha refuses the save rather than report an
    // update it could not confirm.
    return QueryUtility::exec(query) && query.next();
}

// Runs the prepared save of one row: an update of row id when id is not 0,
// else an insert. An update whose row another workstation deleted is
// refused; an insert gives the new row's id in *novoId. *erro says what was
// refused, naming the row as oque.
bool gravarLinha(QSqlQuery &query, int id, const QString &existeSql, const QString &oque, int *novoId, QString *erro,
                 bool *atualizou)
{
    if (!QueryUtility::exec(query)) {
        *erro = query.lastError().text();
        return false;
    }
    // Saving unchanged values may report 0 affected rows; existe then finds the row and the save
    // still counts as good. An update leaves *novoId alone, so the caller must have put the
    // current id there beforehand.
    if (id != 0) {
        const bool ok = query.numRowsAffected() > 0 || existe(existeSql, id);
        if (!ok)
            *erro = QStringLiteral("%1 %2 não existe mais").arg(oque).arg(id);
        *atualizou = true;
        return ok;
    }
    *novoId = query.lastInsertId().toInt();
    // An insert without a usable id is refused, since the address row and the dialog both depend
    // on it.
    if (*novoId > 0)
        return true;
    *erro = QStringLiteral("sem id do novo %1").arg(oque);
    return false;
}

// Shows the dialog until it closes; false when no customer was chosen,
// else the chosen ids go where asked.
bool escolhido(Cliente &dialog, int *idCliente, int *idEndereco)
{
    dialog.setModal(true);
    dialog.exec();
    // On this return neither pointer has been written, so the caller keeps the ids it came with.
    if (dialog.LerIDCliente() == 0)
        return false;
    if (idCliente)
        *idCliente = dialog.LerIDCliente();
    if (idEndereco)
        *idEndereco = dialog.LerIDEndereco();
    return true;
}

// What the labels of the form show while they hold nothing.
bool isPlaceholder(const QString &text)
{
    // The comparison is exact: a new placeholder text in the form must be added here, or
    // gravaCliente would store it as part of the address.
    return text == QLatin1String("[CEP]") || text == QLatin1String("[Cidade]") || text == QLatin1String("[Estado]");
}
} // namespace

Cliente::AbreVoucher &Cliente::abreVoucherInstalado()
{
    // A static local, so one handler serves every dialog in the program and exists from the first
    // call on, whatever the order in which other static objects are built.
    static AbreVoucher fn;
    return fn;
}

Cliente::AbreOnline &Cliente::abreOnlineInstalado()
{
    static AbreOnline fn;
    return fn;
}

void Cliente::setAbreVoucher(AbreVoucher abre)
{
    abreVoucherInstalado() = std::move(abre);
}

void Cliente::setAbreOnline(AbreOnline abre)
{
    abreOnlineInstalado() = std::move(abre);
}

bool Cliente::escolher(Login *conn, const QString &texto, int *idCliente, int *idEndereco)
{
    Cliente dialog(conn);
    // The pointers work both ways: the ids they hold on entry preselect a customer and address,
    // and the chosen ones replace them. A null pointer means no preselection and no result wanted.
    const int cliente = idCliente ? *idCliente : 0;
    if (!texto.isEmpty() || cliente != 0)
        dialog.SetValues(texto, cliente, idEndereco ? *idEndereco : 0);
    return escolhido(dialog, idCliente, idEndereco);
}

bool Cliente::escolherConta(Login *conn, int *idCliente, int *idEndereco, QString *resumo)
{
    // Unlike escolher, this opens with an empty form and ignores the ids the pointers hold on
    // entry.
    Cliente dialog(conn);
    if (!escolhido(dialog, idCliente, idEndereco))
        return false;
    // arg() with several strings replaces them in one pass, so a percent sign followed by a digit
    // in a stored name or street is not taken for another marker. The summary has to be built
    // here, while the dialog still exists.
    if (resumo)
        *resumo = QStringLiteral("Cliente: %1\n").arg(dialog.LerNomeCliente())
            + QStringLiteral("Fone: %1 Celular: %2\n").arg(dialog.LerFoneCliente(), dialog.LerCelularCliente())
            + QStringLiteral("Rua: %1, %2 - %3\n")
                  .arg(dialog.LerRuaCliente(), dialog.LerNumCliente(), dialog.LerBairroCliente());
    return true;
}

// The order of the steps matters. The shop row must be read before the maps key is taken from it,
// the postcode base before the streets are loaded from it, and the widgets must exist before the
// timer starts to read them.
Cliente::Cliente(Login *conexao, QWidget *parent)
    : QDialog(parent), ui(new Ui::Cliente), conn(conexao)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    modal = new QSqlQueryModel(this);
    modalendereco = new QSqlQueryModel(this);
    modalloja = new QSqlQueryModel(this);
    modalruas = new QSqlQueryModel(this);
    modalestados = new QSqlQueryModel(this);
    modalcidades = new QSqlQueryModel(this);
    ruas = new QSqlQueryModel(this);

    // The fee settings. Unread, they are asked again when a distance fee
    // needs them, and no fee is made of them meanwhile.
    if (!lerTaxasKm())
        qWarning() << "Cliente: as taxas por km serão lidas de novo";

    QueryUtility::gravaAuditoria(QStringLiteral("Cliente"), false);

    if (!QueryUtility::LerLoja(conn, modalloja))
        qWarning() << "Cliente: a loja não pôde ser lida";
    const QueryUtility::ConfigLida base = QueryUtility::LerConfigLida(ConfigTag::BaseCep);
    bdCep = base.valor;
    if (!base.lida) {
        // The streets, their fees and the addresses' neighbourhoods come from
        // the postcode tables this setting names: none is taken from the
        // wrong ones. The customers can still be found and chosen.
        ui->groupBox_3->setEnabled(false);
        Utility::critical(this, QStringLiteral("Cadastro de Cliente"),
                          QStringLiteral("Não foi possível ler qual base de CEP a loja usa: os endereços não podem "
                                         "ser cadastrados nem alterados agora.\nFeche a tela e abra-a de novo."));
    }
    // The key is kept scrambled in the shop row; only this dialog's memory
    // holds it in the clear.
    chaveMapas = SimpleCrypt::revealStored(lojaTexto(LojaMapas)).trimmed();
    // Both buttons go dead without a key, and gravaCliente then stops asking for a neighbourhood
    // and a distance, which could not be filled in this way.
    if (chaveMapas.isEmpty()) {
        ui->pushButton_coord->setEnabled(false);
        ui->pushButton_km->setEnabled(false);
    }
    // Streets registered from here go to the postal-layout tables only.
    ui->pushButton_novarua->setEnabled(!Utility::checkNewBDCep(bdCep));

    carregaEstadosCidades();
    LerRuasEntrega(QString(), QString(), QString(), bdCep);
    MostrarRuas();
    recarregaCondominios(QString(), 0);
    ui->label_taxaextraentrega->setText(taxaextra_condo.toReais());
    ui->label_warning->clear();

    // The handlers are looked up while the dialog is built, so setAbreVoucher and setAbreOnline
    // belong before it.
    ui->pushButton_voucher->setEnabled(bool(abreVoucherInstalado()));
    ui->pushButton_online->setEnabled(bool(abreOnlineInstalado()));
    ui->tableView_clientes->setModel(modal);
    ui->tableView_endcadast->setModel(modalendereco);
    ui->tableView_enderecos->setItemDelegateForColumn(RuaValor, new NumberFormatDelegate(this));
    ui->tableView_condominio->setItemDelegateForColumn(CondoValor, new NumberFormatDelegate(this));

    // The search boxes are polled once a second instead of reacting to each key, so several
    // letters typed quickly lead to one search. The ticks need a running event loop, which exec()
    // provides.
    connect(&spooler, &QTimer::timeout, this, &Cliente::SearchData);
    spooler.start(1000);

    // Only clothing shops record RG and CPF.
    if (tipoloja == 0) {
        ui->lineEdit_rg->setEnabled(false);
        ui->pushButton_cpf->setEnabled(false);
    }

    // Without a key the shop can still work when it charges by neighbourhood, so the message is
    // kept for shops that do not.
    if (chaveMapas.isEmpty() && !taxaPorBairro())
        Utility::critical(this, QStringLiteral("Google Maps"), QStringLiteral("API Google Maps não encontrada"));

    aplicaCores();
    ui->lineEdit_buscacliente->setFocus();
}

// SearchData reads the widgets through ui, so the timer is stopped before ui is deleted. The
// models are children of the dialog and go with it.
Cliente::~Cliente()
{
    spooler.stop();
    id_cliente = 0;
    id_endereco = 0;
    delete ui;
}

QString Cliente::lojaTexto(int coluna) const
{
    // When the shop could not be read there is no row 0: the index is invalid, its data is an
    // invalid QVariant, and the result is an empty text rather than an error.
    return modalloja->index(0, coluna).data().toString();
}

bool Cliente::taxaPorBairro() const
{
    // Tests one bit of config and ignores the others: 5 (4 + 1) gives true, 3 (2 + 1) gives false.
    return (config & 4) != 0;
}

// id_cliente is set before MostrarClientes, which looks for that id among the rows and selects it
// as a click would. id_endereco comes last, so the caller's address stands whatever the selection
// did. With idcliente 0 the lookup normally finds no row and nothing is selected.
void Cliente::SetValues(QString nome, int idcliente, int idendereco)
{
    ui->lineEdit_buscacliente->setText(nome);
    id_cliente = idcliente;
    LerClientebyId(idcliente);
    MostrarClientes();
    id_endereco = idendereco;
}

// ---------------------------------------------------------------- the poll

void Cliente::SearchData()
{
    // A distance request waits in a local event loop: the form must not
    // change under it.
    if (consultando)
        return;
    // Each task receives the text it searched for last and compares it with its box, so a tick
    // with nothing typed since costs no query.
    Task_SearchCliente(&nomecliente);
    Task_SearchAddress(&nomerua, &nomebairro, &numCep);
    Task_SearchCondo(&buscacondo);
    ui->pushButton_online->setStyleSheet(ifood_alarme ? QStringLiteral("QPushButton{ background-color: yellow }")
                                                      : QStringLiteral("QPushButton{ background-color: green }"));
}

void Cliente::Task_SearchCliente(QString *procuranome)
{
    const QString texto = ui->lineEdit_buscacliente->text();
    // The new text is noted before the search: should a message box below keep an event loop
    // running, the next tick finds the text unchanged and does not search again. When SetValues
    // gave an id but no text, box and note are both still empty, so the preselected customer is
    // not cleared.
    if (texto == *procuranome)
        return;
    *procuranome = texto;
    lercliente(texto);
    MostrarClientes();
    if (texto.isEmpty())
        on_pushButton_fechar_clicked();
}

void Cliente::lercliente(const QString &procura)
{
    // The search runs again only when the text changes: one box per search.
    if (!QueryUtility::lerCliente(procura, modal, 20))
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura dos clientes!"));
}

// The column order must match the Cli positions that MostrarClientes and AtualizaDados use,
// because this query and the text search fill the same model.
void Cliente::LerClientebyId(int id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT id_cliente, nome, fone, celular, email, obscliente, rg, cpf, nasc "
                                 "FROM cliente WHERE id_cliente=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (!QueryUtility::exec(query)) {
        qWarning() << "LerClientebyId" << query.lastError().text();
        // Emptied on failure, so that MostrarClientes cannot select a row left over from an
        // earlier search.
        modal->clear();
        return;
    }
    QueryUtility::fillModel(modal, query);
}

void Cliente::MostrarClientes()
{
    QTableView *view = ui->tableView_clientes;
    view->setModel(modal);
    const QStringList titulos{QStringLiteral("Nome"), QStringLiteral("Fone"), QStringLiteral("Celular"),
                              QStringLiteral("E-mail"), QStringLiteral("Obs.")};
    // Relies on name, phone, mobile, e-mail and note being five consecutive columns from CliNome;
    // the widths below count on the same order.
    for (int i = 0; i < titulos.size(); ++i)
        modal->setHeaderData(CliNome + i, Qt::Horizontal, titulos.at(i));
    for (int c : {int(CliId), int(CliRg), int(CliCpf), int(CliNasc)})
        view->hideColumn(c);
    const int larguras[] = {150, 120, 120, 100, 150};
    for (int i = 0; i < 5; ++i)
        view->setColumnWidth(CliNome + i, larguras[i]);
    view->setWordWrap(true);

    const int linhas = modal->rowCount();
    for (int r = 0; r < linhas; ++r) {
        // Selects the customer already chosen, or the sole row when the search found just one,
        // which then needs no click. With several rows and no match nothing is selected.
        if (modal->index(r, CliId).data().toInt() == id_cliente || linhas == 1) {
            const QModelIndex index = modal->index(r, CliNome);
            // selectRow marks the row but emits no clicked signal, so the slot is called directly
            // to load the form and run the block check.
            view->selectRow(r);
            on_tableView_clientes_clicked(index);
            break;
        }
    }
}

void Cliente::on_tableView_clientes_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Set before AtualizaDados, which reads the row from this member and takes no argument.
    linha_cliente = index.row();
    AtualizaDados();
    const int id = modal->index(linha_cliente, CliId).data().toInt();
    // Compared before id_cliente is overwritten. Clicking the same customer again therefore keeps
    // the address in the form, while another one starts with an empty address.
    if (id != id_cliente) {
        // The list of the customer shown before goes too: none of its
        // addresses may be chosen or saved for this one.
        LimparEndereco();
        modalendereco->clear();
        ui->pushButton_gravar->setText(QStringLiteral("Novo"));
        ui->lineEdit_bairro->clear();
        ui->lineEdit_rua->clear();
    }
    id_cliente = id;
    // A customer who may be blocked is not chosen.
    const int bloqueado = QueryUtility::lerBloqueadobyId(id_cliente);
    // A positive answer means blocked, a negative one a failed read, 0 free. Both of the first two
    // set the id to 0, which skips vouchers and addresses below and makes
    // on_pushButton_fechar_2_clicked refuse the customer.
    if (bloqueado != 0)
        id_cliente = 0;
    if (bloqueado > 0)
        Utility::information(this, QStringLiteral("BLOQUEADO"), QStringLiteral("Cliente Bloqueado!"));
    else if (bloqueado < 0)
        Utility::critical(this, QStringLiteral("Cliente"),
                          QStringLiteral("Erro na leitura dos bloqueios! O cliente não foi escolhido."));
    Money voucher;
    // The result follows the same pattern: positive for a voucher found, with its amount in
    // voucher, negative for a failed read, 0 for none.
    const int idVoucher = id_cliente != 0 ? QueryUtility::lerVoucherbyId(id_cliente, &voucher) : 0;
    if (idVoucher > 0)
        Utility::information(this, QStringLiteral("Voucher"),
                             QStringLiteral("Vc tem um voucher de R$%1").arg(voucher.toPlain()));
    else if (idVoucher < 0)
        Utility::critical(this, QStringLiteral("Voucher"), QStringLiteral("Erro na leitura dos vouchers do cliente!"));
    if (id_cliente != 0) {
        lerendereco(id_cliente);
        MostrarEnderecos(false);
    }
}

// Does not confirm a customer by itself. With a negative fee, on_pushButton_fechar_2_clicked
// merely reports the fee as unread or not found; otherwise the user is sent to the address list.
void Cliente::on_tableView_clientes_doubleClicked(const QModelIndex &)
{
    if (taxa_entrega.isNegative())
        on_pushButton_fechar_2_clicked();
    else
        Utility::information(this, QStringLiteral("Selecionar Cliente"), QStringLiteral("Clique no endereço!"));
}

void Cliente::AtualizaDados()
{
    // Reads from the row in linha_cliente, so the caller has to set that first; a row that does
    // not exist gives empty texts and a birthday of 0.
    auto valor = [this](int c) { return modal->index(linha_cliente, c).data(); };
    lernome = valor(CliNome).toString();
    lerfone = valor(CliFone).toString();
    lercelular = valor(CliCelular).toString();
    aniversario = valor(CliNasc).toLongLong();
    ui->lineEdit_nome->setText(lernome);
    ui->lineEdit_fone->setText(Utility::formatPhoneNumber(lerfone));
    ui->lineEdit_celular->setText(Utility::formatPhoneNumber(lercelular));
    ui->lineEdit_email->setText(valor(CliEmail).toString());
    ui->lineEdit_obs->setText(valor(CliObs).toString());
    rgCliente = valor(CliRg).toString().trimmed();
    cpfCliente = valor(CliCpf).toString().trimmed();
    // Starts equal to the stored document, so gravaCliente sees a change, and looks for
    // duplicates, only after another one was entered.
    cpfDigitado = cpfCliente;
    ui->lineEdit_rg->setText(rgCliente);
    ui->pushButton_cpf->setText(cpfCliente);
    // A birthday of 0 means none recorded and shows the neutral text instead of 1 January 1970.
    ui->label_datanasc->setText(
        aniversario != 0 ? QDateTime::fromSecsSinceEpoch(aniversario).toString(QStringLiteral("dd/MM"))
                         : QStringLiteral("dd/mm"));
}

// ---------------------------------------------------------------- confirmation

void Cliente::on_pushButton_fechar_2_clicked()
{
    // A fee that could not be read is no fee of 0: nothing is confirmed.
    if (m_taxaNaoLida) {
        Utility::critical(this, QStringLiteral("Taxa de Entrega"),
                          QStringLiteral("A taxa de entrega não pôde ser lida: o cliente não foi escolhido. "
                                         "Escolha o endereço de novo."));
        return;
    }
    // A negative fee stands for none found, while a fee of 0 is valid and passes.
    if (taxa_entrega.isNegative()) {
        Utility::information(this, QStringLiteral("Taxa de Entrega"), QStringLiteral("Taxa de Entrega não encontrada"));
        return;
    }
    // id_cliente and id_endereco follow the selection as it changes. Here they are copied,
    // together with the fee, into the separate confirmed members, so both must be set at this
    // moment.
    if (id_cliente != 0 && id_endereco != 0) {
        idCliente = id_cliente;
        idEndereco = id_endereco;
        taxaEntrega = taxa_entrega;
        close();
        return;
    }
    Utility::information(this, QStringLiteral("Cliente"), QStringLiteral("Selecionar Cliente e Endereço"));
}

// ---------------------------------------------------------------- saving

bool Cliente::checkPhoneNumber(const QString &number)
{
    // Only digits are counted, so brackets, spaces and dashes do not matter. 8 and 11 digits pass,
    // 7 and 12 do not. An empty number passes because the other one may be given; gravaCliente
    // itself demands at least one.
    const int n = Utility::returnNumbers(number.trimmed()).size();
    return n == 0 || (n >= 8 && n <= 11);
}

void Cliente::on_pushButton_gravar_clicked()
{
    gravaCliente();
}

// Runs the checks first, each refusal returning before anything is written, then saves customer
// and address in one transaction, and finally loads both again from the database. An id of 0 means
// insert and any other means update, decided separately for the customer and for the address.
bool Cliente::gravaCliente()
{
    const QString nome = ui->lineEdit_nome->text().toUpper();
    const QString email = ui->lineEdit_email->text();
    const QString obs = ui->lineEdit_obs->text();
    // Reduced to digits for the length check and formatted again further down, so the stored form
    // does not depend on how the number was typed.
    QString fone = Utility::returnNumbers(ui->lineEdit_fone->text().trimmed());
    QString celular = Utility::returnNumbers(ui->lineEdit_celular->text().trimmed());
    bool rgOk = true;
    const QString rg = Utility::isNumber(&rgOk, ui->lineEdit_rg->text().trimmed());
    // Taken from the member, not from the button, whose caption may be the word LimparCliente puts
    // there.
    const QString cpf = cpfDigitado;
    const bool confeccao = tipoloja == 1;

    // Shows the message and returns false, so that each check can refuse in a single return
    // statement.
    auto recusa = [this](const QString &titulo, const QString &texto) {
        Utility::critical(this, titulo, texto);
        return false;
    };
    const QString gravarDados = QStringLiteral("Gravar Dados");
    const QString gravarEndereco = QStringLiteral("Gravar Endereço");
    if (fone.isEmpty() && celular.isEmpty())
        return recusa(gravarDados, QStringLiteral("Favor preencher FONE ou CELULAR!!!"));
    if (!checkPhoneNumber(fone) || !checkPhoneNumber(celular))
        return recusa(gravarDados, QStringLiteral("Favor corrigir FONE/CELULAR!!!"));
    if (nome.isEmpty())
        return recusa(gravarDados, QStringLiteral("Favor completar NOME!!!"));
    // One of the two is enough: a street marked by flagRua, or coordinates for the address.
    if (!flagRua && coordCliente.isEmpty())
        return recusa(gravarEndereco, QStringLiteral("Favor selecionar rua!!!"));
    if (confeccao) {
        if (rg.isEmpty() || !rgOk)
            return recusa(QStringLiteral("RG"), QStringLiteral("Favor corrigir RG!"));
        // A company may be registered too: either a valid CPF or a valid CNPJ satisfies the check.
        const bool documento = !cpf.isEmpty() && (Utility::ChecarCPF(cpf) || Utility::ChecarCNPJ(cpf));
        if (!documento)
            return recusa(QStringLiteral("CPF"), QStringLiteral("Erro na digitação de CPF/CNPJ!"));
        // For a customer already stored, a document is looked up only when it was changed;
        // otherwise the customer's own row would be found and every later save refused. A new
        // customer has no row yet, so both are checked together.
        if (id_cliente != 0) {
            if (rg != rgCliente && QueryUtility::verificaRgCadastrado(rg) > 0)
                return recusa(QStringLiteral("RG já cadastrados"), QStringLiteral("RG já cadastrado!"));
            if (cpf != cpfCliente && QueryUtility::verificaCpfCadastrado(cpf) > 0)
                return recusa(QStringLiteral("Documentos já cadastrados"), QStringLiteral("CPF já cadastrado!"));
        } else if (QueryUtility::verificaClienteCadastrado(rg, cpf) > 0) {
            return recusa(QStringLiteral("Documentos já cadastrados"), QStringLiteral("RG ou CPF já cadastrado!"));
        }
    }

    const QString rua = ui->lineEdit_rua->text();
    const QString numero = ui->lineEdit_numero->text();
    const QString bloco = ui->lineEdit_bloco->text();
    const QString apto = ui->lineEdit_numapto->text();
    const QString bairro = ui->lineEdit_bairro->text();
    // A label still showing its placeholder holds nothing to store.
    auto doRotulo = [](const QString &text) { return isPlaceholder(text) ? QString() : text; };
    const QString cep = doRotulo(ui->label_cep->text());
    const QString cidadeEnd = doRotulo(ui->label_cidade->text());
    QString estado = ui->label_estado->text();
    // A state is a two-letter code: SP is kept, while the longer placeholder [Estado] becomes
    // empty, which is why this label needs no call of doRotulo.
    if (estado.size() > 2)
        estado.clear();
    if (numero.isEmpty() || rua.isEmpty())
        return recusa(gravarEndereco, QStringLiteral("Favor completar endereço"));
    fone = Utility::formatPhoneNumber(fone);
    celular = Utility::formatPhoneNumber(celular);
    const QString numruacondo = ui->lineEdit_numruacondo->text();
    // A street inside a condominium needs a house number, and a condominium needs a street. With
    // id_condo 3 and id_ruacondo 0 the save is refused; with both 0 it is an ordinary address and
    // passes.
    if ((id_ruacondo != 0 && numruacondo.isEmpty()) || (id_condo != 0 && id_ruacondo == 0))
        return recusa(gravarEndereco, QStringLiteral("Favor completar rua ou número condomínio"));
    if (!chaveMapas.isEmpty() && bairro.isEmpty())
        return recusa(gravarEndereco, QStringLiteral("Favor completar Bairro"));
    // A negative kmNovo means no distance yet; 0 is accepted. Shops without a maps key are not
    // asked.
    if (!chaveMapas.isEmpty() && kmNovo < 0)
        return recusa(gravarEndereco, QStringLiteral("Favor completar Km"));

    // Customer and address are one unit: nothing of either stays when one
    // of them is refused, and the dialog's ids change only after the commit.
    bool atualizou = false;
    // Loaded with the present ids because gravarLinha writes a new one only after an insert; after
    // an update these must still name the same rows.
    int novoCliente = id_cliente;
    int novoEndereco = id_endereco;
    QString erro;
    {
        Transaction t;
        bool ok = t.ok();
        if (!ok)
            erro = QStringLiteral("sem transação");
        if (ok) {
            QSqlQuery query;
            // Each branch binds the one value that belongs to its own statement; the eight shared
            // values follow below. A new field therefore goes into both statements and is bound
            // once.
            if (id_cliente != 0) {
                query.prepare(QStringLiteral("update cliente set nome=:nome, email=:email, fone=:fone, "
                                             "celular=:celular, obscliente=:obs, rg=:rg, cpf=:cpf, nasc=:nasc "
                                             "where id_cliente=:id"));
                query.bindValue(QStringLiteral(":id"), id_cliente);
            } else {
                query.prepare(QStringLiteral("insert into cliente (nome, email, fone, celular, obscliente, rg, cpf, "
                                             "nasc, cadastro) values (:nome, :email, :fone, :celular, :obs, :rg, "
                                             ":cpf, :nasc, :cadastro)"));
                // Set on insert only, so later updates leave the date of registration as it was.
                query.bindValue(QStringLiteral(":cadastro"), Clock::epoch());
            }
            query.bindValue(QStringLiteral(":nome"), nome);
            query.bindValue(QStringLiteral(":email"), email);
            query.bindValue(QStringLiteral(":fone"), fone);
            query.bindValue(QStringLiteral(":celular"), celular);
            query.bindValue(QStringLiteral(":obs"), obs);
            query.bindValue(QStringLiteral(":rg"), rg);
            query.bindValue(QStringLiteral(":cpf"), cpf);
            query.bindValue(QStringLiteral(":nasc"), aniversario);
            // A row deleted at another workstation is not updated in silence.
            ok = gravarLinha(query, id_cliente, QStringLiteral("select id_cliente from cliente where id_cliente=:id"),
                             QStringLiteral("cliente"), &novoCliente, &erro, &atualizou);
        }
        if (ok) {
            QSqlQuery query;
            // The update touches neither id_cliente nor ativo, so an address stays with its
            // customer and keeps its listed state.
            if (id_endereco != 0) {
                query.prepare(QStringLiteral(
                    "update endereco set rua=:rua, numero=:numero, bloco=:bloco, apto=:apto, bairro=:bairro, cep=:cep, "
                    "cidade=:cidade, estado=:estado, bai_nu_sequencial=:bainu, log_nu_sequencial=:lognu, "
                    "id_ruacondo=:idruacondo, numruacondo=:numruacondo, coord=:coord, km=:km "
                    "where id_endereco=:id"));
                query.bindValue(QStringLiteral(":id"), id_endereco);
            } else {
                query.prepare(QStringLiteral(
                    "insert into endereco (id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado, "
                    "bai_nu_sequencial, log_nu_sequencial, id_ruacondo, numruacondo, coord, km, ativo) values "
                    "(:idcliente, :rua, :numero, :bloco, :apto, :bairro, :cep, :cidade, :estado, :bainu, :lognu, "
                    ":idruacondo, :numruacondo, :coord, :km, 1)"));
                // Uses novoCliente, not id_cliente: for a customer inserted just above, the member
                // is still 0 until the commit has succeeded.
                query.bindValue(QStringLiteral(":idcliente"), novoCliente);
            }
            query.bindValue(QStringLiteral(":rua"), rua);
            query.bindValue(QStringLiteral(":numero"), numero);
            query.bindValue(QStringLiteral(":bloco"), bloco);
            query.bindValue(QStringLiteral(":apto"), apto);
            query.bindValue(QStringLiteral(":bairro"), bairro);
            query.bindValue(QStringLiteral(":cep"), cep);
            query.bindValue(QStringLiteral(":cidade"), cidadeEnd);
            query.bindValue(QStringLiteral(":estado"), estado);
            query.bindValue(QStringLiteral(":bainu"), bai_nu);
            query.bindValue(QStringLiteral(":lognu"), log_nu);
            query.bindValue(QStringLiteral(":idruacondo"), id_ruacondo);
            query.bindValue(QStringLiteral(":numruacondo"), numruacondo);
            // Without coordinates a single space is stored instead of an empty text, so code that
            // tests this column for emptiness has to allow for it.
            query.bindValue(QStringLiteral(":coord"), coordCliente.isEmpty() ? QStringLiteral(" ") : coordCliente);
            query.bindValue(QStringLiteral(":km"), kmNovo);
            ok = gravarLinha(query, id_endereco,
                             QStringLiteral("select id_endereco from endereco where id_endereco=:id"),
                             QStringLiteral("endereço"), &novoEndereco, &erro, &atualizou);
        }
        // Both statements may succeed and the commit still fail; the error then belongs to the
        // connection, not to either query.
        if (ok && !t.commit()) {
            ok = false;
            erro = shopDb().lastError().text();
        }
        if (!ok) {
            // Rolled back before the message box, so the transaction is not held open while the
            // user reads. The ids and the typed form stay as they were for another try.
            t.rollback();
            qWarning() << "Cliente: gravação recusada" << erro;
            Utility::critical(this, QStringLiteral("error::"), QStringLiteral("Erro na gravação de dados!"));
            return false;
        }
    }

    // Worked out before the member is overwritten: an insert takes it from 0 to, say, 57 and gives
    // true; an update keeps 57 and gives false.
    const bool enderecoNovo = novoEndereco != id_endereco;
    id_cliente = novoCliente;
    id_endereco = novoEndereco;
    // The customer list becomes a search for the saved name. MostrarClientes below then finds
    // id_cliente in it and selects that row, which loads the form with the stored values; the ids
    // must therefore be set already.
    lercliente(nome);
    lerendereco(id_cliente);
    MostrarEnderecos(enderecoNovo);
    ui->lineEdit_nome->setText(nome);
    ui->pushButton_gravar->setText(QStringLiteral("Novo"));
    MostrarClientes();
    // True when either row was updated, so a stored customer who receives a new address gets the
    // message too. It stays away when both were inserted.
    if (atualizou)
        Utility::critical(this, QStringLiteral("Atualizar"), QStringLiteral("Dados atualizados"));
    return true;
}

// ---------------------------------------------------------------- deleting addresses

void Cliente::on_pushButton_apagar_clicked()
{
    const QString titulo = QStringLiteral("Apagar Endereço");
    if (modalendereco->rowCount() == 0) {
        Utility::information(this, titulo, QStringLiteral("Nenhum endereço cadastrado!"));
        return;
    }
    // The view may have no selection model yet; an empty list then leads to the request to select
    // an address.
    QItemSelectionModel *selecao = ui->tableView_endcadast->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.isEmpty()) {
        Utility::information(this, titulo, QStringLiteral("Favor selecionar endereço!"));
        return;
    }
    if (!Utility::confirm_btn(titulo, QStringLiteral("Confirma?"), this))
        return;

    // The selection is made of cells, so a row with four selected cells would appear four times.
    // Each address id is kept once and handled once.
    QList<int> ids;
    for (const QModelIndex &c : celulas) {
        const int id = modalendereco->index(c.row(), EndId).data().toInt();
        if (!ids.contains(id))
            ids << id;
    }
    QString erro;
    bool ok;
    {
        Transaction t;
        ok = t.ok();
        // All chosen addresses succeed or fail together: the first error ends the loop, and the
        // rollback below restores those already handled.
        for (int i = 0; ok && i < ids.size(); ++i) {
            // An address that orders name stays for them (their tickets and the
            // history find the customer through it); it only leaves the list.
            QSqlQuery usado;
            usado.prepare(QStringLiteral("select count(*) from pedido where id_endereco=:id"));
            usado.bindValue(QStringLiteral(":id"), ids.at(i));
            if (!QueryUtility::exec(usado) || !usado.next()) {
                erro = usado.lastError().text();
                ok = false;
                break;
            }
            QSqlQuery query;
            // An address named by 3 orders gets ativo=0; one with a count of 0 is deleted
            // outright.
            query.prepare(usado.value(0).toInt() > 0 ? QStringLiteral("update endereco set ativo=0 where id_endereco=:id")
                                                     : QStringLiteral("delete from endereco where id_endereco=:id"));
            query.bindValue(QStringLiteral(":id"), ids.at(i));
            if (!QueryUtility::exec(query)) {
                erro = query.lastError().text();
                ok = false;
            }
        }
        if (ok && !t.commit()) {
            ok = false;
            erro = shopDb().lastError().text();
        }
        if (!ok)
            t.rollback();
    }
    if (!ok) {
        qWarning() << "on_pushButton_apagar_clicked:" << erro;
        // Written after the transaction has ended, so the rollback cannot take this entry with it.
        QueryUtility::gravaAuditoria(QStringLiteral("on_pushButton_apagar_clicked:") + erro, false);
        Utility::critical(this, QStringLiteral("error::"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    lerendereco(id_cliente);
    Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Endereço(s) apagado(s) com sucesso!"));
    // The form may still show an address that has just been removed, so it is emptied before the
    // reloaded list is shown.
    LimparEndereco();
    ui->lineEdit_numero->clear();
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    MostrarEnderecos(false);
}

// ---------------------------------------------------------------- clearing

void Cliente::on_pushButton_cancelar_clicked()
{
    id_cliente = 0;
    id_endereco = 0;
    close();
}

// Empties the form without closing the dialog. Task_SearchCliente also calls it when the search
// box becomes empty; the box itself is not touched here, so no further search follows from it.
void Cliente::on_pushButton_fechar_clicked()
{
    ui->lineEdit_rua->clear();
    ui->lineEdit_bairro->clear();
    ui->label_datanasc->setText(QStringLiteral("dd/mm"));
    LimparCliente(true);
    LimparEndereco();
    modalendereco->clear();
    ui->tableView_clientes->clearSelection();
    ui->tableView_endcadast->clearSelection();
}

// Drops the chosen customer and the form's personal data. With flag false the typed name is kept
// while everything else goes.
void Cliente::LimparCliente(bool flag)
{
    id_cliente = 0;
    if (flag)
        ui->lineEdit_nome->clear();
    for (QLineEdit *e : {ui->lineEdit_fone, ui->lineEdit_celular, ui->lineEdit_email, ui->lineEdit_obs, ui->lineEdit_rg})
        e->clear();
    // The captions are no more than an invitation to click; the values behind them live in
    // members, which therefore need clearing as well.
    for (QPushButton *b : {ui->pushButton_celular, ui->pushButton_fone, ui->pushButton_cpf})
        b->setText(QStringLiteral("Clique"));
    rgCliente.clear();
    cpfCliente.clear();
    // gravaCliente stores this member, so one left over would give the next customer the previous
    // one's document.
    cpfDigitado.clear();
    lerfone.clear();
    lercelular.clear();
    // 0 is what gravaCliente stores when no birthday is known. The label showing the date is not
    // reset here; on_pushButton_fechar_clicked does that itself.
    aniversario = 0;
}
