#include "TForm_CPTListenShow.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "look.h"
#include "marked_cell_delegate.h"
#include "match_exchange.h"
#include "result_labels.h"
#include "server_access.h"
#include "spoken_codec.h"

namespace {

using spoken_codec::kColumns;
using spoken_codec::kResultRows;
constexpr int kWidth = 827;

// Panels from the top: red bar, sender's digits, blue bar, acceptor's digits, bottom bar.
constexpr int kBar = 24;
constexpr int kSendHeight = 173;
constexpr int kAnswerHeight = 172;
constexpr int kBottom = 49;
// Left edges of the heading and the five figures of a player's bar.
constexpr int kBarLefts[] = {9, 53, 152, 343, 504, 713};

QFrame* panel(QWidget* parent, const QString& name, const QString& accessible, int top, int height)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setAccessibleName(accessible);
    p->setGeometry(0, top, kWidth, height);
    return p;
}

void colour(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// A player's bar: heading, name (bold 20-pixel 宋体) and the four figures, in the side's colour.
void playerBar(QFrame* bar, const QString& headingName, const QString& heading, const QString& side, const QColor& c)
{
    QList<QLabel*> labels;
    labels << result_labels::headingLabel(bar, headingName, heading);
    QLabel* user = result_labels::valueLabel(bar, side, QString());
    QFont name(kelvra::look::songtiFamily());
    name.setBold(true);
    name.setPixelSize(20);
    user->setFont(name);
    labels << user << result_labels::valueLabel(bar, side + QStringLiteral("rate"), QStringLiteral("正确率:"))
           << result_labels::valueLabel(bar, side + QStringLiteral("rightnum"), QStringLiteral("正确数:"))
           << result_labels::valueLabel(bar, side + QStringLiteral("answertime"), QStringLiteral("答题用时:"))
           << result_labels::valueLabel(bar, side + QStringLiteral("pkcore"), QStringLiteral("得分:"));
    for (int i = 0; i < labels.size(); ++i) {
        const int right = i + 1 < labels.size() ? kBarLefts[i + 1] : kWidth;
        labels[i]->setGeometry(kBarLefts[i], 0, right - kBarLefts[i] - 4, kBar);
        colour(labels[i], c);
    }
}

QTableWidget* answerGrid(QFrame* panel, const QString& name, const QString& accessible)
{
    auto* grid = new QTableWidget(kResultRows, kColumns + 1, panel);
    grid->setObjectName(name);
    grid->setAccessibleName(accessible);
    grid->setGeometry(0, 0, panel->width(), panel->height());
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setDefaultSectionSize(25);
    grid->verticalHeader()->setDefaultSectionSize(15);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setShowGrid(true);
    QFont f = grid->font();
    f.setPixelSize(14);
    grid->setFont(f);
    // Every cell, the row labels too: wrong where the marking put its "/", right elsewhere.
    grid->setItemDelegate(new MarkedCellDelegate(
        [](const QModelIndex& index) -> std::optional<MarkColour> {
            return numbers_codec::resultCellIsWrong(index.data().toString()) ? MarkColour::Wrong : MarkColour::Right;
        },
        grid));
    return grid;
}

} // namespace

