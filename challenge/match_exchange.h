#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "http_client.h"

class JsonEnvelope;

// The three exchanges of a match with the application server (start, start recall, submit),
// without widgets: the paths, the request fields, which key enciphers what, and the reading
// of each answer into a typed outcome that carries the text to show when it failed.
//
// A discipline describes its exchange with ExchangeTraits; everything else is common.

// The key text that enciphers a discipline's content or answer (or none: plain text).
enum class CipherKey
{
    None,
    Content, // settings' content key
    Card     // settings' card key
};

struct ExchangeTraits
{
    // Discipline path: "NumPk" gives "/NumPk/pk/op/1" and so on.
    QString path;
    CipherKey contentKey = CipherKey::Content;
    CipherKey answerKey = CipherKey::Content;
    // Whether the start answer must carry "pktime" and the recall answer "mmtime" (a
    // discipline whose clock counts up has no limit to send).
    bool startNeedsPktime = true;
    bool recallNeedsMmtime = true;
    // Start recall as a POST on the submit path: "op" = "2" and "ck" = the memorising time in
    // milliseconds, enciphered with the content key (speed cards), instead of the GET.
    bool recallPostsMemoriseTime = false;
    // The sender's score text names the memorising time ("记忆用时:" + "jytime").
    bool scoreShowsMemoriseTime = false;
    // Shown when the content cannot be deciphered.
    QString decipherError = QStringLiteral("数字解密错误!");
};

enum class ExchangeFailure
{
    None,
    NoAnswer,       // the request brought nothing back
    Refused,        // "status" was not "ok": the server's "message" is the text
    Unreadable,     // not JSON, or a member that is read is missing or not a number
    Undecipherable, // the content could not be deciphered
    NoResultId      // the acceptor's submission came back without a usable "dzid"
};

struct ExchangeOutcome
{
    ExchangeFailure failure = ExchangeFailure::None;
    // The text to show the player when the exchange failed.
    QString message;
    // The answer as read (null when nothing readable came back); hooks take what else they
    // need from it (the recall content, "okanswer"...).
    std::shared_ptr<const JsonEnvelope> answer;

    bool ok() const { return failure == ExchangeFailure::None; }
};

struct StartOutcome : ExchangeOutcome
{
    QString content;                 // deciphered where the discipline enciphers it
    std::optional<int64_t> pktimeMs; // the memorise limit, when the answer has one
};

struct RecallOutcome : ExchangeOutcome
{
    std::optional<int64_t> mmtimeMs; // the recall limit, when the answer has one
};

struct SubmitOutcome : ExchangeOutcome
{
    // "message" = "发起挑战成功": the sender's own submission (a score box follows);
    // otherwise the acceptor's, which completed the challenge "dzid".
    bool senderDone = false;
    QString dzid;
};

// A member read as a whole number ("300000"); raises JsonError otherwise.
int64_t readInteger(const QString& text);

class MatchExchange
{
public:
    explicit MatchExchange(ExchangeTraits traits);

    const ExchangeTraits& traits() const { return m_traits; }

    QString listingPath(const QString& page) const;
    QString initiatePath() const;
    QString acceptPath(int64_t id) const;
    QString recallPath() const;
    QString submitPath() const;
    FormFields submitFields(const QString& payload) const;
    // The fields of the posted start of recall.
    FormFields recallFields(int64_t memoriseMs) const;

    // The answer text as it is sent: enciphered with the discipline's answer key, or plain.
    QString encipherAnswer(const QString& answer) const;

    // Reading the answers; `body` is empty when the request brought nothing back.
    // Start: "status", "message", then (only when "status" is "ok") "data" and "pktime".
    StartOutcome readStart(const std::optional<QString>& body) const;
    // Recall: "status", "mmtime", "message"; the limit is converted only when "status" is
    // "ok" (a refusal's "mmtime" carries no value).
    RecallOutcome readRecall(const std::optional<QString>& body) const;
    // Submit: "message", then "dzid" for the acceptor's submission.
    SubmitOutcome readSubmit(const std::optional<QString>& body) const;

    // The score box text of the sender's submission; raises JsonError on a missing member.
    static QString scoreText(const JsonEnvelope& answer, bool withMemoriseTime = false);
    // The key text of the settings, or an empty text for CipherKey::None.
    static QString keyText(CipherKey key);

private:
    ExchangeTraits m_traits;
};
