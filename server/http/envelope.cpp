/*
 * Fills every JSON answer up to the full member set of its route, so a client that reads all
 * members never finds one missing. membersOf holds one static table per route, and Listing and
 * Completed share theirs. complete adds each absent member with its empty value and leaves
 * supplied ones untouched. answer and refusal are the two entry points built on it.
 */
#include "envelope.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace kelvra::server {
namespace {

using nlohmann::json;
using Members = std::vector<std::pair<const char*, json>>;

const Members& membersOf(Route route)
{
    static const Members login = {{"status", ""}, {"message", ""}};
    static const Members listing = {
        {"status", ""}, {"message", ""}, {"count", ""}, {"page", ""}, {"data", json::array()}};
    static const Members content = {{"status", ""}, {"message", ""}, {"pktime", ""}, {"data", ""}};
    static const Members recall = {{"status", ""}, {"mmtime", ""}, {"message", ""}, {"data", ""}};
    static const Members submit = {{"status", ""},     {"message", ""}, {"pkcore", ""}, {"rightnum", ""}, {"rate", ""},
                                   {"answertime", ""}, {"dzid", ""},    {"jytime", ""}, {"okanswer", ""}};
    static const Members record = {{"status", ""}, {"message", ""}, {"data", json::object()}};
    switch (route) {
    case Route::Login:
        return login;
    case Route::Listing:
    case Route::Completed:
        return listing;
    case Route::Content:
        return content;
    case Route::Recall:
        return recall;
    case Route::Submit:
        return submit;
    case Route::Record:
        return record;
    }
    throw std::logic_error("unknown route");
}

json complete(Route route, json members)
{
    if (!members.is_object())
        throw std::logic_error("an answer's members must form an object");
    // For example, refusal(Route::Content, "x") becomes status "fail", message "x", pktime "" and
    // data "".
    for (const auto& [name, empty] : membersOf(route))
        if (!members.contains(name))
            members[name] = empty;
    return members;
}

} // namespace

json answer(Route route, json members)
{
    // A non-object passes through unchanged here and is then rejected by complete with
    // logic_error.
    if (members.is_object() && !members.contains("status"))
        members["status"] = "ok";
    return complete(route, std::move(members));
}

json refusal(Route route, const std::string& message, const std::string& status)
{
    return complete(route, {{"status", status}, {"message", message}});
}

} // namespace kelvra::server
