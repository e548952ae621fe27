#include "shell/login.h"
#include "shell/myserver.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The shop reads dates and amounts the Brazilian way whatever language
    // the machine was installed in.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Login login;
    login.endProgramOnClose();
    login.show();
    // The LAN server runs for the whole life of the program, logged in or not.
    MyServer server;
    server.startServer1();
    return app.exec();
}
