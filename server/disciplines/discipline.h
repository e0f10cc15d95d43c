#pragma once

#include "../store/records.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvra::server {

struct CipherKeys
{
    std::string content;
    std::string card;
};

// Options a client appends to op 1 ("/lang/en", "/num/40" ...), already split into pairs.
struct ContentOptions
{
    std::string lang = "cn";
    int count = 0; // 0: the discipline's usual amount
};

struct GeneratedContent
{
    std::string content; // stored text, also the "data" of the result record
    int num = 0;         // items to memorise, shown in the challenge table
    std::string lang;
};

struct Score
{
    double score = 0; // whole points, or halves where wrong answers cost half a point
    int rightnum = 0;
    std::string rate; // shown as sent, e.g. "85.50%"
};

// One memory discipline of the platform: how its content is made and sent, how an answer
// arrives and is scored. Registered by its discipline path; the match routes and the
// practice opponent only talk to this interface.
class Discipline
{
public:
    virtual ~Discipline() = default;

    virtual std::string path() const = 0;        // "NumPk"
    virtual std::string typeName() const = 0;    // "Num", used by the completed-challenges listing
    virtual std::string displayName() const = 0; // "快速数字", the record's "type"
    // How an answer is scored, in a sentence for the ranking page; empty when not stated.
    virtual std::string scoringRule() const { return {}; }

    virtual GeneratedContent generate(const ContentOptions& options, std::mt19937_64& rng) const = 0;
    // The player's message when the options of op 1 or op 2 are refused; empty when accepted.
    virtual std::string refuseOptions(const ContentOptions& /*options*/) const { return {}; }
    // The memorise limit ("pktime") of a new challenge; the configured one unless the content
    // sets its own pace.
    virtual int memoriseMs(const GeneratedContent& /*content*/, int configuredMs) const { return configuredMs; }
    // The "data" member of op 1 and op 11: by default the content text enciphered with the
    // content key; disciplines that send plain JSON return an object instead.
    virtual nlohmann::json wireContent(const std::string& content, const CipherKeys& keys) const;
    // The "data" member of op 1 and op 11 as JSON text, for content a json value cannot hold
    // (an object whose member names repeat); when given, it is sent instead of wireContent().
    virtual std::optional<std::string> wireContentText(const std::string& /*content*/) const { return std::nullopt; }
    // The content languages of the discipline ("/lang/cn", "/lang/en"); the practice opponent
    // keeps an open challenge in each.
    virtual std::vector<std::string> contentLanguages() const { return {"cn"}; }
    // The answer text from the "data" field of op 3; throws when it cannot be read.
    virtual std::string readAnswer(const std::string& data, const CipherKeys& keys) const;
    virtual Score score(const std::string& content, const std::string& answer) const = 0;
    // An answer the practice opponent gives, each item right with the given probability.
    virtual std::string practiceAnswer(const std::string& content, double accuracy, std::mt19937_64& rng) const = 0;

    // Whether op 2 is posted with the memorising time ("ck", enciphered with the content key):
    // the time is then kept with the answer, shown as "jytime", and breaks ties of full sets.
    virtual bool timesMemorising() const { return false; }
    // Between two answers of equal score: > 0 when the sender's ranks first, < 0 the
    // acceptor's, 0 to let the common rules decide (right items, then the quicker answer).
    virtual int compareEqualScores(const ChallengeRecord& /*challenge*/, const AnswerRecord& /*sender*/,
                                   const AnswerRecord& /*acceptor*/) const
    {
        return 0;
    }

    // Discipline-specific members beside the common ones.
    virtual void addRecallMembers(nlohmann::json& /*reply*/, const ChallengeRecord& /*challenge*/) const {}
    virtual void addRecordMembers(nlohmann::json& /*data*/, const ChallengeRecord& /*challenge*/) const {}
    // Members of the reply to the sender's op 3 beyond the score ("okanswer", "jytime" ...).
    virtual void addSenderSubmitMembers(nlohmann::json& /*reply*/, const ChallengeRecord& /*challenge*/,
                                        const AnswerRecord& /*answer*/) const
    {
    }
};

// "85.50%": right / total as a percentage with two decimals.
std::string rateText(int right, int total);

// A memorising time as the players read it: seconds with two decimals, "83.25秒".
std::string memoriseTimeText(int ms);
// A score as the client shows it: "12" for whole points, "11.5" with a half, "-2" below zero.
std::string scoreText(double score);

} // namespace kelvra::server
