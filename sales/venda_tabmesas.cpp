// The tab "Mesas": the cashier's view of the floor. Open tables and tabs
// with their orders, the lines of the chosen one, and the operations on an
// open table: correct a line, review a kitchen batch, close the bill, move
// the occupation or lines, delete a table and reopen a printed bill. Every
// change goes straight to the database and the list is read again.
#include "ui_venda.h"

#include "app/configtags.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "checkout/alteraitem.h"
#include "checkout/comanda.h"
#include "checkout/fechamentoconta.h"
#include "checkout/mudarmesa.h"
#include "printing/orderlines.h"
#include "sales/moveitem.h"
#include "sales/venda.h"
#include "widgets/delegates/hourformatdelegate.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/password.h"
#include "widgets/screenhelpers.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQueryModel>

namespace {
// Columns of the open-tables list (QueryUtility::LerMesasAbertas).
enum MesaColumn { MesaId = 0, MesaNum = 1, MesaPedido = 4, MesaTotal = 5 };
// Columns of the order lines (QueryUtility::LerDetalhes).
enum LinhaColumn { LinhaNome = 4, LinhaComanda = 9 };

constexpr int kGerencia = Role::Admin | Role::Gerente;
const QString kErroLeituraMesa = QStringLiteral("Erro na leitura dos itens da mesa!");

bool podeCorrigirMesa()
{
    return (user_tipo & (Role::Admin | Role::Gerente | Role::Caixa)) != 0;
}

// Config tag 48: corrections and deletions on a table need a supervisor.
// A setting that could not be read asks for one: a right is never granted on
// a failed read.
bool senhaParaMesa()
{
    const QueryUtility::ConfigLida lida = QueryUtility::LerConfigLida(ConfigTag::SenhaCorrigeMesa);
    if (!lida.lida)
        qWarning() << "senhaParaMesa: configuração não lida; a senha do supervisor é pedida";
    return !lida.lida || lida.valor == QLatin1String("SIM");
}

// The guard of the flag that tells the table writes a supervisor has just
// authorised this operation, so the operator is not asked twice.
class AutorizacaoDada
{
public:
    explicit AutorizacaoDada(bool *flag) : m_flag(flag) { *m_flag = true; }
    ~AutorizacaoDada() { *m_flag = false; }
    AutorizacaoDada(const AutorizacaoDada &) = delete;
    AutorizacaoDada &operator=(const AutorizacaoDada &) = delete;

private:
    bool *m_flag;
};
} // namespace

void Venda::on_pushButton_lermesas_clicked()
{
    ui->tableWidget_mesadetalhe->clear();
    ui->tableWidget_mesadetalhe->setRowCount(0);
    ui->tableWidget_mesadetalhe->setColumnCount(0);
    if (!QueryUtility::LerMesasAbertas(conn, mesas, 0))
        qWarning() << "Venda: mesas abertas não lidas";
    rotular(mesas, {{1, "Mesa"}, {2, "Abertura"}, {3, "Pessoas"}, {5, "Total\n(R$)"}, {6, "Desconto\n(R$)"},
                    {8, "Nome"}, {9, "Voucher"}});

    QTableView *view = ui->tableView_mesas;
    if (view->model() != mesas) {
        view->setModel(mesas);
        view->setItemDelegateForColumn(2, new HourFormatDelegate(this));
        for (int c : {5, 6, 9})
            view->setItemDelegateForColumn(c, new NumberFormatDelegate(this));
    }
    for (int c = 0; c < mesas->columnCount(); ++c)
        view->setColumnHidden(c, c == MesaId || c == MesaPedido || c == 7);
    view->resizeColumnsToContents();
}

void Venda::escolherMesa(int row)
{
    indice_mesa = row;
    id_pedidomesa = mesas->index(row, MesaPedido).data().toInt();
    horario_comanda = 0;
    idApagarMesa = mesas->index(row, MesaId).data().toInt();
    // Lines that could not be read give no total: the stored one stays.
    const bool lido = QueryUtility::LerDetalhes(id_pedidomesa, detalhe);
    if (lido && calculaTotal(Money::fromVariant(mesas->index(row, MesaTotal).data()), id_pedidomesa, detalhe)) {
        on_pushButton_lermesas_clicked();
        indice_mesa = linhaDaMesa(idApagarMesa);
    }
    Utility::MontaDetalhe(0, detalhe, ui->tableWidget_mesadetalhe);
    if (!lido)
        Utility::critical(this, QStringLiteral("Mesas"), kErroLeituraMesa);
}

int Venda::linhaDaMesa(int idMesa) const
{
    for (int r = 0; idMesa != 0 && r < mesas->rowCount(); ++r)
        if (mesas->index(r, MesaId).data().toInt() == idMesa)
            return r;
    return -1;
}

