/*
 * Checks what the screens build on: the status and payment names, the scrambler for stored
 * passwords, the connection and settings files with their access rights, the login, and the config
 * and delete helpers. One test database is opened for the whole run, while init() makes a
 * temporary folder current and removes the connection file before each test. A test that needs
 * that file therefore writes it first, with the password scrambled on the fourth line, and reads
 * it back through ConnectionFile, the DataBase dialog or Login. Tests that change settings point
 * GESTAO_INI at a file of their own. Logins share the database connection with later tests, so it
 * must end up on the test database again.
 */
#include "app/connectionfile.h"
#include "app/database.h"
#include "app/globals.h"
#include "app/installsettings.h"
#include "app/queryutility.h"
#include "app/simplecrypt.h"
#include "shell/login.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/testdatabase.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TestFoundation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nameTables_data();
    void nameTables();

    void scramblerRoundTrip_data();
    void scramblerRoundTrip();
    void scramblerLayout();
    void scramblerRejectsTampering();
    void scramblerWithoutKey();
    void storedValuesInTheClear_data();
    void storedValuesInTheClear();

    void connectionFile_data();
    void connectionFile();
    void connectionFileMissing();
    void connectionFileOwnerOnly();
    void secretFilesAreTheOwners_data();
    void secretFilesAreTheOwners();
    void settingsFolderMadeForTheOwner();
    void scramblerKeyIsASetting();
    void dialogRoundTrip();

    void connectsToServer();
    void emptyDatabaseNameFails();
    void reopeningKeepsScreensWorking();

    void configTags();
    void tabDefaultPerHost();

    void deleteIdTable();
    void deleteListIdTable();
    void deleteRefusesOtherNames();

private:
    void writeFile(const QStringList &lines, bool finalNewline);
    TestDatabase m_db;
    // Serves as the working directory during each test, and is deleted with its contents when the
    // test object goes.
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

void TestFoundation::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(m_db.lastError()));
    QVERIFY(m_dir.isValid());
}

void TestFoundation::init()
{
    m_oldCwd = QDir::currentPath();
    // The folder changes before the remove, so that a relative file name is looked up in the
    // temporary folder and not where the test was started.
    QDir::setCurrent(m_dir.path());
    QFile::remove(ConnectionFile::fileName());
}

void TestFoundation::cleanup()
{
    // Qt Test runs cleanup() after a failed test too, so the old working directory comes back in
    // each case, before m_dir is deleted.
    QDir::setCurrent(m_oldCwd);
}

// Writes the connection file line by line. join() puts no line break after the last line, so
// finalNewline decides whether the file ends in one, and the tests use both forms. The file is
// closed when f goes out of scope, so a reader may open it right after the call.
void TestFoundation::writeFile(const QStringList &lines, bool finalNewline)
{
    QFile f(ConnectionFile::fileName());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    if (finalNewline)
        f.write("\n");
}

void TestFoundation::nameTables_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("payment");
    QTest::newRow("256 is CARNE") << 256 << "CARNE" << "";
    // The same number means different things in the two tables: 128 is INTEGRAÇÂO as a status but
    // CARNE as a payment, while CARNE as a status is 256.
    QTest::newRow("128 is INTEGRAÇÂO") << 128 << "INTEGRAÇÂO" << "CARNE";
    QTest::newRow("online queue mask") << 32384 << "CANC IFOOD" << "";
    QTest::newRow("4 is CHEQUE") << 4 << "PRONTO" << "CHEQUE";
    QTest::newRow("2 is CARTÃO") << 2 << "COZINHA" << "CARTÃO";
    // 3 contains the bit of 2, which has a name in both tables, yet it gets none: the whole value
    // is looked up, and an unlisted one gives an empty text.
    QTest::newRow("unknown") << 3 << "" << "";
}

void TestFoundation::nameTables()
{
    QFETCH(int, value);
    QFETCH(QString, status);
    QFETCH(QString, payment);
    QCOMPARE(statusText(value), status);
    QCOMPARE(pagtoText(value), payment);
    // 256 stands before 128, so the list is not sorted by value and must not be searched as if it
    // were.
    QCOMPARE(ind_status.indexOf(256), 7);
    QCOMPARE(ind_status.indexOf(128), 9);
    QCOMPARE(funcao.value(6), QStringLiteral("GARÇOM"));
    // Each list of names must be as long as its list of values. An entry added to only one of them
    // fails here.
    QCOMPARE(str_status.size(), ind_status.size());
    QCOMPARE(modo_pag.size(), pagto.size());
}

