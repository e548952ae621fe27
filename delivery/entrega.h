// The delivery-area dialog "Definir Área de Entrega": where the shop delivers
// and at what fee. In neighbourhood mode (shop option 4 set) the fee is kept
// per neighbourhood (tabs 0 and 1); in distance mode the delivered streets
// carry their distance from the shop (tabs 2 and 3) and the prices per km,
// the minimum and the km bands turn a distance into a fee (tab 4). The extra
// per neighbourhood (tab 4, lower half) and the distance lookup with the
// street averages (tab 6) serve both modes. Tab 5 keeps the reduced-fee
// shifts; the fee lists go to and come from CSV files. Every action writes at
// once; closing the dialog writes nothing more.
#pragma once

#include "app/money.h"
#include "app/tabelascep.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QVariantList>

class Login;
class QComboBox;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;

namespace Ui {
class Entrega;
}

class Entrega : public QDialog
{
    Q_OBJECT

public:
    explicit Entrega(QWidget *parent = nullptr);
    ~Entrega() override;

    // Keeps the connection object and loads every tab; call once, before the
    // dialog is shown. The fee mode and the postcode database are read here
    // and hold while the dialog is open.
    void SetValues(Login *conexao);

    // The postcode database of config tag 63 ("CEPORG" or none: the log_
    // tables; anything else: the cepbr_ tables).
    bool lerEstados(const QString &bdCep, QSqlQueryModel *model);
    bool lerCidades(const QString &uf, QSqlQueryModel *model);
    bool lerBairros(const QString &filtro, int loc_nu_sequencial, QSqlQueryModel *model, int limite = 5000);

    // ---- neighbourhood fees (entrega_bairros.cpp) ----
    // The entrega rows of one status whose neighbourhood holds every word of
    // filtro, or whose fee as text contains it: 0 id_entrega,
    // 1 bai_nu_sequencial, 2 loc_nu_sequencial, 3 neighbourhood, 4 city,
    // 5 valor, 6 percentual, 7 extra, 8 valorred.
    bool leentrega(const QString &filtro, const QString &ordem, int status, QSqlQueryModel *model);
    // Adds the neighbourhoods (fee -1, switched on) in one transaction. A
    // neighbourhood that has any row already, switched off or hidden by the
    // search, is left out and its id goes to jaExistem.
    [[nodiscard]] bool InsereEntrega(const QVariantList &bairros, const QVariantList &localidades,
                                     QVariantList *jaExistem);
    [[nodiscard]] bool ApagaEntrega(const QVariantList &ids);
    [[nodiscard]] bool GravaStatusBairro(const QVariantList &ids, const QVariantList &status);
    // The fee file import's batch update (fee, percentage, extra, reduced fee
    // by id_entrega), in one transaction.
    [[nodiscard]] bool AtualizaEntrega(const QVariantList &ids, const QVariantList &valores,
                                       const QVariantList &percentuais, const QVariantList &extras,
                                       const QVariantList &reduzidos);
    // The extra per neighbourhood: 0 bai_nu_sequencial, 1 neighbourhood,
    // 2 the extra as a number.
    void lerExtraCondo(QSqlQueryModel *model);
    // Adds the neighbourhood with an extra of 0,00 unless it has one already.
    [[nodiscard]] bool insertBairro(int bai_nu_sequencial, QSqlQueryModel *model);
    [[nodiscard]] bool gravaExtra(int bai_nu_sequencial, const Money &extra);
    void MostraAtendido();
    void MostraPrecoEntrega();
    // The neighbourhood search of tab 0, run by the search timer.
    void on_pushButton_procurar_clicked();

    // ---- street list (entrega_ruas.cpp) ----
    // The entrega_ruas rows of one status whose street or neighbourhood name
    // holds filtro: 0 id_entregaruas, 1 street, 2 neighbourhood, 3 city,
    // 4 km, 5 ativo, 6 street key, 7 valorred, 8 UF, 9 street type,
    // 10 street name, 11 neighbourhood key.
    bool leentregaruas(const QString &filtro, int status, QSqlQueryModel *model);
    void MostraRuas();
    bool lerruas(const QString &texto, int loc_nu, QSqlQueryModel *model);
    void mostraRuasCidade();
    // Inserts the streets of the city list with these keys (distance -1,
    // switched on) in one transaction; a street already in the area, in
    // either list and whatever the search, is left out and its key goes to
    // jaExistem.
    [[nodiscard]] bool InserirRuas(const QVariantList &chaves, QSqlQueryModel *ruasCidade, QVariantList *jaExistem);
    [[nodiscard]] bool ApagaEntregaRua(const QVariantList &ids);
    [[nodiscard]] bool GravaRua(int id, int status, float km);
    [[nodiscard]] bool GravaStatus(const QVariantList &ids, const QVariantList &status);
    // The street file import's batch update (km and reduced fee by
    // id_entregaruas), in one transaction.
    [[nodiscard]] bool AtualizaEntregaRuas(const QVariantList &ids, const QVariantList &kms,
                                           const QVariantList &reduzidos);
    // Per neighbourhood the average, smallest and largest distance of its
    // active, measured streets.
    void lerMediaRuas(QSqlQueryModel *model);

