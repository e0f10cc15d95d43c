#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

// The names-and-faces rules, without widgets: the answer text and the marking of a name.
namespace heads_codec {

constexpr int kPortraitCount = 30;
// The largest place a portrait is shown in (the challenge window's cells).
constexpr QSize kShownSize(120, 120);

// {"firstname":[...],"lastname":[...]} on one line: every name trimmed, " " for an empty one,
// kPortraitCount entries each.
QString answerText(const QStringList& given, const QStringList& family);

// The first kPortraitCount texts of a JSON array of names; raises std::runtime_error with a
// player's message when fewer came.
QStringList names(const nlohmann::json& list);

// A name is right only when the edit's text (untrimmed) is the correct name exactly.
inline bool isRight(const QString& text, const QString& correct)
{
    return text == correct;
}

} // namespace heads_codec
