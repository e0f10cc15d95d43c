/*
 * Wraps the data cipher, the reversible password scrambler and the joining of server addresses.
 * Encryption turns any failure into a fixed text, while decryption lets the cipher's exceptions
 * through.
 */
#include "server_access.h"

#include <array>

#include "data_cipher.h"

QString TMyFun::encryptforMd5ToBase64(const QString& text, const QString& key)
{
    try {
        return QString::fromStdString(kelvra::cipher::encipher(text.toStdString(), key.toStdString()));
    } catch (...) {
        return QStringLiteral("MD5错误");
    }
}

QString TMyFun::decryptforMd5FormBase64(const QString& text, const QString& key)
{
    return QString::fromStdString(kelvra::cipher::decipher(text.toStdString(), key.toStdString()));
}

namespace {

// Fixed forever: remembered passwords written with this table are only readable with it.
constexpr std::array<quint16, 8> scrambleTable = {0x4B3D, 0x9E27, 0x1C85, 0xD6F0, 0x62A9, 0x385E, 0xA1C4, 0x7F13};

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString TMyFun::CryptChinese(const QString& s, bool bEncrypt)
{
    QString out;
    if (bEncrypt) {
        out.reserve(s.size() * 4);
        for (qsizetype i = 0; i < s.size(); ++i) {
            // Each UTF-16 unit is XORed with the table entry for its position modulo 8. For
            // example, 'A' (0x0041) at position 0 gives 0x0041 ^ 0x4B3D = 0x4B7C, written "4B7C".
            const quint16 unit = s.at(i).unicode() ^ scrambleTable[static_cast<size_t>(i % 8)];
            out += QStringLiteral("%1").arg(unit, 4, 16, QLatin1Char('0')).toUpper();
        }
        return out;
    }
    // Only whole groups of four are read, so trailing characters are dropped: "4B7C" and "4B7CX"
    // both give 0x4B7C ^ 0x4B3D = 'A'.
    const qsizetype groups = s.size() / 4;
    out.reserve(groups);
    for (qsizetype j = 0; j < groups; ++j) {
        quint16 value = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const int digit = hexValue(s.at(j * 4 + k));
            if (digit < 0)
                throw std::invalid_argument("scrambled text is not hexadecimal");
            value = static_cast<quint16>((value << 4) | digit);
        }
        out += QChar(static_cast<char16_t>(value ^ scrambleTable[static_cast<size_t>(j % 8)]));
    }
    return out;
}

namespace {

QString joinUrl(QString base, const QString& path)
{
    if (base.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

} // namespace

QString TMyFun::serverUrl(const QString& path)
{
    // The base is read from the current settings on every call, so a changed server base applies
    // to the next address built.
    return joinUrl(ClientSettings::current().serverBase, path);
}

QString TMyFun::webUrl(const QString& path)
{
    return joinUrl(ClientSettings::current().webBase, path);
}
