// The "Resultados diários" tab of the sales analysis (one row per day with
// cash, card and booklet takings, and the weekday table), its text and CSV,
// the revenue text of the "Faturamento" tab and the period's expenses and
// paid bills.
#include "ui_analisevendas.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"
#include "common/diasemana.h"
#include "common/formatters.h"
#include "platform/jsonmodel/qjsontablemodel.h"
#include "platform/telegram/telegrambot.h"
#include "reports/analisevendas.h"
#include "reports/enviotelegram.h"
#include "reports/itemordenado.h"
#include "reports/relatoriocsv.h"
#include "reports/textorelatorio.h"

#include <QDebug>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableWidget>

namespace {
// Values of formapagto.modopagto, which mostrarDiario compares for equality. A payment with
// another mode goes to none of the table's columns.
constexpr int kDinheiro = 1;
constexpr int kCartao = 2;
constexpr int kCarne = 128;
// Column positions in tableWidget_selecao. They must follow the header order set in mostrarDiario
// and the cell numbers textoDiario reads (1 cash, 2 card, 3 booklet, 4 total).
constexpr int kColunaCarne = 3;
constexpr int kColunaTotal = 4;

// Day and month only, without the year. The two line breaks leave a blank line before whatever the
// caller appends.
QString periodo(const QDateTime &inicio, const QDateTime &fim)
{
    return QStringLiteral("Período: %1 até %2\n\n")
        .arg(inicio.toString(QStringLiteral("dd/MM")), fim.toString(QStringLiteral("dd/MM")));
}

// The sum of one statement over the days from inicio to fim.
bool somaPorData(const QSqlDatabase &db, const QString &sql, const QDate &inicio, const QDate &fim, Money *soma)
{
    QSqlQuery query(db);
    query.prepare(sql);
    // Both bounds go in as ISO dates and both are inclusive in the callers' statements, so a
    // period of one day has the same date twice.
    query.bindValue(QStringLiteral(":inicio"), inicio.toString(QStringLiteral("yyyy-MM-dd")));
    query.bindValue(QStringLiteral(":fim"), fim.toString(QStringLiteral("yyyy-MM-dd")));
    // A sum without "group by" gives one row even when nothing falls in the period. An empty
    // period therefore is no failure: its null sum goes through Money::fromVariant and the result
    // is true. On an error *soma stays untouched.
    if (!QueryUtility::exec(query) || !query.next()) {
        qWarning() << "AnaliseVendas" << query.lastError().text();
        return false;
    }
    *soma = Money::fromVariant(query.value(0));
    return true;
}
} // namespace

// Takes the connection as a parameter, so the caller decides where the read runs; totalDespesas
// passes shopDb(). Expenses are dated by the column dia, paid bills by data.
bool AnaliseVendas::lerDespesas(const QSqlDatabase &db, const QDate &inicio, const QDate &fim, Money *soma)
{
    return somaPorData(db, QStringLiteral("select sum(valor) from despesas where dia>=:inicio and dia<=:fim"), inicio,
                       fim, soma);
}

bool AnaliseVendas::lerContasPagas(const QSqlDatabase &db, const QDate &inicio, const QDate &fim, Money *soma)
{
    return somaPorData(db, QStringLiteral("select sum(valor) from contaspagas where data>=:inicio and data<=:fim"),
                       inicio, fim, soma);
}

// The times of inicio and fim are dropped, so both days count whole. A failed read returns zero
// just like a period without expenses; a caller that must tell them apart passes lido, which may
// be null.
Money AnaliseVendas::totalDespesas(const QDateTime &inicio, const QDateTime &fim, bool *lido)
{
    Money soma;
    const bool ok = lerDespesas(shopDb(), inicio.date(), fim.date(), &soma);
    if (lido)
        *lido = ok;
    return ok ? soma : Money();
}

Money AnaliseVendas::totalContasPagas(const QDateTime &inicio, const QDateTime &fim, bool *lido)
{
    Money soma;
    const bool ok = lerContasPagas(shopDb(), inicio.date(), fim.date(), &soma);
    if (lido)
        *lido = ok;
    return ok ? soma : Money();
}

