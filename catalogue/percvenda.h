// Markup bands over cost, offered by the goods receipt.
#pragma once

#include <QDialog>

class QSqlQueryModel;

namespace Ui {
class PercVenda;
}

class PercVenda : public QDialog
{
    Q_OBJECT

public:
    explicit PercVenda(QWidget *parent = nullptr);
    ~PercVenda() override;

    // The caller keeps ownership of modal, which must not be null; its columns are id, name and
    // percentage.
    [[nodiscard]] static bool LerFaixas(QSqlQueryModel *modal);
    [[nodiscard]] static bool GravarFaixa(int id, const QString &nome, float perc);

private slots:
    void on_tableView_faixas_clicked(const QModelIndex &index);
    void on_pushButton_ok_clicked();

private:
    Ui::PercVenda *ui;
    QSqlQueryModel *faixas = nullptr;
    // Band being edited, set by a click in the table; 0 means the next save inserts.
    int id_faixa = 0;
};
