/*
 * Supplies the random-numbers result window's layout and its scoring rule. The layout is 40 digit
 * columns in 5 rows, plus a label column whose labels start with "R". latest() finds the window
 * through its class's slot.
 */
#include "TForm_CPTnumShow.h"
#include "scoring_rules.h"

DigitResultSpec TForm_CPTnumShow::numbersResult()
{
    DigitResultSpec spec;
    spec.caption = QStringLiteral("快速数字记忆对战");
    spec.size = QSize(838, 387);
    spec.columns = 40;
    spec.rows = 5;
    spec.columnWidth = 19;
    spec.rowHeight = 23;
    spec.fontPixels = 16;
    spec.labelColumnWidth = 25;
    spec.rowLabelPrefix = QStringLiteral("R");
    return spec;
}

TForm_CPTnumShow::TForm_CPTnumShow(QWidget* parent) : DigitResultWindow(numbersResult(), parent)
{
    setObjectName(QStringLiteral("Form_CPTnumShow"));
    finishCreate();
    setScoringRule(QString::fromUtf8(scoring_rules::kNumbers));
}

TForm_CPTnumShow::~TForm_CPTnumShow() = default;

TForm_CPTnumShow* TForm_CPTnumShow::latest()
{
    return inSlot<TForm_CPTnumShow>();
}