void TestFoundation::scramblerRoundTrip_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("protection");
    QTest::addColumn<QString>("text");
    // 33 characters repeated 20 times give 660, a text that compresses well, in contrast to the
    // short one.
    const QString longText = QString(QStringLiteral("servidor:loja:usuario:senha:3306:")).repeated(20);
    // Three compression modes, three kinds of protection and three texts make 27 rows. The é in
    // the short text also checks that characters outside ASCII survive the way through bytes.
    for (int c : {int(SimpleCrypt::CompressionAuto), int(SimpleCrypt::CompressionAlways), int(SimpleCrypt::CompressionNever)})
        for (int p : {int(SimpleCrypt::ProtectionNone), int(SimpleCrypt::ProtectionChecksum), int(SimpleCrypt::ProtectionHash)}) {
            QTest::addRow("c%d p%d short", c, p) << c << p << QStringLiteral("sénha1");
            QTest::addRow("c%d p%d long", c, p) << c << p << longText;
            QTest::addRow("c%d p%d empty", c, p) << c << p << QString();
        }
}

void TestFoundation::scramblerRoundTrip()
{
    QFETCH(int, compression);
    QFETCH(int, protection);
    QFETCH(QString, text);
    SimpleCrypt crypt(418273);
    crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
    crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
    const QString a = crypt.encryptToString(text);
    // The same text is encrypted twice and each result must decrypt. The two are not compared with
    // each other, so the test does not require them to be equal or different.
    const QString b = crypt.encryptToString(text);
    QCOMPARE(crypt.decryptToString(a), text);
    QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoError);
    QCOMPARE(crypt.decryptToString(b), text);
    // Padded Base64 has a length divisible by four.
    QCOMPARE(a.size() % 4, 0);
}

void TestFoundation::scramblerLayout()
{
    // Eight different bytes in the key make a wrong byte order visible, which a key of equal bytes
    // would hide.
    SimpleCrypt crypt(0x0102030405060708ULL);
    // The empty text: version, flags (checksum), lead byte and the CRC of nothing.
    const QByteArray empty = crypt.encryptToByteArray(QByteArray());
    QCOMPARE(empty.size(), 5);
    QCOMPARE(int(empty.at(0)), 3);
    QCOMPARE(int(empty.at(1)), int(SimpleCrypt::CryptoFlagChecksum));

    // A short password stays uncompressed under the automatic mode.
    const QByteArray shortOne = crypt.encryptToByteArray(QByteArray("abc"));
    // The flags byte equals the checksum flag exactly, so no compression flag is set. The length
    // agrees: 2 bytes of header, 1 lead byte, 2 of CRC and the 3 letters, 8 in all.
    QCOMPARE(int(shortOne.at(1)), int(SimpleCrypt::CryptoFlagChecksum));
    QCOMPARE(shortOne.size(), 2 + 1 + 2 + 3);

    // Undo the chain by hand: the layout is lead byte, CRC (big endian), payload.
    QByteArray block = shortOne.mid(2);
    QByteArray plain(block.size(), 0);
    char previous = 0;
    // Must be the same number as the key given to crypt above, because the loop below decodes
    // without the class.
    const quint64 key = 0x0102030405060708ULL;
    for (int p = 0; p < block.size(); ++p) {
        // Each stored byte is the clear byte XORed with a key byte and with the stored byte before
        // it, so the same XOR undoes it. The key is used from its lowest byte up: p = 0 takes
        // 0x08, p = 1 takes 0x07, and the letter a at p = 3 takes 0x05.
        plain[p] = char(block.at(p) ^ char((key >> (8 * (p % 8))) & 0xFF) ^ previous);
        // Has to be the stored byte, not the decoded one, because the chain runs over the
        // scrambled text.
        previous = block.at(p);
    }
    QCOMPARE(plain.mid(3), QByteArray("abc"));
    // The CRC covers only the clear letters, without the lead byte, and has its high byte at
    // position 1 and its low byte at position 2.
    const quint16 crc = qChecksum("abc", 3);
    QCOMPARE(quint8(plain.at(1)), quint8(crc >> 8));
    QCOMPARE(quint8(plain.at(2)), quint8(crc & 0xFF));
}

