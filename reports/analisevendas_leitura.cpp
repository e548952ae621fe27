// How a refresh of the sales analysis reads: the parts asked for, on a
// connection of its own in one snapshot, the items beside them on
// connections of their own at the same instant; the progress window, and
// what the screen says and keeps when the reading is cancelled or fails.
#include "ui_analisevendas.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/longread.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "reports/analisevendas.h"
#include "widgets/linhaslidas.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

#include <optional>

namespace {
// The values are the indexes partesDaAba receives, counted from 0, so their order has to follow
// that of the tabs.
enum Aba { Intervalo, Diarios, CurvaAbc, Faturamento, AnaliseVendasAba, Alteracoes };
static_assert(Faturamento == 3, "kAbaFaturamento is the revenue tab");

const QString kTitulo = QStringLiteral("Análise de Vendas");
} // namespace

// The column names are taken from the record and not from the rows, so an empty result still
// brings its headings. When the statement fails, out keeps what it had and the error stays in
// query, where callers such as lerVendas fetch it for the log.
bool AnaliseVendas::executar(QSqlQuery &query, Linhas *out)
{
    query.setForwardOnly(true);
    if (!QueryUtility::exec(query))
        return false;
    const QSqlRecord record = query.record();
    out->colunas.clear();
    out->linhas.clear();
    for (int c = 0; c < record.count(); ++c)
        out->colunas << record.fieldName(c);
    QueryUtility::lerLinhas(query, &out->linhas);
    return true;
}

void AnaliseVendas::preencher(QStandardItemModel *model, const Linhas &linhas)
{
    // clear() takes the columns and headings with it, so both are set again before the rows.
    model->clear();
    model->setColumnCount(linhas.colunas.size());
    model->setHorizontalHeaderLabels(linhas.colunas);
    LinhasLidas::preencher(model, linhas.linhas, linhas.colunas.size());
}

// Copies what the screen has chosen into one value, so lerPartes can work without touching a
// widget. No part is asked for here: the caller turns on the flags it wants, as lerVendasAno does
// with vendas.
AnaliseVendas::Pedido AnaliseVendas::pedidoAtual() const
{
    Pedido p;
    p.inicio = inicio.toSecsSinceEpoch();
    p.fim = final.toSecsSinceEpoch();
    p.filtros = Filtros{caixa, entrega, cozinha, pagamento, status, comanda};
    p.diaInicio = inicio.date();
    p.diaFim = final.date();
    p.tipoItens = ui->comboBox_tipo->currentData().toString();
    // Only the bit worth 2 counts: config 3 or 6 gives true, 5 gives false.
    p.precoMedio = (config & 2) != 0;
    p.maisVendidos = flagVendas;
    // Taken once per request, so both year limits in lerVendas start from the same second, also
    // when ler has to read a second time.
    p.agora = Clock::epoch();
    p.caixaAlteracoes = ui->comboBox_mesas->currentData().toString();
    return p;
}

void AnaliseVendas::partesDaAba(int index, Pedido *p) const
{
    // A period that ends before it starts leaves p as it came: no part and no clearing of the
    // lists.
    if (inicio > final)
        return;
    // mostrar empties all three lists first and fills again only those asked for below; the
    // Intervalo tab, which asks for none of them, leaves them empty.
    p->limparListas = true;
    switch (index) {
    case Intervalo:
        // The averages come from the period's sums.
        p->retiradas = true;
        p->somas = true;
        break;
    case Diarios:
        p->diario = true;
        p->dias = diasDoPeriodo(inicio, final);
        break;
    case Faturamento:
        p->contas = true;
        p->retiradas = true;
        p->somas = true;
        break;
    case AnaliseVendasAba:
        p->naoVendidos = true;
        p->vendas = true;
        break;
    case Alteracoes:
        p->alteracoes = true;
        break;
    default:
        break;
    }
}

