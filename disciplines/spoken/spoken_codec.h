#pragma once

// Rules of spoken numbers over plain data: the content laid out in rows of 30 digits, the
// playback schedule tick by tick, the answer text for the chosen digit count and the result
// grids. Marking itself is the digit disciplines' (numbers_codec).

#include <QString>

#include "numbers_codec.h"

namespace spoken_codec {

using numbers_codec::Grid;

constexpr int kColumns = 30;
// The result window shows at most 10 rows (300 digits).
constexpr int kResultRows = 10;
// The digit counts a challenge can have.
inline const QStringList& digitCounts()
{
    static const QStringList counts{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")};
    return counts;
}

// n div 30 + 1 rows of 30 cells: every digit at its place, the cells after the last digit
// empty (300 digits give an 11th, empty row). Raises numbers_codec::LayoutError beyond
// numbers_codec::kMaxRows rows.
numbers_codec::Layout layoutContent(const QString& content);

// The answer sent for a `digitCount`-digit challenge: whole rows, row by row, each cell
// trimmed and an empty one written as " ", until at least `digitCount` cells are in or the
// rows run out (100 → 120 cells, 200 → 210, 300 → 300).
QString answerText(const Grid& cells, int digitCount);

// "soundE", "soundA" or "soundC" for voice item 0, 1 or any other.
QString voicePrefix(int voiceIndex);

// One tick of the playback timer.
struct PlaybackTick
{
    bool setLabel = false; // the countdown label changes to `label`
    QString label;
    QString clip;           // clip to play (prefix + one character), none when empty
    bool clockDown = false; // the clock goes down one second
    bool startRecall = false;
};

// Where the next spoken digit is read.
struct PlayCursor
{
    int row = 0;
    int col = 0;
    bool operator==(const PlayCursor&) const = default;
};

// Tick `tick` (0 for the first) of a playback of `items`: 3, 2, 1 counted down aloud, the
// start signal (the cursor goes to the first cell), then one digit a tick until the first
// empty cell, which starts recall. Advances `cursor` past a spoken digit.
PlaybackTick playbackTick(int tick, const Grid& items, PlayCursor& cursor, const QString& prefix);

} // namespace spoken_codec
