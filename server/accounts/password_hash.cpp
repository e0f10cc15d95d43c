#include "password_hash.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kelvra::server::password_hash {
namespace {

std::string randomBytes(int count)
{
    std::string bytes(static_cast<size_t>(count), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw std::runtime_error("RAND_bytes failed");
    return bytes;
}

} // namespace

std::string derive(const std::string& password, const std::string& salt, int iterations)
{
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

PasswordHash make(const std::string& password)
{
    PasswordHash h;
    h.salt = randomBytes(16);
    h.iterations = kIterations;
    h.hash = derive(password, h.salt, h.iterations);
    return h;
}

bool verify(const std::string& password, const PasswordHash& stored)
{
    if (stored.iterations <= 0 || stored.hash.size() != 32)
        return false;
    const std::string candidate = derive(password, stored.salt, stored.iterations);
    return CRYPTO_memcmp(candidate.data(), stored.hash.data(), candidate.size()) == 0;
}

namespace {

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 0xf];
    }
    return hex;
}

} // namespace

std::string randomHex(int byteCount)
{
    return toHex(randomBytes(byteCount));
}

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return toHex(std::string(reinterpret_cast<const char*>(digest), length));
}

} // namespace kelvra::server::password_hash
