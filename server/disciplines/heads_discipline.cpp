/*
 * Handles names-and-faces content. generate stores seeds, names and a shuffled recall order as
 * JSON text, and every other method parses that text again. Portraits are not stored; they are
 * rendered again from their seeds each time. Content goes out with names in content order, recall
 * sends only portraits in recall order, and answers are scored in recall order.
 */
#include "heads_discipline.h"

#include "../pictures/portraits.h"
#include "data_cipher.h"
#include "name_lists.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

namespace kelvra::server {
namespace {

using nlohmann::json;

std::vector<HeadsDiscipline::Person> contentOrder(const json& stored)
{
    std::vector<HeadsDiscipline::Person> people;
    // at() throws on a missing member or a short entry, so malformed stored content raises an
    // exception.
    for (const json& p : stored.at("people"))
        people.push_back({p.at(0).get<std::uint32_t>(), p.at(1).get<std::string>(), p.at(2).get<std::string>()});
    return people;
}

json portraits(const std::vector<HeadsDiscipline::Person>& people)
{
    json images = json::array();
    for (const auto& p : people)
        images.push_back(cipher::base64Encode(pictures::portraitJpeg(p.seed)));
    return images;
}

json namesOf(const std::vector<HeadsDiscipline::Person>& people)
{
    json first = json::array();
    json last = json::array();
    for (const auto& p : people) {
        first.push_back(p.given);
        last.push_back(p.family);
    }
    return {{"firstname", first}, {"lastname", last}};
}

// A list of the answer, always kPortraitCount texts ("" where missing).
std::vector<std::string> answerList(const json& answer, const char* member)
{
    std::vector<std::string> list(HeadsDiscipline::kPortraitCount);
    // A missing member throws through at(), and a member that is not an array throws
    // invalid_argument. Items past 30 are dropped, and items that are not strings stay empty.
    const json& items = answer.at(member);
    if (!items.is_array())
        throw std::invalid_argument("not a list");
    for (size_t k = 0; k < items.size() && k < list.size(); ++k)
        if (items[k].is_string())
            list[k] = items[k].get<std::string>();
    return list;
}

} // namespace

GeneratedContent HeadsDiscipline::generate(const ContentOptions& options, std::mt19937_64& rng) const
{
    GeneratedContent generated;
    // Any language other than "en" falls back to "cn".
    generated.lang = options.lang == "en" ? "en" : "cn";
    generated.num = kPortraitCount;
    const auto& families = name_lists::familyNames(generated.lang);
    const auto& givens = name_lists::givenNames(generated.lang);
    std::uniform_int_distribution<size_t> family(0, families.size() - 1);
    std::uniform_int_distribution<size_t> given(0, givens.size() - 1);
    std::uniform_int_distribution<std::uint32_t> any;
    std::set<std::string> faces;
    std::set<std::string> names;
    json people = json::array();
    // Candidates are drawn and rejected until 30 people are kept; each try draws one seed, one
    // family name and one given name.
    while (static_cast<int>(people.size()) < kPortraitCount) {
        const std::uint32_t seed = any(rng);
        const std::string f = families[family(rng)];
        const std::string g = givens[given(rng)];
        // No two faces alike, no full name twice.
        if (!names.insert(f + "\n" + g).second)
            continue;
        // Faces are compared by their rendered JPEG bytes. When a face repeats, its name is
        // released so a later candidate may use it.
        if (!faces.insert(pictures::portraitJpeg(seed)).second) {
            names.erase(f + "\n" + g);
            continue;
        }
        people.push_back({seed, f, g});
    }
    // recall[k] is the content index of the k-th portrait shown at recall; the list is a random
    // permutation of 0 to 29.
    std::vector<int> recall(kPortraitCount);
    std::iota(recall.begin(), recall.end(), 0);
    std::shuffle(recall.begin(), recall.end(), rng);
    generated.content = json{{"people", people}, {"recall", recall}}.dump();
    return generated;
}

std::vector<HeadsDiscipline::Person> HeadsDiscipline::recallOrder(const std::string& content)
{
    const json stored = json::parse(content);
    const std::vector<Person> people = contentOrder(stored);
    std::vector<Person> recall;
    for (const json& index : stored.at("recall"))
        recall.push_back(people.at(index.get<size_t>()));
    return recall;
}

json HeadsDiscipline::wireContent(const std::string& content, const CipherKeys&) const
{
    // Sends plain JSON in content order and ignores the keys: the names as firstname/lastname
    // arrays, plus the portraits under "image".
    const std::vector<Person> people = contentOrder(json::parse(content));
    json data = namesOf(people);
    data["image"] = portraits(people);
    return data;
}

std::string HeadsDiscipline::readAnswer(const std::string& data, const CipherKeys&) const
{
    const json answer = json::parse(data); // throws when unreadable
    // Both calls only validate the answer; their lists are discarded and the text is stored
    // exactly as sent.
    answerList(answer, "firstname");
    answerList(answer, "lastname");
    return data;
}

Score HeadsDiscipline::score(const std::string& content, const std::string& answer) const
{
    const std::vector<Person> recall = recallOrder(content);
    Score result;
    // A parse or shape error fails before the loop starts, so the answer scores 0.
    try {
        const json given = json::parse(answer);
        const std::vector<std::string> first = answerList(given, "firstname");
        const std::vector<std::string> last = answerList(given, "lastname");
        for (size_t k = 0; k < recall.size(); ++k) {
            // Each name scores on its own and must match exactly; a right given name with a wrong
            // family name gives 1. The most is 60, so 45 right reads "75.00%".
            result.rightnum += first[k] == recall[k].given;
            result.rightnum += last[k] == recall[k].family;
        }
    } catch (const std::exception&) {
        // an unreadable answer scores nothing
    }
    result.score = result.rightnum;
    result.rate = rateText(result.rightnum, 2 * kPortraitCount);
    return result;
}

std::string HeadsDiscipline::practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const
{
    std::bernoulli_distribution right(std::clamp(accuracy, 0.0, 1.0));
    json first = json::array();
    json last = json::array();
    for (const Person& p : recallOrder(content)) {
        // Each name is drawn separately, and a miss sends a single space in its place.
        first.push_back(right(rng) ? p.given : " ");
        last.push_back(right(rng) ? p.family : " ");
    }
    return json{{"firstname", first}, {"lastname", last}}.dump();
}

void HeadsDiscipline::addRecallMembers(json& reply, const ChallengeRecord& challenge) const
{
    // Recall sends only the portraits, in recall order, without names.
    reply["data"] = json{{"image", portraits(recallOrder(challenge.content))}};
}

void HeadsDiscipline::addRecordMembers(json& data, const ChallengeRecord& challenge) const
{
    const std::vector<Person> recall = recallOrder(challenge.content);
    // The record shows the names in recall order, the same order the answers were given in.
    json content = namesOf(recall);
    content["image"] = portraits(recall);
    data["data"] = content;
    // The answers go out as the objects they were sent as.
    for (const char* member : {"senduseranswerdata", "acceptuseranswerdata"}) {
        // Answers stored as text are parsed back into objects; text that is not a JSON object
        // stays a string.
        const json answer = json::parse(data.value(member, std::string()), nullptr, false);
        if (answer.is_object())
            data[member] = answer;
    }
}

void HeadsDiscipline::addSenderSubmitMembers(json& reply, const ChallengeRecord& challenge, const AnswerRecord&) const
{
    // okanswer lists the right names in recall order.
    reply["okanswer"] = namesOf(recallOrder(challenge.content));
}

} // namespace kelvra::server
