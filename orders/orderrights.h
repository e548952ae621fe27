// Rights checks of the order dialogs, read from the database at the moment of
// the action rather than from what the login cached.
#pragma once

namespace OrderRights {

// The role bits of an active user as the database holds them now; 0 when the
// user is unknown or inactive.
int papelAtual(int idUsuario);

} // namespace OrderRights
