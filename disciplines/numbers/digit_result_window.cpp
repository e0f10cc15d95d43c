/*
 * Builds a two-player result window for the digit disciplines from a DigitResultSpec, stacking a
 * figures bar and answer grid for the sender (red), the same for the acceptor (blue), then a
 * bottom bar. Each grid has one column per item plus a trailing label column, and a delegate
 * colours every cell by whether its text carries the codec's "/" mark. showAnswers reads both
 * answers and the content from the record and passes each grid through fill, which lays the answer
 * out and marks it with the codec.
 */
#include "digit_result_window.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "numbers_codec.h"
#include "mark_colours.h"
#include "match_exchange.h"
#include "result_labels.h"
#include "result_panels.h"
#include "server_access.h"

namespace {

using result_panels::panel;
using result_panels::setTextColour;

QString memberText(const nlohmann::json& data, const char* name)
{
    return TMyFun::JsonGetValueByObject(data, QString::fromLatin1(name), true);
}

// Every cell of a result grid is marked: wrong where the codec put its "/", right elsewhere
// (the row labels too); the text sits higher in small rows.
class ResultCellDelegate final : public QStyledItemDelegate
{
public:
    // Each raise is a pixel count taken off the top of the cell's rect when painting, set per mark
    // so right and wrong text can sit at different heights.
    ResultCellDelegate(int rightRaise, int wrongRaise, QObject* parent)
        : QStyledItemDelegate(parent), m_rightRaise(rightRaise), m_wrongRaise(wrongRaise)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        // A "/" means the codec appended the expected item, so the cell is wrong; any text without
        // one, row labels included, is painted as right.
        const MarkColour mark = numbers_codec::resultCellIsWrong(text) ? MarkColour::Wrong : MarkColour::Right;
        const int raise = mark == MarkColour::Wrong ? m_wrongRaise : m_rightRaise;
        // The raised rect starts above the cell, so the clip keeps the shifted paint inside it:
        // with a raise of 2 and a cell top of 30 the rect begins at 28 and those two pixels are
        // cut off. Save and restore keep the clip from reaching the next cell.
        painter->save();
        painter->setClipRect(option.rect);
        QStyleOptionViewItem raised(option);
        raised.rect.setTop(option.rect.top() - raise);
        paintMarkedCell(painter, raised, text, mark);
        painter->restore();
    }

private:
    int m_rightRaise;
    int m_wrongRaise;
};

} // namespace

