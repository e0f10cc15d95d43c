#pragma once

#include <QList>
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
    // Where the labels of the two bars stand, for a window whose figures have fixed places
    // (left, top and width within their bar, by object name); without one they stand in grids.
    struct Place
    {
        const char* name;
        int x, y, width;
    };
    struct Placement
    {
        QList<Place> places;
        QString acceptPtCaption = QStringLiteral("应战平台:");
        int topPixelSize = 16; // the players' figures
    };

    QFrame* RzPanel1 = nullptr; // both players' figures
    QLabel* Image1 = nullptr;   // the emblem
    QFrame* RzPanel2 = nullptr; // the challenge's figures

protected:
    // `size` is the client area; the panels are 72 and 49 px high.
    DuelResultWindow(const QString& caption, const QSize& size, QWidget* parent = nullptr,
                     FetchMode mode = FetchMode::WindowThread, const Placement* placement = nullptr);

    QWidget* answerArea() const { return m_answers; }
    QList<QWidget*> infoPanels() const override;

private:
    void buildSide(QGridLayout* top, bool sender);
    void buildBottom(const Placement* placement);
    void place(const Placement& placement);

    QWidget* m_answers = nullptr;
};
