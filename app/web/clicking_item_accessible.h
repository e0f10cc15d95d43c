#pragma once

class QAction;

// Tool-bar items whose accessible action (Toggle for a checkable item, Press otherwise) does
// what a click does. A checkable tool button otherwise only flips its check mark when an
// assistive tool toggles it, and the item's triggered() handler never runs.
namespace clicking_item_accessible {

// Marks the action before it is added to a tool bar; its button then answers to assistive
// tools as a click would.
void mark(QAction* item);

} // namespace clicking_item_accessible
