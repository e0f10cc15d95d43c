/*
 * Implements the cipher shared with the server on top of OpenSSL. md5Hex supplies the key
 * material, aesEcb runs raw AES-128-ECB blocks, and the Base64 helpers carry the bytes as text.
 * encipher pads with PKCS#7, encrypts and then Base64-encodes. decipher reverses those steps: it
 * checks the block length, strips the padding named by the last byte and drops a leading UTF-8
 * BOM. Failures of OpenSSL or bad input surface as CipherError.
 */
#include "data_cipher.h"

#include <array>
#include <memory>

#include <openssl/evp.h>

namespace kelvra::cipher {
namespace {


// Maps one character of the standard Base64 alphabet to its 6-bit value. Anything else, '='
// included, returns -1 so that the decoder skips it.
int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The key is the first 16 characters of the 32-character hex digest, taken as ASCII bytes, so each
// key byte is one of 0-9a-f rather than a raw digest byte.
std::array<unsigned char, 16> aesKey(const std::string& keyText)
{
    const std::string hex = md5Hex(keyText);
    std::array<unsigned char, 16> key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(hex[i]);
    return key;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs AES-128-ECB without OpenSSL's own padding; padding is handled by the callers.
std::string aesEcb(const std::string& input, const std::string& keyText, bool encrypt)
{
    const auto key = aesKey(keyText);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        throw CipherError("AES initialisation failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // One spare block of room covers whatever EVP_CipherUpdate and EVP_CipherFinal_ex write. With
    // padding off, block-aligned input yields exactly input.size() bytes.
    std::string out(input.size() + 16, '\0');
    int len = 0;
    int total = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1)
        throw CipherError("AES failed");
    total = len;
    // With padding disabled, this fails when the input length is not a multiple of 16.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        throw CipherError("AES failed");
    total += len;
    out.resize(static_cast<size_t>(total));
    return out;
}

} // namespace

std::string md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw CipherError("MD5 failed");
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    // Each digest byte becomes two characters, high nibble first: 0xA5 gives "a5", so MD5's 16
    // bytes give 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(hexDigits[digest[i] >> 4]);
        hex.push_back(hexDigits[digest[i] & 0x0f]);
    }
    return hex;
}

std::string base64Encode(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    // Four characters are needed per started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes. For example, 5 bytes need 8+1, and the returned n of 8 excludes the
    // NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string base64Decode(const std::string& text)
{
    // EVP_DecodeBlock rejects stray characters, while the wire format asks us to skip them,
    // so the (tiny) decoding loop is ours.
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned int buffer = 0;
    int bits = 0;
    // Bits are gathered six at a time, and whenever eight are pending the top eight become one
    // byte. For example, "TWE=" gives 19,22, which yields byte 77 'M' with 4 bits left; then 4
    // yields 97 'a' with 2 bits left; '=' is skipped, so the result is "Ma".
    for (unsigned char c : text) {
        const int v = base64Value(c);
        if (v < 0)
            continue;
        buffer = (buffer << 6) | static_cast<unsigned int>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    return out;
}

std::string encipher(const std::string& utf8Text, const std::string& keyText)
{
    std::string padded = utf8Text;
    // n is always between 1 and 16: a 13-byte text gains three 0x03 bytes, and a 16-byte text
    // gains a whole block of sixteen 0x10 bytes.
    const size_t n = 16 - (padded.size() % 16);
    padded.append(n, static_cast<char>(n));
    return base64Encode(aesEcb(padded, keyText, true));
}

std::string decipher(const std::string& base64Text, const std::string& keyText)
{
    const std::string raw = base64Decode(base64Text);
    if (raw.size() % 16 != 0)
        throw CipherError("Invalid buffer size for decryption");
    // An empty decode passes the %16 test, so it needs its own check before plain.back() is read.
    if (raw.empty())
        throw CipherError("Empty text for decryption");
    std::string plain = aesEcb(raw, keyText, false);
    const auto pad = static_cast<unsigned char>(plain.back());
    // The padding length is only bounded by the text's size; a pad byte of 0 removes nothing.
    if (pad > plain.size())
        throw CipherError("Invalid padding for decryption");
    plain.resize(plain.size() - pad);
    // rfind at position 0 acts as a starts-with test.
    if (plain.rfind("\xEF\xBB\xBF", 0) == 0)
        plain.erase(0, 3);
    return plain;
}

} // namespace kelvra::cipher