int Venda::mesaSelecionada()
{
    const QItemSelectionModel *selecao = ui->tableView_mesas->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (celulas.size() != 1)
        return -1;
    // The table is the one whose cell is selected: the list may have been
    // read again since the last click, and a cell chosen with the keyboard
    // has had no click at all.
    const int row = celulas.first().row();
    if (row < 0 || row >= mesas->rowCount())
        return -1;
    if (mesas->index(row, MesaId).data().toInt() != idApagarMesa
        || mesas->index(row, MesaPedido).data().toInt() != id_pedidomesa)
        escolherMesa(row);
    else
        indice_mesa = row;
    const int atual = linhaDaMesa(idApagarMesa);
    if (atual < 0 || idApagarMesa == 0 || id_pedidomesa == 0)
        return -1;
    indice_mesa = atual;
    return atual;
}

void Venda::mostrarLinhasMesa()
{
    const bool lido = QueryUtility::LerDetalhes(id_pedidomesa, detalhe);
    Utility::MontaDetalhe(0, detalhe, ui->tableWidget_mesadetalhe);
    if (!lido)
        Utility::critical(this, QStringLiteral("Mesas"), kErroLeituraMesa);
}

bool Venda::gravaTotalMesa(const QString &titulo)
{
    // Lines that could not be read give no total: the stored one stays.
    if (detalhe->lastError().isValid())
        return false;
    total = Utility::CalculaTotalPedido(detalhe);
    if (QueryUtility::AtualizaPedido(id_pedidomesa, Money(), Money(), total, 0, Status::Entrada, 0, QString(), Money(), Money()))
        return true;
    // The lines are stored; the next click on the table rewrites its total
    // from them, and the bill is not opened before that.
    Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
    return false;
}

void Venda::on_tableView_mesas_clicked(const QModelIndex &index)
{
    if (mesas->rowCount() == 0 || !index.isValid())
        return;
    escolherMesa(index.row());
}

void Venda::on_tableView_mesas_doubleClicked(const QModelIndex &)
{
    if (mesas->rowCount() == 0)
        on_pushButton_lermesas_clicked();
    const QItemSelectionModel *selecao = ui->tableView_mesas->selectionModel();
    const int selecionadas = selecao ? selecao->selectedIndexes().size() : 0;
    const int row = selecionadas == 1 ? mesaSelecionada() : -1;
    if (row < 0) {
        if (mesas->rowCount() == 0)
            Utility::information(this, QStringLiteral("Fechar Mesas"),
                                 QStringLiteral("Não temos mesas com conta em aberto!"));
        else
            Utility::information(this, QStringLiteral("Fechar conta"), QStringLiteral("Favor Selecionar uma mesa!"));
        return;
    }
    bool falhou = false;
    if (calculaTotal(Money::fromVariant(mesas->index(row, MesaTotal).data()), id_pedidomesa, detalhe, &falhou)) {
        on_pushButton_lermesas_clicked();
        Utility::information(this, QStringLiteral("Fechar Mesas"), QStringLiteral("Valores Atualizados!"));
        return;
    }
    if (falhou)
        return;
    {
        FechamentoConta fechamento(conn);
        ligaFechamento(fechamento);
        fechamento.SetValues(row, mesas, 0, Money(), 0, QString(), false);
        if (fechamento.executar())
            on_pushButton_lermesas_clicked();
    }
    if (!QueryUtility::LerMesasAbertas(conn, mesas, 0))
        qWarning() << "Venda: mesas abertas não lidas";
}

void Venda::on_tableWidget_mesadetalhe_clicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= detalhe->rowCount())
        return;
    horario_comanda = detalhe->index(index.row(), LinhaComanda).data().toInt();
}

void Venda::on_tableWidget_mesadetalhe_cellDoubleClicked(int, int)
{
}

