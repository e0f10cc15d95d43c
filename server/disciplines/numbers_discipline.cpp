/*
 * Generates random single-symbol items joined by "|" and marks answers row by row. Subclasses
 * change the alphabet, the default and maximum counts and the row length through the virtual hooks
 * that generate, score and practiceAnswer call. Content and answer are both split by splitItems,
 * so answer item i is always compared with content item i.
 */
#include "numbers_discipline.h"

#include <algorithm>

namespace kelvra::server {

// Always returns at least one item: "" gives one empty item, "a||b" gives three, and a trailing
// bar adds a final empty item. Each item is trimmed of spaces, tabs and line breaks.
std::vector<std::string> NumbersDiscipline::splitItems(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        std::string item = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const size_t first = item.find_first_not_of(" \t\r\n");
        const size_t last = item.find_last_not_of(" \t\r\n");
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return items;
}

GeneratedContent NumbersDiscipline::generate(const ContentOptions& options, std::mt19937_64& rng) const
{
    const std::string digits = alphabet();
    // A non-positive count means the default; larger requests are capped, so 5000 becomes 4000 for
    // the base alphabet.
    const int count = options.count > 0 ? std::min(options.count, maxCount()) : defaultCount();
    std::uniform_int_distribution<size_t> pick(0, digits.size() - 1);
    GeneratedContent generated;
    generated.num = count;
    generated.lang = options.lang.empty() ? "cn" : options.lang;
    for (int i = 0; i < count; ++i) {
        if (i)
            generated.content += '|';
        generated.content += digits[pick(rng)];
    }
    return generated;
}

// rowLength must be positive or the loop never advances. For rows of 40: 40 right scores 40, 39
// scores 20, 38 scores 0. A final row of 17 cells with 12 right scores 12. An empty answer item
// never counts as right.
Score NumbersDiscipline::scoreRows(const std::vector<std::string>& content, const std::vector<std::string>& answer,
                                   int rowLength)
{
    Score result;
    const int total = static_cast<int>(content.size());
    for (int rowStart = 0; rowStart < total; rowStart += rowLength) {
        const int rowEnd = std::min(total, rowStart + rowLength);
        int right = 0;
        for (int i = rowStart; i < rowEnd; ++i)
            if (i < static_cast<int>(answer.size()) && !answer[i].empty() && answer[i] == content[i])
                ++right;
        result.rightnum += right;
        const int cells = rowEnd - rowStart;
        if (cells < rowLength)
            result.score += right;
        else if (right == cells)
            result.score += rowLength;
        else if (right == cells - 1)
            result.score += rowLength / 2;
    }
    result.rate = rateText(result.rightnum, total);
    return result;
}

Score NumbersDiscipline::score(const std::string& content, const std::string& answer) const
{
    return scoreRows(splitItems(content), splitItems(answer), rowLength());
}

std::string NumbersDiscipline::practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const
{
    const std::string digits = alphabet();
    std::bernoulli_distribution right(std::clamp(accuracy, 0.0, 1.0));
    std::uniform_int_distribution<size_t> pick(0, digits.size() - 1);
    std::string answer;
    bool first = true;
    for (const std::string& item : splitItems(content)) {
        if (!first)
            answer += '|';
        first = false;
        if (right(rng)) {
            answer += item;
        } else {
            // A wrong digit, never the right one by chance.
            char wrong = digits[pick(rng)];
            // The size check keeps a one-symbol alphabet from looping forever, at the cost of
            // giving its only symbol.
            while (std::string(1, wrong) == item && digits.size() > 1)
                wrong = digits[pick(rng)];
            answer += wrong;
        }
    }
    return answer;
}

} // namespace kelvra::server
