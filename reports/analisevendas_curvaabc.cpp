// The "Curva ABC" tab of the sales analysis: the items sold in the period,
// largest value first, with their share and class, the class sums, the
// chart of the curve, and the list as a Telegram text and a CSV file.
#include "ui_analisevendas.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/formatters.h"
#include "reports/analisevendas.h"
#include "reports/curvaabc.h"
#include "reports/enviotelegram.h"
#include "reports/graficocurvaabc.h"
#include "reports/relatoriocsv.h"
#include "reports/textorelatorio.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {
// Index of the value inside a row of vendidos, not in the table on screen: there the value sits in
// column 4, because the row's own field 4 is not shown.
constexpr int kColunaValor = 5;

// Row backgrounds light enough to read the text on.
QColor fundo(CurvaAbc::Classe classe)
{
    // Starts from the chart's colour for the class, so that a row and its stretch of the curve
    // keep the same hue.
    return GraficoCurvaAbc::cor(classe).lighter(170);
}

// Shared by the Telegram text and the CSV, which therefore word the period alike.
QString periodoItens(const QDateTime &inicio, const QDateTime &fim)
{
    return QStringLiteral("De %1 a %2\n")
        .arg(inicio.toString(QStringLiteral("dd/MM/yy")), fim.toString(QStringLiteral("dd/MM/yy")));
}

// Keeps the order and length of linhas: callers use one index i for the row, its value and its
// class, so no row may be skipped here.
QVector<Money> valoresDe(const QVector<QVariantList> &linhas)
{
    QVector<Money> out;
    out.reserve(linhas.size());
    for (const QVariantList &linha : linhas)
        out << Money::fromVariant(linha.value(kColunaValor));
    return out;
}

Money somaDe(const QVector<Money> &valores)
{
    Money s;
    for (const Money &v : valores)
        s += v;
    return s;
}
} // namespace

void AnaliseVendas::on_pushButton_atualizaritens_clicked()
{
    // The items alone, for the type chosen.
    Pedido p = pedidoAtual();
    // Marks the item list as a part to read, on top of whatever pedidoAtual() already holds.
    p.itens = true;
    // When the refresh does not succeed, the old list stays on screen, so the combo box goes back
    // to the type that list was read for.
    if (!atualizar(p))
        ui->comboBox_tipo->setCurrentIndex(tipoMostrado);
}

// The answer must stay within kPartesLeitura, since iniciarItens uses it to index the readers and
// juntarItens waits for that many.
int AnaliseVendas::partesDaLeitura(qint64 inicio, qint64 fim)
{
    // Whole days, rounded down: one day from 00:00:00 to 23:59:59 is 86399 / 86400 = 0, and seven
    // such days give 6. The limits below are compared with this figure, one less than the calendar
    // days chosen.
    const qint64 dias = (fim - inicio) / 86400;
    if (dias <= kDiasLeituraUnica)
        return 1;
    return dias <= kDiasDuasPartes ? 2 : kPartesLeitura;
}

// Cuts the period into n ranges that neither overlap nor leave a second out; a shared second could
// count a sale twice. From 0 to 100 in 3 parts gives 0-33, 34-66 and 67-100: each part after the
// first begins one second past the previous end.
void AnaliseVendas::limitesDaParte(qint64 inicio, qint64 fim, int i, int n, qint64 *ini, qint64 *fimParte)
{
    const qint64 tamanho = fim - inicio;
    *ini = inicio + tamanho * i / n + (i > 0 ? 1 : 0);
    *fimParte = i == n - 1 ? fim : inicio + tamanho * (i + 1) / n;
}

// Starts the readers and returns without waiting; juntarItens collects them. Until then r must
// stay alive and its partes must not be moved, because each reader writes through a pointer into
// it.
void AnaliseVendas::iniciarItens(const Pedido &p, const ReadSnapshot::Bounds &instante, LeitoresItens *r)
{
    // The lines of more than a week take most of the refresh: the period's
    // parts are read side by side, and their sums joined in whole centavos.
    const int n = partesDaLeitura(p.inicio, p.fim);
    for (int i = 0; i < n; ++i) {
        qint64 ini = 0, fim = 0;
        limitesDaParte(p.inicio, p.fim, i, n, &ini, &fim);
        // Copied out of p so that the lambda holds its own values and does not depend on p while
        // the reader runs.
        const QString tipo = p.tipoItens;
        const bool media = p.precoMedio;
        QVector<QueryUtility::ItemVendidoParcial> *destino = &r->partes[i];
        // Each reader fills its own element of partes, so the readers share no output. The same
        // instante goes to all of them, to keep the parts of one list at a single moment.
        r->leitores[i].start(instante, [destino, ini, fim, tipo, media, instante](const QSqlDatabase &db) {
            return QueryUtility::LerItensVendidosParcial(db, ini, fim, tipo, media, destino, instante);
        });
    }
}

