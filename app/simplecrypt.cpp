/*
 * Scrambles bytes with a key and a running XOR, and reverses it. The text overloads all end in the
 * two QByteArray methods, which mirror each other: compress, prepend the integrity bytes, prepend
 * a random byte, chain, then add a version and a flags byte in front. Decrypting follows the
 * stored flags, not the object's modes, so a value reads back whatever modes are set now. The key
 * must be set before either direction.
 */
#include "app/simplecrypt.h"

#include "app/installsettings.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QIODevice>
#include <QRandomGenerator>

namespace {
// The key that every earlier installation used; an installation may set another.
constexpr quint64 kDefaultKey = 418273;
}

SimpleCrypt::SimpleCrypt() = default;

SimpleCrypt::SimpleCrypt(quint64 key)
{
    setKey(key);
}

quint64 SimpleCrypt::installationKey()
{
    bool ok = false;
    // A missing setting, one that is not a whole decimal number ("12ab") and 0 all fall back to
    // the default key.
    const quint64 key = InstallSettings::value(QStringLiteral("scrambler/key")).toString().toULongLong(&ok);
    return ok && key ? key : kDefaultKey;
}

quint64 SimpleCrypt::defaultKey()
{
    return kDefaultKey;
}

SimpleCrypt SimpleCrypt::installation()
{
    return SimpleCrypt(installationKey());
}

QString SimpleCrypt::revealStored(const QString &stored)
{
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    // Three bytes (version, flags, lead byte) are the shortest scrambled form. The Base64 decoder
    // skips characters it does not know, so clear text also yields bytes here, and the version
    // byte sorts most of it out.
    if (raw.size() < 3 || raw.at(0) != 3)
        return stored; // written in the clear
    SimpleCrypt crypt = installation();
    const QString plain = crypt.decryptToString(stored);
    // The error decides, not an empty result, because an empty text is a valid stored value.
    return crypt.lastError() == ErrorNoError ? plain : stored;
}

void SimpleCrypt::setKey(quint64 key)
{
    m_key = key;
    m_keyParts.clear();
    m_keyParts.resize(8);
    // Lowest byte first: key 0x1234 gives 0x34, 0x12 and six zero bytes. Changing this order would
    // make stored values unreadable.
    for (int i = 0; i < 8; ++i)
        m_keyParts[i] = char((m_key >> (8 * i)) & 0xFF);
}

QString SimpleCrypt::encryptToString(const QString &plaintext)
{
    return encryptToString(plaintext.toUtf8());
}

QString SimpleCrypt::encryptToString(const QByteArray &plaintext)
{
    return QString::fromLatin1(encryptToByteArray(plaintext).toBase64());
}

QByteArray SimpleCrypt::encryptToByteArray(const QString &plaintext)
{
    return encryptToByteArray(plaintext.toUtf8());
}

QByteArray SimpleCrypt::encryptToByteArray(const QByteArray &plaintext)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }

    QByteArray ba = plaintext;
    char flags = CryptoFlagNone;
    if (m_compressionMode == CompressionAlways) {
        ba = qCompress(ba, 9);
        flags |= CryptoFlagCompression;
    } else if (m_compressionMode == CompressionAuto) {
        const QByteArray compressed = qCompress(ba, 9);
        // qCompress adds a length header, so short texts usually grow; the compressed form is kept
        // only when strictly smaller.
        if (compressed.count() < ba.count()) {
            ba = compressed;
            flags |= CryptoFlagCompression;
        }
    }

    QByteArray integrityProtection;
    if (m_protectionMode == ProtectionChecksum) {
        flags |= CryptoFlagChecksum;
        QDataStream s(&integrityProtection, QIODevice::WriteOnly);
        // Covers the bytes after compression, and the stream writes it as exactly two bytes, high
        // byte first, which decryption relies on.
        s << qChecksum(ba.constData(), uint(ba.length()));
    } else if (m_protectionMode == ProtectionHash) {
        flags |= CryptoFlagHash;
        integrityProtection = QCryptographicHash::hash(ba, QCryptographicHash::Sha1);
    }

    // Being first in the chain, this byte alters all that follow, so the same text can give
    // different results each time.
    const char randomChar = char(QRandomGenerator::global()->bounded(256));
    ba = randomChar + integrityProtection + ba;

    int pos = 0;
    char lastChar = 0;
    const int cnt = ba.count();
    while (pos < cnt) {
        // Each byte is mixed with its key part and the previous scrambled byte. With key parts
        // 0x34, 0x12, the bytes 0x41, 0x42 become 0x75, then 0x42 ^ 0x12 ^ 0x75 = 0x25.
        ba[pos] = ba.at(pos) ^ m_keyParts.at(pos % 8) ^ lastChar;
        lastChar = ba.at(pos);
        ++pos;
    }

    QByteArray resultArray;
    resultArray.append(char(0x03)); // version
    resultArray.append(flags);
    resultArray.append(ba);
    m_lastError = ErrorNoError;
    return resultArray;
}

QString SimpleCrypt::decryptToString(const QString &cyphertext)
{
    return QString::fromUtf8(decryptToByteArray(cyphertext));
}

QString SimpleCrypt::decryptToString(const QByteArray &cypher)
{
    return QString::fromUtf8(decryptToByteArray(cypher));
}

QByteArray SimpleCrypt::decryptToByteArray(const QString &cyphertext)
{
    return decryptToByteArray(QByteArray::fromBase64(cyphertext.toLatin1()));
}

QByteArray SimpleCrypt::decryptToByteArray(const QByteArray &cypher)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    if (cypher.length() < 3)
        return QByteArray();

    QByteArray ba = cypher;
    const char version = ba.at(0);
    if (version != 3) {
        m_lastError = ErrorUnknownVersion;
        qWarning() << "Invalid version or not a cyphertext.";
        return QByteArray();
    }
    const char flags = ba.at(1);
    // The header goes before the loop because key positions count from the lead byte.
    ba = ba.mid(2);

    int pos = 0;
    const int cnt = ba.count();
    char lastChar = 0;
    while (pos < cnt) {
        // Saved before it is overwritten: the next step needs the scrambled byte, not the plain
        // one.
        const char currentChar = ba[pos];
        ba[pos] = ba.at(pos) ^ lastChar ^ m_keyParts.at(pos % 8);
        lastChar = currentChar;
        ++pos;
    }

    ba = ba.mid(1); // the random lead byte

    bool integrityOk = true;
    if (flags & CryptoFlagChecksum) {
        if (ba.length() < 2) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        quint16 storedChecksum;
        {
            // The inner block ends the stream, which reads from ba, before ba is cut.
            QDataStream s(&ba, QIODevice::ReadOnly);
            s >> storedChecksum;
        }
        ba = ba.mid(2);
        const quint16 checksum = qChecksum(ba.constData(), uint(ba.length()));
        integrityOk = (checksum == storedChecksum);
    } else if (flags & CryptoFlagHash) {
        // 20 bytes is the length of a SHA-1 digest.
        if (ba.length() < 20) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray storedHash = ba.left(20);
        ba = ba.mid(20);
        integrityOk = (QCryptographicHash::hash(ba, QCryptographicHash::Sha1) == storedHash);
    }

    if (!integrityOk) {
        m_lastError = ErrorIntegrityFailed;
        return QByteArray();
    }

    // Unpacked only after the check, since the integrity bytes were computed over the compressed
    // form.
    if (flags & CryptoFlagCompression)
        ba = qUncompress(ba);

    m_lastError = ErrorNoError;
    return ba;
}
