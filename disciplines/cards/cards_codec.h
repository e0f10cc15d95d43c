#pragma once

#include <optional>
#include <stdexcept>

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// The speed-cards rules without widgets: card codes, the content, the marker's way through
// the positions, the answer text, the marks and the keyboard scheme.
namespace cards_codec {

constexpr int kDeckSize = 52;
constexpr int kRowSize = 26;
// The largest card code a picture name may carry.
constexpr int kMaxCode = 99999;

// Where card p (0-51) of a fanned deck lies in its panel: two rows of 26 at the given tops,
// each card overlapping the one before it so that about 25 px of each show.
QPoint fanPlace(int p, int firstTop, int secondTop);

// Raised when the content is no array of card codes.
class DeckError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A card code becomes a file name only through this check: a decimal integer from 1 to
// kMaxCode written with digits alone ("0", "../x", "", "1e3", "-5", "+5" are refused).
bool isCardCode(const QString& text);

// The card codes of the content (the text of a JSON array, each element a number or a
// string), in order. Raises DeckError when the text is no array, when an element is no card
// code, or when it holds more than 52 cards.
QStringList parseDeck(const QString& jsonArray);

// A side of a result record: the text of a JSON array of 52 codes, 0 for an empty position;
// an empty position becomes "blank" (the back's picture name). Raises DeckError as above.
QStringList parseAnswerSide(const QString& jsonArray);

// What a position shows during recall.
enum class Slot
{
    Empty,  // "N": the back
    Marker, // "B": empty and the next target
    Filled  // "Y": a card
};

// The marker advance: from `lastSlot` (when >= 0) on, the first empty position; else, when no
// position holds the marker, the first empty one from the start. Returns the position that
// becomes the marker, or -1 when none changes.
int advanceMarker(const QList<Slot>& places, int lastSlot);

// The answer as it is sent: "[" + the 52 codes joined by "," + "]", an empty entry as 0,
// parsed and written again as JSON.
QString answerText(const QStringList& answerCards);

// Whether position p of an answer is right: a card, and the content's card.
bool isRight(const QString& answer, const QString& content);

// The keyboard scheme: a rank (A, 2-9, 10 or T, J, Q, K) followed by a suit (S spades,
// H hearts, C clubs, D diamonds), in either letter case. Codes are suit * 100 + rank with the
// suits numbered 1 S, 2 H, 3 C, 4 D and the ranks 1 (ace) to 13 (king), as the platform's
// card pictures are named.
class KeyEntry
{
public:
    // Feeds one typed character; returns the card code once a rank and a suit are complete.
    // A character outside the scheme clears what was typed.
    std::optional<QString> feed(QChar c);
    void clear() { m_rank = 0; }
    // The rank typed so far, 0 when none.
    int pendingRank() const { return m_rank; }

private:
    int m_rank = 0;
};

// The card a code names, "KH" style (for accessible names); empty for an unknown code.
QString cardName(const QString& code);

} // namespace cards_codec
