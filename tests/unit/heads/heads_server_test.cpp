// The server's names and faces: 30 different portraits with names of the chosen language,
// the recall dealt without names in a shuffled order, "okanswer" and the record in recall
// order, scoring one point per right given and family name, and the practice answers.

#include "disciplines/heads_discipline.h"
#include "disciplines/name_lists.h"
#include "data_cipher.h"

#include <set>

#include <turbojpeg.h>

#include <gtest/gtest.h>

using namespace kelvra::server;
using nlohmann::json;

namespace {

// Generates content from a fixed seed, so each test sees the same deal on every run. lang selects
// the name lists.
std::string dealt(const std::string& lang, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    ContentOptions options;
    options.lang = lang;
    return HeadsDiscipline().generate(options, rng).content;
}

// Reads only the JPEG header through TurboJPEG. It proves the Base64 data is a JPEG of size by
// size pixels, not that the pixels decode. The handle is freed before the result is returned.
bool isJpeg(const std::string& base64, int size)
{
    const std::string bytes = kelvra::cipher::base64Decode(base64);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    const bool ok = tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned long>(bytes.size()), &w, &h, &sub, &cs) == 0;
    tjDestroy(tj);
    return ok && w == size && h == size;
}

// Builds an answer with the same shape as the client's: two arrays under firstname and lastname.
json answerOf(const std::vector<std::string>& first, const std::vector<std::string>& last)
{
    return {{"firstname", first}, {"lastname", last}};
}

} // namespace

TEST(HeadsServer, NameListsHoldSeveralHundredNames)
{
    for (const char* lang : {"cn", "en"}) {
        // Lower bounds only. Each list must be big enough to draw thirty names with room to vary.
        EXPECT_GE(name_lists::familyNames(lang).size(), 150u) << lang;
        EXPECT_GE(name_lists::givenNames(lang).size(), 250u) << lang;
    }
}

TEST(HeadsServer, DealsThirtyDifferentNamedPortraits)
{
    const HeadsDiscipline d;
    for (const char* lang : {"cn", "en"}) {
        // wireContent turns the stored content into what the client receives: three parallel
        // arrays.
        const json wire = d.wireContent(dealt(lang, 4), {});
        ASSERT_EQ(wire.at("image").size(), 30u);
        ASSERT_EQ(wire.at("firstname").size(), 30u);
        ASSERT_EQ(wire.at("lastname").size(), 30u);
        std::set<std::string> faces;
        for (const json& image : wire.at("image")) {
            EXPECT_TRUE(isJpeg(image.get<std::string>(), 120));
            faces.insert(image.get<std::string>());
        }
        // Distinct Base64 strings show that no portrait is repeated within one deal.
        EXPECT_EQ(faces.size(), 30u);
        // Only the first family name is checked against the chosen language's list.
        const std::string family = wire.at("lastname").at(0).get<std::string>();
        const auto& list = name_lists::familyNames(lang);
        EXPECT_NE(std::find(list.begin(), list.end(), family), list.end());
    }
}

TEST(HeadsServer, RecallOkAnswerAndRecordFollowTheRecallOrder)
{
    const HeadsDiscipline d;
    ChallengeRecord challenge;
    challenge.content = dealt("cn", 9);
    // The memorised order, against which every recall position is traced back.
    const json memorised = d.wireContent(challenge.content, {});
    json recall;
    d.addRecallMembers(recall, challenge);
    // The recall data has one member, image. The names are withheld because they are what the
    // player must recall.
    ASSERT_EQ(recall.at("data").size(), 1u); // pictures only, no names
    json reply;
    d.addSenderSubmitMembers(reply, challenge, {});
    const json& ok = reply.at("okanswer");
    bool shuffled = false;
    // For each recall position k, find the same picture's memorised index m. okanswer at k must
    // hold the names memorised at m. For example, if recall picture 0 was memorised at index 12,
    // okanswer firstname[0] equals memorised firstname[12].
    for (int k = 0; k < 30; ++k) {
        const json& picture = recall.at("data").at("image").at(k);
        const auto at = std::find(memorised.at("image").begin(), memorised.at("image").end(), picture);
        ASSERT_NE(at, memorised.at("image").end());
        const auto m = at - memorised.at("image").begin();
        shuffled |= m != k;
        EXPECT_EQ(ok.at("firstname").at(k), memorised.at("firstname").at(m));
        EXPECT_EQ(ok.at("lastname").at(k), memorised.at("lastname").at(m));
    }
    // At least one picture moved, so for seed 9 the recall order really differs from the memorised
    // order.
    EXPECT_TRUE(shuffled);

    // The player's answer is stored as a JSON string. addRecordMembers must turn it into an object
    // and leave the empty opponent answer as an empty string.
    json record = {{"senduseranswerdata", answerOf({"a"}, {"b"}).dump()}, {"acceptuseranswerdata", ""}};
    d.addRecordMembers(record, challenge);
    EXPECT_EQ(record.at("data").at("firstname"), ok.at("firstname"));
    EXPECT_EQ(record.at("data").at("image"), recall.at("data").at("image"));
    EXPECT_TRUE(record.at("senduseranswerdata").is_object());
    EXPECT_EQ(record.at("acceptuseranswerdata"), ""); // not played yet
}

TEST(HeadsServer, ScoresOnePointPerRightName)
{
    const HeadsDiscipline d;
    ChallengeRecord challenge;
    challenge.content = dealt("en", 2);
    json reply;
    d.addSenderSubmitMembers(reply, challenge, {});
    std::vector<std::string> first = reply["okanswer"]["firstname"];
    std::vector<std::string> last = reply["okanswer"]["lastname"];
    // Thirty given names plus thirty family names at one point each, so the full okanswer scores
    // 60.
    EXPECT_EQ(d.score(challenge.content, answerOf(first, last).dump()).score, 60);
    first[0] = " ";                 // empty
    last[1] = " " + last[1];        // compared exactly
    first[2] = "X" + first[2];      // wrong
    // Three of the sixty names are spoiled, leaving 57 points and 57 right, and 57/60 gives
    // 95.00%.
    const Score s = d.score(challenge.content, answerOf(first, last).dump());
    EXPECT_EQ(s.score, 57);
    EXPECT_EQ(s.rightnum, 57);
    EXPECT_EQ(s.rate, "95.00%");
    // Text that does not parse scores zero instead of throwing. readAnswer, in contrast, throws on
    // a name list that is too short.
    EXPECT_EQ(d.score(challenge.content, "not json").score, 0);
    EXPECT_THROW(d.readAnswer("{\"firstname\": []}", {}), std::exception);
}

TEST(HeadsServer, PracticeAnswersFollowTheAccuracy)
{
    const HeadsDiscipline d;
    const std::string content = dealt("cn", 6);
    std::mt19937_64 rng(1);
    // Accuracy 1.0 gives the full 60 and 0.0 gives nothing right. Both draws share one generator.
    EXPECT_EQ(d.score(content, d.practiceAnswer(content, 1.0, rng)).score, 60);
    EXPECT_EQ(d.score(content, d.practiceAnswer(content, 0.0, rng)).score, 0);
}
