#pragma once

#include <stdexcept>
#include <string>

// The data cipher shared with the application server: AES-128-ECB with PKCS#7 padding,
// the key being the first 16 hex characters of MD5(key text) taken as ASCII bytes,
// Base64 on the wire. Plain C++ over OpenSSL so the server can link it without Qt.
namespace kelvra::cipher {

class CipherError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Lower-case hexadecimal MD5 of the bytes of text.
std::string md5Hex(const std::string& text);

// Standard Base64 on one line with "=" padding.
std::string base64Encode(const std::string& bytes);
// Decodes Base64, skipping every character outside the alphabet ("=" and whitespace included).
std::string base64Decode(const std::string& text);

// utf8Text -> Base64(AES-128-ECB(PKCS#7(utf8Text))). Throws CipherError if OpenSSL fails.
std::string encipher(const std::string& utf8Text, const std::string& keyText);

// Inverse of encipher. Throws CipherError("Invalid buffer size for decryption") when the
// decoded length is not a multiple of 16, and CipherError for an empty text or bad padding.
// Only the last byte is looked at for the padding length; a leading UTF-8 BOM is dropped.
std::string decipher(const std::string& base64Text, const std::string& keyText);

} // namespace kelvra::cipher
