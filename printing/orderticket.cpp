/*
 * Turns one job of the print queue into the bytes of a ticket: an order, a bill or one batch of a
 * table, as customer copy or kitchen copy. render() first reads lines, settings, payments and
 * customer into members, then writes the blocks from top to bottom, each helper handing the buffer
 * out to PrtUtil and storing what comes back. The order of calls matters: readLines() supplies the
 * online record the later steps consult, details() may clear the note before it is printed, and
 * items() builds the sub-total that totals() completes. Lines, payment text and sums are only
 * added to, so one OrderTicket serves one render().
 */
#include "printing/orderticket.h"

#include "app/clock.h"
#include "app/configtags.h"
#include "app/dbnumber.h"
#include "app/globals.h"
#include "app/queryutility.h"
#include "app/taxaservico.h"
#include "common/formatters.h"
#include "common/textutils.h"
#include "printing/jobkinds.h"
#include "printing/prtutil.h"
#include "printing/tickettext.h"
#include "printing/utilities.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>

using TicketText::cell;
using TicketText::money;

namespace {
// Positions in QueryUtility::LeFilaImpressao.
enum JobColumn { JobPedido = 0, JobFabricante = 3, JobTipo = 5, JobNumMesa = 7, JobComanda = 8 };

// Positions in the item rows (QueryUtility::LerItensPedido / LerItensComanda).
enum LineColumn {
    // Code, menu type, key, quantity, name, size, note, fraction, price row, price and LTipo
    // differ from line to line. The other columns describe the whole order, and readLines() takes
    // them from the first row.
    LCodigo = 0, LTipoMenu = 1, LHora = 2, LQtde = 3, LNome = 4, LTamanho = 6, LObs = 7, LFracao = 8,
    LIdPreco = 9, LPreco = 10, LDesconto = 11, LTotal = 12, LEntrega = 13, LServico = 16, LEmbalagem = 19,
    LObsFinal = 20, LNumPessoas = 21, LUserEntrada = 22, LPagamento = 23, LTipo = 26, LLimite = 29,
    LUserEntrega = 32, LNomeMesa = 33, LDadosUser = 34, LMesaCouvert = 36
};

// Positions in QueryUtility::LerCliente.
enum ClienteColumn {
    // Read on demand through clienteCol() from the model kept in m_cliente, not copied into
    // members.
    CNome = 0, CFone = 1, CCelular = 2, CRua = 3, CNumero = 4, CBloco = 5, CApto = 6, CBairro = 7, CCidade = 8,
    CCondominio = 9, CRuaCondo = 10, CNumRuaCondo = 11, CObs = 12
};

// These options are single bits, tested with & against the global config.
constexpr int kOpcaoMedia = 2;        // shop option: a split item costs the average of its flavours
constexpr int kOpcaoExpandido = 16;   // shop option: items expanded on kitchen copies
constexpr int kOpcaoTamanho = 256;    // shop option: size printed on tickets
constexpr int kLargura = 47;          // characters of a receipt-printer line
const QString kSeparador = QStringLiteral("++++++++++++");

// The outcome of the query is not passed on: when nothing is stored for the tag the text stays
// empty, which the toInt() tests of the callers read as 0, that is, off.
QString configText(int tag)
{
    QString valor;
    QueryUtility::LerConfig(tag, &valor);
    return valor;
}

// The first tab number, refreshed from its setting so that the workstation
// that runs the spooler tells tables from tabs without having opened a screen
// that reads the setting first.
void refreshTabNumbering()
{
    // Without a setting the numbers already in the globals stay in force.
    const QString valor = configText(ConfigTag::Comandas);
    if (valor.isEmpty())
        return;
    // The setting reads "first:count": "100:50" gives 100 and 50. A missing second part gives 0.
    // Both are program-wide globals, so a print job changes them for the whole run.
    Base_comanda = valor.section(QLatin1Char(':'), 0, 0).trimmed().toInt();
    Qtde_comandas = valor.section(QLatin1Char(':'), 1, 1).trimmed().toInt();
}
} // namespace

// Entry point for one row of the print queue: a short-lived OrderTicket does the work. The braces
// fill Shop by position, so their order must follow its fields.
QByteArray Utility::ImprimirPedido(Login *conn, int indice, QSqlQueryModel *filaprn, QString Restaurante,
                                   QString Nickname, int relat, QByteArray impressao, bool html, QString endereco,
                                   QString fone, QString cnpj)
{
    OrderTicket ticket(conn, filaprn, indice, relat, html);
    return ticket.render(impressao, {Restaurante, endereco, fone, cnpj}, Nickname);
}

// Takes what it needs out of row indice of the queue, so the queue model is not consulted again.
// The job type carries two facts, which JobKind separates: whether this is a kitchen copy, and the
// kind of ticket.
OrderTicket::OrderTicket(Login *conn, const QSqlQueryModel *fila, int indice, int relat, bool html)
    : m_conn(conn)
    , m_relat(relat)
    , m_html(html)
{
    m_pedido = cell(fila, indice, JobPedido).toInt();
    m_modo = cell(fila, indice, JobFabricante).toInt();
    const int tipo = cell(fila, indice, JobTipo).toInt();
    m_cozinha = JobKind::kitchen(tipo);
    m_relatorio = JobKind::base(tipo);
    m_nummesa = cell(fila, indice, JobNumMesa).toInt();
    m_comanda = cell(fila, indice, JobComanda).toLongLong();
}

