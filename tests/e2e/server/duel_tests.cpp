/*
 * End-to-end tests of the duel routes, played by two or three logged-in PlatformApi clients
 * against a server started with short clocks. A sender calls op 1 to get the content and memorise
 * time, op 2 to start recall, then submits an answer, which yields a dzid. Other players see open
 * challenges through op 90, take one by id with op 11, and play op 2 and submit likewise. Finished
 * duels are read through op 91 by id and listed through op 92. Op 2 and submit carry no id, so the
 * server must track each login's current challenge per discipline.
 */
#include "platform_api.h"

#include <regex>

namespace {

// A whole numbers duel with short clocks, as two desktop clients play it.
class DuelTest : public ServerTest
{
protected:
    // These two flags come back unchanged as pktime "1000" and mmtime "2000", and recall-ms also
    // bounds the answertime checked below.
    void SetUp() override { startServer({"--memorise-ms", "1000", "--recall-ms", "2000"}); }
};

TEST_F(DuelTest, SenderAndAcceptorPlayANumbersDuelToARecord)
{
    PlatformApi alice(m_server), bob(m_server);
    ASSERT_EQ(alice.login("alice", "secret123").value("status", ""), "ok");
    ASSERT_EQ(bob.login("bob", "secret123").value("status", ""), "ok");

    // Sender: initiate, start recall, submit with one wrong digit in row 0.
    const auto initiated = alice.get("/NumPk/pk/op/1");
    ASSERT_EQ(initiated.value("status", ""), "ok");
    EXPECT_EQ(initiated.value("pktime", ""), "1000");
    const std::string content = alice.content(initiated);
    const auto digits = splitItems(content);
    // The default numbers challenge is 200 single decimal digits.
    ASSERT_EQ(digits.size(), 200u);
    for (const auto& d : digits)
        ASSERT_TRUE(d.size() == 1 && d[0] >= '0' && d[0] <= '9') << d;

    // Not listed while the sender is still playing.
    EXPECT_EQ(bob.get("/NumPk/pk/op/90/qytype/1/page/1").value("count", ""), "0");

    const auto recall = alice.get("/NumPk/pk/op/2");
    EXPECT_EQ(recall.value("status", ""), "ok");
    EXPECT_EQ(recall.value("mmtime", ""), "2000");
    EXPECT_TRUE(recall.contains("message"));

    auto aliceAnswer = digits;
    // Flipping index 5 makes exactly one digit wrong whatever it was: "0" becomes "1" and anything
    // else becomes "0". That gives 199 right of 200, a rate of 199/200 = 99.50%, and a score the
    // test expects to be 180, not 199.
    aliceAnswer[5] = aliceAnswer[5] == "0" ? "1" : "0";
    const auto sent = alice.submit(joinItems(aliceAnswer));
    ASSERT_EQ(sent.value("message", ""), "发起挑战成功") << sent.dump();
    EXPECT_EQ(sent.value("pkcore", ""), "180");
    EXPECT_EQ(sent.value("rightnum", ""), "199");
    EXPECT_EQ(sent.value("rate", ""), "99.50%");
    // The answer time is in milliseconds and cannot exceed the recall clock of 2000.
    const int senderTime = std::stoi(sent.value("answertime", "-1"));
    EXPECT_GE(senderTime, 0);
    EXPECT_LE(senderTime, 2000);
    // Every later route addresses this duel by the dzid.
    const std::string dzid = sent.value("dzid", "");
    ASSERT_FALSE(dzid.empty());

    // Acceptor: the challenge table shows it with every member the client reads.
    const auto table = bob.get("/NumPk/pk/op/90/qytype/1/page/1");
    ASSERT_EQ(table.value("status", ""), "ok");
    EXPECT_EQ(table.value("count", ""), "1");
    EXPECT_EQ(table.value("page", ""), "1");
    ASSERT_EQ(table.at("data").size(), 1u);
    const auto row = table.at("data").at(0);
    EXPECT_EQ(row.value("dzid", ""), dzid);
    EXPECT_EQ(row.value("senduser", ""), "alice");
    EXPECT_EQ(row.value("pt", ""), "pcPro");
    EXPECT_EQ(row.value("lang", ""), "cn");
    EXPECT_EQ(row.value("pktime", ""), "1000");
    EXPECT_EQ(row.value("mmtime", ""), "2000");
    EXPECT_EQ(row.value("num", ""), "200");
    // A value above 1.7e12 only fits a timestamp counted in milliseconds, not seconds.
    EXPECT_GT(std::stoll(row.value("sendusertime", "0")), 1700000000000LL);

    const auto accepted = bob.get("/NumPk/pk/op/11/id/" + dzid);
    ASSERT_EQ(accepted.value("status", ""), "ok") << accepted.dump();
    // The acceptor must get the identical content string, so both players recall the same digits.
    EXPECT_EQ(bob.content(accepted), content);
    EXPECT_EQ(accepted.value("pktime", ""), "1000");
    // Taken: no longer offered to others.
    EXPECT_EQ(bob.get("/NumPk/pk/op/90/qytype/1/page/1").value("count", ""), "0");

    EXPECT_EQ(bob.get("/NumPk/pk/op/2").value("status", ""), "ok");
    // Bob answers the content unchanged: 200 right, score 200 and rate 100.00%, against alice's
    // 180.
    const auto done = bob.submit(content);
    EXPECT_EQ(done.value("status", ""), "ok");
    // This submit completes the duel, so it must not report the sender's "challenge sent" message.
    EXPECT_NE(done.value("message", ""), "发起挑战成功");
    EXPECT_EQ(done.value("dzid", ""), dzid);

    // The record both result windows read.
    const auto record = bob.get("/All/pk/op/91/id/" + dzid);
    ASSERT_EQ(record.value("status", ""), "ok") << record.dump();
    EXPECT_TRUE(record.contains("message"));
    const auto& data = record.at("data");
    // Every member, counts and times included, must be present as a JSON string, since the client
    // reads them as text.
    for (const char* member : {"dzid",
                               "senduser",
                               "acceptuser",
                               "senduserrate",
                               "acceptuserrate",
                               "senduserrightnum",
                               "acceptuserrightnum",
                               "senduseranswertime",
                               "acceptuseranswertime",
                               "senduserpkcore",
                               "acceptuserpkcore",
                               "pktime",
                               "mmtime",
                               "create_at",
                               "success_at",
                               "pt",
                               "accept_pt",
                               "won",
                               "data",
                               "senduseranswerdata",
                               "acceptuseranswerdata"})
        EXPECT_TRUE(data.contains(member) && data.at(member).is_string()) << member;
    EXPECT_EQ(data.value("dzid", ""), dzid);
    EXPECT_EQ(data.value("senduser", ""), "alice");
    EXPECT_EQ(data.value("acceptuser", ""), "bob");
    EXPECT_EQ(data.value("senduserpkcore", ""), "180");
    EXPECT_EQ(data.value("acceptuserpkcore", ""), "200");
    EXPECT_EQ(data.value("senduserrightnum", ""), "199");
    EXPECT_EQ(data.value("acceptuserrightnum", ""), "200");
    EXPECT_EQ(data.value("acceptuserrate", ""), "100.00%");
    EXPECT_EQ(data.value("senduseranswertime", ""), std::to_string(senderTime));
    // Bob, the acceptor, scored higher. The draw test shows a quicker sender gives "红方胜", so blue
    // here is the acceptor's side.
    EXPECT_EQ(data.value("won", ""), "蓝方胜");
    EXPECT_EQ(data.value("data", ""), content);
    EXPECT_EQ(data.value("senduseranswerdata", ""), joinItems(aliceAnswer));
    EXPECT_EQ(data.value("acceptuseranswerdata", ""), content);
    EXPECT_EQ(data.value("pt", ""), "pcPro");
    EXPECT_EQ(data.value("accept_pt", ""), "pcPro");
    // Both timestamps use the form YYYY-MM-DD HH:MM:SS.
    const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    EXPECT_TRUE(std::regex_match(data.value("create_at", ""), stamp));
    EXPECT_TRUE(std::regex_match(data.value("success_at", ""), stamp));

    // Any logged-in user may look at a finished duel; it is listed as completed for its two
    // players only.
    PlatformApi carol(m_server);
    // Carol took no part, so she may read the record by id but has no completed duels of her own.
    carol.login("carol", "secret123");
    EXPECT_EQ(carol.get("/All/pk/op/91/id/" + dzid).value("status", ""), "ok");
    EXPECT_EQ(carol.get("/All/pk/op/92/qytype/0/page/1").value("count", ""), "0");
    // The unfiltered completed listing and the one filtered to numbers by dztype must both show
    // the duel, labelled as a quick-numbers duel.
    for (const std::string& path :
         std::vector<std::string>{"/All/pk/op/92/qytype/0/page/1", "/All/pk/dztype/Num/op/92/qytype/0/page/1"}) {
        const auto completed = bob.get(path);
        ASSERT_EQ(completed.value("count", ""), "1") << path;
        const auto entry = completed.at("data").at(0);
        EXPECT_EQ(entry.value("dzid", ""), dzid);
        EXPECT_EQ(entry.value("type", ""), "快速数字");
        EXPECT_EQ(entry.value("won", ""), "蓝方胜");
    }
}

TEST_F(DuelTest, EqualAnswersDrawAndTheListingPagesNewestFirst)
{
    PlatformApi alice(m_server), bob(m_server);
    alice.login("alice", "secret123");
    bob.login("bob", "secret123");

    std::vector<std::string> ids;
    // Twelve challenges are started and sent with blank answers, so all twelve are listed open.
    for (int i = 0; i < 12; ++i) {
        alice.get("/NumPk/pk/op/1");
        alice.get("/NumPk/pk/op/2");
        ids.push_back(alice.submit("").value("dzid", ""));
    }
    const auto first = bob.get("/NumPk/pk/op/90/qytype/1/page/1");
    EXPECT_EQ(first.value("count", ""), "12");
    // Here "page" is the page count: 12 challenges at 10 a page make 2 pages.
    EXPECT_EQ(first.value("page", ""), "2");
    ASSERT_EQ(first.at("data").size(), 10u);
    // Newest first: the last challenge sent heads page 1, and the first sent ends page 2 as its
    // second row.
    EXPECT_EQ(first.at("data").at(0).value("dzid", ""), ids.back());
    const auto second = bob.get("/NumPk/pk/op/90/qytype/1/page/2");
    ASSERT_EQ(second.at("data").size(), 2u);
    EXPECT_EQ(second.at("data").at(1).value("dzid", ""), ids.front());
    EXPECT_TRUE(bob.get("/NumPk/pk/op/90/qytype/1/page/3").at("data").empty());

    // Both blank: same score and count; the draw is decided only by the quicker answer,
    // so submit the acceptor's blank answer and accept either a draw or a time decision.
    ASSERT_EQ(bob.get("/NumPk/pk/op/11/id/" + ids.front()).value("status", ""), "ok");
    const auto done = bob.submit("");
    const auto record = bob.get("/All/pk/op/91/id/" + done.value("dzid", ""));
    const auto& data = record.at("data");
    EXPECT_EQ(data.value("senduserpkcore", ""), "0");
    EXPECT_EQ(data.value("acceptuserpkcore", ""), "0");
    const int senderTime = std::stoi(data.value("senduseranswertime", "0"));
    const int acceptorTime = std::stoi(data.value("acceptuseranswertime", "0"));
    // With equal scores, time decides. Equal times draw, and the lower time wins, with red for the
    // sender and blue for the acceptor.
    const std::string expected = senderTime == acceptorTime ? "平局" : senderTime < acceptorTime ? "红方胜" : "蓝方胜";
    EXPECT_EQ(data.value("won", ""), expected);
}

TEST_F(DuelTest, EachDisciplineKeepsItsOwnChallenges)
{
    PlatformApi alice(m_server), bob(m_server);
    alice.login("alice", "secret123");
    bob.login("bob", "secret123");

    // A binary challenge holds 600 items.
    const std::string content = alice.content(alice.get("/BinaryPk/pk/op/1"));
    EXPECT_EQ(splitItems(content).size(), 600u);
    alice.get("/BinaryPk/pk/op/2");
    // Op 3 of another discipline does not reach the binary challenge.
    EXPECT_NE(alice.submit(content, "NumPk").value("status", "ok"), "ok");
    const auto sent = alice.submit(content, "BinaryPk");
    ASSERT_EQ(sent.value("message", ""), "发起挑战成功");
    EXPECT_EQ(sent.value("pkcore", ""), "600");
    const std::string id = sent.value("dzid", "");

    EXPECT_EQ(bob.get("/NumPk/pk/op/90/qytype/1/page/1").value("count", ""), "0");
    EXPECT_EQ(bob.get("/BinaryPk/pk/op/90/qytype/1/page/1").value("count", ""), "1");
    // A binary dzid cannot be accepted through the numbers route.
    EXPECT_NE(bob.get("/NumPk/pk/op/11/id/" + id).value("status", "ok"), "ok");
    EXPECT_EQ(bob.content(bob.get("/BinaryPk/pk/op/11/id/" + id)), content);
}

// Op 2 and op 3 carry no id: each discipline's window plays the challenge it last started,
// even when the same login has started one in another discipline since.
TEST_F(DuelTest, OneLoginPlaysChallengesOfTwoDisciplinesSideBySide)
{
    PlatformApi alice(m_server), bob(m_server);
    alice.login("alice", "secret123");
    bob.login("bob", "secret123");

    // Both challenges are started before either is recalled, so the server must keep one current
    // challenge per discipline for the same login.
    const std::string numbers = alice.content(alice.get("/NumPk/pk/op/1"));
    const std::string binary = alice.content(alice.get("/BinaryPk/pk/op/1"));
    ASSERT_EQ(splitItems(numbers).size(), 200u);
    ASSERT_EQ(splitItems(binary).size(), 600u);

    const auto numbersRecall = alice.get("/NumPk/pk/op/2");
    ASSERT_EQ(numbersRecall.value("status", ""), "ok") << numbersRecall.dump();
    const auto numbersSent = alice.submit(numbers, "NumPk");
    ASSERT_EQ(numbersSent.value("message", ""), "发起挑战成功") << numbersSent.dump();
    EXPECT_EQ(numbersSent.value("pkcore", ""), "200");
    ASSERT_EQ(alice.get("/BinaryPk/pk/op/2").value("status", ""), "ok");
    const auto binarySent = alice.submit(binary, "BinaryPk");
    ASSERT_EQ(binarySent.value("message", ""), "发起挑战成功") << binarySent.dump();
    EXPECT_EQ(binarySent.value("pkcore", ""), "600");

    const std::string numbersId = numbersSent.value("dzid", "");
    const std::string binaryId = binarySent.value("dzid", "");
    EXPECT_NE(numbersId, binaryId);
    EXPECT_EQ(bob.get("/NumPk/pk/op/90/qytype/1/page/1").at("data").at(0).value("dzid", ""), numbersId);
    EXPECT_EQ(bob.get("/BinaryPk/pk/op/90/qytype/1/page/1").at("data").at(0).value("dzid", ""), binaryId);

    // The acceptor likewise, taking binary first and answering it last.
    EXPECT_EQ(bob.content(bob.get("/BinaryPk/pk/op/11/id/" + binaryId)), binary);
    EXPECT_EQ(bob.content(bob.get("/NumPk/pk/op/11/id/" + numbersId)), numbers);
    ASSERT_EQ(bob.get("/BinaryPk/pk/op/2").value("status", ""), "ok");
    ASSERT_EQ(bob.get("/NumPk/pk/op/2").value("status", ""), "ok");
    // The blank numbers answer must land on the numbers duel and score 0, while the binary one
    // scores the full 600.
    EXPECT_EQ(bob.submit("", "NumPk").value("dzid", ""), numbersId);
    EXPECT_EQ(bob.submit(binary, "BinaryPk").value("dzid", ""), binaryId);
    EXPECT_EQ(bob.get("/All/pk/op/91/id/" + numbersId).at("data").value("acceptuserpkcore", ""), "0");
    EXPECT_EQ(bob.get("/All/pk/op/91/id/" + binaryId).at("data").value("acceptuserpkcore", ""), "600");
}

TEST_F(DuelTest, SpokenNumbersTakeTheirCountFromThePath)
{
    PlatformApi alice(m_server);
    alice.login("alice", "secret123");
    // For spoken numbers the count comes from the num segment, and pktime is 200 × 1000 ms rather
    // than the --memorise-ms flag.
    const auto initiated = alice.get("/ListenPk/pk/op/1/num/200");
    ASSERT_EQ(initiated.value("status", ""), "ok");
    EXPECT_EQ(initiated.value("pktime", ""), "200000") << "one digit a second";
    const std::string content = alice.content(initiated);
    EXPECT_EQ(splitItems(content).size(), 200u);
    // The recall clock still follows --recall-ms.
    EXPECT_EQ(alice.get("/ListenPk/pk/op/2/num/200").value("mmtime", ""), "2000");
    auto answer = splitItems(content);
    answer[100] = answer[100] == "0" ? "1" : "0";
    // Ten trailing blank items follow the 200 answers. The test expects them to leave rightnum at
    // 199, and one wrong digit at index 100 to yield a score of 100.
    const auto sent = alice.submit(joinItems(answer) + "| | | | | | | | | | ", "ListenPk");
    EXPECT_EQ(sent.value("pkcore", ""), "100");
    EXPECT_EQ(sent.value("rightnum", ""), "199");
    // A different num segment yields that many items, here 100.
    EXPECT_EQ(splitItems(alice.content(alice.get("/ListenPk/pk/op/1/num/100"))).size(), 100u);
}

} // namespace
