// The batch stock consumption of the stock workstation: the order lines stored
// since the last batch are taken out of the stock of their entries and of the
// ingredients of their recipes, and logged in the consumption report tables.
#pragma once

class Login;

namespace Utility {

// One batch, in one transaction on conn's connection; a failure rolls it all
// back and the same lines are taken again at the next run.
void atualizaItens(Login *conn);

} // namespace Utility
