#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include "result_panels.h"
#include "result_window.h"

class QFrame;
class QTableWidget;

// What the digit result windows (random numbers, binary digits) differ in: the window, the
// grids (rows, row width, cell size, font, row labels) and the heights of the five panels.
struct DigitResultSpec
{
    QString caption;
    QSize size;
    int columns = 40;
    int rows = 5;
    int columnWidth = 19;
    int rowHeight = 23;
    int fontPixels = 16;
    int labelColumnWidth = 25;
    QString rowLabelPrefix = QStringLiteral("R");
    // Leave the cells past the end of an answer empty and unmarked (otherwise they show
    // "/" + the content item).
    bool markOnlyAnswered = false;
    // Show and mark only the first "num" items of each answer (the record's digit count); the
    // cells after them stay empty.
    bool firstNumItems = false;
    int barHeight = 33;          // the sender's and the acceptor's figures
    int sendPanelHeight = 136;   // the sender's grid
    int answerPanelHeight = 135; // the acceptor's grid
    int bottomHeight = 49;       // limits, times, platforms, id and outcome
    // Where the four figures of a player (rate, right count, answer time, score) start in
    // their bar; empty: one after the other.
    QList<int> figureX;
    // How far the text of a right / wrong cell is raised above the common 2 px inset (small
    // rows need their digits higher).
    int rightTextRaise = 0;
    int wrongTextRaise = 0;
    // The bottom bar's labels in their grid (row, column); the outcome stands at the right.
    QList<result_panels::BottomItem> bottomItems{{"pktime", "记忆时限:", 0, 0},    {"mmtime", "答题时限:", 0, 1},
                                                 {"create_at", "创建时间:", 0, 2}, {"success_at", "完成时间:", 0, 3},
                                                 {"pt", "挑战平台:", 1, 0},        {"accept_pt", "应战平台:", 1, 1},
                                                 {"dzid", "对战ID:", 1, 2}};
    // > 0: the two platforms stand at this left edge (first and second line), out of the grid,
    // which then ends before them.
    int platformX = 0;
    QString nameFamily;    // the players' names; empty: the window's font
    QString outcomeFamily; // the outcome; empty: the window's font
};

// A result window of digits in rows: the sender's (red) and the acceptor's (blue) answers in
// two grids marked against the content, with both players' figures and the outcome. The
// subclass calls finishCreate() at the end of its constructor.
class DigitResultWindow : public ResultWindow
{
    Q_OBJECT
public:
    ~DigitResultWindow() override;

    const DigitResultSpec& resultSpec() const { return m_spec; }

    QFrame* RzPanel2 = nullptr; // red information
    QFrame* Panel_send = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QFrame* RzPanel1 = nullptr; // blue information
    QFrame* Panel_answer = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QFrame* RzPanel3 = nullptr; // bottom

protected:
    DigitResultWindow(const DigitResultSpec& spec, QWidget* parent = nullptr);

    QList<QWidget*> infoPanels() const override;
    void showAnswers(const nlohmann::json& data) override;

private:
    QTableWidget* makeGrid(QWidget* panel, const QString& name, const QString& accessible);
    // `count` >= 0: only the first `count` items are shown and marked.
    // Without `content` the answer shows unmarked.
    void fill(QTableWidget* grid, const QString& answer, const QString* content, int count = -1);

    DigitResultSpec m_spec;
};
