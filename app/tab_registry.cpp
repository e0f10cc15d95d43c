/*
 * Keeps per-page factories and the windows they made, creating a page's window on its first show
 * and embedding it in the page. Windows are held through QPointer, so a window that has been
 * deleted reads as absent and the next show calls the factory again.
 */
#include "tab_registry.h"

#include <QLayout>
#include <QVBoxLayout>

void TabRegistry::add(int page, Factory factory)
{
    // Adding a factory again for a page replaces the earlier one.
    m_factories[page] = std::move(factory);
}

bool TabRegistry::has(int page) const
{
    return m_factories.count(page) != 0;
}

QWidget* TabRegistry::window(int page) const
{
    const auto it = m_windows.find(page);
    return it == m_windows.end() ? nullptr : it->second.data();
}

QWidget* TabRegistry::show(int page, QWidget* tabPage)
{
    QWidget* w = window(page);
    if (!w) {
        const auto it = m_factories.find(page);
        if (it == m_factories.end() || !it->second)
            return nullptr;
        w = it->second();
        if (!w)
            return nullptr;
        m_windows[page] = w;
    }
    if (w->parentWidget() != tabPage) {
        // A top-level window becomes a borderless child filling the page.
        w->setParent(tabPage, Qt::Widget);
        QLayout* layout = tabPage->layout();
        if (!layout) {
            layout = new QVBoxLayout(tabPage);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(w);
    }
    w->show();
    return w;
}
