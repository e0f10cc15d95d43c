/*
 * Serves the per-discipline match endpoints of the desktop client: listing open challenges,
 * initiating or accepting one, starting recall and submitting an answer. Every route first goes
 * through withSession, which resolves the discipline from the first path segment and then the
 * caller's session. Initiating or accepting records the challenge and the caller's role as the
 * session's current challenge for that discipline path. Starting recall and submitting read that
 * record back, so a client must fetch content before it can recall or submit. Listing pages are
 * cached by discipline, page and listing version, and resent unchanged while the version holds.
 */
#include "challenge_routes.h"

#include "envelope.h"
#include "form_body.h"
#include "http_support.h"
#include "listing_pages.h"
#include "route_context.h"
#include "../core/clock.h"
#include "../core/utf8.h"
#include "../disciplines/discipline_registry.h"
#include "../match/match_service.h"
#include "../store/database.h"
#include "data_cipher.h"

#include <algorithm>
#include <memory>

#include <httplib.h>

namespace kelvra::server {
namespace {

// Rows per listing page; it sets both the query offset and the page count reported to the client.
constexpr int kPageSize = 10;

using nlohmann::json;

// Shared by recall and submit when the session has no current challenge, or when recall cannot
// find that challenge's record.
const char* const kNothingStarted = "没有进行中的挑战，请先发起或接受挑战";

// Runs handler with the discipline of the path's first segment and the caller's session,
// answering the refusals itself with the members of the request's route.
template <typename RouteOf, typename Handler> auto withSession(RouteContext& ctx, RouteOf routeOf, Handler handler)
{
    return [&ctx, routeOf, handler](const httplib::Request& req, httplib::Response& res) {
        // Regex group 1 of every route here is the discipline path segment.
        const Discipline* discipline = ctx.disciplines.byPath(req.matches[1].str());
        if (!discipline) {
            // An unknown discipline is the only refusal here sent with HTTP 404 and status
            // "error"; a missing session gets the default "fail" status.
            sendJson(res, refusal(routeOf(req), "未知的对战项目", "error"), 404);
            return;
        }
        const auto session = sessionOf(req, ctx.db, &ctx.sessions);
        if (!session) {
            sendJson(res, refusal(routeOf(req), kNotLoggedIn));
            return;
        }
        handler(req, res, *discipline, *session);
    };
}

template <typename Handler> auto withSession(RouteContext& ctx, Route route, Handler handler)
{
    const auto fixedRoute = [route](const httplib::Request&) { return route; };
    return withSession(ctx, fixedRoute, handler);
}

// The posting disciplines send the start of recall as op 2 on the submit path.
Route postedRoute(const httplib::Request& req)
{
    // Chooses which route's members a refusal from withSession carries: op "2" gets the recall
    // members, anything else, including a missing op, gets the submit members.
    return req.get_param_value("op") == "2" ? Route::Recall : Route::Submit;
}

// "/lang/en/num/40" -> options; unknown pairs are ignored.
ContentOptions parseOptions(const std::string& tail)
{
    // Segments are split on '/' with empty ones skipped, then read as consecutive name/value pairs
    // by position: "/lang/en/num/40" gives lang "en" and count 40, while "/x/lang/en" pairs x with
    // lang and leaves en over, so lang stays unset.
    ContentOptions options;
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= tail.size()) {
        size_t slash = tail.find('/', pos);
        if (slash == std::string::npos)
            slash = tail.size();
        if (slash > pos)
            parts.push_back(tail.substr(pos, slash - pos));
        // When no slash remains, pos becomes size+1 and ends the loop; this also handles an empty
        // tail without adding a part.
        pos = slash + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        // A lang other than cn or en is ignored, keeping the default; a num that parsePositive
        // does not accept sets count to 0 for refuseOptions to judge.
        if (parts[i] == "lang" && (parts[i + 1] == "cn" || parts[i + 1] == "en"))
            options.lang = parts[i + 1];
        else if (parts[i] == "num")
            options.count = static_cast<int>(parsePositive(parts[i + 1]).value_or(0));
    }
    return options;
}

void sendContent(RouteContext& ctx, httplib::Response& res, const Discipline& discipline, const ChallengeRecord& c)
{
    // A discipline that supplies its content as ready text has that text passed to
    // sendJsonWithMember as the "data" member; otherwise the content is built as a json value with
    // the keys.
    if (const auto text = discipline.wireContentText(c.content)) {
        sendJsonWithMember(res, answer(Route::Content, {{"pktime", std::to_string(c.pktime)}}), "data", *text);
        return;
    }
    sendJson(res, answer(Route::Content, {{"data", discipline.wireContent(c.content, ctx.keys)},
                                          {"pktime", std::to_string(c.pktime)}}));
}

// memoriseMs stays 0 except on the timed POST path, where startTimedRecall passes the deciphered
// milliseconds.
void startRecall(RouteContext& ctx, httplib::Response& res, const Discipline& discipline, const SessionRecord& session,
                 int memoriseMs = 0)
{
    const auto current = ctx.db.currentChallenge(session.token, discipline.path());
    const auto c = current ? ctx.db.findChallenge(current->challengeId) : std::nullopt;
    if (!c) {
        sendJson(res, refusal(Route::Recall, kNothingStarted));
        return;
    }
    // The answer check is per role, so an answer from the sender does not block the acceptor's
    // recall on the same challenge.
    if (ctx.db.findAnswer(c->id, current->role)) {
        sendJson(res, refusal(Route::Recall, "本次挑战已经提交过答案"));
        return;
    }
    // Asking again neither restarts the recall clock nor changes the reported memorising time.
    ctx.db.setRecallStart(session.token, discipline.path(), clock::nowMs(), memoriseMs);
    // The reply holds the challenge's mmtime, then the discipline adds its own recall members.
    json reply = answer(Route::Recall, {{"mmtime", std::to_string(c->mmtime)}});
    discipline.addRecallMembers(reply, *c);
    sendJson(res, reply);
}

void submitAnswer(RouteContext& ctx, const httplib::Request& req, httplib::Response& res, const Discipline& discipline,
                  const SessionRecord& session)
{
    // Unlike recall, no challenge record is looked up here; submitPlayed gets the id, role and
    // recall timing kept with the session.
    const auto current = ctx.db.currentChallenge(session.token, discipline.path());
    if (!current) {
        sendJson(res, refusal(Route::Submit, kNothingStarted));
        return;
    }
    if (!req.has_param("data")) {
        sendJson(res, refusal(Route::Submit, "缺少答案数据", "error"));
        return;
    }
    std::string answerText;
    bool readable = true;
    // Any exception from reading the answer is folded into the same refusal as the invalid bytes
    // below.
    try {
        answerText = discipline.readAnswer(req.get_param_value("data"), ctx.keys);
    } catch (const std::exception&) {
        readable = false;
    }
    // No discipline's answer holds bytes that are not text, and the stores would keep such
    // bytes differently (or not at all): refused alike, as an answer that cannot be read.
    if (!readable || !utf8::isValid(answerText) || answerText.find('\0') != std::string::npos) {
        sendJson(res, refusal(Route::Submit, "答案数据无法解密", "error"));
        return;
    }
    // The recall start and memorising time recorded by startRecall are passed on with the answer,
    // together with the role from the current challenge.
    const auto submitted = ctx.matches.submitPlayed(discipline, current->challengeId, session.userId, current->role,
                                                    answerText, current->recallStartedAt, current->memoriseMs);
    if (!submitted.ok) {
        sendJson(res, refusal(Route::Submit, submitted.message));
        return;
    }
    // The acceptor's submission completes the challenge; the client then opens the result
    // window for "dzid" and reads nothing else.
    json reply = answer(Route::Submit, {{"message", submitted.completed ? "应战完成" : "发起挑战成功"},
                                        {"pkcore", scoreText(submitted.score.score)},
                                        {"rightnum", std::to_string(submitted.score.rightnum)},
                                        {"rate", submitted.score.rate},
                                        {"answertime", std::to_string(submitted.answertime)},
                                        {"dzid", std::to_string(submitted.challenge.id)}});
    // After the sender's submission the challenge is still open, so the sender's stored answer
    // lets the discipline add its own submit members.
    if (!submitted.completed) {
        if (const auto stored = ctx.db.findAnswer(submitted.challenge.id, roles::sender))
            discipline.addSenderSubmitMembers(reply, submitted.challenge, *stored);
    }
    sendJson(res, reply);
}

// The start of recall that carries the memorising time: "ck", the milliseconds enciphered with
// the content key; anything but a positive whole number of at most a day is refused.
void startTimedRecall(RouteContext& ctx, const httplib::Request& req, httplib::Response& res,
                      const Discipline& discipline, const SessionRecord& session)
{
    // Deciphering and parsing failures both leave ms empty and fall to the refusal below.
    std::optional<std::int64_t> ms;
    try {
        const std::string text = cipher::decipher(req.get_param_value("ck"), ctx.keys.content);
        ms = parsePositive(text);
    } catch (const std::exception&) {
        ms.reset();
    }
    // The ceiling is 86,400,000 ms, which also keeps the value within int for the cast below.
    if (!ms || *ms > 24LL * 3600 * 1000) {
        sendJson(res, refusal(Route::Recall, "记忆用时无效"));
        return;
    }
    startRecall(ctx, res, discipline, session, static_cast<int>(*ms));
}

} // namespace

