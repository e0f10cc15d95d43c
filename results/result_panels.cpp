/*
 * Builds the shared widgets of the result-window bars: fixed-height frames, coloured and sized
 * value labels, and a grid of bottom-bar value labels. Every label here comes from
 * result_labels::valueLabel, so the record later fills it by member name.
 */
#include "result_panels.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include "result_labels.h"

namespace result_panels {

QFrame* panel(QWidget* parent, const QString& name, const QString& accessible, int height)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setAccessibleName(accessible);
    p->setFixedHeight(height);
    return p;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // Only WindowText changes in the label's palette copy.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLabel* userLabel(QWidget* panel, const QString& member, const QString& family)
{
    QLabel* user = result_labels::valueLabel(panel, member, QString());
    QFont bold = user->font();
    // An empty family keeps the inherited font family; only weight and size are forced.
    if (!family.isEmpty())
        bold.setFamily(family);
    bold.setBold(true);
    bold.setPixelSize(20);
    user->setFont(bold);
    return user;
}

QGridLayout* bottomGrid(QFrame* panel, const QList<BottomItem>& items, int sideMargin, QLabel** dzid)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(sideMargin, 2, sideMargin, 2);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(14);
    for (const BottomItem& item : items) {
        QLabel* l = result_labels::valueLabel(panel, QString::fromLatin1(item.member), QString::fromUtf8(item.caption));
        // Members are matched by exact Latin-1 text; with several "dzid" items the last one is
        // handed back, and none when dzid is null.
        if (QLatin1String(item.member) == QLatin1String("pt"))
            setTextColour(l, Qt::red);
        else if (QLatin1String(item.member) == QLatin1String("accept_pt"))
            setTextColour(l, Qt::blue);
        else if (QLatin1String(item.member) == QLatin1String("dzid") && dzid)
            *dzid = l;
        grid->addWidget(l, item.row, item.col);
    }
    return grid;
}

QLabel* outcomeLabel(QWidget* panel, const QString& family)
{
    QLabel* won = result_labels::valueLabel(panel, QStringLiteral("won"), QString());
    // The empty caption would leave "won" as the accessible name, so a readable one replaces it.
    won->setAccessibleName(QStringLiteral("结果"));
    QFont big = won->font();
    if (!family.isEmpty())
        big.setFamily(family);
    big.setPixelSize(29);
    won->setFont(big);
    setTextColour(won, Qt::magenta);
    return won;
}

} // namespace result_panels
