#pragma once

#include <string>

// Names that could pass for one another, as ICU's confusable checks see them.
namespace kelvra::server::look_alike {

// The form two names that look alike share: without white space, traditional Chinese
// characters as simplified ones, case folded, then ICU's confusable skeleton, folded again (so
// "Alice", "аlice" with a Cyrillic а, "B0B", "陪練" and "陪 练" share the keys of "alice", "bob"
// and "陪练"). Valid UTF-8 only.
std::string key(const std::string& name);
// Whether the name mixes scripts the way an imitation does (Latin with Cyrillic or Greek;
// Chinese, Japanese and Korean with Latin stay allowed), or mixes digits of different systems.
bool mixesScripts(const std::string& name);
// Whether the name holds a character drawn as an empty space other than the plain blank
// (the braille blank, fillers, other spaces).
bool hasBlankLooking(const std::string& name);

} // namespace kelvra::server::look_alike
