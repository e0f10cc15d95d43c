#pragma once

#include "digit_result_window.h"

// Result window of random numbers: the sender's (red) and the acceptor's (blue) answers in
// two 41 x 5 grids marked against the content, with both players' figures and the outcome.
class TForm_CPTnumShow : public DigitResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTnumShow(QWidget* parent = nullptr);
    ~TForm_CPTnumShow() override;

    // The latest numbers result window of the program (its class's slot; null when empty).
    static TForm_CPTnumShow* latest();

    static DigitResultSpec numbersResult();
};
