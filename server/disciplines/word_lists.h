#pragma once

#include <string>
#include <vector>

namespace kelvra::server::word_lists {

// The built-in word list of a content language ("cn" or "en"; anything else gives Chinese),
// one entry per word, read once from server/data/words/.
const std::vector<std::string>& words(const std::string& lang);

} // namespace kelvra::server::word_lists
