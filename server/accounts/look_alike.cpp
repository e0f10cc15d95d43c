#include "look_alike.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

namespace kelvra::server::look_alike {
namespace {

struct SpoofCloser
{
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using SpoofChecker = std::unique_ptr<USpoofChecker, SpoofCloser>;

// ICU's checker, its Chinese folding and the set of blank-looking characters, made once and
// used under one lock (registrations are rare).
struct Checks
{
    std::mutex mutex;
    SpoofChecker checker;
    std::unique_ptr<icu::Transliterator> simplified;
    std::unique_ptr<icu::UnicodeSet> blank;

    Checks()
    {
        UErrorCode status = U_ZERO_ERROR;
        checker.reset(uspoof_open(&status));
        uspoof_setChecks(checker.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS, &status);
        uspoof_setRestrictionLevel(checker.get(), USPOOF_HIGHLY_RESTRICTIVE);
        simplified.reset(icu::Transliterator::createInstance("Traditional-Simplified", UTRANS_FORWARD, status));
        blank = std::make_unique<icu::UnicodeSet>(
            icu::UnicodeString::fromUTF8("[[:White_Space:][\\u2800\\u115F\\u1160\\u3164\\uFFA0]-[\\u0020]]"), status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU look-alike checks: ") + u_errorName(status));
        blank->freeze();
    }
};

Checks& checks()
{
    static Checks instance;
    return instance;
}

} // namespace

std::string key(const std::string& name)
{
    Checks& c = checks();
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    icu::UnicodeString compact;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 ch = text.char32At(i);
        if (!u_isUWhiteSpace(ch))
            compact.append(ch);
        i += U16_LENGTH(ch);
    }
    std::lock_guard lock(c.mutex);
    c.simplified->transliterate(compact);
    compact.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(c.checker.get(), 0, compact, skeleton, &status);
    std::string out;
    if (U_FAILURE(status))
        return compact.toUTF8String(out);
    // The skeleton writes some shapes as capitals (a zero as O).
    return skeleton.foldCase().toUTF8String(out);
}

bool mixesScripts(const std::string& name)
{
    Checks& c = checks();
    std::lock_guard lock(c.mutex);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t found =
        uspoof_check2UnicodeString(c.checker.get(), icu::UnicodeString::fromUTF8(name), nullptr, &status);
    return U_FAILURE(status) || found != 0;
}

bool hasBlankLooking(const std::string& name)
{
    return checks().blank->containsSome(icu::UnicodeString::fromUTF8(name));
}

} // namespace kelvra::server::look_alike