void TestFoundation::scramblerRejectsTampering()
{
    SimpleCrypt crypt(418273);
    const QByteArray good = crypt.encryptToByteArray(QByteArray("segredo"));
    // Starts behind version, flags and lead byte, at the CRC, and goes on through the payload. A
    // changed stored byte spoils its own clear byte and, through the chain, the following one, so
    // the checksum no longer fits.
    for (int i = 3; i < good.size(); ++i) {
        QByteArray bad = good;
        bad[i] = char(bad.at(i) ^ 0x10);
        QVERIFY(crypt.decryptToByteArray(bad).isEmpty());
        QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }
    QVERIFY(crypt.decryptToString(QStringLiteral("not base64 of anything")).isEmpty());
    QByteArray wrongVersion = good;
    // The valid version is 3, as scramblerLayout() shows. Any other must be reported as an unknown
    // version and not as damaged data.
    wrongVersion[0] = 2;
    QVERIFY(crypt.decryptToByteArray(wrongVersion).isEmpty());
    QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
    // Another key does not read it.
    SimpleCrypt other(123456);
    // Asks only that the clear text does not come out, and leaves open which error a wrong key
    // reports.
    QVERIFY(other.decryptToByteArray(good) != QByteArray("segredo"));
}

void TestFoundation::scramblerWithoutKey()
{
    SimpleCrypt crypt;
    QVERIFY(crypt.encryptToByteArray(QByteArray("x")).isEmpty());
    QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoKeySet);
    // The length 5 must be given because the bytes contain zeros, at which the constructor without
    // a length would stop. The block starts with the valid version 3 and is as long as an
    // encrypted empty text, but the error expected is the missing key.
    QVERIFY(crypt.decryptToByteArray(QByteArray("\x03\x02\x00\x00\x00", 5)).isEmpty());
    QCOMPARE(crypt.lastError(), SimpleCrypt::ErrorNoKeySet);
}

void TestFoundation::storedValuesInTheClear_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("clear") << "minhasenha" << "minhasenha";
    QTest::newRow("short clear") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
    // Scrambled with the installation's key, which revealStored() needs to find again. The rows
    // above are not scrambled and must come back unchanged, even the empty one.
    QTest::newRow("scrambled") << SimpleCrypt::installation().encryptToString(QStringLiteral("guest")) << "guest";
}

void TestFoundation::storedValuesInTheClear()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(SimpleCrypt::revealStored(stored), expected);
}

void TestFoundation::connectionFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("servidor");
    // The file's order is host, port, user, scrambled password, database name and, if present, the
    // role.
    const QString pw = SimpleCrypt::installation().encryptToString(QStringLiteral("pw"));
    // Without a sixth line the station counts as a client. SERVIDOR makes it a server in upper or
    // lower case.
    QTest::newRow("five lines: client") << QStringList{"db.local", "3307", "caixa", pw, "loja"} << false;
    QTest::newRow("server") << QStringList{"db.local", "3307", "caixa", pw, "loja", "SERVIDOR"} << true;
    QTest::newRow("server lower case") << QStringList{"db.local", "3307", "caixa", pw, "loja", "servidor"} << true;
    QTest::newRow("client") << QStringList{"db.local", "3307", "caixa", pw, "loja", "CLIENTE"} << false;
}

void TestFoundation::connectionFile()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, servidor);
    // Without a final newline the last line, here the database name or the role, ends with the
    // file and must still be read whole.
    writeFile(lines, false);
    ConnectionFile file;
    QVERIFY(file.read());
    QCOMPARE(file.host, QStringLiteral("db.local"));
    QCOMPARE(file.port, QStringLiteral("3307"));
    QCOMPARE(file.user, QStringLiteral("caixa"));
    QCOMPARE(file.password, QStringLiteral("pw"));
    QCOMPARE(file.dbname, QStringLiteral("loja"));
    QCOMPARE(file.servidor, servidor);
}

