/*
 * Configures the generic digit grid window for random numbers. It sets the exchange path and the
 * error texts, and gives a 40-column grid whose group lines can mark runs of 4 or 6 digits. After
 * the challenge it opens the numbers result window.
 */
#include "TForm_CPTnumberMemory.h"

#include "TForm_CPTnumShow.h"

ChallengeTraits TForm_CPTnumberMemory::numbersTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("NumPk");
    t.exchange.decipherError = QStringLiteral("数字解密错误!");
    t.layoutError = QStringLiteral("生成数字发生错误!");
    t.releaseTrace = QStringLiteral("数字窗口释放！");
    return t;
}

DigitGridSpec TForm_CPTnumberMemory::numbersGrid()
{
    DigitGridSpec spec;
    spec.columns = 40;
    spec.memoriseColumnWidth = 20;
    spec.recallColumnWidth = 19;
    spec.gridSize = QSize(870, 557);
    spec.groups = {{QStringLiteral("4个数字"), 4, 9}, {QStringLiteral("6个数字"), 6, 6}};
    spec.groupStart = 0;
    return spec;
}

TForm_CPTnumberMemory::TForm_CPTnumberMemory(QWidget* parent)
    : DigitGridWindow(numbersTraits(), numbersGrid(), parent)
{
    setObjectName(QStringLiteral("Form_CPTnumberMemory"));
    setWindowTitle(QStringLiteral("随机数字记忆对战"));
    setAccessibleName(QStringLiteral("随机数字记忆对战"));
    resize(889, 632);
}

ResultOpening* TForm_CPTnumberMemory::createResultWindow()
{
    // The result window is parented to the challenge window, so Qt deletes it with that window at
    // the latest.
    return new TForm_CPTnumShow(this);
}
