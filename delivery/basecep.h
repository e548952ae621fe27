// What the street registration screens and the street file import do alike
// with the older postcode tables: draw the next key of a neighbourhood or
// street, read and write the postcode ranges of a neighbourhood and of a
// city, and insert a neighbourhood or a street.
//
// Each runs on the connection it is given: an import that writes many
// streets does it on a connection of its own, in that connection's
// transaction. The forms without one run on the shop's connection.
#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

namespace BaseCep {

// The next free key of log_bairro / log_logradouro; 0 when it could not be read.
int proximoCodigoBairro();
int proximoCodigoBairro(const QSqlDatabase &db);
int proximoCodigoRua();
int proximoCodigoRua(const QSqlDatabase &db);

// The neighbourhood's postcode range as whole numbers; 0 and 0 when it has
// none. False only when the statement failed.
[[nodiscard]] bool lerFaixaBairro(int bai_nu, int *cepmin, int *cepmax);
[[nodiscard]] bool lerFaixaBairro(const QSqlDatabase &db, int bai_nu, int *cepmin, int *cepmax);
// Inserts (modo 0) or updates the neighbourhood's postcode range.
[[nodiscard]] bool gravarFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax);
[[nodiscard]] bool gravarFaixaBairro(const QSqlDatabase &db, int modo, int bai_nu, int cepmin, int cepmax);
// Widens the neighbourhood's range to the CEP, as a new street of it needs:
// written only when the CEP lies outside; a range that holds no CEP yet
// (0 to 0) becomes the CEP alone. A street without CEP (0) widens nothing.
[[nodiscard]] bool ampliarFaixaBairro(int bai_nu, int cep);
[[nodiscard]] bool ampliarFaixaBairro(const QSqlDatabase &db, int bai_nu, int cep);
// Binds a postcode range as the tables keep it: each end split into its
// five-digit radical and three-digit suffix (:rad_ini, :suf_ini, :rad_fim,
// :suf_fim).
void bindFaixa(QSqlQuery &query, int cepmin, int cepmax);

// Smallest and largest CEP of the city's streets that have one (0 and 0 for
// none); false when the statement fails.
[[nodiscard]] bool lerFaixaCidade(int loc_nu, int *cepmin, int *cepmax);
[[nodiscard]] bool lerFaixaCidade(const QSqlDatabase &db, int loc_nu, int *cepmin, int *cepmax);
// Inserts (insert true) or updates the city's postcode range.
[[nodiscard]] bool gravarFaixaCidade(bool insert, int loc_nu, int cepmin, int cepmax);
[[nodiscard]] bool gravarFaixaCidade(const QSqlDatabase &db, bool insert, int loc_nu, int cepmin, int cepmax);
// Widens the city's range to the CEP, as a new street of it needs: written
// only when the CEP lies outside (a first CEP inserts the range).
[[nodiscard]] bool ampliarFaixaCidade(int loc_nu, int cep);
[[nodiscard]] bool ampliarFaixaCidade(const QSqlDatabase &db, int loc_nu, int cep);

// palavra itself when it is a known street type word (log_tipo_logr);
// empty otherwise.
QString tipoLogradouro(const QString &palavra);
QString tipoLogradouro(const QSqlDatabase &db, const QString &palavra);
// "Vila Mariana" gives "V Mariana"; one word stays as it is.
QString abreviarBairro(const QString &nome);

// The new neighbourhood's key; 0 when the insert fails.
[[nodiscard]] int gravarBairro(int loc_nu, const QString &nome, const QString &abreviado, const QString &uf);
[[nodiscard]] int gravarBairro(const QSqlDatabase &db, int loc_nu, const QString &nome, const QString &abreviado,
                               const QString &uf);
// The new street's key; 0 when the insert fails. log_no is the name without
// its type word, log_nome the full name. chave 0 draws the next key; a
// caller writing many streets in one transaction draws once and counts on.
[[nodiscard]] int gravarRua(const QString &log_no, const QString &log_nome, const QString &complemento,
                            const QString &tipo, const QString &uf, const QString &cep, int loc_nu, int bai_nu,
                            int chave = 0);
[[nodiscard]] int gravarRua(const QSqlDatabase &db, const QString &log_no, const QString &log_nome,
                            const QString &complemento, const QString &tipo, const QString &uf, const QString &cep,
                            int loc_nu, int bai_nu, int chave = 0);
// Writes the city's range as its streets' CEPs now span it: updates its
// range rows, or inserts one when it has none. Nothing when no street of
// the city has a CEP.
[[nodiscard]] bool gravarFaixaCidadeDasRuas(int loc_nu);
[[nodiscard]] bool gravarFaixaCidadeDasRuas(const QSqlDatabase &db, int loc_nu);

} // namespace BaseCep
