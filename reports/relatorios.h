// The consumption reports: for a period of whole days, the menu entries sold
// and the ingredients consumed as the batch stock consumption recorded them,
// each as a CSV file or a Telegram text; beside them the daily-report flag
// of the cash closing (config tag 33) and the workstation that runs the
// batch stock consumption (config tag 47).
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariantList>
#include <QVector>

class Login;
class QSortFilterProxyModel;
class QStandardItemModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class Relatorios;
}

class Relatorios : public QDialog
{
    Q_OBJECT

public:
    explicit Relatorios(QWidget *parent = nullptr);
    ~Relatorios() override;

    void SetValues(Login *conexao);
    void SetTelegram(Telegram::Bot *bot);

    // Read by the tests.
    QDateTime periodoInicio() const { return inicio; }
    QDateTime periodoFinal() const { return final; }

private slots:
    void on_calendarWidget_inicio_clicked(const QDate &date);
    void on_calendarWidget_final_clicked(const QDate &date);
    void on_pushButton_csvmenu_clicked();
    void on_pushButton_csvingred_clicked();
    void on_pushButton_celularmenu_clicked();
    void on_pushButton_celularingred_clicked();
    void on_checkBox_diario_clicked();
    void on_comboBox_host_activated(const QString &arg1);

private:
    // Reads the period of the two calendars on a connection of its own (a
    // long period may keep the server longer than the screens' link
    // waits), with a progress window that can cancel it, and shows it once
    // read. Cancelled or failed, it says so and the screen keeps the period
    // and lists it showed.
    void AtualizaTela();
    void mostrarListas(const QVector<QVariantList> &linhasItens, const QVector<QVariantList> &linhasIngred);
    // Whether a period's lists were read and are shown; otherwise says so.
    bool relatorioLido();
    // "De dd/MM/yy a dd/MM/yy\n".
    QString periodo() const;
    QString caminho(const QString &prefixo, const QString &pasta) const;

    Ui::Relatorios *ui = nullptr;
    Login *conn = nullptr;
    int year_ini = 0, day_ini = 0, month_ini = 0;
    int year_fim = 0, day_fim = 0, month_fim = 0;
    qint64 timestamp_ini = 0;
    qint64 timestamp_fim = 0;
    QStandardItemModel *itens = nullptr;
    QStandardItemModel *ingredientes = nullptr;
    // The ingredient rows shown, as read: what the Telegram report sends.
    QVector<QVariantList> linhasIngredientes;
    QSortFilterProxyModel *sortItens = nullptr;
    QSortFilterProxyModel *sortIngredientes = nullptr;
    QString hostEstoqueOld;
    Telegram::Bot *telegrambot = nullptr;
    QDateTime inicio;
    QDateTime final;
    int diario = 0;
};
