/*
 * Manages the user accounts: lists of active and inactive users, a form that creates or edits one,
 * and the daily rate of each delivery person. SetValues has to run before the dialog is used,
 * since it makes the models, queries and sort proxies the slots work on. The form's mode lies in
 * id_user: 0 means a new account, another value the account picked in the active list. Saving and
 * deleting check the acting user's rights against the account as stored, write, and then re-read
 * the lists through MostraUsers. Messages to the Telegram bot can fill in the chat id, which is
 * stored when the operator saves.
 */
#include "settings/userinfo.h"
#include "ui_userinfo.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/passwordhash.h"
#include "app/queryutility.h"
#include "common/textutils.h"
#include "platform/telegram/telegrambot.h"
#include "widgets/delegates/dateformatdelegate.h"
#include "widgets/delegates/jobfunctioncolumndelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/amountfields.h"

#include <QDebug>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
const QString kErro = QStringLiteral("error::");

// found stays false both when the read fails and when no row has the id, so a caller can tell
// either case from an account whose tipo is 0.
struct Account {
    bool found = false;
    int tipo = 0;
    QString email;
};

// The account as the database holds it now: the role checks never trust
// what the form shows.
Account readAccount(int id)
{
    Account a;
    QSqlQuery query;
    query.prepare(QStringLiteral("select tipo, email from usuario where id_usuario=:id"));
    query.bindValue(QStringLiteral(":id"), id);
    if (QueryUtility::exec(query) && query.next()) {
        a.found = true;
        a.tipo = query.value(0).toInt();
        a.email = query.value(1).toString();
    }
    return a;
}

// Tests the logged-in user's role, while isAdminOrManager tests whatever mask it is given: a
// stored account's or the one chosen in the form.
bool actingAsAdmin()
{
    return user_tipo & Role::Admin;
}

bool isAdminOrManager(int tipo)
{
    return tipo & (Role::Admin | Role::Gerente);
}
} // namespace

Userinfo::Userinfo(QWidget *parent)
    : QDialog(parent), ui(new Ui::Userinfo)
{
    ui->setupUi(this);
    filtro.clear();
    // An id of 0 means nothing picked, for the account form and the daily rate alike.
    id_user = 0;
    id_diariaentregador = 0;
    id_entregador = 0;
    // Without flags, a dialog that has a parent is shown inside it as a child widget; one without
    // a parent is an ordinary window.
    setWindowFlags(Qt::WindowFlags());
    ui->tabWidget->setCurrentIndex(0);
    ui->label_telegramremetente->clear();
}

Userinfo::~Userinfo()
{
    // The queries are no QObjects and have no parent to free them, unlike the models, proxies and
    // delegates, which the dialog owns.
    delete queryuser;
    delete queryinativo;
    delete ui;
}

// To be called once, after construction: a second call would add the role entries again, replace
// the queries without freeing them and connect the bot twice.
void Userinfo::SetValues(Login *conexao, Telegram::Bot *bot)
{
    QWidget *notice = Utility::showNotice(this, QStringLiteral("Abrindo tela de Usuários ...."),
                                          QStringLiteral("Abrindo conexão, por favor aguarde..."));
    conn = conexao;
    modeluser = new QSqlQueryModel(this);
    modelinativo = new QSqlQueryModel(this);
    entregadores = new QSqlQueryModel(this);
    queryuser = new QSqlQuery(QSqlDatabase::database());
    queryinativo = new QSqlQuery(QSqlDatabase::database());
    // Going through the members' addresses lets one loop create all three proxies. Since they
    // sort, a row number in a view is not the row in its model: the slots convert it with
    // mapToSource first.
    for (QSortFilterProxyModel **sort : {&sortAtivo, &sortInativo, &sortEntregadores}) {
        *sort = new QSortFilterProxyModel(this);
        (*sort)->setDynamicSortFilter(true);
    }
    MostraUsers();

    // Each entry carries its role bit as data: entry 0 has 1, entry 1 has 2, entry 2 has 4. So
    // findData and currentData work directly with the value kept in tipo, and funcao must list the
    // roles in bit order.
    for (int i = 0; i < funcao.size(); ++i)
        ui->comboBox_funcao->addItem(funcao.at(i), 1 << i);
    if (users) {
        // The user table was empty at login: the first account is an administrator.
        ui->comboBox_funcao->setCurrentIndex(ui->comboBox_funcao->findData(int(Role::Admin)));
        // The role stays fixed until on_pushButton_limpar_clicked enables the combo again, which a
        // successful save also does.
        ui->comboBox_funcao->setEnabled(false);
    } else {
        ui->comboBox_funcao->setCurrentIndex(ui->comboBox_funcao->findData(int(Role::Caixa)));
    }
    id_user = 0;

    // With a token, the bot's messages reach newMessage, which can fill in the chat id. A null bot
    // just means that no message arrives; without a token the field cannot be typed in either.
    if (!TokenTelegram.isEmpty()) {
        telegrambot = bot;
        if (telegrambot)
            connect(telegrambot, &Telegram::Bot::message, this, &Userinfo::newMessage);
    } else {
        ui->lineEdit_idtelegram->setEnabled(false);
        ui->label_lbltelegram->hide();
    }
    ui->tabWidget_2->setCurrentIndex(0);
    Utility::closeNotice(notice);
}

