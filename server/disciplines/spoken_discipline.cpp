/*
 * Restricts spoken-number challenges to 100, 200 or 300 digits and scores them by the unbroken run
 * of right digits from the start, while rightnum still counts every right digit.
 */
#include "spoken_discipline.h"

namespace kelvra::server {

// An empty return accepts the options; any other return is the refusal message.
std::string SpokenDiscipline::refuseOptions(const ContentOptions& options) const
{
    if (options.count == 100 || options.count == 200 || options.count == 300)
        return {};
    return "听记数字的个数只能是100、200或300";
}

Score SpokenDiscipline::score(const std::string& content, const std::string& answer) const
{
    const auto expected = splitItems(content);
    const auto given = splitItems(answer);
    Score result;
    bool unbroken = true;
    for (size_t i = 0; i < expected.size(); ++i) {
        const bool right = i < given.size() && !given[i].empty() && given[i] == expected[i];
        if (right)
            ++result.rightnum;
        else
            unbroken = false;
        // After the first wrong or blank item, later right items raise rightnum but not score:
        // right, right, wrong, right gives score 2 and rightnum 3.
        if (right && unbroken)
            ++result.score;
    }
    result.rate = rateText(result.rightnum, static_cast<int>(expected.size()));
    return result;
}

} // namespace kelvra::server