// Appends the ticket to impressao and returns the result. When there is nothing to print,
// impressao comes back unchanged, without even a header or a cut.
QByteArray OrderTicket::render(QByteArray impressao, const Shop &shop, const QString &nickname)
{
    m_nickname = nickname;
    // Asked for a bill only, since totals() consults m_isentoServico for no other kind.
    if (m_relatorio == JobKind::FechamentoConta)
        m_isentoServico = QueryUtility::incluiServico(m_pedido);
    if (!readLines())
        return impressao;
    // Has to run before orderLine(), which tells tables from tabs.
    refreshTabNumbering();

    m_strPedido = QString::number(foodShop() ? Utility::NumeroPedido(m_pedido) : m_pedido);
    readSettings();
    // Needs m_dadosUser from readLines(), because an online payment text takes precedence over the
    // stored payments.
    readPayments();
    if (QueryUtility::LerCliente(m_conn, m_pedido, &m_cliente) == 0)
        qWarning() << "orderticket: LerCliente falhou" << m_pedido;
    // The date on the ticket is the moment of printing, not that of the order.
    const QDateTime agora = Clock::now();
    m_data = QStringLiteral("%1/%2 %3:%4")
                 .arg(agora.toString(QStringLiteral("dd")), agora.toString(QStringLiteral("MM")),
                      agora.toString(QStringLiteral("hh")), agora.toString(QStringLiteral("mm")));

    out = impressao;
    out = PrtUtil::PrtClean(m_modo, out, m_html);
    bold(true);
    header(shop);
    expand(true);
    orderLine();
    packaging();
    line(QStringLiteral("Data: %1").arg(m_data));
    bold(false);
    expand(false);

    if (foodShop()) {
        bold(true);
        // 2, 4 and 8 each name a preparation area. Other values, such as 1 of the customer copy,
        // print no area title.
        switch (m_relat) {
        case 2:
            line(QStringLiteral("Itens Preparo: CHAPA"));
            break;
        case 4:
            line(QStringLiteral("Itens Preparo: COZINHA"));
            break;
        case 8:
            line(QStringLiteral("itens Preparo: BEBIDAS"));
            break;
        default:
            break;
        }
        bold(false);
    }
    // Elite type is on for the customer details and again for the totals, and off in between so
    // that the items print in the normal font. Every elite(true) below has its elite(false) under
    // the same condition.
    const bool eliteCopy = foodShop() && m_relatorio != JobKind::CupomFiscal;
    if (eliteCopy)
        elite(true);
    // Must come before m_observacao is printed: for an online order that note is usually the raw
    // customer record, and details() clears it.
    details();
    bold(true);
    line(m_observacao);
    bold(false);
    if (eliteCopy)
        elite(false);
    blank(1);

    items();

    // Ends the expanded type that items() switches on for kitchen copies.
    if (config & kOpcaoExpandido)
        expand(false);
    if (eliteCopy)
        elite(true);
    // A kitchen copy closes with a separator and shows no sums, even when m_relat is 1; a copy for
    // a single preparation area shows none either.
    if (m_cozinha)
        line(kSeparador);
    else if (m_relat == 1)
        totals();
    // Only the kitchen copy of an order shows the deadline; m_limite is in seconds since the epoch
    // and is printed as local time.
    if (m_relatorio == JobKind::Pedido && m_cozinha)
        line(QStringLiteral("Horário Limite: %1")
                 .arg(QDateTime::fromSecsSinceEpoch(m_limite).toString(QStringLiteral("hh:mm"))));
    if (m_relat == 1 && !m_pagto.isEmpty()) {
        bold(true);
        line(m_pagto);
        bold(false);
    }
    if (eliteCopy)
        elite(false);
    line(QStringLiteral("Entrada :") + m_userEntrada);
    if (!foodShop()) {
        // Consignment replaces whatever instalment text readPayments() has prepared.
        if (m_pagamento == Pagto::Consignado)
            m_modoCompra = QStringLiteral("Itens Consignados");
        line(m_modoCompra);
    }
    // Cuts the paper, so nothing may be written after it.
    footer();
    return out;
}

// ---- reading ------------------------------------------------------------------

