/*
 * Draws 100 distinct entries from the chosen language's word list and marks answers by five
 * columns. Column c holds items c, c+5, c+10 and onward, which matches the numbering down the
 * player's sheet. practiceAnswer builds right, blank or misspelled items that score exactly as a
 * client's would.
 */
#include "words_discipline.h"

#include "numbers_discipline.h"
#include "word_lists.h"

#include <algorithm>

namespace kelvra::server {

GeneratedContent WordsDiscipline::generate(const ContentOptions& options, std::mt19937_64& rng) const
{
    GeneratedContent generated;
    // Any language other than "en" falls back to "cn".
    generated.lang = options.lang == "en" ? "en" : "cn";
    // Copied so that the shuffle leaves the shared list untouched.
    std::vector<std::string> pool = word_lists::words(generated.lang);
    // A partial shuffle: the first kWordCount entries become a random draw without repeats.
    const size_t count = std::min<size_t>(kWordCount, pool.size());
    for (size_t i = 0; i < count; ++i) {
        // One Fisher–Yates step: slot i takes a random entry from the part not yet drawn, so no
        // entry is drawn twice.
        std::uniform_int_distribution<size_t> pick(i, pool.size() - 1);
        std::swap(pool[i], pool[pick(rng)]);
    }
    for (size_t i = 0; i < count; ++i) {
        if (i)
            generated.content += '|';
        generated.content += pool[i];
    }
    generated.num = static_cast<int>(count);
    return generated;
}

Score WordsDiscipline::scoreColumns(const std::vector<std::string>& content, const std::vector<std::string>& answer)
{
    Score result;
    const int total = static_cast<int>(content.size());
    for (int column = 0; column < kColumns; ++column) {
        int words = 0;
        int right = 0;
        // With 100 items, column 2 holds items 2, 7, …, 97, which is 20 words.
        for (int i = column; i < total; i += kColumns) {
            ++words;
            if (i < static_cast<int>(answer.size()) && !answer[i].empty() && answer[i] == content[i])
                ++right;
        }
        result.rightnum += right;
        // A column is short only when there are fewer than 100 items. With 93 items, columns 0 to
        // 2 hold 19 words and columns 3 and 4 hold 18, each scoring one point per right word.
        if (words < kColumnLength)
            result.score += right;
        else if (right == words)
            result.score += kColumnLength;
        else if (right == words - 1)
            result.score += kColumnLength / 2;
    }
    result.rate = rateText(result.rightnum, total);
    return result;
}

Score WordsDiscipline::score(const std::string& content, const std::string& answer) const
{
    return scoreColumns(NumbersDiscipline::splitItems(content), NumbersDiscipline::splitItems(answer));
}

std::string WordsDiscipline::practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const
{
    std::bernoulli_distribution right(std::clamp(accuracy, 0.0, 1.0));
    std::bernoulli_distribution leftEmpty(0.5);
    std::string answer;
    bool first = true;
    for (const std::string& word : NumbersDiscipline::splitItems(content)) {
        if (!first)
            answer += '|';
        first = false;
        if (right(rng))
            answer += word;
        else if (leftEmpty(rng))
            answer += ' ';
        else
            answer += "X " + word + word; // a misspelling, marked wrong as the client marks it
    }
    return answer;
}

} // namespace kelvra::server