// The models hold the result of a query and do not follow the table, so this has to run after a
// change to the accounts for the views to show it.
void Userinfo::MostraUsers()
{
    lerusuario(queryuser, modeluser, 1);
    MontaTabela(modeluser, ui->tableView_ativo, sortAtivo);
    lerusuario(queryinativo, modelinativo, 0);
    MontaTabela(modelinativo, ui->tableView_inativo, sortInativo);
    MostraEntregadores();
}

// The columns are addressed by number elsewhere (id 0, username 1, email 4, tipo 6), so moving one
// in the select means changing MontaTabela and on_tableView_ativo_clicked too. The blank password
// column keeps ativo at 8.
void Userinfo::lerusuario(QSqlQuery *query, QSqlQueryModel *model, int ativo)
{
    // Every column in table order, but the password digest never reaches a
    // model.
    query->prepare(QStringLiteral("select id_usuario, username, nome, fone, email, data, tipo, '' as password, ativo "
                                  "from usuario where (nome like :filtro) and ativo=:ativo order by tipo"));
    // An empty filtro gives %%, which matches every nome that is not null; "ana" gives %ana%, a
    // match anywhere in the name.
    query->bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + filtro + QStringLiteral("%"));
    query->bindValue(QStringLiteral(":ativo"), ativo);
    if (!QueryUtility::exec(*query))
        qDebug() << "lerusuario" << query->lastError().text();
    QueryUtility::fillModel(model, *query);
}

void Userinfo::MontaTabela(QSqlQueryModel *model, QTableView *table, QSortFilterProxyModel *sort)
{
    const QStringList headers = {QStringLiteral("Usuário"), QStringLiteral("Nome"), QStringLiteral("Fone"),
                                 QStringLiteral("ID Telegram"), QStringLiteral("Data"), QStringLiteral("Função")};
    // Column 0 is the hidden id, so the captions start one further on: the last, at i = 5, names
    // column 6, tipo.
    for (int i = 0; i < headers.size(); ++i)
        model->setHeaderData(i + 1, Qt::Horizontal, headers.at(i));
    sort->setSourceModel(model);
    table->setModel(sort);
    table->setSortingEnabled(true);
    // Hidden but still in the model: GravarUser and the click slot read the id from column 0.
    table->hideColumn(0);
    table->hideColumn(7);
    table->hideColumn(8);
    // The lists are re-read after every change; their delegates are made once.
    if (!table->itemDelegateForColumn(5))
        table->setItemDelegateForColumn(5, new DateFormatDelegate(this));
    if (!table->itemDelegateForColumn(6))
        table->setItemDelegateForColumn(6, new JobFunctionColumnDelegate(this));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->resizeColumnsToContents();
}

