/*
 * Implements the picture-memory discipline. generate stores only 32-bit seeds and a recall order
 * as JSON, and pictures renders the JPEGs from those seeds every time they are sent. The memorise
 * screen gets them in content order through wireContent; recall and the record get them in recall
 * order. recallDigits turns the stored recall order into the expected answer, which score,
 * practiceAnswer, addRecordMembers and addSenderSubmitMembers all share. The duplicate check in
 * generate compares rendered bytes, so it depends on draw giving the same bytes for the same seed
 * and kind.
 */
#include "images_discipline.h"

#include "../pictures/image_pictures.h"
#include "data_cipher.h"
#include "numbers_discipline.h"
#include "scoring_rules.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace kelvra::server {
namespace {

using nlohmann::json;

// Puts "|" between items with none leading or trailing; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t k = 0; k < items.size(); ++k)
        text += (k ? "|" : "") + items[k];
    return text;
}

} // namespace

std::string ImagesDiscipline::scoringRule() const
{
    return scoring_rules::images(displayName());
}

GeneratedContent ImagesDiscipline::generate(const ContentOptions&, std::mt19937_64& rng) const
{
    // Concrete pictures: every row shows five different kinds of object.
    std::vector<std::uint32_t> seeds;
    std::set<std::string> drawn;
    std::uniform_int_distribution<std::uint32_t> any;
    // kPictureCount / kRowLength gives 20 rows of five.
    for (int row = 0; row < kPictureCount / kRowLength; ++row) {
        // Every kind index is shuffled per row and the first five are used, so this needs at least
        // five concrete kinds. The shuffle runs for abstract pictures too, which only changes how
        // the generator advances.
        std::vector<int> kinds(pictures::kConcreteKinds);
        std::iota(kinds.begin(), kinds.end(), 0);
        std::shuffle(kinds.begin(), kinds.end(), rng);
        for (int j = 0; j < kRowLength; ++j) {
            // A seed drawing the same picture as an earlier one is dealt again.
            while (true) {
                std::uint32_t seed = any(rng);
                if (m_kind == Kind::Concrete)
                    seed = seed - seed % pictures::kConcreteKinds + kinds[j];
                // Each candidate is rendered in full so that identical pictures from different
                // seeds are caught too.
                if (drawn.insert(draw(seed)).second) {
                    seeds.push_back(seed);
                    break;
                }
            }
        }
    }
    std::vector<int> recall;
    for (int row = 0; row < kPictureCount / kRowLength; ++row) {
        std::vector<int> order(kRowLength);
        // Row r's content indices are 5r to 5r+4 (row 2 holds 10 to 14), so every recall position
        // shows a picture from its own row.
        std::iota(order.begin(), order.end(), row * kRowLength);
        std::shuffle(order.begin(), order.end(), rng);
        recall.insert(recall.end(), order.begin(), order.end());
    }
    GeneratedContent generated;
    generated.num = kPictureCount;
    // The language is always "cn" whatever the options ask for.
    generated.lang = "cn";
    generated.content = json{{"seeds", seeds}, {"recall", recall}}.dump();
    return generated;
}

std::string ImagesDiscipline::draw(std::uint32_t seed) const
{
    return m_kind == Kind::Concrete ? pictures::concreteJpeg(seed) : pictures::abstractJpeg(seed);
}

json ImagesDiscipline::pictures(const std::string& content, bool recall) const
{
    // Parses the stored content again on every call; at() throws if "seeds" or "recall" is missing
    // or too short.
    const json stored = json::parse(content);
    const json& seeds = stored.at("seeds");
    json images = json::array();
    for (int k = 0; k < kPictureCount; ++k) {
        // In recall mode position k shows the content picture whose index is stored at recall[k].
        const size_t index = recall ? stored.at("recall").at(k).get<size_t>() : static_cast<size_t>(k);
        const auto seed = seeds.at(index).get<std::uint32_t>();
        images.push_back(cipher::base64Encode(draw(seed)));
    }
    return images;
}

json ImagesDiscipline::wireContent(const std::string& content, const CipherKeys&) const
{
    return json{{"image", pictures(content, false)}};
}

std::string ImagesDiscipline::readAnswer(const std::string& data, const CipherKeys&) const
{
    // The cipher keys are ignored: the answer is used exactly as received.
    return data; // sent plain
}

std::vector<int> ImagesDiscipline::recallDigits(const std::string& content)
{
    const json stored = json::parse(content);
    std::vector<int> digits;
    for (const json& index : stored.at("recall"))
        digits.push_back(index.get<int>() % kRowLength + 1);
    return digits;
}

// Marks answer items against recall positions by index, five at a time. An item that is missing,
// blank or "0" counts as empty. A row with three right and two "0" scores -1 because it is neither
// all right nor all empty. rate is taken over every expected digit.
Score ImagesDiscipline::scoreDigits(const std::vector<int>& correct, const std::string& answer)
{
    const std::vector<std::string> given = NumbersDiscipline::splitItems(answer);
    Score result;
    for (size_t row = 0; row * kRowLength < correct.size(); ++row) {
        int right = 0;
        int empty = 0;
        for (size_t k = row * kRowLength; k < (row + 1) * kRowLength && k < correct.size(); ++k) {
            const std::string item = k < given.size() ? given[k] : std::string();
            if (item.empty() || item == "0")
                ++empty;
            else if (item == std::to_string(correct[k]))
                ++right;
        }
        result.rightnum += right;
        if (right == kRowLength)
            result.score += kRowLength;
        else if (empty < kRowLength)
            result.score -= 1;
    }
    result.rate = rateText(result.rightnum, static_cast<int>(correct.size()));
    return result;
}

Score ImagesDiscipline::score(const std::string& content, const std::string& answer) const
{
    return scoreDigits(recallDigits(content), answer);
}

std::string ImagesDiscipline::practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const
{
    // accuracy is clamped to [0, 1]. A wrong digit is redrawn from 1 to 5 until it differs from
    // the right one.
    std::bernoulli_distribution right(std::clamp(accuracy, 0.0, 1.0));
    std::uniform_int_distribution<int> digit(1, kRowLength);
    std::vector<std::string> items;
    for (int d : recallDigits(content)) {
        int given = d;
        if (!right(rng))
            while (given == d)
                given = digit(rng);
        items.push_back(std::to_string(given));
    }
    return joined(items);
}

void ImagesDiscipline::addRecallMembers(json& reply, const ChallengeRecord& challenge) const
{
    // Sends the pictures in recall order, the order the answer digits follow.
    reply["data"] = json{{"image", pictures(challenge.content, true)}};
}

void ImagesDiscipline::addRecordMembers(json& data, const ChallengeRecord& challenge) const
{
    json index = json::array();
    for (int d : recallDigits(challenge.content))
        index.push_back(std::to_string(d));
    // index holds the expected digits as strings, in the same order as the images.
    data["data"] = json{{"image", pictures(challenge.content, true)}, {"index", index}};
}

void ImagesDiscipline::addSenderSubmitMembers(json& reply, const ChallengeRecord& challenge, const AnswerRecord&) const
{
    std::vector<std::string> digits;
    for (int d : recallDigits(challenge.content))
        digits.push_back(std::to_string(d));
    // The full expected answer, joined in the same "|" format that the answer uses.
    reply["okanswer"] = joined(digits);
}

} // namespace kelvra::server
