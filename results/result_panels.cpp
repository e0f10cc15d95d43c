#include "result_panels.h"

#include <QFont>
#include <QFrame>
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
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLabel* outcomeLabel(QWidget* panel, const QString& family)
{
    QLabel* won = result_labels::valueLabel(panel, QStringLiteral("won"), QString());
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
