#include "app_icon.h"

#include <QSize>
#include <QString>

QIcon appIcon()
{
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/kelvra/icons/%1x%1/kelvra.png").arg(size), QSize(size, size));
    // The name the desktop entry gives and the installation puts into the hicolor theme.
    return QIcon::fromTheme(QStringLiteral("org.kelvra.Kelvra"), builtIn);
}
