/*
 * Drives the emulated fiscal device from outside, through environment variables, a linked library
 * and text logs. setUp() fixes the folder and names the log files, load() points the installation
 * at the link and loads it, and the readers turn the logs into lines afterwards. The object's only
 * state is that folder, so setUp() has to come before reset(), load() and the readers. The static
 * helpers need no object: they hand out a shop, write an order and its payment over the default
 * database connection, and find stored coupons through the global dir_cupom, which reset() sets.
 */
#include "tests/support/satemulator.h"

#include "app/globals.h"
#include "app/installsettings.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "fiscal/cfeelementos.h"
#include "fiscal/classificacaofiscal.h"
#include "fiscal/satlibrary.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLibrary>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {
QString emuladores()
{
    // The build folder is a macro holding a string literal, joined to the rest of the path when
    // this is compiled.
    return QStringLiteral(GESTAO_BINARY_DIR "/sat-emulator");
}

// What the tests set to script the device's answers, each test its own.
const char *const kRespostas[] = {
    "SAT_EMULADOR_RESPOSTA",     "SAT_EMULADOR_CONSULTA", "SAT_EMULADOR_ESPERA_MS", "SAT_EMULADOR_ESPERA_CONSULTA_MS",
    "SAT_EMULADOR_CANCELAMENTO", "SAT_EMULADOR_PRAZO_S",  "SAT_EMULADOR_MEMORIA",   "SAT_EMULADOR_ID",
    "SAT_EMULADOR_PRAZO_CODIGO",
};
} // namespace

bool SatEmulator::setUp(const QString &pasta, const QString &codigo)
{
    // Set first, because logFile() and the other paths used below are built from it.
    m_pasta = pasta;
    // These four variables are not in kRespostas, so reset() leaves them set and one setUp() can
    // serve a whole run of tests.
    qputenv("SAT_EMULADOR_CODIGO", codigo.toUtf8());
    qputenv("SAT_EMULADOR_LOG", QFile::encodeName(logFile()));
    qputenv("SAT_EMULADOR_EMITIDOS", QFile::encodeName(issuedFile()));
    qputenv("SAT_EMULADOR_SOBREPOSTAS", QFile::encodeName(overlapFile()));
    return folderWith(pastaDoAparelho(), {QStringLiteral("libsat.so")});
}

QString SatEmulator::pastaDoAparelho() const
{
    return QDir(m_pasta).filePath(QStringLiteral("sat"));
}

QString SatEmulator::logFile() const
{
    return QDir(m_pasta).filePath(QStringLiteral("sat.log"));
}

QString SatEmulator::issuedFile() const
{
    return QDir(m_pasta).filePath(QStringLiteral("emitidos.log"));
}

QString SatEmulator::overlapFile() const
{
    return QDir(m_pasta).filePath(QStringLiteral("sobrepostas.log"));
}

void SatEmulator::reset()
{
    // Unset rather than emptied: an answer scripted by one test would otherwise still be in force
    // in the next.
    for (const char *v : kRespostas)
        qunsetenv(v);
    // A log that was never written does no harm here: remove() just returns false, and fileLines()
    // reads a missing file as no lines.
    QFile::remove(logFile());
    QFile::remove(issuedFile());
    QFile::remove(overlapFile());
    const QString cupons = QDir(m_pasta).filePath(QStringLiteral("cupons"));
    // Removed with all it holds and made again, so that a coupon stored by an earlier test cannot
    // be found by lerCupom().
    QDir(cupons).removeRecursively();
    QDir().mkpath(cupons);
    // The static coupon readers have no m_pasta and take their folder from this global.
    dir_cupom = cupons;
}

bool SatEmulator::load() const
{
    // The setting is written and the library's file name cleared before LoadLibSat() runs. libsat
    // is compared only after that call returned true, so a value left by an earlier load does not
    // count on its own.
    InstallSettings::setValue(QStringLiteral("sat/pastaBiblioteca"), pastaDoAparelho());
    biblioteca().setFileName(QString());
    return Utility::LoadLibSat() && libsat == 2;
}

