#include "challenge_routes.h"

#include "http_support.h"
#include "route_context.h"
#include "../core/clock.h"
#include "../disciplines/discipline_registry.h"
#include "../match/match_service.h"
#include "../store/database.h"

#include <algorithm>

#include <httplib.h>

namespace kelvra::server {
namespace {

constexpr int kPageSize = 10;

using nlohmann::json;

// Runs handler with the discipline of the path's first segment and the caller's session,
// answering the refusals itself.
template <typename Handler> auto withSession(RouteContext& ctx, Handler handler)
{
    return [&ctx, handler](const httplib::Request& req, httplib::Response& res) {
        const Discipline* discipline = ctx.disciplines.byPath(req.matches[1].str());
        if (!discipline) {
            sendJson(res, refusal("未知的对战项目", "error"), 404);
            return;
        }
        const auto session = sessionOf(req, ctx.db);
        if (!session) {
            sendJson(res, refusal(kNotLoggedIn));
            return;
        }
        handler(req, res, *discipline, *session);
    };
}

// "/lang/en/num/40" -> options; unknown pairs are ignored.
ContentOptions parseOptions(const std::string& tail)
{
    ContentOptions options;
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= tail.size()) {
        size_t slash = tail.find('/', pos);
        if (slash == std::string::npos)
            slash = tail.size();
        if (slash > pos)
            parts.push_back(tail.substr(pos, slash - pos));
        pos = slash + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] == "lang" && (parts[i + 1] == "cn" || parts[i + 1] == "en"))
            options.lang = parts[i + 1];
        else if (parts[i] == "num")
            options.count = static_cast<int>(parsePositive(parts[i + 1]).value_or(0));
    }
    return options;
}

json contentReply(RouteContext& ctx, const Discipline& discipline, const ChallengeRecord& c)
{
    return {{"status", "ok"},
            {"message", ""},
            {"data", discipline.wireContent(c.content, ctx.keys)},
            {"pktime", std::to_string(c.pktime)}};
}

void startRecall(RouteContext& ctx, httplib::Response& res, const Discipline& discipline, const SessionRecord& session)
{
    const auto c = session.challengeId ? ctx.db.findChallenge(session.challengeId) : std::nullopt;
    if (!c || c->discipline != discipline.path()) {
        sendJson(res, refusal("没有进行中的挑战，请先发起或接受挑战"));
        return;
    }
    if (ctx.db.findAnswer(c->id, session.role)) {
        sendJson(res, refusal("本次挑战已经提交过答案"));
        return;
    }
    ctx.db.setSessionRecallStart(session.token, clock::nowMs());
    json reply = {{"status", "ok"}, {"mmtime", std::to_string(c->mmtime)}, {"message", ""}};
    discipline.addRecallMembers(reply, *c);
    sendJson(res, reply);
}

void submitAnswer(RouteContext& ctx, const httplib::Request& req, httplib::Response& res, const Discipline& discipline,
                  const SessionRecord& session)
{
    if (!session.challengeId) {
        sendJson(res, refusal("没有进行中的挑战，请先发起或接受挑战"));
        return;
    }
    if (!req.has_param("data")) {
        sendJson(res, refusal("缺少答案数据", "error"));
        return;
    }
    std::string answer;
    try {
        answer = discipline.readAnswer(req.get_param_value("data"), ctx.keys);
    } catch (const std::exception&) {
        sendJson(res, refusal("答案数据无法解密", "error"));
        return;
    }
    const std::int64_t now = clock::nowMs();
    const std::int64_t from = session.recallStartedAt ? session.recallStartedAt : session.startedAt;
    const int answertime = static_cast<int>(std::clamp<std::int64_t>(now - from, 0, 24LL * 3600 * 1000));
    const auto submitted =
        ctx.matches.submit(discipline, session.challengeId, session.userId, session.role, answer, answertime);
    if (!submitted.ok) {
        sendJson(res, refusal(submitted.message));
        return;
    }
    const std::string dzid = std::to_string(submitted.challenge.id);
    if (submitted.completed) {
        sendJson(res, {{"status", "ok"}, {"message", "应战完成"}, {"dzid", dzid}});
        return;
    }
    json reply = {{"message", "发起挑战成功"},
                  {"status", "ok"},
                  {"pkcore", std::to_string(submitted.score.score)},
                  {"rightnum", std::to_string(submitted.score.rightnum)},
                  {"rate", submitted.score.rate},
                  {"answertime", std::to_string(submitted.answertime)},
                  {"dzid", dzid}};
    if (const auto stored = ctx.db.findAnswer(submitted.challenge.id, roles::sender))
        discipline.addSenderSubmitMembers(reply, submitted.challenge, *stored);
    sendJson(res, reply);
}

} // namespace

