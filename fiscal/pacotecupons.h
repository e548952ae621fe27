// The pieces of the accountant's coupon package: the coupons of a month as
// the report lists them, the report itself, the safe names of its files, the
// ZIP, and the subject and text of its e-mail.
#pragma once

#include "app/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace PacoteCupons {
// Only letters and digits without accents, "_" and "-": a shop name or a
// database value never makes a path of its own.
QString nomeSeguro(const QString &texto);
// The shop-name part of the monthly ZIP: blanks become "_" ("Pizza  Boa "
// gives "Pizza__Boa_"); "loja" when nothing is left.
QString parteNomeMensal(const QString &loja);
// The shop-name part of the manual copy's ZIP: no blanks at all.
QString parteNomeManual(const QString &loja);
// A coupon file name from sat_venda (without ".xml"): a plain name, no
// folder and no "..".
bool nomeCupomValido(const QString &nome);
// Copies "<origem>/<nome>.xml" into the folder destino; false when the name is
// not plain, the file is missing or the copy fails.
bool copiarCupom(const QString &origem, const QString &destino, const QString &nome);
// Zips the folder's contents, recursively, into arquivo (replacing it); true
// only when the ZIP was written and reads back.
bool compactar(const QString &pasta, const QString &arquivo);

// "Envio de Cupons Fiscais (dd/MM/yy) - <loja> "; for a month sent again
// because it changed after it was sent (mesCorrigido, "MM/yyyy"), "Correção
// dos Cupons Fiscais de MM/yyyy (dd/MM/yy) - <loja> ".
QString assunto(const QDate &hoje, const QString &loja, const QString &mesCorrigido = QString());
// The e-mail text for the month text mes ("MM/yyyy"); a correction says it
// replaces the month's earlier package.
QString corpo(const QString &mes, const QString &loja, bool correcao = false);

// One line of the month's report: a sale coupon of the month (valid, or
// cancelled), or the cancellation in this month of a coupon of an earlier
// one. Each sale is one line, whatever became of it.
struct CupomMes {
    qint64 quando = 0;     // emission (or cancellation) time, seconds since the epoch
    QString arquivo;       // the file the line names, without ".xml"
    QStringList arquivos;  // the files of the month it brings to the package
    Money valor;           // the items
    Money desconto;
    Money total;           // what the coupon charged
    QString situacao;      // "EMITIDO", "CANCELADO", "CANCELAMENTO" (+ " SEM PEDIDO")
    bool valido = false;   // counts in the month's total
};

// The coupons of the window [inicio, fim): those recorded on orders and
// those in the coupon folder dirCupom that no order records (a coupon the
// device accepted for a sale that could not be kept, and its cancellation).
// Ordered by time; false with the reason when the records cannot be read.
bool cuponsDoMes(const QString &dirCupom, qint64 inicio, qint64 fim, QVector<CupomMes> *cupons, QString *erro);
// The report text of the month mes ("MM/yyyy"): the two heading lines, one
// line per coupon, and the total of the valid coupons. A correction says so
// on its first line.
QString relatorio(const QString &mes, const QString &loja, const QVector<CupomMes> &cupons, bool correcao = false);
// A digest of what the package holds (each line's coupon, files, figures and
// situation): the record of what went to the accountant, to tell at a later
// run whether the month is still the same.
QString resumo(const QVector<CupomMes> &cupons);

// When the coupon of that key was emitted, by its CF-e in dirCupom or, without
// the file, by its record.
enum class Emissao { Conhecida, Desconhecida, Falhou };
Emissao emissaoDoCupom(const QString &dirCupom, const QString &chave, qint64 *quando);
// The coupons of every order that got a coupon record (sat_venda) with a key
// above desde: when each counts, as cuponsDoMes places it, and in *ultimo the
// highest key read. False with the reason when the records cannot be read.
bool emissoesDesde(const QString &dirCupom, qint64 desde, QVector<qint64> *quandos, qint64 *ultimo, QString *erro);
// The coupons recorded without the device's time stamp (their key typed by
// the operator from the device, their file not in dirCupom then) whose file
// is there now: the emission the file names is written on the record, once,
// and when each counts goes to *quandos, so that its month is read again
// and goes with the file. False with the reason when the records cannot be
// read or written.
bool arquivosChegados(const QString &dirCupom, QVector<qint64> *quandos, QString *erro);
}
