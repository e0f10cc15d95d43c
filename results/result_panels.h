#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// Pieces every result window builds its bars and answer areas from.
namespace result_panels {

// A panel of fixed height (an information bar or an answer area).
QFrame* panel(QWidget* parent, const QString& name, const QString& accessible, int height);

// Text colour of a label (the red and blue sides, the platforms).
void setTextColour(QLabel* label, const QColor& colour);

// The outcome label "won": a value label with an empty prefix, 29 px, fuchsia until a record
// names a winner; `family` empty keeps the window's font.
QLabel* outcomeLabel(QWidget* panel, const QString& family = {});

} // namespace result_panels
