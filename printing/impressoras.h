// The printer registry of every workstation, with the spooler mode, the local
// broker, this workstation's printer routes, the system-printer line width
// and the print servers on its other tabs.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <memory>
#include <optional>

class Login;
class QComboBox;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class Impressoras;
}

class Impressoras : public QDialog
{
    Q_OBJECT

public:
    explicit Impressoras(QWidget *parent = nullptr);
    ~Impressoras() override;

    // Loads the dialog; call once before showing it.
    void SetValues(Login *conexao);

    // Button codes of the five routing boxes.
    enum : int { BotaoCelular = 11, BotaoCelular2 = 22, BotaoComanda = 15, BotaoComanda2 = 18, BotaoAdmin = 23 };

public slots:
    void cleanServer();
    void atualizaServers();

private slots:
    void on_tableWidget_impressoras_clicked(const QModelIndex &index);
    void on_pushButton_salvar_clicked();
    void on_pushButton_detectar_clicked();
    void on_pushButton_detectar_2_clicked();
    void on_pushButton_cadHost_clicked();

    void on_radioButton_tempo_clicked();
    void on_radioButton_evento_clicked();
    void on_radioButton_broker_clicked();
    void on_radioButton_server_clicked();
    void on_pushButton_save_clicked();
    void on_comboBox_celular_activated(int index);
    void on_comboBox_celular2_activated(int index);
    void on_comboBox_prtcomanda_activated(int index);
    void on_comboBox_prtcomanda_2_activated(int index);
    void on_comboBox_admin_activated(int index);
    void on_spinBox_prtsys_valueChanged(const QString &arg1);
    void on_pushButton_hostname_clicked();
    void on_pushButton_ip_clicked();
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_servidores_clicked(const QModelIndex &index);

private:
    void lerimpressoras_cadastradas();
    [[nodiscard]] bool InsereImpressora(const QString &prtname, const QString &host, const QString &path, int indice,
                          const QString &modelo, bool gaveta);
    [[nodiscard]] bool AtualizaImpressora(int id, const QString &prtname, const QString &prthost, const QString &prtpath,
                            int indice, const QString &modelo, bool gaveta);
    [[nodiscard]] bool ApagaImpressora(int id);
    // Whether another printer than id (0: none) on host already carries
    // nome (as system or shown name); nullopt when the check failed.
    std::optional<bool> nomeEmUso(int id, const QString &nome, const QString &host);
    void MostrarImpressorasCadastradas();
    void limparMascara();

    [[nodiscard]] bool gravaServer(const QString &host, const QString &porta, const QString &ip);
    [[nodiscard]] bool updateServer(int id, const QString &host, const QString &porta, const QString &ip);
    [[nodiscard]] bool deleteServer(int id);
    [[nodiscard]] bool readServers(QSqlQueryModel *servers);

    void setModoSpooler(int modo);
    QString rota(int botao, QComboBox *combo);

    Ui::Impressoras *ui;
    Login *conn = nullptr;
    std::unique_ptr<QSqlQuery> qry_impressoras;
    QSqlQueryModel *mdl_impressoras = nullptr;
    QSqlQueryModel *modalimpressora = nullptr;
    QSqlQueryModel *servidores = nullptr;
    int linha = -1;
    int id_prt = 0;
    int idServer = 0;
    QString brokerserver, brokerport, virtualhost, brokeruser, brokerpass;
    QString colunas;
    QString printer_celular, printer_celular2, printer_comanda, printer_comanda2, printer_admin;
};