    // ---- distance pricing (entrega_distancia.cpp) ----
    [[nodiscard]] bool gravaFaixakm(float km, const Money &preco);
    [[nodiscard]] bool atualizaFaixakm(int id, float km, const Money &preco);
    [[nodiscard]] bool apagarFaixakm(int id);
    // The reduction percentage (config tag 56), from pushButton_redkm.
    void on_pushButton_percred_clicked();

    // ---- reduced-fee shifts (entrega_turnos.cpp) ----
    // Shift 1 must start before it ends; shift 2, when on, lies within the
    // day after shift 1. Shift 2 is off when its start equals its end. Shows
    // its own messages; "Turno 2 desabilitado!" only when avisarDesligado
    // (on "Salvar": at the opening the disabled buttons already say it).
    bool checkShift(bool avisarDesligado = true);
    void enTurno2(bool ligado);
    // The four times and the fourteen stored modes on the tab.
    void atualizaTela();

    // ---- fee files (entrega_csv.cpp) ----
    void MostrarCSV();
    void MostrarCSVRuas();
    // Check the file list on screen; the first bad row is reported.
    bool ChecarItensCSV();
    bool ChecarItensCSVRuas();

public slots:
    // The search poll of the 1000 ms timer: reruns each search whose field
    // changed since the last tick.
    void SearchItem();

private slots:
    void on_tabWidget_currentChanged(int index);

    void on_comboBox_estados_activated(int index);
    void on_comboBox_cidade_activated(int index);
    void on_pushButton_inserirbairros_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_procurar_2_clicked();
    void on_tableView_precoentrega_clicked(const QModelIndex &index);
    // A click or an activation on the neighbourhood list changes nothing: the
    // buttons beside it act on its selection.
    void on_tableView_bairros_clicked(const QModelIndex &index);
    void on_tableView_bairros_activated(const QModelIndex &index);
    void on_pushButton_gravar_clicked();
    void on_pushButton_desligar_clicked();
    void on_pushButton_ligar_clicked();
    void on_comboBox_ruas_estados_2_activated(int index);
    void on_comboBox_ruas_cidade_2_activated(int index);
    void on_tableView_bairros_2_doubleClicked(const QModelIndex &index);
    void on_tableView_extrabairros_doubleClicked(const QModelIndex &index);
    void on_pushButton_delbairro_clicked();

    void on_comboBox_ruas_estados_activated(int index);
    void on_comboBox_ruas_cidade_activated(int index);
    void on_pushButton_inserirruas_clicked();
    void on_pushButton_apagarruas_clicked();
    void on_tableView_ruas_clicked(const QModelIndex &index);
    void on_pushButton_atualizarrua_2_clicked();
    void on_pushButton_atualizarrua_clicked();
    void on_pushButton_desligarrua_clicked();
    void on_pushButton_ligarrua_clicked();

    void on_pushButton_precokm_clicked();
    void on_pushButton_kmminimo_clicked();
    void on_pushButton_km_clicked();
    void on_pushButton_precokm_2_clicked();
    void on_tableView_faixakm_clicked(const QModelIndex &index);
    void on_pushButton_faixakm_clicked();
    void on_pushButton_limpar_2_clicked();
    void on_pushButton_apagafaixakm_clicked();
    void on_pushButton_googlemaps_clicked();

    void on_timeEdit_startTurno1_userTimeChanged(const QTime &time);
    void on_timeEdit_endTurno1_userTimeChanged(const QTime &time);
    void on_timeEdit_startTurno2_userTimeChanged(const QTime &time);
    void on_timeEdit_endTurno2_userTimeChanged(const QTime &time);
    void on_radioButton_segNormal_clicked();
    void on_radioButton_segRed_clicked();
    void on_radioButton_segNormal_2_clicked();
    void on_radioButton_segRed_2_clicked();
    void on_radioButton_terNormal_clicked();
    void on_radioButton_terRed_clicked();
    void on_radioButton_terNormal_2_clicked();
    void on_radioButton_terRed_2_clicked();
    void on_radioButton_quaNormal_clicked();
    void on_radioButton_quaRed_clicked();
    void on_radioButton_quaNormal_2_clicked();
    void on_radioButton_quaRed_2_clicked();
    void on_radioButton_quiNormal_clicked();
    void on_radioButton_quiRed_clicked();
    void on_radioButton_quiNormal_2_clicked();
    void on_radioButton_quiRed_2_clicked();
    void on_radioButton_sexNormal_clicked();
    void on_radioButton_sexRed_clicked();
    void on_radioButton_sexNormal_2_clicked();
    void on_radioButton_sexRed_2_clicked();
    void on_radioButton_sabNormal_clicked();
    void on_radioButton_sabRed_clicked();
    void on_radioButton_sabNormal_2_clicked();
    void on_radioButton_sabRed_2_clicked();
    void on_radioButton_domNormal_clicked();
    void on_radioButton_domRed_clicked();
    void on_radioButton_domNormal_2_clicked();
    void on_radioButton_domRed_2_clicked();
    void on_pushButton_salvar_clicked();

