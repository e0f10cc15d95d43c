// Op 92 (the player's own finished duels, all or one discipline, newest first, paged) and the
// pages built from the results: rankings with the scoring rule, a player's page with the plot,
// the news of the latest duels and players, all escaping what players typed.
#include "platform_api.h"

#include <QUrl>

namespace {

// Each test starts with alice, bob and carol on a fresh server.
class RecordsTest : public ServerTest
{
protected:
    void SetUp() override { startServer(); }

    // A new client without any cookie on every call, for pages that need no login.
    httplib::Client http() const
    {
        const QUrl url(m_server.baseUrl());
        return httplib::Client(url.host().toStdString(), url.port());
    }

    // sender initiates and submits `senderAnswer`, acceptor accepts and submits `acceptorAnswer`.
    static std::string duel(PlatformApi& sender, PlatformApi& acceptor, const std::string& discipline, bool senderRight,
                            bool acceptorRight)
    {
        // An answer is right when it is the content unchanged, wrong when it is the empty string.
        // No reply along the way is checked.
        const std::string content = sender.content(sender.get("/" + discipline + "/pk/op/1"));
        const std::string id = sender.submit(senderRight ? content : "", discipline).value("dzid", "");
        acceptor.get("/" + discipline + "/pk/op/11/id/" + id);
        acceptor.submit(acceptorRight ? content : "", discipline);
        return id;
    }

