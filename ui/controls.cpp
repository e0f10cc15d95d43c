#include "controls.h"

#include <QLabel>
#include <QPushButton>

namespace controls {

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}

QLabel* label(const QString& name, const QString& caption, QWidget* parent, const QString& accessible)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setAccessibleName(accessible.isEmpty() ? caption : accessible);
    return l;
}

QLabel* liveLabel(const QString& name, const QString& text, QWidget* parent, const QString& role)
{
    // No fixed accessible name: a label without one is read by its current text.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAccessibleDescription(role);
    return l;
}

} // namespace controls
