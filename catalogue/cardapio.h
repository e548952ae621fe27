// The menu assembly screen: places price rows into menu groups, edits one
// entry's item, price row, group entry and stock at a time, changes prices
// (counter, promotion, online store, iFood) and opens the other catalogue
// editors.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QVariantHash>
#include <QModelIndex>
#include <QString>
#include <QTimer>

class Transaction;

class Login;
class QComboBox;
class QSortFilterProxyModel;
class QSqlQuery;
class QSqlQueryModel;

namespace Ui {
class Cardapio;
}

class Cardapio : public QDialog
{
    Q_OBJECT

public:
    explicit Cardapio(Login *conexao, QWidget *parent = nullptr);
    ~Cardapio() override;

    void SetMoxaro(int shopId);

    void lerMenu(QSqlQueryModel *model);
    void lercardapio();
    void MostrarCardapio();
    void FiltrarCardapio();
    void lertipo();
    void lertamanho();
    void FiltrarPreco();
    void lerpreco(const QString &filtro, const QString &tipo, const QString &tamanho);
    void MostrarPreco();
    void EditaCampos(bool flag);
    bool checaItem(int idItem, int idTam);
    void atualizarTipoTam(QComboBox *tipoPreco, QComboBox *tipoItens, QComboBox *tipo, QComboBox *tamanho,
                          QComboBox *tamanhoItens, QComboBox *tamanhoPreco);
    [[nodiscard]] bool GravarPreco(int id_preco, Money preco, Money promocao, int liga, Money precoMoxaro,
                                   int flagMoxaro);
    [[nodiscard]] bool GravarPrecoOnline(int id_preco, Money preco);

public slots:
    void SearchItem();
    void on_pushButton_alterarpreco_clicked(bool saveData = false);
    void on_pushButton_limpar_clicked();

private slots:
    void on_comboBox_menu_activated(int row);
    void on_tableView_menu_clicked(const QModelIndex &index);
    void on_tableView_menu_doubleClicked(const QModelIndex &index);
    void on_pushButton_inserircardapio_clicked();
    void on_pushButton_apagar_clicked();
    void on_comboBox_tipo_activated(const QString &);
    void on_comboBox_tamanho_activated(const QString &);
    void on_pushButton_cadastrarproduto_clicked();
    void on_pushButton_cadastrarpreco_clicked();
    void on_pushButton_cadastrarmenu_clicked();
    void on_pushButton_complementos_clicked();
    void on_pushButton_configimpressao_clicked();
    void on_pushButton_defMesas_clicked();
    void on_pushButton_mxcardapio_clicked();
    void on_pushButton_promocoes_clicked();

    void on_pushButton_novo_clicked();
    void on_pushButton_copiar_clicked();
    void on_checkBox_seg_stateChanged(int state);
    void on_checkBox_ter_stateChanged(int state);
    void on_checkBox_qua_stateChanged(int state);
    void on_checkBox_qui_stateChanged(int state);
    void on_checkBox_sex_stateChanged(int state);
    void on_checkBox_sab_stateChanged(int state);
    void on_checkBox_dom_stateChanged(int state);
    void on_checkBox_todos_clicked(bool checked);
    void on_comboBox_tipoitem_itens_activated(const QString &);
    void on_comboBox_tamanhoitem_itens_activated(const QString &);
    void on_comboBox_tipoitem_preco_activated(const QString &);
    void on_comboBox_tamanhoitem_preco_activated(const QString &);

    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_tableView_itens_doubleClicked(const QModelIndex &index);
    void on_pushButton_promocao_clicked();
    void on_checkBox_promocao_clicked(bool checked);
    void on_checkBox_moxaro_clicked(bool checked);
    void on_pushButton_moxaro_clicked();
    void on_pushButton_alterarprecoonline_clicked();
    void on_pushButton_apagarpreco_clicked();
    void on_pushButton_ifoodUUID_clicked();

private:
    // Runs sql once per set of values, all in one transaction; the first
    // failure writes the audit line and undoes the rest.
    [[nodiscard]] bool gravarEmLote(const QString &sql, const QList<QVariantHash> &linhas, const QString &auditoria);
    // Runs the keypad over *value; false when it was closed without Enter.
    bool teclado(Money *value);
    void mostraDias();
    void mostraPrecos();
    void carregaPrecoDoBanco(int idPreco);
    QString moeda(Money value) const;
    // The three save paths; each runs inside the caller's transaction.
    void salvarCopia();
    void salvarAtualizacao();
    void salvarNovo();
    int inserePreco(int idItem);
    [[nodiscard]] bool insereCardapio(int idPreco);
    [[nodiscard]] bool insereEstoque(int idPreco);
    // The end of a save of a new price row: its menu entry and stock row,
    // then the commit; false when one was refused.
    [[nodiscard]] bool concluirNovoPreco(int idPreco, Transaction &tx);
    // The lists again and an empty editor after a save.
    void mostrarGravado();

    struct Campos {
        QString codigo, nome, descricao, cbarras;
        int validade = 0;
        int quant = 0;
        bool fracionado = false;
        bool variavel = false;
    };
    Campos campos;

    Ui::Cardapio *ui;
    Login *conn = nullptr;
    Money valor_preco;
    Money valor_precoonline;
    Money valorPromocao;
    Money valor_precomoxaro;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQueryModel *modalpreco2 = nullptr;
    QSqlQueryModel *modalcardapio2 = nullptr;
    QSqlQueryModel *modaltipo = nullptr;
    QSqlQueryModel *modaltamanho = nullptr;
    QSqlQuery *querypreco = nullptr;
    QSqlQuery *querycardapio = nullptr;
    QSqlQuery *querytipo = nullptr;
    QSqlQuery *querytamanho = nullptr;
    int id_menu = 0;
    int id_tipo = 0;
    int id_tamanho = 0;
    int id_cardapio = 0;
    int id_preco = 0;
    int id_item = 0;
    int id_estoque = 0;
    QString filtrarcardapio;
    QString filtrartipoitens;
    QString filtrartamanhoitens;
    QString filtraritem;
    QTimer spooler;
    bool copiar = false;
    bool promoLigado = false;
    bool moxaroLigado = false;
    QString sku;
    QString uuid;
    int moxaro_idpizzaria = 0;
    int diaSemana = 127;
    QSortFilterProxyModel *sortPreco = nullptr;
    QSortFilterProxyModel *sortCardapio = nullptr;
    bool waitApi = false;
};
