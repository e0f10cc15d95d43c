#pragma once

#include <QString>

// The opening contract of a result window, as the challenge windows and the completed
// challenges table use it: hand over the challenge id, start the retrieval, show it.
class ResultOpening
{
public:
    virtual ~ResultOpening() = default;
    virtual void openResult(const QString& dzid) = 0;
};
