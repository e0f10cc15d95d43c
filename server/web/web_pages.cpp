#include "web_pages.h"

#include "../core/clock.h"
#include "../http/http_support.h"

namespace kelvra::server::web {

std::string page(const std::string& title, const std::string& bodyHtml)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscape(title) +
           "</title>\n<style>body{font-family:'Noto Sans CJK SC',sans-serif;margin:2em;max-width:48em}"
           "nav a{margin-right:1em}.notice{padding:.5em;border:1px solid #c66}.ok{border-color:#6a6}"
           "label{display:block;margin:.5em 0}</style>\n</head>\n<body>\n"
           "<nav><a href=\"/\">首页</a><a href=\"/news\">新闻</a><a "
           "href=\"/center/public/register\">注册账号</a></nav>\n" +
           bodyHtml + "\n</body>\n</html>\n";
}

std::string rootPage()
{
    return page("Kelvra记忆官网",
                "<h1>Kelvra记忆官网</h1>\n"
                "<p>在线记忆对战平台：两位选手在随机数字、快速扑克、随机词汇等记忆项目中一对一比拼。</p>\n"
                "<ul><li><a href=\"/news\">平台新闻</a></li>"
                "<li><a href=\"/center/public/register\">注册新账号</a></li></ul>");
}

std::string newsPage(const std::vector<NewsItem>& items)
{
    std::string body = "<h1>平台新闻</h1>\n";
    for (const NewsItem& item : items)
        body += "<article><h2>" + htmlEscape(item.title) + "</h2><p><time>" + htmlEscape(item.date) + "</time></p><p>" +
                htmlEscape(item.body) + "</p></article>\n";
    return page("平台新闻", body);
}

std::string registerPage(const std::string& notice, bool success, const std::string& userName)
{
    std::string body = "<h1>注册账号</h1>\n";
    if (!notice.empty())
        body += std::string("<p class=\"notice") + (success ? " ok" : "") + "\">" + htmlEscape(notice) + "</p>\n";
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
    const std::int64_t day = 24LL * 3600 * 1000;
    const std::int64_t now = clock::nowMs();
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