bool OrderTicket::readLines()
{
    // Chooses the query by the kind of ticket; m_relat goes along to select the lines. False means
    // there is nothing to print: an unknown kind, an order without matching lines, or a failed
    // query, which leaves the model empty as well.
    QSqlQueryModel model;
    switch (m_relatorio) {
    case JobKind::Pedido:
    case JobKind::FechamentoConta:
        if (!QueryUtility::LerItensPedido(m_conn, m_pedido, &model, m_relat))
            qWarning() << "orderticket: LerItensPedido falhou";
        break;
    case JobKind::Comanda:
        if (!QueryUtility::LerItensComanda(m_conn, m_pedido, int(m_comanda), &model, m_relat))
            qWarning() << "orderticket: LerItensComanda falhou";
        break;
    default:
        return false;
    }
    TicketText::fetchAll(&model);
    if (model.rowCount() == 0)
        return false;

    for (int row = 0; row < model.rowCount(); ++row) {
        Line l;
        l.codigo = cell(&model, row, LCodigo).toString();
        l.tipomenu = cell(&model, row, LTipoMenu).toInt();
        l.hora = cell(&model, row, LHora).toInt();
        l.qtde = int(DbNumber::whole(cell(&model, row, LQtde)));
        l.nome = cell(&model, row, LNome).toString();
        l.tamanho = cell(&model, row, LTamanho).toString();
        l.obs = cell(&model, row, LObs).toString();
        l.fracao = cell(&model, row, LFracao).toInt();
        l.idPreco = cell(&model, row, LIdPreco).toInt();
        l.preco = Money::fromVariant(cell(&model, row, LPreco));
        // The price is also kept as the database's text, because sameItem() compares that rather
        // than the converted amount.
        l.precoTexto = cell(&model, row, LPreco).toString();
        l.tipo = cell(&model, row, LTipo).toString();
        m_lines << l;
    }

    // Order-level values repeat in the rows, so the first one is enough; the check above has made
    // sure that it exists.
    m_desconto = Money::fromVariant(cell(&model, 0, LDesconto));
    m_total = Money::fromVariant(cell(&model, 0, LTotal));
    m_entrega = Money::fromVariant(cell(&model, 0, LEntrega));
    m_servicoGravado = Money::fromVariant(cell(&model, 0, LServico));
    m_embalagem = cell(&model, 0, LEmbalagem).toInt() != 0;
    m_observacao = cell(&model, 0, LObsFinal).toString();
    m_numPessoas = cell(&model, 0, LNumPessoas).toInt();
    m_userEntrada = cell(&model, 0, LUserEntrada).toString();
    m_pagamento = cell(&model, 0, LPagamento).toInt();
    m_limite = cell(&model, 0, LLimite).toLongLong();
    m_userEntrega = cell(&model, 0, LUserEntrega).toString();
    m_nomeMesa = cell(&model, 0, LNomeMesa).toString();
    // The batch rows carry neither the online record nor the table's cover
    // flag; the flag is read from the table so the batch follows the bill.
    const QJsonDocument doc = QJsonDocument::fromJson(cell(&model, 0, LDadosUser).toString().toUtf8());
    // Empty when the text is no JSON object. That emptiness is the sign for the details blocks to
    // use the colon-separated fields instead.
    m_dadosUser = doc.isObject() ? doc.object() : QJsonObject();
    if (m_relatorio == JobKind::Comanda)
        m_isentoCouvert = QueryUtility::isencaoCouvert(m_pedido);
    else
        m_isentoCouvert = cell(&model, 0, LMesaCouvert).toInt() != 0;
    // Split for every order, though the fields only mean something for an online one. Doing it
    // here lets field() keep working after details() has cleared m_observacao.
    m_campos = m_observacao.split(QLatin1Char(':'));
    // Needs the complete m_lines, and items() cannot run without the groups it makes.
    groupLines();
    return true;
}

// The switches are not all read alike: some are on for any number but 0, some only for 1, and
// m_qtdeLinha for any text at all, so a stored "0" turns it on.
void OrderTicket::readSettings()
{
    m_justificado = configText(ConfigTag::AdicionalDireita).toInt() != 0;
    m_endExpandido = configText(ConfigTag::EnderecoExpandido).toInt() != 0;
    m_imprIdCozinha = configText(ConfigTag::IdCozinhaTicket).toInt() == 1;
    m_imprTipoCozinha = configText(ConfigTag::CategoriaComanda).toInt() == 1;
    m_qtdeLinha = !configText(ConfigTag::QtdeNaLinha).isEmpty();
    m_beep = configText(ConfigTag::BeepImpressao) == QLatin1String("1");
}

