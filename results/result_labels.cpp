/*
 * Creates the tagged labels of the result windows and fills them from a record.
 * copyCaptionsToHints must run once after a panel is built: applyRecord then rebuilds each value
 * label's text as its stored hint plus the record member its object name names.
 */
#include "result_labels.h"

#include <QLabel>
#include <QVariant>

#include <nlohmann/json.hpp>

#include "server_access.h"

namespace result_labels {

namespace {

QList<QLabel*> valueLabels(QWidget* panel)
{
    QList<QLabel*> labels;
    // Only direct children are searched, in child order; a value label inside a nested widget is
    // never filled.
    for (QLabel* l : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (tagOf(l) == kValueTag)
            labels << l;
    return labels;
}

} // namespace

QLabel* valueLabel(QWidget* panel, const QString& member, const QString& caption)
{
    auto* l = new QLabel(caption, panel);
    l->setObjectName(member);
    l->setProperty("tag", kValueTag);
    // With an empty caption, as for name labels, the member name is announced instead.
    l->setAccessibleName(caption.isEmpty() ? member : caption);
    return l;
}

QLabel* headingLabel(QWidget* panel, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, panel);
    l->setObjectName(name);
    l->setProperty("tag", kHeadingTag);
    l->setAccessibleName(caption);
    return l;
}

int tagOf(const QWidget* w)
{
    return w->property("tag").toInt();
}

void copyCaptionsToHints(QWidget* panel)
{
    // The hint is also kept apart from the tool tip, which a label may use for more (the
    // score labels show the scoring rule there).
    for (QLabel* l : valueLabels(panel)) {
        l->setToolTip(l->text());
        l->setProperty("hint", l->text());
    }
}

void applyRecord(QWidget* panel, const nlohmann::json& data)
{
    for (QLabel* l : valueLabels(panel)) {
        const QString value = TMyFun::JsonGetValueByObject(data, l->objectName(), true);
        // The dzid label takes a fixed prefix, not its hint.
        if (l->objectName() == QLatin1String("dzid"))
            l->setText(QStringLiteral("对战ID:") + value);
        else
            l->setText(l->property("hint").toString() + value);
        l->setAccessibleName(l->text());
    }
}

} // namespace result_labels
