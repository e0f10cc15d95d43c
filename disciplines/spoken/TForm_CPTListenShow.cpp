/*
 * Configures the listened-digits result window: 15 px rows, fixed figure positions, answers
 * limited to the record's "num" items and both platforms kept inside the bottom grid; the
 * constructor builds the window from this spec and sets the spoken scoring rule.
 */
#include "TForm_CPTListenShow.h"

#include "spoken_codec.h"
#include "scoring_rules.h"

DigitResultSpec TForm_CPTListenShow::listenResult()
{
    DigitResultSpec spec;
    spec.caption = QStringLiteral("听记数字对战");
    spec.size = QSize(827, 445);
    spec.columns = spoken_codec::kColumns;
    spec.rows = spoken_codec::kResultRows;
    spec.columnWidth = 25;
    spec.rowHeight = 15;
    spec.fontPixels = 14;
    spec.labelColumnWidth = 50;
    spec.rowLabelPrefix = QStringLiteral("Row");
    // Each answer is cut to the record's "num" items before being shown and marked.
    spec.firstNumItems = true;
    spec.barHeight = 24;
    spec.sendPanelHeight = 173;
    spec.answerPanelHeight = 172;
    spec.bottomHeight = 49;
    spec.figureX = {152, 343, 504, 713};
    // Rows of 15 px: right digits at the cell's top, wrong marks 1 px below it.
    spec.rightTextRaise = 2;
    spec.wrongTextRaise = 1;
    // First line: limits, times and the sender's platform; second: the id and the acceptor's.
    spec.bottomItems = {{"pktime", "记忆时限:", 0, 0},    {"mmtime", "答题时限:", 0, 1},
                        {"create_at", "创建时间:", 0, 2}, {"success_at", "完成时间:", 0, 3},
                        {"pt", "挑战平台:", 0, 4},        {"dzid", "对战ID:", 1, 0},
                        {"accept_pt", "应战平台:", 1, 1}};
    spec.nameFamily = QStringLiteral("宋体");
    spec.outcomeFamily = QStringLiteral("华文行楷");
    return spec;
}

TForm_CPTListenShow::TForm_CPTListenShow(QWidget* parent) : DigitResultWindow(listenResult(), parent)
{
    setObjectName(QStringLiteral("Form_CPTListenShow"));
    // finishCreate runs at the end of this constructor, after the base has built its panels, as
    // the base class expects.
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kSpoken));
}

TForm_CPTListenShow::~TForm_CPTListenShow() = default;

TForm_CPTListenShow* TForm_CPTListenShow::latest()
{
    return inSlot<TForm_CPTListenShow>();
}