// Prepares the instalment text, the payment lines and the sum already paid, which totals() takes
// off a bill.
void OrderTicket::readPayments()
{
    // The instalment text of a garment shop.
    if (!foodShop()) {
        // Holds when there are no instalments, and also for a single one that is already paid.
        m_modoCompra = QStringLiteral("Pagamento a vista");
        QSqlQueryModel parcelas;
        if (!QueryUtility::LerParcelamento(m_pedido, &parcelas))
            qWarning() << "orderticket: LerParcelamento falhou";
        TicketText::fetchAll(&parcelas);
        const int n = parcelas.rowCount();
        if (n > 0) {
            // The first instalment decides: with three rows the text is "3X com entrada" when it
            // is paid and "3X sem entrada" when it is not.
            const bool entradaPaga = cell(&parcelas, 0, 3).toInt() != 0;
            if (!entradaPaga)
                m_modoCompra = QStringLiteral("Pagamento: %1X sem entrada").arg(n);
            else if (n >= 2)
                m_modoCompra = QStringLiteral("Pagamento: %1X com entrada").arg(n);
        }
    }

    const QString modoOnline = dados("modoPagto");
    if (!modoOnline.isEmpty()) {
        // The channel's own text stands for the whole payment; the stored rows are not read and
        // nothing is added to m_totalAntecip.
        m_pagto = modoOnline;
        return;
    }
    QSqlQueryModel pagamentos;
    if (!QueryUtility::LerFormasPagtoPedido(m_pedido, &pagamentos))
        qWarning() << "orderticket: LerFormasPagtoPedido falhou";
    TicketText::fetchAll(&pagamentos);
    for (int i = 0; i < pagamentos.rowCount(); ++i) {
        const QString modo = cell(&pagamentos, i, 0).toString();
        const QString bandeira = cell(&pagamentos, i, 1).toString();
        const Money valor = Money::fromVariant(cell(&pagamentos, i, 2));
        const Money troco = Money::fromVariant(cell(&pagamentos, i, 3));
        const int bit = cell(&pagamentos, i, 4).toInt();
        // Shown, but left out of m_totalAntecip by the continue, so a bill does not take it off
        // its total. The text brings its own newline, which is why the one between rows is added
        // further down.
        if (bit == Pagto::PagoOnline) {
            m_pagto += QStringLiteral("\nPagamento Online: R$ %1").arg(money(valor));
            continue;
        }
        m_totalAntecip += valor;
        if (i > 0)
            m_pagto += QLatin1Char('\n');
        // A card payment is printed under its brand instead of the word for card.
        if (modo == QLatin1String("Cartao"))
            m_pagto += QStringLiteral("%1 R$%2").arg(bandeira, money(valor));
        else if ((troco - valor).isPositive())
            m_pagto += QStringLiteral("%1 R$%2 Troco p/ R$%3 (R$%4)")
                           .arg(modo, money(valor), money(troco), money(troco - valor));
        else
            m_pagto += QStringLiteral("%1 R$%2").arg(modo, money(valor));
    }
}

// The lines of one sold item share a group key and stand together (the rows
// come ordered by it). Identical items are found once per pair of groups
// here, rather than by comparing whole line lists for every printed line.
void OrderTicket::groupLines()
{
    // m_groupOfRow runs parallel to m_lines: for each row it holds the index of its group in
    // m_groups.
    m_groupOfRow.clear();
    m_groups.clear();
    for (int row = 0; row < m_lines.size(); ++row) {
        // Compares with the last group only, so rows sharing a key but standing apart would become
        // two groups.
        if (m_groups.isEmpty() || m_groups.last().hora != m_lines.at(row).hora) {
            Group g;
            g.hora = m_lines.at(row).hora;
            // The quantity of the first line stands for the whole item when it is merged into an
            // equal one.
            g.firstQtde = m_lines.at(row).qtde;
            m_groups << g;
        }
        m_groups.last().rows << row;
        m_groupOfRow << m_groups.size() - 1;
    }
    // Only groups of the same size can be equal; look within each size.
    QHash<int, QList<int>> bySize;
    for (int g = 0; g < m_groups.size(); ++g)
        bySize[m_groups.at(g).rows.size()] << g;
    for (const QList<int> &same : qAsConst(bySize)) {
        for (int a = 0; a < same.size(); ++a) {
            Group &first = m_groups[same.at(a)];
            // Looks at later groups only, so the earliest of several equal items collects the
            // others. With quantities 1, 2 and 1 the first gets 3 added and prints 4. The second
            // also collects the third, but items() skips the second entirely, so nothing is
            // counted twice.
            for (int b = a + 1; b < same.size(); ++b) {
                const Group &later = m_groups.at(same.at(b));
                if (sameItem(first, later)) {
                    first.mergedGroups << same.at(b);
                    first.addedQtde += later.firstQtde;
                }
            }
        }
    }
}

// The rule of Utility::ComparaItens: every line of a must find a line of b
// with the same price row, note and price.
bool OrderTicket::sameItem(const Group &a, const Group &b) const
{
    // groupLines() already compares groups of equal size only; the test keeps the rule complete
    // for any other caller.
    if (a.rows.size() != b.rows.size())
        return false;
    int matches = 0;
    for (int i : a.rows) {
        const Line &x = m_lines.at(i);
        for (int j : b.rows) {
            const Line &y = m_lines.at(j);
            // Quantities are left out on purpose: items that differ only in quantity are merged
            // and their quantities summed. A different note keeps them apart, so the kitchen sees
            // each one.
            if (x.idPreco == y.idPreco && x.obs == y.obs && x.precoTexto == y.precoTexto)
                ++matches;
        }
    }
    return matches == a.rows.size();
}

// ---- blocks ---------------------------------------------------------------------

void OrderTicket::header(const Shop &shop)
{
    // Shop name, address and tax number belong to the customer copy alone.
    if (m_relat != 1)
        return;
    line(shop.nome);
    line(shop.endereco);
    line(QStringLiteral("Fone: ") + shop.fone);
    if (!shop.cnpj.isEmpty())
        line(QStringLiteral("CNPJ: ") + Utility::formatCnpjCpf(shop.cnpj, 0));
    blank(1);
}

