/*
 * Turns passwords into self-describing digest strings and checks passwords against them. Hashing
 * writes the round count and salt beside the key, and verification parses them back and derives
 * again, so changing the setting never invalidates stored digests. Both checks test for the legacy
 * MD5 form before parsing.
 */
#include "app/passwordhash.h"

#include "app/installsettings.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QtNetwork/QPasswordDigestor>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kDefaultIterations = 120000;
constexpr int kMinIterations = 1000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

bool isLegacyMd5(const QString &stored)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32}$"));
    return hex.match(stored).hasMatch();
}

struct Parsed {
    bool ok = false;
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

Parsed parse(const QString &stored)
{
    Parsed p;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return p;
    bool ok = false;
    p.iterations = parts.at(1).toInt(&ok);
    if (!ok || p.iterations < 1)
        return p;
    p.salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    p.key = QByteArray::fromBase64(parts.at(3).toLatin1());
    // An empty key must fail here: verify derives as many bytes as the stored key has, so zero
    // bytes would match any password.
    p.ok = !p.salt.isEmpty() && !p.key.isEmpty();
    return p;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              quint64(length));
}
} // namespace

int PasswordHash::iterations()
{
    // Text that is not a number converts to 0 and so yields 1000 rounds, not the default 120000.
    const int n = InstallSettings::value(QStringLiteral("passwords/pbkdf2_iterations"), kDefaultIterations).toInt();
    return qMax(n, kMinIterations);
}

QString PasswordHash::hash(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = char(random->bounded(256));
    const int n = iterations();
    const QByteArray key = derive(password, salt, n, kKeyBytes);
    // Base64 never contains '$', so parse gets exactly four parts. With 120000 rounds the text is
    // 13+1+6+1+24+1+44 = 90 characters, which the storing column must hold.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(n)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    if (isLegacyMd5(stored)) {
        const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
        // toHex writes lowercase, so a digest stored in uppercase is lowered before the byte
        // comparison.
        return sameBytes(digest, stored.toLatin1().toLower());
    }
    const Parsed p = parse(stored);
    if (!p.ok)
        return false;
    return sameBytes(derive(password, p.salt, p.iterations, p.key.size()), p.key);
}

bool PasswordHash::needsRehash(const QString &stored)
{
    if (isLegacyMd5(stored))
        return true;
    const Parsed p = parse(stored);
    // Unparsable text gives false. A digest of 1000 rounds is renewed when 120000 are set; one
    // with more rounds than the setting is kept.
    return p.ok && p.iterations < iterations();
}
