#pragma once

#include <random>
#include <string>
#include <vector>

namespace kelvra::server::history_events {

struct Event
{
    std::string year; // "1000" to "2099"
    std::string text;
};

constexpr int kFirstYear = 1000;
constexpr int kLastYear = 2099;

// `count` invented events with distinct texts, made from the server's own templates and
// vocabulary (invented places and people, never real history), in the language "cn" or "en".
// Years are drawn independently, so two events may share one.
std::vector<Event> invent(int count, const std::string& lang, std::mt19937_64& rng);

} // namespace kelvra::server::history_events
