// Which catalogue entries are stock-controlled: an entry is when it has a
// stock row. ">>" gives the selected entries a stock row with every quantity
// at 0, "<<" deletes the selected stock rows; quantities are kept elsewhere.
#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class Login;
class QSortFilterProxyModel;
class QSqlQueryModel;

namespace Ui {
class DefinirEstoque;
}

class DefinirEstoque : public QDialog
{
    Q_OBJECT

public:
    explicit DefinirEstoque(QWidget *parent = nullptr);
    ~DefinirEstoque() override;

    void SetValues(Login *conn);
    void AtualizarTela();

    // The entries among ids that already have a stock row, looked up in the
    // table itself; false when the lookup failed.
    [[nodiscard]] static bool LerComEstoque(const QList<int> &ids, QSet<int> *comEstoque);

private slots:
    void on_comboBox_tipo_activated(const QString &arg1);
    void on_comboBox_tamanho_activated(const QString &arg1);
    void on_pushButton_filtro_clicked();
    void on_pushButton_inserir_clicked();
    void on_pushButton_apagar_clicked();

private:
    void aplicarFiltros();
    void lerEstoque();

    Ui::DefinirEstoque *ui;
    Login *conn = nullptr;
    QSqlQueryModel *itens = nullptr;
    QSortFilterProxyModel *sortItens = nullptr;
    QSqlQueryModel *estoque = nullptr;
    QSortFilterProxyModel *sortEstoque = nullptr;
    QSqlQueryModel *tipos = nullptr;
    QSqlQueryModel *tamanhos = nullptr;
};