void registerChallengeRoutes(httplib::Server& server, RouteContext& ctx)
{
    server.Get(R"(/(\w+)/pk/op/90/qytype/([^/]*)/page/([^/]*)/?)",
               withSession(ctx, [&ctx](const httplib::Request& req, httplib::Response& res,
                                       const Discipline& discipline, const SessionRecord&) {
                   const auto page = parsePositive(req.matches[3].str());
                   if (!page || *page > 1000000) {
                       sendJson(res, refusal("页码无效"));
                       return;
                   }
                   const std::int64_t now = clock::nowMs();
                   const std::int64_t count = ctx.db.countOpen(discipline.path(), now, MatchService::kStaleGraceMs);
                   const std::int64_t pages = std::max<std::int64_t>(1, (count + kPageSize - 1) / kPageSize);
                   json data = json::array();
                   for (const ChallengeRecord& c :
                        ctx.db.listOpen(discipline.path(), now, MatchService::kStaleGraceMs, kPageSize,
                                        static_cast<int>((*page - 1) * kPageSize)))
                       data.push_back({{"dzid", std::to_string(c.id)},
                                       {"senduser", c.senderName},
                                       {"sendusertime", std::to_string(c.createdAt)},
                                       {"pt", c.senderPt},
                                       {"lang", c.lang},
                                       {"pktime", std::to_string(c.pktime)},
                                       {"mmtime", std::to_string(c.mmtime)},
                                       {"num", std::to_string(c.num)}});
                   sendJson(res, {{"status", "ok"},
                                  {"message", ""},
                                  {"count", std::to_string(count)},
                                  {"page", std::to_string(pages)},
                                  {"data", data}});
               }));

    server.Get(R"(/(\w+)/pk/op/1((?:/[^/]*)*))",
               withSession(ctx, [&ctx](const httplib::Request& req, httplib::Response& res,
                                       const Discipline& discipline, const SessionRecord& session) {
                   const ChallengeRecord c =
                       ctx.matches.initiate(discipline, session.userId, session.pt, parseOptions(req.matches[2].str()));
                   ctx.db.setSessionChallenge(session.token, c.id, roles::sender, clock::nowMs());
                   sendJson(res, contentReply(ctx, discipline, c));
               }));

    server.Get(R"(/(\w+)/pk/op/11/id/([^/]*)/?)",
               withSession(ctx, [&ctx](const httplib::Request& req, httplib::Response& res,
                                       const Discipline& discipline, const SessionRecord& session) {
                   const auto id = parsePositive(req.matches[2].str());
                   if (!id) {
                       sendJson(res, refusal("对战ID无效"));
                       return;
                   }
                   const auto accepted = ctx.matches.accept(discipline, *id, session.userId, session.pt);
                   if (!accepted.ok) {
                       sendJson(res, refusal(accepted.message));
                       return;
                   }
                   ctx.db.setSessionChallenge(session.token, accepted.challenge.id, roles::acceptor, clock::nowMs());
                   sendJson(res, contentReply(ctx, discipline, accepted.challenge));
               }));

    server.Get(R"(/(\w+)/pk/op/2((?:/[^/]*)*))",
               withSession(ctx, [&ctx](const httplib::Request&, httplib::Response& res, const Discipline& discipline,
                                       const SessionRecord& session) { startRecall(ctx, res, discipline, session); }));

    // Submissions, and the start of recall of disciplines that post it.
    server.Post(R"(/(\w+)/pk/?)", withSession(ctx, [&ctx](const httplib::Request& req, httplib::Response& res,
                                                          const Discipline& discipline, const SessionRecord& session) {
                    const std::string op = req.get_param_value("op");
                    if (op == "3")
                        submitAnswer(ctx, req, res, discipline, session);
                    else if (op == "2")
                        startRecall(ctx, res, discipline, session);
                    else
                        sendJson(res, refusal("未知的操作", "error"));
                }));
}

} // namespace kelvra::server
