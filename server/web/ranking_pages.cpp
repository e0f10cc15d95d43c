/*
 * Renders the per-discipline ranking tables, the index of rankings, and a player's own page with
 * an inline SVG score plot. rankingPage and rankingIndex each build a body fragment, and
 * playerPage embeds scorePlot's SVG in a figure. Every text that can come from players or stored
 * data goes through htmlEscape at the point it is written out. The CSS classes emitted here (top1
 * to top3, num, place, win, loss, draw, plot, grid, legend) are the ones styled by styleSheet in
 * web_pages.cpp.
 */
#include "ranking_pages.h"

#include "web_pages.h"
#include "../core/clock.h"
#include "../disciplines/discipline.h"
#include "../http/http_support.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <httplib.h>

namespace kelvra::server::web {
namespace {

// Line colours of the plot, one per discipline in order of first appearance.
const char* const kColours[] = {"#2f83eb", "#e0533d", "#2e9d5b", "#9b59b6", "#e59d1c",
                                "#17a2b8", "#c0392b", "#7f8c8d", "#34495e"};

// Formats with exactly one decimal, so 200.0/3 gives "66.7". This is used both for SVG coordinates
// and for win-rate percentages.
std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// "12-17 09:30": month, day and time, since a player's duels often fall on one day.
std::string moment(std::int64_t ms)
{
    // Drops the first five characters of formatPlatformTime's text and keeps the next eleven, so
    // this depends on that function's layout staying fixed.
    return clock::formatPlatformTime(ms).substr(5, 11);
}

} // namespace

std::string playerHref(const std::string& name)
{
    // The name is percent-encoded first, so characters such as '&' or '=' cannot split the query.
    // The whole URL is then HTML-escaped because it is placed inside a double-quoted href.
    return htmlEscape("/data/showuser.html?username=" + httplib::detail::encode_query_param(name));
}

// Rows are shown in the order given. Places are plain positions 1, 2, 3 and so on, and tied rows
// do not share a place, so the caller must sort. scoringRule is added inside the same rule
// paragraph as the fixed tie-break text.
std::string rankingPage(const std::string& title, const std::string& scoringRule, const std::vector<RankingRow>& rows,
                        bool timedFullSets)
{
    std::string body = "<h1>" + htmlEscape(title) + "</h1>\n";
    body += "<p class=\"rule\">排名按每位选手在本项目已完成对战中的最高得分，";
    body += timedFullSets ? "得分相同时整副全对者按记忆用时排名，用时短者在前。" : "得分相同时胜场多者在前。";
    if (!scoringRule.empty())
        body += htmlEscape(scoringRule);
    body += "</p>\n";
    // With no rows the rule paragraph is still shown, but the table is replaced by an empty-state
    // note.
    if (rows.empty())
        return body + "<p class=\"empty\">暂无成绩：完成第一场对战后，这里就会出现排名。</p>";
    // The extra memorise-time header appears under the same timedFullSets test as the extra cell
    // in each row, which keeps the column count aligned.
    body += "<table class=\"ranking\">\n<thead><tr><th>名次</th><th>选手</th><th class=\"num\">最高得分</th>" +
            std::string(timedFullSets ? "<th class=\"num\">整副最快记忆用时</th>" : "") +
            "<th class=\"num\">对战次数</th><th class=\"num\">胜场</th><th class=\"num\">胜率</th></tr></thead>\n<tbody>\n";
    int place = 0;
    for (const RankingRow& r : rows) {
        ++place;
        // Only the first three rows get a class (top1, top2, top3); the style sheet colours their
        // place cell.
        const std::string medal = place <= 3 ? " class=\"top" + std::to_string(place) + "\"" : "";
        // Guards against division by zero: a player with 0 duels shows 0.0%. With 2 wins in 3
        // duels this gives 66.7.
        const double winRate = r.duels > 0 ? 100.0 * r.wins / r.duels : 0.0;
        // A non-positive bestFullMemoriseMs is shown as "-" instead of a time.
        body += "<tr" + medal + "><td class=\"place\">" + std::to_string(place) + "</td><td><a href=\"" +
                playerHref(r.name) + "\">" + htmlEscape(r.name) + "</a></td><td class=\"num\">" +
                scoreText(r.bestScore) + "</td><td class=\"num\">" +
                (timedFullSets ? (r.bestFullMemoriseMs > 0 ? memoriseTimeText(r.bestFullMemoriseMs) : std::string("-")) +
                                     "</td><td class=\"num\">"
                               : std::string()) +
                std::to_string(r.duels) +
                "</td><td class=\"num\">" + std::to_string(r.wins) + "</td><td class=\"num\">" + number(winRate) +
                "%</td></tr>\n";
    }
    return body + "</tbody>\n</table>";
}

std::string rankingIndex(const std::vector<RankingLink>& links)
{
    // Each link's path and title are escaped. An empty list gives an empty ul.
    std::string body = "<h1>成绩排行</h1>\n<p>选择一个项目，查看各位选手在该项目的最高得分。</p>\n<ul class=\"cards\">";
    for (const RankingLink& l : links)
        body += "<li><a href=\"" + htmlEscape(l.path) + "\">" + htmlEscape(l.title) + "</a></li>";
    return body + "</ul>";
}

std::string scorePlot(const std::vector<PlayedDuel>& duels)
{
    // The drawing area is 640-48-16 = 576 px wide and 260-16-40 = 204 px high, inside margins that
    // leave room for axis labels and the legend.
    constexpr int width = 640, height = 260, left = 48, right = 16, top = 16, bottom = 40;
    constexpr int plotW = width - left - right, plotH = height - top - bottom;
    // Returns an empty string for no duels; playerPage never calls it in that case.
    if (duels.empty())
        return {};
    std::int64_t first = duels.front().completedAt, last = first;
    // Starting at 1 keeps the y scale from dividing by zero when every score is 0 or negative.
    double best = 1;
    for (const PlayedDuel& d : duels) {
        first = std::min(first, d.completedAt);
        last = std::max(last, d.completedAt);
        best = std::max(best, d.score);
    }
    // The span is at least 1 ms, so the division in x is always defined.
    const double span = static_cast<double>(std::max<std::int64_t>(1, last - first));
    // When all duels share one timestamp, every point sits at the horizontal centre, 48 + 288 =
    // 336.
    auto x = [&](std::int64_t t) { return left + (last == first ? plotW / 2.0 : plotW * (t - first) / span); };
    // Negative scores are clamped onto the bottom line. For example, with best 40 a score of 20
    // gives y = 16 + 204 - 102 = 118.
    auto y = [&](double score) { return top + plotH - plotH * std::max(0.0, score) / best; };

    // One series per discipline, oldest duel first.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const PlayedDuel*>> series;
    // The input is newest first, so walking it in reverse makes order list disciplines by their
    // oldest duel. That order fixes each discipline's colour and legend slot.
    for (auto it = duels.rbegin(); it != duels.rend(); ++it) {
        if (!series.count(it->discipline))
            order.push_back(it->discipline);
        series[it->discipline].push_back(&*it);
    }
    // Sorting by completion time makes each polyline run left to right regardless of input order.
    // The stable sort keeps equal times in reversed input order.
    for (auto& [name, points] : series)
        std::stable_sort(points.begin(), points.end(),
                         [](const PlayedDuel* a, const PlayedDuel* b) { return a->completedAt < b->completedAt; });

    std::string svg = "<svg class=\"plot\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" role=\"img\" aria-label=\"得分走势\">\n";
    // Axes, grid lines at quarters of the best score, and the date range.
    for (int q = 0; q <= 4; ++q) {
        // There are five grid lines, at 0, 1/4, 1/2, 3/4 and all of the best score; with best 40
        // they are labelled 0, 10, 20, 30 and 40.
        const double score = best * q / 4;
        const std::string yy = number(y(score));
        svg += "<line class=\"grid\" x1=\"" + std::to_string(left) + "\" x2=\"" + std::to_string(left + plotW) +
               "\" y1=\"" + yy + "\" y2=\"" + yy + "\"/><text class=\"axis\" x=\"" + std::to_string(left - 6) +
               "\" y=\"" + yy + "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + scoreText(score) +
               "</text>\n";
    }
    // Only the earliest and latest completion times are labelled, below the plot's left and right
    // ends.
    svg += "<text class=\"axis\" x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(height - 22) + "\">" +
           moment(first) + "</text><text class=\"axis\" x=\"" + std::to_string(left + plotW) + "\" y=\"" +
           std::to_string(height - 22) + "\" text-anchor=\"end\">" + moment(last) + "</text>\n";
    for (std::size_t s = 0; s < order.size(); ++s) {
        // The colours repeat from the first one after nine disciplines.
        const std::string colour = kColours[s % std::size(kColours)];
        // Every name in order was inserted into series above, so operator[] never adds an empty
        // entry here.
        const auto& points = series[order[s]];
        std::string line;
        for (const PlayedDuel* p : points)
            line += (line.empty() ? "" : " ") + number(x(p->completedAt)) + "," + number(y(p->score));
        svg += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" + line + "\"/>\n";
        for (const PlayedDuel* p : points)
            svg += "<circle cx=\"" + number(x(p->completedAt)) + "\" cy=\"" + number(y(p->score)) +
                   "\" r=\"4\" fill=\"" + colour + "\"><title>" + htmlEscape(p->discipline) + " " +
                   clock::formatPlatformTime(p->completedAt) + " 得分 " + scoreText(p->score) +
                   "</title></circle>\n";
        // Legend along the bottom.
        const int lx = left + static_cast<int>(s) * 110;
        svg += "<rect x=\"" + std::to_string(lx) + "\" y=\"" + std::to_string(height - 12) +
               "\" width=\"10\" height=\"10\" fill=\"" + colour + "\"/><text class=\"legend\" x=\"" +
               std::to_string(lx + 14) + "\" y=\"" + std::to_string(height - 3) + "\">" + htmlEscape(order[s]) +
               "</text>\n";
    }
    return svg + "</svg>";
}

std::string playerPage(const std::string& name, const std::vector<PlayedDuel>& duels)
{
    std::string body = "<h1>" + htmlEscape(name) + " 的成绩</h1>\n";
    if (duels.empty())
        return body + "<p class=\"empty\">暂无已完成的对战。</p>";
    int wins = 0;
    for (const PlayedDuel& d : duels)
        wins += d.outcome == "胜";
    body += "<p class=\"summary\">已完成 " + std::to_string(duels.size()) + " 场对战，胜 " + std::to_string(wins) +
            " 场。</p>\n<h2>得分走势</h2>\n<figure>" + scorePlot(duels) + "</figure>\n<h2>对战记录</h2>\n";
    body += "<table>\n<thead><tr><th>对战ID</th><th>项目</th><th>对手</th><th class=\"num\">得分</th><th "
            "class=\"num\">正确率</th><th>结果</th>"
            "<th>完成时间</th></tr></thead>\n<tbody>\n";
    for (const PlayedDuel& d : duels) {
        // Anything other than "胜" or "负", including "平局", is styled as a draw.
        const char* cls = d.outcome == "胜" ? "win" : d.outcome == "负" ? "loss" : "draw";
        body += "<tr><td>" + std::to_string(d.id) + "</td><td>" + htmlEscape(d.discipline) + "</td><td><a href=\"" +
                playerHref(d.opponent) + "\">" + htmlEscape(d.opponent) + "</a></td><td class=\"num\">" +
                scoreText(d.score) + "</td><td class=\"num\">" + htmlEscape(d.rate) + "</td><td class=\"" + cls +
                "\">" + htmlEscape(d.outcome) + "</td><td>" + clock::formatPlatformTime(d.completedAt) +
                "</td></tr>\n";
    }
    return body + "</tbody>\n</table>";
}

} // namespace kelvra::server::web
