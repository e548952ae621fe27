// Goods receipt: a supplier's fiscal document (NF-e or CF-e XML) becomes
// pending receipt lines; each line is linked to a catalogue entry by its
// supplier code, priced from its cost by a markup band and applied to stock
// (creating the product, price row, menu placement and stock row when the
// code is new). A stock row picked from the list beside can be edited too.
#pragma once

#include "app/money.h"
#include "app/moneyperunit.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>

class Login;
class QModelIndex;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class Entrada;
}

class Entrada : public QDialog
{
    Q_OBJECT

public:
    // The catalogue entry the operator chose among those of one code (the
    // rows in the layout of QueryUtility::ReadbyCode). A picker closed without
    // a choice gives no price row and no size.
    struct EscolhaPreco {
        int id_tipo = 0;
        int id_tamanho = 0;
        int id_item = 0;
        int id_preco = 0;
        QString descricao;
        QString codbarras;
        Money preco;
    };
    using EscolherPreco = std::function<EscolhaPreco(QWidget *parent, QSqlQueryModel *precos)>;
    // The "."-separated field of a code that holds the size, counted from 1;
    // 0 when the operator chose none.
    using EscolherCampo = std::function<int(QWidget *parent, const QString &codigo)>;

    explicit Entrada(QWidget *parent = nullptr);
    ~Entrada() override;

    void SetValues(Login *conn);
    // The pickers belong to screens above this one; the opener hands them in.
    void setEscolherPreco(EscolherPreco escolher) { escolherPreco = std::move(escolher); }
    void setEscolherCampo(EscolherCampo escolher) { escolherCampo = std::move(escolher); }

    void mostrarNotaFiscal(const QString &filtro);
    void MostrarEstoque(const QString &codigo);
    void LimparDados();
    void AjustaComboBox();

    // The code without its field num (from 1); 0 leaves it unchanged.
    static QString cutField(int num, const QString &str);
    // Strips field num from the code of every line of the model, in one
    // transaction.
    [[nodiscard]] bool alteraEntrada(int num, QSqlQueryModel *model);

    // The statements of the stock-row edit.
    [[nodiscard]] static bool updateItem(int idItem, const QString &descr, int idTipo, const QString &codFornecedor,
                                         const QString &cBarras);
    [[nodiscard]] static bool updatePreco(int idPreco, int idTam, const QString &codigo, Money venda,
                                          const QString &cBarras);
    [[nodiscard]] static bool updateEstoque(int idPreco, double quant);

    // Receipt lines already read from the document with this access key (or,
    // without a key, with this number); -1 when the lookup failed.
    static int contarLidas(const QString &chave, int numero);
    // The sale price of a cost with a markup of pct percent, brought up to a
    // whole number of reais.
    static Money precoVenda(MoneyPerUnit custo, double pct);

public slots:
    void SearchData();

private slots:
    void on_pushButton_ajuste_2_clicked();
    void on_pushButton_ajuste_3_clicked();
    void on_checkBox_filtrarNF_clicked(bool checked);
    void on_tableView_entrada_clicked(const QModelIndex &index);
    void on_tableView_entrada_doubleClicked(const QModelIndex &index);
    void on_comboBox_faixa_activated(int index);
    void on_pushButton_venda_clicked();
    void on_pushButton_qtde_clicked();
    void on_pushButton_ajuste_clicked();
    void on_pushButton_limpar_clicked();
    void on_tableView_estoque_doubleClicked(const QModelIndex &index);
    void on_comboBox_itensTipo_activated(const QString &arg1);
    void on_comboBox_itensTam_activated(const QString &arg1);
    void on_pushButton_retirarTam_clicked();

private:
    void mostrarVenda();
    void mostrarQuant();
    void escolherEntre();
    void aplicarEstoque();
    void aplicarConhecido(double qtde);
    void aplicarNovo(double qtde);
    void falhaGravacao();
    // An entry needs its size and category: without either it drops out of
    // every list that joins them. False, with the operator told, when one is
    // not chosen.
    bool tamanhoECategoria();

    Ui::Entrada *ui;
    Login *conexao = nullptr;
    QSortFilterProxyModel *notaEntrada = nullptr;
    QSqlQueryModel *percvenda = nullptr;
    QSqlQueryModel *entrada = nullptr;
    QSqlQueryModel *menu = nullptr;
    QSqlQueryModel *tamanho = nullptr;
    QSqlQueryModel *tipo = nullptr;
    QSqlQueryModel *preco = nullptr;
    QSqlQueryModel *estoque = nullptr;
    int id_entrada = 0;
    int id_preco = 0;
    QString cean;
    QString nome;
    // Quantities keep their fraction (kilos, litres).
    double quant = 0;
    Money venda;
    // The supplier's unit price, with the decimals below the centavo.
    MoneyPerUnit custo;
    double quantins = 0;
    int id_item = 0;
    int id_tipo = 0;
    int id_menu = 0;
    int id_tamanho = 0;
    int idEstoque = 0;
    QTimer spooler;
    QString notaFiscal;
    QString filtroNovosItens;
    QString itensTipo;
    QString itensTam;
    QString codRef;
    EscolherPreco escolherPreco;
    EscolherCampo escolherCampo;
};
