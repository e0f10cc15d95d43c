/*
 * Fills the tab registry with one window factory per main-window page index, and the result-window
 * registry with one window type per record type of the completed-challenges table. Each lambda
 * builds a new window whenever the registry calls it. Registering builds none.
 */
#include "discipline_tabs.h"

#include "TForm_CPTnumShow.h"
#include "TForm_CPTnumberMemory.h"
#include "TForm_CPTListenShow.h"
#include "TForm_CPTnumberListen.h"
#include "TForm_CPTBinary.h"
#include "TForm_CPTbinaryShow.h"
#include "TForm_CPTpokerMemory.h"
#include "TForm_CPTpokerShow.h"
#include "TForm_CPTHistoryEvent.h"
#include "TForm_CPTHistoryShow.h"
#include "TForm_CPTHeadPortrait.h"
#include "TForm_CPTheadShow.h"
#include "TForm_CPTJxpicMemory.h"
#include "TForm_CPTpicShow.h"
#include "TForm_CPTrandomVocabulary.h"
#include "TForm_wordPk.h"
#include "TForm_CPTRecord.h"
#include "result_registry.h"
#include "tab_registry.h"

// The order of these calls does not follow the page indices. The first argument is the page.
void registerDisciplineWindows(TabRegistry& registry)
{
    registry.add(1, [] { return new TForm_CPTnumberMemory; });
    registry.add(9, [] { return new TForm_CPTnumberListen; });
    registry.add(6, [] { return new TForm_CPTBinary; });
    registry.add(2, [] { return new TForm_CPTpokerMemory; });
    registry.add(3, [] { return new TForm_CPTrandomVocabulary; });
    registry.add(4, [] { return new TForm_CPTHistoryEvent; });
    registry.add(5, [] { return new TForm_CPTHeadPortrait; });
    // Pages 7 and 8 use the same window class. Only the ImagesSetup passed to its constructor
    // differs.
    registry.add(7, [] { return new TForm_CPTJxpicMemory(ImagesSetup::concrete()); });
    registry.add(8, [] { return new TForm_CPTJxpicMemory(ImagesSetup::abstract()); });
    registry.add(10, [] { return new TForm_CPTRecord; });

    // The result window of each record type of the completed-challenges table.
    ResultWindowRegistry& results = ResultWindowRegistry::instance();
    // The template argument is the window class shown for the record type in the first string. The
    // second string is passed along with it.
    results.add<TForm_CPTnumShow>(QStringLiteral("快速数字"), QStringLiteral("快速数字记忆对战"));
    results.add<TForm_CPTListenShow>(QStringLiteral("听记数字"), QStringLiteral("听记数字对战"));
    results.add<TForm_CPTbinaryShow>(QStringLiteral("二进制数字"), QStringLiteral("二进制数字记忆对战"));
    results.add<TForm_CPTpokerShow>(QStringLiteral("快速扑克"), QStringLiteral("快速扑克记忆对战"));
    results.add<TForm_wordPk>(QStringLiteral("随机词汇"), QStringLiteral("随机词汇对局显示"));
    results.add<TForm_CPTHistoryShow>(QStringLiteral("历史事件"), QStringLiteral("虚拟历史记忆对战"));
    // The only entry here that is added without a second string.
    results.add<TForm_CPTheadShow>(QStringLiteral("人名头像"));
    // This record type and the next share one result window class, TForm_CPTpicShow.
    results.add<TForm_CPTpicShow>(QStringLiteral("具象图形"), QStringLiteral("具象图形记忆对战"));
    results.add<TForm_CPTpicShow>(QStringLiteral("抽象图形"), QStringLiteral("抽象图形记忆对战"));
}
