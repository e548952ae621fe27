// Shows a reference code whose fields are separated by points and lets the
// operator pick the field that holds the size; hands its number back.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class retirartamref;
}

class retirartamref : public QDialog
{
    Q_OBJECT

public:
    explicit retirartamref(QWidget *parent = nullptr);
    ~retirartamref() override;

    void setValues(QString codigo);
    // The confirmed field number, counted from 1; 0 for none.
    int lerNumCampo();
    // Runs the picker on codigo and gives back the field chosen (0 for
    // none): the goods receipt's way to strip a size field. Built without a
    // parent, since the picker clears its window flags.
    static int escolherCampo(QWidget *parent, const QString &codigo);

    // The code without field num (from 1): the kept fields joined by points,
    // a point only after text already kept. 0 leaves the code unchanged.
    static QString cutField(int num, QString codigo);

private slots:
    void on_spinBox_valueChanged(int arg1);
    void on_pushButton_confirma_clicked();
    void on_pushButton_cancela_clicked();

private:
    Ui::retirartamref *ui;
    QString codOriginal;
    QString codAlterado;
    int num = 0;
    int numCampo = 0;
};
