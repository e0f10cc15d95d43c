#pragma once

#include <optional>

#include "mark_colours.h"
#include "words_codec.h"

// The colour a random-words mark is painted in; nothing for an unmarked cell.
inline std::optional<MarkColour> wordMarkColour(words_codec::Mark mark)
{
    switch (mark) {
    case words_codec::Mark::Right:
        return MarkColour::Right;
    case words_codec::Mark::Wrong:
        return MarkColour::Wrong;
    case words_codec::Mark::None:
        break;
    }
    return std::nullopt;
}
