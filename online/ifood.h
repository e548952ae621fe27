// The iFood settings: credentials of both API generations, the workstation
// that serves iFood, fee, rounding, API generation and item check; opening
// and closing the store, the alarm test, the app's authorisation on the
// merchant API (user code, portal, first token), the catalogue dialog and
// the store list.
#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QString>

class QSqlQueryModel;

namespace Ui {
class iFood;
}

class iFood : public QDialog
{
    Q_OBJECT

public:
    explicit iFood(QWidget *parent = nullptr);
    ~iFood() override;

private slots:
    void on_pushButton_salvar_clicked();
    void on_pushButton_liga_clicked();
    void on_pushButton_desliga_clicked();
    void on_pushButton_play_clicked();
    void on_pushButton_stop_clicked();
    void StatusAlarm();
    void on_radioButton_10_clicked();
    void on_radioButton_50_clicked();
    void on_pushButton_ifoodCardapio_clicked();
    void on_checkBox_v2021_clicked(bool checked);
    void on_checkBox_chkitem_clicked(bool checked);
    void on_pushButton_userCode_clicked();
    void on_pushButton_userCodeLink_clicked();
    void on_pushButton_token_clicked();
    void on_pushButton_lerlojas_clicked();

private:
    void mudarStatus(bool open);

    Ui::iFood *ui;
    QSqlQueryModel *iFoodData = nullptr;
    int id_ifood = 0;
    int round_mode = 0;
    QString temp;
    bool checarIfood = false;
    QJsonDocument userCode;
    // The serving host of the row read at opening.
    QString hostSalvo;
};
