#pragma once

#include <cstddef>
#include <string>

// UTF-8 text as the server checks it, decoded and classified by ICU.
namespace kelvra::server::utf8 {

bool isValid(const std::string& text);
// Number of code points of valid UTF-8 text.
std::size_t length(const std::string& text);
// C0/C1 control characters or DEL.
bool hasControl(const std::string& text);

// The NFKC form of valid UTF-8 text: compatibility forms become their plain ones (full-width
// letters, no-break and ideographic spaces), composed characters stay composed.
std::string nfkc(const std::string& text);
// Characters that show nothing or change how the text around them is shown: format and
// bidirectional controls, default-ignorable code points (zero-width spaces and joiners,
// fillers, variation selectors), line and paragraph separators, private-use, unassigned.
bool hasInvisible(const std::string& text);
// Whether the first or the last character is white space.
bool hasBlankAtEnds(const std::string& text);

} // namespace kelvra::server::utf8