// Identifies the ticket by order number, table name or tab number. A number of 0 or less means
// neither table nor tab; ehComanda() tells the other two apart.
void OrderTicket::orderLine()
{
    if (m_nummesa <= 0)
        line(QStringLiteral("%1\nPedido: %2").arg(m_nickname, m_strPedido));
    else if (!ehComanda(m_nummesa))
        line(QStringLiteral("%1 Mesa: %2").arg(m_nickname, m_nomeMesa));
    else
        line(QStringLiteral("%1 Comanda: %2").arg(m_nickname, QString::number(m_nummesa)));
    if (m_nummesa >= 1 && m_relatorio == JobKind::FechamentoConta)
        line(QStringLiteral("Fechamento de Conta"));
}

// Prints how a food order leaves the shop, provided it is marked for packing. It tests
// registeredCustomer(), so m_cliente must have been loaded. A registered customer is tested before
// the online channel.
void OrderTicket::packaging()
{
    if (!foodShop() || !m_embalagem)
        return;
    const bool retirada = m_userEntrega == QStringLiteral("Balcão");
    if (registeredCustomer()) {
        if (retirada) {
            line(QStringLiteral("Retirada no Balcão!!!"));
            line(QStringLiteral("Embalar para Viagem"));
        } else {
            line(QStringLiteral("DELIVERY!!!"));
        }
    } else if (m_nickname == QLatin1String("iFood")) {
        // An online order with a "mesa" text is not packed to go: the text itself is printed, and
        // only when the order is handed over at the counter.
        const QString mesa = dados("mesa");
        if (mesa.isEmpty()) {
            line(QStringLiteral("Embalar para Viagem"));
            if (retirada)
                line(QStringLiteral("Retirada no Balcão!!!"));
        } else if (retirada) {
            line(mesa);
        }
    } else if (retirada) {
        line(QStringLiteral("Embalar para Viagem"));
        line(QStringLiteral("Retirada no Balcão!!!"));
    }
}

// Chooses who is described and how fully: a kitchen copy names the customer on one line, the
// customer copy gets a full block, and other copies get none. In the full block a registered
// customer comes before the online record; that is also the one case where an online order keeps
// its note.
void OrderTicket::details()
{
    if (m_cozinha) {
        if (onlineChannel()) {
            // Field 0 of the colon-separated record is the name, used when there is no JSON
            // record.
            const QString nome = m_dadosUser.isEmpty() ? field(0) : dados("nome_user");
            line(QStringLiteral("Cliente: %1").arg(nome));
        } else if (registeredCustomer()) {
            line(QStringLiteral("Cliente: %1")
                     .arg(QStringLiteral("%1 %2 %3").arg(clienteCol(CNome), clienteCol(CFone), clienteCol(CCelular))));
        }
    } else if (m_relat == 1) {
        if (registeredCustomer())
            detailsRegistered();
        else if (onlineChannel())
            detailsOnline();
    }
    // The online channels keep the customer's record in the final note;
    // printed raw it would only repeat the block above.
    if (onlineChannel() && !(m_relat == 1 && registeredCustomer()))
        m_observacao.clear();
}

// The customer block from the shop's own register. Expanded type, when set, covers the whole block
// and is switched off at its end.
void OrderTicket::detailsRegistered()
{
    blank(1);
    if (m_endExpandido)
        expand(true);
    line(clienteCol(CNome).toUpper());
    line(QStringLiteral("Fone:%1 %2")
             .arg(Utility::formatPhoneNumber(clienteCol(CFone)), Utility::formatPhoneNumber(clienteCol(CCelular))));
    // At the counter the pickup notice replaces the address altogether.
    if (m_userEntrega == QStringLiteral("Balcão")) {
        bold(true);
        line(QStringLiteral("Retirada no Balcão!!!"));
        bold(false);
    } else {
        line(QStringLiteral("Endereco: %1,%2").arg(clienteCol(CRua), clienteCol(CNumero)));
        // Block and flat share one line, which depends on the flat alone.
        if (!clienteCol(CApto).isEmpty())
            line(QStringLiteral("Bloco: %1 apto: %2").arg(clienteCol(CBloco), clienteCol(CApto)));
        line(QStringLiteral("Bairro: %1-%2").arg(clienteCol(CBairro), clienteCol(CCidade)));
        if (!clienteCol(CCondominio).isEmpty()) {
            line(QStringLiteral("Condominio: %1").arg(clienteCol(CCondominio)));
            line(QStringLiteral("Rua ") + clienteCol(CRuaCondo) + QStringLiteral(", ") + clienteCol(CNumRuaCondo));
        }
    }
    if (!clienteCol(CObs).isEmpty()) {
        bold(true);
        line(QStringLiteral("Obs.: %1").arg(clienteCol(CObs)));
        bold(false);
    }
    if (m_endExpandido)
        expand(false);
}

