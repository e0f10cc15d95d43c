#pragma once

#include "digit_result_window.h"

// Result window of binary digits: the sender's (red) and the acceptor's (blue) answers in two
// grids of 20 rows of 30 digits marked against the content, with both players' figures and
// the outcome.
class TForm_CPTbinaryShow : public DigitResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTbinaryShow(QWidget* parent = nullptr);
    ~TForm_CPTbinaryShow() override;

    // The latest binary result window of the program (its class's slot; null when empty).
    static TForm_CPTbinaryShow* latest();

    static DigitResultSpec binaryResult();
};
