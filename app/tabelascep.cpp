/*
 * Turns statement templates with {name} keys into SQL for one of two postcode table layouts.
 * daConfig() picks the layout from a config value; correios() and cepbr() build theirs on first
 * use and return references to static objects, so callers may keep them. sql() scans the template
 * from left to right, finds each key in kNomes and copies the matching text of its own object,
 * which lets one template serve both layouts.
 */
#include "app/tabelascep.h"

#include "app/configtags.h"
#include "app/queryutility.h"

#include <QDebug>

namespace {

// The pointer to member names a field without an object, so one list of keys works for both
// layouts; sql() supplies the object.
struct Nome {
    const char *chave;
    const char *TabelasCep::*membro;
};

// A new name in TabelasCep needs a row here too, or sql() leaves its {key} unreplaced. nova is a
// flag, not text, and has no row.
const Nome kNomes[] = {
    {"estados", &TabelasCep::estados},
    {"estadoNome", &TabelasCep::estadoNome},
    {"estadoUf", &TabelasCep::estadoUf},
    {"cidades", &TabelasCep::cidades},
    {"cidadeChave", &TabelasCep::cidadeChave},
    {"cidadeNome", &TabelasCep::cidadeNome},
    {"cidadeUf", &TabelasCep::cidadeUf},
    {"bairros", &TabelasCep::bairros},
    {"bairroChave", &TabelasCep::bairroChave},
    {"bairroNome", &TabelasCep::bairroNome},
    {"bairroCidade", &TabelasCep::bairroCidade},
    {"ruas", &TabelasCep::ruas},
    {"ruaChave", &TabelasCep::ruaChave},
    {"ruaTipo", &TabelasCep::ruaTipo},
    {"ruaNome", &TabelasCep::ruaNome},
    {"ruaNomeCompleto", &TabelasCep::ruaNomeCompleto},
    {"ruaBairro", &TabelasCep::ruaBairro},
    {"ruaCidade", &TabelasCep::ruaCidade},
    {"ruaCep", &TabelasCep::ruaCep},
};

} // namespace

const TabelasCep &TabelasCep::correios()
{
    // Values fill the members by position, in the order of the struct. After the first they share
    // one type, so the compiler cannot notice two that are swapped.
    static const TabelasCep t{false,
                              "log_faixa_uf",
                              "log_faixa_uf.ufe_no",
                              "log_faixa_uf.ufe_sg",
                              "log_localidade",
                              "log_localidade.loc_nu_sequencial",
                              "log_localidade.loc_nosub",
                              "log_localidade.ufe_sg",
                              "log_bairro",
                              "log_bairro.bai_nu_sequencial",
                              "log_bairro.bai_no",
                              "log_bairro.loc_nu_sequencial",
                              "log_logradouro",
                              "log_logradouro.log_nu_sequencial",
                              "log_logradouro.log_tipo_logradouro",
                              "log_logradouro.log_no",
                              "log_logradouro.log_nome",
                              "log_logradouro.bai_nu_sequencial_ini",
                              "log_logradouro.loc_nu_sequencial",
                              "log_logradouro.cep"};
    return t;
}

const TabelasCep &TabelasCep::cepbr()
{
    // The postcode column serves as both ruaChave and ruaCep. ruaNomeCompleto is an expression
    // here, so a statement can select or compare it but not assign to it.
    static const TabelasCep t{true,
                              "cepbr_estado",
                              "cepbr_estado.estado",
                              "cepbr_estado.uf",
                              "cepbr_cidade",
                              "cepbr_cidade.id_cidade",
                              "cepbr_cidade.cidade",
                              "cepbr_cidade.uf",
                              "cepbr_bairro",
                              "cepbr_bairro.id_bairro",
                              "cepbr_bairro.bairro",
                              "cepbr_bairro.id_cidade",
                              "cepbr_endereco",
                              "cepbr_endereco.cep",
                              "cepbr_endereco.tipo_logradouro",
                              "cepbr_endereco.logradouro",
                              "concat(cepbr_endereco.tipo_logradouro,' ',cepbr_endereco.logradouro)",
                              "cepbr_endereco.id_bairro",
                              "cepbr_endereco.id_cidade",
                              "cepbr_endereco.cep"};
    return t;
}

const TabelasCep &TabelasCep::daConfig(const QString &valorTag)
{
    // The comparison is exact and case-sensitive: "ceporg" would select cepbr().
    return valorTag.isEmpty() || valorTag == QLatin1String("CEPORG") ? correios() : cepbr();
}

QString TabelasCep::sql(const QString &modelo) const
{
    QString out;
    out.reserve(modelo.size() * 2);
    int i = 0;
    while (i < modelo.size()) {
        const int abre = modelo.indexOf(QLatin1Char('{'), i);
        if (abre < 0) {
            out += modelo.midRef(i);
            break;
        }
        // For "select {cidadeNome} from x" abre is 7 and fecha 18, so the key is the 10 characters
        // from 8 and the scan resumes at 19.
        const int fecha = modelo.indexOf(QLatin1Char('}'), abre);
        out += modelo.midRef(i, abre - i);
        // An opening brace with no closing one ends the scan, and the rest is copied unchanged.
        if (fecha < 0) {
            out += modelo.midRef(abre);
            break;
        }
        const QStringRef chave = modelo.midRef(abre + 1, fecha - abre - 1);
        bool achou = false;
        for (const Nome &n : kNomes) {
            if (chave == QLatin1String(n.chave)) {
                out += QLatin1String(this->*(n.membro));
                achou = true;
                break;
            }
        }
        // A name outside the list is a slip in the program's own text:
        // left as it is, the server refuses the statement.
        if (!achou) {
            qWarning() << "TabelasCep: nome desconhecido" << chave;
            out += modelo.midRef(abre, fecha - abre + 1);
        }
        i = fecha + 1;
    }
    return out;
}
