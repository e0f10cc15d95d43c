#pragma once

#include <QList>
#include <QString>

// The disciplines of the completed-challenges table's drop-down list, in item order: the
// item's text and the type name the listing path carries ("/All/pk/dztype/<type>/...").
namespace record_types {

struct Choice
{
    QString text;
    QString typeName;
};

const QList<Choice>& choices();

// "/All/pk/op/<op>/qytype/0/page/" and "/All/pk/dztype/<type>/op/<op>/qytype/0/page/".
QString allPath(int op);
QString disciplinePath(const QString& typeName, int op);

} // namespace record_types
