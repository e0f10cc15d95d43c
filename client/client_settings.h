#pragma once

#include <QString>

// Program settings, kept in one INI file (see filePath()). Missing keys take the defaults.
//   [server]  base=http://127.0.0.1:18080      application server base address
//   [web]     base=http://127.0.0.1:18080      public web site base address
//   [cipher]  content_key=...  card_key=...    key texts shared with the server
//   [content] lang=cn                          default content language
//   [support] link=...  caption=...            support-contact link of the notification dialog;
//                                              without a link: the web site's "/news"
//   [ui]      skin=light                       the windows' skin ("light" or "dark")
struct ClientSettings
{
    QString serverBase = QStringLiteral("http://127.0.0.1:18080");
    QString webBase = QStringLiteral("http://127.0.0.1:18080");
    QString contentKey = QStringLiteral("qmtrvlwkexbpdnhcf");
    QString cardKey = QStringLiteral("qmtrvlwkexbpdnhcfsguo");
    QString defaultLang = QStringLiteral("cn");
    QString supportLink; // empty: derived from webBase (supportAddress), not written to the file
    QString supportCaption = QStringLiteral("联系客服");
    QString skin = QStringLiteral("light");

    // The support-contact link: the player's own, or the web site's "/news".
    QString supportAddress() const;

    // $XDG_CONFIG_HOME/kelvra/kelvra.ini (QStandardPaths::GenericConfigLocation).
    static QString filePath();
    static ClientSettings load(const QString& path);
    bool save(const QString& path) const;

    // The program-wide settings: loaded from filePath() on first use; tests may replace them.
    static ClientSettings& current();
};
