#pragma once

#include <memory>

#include <QHash>
#include <QString>

class QSoundEffect;

// Plays the voice clips by name (prefix + one character, "soundE7"), names matched without
// regard to case. Playing never waits: a clip starts in the sound system and the call
// returns; a new clip cuts off the one still playing.
class VoicePlayer
{
public:
    virtual ~VoicePlayer() = default;
    // False when no clip has that name.
    virtual bool play(const QString& clip) = 0;
};

// The clips built into the program (resources under ":/voices"), played with QSoundEffect.
// Where the machine has no sound device the effects still report playing and nothing is
// heard; the playback goes on on its own clock.
class SoundEffectPlayer final : public VoicePlayer
{
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;

    bool play(const QString& clip) override;

    // Resource path of a clip ("soundc7" → ":/voices/SOUNDC7.wav"); empty when there is none.
    static QString clipPath(const QString& clip);

private:
    QHash<QString, QSoundEffect*> m_effects; // by upper-case name, loaded at construction
    QSoundEffect* m_playing = nullptr;
};
