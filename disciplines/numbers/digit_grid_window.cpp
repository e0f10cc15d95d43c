/*
 * A challenge window built around one digit table. layoutContent fills it with the content to
 * memorise, and toAnswerView clears it into an answer grid. Key presses reach the table through
 * eventFilter and digit_cells::typeKey, and markAnswer writes the marked answer back. m_editable
 * and phase() decide whether typing counts and whether the delegate paints marks. The check box
 * and combo box draw group lines over the table, and two buttons step the font size.
 */
#include "digit_grid_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "content_error.h"
#include "digit_cells.h"
#include "group_lines_overlay.h"

namespace {

// These are the point-size limits of the two font buttons.
constexpr int kMaxFont = 15;
constexpr int kMinFont = 9;
// Memorise rows are one pixel taller than recall rows.
constexpr int kMemoriseRowHeight = 23;
constexpr int kRecallRowHeight = 22;

// Rows are counted from 0 but labelled from 1, so row 0 reads "Row 1".
QString rowLabel(int row)
{
    return QStringLiteral("Row ") + QString::number(row + 1);
}

} // namespace

DigitGridWindow::DigitGridWindow(const ChallengeTraits& traits, const DigitGridSpec& spec, QWidget* parent)
    : ChallengeWindow(traits, parent), m_spec(spec)
{
    CheckBox_playStyle = new QCheckBox(QStringLiteral("划线"), RzPanel1);
    CheckBox_playStyle->setObjectName(QStringLiteral("CheckBox_playStyle"));
    CheckBox_playStyle->setAccessibleName(QStringLiteral("划线"));
    ComboBox_playStyle = new QComboBox(RzPanel1);
    ComboBox_playStyle->setObjectName(QStringLiteral("ComboBox_playStyle"));
    ComboBox_playStyle->setAccessibleName(QStringLiteral("分组数字个数"));
    for (const DigitGridSpec::GroupStep& g : m_spec.groups)
        ComboBox_playStyle->addItem(g.item);
    ComboBox_playStyle->setCurrentIndex(m_spec.groupStart);
    ComboBox_playStyle->setFixedWidth(89);
    // After the clock and the count, before the refresh button.
    const int at = topBarLayout()->indexOf(Button1Refresh) - 1;
    topBarLayout()->insertWidget(at, ComboBox_playStyle);
    topBarLayout()->insertWidget(at, CheckBox_playStyle);

    Button1 = new QPushButton(QStringLiteral("字体+"), RzPanel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("字体+"));
    Button2 = new QPushButton(QStringLiteral("字体-"), RzPanel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(QStringLiteral("字体-"));
    bottomBarLayout()->addWidget(Button1);
    bottomBarLayout()->addWidget(Button2);

    // The table's pager keeps the names it has in this window.
    ButtonPageUp = RzPanel3->ButtonPageUp;
    ButtonPageDown = RzPanel3->ButtonPageDown;

    const int columns = m_spec.columns;
    // The table has one column more than the digits; the last one holds the row label.
    StringGrid1 = new QTableWidget(1, columns + 1, contentArea());
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(m_spec.gridName);
    digit_cells::prepareGrid(
        StringGrid1, columns, [this] { return phase() == Phase::Finished; }, &m_content.contentItems);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setShowGrid(false);
    StringGrid1->setFixedSize(m_spec.gridSize);
    // Every key press on the table passes through eventFilter first.
    StringGrid1->installEventFilter(this);
    m_lines = new GroupLinesOverlay(StringGrid1);
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1, 0, Qt::AlignLeft | Qt::AlignTop);
    applyFont();
    setViewEnabled(false);

    connect(Button1, &QPushButton::clicked, this, &DigitGridWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &DigitGridWindow::Button2Click);
    connect(CheckBox_playStyle, &QCheckBox::toggled, this, &DigitGridWindow::CheckBox_playStyleClick);
    connect(ComboBox_playStyle, &QComboBox::currentIndexChanged, this, &DigitGridWindow::ComboBox_playStyleChange);
}

bool DigitGridWindow::groupLinesOn() const
{
    return m_lines->linesOn();
}

QList<int> DigitGridWindow::groupLineXs() const
{
    return m_lines->lineXs();
}

QString DigitGridWindow::cellText(int row, int col) const
{
    return digit_cells::cellText(StringGrid1, row, col);
}

void DigitGridWindow::setCellText(int row, int col, const QString& text)
{
    digit_cells::setCellText(StringGrid1, row, col, text);
}

numbers_codec::Grid DigitGridWindow::readCells() const
{
    return digit_cells::readCells(StringGrid1, m_spec.columns);
}

