/*
 * Serves HTML ranking pages under /data/ for a fixed table of disciplines. Each table row ties a
 * short URL type to a discipline path and a page title. The per-type route finds the URL segment
 * in that table and renders the store's top 50 for the row's path. The index route builds one link
 * per row, and showuser renders one player's last 100 finished duels. Discipline details come from
 * the registry when the path is registered there; otherwise the page still renders, with an empty
 * scoring rule.
 */
#include "ranking_routes.h"

#include "http_support.h"
#include "route_context.h"
#include "../disciplines/discipline_registry.h"
#include "../store/database.h"
#include "../web/ranking_pages.h"
#include "../web/web_pages.h"

#include <httplib.h>

namespace kelvra::server {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

struct RankedDiscipline
{
    const char* type; // the path segment after /data/show/type/
    const char* path; // discipline path
    const char* title;
};

// Every discipline of the platform has a ranking page, even before this server offers it.
const RankedDiscipline kRanked[] = {
    {"num", "NumPk", "随机数字排行"},         {"binary", "BinaryPk", "二进制排行"},
    {"card", "CardPk", "快速扑克排行"},       {"word", "WordPk", "随机词汇排行"},
    {"history", "HistoryPk", "虚拟历史排行"}, {"head", "HeadPk", "人名头像排行"},
    {"jxpic", "JxpicPk", "具象图形排行"},     {"cxpic", "CxpicPk", "抽象图形排行"},
    {"listen", "ListenPk", "听记数字排行"},
};

// A path missing from the registry still gets a page, with an empty scoring rule, no memorising
// times and the store's top 50 rows for that path.
std::string rankingBody(RouteContext& ctx, const RankedDiscipline& d)
{
    const Discipline* discipline = ctx.disciplines.byPath(d.path);
    return web::rankingPage(d.title, discipline ? discipline->scoringRule() : std::string(), ctx.db.ranking(d.path, 50),
                           discipline && discipline->timesMemorising());
}

// For each of the player's last 100 finished duels, the player's side decides which answer row is
// theirs and who the opponent is. A missing answer falls back to a default AnswerRecord.
std::string userBody(RouteContext& ctx, const std::string& name)
{
    std::vector<web::PlayedDuel> played;
    for (const ChallengeRecord& c : ctx.db.completedOf(name, 100)) {
        const bool sender = c.senderName == name;
        const auto answer = ctx.db.findAnswer(c.id, sender ? roles::sender : roles::acceptor).value_or(AnswerRecord{});
        const Discipline* d = ctx.disciplines.byPath(c.discipline);
        // The result is 平局 for a draw and otherwise 胜 exactly when "sender won" (红方胜) matches
        // "player is sender". For example, won = 蓝方胜 with the player as acceptor gives false ==
        // false, so 胜.
        played.push_back({c.id, d ? d->displayName() : c.discipline, sender ? c.acceptorName : c.senderName,
                          answer.score, answer.rate,
                          c.won == "平局" ? "平局" : ((c.won == "红方胜") == sender ? "胜" : "负"), c.completedAt});
    }
    return web::playerPage(name, played);
}

} // namespace

void registerRankingRoutes(httplib::Server& server, RouteContext& ctx)
{
    // The segment must be letters only, with an optional trailing slash.
    server.Get(R"(/data/show/type/([A-Za-z]+)/?)", [&ctx](const httplib::Request& req, httplib::Response& res) {
        for (const RankedDiscipline& d : kRanked) {
            if (req.matches[1].str() == d.type) {
                res.set_content(web::page(d.title, rankingBody(ctx, d)), kHtml);
                return;
            }
        }
        // A type not in the table gets a 404 with a page body; because the body is set, the
        // server's error handler leaves it as it is.
        res.status = 404;
        res.set_content(web::page("成绩排行", "<p>没有这个排行</p>"), kHtml);
    });

    // Matches /data/, /data/index and /data/index/. The links follow table order.
    server.Get(R"(/data/(index)?/?)", [](const httplib::Request&, httplib::Response& res) {
        std::vector<web::RankingLink> links;
        for (const RankedDiscipline& d : kRanked)
            links.push_back({std::string("/data/show/type/") + d.type, d.title});
        res.set_content(web::page("成绩排行", web::rankingIndex(links)), kHtml);
    });

    server.Get("/data/showuser.html", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.get_param_value("username");
        // Empty or over-256-byte names are refused with 400 before any store lookup.
        if (name.empty() || name.size() > 256) {
            res.status = 400;
            res.set_content(web::page("我的成绩版", "<p>缺少用户名</p>"), kHtml);
            return;
        }
        res.set_content(web::page("我的成绩版", userBody(ctx, name)), kHtml);
    });
}

} // namespace kelvra::server
