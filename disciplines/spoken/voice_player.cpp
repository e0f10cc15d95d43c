#include "voice_player.h"

#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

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
    qDeleteAll(m_effects);
}

QString SoundEffectPlayer::clipPath(const QString& clip)
{
    const QString path = kVoices + QLatin1Char('/') + clip.toUpper() + QStringLiteral(".wav");
    return QFileInfo::exists(path) ? path : QString();
}

bool SoundEffectPlayer::play(const QString& clip)
{
    QSoundEffect* effect = m_effects.value(clip.toUpper());
    if (!effect)
        return false;
    if (m_playing && m_playing != effect)
        m_playing->stop();
    effect->stop();
    effect->play();
    m_playing = effect;
    return true;
}
