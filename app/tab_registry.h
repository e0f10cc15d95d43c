#pragma once

#include <functional>
#include <map>

#include <QPointer>
#include <QWidget>

// Which window each tab of the main window hosts, created on the tab's first showing.
//
//   registry.add(1, [] { return new TForm_CPTnumberMemory; });   // no owner
//   registry.show(1, tabPage);   // first time: creates, embeds borderless filling the page
//   registry.show(1, tabPage);   // later: shows the same window again
class TabRegistry
{
public:
    using Factory = std::function<QWidget*()>;

    void add(int page, Factory factory);
    bool has(int page) const;

    // The page's window, created and embedded on the first call; nullptr when the page has no
    // window.
    QWidget* show(int page, QWidget* tabPage);

    // The window already created for the page, if any.
    QWidget* window(int page) const;

private:
    std::map<int, Factory> m_factories;
    std::map<int, QPointer<QWidget>> m_windows;
};
