#include "utf8.h"

#include <climits>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace kelvra::server::utf8 {
namespace {

// Calls visit(code point) for each character, a negative value for each ill-formed
// sequence; stops early when visit returns false. Text past what ICU's indexes reach is one
// ill-formed piece.
template <typename Visit> void forEach(const std::string& text, Visit visit)
{
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        visit(-1);
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < size;) {
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (!visit(c))
            return;
    }
}

} // namespace

bool isValid(const std::string& text)
{
    bool valid = true;
    forEach(text, [&valid](UChar32 c) { return valid = c >= 0; });
    return valid;
}

std::size_t length(const std::string& text)
{
    std::size_t count = 0;
    forEach(text, [&count](UChar32) {
        ++count;
        return true;
    });
    return count;
}

bool hasControl(const std::string& text)
{
    bool found = false;
    forEach(text, [&found](UChar32 c) { return !(found = c >= 0 && u_charType(c) == U_CONTROL_CHAR); });
    return found;
}

std::string nfkc(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString normal = normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    normal.toUTF8String(out);
    return out;
}

bool hasInvisible(const std::string& text)
{
    bool found = false;
    forEach(text, [&found](UChar32 c) {
        if (c < 0)
            return true;
        switch (u_charType(c)) {
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
            found = true;
            break;
        default:
            found = u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                    u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
        }
        return !found;
    });
    return found;
}

bool hasBlankAtEnds(const std::string& text)
{
    UChar32 first = -1;
    UChar32 last = -1;
    forEach(text, [&](UChar32 c) {
        if (first < 0)
            first = c;
        last = c;
        return true;
    });
    return (first >= 0 && u_isUWhiteSpace(first)) || (last >= 0 && u_isUWhiteSpace(last));
}

} // namespace kelvra::server::utf8