// The left join keeps delivery people who have no rate yet. Their id_diariaentregador is null and
// reads as 0, which later makes GravaDiaria insert a row instead of updating one.
bool Userinfo::lerentregadores(QSqlQueryModel *model)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_diariaentregador, usuario.id_usuario, username, nome, diaria from usuario "
                                 "left join diariaentregador on usuario.id_usuario=diariaentregador.id_usuario "
                                 "where tipo=:tipo"));
    query.bindValue(QStringLiteral(":tipo"), int(Role::Entregador));
    if (!QueryUtility::exec(query))
        return false;
    return QueryUtility::fillModel(model, query);
}

void Userinfo::MostraEntregadores()
{
    // A failed read is just logged; the headers and the view are set up all the same.
    if (!lerentregadores(entregadores))
        qWarning() << "Userinfo: entregadores não lidos";
    entregadores->setHeaderData(2, Qt::Horizontal, QStringLiteral("UserName"));
    entregadores->setHeaderData(3, Qt::Horizontal, QStringLiteral("Nome"));
    entregadores->setHeaderData(4, Qt::Horizontal, QStringLiteral("Diária (R$)"));
    sortEntregadores->setSourceModel(entregadores);
    ui->tableView_entregadores->setModel(sortEntregadores);
    ui->tableView_entregadores->setSortingEnabled(true);
    // The ids of the rate and of the user are hidden, yet on_tableView_entregadores_clicked needs
    // them to know which row to write.
    ui->tableView_entregadores->hideColumn(0);
    ui->tableView_entregadores->hideColumn(1);
    if (!ui->tableView_entregadores->itemDelegateForColumn(4))
        ui->tableView_entregadores->setItemDelegateForColumn(4, new NumberFormatDelegate(this));
}

// Loads the clicked account into the form and puts the form in editing mode: once id_user is set,
// a save updates that account instead of inserting one.
void Userinfo::on_tableView_ativo_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = sortAtivo->mapToSource(index).row();
    auto cell = [this, row](int col) { return modeluser->index(row, col).data(); };
    id_user = cell(0).toInt();
    ui->lineEdit_user->setText(cell(1).toString());
    // The user name cannot be retyped while an account is edited; the save writes it back in its
    // normalized form.
    ui->lineEdit_user->setEnabled(false);
    ui->lineEdit_idtelegram->setText(cell(4).toString());
    ui->lineEdit_fone->setText(cell(3).toString());
    ui->lineEdit_nome->setText(cell(2).toString());
    ui->label_telegramremetente->clear();
    ui->pushButton_save->setText(QStringLiteral("Atualizar"));
    const int found = ui->comboBox_funcao->findData(cell(6).toInt());
    if (found >= 0) {
        ui->comboBox_funcao->setCurrentIndex(found);
        funcaoUser = cell(6).toInt();
    }
    // While their own account is loaded, users can neither change its role nor use the delete and
    // deactivate buttons.
    const bool self = id_user == user_id;
    ui->comboBox_funcao->setEnabled(!self);
    ui->pushButton_delete->setEnabled(!self);
    ui->pushButton_ativo->setEnabled(!self);
}

void Userinfo::refuse()
{
    Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Operação não permitida!"));
}

