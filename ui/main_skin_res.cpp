#include "main_skin_res.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include "client_settings.h"
#include "skins.h"

namespace {
constexpr auto sansFace = "Noto Sans CJK SC";
constexpr auto serifFace = "Noto Serif CJK SC";

// A picture folder beside the executable (a build or an unpacked copy), or in the installed
// data folder <prefix>/share/kelvra when the executable sits in <prefix>/bin.
QString assetFolder(const QString& name)
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    if (exeDir.exists(name))
        return exeDir.filePath(name);
    return QDir::cleanPath(exeDir.filePath(QStringLiteral("../share/kelvra/") + name));
}
} // namespace

TMainSkinRes::TMainSkinRes(QApplication& app)
{
    installFontSubstitutions();
    // Name the Simplified Chinese face outright: left to fontconfig, Chinese text gets the
    // Japanese glyph variants.
    QFont font(QString::fromLatin1(sansFace));
    font.setPointSize(10);
    app.setFont(font);
    skins::apply(app, ClientSettings::current().skin);
}

QString TMainSkinRes::resDir()
{
    return assetFolder(QStringLiteral("Res"));
}

QString TMainSkinRes::skinDir()
{
    return assetFolder(QStringLiteral("Skin"));
}

QPixmap TMainSkinRes::background()
{
    return QPixmap(QDir(skinDir()).filePath(QStringLiteral("background.png")));
}

void TMainSkinRes::installFontSubstitutions()
{
    const QString sans = QString::fromLatin1(sansFace);
    const QString serif = QString::fromLatin1(serifFace);
    const QStringList serifFirst{serif, sans};
    const QStringList sansFirst{sans, serif};
    // Classic Chinese Windows faces the window designs name.
    QFont::insertSubstitutions(QStringLiteral("隶书"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("宋体"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("华文行楷"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("LiSu"), serifFirst);
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), sansFirst);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), sansFirst);
}

QString TMainSkinRes::styleSheet()
{
    return skins::styleSheet(QStringLiteral("light"));
}
