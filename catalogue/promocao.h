// Everything that changes a price or a fee for a while: the quantity
// promotions of table and tab orders (first tab), the free-delivery window
// (second), happy hours (third) and the holidays on which happy hours do not
// run (fourth). Each button writes its change at once; closing saves nothing.
// Happy hours and holidays are kept locally first and then sent to the
// online-ordering service when the shop has an id there.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QDialog>
#include <QModelIndex>
#include <QModelIndexList>
#include <QString>

class Login;
class QCheckBox;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class Promocao;
}

class Promocao : public QDialog
{
    Q_OBJECT

public:
    explicit Promocao(QWidget *parent = nullptr);
    ~Promocao() override;

    void SetValues(Login *conexao);

    // Re-read the quantity list and the happy-hour list with the current
    // filters, within the group of the tab's own combo.
    void AtualizarPrecos();
    void AtualizarHH();
    void AtualizarTipoTamanho();
    void showFeriado();

    // The kinds of promocao row.
    enum TipoPromo { Quantidade = 1, HappyHour = 2 };

private slots:
    // Filters and date pickers of the quantity tab.
    void on_pushButton_filtrar_clicked();
    void on_comboBox_menu_activated(int index);
    void on_comboBox_tipo_activated(const QString &text);
    void on_comboBox_tamanho_activated(const QString &text);
    void on_pushButton_ini_clicked();
    void on_pushButton_fim_clicked();
    // Filters and date pickers of the happy-hour tab.
    void on_pushButton_filtrarHH_clicked();
    void on_comboBox_menuHH_activated(int index);
    void on_comboBox_tipoHH_activated(const QString &text);
    void on_comboBox_tamanhoHH_activated(const QString &text);
    void on_pushButton_inihh_clicked();
    void on_pushButton_fimhh_clicked();
    void on_tabWidget_currentChanged(int index);

    // Quantity promotions.
    void on_tableView_promo_clicked(const QModelIndex &index);
    void on_pushButton_preco_clicked();
    void on_pushButton_gravar_clicked();
    void on_pushButton_apagarPromo_clicked();

    // Happy hours.
    void on_tableView_hh_clicked(const QModelIndex &index);
    void on_pushButton_gravar_hh_clicked();
    void on_tableView_hh_doubleClicked(const QModelIndex &index);
    void on_pushButton_apagarHH_clicked();
    void on_pushButton_copiarHH_clicked();
    void on_pushButton_colarHH_clicked();

    // Free-delivery window.
    void on_pushButton_entrGratisIni_clicked();
    void on_pushButton_entrGratisFim_clicked();
    void on_timeEdit_entrIni_userTimeChanged(const QTime &time);
    void on_timeEdit_entrFim_userTimeChanged(const QTime &time);
    void on_pushButton_valEntrGratis_clicked();
    void on_checkBox_entrGrseg_stateChanged(int state);
    void on_checkBox_entrGrter_stateChanged(int state);
    void on_checkBox_entrGrqua_stateChanged(int state);
    void on_checkBox_entrGrqui_stateChanged(int state);
    void on_checkBox_entrGrsex_stateChanged(int state);
    void on_checkBox_entrGrsab_stateChanged(int state);
    void on_checkBox_entrGrdom_stateChanged(int state);

    // Holidays.
    void on_calendarWidget_feriado_clicked(const QDate &date);
    void on_pushButton_inserir_clicked();
    void on_tableView_feriado_doubleClicked(const QModelIndex &index);

private:
    // Columns of the quantity list.
    enum ColPreco {
        pIdPreco = 0, pIdItem, pIdTipo, pIdTamanho, pCodigo, pNome, pTipo, pTamanho, pPreco, pDescricao, pNItens,
        pInicio, pFim, pPromocao, pDiaSemana, pIdPromocao, pTipoPromo
    };
    // Columns of the happy-hour list.
    enum ColHH {
        hIdPreco = 0, hIdItem, hIdTipo, hIdTamanho, hCodigo, hNome, hTipo, hTamanho, hPreco, hPrecoHH, hDescricao,
        hInicio, hFim, hDiaSemana, hIdPromocao, hTipoPromo
    };