// Prints the customer of an online order from one of two sources: the JSON record when there is
// one, else the colon-separated fields. Whether it is a delivery and which locator applies are
// settled first, because each source states them differently.
void OrderTicket::detailsOnline()
{
    const bool ifood = m_nickname == QLatin1String("iFood");
    const bool semDados = m_dadosUser.isEmpty();
    // Without JSON an order counts as a delivery unless its record says pickup, so records of
    // eight fields or fewer, having no order type, print their address.
    bool entrega = true;
    QString localizador;
    if (semDados) {
        if (ifood && m_campos.size() > 8) {
            const QString modo = field(8);
            entrega = modo != QLatin1String("PICKUP") && modo != QLatin1String("TAKEOUT");
        }
        if (ifood)
            localizador = field(9);
    } else {
        // With JSON it is the other way round: only the exact word DELIVERY makes a delivery, and
        // a missing modo does not.
        entrega = dados("modo") == QLatin1String("DELIVERY");
        if (ifood)
            localizador = dados("localizer");
    }
    // Pairs each record position with its JSON key, so the lines below serve both sources. Both
    // halves must name the same thing: 4 is the district and 5 the complement.
    auto valor = [&](int campo, const char *chave) { return semDados ? field(campo) : dados(chave); };

    if (m_endExpandido)
        expand(true);
    blank(1);
    line(valor(0, "nome_user"));
    line(QStringLiteral("Fone: %1").arg(valor(1, "fone")));
    if (entrega) {
        line(QStringLiteral("Endereco: %1,%2").arg(valor(2, "rua"), valor(3, "numero")));
        const QString complemento = valor(5, "complemento");
        if (!complemento.isEmpty())
            line(QStringLiteral("Complemento: %1").arg(complemento));
        line(QStringLiteral("Bairro: %1-%2").arg(valor(4, "bairro"), valor(7, "cidade")));
        const QString referencia = valor(6, "referencia");
        if (!referencia.isEmpty())
            line(QStringLiteral("Referência: %1").arg(referencia));
        if (!localizador.isEmpty()) {
            // A QR code is printer commands; a system printer gets the text.
            if (!m_html)
                out = PrtUtil::PrtQRCode(localizador, m_modo, out);
            line(QStringLiteral("Localizador: %1").arg(localizador));
        }
    } else if (semDados || dados("mesa").isEmpty()) {
        line(QStringLiteral("RETIRADA NO BALCÃO"));
    } else {
        // Neither delivery nor pickup: the "mesa" text tells where the order goes.
        line(dados("mesa"));
    }
    // The channels' imports keep the order's own note at field 13.
    const QString obsFinal = field(13);
    if (!obsFinal.isEmpty())
        line(QStringLiteral("Obs. Final:%1").arg(obsFinal));
    if (m_endExpandido)
        expand(false);
}

