/*
 * Previews a point-separated code with one field cut out and hands back the number of the field
 * once confirmed. escolherCampo loads the code and blocks until the dialog closes; confirming
 * copies the trial number into the result, so cancelling leaves it at 0.
 */
#include "checkout/retirartamref.h"
#include "ui_retirartamref.h"

#include "common/textutils.h"

#include <QStringList>

retirartamref::retirartamref(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::retirartamref)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
}

retirartamref::~retirartamref()
{
    delete ui;
}

void retirartamref::setValues(QString codigo)
{
    codOriginal = codigo;
    codAlterado = codigo;
    ui->label_codOrig->setText(codigo);
    ui->label_codAlterado->setText(codigo);
    const QStringList campos = codigo.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // Even an empty code splits into one empty field, so 1 means there is nothing to choose from.
    if (campos.size() <= 1)
        ui->spinBox->setEnabled(false);
    else
        ui->spinBox->setMaximum(campos.size());
}

int retirartamref::lerNumCampo()
{
    return numCampo;
}

QString retirartamref::cutField(int num, QString codigo)
{
    return Utility::cutField(num, codigo);
}

void retirartamref::on_spinBox_valueChanged(int arg1)
{
    num = arg1;
    // Cut from the original, not from the last preview: going from 1 to 2 removes field 2 alone.
    codAlterado = cutField(num, codOriginal);
    ui->label_codAlterado->setText(codAlterado);
}

void retirartamref::on_pushButton_confirma_clicked()
{
    numCampo = num;
    close();
}

void retirartamref::on_pushButton_cancela_clicked()
{
    close();
}

int retirartamref::escolherCampo(QWidget *, const QString &codigo)
{
    retirartamref picker;
    picker.setValues(codigo);
    picker.setModal(true);
    picker.exec();
    return picker.lerNumCampo();
}