// The loop tests after adding, so the list holds at least one day, even when fim is before inicio;
// lerDiario relies on this when it takes dias.last(). From 01/03 00:00 to 03/03 23:59:59 it adds
// the 1st, 2nd and 3rd, then stops because 04/03 00:00 is past fim. A fim exactly at midnight does
// not add its own day.
QList<QDate> AnaliseVendas::diasDoPeriodo(const QDateTime &inicio, const QDateTime &fim)
{
    QList<QDate> dias;
    QDateTime atual = inicio;
    do {
        dias << atual.date();
        atual = atual.addDays(1);
    } while (atual < fim);
    return dias;
}

// Fills porDia in step with dias: entry i holds the (mode, sum) pairs of dias[i], and a day
// without payments keeps an empty list. dias must not be empty and must be ascending, because
// INTERVAL expects sorted limits. After a failure the lists are there but empty, so the return
// value alone tells that apart from a period without takings.
bool AnaliseVendas::lerDiario(const QSqlDatabase &db, const QList<QDate> &dias,
                              QVector<QList<QPair<int, Money>>> *porDia)
{
    // Each day's takings per payment mode come from one statement for the
    // whole period, every payment placed on its day by INTERVAL over the
    // days' local midnights (a statement per day made a year's table wait
    // for 365 of them).
    QStringList limites;
    // Each midnight is computed from its own date instead of adding 86400 seconds, so a day made
    // shorter or longer by a clock change still gets its right limits.
    for (const QDate &dia : dias)
        limites << QString::number(QDateTime(dia, QTime(0, 0, 0)).toSecsSinceEpoch());
    const qint64 ultimoSegundo = QDateTime(dias.last(), QTime(23, 59, 59)).toSecsSinceEpoch();
    // The closing limit is the first second after the last day. The where clause stops one second
    // earlier, so no payment reaches it and the highest index is dias.size() - 1.
    limites << QString::number(ultimoSegundo + 1);
    porDia->clear();
    porDia->resize(dias.size());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // INTERVAL returns how many limits are less than or equal to data, hence the - 1 for an index
    // from zero. With midnights L0 and L1 and the closing limit L2, a payment on the second day
    // passes L0 and L1, gives 2 and lands on index 1. The limits are written into the text because
    // their number changes with the period.
    query.prepare(QStringLiteral("select interval(data, %1) - 1 as dia, modopagto, sum(valor) from formapagto "
                                 "where data >= :ini and data <= :fim group by dia, modopagto")
                      .arg(limites.join(QLatin1Char(','))));
    query.bindValue(QStringLiteral(":ini"), limites.first().toLongLong());
    query.bindValue(QStringLiteral(":fim"), ultimoSegundo);
    if (!QueryUtility::exec(query)) {
        qWarning() << "TotalDiario" << query.lastError().text();
        return false;
    }
    while (query.next()) {
        const int d = query.value(0).toInt();
        // Keeps the write inside the vector should the server return an index that belongs to no
        // day.
        if (d >= 0 && d < porDia->size())
            (*porDia)[d] << qMakePair(query.value(1).toInt(), Money::fromVariant(query.value(2)));
    }
    return true;
}

void AnaliseVendas::TotalDiario()
{
    Pedido p = pedidoAtual();
    p.diario = true;
    // The request carries the list of days itself, since lerDiario and mostrarDiario match days
    // and takings by position and need the same list.
    p.dias = diasDoPeriodo(inicio, final);
    atualizar(p);
}

