#pragma once

#include <QList>
#include <QString>

class QApplication;

// The program's skins: a light one (the default, soft blue over the background picture) and a
// dark one. A skin is a palette plus a style sheet for the whole application; applying one
// takes effect at once in every open window.
namespace skins {

struct Skin
{
    QString id;      // "light", "dark": the value of the setting [ui] skin
    QString caption; // "浅色", "深色"
};

const QList<Skin>& all();
// The skin of an id; an unknown id is the light skin.
const Skin& byId(const QString& id);

QString styleSheet(const QString& id);
// Sets palette and style sheet of the application.
void apply(QApplication& app, const QString& id);
// The skin applied last ("light" before any).
QString current();

} // namespace skins
