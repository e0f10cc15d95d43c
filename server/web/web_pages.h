#pragma once

#include "../store/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::server::web {

struct NewsItem
{
    std::string date;
    std::string title;
    std::string body;
};

// A finished duel as the news tell it.
struct FinishedDuel
{
    std::int64_t id = 0;
    std::string discipline; // "快速数字"
    std::string sender;
    std::string acceptor;
    std::string won;
    std::int64_t completedAt = 0;
};

// A whole HTML page (lang zh-CN) around bodyHtml, with the served style sheet; title is
// escaped here.
std::string page(const std::string& title, const std::string& bodyHtml);
// The style sheet every page links ("/static/kelvra.css").
std::string styleSheet();

std::string rootPage();
// The latest happenings on the platform, then the standing notices.
std::string newsPage(const std::vector<NewsItem>& latest, const std::vector<NewsItem>& notices);
// News items of the latest finished duels and the newest players, newest first.
std::vector<NewsItem> activityNews(const std::vector<FinishedDuel>& duels, const std::vector<JoinedUser>& players);
// The registration form, with an optional notice above it (escaped here).
std::string registerPage(const std::string& notice, bool success, const std::string& userName);

// A few current items, dated relative to today.
std::vector<NewsItem> generatedNews();

} // namespace kelvra::server::web