// Gives up at the first part that fails or finds a cancel, so on false l may be half filled and
// must not be shown.
bool AnaliseVendas::lerPartes(const QSqlDatabase &db, bool own, const Pedido &p, Leitura *l)
{
    // Every part counts the orders up to one instant while sales go on
    // being written: one snapshot for the statements below, and the items
    // read beside them no further than it saw.
    std::optional<ReadSnapshot> daTela;
    ReadSnapshot::Bounds instante;
    if (own) {
        instante = ReadSnapshot::open(db);
        // fim does not exist yet, so ReadSnapshot::leave is not called for a snapshot that did not
        // open.
        if (!instante.valid)
            return false;
    } else {
        daTela.emplace(db);
        instante = daTela->bounds();
    }
    // Leaves the snapshot on whichever return is taken below. Being declared before itens and
    // somas, it is destroyed after them.
    struct Fim {
        const QSqlDatabase &db;
        bool own;
        ~Fim()
        {
            if (own)
                ReadSnapshot::leave(db);
        }
    } fim{db, own};

    auto parar = [] { return LongRead::cancelRequested(); };
    // The items are half of a long period's refresh: started first, they
    // are read while the statements below run.
    LeitoresItens itens;
    if (p.itens)
        iniciarItens(p, instante, &itens);
    LeitoresSomas somas;
    if (p.somas)
        iniciarSomas(p, instante, &somas);
    if (p.faturamento) {
        if (parar() || !QueryUtility::LerFaturamento(db, p.inicio, p.fim, &l->faturamento.linhas))
            return false;
        if (parar() || !QueryUtility::LerFaturamentoByCartao(db, p.inicio, p.fim, &l->cartao.linhas))
            return false;
        if (parar() || !lerPedidos(db, p.inicio, p.fim, p.filtros, &l->pedidos))
            return false;
    }
    if (p.retiradas && (parar() || !lerRetiradas(db, p.inicio, p.fim, &l->retiradas)))
        return false;
    if (p.contas) {
        if (parar() || !lerContasPagas(db, p.diaInicio, p.diaFim, &l->contasPagas))
            return false;
        if (parar() || !lerDespesas(db, p.diaInicio, p.diaFim, &l->despesas))
            return false;
    }
    if (p.diario && (parar() || !lerDiario(db, p.dias, &l->porDia)))
        return false;
    if (p.naoVendidos && (parar() || !lerNaoVendidos(db, &l->naoVendidos)))
        return false;
    if (p.vendas && (parar() || !lerVendas(db, p.maisVendidos, p.agora, &l->vendas)))
        return false;
    if (p.alteracoes
        && (parar() || !lerAlteracoes(db, p.caixaAlteracoes, p.diaInicio, p.diaFim, &l->alteracoes)))
        return false;
    if (p.somas && (parar() || !juntarSomas(db, p, instante, &somas, &l->somas)))
        return false;
    if (p.itens && (parar() || !juntarItens(db, p, instante, &itens, &l->itens)))
        return false;
    // A cancel during the last part still counts, although every part was read.
    return !parar();
}

bool AnaliseVendas::ler(const Pedido &p, Leitura *l)
{
    const QString periodo = QStringLiteral("de %1 a %2")
                                .arg(QDateTime::fromSecsSinceEpoch(p.inicio).toString(QStringLiteral("dd/MM/yy")),
                                     QDateTime::fromSecsSinceEpoch(p.fim).toString(QStringLiteral("dd/MM/yy")));
    const LongRead::Outcome lido =
        LongRead::run(this, kTitulo, QStringLiteral("Lendo as vendas %1...").arg(periodo),
                      [&p, l](const QSqlDatabase &db) { return lerPartes(db, true, p, l); });
    if (lido == LongRead::Outcome::Done)
        return true;
    // This promise holds because atualizar skips mostrar when ler returns false.
    const QString resto = QStringLiteral("O relatório %1 não foi lido; a tela continua com o que mostrava.").arg(periodo);
    if (lido == LongRead::Outcome::NoConnection) {
        // No connection of its own (the server refuses another, say): read
        // on the screen's, each statement within that link's short wait.
        *l = Leitura();
        // Runs directly and not through LongRead::run; own is false, so daTela holds the snapshot
        // for the length of the call.
        if (lerPartes(shopDb(), false, p, l))
            return true;
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura do banco de dados! ") + resto);
    } else if (lido == LongRead::Outcome::Cancelled) {
        Utility::information(this, kTitulo, QStringLiteral("Relatório cancelado. ") + resto);
    } else {
        Utility::critical(this, kTitulo, QStringLiteral("Erro na leitura do banco de dados! ") + resto);
    }
    return false;
}

