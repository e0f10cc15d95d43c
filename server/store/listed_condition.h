#pragma once

#include <string>

namespace kelvra::server {

// Listed as open: submitted by the sender and not taken (status 'open'), or taken and
// abandoned (status 'accepted' and accepted_at + pktime + mmtime + grace < now), in one
// indexed term on the challenge row "c", since the schema keeps "taken_until": 0 while open,
// accepted_at + pktime + mmtime while accepted, NULL otherwise. now and grace are the
// placeholders of the store's dialect (OpenListing::kListedCondition is this for SQLite).
inline std::string listedCondition(const std::string& now, const std::string& grace)
{
    return " (c.taken_until < " + now + " - " + grace + ") ";
}

} // namespace kelvra::server
