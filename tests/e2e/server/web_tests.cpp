#include "platform_api.h"

#include <QUrl>

namespace {

class WebTest : public ServerTest
{
protected:
    void SetUp() override { startServer(); }

    httplib::Client client() const
    {
        const QUrl url(m_server.baseUrl());
        return httplib::Client(url.host().toStdString(), url.port());
    }
};

TEST_F(WebTest, RootAndNewsAreChineseHtmlPages)
{
    auto http = client();
    for (const char* path : {"/", "/news", "/center/public/register"}) {
        SCOPED_TRACE(path);
        const auto page = http.Get(path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(page->body.find("<html lang=\"zh-CN\">"), std::string::npos);
    }
    const auto root = http.Get("/");
    EXPECT_NE(root->body.find("href=\"/news\""), std::string::npos);
    EXPECT_NE(root->body.find("href=\"/center/public/register\""), std::string::npos);
    const auto news = http.Get("/news");
    EXPECT_NE(news->body.find("<article>"), std::string::npos);
}

TEST_F(WebTest, RegistrationCreatesAUserWhoCanLogIn)
{
    auto http = client();
    const auto done =
        http.Post("/center/public/register",
                  httplib::Params{{"user", "小明"}, {"password", "secret123"}, {"password2", "secret123"}});
    ASSERT_TRUE(done);
    EXPECT_NE(done->body.find("注册成功"), std::string::npos);
    EXPECT_EQ(PlatformApi(m_server).login("小明", "secret123").value("status", ""), "ok");

    const auto again =
        http.Post("/center/public/register",
                  httplib::Params{{"user", "小明"}, {"password", "secret123"}, {"password2", "secret123"}});
    EXPECT_NE(again->body.find("用户名已存在"), std::string::npos);
    const auto mismatch =
        http.Post("/center/public/register",
                  httplib::Params{{"user", "lily"}, {"password", "secret123"}, {"password2", "secret124"}});
    EXPECT_EQ(mismatch->body.find("注册成功"), std::string::npos);
    EXPECT_NE(PlatformApi(m_server).login("lily", "secret123").value("status", ""), "ok");
}

TEST_F(WebTest, UserTextIsEscapedAndOversizedInputRefused)
{
    auto http = client();
    const auto page = http.Post("/center/public/register",
                                httplib::Params{{"user", "<script>x</script>"}, {"password", "1"}, {"password2", "1"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.find("<script>x"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);

    const auto huge = http.Post(
        "/center/public/register",
        httplib::Params{{"user", std::string(5000, 'u')}, {"password", "secret123"}, {"password2", "secret123"}});
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 400);
    EXPECT_EQ(huge->body.find("注册成功"), std::string::npos);
}

TEST_F(WebTest, RankingsShowFinishedDuelsWithEscapedNames)
{
    ASSERT_TRUE(m_server.addUser("<b>eve", "secret123"));
    PlatformApi alice(m_server), eve(m_server);
    alice.login("alice", "secret123");
    eve.login("<b>eve", "secret123");
    const std::string content = alice.content(alice.get("/NumPk/pk/op/1"));
    const std::string id = alice.submit(content).value("dzid", "");
    ASSERT_EQ(eve.get("/NumPk/pk/op/11/id/" + id).value("status", ""), "ok");
    ASSERT_EQ(eve.submit("").value("status", ""), "ok");

    auto http = client();
    const auto ranking = http.Get("/data/show/type/num");
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->status, 200);
    const std::string& page = ranking->body;
    EXPECT_NE(page.find("<html lang=\"zh-CN\">"), std::string::npos);
    const auto alicePos = page.find(">alice<"), evePos = page.find("&lt;b&gt;eve");
    ASSERT_NE(alicePos, std::string::npos);
    ASSERT_NE(evePos, std::string::npos);
    EXPECT_LT(alicePos, evePos) << "the better score ranks first";
    EXPECT_EQ(page.find("<b>eve"), std::string::npos);

    const auto mine = http.Get("/data/showuser.html?username=%3Cb%3Eeve");
    ASSERT_TRUE(mine);
    EXPECT_NE(mine->body.find("&lt;b&gt;eve"), std::string::npos);
    EXPECT_NE(mine->body.find(">" + id + "<"), std::string::npos);
    EXPECT_EQ(mine->body.find("<b>eve"), std::string::npos);

    for (const char* path : {"/data/index", "/data/show/type/card", "/data/show/type/listen"}) {
        const auto other = http.Get(path);
        ASSERT_TRUE(other) << path;
        EXPECT_EQ(other->status, 200) << path;
    }
    EXPECT_EQ(http.Get("/data/show/type/nosuch")->status, 404);
}

} // namespace
