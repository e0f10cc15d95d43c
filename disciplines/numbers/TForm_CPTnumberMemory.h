#pragma once

#include "digit_grid_window.h"

// The random-numbers challenge window: digits in rows of 40 to memorise, typed back one per
// cell, marked after submission.
class TForm_CPTnumberMemory : public DigitGridWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTnumberMemory(QWidget* parent = nullptr);

    static ChallengeTraits numbersTraits();
    static DigitGridSpec numbersGrid();

protected:
    ResultOpening* createResultWindow() override;
};
