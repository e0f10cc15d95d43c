#pragma once

#include <QList>
#include <QString>

// The items of the rankings tool bar, in item-index order.
namespace ranking_items {

struct Item
{
    QString caption;  // empty for the two spacers
    QString path;     // on the application server; the user name follows item 11's
    bool grouped;     // behaves as one of a set of radio buttons
    bool enabled;     // false for the spacers
    QString iconText; // the character on its icon; empty: no icon
};

constexpr int userItem = 11;

const QList<Item>& all();
// The page of an item: its path, for item 11 followed by the user name, percent-encoded as
// UTF-8 (the server decodes the query that way).
QString pathOf(int index, const QString& userName);

} // namespace ranking_items
