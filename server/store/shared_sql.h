#pragma once

#include <string>

// SQL that both stores speak, with the placeholders of each store's dialect ("?2" for SQLite,
// "$2" for PostgreSQL), so the rules it states are written once.
namespace kelvra::server {

// Listed as open: submitted by the sender and not taken (status 'open'), or taken and
// abandoned (status 'accepted' and accepted_at + pktime + mmtime + grace < now), in one
// indexed term on the challenge row "c", since the schema keeps "taken_until": 0 while open,
// accepted_at + pktime + mmtime while accepted, NULL otherwise.
inline std::string listedCondition(const std::string& now, const std::string& grace)
{
    return " (c.taken_until < " + now + " - " + grace + ") ";
}

// Best score, finished duels and wins per player in one discipline, best first; among equal
// best scores the quicker memorising of a full set (all items right, where a memorise time was
// kept) ranks first. Columns: name, best score, duels, wins, quickest full memorising.
inline std::string rankingSql(const std::string& discipline, const std::string& limit)
{
    return R"sql(
        SELECT u.name, MAX(a.score), COUNT(*),
               SUM(CASE WHEN (a.role = 'sender' AND c.won = '红方胜') OR (a.role = 'acceptor' AND c.won = '蓝方胜')
                        THEN 1 ELSE 0 END) AS wins,
               MIN(CASE WHEN a.rightnum = c.num AND a.memorise_ms > 0 THEN a.memorise_ms END) AS best_full
        FROM answers a
        JOIN challenges c ON c.id = a.challenge_id
        JOIN users u ON u.id = CASE a.role WHEN 'sender' THEN c.sender_id ELSE c.acceptor_id END
        WHERE c.status = 'completed' AND c.discipline = )sql" +
           discipline + R"sql(
        GROUP BY u.id ORDER BY 2 DESC, best_full ASC NULLS LAST, wins DESC, u.name LIMIT )sql" +
           limit;
}

} // namespace kelvra::server