// Rebuilds the table, the period totals and the weekday table from what lerDiario read; porDia
// needs an entry for each day in dias. The total_ members and the table's cells stay behind as the
// source for textoDiario.
void AnaliseVendas::mostrarDiario(const QList<QDate> &dias, const QVector<QList<QPair<int, Money>>> &porDia)
{
    QTableWidget *tabela = ui->tableWidget_selecao;
    // Off while filling: with sorting on, a row moves as soon as its total
    // cell arrives and the next cells would land in another day's row.
    tabela->setSortingEnabled(false);
    // clear() also drops the header texts. The columns must exist again before the labels are set,
    // as labels beyond the column count are ignored.
    tabela->clear();
    tabela->setRowCount(0);
    tabela->setColumnCount(5);
    tabela->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Dinheiro"), QStringLiteral("Cartão"),
                                       QStringLiteral("Carnê"), QStringLiteral("Total")});

    // These members outlive the call, so without the reset each refresh would add to the totals of
    // the one before.
    total_carne = Money();
    total_cartao = Money();
    total_dinheiro = Money();
    total_vendas_diario = Money();
    totalDiaSemana.fill(Money());
    diasDiaSemana.fill(0);

    // The shop reads its weekdays in Portuguese whatever the machine's own
    // language.
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    for (int i = 0; i < dias.size(); ++i) {
        const QDate dia = dias.at(i);
        // Qt numbers Monday 1 to Sunday 7, so a Wednesday (3) goes to index 2. The loop that
        // builds the weekday table adds the 1 back.
        const int semana = dia.dayOfWeek() - 1;
        // Counted before looking at the takings, so a day without sales also lowers its weekday's
        // mean: four Mondays, one of them closed, with 1000 in all have a mean of 250.
        ++diasDiaSemana[semana];
        Money dinheiro, cartaoDia, carne;
        for (const auto &linha : qAsConst(porDia.at(i))) {
            const Money valor = linha.second;
            // Added ahead of the switch so that every mode counts here. A day with 100 in cash and
            // 50 in a mode without a column adds 150 to its weekday, but 100 to its row and to the
            // period total.
            totalDiaSemana[semana] += valor;
            switch (linha.first) {
            case kCartao:
                // Assigning is enough for the day's figure, because the statement groups by day
                // and mode and gives one row for each pair. The period total has to add up over
                // the days.
                cartaoDia = valor;
                total_cartao += valor;
                break;
            case kCarne:
                carne = valor;
                total_carne += valor;
                break;
            case kDinheiro:
                dinheiro = valor;
                total_dinheiro += valor;
                break;
            default:
                break; // cheque, online and the like count only by weekday
            }
        }
        const Money totalDia = dinheiro + cartaoDia + carne;
        total_vendas_diario += totalDia;
        // Judged by the three columns alone: a day that took money only in other modes gets no
        // row, though it counts in the weekday table.
        if (!totalDia.isZero()) {
            const int row = tabela->rowCount();
            tabela->insertRow(row);
            // The shown text has no year and would order badly ("01/02" before "31/01"), so the
            // item also gets the Julian day as a number.
            tabela->setItem(row, 0, new ItemOrdenado(locale.toString(dia, QStringLiteral("dd/MM ddd")),
                                                     dia.toJulianDay()));
            int c = 1;
            // The order of this list is the order of columns 1 to 4.
            for (const Money &m : {dinheiro, cartaoDia, carne, totalDia})
                tabela->setItem(row, c++, new ItemOrdenado(m.toPlain(), m.cents()));
        }
    }
    // Hidden, not removed: the cells stay filled, textoDiario reads them, and the total column
    // includes them.
    tabela->hideColumn(kColunaCarne);

    QJsonArray semanas;
    for (int i = 0; i < 7; ++i) {
        QJsonObject o;
        o.insert(QStringLiteral("dia"), Utility::nomeDiaSemana(i + 1));
        o.insert(QStringLiteral("total"), totalDiaSemana.at(i).toPlain());
        // A weekday the period does not reach has no mean.
        o.insert(QStringLiteral("media"), diasDiaSemana.at(i) > 0
                                              ? totalDiaSemana.at(i).dividedBy(diasDiaSemana.at(i)).toPlain()
                                              : QStringLiteral("-"));
        o.insert(QStringLiteral("dias"), diasDiaSemana.at(i));
        semanas.append(o);
    }
    diaSemanaMdl->setJson(QJsonDocument(semanas));
    ui->tableView_diaSemana->setModel(diaSemanaMdl);
    ui->tableView_diaSemana->resizeColumnsToContents();
    qDebug().noquote() << "TotalDiario" << QJsonDocument(semanas).toJson(QJsonDocument::Compact);

    tabela->setSortingEnabled(true);
    // The best day comes first. textoDiario walks the rows as they stand, so the texts follow this
    // order or the one the user last clicked.
    tabela->sortByColumn(kColunaTotal, Qt::DescendingOrder);
    tabela->resizeColumnsToContents();
}

