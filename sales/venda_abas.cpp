// The tab bar of the sales screen: every click returns the order entry to
// counter mode, empties the other tabs' lists and loads the clicked tab's.
// Also the control panel's SAT switch and its sound test box.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "fiscal/satlibrary.h"
#include "sales/venda.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
enum Aba { AbaAtendimento = 0, AbaDelivery = 1, AbaDiarios = 2, AbaMesas = 3, AbaCrediario = 5, AbaClientes = 7,
           AbaAbertos = 8 };

const QString kSat = QStringLiteral("S@T");
const QString kVerde = QStringLiteral("QPushButton{ background-color: green }");
const QString kVermelho = QStringLiteral("QPushButton{ background-color: red }");
} // namespace

void Venda::on_tabWidget_2_tabBarClicked(int index)
{
    for (QSqlQueryModel *m : {modal_diario, finalizados, finaldetalhe, mesas, detalhe, consignados, carne,
                              detalheconsignado, carnepago})
        m->clear();
    cliente->clear();
    ContasAberto->clear();
    PedidosAbertos->clear();

    voltaBalcao();

    // A disabled tab shows nothing, so it loads nothing either.
    if (index < 0 || !ui->tabWidget_2->isTabEnabled(index))
        return;
    switch (index) {
    case AbaAtendimento:
        if (user_tipo == Role::Caixa)
            SetarTabDefault(-1);
        break;
    case AbaDelivery:
        on_pushButton_buscapedido_clicked();
        break;
    case AbaDiarios:
        on_pushButton_atualfinalizados_clicked();
        break;
    case AbaMesas:
        on_pushButton_lermesas_clicked();
        break;
    case AbaCrediario:
        on_pushButton_carneprocura_clicked();
        break;
    case AbaClientes:
        AtualizarCliente();
        break;
    case AbaAbertos:
        contasAberto();
        break;
    default:
        break;
    }
}

void Venda::on_pushButton_ligasat_clicked()
{
    if (id_satconfig == 0)
        return;
    if (libsat != 0) {
        // Sales go without the fiscal coupon from now on: a decision for
        // the ones who may configure the device.
        if (!Utility::allowedUser({Role::Admin, Role::Gerente}, conn, this))
            return;
        if (!Utility::confirm_btn(
                QStringLiteral("Confirma Desligar SAT?"),
                QStringLiteral("O desligamento do SAT deve ser feito somente em caso de problemas técnicos com o SAT.\n"
                               "Todas as vendas devem fazer a emissão do Cupom Fiscal, onde em caso de "
                               "impossibilidade, deverá ser feito através do bloco de notas.\n"
                               "O desligamento do SAT está sendo feito sob única e exclusiva responsabilidade deste "
                               "estabelecimento comercial"),
                this))
            return;
        libsat = 0;
        if (!QueryUtility::AtivarSAT(id_satconfig, 0)) {
            qWarning() << "Venda: SAT desligado só nesta sessão";
            Utility::critical(this, QStringLiteral("SAT"), QStringLiteral("Erro na gravação de dados!"));
            return;
        }
        ui->pushButton_ligasat->setText(kSat);
        ui->pushButton_ligasat->setStyleSheet(kVermelho);
        return;
    }
    // Switched on only with a library to call: later sales would call an
    // absent one otherwise.
    if (!Utility::LoadLibSat()) {
        libsat = 0;
        Utility::warning(this, QStringLiteral("AVISO - BIBLIOTECA"), QStringLiteral("A Biblioteca SAT não foi encontrada "));
        ui->pushButton_ligasat->setText(kSat);
        ui->pushButton_ligasat->setStyleSheet(kVermelho);
        return;
    }
    if (!QueryUtility::AtivarSAT(id_satconfig, 1)) {
        libsat = 0;
        Utility::critical(this, QStringLiteral("SAT"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    ui->pushButton_ligasat->setText(kSat);
    ui->pushButton_ligasat->setStyleSheet(kVerde);
}

void Venda::on_checkBox_som_clicked(bool checked)
{
    ifood_testalarm = checked;
}
