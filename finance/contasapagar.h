// The shop's bills to pay: one-off, weekly and monthly bills registered with
// their due date, amount and payment form; the open bills falling due, paid
// with a double click (a repeating bill comes due again one period later);
// and the payments of a one-month window, saved as a CSV file.
#pragma once

#include "app/money.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>

class Login;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class ContasaPagar;
}

class ContasaPagar : public QDialog
{
    Q_OBJECT

public:
    explicit ContasaPagar(QWidget *parent = nullptr);
    ~ContasaPagar() override;

    void SetValues(Login *conexao);

    // Every open bill: id, Data, Descrição, Valor(R$), Período, Pagamento.
    void lerCadastroContasapagar(QSqlQueryModel *modal);
    // The bills with pago = status due from inicio to final (epoch seconds,
    // both included), oldest first; the same columns.
    void lerContas(int status, qint64 inicio, qint64 final, QSqlQueryModel *modal);
    // The payments from the paid-bills window's day to one calendar month
    // later, both included: Data, Descrição, Valor(R$).
    void lerContasPagas(QSqlQueryModel *modal);
    // Saves a bill: id 0 inserts, any other id rewrites that open bill. The
    // bill's id, 0 when nothing was written.
    [[nodiscard]] int GravarConta(int id, qint64 data, const QString &obs, Money valor, int periodo, bool boleto);
    // Pays the open bill id due at vencimento: its payment row and its next
    // due date (or its settlement) together. False when it was not paid,
    // with the reason in erro.
    [[nodiscard]] bool pagarConta(int id, qint64 vencimento, QString *erro = nullptr);
    // The due date after vencimento: a week later (periodo 1), or a month
    // later on the bill's own day of the month, the last day of a shorter
    // month (periodo 2, dia the day it was registered for; 0 takes
    // vencimento's); vencimento itself for a one-off bill.
    static QDateTime proximoVencimento(const QDateTime &vencimento, int periodo, int dia);
    // "1,234.50" as the database's FORMAT writes it.
    static Money valorFormatado(const QString &texto);

    void MostrarCadastroContas();

    int idConta() const { return id_conta; }
    Money valorConta() const { return valor; }
    QDateTime vencimento() const { return timeConvertor; }
    int periodoConta() const { return periodo; }
    QDateTime inicioPagas() const { return datapagas; }

private slots:
    void on_calendarWidget_clicked(const QDate &date);
    void on_pushButton_hoje_clicked();
    void on_radioButton_unico_clicked();
    void on_radioButton_semanal_clicked();
    void on_radioButton_mensal_clicked();
    void on_pushButton_valor_clicked();
    void on_pushButton_gravar_clicked();
    void on_pushButton_clicked();
    void on_tableView_contasapagar_clicked(const QModelIndex &index);
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_tableView_contas_doubleClicked(const QModelIndex &index);
    void on_pushButton_datapagas_clicked();
    void on_pushButton_csv_clicked();
    void on_comboBox_mgr_activated(int index);
    // Entering a tab reloads its list and empties the other two.
    void on_tabWidget_currentChanged(int index);

private:
    void escolherPeriodo(int novo);
    // Runs a list statement into a model; its error goes to the log.
    void executar(const char *rotulo, QSqlQueryModel *modal);

    Ui::ContasaPagar *ui;
    QSqlQueryModel *modal = nullptr;
    QSqlQueryModel *contas = nullptr;
    QSqlQueryModel *pagas = nullptr;
    QSqlQueryModel *gerente = nullptr;
    QSortFilterProxyModel *sortModal = nullptr;
    QSortFilterProxyModel *sortContas = nullptr;
    QSortFilterProxyModel *sortPagas = nullptr;
    std::unique_ptr<QSqlQuery> query;
    int year = 0;
    int day = 0;
    int month = 0;
    QDateTime timeConvertor;
    Money valor;
    int periodo = 0;
    QString dt_conta;
    qint64 mescontaspagas = 0;
    int id_conta = 0;
    bool flag_data = false;
    Login *conn = nullptr; // borrowed
    QDateTime datapagas;
};