TForm_CPTListenShow::TForm_CPTListenShow(QWidget* parent) : ResultWindow(parent)
{
    setObjectName(QStringLiteral("Form_CPTListenShow"));
    setWindowTitle(QStringLiteral("听记数字对战"));
    setAccessibleName(QStringLiteral("听记数字对战"));
    setFixedSize(kWidth, 445);

    int top = 0;
    RzPanel2 = panel(this, QStringLiteral("RzPanel2"), QStringLiteral("红方信息"), top, kBar);
    playerBar(RzPanel2, QStringLiteral("Label3"), QStringLiteral("红方:"), QStringLiteral("senduser"), Qt::red);
    top += kBar;
    Panel_send = panel(this, QStringLiteral("Panel_send"), QStringLiteral("红方答案"), top, kSendHeight);
    StringGrid1 = answerGrid(Panel_send, QStringLiteral("StringGrid1"), QStringLiteral("红方答案表格"));
    top += kSendHeight;
    RzPanel1 = panel(this, QStringLiteral("RzPanel1"), QStringLiteral("蓝方信息"), top, kBar);
    playerBar(RzPanel1, QStringLiteral("Label7"), QStringLiteral("蓝方:"), QStringLiteral("acceptuser"), Qt::blue);
    top += kBar;
    Panel_answer = panel(this, QStringLiteral("Panel_answer"), QStringLiteral("蓝方答案"), top, kAnswerHeight);
    StringGrid2 = answerGrid(Panel_answer, QStringLiteral("StringGrid2"), QStringLiteral("蓝方答案表格"));
    top += kAnswerHeight;
    RzPanel3 = panel(this, QStringLiteral("RzPanel3"), QStringLiteral("对战信息"), top, kBottom);

    // Bottom bar: limits, times and the sender's platform above, the id and the acceptor's
    // platform below, the outcome at the right.
    struct Info
    {
        const char* member;
        const char* caption;
        int left, line, width;
    };
    const Info infos[] = {{"pktime", "记忆时限:", 4, 0, 108},      {"mmtime", "答题时限:", 114, 0, 100},
                          {"create_at", "创建时间:", 216, 0, 190}, {"success_at", "完成时间:", 408, 0, 190},
                          {"pt", "挑战平台:", 600, 0, 110},        {"dzid", "对战ID:", 4, 1, 200},
                          {"accept_pt", "应战平台:", 216, 1, 190}};
    for (const Info& info : infos) {
        QLabel* l =
            result_labels::valueLabel(RzPanel3, QString::fromLatin1(info.member), QString::fromUtf8(info.caption));
        l->setGeometry(info.left, 2 + info.line * 22, info.width, 20);
        const QLatin1String member(info.member);
        if (member == QLatin1String("pt"))
            colour(l, Qt::red);
        else if (member == QLatin1String("accept_pt"))
            colour(l, Qt::blue);
        else if (member == QLatin1String("dzid"))
            setDzidLabel(l);
    }
    QLabel* won = result_labels::valueLabel(RzPanel3, QStringLiteral("won"), QString());
    won->setAccessibleName(QStringLiteral("结果"));
    QFont big(kelvra::look::xingkaiFamily());
    big.setPixelSize(29);
    won->setFont(big);
    colour(won, Qt::magenta);
    won->setGeometry(712, 4, kWidth - 716, kBottom - 8);
    setWonLabel(won);

    finishCreate();
}

TForm_CPTListenShow::~TForm_CPTListenShow() = default;

TForm_CPTListenShow* TForm_CPTListenShow::latest()
{
    return inSlot<TForm_CPTListenShow>();
}

QList<QWidget*> TForm_CPTListenShow::infoPanels() const
{
    return {RzPanel1, RzPanel2, RzPanel3};
}

void TForm_CPTListenShow::fill(QTableWidget* grid, const QString& answer, const QString& content, int count)
{
    const spoken_codec::Grid cells = spoken_codec::resultGrid(answer, content, count);
    grid->setColumnWidth(kColumns, 50);
    grid->clearContents();
    for (int r = 0; r < kResultRows; ++r) {
        grid->setItem(r, kColumns, new QTableWidgetItem(QStringLiteral("Row") + QString::number(r + 1)));
        for (int c = 0; c < kColumns; ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    }
}

void TForm_CPTListenShow::showAnswers(const nlohmann::json& data)
{
    auto member = [&data](const char* name) {
        return TMyFun::JsonGetValueByObject(data, QString::fromLatin1(name), true);
    };
    const int count = int(readInteger(member("num")));
    const QString content = member("data");
    fill(StringGrid1, member("senduseranswerdata"), content, count);
    fill(StringGrid2, member("acceptuseranswerdata"), content, count);
}
