/*
 * Lays out the shared frame of the two-sided duel result windows at a fixed size. A top panel
 * holds each side's heading, name and four figures, with the emblem centred over it. A middle
 * answer area holds the subclass's grids, and a bottom panel holds duel information and the
 * winner. Without a Placement, grid layouts arrange the labels. With one, place() positions each
 * label by object name and adjusts its font. The labels are named after record members such as
 * "senduser" and "pktime". The won and dzid labels are handed on through setWonLabel and
 * setDzidLabel.
 */
#include "duel_result_window.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "result_labels.h"

namespace {

// The answer area gets whatever height is left: for a 1004×648 window that is 648 − 72 − 49 = 527
// px.
constexpr int kTopHeight = 72;
constexpr int kBottomHeight = 49;

void colour(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The emblem: two crossed halves, red and blue, under a gold ring.
QPixmap emblem(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is inset 18 px at the sides and 6 px at the top and bottom. Pie angles are in 1/16
    // degree, so the span from 90° to 270° is the left half (red) and the rest is blue.
    const QRectF ring = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(18, 6, -18, -6);
    p.setPen(QPen(QColor(212, 175, 55), 4));
    p.setBrush(Qt::red);
    p.drawPie(ring, 90 * 16, 180 * 16);
    p.setBrush(Qt::blue);
    p.drawPie(ring, 270 * 16, 180 * 16);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(ring, Qt::AlignCenter, QStringLiteral("VS"));
    return pixmap;
}

} // namespace

DuelResultWindow::DuelResultWindow(const QString& caption, const QSize& size, QWidget* parent, FetchMode mode,
                                   const Placement* placement)
    : ResultWindow(parent, mode)
{
    setWindowTitle(caption);
    setAccessibleName(caption);
    setFixedSize(size);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAccessibleName(QStringLiteral("双方成绩"));
    RzPanel1->setGeometry(0, 0, size.width(), kTopHeight);
    // With fixed places no grid: place() puts each label.
    QGridLayout* top = placement ? nullptr : new QGridLayout(RzPanel1);
    if (top) {
        top->setContentsMargins(8, 4, 8, 4);
        top->setVerticalSpacing(2);
        // Column 4 stays empty under the emblem and is 105 px wide plus 16 px of margin.
        top->setColumnMinimumWidth(4, 105 + 16);
    }
    buildSide(top, true);
    buildSide(top, false);
    Image1 = new QLabel(RzPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("对战徽标"));
    // The emblem is centred horizontally: for width 1004, x = (1004 − 105) / 2 = 449.
    Image1->setGeometry((size.width() - 105) / 2, 0, 105, 85);
    Image1->setPixmap(emblem(Image1->size()));
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    m_answers = new QWidget(this);
    m_answers->setObjectName(QStringLiteral("answerArea"));
    m_answers->setAccessibleName(QStringLiteral("双方答案"));
    m_answers->setGeometry(0, kTopHeight, size.width(), size.height() - kTopHeight - kBottomHeight);

    RzPanel2 = new QFrame(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setAccessibleName(QStringLiteral("对战信息"));
    RzPanel2->setGeometry(0, size.height() - kBottomHeight, size.width(), kBottomHeight);
    buildBottom(placement);
    if (placement)
        place(*placement);
    // This keeps the emblem painted above any top-panel label it overlaps after placing.
    Image1->raise();
}

void DuelResultWindow::place(const Placement& placement)
{
    for (const Place& p : placement.places) {
        // A place whose name matches no label is skipped.
        auto* label = findChild<QLabel*>(QString::fromLatin1(p.name));
        if (!label)
            continue;
        const bool name = label->objectName() == QLatin1String("senduser") ||
                          label->objectName() == QLatin1String("acceptuser"); // keep their 20 px
        // Top-panel labels take topPixelSize only when it is positive, and never the emblem or the
        // two user names.
        if (label->parentWidget() == RzPanel1 && label != Image1 && !name && placement.topPixelSize > 0) {
            QFont f = label->font();
            f.setPixelSize(placement.topPixelSize);
            label->setFont(f);
        }
        if (label->parentWidget() == RzPanel2 && label != wonLabel()) {
            // The times need their whole text within the room to the next label.
            QFont f = label->font();
            f.setStretch(QFont::SemiCondensed);
            label->setFont(f);
        }
        // x, y and width come from the place. The height is 85 for the emblem and each other
        // label's size hint.
        label->setGeometry(p.x, p.y, p.width, label == Image1 ? 85 : label->sizeHint().height());
    }
}

void DuelResultWindow::buildSide(QGridLayout* top, bool sender)
{
    using namespace result_labels;
    // This is the name prefix for the side's labels; the figures become, for example,
    // "senduserrate" and "acceptuserpkcore".
    const QString side = sender ? QStringLiteral("senduser") : QStringLiteral("acceptuser");
    const QColor c = sender ? QColor(Qt::red) : QColor(Qt::blue);
    // Left of the emblem's column (4) for the sender, right of it for the acceptor; the
    // labels stay direct children of the panel, where the label rule finds them.
    const int first = sender ? 0 : 5;
    QLabel* heading = headingLabel(RzPanel1, sender ? QStringLiteral("Label1") : QStringLiteral("Label2"),
                                   sender ? QStringLiteral("红方:") : QStringLiteral("蓝方:"));
    QLabel* user = valueLabel(RzPanel1, side, QString());
    QFont bold(QStringLiteral("宋体"));
    bold.setBold(true);
    bold.setPixelSize(20);
    user->setFont(bold);
    QLabel* figures[] = {valueLabel(RzPanel1, side + QStringLiteral("rate"), QStringLiteral("正确率:")),
                         valueLabel(RzPanel1, side + QStringLiteral("rightnum"), QStringLiteral("正确数:")),
                         valueLabel(RzPanel1, side + QStringLiteral("answertime"), QStringLiteral("答题用时:")),
                         valueLabel(RzPanel1, side + QStringLiteral("pkcore"), QStringLiteral("得分:"))};
    if (top) {
        top->addWidget(heading, 0, first);
        // The name spans three columns of row 0, and the four figures fill row 1 from the first
        // column. For the acceptor these are columns 5 to 8, right of the emblem's column 4.
        top->addWidget(user, 0, first + 1, 1, 3);
        for (int i = 0; i < 4; ++i)
            top->addWidget(figures[i], 1, first + i);
    }
    for (QLabel* l : {heading, user})
        colour(l, c);
    for (QLabel* l : figures)
        colour(l, c);
}

void DuelResultWindow::buildBottom(const Placement* placement)
{
    using namespace result_labels;
    QGridLayout* grid = placement ? nullptr : new QGridLayout(RzPanel2);
    if (grid) {
        grid->setContentsMargins(8, 2, 8, 2);
        grid->setVerticalSpacing(0);
        grid->setHorizontalSpacing(14);
    }
    struct Info
    {
        const char* member;
        const char* caption;
        int row, col;
    };
    const Info infos[] = {{"pktime", "记忆时限:", 0, 0},
                          {"mmtime", "答题时限:", 0, 1},
                          {"create_at", "挑战创建时间:", 0, 2},
                          {"success_at", "挑战完成时间:", 0, 3},
                          {"pt", "挑战平台:", 1, 0},
                          {"accept_pt", nullptr, 1, 1},
                          {"dzid", "对战ID:", 1, 2}};
    for (const Info& info : infos) {
        // Only accept_pt has no fixed caption: it takes the placement's caption when a placement
        // is given, otherwise "应战平台:".
        const QString caption = info.caption ? QString::fromUtf8(info.caption)
                                : placement  ? placement->acceptPtCaption
                                             : QStringLiteral("应战平台:");
        QLabel* l = valueLabel(RzPanel2, QString::fromLatin1(info.member), caption);
        QFont f = l->font();
        f.setPixelSize(14);
        l->setFont(f);
        // The platform labels take the side colours: the sender's in red and the acceptor's in
        // blue.
        if (QLatin1String(info.member) == QLatin1String("pt"))
            colour(l, Qt::red);
        else if (QLatin1String(info.member) == QLatin1String("accept_pt"))
            colour(l, Qt::blue);
        else if (QLatin1String(info.member) == QLatin1String("dzid"))
            setDzidLabel(l);
        if (grid)
            grid->addWidget(l, info.row, info.col);
    }
    QLabel* won = valueLabel(RzPanel2, QStringLiteral("won"), QString());
    won->setAccessibleName(QStringLiteral("结果"));
    QFont big(QStringLiteral("华文行楷"));
    big.setPixelSize(29);
    won->setFont(big);
    colour(won, Qt::magenta);
    setWonLabel(won);
    if (grid) {
        // Column 4 stretches, pushing the winner label, which spans both rows, to the right edge.
        grid->setColumnStretch(4, 1);
        grid->addWidget(won, 0, 5, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

QList<QWidget*> DuelResultWindow::infoPanels() const
{
    // Only the top and bottom panels are returned; the answer area is not among them.
    return {RzPanel1, RzPanel2};
}
