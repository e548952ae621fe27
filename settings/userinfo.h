// The users screen: staff accounts with their role, password and Telegram
// chat id, active and inactive lists, and the daily rate of each courier.
// While it is open, "/cadastro" sent to the shop's bot puts the sender's chat
// id into the form; it is stored only when the operator saves.
#pragma once

#include "app/money.h"
#include "platform/telegram/telegrammessage.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class Login;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;

namespace Telegram {
class Bot;
}

namespace Ui {
class Userinfo;
}

class Userinfo : public QDialog
{
    Q_OBJECT

public:
    explicit Userinfo(QWidget *parent = nullptr);
    ~Userinfo() override;

    void SetValues(Login *conexao, Telegram::Bot *bot);
    void MostraUsers();

public slots:
    void newMessage(Telegram::Message message);

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_limpar_clicked();
    void on_tableView_ativo_clicked(const QModelIndex &index);
    void on_pushButton_ativo_clicked();
    void on_pushButton_inativo_clicked();
    void on_tableView_entregadores_clicked(const QModelIndex &index);
    void on_pushButton_ok_clicked();
    // Choosing a role, or Enter on the list of active users, changes
    // nothing by itself: the role is read when the account is saved, and a
    // user is picked with a click.
    void on_comboBox_funcao_activated(int index);
    void on_tableView_ativo_activated(const QModelIndex &index);
    // Puts the chat id of the last "/cadastro" the main dialog took into
    // the form; like one typed, it counts once the account is saved.
    void task();

private:
    // Named like a slot, but the form has no list of that name: nothing
    // connects it, and it changes nothing.
    void on_tableView_activated(const QModelIndex &index);
    void lerusuario(QSqlQuery *query, QSqlQueryModel *model, int ativo);
    void MontaTabela(QSqlQueryModel *model, QTableView *table, QSortFilterProxyModel *sort);
    [[nodiscard]] bool lerentregadores(QSqlQueryModel *model);
    void MostraEntregadores();
    [[nodiscard]] bool GravaDiaria(int id, int id_usuario, Money valor);
    void GravarUser(QSqlQueryModel *model, QTableView *table, QSortFilterProxyModel *sort, int ativo);
    void AtivarUser(QList<QVariant> *lista, QList<QVariant> *ativo);
    void refuse();

    Ui::Userinfo *ui;
    Login *conn = nullptr; // not owned
    QSqlQuery *queryuser = nullptr;
    QSqlQuery *queryinativo = nullptr;
    QSqlQueryModel *modeluser = nullptr;
    QSqlQueryModel *modelinativo = nullptr;
    QSqlQueryModel *entregadores = nullptr;
    QSortFilterProxyModel *sortAtivo = nullptr;
    QSortFilterProxyModel *sortInativo = nullptr;
    QSortFilterProxyModel *sortEntregadores = nullptr;
    QString filtro;
    int id_user = 0;
    int funcaoUser = 0;
    int id_diariaentregador = 0;
    int id_entregador = 0;
    qint64 NovoID = 0; // Telegram ids outgrow 32 bits
    Telegram::Bot *telegrambot = nullptr; // not owned
};
