#include "discipline_tabs.h"

#include "TForm_CPTnumShow.h"
#include "TForm_CPTnumberMemory.h"
#include "TForm_CPTListenShow.h"
#include "TForm_CPTnumberListen.h"
#include "TForm_CPTBinary.h"
#include "TForm_CPTbinaryShow.h"
#include "TForm_CPTRecord.h"
#include "result_registry.h"
#include "tab_registry.h"

void registerDisciplineWindows(TabRegistry& registry)
{
    registry.add(1, [] { return new TForm_CPTnumberMemory; });
    registry.add(9, [] { return new TForm_CPTnumberListen; });
    registry.add(6, [] { return new TForm_CPTBinary; });
    registry.add(10, [] { return new TForm_CPTRecord; });

    // The result window of each record type of the completed-challenges table.
    ResultWindowRegistry& results = ResultWindowRegistry::instance();
    results.add<TForm_CPTnumShow>(QStringLiteral("快速数字"), QStringLiteral("快速数字记忆对战"));
    results.add<TForm_CPTListenShow>(QStringLiteral("听记数字"), QStringLiteral("听记数字对战"));
    results.add<TForm_CPTbinaryShow>(QStringLiteral("二进制数字"), QStringLiteral("二进制数字记忆对战"));
}
