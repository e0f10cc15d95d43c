/*
 * Configures the binary result window by filling a DigitResultSpec with grid, panel, label and
 * bottom-line geometry and passing it to DigitResultWindow. The constructor calls finishCreate
 * first and only then sets the binary scoring rule text. latest returns this class's slot through
 * inSlot.
 */
#include "TForm_CPTbinaryShow.h"

#include "binary_codec.h"
#include "scoring_rules.h"

DigitResultSpec TForm_CPTbinaryShow::binaryResult()
{
    DigitResultSpec spec;
    spec.caption = QStringLiteral("二进制记忆对战");
    spec.size = QSize(841, 748);
    spec.columns = binary_codec::kColumns;
    // 20 rows of kColumns (30) give 600 cells, the same count as kAnswerItemLimit in binary_codec.
    spec.rows = binary_codec::kResultRows;
    spec.columnWidth = 25;
    spec.rowHeight = 15;
    spec.fontPixels = 14;
    spec.labelColumnWidth = 50;
    spec.rowLabelPrefix = QStringLiteral("Row");
    spec.markOnlyAnswered = true;
    spec.barHeight = 24;
    spec.sendPanelHeight = 330;
    spec.answerPanelHeight = 330;
    spec.bottomHeight = 40;
    spec.figureX = {220, 400, 550, 713};
    // Rows of 15 px: right digits at the cell's top, wrong marks 1 px below it.
    spec.rightTextRaise = 2;
    spec.wrongTextRaise = 1;
    // Seven bottom items, each a server field name, its caption and two small indices that
    // DigitResultWindow uses to place it.
    spec.bottomItems = {{"pktime", "记忆时限:", 0, 0},    {"mmtime", "答题时限:", 0, 1},
                        {"create_at", "创建时间:", 0, 2}, {"success_at", "完成时间:", 1, 2},
                        {"pt", "挑战平台:", 0, 3},        {"accept_pt", "应战平台:", 1, 3},
                        {"dzid", "对战ID:", 1, 0}};
    spec.platformX = 601;
    return spec;
}

TForm_CPTbinaryShow::TForm_CPTbinaryShow(QWidget* parent) : DigitResultWindow(binaryResult(), parent)
{
    setObjectName(QStringLiteral("Form_CPTbinaryShow"));
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kBinary));
}

TForm_CPTbinaryShow::~TForm_CPTbinaryShow() = default;

TForm_CPTbinaryShow* TForm_CPTbinaryShow::latest()
{
    return inSlot<TForm_CPTbinaryShow>();
}
