// The flavours and add-ons dialog: puts one item of a sale together (its
// flavours or the single item, the add-ons of the groups attached to them,
// a note per line and, in garment shops, a line discount) and writes it into
// the working cart, or replaces an item already there.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <vector>

class Login;
class QComboBox;
class QLabel;
class QSqlQueryModel;
class QTableView;
class QTableWidget;

namespace Ui {
class InserirExtras;
}

class InserirExtras : public QDialog
{
    Q_OBJECT

public:
    explicit InserirExtras(Login *conexao, QWidget *parent = nullptr);
    ~InserirExtras() override;

    // As built, for the next item: a screen that keeps one dialog for all
    // its items (building and showing a new one took longer than the item's
    // statements) calls this before each.
    void reiniciar();
    void SetModo(int modo, int clienteid, int enderecoid);
    void SetValues(int *max, QList<int> indexList, QList<int> indexQtde, QStringList listObs, QSqlQueryModel *sub,
                   QSqlQueryModel *adc, int insert);
    // Loads one cart item for replacement: the rows with this time key and,
    // when chave is 0 or more, this item key (the rows of items put in the
    // cart within one second share hora).
    void ChangeValues(int hora, int *max, QSqlQueryModel *sub, QSqlQueryModel *adc, int chave = -1);
    void MontaTableSubMenu(int iditemmenu, QSqlQueryModel *subitens, QComboBox *combo);
    QString checkMinSel(QSqlQueryModel *subMenu, QTableWidget *table);
    [[nodiscard]] bool LerItem(int id, QString *str);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private slots:
    void on_pushButton_ok_clicked();
    void on_comboBox_extras_activated(int index);
    void MostraItensAdicionais();
    void on_tableView_itensextras_doubleClicked(const QModelIndex &index);
    void CalculaTotalSelecao();
    void on_pushButton_cancelar_clicked();
    void on_tableWidget_item_doubleClicked(const QModelIndex &index);
    void SearchItem();
    void on_tableWidget_item_clicked(const QModelIndex &index);
    void on_pushButton_apagar_clicked();
    void on_tableWidget_item_entered(const QModelIndex &index);
    void on_pushButton_desconto_clicked();
    void AtualizaPromocao();
    void on_pushButton_alterarprecodesconto_clicked();
    void on_pushButton_limpardesconto_clicked();
    void on_checkBox_sizeEnable_clicked(bool checked);
    void on_spinBox_sizeExtras_valueChanged(const QString &arg1);

private:
    float qtde(int row) const;
    QString text(int row, int column) const;
    bool principal(int row) const;
    // The groups of every main line of the table, one model per line, so
    // the limits are checked for every flavour and not only the last one.
    void recarregaGrupos();
    QString checkGruposItem();
    bool supervisorPermite();
    void devolveTeclado();
    [[nodiscard]] bool gravar();

    Ui::InserirExtras *ui = nullptr;
    Login *conn = nullptr;
    QSqlQueryModel *submenu = nullptr;
    QSqlQueryModel *adicionais = nullptr;
    int minsel = 0;
    int *maxsel = nullptr;
    int semMaximo = 0; // stands in for the caller's int until SetValues
    int idcliente = 0, idendereco = 0;
    int linha_qtde = -1;
    QVariantList ItemCartID;
    bool update_item = false;
    bool flag_original = false;
    QTimer spooler;
    QString filtro;
    QString descontosenha;
    Money preco_original;
    Money preco;
    int sel_opcoes = 0;
    int maxextras = 0;
    int minextras = 0;
    float descontoPercentual = 0; // the supervisor's discount on the unit price, in percent
    QList<int> listItensMenu;
    bool flagSize = false;
    QString sizeExtras = QStringLiteral("13");
    std::vector<std::unique_ptr<QSqlQueryModel>> gruposLinhas;
    // The groups of each entry, read once for the dialog: the table's box of
    // groups and the limits of every line show them.
    bool lerGrupos(int idCardapio, QSqlQueryModel *model);
    QHash<int, QSqlQuery> gruposLidos;
    // The add-on list's fitted widths and heights, by group, for every
    // item the dialog shows.
    struct Medidas {
        uint assinatura = 0;
        QVector<int> colunas;
        QVector<int> linhas;
    };
    QHash<int, Medidas> medidasGrupos;
    void ajustaMedidas(QTableView *view, int grupo);
    // The texts and looks the labels had when built.
    struct Rotulo {
        QString texto;
        QString estilo;
    };
    QHash<QLabel *, Rotulo> rotulosIniciais;
    int abaInicial = 0;
};
