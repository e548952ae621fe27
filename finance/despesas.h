// The shop's day-to-day expenses: named expense items, the entries of a day
// against them (a quantity and the entry's whole amount), and a report of a
// date range, one line per entry or one line per item, with its total.
#pragma once

#include "app/money.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QModelIndex;
class QSqlQueryModel;

namespace Ui {
class Despesas;
}

class Despesas : public QDialog
{
    Q_OBJECT

public:
    explicit Despesas(QWidget *parent = nullptr);
    ~Despesas() override;

    // Roles that record expenses without a supervisor.
    static constexpr int kPapeis = 1 | 2 | 4; // ADMIN, GERENTE, CAIXA
    // A supervisor of those roles authorised a user who has none of them.
    void setAutorizado(bool autorizado) { permitido = autorizado || permitido; }
    bool podeGravar() const { return permitido; }

    Money totalRelatorio() const { return somaDespesas(relatorio); }
    int itemEscolhido() const { return idItem; }
    int despesaEscolhida() const { return idDespesa; }

public slots:
    [[nodiscard]] bool cadastrarItem(int id, const QString &descricao);
    bool lerItens(const QString &filtro, QSqlQueryModel *model);
    bool lerDespesas(QDate *data, QSqlQueryModel *model);
    [[nodiscard]] bool inserirDespesa(int id, int iditem, Money quant, QDate *data, Money valor);
    [[nodiscard]] bool apagarDespesa(int id);
    // modo 0: one row per entry; otherwise one row per item. Columns:
    // idDespesa, Data, Descrição, Qtde, Valor R$ (text), the amount.
    bool lerIntervalo(QDate *inicio, QDate *final, QSqlQueryModel *relatorio, int modo);
    Money somaDespesas(QSqlQueryModel *relatorio) const;
    void showItens();
    void showDespesas();
    void showReport();

private slots:
    void on_tableView_itens_clicked(const QModelIndex &index);
    void on_pushButton_novo_clicked();
    void on_pushButton_filtrar_clicked();
    void on_tableView_itens_doubleClicked(const QModelIndex &index);
    void on_pushButton_preco_clicked();
    void on_pushButton_ok_clicked();
    void on_tableView_despesas_clicked(const QModelIndex &index);
    void on_tableView_despesas_doubleClicked(const QModelIndex &index);
    void on_pushButton_apagar_clicked();
    void on_pushButton_clicked();
    void on_pushButton_data_clicked();
    void on_calendarWidget_inicio_clicked(const QDate &date);
    void on_calendarWidget_final_clicked(const QDate &date);
    void on_pushButton_diario_clicked();

private:
    // The quantity on the keypad, then the entry label.
    void digitarQuantidade();
    // False, with the message, when this user may not write.
    bool confereAcesso();

    Ui::Despesas *ui;
    QSqlQueryModel *itens = nullptr;
    QSqlQueryModel *despesas = nullptr;
    QSqlQueryModel *relatorio = nullptr;
    int idItem = 0;
    QString descricao;
    QString filtrar;
    Money quant;
    QDate hoje;
    int idDespesa = 0;
    int modo = 0;
    Money preco;
    QDate inicio;
    QDate final;
    bool permitido = false;
};
