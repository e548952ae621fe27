// The settings scrambler: a keyed XOR chain with a random lead byte, optional
// compression and an integrity check, in Base64. It keeps stored settings from
// being read at a glance; it is not a cipher. Its byte layout must stay as it
// is, so that values written by earlier installations still read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class SimpleCrypt
{
public:
    enum CompressionMode { CompressionAuto, CompressionAlways, CompressionNever };
    enum IntegrityProtectionMode { ProtectionNone, ProtectionChecksum, ProtectionHash };
    enum Error { ErrorNoError, ErrorNoKeySet, ErrorUnknownVersion, ErrorIntegrityFailed };
    enum CryptoFlag { CryptoFlagNone = 0, CryptoFlagCompression = 0x01, CryptoFlagChecksum = 0x02, CryptoFlagHash = 0x04 };

    SimpleCrypt();
    explicit SimpleCrypt(quint64 key);

    // The installation's key (setting "scrambler/key" of gestao.ini beside the
    // program, with the key of earlier installations as default).
    static quint64 installationKey();
    // The key of earlier installations, which the program's own built-in
    // values are scrambled with whatever key an installation sets.
    static quint64 defaultKey();
    // A scrambler built with the installation's key.
    static SimpleCrypt installation();
    // A stored value unscrambled; a value that does not unscramble (one written
    // in the clear) is returned as it is.
    static QString revealStored(const QString &stored);

    void setKey(quint64 key);
    bool hasKey() const { return !m_keyParts.isEmpty(); }
    void setCompressionMode(CompressionMode mode) { m_compressionMode = mode; }
    CompressionMode compressionMode() const { return m_compressionMode; }
    void setIntegrityProtectionMode(IntegrityProtectionMode mode) { m_protectionMode = mode; }
    IntegrityProtectionMode integrityProtectionMode() const { return m_protectionMode; }
    Error lastError() const { return m_lastError; }

    QString encryptToString(const QString &plaintext);
    QString encryptToString(const QByteArray &plaintext);
    QByteArray encryptToByteArray(const QString &plaintext);
    QByteArray encryptToByteArray(const QByteArray &plaintext);
    QString decryptToString(const QString &cyphertext);
    QString decryptToString(const QByteArray &cypher);
    QByteArray decryptToByteArray(const QString &cyphertext);
    QByteArray decryptToByteArray(const QByteArray &cypher);

private:
    quint64 m_key = 0;
    QVector<char> m_keyParts;
    CompressionMode m_compressionMode = CompressionAuto;
    IntegrityProtectionMode m_protectionMode = ProtectionChecksum;
    Error m_lastError = ErrorNoError;
};
