/*
 * Runs a duel's life on the store. initiate deals content and inserts a challenge in the playing
 * status, and accept hands it to a second player. The submit paths score one side's answer; the
 * acceptor's answer also decides the winner and completes the duel. One mutex serialises these
 * steps and the shared random generator. Each step reads the challenge from the store and, on
 * success, returns it as reread after writing. Winners are recorded as 红方胜 (sender), 蓝方胜
 * (acceptor) or 平局 (draw).
 */
#include "match_service.h"

#include "../core/clock.h"
#include "../store/database.h"

#include <algorithm>

namespace kelvra::server {

// The generator is seeded once from random_device and is used only under m_mutex, in initiate.
MatchService::MatchService(Database& db, const ServerSettings& settings)
    : m_db(db), m_settings(settings), m_rng(std::random_device{}())
{
}

ChallengeRecord MatchService::initiate(const Discipline& discipline, std::int64_t senderId, const std::string& pt,
                                       const ContentOptions& options)
{
    std::lock_guard lock(m_mutex);
    const GeneratedContent generated = discipline.generate(options, m_rng);
    ChallengeRecord c;
    c.discipline = discipline.path();
    c.senderId = senderId;
    c.senderPt = pt;
    c.content = generated.content;
    c.lang = generated.lang;
    c.num = generated.num;
    // The discipline derives the memorise limit from the generated content and the configured
    // default; recall always gets the configured recallMs.
    c.pktime = discipline.memoriseMs(generated, m_settings.memoriseMs);
    c.mmtime = m_settings.recallMs;
    c.status = challenge_status::playing;
    c.createdAt = clock::nowMs();
    // The record is read back after insertion, so the caller gets the id and values as the store
    // keeps them.
    c.id = m_db.insertChallenge(c);
    return *m_db.findChallenge(c.id);
}

MatchService::Outcome MatchService::accept(const Discipline& discipline, std::int64_t challengeId, std::int64_t userId,
                                           const std::string& pt)
{
    std::lock_guard lock(m_mutex);
    Outcome out;
    const auto found = m_db.findChallenge(challengeId);
    if (!found || found->discipline != discipline.path()) {
        out.message = "该挑战不存在";
        return out;
    }
    const std::int64_t now = clock::nowMs();
    if (found->senderId == userId) {
        out.message = "不能接受自己发起的挑战";
        return out;
    }
    // The store decides whether the challenge can be taken, given now and kStaleGraceMs. On
    // refusal, the message is chosen from the challenge as reread, or from the first read if it is
    // gone.
    if (m_db.acceptChallenge(found->id, userId, pt, now, kStaleGraceMs)) {
        out.ok = true;
        out.challenge = *m_db.findChallenge(found->id);
        return out;
    }
    // Not open: say why, from the state it is in now.
    const ChallengeRecord c = m_db.findChallenge(found->id).value_or(*found);
    // Playing means no one has accepted it yet. Accepted by this same user is refused too, so a
    // player cannot be dealt the content twice.
    if (c.status == challenge_status::completed)
        out.message = "该挑战已经结束";
    else if (c.status == challenge_status::playing)
        out.message = "该挑战尚未开放，请稍后再试";
    else if (c.status == challenge_status::accepted && c.acceptorId == userId)
        out.message = "你已接受该挑战，不能重新获取题目";
    else
        out.message = "该挑战已被其他用户接受";
    return out;
}

MatchService::Submitted MatchService::submitPlayed(const Discipline& discipline, std::int64_t challengeId,
                                                   std::int64_t userId, const std::string& role,
                                                   const std::string& answer, std::int64_t recallStartedAt,
                                                   int memoriseMs)
{
    // Answer time is measured on the server clock from recallStartedAt; 0 there means "not
    // reported".
    return submitTimed(discipline, challengeId, userId, role, answer, memoriseMs, recallStartedAt, std::nullopt);
}

MatchService::Submitted MatchService::submit(const Discipline& discipline, std::int64_t challengeId,
                                             std::int64_t userId, const std::string& role, const std::string& answer,
                                             int answertime, int memoriseMs)
{
    // The client's own answer time is used, clamped, and is never judged late.
    return submitTimed(discipline, challengeId, userId, role, answer, memoriseMs, 0, answertime);
}

MatchService::Submitted MatchService::submitTimed(const Discipline& discipline, std::int64_t challengeId,
                                                  std::int64_t userId, const std::string& role,
                                                  const std::string& answer, int memoriseMs,
                                                  std::int64_t recallStartedAt, std::optional<int> givenAnswertime)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_db.findChallenge(challengeId);
    if (!found || found->discipline != discipline.path()) {
        Submitted out;
        out.message = "没有进行中的挑战";
        return out;
    }
    const ChallengeRecord& c = *found;
    // A given time is clamped to 0..mmtime; for example, 99000 with mmtime 60000 is stored as
    // 60000.
    if (givenAnswertime)
        return store(discipline, c, userId, role, answer, std::clamp(*givenAnswertime, 0, c.mmtime), memoriseMs, false);
    // The sender's content is dealt at creation and the acceptor's at acceptance.
    const std::int64_t dealt = role == roles::sender ? c.createdAt : c.acceptedAt;
    // Memorising past its limit comes out of the recall time.
    const std::int64_t memoriseEnd = dealt + c.pktime + kNetworkGraceMs;
    const std::int64_t recallStart = recallStartedAt > 0 ? std::min(recallStartedAt, memoriseEnd) : memoriseEnd;
    const std::int64_t now = clock::nowMs();
    // With mmtime 60000 and recallStart 20000, now = 50000 gives an answertime of 30000. The
    // answer is late only once now passes 80000 plus the grace.
    const bool late = now > recallStart + c.mmtime + kNetworkGraceMs;
    const int answertime = static_cast<int>(std::clamp<std::int64_t>(now - recallStart, 0, c.mmtime));
    return store(discipline, c, userId, role, answer, answertime, memoriseMs, late);
}

