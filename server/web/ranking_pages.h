#pragma once

#include "../store/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::server::web {

// One finished duel as the player's own page shows it.
struct PlayedDuel
{
    std::int64_t id = 0;
    std::string discipline; // the discipline's name ("快速数字")
    std::string opponent;
    double score = 0; // may hold a half point
    std::string rate;
    std::string outcome; // "胜", "负", "平局"
    std::int64_t completedAt = 0;
};

struct RankingLink
{
    std::string path;
    std::string title;
};

// The ranking of one discipline: best score per player, the scoring rule above the table.
// `timedFullSets`: the discipline times the memorising, so equal best scores are ranked by the
// quickest full set, shown in a column of its own. Every text from players is escaped here.
std::string rankingPage(const std::string& title, const std::string& scoringRule, const std::vector<RankingRow>& rows,
                        bool timedFullSets = false);
// Links to every ranking.
std::string rankingIndex(const std::vector<RankingLink>& links);
// A player's finished duels (newest first) with a plot of their scores over time.
std::string playerPage(const std::string& name, const std::vector<PlayedDuel>& duels);
// The plot alone: inline SVG, one line per discipline, scores over completion time.
std::string scorePlot(const std::vector<PlayedDuel>& duels);
// "/data/showuser.html?username=<name, percent-encoded>", escaped for an attribute.
std::string playerHref(const std::string& name);

} // namespace kelvra::server::web