// Works from the table and totals left by mostrarDiario, with no read of its own. prefixoTotal
// goes between "R$" and the amount: a ";" there puts the amount in a second CSV field, an empty
// one leaves plain text.
QString AnaliseVendas::textoDiario(const QString &separador, const QString &prefixoTotal) const
{
    const bool comCarne = !isFoodShop();
    // The header uses a bare "|" while the rows use the separator as given, so " | " pads the rows
    // but not the header.
    const QString sep = separador == QLatin1String(";") ? QStringLiteral(";") : QStringLiteral("|");
    const QString sepLinha = separador;
    QString texto = QStringLiteral("Resultado de vendas\n") + periodo(inicio, final);
    QStringList cabecalho = {QStringLiteral("Data"), QStringLiteral("Dinheiro"), QStringLiteral("Cartão")};
    if (comCarne)
        cabecalho << QStringLiteral("Carnê");
    cabecalho << QStringLiteral("Total");
    texto += cabecalho.join(sep) + QLatin1Char('\n');
    const QTableWidget *tabela = ui->tableWidget_selecao;
    for (int r = 0; r < tabela->rowCount(); ++r) {
        auto cel = [&](int c) {
            const QTableWidgetItem *it = tabela->item(r, c);
            return it ? it->text() : QString();
        };
        QStringList campos = {cel(0)};
        // A food shop's text skips the booklet column, so the total is picked by its position, 4.
        // Padding to 8 characters lines the amounts up; a longer one is not cut.
        for (int c : comCarne ? QList<int>{1, 2, 3, 4} : QList<int>{1, 2, 4})
            campos << cel(c).rightJustified(8, QLatin1Char(' '));
        texto += campos.join(sepLinha) + QLatin1Char('\n');
    }
    texto += QStringLiteral("\nTotal das vendas no período\n");
    texto += QStringLiteral("Total Dinheiro: R$%1 %2\n").arg(prefixoTotal, total_dinheiro.toPlain());
    texto += QStringLiteral("Total Cartão: R$%1 %2\n").arg(prefixoTotal, total_cartao.toPlain());
    if (comCarne)
        texto += QStringLiteral("Total Carnê: R$%1 %2\n").arg(prefixoTotal, total_carne.toPlain());
    texto += QStringLiteral("Total (Período): R$%1 %2\n").arg(prefixoTotal, total_vendas_diario.toPlain());
    return texto;
}

void AnaliseVendas::on_pushButton_diariotelegram_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Vendas");
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, titulo,
                                  QStringLiteral("Erro no envio do relatório para o seu celular!")))
        return;
    // One text: the bot cuts it into messages of the length Telegram takes.
    telegrambot->sendMessage(TelegramID, textoDiario(QStringLiteral(" | "), QString()));
    Utility::information(this, titulo, QStringLiteral("O relatório foi enviado para o seu celular!"));
}

void AnaliseVendas::on_pushButton_csvdiario_clicked()
{
    const QString texto = textoDiario(QStringLiteral(";"), QStringLiteral(";"));
    const QString pasta =
        RelatorioCsv::escolherPasta(this, QStringLiteral("Procurando diretório para gravar diarios.csv"));
    if (pasta.isEmpty())
        return;
    // A period from 01/03 to 31/03 is written to diarios_0103_3103.csv.
    RelatorioCsv::gravar(this,
                         QStringLiteral("%1/diarios_%2_%3.csv")
                             .arg(pasta, inicio.toString(QStringLiteral("ddMM")), final.toString(QStringLiteral("ddMM"))),
                         texto);
}

