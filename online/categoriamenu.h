// The store's catalogue on iFood (older POS API): its categories and their
// items, the option groups ("complementos") of an item with their options,
// and the availability schedule of the last item or option looked at.
// Categories and option groups are created and changed here; items and
// options through the item editor.
#pragma once

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QModelIndex>
#include <QString>

class QJsonTableModel;
class QSortFilterProxyModel;

namespace Ui {
class CategoriaMenu;
}

class CategoriaMenu : public QDialog
{
    Q_OBJECT

public:
    explicit CategoriaMenu(QWidget *parent = nullptr);
    ~CategoriaMenu() override;

private slots:
    void on_tableView_ifoodCategorias_clicked(const QModelIndex &index);
    void on_tableView_ifoodCategorias_doubleClicked(const QModelIndex &index);
    void on_pushButton_novaCategoria_clicked();
    void on_pushButton_limpar_clicked();
    void on_radioButton_padrao_clicked();
    void on_tableView_ifoodItens_clicked(const QModelIndex &index);
    void on_tableView_ifoodItens_doubleClicked(const QModelIndex &index);
    void on_tableView_adicionais_clicked(const QModelIndex &index);
    void on_tableView_adicionais_doubleClicked(const QModelIndex &index);
    void on_tableView_listaAdicionais_clicked(const QModelIndex &index);
    void on_tableView_listaAdicionais_doubleClicked(const QModelIndex &index);
    void on_pushButton_Complemento_clicked();
    void on_pushButton_limparComplemento_clicked();
    void on_radioButton_defQtd_clicked();
    void on_radioButton_min_clicked();
    void on_radioButton_max_clicked();

private:
    void lerCategorias();
    void lerItens(const QString &categoria);
    void detalheItem(const QString &id, const QJsonArray &lista);
    void atualizarToken();
    void lerComplementos();
    void mostrarCategoriaSelecionada();

    Ui::CategoriaMenu *ui;
    QJsonDocument categorias;
    QJsonDocument itens;
    QJsonDocument optionGroups;
    QJsonTableModel *listaCategorias = nullptr;
    QJsonTableModel *listaItens = nullptr;
    QJsonTableModel *listaDisponibilidade = nullptr;
    QJsonTableModel *listaAdicionais = nullptr;
    QJsonTableModel *listComplements = nullptr;
    QSortFilterProxyModel *sortListaCategorias = nullptr;
    QSortFilterProxyModel *sortListaItens = nullptr;
    QSortFilterProxyModel *sortListaAdicionais = nullptr;
    QSortFilterProxyModel *sortListComplements = nullptr;
    QJsonArray listSkus;
    QJsonArray schedules;
    QJsonArray listOptions;
    QJsonValue sku;
    QJsonValue price;
    QString padraoCategoria = QStringLiteral("PADRAO");
    QString categoriaSel;
    bool editCategoria = false;
    bool editComplemento = false;
    QString idItem;
    QString idCategoria;
    QString ifoodItemId;
    QString idCatCompl;
    // The chosen option group, as the cell clicked in its (sorted) table.
    int linhaAdicional = -1;
    int colunaAdicional = 0;
};