// Prints the item lines and sums them into m_subtotal. Rows are walked in order, a change of key
// opens a new item, and items that groupLines() found equal are printed once with their quantities
// added.
void OrderTicket::items()
{
    const bool food = foodShop();
    if (m_cozinha)
        line(m_imprIdCozinha ? QStringLiteral("Qtde|Categ|Tam|Descricao (Obs)(Cod)")
                             : QStringLiteral("Qtde|Categ|Tam|Descricao (Obs)"));
    else
        line(QStringLiteral("Descricao|Qtd X Vl unit(R$)|Vl Item(R$)"));
    if (m_cozinha && (config & kOpcaoExpandido))
        expand(true);

    int hora = 0;
    bool started = false;
    int cntSabor = 0;
    QString strObsSabor;
    Money precounit;
    Money precoitem;
    // Keys of the items already printed as part of an equal, earlier one.
    QSet<int> listahora;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &row = m_lines.at(i);
        int qtde = row.qtde;
        bool itemnovo = false;
        // A first line whose group key is 0 still starts an item.
        if (!started || row.hora != hora) {
            started = true;
            hora = row.hora;
            itemnovo = true;
            cntSabor = 0;
            strObsSabor.clear();
        }
        // Skips every line of a merged item. It stands before the separator and the sums, so a
        // merged item leaves no trace in either.
        if (listahora.contains(hora))
            continue;
        if (itemnovo) {
            // Kitchen copies draw a separator between items, none before the first; otherwise an
            // empty line does.
            if (m_cozinha && i > 0)
                line(kSeparador);
            else
                blank(1);
        }
        const Group &group = m_groups.at(m_groupOfRow.at(i));
        // An item of 2 with an equal later item of 1 prints and charges 3.
        qtde += group.addedQtde;
        for (int g : group.mergedGroups)
            listahora.insert(m_groups.at(g).hora);

        const QString tipo = m_imprTipoCozinha ? row.tipo : QString();
        const QString tamanho = row.tamanho;
        const QString categoria = QStringLiteral("Qtde:%1 %2").arg(QString::number(qtde), tipo);
        const int fracao = row.fracao;

        ++cntSabor;
        // Quantity and category get a line of their own, once per item, unless the setting puts
        // the quantity in the item's line. The customer copy of a food shop has no such line, as
        // its price text already shows the quantity.
        if (cntSabor == 1 && (m_cozinha || !food) && !m_qtdeLinha) {
            if (config & kOpcaoTamanho)
                line(QStringLiteral("%1 %2").arg(categoria, QStringLiteral("Tam:%1").arg(tamanho)));
            else
                line(categoria);
        }
        if (!row.obs.isEmpty())
            strObsSabor = QStringLiteral("(%1)").arg(row.obs);

        QString nome;
        if (fracao >= 2 && row.tipomenu == 1) {
            // The price of a split item is settled at its first line by looking ahead over its
            // flavours, so that it can be printed there; the later flavours neither recompute it
            // nor add to m_subtotal.
            if (itemnovo) {
                precounit = Money();
                for (int j = i; j < m_lines.size(); ++j) {
                    const Line &sabor = m_lines.at(j);
                    // An add-on or the next item ends the flavours.
                    if (sabor.hora != hora || sabor.tipomenu != 1)
                        break;
                    // Two halves at 40 and 50 add up to 90, and the division below makes 45;
                    // without the average option the dearer one, 50, counts.
                    if (config & kOpcaoMedia)
                        precounit += sabor.preco;
                    else if (sabor.preco > precounit)
                        precounit = sabor.preco;
                }
                if (config & kOpcaoMedia)
                    precounit = precounit.dividedBy(fracao);
                precoitem = precounit * qtde;
                m_subtotal += precoitem;
            }
            nome = Utility::StrSemAcento(QStringLiteral("1/%1 %2").arg(QString::number(fracao), row.nome));
        } else {
            // Whole items and add-ons carry their own price, and each line adds its own amount.
            precounit = row.preco;
            precoitem = precounit * qtde;
            nome = Utility::StrSemAcento(row.nome);
            m_subtotal += precoitem;
        }
        // Prices appear on the customer copy only, and not for an amount of zero. A later flavour
        // still holds the price of its item here, but its branch below prints the name alone, so
        // the price shows once.
        const QString strPreco = precoitem.isPositive() && m_relat == 1
            ? QStringLiteral("%1x%2 %3").arg(QString::number(qtde), money(precounit), money(precoitem))
            : QString();

        QString texto;
        // First line of an item: the customer copy gets name and price, the kitchen name and note,
        // with the quantity in front when m_qtdeLinha is set and the size only when that option is
        // on.
        if (itemnovo) {
            if (!m_cozinha)
                texto = QStringLiteral("%1 %2").arg(nome, strPreco);
            else if (!m_qtdeLinha)
                texto = QStringLiteral("%1 %2").arg(nome, strObsSabor);
            else if (config & kOpcaoTamanho)
                texto = QStringLiteral("%1 %2 %3 %4 %5").arg(QString::number(qtde), nome, tipo, tamanho, strObsSabor);
            else
                texto = QStringLiteral("%1 %2 %3 %4").arg(QString::number(qtde), nome, tipo, strObsSabor);
        } else if (row.tipomenu == 1) {
            texto = m_cozinha ? QStringLiteral("%1 %2").arg(nome, strObsSabor) : nome;
        } else {
            // An add-on: the kitchen sees its quantity padded to two places, the customer copy
            // marks it with "*)" and gives its price.
            texto = m_cozinha ? QStringLiteral("%1 %2").arg(QString::number(qtde).rightJustified(2, QLatin1Char(' ')), nome)
                              : QStringLiteral("*)%1 (%2) %3").arg(nome, tipo, strPreco);
        }
        if (m_cozinha && m_imprIdCozinha)
            texto = QStringLiteral("%1 (%2)").arg(texto, row.codigo);
        // Flavours and main items are italic, add-ons bold; the same test after the line must
        // close what was opened here.
        if (row.tipomenu == 1)
            italic(true);
        else
            bold(true);
        // Pushes add-ons to the right edge of a 47-character line; a longer text is not cut.
        if (m_cozinha && row.tipomenu != 1 && m_justificado)
            texto = texto.rightJustified(kLargura, QLatin1Char(' '));
        line(texto);
        if (row.tipomenu == 1)
            italic(false);
        else
            bold(false);
        if (!food && !strObsSabor.isEmpty()) {
            bold(true);
            line(QStringLiteral("Obs.:%1").arg(strObsSabor));
            bold(false);
        }
    }
}

