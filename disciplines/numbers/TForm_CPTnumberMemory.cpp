#include "TForm_CPTnumberMemory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "TForm_CPTnumShow.h"
#include "content_error.h"
#include "marked_cell_delegate.h"
#include "group_lines_overlay.h"

namespace {

constexpr int kColumns = 40;
constexpr int kLabelColumn = 40;
constexpr int kMaxFont = 15;
constexpr int kMinFont = 9;

} // namespace

ChallengeTraits TForm_CPTnumberMemory::numbersTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("NumPk");
    t.exchange.decipherError = QStringLiteral("数字解密错误!");
    t.layoutError = QStringLiteral("生成数字发生错误!");
    t.releaseTrace = QStringLiteral("数字窗口释放！");
    return t;
}

TForm_CPTnumberMemory::TForm_CPTnumberMemory(QWidget* parent) : ChallengeWindow(numbersTraits(), parent)
{
    setObjectName(QStringLiteral("Form_CPTnumberMemory"));
    setWindowTitle(QStringLiteral("随机数字记忆对战"));
    setAccessibleName(QStringLiteral("随机数字记忆对战"));
    resize(889, 632);

    CheckBox_playStyle = new QCheckBox(QStringLiteral("划线"), RzPanel1);
    CheckBox_playStyle->setObjectName(QStringLiteral("CheckBox_playStyle"));
    CheckBox_playStyle->setAccessibleName(QStringLiteral("划线"));
    ComboBox_playStyle = new QComboBox(RzPanel1);
    ComboBox_playStyle->setObjectName(QStringLiteral("ComboBox_playStyle"));
    ComboBox_playStyle->setAccessibleName(QStringLiteral("分组数字个数"));
    ComboBox_playStyle->addItems({QStringLiteral("4个数字"), QStringLiteral("6个数字")});
    ComboBox_playStyle->setCurrentIndex(0);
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

    StringGrid1 = new QTableWidget(1, kColumns + 1, contentArea());
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("数字表格"));
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setShowGrid(false);
    StringGrid1->setFixedSize(870, 557);
    StringGrid1->setItemDelegate(new MarkedCellDelegate(
        [this](const QModelIndex& index) -> std::optional<MarkColour> {
            if (phase() != Phase::Finished || index.column() >= kColumns)
                return std::nullopt;
            return numbers_codec::isRight(index.data().toString(), m_content.contentItems, index.row(), index.column())
                       ? MarkColour::Right
                       : MarkColour::Wrong;
        },
        StringGrid1));
    StringGrid1->installEventFilter(this);
    m_lines = new GroupLinesOverlay(StringGrid1->viewport());
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1, 0, Qt::AlignLeft | Qt::AlignTop);
    applyFont();
    setViewEnabled(false);

    connect(Button1, &QPushButton::clicked, this, &TForm_CPTnumberMemory::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_CPTnumberMemory::Button2Click);
    connect(CheckBox_playStyle, &QCheckBox::toggled, this, &TForm_CPTnumberMemory::CheckBox_playStyleClick);
    connect(ComboBox_playStyle, &QComboBox::currentIndexChanged, this,
            &TForm_CPTnumberMemory::ComboBox_playStyleChange);
}

QString TForm_CPTnumberMemory::cellText(int row, int col) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, col);
    return item ? item->text() : QString();
}

void TForm_CPTnumberMemory::setCellText(int row, int col, const QString& text)
{
    if (QTableWidgetItem* item = StringGrid1->item(row, col))
        item->setText(text);
    else
        StringGrid1->setItem(row, col, new QTableWidgetItem(text));
}

numbers_codec::Grid TForm_CPTnumberMemory::readCells() const
{
    numbers_codec::Grid cells(StringGrid1->rowCount(), std::vector<QString>(kColumns));
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            cells[r][c] = cellText(r, c);
    return cells;
}

void TForm_CPTnumberMemory::layoutContent(const QString& content)
{
    numbers_codec::Layout layout;
    try {
        layout = numbers_codec::layoutContent(content, kColumns);
    } catch (const numbers_codec::LayoutError&) {
        throw ContentError(QStringLiteral("数字过多：本窗口最多显示%1行（%2个数字）。")
                               .arg(numbers_codec::kMaxRows)
                               .arg(numbers_codec::kMaxRows * kColumns));
    }
    m_content = std::move(layout);
    StringGrid1->clearContents();
    StringGrid1->setRowCount(m_content.rows);
    StringGrid1->setColumnWidth(kLabelColumn, 60);
    for (int c = 0; c < kColumns; ++c)
        StringGrid1->setColumnWidth(c, 20);
    for (int r = 0; r < m_content.rows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            setCellText(r, c, m_content.shown[r][c]);
        StringGrid1->setRowHeight(r, 23);
        setCellText(r, kLabelColumn, QStringLiteral("Row ") + QString::number(r + 1));
    }
}

