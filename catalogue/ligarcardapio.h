// "Pausar Vendas": takes catalogue entries off sale and puts them back, on
// every channel the shop sells on. Two lists, the entries on sale and the
// ones paused; "Desligar" pauses the entries of the cells selected in the
// first, "Ligar" resumes those selected in the second. Each entry is switched
// on iFood (older API, one call per entry), then on the online-ordering
// service, then locally; with the newer iFood API the entries switched
// locally are sent to iFood together at the end.
#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

namespace Ui {
class LigarCardapio;
}

class LigarCardapio : public QDialog
{
    Q_OBJECT

public:
    explicit LigarCardapio(QWidget *parent = nullptr);
    ~LigarCardapio() override;

    void SetValues(Login *conexao);
    // The shop's id at the online-ordering service; 0 leaves the service out.
    void SetMoxaro(int idPizzaria);
    void MostrarCardapio();

    // The most entries the newer iFood API takes in one status request.
    static constexpr int kLoteIfood = 10;

public slots:
    // Applies a changed text filter (polled every second).
    void SearchItem();

private slots:
    void on_comboBox_menu_activated(int index);
    void on_comboBox_categoria_activated(const QString &text);
    void on_pushButton_desligar_clicked();
    void on_pushButton_ligar_clicked();
    void on_tableView_on_doubleClicked(const QModelIndex &index);
    // Enter on the list of items on sale changes nothing: "Desligar" and the
    // double-click switch them off.
    void on_tableView_on_activated(const QModelIndex &index);
    void on_tableView_off_doubleClicked(const QModelIndex &index);

private:
    void lerListas();
    void mostrar(QTableView *view, QSortFilterProxyModel *sort, QSqlQueryModel *model);
    // One pause (ligar false) or resume run over the selected cells.
    void trocar(bool ligar);
    [[nodiscard]] bool gravarAtivo(int idPreco, bool ligar, QString *erro);

    Ui::LigarCardapio *ui;
    Login *conn = nullptr;
    QSortFilterProxyModel *sortCardapio = nullptr;
    QSortFilterProxyModel *sortCardapiooff = nullptr;
    QSqlQueryModel *modalcardapio = nullptr;
    QSqlQueryModel *modalcardapio_off = nullptr;
    QSqlQueryModel *modaltipo = nullptr;
    QSqlQueryModel *modalmenu = nullptr;
    // Statements of the two lists and of the categories, kept with the
    // dialog; the lists are read by QueryUtility::LeCardapio and the
    // categories by QueryUtility::LerTipos into the models above, so the
    // dialog runs nothing on them.
    QSqlQuery querycardapio;
    QSqlQuery querycardapio_off;
    QSqlQuery querytipo;
    QString tipostr;
    QString filtrar;
    QTimer spooler;
    int id_menu = 0;
    QSqlDatabase moxaro_db;
    int moxaro_idpizzaria = 0;
    bool waitApi = false;
};