MatchService::Submitted MatchService::store(const Discipline& discipline, const ChallengeRecord& c, std::int64_t userId,
                                            const std::string& role, const std::string& answer, int answertime,
                                            int memoriseMs, bool late)
{
    Submitted out;
    // Checked before scoring. recordAnswer reports the same case again from the store's state when
    // it writes.
    if (m_db.findAnswer(c.id, role)) {
        out.message = "本次挑战已经提交过答案，不能重复提交";
        return out;
    }
    const bool asSender = role == roles::sender;
    if (asSender && (c.senderId != userId || c.status != challenge_status::playing)) {
        out.message = "没有进行中的挑战";
        return out;
    }
    if (!asSender && (c.status != challenge_status::accepted || c.acceptorId != userId)) {
        out.message = c.status == challenge_status::completed ? "该挑战已经结束" : "该挑战已被其他用户接受";
        return out;
    }

    AnswerRecord a;
    a.challengeId = c.id;
    a.role = role;
    a.answer = answer;
    // A late answer scores as 0 right out of c.num with the full recall time. The score and
    // rightnum keep the default values of the score result.
    if (late) {
        // Past the limits nothing counts; the answer is kept so both sides can see it.
        out.score.rate = rateText(0, c.num);
        answertime = c.mmtime;
    } else {
        out.score = discipline.score(c.content, answer);
    }
    out.late = late;
    a.score = out.score.score;
    a.rightnum = out.score.rightnum;
    a.rate = out.score.rate;
    a.answertime = answertime;
    a.submittedAt = clock::nowMs();
    out.answertime = a.answertime;
    // Disciplines that do not time memorising store 0, and a negative time is raised to 0.
    a.memoriseMs = discipline.timesMemorising() ? std::max(0, memoriseMs) : 0;

    std::string won;
    // Only the acceptor's answer completes the duel. If the sender has no stored answer by then,
    // the acceptor wins.
    if (!asSender) {
        const auto senderAnswer = m_db.findAnswer(c.id, roles::sender);
        won = senderAnswer ? decideWinner(discipline, c, *senderAnswer, a) : "蓝方胜";
        out.completed = true;
    }
    switch (m_db.recordAnswer(a, userId, won)) {
    case Database::AnswerStored::Stored:
        break;
    case Database::AnswerStored::AlreadyAnswered:
        out.message = "本次挑战已经提交过答案，不能重复提交";
        return out;
    case Database::AnswerStored::NotInPlay:
        out.message = asSender ? "没有进行中的挑战" : "该挑战已被其他用户接受";
        return out;
    }
    out.ok = true;
    out.challenge = *m_db.findChallenge(c.id);
    return out;
}

// On equal scores the discipline may break the tie, with a positive verdict for the sender. A zero
// verdict, or unequal scores, falls to the general order.
std::string MatchService::decideWinner(const Discipline& discipline, const ChallengeRecord& challenge,
                                       const AnswerRecord& sender, const AnswerRecord& acceptor)
{
    if (sender.score == acceptor.score) {
        if (const int verdict = discipline.compareEqualScores(challenge, sender, acceptor))
            return verdict > 0 ? "红方胜" : "蓝方胜";
    }
    return decideWinner(sender, acceptor);
}

// The order is higher score, then more right answers, then shorter answertime. For example, equal
// score and rightnum with 40000 ms against 45000 ms goes to the sender.
std::string MatchService::decideWinner(const AnswerRecord& sender, const AnswerRecord& acceptor)
{
    if (sender.score != acceptor.score)
        return sender.score > acceptor.score ? "红方胜" : "蓝方胜";
    if (sender.rightnum != acceptor.rightnum)
        return sender.rightnum > acceptor.rightnum ? "红方胜" : "蓝方胜";
    if (sender.answertime != acceptor.answertime)
        return sender.answertime < acceptor.answertime ? "红方胜" : "蓝方胜";
    return "平局";
}

} // namespace kelvra::server
