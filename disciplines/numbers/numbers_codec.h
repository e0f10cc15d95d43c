#pragma once

// Content, answer and marking rules of the digit disciplines, over plain data.
//
// The content is a "|"-separated list of one-digit items laid out in rows of `columns`
// items (40 for random numbers, 30 for binary digits); the items after the last whole row
// are not used. A grid is a vector of rows, each a vector of cell texts.

#include <optional>
#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

namespace numbers_codec {

using Grid = std::vector<std::vector<QString>>;

// The largest content the windows lay out: 100 rows.
constexpr int kMaxRows = 100;
// The answer text ends after the first whole row that takes it past this many items.
constexpr int kAnswerItemLimit = 200;

// Raised when the content does not fit the grid (more than kMaxRows rows).
class LayoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Layout
{
    int rows = 0;
    Grid shown;        // cell texts as sent
    Grid contentItems; // the same items with every blank removed: the reference for marking
};

QStringList splitContent(const QString& content);

// Rows = item count div columns. Raises LayoutError beyond kMaxRows rows.
Layout layoutContent(const QString& content, int columns);

// Row-major, trimmed, empty cells as " ", joined by "|"; stops after a whole row once the
// text holds more than itemLimit items.
QString answerText(const Grid& cells, int itemLimit = kAnswerItemLimit);

// Marks an answer grid in place against contentItems: an empty cell before the last answered
// cell becomes "#"; every cell differing from its item becomes text + "/" + item. Rows after
// the last answered row are left as they are.
void markAnswer(Grid& cells, const Grid& contentItems);

// Whether a cell shown after submission counts as right (its text equals the content item).
bool isRight(const QString& cellText, const Grid& contentItems, int row, int col);

struct CellPos
{
    int row = 0;
    int col = 0;
    bool clear = true; // empty the new cell before the digit goes in
    bool operator==(const CellPos&) const = default;
};

// Where a digit typed during recall goes when the current cell already holds text: the next
// cell of the row, the first of the next row, or back to (0,0) after the very last cell
// (which is not emptied). No move when the current cell is empty.
std::optional<CellPos> advanceForDigit(int row, int col, int rows, int columns, const QString& currentText);

// Result-window grid: `rows` rows of `columns` cells filled from an answer text; items
// beyond its end stay empty, items after rows*columns are not shown.
Grid resultGrid(const QString& answer, int columns, int rows);

// Which cells of a result grid are marked: every cell by default; or only those with an
// answer item (cells at or beyond `answerItems`, row-major, stay as they are); or only the
// first `firstN` cells.
struct ResultMarking
{
    int answerItems = -1;
    int firstN = -1;
};

// Result-window marking against the plain content text: a marked cell differing from its
// item (empty when the content has none) becomes text + "/" + item.
void markResult(Grid& cells, const QString& content, int columns, const ResultMarking& how = {});

// A result-window cell is wrong when its text carries the "/" of a mark.
bool resultCellIsWrong(const QString& cellText);

// Digits and Backspace are the only characters the answer grid accepts.
bool acceptsKey(QChar ch);

} // namespace numbers_codec
