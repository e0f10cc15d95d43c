/*
 * Holds the rankings tool bar's twelve items as one table built on first use, and turns an item
 * index into its server path; only the user item appends anything to its path.
 */
#include "ranking_items.h"

#include <QUrl>

namespace ranking_items {

const QList<Item>& all()
{
    // Indexes 9 and 10 are the spacers and index 11 must stay userItem; moving rows shifts the
    // indexes that the tool bar and pathOf rely on.
    static const QList<Item> items{
        {QStringLiteral("随机数字排行"), QStringLiteral("/data/show/type/num"), true, true, QStringLiteral("数")},
        {QStringLiteral("快速扑克排行"), QStringLiteral("/data/show/type/card"), true, true, QStringLiteral("扑")},
        {QStringLiteral("随机词汇排行"), QStringLiteral("/data/show/type/word"), true, true, QStringLiteral("词")},
        {QStringLiteral("虚拟历史排行"), QStringLiteral("/data/show/type/history"), true, true, QStringLiteral("史")},
        {QStringLiteral("人名头像排行"), QStringLiteral("/data/show/type/head"), true, true, QStringLiteral("人")},
        // Binary digits have no ranking of their own: the item shows the random-numbers one.
        {QStringLiteral("二进制排行"), QStringLiteral("/data/show/type/num"), false, true, QString()},
        {QStringLiteral("具象图形排行"), QStringLiteral("/data/show/type/jxpic"), true, true, QStringLiteral("具")},
        {QStringLiteral("抽象图形排行"), QStringLiteral("/data/show/type/cxpic"), false, true, QString()},
        {QStringLiteral("听记数字排行"), QStringLiteral("/data/show/type/listen"), true, true, QStringLiteral("听")},
        {QString(), QStringLiteral("/data/show/type/num"), false, false, QString()},
        {QString(), QStringLiteral("/data/index"), false, false, QString()},
        {QStringLiteral("我的成绩版"), QStringLiteral("/data/showuser.html?username="), false, true, QString()},
    };
    return items;
}

QString pathOf(int index, const QString& userName)
{
    // An index outside 0..11 yields an empty path, which the caller treats as nothing to load.
    if (index < 0 || index >= all().size())
        return {};
    const QString path = all()[index].path;
    if (index != userItem)
        return path;
    // Example: user name "a b" gives /data/showuser.html?username=a%20b; an empty name leaves the
    // path ending in username=.
    return path + QString::fromLatin1(QUrl::toPercentEncoding(userName));
}

} // namespace ranking_items