// Continues from the sum items() left in m_subtotal. Each charge is added only when its line is
// printed, so the printed amounts lead to the printed total: items 100, service 10, discount 5 and
// 40 paid in advance on a bill give a sub-total of 110 and a total of 65.
void OrderTicket::totals()
{
    // A bill works the service charge out from the order's stored total, an order prints the
    // stored charge, and a batch has none.
    Money servico;
    if (m_relatorio == JobKind::FechamentoConta)
        servico = m_isentoServico ? Money() : valorTaxaServico(m_total, taxa_servico);
    else if (m_relatorio == JobKind::Pedido)
        servico = m_servicoGravado;
    // The payment dialog's rule: a cover per person only while the shop
    // charges one, and none on a table exempted from it.
    const Money couvert = LigaCouvert && !m_isentoCouvert ? ValorCouvert * m_numPessoas : Money();
    // A batch may show single charges but no item sum, sub-total or total, and it returns before
    // the payment part.
    const bool lote = m_relatorio == JobKind::Comanda;

    blank(1);
    if (!lote)
        line(QStringLiteral("Soma dos itens: R$ %1").arg(money(m_subtotal)));
    if (servico.isPositive()) {
        line(QStringLiteral("Taxa de servicos: R$ %1").arg(money(servico)));
        m_subtotal += servico;
    }
    if (couvert.isPositive()) {
        line(QStringLiteral("Couvert Artistico: R$ %1").arg(money(couvert)));
        m_subtotal += couvert;
    }
    if (m_entrega.isPositive()) {
        line(QStringLiteral("Entrega: R$ %1").arg(money(m_entrega)));
        m_subtotal += m_entrega;
    }
    if (!lote)
        line(QStringLiteral("Sub-Total: R$ %1").arg(money(m_subtotal)));
    if (m_desconto.isPositive()) {
        line(QStringLiteral("Desconto: -R$ %1").arg(money(m_desconto)));
        m_subtotal -= m_desconto;
    }
    if (lote)
        return;
    const bool conta = m_relatorio == JobKind::FechamentoConta;
    // Only a bill takes off what was paid earlier; the ticket of an order shows its full total.
    if (conta && m_totalAntecip.isPositive()) {
        line(QStringLiteral("Pagto Antecipado: R$%1").arg(money(m_totalAntecip)));
        m_subtotal -= m_totalAntecip;
    }
    expand(true);
    bold(true);
    line(QStringLiteral("Total: R$ %1").arg(money(m_subtotal)));
    bold(false);
    expand(false);
    // The share per person needs at least two people and no advance payment. value(0) picks the
    // first share of the split, and the padding applies to the whole line, label included.
    if (conta && m_numPessoas > 1 && m_totalAntecip.isZero()) {
        blank(1);
        line(QStringLiteral("Num. pessoas: %1").arg(m_numPessoas));
        line(QStringLiteral("Total/pessoa: R$ %1")
                 .arg(money(m_subtotal.split(m_numPessoas).value(0)))
                 .rightJustified(kLargura, QLatin1Char(' ')));
    }
}

// Closes the ticket. The empty lines move the last text past the cutter before the cut, with one
// more on the printer model that is singled out; the beep comes last and only when set.
void OrderTicket::footer()
{
    blank(1);
    center(true);
    line(msgTicket);
    line(TicketText::vendorSite());
    center(false);
    blank(m_modo == PrtModel::EpsonTMT20 ? 3 : 2);
    out = PrtUtil::PrtGuilhotina(m_modo, out, m_html);
    if (m_beep)
        out = PrtUtil::PrtBeep(m_modo, out, m_html);
}

// ---- helpers --------------------------------------------------------------------

void OrderTicket::line(const QString &text)
{
    // PrtUtil gets the buffer and returns the extended one; the helpers below work the same way.
    // Without the assignment the text would be lost.
    out = PrtUtil::PrtLine(text, m_modo, out, m_html);
}

void OrderTicket::blank(int n)
{
    out = PrtUtil::PrtnBlankLine(m_modo, n, out, m_html);
}

// Only switches the type, and nothing restores it by itself: every bold(true) needs its
// bold(false). The same holds for expand(), italic(), center() and elite().
void OrderTicket::bold(bool on)
{
    out = on ? PrtUtil::PrtnStartBold(m_modo, out, m_html) : PrtUtil::PrtnEndBold(m_modo, out, m_html);
}

void OrderTicket::expand(bool on)
{
    out = on ? PrtUtil::PrtnExpandOn(m_modo, out, m_html) : PrtUtil::PrtnExpandOff(m_modo, out, m_html);
}

void OrderTicket::italic(bool on)
{
    out = on ? PrtUtil::PrtStartItalic(m_modo, out, m_html) : PrtUtil::PrtEndItalic(m_modo, out, m_html);
}

void OrderTicket::center(bool on)
{
    out = PrtUtil::PrtCenterLine(m_modo, out, on ? 1 : 0, m_html);
}

void OrderTicket::elite(bool on)
{
    // The font switch has no HTML form: its bytes would only be noise in the
    // document a system printer gets.
    if (!m_html)
        out = PrtUtil::fontElite(m_modo, out, on ? 1 : 0);
}

// Reads the fields split off in readLines(), which remain after m_observacao has been cleared.
QString OrderTicket::field(int i) const
{
    return Utility::getfromList(i, m_campos);
}

QString OrderTicket::dados(const char *key) const
{
    // Every key is read as text; a number stored by a channel reads as its
    // decimal text, anything else (missing, null, objects) as empty.
    const QJsonValue v = m_dadosUser.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    // A house number stored as 25 prints as "25", and a boolean as "true" or "false".
    if (v.isDouble() || v.isBool())
        return v.toVariant().toString();
    return QString();
}

QString OrderTicket::clienteCol(int column) const
{
    return cell(&m_cliente, 0, column).toString();
}

// A customer row without a name does not count, so such an order falls back to the online block or
// to none.
bool OrderTicket::registeredCustomer() const
{
    return m_cliente.rowCount() > 0 && !clienteCol(CNome).isEmpty();
}

// Judged by the channel name handed to render(), matched exactly, not by whether an online record
// is present.
bool OrderTicket::onlineChannel() const
{
    return m_nickname == QLatin1String("iFood") || m_nickname == QLatin1String("Moxaro");
}

bool OrderTicket::foodShop() const
{
    return isFoodShop();
}
