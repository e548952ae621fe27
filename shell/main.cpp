#include "shell/login.h"
#include "shell/myserver.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Login login;
    login.show();
    // The LAN server runs for the whole life of the program, logged in or not.
    MyServer server;
    server.startServer1();
    return app.exec();
}
