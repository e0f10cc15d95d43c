/*
 * Registers the public site's routes. These are the root page, a news page built from the latest
 * finished duels and newest players, the stylesheet, the card archive and a registration form.
 * Registration goes through postForm with its three field names. It bounds each field's length,
 * checks that the two passwords match, then creates the account through AccountService. Every
 * outcome is answered with the register page; only overlong input also gets status 400.
 */
#include "web_routes.h"

#include "form_body.h"
#include "http_support.h"
#include "route_context.h"
#include "../accounts/account_service.h"
#include "../cards/card_archive.h"
#include "../disciplines/discipline_registry.h"
#include "../store/database.h"
#include "../web/web_pages.h"

#include <httplib.h>

namespace kelvra::server {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
// Far above what the form allows; anything longer is not a person typing.
constexpr std::size_t kMaxFieldBytes = 1024;

// How many finished duels and new players the news page tells of.
constexpr int kNewsDuels = 8;
constexpr int kNewsPlayers = 5;

// Reads the 8 most recent finished duels across all disciplines (empty path, offset 0) and the 5
// newest users. A duel whose discipline path is not registered shows that stored path as its name.
std::vector<web::NewsItem> latestNews(RouteContext& ctx)
{
    std::vector<web::FinishedDuel> duels;
    for (const ChallengeRecord& c : ctx.db.listCompleted(std::string(), kNewsDuels, 0)) {
        const Discipline* d = ctx.disciplines.byPath(c.discipline);
        duels.push_back(
            {c.id, d ? d->displayName() : c.discipline, c.senderName, c.acceptorName, c.won, c.completedAt});
    }
    return web::activityNews(duels, ctx.db.newestUsers(kNewsPlayers));
}

} // namespace

void registerWebRoutes(httplib::Server& server, RouteContext& ctx)
{
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content(web::rootPage(), kHtml); });
    server.Get("/news", [&ctx](const httplib::Request&, httplib::Response& res) {
        res.set_content(web::newsPage(latestNews(ctx), web::generatedNews()), kHtml);
    });
    server.Get("/static/kelvra.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(web::styleSheet(), "text/css; charset=utf-8");
    });
    // The card pictures, fetched by clients without a login.
    server.Get("/static/pk/card/52PokerCPT.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(cards::cardArchive(), "application/zip");
    });
    server.Get("/center/public/register", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(web::registerPage({}, false, {}), kHtml);
    });
    postForm(server, "/center/public/register", {"user", "password", "password2"},
             [&ctx](const httplib::Request& req, httplib::Response& res) {
                 const std::string user = req.get_param_value("user");
                 const std::string password = req.get_param_value("password");
                 // Without a password2 field, the password is compared with itself, so a
                 // one-password post still reaches account creation.
                 const std::string password2 = req.has_param("password2") ? req.get_param_value("password2") : password;
                 // Lengths are checked before anything else, so an overlong field is neither
                 // echoed into the form nor handed to AccountService.
                 if (user.size() > kMaxFieldBytes || password.size() > kMaxFieldBytes ||
                     password2.size() > kMaxFieldBytes) {
                     res.status = 400;
                     res.set_content(web::registerPage("输入过长", false, {}), kHtml);
                     return;
                 }
                 if (password != password2) {
                     // On a refusal the user name is filled back into the form. After success the
                     // form is left empty and marked successful.
                     res.set_content(web::registerPage("两次输入的密码不一致", false, user), kHtml);
                     return;
                 }
                 // AccountService decides every other refusal, and its message is shown as it
                 // comes.
                 const auto created = ctx.accounts.create(user, password);
                 if (!created.ok) {
                     res.set_content(web::registerPage(created.message, false, user), kHtml);
                     return;
                 }
                 res.set_content(web::registerPage("注册成功：" + user + "，现在可以在客户端登录。", true, {}), kHtml);
             });
}

} // namespace kelvra::server
