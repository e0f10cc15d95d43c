// Data cipher wrappers and the remembered-password scrambler.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "data_cipher.h"
#include "server_access.h"

namespace {

// The two keys differ, so WrongKeyDoesNotGiveThePlainText can decipher under one what was
// enciphered under the other; both keys also appear in the vectors below.
const QString contentKey = QStringLiteral("qmtrvlwkexbpdnhcf");
const QString cardKey = QStringLiteral("qmtrvlwkexbpdnhcfsguo");

// One known answer: plain is UTF-8 text, and wire is the Base64 text the cipher must produce for
// plain under key and must decipher back to plain.
struct Vector
{
    const char* plain;
    const char* key;
    const char* wire;
};

// Produced with: printf '%s' TEXT | openssl enc -aes-128-ecb -K <hex of the first 16 chars of
// md5(key)> -base64 -A
const Vector vectors[] = {
    {"", "qmtrvlwkexbpdnhcf", "HdCWpiM1IGrlv1E1Z16AiA=="},
    {"0123456789abcdef", "qmtrvlwkexbpdnhcf", "L8jSGIvIieSg0tg0Bnb0TR3QlqYjNSBq5b9RNWdegIg="},
    {"1234567890", "qmtrvlwkexbpdnhcf", "9zOMp8XQY+NoY+h92flAug=="},
    {"记忆大师 Kelvra", "qmtrvlwkexbpdnhcf", "CHj0iOyrDBGyyKv2zyQqchKuPszUnbjvJTvl159Umjg="},
    {"The quick brown fox jumps over the lazy dog 0123456789 memory sports!", "qmtrvlwkexbpdnhcf",
     "jcyYNWGNhTYuCVoGAYGmKCsdd/rX+F3LqpK9Qen3pKEFhHMEDO0S7SSDEYTNyqDtn/ay2Wjhc604OrnuD9eVwkY4YfODQxL2nOFSqTge22M="},
    {"[{\"a\":1}]", "qmtrvlwkexbpdnhcfsguo", "Vm+9K0bJOYZis978x+QQ2A=="},
};

// Each vector is checked in both directions, so a change to key derivation, padding or Base64 form
// breaks the test even when encipher and decipher still agree with each other.
TEST(DataCipher, MatchesOpensslVectorsBothWays)
{
    for (const auto& v : vectors) {
        // SCOPED_TRACE names the failing vector by its plain text.
        SCOPED_TRACE(v.plain);
        const QString plain = QString::fromUtf8(v.plain);
        const QString key = QString::fromUtf8(v.key);
        EXPECT_EQ(TMyFun::encryptforMd5ToBase64(plain, key), QString::fromLatin1(v.wire));
        EXPECT_EQ(TMyFun::decryptforMd5FormBase64(QString::fromLatin1(v.wire), key), plain);
    }
}

TEST(DataCipher, BlockSizesAndOneLineOutput)
{
    // Empty text: one whole block of padding, 16 bytes -> 24 Base64 characters.
    EXPECT_EQ(TMyFun::encryptforMd5ToBase64(QString(), contentKey).size(), 24);
    // 16 characters: a full extra padding block.
    const QString sixteen = TMyFun::encryptforMd5ToBase64(QStringLiteral("abcdefghijklmnop"), contentKey);
    // Sixteen ASCII characters are 16 bytes, and padding always adds at least one byte, so the
    // cipher text takes two blocks, 32 bytes.
    EXPECT_EQ(kelvra::cipher::base64Decode(sixteen.toStdString()).size(), 32u);

    // 300 ASCII characters pad to 304 bytes, which Base64 writes as 4 × ceil(304 / 3) = 408
    // characters, well past 76, the MIME line width; the text must still be a single line.
    const QString longText = QString(300, QLatin1Char('7'));
    const QString wire = TMyFun::encryptforMd5ToBase64(longText, cardKey);
    EXPECT_GT(wire.size(), 76);
    EXPECT_FALSE(wire.contains(QLatin1Char('\n')) || wire.contains(QLatin1Char('\r')));
    EXPECT_EQ(TMyFun::decryptforMd5FormBase64(wire, cardKey), longText);
}

TEST(DataCipher, DecipherToleratesLineBreaksAndDropsBom)
{
    // Mixes Chinese, card suits and an emoji outside the Basic Multilingual Plane, so the UTF-8
    // conversion on both sides meets multi-byte characters and a surrogate pair.
    const QString plain = QStringLiteral("红方胜 ♠A ♥10 \"quoted\" 🀄");
    QString wire = TMyFun::encryptforMd5ToBase64(plain, contentKey);
    // A carriage return, a line feed and a space in the middle of the Base64 must be skipped by
    // the decipher step.
    wire.insert(8, QStringLiteral("\r\n "));
    EXPECT_EQ(TMyFun::decryptforMd5FormBase64(wire, contentKey), plain);

    // encipher works on raw bytes, so a UTF-8 byte order mark can be put in front of the text; the
    // decipher wrapper must strip it from the result.
    const QString withBom = QString::fromStdString(kelvra::cipher::encipher("\xEF\xBB\xBF"
                                                                            "abc",
                                                                            contentKey.toStdString()));
    EXPECT_EQ(TMyFun::decryptforMd5FormBase64(withBom, contentKey), QStringLiteral("abc"));
}

TEST(DataCipher, DecipherFailuresAreRaised)
{
    try {
        // The text decodes to 3 bytes, not a whole number of 16-byte blocks, which must be refused
        // with exactly this message.
        TMyFun::decryptforMd5FormBase64(QStringLiteral("QUJD"), contentKey); // 3 bytes
        FAIL() << "no error raised";
    } catch (const kelvra::cipher::CipherError& e) {
        EXPECT_STREQ(e.what(), "Invalid buffer size for decryption");
    }
    // Empty input, and input whose Base64 holds no data, raise as well rather than yielding an
    // empty string.
    EXPECT_THROW(TMyFun::decryptforMd5FormBase64(QString(), contentKey), kelvra::cipher::CipherError);
    EXPECT_THROW(TMyFun::decryptforMd5FormBase64(QStringLiteral("===\n"), contentKey), kelvra::cipher::CipherError);
}

TEST(DataCipher, WrongKeyDoesNotGiveThePlainText)
{
    const QString wire = TMyFun::encryptforMd5ToBase64(QStringLiteral("0123456789"), contentKey);
    try {
        // Under the other key, either the padding check fails (caught below) or some other text
        // results; only getting the plain text back fails the test.
        EXPECT_NE(TMyFun::decryptforMd5FormBase64(wire, cardKey), QStringLiteral("0123456789"));
    } catch (const kelvra::cipher::CipherError&) {
        // a padding byte out of range is an equally good outcome
    }
}

TEST(PasswordScrambler, RoundTripAndForm)
{
    const QString samples[] = {QString(),
                               QStringLiteral("a"),
                               QStringLiteral("secret123"),
                               QStringLiteral("密码Pa55 word!"),
                               QStringLiteral("0123456789abcdefXYZ"),
                               QString::fromUtf16(u"\U0001F600\uFFFF\u0000x", 5)};
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    for (const QString& s : samples) {
        SCOPED_TRACE(s.toStdString());
        // true scrambles and false unscrambles; each UTF-16 code unit becomes four uppercase hex
        // digits, so the last sample's 5 units (a surrogate pair, U+FFFF, U+0000 and 'x') give 20
        // digits.
        const QString scrambled = TMyFun::CryptChinese(s, true);
        EXPECT_EQ(scrambled.size(), s.size() * 4);
        EXPECT_TRUE(upperHex.match(scrambled).hasMatch()) << scrambled.toStdString();
        EXPECT_EQ(TMyFun::CryptChinese(scrambled, false), s);
    }
    // Not the plain code units: every position is mixed with the table.
    EXPECT_NE(TMyFun::CryptChinese(QStringLiteral("aaaaaaaa"), true), QStringLiteral("0061").repeated(8));
    // Periodic with 8 positions.
    const QString nine = TMyFun::CryptChinese(QStringLiteral("zzzzzzzzz"), true);
    // Characters 0 and 8 of the input are equal and 8 positions apart, so their groups at digits
    // 0–3 and 32–35 must match.
    EXPECT_EQ(nine.mid(0, 4), nine.mid(32, 4));
}

TEST(PasswordScrambler, UnscrambleWholeGroupsOnlyAndRejectsNonHex)
{
    const QString scrambled = TMyFun::CryptChinese(QStringLiteral("abc"), true);
    // The two trailing digits are not a whole group of four and are ignored.
    EXPECT_EQ(TMyFun::CryptChinese(scrambled + QStringLiteral("12"), false), QStringLiteral("abc"));
    EXPECT_EQ(TMyFun::CryptChinese(QStringLiteral("123"), false), QString());
    // Lowercase hex digits are read as well.
    EXPECT_EQ(TMyFun::CryptChinese(scrambled.toLower(), false), QStringLiteral("abc"));
    // Any non-hex digit in a group raises, so a stored value that was never scrambled, like the
    // plain password below, is refused rather than turned into some other text.
    EXPECT_THROW(TMyFun::CryptChinese(QStringLiteral("12G4"), false), std::invalid_argument);
    // The group "0x1F" must raise too: a "0x" prefix is not accepted as hex.
    EXPECT_THROW(TMyFun::CryptChinese(scrambled.left(4) + QStringLiteral("0x1F"), false), std::invalid_argument);
    EXPECT_THROW(TMyFun::CryptChinese(QStringLiteral("plainpassword"), false), std::invalid_argument);
}

TEST(FormEncoding, BytesAsThePlatformDecodesThem)
{
    // '+', '/' and '=' are percent-escaped so Base64 values survive form decoding, a space becomes
    // '+', and '*', '-', '.' and '_' stay as they are while '~' is escaped.
    EXPECT_EQ(encodeForm({{"user", "alice"}, {"password", "ab+/c=="}, {"pt", "pcPro"}}),
              QByteArray("user=alice&password=ab%2B%2Fc%3D%3D&pt=pcPro"));
    EXPECT_EQ(encodeForm({{"data", "a b*c-d.e_f~g"}}), QByteArray("data=a+b*c-d.e_f%7Eg"));
    // Non-ASCII goes as UTF-8 bytes with uppercase escapes; '&', '=', '%' and a newline are
    // escaped so they cannot split or break the pairs.
    EXPECT_EQ(encodeForm({{"w", "记"}, {"x", "&=%\n"}}), QByteArray("w=%E8%AE%B0&x=%26%3D%25%0A"));
    // An empty value still writes its name and '='; an empty list gives an empty body.
    EXPECT_EQ(encodeForm({{"op", "3"}, {"data", ""}}), QByteArray("op=3&data="));
    EXPECT_EQ(encodeForm({}), QByteArray());
}

TEST(ServerAddresses, BaseFromSettingsPlusPath)
{
    // ClientSettings::current() is shared state returned by reference; the copy is put back at the
    // end so later tests see the original settings.
    ClientSettings saved = ClientSettings::current();
    ClientSettings s;
    s.serverBase = QStringLiteral("http://10.0.0.5:8080");
    s.webBase = QStringLiteral("https://www.example.org/");
    ClientSettings::current() = s;
    // A base without a trailing slash plus a path with a leading one gives a single slash between
    // them.
    EXPECT_EQ(TMyFun::serverUrl(QStringLiteral("/NumPk/pk/op/1")),
              QStringLiteral("http://10.0.0.5:8080/NumPk/pk/op/1"));
    // Here the base ends in '/' and the path starts with one, yet the result has one slash, so the
    // join must not simply concatenate.
    EXPECT_EQ(TMyFun::webUrl(QStringLiteral("/center/public/register")),
              QStringLiteral("https://www.example.org/center/public/register"));
    ClientSettings::current() = saved;
}

} // namespace