void TForm_CPTnumberMemory::enterMemoriseView()
{
    m_editable = false;
    StringGrid1->setShowGrid(false);
}

QString TForm_CPTnumberMemory::itemCountText() const
{
    return QStringLiteral("200");
}

void TForm_CPTnumberMemory::toAnswerView()
{
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        for (int c = 0; c < kColumns; ++c)
            setCellText(r, c, QString());
        StringGrid1->setRowHeight(r, 22);
        setCellText(r, kLabelColumn, QStringLiteral("Row ") + QString::number(r + 1));
    }
    for (int c = 0; c < kColumns; ++c)
        StringGrid1->setColumnWidth(c, 19);
    StringGrid1->setColumnWidth(kLabelColumn, 60);
    m_editable = true;
    StringGrid1->setShowGrid(true);
    if (StringGrid1->rowCount() > 0)
        StringGrid1->setCurrentCell(0, 0);
    StringGrid1->setFocus();
}

void TForm_CPTnumberMemory::clearDrawingAids()
{
    CheckBox_playStyle->setChecked(false);
}

void TForm_CPTnumberMemory::setAnswerReadOnly()
{
    m_editable = false;
}

QString TForm_CPTnumberMemory::answerText() const
{
    return numbers_codec::answerText(readCells());
}

void TForm_CPTnumberMemory::markAnswer(const JsonEnvelope*)
{
    numbers_codec::Grid cells = readCells();
    numbers_codec::markAnswer(cells, m_content.contentItems);
    for (int r = 0; r < int(cells.size()); ++r)
        for (int c = 0; c < kColumns; ++c)
            setCellText(r, c, cells[r][c]);
}

void TForm_CPTnumberMemory::repaintView()
{
    StringGrid1->viewport()->update();
}

ResultOpening* TForm_CPTnumberMemory::createResultWindow()
{
    return new TForm_CPTnumShow(this);
}

bool TForm_CPTnumberMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Navigation keys (arrows, Tab) keep the grid's own handling.
        if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        StringGrid1KeyPress(key->text().at(0));
        return true;
    }
    return ChallengeWindow::eventFilter(watched, event);
}

bool TForm_CPTnumberMemory::StringGrid1KeyPress(QChar key)
{
    if (!numbers_codec::acceptsKey(key) || !m_editable || StringGrid1->rowCount() == 0)
        return false;
    int row = std::max(0, StringGrid1->currentRow());
    int col = std::max(0, StringGrid1->currentColumn());
    if (col >= kColumns)
        return false; // the row labels are not answers

    if (key == QChar(8)) {
        QString t = cellText(row, col);
        t.chop(1);
        setCellText(row, col, t);
        return true;
    }

    if (phase() == Phase::Recalling) {
        const auto next =
            numbers_codec::advanceForDigit(row, col, StringGrid1->rowCount(), kColumns, cellText(row, col));
        if (next) {
            row = next->row;
            col = next->col;
            if (next->clear)
                setCellText(row, col, QString());
            StringGrid1->setCurrentCell(row, col);
        }
    }
    // After wrapping to the first cell, its answer is kept rather than overwritten.
    if (!cellText(row, col).isEmpty())
        return false;
    setCellText(row, col, QString(key));
    return true;
}

void TForm_CPTnumberMemory::applyFont()
{
    QFont f = StringGrid1->font();
    f.setPointSize(m_fontSize);
    StringGrid1->setFont(f);
    StringGrid1->viewport()->update();
}

void TForm_CPTnumberMemory::Button1Click()
{
    if (m_fontSize < kMaxFont) {
        ++m_fontSize;
        applyFont();
    }
}

void TForm_CPTnumberMemory::Button2Click()
{
    if (m_fontSize > kMinFont) {
        --m_fontSize;
        applyFont();
    }
}

void TForm_CPTnumberMemory::CheckBox_playStyleClick()
{
    const bool six = ComboBox_playStyle->currentIndex() == 1;
    m_lines->setLines(CheckBox_playStyle->isChecked(), six ? 120 : 80, six ? 6 : 9);
}

void TForm_CPTnumberMemory::ComboBox_playStyleChange()
{
    CheckBox_playStyleClick();
}
