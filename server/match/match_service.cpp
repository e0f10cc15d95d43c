#include "match_service.h"

#include "../core/clock.h"
#include "../store/database.h"

#include <algorithm>

namespace kelvra::server {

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
    c.pktime = discipline.memoriseMs(generated, m_settings.memoriseMs);
    c.mmtime = m_settings.recallMs;
    c.status = challenge_status::playing;
    c.createdAt = clock::nowMs();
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
    const ChallengeRecord& c = *found;
    const std::int64_t now = clock::nowMs();
    if (c.senderId == userId) {
        out.message = "不能接受自己发起的挑战";
    } else if (c.status == challenge_status::completed) {
        out.message = "该挑战已经结束";
    } else if (c.status == challenge_status::playing) {
        out.message = "该挑战尚未开放，请稍后再试";
    } else if (c.status == challenge_status::accepted && c.acceptorId != userId &&
               c.acceptedAt + c.pktime + c.mmtime + kStaleGraceMs >= now) {
        out.message = "该挑战已被其他用户接受";
    } else {
        // Open, abandoned by another acceptor, or taken up again by the same acceptor.
        m_db.acceptChallenge(c.id, userId, pt, now);
        out.ok = true;
        out.challenge = *m_db.findChallenge(c.id);
    }
    return out;
}

MatchService::Submitted MatchService::submit(const Discipline& discipline, std::int64_t challengeId,
                                             std::int64_t userId, const std::string& role, const std::string& answer,
                                             int answertime, int memoriseMs)
{
    std::lock_guard lock(m_mutex);
    Submitted out;
    const auto found = m_db.findChallenge(challengeId);
    if (!found || found->discipline != discipline.path()) {
        out.message = "没有进行中的挑战";
        return out;
    }
    ChallengeRecord c = *found;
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
    out.score = discipline.score(c.content, answer);
    a.score = out.score.score;
    a.rightnum = out.score.rightnum;
    a.rate = out.score.rate;
    a.answertime = std::clamp(answertime, 0, c.mmtime);
    a.submittedAt = clock::nowMs();
    out.answertime = a.answertime;
    a.memoriseMs = discipline.timesMemorising() ? std::max(0, memoriseMs) : 0;

    std::string won;
    std::string nextStatus = challenge_status::open;
    if (!asSender) {
        const auto senderAnswer = m_db.findAnswer(c.id, roles::sender);
        won = senderAnswer ? decideWinner(discipline, c, *senderAnswer, a) : "蓝方胜";
        nextStatus = challenge_status::completed;
        out.completed = true;
    }
    if (!m_db.recordAnswer(a, nextStatus, won)) {
        out.message = "本次挑战已经提交过答案，不能重复提交";
        return out;
    }
    out.ok = true;
    out.challenge = *m_db.findChallenge(c.id);
    return out;
}

std::string MatchService::decideWinner(const Discipline& discipline, const ChallengeRecord& challenge,
                                       const AnswerRecord& sender, const AnswerRecord& acceptor)
{
    if (sender.score == acceptor.score) {
        if (const int verdict = discipline.compareEqualScores(challenge, sender, acceptor))
            return verdict > 0 ? "红方胜" : "蓝方胜";
    }
    return decideWinner(sender, acceptor);
}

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
