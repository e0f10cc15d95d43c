#pragma once

#include <QString>
#include <QStringList>

// The random-words rules, without widgets: the numbering of the memorise and answer grids,
// the marking of an answer, the answer text and the result grids.
//
// The 100 words stand in 5 columns of 20 places, numbered down the columns while the words
// fill the rows: memorise cell (c, r) holds place 20·c + r + 1 and word 5·r + c + 1. The
// answer grid has 10 columns: place numbers in the even ones, the answer to memorise cell
// (p, r) in the odd column 2p + 1 beside its number.
namespace words_codec {

constexpr int kWordCount = 100;
constexpr int kRows = 20;
constexpr int kMemoriseColumns = 5;
constexpr int kAnswerColumns = 10;

// The marks an answer cell carries after the submission.
inline const QString kRightMark = QStringLiteral("√ ");
inline const QString kWrongMark = QStringLiteral("X ");

// The word list of a deciphered content: the text split at every "|"; only the first 100
// items count. Empty when the content holds fewer than 100 words.
QStringList splitWords(const QString& content);

// Index (0-based) of the content word at memorise cell (column, row).
constexpr int wordIndex(int column, int row)
{
    return kMemoriseColumns * row + column;
}
// The place number of memorise cell (column, row), and of answer cell (2·column, row).
constexpr int placeNumber(int column, int row)
{
    return kRows * column + row + 1;
}

// "n   word" for memorise cell (column, row).
QString memoriseCell(const QStringList& words, int column, int row);

// The marked text of an answer cell: the typed text trimmed, with "√ " in front when it is the
// word exactly, "X " when it is anything else; empty stays empty.
QString markAnswer(const QString& typed, const QString& word);

enum class Mark
{
    None,
    Right,
    Wrong
};

// How a marked answer cell is painted: wrong when it carries "X ", right when it holds
// anything else, nothing when empty.
Mark markOf(const QString& cellText);

// The answer text: the answer cells in content order (word 1 to 100), each trimmed, " " when
// empty, joined by "|", with every right mark "√ " removed (wrong marks stay).
QString answerText(const QStringList& answersInContentOrder);

// Result grids (20 rows × 10 columns, the answer grid's layout): the number of an even column,
// or the item of an odd one, from a "|"-joined text; raises std::out_of_range when the text
// runs out of items.
QString resultCell(const QStringList& items, int column, int row);
// A result answer against the content word of its place: trimmed empty is not painted,
// equal after trimming is right, anything else wrong.
Mark resultMark(const QString& answer, const QString& contentWord);

} // namespace words_codec
