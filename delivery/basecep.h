// What both street registration screens do alike with the older postcode
// tables: draw the next key of a neighbourhood or street, and read and write
// a neighbourhood's postcode range.
#pragma once

class QSqlQuery;

namespace BaseCep {

// The next free key of log_bairro / log_logradouro; 0 when it could not be read.
int proximoCodigoBairro();
int proximoCodigoRua();

// The neighbourhood's postcode range as whole numbers; 0 and 0 when it has
// none. False only when the statement failed.
[[nodiscard]] bool lerFaixaBairro(int bai_nu, int *cepmin, int *cepmax);
// Inserts (modo 0) or updates the neighbourhood's postcode range.
[[nodiscard]] bool gravarFaixaBairro(int modo, int bai_nu, int cepmin, int cepmax);
// Binds a postcode range as the tables keep it: each end split into its
// five-digit radical and three-digit suffix (:rad_ini, :suf_ini, :rad_fim,
// :suf_fim).
void bindFaixa(QSqlQuery &query, int cepmin, int cepmax);

} // namespace BaseCep
