#pragma once

#include <functional>

#include <QString>

class QWidget;

// The web-site and rankings tabs live in a module of their own (kelvra-web), because the
// embedded browser they show (Qt WebEngine, with Qt Quick and an OpenGL context) costs the
// program more at start than everything the login window needs. The program loads the module
// on the first showing of either tab (web_tabs_loader.h); this header is all the two share.
namespace web_tabs {

// What the tabs ask of the program that shows them. The module keeps no settings of its own:
// the addresses and the player come from the program's state, as the program has them.
struct Host
{
    std::function<QString(const QString& path)> serverUrl; // application server address of a path
    std::function<QString(const QString& path)> webUrl;    // public web site address of a path
    std::function<QString()> userName;                     // the logged-in player
};

// Makes the tabs; each new widget has no owner until the caller embeds it.
class Factory
{
public:
    virtual ~Factory() = default;
    virtual QWidget* webSiteTab(const Host& host) const = 0;
    virtual QWidget* rankingsTab(const Host& host) const = 0;
};

// The one function the module exports (extern "C"), and its type.
inline constexpr char entryName[] = "kelvra_web_tabs";
using Entry = const Factory* (*)();

} // namespace web_tabs