void Venda::on_tableWidget_mesadetalhe_doubleClicked(const QModelIndex &index)
{
    if (!podeCorrigirMesa() || detalhe->rowCount() == 0 || !index.isValid() || index.row() >= detalhe->rowCount())
        return;
    const QString titulo = QStringLiteral("Alterar itens na mesa");
    bool autorizado = false;
    if ((user_tipo & kGerencia) == 0 && senhaParaMesa()) {
        PassWord senha(conn, kGerencia);
        senha.setModal(true);
        senha.exec();
        if (!senha.UsuarioPermitido()) {
            Utility::critical(this, titulo, QStringLiteral("Senha Incorreta"));
            return;
        }
        autorizado = true;
    }
    const int row = index.row();
    const QString pergunta = QStringLiteral("Confirma apagar %1?").arg(detalhe->index(row, LinhaNome).data().toString());
    double quantidade = 0;
    QString obs;
    {
        AlteraItem dialog;
        dialog.SetValues(conn, row, detalhe);
        dialog.setModal(true);
        dialog.exec();
        if (!dialog.alterado())
            return;
        quantidade = dialog.ReadQuantity();
        obs = dialog.ReadObs();
    }
    const bool apagar = AlteraItem::mesmaQuantidade(quantidade, 0);
    if (apagar && !Utility::confirm_btn(QStringLiteral("Apagar item"), pergunta, this))
        return;

    bool falhaGravacao = false;
    bool alterou = false;
    {
        std::unique_ptr<AutorizacaoDada> jaAutorizado;
        if (autorizado)
            jaAutorizado = std::make_unique<AutorizacaoDada>(&supervisorJaAutorizou);
        alterou = alteraQtde(row, detalhe, quantidade, obs, &falhaGravacao);
    }
    if (!alterou) {
        if (falhaGravacao)
            Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    if (!gravaAlteracao(quantidade, detalhe, row))
        qWarning() << "Venda: alteração da mesa não registrada" << id_pedidomesa;
    mostrarLinhasMesa();
    horario_comanda = 0;
    if (gravaTotalMesa(titulo))
        checaPromocao(id_pedidomesa);
    on_pushButton_lermesas_clicked();
    mostrarLinhasMesa();

    if (detalhe->rowCount() == 0)
        apagaMesaEscolhida();
}

void Venda::apagaMesaEscolhida()
{
    const int row = linhaDaMesa(idApagarMesa);
    const int numero = row >= 0 ? mesas->index(row, MesaNum).data().toInt() : 0;
    if (numero == 0 || id_pedidomesa == 0 || !apagarMesa(numero, idApagarMesa, id_pedidomesa)) {
        Utility::critical(this, QStringLiteral("Apagar mesas"), QStringLiteral("Erro ao apagar Mesa!"));
        return;
    }
    on_pushButton_lermesas_clicked();
    Utility::information(this, QStringLiteral("Apagar mesas"), QStringLiteral("Mesa Apagada!"));
    id_pedidomesa = 0;
    idApagarMesa = 0;
}

void Venda::on_pushButton_comanda_clicked()
{
    const int row = linhaDaMesa(idApagarMesa);
    if (detalhe->rowCount() == 0 || horario_comanda == 0 || row < 0) {
        Utility::information(this, QStringLiteral("Comanda"), QStringLiteral("Selecione mesa e linha da comanda!"));
        return;
    }
    indice_mesa = row;
    {
        Comanda dialog;
        dialog.SetValues(conn, indice_mesa, horario_comanda, mesas, detalhe);
        dialog.setModal(true);
        dialog.exec();
    }
    mostrarLinhasMesa();
    horario_comanda = 0;
    if (!gravaTotalMesa(QStringLiteral("Comanda")))
        qWarning() << "Venda: total da mesa não gravado" << id_pedidomesa;
    on_pushButton_lermesas_clicked();
    mostrarLinhasMesa();
}

void Venda::on_pushButton_mudarmesa_clicked()
{
    if (mesas->rowCount() == 0)
        return;
    const int row = mesaSelecionada();
    if (row < 0) {
        Utility::information(this, QStringLiteral("Mudar mesa"), QStringLiteral("Selecione 1 mesa!"));
        return;
    }
    {
        MudarMesa dialog;
        dialog.SetValues(conn, mesas->index(row, MesaId).data().toInt(), mesas->index(row, MesaNum).data().toInt());
        dialog.setModal(true);
        dialog.exec();
    }
    on_pushButton_lermesas_clicked();
}

void Venda::on_pushButton_moveitem_clicked()
{
    {
        MoveItem dialog;
        dialog.setValues(conn);
        dialog.setModal(true);
        dialog.exec();
    }
    on_pushButton_lermesas_clicked();
}

bool Venda::autorizaMesa(const QString &titulo)
{
    if (!senhaParaMesa())
        return true;
    if (Utility::allowedUser({Role::Admin, Role::Gerente}, conn, this))
        return true;
    Utility::critical(this, titulo, QStringLiteral("Senha Incorreta ou Usuário não permitido"));
    return false;
}

void Venda::on_pushButton_apagarMesa_clicked()
{
    if (!podeCorrigirMesa())
        return;
    if (!autorizaMesa(QStringLiteral("Apagar mesa")))
        return;
    // A supervisor who authorised just now is not asked again for the lines.
    const bool autorizado = senhaParaMesa();
    if (mesaSelecionada() < 0) {
        Utility::information(this, QStringLiteral("Apagar mesas"), QStringLiteral("Selecione somente uma mesa!"));
        return;
    }
    if (!Utility::confirm_btn(QStringLiteral("Apagar Mesa"), QStringLiteral("Confirma Apagar mesa?"), this))
        return;
    std::unique_ptr<AutorizacaoDada> jaAutorizado;
    if (autorizado)
        jaAutorizado = std::make_unique<AutorizacaoDada>(&supervisorJaAutorizou);
    apagaMesaEscolhida();
}

void Venda::on_pushButton_reabrirMesa_clicked()
{
    // Reopening a printed bill lets the table take more rounds after the
    // customer saw the bill: it takes the rights of deleting a table.
    if (!podeCorrigirMesa())
        return;
    const QString titulo = QStringLiteral("Reabrir Mesa");
    if (!autorizaMesa(titulo))
        return;
    const int row = mesaSelecionada();
    if (row < 0) {
        Utility::information(this, titulo, QStringLiteral("Selecione somente uma mesa!"));
        return;
    }
    if (!Utility::confirm_btn(titulo, QStringLiteral("Confirma?"), this))
        return;
    if (!QueryUtility::mesaBlock(mesas->index(row, MesaId).data().toInt(), 0, 0, 0))
        Utility::critical(this, titulo, QStringLiteral("Erro na gravação de dados!"));
    on_pushButton_lermesas_clicked();
}
