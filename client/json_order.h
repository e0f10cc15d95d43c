#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Reading and writing JSON objects whose member order matters and whose names may repeat,
// as in history-dates content {"1642":"甲","1066":"乙","1642":"丙"}. A parsed nlohmann::json
// keeps its members sorted and drops repeated names; these functions work on the text
// instead, through nlohmann's SAX parser, and never build a tree. Nothing here recurses per
// nesting level, so deeply nested input cannot exhaust the stack.
//
//   auto events = kelvra::json_order::objectMembers(R"({"1642":"甲","1066":"乙","1642":"丙"})");
//   // {{"1642","甲"}, {"1066","乙"}, {"1642","丙"}}
//   std::string data = kelvra::json_order::memberText(answerBody, "data");
//   std::string content = kelvra::json_order::writeObject(events);
namespace kelvra::json_order {

// Raised when the text is not one JSON object, or when a member asked for is absent.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The member is absent (the text itself is a well-formed object).
class MissingMember : public Error
{
public:
    using Error::Error;
};

using Members = std::vector<std::pair<std::string, std::string>>;

// The compact JSON text of the value of the top-level member `name` of objectJson: objects
// keep their members in the order they stand, repeated names included; numbers with a
// fraction or exponent keep their spelling ("1.50", "1e3"); strings are re-escaped. Of
// repeated top-level names the last counts, as in a parsed nlohmann::json.
// Throws MissingMember when absent, Error when objectJson is not a JSON object.
std::string memberText(const std::string& objectJson, const std::string& name);

// The top-level members of objectJson in order, repeated names kept: a string value as its
// content (unquoted, unescaped), any other value as its JSON text as memberText gives it.
// Throws Error when objectJson is not a JSON object.
Members objectMembers(const std::string& objectJson);

// A compact JSON object with the given members in that order, every value a string,
// repeated names kept. Throws Error when a name or value is not valid UTF-8.
std::string writeObject(const Members& members);

} // namespace kelvra::json_order
