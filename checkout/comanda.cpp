#include "checkout/comanda.h"
#include "ui_comanda.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "checkout/alteraitem.h"
#include "checkout/gravacaoincerta.h"
#include "printing/orderlines.h"
#include "printing/printerbutton.h"
#include "printing/printqueue.h"
#include "widgets/screenhelpers.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {
// Printer routing codes of the two comanda printers.
constexpr int kBotaoComanda = 15;
constexpr int kBotaoComanda2 = 18;
// A batch ticket with its kitchen copies.
constexpr int kJobComanda = 0x8004;
}

Comanda::Comanda(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Comanda)
{
    ui->setupUi(this);
    rotasLidas = lerRotas();
    setWindowFlags(Qt::WindowFlags());
}

bool Comanda::lerRotas()
{
    const QueryUtility::RotaLida primeira = QueryUtility::RotaImpressora(kBotaoComanda, hostname);
    const QueryUtility::RotaLida segunda = QueryUtility::RotaImpressora(kBotaoComanda2, hostname);
    printer_comanda = primeira.impressora;
    printer_comanda2 = segunda.impressora;
    return primeira.lida && segunda.lida;
}

Comanda::~Comanda()
{
    delete ui;
}

void Comanda::SetValues(Login *conexao, int indice_mesa, int comanda, QSqlQueryModel *mesa, QSqlQueryModel *detalhe)
{
    conn = conexao;
    gdetalhe = detalhe;
    gmesa = mesa;
    nummesa = mesa->index(indice_mesa, 1).data().toInt();
    id_pedido = mesa->index(indice_mesa, 4).data().toInt();
    horacomanda = comanda;
    detalhecomanda = new QSqlQueryModel(this);
    ui->label_mesa->setText(QStringLiteral("Mesa: %1").arg(nummesa));
    mostrarLinhas();
}

void Comanda::mostrarLinhas()
{
    if (!QueryUtility::LerDetalhesComanda(id_pedido, horacomanda, detalhecomanda))
        Utility::critical(this, QStringLiteral("Comanda"), QStringLiteral("Erro na leitura dos itens da comanda!"));
    const int hora = Utility::MontaDetalhe(0, detalhecomanda, ui->tableWidget_comanda);
    ui->label_comanda->setText(
        QStringLiteral("Comanda %1").arg(QDateTime::fromSecsSinceEpoch(hora).toString(QStringLiteral("hh:mm"))));
    ui->tableWidget_comanda->hideColumn(5);
    ui->tableWidget_comanda->hideColumn(6);
    ui->tableWidget_comanda->resizeColumnsToContents();
}

bool Comanda::recalcularTotal()
{
    QSqlQueryModel linhas;
    // Lines that could not be read would give a wrong total: nothing is written.
    if (!QueryUtility::LerDetalhes(id_pedido, &linhas))
        return false;
    return QueryUtility::AtualizaPedido(id_pedido, Money(), Money(), Utility::CalculaTotalPedido(&linhas), 0, 1, 0, QString(), Money(),
                                        Money());
}

