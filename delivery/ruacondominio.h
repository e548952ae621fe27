// Adds one internal street to a given condominium.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class RuaCondominio;
}

class RuaCondominio : public QDialog
{
    Q_OBJECT

public:
    explicit RuaCondominio(QWidget *parent = nullptr);
    ~RuaCondominio() override;

    void SetValues(int id, const QString &nomecondo);
    // Inserts the street onto condominium id; false (nothing written) when
    // the statement fails or there is no such condominium.
    [[nodiscard]] bool GravaRuaCondominio(int id, const QString &rua);
    // Whether a street was stored.
    bool NovaRua() const { return novarua; }

private slots:
    void on_pushButton_gravar_clicked();
    void on_pushButton_cancelar_clicked();

private:
    Ui::RuaCondominio *ui;
    int idcondo = 0;
    bool novarua = false;
};
