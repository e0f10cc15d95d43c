/*
 * Answers the client's result requests with JSON envelopes. Op 91 returns one finished challenge
 * with both players' answers. Two op 92 routes page through the logged-in player's finished
 * challenges, either all together or for one discipline type. Every route first resolves the
 * session through sessionOf with the shared session cache and refuses without one. Numeric members
 * go out as strings, and a side with no stored answer shows default AnswerRecord values.
 */
#include "result_routes.h"

#include "envelope.h"
#include "http_support.h"
#include "route_context.h"
#include "../core/clock.h"
#include "../disciplines/discipline_registry.h"
#include "../store/database.h"

#include <algorithm>

#include <httplib.h>

namespace kelvra::server {
namespace {

using nlohmann::json;

constexpr int kPageSize = 10;

// Each side's answer is read separately; a missing one becomes a default AnswerRecord, so every
// member is still present. Memorising times are added only for disciplines that time memorising. A
// registered discipline then adds its own members after the common ones.
json resultRecord(RouteContext& ctx, const ChallengeRecord& c)
{
    const auto sender = ctx.db.findAnswer(c.id, roles::sender).value_or(AnswerRecord{});
    const auto acceptor = ctx.db.findAnswer(c.id, roles::acceptor).value_or(AnswerRecord{});
    json data = {{"dzid", std::to_string(c.id)},
                 {"senduser", c.senderName},
                 {"acceptuser", c.acceptorName},
                 {"senduserrate", sender.rate},
                 {"acceptuserrate", acceptor.rate},
                 {"senduserrightnum", std::to_string(sender.rightnum)},
                 {"acceptuserrightnum", std::to_string(acceptor.rightnum)},
                 {"senduseranswertime", std::to_string(sender.answertime)},
                 {"acceptuseranswertime", std::to_string(acceptor.answertime)},
                 {"senduserpkcore", scoreText(sender.score)},
                 {"acceptuserpkcore", scoreText(acceptor.score)},
                 {"pktime", std::to_string(c.pktime)},
                 {"mmtime", std::to_string(c.mmtime)},
                 {"create_at", clock::formatPlatformTime(c.createdAt)},
                 {"success_at", clock::formatPlatformTime(c.completedAt)},
                 {"pt", c.senderPt},
                 {"accept_pt", c.acceptPt},
                 {"won", c.won},
                 {"num", std::to_string(c.num)},
                 {"lang", c.lang},
                 {"data", c.content},
                 {"senduseranswerdata", sender.answer},
                 {"acceptuseranswerdata", acceptor.answer}};
    if (const Discipline* d = ctx.disciplines.byPath(c.discipline)) {
        if (d->timesMemorising()) {
            data["senduserjytime"] = memoriseTimeText(sender.memoriseMs);
            data["acceptuserjytime"] = memoriseTimeText(acceptor.memoriseMs);
        }
        d->addRecordMembers(data, c);
    }
    return data;
}

// The finished challenges the logged-in player sent or accepted.
void listCompleted(RouteContext& ctx, httplib::Response& res, std::int64_t playerId, const std::string& discipline,
                   const std::string& pageText)
{
    // Pages start at 1. A page above one million is refused, which keeps the offset (page - 1) *
    // 10 at most about 10 million, well inside int for the cast below.
    const auto page = parsePositive(pageText);
    if (!page || *page > 1000000) {
        sendJson(res, refusal(Route::Completed, "页码无效"));
        return;
    }
    const std::int64_t count = ctx.db.countCompleted(discipline, playerId);
    // The page count rounds up and is at least 1: 0 records give 1 page, 10 give 1, and 11 give 2.
    const std::int64_t pages = std::max<std::int64_t>(1, (count + kPageSize - 1) / kPageSize);
    json data = json::array();
    for (const ChallengeRecord& c :
         ctx.db.listCompleted(discipline, kPageSize, static_cast<int>((*page - 1) * kPageSize), playerId)) {
        const Discipline* d = ctx.disciplines.byPath(c.discipline);
        data.push_back({{"dzid", std::to_string(c.id)},
                        {"type", d ? d->displayName() : c.discipline},
                        {"senduser", c.senderName},
                        {"acceptuser", c.acceptorName},
                        {"acceptusertime", clock::formatPlatformTime(c.completedAt)},
                        {"pt", c.senderPt},
                        {"accept_pt", c.acceptPt},
                        {"pktime", std::to_string(c.pktime)},
                        {"mmtime", std::to_string(c.mmtime)},
                        {"num", std::to_string(c.num)},
                        {"won", c.won},
                        {"lang", c.lang}});
    }
    // "page" carries the total number of pages, not the page asked for; "count" is the total
    // number of records. Both are strings.
    sendJson(res, answer(Route::Completed,
                         {{"count", std::to_string(count)}, {"page", std::to_string(pages)}, {"data", data}}));
}

} // namespace

void registerResultRoutes(httplib::Server& server, RouteContext& ctx)
{
    // The id segment may be empty or any text without a slash; anything parsePositive yields no
    // value for is refused. Any logged-in player may fetch any challenge here, as long as its
    // status is completed.
    server.Get(R"(/All/pk/op/91/id/([^/]*)/?)", [&ctx](const httplib::Request& req, httplib::Response& res) {
        if (!sessionOf(req, ctx.db, &ctx.sessions)) {
            sendJson(res, refusal(Route::Record, kNotLoggedIn));
            return;
        }
        const auto id = parsePositive(req.matches[1].str());
        if (!id) {
            sendJson(res, refusal(Route::Record, "对战ID无效"));
            return;
        }
        const auto c = ctx.db.findChallenge(*id);
        if (!c) {
            sendJson(res, refusal(Route::Record, "该对战不存在"));
            return;
        }
        if (c->status != challenge_status::completed) {
            sendJson(res, refusal(Route::Record, "该对战尚未完成"));
            return;
        }
        sendJson(res, answer(Route::Record, {{"data", resultRecord(ctx, *c)}}));
    });

    // The qytype segment is matched but never read; only the page segment (capture 2) is used,
    // with an empty discipline.
    server.Get(R"(/All/pk/op/92/qytype/([^/]*)/page/([^/]*)/?)",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto session = sessionOf(req, ctx.db, &ctx.sessions);
                   if (!session) {
                       sendJson(res, refusal(Route::Completed, kNotLoggedIn));
                       return;
                   }
                   listCompleted(ctx, res, session->userId, std::string(), req.matches[2].str());
               });

    // Capture 1 is the discipline type, capture 2 (qytype) is ignored, and capture 3 is the page.
    server.Get(R"(/All/pk/dztype/([^/]+)/op/92/qytype/([^/]*)/page/([^/]*)/?)",
               [&ctx](const httplib::Request& req, httplib::Response& res) {
                   const auto session = sessionOf(req, ctx.db, &ctx.sessions);
                   if (!session) {
                       sendJson(res, refusal(Route::Completed, kNotLoggedIn));
                       return;
                   }
                   // byType maps the URL's type name to a registered discipline, whose path is
                   // what the store filters on.
                   const Discipline* d = ctx.disciplines.byType(req.matches[1].str());
                   if (!d) {
                       // A type this server does not offer yet has no records.
                       sendJson(res, answer(Route::Completed, {{"count", "0"}, {"page", "1"}}));
                       return;
                   }
                   listCompleted(ctx, res, session->userId, d->path(), req.matches[3].str());
               });
}

} // namespace kelvra::server