// Waits for the readers of iniciarItens and joins their parts into *itens. On false, *itens is
// left untouched. A failed statement outweighs a missing connection: with both, nothing is read
// again.
bool AnaliseVendas::juntarItens(const QSqlDatabase &db, const Pedido &p, const ReadSnapshot::Bounds &instante,
                                LeitoresItens *r, QVector<QVariantList> *itens)
{
    bool falhou = false;
    bool semConexao = false;
    QVector<QVector<QueryUtility::ItemVendidoParcial>> partes;
    // Goes through all the reader slots, not just those started, and does not leave early on a
    // failure: a reader still running would go on writing into r->partes. For a short period read
    // in one part, the other slots answer Idle and add nothing.
    for (int i = 0; i < kPartesLeitura; ++i) {
        switch (r->leitores[i].wait()) {
        case ParallelReader::Result::Done:
            partes << r->partes[i];
            break;
        case ParallelReader::Result::Failed:
            falhou = true;
            break;
        case ParallelReader::Result::NoConnection:
        case ParallelReader::Result::OtherInstant:
            semConexao = true;
            break;
        case ParallelReader::Result::Idle:
            break;
        }
    }
    // The parts that did arrive are dropped first, because the new read covers the whole period
    // and would count their sales a second time.
    if (semConexao && !falhou) {
        // No connection of its own (the server refuses another, say), or one
        // that could not see what the snapshot saw: the whole period is read
        // on db after the rest, in its snapshot.
        partes.clear();
        QVector<QueryUtility::ItemVendidoParcial> tudo;
        if (QueryUtility::LerItensVendidosParcial(db, p.inicio, p.fim, p.tipoItens, p.precoMedio, &tudo, instante))
            partes << tudo;
        else
            falhou = true;
    }
    // A refused statement shows no items rather than half of them: the
    // refresh is not read.
    if (falhou)
        return false;
    *itens = QueryUtility::juntarItensVendidos(partes);
    return true;
}

// Keeps the rows in vendidos, from which the Telegram text and the CSV are later built without
// reading the database again.
void AnaliseVendas::mostrarItens(const QVector<QVariantList> &itens)
{
    vendidos = itens;
    const QVector<Money> valores = valoresDe(vendidos);
    total = somaDe(valores);

    QTableWidget *tabela = ui->tableWidget_itensvendidos;
    // With sorting on, the table could move a row as soon as a cell is set, and the remaining
    // cells of that item would land in another row.
    tabela->setSortingEnabled(false);
    tabela->setRowCount(0);
    if (valores.isEmpty()) {
        ui->widget_curvaAbc->setDados({}, {});
        return;
    }
    const QVector<CurvaAbc::Classe> classes = CurvaAbc::classificar(valores);
    // The class itself is the index into contagem and somas, so the values of A, B and C must stay
    // within 0 to 2.
    int contagem[3] = {0, 0, 0};
    Money somas[3];
    tabela->setColumnCount(7);
    tabela->setRowCount(valores.size());
    for (int i = 0; i < valores.size(); ++i) {
        auto col = [&](int c) { return vendidos.at(i).value(c).toString(); };
        const CurvaAbc::Classe classe = classes.at(i);
        const double qtde = vendidos.at(i).value(3).toDouble();
        // One text per table column, in the order of the headings set below. The percentage loses
        // its last character, as the column's heading already carries the sign.
        const QStringList celulas = {col(0),
                                     col(1),
                                     col(2),
                                     Utility::quantidadeBr(qtde),
                                     valores.at(i).toBr(),
                                     TextoRelatorio::telaPercentual(CurvaAbc::percentual(valores.at(i), total)).chopped(1),
                                     QString(CurvaAbc::letra(classe))};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas.at(c));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Quantity, value and percentage are aligned right so that their digits line up.
            if (c >= 3 && c <= 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c < 6)
                item->setBackground(fundo(classe));
            // The table takes ownership of the item; setRowCount(0) deletes it at the next
            // refresh.
            tabela->setItem(i, c, item);
        }
        ++contagem[classe];
        somas[classe] += valores.at(i);
    }
    // The 80, 15 and 5 in these labels are fixed text; what changes is the count of items that
    // classificar put in each class.
    ui->label_curvaA->setText(QStringLiteral("80%->%1 itens").arg(contagem[CurvaAbc::A]));
    ui->label_curvaB->setText(QStringLiteral("15%->%1 itens").arg(contagem[CurvaAbc::B]));
    ui->label_curvaC->setText(QStringLiteral("5%->%1 itens").arg(contagem[CurvaAbc::C]));
    ui->label_totalA->setText(somas[CurvaAbc::A].toReais());
    ui->label_totalB->setText(somas[CurvaAbc::B].toReais());
    ui->label_totalC->setText(somas[CurvaAbc::C].toReais());
    tabela->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Tipo"), QStringLiteral("Tamanho"),
                                       QStringLiteral("Qtde"), QStringLiteral("Valor(R$)"), QStringLiteral("%"),
                                       QStringLiteral("Curva ABC")});
    // Comes after the headings and cells are set, so that the widths take both into account.
    tabela->resizeColumnsToContents();
    tabela->setWordWrap(true);
    // The class letter stays in the table but out of sight; the row's colour shows it instead.
    tabela->hideColumn(6);
    ui->widget_curvaAbc->setDados(valores, classes);
}

