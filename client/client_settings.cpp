#include "client_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString ClientSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kelvra/kelvra.ini");
}

ClientSettings ClientSettings::load(const QString& path)
{
    ClientSettings s;
    QSettings ini(path, QSettings::IniFormat); // Qt 6 reads and writes INI files as UTF-8
    s.serverBase = ini.value(QStringLiteral("server/base"), s.serverBase).toString();
    s.webBase = ini.value(QStringLiteral("web/base"), s.webBase).toString();
    s.contentKey = ini.value(QStringLiteral("cipher/content_key"), s.contentKey).toString();
    s.cardKey = ini.value(QStringLiteral("cipher/card_key"), s.cardKey).toString();
    s.defaultLang = ini.value(QStringLiteral("content/lang"), s.defaultLang).toString();
    s.supportLink = ini.value(QStringLiteral("support/link"), s.supportLink).toString();
    s.supportCaption = ini.value(QStringLiteral("support/caption"), s.supportCaption).toString();
    s.skin = ini.value(QStringLiteral("ui/skin"), s.skin).toString();
    return s;
}

bool ClientSettings::save(const QString& path) const
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("server/base"), serverBase);
    ini.setValue(QStringLiteral("web/base"), webBase);
    ini.setValue(QStringLiteral("cipher/content_key"), contentKey);
    ini.setValue(QStringLiteral("cipher/card_key"), cardKey);
    ini.setValue(QStringLiteral("content/lang"), defaultLang);
    ini.setValue(QStringLiteral("support/link"), supportLink);
    ini.setValue(QStringLiteral("support/caption"), supportCaption);
    ini.setValue(QStringLiteral("ui/skin"), skin);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

ClientSettings& ClientSettings::current()
{
    static ClientSettings settings = [] {
        const QString path = filePath();
        ClientSettings loaded = load(path);
        // First run: leave a file with the defaults where the user can find and edit it.
        if (!QFileInfo::exists(path))
            loaded.save(path);
        return loaded;
    }();
    return settings;
}
