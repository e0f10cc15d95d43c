#pragma once

#include <string>

namespace kelvra::server {

// Salted PBKDF2-HMAC-SHA256 password hashes.
struct PasswordHash
{
    std::string salt; // 16 random bytes
    std::string hash; // 32 bytes
    int iterations = 0;
};

namespace password_hash {

// Enough to make guessing slow while keeping the test suite quick.
inline constexpr int kIterations = 60000;

PasswordHash make(const std::string& password);
std::string derive(const std::string& password, const std::string& salt, int iterations);
// Constant-time comparison against a stored hash.
bool verify(const std::string& password, const PasswordHash& stored);
// Random bytes from OpenSSL, hex-encoded (used for session tokens).
std::string randomHex(int byteCount);
// Lower-case hex SHA-256; session tokens are stored only in this form.
std::string sha256Hex(const std::string& text);

} // namespace password_hash
} // namespace kelvra::server
