#pragma once

#include <cstddef>
#include <string>

namespace kelvra::server::utf8 {

bool isValid(const std::string& text);
// Number of code points of valid UTF-8 text.
std::size_t length(const std::string& text);
// C0/C1 control characters or DEL.
bool hasControl(const std::string& text);

} // namespace kelvra::server::utf8
