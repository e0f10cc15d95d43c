/*
 * Handles virtual history dates. generate stores invented events and a shuffled recall order as
 * JSON text, and every other method parses that text again. Content goes out as an ordered object
 * keyed by year, and recall sends the event texts in recall order. The answer arrives plain, and
 * each item is matched by position to the recall order.
 */
#include "history_discipline.h"

#include "json_order.h"
#include "numbers_discipline.h"

#include <algorithm>
#include <numeric>

namespace kelvra::server {
namespace {

using nlohmann::json;

std::vector<history_events::Event> contentOrder(const json& stored)
{
    std::vector<history_events::Event> events;
    for (const json& e : stored.at("events"))
        events.push_back({e.at(0).get<std::string>(), e.at(1).get<std::string>()});
    return events;
}

} // namespace

GeneratedContent HistoryDiscipline::generate(const ContentOptions& options, std::mt19937_64& rng) const
{
    GeneratedContent generated;
    // Any language other than "en" falls back to "cn".
    generated.lang = options.lang == "en" ? "en" : "cn";
    generated.num = kEventCount;
    json events = json::array();
    for (const history_events::Event& e : history_events::invent(kEventCount, generated.lang, rng))
        events.push_back({e.year, e.text});
    // recall[k] is the content index of the k-th event asked at recall.
    std::vector<int> recall(kEventCount);
    std::iota(recall.begin(), recall.end(), 0);
    std::shuffle(recall.begin(), recall.end(), rng);
    generated.content = json{{"events", events}, {"recall", recall}}.dump();
    return generated;
}

std::vector<history_events::Event> HistoryDiscipline::recallOrder(const std::string& content)
{
    const json stored = json::parse(content);
    const std::vector<history_events::Event> events = contentOrder(stored);
    std::vector<history_events::Event> recall;
    for (const json& index : stored.at("recall"))
        recall.push_back(events.at(index.get<size_t>()));
    return recall;
}

std::optional<std::string> HistoryDiscipline::wireContentText(const std::string& content) const
{
    // json_order keeps member order and repeated years, which a nlohmann json object would sort
    // and merge.
    json_order::Members members;
    for (const history_events::Event& e : contentOrder(json::parse(content)))
        members.emplace_back(e.year, e.text);
    return json_order::writeObject(members);
}

std::string HistoryDiscipline::readAnswer(const std::string& data, const CipherKeys&) const
{
    // There is no decipher step; the answer text is stored and scored as received.
    return data; // sent plain
}

Score HistoryDiscipline::score(const std::string& content, const std::string& answer) const
{
    const std::vector<history_events::Event> recall = recallOrder(content);
    const std::vector<std::string> given = NumbersDiscipline::splitItems(answer);
    Score result;
    for (size_t k = 0; k < recall.size(); ++k) {
        // A missing or empty item scores nothing.
        if (k >= given.size() || given[k].empty())
            continue;
        // Years are compared as exact text. For example, 30 right, 4 wrong and 6 empty give 30 - 2
        // = 28 points, rightnum 30 and "75.00%".
        if (given[k] == recall[k].year) {
            result.score += 1;
            ++result.rightnum;
        } else {
            result.score -= 0.5;
        }
    }
    result.rate = rateText(result.rightnum, static_cast<int>(recall.size()));
    return result;
}

std::string HistoryDiscipline::practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const
{
    std::bernoulli_distribution right(std::clamp(accuracy, 0.0, 1.0));
    std::bernoulli_distribution leftEmpty(0.5);
    std::uniform_int_distribution<int> shift(1, 99);
    std::string answer;
    bool first = true;
    for (const history_events::Event& e : recallOrder(content)) {
        if (!first)
            answer += '|';
        first = false;
        // A miss leaves the item blank half the time; otherwise it gives a wrong year.
        if (right(rng)) {
            answer += e.year;
        } else if (leftEmpty(rng)) {
            answer += ' ';
        } else {
            const int year = std::stoi(e.year);
            const int by = shift(rng);
            // The shift of 1 to 99 goes up unless that passes kLastYear, and then it goes down, so
            // the year always differs from the right one. For example, 1500 shifted by 40 gives
            // 1540.
            answer += std::to_string(year + by <= history_events::kLastYear ? year + by : year - by);
        }
    }
    return answer;
}

void HistoryDiscipline::addRecallMembers(json& reply, const ChallengeRecord& challenge) const
{
    json texts = json::array();
    for (const history_events::Event& e : recallOrder(challenge.content))
        texts.push_back(e.text);
    // Recall sends only the texts, in recall order, and the answer's positions follow this list.
    reply["data"] = texts;
}

void HistoryDiscipline::addRecordMembers(json& data, const ChallengeRecord& challenge) const
{
    json words = json::array();
    json years = json::array();
    for (const history_events::Event& e : recallOrder(challenge.content)) {
        words.push_back(e.text);
        years.push_back(e.year);
    }
    // The record pairs each recall text with its year, in the order the answer uses.
    data["data"] = {{"word", words}, {"year", years}};
}

} // namespace kelvra::server
