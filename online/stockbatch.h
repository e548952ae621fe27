// The batch stock consumption of the stock workstation: the order lines not
// taken yet are taken out of the stock of their entries and of the
// ingredients of their recipes, logged in the consumption report tables and
// marked taken, each line once.
#pragma once

class Login;

namespace Utility {

// One batch, in one transaction on conn's connection; a failure rolls it all
// back and the same lines are taken again at the next run.
void atualizaItens(Login *conn);

} // namespace Utility