// Sends the list last shown, taken from vendidos. An empty list ends here, before the Telegram
// settings are checked.
void AnaliseVendas::on_pushButton_senditens_clicked()
{
    const QVector<Money> valores = valoresDe(vendidos);
    total = somaDe(valores);
    if (valores.isEmpty())
        return;
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, titulo,
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    const QVector<CurvaAbc::Classe> classes = CurvaAbc::classificar(valores);
    EnvioTelegram envio(telegrambot, TelegramID);
    envio.texto(QStringLiteral("Relatório de itens vendidos no período\n") + periodoItens(inicio, final)
                + QStringLiteral("Faturamento: R$%1\n\n").arg(total.toPlain())
                + QStringLiteral("Item|Nome|Tam|Qtde|Total(R$)|%|ABC\n"));
    for (int i = 0; i < valores.size(); ++i) {
        auto col = [&](int c) { return vendidos.at(i).value(c).toString(); };
        // All eight values go in through one arg() call: with chained calls, an item name
        // containing something like %5 would be taken as a placeholder. The last % of the pattern
        // is literal.
        envio.linha(i, QStringLiteral("%1%2;%3;%4;%5;%6;R$%7;%8%\n")
                           .arg(QString::number(i + 1).rightJustified(3, QLatin1Char(' ')),
                                QString(CurvaAbc::letra(classes.at(i))), col(0), col(1), col(2), col(3),
                                valores.at(i).toPlain(),
                                TextoRelatorio::duas(CurvaAbc::percentual(valores.at(i), total))));
    }
    envio.concluir();
    Utility::information(this, titulo, QStringLiteral("O relatório foi enviado para o seu celular!"));
}

// Sums into a local value, as a const method cannot set total. Padding lines the columns up but
// does not cut: item 7 becomes "  7", while a name longer than 50 characters stays whole and
// pushes its row to the right.
QString AnaliseVendas::textoItensCsv() const
{
    const QVector<Money> valores = valoresDe(vendidos);
    const Money soma = somaDe(valores);
    QString texto = QStringLiteral("Relatório de itens vendidos no período\n") + periodoItens(inicio, final)
        + QStringLiteral("Faturamento: R$%1\n\n").arg(soma.toPlain())
        + QStringLiteral("Item;Nome;Tipo;Tamanho;Qtde;Total(R$);%\n");
    for (int i = 0; i < valores.size(); ++i) {
        auto col = [&](int c) { return vendidos.at(i).value(c).toString(); };
        texto += QStringLiteral("%1;%2;%3;%4;%5;R$%6;%7%\n")
                     .arg(QString::number(i + 1).rightJustified(3, QLatin1Char(' ')),
                          col(0).leftJustified(50, QLatin1Char(' ')), col(1).leftJustified(15, QLatin1Char(' ')),
                          col(2).leftJustified(15, QLatin1Char(' ')), col(3).rightJustified(3, QLatin1Char(' ')),
                          valores.at(i).toPlain().rightJustified(8, QLatin1Char(' ')),
                          TextoRelatorio::duas(CurvaAbc::percentual(valores.at(i), soma)));
    }
    return texto;
}

void AnaliseVendas::on_pushButton_csvitens_clicked()
{
    const QString pasta =
        RelatorioCsv::escolherPasta(this, QStringLiteral("Procurando diretório para gravar itensvendidos.csv"));
    // No folder chosen: nothing is written, and itensvendidos keeps its earlier text.
    if (pasta.isEmpty())
        return;
    // An empty list gives its heading alone: the file never holds an
    // earlier report's text.
    itensvendidos = textoItensCsv();
    // The name carries the item type and the day and month of both ends: 1 to 31 March ends in
    // _0103_3103.csv.
    RelatorioCsv::gravar(this,
                         QStringLiteral("%1/itensvendidos_%2_%3_%4.csv")
                             .arg(pasta, RelatorioCsv::parteNome(ui->comboBox_tipo->currentData().toString()),
                                  inicio.toString(QStringLiteral("ddMM")), final.toString(QStringLiteral("ddMM"))),
                         itensvendidos);
}
