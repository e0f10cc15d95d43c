/*
 * The virtual-history-dates challenge window's widget side: it builds the visible event grid
 * StringGrid1 and a hidden copy StringGrid2, fills both from the content, then refills StringGrid1
 * with the recall list and blank year cells for answering. toAnswerView clears only StringGrid1,
 * so StringGrid2 keeps the memorised years and texts that markAnswer later compares against. The
 * answer is read back from StringGrid1's date column, and the cell delegate asks the window for
 * its phase on every paint to choose entry boxes, marks or plain cells.
 */
#include "TForm_CPTHistoryEvent.h"

#include <functional>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "TForm_CPTHistoryShow.h"
#include "content_error.h"
#include "content_pager.h"
#include "history_grid.h"
#include "json_envelope.h"
#include "mark_colours.h"
#include "server_access.h"

namespace {

using Phase = ChallengeWindow::Phase;
// The red line is drawn at the top of this row, so it separates event 30 from event 31.
constexpr int kPageLineRow = 31; // the first row after the first 30 events

// Anything but Right maps to Wrong, including None; paint only calls this once it has ruled out
// None.
MarkColour colourOf(history_codec::Mark mark)
{
    return mark == history_codec::Mark::Right ? MarkColour::Right : MarkColour::Wrong;
}

// The event grid's cells: the typed years (at most four digits), the entry boxes while
// recalling, the marks once sent, and the red line above row 31 in every phase.
class EventCellDelegate final : public QStyledItemDelegate
{
public:
    // The phase is fetched on each paint rather than stored, so a phase change only needs a
    // repaint to show.
    EventCellDelegate(std::function<Phase()> phase, QObject* parent)
        : QStyledItemDelegate(parent), m_phase(std::move(phase))
    {
    }

    // The date editor: digits only, at most four.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAccessibleName(QStringLiteral("年份"));
        // The validator is parented to the editor and goes with it; an empty text also matches, so
        // a year can be erased.
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), editor));
        return editor;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Phase phase = m_phase();
        // Only column 1 of rows 1 to 40 holds years; row 0 is the header.
        const bool dateCell = index.column() == 1 && index.row() >= 1 && index.row() <= history_codec::kEventCount;
        const QString text = index.data().toString();
        const history_codec::Mark mark = history_codec::markOf(text);
        // Marks appear only after the answer is finished, for example "1642-1642" paints Right and
        // "1600-1642" Wrong; a cell with no pieces paints as usual.
        if (phase == Phase::Finished && dateCell && mark != history_codec::Mark::None)
            paintMarkedCell(painter, option, text, colourOf(mark));
        else
            QStyledItemDelegate::paint(painter, option, index);

        // Saved and restored so the pen and brush set below do not leak into later painting with
        // the same painter.
        painter->save();
        if (phase == Phase::Recalling && dateCell) {
            painter->setPen(Qt::black);
            painter->setBrush(Qt::NoBrush);
            // The rectangle is shrunk by one pixel on the right and bottom so the one-pixel frame
            // stays inside the cell.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        if (index.row() == kPageLineRow) {
            // Across the whole grid, also right of the last column; each cell of the row draws
            // it again over the background it has just filled.
            const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
            // Outside an item view, the line stops at the cell's own right edge.
            const int right = view ? view->viewport()->width() - 1 : option.rect.right();
            painter->setPen(QPen(Qt::red, 1));
            // Two one-pixel lines at top+1 and top+2 give a two-pixel red band just under the
            // row's top edge.
            for (int dy : {1, 2})
                painter->drawLine(0, option.rect.top() + dy, right, option.rect.top() + dy);
        }
        painter->restore();
    }

    // A year holds at most four digits: with four there, a typed character is dropped rather
    // than replacing the year (also the key that opens the editor on a filled cell).
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto* editor = qobject_cast<QLineEdit*>(watched);
            // Backspace and keys with no printable text, such as arrows, always pass; a watched
            // object that is not a line edit is never filtered. For example, with "1642" in the
            // editor a typed "5" is swallowed here.
            if (editor && key->key() != Qt::Key_Backspace && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                editor->text().size() >= 4)
                return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // Returns the owning window's current phase; set once in the constructor.
    std::function<Phase()> m_phase;
};

} // namespace

// Static so the constructor can hand the traits to the base class before any member exists;
// neither content nor answer is enciphered.
ChallengeTraits TForm_CPTHistoryEvent::historyTraits()
{
    ChallengeTraits t;
    t.exchange.path = QStringLiteral("HistoryPk");
    t.exchange.contentKey = CipherKey::None;
    t.exchange.answerKey = CipherKey::None;
    t.layoutError = QStringLiteral("生成事件发生错误！");
    t.releaseTrace = QStringLiteral("历史事件窗口释放！");
    t.languageBox = true;
    t.tablePageUpName = QStringLiteral("Button2");
    t.tablePageDownName = QStringLiteral("Button1");
    return t;
}

