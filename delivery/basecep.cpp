/*
 * Reads and writes the log_ tables of streets, neighbourhoods and CEP ranges. The database
 * operations come in two forms: one takes a connection, and its statements join any transaction
 * open there; the other passes shopDb(). A CEP is handled in ranges as one integer but stored
 * there as a prefix and a three-digit suffix. New keys are the highest key plus one, and 0 is kept
 * for failure. Failures come back as false, 0 or an empty string, and no transaction is begun or
 * ended here, so that is up to the caller.
 */
#include "delivery/basecep.h"
#include "app/queryutility.h"
#include "app/shopconnection.h"

#include "common/textutils.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Gives the number after the highest key, and 1 for an empty table, where coalesce turns the NULL
// of max into 0. Nothing is reserved: two calls with no insert between them give the same number.
// 0 means the read failed.
int BaseCep::proximoCodigoBairro(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (QueryUtility::exec(query, QStringLiteral("select coalesce(max(bai_nu_sequencial), 0) + 1 from log_bairro")) && query.next())
        return query.value(0).toInt();
    qDebug() << "LeCodigoBairro" << query.lastError().text();
    return 0;
}

// Works as proximoCodigoBairro does, on the street table. gravarRua calls it when its caller
// brings no key.
int BaseCep::proximoCodigoRua(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (QueryUtility::exec(query, QStringLiteral("select coalesce(max(log_nu_sequencial), 0) + 1 from log_logradouro")) && query.next())
        return query.value(0).toInt();
    qDebug() << "LeCodigoRua" << query.lastError().text();
    return 0;
}

// A neighbourhood without a range row gives true with both bounds 0, so false tells of a failed
// read alone. Callers must take 0 and 0 as an empty range.
bool BaseCep::lerFaixaBairro(const QSqlDatabase &db, int bai_nu, int *cepmin, int *cepmax)
{
    *cepmin = 0;
    *cepmax = 0;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, fcb_suf_ini, fcb_rad_fim, "
                                 "fcb_suf_fim from log_faixa_bairro where bai_nu_sequencial=:bai_nu limit 1"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    if (!QueryUtility::exec(query)) {
        qDebug() << "LeCepFaixaBairro" << query.lastError().text();
        return false;
    }
    // A prefix of 13015 and a suffix of 70 make 13015070. Joining them as text would lose the
    // suffix's leading zero.
    if (query.next()) {
        *cepmin = query.value(2).toInt() * 1000 + query.value(3).toInt();
        *cepmax = query.value(4).toInt() * 1000 + query.value(5).toInt();
    }
    return true;
}

// modo 0 inserts the row, with fcb_nu_ordem 1; any other value updates it. Both statements use the
// same placeholder names, so one set of binds serves both.
bool BaseCep::gravarFaixaBairro(const QSqlDatabase &db, int modo, int bai_nu, int cepmin, int cepmax)
{
    QSqlQuery query(db);
    query.prepare(modo == 0 ? QStringLiteral("insert into log_faixa_bairro (bai_nu_sequencial, fcb_nu_ordem, fcb_rad_ini, "
                                             "fcb_suf_ini, fcb_rad_fim, fcb_suf_fim) values (:bai_nu, 1, :rad_ini, "
                                             ":suf_ini, :rad_fim, :suf_fim)")
                            : QStringLiteral("update log_faixa_bairro set fcb_rad_ini=:rad_ini, fcb_suf_ini=:suf_ini, "
                                             "fcb_rad_fim=:rad_fim, fcb_suf_fim=:suf_fim where bai_nu_sequencial=:bai_nu"));
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    bindFaixa(query, cepmin, cepmax);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "GravaFaixaBairro" << query.lastError().text();
    return false;
}

