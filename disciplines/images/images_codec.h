#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

// The concrete- and abstract-images rules, without widgets: the pictures of a reply, the
// answer text, the correct digits and the marking.
namespace images_codec {

constexpr int kPictureCount = 100;
constexpr int kRowLength = 5;
// The largest place a picture is shown in (the challenge window's cells).
constexpr QSize kShownSize(90, 78);

// The answer text: every edit trimmed, "0" for an empty one, joined with "|".
QString answerText(const QStringList& edits);

// The correct digits of "okanswer" (double quotes dropped, split at "|").
QStringList splitOkAnswer(const QString& okanswer);

enum class Mark
{
    None, // left empty: unpainted, no hint
    Right,
    Wrong
};
// The mark of a typed digit against its correct one.
Mark markOf(const QString& typed, const QString& correct);

// The result window's text of a digit: itself when right, "typed(correct)" otherwise, so a
// missing digit reads "(correct)". `given` is the submitted field ("0" for none).
QString resultText(const QString& given, const QString& correct);
// The submitted fields of a result record's answer: "0" shown as empty.
QStringList answerFields(const QString& answer);

// Decodes the Base64 JPEGs of a JSON array, the first `count` of them, in parallel off the
// calling thread, into QImage::Format_RGB32 pictures no larger than twice `shownSize` on a
// side (sharp on a screen scaled to 200%), so a whole answer never holds more pixels than
// that. Raises std::runtime_error with a player's message when fewer came, or one does not
// decode, ends early or is far too large to be shown there.
QList<QImage> decodePictures(const nlohmann::json& images, int count, QSize shownSize);

} // namespace images_codec
