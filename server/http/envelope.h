#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kelvra::server {

// The JSON routes of the desktop client. Each answer of a route, refusals included, carries
// every member the client reads on that route: the client reads them all before it looks at
// "status", so one absent member would hide the server's "message" behind a parse failure.
enum class Route
{
    Login,     // /User/userlogin/: "status", "message"
    Listing,   // op 90: "status", "message", "count", "page", "data" (array)
    Content,   // op 1, op 11: "status", "message", "pktime", "data"
    Recall,    // op 2: "status", "mmtime", "message", "data" (the recall content, where there is one)
    Submit,    // op 3: "status", "message", "pkcore", "rightnum", "rate", "answertime", "dzid", "jytime",
               // "okanswer"
    Record,    // op 91: "status", "message", "data" (object)
    Completed, // op 92: "status", "message", "count", "page", "data" (array)
};

// A successful answer: "status" "ok" and "message" "" unless members name them, the given
// members, and every other member of the route empty ("", or [] / {} where "data" is a list
// or a record).
nlohmann::json answer(Route route, nlohmann::json members = nlohmann::json::object());

// A refusal on the route: "status" and "message" as given, every other member empty.
nlohmann::json refusal(Route route, const std::string& message, const std::string& status = "fail");

} // namespace kelvra::server
