// A write whose commit went out and whose answer was lost, with no way yet to
// ask the server: it may be recorded or not. The operator is told just that,
// and what to look at before doing it again, never "recorded" nor "error".
#pragma once

class QString;
class QWidget;
class Transaction;

namespace GravacaoIncerta {
// Whether the unit ended neither committed nor refused (ok: what the road
// made of it).
bool incerta(bool ok, const Transaction &t);

// fato: what may have happened ("a conta foi fechada"); confira: where to
// look and before what ("a mesa na lista de mesas antes de fechá-la").
void avisar(QWidget *parent, const QString &titulo, const QString &fato, const QString &confira);
} // namespace GravacaoIncerta
