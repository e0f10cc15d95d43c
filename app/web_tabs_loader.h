#pragma once

#include <QString>

#include "web_tabs.h"

class QWidget;

// Loads the module of the two browser tabs (web_tabs.h) on first use, so that neither Qt
// WebEngine nor its OpenGL context is part of the program's start.
//
//   m_tabs.add(0, [] { return web_tabs::create(web_tabs::Tab::Site, host); });
namespace web_tabs {

enum class Tab
{
    Site,
    Rankings
};

// The factory of the module (module_loader.h), loaded on the first call and kept for the
// program's life; nullptr, with the reason in `error`, when the module cannot be loaded. Before
// the first load it makes the OpenGL context that the browser shares with the windows.
const Factory* load(QString* error = nullptr);

// The tab, made by the module; when the module cannot be loaded, a label in its place that
// says so.
QWidget* create(Tab tab, const Host& host);

} // namespace web_tabs
