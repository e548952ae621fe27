// The account the program sends e-mail from: the SMTP server (implicit TLS,
// port 465 unless set), the sender address, which is also the login, and its
// password. They are settings of this installation in gestao.ini:
// "smtp/servidor", "smtp/porta", "smtp/conta" and "smtp/senha". The password
// is kept scrambled there (one typed in the clear is scrambled at its first
// use) and never shown or logged.
#pragma once

#include <QString>

namespace SmtpConta {
QString servidor();
int porta();
QString conta();
QString senha();
void setSenha(const QString &senha);
// How long the connection and each reply may take ("smtp/timeoutMs").
int timeoutMs();
// Server and sender address are set.
bool configurada();
}
