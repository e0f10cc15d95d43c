#pragma once

#include <string>
#include <vector>

namespace kelvra::server::name_lists {

// The built-in names of a content language ("cn" or "en"; anything else gives Chinese), read
// once from server/data/names/.
const std::vector<std::string>& familyNames(const std::string& lang);
const std::vector<std::string>& givenNames(const std::string& lang);

} // namespace kelvra::server::name_lists
