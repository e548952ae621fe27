// The customer side of a sale: the customer card that telephone,
// consignment and credit sales read through the customer dialog, the
// customer and address shown in "Dados do Atendimento", the change-customer
// and history buttons, the check of open consignments and instalments, and
// the double-click that reopens a cart item for editing.
#include "ui_venda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "customers/cliente.h"
#include "customers/historico.h"
#include "sales/cartcolumns.h"
#include "sales/inserirextras.h"
#include "sales/venda.h"

#include <QDebug>
#include <QSqlQueryModel>

namespace {
const QString kBalcao = QStringLiteral("Balcão");

QString reais(Money valor)
{
    return valor.toBr();
}
} // namespace

void Venda::voltaBalcao()
{
    const int row = ui->comboBox_atendimento->findText(kBalcao, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0) {
        ui->comboBox_atendimento->setCurrentIndex(row);
        on_comboBox_atendimento_activated(row);
        return;
    }
    // A waiter's combo has no counter entry. The screen stays in the mode it
    // shows, with nobody chosen, rather than taking another entry for the
    // counter and opening its dialog again.
    id_cliente = id_endereco = id_mesa = nummesa = 0;
    taxa_entrega = Money();
    NomeComanda.clear();
    MostrarCliente(0, modalcliente);
    MostrarEndereco(0, modalendereco);
    ui->label_nomecliente_3->setText(ui->comboBox_atendimento->currentText());
    ui->pushButton_alterarcadastro->setEnabled(false);
}

void Venda::atendimentoCliente(int modo)
{
    LerFichaCliente(modo);
    // Without a customer the card has already gone back to the counter.
    if (id_endereco == 0)
        return;
    ui->pushButton_historico->show();
    // The chosen customer's sum was read as the customer was shown; read
    // again only when the consignment check let the customer go.
    if (modo == 3 || modo == 4) {
        const int escolhido = id_cliente;
        checaConsignado(modo);
        if (id_cliente != escolhido)
            AtualizaUltimosPedidos(id_cliente);
    }
}

void Venda::checaConsignado(int modo)
{
    const std::optional<Money> abertas = QueryUtility::LeSomaParcelasbyID(id_cliente, 0);
    const std::optional<Money> atrasadas = QueryUtility::LeSomaParcelasAtrasobyID(id_cliente);
    if (!abertas || !atrasadas || !QueryUtility::LerConsignados(id_cliente, consignados)) {
        // Unknown is not "none": no new credit is opened on it.
        Utility::critical(this, QStringLiteral("Consignado"),
                          QStringLiteral("Erro na leitura dos consignados e parcelas do cliente!"));
        if (modo == 4) {
            id_cliente = 0;
            SetarTabDefault(-1);
        }
        return;
    }
    const Money aberto = *abertas;
    const Money atraso = *atrasadas;
    // The list is newest first: the last row is the oldest open consignment.
    for (int r = 0; r < consignados->rowCount(); ++r) {
        id_consignado = consignados->data(consignados->index(r, 0)).toInt();
        total_consig = Money::fromVariant(consignados->data(consignados->index(r, 3)));
    }

    auto parcelas = [&](const QString &abertas) {
        QString texto = abertas.arg(reais(aberto));
        if (atraso.isPositive())
            texto += QStringLiteral("\n\nEsta ficha possui um total de R$%1 em parcelas atrasadas.")
                         .arg(reais(atraso));
        return texto;
    };

    if (id_consignado != 0) {
        QString texto;
        if (modo == 4) {
            texto = QStringLiteral("Esta ficha já possui um consignado aberto no valor de R$%1.\n\n"
                                   "Não é permitido a abertura de novo crediário")
                        .arg(reais(total_consig));
            id_consignado = 0;
            id_cliente = 0;
            SetarTabDefault(-1);
        } else {
            texto = QStringLiteral("Esta ficha já possui um consignado aberto no valor de R$%1").arg(reais(total_consig));
        }
        if (aberto.isPositive())
            texto += parcelas(QStringLiteral("\n\nEsta ficha possui um total de R$%1 em parcelas abertas."));
        Utility::critical(this, QStringLiteral("Consignado aberto"), texto);
    } else if (aberto.isPositive()) {
        Utility::critical(this, QStringLiteral("Novo Crediário"),
                          parcelas(QStringLiteral("\n\nEsta ficha já possui um total de R$%1 em parcelas abertas.")));
    }
}

