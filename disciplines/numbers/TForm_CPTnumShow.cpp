#include "TForm_CPTnumShow.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "numbers_codec.h"
#include "marked_cell_delegate.h"
#include "result_labels.h"
#include "server_access.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 5;

QFrame* makePanel(QWidget* parent, const QString& name, const QString& accessible, int height)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setAccessibleName(accessible);
    p->setFixedHeight(height);
    return p;
}

void colour(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

QString memberText(const nlohmann::json& data, const char* name)
{
    return TMyFun::JsonGetValueByObject(data, QString::fromLatin1(name), true);
}

} // namespace

TForm_CPTnumShow::TForm_CPTnumShow(QWidget* parent) : ResultWindow(parent)
{
    using namespace result_labels;
    setObjectName(QStringLiteral("Form_CPTnumShow"));
    setWindowTitle(QStringLiteral("快速数字记忆对战"));
    setAccessibleName(QStringLiteral("快速数字记忆对战"));
    setFixedSize(838, 387);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto infoRow = [](QFrame* panel, const QString& heading, const QString& headingName, const QString& side,
                      const QColor& c) {
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(6, 0, 6, 0);
        QList<QLabel*> labels;
        labels << headingLabel(panel, headingName, heading);
        QLabel* user = valueLabel(panel, side, QString());
        QFont bold = user->font();
        bold.setBold(true);
        bold.setPixelSize(20);
        user->setFont(bold);
        labels << user << valueLabel(panel, side + QStringLiteral("rate"), QStringLiteral("正确率:"))
               << valueLabel(panel, side + QStringLiteral("rightnum"), QStringLiteral("正确数:"))
               << valueLabel(panel, side + QStringLiteral("answertime"), QStringLiteral("答题用时:"))
               << valueLabel(panel, side + QStringLiteral("pkcore"), QStringLiteral("得分:"));
        for (QLabel* l : labels) {
            colour(l, c);
            row->addWidget(l);
            row->addSpacing(10);
        }
        row->addStretch(1);
    };

    RzPanel2 = makePanel(this, QStringLiteral("RzPanel2"), QStringLiteral("红方信息"), 33);
    infoRow(RzPanel2, QStringLiteral("红方:"), QStringLiteral("Label3"), QStringLiteral("senduser"), Qt::red);
    Panel_send = makePanel(this, QStringLiteral("Panel_send"), QStringLiteral("红方答案"), 136);
    StringGrid1 = makeGrid(Panel_send, QStringLiteral("StringGrid1"), QStringLiteral("红方答案表格"));

    RzPanel1 = makePanel(this, QStringLiteral("RzPanel1"), QStringLiteral("蓝方信息"), 33);
    infoRow(RzPanel1, QStringLiteral("蓝方:"), QStringLiteral("Label7"), QStringLiteral("acceptuser"), Qt::blue);
    Panel_answer = makePanel(this, QStringLiteral("Panel_answer"), QStringLiteral("蓝方答案"), 135);
    StringGrid2 = makeGrid(Panel_answer, QStringLiteral("StringGrid2"), QStringLiteral("蓝方答案表格"));

    RzPanel3 = makePanel(this, QStringLiteral("RzPanel3"), QStringLiteral("对战信息"), 49);
    // Two lines: the limits and times above, platforms and id below, the outcome at the right.
    auto* bottom = new QGridLayout(RzPanel3);
    bottom->setContentsMargins(6, 2, 6, 2);
    bottom->setVerticalSpacing(0);
    bottom->setHorizontalSpacing(14);
    struct Info
    {
        const char* member;
        const char* caption;
        int row, col;
    };
    const Info infos[] = {{"pktime", "记忆时限:", 0, 0},    {"mmtime", "答题时限:", 0, 1},
                          {"create_at", "创建时间:", 0, 2}, {"success_at", "完成时间:", 0, 3},
                          {"pt", "挑战平台:", 1, 0},        {"accept_pt", "应战平台:", 1, 1},
                          {"dzid", "对战ID:", 1, 2}};
    for (const Info& info : infos) {
        QLabel* l = valueLabel(RzPanel3, QString::fromLatin1(info.member), QString::fromUtf8(info.caption));
        if (QLatin1String(info.member) == QLatin1String("pt"))
            colour(l, Qt::red);
        else if (QLatin1String(info.member) == QLatin1String("accept_pt"))
            colour(l, Qt::blue);
        else if (QLatin1String(info.member) == QLatin1String("dzid"))
            setDzidLabel(l);
        bottom->addWidget(l, info.row, info.col);
    }
    bottom->setColumnStretch(4, 1);
    QLabel* won = valueLabel(RzPanel3, QStringLiteral("won"), QString());
    won->setAccessibleName(QStringLiteral("结果"));
    QFont big = won->font();
    big.setPixelSize(29);
    won->setFont(big);
    colour(won, Qt::magenta);
    setWonLabel(won);
    bottom->addWidget(won, 0, 5, 2, 1, Qt::AlignRight | Qt::AlignVCenter);

    outer->addWidget(RzPanel2);
    outer->addWidget(Panel_send);
    outer->addWidget(RzPanel1);
    outer->addWidget(Panel_answer);
    outer->addWidget(RzPanel3);
    outer->addStretch(1);

    finishCreate();
}

TForm_CPTnumShow::~TForm_CPTnumShow() = default;

TForm_CPTnumShow* TForm_CPTnumShow::latest()
{
    return inSlot<TForm_CPTnumShow>();
}

QTableWidget* TForm_CPTnumShow::makeGrid(QWidget* panel, const QString& name, const QString& accessible)
{
    auto* grid = new QTableWidget(kRows, kColumns + 1, panel);
    grid->setObjectName(name);
    grid->setAccessibleName(accessible);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setDefaultSectionSize(19);
    grid->verticalHeader()->setDefaultSectionSize(23);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setShowGrid(true);
    QFont f = grid->font();
    f.setPixelSize(16);
    grid->setFont(f);
    // Every cell is marked: wrong where the codec put its "/", right elsewhere (row labels too).
    grid->setItemDelegate(new MarkedCellDelegate(
        [](const QModelIndex& index) -> std::optional<MarkColour> {
            return numbers_codec::resultCellIsWrong(index.data().toString()) ? MarkColour::Wrong : MarkColour::Right;
        },
        grid));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

void TForm_CPTnumShow::fill(QTableWidget* grid, const QString& answer, const QString& content)
{
    numbers_codec::Grid cells = numbers_codec::resultGrid(answer, kColumns, kRows);
    numbers_codec::markResult(cells, content, kColumns);
    grid->setColumnWidth(kColumns, 25);
    grid->clearContents();
    for (int r = 0; r < kRows; ++r) {
        grid->setItem(r, kColumns, new QTableWidgetItem(QStringLiteral("R") + QString::number(r + 1)));
        for (int c = 0; c < kColumns; ++c)
            grid->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    }
}

QList<QWidget*> TForm_CPTnumShow::infoPanels() const
{
    return {RzPanel1, RzPanel2, RzPanel3};
}

void TForm_CPTnumShow::showAnswers(const nlohmann::json& data)
{
    const QString content = memberText(data, "data");
    const QString send = memberText(data, "senduseranswerdata");
    const QString accept = memberText(data, "acceptuseranswerdata");
    fill(StringGrid1, send, content);
    fill(StringGrid2, accept, content);
}