// Checks the input, then the rights, then writes: an insert when id_user is 0, otherwise an
// update. On an update an empty password field means that the stored password stays.
void Userinfo::on_pushButton_save_clicked()
{
    const QString username = Utility::normalizeUserName(ui->lineEdit_user->text());
    const QString senha = ui->lineEdit_pass->text();
    // The email column holds the Telegram chat id, not a mail address.
    const QString email = ui->lineEdit_idtelegram->text().trimmed();
    const QString fone = ui->lineEdit_fone->text();
    const QString nome = ui->lineEdit_nome->text();
    const int tipo = ui->comboBox_funcao->currentData().toInt();

    if (id_user == 0 && (username.isEmpty() || nome.isEmpty() || senha.isEmpty())) {
        Utility::critical(this, kErro, QStringLiteral("Entre com user,nome e senha"));
        return;
    }
    // The id must be a whole number that fits 64 bits, sign allowed: -100123 passes, 12a3 does
    // not. An empty field is accepted and leaves the account without a chat id.
    if (!email.isEmpty()) {
        bool numeric = false;
        email.toLongLong(&numeric);
        if (!numeric) {
            Utility::critical(this, kErro, QStringLiteral("O Telegram ID deve conter apenas números."));
            return;
        }
    }

    // Only an administrator makes administrators or managers, and only an
    // administrator touches what lets someone act as an administrator: the
    // password, role and Telegram chat id of an administrator account.
    if (!actingAsAdmin()) {
        // A new account has no stored row to compare with, so the chosen role alone decides.
        if (id_user == 0) {
            if (isAdminOrManager(tipo)) {
                refuse();
                return;
            }
        } else {
            const Account target = readAccount(id_user);
            if (!target.found) {
                Utility::critical(this, kErro, QStringLiteral("Usuário não encontrado."));
                return;
            }
            // A role the account already has is no grant: a manager can save another manager whose
            // role stays the same, but turning a Caixa into a Gerente is refused.
            const bool grants = isAdminOrManager(tipo) && tipo != target.tipo;
            // Comparing with the stored row lets an unchanged role and chat id through, so a user
            // who is no administrator can still correct an administrator's nome or fone.
            const bool touchesAdmin =
                (target.tipo & Role::Admin) && (!senha.isEmpty() || tipo != target.tipo || email != target.email);
            if (grants || touchesAdmin) {
                refuse();
                return;
            }
        }
    }

    // Borrows the query of the active list; lerusuario prepares it anew at the next reading.
    QSqlQuery *query = queryuser;
    if (id_user != 0 && !senha.isEmpty()) {
        query->prepare(QStringLiteral("update usuario set username=:username, nome=:nome, email=:email, "
                                      "password=:password, fone=:fone, tipo=:tipo where id_usuario=:id_user "));
    } else if (id_user != 0) {
        query->prepare(QStringLiteral("update usuario set username=:username, nome=:nome, email=:email,fone=:fone, "
                                      "tipo=:tipo where id_usuario=:id_user "));
    } else {
        query->prepare(QStringLiteral("insert into usuario (username, nome, email, password, fone, tipo, data)"
                                      "values (:username, :nome, :email, :password, :fone, :tipo, :data)"));
        // The date is set at creation and left out of both updates. The insert does not name
        // ativo, so the column's default decides it.
        query->bindValue(QStringLiteral(":data"), Clock::epoch());
    }
    query->bindValue(QStringLiteral(":username"), username);
    query->bindValue(QStringLiteral(":nome"), nome);
    query->bindValue(QStringLiteral(":email"), email);
    query->bindValue(QStringLiteral(":fone"), fone);
    query->bindValue(QStringLiteral(":tipo"), tipo);
    // senha is filled in exactly when the statement has :password: the first update requires it,
    // and an insert without it was turned away above.
    if (!senha.isEmpty())
        query->bindValue(QStringLiteral(":password"), PasswordHash::hash(senha));
    if (id_user != 0)
        query->bindValue(QStringLiteral(":id_user"), id_user);

    if (!QueryUtility::exec(*query)) {
        // The form stays on the account being edited, so a second save does
        // not insert a copy of it.
        Utility::critical(this, kErro, query->lastError().text());
        if (id_user == 0)
            ui->lineEdit_user->setEnabled(true);
        return;
    }
    // The login state keeps its own copy of the chat id, which would otherwise stay the old one
    // after users save their own account.
    if (id_user != 0 && id_user == user_id)
        TelegramID = email;
    MostraUsers();
    // Returns id_user to 0, so the next save creates an account instead of overwriting the one
    // just stored.
    on_pushButton_limpar_clicked();
    Utility::information(this, QStringLiteral("Salvar"), QStringLiteral("Dados inseridos com sucesso!"));
    ui->lineEdit_user->setEnabled(true);
}

// Puts the form back in new-account mode: with id_user at 0 a save inserts, and a delete asks for
// a pick in the list first.
void Userinfo::on_pushButton_limpar_clicked()
{
    ui->comboBox_funcao->setCurrentIndex(ui->comboBox_funcao->findData(int(Role::Caixa)));
    ui->comboBox_funcao->setEnabled(true);
    id_user = 0;
    ui->lineEdit_user->clear();
    ui->lineEdit_pass->clear();
    ui->lineEdit_idtelegram->clear();
    ui->lineEdit_fone->clear();
    ui->lineEdit_nome->clear();
    ui->label_telegramremetente->clear();
    ui->pushButton_save->setText(QStringLiteral("Salvar"));
    ui->lineEdit_user->setEnabled(true);
}

