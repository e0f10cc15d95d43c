#pragma once

#include <cstdint>
#include <string>

namespace kelvra::server::clock {

// Unix time in milliseconds.
std::int64_t nowMs();
// "2026-12-16 10:20:00" in the platform's time zone (UTC+8).
std::string formatPlatformTime(std::int64_t unixMs);

} // namespace kelvra::server::clock
