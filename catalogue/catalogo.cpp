#include "catalogue/catalogo.h"

QString Catalogo::nomeGrupo(int tipomenu)
{
    switch (tipomenu) {
    case Grupo::Menu: return QStringLiteral("Menu");
    case Grupo::Adicional: return QStringLiteral("Adicional");
    case Grupo::Opcional: return QStringLiteral("Opcional");
    case Grupo::Ingredientes: return QStringLiteral("Ingredientes");
    case Grupo::Observacao: return QStringLiteral("Observação");
    }
    return QString();
}

QString Catalogo::diasDaSemana(int mascara)
{
    static const char *const nomes[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    QStringList out;
    for (int i = 0; i < 7; ++i)
        if (mascara & (1 << i))
            out << QLatin1String(nomes[i]);
    return out.join(QLatin1Char(' '));
}

QString Catalogo::validaPrecoVenda(int diasemana, bool promoligado, double precoVenda)
{
    if ((diasemana & TodosOsDias) == 0)
        return QStringLiteral("Selecione ao menos um dia da semana para a venda deste item.");
    if (promoligado && precoVenda <= 0)
        return QStringLiteral("Promoção ligada com preço zero: informe o preço promocional.");
    return QString();
}
