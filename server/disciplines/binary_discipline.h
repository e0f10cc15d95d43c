#pragma once

#include "numbers_discipline.h"

namespace kelvra::server {

// Binary digits: 600 of "0"/"1" in rows of 30; a whole row scores 30, 15 with one mistake.
class BinaryDiscipline : public NumbersDiscipline
{
public:
    std::string path() const override { return "BinaryPk"; }
    std::string typeName() const override { return "Binary"; }
    std::string displayName() const override { return "二进制数字"; }

protected:
    std::string alphabet() const override { return "01"; }
    int defaultCount() const override { return 600; }
    int rowLength() const override { return 30; }
};

} // namespace kelvra::server
