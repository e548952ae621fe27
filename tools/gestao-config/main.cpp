// Writes "config.conf" for a workstation, with the password scrambled as the
// program expects it. Used by the run script for the private database.
#include "app/connectionfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Copies the command-line options into a ConnectionFile, which then writes itself to the path in
// --file. The exit code is 0 once written; an unreadable password file or a failed write gives 1,
// with the path on stderr.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption file({"f", "file"}, "connection file to write", "path", ConnectionFile::fileName());
    const QCommandLineOption host("host", "database host", "host", "127.0.0.1");
    const QCommandLineOption port("port", "database port", "port", "3306");
    const QCommandLineOption user("user", "database user", "user");
    const QCommandLineOption passwordFile("password-file", "file holding the password", "path");
    const QCommandLineOption database("database", "database name", "name");
    const QCommandLineOption server("servidor", "this workstation is the server");
    parser.addOptions({file, host, port, user, passwordFile, database, server});
    // Ends the program itself on --help or an unknown option, so nothing is written then.
    parser.process(app);

    ConnectionFile conf;
    // Options without a default, such as user and database, come back empty when left out.
    conf.host = parser.value(host);
    conf.port = parser.value(port);
    conf.user = parser.value(user);
    conf.dbname = parser.value(database);
    conf.servidor = parser.isSet(server);
    if (parser.isSet(passwordFile)) {
        QFile pw(parser.value(passwordFile));
        if (!pw.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(pw.fileName()));
            return 1;
        }
        // Trimming drops the file's final newline, but also spaces at either end: " abc \n"
        // becomes "abc".
        conf.password = QString::fromUtf8(pw.readAll()).trimmed();
    }
    if (!conf.write(parser.value(file))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(file)));
        return 1;
    }
    return 0;
}
