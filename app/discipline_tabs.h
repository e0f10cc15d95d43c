#pragma once

class TabRegistry;

// Registers the window each discipline tab (and the completed-challenges tab) hosts, by page
// index of the main window, and each discipline's result window by its record type.
void registerDisciplineWindows(TabRegistry& registry);