// Sends the figures mostrarRelatorio left in the members and in the models faturamento, cartao and
// retiradas' neighbours on the tab; nothing is read from the database here.
void AnaliseVendas::on_pushButton_sendfaturamento_clicked()
{
    const QString titulo = QStringLiteral("Relatório de Faturamento");
    if (!EnvioTelegram::verificar(this, telegrambot, TelegramID, titulo,
                                  QStringLiteral("Usuário não possui TelegramID cadastrado!")))
        return;
    // Summed from the payment rows, the same way mostrarRelatorio gets receita.
    Money subtotal;
    for (int r = 0; r < faturamento->rowCount(); ++r)
        subtotal += Money::fromVariant(faturamento->index(r, 1).data());

    // The orders sold, as the "Faturamento" tab shows them: the lines add up
    // to what was paid.
    const SomasPeriodo &s = somasPeriodo;
    QString t = QStringLiteral("Faturamento\n") + periodo(inicio, final);
    t += QStringLiteral("Total Vendas: R$%1\n").arg(total_vendas.toPlain());
    t += QStringLiteral("Total Desconto: R$%1\n").arg(total_desconto.toPlain());
    t += QStringLiteral("Total Entregas: R$%1\n").arg(total_entrega.toPlain());
    t += QStringLiteral("Taxa de Serviço: R$%1\n").arg(s.servicos.toPlain());
    t += QStringLiteral("Sub-Total: R$%1\n").arg(subtotal.toPlain());
    // Cancelled orders are already left out of the sales, discounts and fees above, so this line
    // is information and is not to be subtracted.
    t += QStringLiteral("Cancelados: %1 (R$%2)\n").arg(s.cancelados).arg(s.totalCancelados.toPlain());
    t += QStringLiteral("Descontos iFood: R$%1\n").arg(descIfood.toPlain());
    t += QStringLiteral("Despesas: R$%1\n").arg(total_despesas.toPlain());
    t += QStringLiteral("Contas pagas: R$%1\n").arg(total_contaspagas.toPlain());
    // The same sum as in mostraFaturamento, and the two must stay alike: 1000 received, 50 of
    // iFood discounts, 200 of expenses and 100 of bills give 750.
    t += QStringLiteral("Total Faturamento: R$%1\n")
             .arg((subtotal + descIfood - total_despesas - total_contaspagas).toPlain());
    t += QStringLiteral("\niFood\n");
    t += QStringLiteral("Pagamento Online: R$%1\n").arg(pagto_ifood.toPlain());
    t += QStringLiteral("Descontos: R$%1\n").arg(descIfood.toPlain());
    t += QStringLiteral("Total: R$%1\n").arg(total_ifood.toPlain());
    t += QStringLiteral("\nPagamentos\n");
    for (int r = 0; r < faturamento->rowCount(); ++r)
        t += QStringLiteral("%1 R$%2\n")
                 .arg(Utility::ModoPagto(faturamento->index(r, 0).data().toInt()).leftJustified(20, QLatin1Char(' ')),
                      Money::fromVariant(faturamento->index(r, 1).data()).toPlain());
    t += QStringLiteral("\nBandeiras\n");
    // Column 1 is the gross amount of each brand; the fee and net columns of the model are not
    // sent.
    for (int r = 0; r < cartao->rowCount(); ++r)
        t += QStringLiteral("%1 R$%2\n")
                 .arg(cartao->index(r, 0).data().toString().leftJustified(20, QLatin1Char(' ')),
                      Money::fromVariant(cartao->index(r, 1).data()).toPlain());
    t += QStringLiteral("\nInformações\n");
    // pessoasMesas is a QVariant because the sum is null without table orders that have people.
    // Null becomes 0 for the arithmetic here and an empty text in the line below.
    const int pessoasMesas = s.pessoasMesas.toInt();
    // Each tab counts as one person: 12 people at tables and 5 tabs make 17.
    const qint64 pessoas = qint64(pessoasMesas) + s.comandas;
    // The number in brackets counts all telephone orders, including those without a value, which
    // lerSomasParte keeps out of comValor.
    t += QStringLiteral("Ticket Médio (fone): R$%1 (%2 pedidos)\n")
             .arg(s.mediaFone.valor().toPlain())
             .arg(s.mediaFone.pedidos);
    t += QStringLiteral("Ticket Médio (mesa): R$%1 (%2 pessoas em %3 ocorrências)\n")
             .arg(s.liquidoMesas.dividedBy(pessoasMesas).toPlain(),
                  s.pessoasMesas.isNull() ? QString() : s.pessoasMesas.toString())
             .arg(s.mesas);
    t += QStringLiteral("Ticket Médio (comanda): R$%1 (%2 ocorrências)\n")
             .arg(s.liquidoComandas.dividedBy(s.comandas).toPlain())
             .arg(s.comandas);
    t += QStringLiteral("Média Geral: R$%1 (%2 ocorrências)\n").arg(s.media.valor().toPlain()).arg(s.media.pedidos);
    t += QStringLiteral("Total Pessoas: %1\n").arg(pessoas);

    EnvioTelegram envio(telegrambot, TelegramID);
    envio.texto(t);
    envio.enviar();
    for (int i = 0; i < retiradas->rowCount(); ++i) {
        // The heading goes with the first row, so a period without withdrawals gets no empty
        // section.
        if (i == 0)
            envio.texto(QStringLiteral("\nRetiradas\n"));
        envio.linha(i, QStringLiteral("%1 %2 R$ %3 %4\n")
                           .arg(QDateTime::fromSecsSinceEpoch(retiradas->index(i, 0).data().toLongLong())
                                    .toString(QStringLiteral("dd/MM/yy hh:mm")),
                                retiradas->index(i, 1).data().toString().rightJustified(20, QLatin1Char(' ')),
                                Money::fromVariant(retiradas->index(i, 2).data()).toPlain(),
                                retiradas->index(i, 3).data().toString()));
    }
    envio.concluir();
    Utility::information(this, titulo, QStringLiteral("O relatório foi enviado para o seu celular!"));
}
