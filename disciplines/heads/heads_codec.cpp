/*
 * Converts between the portrait name lists and JSON: names reads a received list, and answerText
 * writes the typed answer.
 */
#include "heads_codec.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace heads_codec {

QString answerText(const QStringList& given, const QStringList& family)
{
    auto list = [](const QStringList& typed) {
        nlohmann::json out = nlohmann::json::array();
        for (int k = 0; k < kPortraitCount; ++k) {
            const QString t = k < typed.size() ? typed[k].trimmed() : QString();
            // Each list gets kPortraitCount entries, padded or cut to fit, and a blank becomes one
            // space. Example: [" Li ", ""] gives ["Li", " ", " ", …].
            out.push_back(t.isEmpty() ? std::string(" ") : t.toStdString());
        }
        return out;
    };
    const nlohmann::json answer = {{"firstname", list(given)}, {"lastname", list(family)}};
    return QString::fromStdString(answer.dump());
}

QStringList names(const nlohmann::json& list)
{
    const int count = list.is_array() ? int(list.size()) : 0;
    if (count < kPortraitCount)
        throw std::runtime_error(QStringLiteral("人名数据不完整：应有%1个人名，收到%2个。")
                                     .arg(kPortraitCount)
                                     .arg(count)
                                     .toStdString());
    QStringList out;
    for (int k = 0; k < kPortraitCount; ++k)
        out << QString::fromStdString(list[k].is_string() ? list[k].get<std::string>() : list[k].dump());
    return out;
}

} // namespace heads_codec
