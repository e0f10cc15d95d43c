// The server's speed cards: the content is a shuffled deck, scoring counts up to the first
// mistake, answers are read with the card key and refused when they are no deck array, two
// full decks are decided by the memorising time, the practice opponent answers with a deck,
// and the faces are readable pictures.

#include "cards/card_archive.h"
#include "data_cipher.h"
#include "disciplines/cards_discipline.h"
#include "match/match_service.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <turbojpeg.h>

using namespace kelvra::server;

namespace {

std::vector<int> deck(std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    return *CardsDiscipline::parseCodes(CardsDiscipline().generate(ContentOptions{}, rng).content);
}

AnswerRecord answer(int score, int rightnum, int answertime, int memoriseMs)
{
    AnswerRecord a;
    a.score = score;
    a.rightnum = rightnum;
    a.answertime = answertime;
    a.memoriseMs = memoriseMs;
    return a;
}

} // namespace

TEST(CardsServer, ContentIsOneShuffledDeck)
{
    const std::vector<int> a = deck(1);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, cards::deckCodes());
    EXPECT_NE(a, deck(2));
    EXPECT_NE(a, cards::deckCodes());
}

TEST(CardsServer, CardsCountUpToTheFirstMistake)
{
    const CardsDiscipline cards;
    const std::vector<int> d = deck(3);
    const std::string content = CardsDiscipline::writeCodes(d);
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> changes; // position, code put there
        int score;
        int rightnum;
    } cases[] = {
        {"full deck", {}, 52, 52},
        {"first card wrong", {{0, d[1]}}, 0, 51},
        {"mistake at position 10", {{10, d[11]}, {11, d[10]}}, 10, 50},
        {"empty position 30 stops the count", {{30, 0}}, 30, 51},
        {"last card missing", {{51, 0}}, 51, 51},
    };
    for (const Case& k : cases) {
        std::vector<int> given = d;
        for (const auto& [at, code] : k.changes)
            given[at] = code;
        const Score s = cards.score(content, CardsDiscipline::writeCodes(given));
        EXPECT_EQ(s.score, k.score) << k.what;
        EXPECT_EQ(s.rightnum, k.rightnum) << k.what;
    }
    EXPECT_EQ(cards.score(content, "[]").score, 0);
    EXPECT_EQ(cards.score(content, "[]").rate, "0.00%");
}

TEST(CardsServer, AnswerIsReadWithTheCardKeyAndMustBeADeckArray)
{
    const CardsDiscipline cards;
    const CipherKeys keys{"content-key", "card-key"};
    using kelvra::cipher::encipher;
    // Strings and numbers are both codes; a short array is padded with empty positions.
    const std::string read = cards.readAnswer(encipher("[101,\"102\",0]", keys.card), keys);
    EXPECT_EQ(read.substr(0, 14), "[101,102,0,0,0");
    EXPECT_EQ(CardsDiscipline::parseCodes(read)->size(), 52u);
    for (const char* bad : {"101", "[\"../x\"]", "[1e3]", "[999]", "[\"\"]", "{\"a\":1}"})
        EXPECT_THROW(cards.readAnswer(encipher(bad, keys.card), keys), std::exception) << bad;
    // The content key does not open an answer.
    EXPECT_THROW(cards.readAnswer(encipher("[101]", keys.content), keys), std::exception);
}

TEST(CardsServer, TwoFullDecksAreDecidedByTheMemorisingTime)
{
    const CardsDiscipline cards;
    const ChallengeRecord c;
    EXPECT_EQ(MatchService::decideWinner(cards, c, answer(52, 52, 9000, 60000), answer(52, 52, 1000, 61000)), "红方胜");
    EXPECT_EQ(MatchService::decideWinner(cards, c, answer(52, 52, 1000, 70000), answer(52, 52, 9000, 61000)), "蓝方胜");
    // Below a full deck the time of memorising does not count: more right cards, then the
    // quicker answer.
    EXPECT_EQ(MatchService::decideWinner(cards, c, answer(20, 40, 1000, 10000), answer(20, 45, 9000, 90000)), "蓝方胜");
    EXPECT_EQ(MatchService::decideWinner(cards, c, answer(20, 40, 1000, 90000), answer(20, 40, 9000, 10000)), "红方胜");
    EXPECT_EQ(MatchService::decideWinner(cards, c, answer(51, 51, 1000, 1000), answer(52, 52, 9000, 90000)), "蓝方胜");
}

TEST(CardsServer, PracticeAnswerIsADeckRightWithTheAccuracy)
{
    const CardsDiscipline cards;
    const std::string content = CardsDiscipline::writeCodes(deck(4));
    std::mt19937_64 rng(5);
    EXPECT_EQ(cards.practiceAnswer(content, 1.0, rng), content);
    const std::string answer = cards.practiceAnswer(content, 0.5, rng);
    std::vector<int> codes = *CardsDiscipline::parseCodes(answer);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, cards::deckCodes());
    EXPECT_LT(cards.score(content, answer).rightnum, 52);
}

TEST(CardsServer, MemorisingTimeReadsInSeconds)
{
    EXPECT_EQ(memoriseTimeText(83256), "83.25秒");
    EXPECT_EQ(memoriseTimeText(5), "0.00秒");
    EXPECT_EQ(memoriseTimeText(120000), "120.00秒");
}

// Faces are readable: red hearts and diamonds, black spades and clubs, and the index ink lies
// within the 25 px the fanned rows leave visible.
TEST(CardsServer, FacesCarryTheirIndexInTheVisibleEdge)
{
    auto decode = [](const std::string& jpeg, int& w, int& h) {
        tjhandle tj = tjInitDecompress();
        int sub = 0, space = 0;
        tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), &w, &h, &sub, &space);
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), rgb.data(), w, 0, h,
                      TJPF_RGB, 0);
        tjDestroy(tj);
        return rgb;
    };
    for (int code : {101, 213, 310, 412}) {
        int w = 0, h = 0;
        const std::vector<unsigned char> rgb = decode(cards::cardPicture(code), w, h);
        ASSERT_EQ(w, 105);
        ASSERT_EQ(h, 150);
        const bool red = code / 100 == 2 || code / 100 == 4;
        int inkInEdge = 0;
        int redInk = 0;
        for (int y = 2; y < 45; ++y)
            for (int x = 2; x < 25; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                if (p[0] + p[1] + p[2] < 450) {
                    ++inkInEdge;
                    redInk += p[0] > 150 && p[1] < 100;
                }
            }
        EXPECT_GT(inkInEdge, 80) << code;
        if (red)
            EXPECT_GT(redInk, inkInEdge / 2) << code;
        else
            EXPECT_EQ(redInk, 0) << code;
    }
}
