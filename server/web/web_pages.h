#pragma once

#include <string>
#include <vector>

namespace kelvra::server::web {

struct NewsItem
{
    std::string date;
    std::string title;
    std::string body;
};

// A whole HTML page (lang zh-CN) around bodyHtml; title is escaped here.
std::string page(const std::string& title, const std::string& bodyHtml);

std::string rootPage();
std::string newsPage(const std::vector<NewsItem>& items);
// The registration form, with an optional notice above it (escaped here).
std::string registerPage(const std::string& notice, bool success, const std::string& userName);

// A few current items, dated relative to today.
std::vector<NewsItem> generatedNews();

} // namespace kelvra::server::web
