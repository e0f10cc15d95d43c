/*
 * Fills in the shared digit-grid challenge for binary digits. binaryTraits gives the server path
 * and error texts. binaryGrid gives the 30-column layout, accepted keys, answer limit and grouping
 * lines, all taken from binary_codec. The constructor hands both to DigitGridWindow before setting
 * its own title and size, and createResultWindow opens the binary result window when a match ends.
 */
#include "TForm_CPTBinary.h"

#include "TForm_CPTbinaryShow.h"
#include "binary_codec.h"

ChallengeTraits TForm_CPTBinary::binaryTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("BinaryPk");
    t.exchange.decipherError = QStringLiteral("数字解密错误!");
    t.layoutError = QStringLiteral("生成二进制数字发生错误!");
    t.releaseTrace = QStringLiteral("二进制窗口释放！");
    return t;
}

DigitGridSpec TForm_CPTBinary::binaryGrid()
{
    DigitGridSpec spec;
    spec.columns = binary_codec::kColumns;
    spec.memoriseColumnWidth = 26;
    spec.recallColumnWidth = 25;
    // Wide enough for "Row 20" unabridged; the 30 digit columns leave room for it.
    spec.labelColumnWidth = 80;
    spec.gridSize = QSize(870, 556);
    spec.gridName = QStringLiteral("二进制数字表格");
    spec.answerItemLimit = binary_codec::kAnswerItemLimit;
    spec.acceptsKey = binary_codec::acceptsKey;
    for (const binary_codec::GroupLines& g : binary_codec::kGroupLines)
        spec.groups.append({QString::fromUtf16(g.item), g.digits, g.count});
    spec.groupStart = binary_codec::kGroupStart;
    return spec;
}

TForm_CPTBinary::TForm_CPTBinary(QWidget* parent) : DigitGridWindow(binaryTraits(), binaryGrid(), parent)
{
    setObjectName(QStringLiteral("Form_CPTBinary"));
    setWindowTitle(QStringLiteral("二进制记忆对战"));
    setAccessibleName(QStringLiteral("二进制记忆对战"));
    resize(889, 637);
}

ResultOpening* TForm_CPTBinary::createResultWindow()
{
    return new TForm_CPTbinaryShow(this);
}
