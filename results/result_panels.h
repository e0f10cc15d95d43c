#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QWidget;

// Pieces every result window builds its bars and answer areas from.
namespace result_panels {

// A panel of fixed height (an information bar or an answer area).
QFrame* panel(QWidget* parent, const QString& name, const QString& accessible, int height);

// Text colour of a label (the red and blue sides, the platforms).
void setTextColour(QLabel* label, const QColor& colour);

// A player's name in a bar: a value label with an empty prefix, bold, 20 px.
QLabel* userLabel(QWidget* panel, const QString& member, const QString& family = {});

// One value label of the bottom bar: the record member, its prefix, its place in the grid.
struct BottomItem
{
    const char* member;
    const char* caption;
    int row;
    int col;
};

// The bottom bar's value labels in a grid, "pt" red and "accept_pt" blue; the "dzid" label
// (which carries the id to fetch) is handed back through `dzid`.
QGridLayout* bottomGrid(QFrame* panel, const QList<BottomItem>& items, int sideMargin, QLabel** dzid);

// The outcome label "won": a value label with an empty prefix, 29 px, fuchsia until a record
// names a winner; `family` empty keeps the window's font.
QLabel* outcomeLabel(QWidget* panel, const QString& family = {});

} // namespace result_panels
