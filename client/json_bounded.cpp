#include "json_bounded.h"

namespace kelvra::json_bounded {
namespace {

using nlohmann::json;

// Raised inside the parser callback and turned into a parse error outside it.
struct TooDeep
{
};

} // namespace

json parse(const std::string& text, bool allowExceptions)
{
    // The callback sees the number of containers already open around the one that starts.
    const json::parser_callback_t bound = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return json::parse(text, bound, allowExceptions);
    } catch (const TooDeep&) {
        if (!allowExceptions)
            return json(json::value_t::discarded);
        throw json::parse_error::create(
            101, 0, "syntax error: nested deeper than " + std::to_string(kMaxDepth) + " levels", nullptr);
    }
}

} // namespace kelvra::json_bounded
