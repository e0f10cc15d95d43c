// The server's concrete and abstract images: 100 decodable pictures a challenge, five kinds of
// object to a concrete row, recall shuffled only within rows with "okanswer" naming the
// places, row scoring (+5 / -1 / 0) and the practice answers.

#include "disciplines/images_discipline.h"
#include "data_cipher.h"

#include <set>

#include <turbojpeg.h>

#include <gtest/gtest.h>

using namespace kelvra::server;
using nlohmann::json;

namespace {

using Kind = ImagesDiscipline::Kind;

std::string dealt(Kind kind, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    return ImagesDiscipline(kind).generate({}, rng).content;
}

// Width and height of a Base64 JPEG, or {0, 0} when it does not decode.
std::pair<int, int> jpegSize(const std::string& base64)
{
    const std::string bytes = kelvra::cipher::base64Decode(base64);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    if (tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<unsigned long>(bytes.size()), &w, &h, &sub, &cs) != 0)
        w = h = 0;
    tjDestroy(tj);
    return {w, h};
}

} // namespace

TEST(ImagesServer, DealsHundredDistinctPicturesForBothKinds)
{
    for (Kind kind : {Kind::Concrete, Kind::Abstract}) {
        const ImagesDiscipline d(kind);
        const std::string content = dealt(kind, 7);
        const json wire = d.wireContent(content, {});
        ASSERT_EQ(wire.at("image").size(), 100u);
        std::set<std::string> distinct;
        for (const json& image : wire.at("image")) {
            EXPECT_EQ(jpegSize(image.get<std::string>()), std::make_pair(90, 78));
            distinct.insert(image.get<std::string>());
        }
        EXPECT_EQ(distinct.size(), 100u);
        EXPECT_EQ(dealt(kind, 7), content); // the seeds draw the same pictures again
    }
}

TEST(ImagesServer, RecallShufflesWithinRowsAndOkAnswerNamesThePlaces)
{
    const ImagesDiscipline d(Kind::Concrete);
    ChallengeRecord challenge;
    challenge.content = dealt(Kind::Concrete, 11);
    const json stored = json::parse(challenge.content);
    // Concrete rows show five different kinds of object.
    for (int row = 0; row < 20; ++row) {
        std::set<std::uint32_t> kinds;
        for (int j = 0; j < 5; ++j)
            kinds.insert(stored.at("seeds").at(row * 5 + j).get<std::uint32_t>() % 14);
        EXPECT_EQ(kinds.size(), 5u);
    }
    json memorised = d.wireContent(challenge.content, {}).at("image");
    json recall;
    d.addRecallMembers(recall, challenge);
    json reply;
    d.addSenderSubmitMembers(reply, challenge, {});
    const std::string ok = reply.at("okanswer").get<std::string>();
    ASSERT_EQ(ok.size(), 199u);
    for (int k = 0; k < 100; ++k) {
        const int place = ok[2 * k] - '0';
        ASSERT_TRUE(place >= 1 && place <= 5);
        // The recall picture k is the memorised picture at that place of the same row.
        EXPECT_EQ(recall.at("data").at("image").at(k), memorised.at(k / 5 * 5 + place - 1));
    }
    json record;
    d.addRecordMembers(record, challenge);
    EXPECT_EQ(record.at("data").at("index").at(0).get<std::string>(), ok.substr(0, 1));
    EXPECT_EQ(record.at("data").at("image"), recall.at("data").at("image"));
}

TEST(ImagesServer, ScoresByRows)
{
    std::vector<int> correct;
    for (int row = 0; row < 20; ++row)
        for (int d : {2, 1, 5, 3, 4})
            correct.push_back(d);
    auto answer = [](std::vector<std::string> rows) {
        std::string text;
        for (int k = 0; k < 100; ++k) {
            const std::string& row = k / 5 < int(rows.size()) ? rows[k / 5] : std::string("00000");
            text += (k ? "|" : "") + row.substr(k % 5, 1);
        }
        return text;
    };
    const struct
    {
        std::vector<std::string> rows;
        double score;
        int right;
    } cases[] = {
        {{"21534"}, 5, 5},                   // a whole row right
        {{"21543"}, -1, 3},                  // one wrong
        {{"21530"}, -1, 4},                  // one missing
        {{}, 0, 0},                          // nothing given
        {{"21534", "00000", "11111"}, 4, 6}, // +5, 0, -1
    };
    for (const auto& c : cases) {
        const Score s = ImagesDiscipline::scoreDigits(correct, answer(c.rows));
        EXPECT_EQ(s.score, c.score);
        EXPECT_EQ(s.rightnum, c.right);
    }
}

TEST(ImagesServer, PracticeAnswersFollowTheAccuracy)
{
    const ImagesDiscipline d(Kind::Abstract);
    const std::string content = dealt(Kind::Abstract, 3);
    std::mt19937_64 rng(5);
    EXPECT_EQ(d.score(content, d.practiceAnswer(content, 1.0, rng)).score, 100);
    EXPECT_EQ(d.score(content, d.practiceAnswer(content, 0.0, rng)).rightnum, 0);
}