QStringList SatEmulator::calls() const
{
    return fileLines(logFile());
}

QStringList SatEmulator::functions() const
{
    QStringList out;
    // The name is what stands before the first bar: "f|12|x" gives "f". A line without a bar is
    // taken whole.
    for (const QString &l : calls())
        out << l.section(QLatin1Char('|'), 0, 0);
    return out;
}

QStringList SatEmulator::issued() const
{
    return fileLines(issuedFile());
}

QStringList SatEmulator::overlaps() const
{
    return fileLines(overlapFile());
}

QStringList SatEmulator::fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each record ends in a newline, so the text after the last one is empty and is skipped:
    // "a\nb\n" gives two lines, not three.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool SatEmulator::folderWith(const QString &pasta, const QStringList &arquivos)
{
    QDir().mkpath(pasta);
    // What is already there is kept, since QFile::link() does not overwrite and would fail on a
    // second setUp() in the same folder. The first link that cannot be made ends the loop; those
    // made before it stay.
    for (const QString &a : arquivos)
        if (!QFile::exists(pasta + QLatin1Char('/') + a)
            && !QFile::link(emuladores() + QLatin1Char('/') + a, pasta + QLatin1Char('/') + a))
            return false;
    return true;
}

QString SatEmulator::arquivoCupom(const QString &id)
{
    return QDir(dir_cupom).filePath(id + QStringLiteral(".xml"));
}

QByteArray SatEmulator::bytesCupom(const QString &id)
{
    QFile f(arquivoCupom(id));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SatEmulator::lerCupom(const QString &id, QDomDocument *cupom)
{
    QFile f(arquivoCupom(id));
    // When the file cannot be opened, the document passed in is left untouched.
    return f.open(QIODevice::ReadOnly) && cupom->setContent(&f);
}

QString SatEmulator::lojaDeTeste()
{
    // The ids are written out because novoPedido() names menu entries 1 and 2 and payment mode 1.
    // Entry 2, for instance, leads to price 2, which is item 2 (REFRI) at 8. Only loja is emptied
    // first; the other inserts count on their ids being free.
    return QStringLiteral(
        "delete from loja;\n"
        "insert into loja (nome, cnpj, inscrest, inscrmunicipal, config) values ('Pizzaria', '61099008000141', "
        "'111222333444', '', 0);\n"
        "insert into tipo (id_tipo, tipo) values (1, 'Pizza');\n"
        "insert into tamanho (id_tamanho, tamanho) values (1, 'Grande');\n"
        "insert into item (id_item, id_tipo, item_nome, cean) values (1, 1, 'MUSSARELA', '1'), (2, 1, 'REFRI', '1');\n"
        "insert into preco (id_preco, id_item, id_tamanho, id, preco) values (1, 1, 1, '101', 40), (2, 2, 1, '102', 8);\n"
        "insert into menu (id_menu, itemmenu, tipomenu) values (1, 'Pizzas', 1);\n"
        "insert into cardapio (id_cardapio, id_menu, id_preco) values (1, 1, 1), (2, 1, 2);\n"
        "insert into sat_item (id_preco, origem, cst_icms, perc_icms, csosn, cst_pis, perc_pis, valiq_pis, "
        "cst_cofins, perc_cofins, valiq_cofins, ncm, cfop) values (1, 0, 0, 18, -9999, 7, 0, 0, 7, 0, 0, "
        "'21069090', '5102'), (2, 0, 0, 18, -9999, 7, 0, 0, 7, 0, 0, '21069090', '5102');\n"
        "insert into modo_pag (id_modopag, modo_pagamento, ordem, mask, ativo) values (1, 'DINHEIRO', 1, 1, 1);\n"
        "insert into sat_modpag (id_modopag, id_satcodmodpag) values (1, 1);\n"
        "insert into impressoras (id_impressora, nome_sistema, printer_name, hostname, path, fabricante) values "
        "(4, 'caixa1', 'Caixa', 'pdv1', '/dev/null', 0)");
}

int SatEmulator::novoPedido(qint64 horario)
{
    QSqlQuery q;
    // The total is that of the lines written below: 1 x 40 + 2 x 8 = 56. Change one and the
    // others, payment included, have to follow.
    q.prepare(QStringLiteral("insert into pedido (total, desconto, entrega, pagamento, status, horario, cpf, obsfinal) "
                             "values (56, 0, 0, 1, 16, :h, '', '')"));
    q.bindValue(QStringLiteral(":h"), horario);
    if (!q.exec())
        return 0;
    const int id = q.lastInsertId().toInt();
    QSqlQuery linhas;
    // The one arg() fills both %1 marks, so the two lines belong to the same order. A failure from
    // here on returns 0 as well, with the order row already written.
    if (!linhas.exec(QStringLiteral("insert into pedido_detalhe (id_pedido, id_cardapio, hora, qtde, preco, fracao) "
                                    "values (%1, 1, 100, 1, 40, 1), (%1, 2, 200, 2, 8, 1)")
                         .arg(id)))
        return 0;
    // Paid in cash, as the sale was.
    if (!linhas.exec(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, "
                                    "data, id_modopag) values (%1, 56, 56, 1, 0, 1, 0, 1)")
                         .arg(id)))
        return 0;
    return id;
}

