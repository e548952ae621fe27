/*
 * Starts the program; the QApplication must exist before Login, whose constructor may already show
 * message boxes.
 */
#include "login.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Login login;
    login.show();
    return app.exec();
}
