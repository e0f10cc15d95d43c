#pragma once

#include <memory>

#include <QString>

// Plays the voice clips by name (prefix + one character, "soundE7"), names matched without
// regard to case. Playing never waits: a clip starts in the sound system and the call
// returns; a new clip cuts off the one still playing.
class VoicePlayer
{
public:
    virtual ~VoicePlayer() = default;
    // False when no clip has that name.
    virtual bool play(const QString& clip) = 0;
    // Why nothing would be heard (no sound output on this machine), empty when playback can
    // be heard.
    virtual QString silentReason() const { return {}; }
};

namespace voice {

// Resource path of a clip built into the program (":/voices"; "soundc7" → ":/voices/SOUNDC7.wav");
// empty when there is none.
QString clipPath(const QString& clip);

// The player of the built-in clips, from the module kelvra-voice (Qt Multimedia is loaded with
// it, on the first spoken-numbers start rather than at the program's). nullptr, with the reason
// in `error`, when the module cannot be loaded.
std::unique_ptr<VoicePlayer> loadPlayer(QString* error = nullptr);

// The one function the module exports (extern "C"): a new player, owned by the caller.
inline constexpr char playerEntry[] = "kelvra_voice_player";
using PlayerEntry = VoicePlayer* (*)();

} // namespace voice