// Works out the amount due and adds one formapagto row for it. Payments already there are neither
// counted nor removed, so an order from novoPedido(), which comes with its cash payment, would get
// a second one.
bool SatEmulator::pagar(int pedido, int mascara, const QString &entregue)
{
    QSqlQueryModel linhas;
    if (!QueryUtility::LerItensPedido(nullptr, pedido, &linhas, QueryUtility::kTodasAsLinhas))
        return false;
    Money devido;
    for (int r : ClassificacaoFiscal::itensVendidos(&linhas))
        devido += CfeElementos::precoItem(linhas.index(r, CfeElementos::LHora).data().toInt(), &linhas);
    QSqlQuery q;
    q.prepare(QStringLiteral("select desconto, entrega, servico, couvert from pedido where id_pedido=:p"));
    q.bindValue(QStringLiteral(":p"), pedido);
    if (!q.exec() || !q.next())
        return false;
    // With items of 56, a discount of 6 and a delivery fee of 5, and nothing else charged, 55 is
    // due.
    devido = devido - Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2))
        + Money::fromVariant(q.value(3));
    QSqlQuery pago;
    // The mode is looked up by its bit: if several rows share the mask the lowest id is taken, and
    // if none has it min() gives NULL.
    pago.prepare(QStringLiteral("insert into formapagto (id_pedido, valor, troco, modopagto, id_bandeira, id_caixa, "
                                "data, id_modopag) values (:p, :v, :t, :m, 0, 1, 0, (select min(id_modopag) from "
                                "modo_pag where mask=:m2))"));
    pago.bindValue(QStringLiteral(":p"), pedido);
    pago.bindValue(QStringLiteral(":v"), devido.toSql());
    // The troco column takes the amount handed over, not the change: for 56 due and "60" given,
    // valor is 56 and troco 60. Without entregue both are the same.
    pago.bindValue(QStringLiteral(":t"), entregue.isEmpty() ? devido.toSql() : QVariant(entregue));
    pago.bindValue(QStringLiteral(":m"), mascara);
    pago.bindValue(QStringLiteral(":m2"), mascara);
    return pago.exec();
}

bool SatEmulator::gravarConfigSat(const QString &host, const QString &codigo, const QString &signAC)
{
    // The signature, the code and the host go in the reverse of this method's own order. All three
    // are strings, so the compiler would not notice a swap.
    return QueryUtility::GravarConfigSat(nullptr, 0, 3, QStringLiteral("N"), QStringLiteral("11111111000191"), signAC,
                                         codigo, host);
}