void TestFoundation::connectionFileMissing()
{
    // init() has removed the file, so read() must fail, and a failed read must not touch values
    // already set.
    ConnectionFile file;
    file.host = QStringLiteral("kept");
    QVERIFY(!file.read());
    QCOMPARE(file.host, QStringLiteral("kept"));

    // A damaged password line gives an empty password.
    writeFile({"h", "1", "u", "%%%garbage%%%", "d"}, true);
    // The read as a whole still succeeds: a password that cannot be unscrambled is no reason to
    // reject the other four lines.
    QVERIFY(file.read());
    QVERIFY(file.password.isEmpty());
}

void TestFoundation::connectionFileOwnerOnly()
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // On Unix Qt reports the owner's rights twice, as Owner and as User bits. The mask keeps only
    // User, Group and Other, so the result can be compared exactly with read and write for the
    // user.
    const auto perms = [](const QString &path) {
        return QFileInfo(path).permissions()
            & (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
               | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
               | QFileDevice::ExeOther);
    };
    // An older file, readable by everyone, is rewritten as the owner's alone.
    writeFile({"h", "1", "u", "x", "d"}, false);
    QFile::setPermissions(ConnectionFile::fileName(), owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ConnectionFile conf;
    conf.host = QStringLiteral("db.local");
    conf.password = QStringLiteral("segredo");
    QVERIFY(conf.write());
    QCOMPARE(perms(ConnectionFile::fileName()), QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The second write meets a file that is already closed to others, and must leave it so.
    QVERIFY(conf.write());
    QCOMPARE(perms(ConnectionFile::fileName()), QFileDevice::ReadUser | QFileDevice::WriteUser);

    // The run command writes it with the configuration tool.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/gestao-config/gestao-config");
    QVERIFY(QFile::exists(tool));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.conf"));
    QFile pw(dir.filePath(QStringLiteral("pw")));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write("segredo");
    // Closing writes the buffered password to disk; the tool is a separate process and would
    // otherwise find an empty file.
    pw.close();
    // The first run creates the file and the second replaces it. Both must succeed and end with
    // the same rights.
    for (int vez = 0; vez < 2; ++vez) {
        QProcess p;
        p.start(tool, {QStringLiteral("--file"), path, QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("--port"), QStringLiteral("3306"), QStringLiteral("--user"), QStringLiteral("gestao"),
                       QStringLiteral("--password-file"), pw.fileName(), QStringLiteral("--database"), QStringLiteral("gestao")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(perms(path), QFileDevice::ReadUser | QFileDevice::WriteUser);
    }
}

namespace {
// Reduces the rights to the User, Group and Other bits, so that the tests below can compare them
// exactly.
QFileDevice::Permissions rights(const QString &path)
{
    return QFileInfo(path).permissions()
        & (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
           | QFileDevice::ExeOther);
}

const QFileDevice::Permissions kEveryoneReads = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Points gestao.ini at a file of the test while it lives.
class IniFile
{
public:
    // The old value is kept for the destructor, so the object has to live as long as the test
    // reads or writes settings.
    explicit IniFile(const QString &path) : m_old(qgetenv("GESTAO_INI"))
    {
        qputenv("GESTAO_INI", QFile::encodeName(path));
    }
    ~IniFile()
    {
        // qgetenv gives an empty array for an unset variable and for an empty one, so in both
        // cases the variable is removed at the end.
        if (m_old.isEmpty())
            qunsetenv("GESTAO_INI");
        else
            qputenv("GESTAO_INI", m_old);
    }

private:
    QByteArray m_old;
};
} // namespace

// The files that hold the installation's secrets are their owner's alone
// (0600) after the program writes them, and an older one readable by
// everyone is closed when the program starts and reads it.
void TestFoundation::secretFilesAreTheOwners_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("config.conf read at start") << "login";
    QTest::newRow("gestao.ini written new") << "novo";
    QTest::newRow("gestao.ini of everyone rewritten") << "regravado";
    QTest::newRow("gestao.ini of everyone read at start") << "lido";
}

void TestFoundation::secretFilesAreTheOwners()
{
    QFETCH(QString, como);
    const QString ini = QDir(m_dir.path()).filePath(QStringLiteral("gestao.ini"));
    QFile::remove(ini);
    // Declared before the first use of the settings; until then they would go to the file named by
    // the environment outside the test.
    IniFile usando(ini);
    const QFileDevice::Permissions soDono = QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (como == QLatin1String("login")) {
        MessageRecorder boxes;
        QVERIFY(m_db.writeConnectionFile(QDir::currentPath()));
        QVERIFY(QFile::setPermissions(ConnectionFile::fileName(), kEveryoneReads));
        // The constructor alone reads the connection file and opens the database, and the file's
        // rights must have been narrowed by then.
        Login login;
        QVERIFY(login.mydb.isOpen());
        QCOMPARE(rights(ConnectionFile::fileName()), soDono);
        return;
    }
    // The row "novo" skips this block, so the file does not exist and setValue() has to create it.
    if (como != QLatin1String("novo")) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[scrambler]\nkey=123456\n");
        f.close();
        QVERIFY(QFile::setPermissions(ini, kEveryoneReads));
        // Confirms that others really can read the file before the program touches it; otherwise
        // the last check could pass although nothing was closed.
        QCOMPARE(rights(ini) & QFileDevice::ReadOther, QFileDevice::ReadOther);
    }
    if (como == QLatin1String("lido")) {
        // What the start reads first: the scrambler's key.
        QCOMPARE(SimpleCrypt::installationKey(), quint64(123456));
    } else {
        InstallSettings::setValue(QStringLiteral("smtp/senha"), QStringLiteral("embaralhada"));
        QCOMPARE(InstallSettings::value(QStringLiteral("smtp/senha")).toString(), QStringLiteral("embaralhada"));
        // Writing one setting must keep the others: the key put into the file beforehand is still
        // 123456.
        if (como == QLatin1String("regravado"))
            QCOMPARE(SimpleCrypt::installationKey(), quint64(123456));
    }
    QCOMPARE(rights(ini), soDono);
}

// A folder the settings need is made the owner's alone; one that exists
// (the program's own, say) keeps its rights.
void TestFoundation::settingsFolderMadeForTheOwner()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QFileDevice::Permissions outros =
        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // QTemporaryDir makes its folder for the owner alone, so it is opened to others first. Only
    // then can the last check tell whether the program changed an existing folder.
    QVERIFY(QFile::setPermissions(dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | outros));
    // Two levels are missing, estacao and caixa1, and both must be made with the owner's rights,
    // not just the inner one.
    const QString ini = dir.filePath(QStringLiteral("estacao/caixa1/gestao.ini"));
    IniFile usando(ini);
    InstallSettings::setValue(QStringLiteral("cep/timeoutMs"), 4000);
    QCOMPARE(InstallSettings::cepTimeoutMs(), 4000);
    const QFileDevice::Permissions pastaDoDono = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QCOMPARE(rights(dir.filePath(QStringLiteral("estacao"))), pastaDoDono);
    QCOMPARE(rights(dir.filePath(QStringLiteral("estacao/caixa1"))), pastaDoDono);
    QCOMPARE(rights(ini), QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(rights(dir.path()), QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | outros);
}

// The scrambler's key is the installation's setting, with the key of earlier
// installations as its default.
void TestFoundation::scramblerKeyIsASetting()
{
    const QString ini = QDir(m_dir.path()).filePath(QStringLiteral("chave.ini"));
    QFile::remove(ini);
    IniFile usando(ini);
    // The settings file does not exist yet, so this is the case without a setting.
    QCOMPARE(SimpleCrypt::installationKey(), SimpleCrypt::defaultKey());
    // Must be encrypted before the key changes, as it stands for a value stored under the default
    // key.
    const QString antiga = SimpleCrypt::installation().encryptToString(QStringLiteral("segredo"));
    InstallSettings::setValue(QStringLiteral("scrambler/key"), QStringLiteral("987654"));
    // The new key applies at once, in the same process, so the key is not held from the earlier
    // call.
    QCOMPARE(SimpleCrypt::installationKey(), quint64(987654));
    const QString nova = SimpleCrypt::installation().encryptToString(QStringLiteral("segredo"));
    QCOMPARE(SimpleCrypt::installation().decryptToString(nova), QStringLiteral("segredo"));
    QCOMPARE(SimpleCrypt(987654).decryptToString(nova), QStringLiteral("segredo"));
    // Changing the setting does not convert what is already stored: the earlier value is read with
    // the default key, the new one with 987654.
    QCOMPARE(SimpleCrypt(SimpleCrypt::defaultKey()).decryptToString(antiga), QStringLiteral("segredo"));
}

void TestFoundation::dialogRoundTrip()
{
    // Five lines without a role, so the dialog must show the server box unticked and add the role
    // when it saves.
    writeFile({"10.0.0.5", "3306", "caixa", SimpleCrypt::installation().encryptToString(QStringLiteral("s3")), "loja"}, false);
    QByteArray first;
    {
        DataBase dialog;
        auto *servidor = dialog.findChild<QCheckBox *>(QStringLiteral("checkBox_servidor"));
        QVERIFY(!servidor->isChecked());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->text(), QStringLiteral("s3"));
        QMetaObject::invokeMethod(&dialog, "on_pushButton_gravar_clicked");
    }
    QFile f(ConnectionFile::fileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    first = f.readAll();
    f.close();
    const QList<QByteArray> lines = first.split('\n');
    // Six parts mean five line breaks and none after CLIENTE, since a final one would give a
    // seventh, empty part.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(5), QByteArray("CLIENTE"));
    QVERIFY(lines.at(3) != "s3");
    {
        DataBase dialog;
        QMetaObject::invokeMethod(&dialog, "on_pushButton_gravar_clicked");
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> again = f.readAll().split('\n');
    for (int i : {0, 1, 2, 4, 5})
        QCOMPARE(again.at(i), lines.at(i));
    ConnectionFile conf;
    QVERIFY(conf.read());
    QCOMPARE(conf.password, QStringLiteral("s3"));
}

void TestFoundation::connectsToServer()
{
    MessageRecorder boxes;
    QVERIFY(m_db.writeConnectionFile(QDir::currentPath()));
    Login login;
    QVERIFY(login.mydb.isOpen());
    QCOMPARE(login.database_dbname, m_db.databaseName());
    QCOMPARE(boxes.count(), 0);
    // A query without a connection name runs on Qt's default connection, so that one must work
    // after the login, not only login.mydb.
    QSqlQuery q;
    QVERIFY(q.exec(QStringLiteral("select 1")));
}

void TestFoundation::emptyDatabaseNameFails()
{
    MessageRecorder boxes;
    // dbname is never set and stays empty, while the server and the account are valid, so the
    // missing name is what makes connOpen() fail.
    ConnectionFile conf;
    conf.host = TestDatabase::host();
    conf.port = QString::number(TestDatabase::port());
    conf.user = TestDatabase::user();
    conf.password = TestDatabase::password();
    QVERIFY(conf.write());
    Login login;
    QVERIFY(!login.connOpen());
    QVERIFY(boxes.titles().contains(QStringLiteral("Erro para conexão de DataBase")));
    QVERIFY(boxes.titles().contains(QStringLiteral("Banco de Dados")));
    // Give the test database back to the rest of the tests.
    QVERIFY(m_db.writeConnectionFile(QDir::currentPath()));
    // The same Login object now succeeds, so connOpen() reads the file anew and an earlier failure
    // does not stick.
    QVERIFY(login.connOpen());
}

void TestFoundation::reopeningKeepsScreensWorking()
{
    MessageRecorder boxes;
    QVERIFY(m_db.writeConnectionFile(QDir::currentPath()));
    Login first;
    QSqlQueryModel model;
    QSqlQuery q;
    q.exec(QStringLiteral("select tag from config"));
    // The model keeps a query on the connection opened by first. Building second must neither
    // close that connection nor raise a message.
    model.setQuery(q);
    Login second; // a further connection object, as the main dialog builds
    QVERIFY(second.mydb.isOpen());
    QVERIFY(QSqlQuery().exec(QStringLiteral("select 1")));
    QVERIFY(first.mydb.isOpen());
    QCOMPARE(boxes.count(), 0);
}

void TestFoundation::configTags()
{
    m_db.clear({QStringLiteral("config")});
    // Filled beforehand to show that a missing tag empties the output as well as returning 0.
    QString valor = QStringLiteral("junk");
    QCOMPARE(QueryUtility::LerConfig(ConfigTag::MsgTicket, &valor), 0);
    QVERIFY(valor.isEmpty());
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MsgTicket, QStringLiteral("Volte sempre")));
    const int id = QueryUtility::LerConfig(ConfigTag::MsgTicket, &valor);
    QVERIFY(id > 0);
    QCOMPARE(valor, QStringLiteral("Volte sempre"));
    QVERIFY(QueryUtility::GravarConfig(ConfigTag::MsgTicket, QStringLiteral("Obrigado")));
    // The same id after the second save means that the row was updated, not deleted and inserted
    // again. The count below confirms a single row for the tag.
    QCOMPARE(QueryUtility::LerConfig(ConfigTag::MsgTicket, &valor), id);
    QCOMPARE(valor, QStringLiteral("Obrigado"));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from config where tag=50")).toInt(), 1);
}