void DigitGridWindow::layoutContent(const QString& content)
{
    const int columns = m_spec.columns;
    numbers_codec::Layout layout;
    try {
        layout = numbers_codec::layoutContent(content, columns);
    } catch (const numbers_codec::LayoutError&) {
        // With 40 columns, the message gives kMaxRows rows and kMaxRows*40 digits. The grid is
        // left as it was, because m_content is replaced only after a successful layout.
        throw ContentError(QStringLiteral("数字过多：本窗口最多显示%1行（%2个数字）。")
                               .arg(numbers_codec::kMaxRows)
                               .arg(numbers_codec::kMaxRows * columns));
    }
    m_content = std::move(layout);
    // clearContents deletes the items; setCellText creates new ones as the cells are filled.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(m_content.rows);
    StringGrid1->setColumnWidth(columns, m_spec.labelColumnWidth);
    for (int c = 0; c < columns; ++c)
        StringGrid1->setColumnWidth(c, m_spec.memoriseColumnWidth);
    for (int r = 0; r < m_content.rows; ++r) {
        for (int c = 0; c < columns; ++c)
            setCellText(r, c, m_content.shown[r][c]);
        StringGrid1->setRowHeight(r, kMemoriseRowHeight);
        setCellText(r, columns, rowLabel(r));
    }
}

void DigitGridWindow::enterMemoriseView()
{
    m_editable = false;
    StringGrid1->setShowGrid(false);
}

QString DigitGridWindow::itemCountText() const
{
    return QStringLiteral("200");
}

void DigitGridWindow::toAnswerView()
{
    const int columns = m_spec.columns;
    // Every digit is cleared, each row label is rewritten, and rows and columns take their recall
    // sizes.
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        for (int c = 0; c < columns; ++c)
            setCellText(r, c, QString());
        StringGrid1->setRowHeight(r, kRecallRowHeight);
        setCellText(r, columns, rowLabel(r));
    }
    for (int c = 0; c < columns; ++c)
        StringGrid1->setColumnWidth(c, m_spec.recallColumnWidth);
    StringGrid1->setColumnWidth(columns, m_spec.labelColumnWidth);
    m_editable = true;
    StringGrid1->setShowGrid(true);
    // With zero rows there is no current cell, and typeKey then refuses every key.
    if (StringGrid1->rowCount() > 0)
        StringGrid1->setCurrentCell(0, 0);
    // Focus puts the table where its key presses reach eventFilter.
    StringGrid1->setFocus();
}

void DigitGridWindow::clearDrawingAids()
{
    // Unchecking emits toggled only if the box was checked, and that signal turns the lines off
    // through CheckBox_playStyleClick.
    CheckBox_playStyle->setChecked(false);
}

void DigitGridWindow::setAnswerReadOnly()
{
    m_editable = false;
}

QString DigitGridWindow::answerText() const
{
    return numbers_codec::answerText(readCells(), m_spec.answerItemLimit);
}

void DigitGridWindow::markAnswer(const JsonEnvelope*)
{
    // The codec marks the read cells against the content; writing them back shows the result on
    // the table.
    numbers_codec::Grid cells = readCells();
    numbers_codec::markAnswer(cells, m_content.contentItems);
    digit_cells::writeCells(StringGrid1, cells, m_spec.columns);
}

void DigitGridWindow::repaintView()
{
    // A repaint makes the delegate re-evaluate every cell's mark.
    StringGrid1->viewport()->update();
}

bool DigitGridWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const std::optional<QChar> key = digit_cells::typedKey(event);
        // Navigation keys get no character and keep the table's own handling.
        if (!key)
            return false;
        // The key is consumed even when typeKey refuses it, so a rejected character never reaches
        // the table.
        StringGrid1KeyPress(*key);
        return true;
    }
    return ChallengeWindow::eventFilter(watched, event);
}

bool DigitGridWindow::StringGrid1KeyPress(QChar key)
{
    return digit_cells::typeKey(StringGrid1, key, m_spec.columns, m_spec.acceptsKey, m_editable,
                                phase() == Phase::Recalling);
}

void DigitGridWindow::applyFont()
{
    QFont f = StringGrid1->font();
    f.setPointSize(m_fontSize);
    StringGrid1->setFont(f);
    StringGrid1->viewport()->update();
}

void DigitGridWindow::Button1Click()
{
    // The size moves one point per click, within 9 to 15.
    if (m_fontSize < kMaxFont) {
        ++m_fontSize;
        applyFont();
    }
}

void DigitGridWindow::Button2Click()
{
    if (m_fontSize > kMinFont) {
        --m_fontSize;
        applyFont();
    }
}

void DigitGridWindow::CheckBox_playStyleClick()
{
    const int index = ComboBox_playStyle->currentIndex();
    // With an empty combo the index is -1, and the lines are switched off.
    if (index < 0 || index >= m_spec.groups.size()) {
        m_lines->setLines(false, 0, 0);
        return;
    }
    const DigitGridSpec::GroupStep& g = m_spec.groups[index];
    // For example, the numbers window's first step passes 4 digits and a count of 9 to the
    // overlay.
    m_lines->setLines(CheckBox_playStyle->isChecked(), g.digits, g.count);
}

void DigitGridWindow::ComboBox_playStyleChange()
{
    // Changing the grouping redraws the lines at once with the new step; while the box is
    // unchecked, they stay off.
    CheckBox_playStyleClick();
}
