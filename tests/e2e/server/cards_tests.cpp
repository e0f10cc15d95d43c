// Speed cards over HTTP: the start of recall carries the memorising time ("ck"), which comes
// back as "jytime", decides between two full decks and ranks them; answers need the card key;
// the practice opponent plays speed cards too.

#include "platform_api.h"

#include "data_cipher.h"

namespace {

// Key for enciphering a submitted deck; it differs from kContentKey, which here only enciphers the
// memorising time.
const std::string kCardKey = "qmtrvlwkexbpdnhcfsguo";

// Starts recall with op 2, sending the memorising time in milliseconds enciphered with the content
// key.
nlohmann::json startRecall(PlatformApi& api, const std::string& ck)
{
    return api.post("/CardPk/pk/", {{"op", "2"}, {"ck", kelvra::cipher::encipher(ck, kContentKey)}});
}

// Submits an answer with op 3. Passing another key lets a test check that the server refuses it.
nlohmann::json submitDeck(PlatformApi& api, const std::string& deck, const std::string& key = kCardKey)
{
    return api.post("/CardPk/pk/", {{"op", "3"}, {"data", kelvra::cipher::encipher(deck, key)}});
}

// Each test starts a fresh server and logs in both alice and bob.
class CardsDuelTest : public ServerTest
{
protected:
    void SetUp() override
    {
        startServer();
        alice.login("alice", "secret123");
        bob.login("bob", "secret123");
    }

    PlatformApi alice{m_server};
    PlatformApi bob{m_server};
};

TEST_F(CardsDuelTest, MemorisingTimeTravelsAndDecidesBetweenFullDecks)
{
    // op 1 deals alice a deck, a JSON array of 52 cards.
    const std::string deck = alice.content(alice.get("/CardPk/pk/op/1/"));
    ASSERT_EQ(nlohmann::json::parse(deck).size(), 52u);

    // Recall starts only with a memorising time that is a positive number.
    EXPECT_EQ(alice.get("/CardPk/pk/op/2").value("message", ""), "记忆用时无效");
    // Each is refused: not a number, empty, negative, zero, or exponent notation.
    for (const char* bad : {"abc", "", "-5", "0", "1e3"})
        EXPECT_EQ(startRecall(alice, bad).value("message", ""), "记忆用时无效") << bad;
    EXPECT_EQ(alice.post("/CardPk/pk/", {{"op", "2"}, {"ck", "not enciphered"}}).value("status", ""), "fail");
    // This 45000 ms comes back after the submit as "45.00秒".
    EXPECT_EQ(startRecall(alice, "45000").value("status", ""), "ok");

    // An answer enciphered with the content key is not read.
    EXPECT_EQ(submitDeck(alice, deck, kContentKey).value("message", ""), "答案数据无法解密");
    const auto sent = submitDeck(alice, deck);
    EXPECT_EQ(sent.value("message", ""), "发起挑战成功");
    EXPECT_EQ(sent.value("pkcore", ""), "52");
    EXPECT_EQ(sent.value("jytime", ""), "45.00秒");
    const std::string id = sent.value("dzid", "");

    // Bob accepts alice's challenge by id with op 11, recalls for 30000 ms and submits the same
    // full deck, so his answer joins the same duel.
    ASSERT_EQ(bob.get("/CardPk/pk/op/11/id/" + id).value("status", ""), "ok");
    ASSERT_EQ(startRecall(bob, "30000").value("status", ""), "ok");
    EXPECT_EQ(submitDeck(bob, deck).value("dzid", ""), id);

    // Both decks are full, so the 30.00 s against 45.00 s memorising time decides the winner.
    const auto record = alice.get("/All/pk/op/91/id/" + id).at("data");
    EXPECT_EQ(record.value("won", ""), "蓝方胜") << "the quicker full deck wins";
    EXPECT_EQ(record.value("senduserjytime", ""), "45.00秒");
    EXPECT_EQ(record.value("acceptuserjytime", ""), "30.00秒");
    EXPECT_EQ(nlohmann::json::parse(record.value("acceptuseranswerdata", "")).size(), 52u);

    const auto page = alice.raw("/data/show/type/card");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("整副最快记忆用时"), std::string::npos);
    // Rows are compared by their position in the page, so bob's name must come before alice's.
    const size_t bobRow = page->body.find(">bob<");
    const size_t aliceRow = page->body.find(">alice<");
    ASSERT_NE(bobRow, std::string::npos);
    EXPECT_LT(bobRow, aliceRow) << "equal scores: the quicker full deck ranks first";
    EXPECT_NE(page->body.find("30.00秒"), std::string::npos);
}

// Starts its own server with the practice opponent on and a 200 ms delay, and expects the opponent
// to answer alice's challenge.
TEST(CardsPractice, PracticeOpponentAcceptsASpeedCardsChallenge)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--practice-opponent", "on", "--opponent-delay-ms", "200"}));
    ASSERT_TRUE(server.addUser("alice", "secret123"));
    PlatformApi alice(server);
    alice.login("alice", "secret123");
    const std::string deck = alice.content(alice.get("/CardPk/pk/op/1/"));
    ASSERT_EQ(startRecall(alice, "20000").value("status", ""), "ok");
    const std::string id = submitDeck(alice, deck).value("dzid", "");
    ASSERT_FALSE(id.empty());

    nlohmann::json record;
    // Polls the duel record until its status is ok, keeping the last reply for the checks below.
    ASSERT_TRUE(waitFor([&] { return (record = alice.get("/All/pk/op/91/id/" + id)).value("status", "") == "ok"; }));
    const auto& data = record.at("data");
    EXPECT_EQ(data.value("acceptuser", ""), "陪练");
    EXPECT_EQ(nlohmann::json::parse(data.value("acceptuseranswerdata", "")).size(), 52u);
    EXPECT_NE(data.value("acceptuserjytime", "").find("秒"), std::string::npos);
}

} // namespace
