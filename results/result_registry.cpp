/*
 * Keeps a list of record types with their window classes, factories and captions, and opens the
 * matching window through its class's slot.
 */
#include "result_registry.h"

#include "result_window.h"

ResultWindowRegistry& ResultWindowRegistry::instance()
{
    static ResultWindowRegistry registry;
    return registry;
}

void ResultWindowRegistry::add(const QString& type, const QMetaObject& cls, Factory make, const QString& caption)
{
    // Lookup is linear by exact type text; a repeated type is overwritten in place.
    for (Entry& e : m_entries) {
        if (e.type == type) {
            e = {type, &cls, std::move(make), caption};
            return;
        }
    }
    m_entries.push_back({type, &cls, std::move(make), caption});
}

const ResultWindowRegistry::Entry* ResultWindowRegistry::find(const QString& type) const
{
    for (const Entry& e : m_entries)
        if (e.type == type)
            return &e;
    return nullptr;
}

bool ResultWindowRegistry::knows(const QString& type) const
{
    return find(type) != nullptr;
}

ResultWindow* ResultWindowRegistry::open(const QString& type, const QString& dzid, QWidget* owner)
{
    const Entry* entry = find(type);
    if (!entry)
        return nullptr;
    ResultWindow* window = ResultWindow::inSlot(*entry->cls);
    if (!window) {
        window = entry->make(); // takes its slot as it is created
        // Passing the window's own flags keeps it a top-level dialog once it has an owner.
        if (owner)
            window->setParent(owner, window->windowFlags());
    }
    // An empty caption leaves the title as the window set it.
    if (!entry->caption.isEmpty())
        window->setWindowTitle(entry->caption);
    window->openResult(dzid);
    return window;
}