void Venda::LerFichaCliente(int indice)
{
    ui->pushButton_alterarcadastro->setEnabled(true);
    {
        Cliente dialog(conn);
        dialog.setModal(true);
        dialog.exec();
        id_cliente = dialog.LerIDCliente();
        id_endereco = dialog.LerIDEndereco();
        taxa_entrega = dialog.lerTaxaEntrega();
    }
    id_mesa = nummesa = 0;
    if (id_endereco != 0)
        mostraClienteEscolhido();
    else
        voltaBalcao();
    if (tipoloja == 1 && indice == 4) {
        ui->checkBox_imprimircupom->setEnabled(false);
        ui->checkBox_viagem->hide();
    }
}

void Venda::mostraClienteEscolhido()
{
    if (QueryUtility::LerDadosCliente(id_cliente, modalcliente) < 0)
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura dos dados do cliente!"));
    MostrarCliente(id_cliente, modalcliente);
    // Fees by neighbourhood or by street, as the shop works them out.
    const bool lido = QueryUtility::LerEndereco(id_cliente, (config & 4) != 0, modalendereco);
    MostrarEndereco(id_endereco, modalendereco);
    if (!lido)
        Utility::critical(this, QStringLiteral("Cliente"), QStringLiteral("Erro na leitura dos endereços do cliente!"));
    AtualizaUltimosPedidos(id_cliente);
}

void Venda::MostrarCliente(int id, QSqlQueryModel *model)
{
    if (id == 0) {
        ui->label_nomecliente_3->setText(kBalcao);
        ui->label_fonecliente_3->clear();
        ui->label_celularcliente_3->clear();
        ui->label_obscliente->clear();
        return;
    }
    for (int r = 0; model && r < model->rowCount(); ++r) {
        auto v = [&](int c) { return model->data(model->index(r, c)); };
        if (v(3).toInt() != id)
            continue;
        ui->label_nomecliente_3->setText(v(0).toString().toUpper());
        ui->label_fonecliente_3->setText(v(1).toString());
        ui->label_celularcliente_3->setText(v(2).toString());
        ui->label_obscliente->setText(v(4).toString());
        return;
    }
}

void Venda::MostrarEndereco(int id, QSqlQueryModel *model)
{
    ui->label_ruacliente_3->clear();
    ui->label_bairrocliente_3->clear();
    ui->label_condominiocliente->clear();
    entregaEndereco = taxa_entrega;
    if (id == 0)
        return;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        auto v = [&](int c) { return model->data(model->index(r, c)); };
        if (v(0).toInt() != id)
            continue;
        ui->label_ruacliente_3->setText(QStringLiteral("%1, %2").arg(v(2).toString(), v(3).toString()));
        ui->label_bairrocliente_3->setText(v(6).toString());
        if (!v(4).toString().isEmpty())
            ui->label_condominiocliente->setText(v(4).toString());
        return;
    }
}

void Venda::on_pushButton_alterarcadastro_clicked()
{
    {
        Cliente dialog(conn);
        dialog.SetValues(ui->label_nomecliente_3->text(), id_cliente, id_endereco);
        dialog.setModal(true);
        dialog.exec();
        // Closed without a choice: the sale keeps its customer.
        if (dialog.LerIDCliente() != 0) {
            id_cliente = dialog.LerIDCliente();
            id_endereco = dialog.LerIDEndereco();
            taxa_entrega = dialog.lerTaxaEntrega();
        }
    }
    if (id_endereco == 0) {
        voltaBalcao();
        return;
    }
    mostraClienteEscolhido();
    calculatotal();
    AtualizaTotal(modo_atendimento, ui->label_total_2, ui->label_valorentrega_2, ui->label_valor_2);
}

void Venda::on_pushButton_historico_clicked()
{
    Historico dialog(nullptr);
    dialog.setValue(id_cliente);
    dialog.setModal(true);
    dialog.exec();
}

void Venda::on_tableWidget_carrinho_2_doubleClicked(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= modalcart->rowCount())
        return;
    auto v = [&](int c) { return modalcart->data(modalcart->index(row, c)); };
    if (!v(CartVendaFrac).toBool()) {
        Utility::information(this, QStringLiteral("Editar item"),
                             QStringLiteral("Item com venda fracionada/variável não permite edição"));
        return;
    }
    horaitem = v(CartHora).toInt();
    {
        int maximo = 0;
        InserirExtras &dialog = dialogoDeSabores();
        dialog.SetModo(modo_atendimento, id_cliente, id_endereco);
        // The line's own item: items put in the cart within one second share
        // the time key, never the item key.
        dialog.ChangeValues(horaitem, &maximo, modalsubmenu, modaladicionais, v(CartChave).toInt());
        dialog.exec();
        dialog.reiniciar();
    }
    ui->tableWidget_carrinho_2->clearContents();
    ui->tableWidget_carrinho_2->setRowCount(0);
    refreshCart();
}