void Userinfo::on_pushButton_delete_clicked()
{
    // The account picked in the list, by id: never a typed name.
    if (id_user == 0) {
        Utility::critical(this, QStringLiteral("Erro!"), QStringLiteral("Selecione na lista o usuário a apagar."));
        return;
    }
    const Account target = readAccount(id_user);
    if (!target.found) {
        Utility::critical(this, kErro, QStringLiteral("Usuário não encontrado."));
        return;
    }
    // Refused before the question is asked, so nobody confirms a deletion that cannot take place.
    if (id_user == user_id || (isAdminOrManager(target.tipo) && !actingAsAdmin())) {
        refuse();
        return;
    }
    // The where clause repeats the conditions on the row itself, which may have changed while the
    // question was open: an account promoted in the meantime is kept unless the acting user is an
    // administrator.
    queryuser->prepare(QStringLiteral("delete from usuario where id_usuario=:id and id_usuario<>:me "
                                      "and ((tipo & 3)=0 or :admin=1)"));
    queryuser->bindValue(QStringLiteral(":id"), id_user);
    queryuser->bindValue(QStringLiteral(":me"), user_id);
    queryuser->bindValue(QStringLiteral(":admin"), actingAsAdmin() ? 1 : 0);

    const int answer = Utility::showMessage(nullptr, {QMessageBox::Information, QStringLiteral("Titulo"),
                                                      QStringLiteral("Confirma?"), QMessageBox::Yes | QMessageBox::No, {}});
    if (answer == QMessageBox::Yes) {
        if (!QueryUtility::exec(*queryuser)) {
            Utility::critical(this, kErro, queryuser->lastError().text());
        } else if (queryuser->numRowsAffected() < 1) {
            // The statement ran but removed no row: the account was already gone or no longer met
            // the conditions.
            refuse();
        } else {
            MostraUsers();
            on_pushButton_limpar_clicked();
            Utility::information(this, QStringLiteral("Apagar"), QStringLiteral("Dados apagados com sucesso!"));
        }
    }
    ui->lineEdit_user->setEnabled(true);
}

// Moves the accounts selected in the active list to the inactive one;
// on_pushButton_inativo_clicked does the reverse. Both work on the table's selection, not on
// id_user.
void Userinfo::on_pushButton_ativo_clicked()
{
    GravarUser(modeluser, ui->tableView_ativo, sortAtivo, 0);
    MostraUsers();
}

void Userinfo::on_pushButton_inativo_clicked()
{
    GravarUser(modelinativo, ui->tableView_inativo, sortInativo, 1);
    MostraUsers();
}

void Userinfo::GravarUser(QSqlQueryModel *model, QTableView *table, QSortFilterProxyModel *sort, int ativo)
{
    QList<QVariant> lista;
    QList<QVariant> valores;
    // A view has no selection model until it is given a model; that case counts as nothing
    // selected.
    const QModelIndexList selected = table->selectionModel() ? table->selectionModel()->selectedIndexes()
                                                             : QModelIndexList();
    // The selection lists cells, not rows: two selected cells of one row put its id in twice, and
    // the second update merely sets the same value again.
    for (const QModelIndex &index : selected) {
        const int row = sort->mapToSource(index).row();
        lista << model->index(row, 0).data();
        valores << ativo;
    }
    if (!lista.isEmpty())
        AtivarUser(&lista, &valores);
}

// Both lists must have the same length, as the batch runs once per position: ids 4 and 7 with
// values 0 and 0 deactivate users 4 and 7.
void Userinfo::AtivarUser(QList<QVariant> *lista, QList<QVariant> *ativo)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update usuario set ativo=:ativo where id_usuario=:id_usuario "));
    query.bindValue(QStringLiteral(":ativo"), *ativo);
    query.bindValue(QStringLiteral(":id_usuario"), *lista);
    // A failure goes to the log alone; the callers re-read the lists afterwards, which then show
    // what the table holds.
    if (!query.execBatch())
        qDebug() << "AtivarUser" << query.lastError().text();
}

