/*
 * Gives marked tool-bar actions' buttons an accessible interface whose Toggle or Press action
 * clicks the button. mark() installs the factory and sets a property on the action. The factory
 * answers only for QToolButton objects whose default action carries that property, and returns
 * nullptr for everything else so Qt falls back to its own interfaces.
 */
#include "clicking_item_accessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QToolButton>

namespace clicking_item_accessible {
namespace {

const char* const markProperty = "kelvraClickOnAccessibleAction";

class ClickingItem : public QAccessibleWidget
{
public:
    // A checkable button is reported with the radio-button role, any other as a plain button.
    explicit ClickingItem(QToolButton* button)
        : QAccessibleWidget(button, button->isCheckable() ? QAccessible::RadioButton : QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    // Other action names go to the base class; a disabled button ignores Toggle and Press just as
    // it ignores the mouse.
    void doAction(const QString& name) override
    {
        if (name != toggleAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (widget()->isEnabled())
            button()->click(); // the same path as the mouse: the action is triggered
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QToolButton"))
        return nullptr;
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || !button->defaultAction() || !button->defaultAction()->property(markProperty).toBool())
        return nullptr;
    return new ClickingItem(button);
}

} // namespace

void mark(QAction* item)
{
    // The static's initialiser runs once, so the factory is installed on the first mark() only.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
    item->setProperty(markProperty, true);
}

} // namespace clicking_item_accessible