    std::string page(const std::string& path)
    {
        // An empty page on transport failure makes every later find fail.
        const auto result = http().Get(path);
        return result ? result->body : std::string();
    }
};

TEST_F(RecordsTest, CompletedListsThePlayersOwnDuelsNewestFirst)
{
    PlatformApi alice(m_server), bob(m_server), carol(m_server);
    alice.login("alice", "secret123");
    bob.login("bob", "secret123");
    carol.login("carol", "secret123");
    std::vector<std::string> numbers, binary;
    // Eleven number duels alice wins against bob, then one binary duel bob starts against alice.
    // The last duel, bob against carol, leaves alice out.
    for (int i = 0; i < 11; ++i)
        numbers.push_back(duel(alice, bob, "NumPk", true, false));
    binary.push_back(duel(bob, alice, "BinaryPk", false, false));
    const std::string others = duel(bob, carol, "NumPk", true, true);

    const auto first = alice.get("/All/pk/op/92/qytype/0/page/1");
    EXPECT_EQ(first.value("status", ""), "ok");
    // 11 number duels plus 1 binary gives 12. With 10 per page, "page" reads 2, the number of
    // pages.
    EXPECT_EQ(first.value("count", ""), "12");
    EXPECT_EQ(first.value("page", ""), "2");
    ASSERT_EQ(first.at("data").size(), 10u);
    // The newest of alice's duels is the binary one bob started.
    const auto newest = first.at("data").at(0);
    for (const char* member : {"dzid", "type", "senduser", "acceptuser", "acceptusertime", "pt", "accept_pt", "pktime",
                               "mmtime", "num", "won", "lang"})
        EXPECT_TRUE(newest.contains(member) && newest.at(member).is_string()) << member;
    EXPECT_EQ(newest.value("dzid", ""), binary.back());
    EXPECT_EQ(newest.value("type", ""), "二进制数字");
    EXPECT_EQ(newest.value("senduser", ""), "bob");
    EXPECT_EQ(newest.value("acceptuser", ""), "alice");
    // Second newest is the last number duel: sender right, acceptor wrong.
    EXPECT_EQ(first.at("data").at(1).value("won", ""), "红方胜");
    const auto second = alice.get("/All/pk/op/92/qytype/0/page/2");
    // The last two entries sit on page 2, and the oldest, the first number duel, comes last.
    ASSERT_EQ(second.at("data").size(), 2u);
    EXPECT_EQ(second.at("data").at(1).value("dzid", ""), numbers.front());
    EXPECT_EQ(alice.get("/All/pk/op/92/qytype/0/page/3").at("data").size(), 0u);

    // One discipline, by the type names as the client writes them.
    const auto mine = alice.get("/All/pk/dztype/Binary/op/92/qytype/0/page/1");
    // The type name is given as "Binary" in the path.
    EXPECT_EQ(mine.value("count", ""), "1");
    EXPECT_EQ(mine.at("data").at(0).value("dzid", ""), binary.back());
    EXPECT_EQ(alice.get("/All/pk/dztype/Num/op/92/qytype/0/page/1").value("count", ""), "11");
    // The filter is case sensitive, so only "Num" matches. Other or unknown types still answer ok
    // with a count of 0 and no rows.
    for (const char* type : {"num", "NUM", "Jxpic", "Cxpic", "card"}) {
        const auto none = alice.get(std::string("/All/pk/dztype/") + type + "/op/92/qytype/0/page/1");
        EXPECT_EQ(none.value("status", ""), "ok") << type;
        EXPECT_EQ(none.value("count", ""), "0") << type;
        EXPECT_EQ(none.at("data").size(), 0u) << type;
    }
    // carol played one duel, with bob.
    const auto carols = carol.get("/All/pk/op/92/qytype/0/page/1");
    EXPECT_EQ(carols.value("count", ""), "1");
    EXPECT_EQ(carols.at("data").at(0).value("dzid", ""), others);
}

TEST_F(RecordsTest, RankingAndPlayerPagesAreBuiltFromResultsAndEscaped)
{
    // The name holds <, >, ", ' and &, so every escaped form can be checked.
    const std::string markup = "<img src=x onerror=\"f('&')\">";
    ASSERT_TRUE(m_server.addUser(QString::fromStdString(markup), "secret123"));
    PlatformApi alice(m_server), mallory(m_server);
    alice.login("alice", "secret123");
    ASSERT_EQ(mallory.login(markup, "secret123").value("status", ""), "ok");
    // Across the three duels mallory loses two and wins the binary one, which is where "3 duels, 1
    // won" on the player page comes from.
    duel(alice, mallory, "NumPk", true, false);
    duel(mallory, alice, "NumPk", false, true);
    duel(alice, mallory, "BinaryPk", false, true);

    const std::string ranking = page("/data/show/type/num");
    EXPECT_EQ(ranking.find("<img"), std::string::npos);
    // The expected escapes: < as &lt;, " as &quot;, ' as &#39; and & as &amp;.
    EXPECT_NE(ranking.find("&lt;img src=x onerror=&quot;f(&#39;&amp;&#39;)&quot;&gt;"), std::string::npos);
    EXPECT_NE(ranking.find("每行40个数字"), std::string::npos) << "the scoring rule is on the page";
    EXPECT_NE(ranking.find("<link rel=\"stylesheet\" href=\"/static/kelvra.css\">"), std::string::npos);
    // alice's best is 200 and ranks first; the link to her page carries her name encoded.
    const auto alicePos = ranking.find(">alice<");
    ASSERT_NE(alicePos, std::string::npos);
    EXPECT_LT(alicePos, ranking.find("&lt;img"));
    EXPECT_NE(ranking.find("href=\"/data/showuser.html?username=alice\""), std::string::npos);
    // alice's best is her perfect number answer, 200 items.
    EXPECT_NE(ranking.find(">200<"), std::string::npos);
    EXPECT_NE(page("/data/show/type/binary").find("每行30个数字"), std::string::npos);

    const auto css = http().Get("/static/kelvra.css");
    ASSERT_TRUE(css);
    EXPECT_EQ(css->get_header_value("Content-Type"), "text/css; charset=utf-8");
    EXPECT_NE(css->body.find("table"), std::string::npos);

    // The player's page: every finished duel, and the plot with one point per duel.
    const std::string own = page("/data/showuser.html?username=" + httplib::detail::encode_query_param(markup));
    EXPECT_EQ(own.find("<img"), std::string::npos);
    EXPECT_NE(own.find("&lt;img src=x"), std::string::npos);
    const auto svg = own.find("<svg class=\"plot\"");
    ASSERT_NE(svg, std::string::npos);
    std::size_t circles = 0;
    // Counts only circles after the plot's start, one for each of the three duels.
    for (auto at = own.find("<circle", svg); at != std::string::npos; at = own.find("<circle", at + 1))
        ++circles;
    EXPECT_EQ(circles, 3u);
    EXPECT_NE(own.find("快速数字", svg), std::string::npos) << "legend";
    EXPECT_NE(own.find("二进制数字", svg), std::string::npos) << "legend";
    EXPECT_NE(own.find("已完成 3 场对战，胜 1 场"), std::string::npos);
    // A name with no duels gets the no-duels text and no plot.
    const std::string nobody = page("/data/showuser.html?username=nobody");
    EXPECT_NE(nobody.find("暂无已完成的对战"), std::string::npos);
    EXPECT_EQ(nobody.find("<svg"), std::string::npos);

    const std::string index = page("/data/index");
    // The index links each ranking page by its exact path.
    for (const char* path : {"/data/show/type/num", "/data/show/type/card", "/data/show/type/listen"})
        EXPECT_NE(index.find(std::string("href=\"") + path + "\""), std::string::npos) << path;
}

TEST_F(RecordsTest, NewsTellsOfTheLatestDuelsAndPlayers)
{
    // Before any duel there is no duel notice. The welcome names carol, the last user the fixture
    // adds.
    const std::string empty = page("/news");
    EXPECT_NE(empty.find("欢迎新选手 carol"), std::string::npos);
    EXPECT_EQ(empty.find("战胜"), std::string::npos);

    ASSERT_TRUE(m_server.addUser("<b>dan</b>", "secret123"));
    PlatformApi alice(m_server), dan(m_server);
    alice.login("alice", "secret123");
    dan.login("<b>dan</b>", "secret123");
    // alice answers wrong and dan right, so dan is the winner the notice names.
    const std::string id = duel(alice, dan, "NumPk", false, true);

    const std::string news = page("/news");
    EXPECT_EQ(news.find("<b>dan"), std::string::npos);
    EXPECT_NE(news.find("欢迎新选手 &lt;b&gt;dan&lt;/b&gt;"), std::string::npos);
    const auto duelAt = news.find("快速数字：&lt;b&gt;dan&lt;/b&gt; 战胜 alice");
    ASSERT_NE(duelAt, std::string::npos);
    EXPECT_NE(news.find("对战ID " + id), std::string::npos);
    // Newest first: the duel came after every player joined; the notices follow.
    EXPECT_LT(duelAt, news.find("欢迎新选手"));
    EXPECT_LT(duelAt, news.find("公告与记分规则"));
}

} // namespace
