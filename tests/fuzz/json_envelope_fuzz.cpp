// An answer of the application server as the client reads it: the envelope, every member as
// text and as JSON, and the order-keeping member reading.
#include <cstdint>

#include <QStringList>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "json_order.h"
#include "server_access.h"

// Three readers of one server answer, each wrapped so that its own JsonError cannot stop the
// others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The undecoded bytes go to the order-keeping reader; their UTF-8 text goes to the envelope
    // and to JsonGetValue.
    const std::string body = fuzz::bytes(data, size);
    const QString answer = fuzz::text(body);
    // Member names the client reads; static, so the list is built once for all inputs.
    static const QStringList names{QStringLiteral("status"), QStringLiteral("message"), QStringLiteral("data"),
                                   QStringLiteral("pktime"), QStringLiteral("mmtime"),  QStringLiteral("count"),
                                   QStringLiteral("dzid"),   QStringLiteral("okanswer")};
    try {
        // A body that fails to parse skips the per-member loop, but the readers below still run.
        const JsonEnvelope envelope(answer);
        for (const QString& name : names) {
            // Each member has its own try, so one member that cannot be read does not stop the
            // rest.
            try {
                if (envelope.has(name)) {
                    (void)envelope.text(name);
                    (void)envelope.member(name).dump();
                }
            } catch (const JsonError&) {
            }
        }
    } catch (const JsonError&) {
    }
    for (const QString& name : {QStringLiteral("message"), QStringLiteral("data")}) {
        for (const bool asText : {true, false}) {
            try {
                (void)TMyFun::JsonGetValue(answer, name, asText);
            } catch (const JsonError&) {
            }
        }
    }
    // Works on the raw bytes, so input that is not valid UTF-8 reaches this reader unchanged.
    try {
        (void)kelvra::json_order::objectMembers(body);
        (void)kelvra::json_order::memberText(body, "data");
    } catch (const kelvra::json_order::Error&) {
    }
    return 0;
}
