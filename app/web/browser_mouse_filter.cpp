/*
 * An application-wide event filter that swallows right-button presses, releases and double clicks,
 * and context-menu events, aimed at one browser widget or any widget inside it, counting each one
 * it swallows. The filter is a child of the browser. Its destructor removes it from the
 * application, but only while an application object still exists.
 */
#include "browser_mouse_filter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

BrowserMouseFilter::BrowserMouseFilter(QWidget* browser) : QObject(browser), m_browser(browser)
{
    QCoreApplication::instance()->installEventFilter(this);
}

BrowserMouseFilter::~BrowserMouseFilter()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool BrowserMouseFilter::eventFilter(QObject* watched, QEvent* event)
{
    bool rightButton = false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        rightButton = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        rightButton = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        break;
    default:
        break;
    }
    if (!rightButton || !m_browser || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target != m_browser && !m_browser->isAncestorOf(target))
        return false;
    ++m_swallowed;
    return true;
}
