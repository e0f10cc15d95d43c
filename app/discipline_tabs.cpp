#include "discipline_tabs.h"

#include "tab_registry.h"

void registerDisciplineWindows(TabRegistry& registry)
{
    (void)registry;
}
