#pragma once

#include "numbers_discipline.h"
#include "scoring_rules.h"

namespace kelvra::server {

// Binary digits: 600 of "0"/"1" in rows of 30; a whole row scores 30 when all right, 15 with
// exactly one mistake (wrong or left empty), 0 otherwise; a final row shorter than 30 scores
// one point per correct digit.
class BinaryDiscipline : public NumbersDiscipline
{
public:
    static constexpr int kDefaultCount = 600;
    static constexpr int kRowLength = 30;
    // 100 rows: the most the clients' grids lay out.
    static constexpr int kMaxCount = 3000;

    std::string path() const override { return "BinaryPk"; }
    std::string typeName() const override { return "Binary"; }
    std::string displayName() const override { return "二进制数字"; }
    std::string scoringRule() const override { return scoring_rules::kBinary; }

protected:
    std::string alphabet() const override { return "01"; }
    int defaultCount() const override { return kDefaultCount; }
    int rowLength() const override { return kRowLength; }
    int maxCount() const override { return kMaxCount; }
};

} // namespace kelvra::server