DigitResultWindow::DigitResultWindow(const DigitResultSpec& spec, QWidget* parent) : ResultWindow(parent), m_spec(spec)
{
    using namespace result_labels;
    setWindowTitle(m_spec.caption);
    setAccessibleName(m_spec.caption);
    setFixedSize(m_spec.size);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Fills one player's bar: heading, name, then rate, right count, answer time and score labels,
    // each named by the side prefix plus its member, e.g. "senduserrate".
    auto infoRow = [this](QFrame* panel, const QString& heading, const QString& headingName, const QString& side,
                          const QColor& c) {
        auto* row = new QHBoxLayout(panel);
        constexpr int kLeft = 6;
        row->setContentsMargins(kLeft, 0, 6, 0);
        QList<QLabel*> labels;
        labels << headingLabel(panel, headingName, heading);
        QLabel* user = result_panels::userLabel(panel, side, m_spec.nameFamily);
        labels << user << valueLabel(panel, side + QStringLiteral("rate"), QStringLiteral("正确率:"))
               << valueLabel(panel, side + QStringLiteral("rightnum"), QStringLiteral("正确数:"))
               << valueLabel(panel, side + QStringLiteral("answertime"), QStringLiteral("答题用时:"))
               << valueLabel(panel, side + QStringLiteral("pkcore"), QStringLiteral("得分:"));
        const QList<int>& x = m_spec.figureX;
        if (x.size() == 4) {
            // The four figures start at fixed places: each label reaches to where the next begins.
            row->setSpacing(0);
            // The name label takes the room between the heading and the first figure, so rate
            // starts at x[0]; each following label spans to the next start, and the score label
            // keeps its natural width. With figureX {152, 343, 504, 713}, rate is 191 px wide,
            // right count 161 and answer time 209.
            labels[1]->setFixedWidth(x[0] - kLeft - labels[0]->sizeHint().width());
            for (int i = 0; i < 3; ++i)
                labels[2 + i]->setFixedWidth(x[i + 1] - x[i]);
            for (QLabel* l : labels) {
                setTextColour(l, c);
                row->addWidget(l);
            }
            row->addStretch(1);
            return;
        }
        for (QLabel* l : labels) {
            setTextColour(l, c);
            row->addWidget(l);
            row->addSpacing(10);
        }
        row->addStretch(1);
    };

    RzPanel2 = panel(this, QStringLiteral("RzPanel2"), QStringLiteral("红方信息"), m_spec.barHeight);
    infoRow(RzPanel2, QStringLiteral("红方:"), QStringLiteral("Label3"), QStringLiteral("senduser"), Qt::red);
    Panel_send = panel(this, QStringLiteral("Panel_send"), QStringLiteral("红方答案"), m_spec.sendPanelHeight);
    StringGrid1 = makeGrid(Panel_send, QStringLiteral("StringGrid1"), QStringLiteral("红方答案表格"));

    RzPanel1 = panel(this, QStringLiteral("RzPanel1"), QStringLiteral("蓝方信息"), m_spec.barHeight);
    infoRow(RzPanel1, QStringLiteral("蓝方:"), QStringLiteral("Label7"), QStringLiteral("acceptuser"), Qt::blue);
    Panel_answer = panel(this, QStringLiteral("Panel_answer"), QStringLiteral("蓝方答案"), m_spec.answerPanelHeight);
    StringGrid2 = makeGrid(Panel_answer, QStringLiteral("StringGrid2"), QStringLiteral("蓝方答案表格"));

    RzPanel3 = panel(this, QStringLiteral("RzPanel3"), QStringLiteral("对战信息"), m_spec.bottomHeight);
    // Two lines: the limits and times above, platforms and id below, the outcome at the right.
    QLabel* dzid = nullptr;
    // bottomGrid places the bottomItems labels and returns the id label through dzid, which the
    // base window is given; the outcome label is made apart from the grid.
    QGridLayout* bottom = result_panels::bottomGrid(RzPanel3, m_spec.bottomItems, 6, &dzid);
    setDzidLabel(dzid);
    QLabel* won = result_panels::outcomeLabel(RzPanel3, m_spec.outcomeFamily);
    setWonLabel(won);
    if (m_spec.platformX > 0) {
        // The grid ends before the platforms; they and the outcome stand at fixed places.
        bottom->setContentsMargins(6, 2, m_spec.size.width() - m_spec.platformX + 6, 2);
        const int line = m_spec.bottomHeight / 2;
        int row = 0;
        for (const char* member : {"pt", "accept_pt"}) {
            // The platform labels stay children of the bar after leaving the layout, so their
            // fixed geometry holds; with bottomHeight 49 each line is 24 px, placing pt at y 0 and
            // accept_pt at y 24.
            auto* l = RzPanel3->findChild<QLabel*>(QLatin1String(member), Qt::FindDirectChildrenOnly);
            bottom->removeWidget(l);
            l->setGeometry(m_spec.platformX, row++ * line, 150, line);
        }
        won->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        won->setGeometry(m_spec.size.width() - 96, 0, 90, m_spec.bottomHeight);
    } else {
        // Column 4 takes the spare width, pushing the outcome in column 5, which spans both lines,
        // to the right edge.
        bottom->setColumnStretch(4, 1);
        bottom->addWidget(won, 0, 5, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    }

    outer->addWidget(RzPanel2);
    outer->addWidget(Panel_send);
    outer->addWidget(RzPanel1);
    outer->addWidget(Panel_answer);
    outer->addWidget(RzPanel3);
    // The stretch keeps the panels packed at the top when the window is taller than their heights
    // add up to.
    outer->addStretch(1);
}

DigitResultWindow::~DigitResultWindow() = default;

QTableWidget* DigitResultWindow::makeGrid(QWidget* panel, const QString& name, const QString& accessible)
{
    auto* grid = new QTableWidget(m_spec.rows, m_spec.columns + 1, panel);
    grid->setObjectName(name);
    grid->setAccessibleName(accessible);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    // A minimum section size of 1 lets small spec sizes such as 15 px rows take effect instead of
    // being raised to the header's default minimum.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setDefaultSectionSize(m_spec.columnWidth);
    grid->verticalHeader()->setDefaultSectionSize(m_spec.rowHeight);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setShowGrid(true);
    QFont f = grid->font();
    f.setPixelSize(m_spec.fontPixels);
    grid->setFont(f);
    grid->setItemDelegate(new ResultCellDelegate(m_spec.rightTextRaise, m_spec.wrongTextRaise, grid));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

void DigitResultWindow::fill(QTableWidget* grid, const QString& answer, const QString* content, int count)
{
    const int columns = m_spec.columns;
    // With a count, only the first count items reach the grid: count 3 and answer "1|2|3|4" show
    // "1|2|3" and leave the fourth cell empty.
    const QString shown =
        count >= 0 ? numbers_codec::splitContent(answer).mid(0, count).join(QLatin1Char('|')) : answer;
    numbers_codec::Grid cells = numbers_codec::resultGrid(shown, columns, m_spec.rows);
    numbers_codec::ResultMarking how;
    if (m_spec.markOnlyAnswered)
        how.answerItems = int(numbers_codec::splitContent(answer).size());
    if (count >= 0)
        how.firstN = count;
    if (content) // without it the answer shows unmarked
        numbers_codec::markResult(cells, *content, columns, how);
    grid->setColumnWidth(columns, m_spec.labelColumnWidth);
    grid->clearContents();
    for (int r = 0; r < m_spec.rows; ++r) {
        // Row labels count from 1, e.g. prefix "R" gives R1 to R5 for five rows.
        grid->setItem(r, columns, new QTableWidgetItem(m_spec.rowLabelPrefix + QString::number(r + 1)));
        for (int c = 0; c < columns; ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    }
}

QList<QWidget*> DigitResultWindow::infoPanels() const
{
    return {RzPanel1, RzPanel2, RzPanel3};
}

void DigitResultWindow::showAnswers(const nlohmann::json& data)
{
    // Each grid is filled as soon as its answer is read, then both are marked: a record that
    // lacks a member keeps what was shown before the failure.
    const int count = m_spec.firstNumItems ? int(readInteger(memberText(data, "num"))) : -1;
    const QString send = memberText(data, "senduseranswerdata");
    fill(StringGrid1, send, nullptr, count);
    const QString accept = memberText(data, "acceptuseranswerdata");
    fill(StringGrid2, accept, nullptr, count);
    const QString content = memberText(data, "data");
    fill(StringGrid1, send, &content, count);
    fill(StringGrid2, accept, &content, count);
}