    void on_pushButton_csv_clicked();
    void on_pushButton_limpar_clicked();
    void on_pushButton_importar_clicked();
    void on_pushButton_uploadruas_clicked();
    void on_pushButton_limparruas_clicked();
    void on_pushButton_importarruas_clicked();
    void on_pushButton_exportacsv_clicked();
    void on_pushButton_importacsv_clicked();
    void on_pushButton_exportarcsvruas_clicked();
    void on_pushButton_importarcsvruas_clicked();

private:
    // Sends each fee to the web shop when the shop has one, as a single
    // save does; true when every fee reached it (or there is none). The
    // names of the neighbourhoods it did not take go to naoEnviados.
    bool enviarTaxasOnline(const QList<QPair<QString, Money>> &taxas, QStringList *naoEnviados);
    // enviarTaxasOnline after an import, saying which fees the web shop
    // did not take.
    void avisarTaxasOnline(const QList<QPair<QString, Money>> &taxas);

    bool modoBairro() const;
    void carregarBairros();
    void carregarRuas();
    void trocarStatusBairros(QTableView *view, QSqlQueryModel *origem, int novoStatus);
    void trocarStatusRuas(QTableView *view, QSortFilterProxyModel *proxy, int novoStatus);
    void mostraCaptionsKm();
    // The price per km, the minimum and the reduction; read again when they
    // could not be read before. False while they cannot be: their buttons
    // then write nothing.
    bool lerTaxasKm();
    static QString taxasKmNaoLidas();
    void mostraExtras();
    void mostraFaixas();
    void carregarTurnos();
    // A setting the screen's fees depend on could not be read: told, and
    // nothing is edited.
    void semConfiguracao(const QString &oque);
    // The fourteen modes in the order of config tag 46, Monday shift 1 first.
    QString *modo(int posicao);
    void exportar(bool bairros);
    void importarExportado(bool bairros);

    Ui::Entrega *ui;
    QSqlQueryModel *modelruas = nullptr;
    QSqlQueryModel *modelruas_desl = nullptr;
    QSqlQueryModel *ruas = nullptr;
    QSqlQueryModel *bairros_inativos = nullptr;
    QSqlQueryModel *loja = nullptr;
    QSqlQueryModel *mediaRuas = nullptr;
    QSqlQueryModel *bairros = nullptr;
    QSqlQueryModel *modalestados = nullptr;
    QSqlQueryModel *modalcidades = nullptr;
    // The cities of the extras' state box: its own list and its own current
    // city, so that choosing there never changes the city whose
    // neighbourhoods or streets the other tabs are adding.
    QSqlQueryModel *cidadesExtra = nullptr;
    QSqlQueryModel *modalbairros = nullptr;
    QSqlQueryModel *modalentrega = nullptr;
    QString cidade, estado;
    QString filtro;
    QString ordenar, ordenarrua;
    QString filtrorua, procurarua;
    QString procurabairro, procurabairro_2;
    QString temp;
    QStringList timeShift, dayShift;
    int loc_nu_sequencial = 0;
    int loc_extra = 0;
    int id_entrega = 0;
    int statusrua = 0;
    int id_rua = 0;
    QStandardItemModel *modelcsv = nullptr;
    QStandardItemModel *modelcsvruas = nullptr;
    QTimer spooler;
    QTime startTurno1, startTurno2, endTurno1, endTurno2;
    QString modoSeg = QStringLiteral("1"), modoSeg2 = QStringLiteral("1");
    QString modoTer = QStringLiteral("1"), modoTer2 = QStringLiteral("1");
    QString modoQua = QStringLiteral("1"), modoQua2 = QStringLiteral("1");
    QString modoQui = QStringLiteral("1"), modoQui2 = QStringLiteral("1");
    QString modoSex = QStringLiteral("1"), modoSex2 = QStringLiteral("1");
    QString modoSab = QStringLiteral("1"), modoSab2 = QStringLiteral("1");
    QString modoDom = QStringLiteral("1"), modoDom2 = QStringLiteral("1");
    Login *conn = nullptr;
    float kmRua = 0;      // the chosen street's distance
    Money precoPorKm;     // R$ per km
    Money taxaMinimaKm;   // minimum distance fee
    int descontokm = 0;
    bool taxasKmLidas = false;
    QSortFilterProxyModel *sortMediaRuas = nullptr;
    QSortFilterProxyModel *sortRuas = nullptr;
    QSortFilterProxyModel *sortInativas = nullptr;
    float faixaKm = 0;
    Money precoFaixa;
    QSqlQueryModel *faixakm = nullptr;
    QSqlQueryModel *extraBairro = nullptr;
    int idFaixakm = 0;
    QString bdCep;
    // The postcode layout that bdCep names, taken once in SetValues.
    const TabelasCep *tabelas = &TabelasCep::correios();
    bool bairrosMode = false;
    // The distance lookup waits on the network; a second click meanwhile
    // must not start another run.
    bool buscandoDistancias = false;
};
