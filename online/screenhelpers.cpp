/*
 * Two prompts shared by the screens: one returns a number typed on a keypad, the other lets a user
 * pass by level or, failing that, by a password dialog.
 */
#include "screenhelpers.h"

#include "globals.h"
#include "messagebox.h"
#include "settings/keypad.h"
#include "settings/password.h"

#include <QtMath>

float Utility::tecladoNum(float valor)
{
    float numero = valor;
    Keypad keypad;
    keypad.SetValues(&numero);
    keypad.setModal(true);
    keypad.exec();
    return qAbs(numero);
}

bool Utility::allowedUser(const QList<int> &niveis, Login *conn, QWidget *parent)
{
    // Levels are combined as bits: 1 and 4 give 5, which a user_tipo of 4 matches. An empty list
    // gives 0, which nobody matches, so the password is asked.
    int mascara = 0;
    for (int nivel : niveis)
        mascara |= nivel;
    if ((user_tipo & mascara) != 0)
        return true;
    PassWord senha(conn, mascara);
    senha.setModal(false);
    senha.exec();
    if (senha.UsuarioPermitido()) {
        TelegramID = senha.TelegramID();
        return true;
    }
    Utility::critical(parent, QStringLiteral("Trocar Usuário"), QStringLiteral("Senha Incorreta"));
    return false;
}
