#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

class QLabel;
class QWidget;

// The label rule of the result windows: a label showing a record value carries the tag 900
// and the member's name as its object name; its design caption (copied into its hint, the
// tool tip, at creation) is the value's prefix. Headings that never change carry the tag 800.
namespace result_labels {

constexpr int kValueTag = 900;
constexpr int kHeadingTag = 800;

// A value label for record member `member` with the design caption `caption`.
QLabel* valueLabel(QWidget* panel, const QString& member, const QString& caption);
// A fixed heading.
QLabel* headingLabel(QWidget* panel, const QString& name, const QString& caption);

int tagOf(const QWidget* w);

// Copy the caption of every tag-900 label of the panel into its hint (its tool tip, and the
// "hint" property the label rule reads).
void copyCaptionsToHints(QWidget* panel);

// Caption := hint + member text for every tag-900 label of the panel, in child order; the
// "dzid" label shows "对战ID:" + the member (its hint holds the id to fetch). Raises JsonError
// when a member is absent.
void applyRecord(QWidget* panel, const nlohmann::json& data);

} // namespace result_labels
