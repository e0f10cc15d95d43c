#include "platform_api.h"

namespace {

class PracticeTest : public ServerTest
{
protected:
    void SetUp() override
    {
        startServer({"--memorise-ms", "1000", "--recall-ms", "2000", "--practice-opponent", "on", "--opponent-delay-ms",
                     "200", "--opponent-accuracy", "0.5"});
        alice.login("alice", "secret123");
    }

    std::string practiceChallengeId()
    {
        const auto table = alice.get("/NumPk/pk/op/90/qytype/1/page/1");
        for (const auto& row : table.value("data", nlohmann::json::array()))
            if (row.value("senduser", "") == "陪练")
                return row.value("dzid", "");
        return {};
    }

    PlatformApi alice{m_server};
};

TEST_F(PracticeTest, KeepsAnAnsweredChallengeOpenAndReplacesItWhenTaken)
{
    std::string id;
    ASSERT_TRUE(waitFor([&] { return !(id = practiceChallengeId()).empty(); }));

    const auto accepted = alice.get("/NumPk/pk/op/11/id/" + id);
    ASSERT_EQ(accepted.value("status", ""), "ok");
    const std::string content = alice.content(accepted);
    alice.get("/NumPk/pk/op/2");
    ASSERT_EQ(alice.submit(content).value("dzid", ""), id);

    const auto record = alice.get("/All/pk/op/91/id/" + id);
    ASSERT_EQ(record.value("status", ""), "ok");
    const auto& data = record.at("data");
    EXPECT_EQ(data.value("senduser", ""), "陪练");
    EXPECT_EQ(splitItems(data.value("senduseranswerdata", "")).size(), 200u);
    EXPECT_LT(std::stoi(data.value("senduserrightnum", "200")), 200) << "answers with the set accuracy";
    EXPECT_EQ(data.value("won", ""), "蓝方胜");

    std::string next;
    EXPECT_TRUE(waitFor([&] { return !(next = practiceChallengeId()).empty() && next != id; }));
}

TEST_F(PracticeTest, AcceptsAndAnswersAChallengeSomeoneInitiated)
{
    const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
    alice.get("/NumPk/pk/op/2");
    const std::string id = alice.submit(content).value("dzid", "");
    ASSERT_FALSE(id.empty());

    nlohmann::json record;
    ASSERT_TRUE(waitFor([&] { return (record = alice.get("/All/pk/op/91/id/" + id)).value("status", "") == "ok"; }));
    const auto& data = record.at("data");
    EXPECT_EQ(data.value("acceptuser", ""), "陪练");
    EXPECT_EQ(data.value("accept_pt", "").empty(), false);
    EXPECT_EQ(splitItems(data.value("acceptuseranswerdata", "")).size(), 200u);
    EXPECT_EQ(data.value("won", ""), "红方胜"); // a perfect answer beats one at half accuracy
}

} // namespace
