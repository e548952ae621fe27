// The fiscal settings of the shop and of this workstation, in six tabs: the
// device tests, the coupon folders and the accountant's package, this
// workstation's SAT identities and switch with the shop's CF-e layout and
// mode, the tax classification of the sellable entries, the CF-e payment
// codes and card operators, and the IBPT approximate-tax table.
//
// Built hidden, it is also the monthly coupon package: the construction
// loads the send folder and the accountant's address, and GravarCupomFiscal
// copies, zips and mails the previous month's coupons.
#pragma once

#include <QDateTime>
#include <QList>
#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class SatConfig;
}

class SatConfig : public QDialog
{
    Q_OBJECT

public:
    // Pacote: built hidden for the monthly package only; the running
    // program's SAT (its library and libsat) is left as it is.
    enum class Uso { Tela, Pacote };
    explicit SatConfig(Login *conexao, QWidget *parent = nullptr, Uso uso = Uso::Tela);
    ~SatConfig() override;

    void SetTelegram(Telegram::Bot *bot) { telegrambot = bot; }
    // Switches SAT for this workstation in the running program: on chooses
    // the library again (libsat 1 or 2, or 0 when no library file is there),
    // off sets libsat 0. Nothing is written to the database.
    void SatLigado(int modo);

    // Shows below the tabs everything still missing for a coupon on this
    // workstation (RequisitosCupom), or that nothing is; run as the screen
    // opens and after every change made on it.
    void MostrarPendencias();

    // ---- item classification (satconfig_itens.cpp) ----
    void AtualizarTela();
    void AnaliseCombo();
    void LimparTela();

    // ---- payment codes and card operators (satconfig_pagamento.cpp) ----
    void AtualizarModoPagto();
    void AtualizarCartoes();

    // ---- IBPT table (satconfig_ibpt.cpp) ----
    [[nodiscard]] bool LerIBPT(QSqlQueryModel *model);
    [[nodiscard]] bool ApagaIBPT();
    // Inserts the CSV rows [init, step) (or up to the last row) in one batch.
    [[nodiscard]] bool GravaIBPT(int init, int step, QStandardItemModel *csv);

    // ---- coupon folders and the monthly package (satconfig_cupons.cpp) ----
    bool TestaPermissaoEscritaFolder(const QString &diretorio);
    void EnvioGravarDir();
    // The coupon rows [inicio, fim): file name, time stamp, order total and
    // discount; false when the statement failed (the model is left empty).
    bool LerArquivos(qint64 inicio, qint64 fim, QSqlQueryModel *arqs);
    // The package of the month before the month of data; true when the ZIP
    // was built and its e-mail started (the operator is told it was sent once
    // the mail server took it).
    bool GravarCupomFiscal(const QDateTime &data);
    // Zips diretorio into arquivo and, when email is set, mails it (and the
    // report, when one is given) for the month text data. False when the ZIP
    // could not be built or read, or the e-mail could not be started.
    bool Empacota(const QString &data, const QString &arquivo, const QString &diretorio, const QString &email,
                  const QString &relatorio);

    // Told when the e-mail of the package ends (true when the server took
    // it); set before GravarCupomFiscal. The e-mail ends after this object.
    void setAoConcluirEnvio(std::function<void(bool)> aviso) { aoConcluirEnvio = std::move(aviso); }
    // The package GravarCupomFiscal builds replaces one sent before: its
    // subject, text and report say it is a correction.
    void setCorrecao(bool sim) { correcao = sim; }
    // The digest of what the last GravarCupomFiscal packed
    // (PacoteCupons::resumo); empty before.
    QString resumoPacote() const { return resumoEnviado; }

private slots:
    // SAT tab and device tests.
    void on_pushButton_gravarsat_clicked();
    void on_radioButton_sim_clicked();
    void on_radioButton_nao_clicked();
    void on_radioButton_007_clicked();
    void on_radioButton_008_clicked();
    void on_radioButton_producao_clicked();
    void on_radioButton_desenvolvimento_clicked();
    void on_comboBox_crt_activated(int index);
    void on_pushButton_consultarstatus_clicked();
    void on_pushButton_consultarsat_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_log_clicked();

    // Items.
    void on_comboBox_icms_activated(const QString &arg1);
    void on_comboBox_csosn_activated(const QString &arg1);
    void on_comboBox_piscst_activated(const QString &arg1);
    void on_comboBox_cstcofins_activated(const QString &arg1);
    void on_tableView_activated(const QModelIndex &index);
    void on_tableView_doubleClicked(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_comboBox_filtrartipo_activated(const QString &arg1);
    void on_pushButton_filtrar_clicked();
    void on_pushButton_copiar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_checaritens_clicked();

    // Payment modes.
    void on_pushButton_clicked();
    void on_pushButton_cred_clicked();

    // IBPT.
    void on_pushButton_ibpt_clicked();
    void on_pushButton_csv_clicked();
    void on_pushButton_importar_clicked();

    // Coupon folders.
    void on_pushButton_findcupomdir_clicked();
    void on_pushButton_gravardir_clicked();
    void on_pushButton_sendfindcupomdir_clicked();
    void on_calendarWidget_datacupons_clicked(const QDate &date);
    void on_pushButton_copiarcupons_clicked();
    void on_pushButton_2_clicked();

private:
    void lerConfigSat();
    QString codigoAtivacao() const;
    void preencherCombosItens();
    void preencherPagamentos();
    // The rows whose cells are selected in the item list (list rows, each
    // once); the row chosen by a double click when none is.
    QList<int> linhasAlvo() const;
    // label_produto names the entries "Gravar" writes onto.
    void mostrarSelecionados();
    // The package's month folder under the send folder, emptied or created.
    bool prepararPastaMes(const QString &pasta, bool perguntar);

    Ui::SatConfig *ui;
    QSqlQueryModel *ModelSatItens = nullptr;
    QSqlQueryModel *ModelTipos = nullptr;
    QSqlQueryModel *ModelSatPagto = nullptr;
    QSqlQueryModel *ModelSatCodPagto = nullptr;
    QSqlQueryModel *ModelSatCredenciadoras = nullptr;
    QSqlQueryModel *ModelCartoes = nullptr;
    QSqlQueryModel *ModelSatConfig = nullptr;
    QSqlQueryModel *ibpt = nullptr;
    QSortFilterProxyModel *sortSatItens = nullptr;
    Login *conn = nullptr;
    bool tela = true; // shown to the operator (not the monthly package)
    bool configLida = false; // the workstation's row was read
    int linha_sel = -1;
    int id_satconfig = 0;
    QStandardItemModel *modelcsv = nullptr;
    QString dir_enviocupom, mes_envio, mes_sat, emailContador;
    bool flag_copy = false;
    qint64 timestamp_ini = 0;
    qint64 timestamp_fim = 0;
    Telegram::Bot *telegrambot = nullptr; // borrowed; nothing here uses it
    std::function<void(bool)> aoConcluirEnvio;
    // What the operator is told once the mail server took the package.
    QString avisoEnviado;
    bool correcao = false;
    QString resumoEnviado;
};
