// Enciphered text from the network: Base64 and AES with both key texts, through the cipher
// itself and through the client's operation. What deciphers enciphers back to the same text
// (unless it begins with a byte-order mark, which deciphering drops).
#include <cstdint>
#include <cstdlib>

#include "data_cipher.h"
#include "fuzz_input.h"
#include "server_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz::bytes(data, size);
    (void)kelvra::cipher::base64Decode(input);
    for (const char* key : {"qmtrvlwkexbpdnhcf", "qmtrvlwkexbpdnhcfsguo"}) {
        try {
            const std::string plain = kelvra::cipher::decipher(input, key);
            if (plain.rfind("\xEF\xBB\xBF", 0) != 0 &&
                kelvra::cipher::decipher(kelvra::cipher::encipher(plain, key), key) != plain)
                std::abort();
        } catch (const kelvra::cipher::CipherError&) {
        }
        try {
            (void)TMyFun::decryptforMd5FormBase64(fuzz::text(input), QString::fromLatin1(key));
        } catch (const std::exception&) {
        }
    }
    return 0;
}
