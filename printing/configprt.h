// Which printed tickets each menu item appears on: lists the entries of a
// menu group and writes a printer-sector mask (item.cean) into the items of
// the selected rows or into every item.
#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>

class QSqlQuery;
class QSqlQueryModel;
class QTimer;

namespace Ui {
class ConfigPrt;
}

class ConfigPrt : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigPrt(QWidget *parent = nullptr);
    ~ConfigPrt() override;

private slots:
    void on_comboBox_menu_activated(int index);
    void on_comboBox_tipo_activated(int index);
    void on_comboBox_tamanho_activated(int index);
    void on_pushButton_impressora_clicked();
    void on_pushButton_allitens_clicked();
    void SearchItem();

private:
    // Each reader is false when its statement failed; the list or box then
    // keeps what it held.
    bool lercardapio();
    void MostrarCardapio();
    // Reads and shows the entries; a failed read is said.
    void FiltrarCardapio();
    bool lermenu();
    bool lertipo();
    bool lertamanho();
    int mascara() const;
    // Writes mask into the items (all of them when ids is empty and all is set).
    [[nodiscard]] bool gravarMascara(const QVariantList &ids, bool all);

    Ui::ConfigPrt *ui;
    int id_menu = 0;
    QString filtrarcardapio, filtrartipoitens, filtrartamanhoitens;
    QSqlQueryModel *modalmenu = nullptr;
    QSqlQueryModel *modalcardapio = nullptr;
    QSqlQueryModel *modaltipo = nullptr;
    QSqlQueryModel *modaltamanho = nullptr;
    QTimer *spooler = nullptr;
};
