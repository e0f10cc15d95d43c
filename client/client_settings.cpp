/*
 * Reads and writes the program's settings in one INI file under the user's generic config
 * location, and keeps a single program-wide copy. load starts from the struct's defaults, so each
 * key missing from the file keeps its default value. save writes every field back, but leaves the
 * support link out when it is empty so that supportAddress derives it. current() loads the
 * settings once, on first use, and writes a file of defaults when none exists yet.
 */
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
    // Earlier versions wrote this fixed address as the default; it stands for "not set".
    if (s.supportLink == QLatin1String("http://127.0.0.1:18080/news"))
        s.supportLink.clear();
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
    // An empty link is removed from the file rather than stored empty, so the file only ever holds
    // a link the user set.
    if (supportLink.isEmpty())
        ini.remove(QStringLiteral("support/link"));
    else
        ini.setValue(QStringLiteral("support/link"), supportLink);
    ini.setValue(QStringLiteral("support/caption"), supportCaption);
    ini.setValue(QStringLiteral("ui/skin"), skin);
    // sync flushes to disk now rather than when the object is destroyed, so status() below can
    // report a failed write, such as an unwritable path, and save returns false.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString ClientSettings::supportAddress() const
{
    if (!supportLink.isEmpty())
        return supportLink;
    QString base = webBase;
    // Every trailing slash is dropped so the path joins with exactly one slash: a base ending in
    // "x//" gives "x/news".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/news");
}

ClientSettings& ClientSettings::current()
{
    // The lambda runs once, on the first call, under C++'s static-initialisation guarantee.
    // Callers get a reference to this one copy and may change it in place.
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