void Userinfo::on_tableView_entregadores_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = sortEntregadores->mapToSource(index).row();
    auto cell = [this, row](int col) { return entregadores->index(row, col).data(); };
    // Kept for on_pushButton_ok_clicked. A person without a rate has null here, read as 0, while
    // id_entregador still says whose rate it is.
    id_diariaentregador = cell(0).toInt();
    id_entregador = cell(1).toInt();
    Utility::mostrarValor(ui->lineEdit_diaria, Money::fromVariant(cell(4)));
    ui->label_entregador->setText(cell(3).toString());
}

// Does nothing until a delivery person is picked. If the value cannot be read or the write fails,
// the pick and the text stay for another try.
void Userinfo::on_pushButton_ok_clicked()
{
    if (id_entregador == 0)
        return;
    const std::optional<Money> valor = Utility::lerValor(ui->lineEdit_diaria);
    if (!valor)
        return;
    if (!GravaDiaria(id_diariaentregador, id_entregador, *valor))
        return;
    MostraEntregadores();
    ui->lineEdit_diaria->clear();
    // Forces a new pick before the next write: an id_diariaentregador kept at 0 would insert a
    // second rate row for a person who has just been given one.
    id_diariaentregador = 0;
    id_entregador = 0;
}

// An id of 0 inserts a rate for id_usuario; with any other id that row is updated and id_usuario
// is not used.
bool Userinfo::GravaDiaria(int id, int id_usuario, Money valor)
{
    QSqlQuery query;
    if (id != 0) {
        query.prepare(QStringLiteral("update diariaentregador set diaria=:diaria where id_diariaentregador=:id "));
        query.bindValue(QStringLiteral(":id"), id);
    } else {
        query.prepare(QStringLiteral("insert into diariaentregador (diaria, id_usuario) values (:diaria, :id_usuario) "));
        query.bindValue(QStringLiteral(":id_usuario"), id_usuario);
    }
    query.bindValue(QStringLiteral(":diaria"), valor.toSql());
    return QueryUtility::exec(query);
}

void Userinfo::newMessage(Telegram::Message message)
{
    qDebug() << "new message:" << message.string;
    // The text must be exactly the command: "/cadastro 1" is ignored, as are messages that are not
    // text.
    if (!telegrambot || message.type != Telegram::Message::TextType || message.string != QLatin1String("/cadastro"))
        return;
    NovoID = message.from.id;
    telegrambot->sendMessage(
        NovoID, QStringLiteral("Olá %1, recebemos sua mensagem e seu ID foi armazenado!").arg(message.from.firstname));
    ui->lineEdit_idtelegram->setText(QString::number(NovoID));
    // Anyone can write to the bot: the operator sees who sent the command and
    // decides by saving (or not) the account on screen.
    QString remetente = QStringLiteral("%1 %2").arg(message.from.firstname, message.from.lastname).trimmed();
    // A Telegram username is optional. First name Ana, no last name and username ana1 give "Ana
    // (@ana1)"; without the username just "Ana".
    if (!message.from.username.isEmpty())
        remetente += QStringLiteral(" (@%1)").arg(message.from.username);
    ui->label_telegramremetente->setText(QStringLiteral("Enviado por: %1").arg(remetente));
}

void Userinfo::task()
{
    qDebug() << "aqui";
    // With no id waiting, whatever the field holds is kept.
    if (TelegramCadastroID.isEmpty())
        return;
    // Anyone can write to the shop's bot: the id waits in the form for the
    // operator to save it (saving one's own account also makes it this
    // login's chat id), instead of taking over the reports at once.
    ui->lineEdit_idtelegram->setText(TelegramCadastroID);
}

// Nothing to do on a choice: the save reads the role from the combo's current entry.
void Userinfo::on_comboBox_funcao_activated(int)
{
}

// Activating a row adds nothing; on_tableView_ativo_clicked is what loads the form.
void Userinfo::on_tableView_ativo_activated(const QModelIndex &)
{
}

void Userinfo::on_tableView_activated(const QModelIndex &)
{
}
