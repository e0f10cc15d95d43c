#pragma once

#include <QHash>
#include <QString>

#include "voice_player.h"

class QSoundEffect;

// The clips built into the program (resources under ":/voices"), played with QSoundEffect.
// Where the machine has no sound device the effects still report playing and nothing is
// heard (silentReason() says so); the playback goes on on its own clock.
class SoundEffectPlayer final : public VoicePlayer
{
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;

    bool play(const QString& clip) override;
    QString silentReason() const override;

private:
    QHash<QString, QSoundEffect*> m_effects; // by upper-case name, loaded at construction
    QSoundEffect* m_playing = nullptr;
};
