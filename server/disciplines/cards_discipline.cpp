/*
 * Handles speed-cards content and answers as JSON arrays of card codes. generate shuffles the
 * whole deck, readAnswer deciphers the answer with the card key and rewrites it through
 * parseCodes, and score compares both arrays position by position. Content and answer both pass
 * through parseCodes, so scoring always works on 52 integers, with 0 for an empty position.
 */
#include "cards_discipline.h"

#include "../cards/card_archive.h"
#include "data_cipher.h"

#include <algorithm>
#include <set>

namespace kelvra::server {

std::optional<std::vector<int>> CardsDiscipline::parseCodes(const std::string& text)
{
    // Both are built on the first call and shared by every later call; the set answers the
    // membership test for each item.
    static const std::vector<int> deck = cards::deckCodes();
    static const std::set<int> known(deck.begin(), deck.end());
    // Parsing without exceptions gives a discarded value for bad text, and that value fails the
    // array test below.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_array() || parsed.size() > kDeckSize)
        return std::nullopt;
    std::vector<int> codes;
    for (const auto& item : parsed) {
        int code = -1;
        // A string of one to five digits is taken as a code, so stoi cannot overflow. Any other
        // item keeps -1 and must still pass the known-code check.
        if (item.is_number_integer())
            code = item.get<int>();
        else if (item.is_string() && !item.get<std::string>().empty() && item.get<std::string>().size() < 6 &&
                 item.get<std::string>().find_first_not_of("0123456789") == std::string::npos)
            code = std::stoi(item.get<std::string>());
        // 0 marks an empty position, and repeated codes are not refused. For example, [5,"0"] with
        // 5 a deck code gives 5, 0 and fifty zeros.
        if (code != 0 && !known.count(code))
            return std::nullopt;
        codes.push_back(code);
    }
    codes.resize(kDeckSize, 0);
    return codes;
}

std::string CardsDiscipline::writeCodes(const std::vector<int>& codes)
{
    return nlohmann::json(codes).dump();
}

GeneratedContent CardsDiscipline::generate(const ContentOptions& options, std::mt19937_64& rng) const
{
    std::vector<int> deck = cards::deckCodes();
    std::shuffle(deck.begin(), deck.end(), rng);
    GeneratedContent generated;
    generated.content = writeCodes(deck);
    generated.num = kDeckSize;
    generated.lang = options.lang.empty() ? "cn" : options.lang;
    return generated;
}

std::string CardsDiscipline::readAnswer(const std::string& data, const CipherKeys& keys) const
{
    const auto codes = parseCodes(cipher::decipher(data, keys.card));
    if (!codes)
        throw std::invalid_argument("the answer is no array of card codes");
    return writeCodes(*codes);
}

Score CardsDiscipline::score(const std::string& content, const std::string& answer) const
{
    // Unreadable content or an unreadable answer becomes 52 zeros, and a zero never counts as
    // right.
    const std::vector<int> deck = parseCodes(content).value_or(std::vector<int>(kDeckSize, 0));
    const std::vector<int> given = parseCodes(answer).value_or(std::vector<int>(kDeckSize, 0));
    Score result;
    bool unbroken = true;
    // rightnum counts every match, but score counts only the run from position 0 up to the first
    // miss. Right, right, wrong, right gives rightnum 3 and score 2.
    for (int i = 0; i < kDeckSize; ++i) {
        const bool right = given[i] != 0 && given[i] == deck[i];
        result.rightnum += right;
        unbroken = unbroken && right;
        result.score += unbroken;
    }
    result.rate = rateText(result.rightnum, kDeckSize);
    return result;
}

std::string CardsDiscipline::practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const
{
    std::vector<int> codes = parseCodes(content).value_or(std::vector<int>(kDeckSize, 0));
    std::bernoulli_distribution right(std::clamp(accuracy, 0.0, 1.0));
    // A wrong position holds the card of another position: the deck stays a deck.
    std::uniform_int_distribution<int> other(0, kDeckSize - 1);
    // The partner is i plus 1 to 51, modulo 52, so it is never i itself: r = 0 at i = 51 gives 0.
    // A swap also moves the partner's card, so the number of right cards is not exactly the number
    // of successful draws.
    for (int i = 0; i < kDeckSize; ++i)
        if (!right(rng))
            std::swap(codes[i], codes[(i + 1 + other(rng) % (kDeckSize - 1)) % kDeckSize]);
    return writeCodes(codes);
}

int CardsDiscipline::compareEqualScores(const ChallengeRecord&, const AnswerRecord& sender,
                                        const AnswerRecord& acceptor) const
{
    const bool fullDecks = sender.score == kDeckSize && acceptor.score == kDeckSize;
    // Only two full decks with different times are decided here. 60000 ms against 65000 ms returns
    // 1 for the sender; every other case returns 0.
    if (!fullDecks || sender.memoriseMs == acceptor.memoriseMs)
        return 0;
    return sender.memoriseMs < acceptor.memoriseMs ? 1 : -1;
}

void CardsDiscipline::addSenderSubmitMembers(nlohmann::json& reply, const ChallengeRecord&,
                                             const AnswerRecord& answer) const
{
    reply["jytime"] = memoriseTimeText(answer.memoriseMs);
}

} // namespace kelvra::server
