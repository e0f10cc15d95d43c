#pragma once

#include <QSize>
#include <QString>

#include "result_window.h"

class QFrame;
class QGridLayout;
class QLabel;

// A result window whose two answers stand side by side between a top panel (the red sender's
// figures on the left, the emblem in the middle, the blue acceptor's on the right) and a
// bottom panel (limits, times, platforms, id and the outcome). The subclass puts its two
// answer views into answerArea() and calls finishCreate() at the end of its constructor.
class DuelResultWindow : public ResultWindow
{
    Q_OBJECT
public:
    QFrame* RzPanel1 = nullptr; // both players' figures
    QLabel* Image1 = nullptr;   // the emblem
    QFrame* RzPanel2 = nullptr; // the challenge's figures

protected:
    // `size` is the client area; the panels are 72 and 49 px high.
    DuelResultWindow(const QString& caption, const QSize& size, QWidget* parent = nullptr,
                     FetchMode mode = FetchMode::WindowThread);

    QWidget* answerArea() const { return m_answers; }
    QList<QWidget*> infoPanels() const override;

private:
    void buildSide(QGridLayout* top, bool sender);
    void buildBottom();

    QWidget* m_answers = nullptr;
};
