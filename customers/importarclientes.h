// Brings a list of customers from a CSV file (name; telephone; street;
// number) into the customer file, with one delivery address each in a city
// chosen for the whole file. Lines that give no address (street not found,
// or found more than once, or a line that cannot be read as a customer) are
// written to usuarios.txt for the operator to enter by hand. The file is
// written whole or not at all, by ImportarClientesGravador in a thread of
// its own, under a progress bar that can cancel it.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class ImportarClientes;
}

class ImportarClientes : public QDialog
{
    Q_OBJECT

public:
    explicit ImportarClientes(QWidget *parent = nullptr);
    ~ImportarClientes() override;

    // One customer row (telephone stored formatted, in fone and celular);
    // its id, 0 when the insert failed.
    int inserirCliente(const QString &nome, const QString &telefone);
    // One address row for customer id from the single street row of endereco
    // (lerRuasBairro layout); its id, 0 when the insert failed.
    int inserirEndereco(int id, const QString &numero, const QString &cidade, const QString &ufe,
                        QSqlQueryModel *endereco);
    // Writes the reject lines to usuarios.txt in a folder the operator picks;
    // false when no folder was picked or the file could not be written.
    bool gravarTexto(const QList<QString> &lista);

private slots:
    void on_pushButton_lercsv_clicked();
    void on_comboBox_estados_activated(int index);
    void on_comboBox_cidades_activated(int index);
    void on_pushButton_importar_clicked();

private:
    void MostrarCSV();
    QString campo(int row, int col) const;

    Ui::ImportarClientes *ui;
    QStandardItemModel *modelcsv = nullptr;
    QSqlQueryModel *estados = nullptr;
    QSqlQueryModel *cidades = nullptr;
    QString estado;
    QString cidade;
    int loc_nu = 0;
};
