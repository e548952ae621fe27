// "Mover Itens entre Mesas": two open tables side by side, each with the
// lines of its order; lines move from one order to the other, one item group
// by double-click or every line of a side with a button. Quantities are
// never split. Each move is one transaction: the lines, both totals and, for
// a table left without lines, its release.
#pragma once

#include <QDialog>

class Login;
class QComboBox;
class QModelIndex;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class MoveItem;
}

class MoveItem : public QDialog
{
    Q_OBJECT

public:
    explicit MoveItem(QWidget *parent = nullptr);
    ~MoveItem() override;

    void setValues(Login *conn);

private slots:
    void on_comboBox_origem_activated(int index);
    void on_comboBox_destino_activated(int index);
    void on_tableView_origem_doubleClicked(const QModelIndex &index);
    void on_tableView_destino_doubleClicked(const QModelIndex &index);
    void on_pushButton_moveDireita_clicked();
    void on_pushButton_moveEsquerda_clicked();

private:
    // One side of the dialog: what is chosen there and where it is shown.
    struct Lado {
        int *idPedido;
        int *idMesa;
        int *numMesa;
        QSqlQueryModel *linhas;
        QComboBox *combo;
        QTableView *view;
    };
    Lado origemLado();
    Lado destinoLado();

    void escolher(Lado lado, const Lado &outro, int index);
    void limparLado(Lado lado);
    void showMesa(int idPedido, QSqlQueryModel *model, QTableView *view);
    [[nodiscard]] bool moverItem(int row, int idDe, QSqlQueryModel *de, int idPara, QSqlQueryModel *para);
    [[nodiscard]] bool atualizaMesa(int mesaDe, int idDe, QSqlQueryModel *de, int idPara, QSqlQueryModel *para,
                                    int idMesaDe);
    // Moves one item group (row >= 0) or every line (row < 0) from one side
    // to the other.
    void mover(const Lado &de, const Lado &para, int row);
    // The open tables read again, so that a released table leaves the combos.
    void lerMesas();
    void preencherCombos();

    Ui::MoveItem *ui;
    QSqlQueryModel *mesas = nullptr;
    QSqlQueryModel *origem = nullptr;
    QSqlQueryModel *destino = nullptr;
    Login *conn = nullptr;
    int idOrigem = 0;
    int idDestino = 0;
    int idMesaOrg = 0;
    int idMesaDest = 0;
    int mesaOrigem = 0;
    int mesaDestino = 0;
};
