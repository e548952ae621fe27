// One entry of the store's iFood catalogue (an item of a category, or a
// complement of an option group), created from one of the shop's own menu
// entries or edited as iFood holds it, and sent on the older POS API.
#pragma once

#include <QDialog>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

class QCheckBox;
class QSqlQueryModel;

namespace Ui {
class IfoodEditItem;
}

class IfoodEditItem : public QDialog
{
    Q_OBJECT

public:
    explicit IfoodEditItem(QWidget *parent = nullptr);
    ~IfoodEditItem() override;

    // The category or option group that receives a new entry.
    void initValue(const QString &idItem, const QString &nomeItem);
    // An existing entry; Categoria is empty for an item, the option group's
    // code for a complement.
    void editValue(const QString &id, const QString &nome, const QString &descricao, const QString &ordem,
                   const QJsonValue &sku, const QJsonValue &preco, const QJsonArray &sched,
                   const QString &Categoria);
    // Code and order of an entry created here; empty when none was created.
    QString readCodPDV() const { return codPDV; }
    QString readOrdem() const { return ordemItem; }

private slots:
    void on_comboBox_itemMenu_activated(int index);
    void on_comboBox_filtroItem_activated(int index);
    void on_checkBox_promocaoPreco_2_clicked(bool checked);
    void on_pushButton_limparItem_clicked();
    void on_pushButton_foto_clicked();
    void on_pushButton_item_clicked();

private:
    // Sunday first, Saturday last.
    QList<QCheckBox *> dias() const;

    Ui::IfoodEditItem *ui;
    QString idMaster;
    QString nomeMaster;
    QString codPDV;
    QString ordemItem;
    QString fileName;
    QString catItem;
    bool modoEdit = false;
    QSqlQueryModel *menuAdic = nullptr;
    QSqlQueryModel *itensAdic = nullptr;
};
