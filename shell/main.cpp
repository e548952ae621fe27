#include "shell/login.h"
#include "shell/myserver.h"
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The shop reads dates and amounts the Brazilian way whatever language
    // the machine was installed in.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // No dialog opens with its title bar above the screen.
    Utility::manterJanelasNaTela();
    Login login;
    login.endProgramOnClose();
    login.show();
    // The LAN server runs for the whole life of the program, logged in or not.
    MyServer server;
    server.startServer1();
    return app.exec();
}