// Handlers hold ctx by reference, and every listing request shares listingPages through the
// lambda's shared pointer.
void registerChallengeRoutes(httplib::Server& server, RouteContext& ctx)
{
    // The same page of an unchanged listing is sent again as it was written.
    auto listingPages = std::make_shared<ListingPages>();
    server.Get(R"(/(\w+)/pk/op/90/qytype/([^/]*)/page/([^/]*)/?)",
               withSession(ctx, Route::Listing,
                           [&ctx, listingPages](const httplib::Request& req, httplib::Response& res,
                                                const Discipline& discipline, const SessionRecord&) {
                               const auto page = parsePositive(req.matches[3].str());
                               // Pages above 1,000,000 or not accepted by parsePositive are
                               // refused, which also keeps the offset below within int.
                               if (!page || *page > 1000000) {
                                   sendJson(res, refusal(Route::Listing, "页码无效"));
                                   return;
                               }
                               const std::int64_t now = clock::nowMs();
                               const std::uint64_t version =
                                   ctx.db.openListingVersion(discipline.path(), now, MatchService::kStaleGraceMs);
                               // A kept page is resent only when its version matches the current
                               // listing version; a hit skips the database page query entirely.
                               if (const auto kept = listingPages->find(discipline.path(), *page, version)) {
                                   res.status = 200;
                                   res.set_content(kept->body, kept->contentType);
                                   return;
                               }
                               // The offset is (page - 1) * kPageSize, so page 3 reads rows 20 to
                               // 29.
                               const Database::OpenPage open =
                                   ctx.db.openPage(discipline.path(), now, MatchService::kStaleGraceMs, kPageSize,
                                                   static_cast<int>((*page - 1) * kPageSize));
                               const std::int64_t count = open.count;
                               // Ceiling division with a floor of 1: 0 open challenges report 1
                               // page, and 21 report 3.
                               const std::int64_t pages =
                                   std::max<std::int64_t>(1, (count + kPageSize - 1) / kPageSize);
                               json data = json::array();
                               for (const ChallengeRecord& c : open.rows)
                                   data.push_back({{"dzid", std::to_string(c.id)},
                                                   {"senduser", c.senderName},
                                                   {"sendusertime", std::to_string(c.createdAt)},
                                                   {"pt", c.senderPt},
                                                   {"lang", c.lang},
                                                   {"pktime", std::to_string(c.pktime)},
                                                   {"mmtime", std::to_string(c.mmtime)},
                                                   {"num", std::to_string(c.num)}});
                               sendJson(res, answer(Route::Listing, {{"count", std::to_string(count)},
                                                                     {"page", std::to_string(pages)},
                                                                     {"data", data}}));
                               // Only non-empty pages are kept, under open.version, the version
                               // read with the rows, not the one compared above; the kept body and
                               // Content-Type are exactly what was just sent.
                               if (!open.rows.empty())
                                   listingPages->keep(discipline.path(), *page, open.version,
                                                      {res.body, res.get_header_value("Content-Type")});
                           }));

    server.Get(R"(/(\w+)/pk/op/1((?:/[^/]*)*))",
               withSession(ctx, Route::Content,
                           [&ctx](const httplib::Request& req, httplib::Response& res, const Discipline& discipline,
                                  const SessionRecord& session) {
                               const ContentOptions options = parseOptions(req.matches[2].str());
                               // The discipline vets the options before any challenge is created;
                               // a non-empty message is the refusal.
                               if (const std::string refused = discipline.refuseOptions(options); !refused.empty()) {
                                   sendJson(res, refusal(Route::Content, refused));
                                   return;
                               }
                               const ChallengeRecord c =
                                   ctx.matches.initiate(discipline, session.userId, session.pt, options);
                               // Marks the new challenge as this session's current one with the
                               // sender role, which the recall and submit steps depend on.
                               ctx.db.setCurrentChallenge(session.token, discipline.path(), c.id, roles::sender,
                                                          clock::nowMs());
                               sendContent(ctx, res, discipline, c);
                           }));

    server.Get(R"(/(\w+)/pk/op/11/id/([^/]*)/?)",
               withSession(ctx, Route::Content,
                           [&ctx](const httplib::Request& req, httplib::Response& res, const Discipline& discipline,
                                  const SessionRecord& session) {
                               const auto id = parsePositive(req.matches[2].str());
                               if (!id) {
                                   sendJson(res, refusal(Route::Content, "对战ID无效"));
                                   return;
                               }
                               const auto accepted = ctx.matches.accept(discipline, *id, session.userId, session.pt);
                               if (!accepted.ok) {
                                   sendJson(res, refusal(Route::Content, accepted.message));
                                   return;
                               }
                               // Records the acceptor role as current for this discipline, so this
                               // session's later submission is the one that completes the
                               // challenge.
                               ctx.db.setCurrentChallenge(session.token, discipline.path(), accepted.challenge.id,
                                                          roles::acceptor, clock::nowMs());
                               sendContent(ctx, res, discipline, accepted.challenge);
                           }));

    server.Get(R"(/(\w+)/pk/op/2((?:/[^/]*)*))",
               withSession(ctx, Route::Recall,
                           [&ctx](const httplib::Request& req, httplib::Response& res, const Discipline& discipline,
                                  const SessionRecord& session) {
                               const std::string refused = discipline.refuseOptions(parseOptions(req.matches[2].str()));
                               if (!refused.empty()) {
                                   sendJson(res, refusal(Route::Recall, refused));
                                   return;
                               }
                               if (discipline.timesMemorising()) {
                                   // Its recall starts with a POST that carries the time.
                                   sendJson(res, refusal(Route::Recall, "记忆用时无效"));
                                   return;
                               }
                               startRecall(ctx, res, discipline, session);
                           }));

    // Submissions, and the start of recall of disciplines that post it.
    postForm(server, R"(/(\w+)/pk/?)", {"op", "data", "ck"},
             withSession(ctx, postedRoute,
                         [&ctx](const httplib::Request& req, httplib::Response& res, const Discipline& discipline,
                                const SessionRecord& session) {
                             // Dispatches on op: 3 submits, and 2 starts recall, timed when the
                             // discipline times memorising; anything else is an error under the
                             // submit route's members.
                             const std::string op = req.get_param_value("op");
                             if (op == "3")
                                 submitAnswer(ctx, req, res, discipline, session);
                             else if (op == "2" && discipline.timesMemorising())
                                 startTimedRecall(ctx, req, res, discipline, session);
                             else if (op == "2")
                                 startRecall(ctx, res, discipline, session);
                             else
                                 sendJson(res, refusal(Route::Submit, "未知的操作", "error"));
                         }));
}

} // namespace kelvra::server
