#include "platform_api.h"

#include <set>

#include <turbojpeg.h>
#include <zip.h>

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

TEST_F(WebTest, CardArchiveHoldsFiftyTwoFacesAndTheBack)
{
    auto http = client();
    const auto download = http.Get("/static/pk/card/52PokerCPT.zip"); // no login needed
    ASSERT_TRUE(download);
    ASSERT_EQ(download->status, 200);
    EXPECT_EQ(download->get_header_value("Content-Type"), "application/zip");

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(download->body.data(), download->body.size(), 0, &error);
    ASSERT_NE(source, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    std::set<std::string> names;
    tjhandle decoder = tjInitDecompress();
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const std::string name = zip_get_name(archive, i, 0);
        names.insert(name);
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        ASSERT_EQ(zip_fread(file, bytes.data(), st.size), static_cast<zip_int64_t>(st.size)) << name;
        zip_fclose(file);
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        EXPECT_EQ(tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      &width, &height, &subsampling, &colourspace),
                  0)
            << name;
        EXPECT_GT(width, 0);
        EXPECT_GT(height, width) << "cards stand upright";
    }
    tjDestroy(decoder);
    zip_close(archive);

    EXPECT_EQ(names.size(), 53u);
    EXPECT_TRUE(names.count("blank.jpg"));
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank)
            EXPECT_TRUE(names.count(std::to_string(suit * 100 + rank) + ".jpg")) << suit * 100 + rank;
}

} // namespace
