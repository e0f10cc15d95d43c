/*
 * Locates built-in clip files and obtains the player from the voice module through its exported
 * entry function.
 */
#include "voice_player.h"

#include <QFileInfo>

#include "module_loader.h"

namespace voice {

QString clipPath(const QString& clip)
{
    const QString path = QStringLiteral(":/voices/") + clip.toUpper() + QStringLiteral(".wav");
    return QFileInfo::exists(path) ? path : QString();
}

std::unique_ptr<VoicePlayer> loadPlayer(QString* error)
{
    const auto entry =
        reinterpret_cast<PlayerEntry>(modules::entry(QStringLiteral(KELVRA_VOICE_MODULE), playerEntry, error));
    // When no entry is found, no player is made.
    return std::unique_ptr<VoicePlayer>(entry ? entry() : nullptr);
}

} // namespace voice
