/*
 * Provides the completed-challenges drop-down's disciplines and builds its listing paths.
 * choices() builds its list once, on the first call, and then returns that same list, whose order
 * matches the combo box items. Both paths end in "/page/" so a page number can be appended. For
 * example, disciplinePath("word", 92) gives "/All/pk/dztype/word/op/92/qytype/0/page/".
 */
#include "record_types.h"

namespace record_types {

const QList<Choice>& choices()
{
    static const QList<Choice> list{
        {QStringLiteral("快速扑克挑战"), QStringLiteral("card")},
        {QStringLiteral("随机词汇挑战"), QStringLiteral("word")},
        {QStringLiteral("随机数字挑战"), QStringLiteral("Num")},
        {QStringLiteral("人名头像挑战"), QStringLiteral("Head")},
        {QStringLiteral("虚拟历史挑战"), QStringLiteral("history")},
        {QStringLiteral("二进制挑战"), QStringLiteral("Binary")},
        {QStringLiteral("抽象图形挑战"), QStringLiteral("Cxpic")},
        {QStringLiteral("具象图形挑战"), QStringLiteral("Jxpic")},
        {QStringLiteral("听记数字挑战"), QStringLiteral("Listen")},
    };
    return list;
}

QString allPath(int op)
{
    return QStringLiteral("/All/pk/op/") + QString::number(op) + QStringLiteral("/qytype/0/page/");
}

QString disciplinePath(const QString& typeName, int op)
{
    return QStringLiteral("/All/pk/dztype/") + typeName + QStringLiteral("/op/") + QString::number(op) +
           QStringLiteral("/qytype/0/page/");
}

} // namespace record_types
