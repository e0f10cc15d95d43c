// What the server reads from a client: form bodies, the enciphered answer of each discipline,
// its scoring against content the discipline made, ids and page numbers in paths, and the
// session cookie.
#include <cstdint>
#include <exception>
#include <random>

#include <httplib.h>

#include "disciplines/discipline_registry.h"
#include "http/form_body.h"
#include "http/http_support.h"

namespace {

using namespace kelvra::server;

struct Dealt
{
    const Discipline* discipline;
    std::string content;
};

// Each discipline with one content of its own, made once.
const std::vector<Dealt>& dealt()
{
    static const DisciplineRegistry registry = DisciplineRegistry::standard();
    static const std::vector<Dealt> all = [] {
        std::vector<Dealt> out;
        std::mt19937_64 rng(7);
        for (const Discipline* d : registry.all())
            out.push_back({d, d->generate(ContentOptions{}, rng).content});
        return out;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto& all = dealt();
    const Dealt& d = all[data[0] % all.size()];
    const CipherKeys keys{"qmtrvlwkexbpdnhcf", "qmtrvlwkexbpdnhcfsguo"};
    try {
        (void)d.discipline->score(d.content, d.discipline->readAnswer(input, keys));
    } catch (const std::exception&) {
    }
    try {
        (void)d.discipline->score(d.content, input);
    } catch (const std::exception&) {
    }
    if (const auto fields = form::parse(input, {"op", "data", ""}))
        for (const auto& [name, value] : *fields)
            if (name.empty() || fields->size() > form::kMaxFields)
                __builtin_trap(); // pairs without a name are skipped, and there are few
    (void)parsePositive(input);
    httplib::Request req;
    req.headers.emplace("Cookie", input);
    (void)cookieValue(req, kSessionCookie);
    return 0;
}
