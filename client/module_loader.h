#pragma once

#include <QString>

// Parts of the program that are loaded on first use rather than at start (a module links
// libraries the login window does not need: the embedded browser, the sound system, the
// desktop's secret store). Each module exports one extern "C" entry function.
//
//   using Entry = VoicePlayer* (*)();
//   QString error;
//   auto entry = reinterpret_cast<Entry>(modules::entry(QStringLiteral("kelvra-voice.so"), "kelvra_voice_player", &error));
//   if (!entry) qWarning("%s", qPrintable(error));
namespace modules {

// A module's file: reached from the program's folder by the same relative path in the build
// tree and in an installation (<bindir>/../<libdir>/kelvra). An absolute path stays as it is.
QString path(const QString& fileName);

// The entry function of the module, loaded on the first call and kept for the program's life
// (safe from any thread); nullptr, with the reason in `error`, when it cannot be loaded.
using Function = void (*)();
Function entry(const QString& fileName, const char* entryName, QString* error = nullptr);

} // namespace modules
