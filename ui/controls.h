#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Controls as every window builds them: the form's object name and an accessible name, so
// screen readers and test robots find each control by what it says.
namespace controls {

// A button whose accessible name is its caption.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent);

// A fixed label: its accessible name is its caption, or `accessible` for a picture or a text
// that does not say what it is.
QLabel* label(const QString& name, const QString& caption, QWidget* parent, const QString& accessible = {});

// A label whose text changes while the window runs (clock, counts, pages): assistive
// technology reads its current text as its name; `role` ("计时", "当前页") is its description.
QLabel* liveLabel(const QString& name, const QString& text, QWidget* parent, const QString& role);

} // namespace controls
