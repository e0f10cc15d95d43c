/*
 * Builds the shared HTML shell, the style sheet, and the front, news and registration pages, plus
 * the lists of news items those pages show. rootPage, newsPage and registerPage each assemble a
 * body and wrap it with page, which adds the head, the stylesheet link and the navigation bar.
 * activityNews turns finished duels and new players into dated items sorted newest first.
 * generatedNews produces fixed notices dated relative to the current time. Both feed newsPage,
 * which escapes every field as it writes it out.
 */
#include "web_pages.h"

#include "../core/clock.h"
#include "../http/http_support.h"

#include <algorithm>

namespace kelvra::server::web {

std::string page(const std::string& title, const std::string& bodyHtml)
{
    // Only the title is escaped here. bodyHtml is inserted as it is, so every caller must escape
    // its own player text.
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmlEscape(title) +
           "</title>\n<link rel=\"stylesheet\" href=\"/static/kelvra.css\">\n</head>\n<body>\n"
           "<nav><a href=\"/\">首页</a><a href=\"/news\">新闻</a><a href=\"/data/index\">成绩排行</a><a "
           "href=\"/center/public/register\">注册账号</a></nav>\n<main>\n" +
           bodyHtml + "\n</main>\n</body>\n</html>\n";
}

std::string styleSheet()
{
    // The class names here must match those emitted by the page builders, for example rule,
    // summary, empty, num, place, top1 to top3, win, loss, draw, plot, grid, legend, cards, notice
    // and ok.
    return R"css(:root { --accent: #2f83eb; --ink: #1f2d3d; --muted: #6b7a8c; --line: #dfe6ee; --soft: #f6fafd; }
* { box-sizing: border-box; }
body { margin: 0; font-family: "Noto Sans CJK SC", "Microsoft YaHei", sans-serif; color: var(--ink);
       background: var(--soft); line-height: 1.6; }
nav { background: #ffffff; border-bottom: 1px solid var(--line); padding: .6em 2em; }
nav a { margin-right: 1.5em; color: var(--accent); text-decoration: none; font-weight: bold; }
nav a:hover { text-decoration: underline; }
main { max-width: 60em; margin: 1.5em auto; padding: 0 2em 2em; }
h1 { font-size: 1.6em; margin: .3em 0 .6em; }
h2 { font-size: 1.2em; margin: 1.4em 0 .5em; color: #2a4a73; }
a { color: var(--accent); }
p.rule, p.summary { background: #ffffff; border-left: 4px solid var(--accent); padding: .6em 1em; }
p.empty { color: var(--muted); }
table { width: 100%; border-collapse: collapse; background: #ffffff; box-shadow: 0 1px 3px rgba(0,0,0,.08); }
th, td { padding: .45em .8em; border-bottom: 1px solid var(--line); text-align: left; }
th { background: #eaf2fb; font-weight: bold; white-space: nowrap; }
th.num { text-align: right; }
tbody tr:nth-child(even) { background: #fafcfe; }
tbody tr:hover { background: #eef5fe; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
td.place { font-weight: bold; width: 3em; }
tr.top1 td.place { color: #d4a000; } tr.top2 td.place { color: #8c9aa8; } tr.top3 td.place { color: #b0703a; }
td.win { color: #2e9d5b; font-weight: bold; } td.loss { color: #c0392b; } td.draw { color: #9b59b6; }
figure { margin: 0; background: #ffffff; padding: 1em; box-shadow: 0 1px 3px rgba(0,0,0,.08); overflow-x: auto; }
svg.plot .grid { stroke: var(--line); } svg.plot text { font-size: 12px; fill: var(--muted); }
svg.plot text.legend { fill: var(--ink); }
ul.cards { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: .8em; }
ul.cards li a { display: block; background: #ffffff; padding: .8em 1.4em; border: 1px solid var(--line);
                border-radius: 6px; text-decoration: none; }
article { background: #ffffff; padding: .4em 1.2em; margin-bottom: .8em; border-radius: 6px;
          box-shadow: 0 1px 3px rgba(0,0,0,.08); }
article h2 { margin: .4em 0 0; font-size: 1.05em; } time { color: var(--muted); font-size: .9em; }
.notice { padding: .5em; border: 1px solid #c66; } .ok { border-color: #6a6; }
label { display: block; margin: .5em 0; }
)css";
}

std::string rootPage()
{
    return page("Kelvra记忆官网",
                "<h1>Kelvra记忆官网</h1>\n"
                "<p>在线记忆对战平台：两位选手在随机数字、快速扑克、随机词汇等记忆项目中一对一比拼。</p>\n"
                "<ul><li><a href=\"/news\">平台新闻</a></li>"
                "<li><a href=\"/center/public/register\">注册新账号</a></li></ul>");
}

std::string newsPage(const std::vector<NewsItem>& latest, const std::vector<NewsItem>& notices)
{
    // Title, date and body are all escaped here, because activityNews builds them from player
    // names without escaping.
    auto articles = [](const std::vector<NewsItem>& items) {
        std::string html;
        for (const NewsItem& item : items)
            html += "<article><h2>" + htmlEscape(item.title) + "</h2><p><time>" + htmlEscape(item.date) +
                    "</time></p><p>" + htmlEscape(item.body) + "</p></article>\n";
        return html;
    };
    std::string body = "<h1>平台新闻</h1>\n<h2>最新动态</h2>\n";
    // When latest is empty a placeholder is shown; notices get their heading even when the list is
    // empty.
    body += latest.empty() ? "<p class=\"empty\">还没有完成的对战，也还没有新选手加入。</p>\n" : articles(latest);
    body += "<h2>公告与记分规则</h2>\n" + articles(notices);
    return page("平台新闻", body);
}

std::vector<NewsItem> activityNews(const std::vector<FinishedDuel>& duels, const std::vector<JoinedUser>& players)
{
    struct Dated
    {
        std::int64_t at;
        NewsItem item;
    };
    std::vector<Dated> all;
    for (const FinishedDuel& d : duels) {
        // The title depends on d.won. "平局" gives a draw line, "红方胜" names the sender as winner,
        // and any other value names the acceptor as winner.
        const std::string title = d.won == "平局" ? d.discipline + "：" + d.sender + " 与 " + d.acceptor + " 战平"
                                  : d.won == "红方胜" ? d.discipline + "：" + d.sender + " 战胜 " + d.acceptor
                                                      : d.discipline + "：" + d.acceptor + " 战胜 " + d.sender;
        all.push_back({d.completedAt,
                       {clock::formatPlatformTime(d.completedAt), title,
                        "对战ID " + std::to_string(d.id) + "，发起方 " + d.sender + "，应战方 " + d.acceptor + "。"}});
    }
    for (const JoinedUser& u : players)
        all.push_back({u.joinedAt,
                       {clock::formatPlatformTime(u.joinedAt), "欢迎新选手 " + u.name, u.name + " 加入了平台。"}});
    // Sorts newest first. Because the sort is stable, items with equal timestamps keep their
    // insertion order, so duels come before joins made in the same millisecond.
    std::stable_sort(all.begin(), all.end(), [](const Dated& a, const Dated& b) { return a.at > b.at; });
    std::vector<NewsItem> items;
    // The items are moved out because all is not used again.
    for (Dated& d : all)
        items.push_back(std::move(d.item));
    return items;
}

std::string registerPage(const std::string& notice, bool success, const std::string& userName)
{
    std::string body = "<h1>注册账号</h1>\n";
    // The notice gets the extra class ok only on success.
    if (!notice.empty())
        body += std::string("<p class=\"notice") + (success ? " ok" : "") + "\">" + htmlEscape(notice) + "</p>\n";
    // The typed user name is put back, escaped, into the field, so a failed attempt keeps what was
    // entered.
    body += "<form method=\"post\" action=\"/center/public/register\">\n"
            "<label>用户名（1到32个字符）<br><input name=\"user\" maxlength=\"32\" value=\"" +
            htmlEscape(userName) +
            "\"></label>\n"
            "<label>密码（6到64个字符）<br><input name=\"password\" type=\"password\" maxlength=\"64\"></label>\n"
            "<label>确认密码<br><input name=\"password2\" type=\"password\" maxlength=\"64\"></label>\n"
            "<button type=\"submit\">注册</button>\n</form>";
    return page("注册账号", body);
}

std::vector<NewsItem> generatedNews()
{
    // One day is 24 × 3600 × 1000 = 86,400,000 ms.
    const std::int64_t day = 24LL * 3600 * 1000;
    const std::int64_t now = clock::nowMs();
    // Keeps the first ten characters of the formatted time, the date part. For example, date(3) is
    // the date 259,200,000 ms before now.
    auto date = [&](int daysAgo) { return clock::formatPlatformTime(now - daysAgo * day).substr(0, 10); };
    return {
        {date(0), "本地对战服务已启动", "随机数字项目已开放对战，欢迎发起或接受挑战。"},
        {date(3), "陪练账号上线", "没有对手时，陪练会接受你发起的挑战，并保持一场开放的挑战等你应战。"},
        {date(7), "记分规则说明", "随机数字按每行40个数字记分：全对得40分，错一个得20分，错两个及以上不得分。"},
        {date(7), "听记数字记分规则",
         "听记数字可选100、200或300个，每秒读一个：从第一个数字起，到第一个错误（含漏填）为止，每对一个得1分。"},
        {date(7), "二进制数字记分规则",
         "二进制数字共600个，按每行30个数字记分：全对得30分，错一个（含漏填）得15分，错两个及以上不得分；"
         "最后不满30个的一行每对一个得1分。"},
        {date(7), "快速扑克记分规则",
         "快速扑克记一副52张牌：从第一张起，到第一个错误（含空位）为止，每对一张得1分。"
         "记忆用时由选手自己掌握；两人都整副全对时，记忆用时短者胜，排行榜上同分者也按整副记忆用时排名。"},
        {date(7), "随机词汇记分规则",
         "随机词汇共100个（中文或英文），按答题表的5列记分，每列20个：全对得20分，错一个（含漏填）得10分，"
         "错两个及以上不得分；不满20个的一列每对一个得1分。词语须与原词完全一致（英文区分大小写）。"},
        {date(7), "虚拟历史记分规则",
         "虚拟历史每局40个虚构事件（中文或英文），年份在1000到2099之间，可能重复：每个正确年份得1分，"
         "每个错误年份扣0.5分，未填不得分也不扣分。"},
    };
}

} // namespace kelvra::server::web
