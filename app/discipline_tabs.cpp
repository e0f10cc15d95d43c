#include "discipline_tabs.h"

#include "tab_registry.h"
#include "TForm_CPTnumberMemory.h"

void registerDisciplineWindows(TabRegistry& registry)
{
    (void)registry;
    registry.add(1, [] { return new TForm_CPTnumberMemory; });
}
