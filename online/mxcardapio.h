// The shop's menu on the online-ordering service, built from the local
// catalogue: the service's menu and complement groups, the online items of
// the chosen group and the shop's own entries side by side. Selected local
// entries are uploaded as online items of the chosen group, online items are
// deleted, and a local item type the service lacks can be created there.
#pragma once

#include "app/money.h"
#include "platform/jsonmodel/qjsontablemodel.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class Login;
class QComboBox;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class MxCardapio;
}

class MxCardapio : public QDialog
{
    Q_OBJECT

public:
    explicit MxCardapio(QWidget *parent = nullptr);
    ~MxCardapio() override;

    void SetValues(Login *conexao);

    // A local weekday mask (bit 0 Monday .. bit 6 Sunday) as the service
    // takes it (bit 0 Sunday, bit 1 Monday .. bit 6 Saturday).
    static int semanaOnline(int mascara);

private slots:
    void on_tableView_menu_clicked(const QModelIndex &index);
    void on_tableView_opcionais_clicked(const QModelIndex &index);
    void on_tableView_mxitens_doubleClicked(const QModelIndex &index);
    void on_comboBox_tipoonline_currentIndexChanged(int index);
    void on_comboBox_tamanhoonline_currentIndexChanged(int index);
    void on_comboBox_tamanhoonline_activated(const QString &text);
    void on_comboBox_tipolocal_currentIndexChanged(const QString &text);
    void on_comboBox_tamlocal_activated(const QString &text);
    void on_comboBox_tipolocal_activated(const QString &text);
    void on_pushButton_filtrar_clicked();
    void on_pushButton_inserir_clicked();
    void on_pushButton_apagar_clicked();

private:
    void lendoTipoOnline(int idPizzaria, QComboBox *combo);
    void lendoTamanhoOnline(int idPizzaria, QComboBox *combo);
    void lerCardapio(const QString &tipoNome, const QString &tamanhoNome, const QString &filtro, QSqlQueryModel *model,
                     QTableView *view);
    void lerItens2(int grupo, QJsonTableModel *model, const QString &tipoId, const QString &tamanhoId, QTableView *view);
    bool gravarItemApi(int idPizzaria, const QString &codigo, const QString &nome, const QString &descricao,
                       int tipoId, int tamanhoId, Money preco, int grupo, int mascaraComplementos, int semana,
                       int info);
    bool apagarItensApi(int idPrecoItem);

    void escolherGrupo(int tipoClique, QJsonTableModel *grupos, const QModelIndex &index, QTableView *outra);
    void voltarFiltrosOnline();
    void referenciaPendente(int mascara);
    void mostrarProgresso(const QString &texto);
    // The rows of a view's selected cells, each once, in selection order.
    static QList<int> linhasSelecionadas(QTableView *view);

    Ui::MxCardapio *ui;
    Login *conn = nullptr;
    QSqlQueryModel *tipo = nullptr;
    QSqlQueryModel *tamanho = nullptr;
    QSqlQueryModel *cardapio = nullptr;
    QSortFilterProxyModel *sortCardapio = nullptr;
    QJsonTableModel *menu = nullptr;
    QJsonTableModel *complemento = nullptr;
    QJsonTableModel *itens = nullptr;
    QJsonTableModel::Header headerMenu;
    QJsonTableModel::Header headerCompl;
    QJsonTableModel::Header headerItens;
    QString tipoLocal;
    QString tamLocal;
    QString tipoOnline;
    QString tamOnline;
    int idMenu = 0;
    int clickMenu = 0; // 0 nothing chosen, 1 a menu group, 2 a complement group
    bool waitApi = false;
    int maskRef = -1;  // complement mask of the reference item; -1 none chosen
    int infoRef = 0;
};
