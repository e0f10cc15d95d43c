#pragma once

#include <string>

#include <nlohmann/json.hpp>

// JSON text to a tree with a bound on nesting. nlohmann's parser itself does not recurse,
// but serialising, copying and comparing a tree do, one stack frame per level: an answer
// nested a hundred thousand levels deep would exhaust the stack. Anything this program
// exchanges is at most a few levels deep.
//
//   const nlohmann::json answer = kelvra::json_bounded::parse(body); // throws like json::parse
namespace kelvra::json_bounded {

// Arrays and objects may nest this deep (the outermost container is level 1).
constexpr int kMaxDepth = 512;

// As nlohmann::json::parse(text): raises nlohmann::json::parse_error on malformed text, and
// on text nested deeper than kMaxDepth. allowExceptions false returns a discarded value
// instead (is_discarded()).
nlohmann::json parse(const std::string& text, bool allowExceptions = true);

} // namespace kelvra::json_bounded
