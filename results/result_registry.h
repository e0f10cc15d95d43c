#pragma once

#include <functional>
#include <vector>

#include <QString>

class QWidget;
class ResultWindow;
struct QMetaObject;

// Opens the result window of any discipline by the record type the completed-challenges table
// shows ("快速数字", "二进制数字"...). The application registers each discipline's window where
// it wires the tabs, so that nothing below it needs to know the disciplines.
//
// Opening reuses the window in its class's slot, or creates one when the slot is empty, owned
// by the given window (the main window): it then opens centred on it, stays above it and goes
// with it, so closing the main window still ends the program. Then it sets the caption, if the
// type names one, and opens the record.
class ResultWindowRegistry
{
public:
    using Factory = std::function<ResultWindow*()>;

    static ResultWindowRegistry& instance();

    // `caption` may be empty: the window keeps its own title. A type added again replaces
    // the earlier entry.
    void add(const QString& type, const QMetaObject& cls, Factory make, const QString& caption = {});
    template <typename T>
    void add(const QString& type, const QString& caption = {})
    {
        add(type, T::staticMetaObject, [] { return new T; }, caption);
    }

    bool knows(const QString& type) const;
    // The window showing challenge `dzid` of `type`, or null for a type nobody registered.
    // A window created here is owned by `owner` (none when null).
    ResultWindow* open(const QString& type, const QString& dzid, QWidget* owner = nullptr);

private:
    struct Entry
    {
        QString type;
        const QMetaObject* cls;
        Factory make;
        QString caption;
    };
    const Entry* find(const QString& type) const;

    std::vector<Entry> m_entries;
};
