#pragma once

#include "numbers_discipline.h"
#include "scoring_rules.h"

namespace kelvra::server {

// Spoken numbers: the client reads N digits aloud (N from "/num/N": 100, 200 or 300; the
// practice opponent's own challenges take 100), one a second, so the memorise limit is N
// seconds. Scored as in competitions: the digits right before the first mistake count.
class SpokenDiscipline : public NumbersDiscipline
{
public:
    std::string path() const override { return "ListenPk"; }
    std::string typeName() const override { return "Listen"; }
    std::string displayName() const override { return "听记数字"; }
    std::string scoringRule() const override { return scoring_rules::kSpoken; }

    int memoriseMs(const GeneratedContent& content, int /*configuredMs*/) const override { return content.num * 1000; }
    Score score(const std::string& content, const std::string& answer) const override;
    // The count must be 100, 200 or 300, on op 1 and on op 2 alike.
    std::string refuseOptions(const ContentOptions& options) const override;

    static constexpr int kMaxSpoken = 1000;

protected:
    int defaultCount() const override { return 100; }
    int rowLength() const override { return 30; }
    int maxCount() const override { return kMaxSpoken; }
};

} // namespace kelvra::server
