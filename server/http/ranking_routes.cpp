#include "ranking_routes.h"

#include "http_support.h"
#include "route_context.h"
#include "../core/clock.h"
#include "../disciplines/discipline_registry.h"
#include "../store/database.h"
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

std::string rankingBody(RouteContext& ctx, const RankedDiscipline& d)
{
    std::string body = "<h1>" + htmlEscape(d.title) + "</h1>\n";
    const auto rows = ctx.db.ranking(d.path, 50);
    if (rows.empty())
        return body + "<p>暂无成绩</p>";
    // Disciplines that time the memorising rank equal best scores by the quickest full set.
    const Discipline* discipline = ctx.disciplines.byPath(d.path);
    const bool timed = discipline && discipline->timesMemorising();
    body += "<table border=\"1\"><tr><th>名次</th><th>用户</th><th>最高得分</th>";
    if (timed)
        body += "<th>整副最快记忆用时</th>";
    body += "<th>对战次数</th><th>胜场</th></tr>\n";
    int place = 0;
    for (const RankingRow& r : rows) {
        const std::string user = htmlEscape(r.name);
        body += "<tr><td>" + std::to_string(++place) + "</td><td><a href=\"/data/showuser.html?username=" +
                htmlEscape(httplib::detail::encode_query_param(r.name)) + "\">" + user + "</a></td><td>" +
                scoreText(r.bestScore) + "</td><td>";
        if (timed)
            body += (r.bestFullMemoriseMs > 0 ? memoriseTimeText(r.bestFullMemoriseMs) : "-") + "</td><td>";
        body += std::to_string(r.duels) + "</td><td>" + std::to_string(r.wins) + "</td></tr>\n";
    }
    if (timed)
        return body + "</table>\n<p>得分相同时，整副全对者按记忆用时排名，用时短者在前。</p>";
    return body + "</table>";
}

std::string userBody(RouteContext& ctx, const std::string& name)
{
    std::string body = "<h1>" + htmlEscape(name) + " 的成绩</h1>\n";
    const auto duels = ctx.db.completedOf(name, 50);
    if (duels.empty())
        return body + "<p>暂无已完成的对战</p>";
    body += "<table border=\"1\"><tr><th>对战ID</th><th>项目</th><th>对手</th><th>得分</th><th>正确率</th>"
            "<th>结果</th><th>完成时间</th></tr>\n";
    for (const ChallengeRecord& c : duels) {
        const bool sender = c.senderName == name;
        const auto answer = ctx.db.findAnswer(c.id, sender ? roles::sender : roles::acceptor).value_or(AnswerRecord{});
        const Discipline* d = ctx.disciplines.byPath(c.discipline);
        const std::string outcome = c.won == "平局" ? "平局" : (c.won == "红方胜") == sender ? "胜" : "负";
        body += "<tr><td>" + std::to_string(c.id) + "</td><td>" + htmlEscape(d ? d->displayName() : c.discipline) +
                "</td><td>" + htmlEscape(sender ? c.acceptorName : c.senderName) + "</td><td>" +
                scoreText(answer.score) + "</td><td>" + htmlEscape(answer.rate) + "</td><td>" + outcome +
                "</td><td>" + clock::formatPlatformTime(c.completedAt) + "</td></tr>\n";
    }
    return body + "</table>";
}

} // namespace

void registerRankingRoutes(httplib::Server& server, RouteContext& ctx)
{
    server.Get(R"(/data/show/type/([A-Za-z]+)/?)", [&ctx](const httplib::Request& req, httplib::Response& res) {
        for (const RankedDiscipline& d : kRanked) {
            if (req.matches[1].str() == d.type) {
                res.set_content(web::page(d.title, rankingBody(ctx, d)), kHtml);
                return;
            }
        }
        res.status = 404;
        res.set_content(web::page("成绩排行", "<p>没有这个排行</p>"), kHtml);
    });

    server.Get(R"(/data/(index)?/?)", [](const httplib::Request&, httplib::Response& res) {
        std::string body = "<h1>成绩排行</h1>\n<ul>";
        for (const RankedDiscipline& d : kRanked)
            body += std::string("<li><a href=\"/data/show/type/") + d.type + "\">" + d.title + "</a></li>";
        res.set_content(web::page("成绩排行", body + "</ul>"), kHtml);
    });

    server.Get("/data/showuser.html", [&ctx](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.get_param_value("username");
        if (name.empty() || name.size() > 256) {
            res.status = 400;
            res.set_content(web::page("我的成绩版", "<p>缺少用户名</p>"), kHtml);
            return;
        }
        res.set_content(web::page("我的成绩版", userBody(ctx, name)), kHtml);
    });
}

} // namespace kelvra::server