// Widens the range just far enough to hold cep, and writes nothing when cep already lies inside.
bool BaseCep::ampliarFaixaBairro(const QSqlDatabase &db, int bai_nu, int cep)
{
    // 0 stands for a missing CEP. There is nothing to widen, which counts as success.
    if (cep <= 0)
        return true;
    int ini = 0, fim = 0;
    if (!lerFaixaBairro(db, bai_nu, &ini, &fim))
        return false;
    // An empty range starts as this single CEP. Without this case qMin would keep 0 as the lower
    // bound.
    if (ini == 0 && fim == 0)
        ini = fim = cep;
    else if (cep >= ini && cep <= fim)
        return true;
    // A range of 13010000 to 13010999 and the CEP 13011050 give 13010000 to 13011050.
    return gravarFaixaBairro(db, 1, bai_nu, qMin(ini, cep), qMax(fim, cep));
}

// Splits each bound for the range tables: 13015070 becomes 13015 and 70, which lerFaixaBairro
// joins again. The prepared statement must contain all four placeholders.
void BaseCep::bindFaixa(QSqlQuery &query, int cepmin, int cepmax)
{
    query.bindValue(QStringLiteral(":rad_ini"), cepmin / 1000);
    query.bindValue(QStringLiteral(":suf_ini"), cepmin % 1000);
    query.bindValue(QStringLiteral(":rad_fim"), cepmax / 1000);
    query.bindValue(QStringLiteral(":suf_fim"), cepmax % 1000);
}

// Takes the bounds from the city's streets, not from log_faixa_localidade. Streets with no CEP are
// left out, as they would pull the minimum down to 0.
bool BaseCep::lerFaixaCidade(const QSqlDatabase &db, int loc_nu, int *cepmin, int *cepmax)
{
    *cepmin = 0;
    *cepmax = 0;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select coalesce(min(cast(cep as unsigned)), 0), coalesce(max(cast(cep as unsigned)), 0) "
                                 "from log_logradouro where loc_nu_sequencial=:loc_nu and cep > 0"));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    // An aggregate query returns a row even when no street matches, with 0 and 0 through coalesce,
    // so a missing row is treated as a failure.
    if (!QueryUtility::exec(query) || !query.next()) {
        qDebug() << "lerFaixaCepLoc" << query.lastError().text();
        return false;
    }
    *cepmin = query.value(0).toInt();
    *cepmax = query.value(1).toInt();
    return true;
}

// The caller decides between a new row and a changed one. The two statements share their
// placeholders, as in gravarFaixaBairro.
bool BaseCep::gravarFaixaCidade(const QSqlDatabase &db, bool insert, int loc_nu, int cepmin, int cepmax)
{
    QSqlQuery query(db);
    query.prepare(insert ? QStringLiteral("insert into log_faixa_localidade (loc_nu_sequencial, loc_rad1_ini, "
                                          "loc_suf1_ini, loc_rad1_fim, loc_suf1_fim) values (:loc_nu, :rad_ini, "
                                          ":suf_ini, :rad_fim, :suf_fim)")
                         : QStringLiteral("update log_faixa_localidade set loc_rad1_ini=:rad_ini, loc_suf1_ini=:suf_ini, "
                                          "loc_rad1_fim=:rad_fim, loc_suf1_fim=:suf_fim where loc_nu_sequencial=:loc_nu"));
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    bindFaixa(query, cepmin, cepmax);
    if (QueryUtility::exec(query))
        return true;
    qDebug() << "gravaFaixaLoc" << query.lastError().text();
    return false;
}

// Compares cep with the span that lerFaixaCidade finds in the streets, and writes only when cep
// lies outside it.
bool BaseCep::ampliarFaixaCidade(const QSqlDatabase &db, int loc_nu, int cep)
{
    if (cep <= 0)
        return true; // a street without CEP widens nothing
    int ini = 0, fim = 0;
    if (!lerFaixaCidade(db, loc_nu, &ini, &fim))
        return false;
    // Must be taken before ini and fim change, since it picks insert or update at the end.
    const bool vazia = ini == 0 && fim == 0;
    bool mudou = false;
    // A lower bound of 0 means none yet. Without the second test no CEP would be below it, and ini
    // would stay 0.
    if (cep < ini || ini == 0) {
        ini = cep;
        mudou = true;
    }
    // Not an else branch: on an empty range the same CEP sets both ends.
    if (cep > fim) {
        fim = cep;
        mudou = true;
    }
    return !mudou || gravarFaixaCidade(db, vazia, loc_nu, ini, fim);
}