void Comanda::on_tableWidget_comanda_doubleClicked(const QModelIndex &index)
{
    if (!gdetalhe || gdetalhe->rowCount() == 0)
        return;
    // A setting that could not be read asks for the supervisor.
    const QueryUtility::ConfigLida tag48 = QueryUtility::LerConfigLida(ConfigTag::SenhaCorrigeMesa);
    if ((!tag48.lida || tag48.valor == QLatin1String("SIM"))
        && !Utility::supervisorAutoriza(Role::Admin | Role::Gerente, conn, this,
                                        QStringLiteral("Alterar itens na mesa")))
        return;
    const int row = index.row();
    const QString pergunta =
        QStringLiteral("Confirma apagar %1?").arg(detalhecomanda->index(row, 4).data().toString());
    // The questions come first, so that no transaction waits on the operator.
    enum class Acao { Nenhuma, Gravar, Apagar };
    Acao acao = Acao::Nenhuma;
    double quantidade = 0;
    QString obs;
    if (detalhecomanda->index(row, 1).data().toInt() == 1) {
        AlteraItem item;
        item.SetValues(conn, row, detalhecomanda);
        item.setModal(true);
        item.exec();
        quantidade = item.ReadQuantity();
        obs = item.ReadObs();
        if (item.alterado()) {
            if (!AlteraItem::mesmaQuantidade(quantidade, 0)
                || Utility::confirm_btn(QStringLiteral("Apagar item"), pergunta, this))
                acao = Acao::Gravar;
        }
    } else if (Utility::confirm_btn(QStringLiteral("Apagar item"), pergunta, this)) {
        acao = Acao::Apagar;
    }
    bool mudou = false;
    bool incerto = false;
    if (acao != Acao::Nenhuma) {
        // The lines and the order's total change together: a total left
        // behind would bill the tab for lines it no longer has. Marked: a
        // commit whose answer is lost is asked about before the change is
        // said made or not.
        Transaction tx;
        mudou = tx.ok()
                && (acao == Acao::Gravar
                        ? QueryUtility::WriteValues(row, detalhecomanda, quantidade, obs)
                        : QueryUtility::DeleteIdTable(detalhecomanda->index(row, 10).data().toInt(),
                                                      QStringLiteral("pedido_detalhe"),
                                                      QStringLiteral("id_pedidodetalhe")))
                && recalcularTotal() && tx.mark(id_pedido) && tx.commit();
        incerto = GravacaoIncerta::incerta(mudou, tx);
        if (incerto) {
            GravacaoIncerta::avisar(this, QStringLiteral("Alterar itens na mesa"),
                                    QStringLiteral("a alteração do item foi gravada"),
                                    QStringLiteral("os itens da mesa antes de alterá-lo"));
        } else if (!mudou) {
            tx.rollback();
            Utility::critical(this, QStringLiteral("Alterar itens na mesa"),
                              QStringLiteral("Erro ao gravar a alteração do item!"));
        }
    }
    if (mudou)
        mostrarLinhas();
    ui->tableWidget_comanda->hideColumn(5);
    ui->tableWidget_comanda->hideColumn(6);
    ui->tableWidget_comanda->resizeColumnsToContents();
    // The stored total is brought back in line with the lines. The operator
    // asked for no write here (or was already told the change failed), so a
    // refusal goes to the log only. A change that may be recorded is left
    // as the server has it.
    if (!mudou && !incerto && !recalcularTotal())
        qWarning() << "Comanda: total do pedido não recalculado" << id_pedido;
}

void Comanda::on_pushButton_clicked()
{
    // Routes that could not be read at the opening are asked again; unread,
    // the comanda would be "sent" to no printer.
    if (!rotasLidas)
        rotasLidas = lerRotas();
    if (!rotasLidas) {
        Utility::critical(this, QStringLiteral("Impressão"),
                          Utility::impressorasNaoLidas(QStringLiteral("a comanda não será impressa.")));
        return;
    }
    const bool primeira = Utility::ImprimePedido(conn, id_pedido, printer_comanda, kJobComanda, nummesa, horacomanda);
    const bool segunda = Utility::ImprimePedido(conn, id_pedido, printer_comanda2, kJobComanda, nummesa, horacomanda);
    if (primeira)
        Utility::spoolerPedido(printer_comanda);
    if (segunda && printer_comanda2 != printer_comanda)
        Utility::spoolerPedido(printer_comanda2);
    if (!primeira || !segunda) {
        Utility::critical(this, QStringLiteral("Impressão"), Utility::textoImpressaoNaoNaFila(QStringLiteral("a comanda")));
        return;
    }
    Utility::information(this, QStringLiteral("Impressão"), QStringLiteral("Dados enviados para as impressoras!"));
}
