#pragma once

#include "digit_result_window.h"

// Result window of spoken numbers: the sender's (red) and the acceptor's (blue) digits in two
// grids of 10 rows of 30, the first "num" cells of each marked against the content, with both
// players' figures and the outcome.
class TForm_CPTListenShow : public DigitResultWindow
{
    Q_OBJECT
public:
    explicit TForm_CPTListenShow(QWidget* parent = nullptr);
    ~TForm_CPTListenShow() override;

    static DigitResultSpec listenResult();
    // The latest spoken-numbers result window of the program (its class's slot).
    static TForm_CPTListenShow* latest();
};