// Returns the word as the caller wrote it when the table has it as a street type. An empty result
// means it is unknown or the read failed; the two cannot be told apart.
QString BaseCep::tipoLogradouro(const QSqlDatabase &db, const QString &palavra)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select tipologradouro from log_tipo_logr where tipologradouro=:tipo"));
    query.bindValue(QStringLiteral(":tipo"), palavra);
    if (QueryUtility::exec(query) && query.next())
        return palavra;
    return QString();
}

QString BaseCep::abreviarBairro(const QString &nome)
{
    constexpr int kMaxBairroAbrev = 36; // log_bairro.bai_no_abrev
    const QStringList partes = nome.split(QLatin1Char(' '));
    // Several words become the first letter and the last word: "Jardim das Flores" gives "J
    // Flores". A single word stays whole.
    const QString abrev = partes.size() > 1 ? nome.left(1) + QLatin1Char(' ') + partes.last() : nome;
    // The cut keeps even a long single word within the column.
    return abrev.left(kMaxBairroAbrev);
}

// Draws a key, inserts the neighbourhood and returns the key, or 0 when either step fails. The CEP
// range is not written here; that is the work of gravarFaixaBairro.
int BaseCep::gravarBairro(const QSqlDatabase &db, int loc_nu, const QString &nome, const QString &abreviado, const QString &uf)
{
    const int chave = proximoCodigoBairro(db);
    if (chave == 0)
        return 0;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("insert into log_bairro (bai_nu_sequencial, ufe_sg, loc_nu_sequencial, bai_no, "
                                 "bai_no_abrev) values (:bai_nu, :ufe, :loc_nu, :bai_no, :bai_no_abrev)"));
    query.bindValue(QStringLiteral(":bai_nu"), chave);
    query.bindValue(QStringLiteral(":ufe"), uf);
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    query.bindValue(QStringLiteral(":bai_no"), nome);
    query.bindValue(QStringLiteral(":bai_no_abrev"), abreviado);
    if (QueryUtility::exec(query))
        return chave;
    // Another station may have drawn the same key: the key is unique, so
    // the insert is refused and the caller's transaction rolled back.
    qDebug() << query.lastError().text();
    return 0;
}

// Inserts a street and returns its key, or 0 on failure. A chave other than 0 is used as given, so
// the caller must make sure it is free.
int BaseCep::gravarRua(const QSqlDatabase &db, const QString &log_no, const QString &log_nome, const QString &complemento,
                       const QString &tipo, const QString &uf, const QString &cep, int loc_nu, int bai_nu, int chave)
{
    // After this, 0 can only mean that no key could be drawn, and nothing is inserted.
    if (chave == 0)
        chave = proximoCodigoRua(db);
    if (chave == 0)
        return 0;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "insert into log_logradouro (log_nu_sequencial, ufe_sg, loc_nu_sequencial, log_no, log_nome, "
        "bai_nu_sequencial_ini, cep, log_tipo_logradouro, log_no_sem_acento, log_status_tipo_log, ind_uop, ind_gru, "
        "log_complemento) values (:log_nu, :ufe, :loc_nu, :log_no, :log_nome, :bai_nu, :cep, :tipo, :sem_acento, "
        "'S', 'N', 'N', :compl)"));
    query.bindValue(QStringLiteral(":log_nu"), chave);
    query.bindValue(QStringLiteral(":ufe"), uf);
    query.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    query.bindValue(QStringLiteral(":log_no"), log_no);
    query.bindValue(QStringLiteral(":log_nome"), log_nome);
    query.bindValue(QStringLiteral(":bai_nu"), bai_nu);
    // An empty CEP or type is stored empty, as the column's default, not NULL.
    query.bindValue(QStringLiteral(":cep"), cep.isNull() ? QStringLiteral("") : cep);
    query.bindValue(QStringLiteral(":tipo"), tipo.isNull() ? QStringLiteral("") : tipo);
    // Derived from log_no here, so code that changes log_no elsewhere must renew this column as
    // well.
    query.bindValue(QStringLiteral(":sem_acento"), Utility::StrSemAcento(log_no));
    query.bindValue(QStringLiteral(":compl"), complemento.isNull() ? QStringLiteral("") : complemento);
    if (QueryUtility::exec(query))
        return chave;
    qDebug() << "GravaRua" << query.lastError().text();
    return 0;
}

