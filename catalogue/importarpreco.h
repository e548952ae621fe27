// Reads back an edited "preco.csv" and writes the new price and code of every
// listed price row that differs.
#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QVariantList>

class Login;
class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class ImportarPreco;
}

class ImportarPreco : public QDialog
{
    Q_OBJECT

public:
    explicit ImportarPreco(QWidget *parent = nullptr);
    ~ImportarPreco() override;

    void SetValues(Login *conn, QSqlQueryModel *precos);
    // Keeps the shop id at the online-ordering service and prepares the
    // handle of its database (left closed: the service is reached through
    // its web API).
    void SetMoxaro(int idpizzaria);
    // The rows actually changed (0 when nothing was written).
    int NumAlteracoes() const { return flag; }

    // Appends a file to the preview, as "Ler Arquivo CSV" does.
    void lerArquivo(const QString &fileName);
    [[nodiscard]] static bool AlteraPreco(QVariantList *id, QVariantList *preco, QVariantList *codigo);
    // The same changes for the online-ordering service's own database, on
    // its handle. That handle is never opened (the service takes its prices
    // through its web API, from the price editor), so nothing reaches the
    // service: the changes are only traced, and the answer is true. Called
    // after the local prices were committed, on the workstation that talks
    // to the service.
    static bool MX_AlteraPreco(QSqlDatabase *db, QVariantList *idpizzaria, QVariantList *codigo,
                               QVariantList *preco);

private slots:
    void on_pushButton_lercsv_clicked();
    void on_pushButton_importarcsv_clicked();
    void on_pushButton_cancelar_clicked();

private:
    Ui::ImportarPreco *ui;
    Login *conn = nullptr;
    QSqlQueryModel *precos = nullptr;
    QStandardItemModel *import = nullptr;
    QString fileName;
    int flag = 0;
    QSqlDatabase MoxaroDB;
    int moxaro_idpizzaria = 0;
};