// Layout sizes depend on the client language: English widens the grid and the event column.
TForm_CPTHistoryEvent::TForm_CPTHistoryEvent(QWidget* parent) : ChallengeWindow(historyTraits(), parent)
{
    setObjectName(QStringLiteral("Form_CPTHistoryEvent"));
    setWindowTitle(QStringLiteral("虚拟历史记忆对战"));
    setAccessibleName(QStringLiteral("虚拟历史记忆对战"));
    resize(728, 635);
    Label_time->setText(QStringLiteral("00:01:00"));
    QFont clock = Label_time->font();
    clock.setPixelSize(21);
    Label_time->setFont(clock);
    // findChild yields nullptr when RzPanel3 has no child of that name, so both buttons may stay
    // null.
    Button1 = RzPanel3->findChild<QPushButton*>(QStringLiteral("Button1"));
    Button2 = RzPanel3->findChild<QPushButton*>(QStringLiteral("Button2"));

    // The count of events stands in the bottom bar, as "生成:".
    topBarLayout()->removeWidget(Label4);
    // Label4 and Label2 leave the top bar here and are re-added to the bottom bar further down.
    topBarLayout()->removeWidget(Label2);
    Label4->setText(QStringLiteral("生成:"));
    Label4->setAccessibleName(QStringLiteral("生成:"));

    const bool english = ClientSettings::current().defaultLang == QLatin1String("en");
    const int width = english ? 600 : 560;
    // Row height 17 here against 18 for the hidden copy; only StringGrid1 gets the event delegate.
    StringGrid1 = history_grid::make(contentArea(), QStringLiteral("StringGrid1"), QStringLiteral("历史事件表格"), 17);
    StringGrid1->setGeometry(1, 5, width, 551);
    StringGrid1->setShowGrid(false);
    StringGrid1->setTabKeyNavigation(true);
    // The delegate is parented to the grid, and its callback captures this, so it reads the
    // window's phase.
    StringGrid1->setItemDelegate(new EventCellDelegate([this] { return phase(); }, StringGrid1));
    if (english)
        history_grid::layOut(StringGrid1, 60, 65, 450);
    else
        history_grid::layOut(StringGrid1, 80, 90, 300);

    StringGrid2 = history_grid::make(contentArea(), QStringLiteral("StringGrid2"), QStringLiteral("记忆事件表格"), 18);
    // The copy is sized and laid out but hidden and disabled; it only stores the memorised events
    // for marking.
    StringGrid2->setGeometry(english ? 1 + width : 562, 0, 310, 557);
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    history_grid::layOut(StringGrid2, 30, 40, english ? 450 : 300);
    StringGrid2->setVisible(false);
    StringGrid2->setEnabled(false);

    // Two pages; turning one calls showPage with its index.
    contentPager = new ContentPager(
        2, [this](int index) { showPage(index); }, false, RzPanel2);
    ButtonPageUp = contentPager->ButtonPageUp;
    ButtonPageDown = contentPager->ButtonPageDown;
    LabelPage = contentPager->LabelPage;
    QFont large = LabelPage->font();
    large.setPixelSize(21);
    LabelPage->setFont(large);
    // Bottom bar from left: the "生成:" label, the event count, a gap, page up, the page label, page
    // down, then stretch.
    bottomBarLayout()->addWidget(Label4);
    bottomBarLayout()->addWidget(Label2);
    bottomBarLayout()->addSpacing(20);
    bottomBarLayout()->addWidget(ButtonPageUp);
    bottomBarLayout()->addWidget(LabelPage);
    bottomBarLayout()->addWidget(ButtonPageDown);
    bottomBarLayout()->addStretch(1);
}

void TForm_CPTHistoryEvent::showPage(int index)
{
    // Page 0 moves to the header row, page 1 to row 40, the last event, which scrolls the lower
    // half into view.
    const int row = index == 0 ? 0 : history_codec::kEventCount;
    StringGrid1->setCurrentCell(row, 0);
    StringGrid1->scrollToItem(StringGrid1->item(row, 0));
}

