// The public postcode lookup service: a street by its CEP, or the streets of
// a city whose name holds a text. The answer is waited for in a local event
// loop, at most the installation's lookup time, and never while a database
// transaction is open (the wait would hold the shop's tables).
#pragma once

#include <QJsonDocument>
#include <QString>

namespace ConsultaCep {

enum class Resultado {
    Ok,         // an answer in JSON
    SemResposta, // nothing came within the time limit
    Recusada,   // the service refused (an HTTP error) or could not be reached
    Invalida,   // an answer that is no JSON
    Bloqueada   // not asked: a transaction is open
};

struct Resposta {
    Resultado resultado = Resultado::Recusada;
    QJsonDocument json;
};

// "/ws/<cep>/json"
QString caminhoCep(const QString &cep);
// "/ws/<uf>/<cidade>/<texto>/json", each value one percent-encoded segment.
QString caminhoTexto(const QString &uf, const QString &cidade, const QString &texto);

// GET of the path at the service's base address.
Resposta consultar(const QString &caminho);

} // namespace ConsultaCep
