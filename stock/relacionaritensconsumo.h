// The recipe of each sellable entry: which ingredient amounts (quantity
// records) one unit consumes, with the cost of a portion, the sale price and
// the margin. A quantity record can be shared by several recipes; "Duplicar"
// gives an ingredient a further record for a different amount.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndexList>
#include <QString>
#include <QTimer>

#include <optional>

class Login;
class QLCDNumber;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;

namespace Ui {
class RelacionarItensConsumo;
}

class RelacionarItensConsumo : public QDialog
{
    Q_OBJECT

public:
    explicit RelacionarItensConsumo(QWidget *parent = nullptr);
    ~RelacionarItensConsumo() override;

    void SetValues(Login *conn);
    void AtualizarTabelaIngredientes(QSortFilterProxyModel *proxy, QTableView *view);
    [[nodiscard]] bool GravarRelIngredientes(const QModelIndexList &produtosSelecionados, QSqlQueryModel *listaProdutos,
                                             QSortFilterProxyModel *proxyProdutos,
                                             const QModelIndexList &ingredientesSelecionados,
                                             QSqlQueryModel *linhasIngredientes, QSortFilterProxyModel *proxyLinhas,
                                             QSqlQueryModel *receita);
    // False when the recipe lines hold a line of that entry with that record.
    static bool VerificaIngrediente(int idPreco, int idQuantingr, QSqlQueryModel *receita);
    [[nodiscard]] static bool GravaQuantidadeConsumivel(int idQuantingr, float quant, int idConsumivel);
    [[nodiscard]] static bool InserirNovaQuant(int idConsumivel);
    void LimparInput();

    // The cost of one portion: amount x package price / package quantity;
    // nothing while the package quantity is not known (0).
    static std::optional<Money> custoPorcao(double quant, Money precoEmbalagem, double embalagem);

public slots:
    void SearchItem();
    void SearchIngrediente();
    // Reads the ingredient list and the chosen entry's recipe again and
    // rebuilds the recipe table (after another screen changed them).
    void AtualizarTelaItens();

private slots:
    void on_tableView_produtos_clicked(const QModelIndex &index);
    void on_tableView_ingredientes_clicked(const QModelIndex &index);
    void on_tableView_ingredientes_doubleClicked(const QModelIndex &index);
    void on_tableView_ingredientes_2_clicked(const QModelIndex &index);
    void on_pushButton_relacionar_clicked();
    void on_pushButton_duplicar_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_apagaringrediente_clicked();
    void on_comboBox_cat_produto_activated(const QString &arg1);

private:
    void lerProdutos(const QString &filtro);
    void lerListaIngredientes();
    void lerReceita();
    void escolherLinhaIngrediente(const QModelIndex &index);
    void falhaGravacao();
    static void mostrarNoVisor(QLCDNumber *visor, Money valor);

    Ui::RelacionarItensConsumo *ui;
    Login *conn = nullptr;
    QSqlQueryModel *produtos = nullptr;
    QSortFilterProxyModel *sortProdutos = nullptr;
    QSqlQueryModel *listaingredientes = nullptr;
    QSortFilterProxyModel *sortListaIngredientes = nullptr;
    QSqlQueryModel *ingredientes = nullptr;
    QStandardItemModel *tabelaIngredientes = nullptr;
    QSortFilterProxyModel *sortIngredientes = nullptr;
    QSqlQueryModel *categoria = nullptr;
    int id_ingrediente = -1;
    Money precoitem;
    int id_quantingr = -1;
    int id_consumivel = -1;
    int id_relconsumivel = 0;
    // Whether id_consumivel comes from a line chosen in the ingredient table
    // (and not from an earlier choice left over).
    bool ingredienteEscolhido = false;
    QTimer spooler;
    QString filtraritem;
    QString filtraritem_old;
    int ntasks = 0;
    QTimer spooleringred;
    QString filtraringred;
    QString filtraringred_old;
    int ntasksingred = 0;
};
