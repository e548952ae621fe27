/*
 * Lets the user pick one card brand by double-clicking it in a list; the constructor fills that
 * list from a query, and the chosen id and name are kept for the caller to read after the dialog
 * closes.
 */
#include "checkout/escolhebandeira.h"
#include "ui_escolhebandeira.h"

#include "app/queryutility.h"

#include <QDebug>
#include <QSqlQueryModel>
#include <QStringListModel>

EscolheBandeira::EscolheBandeira(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EscolheBandeira)
    , flag_ativas(new QSqlQueryModel(this))
    , model(new QStringListModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowFlags());

    if (!QueryUtility::LerBandeiras(1, flag_ativas))
        qWarning() << "escolhebandeira: LerBandeiras falhou";
    QStringList nomes;
    // Names are appended in query order, so list row n is query row n; the double-click slot
    // relies on this to find the id.
    for (int i = 0; i < flag_ativas->rowCount(); ++i)
        nomes << flag_ativas->index(i, 1).data().toString();
    model->setStringList(nomes);
    ui->listView_bandeiras->setModel(model);
}

EscolheBandeira::~EscolheBandeira()
{
    delete ui;
}

int EscolheBandeira::LerIDBandeira() { return id_bandeira; }
QString EscolheBandeira::LerNomeBandeira() { return nomebandeira; }

void EscolheBandeira::on_pushButton_cancela_clicked()
{
    id_bandeira = 0;
    nomebandeira.clear();
    close();
}

void EscolheBandeira::on_listView_bandeiras_doubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= flag_ativas->rowCount())
        return;
    ui->listView_bandeiras->setCurrentIndex(index);
    id_bandeira = flag_ativas->index(row, 0).data().toInt();
    nomebandeira = flag_ativas->index(row, 1).data().toString();
    qDebug() << "bandeira" << id_bandeira;
    // close() ends the dialog as rejected even after a choice, so the id, not the result of
    // exec(), tells a choice from a cancel.
    close();
}