// Replaces the stored range with the span of the city's streets, so it can narrow the range as
// well as widen it. The streets must be written first.
bool BaseCep::gravarFaixaCidadeDasRuas(const QSqlDatabase &db, int loc_nu)
{
    int ini = 0, fim = 0;
    if (!lerFaixaCidade(db, loc_nu, &ini, &fim))
        return false;
    // With no CEP among the streets, a range already stored is left as it is.
    if (ini == 0 && fim == 0)
        return true;
    QSqlQuery existe(db);
    existe.prepare(QStringLiteral("select count(*) from log_faixa_localidade where loc_nu_sequencial=:loc_nu"));
    existe.bindValue(QStringLiteral(":loc_nu"), loc_nu);
    if (!QueryUtility::exec(existe) || !existe.next()) {
        qDebug() << "gravaFaixaLoc" << existe.lastError().text();
        return false;
    }
    // A count of 0 means the city has no range row yet and one is inserted; otherwise the row is
    // updated.
    return gravarFaixaCidade(db, existe.value(0).toInt() == 0, loc_nu, ini, fim);
}

// The shop's connection, for the screens that register one street or
// neighbourhood at a time.

int BaseCep::proximoCodigoBairro()
{
    // The key is not held for the caller, so the insert should follow soon.
    return proximoCodigoBairro(shopDb());
}

int BaseCep::proximoCodigoRua()
{
    return proximoCodigoRua(shopDb());
}

// Here too, true with both bounds 0 means that no range is stored.
bool BaseCep::lerFaixaBairro(int bai_nu, int *cepmin, int *cepmax)
{
    return lerFaixaBairro(shopDb(), bai_nu, cepmin, cepmax);
}

// modo keeps its meaning: 0 inserts, any other value updates.
bool BaseCep::gravarFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax)
{
    return gravarFaixaBairro(shopDb(), modo, bai_nu, cepmin, cepmax);
}

bool BaseCep::ampliarFaixaBairro(int bai_nu, int cep)
{
    return ampliarFaixaBairro(shopDb(), bai_nu, cep);
}

bool BaseCep::lerFaixaCidade(int loc_nu, int *cepmin, int *cepmax)
{
    return lerFaixaCidade(shopDb(), loc_nu, cepmin, cepmax);
}

bool BaseCep::gravarFaixaCidade(bool insert, int loc_nu, int cepmin, int cepmax)
{
    return gravarFaixaCidade(shopDb(), insert, loc_nu, cepmin, cepmax);
}

// A cep of 0 or less returns true before any query runs.
bool BaseCep::ampliarFaixaCidade(int loc_nu, int cep)
{
    return ampliarFaixaCidade(shopDb(), loc_nu, cep);
}

QString BaseCep::tipoLogradouro(const QString &palavra)
{
    return tipoLogradouro(shopDb(), palavra);
}

int BaseCep::gravarBairro(int loc_nu, const QString &nome, const QString &abreviado, const QString &uf)
{
    return gravarBairro(shopDb(), loc_nu, nome, abreviado, uf);
}

// Pass 0 as chave to have the key drawn on the shop's connection.
int BaseCep::gravarRua(const QString &log_no, const QString &log_nome, const QString &complemento,
                       const QString &tipo, const QString &uf, const QString &cep, int loc_nu, int bai_nu, int chave)
{
    return gravarRua(shopDb(), log_no, log_nome, complemento, tipo, uf, cep, loc_nu, bai_nu, chave);
}

// Call it after the streets are written on this same connection, as the span is read from them.
bool BaseCep::gravarFaixaCidadeDasRuas(int loc_nu)
{
    return gravarFaixaCidadeDasRuas(shopDb(), loc_nu);
}
