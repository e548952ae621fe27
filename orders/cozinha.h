// The kitchen display: the orders waiting in the kitchen (status 2) with all
// their kitchen lines in two large-font tables, and "Pronto" to mark one
// ready. Opens the dispatch screen beside itself.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVector>

class QSqlQueryModel;
class QStandardItemModel;
class QTableView;

namespace Ui {
class Cozinha;
}

class Cozinha : public QDialog
{
    Q_OBJECT

public:
    explicit Cozinha(QWidget *parent = nullptr);
    ~Cozinha() override;

    void on_pushButton_atualizar_clicked();
    void AtualizaDetalhes2();
    // Appends the rows of one order (the given rows of the lines model) to
    // the two tables: the left one up to maxlines rows, the rest to the right.
    void MostrarDetalhes(QStandardItemModel *esquerda, QStandardItemModel *direita, QSqlQueryModel *detalhe,
                         const QList<int> &linhas);

public slots:
    void SearchData();

private slots:
    void on_pushButton_clicked();
    void on_pushButton_pronto_clicked();
    void on_tableView_filaentrada_doubleClicked(const QModelIndex &index);
    // A single click chooses the order as well: "Pronto" then marks it.
    void on_tableView_filaentrada_clicked(const QModelIndex &index);
    void on_spinBox_fontsize_editingFinished();
    void on_spinBox_lineheight_editingFinished();
    void on_spinBox_maxlines_editingFinished();

private:
    void aplicarFonte();
    void aplicarAltura();
    // The large font is for the lines; the column titles keep a size at
    // which they fit.
    void ajustarColunas(QTableView *tabela);
    void selecionarEscolhido();

    Ui::Cozinha *ui;
    QTimer spooler;
    int fontsize = 30;
    int heightlines = 30;
    int maxlines = 20;
    int pedido_pronto = 0;
    QStandardItemModel *FilaPedidos = nullptr;
    QSqlQueryModel *Detalhe = nullptr;
    QStandardItemModel *modeloEsquerda = nullptr;
    QStandardItemModel *modeloDireita = nullptr;
    // The queue and its lines as last read: a tick that reads them as they
    // were leaves the screen as it is.
    QVector<QVariant> lido;
    // Rows of Detalhe for each queued order, in the order they are shown.
    QHash<int, QList<int>> linhasPorPedido;
    // The width of each text shown in the tables, in the tables' font.
    QHash<QString, int> larguras;
    QString fonteLarguras;
    QString str;
};