void TForm_CPTHistoryEvent::layoutContent(const QString& content)
{
    QList<history_codec::Event> events;
    try {
        events = history_codec::parseContent(content);
    } catch (const std::exception&) {
        // Any parse failure becomes one generic content error; the original message is dropped.
        throw ContentError(QStringLiteral("数据提交发生错误!"));
    }
    // Exactly 40 events are required; for example 39 gives "应有40个事件，收到39个".
    if (events.size() != history_codec::kEventCount)
        throw ContentError(QStringLiteral("历史事件数据不完整：应有40个事件，收到%1个。").arg(events.size()));
    // Set only after the count check, so rejected content leaves the previous count and grids
    // untouched.
    m_count = int(events.size());
    history_grid::clearEvents(StringGrid1);
    history_grid::clearEvents(StringGrid2);
    for (int i = 1; i <= m_count; ++i) {
        const history_codec::Event& e = events[i - 1];
        // Both grids get the same number, year and text, so StringGrid2 holds the content in its
        // own order.
        for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
            history_grid::setText(grid, i, 0, QString::number(i));
            history_grid::setText(grid, i, 1, e.year);
            history_grid::setText(grid, i, 2, e.text);
        }
    }
}

QString TForm_CPTHistoryEvent::itemCountText() const
{
    // 0 before any content, 40 after a successful layoutContent.
    return QString::number(m_count);
}

void TForm_CPTHistoryEvent::enterMemoriseView()
{
    // During memorising the grid is view-only and the hidden copy stays hidden.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setVisible(false);
    contentPager->reset();
}

void TForm_CPTHistoryEvent::recallAnswerRead(const JsonEnvelope& answer)
{
    // parseRecall's std::runtime_error is not wrapped here; it reaches the caller as is.
    m_recallTexts = history_codec::parseRecall(answer.text(QStringLiteral("data")));
}

void TForm_CPTHistoryEvent::toAnswerView()
{
    history_grid::clearEvents(StringGrid1);
    // At most 40 rows are filled even if the recall list is longer; a shorter list leaves the rest
    // empty.
    for (int k = 1; k <= m_recallTexts.size() && k < history_grid::kRows; ++k) {
        history_grid::setText(StringGrid1, k, 0, QString::number(k));
        // The year cell starts empty so the player types the year for the event beside it.
        history_grid::setText(StringGrid1, k, 1, QString(), true);
        history_grid::setText(StringGrid1, k, 2, m_recallTexts[k - 1]);
    }
    // AnyKeyPressed lets a typed digit open the editor at once; the delegate still limits the year
    // to four digits.
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    contentPager->reset();
    StringGrid1->setFocus();
}

void TForm_CPTHistoryEvent::setAnswerReadOnly()
{
    // Moving the current cell away commits a year still being typed.
    StringGrid1->setCurrentIndex(QModelIndex());
    // After the pending edit is committed, no trigger can reopen an editor.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QString TForm_CPTHistoryEvent::answerText() const
{
    // All 40 rows are read, whatever the recall list's length; for example "1642", "" and " 1066 "
    // give "1642| |1066".
    QStringList dates;
    for (int r = 1; r <= history_codec::kEventCount; ++r)
        dates << history_grid::text(StringGrid1, r, 1);
    return history_codec::answerText(dates);
}

void TForm_CPTHistoryEvent::markAnswer(const JsonEnvelope*)
{
    // The envelope is ignored: marking uses only the two grids.
    QList<history_codec::Event> memorised;
    QStringList dates;
    QStringList recallTexts;
    // memorised comes from StringGrid2 in content order, dates and texts from StringGrid1 in
    // recall order.
    for (int r = 1; r <= m_count; ++r) {
        memorised.append({history_grid::text(StringGrid2, r, 1), history_grid::text(StringGrid2, r, 2)});
        dates << history_grid::text(StringGrid1, r, 1);
        recallTexts << history_grid::text(StringGrid1, r, 2);
    }
    // For example recall row 3 "X" with typed "1600" and memorised "X" at 1642 becomes
    // "1600-1642", painted Wrong once finished.
    const QStringList marked = history_codec::markYears(dates, recallTexts, memorised);
    for (int r = 1; r <= m_count; ++r)
        history_grid::setText(StringGrid1, r, 1, marked[r - 1]);
}

void TForm_CPTHistoryEvent::repaintView()
{
    // A viewport update makes the delegate repaint every cell with the current phase.
    StringGrid1->viewport()->update();
}

void TForm_CPTHistoryEvent::phaseEntered(Phase)
{
    // The hide-table button stays enabled throughout in this window.
    Button3->setEnabled(true);
}

ResultOpening* TForm_CPTHistoryEvent::createResultWindow()
{
    // Parented to this window, which therefore owns it.
    return new TForm_CPTHistoryShow(this);
}