void TestFoundation::tabDefaultPerHost()
{
    m_db.clear({QStringLiteral("config")});
    // With nothing stored for the host the answer is 1. Since 0 is a valid tab, as caixa1 shows
    // below, it cannot serve as the sign for nothing stored.
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("caixa")), 1);
    QVERIFY(QueryUtility::GravarTabDefault(2, QStringLiteral("caixa")));
    // The name caixa1 begins with caixa, so a comparison by prefix would mix up the two hosts.
    QVERIFY(QueryUtility::GravarTabDefault(0, QStringLiteral("caixa1")));
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("caixa")), 2);
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("caixa1")), 0);
    QVERIFY(QueryUtility::GravarTabDefault(1, QStringLiteral("caixa")));
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("caixa")), 1);
    QCOMPARE(QueryUtility::LerTabDefault(QStringLiteral("caixa1")), 0);
    // Three saves for two hosts leave two rows under the same tag: the second save for caixa
    // replaced its first.
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from config where tag=23")).toInt(), 2);
}

void TestFoundation::deleteIdTable()
{
    QVERIFY(m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vale (id_vale int(11) NOT NULL PRIMARY KEY)")));
    m_db.clear({QStringLiteral("vale")});
    QVERIFY(m_db.exec(QStringLiteral("insert into vale (id_vale) values (1),(2),(3)")));
    QVERIFY(QueryUtility::DeleteIdTable(2, QStringLiteral("vale"), QStringLiteral("id_vale")));
    // No row has the id 99, and that still counts as success: the result tells that the statement
    // ran, not that something was deleted.
    QVERIFY(QueryUtility::DeleteIdTable(99, QStringLiteral("vale"), QStringLiteral("id_vale")));
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(id_vale order by id_vale) from vale")).toString(),
             QStringLiteral("1,3"));
}