// Reads into a local Leitura and shows it only when complete. On false the caller can take its
// choice back, as lerVendasAno does with flagVendas and the radio button.
bool AnaliseVendas::atualizar(const Pedido &p)
{
    Leitura l;
    if (!ler(p, &l))
        return false;
    mostrar(p, l);
    return true;
}

void AnaliseVendas::mostrar(const Pedido &p, const Leitura &l)
{
    // Done only after a successful read, and before the parts are filled, or it would wipe the new
    // rows.
    if (p.limparListas) {
        alteracoes->clear();
        naoVendidosMdl->clear();
        vendas->clear();
    }
    if (p.somas)
        somasPeriodo = l.somas;
    if (p.faturamento)
        mostrarRelatorio(l);
    if (p.contas) {
        total_contaspagas = l.contasPagas;
        total_despesas = l.despesas;
        ui->label_contaspagas->setText(total_contaspagas.toReais());
        ui->label_despesas->setText(total_despesas.toReais());
        mostraFaturamento();
    }
    if (p.retiradas) {
        preencher(retiradas, l.retiradas);
        mostraRetiradas();
        mostrarMedias();
    }
    if (p.diario)
        mostrarDiario(p.dias, l.porDia);
    if (p.naoVendidos)
        mostrarNaoVendidos(l.naoVendidos);
    if (p.vendas)
        mostrarVendas(l.vendas);
    if (p.alteracoes)
        mostrarAlteracoes(l.alteracoes);
    if (p.itens) {
        // voltarMostrado goes back to this index, so it changes only when items are really put on
        // the screen.
        tipoMostrado = ui->comboBox_tipo->currentIndex();
        mostrarItens(l.itens);
    }
}

// Keeps the combo boxes as row indexes, so their entries must not change order between this and
// voltarMostrado. The item type is not kept here, as mostrar notes it in tipoMostrado.
void AnaliseVendas::guardarMostrado()
{
    mostrado.valido = true;
    mostrado.inicio = inicio;
    mostrado.final = final;
    mostrado.entrega = ui->comboBox_entrega->currentIndex();
    mostrado.entrada = ui->comboBox_entrada->currentIndex();
    mostrado.caixa = ui->comboBox_caixa->currentIndex();
    mostrado.status = ui->comboBox_status->currentIndex();
    mostrado.pagamento = ui->comboBox_pagamento->currentIndex();
}

void AnaliseVendas::voltarMostrado()
{
    if (!mostrado.valido)
        return;
    inicio = mostrado.inicio;
    final = mostrado.final;
    atualizaBotoesPeriodo();
    ui->comboBox_entrega->setCurrentIndex(mostrado.entrega);
    ui->comboBox_entrada->setCurrentIndex(mostrado.entrada);
    ui->comboBox_caixa->setCurrentIndex(mostrado.caixa);
    ui->comboBox_status->setCurrentIndex(mostrado.status);
    ui->comboBox_pagamento->setCurrentIndex(mostrado.pagamento);
    // Only indexes were kept, so the filter members are taken again from the rows just selected:
    // pedidoAtual reads the members and not these boxes. cozinha belongs to comboBox_entrada.
    entrega = ui->comboBox_entrega->currentData().toString();
    cozinha = ui->comboBox_entrada->currentData().toString();
    caixa = ui->comboBox_caixa->currentData().toString();
    status = ui->comboBox_status->currentData().toInt();
    pagamento = ui->comboBox_pagamento->currentData().toInt();
    ui->comboBox_tipo->setCurrentIndex(tipoMostrado);
}
