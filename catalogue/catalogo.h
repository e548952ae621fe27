// The catalogue's coded values, shared by the catalogue screens, the sales
// screen, printing and the online channels.
#pragma once

#include "app/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

class QSqlQueryModel;
class QTableView;

namespace Catalogo {

// Kind of a menu group (menu.tipomenu); groups are selected by a bit test.
namespace Grupo {
enum : int { Menu = 1, Adicional = 2, Opcional = 4, Ingredientes = 8, Observacao = 16 };
}
// Kind masks in use.
namespace Mascara {
enum : int {
    Todos = 31,          // every kind
    Principal = 1,       // what the sales screen sells
    Vendaveis = 7,       // main groups, add-ons and options
    Anexaveis = 22,      // add-ons, options and notes: may be attached to an entry
    SemIngredientes = 23,
    Ingredientes = 8
};
}
QString nomeGrupo(int tipomenu);
inline bool grupoCombina(int tipomenu, int mascara) { return (tipomenu & mascara) != 0; }

// Weekday mask: bit 0 Monday ... bit 6 Sunday.
constexpr int TodosOsDias = 127;
inline int bitDoDia(const QDate &dia) { return 1 << (dia.dayOfWeek() - 1); }
inline bool vendeNoDia(int mascara, const QDate &dia) { return (mascara & bitDoDia(dia)) != 0; }
// "SEG TER ..." of the set bits.
QString diasDaSemana(int mascara);

// Sale mode (preco.vendafrac): the check box "Venda Fracionada" stores the opposite.
namespace Venda {
enum : int { Fracionada = 0, Unidade = 1 };
}
inline int vendafracDoCheckBox(bool fracionada) { return fracionada ? Venda::Fracionada : Venda::Unidade; }

// Printer routing bits carried in item.cean.
namespace Setor {
enum : int { Cliente = 1, Chapa = 2, Cozinha = 4, Bebidas = 8 };
}
// Items created in the menu assembly and by the price import print everywhere.
inline QString roteamentoTodas() { return QStringLiteral("255"); }

// iFood product id of a price row that is not linked.
inline QString semUuid() { return QStringLiteral("-"); }

// The reason a price row cannot be stored as given, or empty when it can: a
// weekday mask of 0 never sells, and a promotion switched on at price 0 sells
// for nothing.
QString validaPrecoVenda(int diasemana, bool promoligado, Money precoVenda);

// A price as the price files hold it: the plain form ("12.50", "0.5"), blanks
// around allowed. Nothing for anything else: a comma, a second dot, a letter.
std::optional<Money> precoDoArquivo(const QString &texto);

// Puts a menu search result (QueryUtility::LeCardapio's columns) in a table:
// the column captions, the price formatted, and only the columns the screen
// shows. The model is set on the table when it is not there yet.
void mostrarCardapio(QSqlQueryModel *modal, QTableView *tableView, std::initializer_list<int> visiveis);

} // namespace Catalogo