void TestFoundation::deleteListIdTable()
{
    QVERIFY(m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS est_tam (id_esttam int(11) NOT NULL PRIMARY KEY)")));
    m_db.clear({QStringLiteral("est_tam")});
    QVERIFY(m_db.exec(QStringLiteral("insert into est_tam (id_esttam) values (1),(2),(3),(4)")));
    // 77 does not exist and must not keep 1 and 3 from being deleted.
    const QList<QVariant> ids{1, 3, 77};
    QVERIFY(QueryUtility::DeleteListIdTable(nullptr, &ids, QStringLiteral("id_esttam"), QStringLiteral("est_tam")));
    QCOMPARE(m_db.scalar(QStringLiteral("select group_concat(id_esttam order by id_esttam) from est_tam")).toString(),
             QStringLiteral("2,4"));
}

void TestFoundation::deleteRefusesOtherNames()
{
    QVERIFY(m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS vale (id_vale int(11) NOT NULL PRIMARY KEY)")));
    m_db.clear({QStringLiteral("vale")});
    QVERIFY(m_db.exec(QStringLiteral("insert into vale (id_vale) values (1)")));
    // Table and column names cannot be bound as values in SQL; they become part of the statement
    // itself. A name carrying its own condition, as here, must therefore be refused before it gets
    // there.
    QVERIFY(!QueryUtility::DeleteIdTable(1, QStringLiteral("vale where 1=1 or id_vale"), QStringLiteral("id_vale")));
    // The table is accepted in deleteIdTable(), but only with its own id column; the next call
    // tries the reverse, a known column with another table. The row must outlive all three
    // attempts.
    QVERIFY(!QueryUtility::DeleteIdTable(1, QStringLiteral("vale"), QStringLiteral("id_pedido")));
    const QList<QVariant> ids{1};
    QVERIFY(!QueryUtility::DeleteListIdTable(nullptr, &ids, QStringLiteral("id_vale"), QStringLiteral("config")));
    QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from vale")).toInt(), 1);
}

QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
