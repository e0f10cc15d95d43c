#pragma once

#include "digit_grid_window.h"

// The binary-digits challenge window: "0"/"1" digits in rows of 30 to memorise, typed back one
// per cell, marked after submission.
class TForm_CPTBinary : public DigitGridWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTBinary(QWidget* parent = nullptr);

    static ChallengeTraits binaryTraits();
    static DigitGridSpec binaryGrid();

protected:
    ResultOpening* createResultWindow() override;
};
