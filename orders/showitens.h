// Picks one catalogue price row (an item in one size) out of the rows of a
// product code; the caller reads the choice through the getters.
#pragma once

#include "app/money.h"
#include "stock/entrada.h"

#include <QDialog>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class ShowItens;
}

class ShowItens : public QDialog
{
    Q_OBJECT

public:
    explicit ShowItens(QWidget *parent = nullptr);
    ~ShowItens() override;

    // model: rows in the ReadbyCode layout; not owned, kept alive by the caller.
    void SetValues(QSqlQueryModel *model);
    // Runs the picker over precos and gives back the entry chosen: the goods
    // receipt's way to pick a price row. Built without a parent, since the
    // picker clears its window flags.
    static Entrada::EscolhaPreco escolherPreco(QWidget *parent, QSqlQueryModel *precos);

    int ReadId_Preco() const { return id_preco; }
    int ReadId_Tamanho() const { return id_tamanho; }
    int ReadId_Tipo() const { return id_tipo; }
    int ReadId_Item() const { return id_item; }
    QString ReadDescricao() const { return descricao; }
    QString ReadCodBarras() const { return codbarras; }
    Money ReadPreco() const { return item_preco; }

private slots:
    void on_tableView_preco_doubleClicked(const QModelIndex &index);

private:
    Ui::ShowItens *ui;
    QSqlQueryModel *preco = nullptr;
    int id_preco = 0;
    int id_tamanho = 0;
    int id_tipo = 0;
    int id_item = 0;
    QString descricao;
    QString codbarras;
    Money item_preco;
};
