#pragma once

class TabRegistry;

// Registers the window each discipline tab (and the completed-challenges tab) hosts, by page
// index of the main window.
void registerDisciplineWindows(TabRegistry& registry);
