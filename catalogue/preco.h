// Price rows: one item in one size, with its code, price, sale mode and shelf
// life; also the price files (CSV import, "preco.csv" and "TXITENS.txt").
#pragma once

#include "app/limiteslinha.h"
#include "app/money.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QTimer>

class Login;
class QSqlQueryModel;
class QSortFilterProxyModel;
class QStandardItemModel;

namespace Ui {
class Preco;
}

class Preco : public QDialog
{
    Q_OBJECT

public:
    // Columns of the price list; the file functions read it by position.
    enum Coluna {
        ColIdPreco, ColIdItem, ColIdTipo, ColIdTamanho, ColCodigo, ColItem, ColTipo, ColTamanho, ColPrecoTexto,
        ColDescricao, ColVendaFrac, ColValidade, ColPrecoOnline, ColPromocaoTexto, ColPreco
    };

    // The dearest price a row takes: no sale takes a line above it, and it
    // lies well inside the column (preco.preco is DECIMAL(12,2)), so that
    // the server never clamps a price typed past it.
    static constexpr Money kPrecoMaximo = Money::fromCents(LimitesLinha::kPrecoMaximoCentavos);
    static constexpr int kDigitosColuna = 12;
    static_assert(kPrecoMaximo <= Money::largestInColumn(kDigitosColuna), "price beyond its column");

    explicit Preco(QWidget *parent = nullptr);
    ~Preco() override;

    void SetValues(Login *conn);
    // Keeps the shop id at the online-ordering service and prepares the
    // handle of its database (left closed: the service is reached through
    // its web API).
    void SetMoxaro(int idpizzaria);

    // What the export buttons write, for a folder chosen elsewhere.
    bool exportarPrecoCsv(const QString &pasta);
    bool exportarMgv5(const QString &pasta);
    // Reads an import file into the preview and checks it, as "Ler CSV" does.
    void lerCsv(const QString &fileName);

public slots:
    void SearchItem();
    void AtualizarItens();
    void AtualizarPrecos();
    void FiltrarItens();
    void FiltrarPrecos();
    void AtualizarTipoTamanho();

private slots:
    void on_pushButton_inserir_clicked();
    void on_pushButton_apagar_clicked();
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_tableView_precos_clicked(const QModelIndex &index);
    void on_tableView_itens_activated(const QModelIndex &) {}
    void on_tableView_precos_activated(const QModelIndex &) {}
    void on_comboBox_tamanhoitem_currentIndexChanged(int index);
    void on_comboBox_tipoitem_itens_activated(int index);
    void on_comboBox_tipoitem_preco_activated(int index);
    void on_pushButton_csv_clicked();
    void on_pushButton_importar_clicked();
    void on_pushButton_limpar_clicked();
    void on_pushButton_exportarpreco_clicked();
    void on_pushButton_exportarmgv5_clicked();
    void on_pushButton_importarpreco_clicked();

private:
    void leritens();
    void lerprecos();
    void MostrarCSV();
    void ChecarItensCSV(int colunas);
    int tamanhoPorNome(const QString &nome) const;

    Ui::Preco *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modalitem = nullptr;
    QSqlQueryModel *modaltipo = nullptr;
    QSqlQueryModel *modaltamanho = nullptr;
    QSqlQueryModel *modelpreco2 = nullptr;
    QSortFilterProxyModel *sortItem = nullptr;
    QSortFilterProxyModel *sortPreco = nullptr;
    QStandardItemModel *modelcsv = nullptr;
    QStandardItemModel *tipos = nullptr;
    QStandardItemModel *tamanho = nullptr;
    int id_item = 0;
    int id_tamanho = 0;
    int id_preco = 0;
    int tamanhoCarregado = 0; // size of the loaded price row
    QString filtraritem;
    QString filtrarpreco;
    QString filtrartipoitens;
    QString filtrartipo;
    QString sku;
    QTimer spooler;
    QSqlDatabase MoxaroDB;
    int moxaro_idpizzaria = 0;
};
