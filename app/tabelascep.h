// The national postcode tables come in two layouts: the postal service's
// (the log_ tables, the street database that config tag 63 calls "CEPORG",
// also when the tag is absent) and the newer one (the cepbr_ tables, any
// other value; the shops write "CEPNOVO"). The states, cities,
// neighbourhoods and streets mean the same in both; only the names differ.
// Every statement on them is written once over the names below, and a
// screen takes its layout once, from the tag, when it opens.
#pragma once

#include <QString>

// The keys that walk a city's neighbourhoods by name and each one's streets
// by name, in both layouts (the same names in the tables of each): the
// customer dialog's street list reads its first rows by them.
#define GESTAO_CHAVE_BAIRROS_CIDADE "idx_bairro_cidade_nome"
#define GESTAO_CHAVE_RUAS_CIDADE "idx_rua_cidade_bairro"

struct TabelasCep {
    // The cepbr_ layout.
    bool nova = false;

    // Tables and qualified columns. Statements take names from these two
    // fixed lists only, never from a caller's text.
    const char *estados;
    const char *estadoNome;
    const char *estadoUf;
    const char *cidades;
    const char *cidadeChave;
    const char *cidadeNome;
    const char *cidadeUf;
    const char *bairros;
    const char *bairroChave;
    const char *bairroNome;
    const char *bairroCidade;
    const char *ruas;
    // The street's key: log_nu_sequencial, or the postcode itself.
    const char *ruaChave;
    const char *ruaTipo;
    // The name without its type word, and the full name as the form shows it.
    const char *ruaNome;
    const char *ruaNomeCompleto;
    const char *ruaBairro;
    const char *ruaCidade;
    const char *ruaCep;

    static const TabelasCep &correios();
    static const TabelasCep &cepbr();
    // The layout that the value of config tag 63 names.
    static const TabelasCep &daConfig(const QString &valorTag);

    // The statement modelo with each {name} of the lists above replaced by
    // this layout's table or column (so "{cidadeNome}" gives
    // "log_localidade.loc_nosub" or "cepbr_cidade.cidade").
    QString sql(const QString &modelo) const;
};
