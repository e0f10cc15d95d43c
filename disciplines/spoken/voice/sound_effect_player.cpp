/*
 * Implements VoicePlayer with one QSoundEffect per WAV resource, keyed by its upper-cased base
 * name, so "soundE7" finds "SOUNDE7.wav" whatever case the file has; the exported entry below
 * creates it.
 */
#include "sound_effect_player.h"

#include <QDir>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <type_traits>

namespace {

const QString kVoices = QStringLiteral(":/voices");

} // namespace

SoundEffectPlayer::SoundEffectPlayer()
{
    // Every clip is loaded now, so the first countdown digit does not wait for its file.
    const QStringList files = QDir(kVoices).entryList({QStringLiteral("*.wav")}, QDir::Files);
    for (const QString& file : files) {
        auto* effect = new QSoundEffect;
        effect->setSource(QUrl(QStringLiteral("qrc") + kVoices + QLatin1Char('/') + file));
        m_effects.insert(QFileInfo(file).completeBaseName().toUpper(), effect);
    }
}

SoundEffectPlayer::~SoundEffectPlayer()
{
    // The effects are created without a parent, so the player deletes them.
    qDeleteAll(m_effects);
}

bool SoundEffectPlayer::play(const QString& clip)
{
    QSoundEffect* effect = m_effects.value(clip.toUpper());
    if (!effect)
        return false;
    // Stopping the previous effect lets a new clip cut off one still sounding; stopping this one
    // first restarts it when the same clip repeats.
    if (m_playing && m_playing != effect)
        m_playing->stop();
    effect->stop();
    effect->play();
    m_playing = effect;
    return true;
}

QString SoundEffectPlayer::silentReason() const
{
    // Only the presence of an output device is checked.
    if (QMediaDevices::audioOutputs().isEmpty())
        return QStringLiteral("本机没有可用的声音输出设备");
    return {};
}

// The module's entry.
extern "C" Q_DECL_EXPORT VoicePlayer* kelvra_voice_player()
{
    return new SoundEffectPlayer;
}
// Checks at compile time that the exported function matches the pointer type loadPlayer casts to.
static_assert(std::is_same_v<decltype(&kelvra_voice_player), voice::PlayerEntry>);