    // The two entry lists: kind is the list's own kind of promotion.
    bool lerprecos(const QString &filtro, const QString &tipo, const QString &tamanho, QSqlQueryModel *model,
                   int idMenu);
    bool lerhappyhour(const QString &filtro, const QString &tipo, const QString &tamanho, QSqlQueryModel *model,
                      int idMenu);
    bool lerLista(int kind, const QString &filtro, const QString &tipo, const QString &tamanho,
                  QSqlQueryModel *model, int idMenu);
    void mostrarLista(QTableView *view, QSortFilterProxyModel *sort, QSqlQueryModel *model, bool happyHour);

    // Statements of the promocao rows.
    [[nodiscard]] bool gravarPromo(int idPreco, int idPromo, const QDateTime &ini, const QDateTime &fim, int semana,
                                   int nItens, Money valor);
    [[nodiscard]] bool apagarPromo(int idPreco, int tipo);
    bool existePromo(int idPromo);
    [[nodiscard]] bool gravarHH(int idPreco, int idPromo, const QDateTime &ini, const QDateTime &fim, int semana);
    [[nodiscard]] bool copiarPromo(int idPreco, const QDateTime &ini, const QDateTime &fim, int semana, Money valor,
                                   int tipo);
    [[nodiscard]] bool gravaPrecoHH(int idPreco, Money valor);

    // Free-delivery window: 0 the minimum, 1 the start, 2 the end, 3 the
    // weekdays; each writes its own config tag.
    void gravarEntregaGratis(int campo);
    void carregarEntregaGratis();
    void diaEntregaGratis(int bit, int state);

    // Holidays.
    [[nodiscard]] bool addFeriado(const QString &data, const QString &descricao);
    bool lerFeriados(QSqlQueryModel *model);
    [[nodiscard]] bool apagarFeriado(int id);
    // -1 when the statement failed.
    int contarFeriados(const QString &data);

    // Date pickers: the chosen day of a start (00:00:00) or an end (23:59:59)
    // checked against the other end.
    void escolherInicio(QDateTime *ini, const QDateTime &fim);
    void escolherFinal(const QDateTime &ini, QDateTime *fim);
    void mostrarDatas();

    // Weekday tick boxes, in mask order: Monday (1) to Sunday (64).
    QList<QCheckBox *> diasPromo() const;
    QList<QCheckBox *> diasHH() const;
    static int mascaraDias(const QList<QCheckBox *> &boxes);
    static void marcarDias(const QList<QCheckBox *> &boxes, int mascara);

    // The happy-hour form after a save: nothing selected, today's window.
    void limparHH();
    // True (and the wait box shown) while a call to the service is running.
    bool ocupado();
    // The list rows of the selected cells of a view, mapped through its proxy,
    // one per cell in selection order.
    static QList<int> linhasCelulas(QTableView *view, QSortFilterProxyModel *sort);
    // Whether the pushes of this shop go to the online-ordering service.
    static bool temServico();

    Login *conn = nullptr;
    Ui::Promocao *ui;
    QSqlQueryModel *modelPreco = nullptr;
    QSqlQueryModel *modaltipo = nullptr;
    QSqlQueryModel *modaltamanho = nullptr;
    QSqlQueryModel *modelHH = nullptr;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQueryModel *feriado = nullptr;
    QSortFilterProxyModel *sortPreco = nullptr;
    QSortFilterProxyModel *sortHH = nullptr;
    QSortFilterProxyModel *sortFeriado = nullptr;
    QString filtro;
    QString tipo;
    QString tamanho;
    QDateTime inicio;
    QDateTime final;
    QDateTime entrGratisIni;
    QDateTime entrGratisFim;
    QDateTime iniHH;
    QDateTime fimHH;
    QDateTime cpIni;
    QDateTime cpFim;
    Money valPreco;
    Money minEntrGratis = Money::fromCents(1000000);
    int idPromocao = 0;
    int idItem = 0;
    int semanaEntrGratis = 0;
    int tipoPromo = 0;
    int idMenu = 0;
    int diaSemana = 0;
    int cpSemana = 0;
    QModelIndexList listaPromo;
    QString codPDV;
    Money preco;
    Money precoPromo;
    bool waitApi = false;
    bool copyOk = false;
    // Loading the free-delivery tab runs its change handlers; a refused
    // write then is reported once, not once per control.
    bool carregando = false;
    bool falhaCarga = false;
};
