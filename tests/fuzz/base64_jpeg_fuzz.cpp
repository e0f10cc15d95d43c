// A picture sent as Base64 JPEG text, decoded by base64Tojpg.
#include <cstdint>

#include "fuzz_input.h"
#include "server_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz::bytes(data, size);
    try {
        (void)TMyFun::base64Tojpg(fuzz::text(input));
    } catch (const FileError&) {
    }
    // The same bytes as a JPEG file already decoded from Base64.
    try {
        (void)TMyFun::base64Tojpg(QString::fromLatin1(QByteArray::fromStdString(input).toBase64()));
    } catch (const FileError&) {
    }
    return 0;
}
