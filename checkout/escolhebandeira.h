// Asks which card brand a single card payment uses; id 0 means none.
#pragma once

#include <QDialog>
#include <QString>

class QSqlQueryModel;
class QStringListModel;

namespace Ui {
class EscolheBandeira;
}

class EscolheBandeira : public QDialog
{
    Q_OBJECT

public:
    explicit EscolheBandeira(QWidget *parent = nullptr);
    ~EscolheBandeira() override;

    int LerIDBandeira();
    QString LerNomeBandeira();

private slots:
    void on_pushButton_cancela_clicked();
    void on_listView_bandeiras_doubleClicked(const QModelIndex &index);

private:
    Ui::EscolheBandeira *ui;
    // Column 0 holds the brand id, column 1 its name; its rows must stay in step with those of
    // model.
    QSqlQueryModel *flag_ativas = nullptr;
    QStringListModel *model = nullptr;
    // Stays 0 until a row is double-clicked; Cancel sets it back to 0, dropping an earlier choice.
    int id_bandeira = 0;
    QString nomebandeira;
};
